#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "app/engine/DecodedInputMemo.h"
#include "picctls/PicCtlTypes.h"
#include "platform/imaging/JpegCodec.h"

class abiEngineDialogs;
class abiEngineHost;
class abiImage;
class abiImageSettings;
class abiImageSettingValues;
class clsImageSettings;
class clsImageSettingValues;
namespace PixelOps { struct Levels; }
class clsBatch;
class clsCompFactors;
class clsOptions;
class clsPictureInfo;
class clsPrintDialog;
class ImagingCtl;
class SelectionCtl;

// The program's image engine. It works on three hidden imaging controls and the view that the main
// window lends it: the input is loaded into the cache control and processed up to a cache stage; the
// display control takes a copy, applies the remaining steps and is JPEG-encoded into memory and read
// back, so that the view shows the real compression and the image records its real output size.
//
// Entry points never throw: each returns an error number (0 success), records it in the image and
// reports by EditComplete. Re-entrant calls (from a handler of an event raised while an edit or a
// cache build runs) return 0 at once and touch nothing.
//
// Speed: loads go through a memo of decoded inputs, and builds that end in a resample to a smaller
// output decode at a reduced scale (DCT-scaled JPEG decoding, at least twice the target). The
// reference mode switches both off and keeps the plain order of the steps.
//
// The main window owns one and calls it directly. The operations it calls are virtual so that its
// tests can put a scripted engine in its place (one deriving from this class).
class clsImageEditor : public QObject
{
    Q_OBJECT
public:
    explicit clsImageEditor(QObject *parent = nullptr);
    ~clsImageEditor() override;

    // ---- life cycle ----
    virtual void InitEditor(abiEngineHost *MainForm, ImagingCtl *DisplayCtl, ImagingCtl *ThumbnailCtl,
                            ImagingCtl *CacheCtl, SelectionCtl *View, clsOptions *Options);
    virtual void ReleaseEditor();
    virtual void SetPictureInfo(clsPictureInfo *PictureInfo);

    // ---- edit entry points ----
    virtual qint32 EditAll(abiImage &CurrImage, bool bForce);
    // bQuiet (a batch run): a device error while reading the output is not offered for retry.
    virtual qint32 LoadSavedImage(abiImage &CurrImage, bool bDisplay, bool bQuiet = false);
    virtual qint32 EditCropResizeAuto(abiImage &CurrImage, bool bSelectionOnly);
    virtual qint32 EditCropResizeManual(abiImage &CurrImage, bool bSelectionOnly);
    virtual qint32 EditCompression(abiImage &CurrImage);
    virtual qint32 EditRotation(abiImage &CurrImage, bool bOldRotate, qint16 OldAngleIdx);
    virtual qint32 EditMirror(abiImage &CurrImage);
    virtual qint32 EditColor(abiImage &CurrImage);
    // The compression dialog's after view: ImageCtl encoded with the image's settings and read back.
    qint32 CompressInto(ImagingCtl &ImageCtl, abiImage &CurrImage);
    virtual void MarkEdited(abiImage &CurrImage);
    virtual void MarkThumbnailEdited(abiImage &CurrImage);
    virtual qint32 BroadcastPictureInfo(abiImage &CurrImage);
    virtual qint32 GetScaleFactor(abiImage &CurrImage, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight);

    // ---- cache stages and reprocessing ----
    void ClearCacheStages();
    void SetCacheStage(qint32 Stage);
    // The lowest stage marked, or -1.
    qint32 GetCacheStage() const;
    // As GetCacheStage, and -1 when the stage was built for another image or another input file.
    qint32 GetCacheStage(const abiImage &CurrImage) const;
    // Builds the stage in the cache control; throws the failing step's error.
    void PrepareImageCache(qint32 Stage, abiImage &CurrImage);
    // Redoes the display picture from the stage held; throws a non-zero result (number only).
    void ReprocessByStage(abiImage &CurrImage);
    qint32 ReprocessQuiet(abiImage &CurrImage);
    virtual qint32 ReprocessImage(abiImage &CurrImage);

