// The view: display, zoom, before and after, peeks and the clipboard.
#include "app/engine/clsImageEditor.h"

#include "app/core/ProgramGlobals.h"
#include "app/engine/EngineSupport.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/abiEngineHost.h"
#include "app/model/abiImage.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/ScreenPointer.h"
#include "platform/imaging/ImagingCtl.h"

#include <cmath>

using EngineSupport::quietly;

// Outside a save the picture is shown at the current zoom and ZoomResult is emitted. During a save
// it is shown without a factor and without the signal, and only if a reload was asked for.
void clsImageEditor::SetAndDisplayImage(ImagingCtl &ImageCtl, bool bCenter)
{
    EngineSupport::guarded(QStringLiteral("SetAndDisplayImage"), [&] {
        SelectionCtl &view = *msctSelectionCtl;
        if (!mbSaving) {
            // Must be read before GetZoomFactor, which clears the flag when it works out a pending
            // fit; afterwards the signal could no longer tell that the factor was new.
            const bool prepared = mbFitPending;
            const float factor = GetZoomFactor();
            if (bCenter) {
                // The view is hidden while picture and position change, so the uncentred state is
                // not shown. The earlier visibility is restored, so a view that was already hidden
                // stays hidden.
                const bool visible = view.CtlVisible();
                view.setCtlVisible(false);
                view.setPicture(ImageCtl.Picture(), factor);
                if (mMainForm)
                    mMainForm->CenterImage();
                view.setCtlVisible(visible);
            } else {
                view.setPicture(ImageCtl.Picture(), factor);
            }
            Q_EMIT ZoomResult(factor, prepared);
        } else if (mbReloadAfterSave) {
            if (bCenter) {
                const bool visible = view.CtlVisible();
                view.setCtlVisible(false);
                view.setPicture(ImageCtl.Picture());
                if (mMainForm)
                    mMainForm->CenterImage();
                view.setCtlVisible(visible);
            } else {
                view.setPicture(ImageCtl.Picture());
            }
        }
    });
}

// Only stores the factor, without redrawing. Dropping both fit flags keeps the next GetZoomFactor
// from replacing it.
void clsImageEditor::SetZoomFactorManual(float ZoomFactor)
{
    msngZoomFactor = ZoomFactor;
    mbFitting = false;
    mbFitPending = false;
}

// Records the request only; the factor is worked out by the next GetZoomFactor, when the picture's
// size is looked up.
void clsImageEditor::SetZoomToFit(qint32 Mode, qint32 ViewportWidth, qint32 ViewportHeight)
{
    mbFitting = true;
    mlFitMode = Mode;
    const double edge = msctSelectionCtl ? double(msctSelectionCtl->EdgeSize()) : 0.0;
    // The control's edge is taken off both sides: a width of 800 with an edge of 4 leaves 792 for
    // the picture.
    mlViewportWidth = qint32(std::nearbyint(ViewportWidth - 2 * edge));
    mlViewportHeight = qint32(std::nearbyint(ViewportHeight - 2 * edge));
    mbFitPending = true;
}

// Works out a pending fit once and then returns the stored factor until another fit is requested.
// Without a main control the size is 0 by 0, which gives 1. A stored factor that is not positive
// is also reported as 1.
float clsImageEditor::GetZoomFactor()
{
    quietly([&] {
        if (mbFitting && mbFitPending) {
            mbFitPending = false;
            const float w = mimxCtl1 ? float(LogicalPicture::width(*mimxCtl1)) : 0.f;
            const float h = mimxCtl1 ? float(LogicalPicture::height(*mimxCtl1)) : 0.f;
            // Mode 1 only shrinks; other modes may also enlarge.
            msngZoomFactor = mlFitMode == 1 ? ZoomShrinkToFit(w, h) : ZoomToFit(w, h);
        }
    });
    return msngZoomFactor > 0 ? msngZoomFactor : 1.0f;
}

// A 400 by 300 picture in an 800 by 600 viewport stays at 1.0 here, where ZoomToFit would give
// 2.0.
float clsImageEditor::ZoomShrinkToFit(float Width, float Height) const
{
    if (Width <= float(mlViewportWidth) && Height <= float(mlViewportHeight))
        return 1.0f;
    return ZoomToFit(Width, Height);
}

float clsImageEditor::ZoomToFit(float Width, float Height) const
{
    if (Width <= 0 || Height <= 0)
        return 1.0f;
    // The smaller ratio wins, so both sides fit: 1600 by 900 in 800 by 600 gives min(0.5, 0.667),
    // which is 0.5.
    return std::min(float(mlViewportWidth) / Width, float(mlViewportHeight) / Height);
}

