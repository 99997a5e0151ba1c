/*
 * Opens the save dialog modally, plays a user's keys and clicks into it, and checks what the
 * FileDialog object reports afterwards. Each test builds a Saving, may change fd, and passes run()
 * an action that receives the open dialog. The action works on child widgets found by object name
 * and has to leave the dialog closed. Results such as Cancel() and ReturnFileName() are read after
 * run() has returned. Where questions are expected, a MessageBoxAnswers object holds the replies
 * and records the prompts, so a test can prove both that a question came up and that none did.
 */
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "filedialogs/FileDialog.h"
#include "filedialogs/FileCtls.h"
#include "filedialogs/FileDialogEnums.h"
#include "platform/HelpService.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

// The label mentions *.jpeg, but only the part after the bar counts: .JPG is the sole listed type,
// which is why typing photo.jpeg is refused in the table below.
const QString jpegOnly = u"Jpeg (*.jpg;*.jpeg)|.JPG"_s;
// Index 0 selects the Jpeg entry and index 1 the *.* entry, which has no extension to add to a
// bare name.
const QString jpegOrAll = u"Jpeg (*.jpg)|.JPG|All Files (*.*)|*.*"_s;

// One prepared dialog over its own temporary folder. fd is declared after tree, so it is destroyed
// first and the folder outlives the dialog.
struct Saving
{
    TempTree tree;
    QString shown;
    FileDialog fd;
    Saving(const QString &filter = jpegOnly, qint16 index = 0, qint32 flags = UseClientHelpFile)
    {
        // The returned path ends in a slash; the tests append names such as exists.jpg to it
        // directly.
        shown = tree.folder(u"shown"_s);
        tree.file(u"shown/exists.jpg"_s);
        tree.folder(u"shown/sub"_s);
        fd.setCaption(u"Save Image As"_s);
        fd.setFilter(filter);
        fd.setFilterIndex(index);
        // The flags argument replaces the default as a whole, so a test that passes another flag
        // also loses UseClientHelpFile.
        fd.setFileDialogFlags(flags);
        fd.setHelpFile(u"/nowhere/Pelmora.chm"_s);
        fd.setHelpContextId(3700);
        fd.setInitialFolder(shown);
        // No file of this name is created, so accepting the proposal raises no replace question.
        fd.setDefaultSaveFileName(u"proposed.jpg"_s);
    }
    // The action has to be registered before ShowSave(), because control comes back from that call
    // only after the dialog has closed.
    void run(const std::function<void(QWidget *)> &action)
    {
        whenModal(action);
        fd.ShowSave();
    }
};

// Return is sent to the name box itself, so the test takes the keyboard path to Save and not a
// click on the button.
void enterName(QWidget *dlg, const QString &text)
{
    typeInto(child<QLineEdit>(dlg, "txtFileName"), text);
    QTest::keyClick(child<QLineEdit>(dlg, "txtFileName"), Qt::Key_Return);
}

// Ends an action whatever the outcome. A dialog that accepted the name is already hidden and is
// left alone; one that stayed open is cancelled, as otherwise run() would not return.
void cancelIfOpen(QWidget *dlg)
{
    if (dlg->isVisible())
        QTest::mouseClick(child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
}

} // namespace

struct SaveUiCase
{
    const char *label;
    QString filter;
    qint16 filterIndex;
    QString typed;
    // Replies to the message boxes, in the order in which they come up.
    QList<qint32> answers;
    QString expectedFile;    // empty: the dialog stays open
    QString expectedExt;
    QStringList expectedPrompts;  // %1 stands for the shown folder
};
// Makes a failing case print its label instead of a dump of the struct's bytes.
inline void PrintTo(const SaveUiCase &c, std::ostream *os) { *os << c.label; }

class SaveDialogName : public ::testing::TestWithParam<SaveUiCase> {};

// Runs one row from typing to result. An empty expectedFile stands for refusal, so it decides
// three things: the dialog is still visible after Return, Cancel() is true once the action has
// cancelled it, and name, extension and folder all come back empty.
TEST_P(SaveDialogName, IsCheckedBeforeItIsAccepted)
{
    const SaveUiCase &c = GetParam();
    Saving s(c.filter, c.filterIndex);
    MessageBoxAnswers answers(c.answers);
    s.run([&](QWidget *dlg) {
        enterName(dlg, c.typed);
        EXPECT_EQ(dlg->isVisible(), c.expectedFile.isEmpty());
        cancelIfOpen(dlg);
    });
    EXPECT_EQ(s.fd.Cancel(), c.expectedFile.isEmpty());
    EXPECT_EQ(s.fd.ReturnFileName(), c.expectedFile);
    EXPECT_EQ(s.fd.ReturnFileExt(), c.expectedExt);
    EXPECT_EQ(s.fd.ReturnFolder(), c.expectedFile.isEmpty() ? QString() : s.shown);
    // The temporary folder's path is known only at run time, so it is put into the prompts here
    // and not in the table.
    QStringList expected;
    for (const QString &p : c.expectedPrompts)
        expected << p.arg(s.shown);
    EXPECT_EQ(answers.prompts(), expected);
}

