// The engine's primitives on one imaging control: load and write, first processing, auto-crop,
// turns, mirror, colour, JPEG encoding, crop and size, and the error mapping of their failures.
#include "app/engine/clsImageEditor.h"

#include "app/core/modSubMain.h"
#include "app/engine/EngineErrors.h"
#include "app/engine/EngineGeometry.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "platform/Conversions.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PictureCodec.h"
#include "platform/imaging/PixelOps.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/gclQyrVisiToolErrors.h"

#include <cerrno>

#include <QFile>
#include <QFileInfo>

using EngineSupport::guarded;
using EngineSupport::quietly;

// Carries out the single steps on an imaging control: load, crop, turn, mirror, colour, resize,
// encode and write. Most steps pass the control's error code with a context number to
// RaiseImxError, which lets 0 through and otherwise throws one number built from both; the
// automatic crop alone swallows its failures. Several steps first ask for a result prepared ahead
// and compute only when there is none. CropAndResize1 and CropAndSizeNoUI finish in Compress2,
// which encodes to memory or, while mbSaving is set, to msOutputPath, and records the output's
// size.
void clsImageEditor::RaiseImxError(qint32 ErrorNo, abiImage &CurrImage, qint32 &ResultContext,
                                   const QString &CallingProcedure, const QString &loadedFile)
{
    if (ErrorNo == 0)
        return;
    try {
        // The context is a reference, so the change from 30 to 32 for a temporary input also
        // reaches the caller and any error it maps later.
        if (ResultContext == 30 && CurrImage.IsTempInput())
            ResultContext = 32;
        bool spaceTest = false;
        const QString file = loadedFile.isEmpty() ? CurrImage.InputFName(QStringLiteral("?")) : loadedFile;
        const qint32 detail = EngineErrors::ImxDetail(ErrorNo, file, spaceTest);
        // When space is short this throws DiskFull, which the catch below turns into detail 12
        // under the same context.
        if (spaceTest)
            DiskSpaceTest(CurrImage, mbThumbnailMode);
        // Thrown inside the try on purpose of a single way out: the catch resets the pointer and
        // adds the source for this error and for one from the disk test.
        throw ZxError(modSubMain::MakeAppErrNo(ResultContext, detail), {}, EngineErrors::ImxDescription());
    } catch (const ZxError &e) {
        quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
        const qint32 number = e.number() == RuntimeErrors::DiskFull ? modSubMain::MakeAppErrNo(ResultContext, 12) : e.number();
        throw ZxError(number, EngineSupport::source(e.source(), CallingProcedure + QStringLiteral(".RaiseImxError")),
                      e.description());
    }
}

namespace {
// Errors the user may be able to clear, such as a drive that isn't ready, and for which another
// attempt makes sense.
bool offersRetry(qint32 n)
{
    return n == gclQyrToolErrors::instance().ApiError(19) || n == RuntimeErrors::DiskNotReady ||
           n == RuntimeErrors::DeviceUnavailable || n == RuntimeErrors::DeviceIOError ||
           n == RuntimeErrors::PermissionDenied || n == RuntimeErrors::PathFileAccessError;
}
} // namespace

