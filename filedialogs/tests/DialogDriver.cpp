/*
 * Plays the user for the dialog tests: it finds entries and controls in an open window and sends
 * them mouse and key events. The item helpers look up the view, then the entry by its text, and
 * click inside the rectangle the entry occupies. The look-in helpers work on the real keyboard
 * focus, so they make the dialog the active window first. TempTree supplies the files on disk, and
 * its paths are valid only as long as the object lives.
 */
#include "DialogDriver.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QKeyEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace DialogDriver {

namespace {

// Accepts either the view itself or a widget that contains one, in which case the first view found
// is used. A null widget gives null.
QAbstractItemView *viewIn(QWidget *w)
{
    if (auto *v = qobject_cast<QAbstractItemView *>(w))
        return v;
    return w ? w->findChild<QAbstractItemView *>() : nullptr;
}

// Lists may pad their entries (folders with a leading space): the entry's trimmed text counts.
QModelIndex indexOf(QAbstractItemView *v, const QString &text)
{
    const QAbstractItemModel *m = v->model();
    // The comparison is case-sensitive and the first match wins. Without a match the index is
    // invalid, which the callers turn into a test failure.
    for (int row = 0; row < m->rowCount(v->rootIndex()); ++row) {
        const QModelIndex i = m->index(row, 0, v->rootIndex());
        if (i.data().toString().trimmed() == text)
            return i;
    }
    return {};
}

} // namespace

void clickItem(QWidget *w, const QString &text, Qt::KeyboardModifiers mods)
{
    QAbstractItemView *v = viewIn(w);
    ASSERT_NE(v, nullptr);
    const QModelIndex i = indexOf(v, text);
    ASSERT_TRUE(i.isValid()) << text.toStdString();
    // visualRect is in viewport coordinates, so the click has to go to the viewport and not to the
    // view.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, mods, v->visualRect(i).center());
}

void doubleClickItem(QWidget *w, const QString &text)
{
    QAbstractItemView *v = viewIn(w);
    ASSERT_NE(v, nullptr);
    const QModelIndex i = indexOf(v, text);
    ASSERT_TRUE(i.isValid()) << text.toStdString();
    const QPoint at = v->visualRect(i).center();
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, at);
}

void tickItem(QWidget *w, const QString &text)
{
    QAbstractItemView *v = viewIn(w);
    ASSERT_NE(v, nullptr);
    const QModelIndex i = indexOf(v, text);
    ASSERT_TRUE(i.isValid()) << text.toStdString();
    // The check box sits at the start of the entry.
    const QRect r = v->visualRect(i);
    // An entry whose left edge is at 0 is clicked at x = 6, halfway down its height.
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, QPoint(r.left() + 6, r.center().y()));
}

namespace {

QWidget *lookIn(QWidget *dlg)
{
    QWidget *pv = child<QWidget>(dlg, "PathView1");
    return pv ? pv->findChild<QWidget *>(QStringLiteral("imgcmbPathList")) : nullptr;
}

// Presses the key on whatever has the focus, as the keyboard does, until the focus lands on target
// (true) or has gone round the whole window (false).
bool tabUntil(QWidget *dlg, QWidget *target, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // One round of the focus cannot take more steps than there are widgets, so their number ends
    // the loop when target is out of reach. If target already has the focus, no key is sent.
    const int widgets = int(dlg->findChildren<QWidget *>().size());
    for (int n = 0; n < widgets && QApplication::focusWidget() != target; ++n)
        QTest::keyClick(QApplication::focusWidget(), key, mods);
    return QApplication::focusWidget() == target;
}

// Notes whether a key press arrives at the window, including one that a child left unhandled and
// Qt passed up to its parent.
class KeySeen : public QObject
{
public:
    KeySeen(QWidget *window, int key) : m_window(window), m_key(key) { window->installEventFilter(this); }
    bool seen = false;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_window && e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == m_key)
            seen = true;
        // Returning false lets the window still handle the key, so watching does not change what
        // the dialog does.
        return false;
    }

private:
    QWidget *m_window;
    int m_key;
};

} // namespace

void walkTabOrderThroughLookIn(QWidget *dlg)
{
    QWidget *list = lookIn(dlg);
    ASSERT_NE(list, nullptr);
    // focusWidget gives null while no window of the application is active, so activation has to
    // come before any key is sent.
    QApplication::setActiveWindow(dlg);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    ASSERT_TRUE(tabUntil(dlg, list, Qt::Key_Tab, {})) << "Tab never reaches the look-in list";
    QTest::keyClick(list, Qt::Key_Tab);
    QWidget *next = QApplication::focusWidget();
    EXPECT_NE(next, list) << "Tab cannot leave the look-in list";
    ASSERT_TRUE(tabUntil(dlg, list, Qt::Key_Backtab, Qt::ShiftModifier)) << "Shift+Tab never reaches the look-in list";
    QTest::keyClick(list, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), list) << "Shift+Tab cannot leave the look-in list";
    // One Tab has to undo the Shift+Tab just made, which shows that both directions follow the
    // same order.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list) << "Tab does not come back to the look-in list";
}

bool keyFromLookInReachesWindow(QWidget *dlg, Qt::Key key, Qt::KeyboardModifiers mods)
{
    QWidget *list = lookIn(dlg);
    // A missing list gives the same false as a key that never reached the window.
    if (!list)
        return false;
    QApplication::setActiveWindow(dlg);
    list->setFocus();
    KeySeen seen(dlg, key);
    QTest::keyClick(list, key, mods);
    return seen.seen;
}

// QTemporaryDir replaces the XXXXXX with random characters, so trees of different tests do not
// collide, and removes the folder with its contents when the object is destroyed.
TempTree::TempTree()
    : m_dir(QDir::tempPath() + QStringLiteral("/tree-XXXXXX"))
{
}

QString TempTree::root() const { return m_dir.path() + QLatin1Char('/'); }

QString TempTree::folder(const QString &rel)
{
    // mkpath also makes missing parents and accepts a folder that exists. Both "f" and "f/" return
    // the root followed by "f/".
    QDir().mkpath(path(rel));
    return path(rel).endsWith(QLatin1Char('/')) ? path(rel) : path(rel) + QLatin1Char('/');
}

QString TempTree::file(const QString &rel, const QByteArray &bytes)
{
    QFile f(path(rel));
    // EXPECT is used because ASSERT cannot stand in a function that returns a value. The parent
    // folder must already exist, since opening a file does not create it.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << rel.toStdString();
    f.write(bytes);
    return path(rel);
}

QString TempTree::picture(const QString &rel, const QImage &img, const char *format, int quality)
{
    // The format comes from the argument and not from the extension in rel, so a picture can be
    // stored under a name that does not match its content.
    QImageWriter w(path(rel), format);
    w.setQuality(quality);
    EXPECT_TRUE(w.write(img)) << rel.toStdString() << " " << w.errorString().toStdString();
    return path(rel);
}

} // namespace DialogDriver
