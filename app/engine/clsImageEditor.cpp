/*
 * Runs the edits of an image on lent controls and keeps track of whose picture they hold and
 * whether it has unsaved changes. Most edits go through editFrame, which refuses re-entrant calls,
 * turns exceptions into an error number and reports it. Inside the frame, takeStage typically
 * copies a cached stage to the display control, the remaining steps change that copy, and
 * showDisplay puts it on the view, so the cache picture stays ready for the next edit. InitEditor
 * has to come first; without the controls the frame returns an error.
 */
#include "app/engine/clsImageEditor.h"

#include <malloc.h>

#include <QScopedValueRollback>

#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/engine/EngineGeometry.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/abiEngineHost.h"
#include "app/engine/clsPictureInfo.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "platform/Conversions.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"

using EngineSupport::quietly;

namespace {
bool gReferenceMode = false;
}

void clsImageEditor::setReferenceMode(bool on) { gReferenceMode = on; }
bool clsImageEditor::referenceMode() { return gReferenceMode; }

namespace {
// Pictures are allocated and freed by the dozen on the workers. The allocator's default raises its
// threshold for mapping a block of its own to the size of each mapped block freed, after which the
// pictures come from its per-thread heaps and their freed memory stays with the process: the
// resident memory passed the memo's budget by half a gigabyte. A fixed threshold gives every
// decoded picture back to the system when it goes. Below it stay the blocks a run makes and frees
// by the dozen a picture (outputs of a screen's size, thumbnails, encoded bytes): the heaps reuse
// them, where unmapping each one stalled every thread of the process, the user-interface thread a
// millisecond a picture.
void mapPicturesOnTheirOwn()
{
    // 4 << 20 is 4194304 bytes: a 4000 x 3000 picture at four bytes a pixel (48000000) gets a
    // mapping of its own, a 1000 x 1000 one (4000000) stays below. The static initializer makes
    // this process-wide call once, however many engines are built, and a refusal by mallopt is
    // ignored.
    static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 4 << 20) == 1; }();
    (void)once;
}
} // namespace

clsImageEditor::clsImageEditor(QObject *parent) : QObject(parent) { mapPicturesOnTheirOwn(); }

clsImageEditor::~clsImageEditor() { ReleaseEditor(); }

// The input name is compared as well as the address, so an image whose input file has changed
// since set no longer matches.
bool clsImageEditor::Owner::matches(const abiImage &img) const
{
    return image == &img && input == img.InputFName(QStringLiteral("?"));
}

void clsImageEditor::Owner::set(const abiImage &img)
{
    image = &img;
    input = img.InputFName(QStringLiteral("?"));
}

void clsImageEditor::InitEditor(abiEngineHost *MainForm, ImagingCtl *DisplayCtl, ImagingCtl *ThumbnailCtl,
                                ImagingCtl *CacheCtl, SelectionCtl *View, clsOptions *Options)
{
    mMainForm = MainForm;
    mimxCtl1 = DisplayCtl;
    mimxTNEditor = ThumbnailCtl;
    mimxImageCache = CacheCtl;
    msctSelectionCtl = View;
    mOptions = Options;
    // Both pointers are obtained through Options, so it must stay alive until ReleaseEditor clears
    // them.
    mCompFactors = Options ? &Options->CompFactors() : nullptr;
    mDefSettingValues = Options ? &Options->UserDefSettingValues() : nullptr;
    connectView();
    // The working controls never paint: nobody sees them.
    for (ImagingCtl *ctl : {DisplayCtl, CacheCtl})
        if (ctl)
            ctl->setAutoRepaint(false);
}

void clsImageEditor::ReleaseEditor()
{
    // The view is disconnected first, so that none of its events arrives once the pointers below
    // are null. Running this twice does no harm, which the destructor relies on after an explicit
    // release.
    disconnect(m_dblClick);
    disconnect(m_sizeChange);
    m_shown = {};
    mMainForm = nullptr;
    mimxCtl1 = nullptr;
    mimxTNEditor = nullptr;
    mimxImageCache = nullptr;
    msctSelectionCtl = nullptr;
    mDefSettingValues = nullptr;
    mCompFactors = nullptr;
    mOptions = nullptr;
    mPictureInfo = nullptr;
    m_stageOwner = {};
    m_displayOwner = {};
}