// Loads or writes one file. The loop goes round again only when the user chooses to retry; every
// other course ends in a return or a throw.
void clsImageEditor::LoadOrSaveImage(ImagingCtl &ImageCtl, abiImage &CurrImage, const QString &path, qint32 &context,
                                     const QString &procedure, bool load)
{
    const QString proc = procedure + QStringLiteral(".LoadOrSaveImage");
    const qint32 pointer = ScreenPointer::mousePointer();
    for (;;) {
        try {
            clsFileTool::TestDriveReadiness2(path);
            qint16 code = 0;
            if (load) {
                loadInto(ImageCtl, path, m_loadReduction, m_loadDecodeAt, m_loadUseMemo, code);
            } else {
                ImageCtl.setSaveFileName(path);
                // The bytes come from the first source that has them: the encoding set for this
                // write, then one made ahead for this control's picture, and last a fresh encoding
                // by the control.
                if (m_encodedToWrite) {
                    code = PictureCodec::saveEncoded(*m_encodedToWrite, path);
                } else if (const QByteArray *made = madeEncoding(ImageCtl)) {
                    ++m_madeResamplesUsed;
                    ++m_encodingsAheadUsed;
                    code = PictureCodec::saveEncoded(*made, path);
                } else {
                    ImageCtl.Save();
                    code = ImageCtl.LastError();
                }
                if (code != 0) {
                    // A full disk and a name too long for its folder are told by the failing call
                    // itself: the space left once the cut file is gone may look like enough, and the
                    // write test, with a short name of its own, passes.
                    const int err = ImageCtl.SaveSystemError();
                    if (err == ENOSPC || err == EDQUOT || err == ENAMETOOLONG)
                        modErrors::RaiseErrno(err, path, true);
                    // A write test tells a device or permission failure from a failure of the picture.
                    clsFileTool::TestWrite(clsFileTool::parsePath(path).Dir, QString(), true, true);
                } else {
                    // A write reported as good is checked on disk. A missing file becomes
                    // CantCreate; an empty one becomes WriteError and is removed, so no file of 0
                    // bytes stays behind as output.
                    const QFileInfo written(path);
                    if (!written.exists()) {
                        code = ImxError::CantCreate;
                    } else if (written.size() == 0) {
                        code = ImxError::WriteError;
                        QFile::remove(path);
                    }
                }
            }
            // The path is passed along so the error detail concerns this file; without it
            // RaiseImxError would look at the image's input, which is wrong for a write.
            RaiseImxError(code, CurrImage, context, proc, path);
            return;
        } catch (const ZxError &e) {
            // These numbers already carry their context, so they are neither offered for retry nor
            // mapped a second time.
            if (modSubMain::IsAppImageError(e.number()))
                throw e.withSource(EngineSupport::source(e.source(), proc));
            // Quiet mode goes straight to the mapped error, as no question may be shown. Otherwise
            // the normal pointer is shown for the question and the saved one comes back
            // afterwards.
            if (!mbQuiet && offersRetry(e.number())) {
                ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
                const EErrorReturnCodes answer = gclQyrVisiToolErrors::instance().DirErrors(
                    e.number(), path, QString(), QStringLiteral("Device Error"), RetryCancel_qyr);
                ScreenPointer::setMousePointer(pointer);
                if (answer == Resume_fop)
                    continue;
            }
            throw ZxError(EngineErrors::MapFileError(e.number(), context), EngineSupport::source(e.source(), proc),
                          e.description());
        }
    }
}

// First processing of an image: records the input size, sets the starting values and signals it.
// The bitmap is marked dirty on success and on failure alike.
void clsImageEditor::InitializeImage(ImagingCtl &ImageCtl, abiImage &CurrImage)
{
    try {
        const QSize size = LogicalPicture::size(ImageCtl);
        // Filled in just while both sides are 0, so a size already known is not overwritten by the
        // size of the present picture.
        if (CurrImage.InIWidth() == 0 && CurrImage.InIHeight() == 0) {
            CurrImage.setInIWidth(size.width());
            CurrImage.setInIHeight(size.height());
        }
        initialSettings(settingsOf(CurrImage), size);
        SetBitmapDirty(true);
        Q_EMIT ImageIntialized();
    } catch (const ZxError &e) {
        SetBitmapDirty(true);
        throw e.withSource(EngineSupport::source(e.source(), QStringLiteral("InitializeImage")));
    }
}

// Starts the manual size at the picture's own size. The coordinates are turned before they are
// mirrored, the same order in which freeRotate treats the pixels.
void clsImageEditor::initialSettings(abiImageSettings &s, const QSize &size)
{
    s.setResizeWidthManual(float(size.width()));
    s.setResizeHeightManual(float(size.height()));
    EngineGeometry::RotateCoordinates(s, false, -1);
    if (s.Mirror())
        EngineGeometry::MirrorCoordinates(s);
}

