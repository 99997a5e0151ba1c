#include "app/mainwindow/frmBatchStudio.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsUIRecursion.h"
#include "app/model/clsImages.h"
#include "app/mainwindow/EventHook.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

void stepDown(QScrollBar *bar, int step)
{
    if (bar->minimum() < bar->value())
        bar->setValue(std::max(bar->value() - step, bar->minimum()));
}

void stepUp(QScrollBar *bar, int step)
{
    if (bar->value() < bar->maximum())
        bar->setValue(std::min(bar->value() + step, bar->maximum()));
}

} // namespace

void frmBatchStudio::wireKeys()
{
    qApp->installEventFilter(new EventHook([this](QObject *o, QEvent *e) { return keyPreview(o, e); }, this));
}

// Key preview: the window acts on a key before its focused control, which still gets the key. A key
// event travels up the parents until one takes it, and the filter sees every step; only the first
// one, at the focused control, counts.
bool frmBatchStudio::keyPreview(QObject *receiver, QEvent *e)
{
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(receiver);
    if (!w || w->window() != this || qobject_cast<QMenu *>(w) || qobject_cast<QMenuBar *>(w)
        || QApplication::activePopupWidget())
        return false;
    QWidget *focus = focusWidget();
    if (w != (focus ? focus : this))
        return false;
    // While a batch runs the window's input is off: no key does anything.
    if (!m_UIEnabled)
        return false;
    const auto *k = static_cast<const QKeyEvent *>(e);
    if (e->type() == QEvent::KeyPress)
        Form_KeyDown(k->key(), k->modifiers());
    else if (!k->isAutoRepeat())
        Form_KeyUp(k->key());
    // The window's help answers F1 with the focused control's own topic; the settings panel, which
    // answers F1 too, would open the help a second time.
    return e->type() == QEvent::KeyPress && k->key() == Qt::Key_F1 && !m_whatsThis;
}

void frmBatchStudio::Form_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    if (key == Qt::Key_F1) {
        if (!m_whatsThis)
            ignoreErrors([&] { ShowContextHelp(); });
        return;
    }
    if (!m_clsBatch)
        return;
    if (modifiers & Qt::ControlModifier) {
        qint16 code = -1;
        switch (key) {
        case Qt::Key_Home: code = 0; break;
        case Qt::Key_PageUp: code = 1; break;
        case Qt::Key_PageDown: code = 2; break;
        case Qt::Key_End: code = 3; break;
        default: break;
        }
        if (code >= 0) {
            // As Edit > Navigate: the save question lets window events run, and a repeated key
            // waiting there would start a second move (and a second question) inside the first.
            if (UIRecursionActive)
                return;
            clsUIRecursion guard;
            // As the toolbar's buttons: the changed image is saved or offered for saving first, and a
            // move that goes nowhere only refreshes the counter.
            ignoreErrors([&] {
                clsImages &images = m_clsBatch->Images();
                if (code <= 1 ? images.IsFirstImage() : images.IsLastImage())
                    UpdateNavigationControls(&images);
                else
                    NavigateCommand(code, 0);
            });
            return;
        }
    }
    ignoreErrors([&] {
        const int page = picViewPort->height();
        switch (key) {
        case Qt::Key_Home: ScrollToTopLeft(); break;
        case Qt::Key_End: ScrollToBottomRight(); break;
        case Qt::Key_PageUp:
            VScroll1->setValue(VScroll1->value() - page > VScroll1->minimum() ? VScroll1->value() - page
                                                                             : VScroll1->minimum());
            break;
        case Qt::Key_PageDown:
            VScroll1->setValue(VScroll1->value() + page >= VScroll1->maximum() ? VScroll1->maximum()
                                                                              : VScroll1->value() + page);
            break;
        case Qt::Key_Up: stepDown(VScroll1, VScroll1->singleStep()); break;
        case Qt::Key_Down: stepUp(VScroll1, VScroll1->singleStep()); break;
        case Qt::Key_Left:
            if (!HScroll1->isHidden())
                stepDown(HScroll1, HScroll1->singleStep());
            break;
        case Qt::Key_Right:
            if (!HScroll1->isHidden())
                stepUp(HScroll1, HScroll1->singleStep());
            break;
        default: break;
        }
    });
}

void frmBatchStudio::Form_KeyUp(int key)
{
    if (key != Qt::Key_Escape)
        return;
    SetSelectionMode(false);
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
}

void frmBatchStudio::ScrollToTopLeft()
{
    VScroll1->setValue(VScroll1->minimum());
    HScroll1->setValue(HScroll1->minimum());
}

// The bars count pixels of the document; the corner is taken in twips and brought to pixels.
void frmBatchStudio::ScrollToBottomRight()
{
    const int bottom = Twips::toPixelsY(std::nearbyint(clsUtilityTool::oBottom(m_SelectionCtl1) - 600));
    const int right = Twips::toPixelsX(std::nearbyint(clsUtilityTool::oRight(m_SelectionCtl1) - 600));
    if (bottom < VScroll1->maximum() && right < HScroll1->maximum()) {
        VScroll1->setValue(std::max(bottom, VScroll1->minimum()));
        HScroll1->setValue(std::max(right, HScroll1->minimum()));
    } else {
        VScroll1->setValue(VScroll1->maximum());
        HScroll1->setValue(HScroll1->maximum());
    }
}
