/*
 * Drives the modal folder browser through its own widgets and checks what the caller gets back,
 * what the window shows and what changes on disk. A test gives browse() a lambda; browse()
 * registers it with whenModal and then blocks in BrowseForFolder, so the lambda clicks, types and
 * checks while the window is up, and has to end by closing it. The returned folder and the cancel
 * state are read after that. Message boxes take their answers from a MessageBoxAnswers queue
 * filled beforehand, and a TempTree supplies the folders.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "filedialogs/FolderBrowserLists.h"
#include "filedialogs/FolderDialog.h"
#include "platform/HelpService.h"
#include "platform/Twips.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/UserInput.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

const QString pictureFilter = u"Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|Portable Network Graphics (*.png)|.PNG|"
                              "All Files (*.*)|*.*"_s;

// Browses from initial; action runs inside the window.
QString browse(const QString &initial, const std::function<void(QWidget *)> &action, bool *cancel = nullptr)
{
    // Each call has its own dialog, so no setting or result of an earlier call carries over.
    FolderDialog fd;
    fd.setInitialFolder(initial);
    fd.setCaption(u"Select Output Folder"_s);
    fd.setFilter(pictureFilter);
    fd.setHelpFile(u"/nowhere/Pelmora.chm"_s);
    fd.setHelpContextId(3775);
    // Has to come before BrowseForFolder, which does not return until the window is closed.
    whenModal(action);
    fd.BrowseForFolder();
    // Tests that don't ask for the cancel state leave the pointer null.
    if (cancel)
        *cancel = fd.Cancel();
    return fd.ReturnFolder();
}

DirListBox *dirList(QWidget *dlg) { return child<DirListBox>(dlg, "Dir1"); }

// Clicks the entry of the directory list that shows path.
void clickEntry(QWidget *dlg, const QString &path)
{
    DirListBox *dir = dirList(dlg);
    for (int row = 0; row < dir->count(); ++row)
        if (dir->item(row)->data(Qt::UserRole).toString() == path) {
            // The rectangle is in viewport coordinates and item views take their mouse events
            // there, so the centre needs no conversion.
            const QRect r = dir->visualItemRect(dir->item(row));
            QTest::mouseClick(dir->viewport(), Qt::LeftButton, {}, r.center());
            return;
        }
    // ADD_FAILURE does not end the test: the action goes on and still reaches the step that closes
    // the window.
    ADD_FAILURE() << "no entry " << path.toStdString();
}

using UserInput::click;

} // namespace

TEST(BrowseForFolder, OkReturnsTheFolderShownWithItsSlash)
{
    TempTree tree;
    tree.folder(u"Photos/2024"_s);
    // Starts as true so that the false checked below can only come from the dialog.
    bool cancel = true;
    const QString got = browse(tree.path(u"Photos"_s), [&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), u"Select Output Folder"_s);
        clickEntry(dlg, tree.path(u"Photos/2024"_s));
        EXPECT_EQ(dirList(dlg)->Path(), tree.path(u"Photos/2024"_s));
        QTest::keyClick(dirList(dlg), Qt::Key_Return);
    }, &cancel);
    EXPECT_FALSE(cancel);
    // The returned folder ends in a slash, while the list's Path() above is compared without one.
    EXPECT_EQ(got, tree.path(u"Photos/2024/"_s));
    // Accepting also makes the chosen folder the current folder of the whole process.
    EXPECT_EQ(QDir::currentPath(), tree.path(u"Photos/2024"_s));
}

TEST(BrowseForFolder, CancelEscAndCloseBoxReturnNothing)
{
    TempTree tree;
    // Round 0 presses the button, round 1 sends Esc to the directory list and round 2 closes the
    // window itself; the streamed number tells which one failed.
    for (int way = 0; way < 3; ++way) {
        bool cancel = false;
        const QString got = browse(tree.root(), [way](QWidget *dlg) {
            if (way == 0)
                click(dlg, "cmdCancel");
            else if (way == 1)
                QTest::keyClick(dirList(dlg), Qt::Key_Escape);
            else
                dlg->close();
        }, &cancel);
        EXPECT_TRUE(cancel) << way;
        EXPECT_EQ(got, QString()) << way;
    }
}

TEST(BrowseForFolder, MissingInitialFolderStartsInAFallBack)
{
    TempTree tree;
    QString shown;
    browse(tree.path(u"gone/"_s), [&](QWidget *dlg) {
        shown = dirList(dlg)->Path();
        click(dlg, "cmdOK");
    });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_TRUE(QFileInfo(shown).isDir());
    // Path() has no closing slash, so the missing folder is written without one too; with a slash
    // the two would differ whatever the dialog did.
    EXPECT_NE(shown, tree.path(u"gone"_s));
}

TEST(BrowseForFolder, ShowFilesWidensTheWindowAndListsReadOnly)
{
    TempTree tree;
    // The extensions differ in case while the filter has capitals only, so listing both a.jpg and
    // b.PNG shows that matching ignores case.
    tree.file(u"a.jpg"_s);
    tree.file(u"b.PNG"_s);
    tree.file(u"c.txt"_s);
    browse(tree.root(), [&](QWidget *dlg) {
        auto *files = child<QListWidget>(dlg, "File1");
        auto *show = child<QCheckBox>(dlg, "chkShowFileList");
        EXPECT_FALSE(files->isVisible());
        EXPECT_FALSE(child<QWidget>(dlg, "FilterView1")->isVisible());
        // A twip is 1/1440 inch: at 96 pixels per inch 4890 twips are 326 pixels and 8370 are 558.
        EXPECT_EQ(dlg->width(), Twips::toPixelsX(4890));
        // A check box reacts only on its mark and label, so the click goes near the left edge; the
        // middle of a wide box could miss.
        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(6, show->height() / 2));
        EXPECT_TRUE(files->isVisible());
        EXPECT_TRUE(child<QWidget>(dlg, "lblFilesInSelectedDir")->isVisible());
        EXPECT_EQ(dlg->width(), Twips::toPixelsX(8370));
        // The first type covers every supported type: the text file is not listed.
        EXPECT_EQ(static_cast<FileListBox *>(files)->names(), (QStringList{u"a.jpg"_s, u"b.PNG"_s}));
        // The list is for looking only: a click on a row must leave nothing selected.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, files->visualItemRect(files->item(0)).center());
        EXPECT_TRUE(files->selectedItems().isEmpty());
        QTest::mouseClick(show, Qt::LeftButton, {}, QPoint(6, show->height() / 2));
        EXPECT_EQ(dlg->width(), Twips::toPixelsX(4890));
        click(dlg, "cmdCancel");
    });
}

TEST(BrowseForFolder, PopUpMenuOffersRenameAndDeleteBelowTheRootOnly)
{
    TempTree tree;
    for (const QString &start : {u"/"_s, tree.root()}) {
        browse(start, [&](QWidget *dlg) {
            DirListBox *dir = dirList(dlg);
            QTest::mouseClick(dir->viewport(), Qt::RightButton, {}, QPoint(5, 5));
            auto *menu = child<QMenu>(dlg, "mnuFile");
            ASSERT_NE(menu, nullptr);
            // False for "/", where rename and delete have to be hidden; true for the temporary
            // folder.
            const bool below = start != u"/"_s;
            EXPECT_TRUE(child<QAction>(dlg, "mnuFileNewFolder")->isVisible());
            EXPECT_TRUE(child<QAction>(dlg, "mnuFileRefresh")->isVisible());
            EXPECT_EQ(child<QAction>(dlg, "mnuFileRenameFolder")->isVisible(), below);
            EXPECT_EQ(child<QAction>(dlg, "mnuFileDeleteFolder")->isVisible(), below);
            menu->close();
            click(dlg, "cmdCancel");
        });
    }
}

TEST(BrowseForFolder, NewProposesAFreeNameAndSelectsTheNewFolder)
{
    TempTree tree;
    // Takes the plain name, which forces the proposal on to "New Folder (2)".
    tree.folder(u"New Folder"_s);
    browse(tree.root(), [&](QWidget *dlg) {
        // Registered before the click on cmdNew, because that click returns only once the name
        // dialog has closed.
        whenModal([&](QWidget *name) {
            auto *txt = child<QLineEdit>(name, "txtName");
            EXPECT_EQ(name->windowTitle(), u"New Folder"_s);
            EXPECT_EQ(txt->text(), u"New Folder (2)"_s);
            QTest::keyClick(txt, Qt::Key_Return);
        });
        click(dlg, "cmdNew");
        EXPECT_TRUE(QFileInfo(tree.path(u"New Folder (2)"_s)).isDir());
        DirListBox *dir = dirList(dlg);
        EXPECT_EQ(dir->List(dir->ListIndex()), tree.path(u"New Folder (2)"_s));
        // Cancelling the name dialog creates nothing.
        whenModal([](QWidget *name) { QTest::keyClick(child<QLineEdit>(name, "txtName"), Qt::Key_Escape); });
        click(dlg, "cmdNew");
        // With the plain name and "(2)" both taken, "(3)" is the next free name, the one a wrongly
        // accepted dialog would have made.
        EXPECT_FALSE(QFileInfo::exists(tree.path(u"New Folder (3)"_s)));
        click(dlg, "cmdCancel");
    });
}

TEST(BrowseForFolder, NewInAReadOnlyFolderFailsBeforeAnyNameIsAsked)
{
    TempTree tree;
    const QString locked = tree.folder(u"locked"_s);
    OrdinaryUser::openUpForOthers(tree.root());
    // Owner, group and others may list and enter the folder but not write to it, so browsing works
    // and only creating in it fails.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                      | QFileDevice::ExeOther | QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    const int rc = OrdinaryUser::run([&] {
        // One answer for one message. No action is registered for a name dialog, since none may
        // appear.
        MessageBoxAnswers answers({MsgBox::vbCancel});
        browse(locked, [](QWidget *dlg) {
            click(dlg, "cmdNew");
            click(dlg, "cmdCancel");
        });
        // The style also carries other bits such as the icon, so it is masked down to the button
        // set before comparing.
        const bool asked = answers.count() == 1 && answers.last().prompt.endsWith(u"Permission Denied."_s)
            && (answers.last().style & MsgBox::buttonsMask) == MsgBox::vbRetryCancel;
        // Only this number is checked outside, so failed expectations inside the lambda are folded
        // into it; 0 means that all went well.
        return asked && QDir(locked).isEmpty() && !::testing::Test::HasFailure() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
}

TEST(BrowseForFolder, DeleteMovesToTheParentAndNoKeepsTheFolder)
{
    TempTree tree;
    tree.folder(u"doomed"_s);
    // Used in order: the first Del is answered No and leaves the folder, the second is answered
    // Yes and removes it.
    MessageBoxAnswers answers({MsgBox::vbNo, MsgBox::vbYes});
    browse(tree.path(u"doomed"_s), [&](QWidget *dlg) {
        DirListBox *dir = dirList(dlg);
        // A widget has the focus only in the active window, so the window is activated first; Del
        // acts only from the directory list.
        QApplication::setActiveWindow(dlg);
        dir->setFocus();
        ASSERT_TRUE(dir->hasFocus());
        QTest::keyClick(dir, Qt::Key_Delete);
        EXPECT_TRUE(QFileInfo(tree.path(u"doomed"_s)).isDir());
        QTest::keyClick(dir, Qt::Key_Delete);
        EXPECT_FALSE(QFileInfo::exists(tree.path(u"doomed"_s)));
        // tree.path of an empty name is the root with its slash; chopping one character gives the
        // form Path() uses.
        EXPECT_EQ(dir->Path(), tree.path(QString()).chopped(1));
        click(dlg, "cmdCancel");
    });
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().prompt, u"Are you sure you want to permanently delete the folder 'doomed'?"_s);
}

TEST(BrowseForFolder, DelOutsideTheDirectoryListDeletesNothing)
{
    TempTree tree;
    tree.folder(u"kept"_s);
    // Nothing is queued, and the count of 0 below shows that no question was asked.
    MessageBoxAnswers answers;
    browse(tree.path(u"kept"_s), [&](QWidget *dlg) {
        auto *ok = child<QPushButton>(dlg, "cmdOK");
        QApplication::setActiveWindow(dlg);
        ok->setFocus();
        ASSERT_TRUE(ok->hasFocus());
        QTest::keyClick(ok, Qt::Key_Delete);
        QTest::keyClick(child<QWidget>(dlg, "Drive1"), Qt::Key_Delete);
        click(dlg, "cmdCancel");
    });
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(QFileInfo(tree.path(u"kept"_s)).isDir());
}

TEST(BrowseForFolder, RenameRefusesAnExistingNameAndRenamesToAFreeOne)
{
    TempTree tree;
    tree.folder(u"old"_s);
    tree.folder(u"taken"_s);
    MessageBoxAnswers answers({MsgBox::vbOK});
    browse(tree.path(u"old"_s), [&](QWidget *dlg) {
        whenModal([&](QWidget *name) {
            auto *txt = child<QLineEdit>(name, "txtName");
            EXPECT_EQ(name->windowTitle(), u"Rename Folder"_s);
            txt->clear();
            QTest::keyClicks(txt, u"taken"_s);
            // The refused name keeps the same name dialog open, so the second attempt is typed
            // into it without another F2.
            QTest::keyClick(txt, Qt::Key_Return);
            EXPECT_TRUE(name->isVisible());
            txt->clear();
            QTest::keyClicks(txt, u"fresh"_s);
            QTest::keyClick(txt, Qt::Key_Return);
        });
        QTest::keyClick(dirList(dlg), Qt::Key_F2);
        EXPECT_EQ(dirList(dlg)->Path(), tree.path(u"fresh"_s));
        click(dlg, "cmdCancel");
    });
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.startsWith(u"Cannot rename 'old' to 'taken'"_s));
    EXPECT_TRUE(QFileInfo(tree.path(u"taken"_s)).isDir());
    EXPECT_TRUE(QFileInfo(tree.path(u"fresh"_s)).isDir());
}

TEST(BrowseForFolder, ClickedFolderThatVanishedShowsTheOutOfDateMessage)
{
    TempTree tree;
    tree.folder(u"gone"_s);
    MessageBoxAnswers answers({MsgBox::vbOK});
    browse(tree.root(), [&](QWidget *dlg) {
        // Removed after the list was filled, so the entry is still there to be clicked although
        // its folder is gone.
        QDir().rmdir(tree.path(u"gone"_s));
        clickEntry(dlg, tree.path(u"gone"_s));
        EXPECT_EQ(dirList(dlg)->Path(), tree.root().chopped(1));
        click(dlg, "cmdCancel");
    });
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.startsWith(u"'"_s + tree.path(u"gone"_s) + u"' is not accessible."_s));
    EXPECT_EQ(answers.last().style & MsgBox::iconMask, MsgBox::vbCritical);
}

TEST(BrowseForFolder, F1ShowsTheDialogsTopic)
{
    TempTree tree;
    HelpService::setHandler([](const HelpService::Request &) { return true; });
    browse(tree.root(), [&](QWidget *dlg) {
        QTest::keyClick(dirList(dlg), Qt::Key_F1);
        click(dlg, "cmdCancel");
    });
    // Both expected values were set in browse(); the optional is tested before it is read.
    const auto req = HelpService::lastRequest();
    ASSERT_TRUE(req);
    EXPECT_EQ(req->helpFile, u"/nowhere/Pelmora.chm"_s);
    EXPECT_EQ(req->contextId, 3775);
}

// Unlike the test with the locked folder, the name is asked for here: the folder passes the write
// test first, and the failure comes only when the folder is to be made.
TEST(BrowseForFolder, NewFolderThatCannotBeMadeTellsTheSystemsReason)
{
    TempTree tree;
    OrdinaryUser::openUpForOthers(tree.root());
    const int rc = OrdinaryUser::run([&] {
        // Made by the user who browses, so that user can take its write permission away.
        const QString target = tree.folder(u"mine"_s);
        MessageBoxAnswers answers({MsgBox::vbCancel});
        browse(target, [&](QWidget *dlg) {
            whenModal([&](QWidget *name) {
                // The folder stops being writable after its write test, while the name is asked for.
                QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
                QTest::keyClick(child<QLineEdit>(name, "txtName"), Qt::Key_Return);
            });
            click(dlg, "cmdNew");
            click(dlg, "cmdCancel");
        });
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const bool told = answers.count() == 1 && answers.last().prompt.endsWith(u"Permission Denied."_s)
            && (answers.last().style & MsgBox::buttonsMask) == MsgBox::vbRetryCancel;
        return told && QDir(target).isEmpty() && !::testing::Test::HasFailure() ? 0 : 1;
    });
    EXPECT_EQ(rc, 0);
}
