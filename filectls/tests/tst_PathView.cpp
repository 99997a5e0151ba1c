// filectls/tests/tst_PathView.cpp
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include "FileTree.h"
#include "filectls/FileCtlsSupport.h"
#include "filectls/PathView.h"
#include "platform/PropertyBag.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// Every test starts with its own folder tree, host window and PathView, and the signals arrive in
// one log. Since the log keeps order, tests clear it just before the action under test and compare
// what follows, so a missing, extra or reordered signal fails.
class PathViewTest : public ::testing::Test
{
protected:
    // The signals are connected after InitProperties, so whatever that call may raise stays out of
    // the log. The host is the view's parent and deletes it, which is why pv has no cleanup of its
    // own.
    void SetUp() override
    {
        pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        // The shortcut tests look for a row pointing at this folder, so it has to exist even on a
        // machine without one.
        QDir().mkpath(pictures);
        deep = t.folder(u"A/B"_s);
        volume = ZxFileCtlsV3::detail::VolumeRoot(t.root());
        pv = new PathView(&host);
        pv->InitProperties();
        pv->resize(300, 24);
        // The bool is formatted as a number: PathChange(1) for true, PathChange(0) for false.
        QObject::connect(pv, &PathView::PathChange, [this](bool &root) { log << u"PathChange(%1)"_s.arg(root); });
        QObject::connect(pv, &PathView::DriveChange, [this](QString &drive) { log << u"DriveChange("_s + drive + u")"_s; });
        QObject::connect(pv, &PathView::PropertyChanged, [this](const QString &k) { log << u"Changed("_s + k + u")"_s; });
    }
    QComboBox *combo() const { return pv->findChild<QComboBox *>(u"imgcmbPathList"_s); }
    // Gives -1 when no row has exactly this text, so callers must check before using it as a row.
    int rowOf(const QString &text) const { return combo()->findText(text); }
    // Opens the drop-down and clicks the row, as a user picks it.
    void pick(int row)
    {
        // The popup has to be open first, because the click position comes from the row's
        // rectangle in the laid-out view.
        combo()->showPopup();
        QAbstractItemView *v = combo()->view();
        const QRect r = v->visualRect(v->model()->index(row, 0));
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, r.center());
    }
    // The folder rows below the tree's volume down to the tree's "A/B".
    QStringList foldersOfDeep() const { return deep.mid(volume.size()).split(u'/', Qt::SkipEmptyParts); }

    FileTree t;
    QWidget host;
    PathView *pv = nullptr;
    QString pictures, deep, volume;
    QStringList log;
};

// The path is set while the view is still hidden, so this covers a list that is filled on show,
// with the drive as the one thing reported.
TEST_F(PathViewTest, FirstShowBuildsVolumesFoldersAndShortcutsAndReportsTheVolume)
{
    pv->setCurrPath(deep);
    log.clear();
    host.show();
    EXPECT_EQ(log, QStringList({u"DriveChange("_s + volume + u")"_s}));
    EXPECT_EQ(combo()->itemText(0), u"/"_s);
    const QStringList folders = foldersOfDeep();
    // The volume row is found by its stored path, in the form UnPreparePath gives, not by its
    // display text. The folder checks below count from it.
    const int volumeRow = combo()->findData(clsFileTool::UnPreparePath(volume), Qt::UserRole);
    ASSERT_GE(volumeRow, 0);
    for (int n = 0; n < folders.size(); ++n) {
        EXPECT_EQ(combo()->itemText(volumeRow + 1 + n), folders[n]);
        // The second user role holds the depth below the volume: the first folder has 1, the next
        // 2.
        EXPECT_EQ(combo()->itemData(volumeRow + 1 + n, Qt::UserRole + 1).toInt(), n + 1);
    }
    // The deepest folder is selected. With four folders under the volume they fill volumeRow + 1
    // to volumeRow + 4, and the last of these is current.
    EXPECT_EQ(combo()->currentIndex(), volumeRow + int(folders.size()));
    EXPECT_EQ(combo()->currentText(), u"B"_s);
    const int shortcut = rowOf(u"Goto -> My Pictures Folder"_s);
    ASSERT_GE(shortcut, 0);
    EXPECT_EQ(combo()->itemData(shortcut, Qt::UserRole).toString(), pictures);
    EXPECT_EQ(rowOf(u"Goto -> Common Pictures Folder"_s), -1);
    EXPECT_EQ(pv->CurrPath(), deep);
}