void clsImageEditor::AutoCrop2(ImagingCtl &ImageCtl, abiImage &)
{
    // A failure of the automatic crop is not reported: the picture goes on uncropped.
    quietly([&] {
        const AutoCropSeed seed = autoCropSeed();
        // Found rectangles are remembered per build and seed, so this needs a valid build id; the
        // reference mode works everything out anew.
        const bool memo = !referenceMode() && m_buildId.valid();
        if (memo) {
            if (auto rect = knownAutoCrop(m_buildId, seed)) {
                // An empty remembered rectangle means there is nothing to cut, and the search is
                // still skipped.
                if (!rect->isEmpty())
                    LogicalPicture::crop(ImageCtl, rect->x(), rect->y(), rect->width(), rect->height(),
                                         madeStep(ImageCtl, stepOfCrop(LogicalPicture::size(ImageCtl), *rect)));
                return;
            }
        }
        // A reduced picture has fewer pixels than its logical size, so LogicalPicture does both
        // the search and the cut, and the result isn't remembered.
        if (LogicalPicture::isReduced(ImageCtl)) {
            LogicalPicture::autoCrop(ImageCtl, seed.tolerance, seed.point.x(), seed.point.y());
            return;
        }
        const QRect keep = autoCropOf(ImageCtl.Picture(), seed);
        if (keep.isEmpty())
            return;
        // Remembered only once the crop succeeded, so a failed cut is not repeated from memory.
        if (ImageCtl.Crop(keep.x(), keep.y(), keep.width(), keep.height()) && memo)
            m_memo.insertAutoCropRect(m_buildId, seed.tolerance, seed.point.x(), seed.point.y(), keep);
    });
}

void clsImageEditor::Rotate2(ImagingCtl &ImageCtl, abiImage &CurrImage)
{
    guarded(QStringLiteral("Rotate2"), [&] {
        const abiImageSettings &s = settingsOf(CurrImage);
        if (!s.Rotate())
            return;
        // The setting is held as quarter turns, so 3 quarters give 270 degrees.
        const double degrees = 90.0 * EngineGeometry::RotationQuarters(s);
        // The background colour is part of the step's identity: a turn made ahead with another
        // colour doesn't count as the same step.
        LogicalPicture::rotate(ImageCtl, degrees, madeStep(ImageCtl, stepOfTurn(degrees, ImageCtl.BackColor().rgb())));
        qint32 context = 38;
        RaiseImxError(ImageCtl.LastError(), CurrImage, context, QStringLiteral("Rotate2"));
    });
}

// Unlike Rotate2 this doesn't look at the on/off setting, so the caller must test Mirror() first.
// The setting decides just between a flip and a mirror.
void clsImageEditor::Mirror2(ImagingCtl &ImageCtl, abiImage &CurrImage)
{
    guarded(QStringLiteral("Mirror2"), [&] {
        const bool flip = EngineGeometry::MirrorIsFlip(settingsOf(CurrImage));
        const QImage *made = madeStep(ImageCtl, stepOfMirror(flip));
        if (made)
            flip ? ImageCtl.Flip(*made) : ImageCtl.Mirror(*made);
        else
            flip ? ImageCtl.Flip() : ImageCtl.Mirror();
        qint32 context = 40;
        RaiseImxError(ImageCtl.LastError(), CurrImage, context, QStringLiteral("Mirror2"));
    });
}

