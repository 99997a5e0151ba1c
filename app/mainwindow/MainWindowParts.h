#pragma once
#include <QImage>
#include <optional>

#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/mainwindow/ImageEditorLink.h"
#include "app/mainwindow/SettingsPanelLink.h"

class ctlBatchSettings;

// The real engine behind the window's engine seam; the window's tests install a scripted one instead.
class EngineLink final : public ImageEditorLink
{
    Q_OBJECT
public:
    EngineLink();
    ~EngineLink() override;
    clsImageEditor &editor() { return m_editor; }
    // The engine of the window living now; null when there is none.
    static EngineLink *live();

    void InitEditor(frmBatchStudio *form, ImagingCtl *display, ImagingCtl *thumbnail, ImagingCtl *cache,
                    SelectionCtl *view, clsOptions *options) override;
    void SetPictureInfo(PictureInfoLink *info) override;
    void ReleaseEditor() override;
    bool GetCacheBusy() const override { return m_editor.GetCacheBusy(); }
    void GetBitmapDirty(bool &bDirty) const override { bDirty = m_editor.GetBitmapDirty(); }
    bool GetInCropMode() const override { return m_editor.GetInCropMode(); }
    bool EndCropAndResizeMode() override { return m_editor.EndCropAndResizeMode(); }
    void SetZoomFactorManual(float factor) override { m_editor.SetZoomFactorManual(factor); }
    void SetZoomToFit(qint32 mode, qint32 width, qint32 height) override { m_editor.SetZoomToFit(mode, width, height); }
    void ApplyZoomFactor(float factor) override { m_editor.ApplyZoomFactor(factor); }
    qint32 EditAll(abiImage &Image, bool bForce) override { return m_editor.EditAll(Image, bForce); }
    qint32 EditCompression(abiImage &Image) override { return m_editor.EditCompression(Image); }
    qint32 EditMirror(abiImage &Image) override { return m_editor.EditMirror(Image); }
    qint32 EditColor(abiImage &Image) override { return m_editor.EditColor(Image); }
    qint32 EditCropResizeAuto(abiImage &Image, bool bSelectionOnly) override
    {
        return m_editor.EditCropResizeAuto(Image, bSelectionOnly);
    }
    qint32 EditCropResizeManual(abiImage &Image, bool bSelectionOnly) override
    {
        return m_editor.EditCropResizeManual(Image, bSelectionOnly);
    }
    qint32 EditRotation(abiImage &Image, bool PrevRotate, qint16 PrevRotateSelAngle) override
    {
        return m_editor.EditRotation(Image, PrevRotate, PrevRotateSelAngle);
    }
    qint32 MarkEdited(abiImage &Image) override;
    qint32 MarkThumbnailEdited(abiImage &Image) override;
    qint32 BroadcastPictureInfo(abiImage &Image) override { return m_editor.BroadcastPictureInfo(Image); }
    qint32 LoadSavedImage(abiImage &Image, bool bDisplay, bool bQuiet) override
    {
        return m_editor.LoadSavedImage(Image, bDisplay, bQuiet);
    }
    qint32 PeekColor(abiImage &Image, bool bPeeking) override { return m_editor.PeekColor(Image, bPeeking); }
    qint32 PeekCompression(abiImage &Image, bool bPeeking) override
    {
        return m_editor.PeekCompression(Image, bPeeking);
    }
    // At the reduction the picture shown now was loaded with: the next one usually has its size
    // and the same defaults.
    void PrefetchInput(const QString &path) override { m_editor.PrefetchInput(path, m_editor.lastBuildReduction()); }
    void PrefetchInput(abiImage &Image) override { m_editor.PrefetchInput(Image); }
    void DiscardPrepared() override { m_editor.DiscardPrepared(); }
    // ---- Toolbar (frmBatchStudio_Toolbar.cpp, _EditMenu.cpp) ----
    void StartCropAndResizeMode() override { m_editor.StartCropAndResizeMode(); }
    bool CopyToClipboard(const PicRect &Selection, bool bWithSelection) override
    {
        return m_editor.CopyToClipboard(Selection, bWithSelection);
    }
    qint32 ShowCompressForm(abiImage &CurrImage) override { return m_editor.ShowCompressForm(CurrImage); }
    // ---- end of Toolbar ----

    // ---- Saving and printing ----
    qint32 SaveImage(abiImage &Image, const QString &OutputPath, bool bReload, bool bBatch, bool bUpdateDirty) override
    {
        return m_editor.SaveImage(Image, OutputPath, bReload, bBatch, bUpdateDirty);
    }
    qint32 SaveThumbNail(ImagingCtl &ThumbnailCtl, abiImage &Image, const QString &TNPath, bool bReload,
                         bool bQuiet) override
    {
        return m_editor.SaveThumbNail(ThumbnailCtl, Image, TNPath, bReload, bQuiet);
    }
    qint32 ReprocessImage(abiImage &Image) override { return m_editor.ReprocessImage(Image); }
    qint32 PrintImage(ImagingCtl &ImageCtl, abiImage &Image, clsPrintDialog &PrintDlg, bool bBatch, bool bLastPage,
                      const QString &sOutName) override
    {
        return m_editor.PrintImage(ImageCtl, Image, PrintDlg, bBatch, bLastPage, sOutName);
    }
    // ---- end of Saving and printing ----

    // ---- FileMenu, Selection (frmBatchStudio_FileMenu.cpp, frmBatchStudio_Selection.cpp) ----
    qint32 GetScaleFactor(abiImage &Image, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight) override
    {
        return m_editor.GetScaleFactor(Image, ScaleFactor, ScaledIWidth, ScaledIHeight);
    }
    void MarkBitmapDirty() override { m_editor.MarkBitmapDirty(); }
    // ---- end of FileMenu, Selection ----
    // ---- ImageMenu (frmBatchStudio_ImageMenu.cpp) ----
    qint32 ShowRotateForm(abiImage &Image) override { return m_editor.ShowRotateForm(Image); }
    qint32 ShowColorForm(abiImage &Image) override { return m_editor.ShowColorForm(Image); }
    qint32 ShowImageInformation(abiImage &Image, ImagingCtl &ThumbnailCtl, bool bMakeThumbnail) override
    {
        return m_editor.ShowImageInformation(Image, ThumbnailCtl, bMakeThumbnail);
    }
    bool ShowTNPreview(abiImage &Image, clsBatch *Batch, bool &bDefSizesChanged) override
    {
        return m_editor.ShowTNPreview(Image, Batch, bDefSizesChanged);
    }
    // ---- end of ImageMenu ----

private:
    clsImageEditor m_editor;
    clsPictureInfo m_info;
    PictureInfoLink *m_link = nullptr;
};

// Puts the real engine and the real settings panel behind the window's seams, and lets the Batch
// List take pictures from the engine's decoded-input memo. The program calls it at start-up.
void installMainWindowParts();
// A decoded picture of that very file from the live engine's memo, the smallest it holds (full size
// or reduced); none when it holds no such.
std::optional<QImage> engineDecodedInput(const QString &path);