TEST_F(PathViewTest, PickingAFolderRowGivesThePathDownToIt)
{
    pv->setCurrPath(deep);
    host.show();
    log.clear();
    // The current row is B, so the row above it is its parent A.
    pick(combo()->currentIndex() - 1);
    EXPECT_EQ(pv->CurrPath(), t.root() + u"A/"_s);
    EXPECT_EQ(log, QStringList({u"PathChange(0)"_s}));
    EXPECT_EQ(combo()->currentText(), u"A"_s);
    log.clear();
    // Picking the row that is already current must raise nothing, not even a PathChange.
    pick(combo()->currentIndex());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(PathViewTest, PickingTheRootOrAShortcutReportsTheVolumeOnlyWhenItChanges)
{
    pv->setCurrPath(deep);
    host.show();
    log.clear();
    pick(0);
    EXPECT_EQ(pv->CurrPath(), u"/"_s);
    QStringList expected;
    // The drive is reported before the path, and only if the tree was not already on the root
    // volume.
    if (volume != u"/"_s)
        expected << u"DriveChange(/)"_s;
    expected << u"PathChange(1)"_s;
    EXPECT_EQ(log, expected);
    log.clear();
    pick(rowOf(u"Goto -> My Pictures Folder"_s));
    EXPECT_EQ(pv->CurrPath(), pictures + u'/');
    EXPECT_EQ(log.last(), u"PathChange(0)"_s);
    // The view stands on "/" after the first pick, so a drive change is due only when the pictures
    // folder lies on another volume.
    EXPECT_EQ(log.filter(u"DriveChange"_s).size(), ZxFileCtlsV3::detail::VolumeRoot(pictures) != u"/"_s ? 1 : 0);
}

TEST_F(PathViewTest, CurrPathLetAcceptsOnlyAbsolutePathsAndNeverRaisesPathChange)
{
    host.show();
    log.clear();
    // An empty path, a relative one and a bare drive letter are dropped without any signal.
    for (const QString &ignored : {QString(), u"relative/dir"_s, u"C:"_s})
        pv->setCurrPath(ignored);
    EXPECT_TRUE(log.isEmpty());
    // The path goes in without its trailing slash and must come back with it.
    pv->setCurrPath(deep.chopped(1));
    EXPECT_EQ(pv->CurrPath(), deep);
    EXPECT_EQ(log.filter(u"PathChange"_s).size(), 0);
    EXPECT_EQ(log.last(), u"Changed(CurrPath)"_s);
    EXPECT_EQ(combo()->currentText(), u"B"_s);
    const int rows = combo()->count();
    log.clear();
    // Setting the same path again still announces the property, but must not add rows a second
    // time.
    pv->setCurrPath(deep);
    EXPECT_EQ(log, QStringList({u"Changed(CurrPath)"_s}));
    EXPECT_EQ(combo()->count(), rows);
}

TEST_F(PathViewTest, TypedKeysChangeNothing)
{
    pv->setCurrPath(deep);
    host.show();
    const int row = combo()->currentIndex();
    combo()->setFocus();
    // A plain combo box would jump to the row starting with "A" and move up on the arrow key. A is
    // the row above B, so either slip would show in the index.
    QTest::keyClicks(combo(), u"Ab/"_s);
    QTest::keyClick(combo(), Qt::Key_Up);
    EXPECT_EQ(combo()->currentIndex(), row);
    EXPECT_EQ(pv->CurrPath(), deep);
}

// The list keeps typed letters to itself but lets the window's own keys through: Tab and Shift+Tab
// move the focus on and back, Enter presses the default button, Esc reaches the window.
TEST(PathViewKeys, TabEnterAndEscLeaveTheList)
{
    QDialog dlg;
    auto *before = new QLineEdit(&dlg);
    auto *pv = new PathView(&dlg);
    auto *after = new QLineEdit(&dlg);
    // Creation order sets the tab order: before, the path view, after, then the button. The focus
    // checks depend on it.
    auto *ok = new QPushButton(u"OK"_s, &dlg);
    ok->setDefault(true);
    pv->setGeometry(0, 30, 300, 24);
    after->move(0, 60);
    ok->move(0, 90);
    int pressed = 0;
    QObject::connect(ok, &QPushButton::clicked, [&] { ++pressed; });
    dlg.show();
    QApplication::setActiveWindow(&dlg);
    // Focus is only reported for the active window, so the test stops here if activation fails.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    auto *combo = pv->findChild<QComboBox *>(u"imgcmbPathList"_s);

    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
    after->setFocus();
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), combo);

    QTest::keyClick(combo, Qt::Key_Return);
    QTest::keyClick(combo, Qt::Key_Enter, Qt::KeypadModifier);
    // One press comes from Return and one from the keypad's Enter. The button is not connected to
    // accept, so the dialog stays open for the Esc check.
    EXPECT_EQ(pressed, 2);
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), int(QDialog::Rejected));
}

TEST_F(PathViewTest, StoresThePathOnlyWhenItIsNotTheDefault)
{
    PropertyBag bag;
    pv->WriteProperties(bag);
    EXPECT_EQ(bag.count(), 0);
    pv->setCurrPath(deep);
    pv->WriteProperties(bag);
    // A second view reads the serialized contents, so the path must survive the full round trip
    // rather than just sit in the first view.
    PathView other;
    other.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    EXPECT_EQ(other.CurrPath(), deep);
}

} // namespace
