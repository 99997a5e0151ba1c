/*
 * Exercises the data folder tab of the preferences window: which folders it offers, what it
 * refuses, what it asks before it accepts a folder, and what ends up in the settings. A typical
 * test prepares directories under the sandbox folder home, opens the window, enters a path with
 * specify(), queues replies in a MessageBoxAnswers and then clicks Ok, Apply or Preview. Replies
 * must be queued before the click that raises the box, and the boxes recorded are checked after
 * it. Removable and vanished volumes are imitated with a mount table written by useMounts() and
 * with injected file errors, so no real device is needed.
 */
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "app/core/tests/PreferencesWindowFixture.h"
#include "platform/FileFaults.h"
#include "platform/MessageBoxService.h"
#include "platform/VolumeTable.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

const QString crlf2 = u"\r\n\r\n"_s;

class DataFoldersTest : public PreferencesWindowFixture
{
protected:
    void TearDown() override
    {
        // The mount table set by useMounts() is shared by the whole process and lies in this
        // test's own folder, so it is dropped before the base class cleans up; otherwise the next
        // test could look volumes up in it.
        VolumeTable::setMountInfoFile({});
        PreferencesWindowFixture::TearDown();
    }
    QLineEdit *txt() const { return child<QLineEdit>(u"txtSpecifiedDataFolder"_s); }
    // Chooses "&Specify" and types the folder, as the user does.
    void specify(const QString &text)
    {
        showTab(4);
        click(u"optUserDataFolder_2"_s);
        EXPECT_TRUE(txt()->hasFocus());
        // The old text is removed and the new one typed with real key events, because setText()
        // would go past the key filter of the box.
        txt()->selectAll();
        QTest::keyClick(txt(), Qt::Key_Delete);
        QTest::keyClicks(txt(), text);
        // Shows up characters the filter swallowed. The assertion leaves only this helper, so the
        // calling test continues after a failure.
        ASSERT_EQ(txt()->text(), text);
    }
    // Mount points of our own: "/" and the given ones (mount point, file-system type).
    void useMounts(const QList<std::pair<QString, QString>> &mounts)
    {
        // The lines follow the Linux mountinfo layout: id, parent id, device number, root, mount
        // point, options, a dash, then type, source and further options. The root entry comes
        // first and is the parent of the others, so a path outside the given points still belongs
        // to a volume.
        QByteArray text = "1 0 254:0 / / rw - ext4 /dev/vda rw\n";
        int id = 2;
        for (const auto &[point, type] : mounts) {
            const QByteArray mount = QByteArray::number(id++);
            // The first pair gets id 2 and gives, for example, "2 1 254:2 / /media/x rw - vfat
            // /dev/vdb rw". Fields are split at blanks and the point is written unescaped, so it
            // must not contain any.
            text += mount + " 1 254:" + mount + " / " + QFile::encodeName(point) + " rw - " + type.toLatin1()
                    + " /dev/vdb rw\n";
        }
        QFile f(home + u"mountinfo"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closed before the name is handed over, so that the text is flushed to disk and not still
        // in the buffer of QFile.
        f.close();
        VolumeTable::setMountInfoFile(f.fileName());
    }
    QString storedFolder() const { return stored(u"SpecifiedUserDataFolderNew"_s); }
};

TEST_F(DataFoldersTest, ShowsTheCandidatesAndTheStoredChoice)
{
    open();
    EXPECT_TRUE(button(u"optUserDataFolder_0"_s)->isChecked());
    EXPECT_TRUE(button(u"optTmpDataFolder_0"_s)->isChecked());
    EXPECT_EQ(button(u"optUserDataFolder_0"_s)->text(), u"Use the \\Current-User\\Application-Data folder."_s);
    EXPECT_EQ(button(u"optUserDataFolder_1"_s)->text(), u"Use the Application's install folder."_s);
    EXPECT_EQ(button(u"optTmpDataFolder_1"_s)->text(), u"Use the System Temp Folder."_s);
    // The box shows the stored folder even while another option is chosen, so switching to it
    // starts from the last path.
    EXPECT_EQ(txt()->text(), prefs().SpecifiedUserDataFolderNew());
    EXPECT_EQ(button(u"cmdBrowseForDataFolder"_s)->toolTip(), u"Browse For Folder"_s);
}

TEST_F(DataFoldersTest, UnusableCandidateIsChosenButDisabledAndRefused)
{
    store(u"UserDataFolderTypeNew"_s, u"1"_s);
    store(u"TmpDataFolderTypeNew"_s, u"1"_s);
    // The program folder is pointed at a directory that was never created. This has to happen
    // before open(), because the window marks unusable candidates as it loads.
    clsPreferences::setProgramFolderForTests(home + u"gone/"_s);
    open();
    QAbstractButton *app = button(u"optUserDataFolder_1"_s);
    EXPECT_EQ(app->text(), u"Use the Application's install folder. <Unavailable>."_s);
    EXPECT_FALSE(app->isEnabled());
    // Still checked although disabled: the user sees which stored choice has become unusable, and
    // no other folder is picked silently.
    EXPECT_TRUE(app->isChecked());
    // An unrelated change on another tab, made to see whether the refusal below holds back only
    // the folder choice.
    click(u"optUOM_2"_s);
    {
        MessageBoxAnswers boxes{{MsgBox::vbOK}};
        click(u"cmdOk"_s);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, u"The Application folder is unavailable, choose a different folder."_s);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbCritical);
    }
    EXPECT_TRUE(win->isVisible());
    // The refusal brings the folder tab to the front, since the click on Ok may come from any
    // other tab.
    EXPECT_EQ(tabInFront(), 4);
    EXPECT_TRUE(child(u"cmdApply"_s)->isEnabled());
    // The other values are stored all the same; the folder choice is not.
    EXPECT_EQ(stored(u"UOM"_s), u"7"_s);
    EXPECT_EQ(stored(u"UserDataFolderTypeNew"_s), u"1"_s);
    click(u"optUserDataFolder_0"_s);
    click(u"cmdOk"_s);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(stored(u"UserDataFolderTypeNew"_s), u"0"_s);
    // Only the user folder was clicked. The first temporary option means "with the user data", so
    // its stored type moves from 1 to 0 together with it.
    EXPECT_EQ(stored(u"TmpDataFolderTypeNew"_s), u"0"_s);
}