// Gathers the switched-on levels, checks them, and changes the pixels once. Since the checks throw
// before the picture is touched, a bad level leaves it as it was.
void clsImageEditor::AdjBrightnessContrastAndColor2(ImagingCtl &ImageCtl, abiImage &CurrImage)
{
    guarded(QStringLiteral("AdjBrightnessContrastAndColor2"), [&] {
        const abiImageSettings &s = settingsOf(CurrImage);
        PixelOps::Levels levels;
        // Levels run from -100 to 100 inclusive, so 100 passes and 101 gives InvalidArgument. A
        // missing picture is reported ahead of any bad level.
        auto check = [&](qint32 context, std::initializer_list<int> values) {
            qint16 code = ImageCtl.HasPicture() ? 0 : qint16(ImxError::NoPicture);
            for (int v : values)
                if (!code && (v < -100 || v > 100))
                    code = ImxError::InvalidArgument;
            RaiseImxError(code, CurrImage, context, QStringLiteral("AdjBrightnessContrastAndColor2"));
        };
        // One pass over the pixels; each adjustment keeps its own context for its errors.
        if (s.Color()) {
            check(42, {s.ColorRedLevel(), s.ColorGreenLevel(), s.ColorBlueLevel()});
            levels.red = s.ColorRedLevel(), levels.green = s.ColorGreenLevel(), levels.blue = s.ColorBlueLevel();
        }
        if (s.Contrast()) {
            check(43, {s.ContrastLevel()});
            levels.contrast = s.ContrastLevel();
        }
        if (s.Brightness()) {
            check(41, {s.BrightnessLevel()});
            levels.brightness = s.BrightnessLevel();
        }
        // With no effective change the pass over the pixels is saved and the picture stays the
        // same object.
        if (levels.isIdentity())
            return;
        const QImage *made = madeStep(ImageCtl, stepOfLevels(levels));
        const QImage adjusted = made ? *made : PixelOps::adjust(ImageCtl.Picture(), levels);
        // The joint pass can't tell which adjustment failed, so the error goes to the first one
        // switched on, in the order colour, contrast, brightness.
        qint32 context = s.Color() ? 42 : s.Contrast() ? 43 : 41;
        RaiseImxError(adjusted.isNull() ? qint16(ImxError::TooLarge) : qint16(0), CurrImage, context,
                      QStringLiteral("AdjBrightnessContrastAndColor2"));
        // The logical size is handed on, because a reduced picture has to go on counting as its
        // full size in later steps.
        LogicalPicture::setPicture(ImageCtl, adjusted, LogicalPicture::size(ImageCtl));
    });
}