// Compared character for character, line breaks included. The second literal needs no prefix:
// adjacent literals are joined first, and the suffix then applies to the whole.
const QString noExtQuestion = u"You have not specified a file extension. Without an extension, the file may unusable."
                              "\r\n\r\nDo you want to continue anyway?"_s;

// The rows also fix the order of the steps. Typing exists under jpegOnly gives a prompt about
// exists.jpg, so the extension is added before the file is looked up. With jpegOrAll and index 1,
// photo stays bare and the extension question comes instead. The lambda turns labels into test
// names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SaveDialogName, ::testing::Values(
    SaveUiCase{"NameGetsTheTypesExtension", jpegOnly, 0, u"photo"_s, {}, u"photo.jpg"_s, u"jpg"_s, {}},
    SaveUiCase{"TypedExtensionIsKept", jpegOnly, 0, u"photo.JPG"_s, {}, u"photo.JPG"_s, u"JPG"_s, {}},
    SaveUiCase{"ExtensionOutsideTheListIsRefused", jpegOnly, 0, u"photo.jpeg"_s, {MsgBox::vbOK}, {}, {},
               {u"photo.jpeg\r\n\r\nUnsupported image format."_s}},
    SaveUiCase{"NoExtensionYesKeepsTheBareName", jpegOrAll, 1, u"photo"_s, {MsgBox::vbYes}, u"photo"_s, u""_s,
               {noExtQuestion}},
    SaveUiCase{"NoExtensionNoKeepsTheDialog", jpegOrAll, 1, u"photo"_s, {MsgBox::vbNo}, {}, {}, {noExtQuestion}},
    SaveUiCase{"ExistingFileYesReplaces", jpegOnly, 0, u"exists"_s, {MsgBox::vbYes}, u"exists.jpg"_s, u"jpg"_s,
               {u"'%1exists.jpg'\r\n\r\nFile already exists, do you want to replace it?"_s}},
    SaveUiCase{"ExistingFileNoKeepsTheDialog", jpegOnly, 0, u"exists.jpg"_s, {MsgBox::vbNo}, {}, {},
               {u"'%1exists.jpg'\r\n\r\nFile already exists, do you want to replace it?"_s}},
    SaveUiCase{"MissingFolderIsPathNotFound", jpegOnly, 0, u"nosuch/"_s, {MsgBox::vbOK}, {}, {},
               {u"'nosuch/'\r\n\r\nPath not found."_s}},
    SaveUiCase{"InvalidNameIsRefused", jpegOnly, 0, u"a*b.jpg"_s, {MsgBox::vbOK}, {}, {},
               {u"'%1a*b.jpg'\r\n\r\nThe above name is invalid."_s}}),
    [](const auto &info) { return std::string(info.param.label); });

// A typed name that matches a folder is navigation, not a file name: sub moves the list to
// shown/sub/ and nothing is saved, so the later cancel is what ends the dialog.
TEST(SaveDialog, TypedFolderIsShownAndTheDialogStays)
{
    Saving s;
    s.run([&](QWidget *dlg) {
        enterName(dlg, u"sub"_s);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_EQ(child<FolderView>(dlg, "FolderView1")->CurrFolder(), s.shown + u"sub/"_s);
        cancelIfOpen(dlg);
    });
    EXPECT_TRUE(s.fd.Cancel());
}

TEST(SaveDialog, SelectedFileAsksBeforeReplacing)
{
    Saving s;
    MessageBoxAnswers answers({MsgBox::vbYes});
    s.run([&](QWidget *dlg) {
        // A single click only copies the name into the box; it does not accept it.
        clickItem(child<QWidget>(dlg, "FolderView1"), u"exists.jpg"_s);
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFileName")->text(), u"exists.jpg"_s);
        // Return goes to the list this time, which must lead to the same check as Return in the
        // name box.
        QTest::keyClick(child<QWidget>(dlg, "FolderView1"), Qt::Key_Return);
        cancelIfOpen(dlg);
    });
    EXPECT_EQ(answers.count(), 1);
    EXPECT_FALSE(s.fd.Cancel());
    EXPECT_EQ(s.fd.ReturnFileName(), u"exists.jpg"_s);
}