TEST_F(DataFoldersTest, UnusableSystemTempIsAcceptedOnlyWhenNothingNeedsIt)
{
    // Qt takes the temp directory from TMPDIR on Unix, so naming a directory that does not exist
    // makes the system temp option unavailable.
    qputenv("TMPDIR", QFile::encodeName(home + u"no-temp"_s));
    open();
    EXPECT_FALSE(child(u"optTmpDataFolder_1"_s)->isEnabled());
    showTab(4);
    // A disabled button ignores mouse clicks, so the state is set directly.
    button(u"optTmpDataFolder_1"_s)->setChecked(true); // as a stored choice would
    {
        MessageBoxAnswers boxes{{MsgBox::vbOK}};
        click(u"cmdApply"_s);
        EXPECT_EQ(boxes.prompts(), QStringList{u"The system Temp folder is unavailable, choose a different folder."_s});
    }
    showTab(3);
    // The folder choice stays as it was refused above. These three clicks alone make the
    // difference, and Ok then accepts the unavailable folder.
    for (const char *box : {"chkEnableBatchBackups", "chkEnableBatchLogging", "chkTempInputEnabled"})
        click(QString::fromLatin1(box));
    click(u"cmdOk"_s);
    EXPECT_FALSE(win->isVisible());
    // 3 is the type stored for the system temp folder.
    EXPECT_EQ(stored(u"TmpDataFolderTypeNew"_s), u"3"_s);
}

struct RefusalCase
{
    // Becomes the last part of the test name, so it has to be unique among the cases and free of
    // blanks and punctuation.
    const char *label;
    QString typed;
    QString prompt;
    bool pasted = false; // the key filter would refuse a character of it
};

class SpecifiedFolderRefusal : public DataFoldersTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(SpecifiedFolderRefusal, KeepsTheFocusInTheBoxAndStoresNothing)
{
    const RefusalCase &c = GetParam();
    const QString before = stored(u"SpecifiedUserDataFolderNew"_s);
    open();
    if (c.pasted) {
        // Empties the box and leaves the focus in it, ready for the paste.
        specify({});
        QGuiApplication::clipboard()->setText(c.typed);
        QTest::keyClick(txt(), Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(txt()->text(), c.typed);
    } else {
        specify(c.typed);
    }
    MessageBoxAnswers boxes{{MsgBox::vbOK}};
    // Leaving the box for Preview checks it; the refused click previews nothing.
    click(u"cmdDataFolderPreview"_s);
    // Exactly one box: a preview after the refusal would have added a second.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Specified Folder"_s);
    EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbExclamation);
    EXPECT_EQ(boxes.last().prompt, c.prompt);
    EXPECT_TRUE(txt()->hasFocus());
    // The whole text is selected, so the next key typed replaces the refused path.
    EXPECT_EQ(txt()->selectedText(), txt()->text());
    EXPECT_EQ(stored(u"SpecifiedUserDataFolderNew"_s), before);
}

