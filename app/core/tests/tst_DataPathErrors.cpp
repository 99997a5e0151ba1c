/*
 * Checks the single message that ShowDataPathErrors() composes from the folder error codes of
 * clsPreferences and the state of the factor table. Each case stages a folder problem, starts the
 * preferences, attaches a clsCompFactors table and compares the whole text of the box. The codes
 * arise in start(), so faults and stored switches come before it, while the table is attached
 * before the message is asked for. A last test covers a factor file that cannot be read.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "app/core/tests/PreferencesFixture.h"
#include "app/model/clsCompFactors.h"
#include "platform/FileFaults.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using FileFaults::Op;

namespace {

// The parts are compared character by character, line ends included, so a change to the composed
// text has to be made here as well.
const QString head = u"The following problem(s) occured while accessing the application's data folders:\r\n\r\n"_s;
const QString userChanged = u"The User Data Folder was changed or deleted from out side the application.\r\n"_s;
const QString rider = u"Backups, Logs, and other Temparary files may no longer be accessible.\r\n"_s;
const QString factorsMissing = u"User setting file(s) could not be found. (Original default settings will be used.)\r\n"_s;
const QString tmpChanged = u"The Temporary Data folder was changed or deleted from out side the application.\r\n"_s;

struct ErrorCase
{
    // The label also steers the test: its wording selects the fault to stage, so renaming a case
    // can change what it tests.
    const char *label;
    // Marks the table as custom although no file with custom factors was written.
    bool customFactorsWithoutFile;
    bool allSwitchesOff;
    QString expected; // empty: no message
};
void PrintTo(const ErrorCase &c, std::ostream *os) { *os << c.label; }

class DataPathErrorTexts : public PreferencesFixture, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(DataPathErrorTexts, ComposeOneMessageAboutBothFolders)
{
    const ErrorCase &c = GetParam();
    std::unique_ptr<FileFaults::Scope> faults;
    // A local copy, because a lambda cannot capture a member by name; the hook then holds its own
    // string.
    const QString program = this->program;
    const QString label = QString::fromLatin1(c.label);
    if (label.startsWith(u"ReadOnlyProgramFolder"_s)) {
        storeFolders(AppFolder_dfc, program + u"Data/"_s);
        faults = std::make_unique<FileFaults::Scope>([program](Op op, const QString &path) {
            return (op == Op::Create || op == Op::MkDir) && path.startsWith(program) ? EROFS : 0;
        });
    }
    // Searched anywhere in the label, since one case has this part at its end.
    if (label.contains(u"ChangedTemp"_s)) {
        const QString oldTemp = home + u"oldtmp/"_s;
        QDir().mkpath(oldTemp);
        storeFolders(AppDataFolder_dfc, appData, TempFolder_dfc, oldTemp);
    }
    if (label.startsWith(u"NoFolder"_s))
        faults = std::make_unique<FileFaults::Scope>([](Op op, const QString &) { return op == Op::Access ? EACCES : 0; });
    if (c.allSwitchesOff) {
        for (const char *key : {"EnableBatchBackups", "EnableBatchLogging", "TempInputEnabled"})
            store(QString::fromLatin1(key), u"False"_s);
    }
    auto p = start();
    // The fault is needed only while start() settles the folders. The codes stay in the object,
    // and the rest runs on a working file system.
    faults.reset();
    clsCompFactors table(p.get());
    table.GetDefCompFactors();
    if (c.customFactorsWithoutFile)
        table.setCompFactorsAreCustom(true);
    // The preferences receive the table's address, so the table has to live until the message has
    // been shown.
    p->setCompFactors(&table);

    MessageBoxAnswers boxes;
    boxes.answerDefaultsSilently(true);
    p->ShowDataPathErrors();
    if (c.expected.isEmpty()) {
        EXPECT_EQ(boxes.count(), 0);
        return;
    }
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, c.expected);
    EXPECT_EQ(boxes.last().title, u"Pelmora"_s) << "no title of its own: the program's name";
    EXPECT_TRUE(boxes.last().style & MsgBox::vbInformation);
    EXPECT_TRUE(boxes.last().style & MsgBox::vbMsgBoxHelpButton);
    // Three cases set this flag to true, so here it shows that reporting the missing file also
    // returns the table to not custom.
    EXPECT_FALSE(table.CompFactorsAreCustom());
}

// Parts about the user folder and the factor file merge into one text, with the rider moved to the
// end after "Also, ". Numbered problems appear only when the temporary folder adds a part of its
// own. If both folders moved, the user part speaks for both, and a changed temporary folder is not
// mentioned when backups, logging and temporary input are all off.
INSTANTIATE_TEST_SUITE_P(Cases, DataPathErrorTexts, ::testing::Values(
    ErrorCase{"NothingWrongShowsNothing", false, false, {}},
    ErrorCase{"ReadOnlyProgramFolderMovedBothFolders", false, false, head + userChanged + rider},
    ErrorCase{"NoFolderAtAll", false, false,
              head + u"Could not access the User Data folder.\r\n"
                     u"You will not be abled to save changes to default settings.\r\n"
                     u"Also, you will not be able to create backups, logs, or other temporary files.\r\n"_s},
    ErrorCase{"CustomFactorsWithoutTheirFile", true, false, head + factorsMissing},
    ErrorCase{"ReadOnlyProgramFolderAndTheFactorFileGone", true, false,
              head + userChanged + factorsMissing + u"Also, "_s + rider},
    ErrorCase{"ChangedTempFolderAlone", false, false, head + tmpChanged + rider},
    ErrorCase{"ChangedTempFolderWithAllItsUsesOff", false, true, {}},
    ErrorCase{"FactorFileGoneAndChangedTempFolder", true, false,
              head + u"Problem 1:\r\n"_s + factorsMissing + u"\r\nProblem 2:\r\n"_s + tmpChanged + rider}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(DataPathErrors, APendingFactorReadErrorIsTheUserPart)
{
    clsPreferences p;
    p.GetSettings();
    p.UpdateCurrDataPaths(false);
    {
        QFile f(p.CompFactorsFName());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("short");
    }
    clsCompFactors table(&p);
    QString name = p.CompFactorsFName();
    table.Initialize(name);
    p.setCompFactors(&table);
    MessageBoxAnswers boxes({MsgBox::vbOK});
    p.ShowDataPathErrors();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt,
              head + u"An error occured while reading the custom compression factor file.\r\n"
                     u"The factors have been reset to their original default values.\r\n"_s);
    // Showing the message uses up the error, so it is not reported a second time.
    EXPECT_FALSE(table.CustomCompFactorErr());
}

} // namespace