TEST(SaveDialog, DoubleClickedFileSavesAfterTheReplaceQuestion)
{
    Saving s;
    MessageBoxAnswers answers({MsgBox::vbYes});
    s.run([&](QWidget *dlg) {
        doubleClickItem(child<QWidget>(dlg, "FolderView1"), u"exists.jpg"_s);
        cancelIfOpen(dlg);
    });
    // Exactly one question, although a double click also contains the press that selects the file.
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(s.fd.ReturnFileName(), u"exists.jpg"_s);
}

// Guards against saving under the name last clicked in the list. The box goes from exists.jpg to
// exists after four backspaces, then to exists-new, and the dialog adds .jpg on saving.
TEST(SaveDialog, EditedNameIsSavedNotTheEarlierSelection)
{
    Saving s;
    MessageBoxAnswers answers;
    s.run([&](QWidget *dlg) {
        clickItem(child<QWidget>(dlg, "FolderView1"), u"exists.jpg"_s);
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        txt->setFocus();   // by the Tab key, not a click: the list's flag stays until the user types
        // Puts the cursor behind the last character, so that the backspaces remove exactly the
        // four characters of .jpg.
        QTest::keyClick(txt, Qt::Key_End);
        QTest::keyClick(txt, Qt::Key_Backspace);
        QTest::keyClick(txt, Qt::Key_Backspace);
        QTest::keyClick(txt, Qt::Key_Backspace);
        QTest::keyClick(txt, Qt::Key_Backspace);
        QTest::keyClicks(txt, u"-new"_s);
        QTest::keyClick(txt, Qt::Key_Return);
        cancelIfOpen(dlg);
    });
    EXPECT_EQ(answers.count(), 0);   // no replace question for a file the user never named
    EXPECT_EQ(s.fd.ReturnFileName(), u"exists-new.jpg"_s);
}

TEST(SaveDialog, DelInTheNameBoxEditsTheText)
{
    Saving s;
    MessageBoxAnswers answers;
    s.run([&](QWidget *dlg) {
        // QApplication::focusWidget(), used further down, returns null unless one of the
        // application's windows is active.
        QApplication::setActiveWindow(dlg);
        clickItem(child<QWidget>(dlg, "FolderView1"), u"exists.jpg"_s);
        auto *txt = child<QLineEdit>(dlg, "txtFileName");
        txt->setFocus();
        QTest::keyClick(txt, Qt::Key_Home);
        QTest::keyClick(txt, Qt::Key_Delete);
        EXPECT_EQ(txt->text(), u"xists.jpg"_s);
        // Checked before a reply is queued, so a delete question raised by the name box would show
        // up here.
        EXPECT_EQ(answers.count(), 0);
        // In the list itself Del deletes the selected file after the confirmation.
        answers.queue(MsgBox::vbNo);
        clickItem(child<QWidget>(dlg, "FolderView1"), u"exists.jpg"_s);
        // The key goes to whichever widget got the focus from the click, as a real key press
        // would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        cancelIfOpen(dlg);
    });
    // A fatal check, because last() on the next line needs a recorded prompt.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().prompt.contains(u"exists.jpg"_s));
    // The answer was No, so the file must still be on disk.
    EXPECT_TRUE(QFileInfo::exists(s.shown + u"exists.jpg"_s));
}

TEST(SaveDialog, EscDoesNothingAndTheCloseBoxCancels)
{
    Saving s;
    s.fd.setCreateThumbNail(false);
    s.run([&](QWidget *dlg) {
        // A QDialog normally closes on Escape; this dialog has to stay open.
        QTest::keyClick(child<QLineEdit>(dlg, "txtFileName"), Qt::Key_Escape);
        EXPECT_TRUE(dlg->isVisible());
        auto *chk = child<QCheckBox>(dlg, "chkCreateThumbNail");
        // Aims at the indicator near the left edge, since the middle of a wide check box can lie
        // outside the area that reacts to clicks.
        QTest::mouseClick(chk, Qt::LeftButton, {}, QPoint(6, chk->height() / 2));
        dlg->close();
    });
    EXPECT_TRUE(s.fd.Cancel());
    EXPECT_EQ(s.fd.ReturnFileName(), QString());
    EXPECT_TRUE(s.fd.CreateThumbNail());   // the box's last state, also after a cancel
}