// Encodes the picture as JPEG with the thumbnail's or the image's settings, optionally reads it
// back so that the display shows the compressed result, and stores size and byte count.
// mbOutputWritten is true only after the encoding or write itself succeeded, and any error clears
// it again.
void clsImageEditor::Compress2(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail)
{
    mbOutputWritten = false;
    try {
        const abiImageSettings &s = settingsOf(CurrImage);
        // These values stay in force when the image's compression is off: both factors 0 and
        // subsampling 2, not progressive.
        qint16 lum = 0, chrom = 0, subSample = 2;
        bool progressive = false;
        auto factorsOf = [&](qint16 index) {
            lum = mCompFactors->LumFactor(index);
            chrom = mCompFactors->ChromFactor(index);
        };
        if (bThumbnail) {
            factorsOf(s.ThumbNailCompIdx());
            subSample = s.ThumbNailSubSample();
            progressive = s.ThumbNailProgressive();
        } else if (s.Compress()) {
            // Level 3 takes the image's own index; the other levels look theirs up in the default
            // settings.
            factorsOf(s.CompressSelLevel() == 3 ? s.CompressQIdxManual() : mDefSettingValues->CompressQIdx(s.CompressSelLevel()));
            subSample = s.CompressSubSample();
            progressive = s.Progressive();
        }
        ImageCtl.setSaveToMemory(!mbSaving);
        // Progressive encoding is used just for the file, as the memory version serves only
        // display and size.
        ImageCtl.setProgressive(mbSaving && progressive);
        ImageCtl.setSaveFileType(ImagingCtl::SaveJpeg);
        ImageCtl.setLumFactor(lum);
        ImageCtl.setChromFactor(chrom);
        ImageCtl.setSubSampling(subSample);
        if (mbSaving) {
            qint32 context = 44;
            LoadOrSaveImage(ImageCtl, CurrImage, msOutputPath, context, QStringLiteral("Compress2"), false);
        } else {
            // The read-back decodes while the encoder writes (the reference mode keeps the two steps).
            if (mbReloadAfterSave && !referenceMode())
                ImageCtl.SaveAndReload();
            else
                ImageCtl.Save();
            qint32 context = 37;
            RaiseImxError(ImageCtl.LastError(), CurrImage, context, QStringLiteral("Compress2"));
        }
        mbOutputWritten = true;
        // Taken before any read-back from the file, so the recorded size is that of the picture
        // which was encoded.
        const QSize size = LogicalPicture::size(ImageCtl);
        qint64 bytes = 0;
        if (mbSaving) {
            bytes = QFileInfo(msOutputPath).size();
            if (mbReloadAfterSave) {
                qint32 context = 31;
                LoadOrSaveImage(ImageCtl, CurrImage, msOutputPath, context, QStringLiteral("Compress2"), true);
                // In thumbnail mode the control holds the thumbnail, which must not replace the
                // main display.
                if (!mbThumbnailMode)
                    SetAndDisplayImage(ImageCtl, false);
            }
        } else {
            bytes = ImageCtl.MemorySize();
            // Has to come before FreeMemory below, while the encoded bytes are still held. Only
            // the display control's full output is kept, not thumbnails or other controls.
            if (!bThumbnail && &ImageCtl == mimxCtl1)
                keepShownOutput(ImageCtl, CurrImage);
            // The other mode has already read the picture back in SaveAndReload, so just the
            // reference mode decodes here.
            if (mbReloadAfterSave && referenceMode()) {
                ImageCtl.LoadFromMemory(ImageCtl.MemoryHandle());
                qint32 context = 37;
                RaiseImxError(ImageCtl.LastError(), CurrImage, context, QStringLiteral("Compress2"));
            }
            ImageCtl.FreeMemory();
            ImageCtl.setSaveToMemory(false);
        }
        // The size fields hold 32 bits: an output of 3,000,000,000 bytes is recorded as
        // 2,147,483,647 and not as a negative number.
        const qint32 byteSize = qint32(std::min<qint64>(bytes, std::numeric_limits<qint32>::max()));
        if (bThumbnail) {
            CurrImage.setTNIWidth(size.width());
            CurrImage.setTNIHeight(size.height());
            CurrImage.setTNFileSize(byteSize);
        } else {
            CurrImage.setIWidth(size.width());
            CurrImage.setIHeight(size.height());
            CurrImage.setNewFileSize(byteSize);
        }
        if (mbReloadAfterSave && mPictureInfo)
            mPictureInfo->BroadCastInfo(CurrImage, bThumbnail);
    } catch (const ZxError &e) {
        // The buffer is freed here too, because the normal release is skipped once a step throws.
        mbOutputWritten = false;
        FreeSaveBuffer(ImageCtl);
        throw e.withSource(EngineSupport::source(e.source(), QStringLiteral("Compress2")));
    } catch (const std::bad_alloc &) {
        // Running out of memory becomes a ZxError, so callers that handle just that type still get
        // a number and a source.
        mbOutputWritten = false;
        FreeSaveBuffer(ImageCtl);
        throw ZxError(RuntimeErrors::OutOfMemory, EngineSupport::source({}, QStringLiteral("Compress2")));
    }
}

// Quiet because it runs inside catch blocks, where a new error would hide the first. A size of 0
// means there is no buffer to release.
void clsImageEditor::FreeSaveBuffer(ImagingCtl &ImageCtl)
{
    quietly([&] {
        if (ImageCtl.MemorySize() != 0) {
            ImageCtl.FreeMemory();
            ImageCtl.setSaveToMemory(false);
        }
    });
}

