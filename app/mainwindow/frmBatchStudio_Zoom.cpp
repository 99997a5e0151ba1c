// The zoom: the index chosen in the menu or the preferences, what the engine reports back, the
// zoom button's caption and the menu's checks.
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QMenu>
#include <QScrollBar>
#include <cmath>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "miscctls/ToggleButton.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"

using namespace Qt::StringLiterals;

// Without preferences the current index is kept and shown. This updates only the caption and the
// menu; the engine is not told.
void frmBatchStudio::ApplyDefaultZoom()
{
    if (m_Preferences)
        m_ZoomIndex = m_DefZoomIndex = m_Preferences->DefZoomIndex();
    SetZoomCaptionForIndex(m_ZoomIndex);
    CheckZoomMenu(true);
}

// Works in two stages: it first gives the engine a factor or a size to fit, then applies it if
// bApplyNow is set. An index outside 0 to 14 sets no new factor.
void frmBatchStudio::ApplyZoom(qint16 zoomIndex, bool bApplyNow)
{
    if (!mclsImageEditor)
        return;
    ignoreErrors([&] {
        qint32 w = 0, h = 0;
        if (zoomIndex == 0) {
            mclsImageEditor->SetZoomFactorManual(1.0f);
        } else if (zoomIndex == 1 || zoomIndex == 2) {
            // Unit 3 asks for pixels, with the space for both scroll bars already taken off.
            ViewportClientSize(w, h, 3);
            mclsImageEditor->SetZoomToFit(zoomIndex == 1 ? 0 : 1, w, h);
        } else if (zoomIndex >= 3 && zoomIndex <= 14) {
            // Index 3 reads the first level and index 14 the twelfth. Levels are percentages, so
            // 50 becomes the factor 0.5.
            mclsImageEditor->SetZoomFactorManual(ZoomLevels.at(zoomIndex - 3) / 100.0f);
        }
    });
    if (!bApplyNow)
        return;
    ignoreErrors([&] {
        if (zoomIndex == 1 || zoomIndex == 2) {
            HScroll1->setValue(0);
            VScroll1->setValue(0);
            // A bar already at 0 reports no change, so the document is also moved directly.
            picDocument->move(0, 0);
        }
        mclsImageEditor->ApplyZoomFactor(-1);
    });
}

// The caption shows the factor the engine really used, while the menu check follows m_ZoomIndex. A
// factor of 0.333 is shown as 33%.
void frmBatchStudio::mclsImageEditor_ZoomResult(float ZoomFactor, bool bPreparedZoomToFit)
{
    CheckZoomMenu(bPreparedZoomToFit);
    SetZoomCaption(qint32(std::nearbyint(ZoomFactor * 100)));
}

void frmBatchStudio::SetZoomCaptionForIndex(qint16 zoomIndex)
{
    ignoreErrors([&] {
        // The factor for a fit is not known here, so 100 is shown until mclsImageEditor_ZoomResult
        // brings the real one.
        if (zoomIndex >= 0 && zoomIndex <= 2)
            SetZoomCaption(100);
        else if (zoomIndex >= 3 && zoomIndex <= 14)
            SetZoomCaption(ZoomLevels.at(zoomIndex - 3));
    });
}

void frmBatchStudio::SetZoomCaption(qint32 percent)
{
    tglZoom->setCaption(QString::number(percent) + u'%');
}

void frmBatchStudio::ClearZoomMenuChecks()
{
    Item(u"mnuViewZoomActualSize"_s)->setChecked(false);
    Item(u"mnuViewZoomToFitOpt_1"_s)->setChecked(false);
    // The texts are restored too, because CheckZoomMenu replaces them when it marks a fit item.
    Item(u"mnuViewZoomToFitOpt_1"_s)->setText(u"&ZoomToFit"_s);
    Item(u"mnuViewZoomToFitOpt_2"_s)->setChecked(false);
    Item(u"mnuViewZoomToFitOpt_2"_s)->setText(u"&ShrinkToFit"_s);
    for (qint16 i = 3; i <= 14; ++i)
        Item(u"mnuViewZoomOpt_"_s + QString::number(i))->setChecked(false);
}

void frmBatchStudio::CheckZoomMenu(bool bPreparedZoomToFit)
{
    SetSelectionMode(false);
    // Clearing first leaves a single item checked, whichever was checked before.
    ClearZoomMenuChecks();
    if (m_ZoomIndex == 0) {
        Item(u"mnuViewZoomActualSize"_s)->setChecked(true);
    } else if (m_ZoomIndex == 1 || m_ZoomIndex == 2) {
        const QString name = m_ZoomIndex == 1 ? u"ZoomToFit"_s : u"ShrinkToFit"_s;
        QAction *fit = Item(u"mnuViewZoomToFitOpt_"_s + QString::number(m_ZoomIndex));
        fit->setChecked(true);
        // Braces mark a fit that was not prepared: index 2 with false shows {ShrinkToFit}.
        fit->setText(bPreparedZoomToFit ? name : u'{' + name + u'}');
    } else if (QAction *a = Item(u"mnuViewZoomOpt_"_s + QString::number(m_ZoomIndex))) {
        a->setChecked(true);
    }
}

void frmBatchStudio::mnuViewZoomOpt_Click(qint16 Index)
{
    // Stored before the zoom is applied, because CheckZoomMenu reads it when the engine reports
    // back.
    m_ZoomIndex = Index;
    ApplyZoom(m_ZoomIndex, true);
}

// Takes effect at the next image loaded.
void frmBatchStudio::mnuViewZoomLock_Click(bool checked)
{
    m_ZoomLock = checked;
}

void frmBatchStudio::tglZoom_MouseDown(qint16 Button, qint16, float, float)
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    if (Button == 2)
        showToolbarHelpMenu(4011);
}

// The menu opens on release of button 1, and the toggle is put back up afterwards.
void frmBatchStudio::tglZoom_MouseUp(qint16 Button, qint16, float, float)
{
    if (Button != 1)
        return;
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    ignoreErrors([&] { popupBelow(Menu(u"mnuViewZoom"_s), tglZoom); });
    tglZoom->setValue(false);
    // Shared with picDocument_Mouse, where a flag left set would keep the scroll-action menu from
    // opening.
    m_LeftButtonDown = false;
}