// A positive factor replaces any fit. Zero or less means keep the current zoom, working out a fit
// that is still pending.
void clsImageEditor::ApplyZoomFactor(float ZoomFactor)
{
    quietly([&] {
        if (ZoomFactor > 0) {
            mbFitting = false;
            msngZoomFactor = ZoomFactor;
        } else {
            msngZoomFactor = GetZoomFactor();
        }
    });
    quietly([&] {
        SelectionCtl &view = *msctSelectionCtl;
        const bool visible = view.CtlVisible();
        view.setCtlVisible(false);
        // Zoom and centring have their own quietly blocks, so a failure in either does not skip
        // the line that restores visibility.
        quietly([&] { view.setZoomFactor(msngZoomFactor); });
        quietly([&] {
            if (mMainForm)
                mMainForm->CenterImage();
        });
        view.setCtlVisible(visible);
    });
    Q_EMIT ZoomResult(msngZoomFactor, true);
}

void clsImageEditor::ShowBeforeOrAfter(bool bBefore)
{
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass); });
    // Before is whatever stage the cache holds and after is the main control's picture, so peek
    // makes sure of the stage before calling this.
    quietly([&] { msctSelectionCtl->setPicture((bBefore ? mimxImageCache : mimxCtl1)->Picture()); });
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerDefault); });
}

// Shows the before or after picture, first running rebuild if the cache does not hold the wanted
// stage for this image. mbHoldDirty stays up through the event and is lowered last. A refused peek
// returns 0 and changes nothing.
template <typename Rebuild>
qint32 clsImageEditor::peek(abiImage &img, qint32 stage, bool bPeeking, Rebuild rebuild)
{
    if (mbCacheBusy || NoPeekingActive || m_editDepth > 0)
        return 0;
    qint32 result = 0;
    mbHoldDirty = true;
    quietly([&] {
        if (!stageValid(stage, img))
            result = rebuild();
    });
    ShowBeforeOrAfter(bPeeking);
    quietly([&] {
        img.setImageError(result);
        raiseEditComplete(img, mbBitmapDirty, false, false, true);
    });
    mbHoldDirty = false;
    return result;
}

qint32 clsImageEditor::PeekCompression(abiImage &CurrImage, bool bPeeking)
{
    return peek(CurrImage, 3, bPeeking, [&] { return EditCompression(CurrImage); });
}

qint32 clsImageEditor::PeekColor(abiImage &CurrImage, bool bPeeking)
{
    return peek(CurrImage, 5, bPeeking, [&] { return EditColor(CurrImage); });
}

// Works on the caller's control, not the main view. While peeking, it copies in the uncompressed
// stage 10 picture; on release, it compresses the thumbnail again.
qint32 clsImageEditor::PeekThumbnailCompression(ImagingCtl &ThumbnailCtl, abiImage &CurrImage, bool bPeeking)
{
    qint32 first = 0, result = 0;
    mbHoldDirty = true;
    quietly([] { ScreenPointer::setMousePointer(ImagingCtl::PointerHourglass); });
    quietly([&] {
        if (!stageValid(10, CurrImage))
            first = CompressThumbnail(ThumbnailCtl, CurrImage);
    });
    quietly([&] {
        if (!bPeeking) {
            result = CompressThumbnail(ThumbnailCtl, CurrImage);
            return;
        }
        result = first;
        // Only the boxed thumbnail of this image; a refused or failed build leaves the control alone.
        if (mimxImageCache && stageValid(10, CurrImage))
            LogicalPicture::copy(*mimxImageCache, ThumbnailCtl);
    });
    quietly([&] {
        CurrImage.setThumbNailError(result);
        ScreenPointer::setMousePointer(ImagingCtl::PointerDefault);
    });
    mbHoldDirty = false;
    return result;
}

bool clsImageEditor::CopyToClipboard(const PicRect &Selection, bool bWithSelection)
{
    bool copied = false;
    quietly([&] {
        const abiImage *current = mMainForm ? mMainForm->CurrImage() : nullptr;
        // The display may still hold the last processed image while an errored one is current.
        if (!current || !m_displayOwner.matches(*current) || !mimxCtl1->HasPicture())
            return;
        if (bWithSelection) {
            ImagingCtl &scratch = *mimxTNEditor;
            // Cropping happens on a copy in the thumbnail editor's control, which leaves the
            // displayed picture whole. If the crop fails, the clipboard call is skipped and the
            // result is false.
            scratch.ReleasePicture();
            scratch.setPicture(mimxCtl1->BitmapCopy());
            copied = scratch.Crop(Selection.Left, Selection.Top, Selection.Width, Selection.Height) &&
                     scratch.CopyToClipboard();
            scratch.ReleasePicture();
        } else {
            copied = mimxCtl1->CopyToClipboard();
        }
    });
    // Releases the borrowed control again, in case an error left the block above before its own
    // release.
    if (bWithSelection && mimxTNEditor)
        quietly([&] { mimxTNEditor->ReleasePicture(); });
    return copied;
}
