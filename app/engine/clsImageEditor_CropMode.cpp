// The interactive crop-and-resize mode: the view frames the picture before crop and resize with
// sizing handles; each drag's end writes the margins and a manual size and redoes the display.
#include "app/engine/clsImageEditor.h"

#include "app/engine/EngineGeometry.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/abiEngineHost.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/Conversions.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"

using EngineSupport::quietly;

// Runs the crop mode in which the user drags a frame over the picture and each drag becomes
// settings and a new display. CropAndResize gives the view the cached picture with its margins and
// scaled size; the view's signals, wired by connectView, then lead to UpdateCropAndSize, which
// stores the values and renders again from mimxImageCache into mimxCtl1. EndCropAndResizeMode
// takes the view out of the mode. mbInCropMode is set on entry and cleared on exit, and a
// double-click does nothing while it is set.
void clsImageEditor::CropAndResize(abiImage &CurrImage, bool bSelectionOnly)
{
    SelectionCtl &view = *msctSelectionCtl;
    bool hidden = false, visible = false;
    try {
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        if (mMainForm)
            mMainForm->setPeekEnabled(false);
        // With bSelectionOnly the frame goes over the display as it is: mimxCtl1, its owner and
        // the dirty state stay untouched.
        if (!bSelectionOnly) {
            LogicalPicture::copy(*mimxImageCache, *mimxCtl1);
            m_displayOwner.set(CurrImage);
        }
        const abiImageSettings &s = settingsOf(CurrImage);
        view.setSizingHandleOpt(s.CropType() == 1 ? CropAndScaleSizingHandles_ops : NoCropSizingHandles_ops);
        mbInCropMode = true;
        // Measured on the cache, which is the uncropped picture the margins refer to, and not on
        // the already cropped display.
        const auto g = EngineGeometry::GetSelCropSizeAndScaledSize(
            s, *mDefSettingValues, float(LogicalPicture::width(*mimxImageCache)),
            float(LogicalPicture::height(*mimxImageCache)), false);
        // The earlier visibility is kept so that a view which was already invisible stays so, and
        // the hidden flag tells the catch block whether there is anything to restore.
        visible = view.CtlVisible();
        hidden = true;
        view.setCtlVisible(false);
        view.StartCropAndResize(mimxImageCache->Picture(), g.scaledWidth, g.scaledHeight, g.left, g.top, g.right,
                                g.bottom);
        if (mMainForm)
            mMainForm->CenterImage();
        view.setCtlVisible(visible);
        hidden = false;
        if (view.CtlVisible())
            view.setFocus();
        if (!bSelectionOnly) {
            CropAndResize1(*mimxCtl1, CurrImage, g.sourceWidth, g.sourceHeight, Conv::toInt16(double(g.scaledWidth)),
                           Conv::toInt16(double(g.scaledHeight)));
            MarkDirtyUnlessSaving();
        }
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
    } catch (const ZxError &e) {
        // Restored quietly, so that a second failure here can't replace the error being reported.
        if (hidden)
            quietly([&] { view.setCtlVisible(visible); });
        throw e.withSource(EngineSupport::source(e.source(), QStringLiteral("CropAndResize")));
    }
}

void clsImageEditor::StartCropAndResizeMode() { msctSelectionCtl_DblClick(); }

void clsImageEditor::connectView()
{
    // The old connections go first, so calling this again doesn't deliver each signal twice; with
    // a null view it just leaves everything disconnected.
    disconnect(m_dblClick);
    disconnect(m_sizeChange);
    if (!msctSelectionCtl)
        return;
    m_dblClick = connect(msctSelectionCtl, &SelectionCtl::DblClick, this, &clsImageEditor::msctSelectionCtl_DblClick);
    m_sizeChange = connect(msctSelectionCtl, &SelectionCtl::ManualSizeChange, this,
                           &clsImageEditor::msctSelectionCtl_ManualSizeChange);
}

void clsImageEditor::msctSelectionCtl_DblClick()
{
    if (mbCacheBusy || mbInCropMode || m_editDepth > 0 || m_inSave)
        return;
    abiImage *img = mMainForm ? mMainForm->CurrImage() : nullptr;
    if (!img || !img->ImageSettings())
        return;
    // Crop type 0 takes its margins from the automatic set, every other type from the manual set,
    // hence the two edit routes.
    const qint32 result = img->ImageSettings()->CropType() != 0 ? EditCropResizeManual(*img, true)
                                                                 : EditCropResizeAuto(*img, true);
    if (result)
        raiseManualSizeError(result, QStringLiteral("msctSelectionCtl_DblClick"));
}