void clsImageEditor::SetPictureInfo(clsPictureInfo *PictureInfo) { mPictureInfo = PictureInfo; }

// Missing settings become an exception, which editFrame turns into the returned error number, so
// the edit steps need no null check.
abiImageSettings &clsImageEditor::settingsOf(abiImage &img) const
{
    abiImageSettings *s = img.ImageSettings();
    if (!s)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet, QStringLiteral("ImageSettings"),
                      RuntimeErrors::standardText(RuntimeErrors::ObjectVariableNotSet));
    return *s;
}

// ---- the edit frame ----

template <typename Steps, typename OnFail>
qint32 clsImageEditor::editFrame(abiImage &img, bool checkBusy, Tail tail, Steps steps, OnFail onFail)
{
    // A build or another entry point is running: this call came from one of its event handlers.
    // During a save only the save's own step runs.
    if (m_saveStepOpen)
        m_saveStepOpen = false;
    else if ((checkBusy && (mbCacheBusy || m_editDepth > 0)) || m_inSave)
        return 0;
    // A refused call has already returned 0, the same as success, without EditComplete or a stored
    // error.
    qint32 result = 0;
    ++m_editDepth;
    try {
        if (!mimxCtl1 || !mimxImageCache || !msctSelectionCtl)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        steps();
    } catch (const ZxError &e) {
        result = e.number();
        quietly(onFail);
    } catch (const std::bad_alloc &) {
        result = RuntimeErrors::OutOfMemory;
        quietly(onFail);
    } catch (...) {
        result = modSubMain::MakeAppErrNo(30, 19);
        quietly(onFail);
    }
    // The depth drops before EditComplete is raised, so that a handler of the signal can start the
    // next edit instead of being refused by this one.
    --m_editDepth;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        // With Tail::Gated a step run during a save stays silent: the image's error is left alone,
        // no EditComplete is raised, and the returned number alone tells of a failure.
        if (tail == Tail::Always || !mbSaving) {
            img.setImageError(result);
            raiseEditComplete(img, mbBitmapDirty, false, false, true);
        }
    });
    return result;
}

void clsImageEditor::raiseEditComplete(abiImage &img, bool dirty, bool saving, bool thumb, bool reload)
{
    Q_EMIT EditComplete(img, dirty, saving, thumb, reload);
}

void clsImageEditor::takeStage(qint32 stage, abiImage &img)
{
    ensureStage(stage, img);
    // The copy carries the logical size along with the pixels, so a stage built at reduced scale
    // is still measured in full-resolution pixels on the display.
    LogicalPicture::copy(*mimxImageCache, *mimxCtl1);
    m_displayOwner.set(img);
}

void clsImageEditor::showDisplay(abiImage &img, bool centre)
{
    m_displayOwner.set(img);
    SetAndDisplayImage(*mimxCtl1, centre);
}

// A failure here marks the picture dirty even while saving, unlike the edits that end in
// MarkDirtyUnlessSaving.
qint32 clsImageEditor::EditAll(abiImage &CurrImage, bool bForce)
{
    return editFrame(CurrImage, true, Tail::Gated, [&] {
        if (bForce)
            PrepareImageCache(0, CurrImage);
        takeStage(0, CurrImage);
        Compress2(*mimxCtl1, CurrImage, false);
        showDisplay(CurrImage, !mbSaving);
        qint32 context = 30;
        RaiseImxError(mimxCtl1->LastError(), CurrImage, context, QStringLiteral("EditAll"));
        MarkDirtyUnlessSaving();
    }, [&] { SetBitmapDirty(true); });
}

