#pragma once
#include <QColor>
#include <QPalette>
#include <QString>
#include <QWidget>
#include <exception>
#include <functional>
#include <initializer_list>

#include "platform/OleColor.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"

// Small helpers the preview dialogs share.
namespace DialogSupport {

// Saves the flag, sets it, and puts the saved value back, so guards nest.
class BusyFlag
{
public:
    explicit BusyFlag(bool &flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
    ~BusyFlag() { m_flag = m_saved; }
    BusyFlag(const BusyFlag &) = delete;
    BusyFlag &operator=(const BusyFlag &) = delete;

private:
    bool &m_flag;
    bool m_saved;
};

// The hourglass for the work of a scope; the default pointer after it, also when a step throws.
class WaitPointer
{
public:
    WaitPointer() { ScreenPointer::setMousePointer(11); }
    ~WaitPointer() { ScreenPointer::setMousePointer(0); }
    WaitPointer(const WaitPointer &) = delete;
    WaitPointer &operator=(const WaitPointer &) = delete;
};

// The error of a failed preview. It disables Ok and is shown at once while the window is up; the
// first preview's, made before the window shows, waits until it is shown and comes once.
class PreviewErrors
{
public:
    using Show = std::function<void(qint32 ErrorNo)>;
    // 0, or the number of the error the step ended with (anything but the program's own error is
    // memory running out).
    template <typename F> static qint32 errorOf(F &&step) noexcept
    {
        try {
            step();
            return 0;
        } catch (const ZxError &e) {
            return e.number();
        } catch (const std::exception &) {
            return RuntimeErrors::OutOfMemory;
        }
    }
    void failed(qint32 ErrorNo, QWidget *ok, const Show &show);
    // The window's show event: a waiting error is shown after the event loop turns.
    void shown(QWidget *window, const Show &show);

private:
    bool m_activated = false;
    qint32 m_pending = 0;
};

// An element of a control array: "name_Index", with its Index as a dynamic property.
template <typename W> W *indexedNamed(W *w, const char *name, int i)
{
    w->setObjectName(QString::fromLatin1(name) + u'_' + QString::number(i));
    w->setProperty("Index", i);
    return w;
}

inline void setTextColor(QWidget *w, quint32 oleColor)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, OleColor::toQColor(oleColor));
    p.setColor(QPalette::Text, OleColor::toQColor(oleColor));
    p.setColor(QPalette::ButtonText, OleColor::toQColor(oleColor));
    w->setPalette(p);
}

} // namespace DialogSupport

class QCheckBox;
class QEvent;
class QFont;
class QMenu;
class QAction;
class ImagingCtl;
class ToggleButton;
class clsImxPanImage;

namespace DialogSupport {

// Routes both views' mouse events to the panning object while zoom-to-fit is not ticked, the view
// under the mouse as the master; the returned pointer goes to that view.
void connectPanning(ImagingCtl *before, ImagingCtl *after, clsImxPanImage *pan, QCheckBox *zoomToFit);
// Ticked: both views fitted, offsets 0, default pointer; cleared: actual size, pannable.
void applyZoomToFit(ImagingCtl *before, ImagingCtl *after, bool fit);
// Pops the menu up with the given actions hidden, and shows them again afterwards.
void popUpWithout(QMenu *menu, std::initializer_list<QAction *> hidden, const QPoint &globalPos);
// F1 in the menu: the help id of the highlighted item ("HelpContextID"), else fallback; true when
// the event was that key.
bool menuHelpKey(QMenu *menu, QEvent *event, qint32 fallback, const std::function<void(qint32)> &showHelp);
// The smaller font of the dialogs' captions and figures that must fit beside the views.
QFont smallFont(const QWidget *dialog);
// The Peek button: held down, the after view shows the picture without the dialog's adjustment.
ToggleButton *peekButton(QWidget *parent, const char *name, const QString &toolTip);

} // namespace DialogSupport