// Ends a drag. Errors don't leave this slot as exceptions: numberOf turns them into a number,
// which goes to the image and out through ErrInManualSizeChange.
void clsImageEditor::msctSelectionCtl_ManualSizeChange(float IWidth, float IHeight, float ScaledIWidth,
                                                       float ScaledIHeight, float CropL, float CropT, float CropR,
                                                       float CropB, bool ManualCropSizeChange,
                                                       bool ManualScaleSizeChange)
{
    abiImage *img = mMainForm ? mMainForm->CurrImage() : nullptr;
    if (!img || mbCacheBusy || m_editDepth > 0 || m_inSave)
        return;
    // The raised depth makes a drag or double-click arriving during the redraw return at its
    // guard. numberOf catches the errors, so the matching decrement is reached.
    ++m_editDepth;
    const qint32 result = EngineSupport::numberOf([&] {
        // A drag that changed neither crop nor scale stores and renders nothing, yet the
        // edit-complete signal below still goes out.
        if (!ManualCropSizeChange && !ManualScaleSizeChange)
            return;
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        auto whole = [](float v) { return float(Conv::toInt16(double(v))); };
        UpdateCropAndSize(*img, IWidth, IHeight, whole(ScaledIWidth), whole(ScaledIHeight), whole(CropL), whole(CropT),
                          whole(CropR), whole(CropB), ManualCropSizeChange, ManualScaleSizeChange);
        MarkDirtyUnlessSaving();
        const float factor = GetZoomFactor();
        Q_EMIT ZoomResult(factor, mbFitPending);
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
    });
    --m_editDepth;
    // A failure may come after settings were already changed, so the dirty mark is needed on this
    // path as well.
    if (result)
        MarkDirtyUnlessSaving();
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
        img->setImageError(result);
        raiseEditComplete(*img, mbBitmapDirty, false, false, true);
    });
    if (result)
        raiseManualSizeError(result, QStringLiteral("msctSelectionCtl_ManualSizeChange"));
}

// Settings are stored before rendering because CropAndResize2 reads the margins from them and not
// from its arguments.
void clsImageEditor::UpdateCropAndSize(abiImage &CurrImage, float SourceWidth, float SourceHeight, float ScaledWidth,
                                       float ScaledHeight, float CropL, float CropT, float CropR, float CropB,
                                       bool bCropChanged, bool bScaleChanged)
{
    EngineSupport::guarded(QStringLiteral("UpdateCropAndSize"), [&] {
        abiImageSettings &s = settingsOf(CurrImage);
        if (bCropChanged) {
            s.setCrop(true);
            // The margins go into the same set that marginCrop later reads for this crop type.
            if (s.CropType() != 0)
                s.setCropL(CropL), s.setCropT(CropT), s.setCropR(CropR), s.setCropB(CropB);
            else
                s.setAutoCropL(CropL), s.setAutoCropT(CropT), s.setAutoCropR(CropR), s.setAutoCropB(CropB);
        }
        // A changed crop alone also fixes the output size: selection 3 makes the manual width and
        // height the ones in use.
        if (bCropChanged || bScaleChanged) {
            s.setResize(true);
            s.setResizeSelSize(3);
            s.setResizeWidthManual(ScaledWidth);
            s.setResizeHeightManual(ScaledHeight);
        }
        // Each drag starts again from the cached picture, so crops and JPEG losses don't add up
        // from one drag to the next.
        LogicalPicture::copy(*mimxImageCache, *mimxCtl1);
        m_displayOwner.set(CurrImage);
        CropAndResize1(*mimxCtl1, CurrImage, SourceWidth, SourceHeight, ScaledWidth, ScaledHeight);
        Q_EMIT SettingChange(s, 3);
        if (mMainForm)
            mMainForm->CenterImage();
    });
}

// Returns true only if the mode is off and no step failed; a busy view gives false and stays in
// the mode.
bool clsImageEditor::EndCropAndResizeMode()
{
    bool result = false;
    quietly([&] {
        ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass);
        if (msctSelectionCtl && msctSelectionCtl->SelectionCtlBusy())
            return;
        if (mbInCropMode) {
            mbInCropMode = false;
            msctSelectionCtl->EndCropAndResize();
            SetAndDisplayImage(*mimxCtl1, false);
            const float factor = GetZoomFactor();
            Q_EMIT ZoomResult(factor, mbFitPending);
        }
        // Peeking was disabled on entry and comes back even when the mode was already off.
        if (mMainForm)
            mMainForm->setPeekEnabled(true);
        result = true;
    });
    // The signal and the pointer each have their own quiet block, so a failing listener can't
    // leave the hourglass showing.
    quietly([&] { Q_EMIT EndCroppingAndResizingComplete(result); });
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
    return result;
}
