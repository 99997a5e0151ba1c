/*
 * Carries the behaviour the preview dialogs have in common: holding back an early error, panning
 * and fitting the before and after views, and small menu, font and button helpers. PreviewErrors
 * keeps state between calls, with failed() storing or showing an error and shown() releasing a
 * stored one; the other functions work only on the widgets passed in.
 */
#include "app/dialogs/DialogSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QFont>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <utility>

#include "app/dialogs/clsImxPanImage.h"
#include "miscctls/ToggleButton.h"
#include "platform/StepRunner.h"
#include "platform/imaging/ImagingCtl.h"

using namespace Qt::StringLiterals;

namespace DialogSupport {

// One number is kept, so a later failure before the window shows replaces an earlier one. ErrorNo
// must not be 0, which stands for nothing waiting.
void PreviewErrors::failed(qint32 ErrorNo, QWidget *ok, const Show &show)
{
    ok->setEnabled(false);
    if (m_activated)
        show(ErrorNo);
    else
        m_pending = ErrorNo;
}

void PreviewErrors::shown(QWidget *window, const Show &show)
{
    if (m_activated)
        return;
    m_activated = true;
    // The lambda copies show, since the reference may be gone when the timer fires; with window as
    // context, nothing runs once the window is destroyed.
    if (const qint32 pending = std::exchange(m_pending, 0))
        QTimer::singleShot(0, window, [show, pending] { show(pending); });
}

void connectPanning(ImagingCtl *before, ImagingCtl *after, clsImxPanImage *pan, QCheckBox *zoomToFit)
{
    for (ImagingCtl *view : {before, after}) {
        ImagingCtl *other = view == before ? after : before;
        // The tick is read at each event, so no reconnecting is needed. pan and zoomToFit are
        // captured as bare pointers and must outlive the views' mouse events.
        QObject::connect(view, &ImagingCtl::MouseDown, view, [pan, zoomToFit](int Button, int, float X, float Y) {
            if (!zoomToFit->isChecked())
                ignoreErrors([&] { pan->MouseDown(qint16(Button), X, Y); });
        });
        QObject::connect(view, &ImagingCtl::MouseMove, view, [view, other, pan, zoomToFit](int Button, int, float X, float Y) {
            if (!zoomToFit->isChecked())
                ignoreErrors([&] { view->setMousePointer(pan->MouseMove(view, other, qint16(Button), X, Y)); });
        });
    }
}

void applyZoomToFit(ImagingCtl *before, ImagingCtl *after, bool fit)
{
    for (ImagingCtl *view : {before, after}) {
        if (fit) {
            view->setCropX(0);
            view->setCropY(0);
            view->setDisplayMode(ImagingCtl::FitToControl);
            view->setMousePointer(ImagingCtl::PointerDefault);
        } else {
            view->setDisplayMode(ImagingCtl::ActualSizePanned);
        }
    }
}

void popUpWithout(QMenu *menu, std::initializer_list<QAction *> hidden, const QPoint &globalPos)
{
    for (QAction *a : hidden)
        a->setVisible(false);
    menu->exec(globalPos);
    // exec() returns only when the menu has closed. Every listed action ends up visible, even one
    // that was hidden before the call.
    for (QAction *a : hidden)
        a->setVisible(true);
}

bool menuHelpKey(QMenu *menu, QEvent *event, qint32 fallback, const std::function<void(qint32)> &showHelp)
{
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent *>(event)->key() != Qt::Key_F1)
        return false;
    QAction *a = menu->activeAction();
    // A highlighted item without the property gives 0, not the fallback.
    showHelp(a ? a->property("HelpContextID").toInt() : fallback);
    return true;
}

QFont smallFont(const QWidget *dialog)
{
    QFont small = dialog->font();
    // Needs a font sized in points, as pointSizeF() is -1 for one sized in pixels; 10 points
    // become 8.5.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    return small;
}

ToggleButton *peekButton(QWidget *parent, const char *name, const QString &toolTip)
{
    auto *peek = new ToggleButton(parent);
    peek->setObjectName(QString::fromLatin1(name));
    peek->InitProperties();
    peek->setButtonStyle(ZxMiscCtlsV3::ClickOnAndOff_tgl);
    peek->setCaption(u"Peek"_s);
    peek->setAlignment(2);
    peek->setToolTipText(toolTip);
    peek->setToolTip(peek->ToolTipText());
    return peek;
}

} // namespace DialogSupport
