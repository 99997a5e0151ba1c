// Saving the output picture and the thumbnail, and the thumbnails made in memory.
#include "app/engine/clsImageEditor.h"

#include <sys/stat.h>

#include <QFile>

#include "app/core/modSubMain.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"

#include <QFileInfo>

#include <limits>

using EngineSupport::numberOf;
using EngineSupport::quietly;

namespace {
// What a save reports when it could not run at all.
qint32 saveRefused() { return modSubMain::MakeAppErrNo(44, 19); }

// What the batch's naming gives for a name it cannot use: the file name is invalid.
qint32 ownInputRefused() { return modSubMain::MakeAppErrNo(44, 7); }

// True when path is an existing file that is the image's input or the picture it was opened from
// (the same device and inode, so a link or another spelling counts). The batch names new files
// around its inputs, but a stored name (a restored backup's, say) is used as it is.
bool replacesOwnInput(abiImage &img, const QString &path)
{
    // A path that is empty or cannot be statted, such as an output that does not exist yet, counts
    // as no clash, so an ordinary new file passes.
    struct stat target {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &target) != 0)
        return false;
    // Each name is fetched in its own quietly block; a name that could not be obtained stays
    // empty, and the loop below skips it while still comparing the other.
    QString inputs[2];
    quietly([&] { inputs[0] = img.InputFName(QStringLiteral("?")); });
    quietly([&] { inputs[1] = img.OriginalInputFileName(true); });
    for (const QString &input : inputs) {
        struct stat st {};
        if (!input.isEmpty() && ::stat(QFile::encodeName(input).constData(), &st) == 0
            && st.st_dev == target.st_dev && st.st_ino == target.st_ino)
            return true;
    }
    return false;
}

// One switch for the whole program, not one per editor. It is tested both when an output is kept
// and when it is about to be reused, so turning it off also disables an output already held.
bool gReuseShownOutput = true;
} // namespace

void clsImageEditor::setReuseShownOutput(bool on) { gReuseShownOutput = on; }

// Builds one text key from the input file's identity and the settings that shape the output.
// keepShownOutput stores it and shownOutputFits builds it again to compare, so a new setting that
// affects the encoded bytes has to be added here, or a save could write out bytes made with the
// old value. An empty result means the input could not be identified, and nothing is kept then.
QString clsImageEditor::outputSignature(abiImage &img) const
{
    const QString input = img.InputFName(QStringLiteral("?"));
    const auto id = DecodedInputMemo::identityOf(input);
    if (!id.valid())
        return {};
    const abiImageSettings &s = settingsOf(img);
    const abiImageSettingValues &v = *mDefSettingValues;
    // Level 3 means the manual index, and other levels look up a preset. With a selected level of
    // 3 and a manual index of 12, level is 12; with a selected level of 1 it is v.CompressQIdx(1).
    // The result picks the two compression factors added below.
    const qint16 level = s.CompressSelLevel() == 3 ? s.CompressQIdxManual() : v.CompressQIdx(s.CompressSelLevel());
    // Size, inode and both times are included because the input may be overwritten under the same
    // path, which the path and settings alone would not reveal.
    QStringList parts{input, QString::number(id.device), QString::number(id.inode), QString::number(id.size),
                      QString::number(id.mtimeNs), QString::number(id.ctimeNs), QString::number(img.FirstTime())};
    // Every setting but the thumbnail's, the presets they refer to and the compression's factors.
    for (double x :
         {double(s.Crop()), double(s.CropType()), double(s.CropL()), double(s.CropT()), double(s.CropR()),
          double(s.CropB()), double(s.AutoCropL()), double(s.AutoCropT()), double(s.AutoCropR()), double(s.AutoCropB()),
          double(s.Resize()), double(s.ResizeSelSize()), double(s.ResizeWidthManual()), double(s.ResizeHeightManual()),
          double(s.Compress()), double(s.CompressSelLevel()), double(s.CompressQIdxManual()),
          double(s.CompressSubSample()), double(s.Mirror()), double(s.Rotate()), double(s.RotateSelAngle()),
          double(s.Progressive()), double(s.Brightness()), double(s.BrightnessLevel()), double(s.Contrast()),
          double(s.ContrastLevel()), double(s.Color()), double(s.ColorRedLevel()), double(s.ColorGreenLevel()),
          double(s.ColorBlueLevel()), double(v.AutoCropPct()), double(v.AutoCropX()), double(v.AutoCropY()),
          double(mCompFactors->LumFactor(level)), double(mCompFactors->ChromFactor(level))})
        parts << QString::number(x, 'g', 9);
    // The three presets go in whether or not they are selected. Changing an unselected one
    // therefore costs a needless new encode, but cannot lead to a wrong match.
    for (qint16 i = 0; i < 3; ++i)
        parts << QString::number(v.ResizeWidth(i), 'g', 9) << QString::number(v.ResizeHeight(i), 'g', 9)
              << QString::number(v.CompressQIdx(i));
    return parts.join(QLatin1Char('|'));
}