qint32 clsImageEditor::LoadSavedImage(abiImage &CurrImage, bool bDisplay, bool bQuiet)
{
    // Or-ing keeps an outer quiet run quiet, and the rollback restores the flag on every way out.
    const QScopedValueRollback<bool> quiet(mbQuiet, mbQuiet || bQuiet);
    // checkBusy is false, so this also runs inside another edit; during a save it still needs
    // m_saveStepOpen.
    return editFrame(CurrImage, false, Tail::Always, [&] {
        SetCacheStage(8);
        qint32 context = 31;
        // The owner is cleared before the load and set after it, so a failed load leaves the
        // display belonging to no image rather than to the former one.
        m_displayOwner = {};
        LoadOrSaveImage(*mimxCtl1, CurrImage, CurrImage.OutputFName(QStringLiteral("?")), context,
                        QStringLiteral("LoadSavedImage"), true);
        m_displayOwner.set(CurrImage);
        if (bDisplay)
            showDisplay(CurrImage, true);
        // Cleared inside the frame, because EditComplete reports the flag as it stands at the end;
        // a failed load does not get this far.
        SetBitmapDirty(false);
        if (bDisplay && mPictureInfo)
            mPictureInfo->BroadCastInfo(CurrImage, false);
    }, [] {});
}

qint32 clsImageEditor::EditCropResizeAuto(abiImage &CurrImage, bool bSelectionOnly)
{
    return editCropResize(1, CurrImage, bSelectionOnly);
}

qint32 clsImageEditor::EditCropResizeManual(abiImage &CurrImage, bool bSelectionOnly)
{
    return editCropResize(2, CurrImage, bSelectionOnly);
}

// No stage is copied to the display here, as CropAndResize starts from the cache picture. This
// function itself marks the picture dirty only on failure.
qint32 clsImageEditor::editCropResize(qint32 stage, abiImage &CurrImage, bool bSelectionOnly)
{
    return editFrame(CurrImage, true, Tail::Always, [&] {
        ensureStage(stage, CurrImage);
        CropAndResize(CurrImage, bSelectionOnly);
    }, [&] { MarkDirtyUnlessSaving(); });
}

qint32 clsImageEditor::EditCompression(abiImage &CurrImage)
{
    return editFrame(CurrImage, true, Tail::Gated, [&] {
        takeStage(3, CurrImage);
        Compress2(*mimxCtl1, CurrImage, false);
        showDisplay(CurrImage, false);
        MarkDirtyUnlessSaving();
    }, [&] { MarkDirtyUnlessSaving(); });
}

qint32 clsImageEditor::EditRotation(abiImage &CurrImage, bool bOldRotate, qint16 OldAngleIdx)
{
    return editFrame(CurrImage, true, Tail::Gated, [&] {
        takeStage(4, CurrImage);
        abiImageSettings &s = settingsOf(CurrImage);
        // With rotation now off, bOldRotate still lets the coordinates be remapped, using the old
        // angle passed along.
        if (s.Rotate() || bOldRotate)
            EngineSupport::guarded(QStringLiteral("RotateCoordinates"),
                                   [&] { EngineGeometry::RotateCoordinates(s, bOldRotate, OldAngleIdx); });
        Rotate2(*mimxCtl1, CurrImage);
        if (s.Mirror())
            Mirror2(*mimxCtl1, CurrImage);
        EngineGeometry::CropAndScaledSize g;
        // The size is read after the turn, since a quarter turn swaps the sides: a 4000 x 3000
        // picture reaches the geometry as 3000 x 4000.
        EngineSupport::guarded(QStringLiteral("GetSelCropSizeAndScaledSize"), [&] {
            g = EngineGeometry::GetSelCropSizeAndScaledSize(s, *mDefSettingValues,
                                                            float(LogicalPicture::width(*mimxCtl1)),
                                                            float(LogicalPicture::height(*mimxCtl1)), false);
        });
        CropAndResize1(*mimxCtl1, CurrImage, g.sourceWidth, g.sourceHeight, Conv::toInt16(double(g.scaledWidth)),
                       Conv::toInt16(double(g.scaledHeight)));
        showDisplay(CurrImage, true);
        Q_EMIT SettingChange(s, 7);
        MarkDirtyUnlessSaving();
    }, [&] { MarkDirtyUnlessSaving(); });
}

qint32 clsImageEditor::EditMirror(abiImage &CurrImage)
{
    return editFrame(CurrImage, true, Tail::Always, [&] {
        // No stage is taken: the picture already on the display is flipped as it stands, so it
        // must be this image's.
        abiImageSettings &s = settingsOf(CurrImage);
        EngineSupport::guarded(QStringLiteral("MirrorCoordinates"), [&] { EngineGeometry::MirrorCoordinates(s); });
        Mirror2(*mimxCtl1, CurrImage);
        showDisplay(CurrImage, false);
        SetCacheStage(6);
        m_stageOwner.set(CurrImage);
        Q_EMIT SettingChange(s, 6);
        MarkDirtyUnlessSaving();
    }, [&] { MarkDirtyUnlessSaving(); });
}

