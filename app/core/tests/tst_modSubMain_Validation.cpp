/*
 * Tests the input checks that answer true or false and explain a refusal in a critical message
 * box: paths, number ranges and plain numbers. MessageBoxAnswers takes the boxes, so a test can
 * compare count, text, title and style without a user. Refusals asked for quietly, and accepted
 * input, must leave the count at 0. Some arguments are also outputs, so the tests look at what
 * title, prompt and format hold after the call.
 */
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"
#include "platform/VolumeTable.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// The prompt is compared for valid paths too: it then holds the quoted path and two line breaks
// with no reason after them.
struct PathCase { const char *label; QString path; bool valid; QString prompt; };
class ValidatePathEntry : public ::testing::TestWithParam<PathCase> {};

TEST_P(ValidatePathEntry, GivesTheFirstReasonInACriticalBox)
{
    const PathCase &c = GetParam();
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    QString title = u"Output Folder"_s;
    // The old text must be gone after the call, which shows that the prompt is replaced and not
    // extended.
    QString prompt = u"stale"_s;
    EXPECT_EQ(modSubMain::ValidatePathEntry(c.path, title, false, false, prompt), c.valid);
    EXPECT_EQ(prompt, c.prompt);
    if (c.valid) {
        EXPECT_EQ(answers.count(), 0);
        return;
    }
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, c.prompt);
    EXPECT_EQ(answers.last().title, u"Output Folder"_s);
    EXPECT_EQ(answers.last().style, MsgBox::vbCritical | MsgBox::vbOKOnly);
}

// The limit counts the leading slash: "/" and 259 letters make 260 and pass, one more letter makes
// 261 and fails. Blanks count as no entry, so nothing is quoted. "C:\" is refused for its name and
// not for lacking a full path, unlike "photos/in", so the order of the checks shows in the text.
INSTANTIATE_TEST_SUITE_P(Cases, ValidatePathEntry, ::testing::Values(
    PathCase{"RootPasses", u"/"_s, true, u"'/'\r\n\r\n"_s},
    PathCase{"FolderPasses", u"/tmp/photos/"_s, true, u"'/tmp/photos/'\r\n\r\n"_s},
    PathCase{"EmptyAsksForAPath", QString(), false, u"Please enter or select a path name."_s},
    PathCase{"BlanksAskForAPathWithoutQuotingThem", u"   "_s, false, u"Please enter or select a path name."_s},
    PathCase{"LongerThan260IsTooLong", u"/"_s + QString(260, u'a'), false,
             u"'/"_s + QString(260, u'a') + u"'\r\n\r\nThe path is too long. The maximum length is 260 characters."_s},
    PathCase{"ExactlyTheLimitIsNotTooLong", u"/"_s + QString(259, u'a'), true,
             u"'/"_s + QString(259, u'a') + u"'\r\n\r\n"_s},
    PathCase{"ForbiddenCharacter", u"/tmp/a*b/"_s, false, u"'/tmp/a*b/'\r\n\r\nThe path name is not valid."_s},
    PathCase{"DoubledSlash", u"/tmp//b/"_s, false, u"'/tmp//b/'\r\n\r\nThe path name is not valid."_s},
    PathCase{"RelativePath", u"photos/in"_s, false,
             u"'photos/in'\r\n\r\nPlease enter a 'Full Path' (ex. /FolderName/)."_s},
    PathCase{"DriveLetterIsRelativeHere", u"C:\\"_s, false, u"'C:\\'\r\n\r\nThe path name is not valid."_s}),
    [](const auto &info) { return std::string(info.param.label); });

// A title of "?" is replaced by the program's title in the caller's variable, even in a quiet
// call. The second call therefore starts with the title the first one left behind.
TEST(ValidatePathEntryOptions, QuietAndTheProgramTitle)
{
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    QString title = u"?"_s;
    QString prompt;
    EXPECT_FALSE(modSubMain::ValidatePathEntry(u"rel"_s, title, false, true, prompt));
    EXPECT_EQ(title, u"Pelmora"_s);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_FALSE(modSubMain::ValidatePathEntry(u"rel"_s, title, false, false, prompt));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, u"Pelmora"_s);
}

