/*
 * Tests the name dialog behind EditName by driving its real window. GetValidName blocks until that
 * window closes, so each test first hands the user's actions to whenModal and only then makes the
 * call. Refusals appear as message boxes, which MessageBoxAnswers answers and records, so a test
 * can check their number, text, title and icon. The table covers the rules for accepting a name;
 * the separate tests cover path length, keys the box ignores and the ways of leaving without OK.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "DialogDriver.h"
#include "filedialogs/EditName.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using namespace DialogDriver;

namespace {

// Types text into the name box of the open name dialog and presses Enter; when a refusal is expected
// the dialog stays open and is then cancelled.
void typeAndEnter(const QString &text, bool thenCancel)
{
    // The action runs later, inside the dialog's event loop, so it captures text and thenCancel by
    // value.
    whenModal([=](QWidget *dlg) {
        auto *txt = child<QLineEdit>(dlg, "txtName");
        ASSERT_NE(txt, nullptr);
        txt->selectAll();
        // The old name is deleted explicitly because an empty text sends no keys and would
        // otherwise leave it standing.
        QTest::keyClick(txt, Qt::Key_Delete);
        QTest::keyClicks(txt, text);
        QTest::keyClick(txt, Qt::Key_Return);
        if (thenCancel) {
            // After a refusal the dialog must still be open with the trimmed text in the box.
            // Cancel then closes it, without which GetValidName would not return.
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(txt->text(), text.trimmed());
            QTest::mouseClick(child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
        }
    });
}

} // namespace

struct NameCase
{
    // The label becomes part of the test's name, so it must be unique and hold only letters,
    // digits and underscores.
    const char *label;
    EValidateNameOptions option;
    QString oldName;
    QString typed;
    QString expectedName;    // "" when refused
    QString expectedPrompt;  // the refusal, %1 standing for the folder
};

// Makes googletest print the label of a failing case instead of the raw bytes of the struct.
inline void PrintTo(const NameCase &c, std::ostream *os) { *os << c.label; }

class GetValidName : public ::testing::TestWithParam<NameCase> {};

TEST_P(GetValidName, AcceptsOrRefusesTheTypedName)
{
    const NameCase &c = GetParam();
    TempTree tree;
    const QString folder = tree.folder(u"f"_s);
    tree.file(u"f/a.jpg"_s);
    tree.file(u"f/other.jpg"_s);
    tree.folder(u"f/New Folder"_s);
    // Two names that differ only in case need a case-sensitive file system; elsewhere the second
    // call would open the first file again.
    tree.file(u"f/twin"_s);
    tree.file(u"f/Twin"_s);
    MessageBoxAnswers answers;
    // An answer is queued only where a refusal is expected; the accepted cases check below that no
    // box appeared at all.
    if (!c.expectedPrompt.isEmpty())
        answers.queue(MsgBox::vbOK);
    typeAndEnter(c.typed, !c.expectedPrompt.isEmpty());
    // The folder is passed without its trailing slash, while the expected prompts contain it, so
    // the test also covers the joining of folder and name.
    const QString got = EditName().GetValidName(c.oldName, tree.root() + u"f"_s, u"Rename File"_s, true, c.option);
    EXPECT_EQ(got, c.expectedName);
    if (c.expectedPrompt.isEmpty()) {
        EXPECT_EQ(answers.count(), 0);
        return;
    }
    ASSERT_EQ(answers.count(), 1);
    // %1 becomes the folder with its slash, so "'%1a:b'" expects the full path ending in "f/a:b".
    // A prompt without %1 stays as it is.
    EXPECT_EQ(answers.last().prompt, c.expectedPrompt.arg(folder));
    EXPECT_EQ(answers.last().title, u"Rename Error"_s);
    // The mask leaves only the icon bits, so the buttons in the style do not affect the
    // comparison.
    EXPECT_EQ(answers.last().style & MsgBox::iconMask, MsgBox::vbCritical);
}

// Case changes are tested both ways: a.jpg may become A.JPG because no other file has that name,
// while twin may not become Twin, which is a separate file in the tree.
INSTANTIATE_TEST_SUITE_P(Cases, GetValidName, ::testing::Values(
    NameCase{"SpacesAroundAreTrimmed", ValidateRenamezx, u"a.jpg"_s, u"  b.jpg  "_s, u"b.jpg"_s, {}},
    NameCase{"OwnNameIsAccepted", ValidateRenamezx, u"a.jpg"_s, u"a.jpg"_s, u"a.jpg"_s, {}},
    NameCase{"OtherCaseOfOwnNameIsAccepted", ValidateRenamezx, u"a.jpg"_s, u"A.JPG"_s, u"A.JPG"_s, {}},
    NameCase{"OtherCaseThatIsAnotherFileIsRefused", ValidateRenamezx, u"twin"_s, u"Twin"_s, {},
             u"Cannot rename 'twin' to 'Twin', the name already exists.\r\n\r\nSpecify a different name."_s},
    NameCase{"NameOfAnotherItemIsRefused", ValidateRenamezx, u"a.jpg"_s, u"other.jpg"_s, {},
             u"Cannot rename 'a.jpg' to 'other.jpg', the name already exists.\r\n\r\nSpecify a different name."_s},
    NameCase{"EmptyNameIsInvalid", ValidateRenamezx, u"a.jpg"_s, u""_s, {},
             u"'%1'\r\n\r\nThe above name is invalid."_s},
    NameCase{"ColonPassesTypingButNotOk", ValidateNewNamezx, u"n"_s, u"a:b"_s, {},
             u"'%1a:b'\r\n\r\nThe above name is invalid."_s},
    NameCase{"BackslashPassesTypingButNotOk", ValidateNewNamezx, u"n"_s, u"a\\b"_s, {},
             u"'%1a\\b'\r\n\r\nThe above name is invalid."_s},
    NameCase{"RemovedItemIsOutOfDate", ValidateRenamezx, u"gone.jpg"_s, u"new.jpg"_s, {},
             u"'%1gone.jpg' is not accessible.\r\n\r\nThis File was moved, removed or renamed, but the\r\n"
             "file-system directory has not yet been updated."_s},
    NameCase{"NewNameThatExistsNamesTheProposal", ValidateNewNamezx, u"New Folder (2)"_s, u"New Folder"_s, {},
             u"Cannot rename 'New Folder (2)' to 'New Folder', the name already exists.\r\n\r\n"
             "Specify a different name."_s},
    NameCase{"NewNameIsAccepted", ValidateNewNamezx, u"New Folder (2)"_s, u"Holiday"_s, u"Holiday"_s, {}}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(GetValidName, TooLongPathIsRefused)
{
    TempTree tree;
    MessageBoxAnswers answers({MsgBox::vbOK});
    // The name alone has 260 characters, before the folder is put in front of it.
    const QString longName = QString(260, u'n');
    typeAndEnter(longName, true);
    EXPECT_EQ(EditName().GetValidName(u"a"_s, tree.root(), u"New"_s, false, ValidateNewNamezx), QString());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, tree.root() + longName + u"\r\n\r\nThe Path Name is too long"_s);
}

TEST(GetValidName, ForbiddenCharactersCannotBeTyped)
{
    TempTree tree;
    whenModal([](QWidget *dlg) {
        auto *txt = child<QLineEdit>(dlg, "txtName");
        EXPECT_EQ(txt->selectedText(), u"old"_s);   // the whole name is selected at start
        txt->clear();
        // Seven of the typed characters are dropped. The colon and the backslash stay, and it is
        // OK that refuses them, as the table's cases show.
        QTest::keyClicks(txt, u"a\"*/<>?|b:\\c"_s);
        EXPECT_EQ(txt->text(), u"ab:\\c"_s);
        QTest::mouseClick(child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
    });
    EditName().GetValidName(u"old"_s, tree.root(), u"Caption"_s);
}

TEST(GetValidName, EveryWayOutButOkReturnsEmpty)
{
    TempTree tree;
    const QString caption = u"Rename Output File"_s;
    // The three ways are Escape, the Cancel button and closing the window. Text is typed first, so
    // an empty result proves that the typed name was discarded.
    for (int way = 0; way < 3; ++way) {
        whenModal([=](QWidget *dlg) {
            EXPECT_EQ(dlg->windowTitle(), caption);
            auto *txt = child<QLineEdit>(dlg, "txtName");
            QTest::keyClicks(txt, u"typed"_s);
            if (way == 0)
                QTest::keyClick(txt, Qt::Key_Escape);
            else if (way == 1)
                QTest::mouseClick(child<QPushButton>(dlg, "cmdCancel"), Qt::LeftButton);
            else
                dlg->close();
        });
        // The number of the way is added to the failure message, because all three share this
        // line.
        EXPECT_EQ(EditName().GetValidName(u"a"_s, tree.root(), caption), QString()) << way;
    }
}
