#pragma once
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class abiImage;
class abiImageSettings;
class clsBatch;
class clsOptions;
class clsPrintDialog;
class frmBatchStudio;
class ImagingCtl;
class SelectionCtl;
struct PicRect;

// The picture-information broadcaster as the main window sees it: the engine raises PictureInfo and
// ThumbNailInfo through it, and every holder (the window, open dialogs) receives them.
class PictureInfoLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    void BroadCastInfo(abiImage *Image, bool bThumbNail)
    {
        if (bThumbNail)
            Q_EMIT ThumbNailInfo(Image);
        else
            Q_EMIT PictureInfo(Image);
    }

Q_SIGNALS:
    void PictureInfo(abiImage *CurrImage);
    void ThumbNailInfo(abiImage *CurrImage);
};

// The image engine as the main window reaches it. Every operation that returns an error number
// returns 0 on success. installMainWindowParts() installs the engine; without it the window runs
// without an engine (the factory gives none), and tests install a scripted one.
class ImageEditorLink : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    using Factory = std::function<std::unique_ptr<ImageEditorLink>()>;
    // The window's load asks the factory for its one engine; none installed gives none.
    static void setFactory(Factory factory);
    static std::unique_ptr<ImageEditorLink> create();

    // Keeps the window, the three imaging controls, the view and the options; called once.
    virtual void InitEditor(frmBatchStudio *form, ImagingCtl *display, ImagingCtl *thumbnail, ImagingCtl *cache,
                            SelectionCtl *view, clsOptions *options) = 0;
    virtual void SetPictureInfo(PictureInfoLink *info) = 0;
    // Lets go of the window, the controls, the options and the broadcaster.
    virtual void ReleaseEditor() = 0;

    virtual bool GetCacheBusy() const = 0;
    virtual void GetBitmapDirty(bool &bDirty) const = 0;
    virtual bool GetInCropMode() const = 0;
    virtual bool EndCropAndResizeMode() = 0;

    virtual void SetZoomFactorManual(float factor) = 0;
    virtual void SetZoomToFit(qint32 mode, qint32 width, qint32 height) = 0;
    virtual void ApplyZoomFactor(float factor) = 0;

    virtual qint32 EditAll(abiImage &Image, bool bForce) = 0;
    virtual qint32 EditCompression(abiImage &Image) = 0;
    virtual qint32 EditMirror(abiImage &Image) = 0;
    virtual qint32 EditColor(abiImage &Image) = 0;
    virtual qint32 EditCropResizeAuto(abiImage &Image, bool bSelectionOnly) = 0;
    virtual qint32 EditCropResizeManual(abiImage &Image, bool bSelectionOnly) = 0;
    virtual qint32 EditRotation(abiImage &Image, bool PrevRotate, qint16 PrevRotateSelAngle) = 0;
    virtual qint32 MarkEdited(abiImage &Image) = 0;
    virtual qint32 MarkThumbnailEdited(abiImage &Image) = 0;
    virtual qint32 BroadcastPictureInfo(abiImage &Image) = 0;
    virtual qint32 LoadSavedImage(abiImage &Image, bool bDisplay, bool bQuiet) = 0;
    virtual qint32 PeekColor(abiImage &Image, bool bPeeking) = 0;
    virtual qint32 PeekCompression(abiImage &Image, bool bPeeking) = 0;
    // Starts decoding an input the user is likely to move to next, in the background, so that the
    // move finds it decoded; an engine without that does nothing.
    virtual void PrefetchInput(const QString &path) { (void)path; }
    // Starts decoding an upcoming image's input in the background, as its settings will build it;
    // never fails (the later load decodes the file itself when this could not).
    virtual void PrefetchInput(abiImage &Image) = 0;
    // Stops what is prepared ahead for a run and drops it (the run ended or was cancelled).
    virtual void DiscardPrepared() {}
    // ---- Saving and printing ----
    virtual qint32 SaveImage(abiImage &Image, const QString &OutputPath, bool bReload, bool bBatch,
                             bool bUpdateDirty) = 0;
    virtual qint32 SaveThumbNail(ImagingCtl &ThumbnailCtl, abiImage &Image, const QString &TNPath, bool bReload,
                                 bool bQuiet) = 0;
    // Rebuilds the view of the image from its input without saving.
    virtual qint32 ReprocessImage(abiImage &Image) = 0;
    virtual qint32 PrintImage(ImagingCtl &ImageCtl, abiImage &Image, clsPrintDialog &PrintDlg, bool bBatch,
                              bool bLastPage, const QString &sOutName) = 0;
    // ---- end of Saving and printing ----
    // ---- Toolbar (frmBatchStudio_Toolbar.cpp, _EditMenu.cpp) ----
    // The view's handles for interactive crop and resize, as a double click on the picture.
    virtual void StartCropAndResizeMode() = 0;
    // The selected area (picture pixels) of the displayed picture with bWithSelection, else all of it.
    virtual bool CopyToClipboard(const PicRect &Selection, bool bWithSelection) = 0;
    // The side-by-side compression dialog on the current picture; 0 or the error number.
    virtual qint32 ShowCompressForm(abiImage &CurrImage) = 0;
    // ---- end of Toolbar ----

    // ---- FileMenu, Selection (frmBatchStudio_FileMenu.cpp, frmBatchStudio_Selection.cpp) ----
    // Output pixels per input pixel under the image's crop and resize settings, and the scaled size.
    virtual qint32 GetScaleFactor(abiImage &Image, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight) = 0;
    virtual void MarkBitmapDirty() = 0;
    // ---- end of FileMenu, Selection ----

    // ---- ImageMenu (frmBatchStudio_ImageMenu.cpp) ----
    // The engine's dialog launchers. Without an engine that has them: the rotate and colour
    // launchers give 0, the image information does nothing and the preview gives false.
    virtual qint32 ShowRotateForm(abiImage &) { return 0; }
    virtual qint32 ShowColorForm(abiImage &) { return 0; }
    virtual qint32 ShowImageInformation(abiImage &, ImagingCtl &, bool) { return 0; }
    virtual bool ShowTNPreview(abiImage &, clsBatch *, bool &) { return false; }
    // ---- end of ImageMenu ----

Q_SIGNALS:
    void SettingChange(abiImageSettings &Settings, qint32 SettingID);
    void ZoomResult(float ZoomFactor, bool bPreparedZoomToFit);
    void EditComplete(abiImage *CurrImage, bool bBitMapIsDirty, bool bSaving, bool bProcessingThumbNail,
                      bool bReload);
    void EndCroppingAndResizingComplete(bool Success);
    void ErrInManualSizeChange(qint32 ErrorNo, const QString &ErrorSource, const QString &ErrorDescription);
};