TEST(ValidatePathEntryOptions, AFolderWhereNoVolumeIsMountedLiesOnTheRoot)
{
    // A mount table that knows only a USB stick elsewhere: "/" is still a volume, so a folder where
    // nothing is mounted lies on the root file system and passes the device check.
    const QString table = QDir::tempPath() + u"/mountinfo"_s;
    const QString stick = QDir::tempPath() + u"/usb"_s;
    QDir().mkpath(stick);
    QFile f(table);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("36 1 8:17 / %1 rw - vfat /dev/sdb1 rw\n").arg(stick).toUtf8());
    // Closing writes the buffered line out, so the table is complete on disk before VolumeTable is
    // pointed at it.
    f.close();
    VolumeTable::setMountInfoFile(table);
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    QString title = u"t"_s;
    QString prompt;
    // Checked with EXPECT and not ASSERT, so a failure still reaches the line that takes the
    // test's mount table away again.
    EXPECT_TRUE(modSubMain::ValidatePathEntry(u"/media/usb/"_s, title, false, true, prompt));
    EXPECT_EQ(answers.count(), 0);
    VolumeTable::setMountInfoFile({});
}

// The value may arrive as a number, as text or as nothing, hence the QVariant.
struct RangeCase { const char *label; QVariant value; bool valid; };
class ValidateRange : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ValidateRange, AcceptsBothEndsAndRefusesTheRest)
{
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    // A format of "-1" asks for the default and comes back as "0.00", which also shapes both
    // limits in the prompt. The unit is empty here, which leaves the blank before the full stop.
    QString format = u"-1"_s;
    EXPECT_EQ(modSubMain::ValidateRange(GetParam().value, 0, 255, QString(), u"Factor"_s, format, false),
              GetParam().valid);
    EXPECT_EQ(format, u"0.00"_s);
    if (GetParam().valid) {
        EXPECT_EQ(answers.count(), 0);
        return;
    }
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"Please enter a number between 0.00 and 255.00 ."_s);
    EXPECT_EQ(answers.last().title, u"Factor"_s);
    EXPECT_EQ(answers.last().style, MsgBox::vbCritical | MsgBox::vbOKOnly);
}

// Both ends are allowed. As 0 lies inside 0 to 255, the last three rows prove that empty text, a
// word and a missing value are not read as 0, which would pass.
INSTANTIATE_TEST_SUITE_P(Cases, ValidateRange, ::testing::Values(
    RangeCase{"LowEnd", QVariant(0), true},
    RangeCase{"HighEndAsText", QVariant(u"255"_s), true},
    RangeCase{"AboveTheEnd", QVariant(u"255.5"_s), false},
    RangeCase{"Negative", QVariant(-0.5), false},
    RangeCase{"EmptyText", QVariant(QString()), false},
    RangeCase{"AWord", QVariant(u"abc"_s), false},
    RangeCase{"NoValue", QVariant(), false}),
    [](const auto &info) { return std::string(info.param.label); });

// The QVariant carries a pointer to the text box, so each call reads the text of that moment: 12
// passes, 120 exceeds 100. The quiet refusal adds no box, and the count of 1 at the end belongs to
// the last call alone.
TEST(ValidateRangeOptions, ReadsATextBoxAndStaysQuietWhenAsked)
{
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    QLineEdit box;
    box.setText(u"12"_s);
    EXPECT_TRUE(modSubMain::ValidateRange(QVariant::fromValue(&box), 1, 100, u"%"_s, u"t"_s, u"0"_s, false));
    box.setText(u"120"_s);
    EXPECT_FALSE(modSubMain::ValidateRange(QVariant::fromValue(&box), 1, 100, u"%"_s, u"t"_s, u"0"_s, true));
    EXPECT_EQ(answers.count(), 0);
    EXPECT_FALSE(modSubMain::ValidateRange(QVariant::fromValue(&box), 1, 100, u"%"_s, u"t"_s, u"0"_s, false));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, u"Please enter a number between 1 and 100 %."_s);
}

// Blanks around a number and a sign are accepted, but the whole text must be numeric: "12a" is
// refused and not read as 12.
TEST(ValidateNumeric, AsksForANumber)
{
    MessageBoxAnswers answers;
    answers.answerDefaultsSilently(true);
    EXPECT_TRUE(modSubMain::ValidateNumeric(u"12.5"_s, u"Speed"_s));
    EXPECT_TRUE(modSubMain::ValidateNumeric(u" -3 "_s, u"Speed"_s));
    EXPECT_EQ(answers.count(), 0);
    for (const QString &text : {QString(), u"12a"_s, u"abc"_s}) {
        EXPECT_FALSE(modSubMain::ValidateNumeric(text, u"Speed"_s)) << text.toStdString();
        EXPECT_EQ(answers.last().prompt, u"Please enter a numeric value."_s);
        EXPECT_EQ(answers.last().title, u"Speed"_s);
        EXPECT_EQ(answers.last().style, MsgBox::vbCritical | MsgBox::vbOKOnly);
    }
}

} // namespace