TEST(SaveDialog, TheKeyboardLeavesTheLookInList)
{
    Saving s;
    s.run([&](QWidget *dlg) {
        walkTabOrderThroughLookIn(dlg);
        // The key must travel on from the list to the window, where Escape again has no effect.
        EXPECT_TRUE(keyFromLookInReachesWindow(dlg, Qt::Key_Escape));
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_TRUE(keyFromLookInReachesWindow(dlg, Qt::Key_Enter, Qt::KeypadModifier));
        cancelIfOpen(dlg);
    });
    // Enter pressed the default button, Save, with the proposed name.
    EXPECT_FALSE(s.fd.Cancel());
    EXPECT_EQ(s.fd.ReturnFileName(), u"proposed.jpg"_s);
    EXPECT_EQ(s.fd.ReturnFolder(), s.shown);
}

TEST(SaveDialog, FlagsHideTheThumbNailBoxAndTheHelp)
{
    Saving s(jpegOrAll, 0, HideThumbNailCtls_ofd);
    s.fd.setCreateThumbNail(true);
    HelpService::setHandler([](const HelpService::Request &) { return true; });
    // The last request is shared by the whole process; one left by an earlier test would make the
    // final check fail.
    HelpService::clearLastRequest();
    s.run([&](QWidget *dlg) {
        EXPECT_FALSE(child<QCheckBox>(dlg, "chkCreateThumbNail")->isVisible());
        EXPECT_FALSE(child<QPushButton>(dlg, "cmdHelp")->isVisible());
        QTest::keyClick(child<QLineEdit>(dlg, "txtFileName"), Qt::Key_F1);
        cancelIfOpen(dlg);
    });
    // Hiding the box must not reset the value set before the dialog opened.
    EXPECT_TRUE(s.fd.CreateThumbNail());
    EXPECT_FALSE(HelpService::lastRequest().has_value());
}

TEST(SaveDialog, HelpAndFreeSpaceAreShownWithTheClientHelpFile)
{
    Saving s;
    HelpService::setHandler([](const HelpService::Request &) { return true; });
    s.run([&](QWidget *dlg) {
        EXPECT_EQ(dlg->windowTitle(), u"Save Image As"_s);
        // The proposal starts out fully selected, so the first typed character replaces it.
        EXPECT_EQ(child<QLineEdit>(dlg, "txtFileName")->selectedText(), u"proposed.jpg"_s);
        auto *free = child<QLabel>(dlg, "lblFreeDiskSpace");
        EXPECT_TRUE(free->isVisible());
        EXPECT_TRUE(free->text().startsWith(u"(Free Disk Space:"_s)) << free->text().toStdString();
        EXPECT_TRUE(free->text().endsWith(u")"_s));
        QTest::mouseClick(child<QPushButton>(dlg, "cmdHelp"), Qt::LeftButton);
        cancelIfOpen(dlg);
    });
    const auto req = HelpService::lastRequest();
    // Fatal, because the optional is dereferenced in the lines that follow.
    ASSERT_TRUE(req);
    EXPECT_EQ(req->helpFile, u"/nowhere/Pelmora.chm"_s);
    EXPECT_EQ(req->contextId, 3700);
}

TEST(SaveDialog, MissingInitialFolderStartsInAFallBack)
{
    Saving s;
    // Overrides the folder set by the constructor with one this test never creates.
    s.fd.setInitialFolder(s.tree.path(u"gone/"_s));
    s.run([&](QWidget *dlg) {
        // Which folder is chosen is left open; it only has to be an existing directory.
        EXPECT_TRUE(QFileInfo(child<FolderView>(dlg, "FolderView1")->CurrFolder()).isDir());
        cancelIfOpen(dlg);
    });
    EXPECT_NE(s.fd.InitialFolder(), s.tree.path(u"gone/"_s));
}

TEST(SaveDialog, TypedRelativePathIsTakenFromTheFolderShown)
{
    Saving s;
    // The process's current folder lies elsewhere and holds a "sub" folder of its own.
    s.tree.folder(u"sub"_s);
    MessageBoxAnswers answers;
    s.run([&](QWidget *dlg) {
        // Changed while the dialog is open. Resolving against the process's folder would now find
        // the other sub directly under the root, so only the folder check below tells the two
        // apart.
        ASSERT_TRUE(QDir::setCurrent(s.tree.root()));
        enterName(dlg, u"sub/photo.jpg"_s);
        cancelIfOpen(dlg);
    });
    EXPECT_EQ(answers.prompts(), QStringList());
    EXPECT_FALSE(s.fd.Cancel());
    EXPECT_EQ(s.fd.ReturnFolder(), s.shown + u"sub/"_s);
    EXPECT_EQ(s.fd.ReturnFileName(), u"photo.jpg"_s);
}