// Remembers the encoded bytes behind the picture now displayed, together with what is needed to
// tell later whether they still apply: the image, its signature, the pixel size and the picture's
// cache key.
void clsImageEditor::keepShownOutput(ImagingCtl &ctl, abiImage &img)
{
    // Cleared before the tests, so an early return or an empty signature leaves no older output
    // behind to be matched later. mCompFactors is tested because outputSignature dereferences it.
    m_shown = {};
    if (!gReuseShownOutput || referenceMode() || mbThumbnailMode || mbInCropMode || !mCompFactors)
        return;
    quietly([&] {
        const QString signature = outputSignature(img);
        if (!signature.isEmpty())
            m_shown = {&img, signature, ctl.MemoryHandle(), LogicalPicture::size(ctl), ctl.Picture().cacheKey()};
    });
}

// Decides whether SaveImage may write the kept bytes instead of encoding again. The cheap member
// tests come first and the signature last, since that one has to look at the input file. The cache
// key ties the bytes to the very picture in the main control: if another picture has been set
// there, the keys differ and the answer is false.
bool clsImageEditor::shownOutputFits(abiImage &img) const
{
    if (!gReuseShownOutput || referenceMode() || m_shown.image != &img || m_shown.bytes.isEmpty() || mbInCropMode
        || !mimxCtl1 || !mimxImageCache || !msctSelectionCtl || mimxCtl1->Picture().cacheKey() != m_shown.pictureKey)
        return false;
    // Starts as false, so a failure while reading settings or building the signature leads to a
    // normal encode.
    bool fits = false;
    quietly([&] {
        const abiImageSettings &s = settingsOf(img);
        // The shown output is encoded as a baseline picture; a progressive output is encoded again.
        fits = !(s.Compress() && s.Progressive()) && outputSignature(img) == m_shown.signature;
    });
    return fits;
}

void clsImageEditor::writeShownOutput(abiImage &img)
{
    // As the compression step writes its output: the same errors, retries and records.
    qint32 context = 44;
    // The copy shares its data with m_shown.bytes and keeps it alive for the whole write, even if
    // m_shown is replaced meanwhile.
    const QByteArray bytes = m_shown.bytes;
    // This member points at a local variable, so it must be reset on both the normal and the
    // throwing way out; otherwise it would dangle and a later save could pick it up.
    m_encodedToWrite = &bytes;
    try {
        LoadOrSaveImage(*mimxCtl1, img, msOutputPath, context, QStringLiteral("Compress2"), false);
    } catch (...) {
        m_encodedToWrite = nullptr;
        throw;
    }
    m_encodedToWrite = nullptr;
    // Set only once the write has returned without throwing. SaveImage turns a zero result without
    // this flag into an error.
    mbOutputWritten = true;
    ++m_shownWrites;
    // The display already shows what reading the file back would give.
    if (mbReloadAfterSave)
        showDisplay(img, false);
    // No decode takes place on this route, so the dimensions come from those recorded with the
    // bytes. The file size is read from disk and capped to fit a qint32: a file of 3,000,000,000
    // bytes is recorded as 2,147,483,647.
    img.setIWidth(m_shown.size.width());
    img.setIHeight(m_shown.size.height());
    img.setNewFileSize(qint32(std::min<qint64>(QFileInfo(msOutputPath).size(), std::numeric_limits<qint32>::max())));
    if (mbReloadAfterSave && mPictureInfo)
        mPictureInfo->BroadCastInfo(img, false);
}

