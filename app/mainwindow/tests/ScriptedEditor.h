#pragma once
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "app/mainwindow/ImageEditorLink.h"
#include "app/model/abiImage.h"
#include "picctls/PicCtlTypes.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"

// An engine that records what the window asks of it; for the cases a real engine cannot be brought
// into (a busy cache, a given error).
class ScriptedEditor : public ImageEditorLink
{
public:
    explicit ScriptedEditor(std::shared_ptr<QStringList> log)
        : m_log(std::move(log))
    {
    }

    void InitEditor(frmBatchStudio *, ImagingCtl *d, ImagingCtl *t, ImagingCtl *c, SelectionCtl *v,
                    clsOptions *) override
    {
        *m_log << QStringLiteral("InitEditor");
        if (failInit)
            throw ZxError(5, QString(), QStringLiteral("Invalid procedure call"));
        display = d;
        thumbnail = t;
        cache = c;
        view = v;
    }
    void SetPictureInfo(PictureInfoLink *i) override
    {
        *m_log << QStringLiteral("SetPictureInfo");
        info = i;
    }
    void ReleaseEditor() override
    {
        const bool alive = display && thumbnail && cache;
        *m_log << (alive ? QStringLiteral("ReleaseEditor with controls") : QStringLiteral("ReleaseEditor"));
    }
    bool GetCacheBusy() const override { return busy; }
    void GetBitmapDirty(bool &bDirty) const override { bDirty = dirty; }
    bool GetInCropMode() const override { return false; }
    bool EndCropAndResizeMode() override { return true; }
    void SetZoomFactorManual(float f) override { *m_log << QStringLiteral("SetZoomFactorManual %1").arg(f); }
    void SetZoomToFit(qint32 mode, qint32, qint32) override { *m_log << QStringLiteral("SetZoomToFit %1").arg(mode); }
    void ApplyZoomFactor(float) override { *m_log << QStringLiteral("ApplyZoomFactor"); }
    qint32 EditAll(abiImage &, bool) override { return call("EditAll"); }
    qint32 EditCompression(abiImage &) override { return call("EditCompression"); }
    qint32 EditMirror(abiImage &) override { return call("EditMirror"); }
    qint32 EditColor(abiImage &) override { return call("EditColor"); }
    qint32 EditCropResizeAuto(abiImage &, bool) override { return call("EditCropResizeAuto"); }
    qint32 EditCropResizeManual(abiImage &, bool) override { return call("EditCropResizeManual"); }
    qint32 EditRotation(abiImage &, bool, qint16) override { return call("EditRotation"); }
    qint32 MarkEdited(abiImage &) override { return call("MarkEdited") * 0; }
    qint32 MarkThumbnailEdited(abiImage &) override { return call("MarkThumbnailEdited") * 0; }
    qint32 BroadcastPictureInfo(abiImage &) override { return call("BroadcastPictureInfo") * 0; }
    qint32 LoadSavedImage(abiImage &, bool, bool) override { return call("LoadSavedImage"); }
    qint32 PeekColor(abiImage &, bool) override { return call("PeekColor"); }
    qint32 PeekCompression(abiImage &, bool) override { return call("PeekCompression"); }
    // Kept apart from ops: it is no operation on the current image.
    void PrefetchInput(const QString &path) override { prefetched << path; }
    void PrefetchInput(abiImage &Image) override
    {
        ops << QStringLiteral("PrefetchInput %1").arg(Image.ImageNo());
        if (onPrefetch)
            onPrefetch(Image);
    }
    std::function<void(abiImage &)> onPrefetch;
    // ---- Saving and printing ----
    qint32 SaveImage(abiImage &, const QString &, bool, bool, bool) override { return call("SaveImage"); }
    qint32 SaveThumbNail(ImagingCtl &, abiImage &, const QString &, bool, bool) override
    {
        return call("SaveThumbNail");
    }
    qint32 ReprocessImage(abiImage &) override { return call("ReprocessImage"); }
    qint32 PrintImage(ImagingCtl &, abiImage &, clsPrintDialog &, bool, bool, const QString &) override
    {
        return call("PrintImage");
    }
    qint32 ShowRotateForm(abiImage &) override { return call("ShowRotateForm"); }
    // ---- end of Saving and printing ----
    // ---- Toolbar (tst_Toolbar.cpp, tst_EditMenu.cpp) ----
    void StartCropAndResizeMode() override { call("StartCropAndResizeMode"); }
    bool CopyToClipboard(const PicRect &Selection, bool bWithSelection) override
    {
        copied = bWithSelection ? Selection : std::optional<PicRect>(PicRect{-1, -1, -1, -1});
        return call("CopyToClipboard") == 0;
    }
    qint32 ShowCompressForm(abiImage &) override
    {
        if (onCompressForm)
            onCompressForm();
        return call("ShowCompressForm");
    }
    // The last area copied; all -1 for the whole picture.
    std::optional<PicRect> copied;
    std::function<void()> onCompressForm;
    // ---- end of Toolbar ----

    // ---- FileMenu, Selection (frmBatchStudio_FileMenu.cpp, frmBatchStudio_Selection.cpp) ----
    qint32 GetScaleFactor(abiImage &, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight) override
    {
        ops << QStringLiteral("GetScaleFactor");
        ScaleFactor = scale.factor;
        ScaledIWidth = scale.width;
        ScaledIHeight = scale.height;
        return scale.result;
    }
    void MarkBitmapDirty() override
    {
        ops << QStringLiteral("MarkBitmapDirty");
        dirty = true;
    }
    // What GetScaleFactor answers.
    struct Scale { float factor = 1; float width = 0; float height = 0; qint32 result = 0; } scale;
    // ---- end of FileMenu, Selection ----

    bool failInit = false;
    bool busy = false;
    bool dirty = false;
    qint32 result = 0;
    QPointer<ImagingCtl> display, thumbnail, cache;
    SelectionCtl *view = nullptr;
    PictureInfoLink *info = nullptr;

    // The operations run since the last clear, by name.
    QStringList ops;
    // The inputs the window asked to have decoded ahead.
    QStringList prefetched;

private:
    qint32 call(const char *name)
    {
        ops << QString::fromLatin1(name);
        return result;
    }
    std::shared_ptr<QStringList> m_log;
};