qint32 clsImageEditor::EditColor(abiImage &CurrImage)
{
    return editFrame(CurrImage, true, Tail::Gated, [&] {
        // Stage 5 is the picture before the colour step, so repeated edits start from unadjusted
        // colours instead of adding up.
        takeStage(5, CurrImage);
        AdjBrightnessContrastAndColor2(*mimxCtl1, CurrImage);
        Compress2(*mimxCtl1, CurrImage, false);
        showDisplay(CurrImage, false);
        MarkDirtyUnlessSaving();
    }, [&] { MarkDirtyUnlessSaving(); });
}

// Works on the caller's control outside editFrame: it needs none of the lent controls, and itself
// neither raises EditComplete nor stores the result in the image.
qint32 clsImageEditor::CompressInto(ImagingCtl &ImageCtl, abiImage &CurrImage)
{
    if (mbCacheBusy || m_editDepth > 0)
        return 0;
    qint32 result = 0;
    ++m_editDepth;
    try {
        mbSaving = false;
        mbReloadAfterSave = true;
        Compress2(ImageCtl, CurrImage, false);
    } catch (const ZxError &e) {
        result = e.number();
    } catch (const std::bad_alloc &) {
        result = RuntimeErrors::OutOfMemory;
    }
    --m_editDepth;
    mbReloadAfterSave = true;
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
    return result;
}

void clsImageEditor::MarkEdited(abiImage &CurrImage)
{
    SetBitmapDirty(true);
    // Reports dirty as true even when mbHoldDirty kept the flag unchanged; MarkThumbnailEdited
    // reports the flag itself.
    raiseEditComplete(CurrImage, true, false, false, true);
}

void clsImageEditor::MarkThumbnailEdited(abiImage &CurrImage)
{
    SetBitmapDirty(true);
    raiseEditComplete(CurrImage, mbBitmapDirty, false, true, true);
}

qint32 clsImageEditor::BroadcastPictureInfo(abiImage &CurrImage)
{
    if (mPictureInfo)
        mPictureInfo->BroadCastInfo(CurrImage, false);
    return 0;
}

// A refused call returns 0 just as a success does, but leaves the three floats unwritten, so the
// caller must give them starting values. The size is measured on the cache control at stage 2, and
// the display keeps its picture.
qint32 clsImageEditor::GetScaleFactor(abiImage &CurrImage, float &ScaleFactor, float &ScaledIWidth, float &ScaledIHeight)
{
    if (mbCacheBusy || m_editDepth > 0)
        return 0;
    qint32 result = 0;
    ++m_editDepth;
    try {
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        ensureStage(2, CurrImage);
        EngineSupport::guarded(QStringLiteral("GetSelCropSizeAndScaledSize"), [&] {
            const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(
                settingsOf(CurrImage), *mDefSettingValues, float(LogicalPicture::width(*mimxImageCache)),
                float(LogicalPicture::height(*mimxImageCache)), false);
            ScaleFactor = g.scale;
            ScaledIWidth = g.scaledWidth;
            ScaledIHeight = g.scaledHeight;
        });
    } catch (const ZxError &e) {
        result = e.number();
    }
    --m_editDepth;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        CurrImage.setImageError(result);
    });
    return result;
}

// ---- dirty flag ----

void clsImageEditor::MarkBitmapDirty()
{
    if (!mbHoldDirty)
        mbBitmapDirty = true;
}

// While mbHoldDirty is set the flag is frozen: it can be neither raised nor cleared here.
void clsImageEditor::SetBitmapDirty(bool value)
{
    if (!mbHoldDirty)
        mbBitmapDirty = value;
}

void clsImageEditor::MarkDirtyUnlessSaving()
{
    if (!mbSaving)
        SetBitmapDirty(true);
}

// Turns a returned error number back into an exception; 0 passes through.
void clsImageEditor::IE_RaiseIfError(qint32 ErrorNo)
{
    if (ErrorNo != 0)
        throw ZxError(ErrorNo);
}