// Returns the engine to display work. The reload flag is read before it is reset: a save without
// read-back leaves a picture nobody displays, which is released.
void clsImageEditor::EndSaveMode(ImagingCtl &ImageCtl)
{
    mbSaving = false;
    msOutputPath.clear();
    if (!mbReloadAfterSave)
        quietly([&] { ImageCtl.ReleasePicture(); });
    mbReloadAfterSave = true;
}

// Throws DiskFull when the output can't fit, and does nothing outside a save, as there is no
// output path then.
void clsImageEditor::DiskSpaceTest(abiImage &CurrImage, bool bThumbnail)
{
    if (!mbSaving)
        return;
    guarded(QStringLiteral("DiskSpaceTest"), [&] {
        // The volume of the file being written, whichever output it is.
        const QString folder = clsFileTool::parsePath(msOutputPath).Dir;
        // The estimate is the size recorded by the latest encoding, since the file now being
        // written is not complete.
        const double needed = bThumbnail ? CurrImage.TNFileSize() : CurrImage.NewFileSize();
        const double free = clsFileTool::SpaceAvail(folder.isEmpty() ? msOutputPath : folder, false);
        // A negative answer gives no figure and passes. No free space at all fails even if the
        // estimate is 0; with 500,000 bytes needed, 400,000 free fails and 500,000 passes.
        if (free >= 0 && (free == 0 || free < needed))
            throw ZxError(RuntimeErrors::DiskFull, {}, RuntimeErrors::standardText(RuntimeErrors::DiskFull));
    });
}

// Works out margins and target from the control's logical size, so it must run after any turn,
// which may swap the sides. bThumbnail also forces the resize, so a thumbnail is scaled even when
// the image's own resize is off.
void clsImageEditor::CropAndSizeNoUI2(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail)
{
    guarded(QStringLiteral("CropAndSizeNoUI2"), [&] {
        const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(settingsOf(CurrImage), *mDefSettingValues,
                                                                   float(LogicalPicture::width(ImageCtl)),
                                                                   float(LogicalPicture::height(ImageCtl)), bThumbnail);
        CropAndResize2(ImageCtl, CurrImage, g.sourceWidth, g.sourceHeight, Conv::toInt16(double(g.scaledWidth)),
                       Conv::toInt16(double(g.scaledHeight)), bThumbnail);
    });
}

// The same with the encoding added, for callers that need the finished output and its byte count.
void clsImageEditor::CropAndSizeNoUI(ImagingCtl &ImageCtl, abiImage &CurrImage, bool bThumbnail)
{
    guarded(QStringLiteral("CropAndSizeNoUI"), [&] {
        CropAndSizeNoUI2(ImageCtl, CurrImage, bThumbnail);
        Compress2(ImageCtl, CurrImage, bThumbnail);
    });
}

