/*
 * Stands in for the image engine behind the main window: as scripted, calls are written to lists
 * and answered from plain members set beforehand, while the state getters only answer. Set-up,
 * release and zoom calls go to the shared log, operations to ops, the dialog launchers also to
 * launches, and inputs requested by path to prefetched. With real set, the same overrides forward
 * to clsImageEditor through timed and record nothing. The flag is read on each call, but the
 * scripted InitEditor never reaches the base class, so a run on the real engine needs real set
 * before the editor is initialised.
 */
#pragma once
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "picctls/PicCtlTypes.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"

class clsBatch;

// An engine that records what the window asks of it and answers as scripted; for the cases a real
// engine cannot be brought into (a busy cache, a given error). With real set it runs the real
// engine's operations instead, each inside around (the benchmarks time them so).
class ScriptedEditor : public clsImageEditor
{
public:
    // The list is shared so that its owner can still read it once the engine is gone, the
    // ReleaseEditor entry included. It is dereferenced without a check, so it must not be null.
    explicit ScriptedEditor(std::shared_ptr<QStringList> log = std::make_shared<QStringList>())
        : m_log(std::move(log))
    {
    }

    void InitEditor(abiEngineHost *host, ImagingCtl *d, ImagingCtl *t, ImagingCtl *c, SelectionCtl *v,
                    clsOptions *options) override
    {
        // The base call has to be qualified: a plain InitEditor in the lambda would dispatch back
        // to this override and recurse without end. The same holds for the forwarding lambdas
        // below.
        if (real)
            return timed([&] { clsImageEditor::InitEditor(host, d, t, c, v, options); });
        *m_log << QStringLiteral("InitEditor");
        // Thrown after the log entry but before the controls are stored, so a failed start still
        // shows in the log while display, thumbnail and cache keep their earlier values, null on a
        // fresh editor.
        if (failInit)
            throw ZxError(5, QString(), QStringLiteral("Invalid procedure call"));
        display = d;
        thumbnail = t;
        cache = c;
        view = v;
    }
    void SetPictureInfo(clsPictureInfo *i) override
    {
        if (real)
            return timed([&] { clsImageEditor::SetPictureInfo(i); });
        *m_log << QStringLiteral("SetPictureInfo");
        info = i;
    }
    void ReleaseEditor() override
    {
        if (real)
            return timed([&] { clsImageEditor::ReleaseEditor(); });
        // A QPointer turns null when its control is destroyed, so this tells whether the release
        // came while all three controls still existed. A release after one of them died, or with
        // no successful InitEditor before it, is logged as plain "ReleaseEditor".
        const bool alive = display && thumbnail && cache;
        *m_log << (alive ? QStringLiteral("ReleaseEditor with controls") : QStringLiteral("ReleaseEditor"));
    }
    bool GetCacheBusy() const override { return real ? timed([&] { return clsImageEditor::GetCacheBusy(); }) : busy; }
    bool GetBitmapDirty() const override
    {
        return real ? timed([&] { return clsImageEditor::GetBitmapDirty(); }) : dirty;
    }
    bool GetInCropMode() const override
    {
        // As scripted the answer is false even after StartCropAndResizeMode, which only leaves its
        // name in ops.
        return real && timed([&] { return clsImageEditor::GetInCropMode(); });
    }
    bool EndCropAndResizeMode() override
    {
        if (real)
            return timed([&] { return clsImageEditor::EndCropAndResizeMode(); });
        // Goes to launches and not to ops, so a test can see that crop mode ended before a dialog
        // came up: "EndCropAndResizeMode", then "Rotate(2)".
        launches << QStringLiteral("EndCropAndResizeMode");
        return true;
    }
    // A factor of 0.5 is logged as "SetZoomFactorManual 0.5". SetZoomToFit logs its mode but not
    // the size, and ApplyZoomFactor its name alone.
    void SetZoomFactorManual(float f) override
    {
        if (real)
            return timed([&] { clsImageEditor::SetZoomFactorManual(f); });
        *m_log << QStringLiteral("SetZoomFactorManual %1").arg(f);
    }
    void SetZoomToFit(qint32 mode, qint32 w, qint32 h) override
    {
        if (real)
            return timed([&] { clsImageEditor::SetZoomToFit(mode, w, h); });
        *m_log << QStringLiteral("SetZoomToFit %1").arg(mode);
    }
    void ApplyZoomFactor(float f) override
    {
        if (real)
            return timed([&] { clsImageEditor::ApplyZoomFactor(f); });
        *m_log << QStringLiteral("ApplyZoomFactor");
    }
    qint32 EditAll(abiImage &i, bool f) override
    {
        return op("EditAll", [&] { return clsImageEditor::EditAll(i, f); });
    }
    qint32 EditCompression(abiImage &i) override
    {
        return op("EditCompression", [&] { return clsImageEditor::EditCompression(i); });
    }
    qint32 EditMirror(abiImage &i) override { return op("EditMirror", [&] { return clsImageEditor::EditMirror(i); }); }
    qint32 EditColor(abiImage &i) override { return op("EditColor", [&] { return clsImageEditor::EditColor(i); }); }
    qint32 EditCropResizeAuto(abiImage &i, bool s) override
    {
        return op("EditCropResizeAuto", [&] { return clsImageEditor::EditCropResizeAuto(i, s); });
    }
    qint32 EditCropResizeManual(abiImage &i, bool s) override
    {
        return op("EditCropResizeManual", [&] { return clsImageEditor::EditCropResizeManual(i, s); });
    }
    qint32 EditRotation(abiImage &i, bool r, qint16 a) override
    {
        return op("EditRotation", [&] { return clsImageEditor::EditRotation(i, r, a); });
    }
    void MarkEdited(abiImage &i) override { op("MarkEdited", [&] { clsImageEditor::MarkEdited(i); }); }
    void MarkThumbnailEdited(abiImage &i) override
    {
        op("MarkThumbnailEdited", [&] { clsImageEditor::MarkThumbnailEdited(i); });
    }
    qint32 BroadcastPictureInfo(abiImage &i) override
    {
        // The product with 0 keeps the entry in ops but makes the answer 0 whatever result holds,
        // so a scripted error such as 5 does not show up here.
        return real ? timed([&] { return clsImageEditor::BroadcastPictureInfo(i); })
                    : call("BroadcastPictureInfo") * 0;
    }
    qint32 LoadSavedImage(abiImage &i, bool d, bool q) override
    {
        return op("LoadSavedImage", [&] { return clsImageEditor::LoadSavedImage(i, d, q); });
    }
    qint32 PeekColor(abiImage &i, bool p) override
    {
        return op("PeekColor", [&] { return clsImageEditor::PeekColor(i, p); });
    }
    qint32 PeekCompression(abiImage &i, bool p) override
    {
        return op("PeekCompression", [&] { return clsImageEditor::PeekCompression(i, p); });
    }
    // Kept apart from ops: it is no operation on the current image. Off prefetching drops the
    // requests (the benchmarks compare).
    void PrefetchInput(const QString &path, int reduction, const QSize &resampleTo, int shrinkTo,
                       const std::optional<JpegCodec::EncodeParams> &encodeAs) override
    {
        if (!real)
            prefetched << path;
        else if (prefetching)
            timed([&] { clsImageEditor::PrefetchInput(path, reduction, resampleTo, shrinkTo, encodeAs); });
    }
    void PrefetchInput(abiImage &Image) override
    {
        if (real) {
            if (prefetching)
                timed([&] { clsImageEditor::PrefetchInput(Image); });
            return;
        }
        // Unlike the path overload, this one is listed in ops, with the image number, so its order
        // among the edits can be checked. onPrefetch runs after the entry is made.
        ops << QStringLiteral("PrefetchInput %1").arg(Image.ImageNo());
        if (onPrefetch)
            onPrefetch(Image);
    }
    std::function<void(abiImage &)> onPrefetch;
    // ---- Saving and printing ----
    qint32 SaveImage(abiImage &i, const QString &o, bool r, bool b, bool u) override
    {
        return op("SaveImage", [&] { return clsImageEditor::SaveImage(i, o, r, b, u); });
    }
    qint32 SaveThumbNail(ImagingCtl &t, abiImage &i, const QString &p, bool r, bool q) override
    {
        return op("SaveThumbNail", [&] { return clsImageEditor::SaveThumbNail(t, i, p, r, q); });
    }
    qint32 ReprocessImage(abiImage &i) override
    {
        return op("ReprocessImage", [&] { return clsImageEditor::ReprocessImage(i); });
    }
    qint32 PrintImage(ImagingCtl &c, abiImage &i, clsPrintDialog &d, bool b, bool l, const QString &n) override
    {
        return op("PrintImage", [&] { return clsImageEditor::PrintImage(c, i, d, b, l, n); });
    }
    // ---- end of Saving and printing ----
    // ---- Toolbar (tst_Toolbar.cpp, tst_EditMenu.cpp) ----
    void StartCropAndResizeMode() override
    {
        op("StartCropAndResizeMode", [&] { clsImageEditor::StartCropAndResizeMode(); });
    }
    bool CopyToClipboard(const PicRect &Selection, bool bWithSelection) override
    {
        if (real)
            return timed([&] { return clsImageEditor::CopyToClipboard(Selection, bWithSelection); });
        copied = bWithSelection ? Selection : std::optional<PicRect>(PicRect{-1, -1, -1, -1});
        // Turns the scripted number into success or failure: result 0 gives true, any other value,
        // such as 5, gives false.
        return call("CopyToClipboard") == 0;
    }
    qint32 ShowCompressForm(abiImage &i) override
    {
        if (real)
            return timed([&] { return clsImageEditor::ShowCompressForm(i); });
        // Runs before the name is recorded and result is read, so the callback can still set the
        // result that this same call returns.
        if (onCompressForm)
            onCompressForm();
        return call("ShowCompressForm");
    }
    // The last area copied; all -1 for the whole picture.
    std::optional<PicRect> copied;
    std::function<void()> onCompressForm;
    // ---- end of Toolbar ----