// Returns 0 when a file was written and an error number otherwise. It takes one of three routes:
// refuse when the target is the image's own input, write the kept bytes when they still fit and
// this is no batch, or rebuild from the cached stage. The members set at the start steer the
// processing steps, which read the path and flags from there, and they must all be put back before
// the completion event.
qint32 clsImageEditor::SaveImage(abiImage &CurrImage, const QString &OutputPath, bool bReload, bool bBatch,
                                 bool bUpdateDirty)
{
    // Called while a stage is built or from a handler of an edit's event: nothing would be written.
    if (mbCacheBusy || m_editDepth > 0 || m_inSave) {
        // The refusal records its error but leaves the flags alone, because they belong to the
        // operation still running.
        quietly([&] { CurrImage.setImageError(saveRefused()); });
        return saveRefused();
    }
    ++m_editDepth;
    m_inSave = true;
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass); });
    mbQuiet = bBatch;
    mbSaving = true;
    msOutputPath = OutputPath;
    mbReloadAfterSave = bReload;
    mbOutputWritten = false;
    if (bBatch)
        ClearCacheStages();
    // The reprocessing runs one entry point of its own; stages 1 and 2 run their steps directly.
    auto reprocess = [&](auto run) {
        const qint32 stage = GetCacheStage(CurrImage);
        m_saveStepOpen = stage != 1 && stage != 2;
        // run has to report failure as a number. There is no handler here, so an exception would
        // pass the next line and leave m_saveStepOpen set.
        const qint32 r = run();
        m_saveStepOpen = false;
        return r;
    };
    // Leaving a picture saves what it shows: written as it was encoded when nothing changed since.
    qint32 result = replacesOwnInput(CurrImage, OutputPath) ? ownInputRefused()
        : !bBatch && shownOutputFits(CurrImage)            ? numberOf([&] { writeShownOutput(CurrImage); })
        : reprocess([&] {
              return numberOf([&] {
                  if (!mimxCtl1 || !mimxImageCache || !msctSelectionCtl)
                      throw ZxError(RuntimeErrors::ObjectVariableNotSet);
                  ReprocessByStage(CurrImage);
              });
          });
    // A run that ended without error but never reached the write is made a failure here, so a zero
    // result beyond this point implies mbOutputWritten.
    if (result == 0 && !mbOutputWritten)
        result = saveRefused();
    if (result == 0) {
        if (bUpdateDirty)
            SetBitmapDirty(!mbOutputWritten);
    } else {
        if (bReload && CurrImage.IOErrorSaving(result)) {
            // After a write error with a reload wanted, the steps run once more. If the second run
            // fails, its error replaces the first; if it succeeds, the write error still stands as
            // the result.
            const qint32 again = reprocess([&] { return ReprocessQuiet(CurrImage); });
            if (again)
                result = again;
        }
        mbOutputWritten = false;
        SetBitmapDirty(true);
    }
    // Lowered before the event is raised: while either guard is up, SaveImage and the thumbnail
    // calls turn away new work, so a handler could not start any.
    --m_editDepth;
    m_inSave = false;
    // The flags go before the event, so a handler that starts the next edit does not write this file.
    mbSaving = false;
    mbQuiet = false;
    msOutputPath.clear();
    mbReloadAfterSave = true;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        CurrImage.setImageError(result);
        raiseEditComplete(CurrImage, mbBitmapDirty, true, false, bReload);
    });
    return result;
}

// Loads the input at a planned reduction. The plan reaches LoadOrSaveImage through members, which
// are reset on both ways out so that a later load does not inherit them. On success m_buildId
// stays set for the build steps that follow, and the caller clears it; on failure it is cleared
// here.
void clsImageEditor::loadInputPlanned(ImagingCtl &ctl, abiImage &img, qint32 stage, const QString &procedure)
{
    const QString input = img.InputFName(QStringLiteral("?"));
    // The memo at the planner's reduction: a batch run's thumbnail reuses the output's decode.
    quietly([&] { planLoad(stage, img, input); });
    m_loadUseMemo = true;
    m_buildId = referenceMode() ? DecodedInputMemo::Identity{} : DecodedInputMemo::identityOf(input);
    qint32 context = 30;
    try {
        LoadOrSaveImage(ctl, img, input, context, procedure, true);
    } catch (...) {
        m_loadReduction = m_loadDecodeAt = 0;
        m_loadUseMemo = false;
        m_buildId = {};
        throw;
    }
    m_loadReduction = m_loadDecodeAt = 0;
    m_loadUseMemo = false;
}

// Builds the thumbnail from the input file in the caller's control instead of the stage cache: a
// planned load for stage 10, then the steps apart from the fit, then SaveThumbNail2 for the fit
// and the write.
qint32 clsImageEditor::SaveThumbNail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage, const QString &TNPath,
                                     bool bReload, bool bQuiet)
{
    if (mbCacheBusy || m_editDepth > 0 || m_inSave) {
        quietly([&] { CurrImage.setThumbNailError(saveRefused()); });
        return saveRefused();
    }
    ++m_editDepth;
    m_inSave = true;
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass); });
    mbThumbnailMode = true;
    mbQuiet = bQuiet;
    qint32 result = numberOf([&] {
        // Tested before the load, so a refused path costs no decoding and leaves the control's
        // picture as it was.
        if (replacesOwnInput(CurrImage, TNPath))
            throw ZxError(ownInputRefused());
        abiImageSettings &s = settingsOf(CurrImage);
        loadInputPlanned(ThumbnailCtl, CurrImage, 10, QStringLiteral("SaveThumbNail"));
        // The fit is the save's, with the compression.
        for (const BuildStep step : stepsOfThumbnail(s))
            if (step != BuildStep::FitThumbnail)
                makeStep(step, ThumbnailCtl, CurrImage, true, QString());
        m_buildId = {};
        SaveThumbNail2(ThumbnailCtl, CurrImage, TNPath, true, bReload);
    });
    if (result)
        mbOutputWritten = false;
    // A backstop, since SaveThumbNail2 ends the save mode itself on success, on ZxError and on
    // std::bad_alloc.
    if (mbSaving)
        EndSaveMode(ThumbnailCtl);
    --m_editDepth;
    m_inSave = false;
    mbThumbnailMode = false;
    mbQuiet = false;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        CurrImage.setThumbNailError(result);
        // Only a save without reload raises the event; otherwise the caller has the return value
        // and the stored error. The error is stored first, so IOErrorSavingTN is asked about this
        // result.
        if (!bReload) {
            if (CurrImage.IOErrorSavingTN())
                SetBitmapDirty(true);
            RaiseThumbnailEditComplete(CurrImage, true, false);
        }
    });
    return result;
}