    // ---- dirty flag and state ----
    virtual bool GetBitmapDirty() const { return mbBitmapDirty; }
    virtual void MarkBitmapDirty();
    void SetBitmapDirty(bool value);
    void MarkDirtyUnlessSaving();
    virtual bool GetInCropMode() const { return mbInCropMode; }
    virtual bool GetCacheBusy() const { return mbCacheBusy; }
    ImagingCtl *GetDisplayCtl() const { return mimxCtl1; }
    void IE_RaiseIfError(qint32 ErrorNo);

    // ---- view, zoom, peeks, clipboard ----
    void SetAndDisplayImage(ImagingCtl &ImageCtl, bool bCenter);
    virtual void SetZoomFactorManual(float ZoomFactor);
    virtual void SetZoomToFit(qint32 Mode, qint32 ViewportWidth, qint32 ViewportHeight);
    virtual void ApplyZoomFactor(float ZoomFactor);
    float GetZoomFactor();
    float ZoomShrinkToFit(float Width, float Height) const;
    float ZoomToFit(float Width, float Height) const;
    void ShowBeforeOrAfter(bool bBefore);
    virtual qint32 PeekCompression(abiImage &CurrImage, bool bPeeking);
    virtual qint32 PeekColor(abiImage &CurrImage, bool bPeeking);
    // The thumbnail preview's peek: ThumbnailCtl shows the boxed thumbnail without its compression
    // while peeking, the recompressed one after; the result is also the image's ThumbNailError.
    qint32 PeekThumbnailCompression(ImagingCtl &ThumbnailCtl, abiImage &CurrImage, bool bPeeking);
    // False, copying nothing, when the display holds the picture of an image other than the main
    // window's current one (an errored image is shown without processing) or the copy failed.
    virtual bool CopyToClipboard(const PicRect &Selection, bool bWithSelection);