    // ---- FileMenu, Selection (frmBatchStudio_FileMenu.cpp, frmBatchStudio_Selection.cpp) ----
    qint32 GetScaleFactor(abiImage &i, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight) override
    {
        if (real)
            return timed([&] { return clsImageEditor::GetScaleFactor(i, ScaleFactor, ScaledIWidth, ScaledIHeight); });
        ops << QStringLiteral("GetScaleFactor");
        ScaleFactor = scale.factor;
        ScaledIWidth = scale.width;
        ScaledIHeight = scale.height;
        // The answer comes from scale and not from result, so a test can fail the scaling while
        // the other operations succeed.
        return scale.result;
    }
    void MarkBitmapDirty() override
    {
        if (real)
            return timed([&] { clsImageEditor::MarkBitmapDirty(); });
        ops << QStringLiteral("MarkBitmapDirty");
        // GetBitmapDirty reports this from now on. No scripted call sets it back, SaveImage
        // included, so a test that needs a clean bitmap again resets dirty itself.
        dirty = true;
    }
    // What GetScaleFactor answers.
    struct Scale { float factor = 1; float width = 0; float height = 0; qint32 result = 0; } scale;
    // ---- end of FileMenu, Selection ----

    // ---- The dialog launchers: each is recorded (in ops, and in launches with the image number) and
    // gives dialogResult ----
    qint32 ShowRotateForm(abiImage &Image) override
    {
        return real ? timed([&] { return clsImageEditor::ShowRotateForm(Image); })
                    : launch("ShowRotateForm", "Rotate", Image);
    }
    qint32 ShowColorForm(abiImage &Image) override
    {
        return real ? timed([&] { return clsImageEditor::ShowColorForm(Image); })
                    : launch("ShowColorForm", "Color", Image);
    }
    qint32 ShowImageInformation(abiImage &Image, ImagingCtl &Thumbnail, bool bMake) override
    {
        if (real)
            return timed([&] { return clsImageEditor::ShowImageInformation(Image, Thumbnail, bMake); });
        thumbnailCtl = &Thumbnail;
        makeThumbnail = bMake;
        return launch("ShowImageInformation", "Information", Image);
    }
    bool ShowTNPreview(abiImage &Image, clsBatch *Batch, bool &bDefSizesChanged) override
    {
        if (real)
            return timed([&] { return clsImageEditor::ShowTNPreview(Image, Batch, bDefSizesChanged); });
        // The dialogResult that launch returns is dropped, because this dialog answers with
        // previewOk.
        launch("ShowTNPreview", "TNPreview", Image);
        previewBatch = Batch;
        // Written whether or not the preview is accepted; onPreviewOk, in contrast, runs only on
        // acceptance, before the caller gets the answer.
        bDefSizesChanged = defSizesChanged;
        if (previewOk && onPreviewOk)
            onPreviewOk(Image);
        return previewOk;
    }
    QStringList launches;
    // Answers for the rotate, colour and information dialogs. ShowCompressForm takes result
    // instead.
    qint32 dialogResult = 0;
    bool previewOk = true;
    bool defSizesChanged = false;
    std::function<void(abiImage &)> onPreviewOk;
    clsBatch *previewBatch = nullptr;
    ImagingCtl *thumbnailCtl = nullptr;
    bool makeThumbnail = false;
    // ---- end of the dialog launchers ----

