#pragma once
#include <QByteArray>
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>

#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"

// Drives the dialogs' modal windows from a test: the action runs inside the window's own event loop
// once the window is shown, as a user's clicks and keys would.
namespace DialogDriver {

// Runs action on the next modal window that opens after this call (not the one active now).
inline void whenModal(std::function<void(QWidget *)> action) { ModalScript::whenModal(std::move(action)); }

// The named child, or null (the test asserts).
template <typename W> W *child(QWidget *w, const char *name)
{
    return w ? w->findChild<W *>(QString::fromLatin1(name)) : nullptr;
}

// Clicks (or double-clicks) the entry showing text in the item view inside w.
void clickItem(QWidget *w, const QString &text, Qt::KeyboardModifiers mods = {});
void doubleClickItem(QWidget *w, const QString &text);
// Ticks the check box of the entry showing text.
void tickItem(QWidget *w, const QString &text);

// Replaces the text of a line edit by typing, as a user would.
using UserInput::typeInto;

// Walks the window's Tab order with real key events on the focused widget: forward into the look-in
// list ("PathView1") and on out of it, then Shift+Tab back into it and out of it the other way. Fails
// the test where the focus never arrives or cannot leave.
void walkTabOrderThroughLookIn(QWidget *dlg);
// Gives the look-in list the focus, presses the key there and tells whether the press reached the
// window itself (where the window's own key handling and its default button answer it).
bool keyFromLookInReachesWindow(QWidget *dlg, Qt::Key key, Qt::KeyboardModifiers mods = {});

// A real temporary folder tree for a test.
class TempTree
{
public:
    TempTree();
    QString root() const;                       // with its trailing "/"
    QString path(const QString &rel) const { return root() + rel; }
    QString folder(const QString &rel);         // made, with its trailing "/"
    QString file(const QString &rel, const QByteArray &bytes = "x");
    QString picture(const QString &rel, const QImage &img, const char *format, int quality = 85);

private:
    QTemporaryDir m_dir;
};

} // namespace DialogDriver
