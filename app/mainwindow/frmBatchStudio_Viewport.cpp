/*
 * Lays out the viewport with its scroll bars and moves the picture document inside it. Form_Resize
 * places the viewport beside the settings panel; the event filter then passes the viewport's own
 * resize to picViewPort_Resize, which places the bars and centres the picture or the error label.
 * Layout sums are done in twips, while widgets and scroll bar values use pixels. CenterImage needs
 * SizeDocument to set the bar ranges before it changes their values. Mouse events on the document
 * go through the same filter to the rubber band, whose mode both resize steps switch off.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>
#include <algorithm>
#include <cmath>

#include "app/core/ProgramGlobals.h"
#include "miscctls/MsgLabelEx.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/MouseCodes.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "visitools/clsSplit.h"

using namespace Qt::StringLiterals;

namespace {

// Under the default rounding mode a half goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
qint32 roundTwips(double v)
{
    return qint32(std::nearbyint(v));
}

double twipsX(int pixels)
{
    return Twips::fromPixelsX(pixels);
}

double twipsY(int pixels)
{
    return Twips::fromPixelsY(pixels);
}

} // namespace

void frmBatchStudio::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
}

// The handlers run before the watched widget gets its event. None of them consumes it: the base
// class decides the result, so the widget's own handling still follows.
bool frmBatchStudio::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == picViewPort && e->type() == QEvent::Resize)
        ignoreErrors([&] { picViewPort_Resize(); });
    if (watched == picScrollBarFiller && e->type() == QEvent::MouseButtonDblClick)
        ignoreErrors([&] { picScrollBarFiller_DblClick(); });
    // The bars never keep the focus.
    if ((watched == HScroll1 || watched == VScroll1) && e->type() == QEvent::FocusIn)
        FocusViewPort();
    if (watched == picDocument)
        if (const auto *m = dynamic_cast<QMouseEvent *>(e))
            ignoreErrors([&] { picDocument_Mouse(*m); });
    return QMainWindow::eventFilter(watched, e);
}

// The client area below the toolbar and above the status bar is the central widget, so the toolbar
// and the status bar take their heights themselves and the panes start at its top.
void frmBatchStudio::Form_Resize()
{
    SetSelectionMode(false);
    // A minimised or empty client area has no usable size, so the last layout is kept.
    if (isMinimized() || m_client->width() == 0 || m_client->height() == 0)
        return;
    const double scaleWidth = twipsX(m_client->width());
    const double scaleHeight = twipsY(m_client->height());
    QWidget *panel = m_ctlBatchSettings;
    // Stays 0 when Hide() is true, which gives the viewport the full width.
    double panelPart = 0;
    ignoreErrors([&] {
        if (!m_ctlBatchSettings->Hide())
            panelPart = twipsX(panel->width()) + (m_splitter ? m_splitter->SplitterSize() : 0);
    });
    ignoreErrors([&] {
        const double minimum = twipsX(VScroll1->width()) + 500 + panelPart;
        // The minimum is worked out for the client area but set on the whole window, so the
        // difference between the two widths is added.
        const int frame = width() - m_client->width();
        setMinimumWidth(Twips::toPixelsX(minimum) + frame);
    });
    // A panel wider than the client area leaves a viewport of width 0, not a negative one.
    const double viewWidth = std::max(0.0, scaleWidth - panelPart);
    const double viewHeight = std::max(0.0, scaleHeight);
    ignoreErrors([&] {
        if (!m_ctlBatchSettings->Hide())
            panel->setGeometry(Twips::toPixelsX(scaleWidth) - panel->width(), 0, panel->width(),
                               Twips::toPixelsY(viewHeight));
    });
    // If this changes the viewport's size, its resize event brings eventFilter to
    // picViewPort_Resize.
    ignoreErrors([&] { picViewPort->setGeometry(0, 0, Twips::toPixelsX(viewWidth), Twips::toPixelsY(viewHeight)); });
}

void frmBatchStudio::picViewPort_Resize()
{
    SetSelectionMode(false);
    ignoreErrors([&] {
        qint32 w = 0, h = 0;
        ViewportInnerSize(w, h, 1);
        // This leaves only the lambda; the centring step below still runs.
        if (w <= 0 || h <= 0)
            return;
        // The left edge of the vertical bar, which is also the width left for the document. At 15
        // twips a pixel, a viewport of 800 pixels gives 12000 - 60 = 11940 twips; less a 17-pixel
        // bar (255) that is 11685 twips, or 779 pixels.
        const int hw = Twips::toPixelsX(w - twipsX(VScroll1->width()));
        const int vh = Twips::toPixelsY(h - twipsY(HScroll1->height()));
        HScroll1->setGeometry(0, vh, std::max(0, hw), HScroll1->height());
        VScroll1->setGeometry(hw, 0, VScroll1->width(), std::max(0, vh));
        picScrollBarFiller->setGeometry(hw, vh, VScroll1->width(), HScroll1->height());
        m_documentClip->setGeometry(0, 0, std::max(0, hw), std::max(0, vh));
    });
    ignoreErrors([&] {
        // isHidden tells whether the document itself was hidden, so the choice is also right while
        // the window is not yet shown.
        if (!picDocument->isHidden())
            CenterImage();
        else
            PlaceErrorLabel();
    });
}

// Takes 60 twips off each dimension and stops at 0. The result is in pixels for unit 3 and in
// twips for any other unit.
void frmBatchStudio::ViewportInnerSize(qint32 &width, qint32 &height, qint16 unit) const
{
    width = std::max(0, roundTwips(twipsX(picViewPort->width()) - 60));
    height = std::max(0, roundTwips(twipsY(picViewPort->height()) - 60));
    if (unit == 3) {
        width = Twips::toPixelsX(width);
        height = Twips::toPixelsY(height);
    }
}

// The inner size less both scroll bars, whether or not they are showing. It subtracts in twips and
// converts last, so it asks ViewportInnerSize for unit 1 even when the caller wants pixels.
void frmBatchStudio::ViewportClientSize(qint32 &width, qint32 &height, qint16 unit) const
{
    ViewportInnerSize(width, height, 1);
    width = std::max(0, roundTwips(width - twipsX(VScroll1->width())));
    height = std::max(0, roundTwips(height - twipsY(HScroll1->height())));
    if (unit == 3) {
        width = Twips::toPixelsX(width);
        height = Twips::toPixelsY(height);
    }
}

void frmBatchStudio::PlaceErrorLabel()
{
    qint32 w = 0, h = 0;
    ViewportClientSize(w, h, 1);
    double left = 0, top = 0;
    const double lh = twipsY(mlbErrorLabel->height());
    // A label larger than the area starts at 0, so its beginning stays in view.
    top = lh > h ? 0 : roundTwips((h - lh) / 2);
    const double lw = twipsX(mlbErrorLabel->width());
    left = lw > w ? 0 : roundTwips((w - lw) / 2);
    mlbErrorLabel->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
}

// No 16-bit cap: the scroll values are pixels of the whole document, so every pixel of a large
// picture can be brought into view.
void frmBatchStudio::CenterImage()
{
    // Without a picture in the frame there is nothing to measure, and the bars and the document
    // keep their state.
    if (!m_SelectionCtl1->ChildControl() || !m_SelectionCtl1->Picture())
        return;
    qint32 w = 0, h = 0;
    ViewportClientSize(w, h, 1);
    const double selW = m_SelectionCtl1->CtlWidth();
    const double selH = m_SelectionCtl1->CtlHeight();
    // On whole pixels, where the picture is drawn: a band's margins are then the pixels it covers
    // (a position between two pixels rounds one way on the screen and the other in the arithmetic).
    const double top = selH > h ? 0 : twipsY(Twips::toPixelsY(roundTwips((h - selH) / 2)));
    // With 11685 twips of room and a picture 6000 wide, half the rest is 2842.5, rounded to 2842;
    // that is 189 whole pixels, so left becomes 2835 at 15 twips a pixel.
    const double left = selW > w ? 0 : twipsX(Twips::toPixelsX(roundTwips((w - selW) / 2)));
    const double right = left + selW;
    const double bottom = top + selH;
    if (m_LoadingNewImage) {
        HScroll1->setValue(0);
        VScroll1->setValue(0);
    }
    // The ranges must be current first: a scroll bar limits its value to its range, and the clamps
    // below read maximum().
    SizeDocument();
    const double hValue = twipsX(HScroll1->value());
    // Keeps at least 600 twips of the picture to the right of the viewport's left edge. With right
    // at 3000 and the bar at 4500, the distance is -1500, so the bar goes back to 2400 twips.
    if (right - hValue < 600)
        HScroll1->setValue(std::clamp(Twips::toPixelsX(hValue + (right - hValue) - 600), 0, HScroll1->maximum()));
    const double vValue = twipsY(VScroll1->value());
    if (bottom - vValue < 600)
        VScroll1->setValue(std::clamp(Twips::toPixelsY(vValue + (bottom - vValue) - 600), 0, VScroll1->maximum()));
    // Run again so that picDocument takes up the bar values just changed.
    SizeDocument();
    m_SelectionCtl1->Reposition(float(left), float(top));
}

// Makes the document as large as the picture plus one viewport, but at least two viewports. With a
// viewport 800 pixels wide, a picture of 3000 gives 3800 and one of 200 gives 1600.
void frmBatchStudio::SizeDocument()
{
    const double viewW = twipsX(picViewPort->width());
    const double viewH = twipsY(picViewPort->height());
    double docW = std::nearbyint(m_SelectionCtl1->CtlWidth() + viewW);
    double docH = std::nearbyint(m_SelectionCtl1->CtlHeight() + viewH);
    docW = std::max(docW, 2 * viewW);
    docH = std::max(docH, 2 * viewH);
    const int docWpx = Twips::toPixelsX(docW);
    const int docHpx = Twips::toPixelsY(docH);
    HScroll1->setPageStep(std::max(1, picViewPort->width() / 2));
    VScroll1->setPageStep(std::max(1, picViewPort->height() / 2));
    HScroll1->setMaximum(docWpx);
    VScroll1->setMaximum(docHpx);
    // Comes after the new maximums, because lowering a maximum can lower the bar's value too.
    picDocument->setGeometry(-HScroll1->value(), -VScroll1->value(), docWpx, docHpx);
}

void frmBatchStudio::FocusViewPort()
{
    ignoreErrors([&] { picViewPort->setFocus(); });
}

// The document moves against the bar, hence the minus sign. Its other coordinate is kept, so the
// two directions scroll independently.
void frmBatchStudio::ScrollHorizontal()
{
    picDocument->move(-HScroll1->value(), picDocument->y());
}

void frmBatchStudio::ScrollVertical()
{
    picDocument->move(picDocument->x(), -VScroll1->value());
}

void frmBatchStudio::mnuViewPortScrollActionOpt_Click(qint16 Index)
{
    // Checks the chosen item and unchecks the other, so the pair acts as a radio group.
    for (qint16 i = 0; i < 2; ++i)
        if (QAction *a = Item(u"mnuViewPortScrollActionOpt_"_s + QString::number(i)))
            a->setChecked(i == Index);
    m_RepositionAfterScroll = Index == 1;
}

// The rubber band and the selection frame both work on DynaPic1. CenterImage does nothing until
// the frame has its child control, and the frame starts out invisible.
void frmBatchStudio::wirePictureControls()
{
    SelectionRect1->setTarget(DynaPic1);
    m_SelectionCtl1->setMoveEnabled(false);
    m_SelectionCtl1->setSelectionState(UnSelected_ops);
    m_SelectionCtl1->setChildControl(DynaPic1);
    m_SelectionCtl1->setCtlVisible(false);
}

// Keeps the cursor, the rubber band, the Select button and the Crop tooltip in step. Resizing and
// zoom changes call it with false whatever the current mode, so switching off twice must stay
// harmless.
void frmBatchStudio::SetSelectionMode(bool bOn)
{
    ignoreErrors([&] {
        picDocument->setCursor(bOn ? Qt::CrossCursor : Qt::ArrowCursor);
        m_SelectionCtl1->setMousePointer(bOn ? 2 : 0);
    });
    ignoreErrors([&] { SelectionRect1->setActive(bOn); });
    Button(u"Select"_s)->setChecked(bOn);
    Button(u"Crop"_s)->setToolTip(bOn ? u"Crop Selection"_s : u"Crop Menu"_s);
    if (!bOn && mclsImageEditor)
        ignoreErrors([&] { UpdateCaptionCounts(bitmapDirty(), false, true); });
}


// Jumps to the picture's bottom-right corner from the top-left one, else back to the top left.
void frmBatchStudio::picScrollBarFiller_DblClick()
{
    if (!m_clsBatch)
        return;
    // Both bars have to be at their minimum; if only one is, the double click goes back to the top
    // left.
    const bool atStart = HScroll1->value() == HScroll1->minimum() && VScroll1->value() == VScroll1->minimum();
    HScroll1->setValue(atStart ? HScroll1->maximum() : HScroll1->minimum());
    VScroll1->setValue(atStart ? VScroll1->maximum() : VScroll1->minimum());
}

// The document's mouse feeds the rubber band (twips of the document) and opens the scroll-action menu.
void frmBatchStudio::picDocument_Mouse(const QMouseEvent &m)
{
    qint16 button = MouseCodes::button(m.button());
    qint16 shift = MouseCodes::shift(m.modifiers());
    float x = float(Twips::fromPixelsX(int(m.position().x())));
    float y = float(Twips::fromPixelsY(int(m.position().y())));
    switch (m.type()) {
    case QEvent::MouseButtonPress:
        if (mclsImageEditor)
            ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
        if (button == 1) {
            // While this is set, pressing button 2 does not open the menu, so a drag is not
            // interrupted.
            m_LeftButtonDown = true;
            ignoreErrors([&] { SelectionRect1->Draw_MouseDown(button, shift, x, y); });
        } else if (button == 2 && !m_LeftButtonDown) {
            Menu(u"mnuViewPortScrollAction"_s)->popup(m.globalPosition().toPoint());
        }
        break;
    case QEvent::MouseMove:
        // Clears the window's own cursor, not the one SetSelectionMode gave picDocument.
        unsetCursor();
        if (m.buttons() & Qt::LeftButton) {
            // Qt reports no button() for a move, so the held button is read from buttons() and
            // passed on as 1.
            qint16 held = 1;
            ignoreErrors([&] { SelectionRect1->Draw_MouseMove(held, shift, x, y); });
        }
        break;
    case QEvent::MouseButtonRelease:
        if (button == 1) {
            ignoreErrors([&] { SelectionRect1->Draw_MouseUp(button, shift, x, y); });
            m_LeftButtonDown = false;
        }
        break;
    default:
        break;
    }
}
