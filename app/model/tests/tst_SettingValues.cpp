/*
 * Checks how single settings are read from and written to the settings file. The read tests put
 * raw text into one section and let a SettingsReader convert it into a member that already holds a
 * value: a missing key gives the default, while a text that does not convert leaves the member as
 * it was. The write tests let a SettingsWriter go out of scope first, because it writes the file
 * when it ends, and then look at the stored text.
 */
#include <QFile>
#include <QLocale>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/model/SettingValues.h"
#include "platform/SettingsStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"UserPreferences"_s;

// Stores the raw text without going through SettingsWriter, so the read tests can use texts that
// the writer would not produce.
void store(const QString &key, const QString &text)
{
    StoredSettings::write(section, key, text);
}

// The label becomes part of the test's name, so it must be unique within the suite and hold only
// letters and digits.
struct BoolCase { const char *label; QString text; bool start; bool expected; };
class ReadBool : public ::testing::TestWithParam<BoolCase> {};

TEST_P(ReadBool, ReadsWordsInAnyCaseAndNumbers)
{
    const BoolCase &c = GetParam();
    store(u"Flag"_s, c.text);
    bool member = c.start;
    // The default is the opposite of the start value, so a text that should leave the member alone
    // cannot pass by falling back to the default: "maybe" starts at true with default false and
    // must stay true.
    SettingsReader(section).readBool(u"Flag"_s, member, !c.start);
    EXPECT_EQ(member, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadBool, ::testing::Values(
    BoolCase{"TrueWord", u"True"_s, false, true},
    BoolCase{"LowerCaseTrue", u"true"_s, false, true},
    BoolCase{"UpperCaseFalse", u"FALSE"_s, true, false},
    BoolCase{"MinusOneIsTrue", u"-1"_s, false, true},
    BoolCase{"ZeroIsFalse", u"0"_s, true, false},
    BoolCase{"AnyOtherNumberIsTrue", u"7"_s, false, true},
    BoolCase{"AWordLeavesTheMemberUnchanged", u"maybe"_s, true, true},
    BoolCase{"EmptyTextLeavesTheMemberUnchanged", QString(), false, false}),
    [](const auto &info) { return std::string(info.param.label); });

// Both widths read the same text, because the limits differ: 40000 is above 32767 and leaves the
// 16-bit member at 99, but fits into 32 bits. 3000000000 is above 2147483647 and fits neither.
struct IntCase { const char *label; QString text; qint32 expected16; qint32 expected32; };
class ReadIntegers : public ::testing::TestWithParam<IntCase> {};

// The members start at 99; a text that does not convert leaves them there.
TEST_P(ReadIntegers, ConvertDecimalTextOrLeaveTheMember)
{
    const IntCase &c = GetParam();
    store(u"Number"_s, c.text);
    qint16 small = 99;
    qint32 large = 99;
    // The default 1 is neither the start value nor an expected result, so using it by mistake
    // would fail in each case.
    SettingsReader(section).readInt16(u"Number"_s, small, 1);
    SettingsReader(section).readInt32(u"Number"_s, large, 1);
    EXPECT_EQ(small, c.expected16);
    EXPECT_EQ(large, c.expected32);
}

// 2.5 gives 2 because a half goes to the even neighbour; rounding halves up would give 3.
INSTANTIATE_TEST_SUITE_P(Cases, ReadIntegers, ::testing::Values(
    IntCase{"Plain", u"28800"_s, 28800, 28800},
    IntCase{"Negative", u"-5"_s, -5, -5},
    IntCase{"Spaces", u" 12 "_s, 12, 12},
    IntCase{"HalfRoundsToEven", u"2.5"_s, 2, 2},
    IntCase{"TooLargeForSixteenBits", u"40000"_s, 99, 40000},
    IntCase{"TooLargeForBoth", u"3000000000"_s, 99, 99},
    IntCase{"SmallestSixteenBit", u"-32768"_s, -32768, -32768},
    IntCase{"Word", u"seven"_s, 99, 99}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SettingValues, MissingValuesGiveTheDefault)
{
    // Each start value differs from the default passed below, so a member left untouched would be
    // noticed.
    bool flag = false;
    qint16 small = 5;
    qint32 large = 5;
    float single = 5;
    QString text = u"x"_s;
    const SettingsReader reader(section);
    reader.readBool(u"None"_s, flag, true);
    reader.readInt16(u"None"_s, small, 3);
    reader.readInt32(u"None"_s, large, 28800);
    reader.readSingle(u"None"_s, single, 0.01f);
    reader.readText(u"None"_s, text, QString());
    EXPECT_TRUE(flag);
    EXPECT_EQ(small, 3);
    EXPECT_EQ(large, 28800);
    EXPECT_FLOAT_EQ(single, 0.01f);
    EXPECT_EQ(text, QString());
    // A stored empty text is a value, not a missing one.
    store(u"Empty"_s, QString());
    // The start text and the default both differ from the stored one, so the result can only come
    // from the store.
    text = u"x"_s;
    reader.readText(u"Empty"_s, text, u"default"_s);
    EXPECT_EQ(text, QString());
}

TEST(SettingValues, WritesBooleansAsWordsAndSinglesWithSevenDigitsInTheUserFormat)
{
    {
        // The inner block ends the writer, and with it the file is written; the reads below depend
        // on that.
        SettingsWriter writer(section);
        writer.writeBool(u"On"_s, true);
        writer.writeBool(u"Off"_s, false);
        writer.writeInt16(u"Small"_s, -12);
        writer.writeInt32(u"Large"_s, 1554000);
        writer.writeSingle(u"Fraction"_s, 1.0f / 3.0f);
        writer.writeSingle(u"Big"_s, 1234567.0f);
    }
    EXPECT_EQ(StoredSettings::read(section, u"On"_s), u"True"_s);
    EXPECT_EQ(StoredSettings::read(section, u"Off"_s), u"False"_s);
    EXPECT_EQ(StoredSettings::read(section, u"Small"_s), u"-12"_s);
    EXPECT_EQ(StoredSettings::read(section, u"Large"_s), u"1554000"_s);
    // Seven significant digits: a third becomes 0.3333333, and 1234567 just fits without an
    // exponent.
    EXPECT_EQ(StoredSettings::read(section, u"Fraction"_s), u"0.3333333"_s);
    EXPECT_EQ(StoredSettings::read(section, u"Big"_s), u"1234567"_s);
    float single = 0;
    SettingsReader(section).readSingle(u"Fraction"_s, single, 0);
    EXPECT_FLOAT_EQ(single, 0.3333333f);
}

TEST(SettingValues, SinglesUseTheUserDecimalSeparator)
{
    // The default locale belongs to the whole process, so the test sets it back to C at its end;
    // otherwise later tests would write and read decimal commas.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        SettingsWriter writer(section);
        writer.writeSingle(u"Pct"_s, 0.25f);
        writer.writeSingle(u"Large"_s, 12345.5f);
    }
    EXPECT_EQ(StoredSettings::read(section, u"Pct"_s), u"0,25"_s);
    // The comma is the decimal separator; the thousands are not grouped, so it is not 12.345,5.
    EXPECT_EQ(StoredSettings::read(section, u"Large"_s), u"12345,5"_s);
    float v = 0;
    SettingsReader(section).readSingle(u"Pct"_s, v, 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    store(u"Bad"_s, u"abc"_s);
    // The default is 1, so a member still at 0.25 shows that neither the word nor 1e300, far above
    // the largest float of about 3.4e38, replaced it.
    SettingsReader(section).readSingle(u"Bad"_s, v, 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    store(u"Huge"_s, u"1e300"_s);
    SettingsReader(section).readSingle(u"Huge"_s, v, 1);
    EXPECT_FLOAT_EQ(v, 0.25f);
    QLocale::setDefault(QLocale::c());
}

TEST(SettingValues, AWriterWritesTheFileOnceWhenItEndsAlsoOnAnException)
{
    // Opens the file anew on each call, so it shows what is on disk at that moment and not what
    // the writer still holds.
    const auto fileText = [] {
        QFile f(SettingsStore::fileName(SettingsStore::programTitle()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    try {
        SettingsWriter writer(section);
        writer.writeInt32(u"ModemSpeedKBps"_s, 56000);
        writer.writeBool(u"MaximizeOnStartUp"_s, true);
        EXPECT_FALSE(fileText().contains("ModemSpeedKBps"));
        // Leaving the try block destroys the writer before the handler runs, so both values must
        // be in the file afterwards although the block did not finish.
        throw std::runtime_error("a later step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(fileText().contains("ModemSpeedKBps=56000"));
    EXPECT_TRUE(fileText().contains("MaximizeOnStartUp=True"));
}

} // namespace