    // ---- saving and thumbnails ----
    // Writes the output picture: the pipeline redone from the stage held (a batch save from the
    // input) with its final encoding going to OutputPath. Refused with a save error (context 44,
    // detail 19) while a stage is built or another entry point runs, so nothing unwritten counts as
    // saved; no entry point called from an event handler during the save runs.
    virtual qint32 SaveImage(abiImage &CurrImage, const QString &OutputPath, bool bReload, bool bBatch,
                             bool bUpdateDirty);
    // The thumbnail from the input (no cache stage), fitted into its box and written to TNPath.
    virtual qint32 SaveThumbNail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage, const QString &TNPath, bool bReload,
                                 bool bQuiet);
    qint32 MakeThumbnail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage);
    qint32 CompressThumbnail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage);
    // hDib gets a copy of stage 9 (the picture before the thumbnail's crop and fit); unchanged while busy.
    qint32 GetThumbnailDIB(abiImage &CurrImage, QImage &hDib, bool bForce);
    void RaiseThumbnailEditComplete(abiImage &CurrImage, bool bSaving, bool bReload);
    void SaveThumbNail2(ImagingCtl &ImageCtl, abiImage &CurrImage, const QString &path, bool save, bool bReload);

    // ---- image dialog launchers and the free rotation ----
    void setDialogs(abiEngineDialogs *Dialogs) { mDialogs = Dialogs; }
    virtual qint32 ShowCompressForm(abiImage &CurrImage);
    virtual qint32 ShowColorForm(abiImage &CurrImage);
    // The free rotation: the turned picture becomes the image's temporary input once completely written.
    virtual qint32 ShowRotateForm(abiImage &CurrImage);
    virtual qint32 ShowImageInformation(abiImage &CurrImage, ImagingCtl &ThumbnailCtl, bool bMakeThumbnail);
    virtual bool ShowTNPreview(abiImage &CurrImage, clsBatch *Batch, bool &bDefSizesChanged);

    // ---- printing ----
    // One page with ImageCtl's picture (the display control) under its header, through
    // modPrintImage::PrintImage with this engine's RaiseImxError (context 47); 0 or the error number.
    virtual qint32 PrintImage(ImagingCtl &ImageCtl, abiImage &CurrImage, clsPrintDialog &PrintDlg, bool bBatch,
                              bool bLastPage, const QString &sOutName);

    // ---- interactive crop-and-resize mode ----
    // Enters the mode on the cache picture (stage 1 or 2 built); unless bSelectionOnly it also crops,
    // resizes and encodes the display. Throws the failing step's error.
    void CropAndResize(abiImage &CurrImage, bool bSelectionOnly);
    // What a double click on the view does (the toolbar's "Resize" button).
    virtual void StartCropAndResizeMode();
    // The end of a drag: the margins and a manual size into the settings, the display redone.
    void UpdateCropAndSize(abiImage &CurrImage, float SourceWidth, float SourceHeight, float ScaledWidth,
                           float ScaledHeight, float CropL, float CropT, float CropR, float CropB, bool bCropChanged,
                           bool bScaleChanged);
    // False, staying in the mode, while the view is in the middle of a drag.
    virtual bool EndCropAndResizeMode();

    // ---- image-control operations (the save and thumbnail code builds on them) ----
    // Loads path into the control (load) or writes the control to it with the save settings made.
    void LoadOrSaveImage(ImagingCtl &ImageCtl, abiImage &CurrImage, const QString &path, qint32 &context,
                         const QString &procedure, bool load);
    void InitializeImage(ImagingCtl &ImageCtl, abiImage &CurrImage);
    void AutoCrop2(ImagingCtl &ImageCtl, abiImage &CurrImage);
    void Rotate2(ImagingCtl &ImageCtl, abiImage &CurrImage);
    void Mirror2(ImagingCtl &ImageCtl, abiImage &CurrImage);
    void AdjBrightnessContrastAndColor2(ImagingCtl &ImageCtl, abiImage &CurrImage);
    void Compress2(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail);
    void FreeSaveBuffer(ImagingCtl &ImageCtl);
    void EndSaveMode(ImagingCtl &ImageCtl);
    void DiskSpaceTest(abiImage &CurrImage, bool bThumbnail);
    void CropAndSizeNoUI2(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail);
    void CropAndSizeNoUI(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail);
    void CropAndResize2(ImagingCtl &ImageCtl, abiImage &CurrImage, float SourceWidth, float SourceHeight,
                        float ScaledWidth, float ScaledHeight, bool bForceResample);
    void CropAndResize1(ImagingCtl &ImageCtl, abiImage &CurrImage, float SourceWidth, float SourceHeight,
                        float ScaledWidth, float ScaledHeight);
    // Maps a component code (not 0) to the application error of the context and throws it. The
    // context 30 becomes 32 for a temporary input. loadedFile is the file being loaded (-1, -19);
    // empty stands for the image's input.
    void RaiseImxError(qint32 ErrorNo, abiImage &CurrImage, qint32 &ResultContext, const QString &CallingProcedure,
                       const QString &loadedFile = {});

    // ---- speed ----
    // No memo, full-scale decoding and the plain order of the steps (tests compare both modes).
    static void setReferenceMode(bool on);
    static bool referenceMode();
    DecodedInputMemo &memo() { return m_memo; }
    // Files the load step has decoded itself (the memo and the workers ahead not counted).
    int fileDecodes() const { return m_fileDecodes; }
    // Every decode of an input file: the load step's own and those started ahead.
    int inputDecodes() const { return m_fileDecodes + m_aheadDecodes; }
    // Headers of input files read for planning (each file is read once while it stays the same file).
    int headerReads() const { return m_headerReads; }
    // Decodes an upcoming input on a worker thread into the memo, at the given load reduction; the
    // next load of that file takes the result when the file is still the same file. The queue ahead
    // holds twice the workers, together with the memo within its budget; beyond that, and in
    // reference mode, nothing is done (the load decodes the file itself).
    virtual void PrefetchInput(const QString &path, int reduction = 0, const QSize &resampleTo = {},
                               int shrinkTo = 0,
                               const std::optional<JpegCodec::EncodeParams> &encodeAs = std::nullopt);
    // As PrefetchInput for an upcoming image of a batch run, at the reduction its output's build will
    // plan from its settings (a mismatch would make the build decode the file again).
    virtual void PrefetchInput(abiImage &CurrImage);
    // Stops the workers' jobs for a batch run and drops what they made, so that none of it is
    // taken (a cancelled or ended run).
    virtual void DiscardPrepared();
    // Jobs queued or finished ahead and not yet taken.
    int preparedAhead() const { return int(m_prefetches.size()); }
    // The queue ahead takes no more jobs: PrefetchInput for a run's image returns at once.
    bool PrefetchQueueFull() const;
    // The load reduction the last cache build used (0 full scale).
    int lastBuildReduction() const { return m_lastReduction; }
    // Off: a save always makes its output again, never writes the shown output's bytes (tests).
    static void setReuseShownOutput(bool on);
    // Saves that wrote the shown output's bytes.
    int shownOutputWrites() const { return m_shownWrites; }
    // Off: the workers ahead of a batch run only decode (tests compare runs both ways).
    static void setResampleAhead(bool on);
    // Builds that took a resample made ahead.
    int resamplesMadeAhead() const { return m_madeResamplesUsed; }
    // Thumbnails whose fitting was made ahead (their encoding counts among the resamples).
    int thumbnailsMadeAhead() const { return m_thumbnailsAheadUsed; }
    // Off: nothing is prepared ahead on the workers (tests compare runs both ways).
    static void setWorkersAhead(bool on);
    // Crops, turns, mirrors and colour steps a build took from a worker instead of making them.
    int editsMadeAhead() const { return m_editsAheadUsed; }
    // Outputs and thumbnails written as a worker encoded them.
    int encodingsMadeAhead() const { return m_encodingsAheadUsed; }

    // Saving mode, for the save operations.
    bool mbSaving = false;
    bool mbQuiet = false;
    bool mbReloadAfterSave = true;
    bool mbThumbnailMode = false;
    bool mbOutputWritten = false;
    QString msOutputPath;