// 302 characters with both slashes, well above the limit of 260. It already ends in a slash, so
// the prompt can quote it unchanged.
const QString longPath = u"/"_s + QString(300, u'a') + u"/"_s;

// The prompts reveal the order of the checks. 'data/x' is quoted as typed, so the full path test
// comes before the closing slash is added; '/a\b/' is quoted with that slash, so the test for
// valid characters comes after it. Three blanks count as no path at all.
INSTANTIATE_TEST_SUITE_P(Cases, SpecifiedFolderRefusal, ::testing::Values(
    RefusalCase{"Blank", u"   "_s, u"Please enter or select a path name."_s},
    RefusalCase{"Relative", u"data/x"_s, u"'data/x'"_s + crlf2 + u"Please enter a 'Full Path' (ex. /FolderName/)."_s},
    RefusalCase{"TooLong", longPath, u"'"_s + longPath + u"'"_s + crlf2 + u"The path is too long. The maximum length is 260 characters."_s},
    RefusalCase{"PastedBackslash", u"/a\\b"_s, u"'/a\\b/'"_s + crlf2 + u"The path name is not valid."_s, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DataFoldersTest, LeavingForBrowseCancelOrHelpDoesNotCheck)
{
    open();
    // This is a path the check refuses with a message, so a check made on leaving the box would
    // show up in the count below.
    specify(u"data/x"_s);
    MessageBoxAnswers none;
    click(u"cmdHelp"_s);
    EXPECT_EQ(lastHelpId(), 3005);
    // Escape closes the browse dialog without a choice, so the bad path stays in the box for the
    // click on Cancel.
    DialogDriver::whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    click(u"cmdBrowseForDataFolder"_s);
    click(u"cmdCancel"_s);
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(win->isVisible());
}

TEST_F(DataFoldersTest, CleanedFolderIsCreatedOnYesAndStored)
{
    // Only the parent is made here; the last directory is left for the window to create.
    QDir().mkpath(home + u"data"_s);
    open();
    // Three things are cleaned: the outer blanks go, the double slash becomes one, and a closing
    // slash is added. The question and the stored value both show the result, data/pm/.
    specify(u"  "_s + home + u"data//pm  "_s);
    MessageBoxAnswers boxes{{MsgBox::vbYes}};
    click(u"cmdOk"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Specified Folder"_s);
    EXPECT_EQ(boxes.last().prompt, u"The directory '"_s + home + u"data/pm/' does not exist."_s + crlf2
                                       + u"Do you want to created it?"_s);
    EXPECT_FALSE(win->isVisible());
    EXPECT_TRUE(QFileInfo(home + u"data/pm"_s).isDir());
    EXPECT_EQ(storedFolder(), home + u"data/pm/"_s);
    EXPECT_EQ(stored(u"UserDataFolderTypeNew"_s), u"2"_s);
    // The temporary folder follows the user folder here too, so both types become 2.
    EXPECT_EQ(stored(u"TmpDataFolderTypeNew"_s), u"2"_s);
}

TEST_F(DataFoldersTest, ChangeOfCaseIsAChangeOfFolder)
{
    QDir().mkpath(home + u"Data"_s);
    store(u"SpecifiedUserDataFolderNew"_s, home + u"Data/"_s);
    store(u"UserDataFolderTypeNew"_s, u"2"_s);
    store(u"TmpDataFolderTypeNew"_s, u"2"_s);
    // With a batch open, a change of folder brings up a notice. That notice is the evidence that
    // the new spelling counted as a change.
    openBatch();
    open();
    specify(home + u"data/"_s);
    // The file system tells the names apart: "data" is another folder, to be made, and a change.
    MessageBoxAnswers boxes{{MsgBox::vbYes, MsgBox::vbOK}};
    click(u"cmdOk"_s);
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_TRUE(boxes.shown()[0].prompt.contains(u"does not exist"_s));
    EXPECT_TRUE(boxes.shown()[1].prompt.startsWith(u"Data Folder changes can not be made"_s));
    EXPECT_EQ(storedFolder(), home + u"data/"_s);
}

TEST_F(DataFoldersTest, NoToTheCreationQuestionStoresNothing)
{
    const QString before = storedFolder();
    open();
    specify(home + u"new/"_s);
    MessageBoxAnswers boxes{{MsgBox::vbNo}};
    click(u"cmdOk"_s);
    EXPECT_EQ(boxes.count(), 1);
    EXPECT_TRUE(win->isVisible());
    EXPECT_FALSE(QFileInfo::exists(home + u"new"_s));
    EXPECT_EQ(storedFolder(), before);
    // The type must stay too; a stored 2 would point at a folder that was never accepted.
    EXPECT_NE(stored(u"UserDataFolderTypeNew"_s), u"2"_s);
}

TEST_F(DataFoldersTest, RemovableVolumeIsQuestionedWithNoAsItsDefault)
{
    // A folder whose real path lies under /media: the volume rules call it removable.
    QTemporaryDir card(u"/media/pelmora-test-XXXXXX"_s);
    // Creating the directory needs write access to /media, which many machines do not give, so the
    // test is skipped there and does not fail.
    if (!card.isValid())
        GTEST_SKIP() << "/media cannot be written here";
    // The slash is added here because the window stores the path with one, and the comparisons
    // below are exact.
    const QString folder = card.path() + u"/"_s;
    useMounts({{card.path(), u"vfat"_s}});
    open();
    specify(folder);
    const QString question = u"'"_s + folder + u"'  is a removable disk. Using a removable disk for the data folder is not recommended."_s
                             + crlf2 + u"Do you want to continue anyway?"_s;
    {
        MessageBoxAnswers boxes{{MsgBox::vbNo}};
        click(u"cmdApply"_s);
        ASSERT_EQ(boxes.count(), 1);
        EXPECT_EQ(boxes.last().prompt, question);
        EXPECT_EQ(boxes.last().title, u"Data Folder"_s);
        // The default button is looked up by its index. It has to be No, so that a hasty Enter
        // does not accept a removable disk.
        EXPECT_EQ(boxes.last().buttons.value(boxes.last().defaultIndex).result, MsgBox::vbNo);
        EXPECT_NE(storedFolder(), folder);
    }
    {
        // The same click asks again, because the refused folder was never stored; this time Yes
        // stores it.
        MessageBoxAnswers boxes{{MsgBox::vbYes}};
        click(u"cmdApply"_s);
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_EQ(storedFolder(), folder);
    }
    // Applying the same folder again asks nothing.
    MessageBoxAnswers none;
    click(u"cmdOk"_s);
    EXPECT_EQ(none.count(), 0);
    EXPECT_FALSE(win->isVisible());
}

TEST_F(DataFoldersTest, VolumeThatWentAwayIsRefused)
{
    const QString volume = home + u"vol"_s;
    QDir().mkpath(volume + u"/Data"_s);
    useMounts({{volume, u"ext4"_s}});
    const QString before = storedFolder();
    open();
    specify(volume + u"/Data/"_s);
    click(u"optUOM_1"_s); // the box passed its check while the volume was there
    showTab(0);
    // The device is pulled: its mount point stays, but nothing on it can be reached.
    FileFaults::Scope gone([volume](FileFaults::Op, const QString &path) {
        return path.startsWith(volume) ? ENODEV : 0;
    });
    MessageBoxAnswers boxes{{MsgBox::vbCancel}};
    click(u"cmdOk"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_TRUE(boxes.last().prompt.contains(u"not accessible"_s)) << boxes.last().prompt.toStdString();
    EXPECT_TRUE(win->isVisible());
    EXPECT_EQ(tabInFront(), 4);
    // The window returns from tab 0 to the folder tab and puts the focus on the path that failed.
    EXPECT_TRUE(txt()->hasFocus());
    EXPECT_EQ(storedFolder(), before);
    // The other settings are written even though the folder was refused.
    EXPECT_EQ(stored(u"UOM"_s), u"5"_s);
}

struct DeferredCase
{
    const char *label;
    bool batchOpen;
    bool changed;
    // Expected result: true only where a batch is open and the folder choice has changed as well.
    bool notice;
};

class DeferredNotice : public DataFoldersTest, public ::testing::WithParamInterface<DeferredCase> {};

TEST_P(DeferredNotice, IsGivenOnlyForAChangeWithABatchOpen)
{
    const DeferredCase &c = GetParam();
    if (c.batchOpen)
        openBatch();
    open();
    showTab(4);
    // Moves only the temporary folder to the system temp directory; that alone counts as a data
    // folder change.
    if (c.changed)
        click(u"optTmpDataFolder_1"_s);
    MessageBoxAnswers boxes;
    // An unexpected box gets its default reply and cannot block the test; the count below then
    // reports it.
    boxes.answerDefaultsSilently(true);
    click(u"cmdOk"_s);
    EXPECT_FALSE(win->isVisible());
    ASSERT_EQ(boxes.count(), c.notice ? 1 : 0);
    if (c.notice) {
        EXPECT_EQ(boxes.last().prompt, u"Data Folder changes can not be made to an open batch. Your \r\n"
                                       u"changes will be applied to the next batch you open."_s);
        EXPECT_EQ(boxes.last().title, u"Preferences"_s);
        EXPECT_EQ(boxes.last().style & MsgBox::iconMask, MsgBox::vbInformation);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DeferredNotice, ::testing::Values(
    DeferredCase{"ChangedWithBatch", true, true, true},
    DeferredCase{"ChangedWithoutBatch", false, true, false},
    DeferredCase{"UnchangedWithBatch", true, false, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DataFoldersTest, PreviewShowsTheFoldersWithTheirFreeSpace)
{
    open();
    showTab(4);
    const QString appData = prefs().AppDataFolder(UserDataFolder_dfc);
    MessageBoxAnswers boxes{{MsgBox::vbOK, MsgBox::vbOK}};
    click(u"cmdDataFolderPreview"_s);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().title, u"Selected Folders"_s);
    // The amount of free space differs from machine to machine, so only its form is matched:
    // digits with separators, an optional blank and a unit, as in "12.5 GB".
    const QString free = u"\r\n  \\(Free Disk Space: [0-9.,]+ ?[A-Za-z]+\\)"_s;
    // The paths are escaped because a dot in them would otherwise match any character. The anchors
    // at both ends make sure that the box holds nothing else.
    const QRegularExpression expected(u"^User Data Folder:\r\n>"_s + QRegularExpression::escape(appData) + free
                                      + u"\r\n\r\nTemporary Data Folder:\r\n>"_s
                                      + QRegularExpression::escape(appData + u"Temp/"_s) + free + u"$"_s);
    EXPECT_TRUE(expected.match(boxes.last().prompt).hasMatch()) << boxes.last().prompt.toStdString();

    // A specified folder that does not exist yet (or is no full path) has no free space to show.
    click(u"optUserDataFolder_2"_s);
    txt()->setText(home + u"not-yet/"_s);
    click(u"cmdDataFolderPreview"_s);
    // The temporary folder lies under the user folder, so both lines turn unavailable together.
    EXPECT_EQ(boxes.last().prompt,
              u"User Data Folder:\r\n>-<Unavailable>\r\n\r\nTemporary Data Folder:\r\n>-<Unavailable>"_s);
}

TEST_F(DataFoldersTest, BrowsedFolderComesBackWithItsSlashAndTheCurrentFolderStays)
{
    QDir().mkpath(home + u"Photos"_s);
    const QString current = QDir::currentPath();
    open();
    specify(home + u"Photos"_s);
    QString caption;
    // The reference to caption stays valid because the click below returns only after the dialog
    // has closed. Return accepts the folder the dialog opened with, so the result also shows that
    // it started from the path in the box.
    DialogDriver::whenModal([&](QWidget *dlg) {
        caption = dlg->windowTitle();
        QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg, Qt::Key_Return);
    });
    click(u"cmdBrowseForDataFolder"_s);
    EXPECT_EQ(caption, u"Select User Data Folder"_s);
    EXPECT_EQ(txt()->text(), home + u"Photos/"_s);
    EXPECT_TRUE(button(u"optUserDataFolder_2"_s)->isChecked());
    // The current directory belongs to the whole process; if browsing moved it, relative paths
    // elsewhere would resolve differently.
    EXPECT_EQ(QDir::currentPath(), current);
}

} // namespace