namespace {
// A shrink by four or more (a thumbnail of a large picture) first averages the picture down by a
// power of two that keeps at least twice the target, as the reduced decoding does: the resampler's
// taps then run over a small picture instead of every pixel of the large one.
void averageDownForResample(ImagingCtl &ctl, int width, int height)
{
    if (clsImageEditor::referenceMode() || width <= 0 || height <= 0)
        return;
    const QImage picture = ctl.Picture();
    int f = 1;
    // For 4000 x 3000 down to 200 x 150, f grows to 8, because 500 x 375 still holds 400 x 300,
    // while 16 would leave 250 x 187. The resampler then starts from 500 x 375.
    while (picture.width() / (2 * f) >= 2 * width && picture.height() / (2 * f) >= 2 * height)
        f *= 2;
    if (f < 4)
        return;
    const QImage small = picture.scaled(picture.width() / f, picture.height() / f, Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    // The logical size stays as before, so the averaging is invisible to the later steps. If
    // scaling gave no picture, the large one is simply used.
    if (!small.isNull())
        LogicalPicture::setPicture(ctl, small, LogicalPicture::size(ctl));
}
} // namespace

// Gives the rectangle that remains inside the margins. With 800 x 600 and margins of 10 left, 20
// top, 30 right and 40 bottom it starts at 10, 20 and measures 760 x 540.
std::optional<QRect> clsImageEditor::marginCrop(const abiImageSettings &s, float SourceWidth, float SourceHeight)
{
    // Automatic crops cut their margins too: the size arithmetic has already taken them off.
    const bool manual = s.CropType() != 0;
    const float l = manual ? s.CropL() : s.AutoCropL(), t = manual ? s.CropT() : s.AutoCropT();
    const float r = manual ? s.CropR() : s.AutoCropR(), b = manual ? s.CropB() : s.AutoCropB();
    const qint16 x = Conv::toInt16(double(l)), y = Conv::toInt16(double(t));
    const qint16 w = Conv::toInt16(double(SourceWidth - l - r)), h = Conv::toInt16(double(SourceHeight - t - b));
    // An automatic crop without margins has nothing to cut and gives no rectangle; a manual one
    // gives a rectangle even when all four margins are 0.
    if (!(manual || x || y || r != 0 || b != 0))
        return std::nullopt;
    return QRect(x, y, w, h);
}

// Crops first and resizes second, as the scaled size is meant for the part that remains. The
// source size has to match the control's picture, or the right and bottom margins would be cut at
// the wrong place.
void clsImageEditor::CropAndResize2(ImagingCtl &ImageCtl, abiImage &CurrImage, float SourceWidth, float SourceHeight,
                                    float ScaledWidth, float ScaledHeight, bool bForceResample)
{
    guarded(QStringLiteral("CropAndResize2"), [&] {
        const abiImageSettings &s = settingsOf(CurrImage);
        if (s.Crop()) {
            qint16 code = 0;
            // Without a rectangle the code stays 0 and the step passes as done.
            if (const auto r = marginCrop(s, SourceWidth, SourceHeight)) {
                const QImage *made = madeStep(ImageCtl, stepOfCrop(LogicalPicture::size(ImageCtl), *r));
                if (!LogicalPicture::crop(ImageCtl, r->x(), r->y(), r->width(), r->height(), made))
                    code = ImageCtl.LastError();
            }
            qint32 context = 34;
            RaiseImxError(code, CurrImage, context, QStringLiteral("CropAndResize2"));
        }
        // bForceResample is set for thumbnails, which need their size whatever the image's resize
        // setting says.
        if (s.Resize() || bForceResample) {
            const int w = Conv::toInt16(double(ScaledWidth)), h = Conv::toInt16(double(ScaledHeight));
            // A fit a worker made from this very picture is the one made here.
            const QImage *made = madeFit(ImageCtl, QSize(w, h));
            if (made) {
                ++m_madeResamplesUsed;
                m_thumbnailsAheadUsed += bForceResample ? 1 : 0;
            } else {
                // Needed only when the resampling is really done here; a prepared fit is already
                // at the target size.
                averageDownForResample(ImageCtl, w, h);
            }
            const bool ok = LogicalPicture::resample(ImageCtl, w, h, made);
            qint32 context = 36;
            RaiseImxError(ok ? qint16(0) : ImageCtl.LastError(), CurrImage, context, QStringLiteral("CropAndResize2"));
        }
    });
}

// The step for the main picture: it never forces a resize, and it ends in the encoder, so both the
// display and the recorded byte count reflect the new crop.
void clsImageEditor::CropAndResize1(ImagingCtl &ImageCtl, abiImage &CurrImage, float SourceWidth, float SourceHeight,
                                    float ScaledWidth, float ScaledHeight)
{
    guarded(QStringLiteral("CropAndResize1"), [&] {
        CropAndResize2(ImageCtl, CurrImage, SourceWidth, SourceHeight, ScaledWidth, ScaledHeight, false);
        Compress2(ImageCtl, CurrImage, false);
    });
}