Q_SIGNALS:
    void SettingChange(abiImageSettings &Settings, qint32 SettingID);
    void ZoomResult(float ZoomFactor, bool bPreparedZoomToFit);
    void ImageIntialized();
    void EditComplete(abiImage &CurrImage, bool bBitMapIsDirty, bool bSaving, bool bProcessingThumbNail, bool bReload);
    void EndCroppingAndResizingComplete(bool Success);
    void ErrInManualSizeChange(qint32 ErrorNo, const QString &ErrorSource, const QString &ErrorDescription);

public:
    // The lent controls (the main window's; kept until ReleaseEditor).
    ImagingCtl *mimxCtl1 = nullptr, *mimxTNEditor = nullptr, *mimxImageCache = nullptr;
    SelectionCtl *msctSelectionCtl = nullptr;

private:
    struct Owner
    {
        const abiImage *image = nullptr;
        QString input;
        bool matches(const abiImage &img) const;
        void set(const abiImage &img);
    };
    enum class Tail { Gated, Always };
    template <typename Steps, typename OnFail>
    qint32 editFrame(abiImage &img, bool checkBusy, Tail tail, Steps steps, OnFail onFail);
    qint32 editCropResize(qint32 stage, abiImage &img, bool bSelectionOnly);
    void raiseEditComplete(abiImage &img, bool dirty, bool saving, bool thumb, bool reload);
    bool stageValid(qint32 stage, const abiImage &img) const;
    void ensureStage(qint32 stage, abiImage &img);
    // The stage built when needed, and its picture copied to the display.
    void takeStage(qint32 stage, abiImage &img);
    void showDisplay(abiImage &img, bool centre);
    void loadInto(ImagingCtl &ctl, const QString &path, int reduction, int decodeAt, bool useMemo, qint16 &code);
    int planReduction(qint32 stage, abiImage &img, const QString &path);
    // The planner's rule from what it reads: the stored size and an automatic crop's rectangle.
    static int reductionFor(const abiImageSettings &s, const abiImageSettingValues &v, bool firstTime, QSize full,
                            const std::optional<QRect> &autoCrop, bool thumbnail);
    // The automatic crop's tolerance and seed point, as the presets give them.
    struct AutoCropSeed
    {
        float tolerance = 0;
        QPoint point;
    };
    AutoCropSeed autoCropSeed() const;
    // What the automatic crop keeps of a picture; empty when its seed lies outside or nothing is found.
    static QRect autoCropOf(const QImage &picture, const AutoCropSeed &seed);
    // The rectangle the memo knows for the input, by the presets' tolerance and seed.
    std::optional<QRect> knownAutoCrop(const DecodedInputMemo::Identity &id, const AutoCropSeed &seed) const;
    // The load step of a build: the reduction it holds and the decode that picture is made from.
    void planLoad(qint32 stage, abiImage &img, const QString &path);
    // The automatic crop's rectangle of the input, found once on its full decode, before a build
    // plans its reduction: every build of the input then plans and crops alike.
    void ensureAutoCropRect(abiImage &img, const QString &path);
    void cropAndSizeBeforeTurns(ImagingCtl &ctl, abiImage &img, bool thumbnail);
    template <typename Peek> qint32 peek(abiImage &img, qint32 stage, bool bPeeking, Peek rebuild);
    abiImageSettings &settingsOf(abiImage &img) const;

    abiEngineHost *mMainForm = nullptr;
    clsOptions *mOptions = nullptr;
    abiImageSettingValues *mDefSettingValues = nullptr;
    clsCompFactors *mCompFactors = nullptr;
    QPointer<clsPictureInfo> mPictureInfo;

    std::array<bool, 11> mbCacheStage{};
    Owner m_stageOwner, m_displayOwner;
    bool mbCacheBusy = false;
    int m_editDepth = 0;
    bool mbBitmapDirty = false;
    bool mbHoldDirty = false;
    bool mbInCropMode = false;

    float msngZoomFactor = 0;
    bool mbFitting = false;
    qint32 mlFitMode = 0;
    bool mbFitPending = false;
    qint32 mlViewportWidth = 0, mlViewportHeight = 0;

    // Saving: the one entry point a save runs for itself passes the refusal of calls made during it.
    bool m_saveStepOpen = false;
    bool m_inSave = false;
    template <typename F> qint32 thumbnailFrame(abiImage &img, F steps);
    void loadInputPlanned(ImagingCtl &ctl, abiImage &img, qint32 stage, const QString &procedure);

    // Dialogs.
    abiEngineDialogs *mDialogs = nullptr;
    template <typename Show, typename Edit>
    qint32 launchEditDialog(abiImage &img, qint32 stage, Show show, Edit edit, qint32 settingId);
    // The view's events in the crop mode.
    void msctSelectionCtl_DblClick();
    void msctSelectionCtl_ManualSizeChange(float IWidth, float IHeight, float ScaledIWidth, float ScaledIHeight,
                                           float CropL, float CropT, float CropR, float CropB,
                                           bool ManualCropSizeChange, bool ManualScaleSizeChange);
    void raiseManualSizeError(qint32 number, const QString &procedure);
    void connectView();
    QMetaObject::Connection m_dblClick, m_sizeChange;
    // The launchers' end: a failure marks the image dirty; the result stored and EditComplete raised.
    qint32 launcherTail(abiImage &img, qint32 result);
    void freeRotate(abiImage &img, float angle, const QColor &fill, const QString &tempFile, bool createNew);

    DecodedInputMemo m_memo;
    // Resamples made ahead, by the picture they were made from (its cache key, so only that very
    // picture takes one: the result is the one PixelOps::resample gives it at that size).
    struct MadeResample
    {
        qint64 sourceKey = 0;
        QImage picture;
    };
    // Encodings made ahead, by the picture and the parameters they were made with.
    struct MadeEncoding
    {
        qint64 sourceKey = 0;
        JpegCodec::EncodeParams params;
        QByteArray bytes;
    };
    // Edits made ahead (crop, turn, mirror, colour), by the picture they were made from and the
    // edit with its arguments as a step text (stepOf...), so that only that edit of that very picture
    // takes one.
    struct MadeStep
    {
        qint64 sourceKey = 0;
        QString step;
        QImage picture;
    };
    // What a worker made ahead: the decoded input and, when its build was foreseen, the decoded
    // picture resampled to the output's size.
    struct Ahead
    {
        DecodedInputMemo::Entry entry;
        QImage resampled;        // a reduced build's resample, before the turns
        QImage fitted;           // a full-size build's output, fitted as the crop-and-size step does
        QImage shrunk;           // the decoded picture at the thumbnail's reduction
        int shrunkTo = 0;
        std::optional<QRect> autoCropRect;   // found on the worker (empty: nothing to crop)
        QByteArray encoded;      // the resampled picture encoded as the output's save will encode it
        QImage thumbnail;        // fitted into the thumbnail's box from the picture its build loads
        qint64 thumbnailFrom = 0;
        QByteArray thumbnailEncoded;
        // A build with crop, turn, mirror or colour, made step by step as the build will make it.
        std::vector<MadeStep> steps;
        std::vector<MadeResample> resamples, fits;
        std::vector<MadeEncoding> encodings;
    };
    // What a worker is asked to make, from the image's settings as they were when it was asked.
    struct AheadJob
    {
        QString path;
        int reduction = 0;
        DecodedInputMemo::Identity id;
        QSize resampleTo;
        int shrinkTo = 0;
        std::optional<JpegCodec::EncodeParams> encodeAs;
        QSize thumbnailTo;
        std::optional<JpegCodec::EncodeParams> thumbnailAs;
        int order = 0;           // the image's place in a run (0: not a run's)
        QImage decoded;          // the memo's decode of the file, when it holds one
        QSize decodedFull;
        // Set for a build with crop, turn, mirror or colour: copies of the image's settings and the
        // presets as they were when asked, and what else the build reads.
        std::shared_ptr<const clsImageSettings> settings = nullptr;
        std::shared_ptr<const clsImageSettingValues> values = nullptr;
        bool firstTime = false;
        QRgb fill = 0, thumbnailFill = 0;   // the controls' colours for the corners of a turn
        bool thumbnail = false;  // the thumbnail's steps too
        // An automatic crop: its rectangle when known (empty: nothing to crop); else the worker finds
        // it on the full decode and plans the reductions from it.
        bool autoCrop = false;
        std::optional<QRect> autoCropRect = std::nullopt;
        AutoCropSeed cropSeed = {};
    };
    // The steps of a build after its load, in order: the one list that the build on this thread and
    // a worker's build ahead both follow, so that what a worker makes is what the build asks for.
    enum class BuildStep { AutoCrop, Initialize, SizeBeforeTurns, Turn, Mirror, KeepPreColour, Colour, FitThumbnail, Fit };
    static std::vector<BuildStep> stepsOfBuild(qint32 stage, const abiImageSettings &s, bool reduced, bool firstTime);
    // A thumbnail's save: its steps before the fit, which the save makes with the compression.
    static std::vector<BuildStep> stepsOfThumbnail(const abiImageSettings &s);
    // One step of a build on this thread, with its errors; the thumbnail flag is the stage's.
    void makeStep(BuildStep step, ImagingCtl &ctl, abiImage &img, bool thumbnail, const QString &input);
    struct AheadSteps;   // one job's steps after its decode, on a worker
    static void prepareSteps(const AheadJob &job, const QImage &picture, const QImage &shrunk, Ahead &ahead,
                             const std::atomic<bool> &dropped);
    static Ahead prepareAhead(const AheadJob &asked, const std::atomic<bool> &dropped);
    bool startAhead(AheadJob job);
    // Set when what the workers make is no longer wanted; a new one for the jobs after.
    std::shared_ptr<std::atomic<bool>> m_aheadDropped = std::make_shared<std::atomic<bool>>(false);
    struct Prefetched
    {
        QString path;
        int reduction = 0;
        DecodedInputMemo::Identity id;
        std::shared_future<Ahead> entry;
        qint64 bytes = 0;        // the decoded picture, judged from the header
        JpegCodec::EncodeParams encodeAs, thumbnailAs;
        int order = 0;
        AutoCropSeed cropSeed;   // of an automatic crop the worker finds
    };
    // Apart by kind: a shrink and a resample of the same picture can have the same size.
    std::vector<MadeResample> m_madeResamples, m_madeShrinks, m_madeFits;
    void keepMade(std::vector<MadeResample> &made, qint64 sourceKey, const QImage &picture);
    const QImage *madeResample(const ImagingCtl &ctl, int width, int height) const;
    // The control's picture fitted ahead into size as the crop-and-size step fits it, if it was (a
    // thumbnail, a full-size build's output).
    const QImage *madeFit(const ImagingCtl &ctl, const QSize &size) const;
    const QImage *madeShrink(const QImage &from, const QSize &size) const;
    std::vector<MadeEncoding> m_madeEncodings;
    std::vector<MadeStep> m_madeSteps;
    const QImage *madeStep(const ImagingCtl &ctl, const QString &step);
    int m_editsAheadUsed = 0;
    int m_encodingsAheadUsed = 0;
    // The build's steps and their arguments, the same for the build and a worker's job.
    struct BeforeTurns
    {
        std::optional<QRect> crop;
        QSize size;
    };
    static BeforeTurns beforeTurns(const abiImageSettings &s, const abiImageSettingValues &v, const QSize &logical,
                                   bool thumbnail);
    static std::optional<QRect> marginCrop(const abiImageSettings &s, float sourceWidth, float sourceHeight);
    static void initialSettings(abiImageSettings &s, const QSize &size);
    static QString stepOfCrop(const QSize &logical, const QRect &r);
    static QString stepOfTurn(double degrees, QRgb fill);
    static QString stepOfMirror(bool flip);
    static QString stepOfLevels(const PixelOps::Levels &levels);
    const QByteArray *madeEncoding(const ImagingCtl &ctl) const;
    void keepEncoded(qint64 sourceKey, const JpegCodec::EncodeParams &params, const QByteArray &bytes);
    // As Compress2 gives them to the encoder for the image's thumbnail while saving.
    JpegCodec::EncodeParams thumbnailParams(abiImage &img) const;
    // The parameters Compress2 gives the encoder for the image's output while saving.
    JpegCodec::EncodeParams outputParams(abiImage &img) const;
    int m_madeResamplesUsed = 0;
    int m_thumbnailsAheadUsed = 0;
    std::vector<Prefetched> m_prefetches;
    void takePrefetched(const QString &path);
    void keepPrefetched(Prefetched &p);
    int m_lastReduction = 0;
    int m_buildReduction = 0;
    int m_fileDecodes = 0;
    int m_aheadDecodes = 0;
    int m_headerReads = 0;
    // The stored sizes of recent inputs, from their headers (empty: not a JPEG, or unreadable).
    struct Header
    {
        DecodedInputMemo::Identity id;
        std::optional<QSize> jpeg, any;
    };
    std::vector<Header> m_headers;
    Header &headerOf(const DecodedInputMemo::Identity &id);
    QSize jpegSizeOf(const QString &path, const DecodedInputMemo::Identity &id);
    QSize storedSizeOf(const QString &path, const DecodedInputMemo::Identity &id);
    // The load step of the cache build: its reduction, whether it goes through the memo, and the
    // input's identity while the build runs (for the auto-crop rectangle).
    int m_loadReduction = 0;
    int m_loadDecodeAt = 0;
    bool m_loadUseMemo = false;
    DecodedInputMemo::Identity m_buildId;
    // The output-size picture before the colour step, so that switching between stages 3 and 5 (a
    // colour edit, the compression step, the peeks) needs no resample. Valid for its signature: the
    // input's identity and every setting and preset that shapes the picture before colour.
    struct PreColour
    {
        QString signature;
        QImage picture;
        QSize logical;
    } m_preColour;
    QString preColourSignature(abiImage &img, const QString &input) const;
    // The display's last encoded output and what it was made from: the image, its input file and every
    // setting, preset and factor that shapes the output. A save of the same image with the same
    // signature writes these bytes: the pipeline would make them again.
    struct ShownOutput
    {
        const abiImage *image = nullptr;
        QString signature;
        QByteArray bytes;
        QSize size;
        qint64 pictureKey = 0;   // the display's picture that shows them
    } m_shown;
    QString outputSignature(abiImage &img) const;
    void keepShownOutput(ImagingCtl &ctl, abiImage &img);
    bool shownOutputFits(abiImage &img) const;
    void writeShownOutput(abiImage &img);
    const QByteArray *m_encodedToWrite = nullptr;
    int m_shownWrites = 0;
    bool takePreColour(qint32 stage, abiImage &img, const QString &input);
    void keepPreColour(abiImage &img, const QString &input);
};