    bool failInit = false;
    bool busy = false;
    bool dirty = false;
    // One value shared by the operations that go through call; set to 5, it makes a scripted
    // EditAll and a scripted SaveImage both return 5.
    qint32 result = 0;
    QPointer<ImagingCtl> display, thumbnail, cache;
    // A raw pointer, unlike the three above: it does not turn null when the control is destroyed.
    SelectionCtl *view = nullptr;
    clsPictureInfo *info = nullptr;

    // The operations run since the last clear, by name.
    QStringList ops;
    // The inputs the window asked to have decoded ahead.
    QStringList prefetched;

    // The real engine's operations instead of the script; around runs each of them.
    bool real = false;
    bool prefetching = true;
    // Must call the function it is given before it returns, because timed reads the result
    // straight afterwards. Left empty, the operation runs directly.
    std::function<void(const std::function<void()> &)> around;

private:
    qint32 call(const char *name)
    {
        ops << QString::fromLatin1(name);
        return result;
    }
    qint32 launch(const char *opName, const char *name, abiImage &Image)
    {
        // Rotating image 3 adds "ShowRotateForm" to ops and "Rotate(3)" to launches, so clearing
        // ops keeps the history of dialogs.
        ops << QString::fromLatin1(opName);
        launches << QStringLiteral("%1(%2)").arg(QString::fromLatin1(name)).arg(Image.ImageNo());
        return dialogResult;
    }
    // Const because the const getters use it too. Takes its return type from the lambda, so one
    // helper serves void, bool and qint32 operations.
    template <typename Real> std::invoke_result_t<Real &> timed(Real realOp) const
    {
        using Result = std::invoke_result_t<Real &>;
        if constexpr (std::is_void_v<Result>) {
            around ? around(realOp) : realOp();
        } else {
            // around accepts only functions without a result, so the value is carried out through
            // r, which run fills by reference. If around calls run several times, the last value
            // counts.
            std::optional<Result> r;
            const std::function<void()> run = [&] { r = realOp(); };
            around ? around(run) : run();
            return *r;
        }
    }
    // The real operation, or the name recorded and the scripted result.
    template <typename Real> std::invoke_result_t<Real &> op(const char *name, Real realOp)
    {
        using Result = std::invoke_result_t<Real &>;
        if (real)
            return timed(realOp);
        // A void operation still records its name, but the scripted number is dropped; otherwise
        // it is converted to the operation's own return type.
        if constexpr (std::is_void_v<Result>)
            call(name);
        else
            return Result(call(name));
    }
    std::shared_ptr<QStringList> m_log;
};