// Fits and compresses the thumbnail, writing it to path when save is true. With save false the
// path is blanked and the work stays in memory, as MakeThumbnail needs. The save mode is ended
// before an error is passed on, with this procedure's name added to its source.
void clsImageEditor::SaveThumbNail2(ImagingCtl &ImageCtl, abiImage &CurrImage, const QString &path, bool save,
                                    bool bReload)
{
    mbSaving = save;
    msOutputPath = save ? path : QString();
    mbReloadAfterSave = bReload;
    try {
        CropAndSizeNoUI(ImageCtl, CurrImage, true);
    } catch (const ZxError &e) {
        EndSaveMode(ImageCtl);
        throw e.withSource(EngineSupport::source(e.source(), QStringLiteral("SaveThumbNail2")));
    } catch (const std::bad_alloc &) {
        EndSaveMode(ImageCtl);
        throw ZxError(RuntimeErrors::OutOfMemory, EngineSupport::source({}, QStringLiteral("SaveThumbNail2")));
    }
    EndSaveMode(ImageCtl);
}

// The guard, error capture and cleanup shared by the in-memory thumbnails. A busy editor gives 0
// without running steps, so 0 alone does not prove that the control was filled. The check for
// mimxImageCache lets the steps dereference it freely.
template <typename F> qint32 clsImageEditor::thumbnailFrame(abiImage &img, F steps)
{
    if (mbCacheBusy || m_editDepth > 0 || m_inSave)
        return 0;
    ++m_editDepth;
    mbThumbnailMode = true;
    const qint32 result = numberOf([&] {
        if (!mimxImageCache)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        steps();
    });
    --m_editDepth;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        img.setThumbNailError(result);
    });
    mbThumbnailMode = false;
    return result;
}

qint32 clsImageEditor::MakeThumbnail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage)
{
    return thumbnailFrame(CurrImage, [&] {
        ensureStage(9, CurrImage);
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        // The fit works on a copy, so the cached stage 9 picture stays usable for the next
        // thumbnail.
        LogicalPicture::copy(*mimxImageCache, ThumbnailCtl);
        SaveThumbNail2(ThumbnailCtl, CurrImage, QString(), false, true);
    });
}

qint32 clsImageEditor::CompressThumbnail(ImagingCtl &ThumbnailCtl, abiImage &CurrImage)
{
    return thumbnailFrame(CurrImage, [&] {
        ensureStage(10, CurrImage);
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        LogicalPicture::copy(*mimxImageCache, ThumbnailCtl);
        // Set directly because this route calls Compress2 without passing through SaveThumbNail2,
        // which sets the flag for the others.
        mbReloadAfterSave = true;
        Compress2(ThumbnailCtl, CurrImage, true);
    });
}

// The return value is 0 in every case; a build error is found only in the image's thumbnail error.
// When the editor is busy or has no cache, hDib is left untouched. bForce rebuilds stage 9 even if
// it is still valid.
qint32 clsImageEditor::GetThumbnailDIB(abiImage &CurrImage, QImage &hDib, bool bForce)
{
    if (mbCacheBusy || m_editDepth > 0 || m_inSave || !mimxImageCache)
        return 0;
    ++m_editDepth;
    const qint32 error = numberOf([&] {
        if (bForce || !stageValid(9, CurrImage))
            PrepareImageCache(9, CurrImage);
    });
    --m_editDepth;
    quietly([&] { CurrImage.setThumbNailError(error); });
    quietly([&] { hDib = mimxImageCache->BitmapCopy(); });
    return 0;
}

void clsImageEditor::RaiseThumbnailEditComplete(abiImage &CurrImage, bool bSaving, bool bReload)
{
    // The fixed true marks the event as a thumbnail's; SaveImage passes false in that place.
    raiseEditComplete(CurrImage, mbBitmapDirty, bSaving, true, bReload);
}
