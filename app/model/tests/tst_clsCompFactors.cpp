/*
 * Checks the compression factor table against real files at the path the preferences give. The
 * tests write a file, let a clsCompFactors load it, and look at the factors, the error flag, the
 * message boxes and what became of the file. The outcomes differ: a missing or empty file quietly
 * gives the defaults, invalid content gives the defaults and removes the file, and a failed read
 * gives the defaults but keeps it. The last test covers the hooks through which an editor watches
 * its list.
 */
#include <sys/stat.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QtEndian>
#include <gtest/gtest.h>

#include "app/core/clsPreferences.h"
#include "app/model/clsCompFactors.h"
#include "app/model/modEditCompFactors.h"
#include "platform/FileFaults.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString readError = u"An error occured while reading the custom compression factor file.\r\n"
                          u"The factors have been reset to their original default values."_s;

QString customFlag()
{
    return StoredSettings::read(u"CompressionFactors"_s, u"CompFactorsAreCustom"_s);
}

// Builds a valid file of 128 records with 6 bytes each, 768 in total: index, luminance and
// chrominance as little-endian 16-bit numbers. Record 5 starts at byte 30, with its luminance at
// 32 and its chrominance, 255 - 5 = 250, at 34. The parameter replaces that one luminance, so a
// single value can make the file invalid.
QByteArray factorFile(qint16 lumAt5 = 10)
{
    QByteArray bytes(768, '\0');
    for (int r = 0; r < 128; ++r) {
        qToLittleEndian<qint16>(qint16(r), bytes.data() + r * 6);
        qToLittleEndian<qint16>(r == 5 ? lumAt5 : qint16(r), bytes.data() + r * 6 + 2);
        qToLittleEndian<qint16>(qint16(255 - r), bytes.data() + r * 6 + 4);
    }
    return bytes;
}

class CompFactors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings are loaded and the data paths updated before the file name is asked for.
        prefs.GetSettings();
        prefs.UpdateCurrDataPaths(false);
        path = prefs.CompFactorsFName();
        ASSERT_FALSE(path.isEmpty());
    }
    void writeFactors(const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray fileBytes() const
    {
        // The marker keeps a missing file apart from an empty one, which would give an empty
        // array.
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // The checked entries follow 2 * i for luminance and 2 * i + 2 for chrominance, 64 giving 128
    // and 130, except at both ends: entry 0 is 0 and 0, and entry 127 is 253 and 255 instead of
    // 254 and 256, which would pass the limit of 255.
    void expectDefaults(const clsCompFactors &t)
    {
        EXPECT_EQ(t.LumFactor(0), 0);
        EXPECT_EQ(t.ChromFactor(0), 0);
        EXPECT_EQ(t.LumFactor(1), 2);
        EXPECT_EQ(t.ChromFactor(1), 4);
        EXPECT_EQ(t.LumFactor(64), 128);
        EXPECT_EQ(t.ChromFactor(64), 130);
        EXPECT_EQ(t.LumFactor(126), 252);
        EXPECT_EQ(t.ChromFactor(126), 254);
        EXPECT_EQ(t.LumFactor(127), 253);
        EXPECT_EQ(t.ChromFactor(127), 255);
        EXPECT_FALSE(t.CompFactorsAreCustom());
    }

    clsPreferences prefs;
    QString path;
};

TEST_F(CompFactors, WithoutAFileTheDefaultTableIsUsed)
{
    clsCompFactors t(&prefs);
    EXPECT_EQ(t.LumFactor(64), 0) << "zeros until a read";
    QString p = path;
    t.Initialize(p);
    expectDefaults(t);
    EXPECT_EQ(customFlag(), u"False"_s);
    EXPECT_EQ(t.UpBound() - t.LowBound() + 1, 128);
    EXPECT_FALSE(t.CustomCompFactorErr());
}

TEST_F(CompFactors, ASavedTableIsWrittenLittleEndianAndReadBackWithItsIndexFields)
{
    writeFactors(factorFile());
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Byte 42 is the index field of record 7. ReadWrite keeps the rest of the file, where
        // WriteOnly would empty it.
        f.seek(6 * 7);
        const char oddIndex[2] = {char(0xE8), char(0x03)}; // 1000: index fields are not checked
        f.write(oddIndex, 2);
    }
    MessageBoxAnswers none;
    clsCompFactors t(&prefs);
    t.GetUserCompFactors();
    EXPECT_TRUE(t.CompFactorsAreCustom());
    EXPECT_EQ(t.LumFactor(5), 10);
    EXPECT_EQ(t.ChromFactor(5), 250);
    t.setLumFactor(3, 200);
    t.SaveUserCompFactors(false);
    const QByteArray saved = fileBytes();
    ASSERT_EQ(saved.size(), 768);
    // Record 3 starts at byte 18: index 3, the new luminance 200 (c8) and the untouched
    // chrominance 255 - 3 = 252 (fc), low byte first.
    EXPECT_EQ(saved.mid(18, 6), QByteArray::fromHex("0300c800fc00"));
    // The odd index 1000 is written back as it was read, not replaced by the position 7.
    EXPECT_EQ(saved.mid(42, 2), QByteArray::fromHex("e803"));
    EXPECT_EQ(customFlag(), u"True"_s);

    clsCompFactors again(&prefs);
    // The text "-1" asks for the preferences' own file, and the call puts the path it used into
    // the argument; that is why a variable is passed.
    QString minusOne = u"-1"_s;
    again.GetUserCompFactors(minusOne, false);
    EXPECT_EQ(minusOne, path);
    for (qint16 i = 0; i <= 127; ++i) {
        EXPECT_EQ(again.LumFactor(i), t.LumFactor(i));
        EXPECT_EQ(again.ChromFactor(i), t.ChromFactor(i));
    }
}

// Unlike a short file, a file of length 0 raises no error and is not removed.
TEST_F(CompFactors, AnEmptyFileCountsAsNoneAndStays)
{
    writeFactors({});
    MessageBoxAnswers none;
    clsCompFactors t(&prefs);
    QString p = path;
    t.GetUserCompFactors(p, false);
    expectDefaults(t);
    EXPECT_FALSE(t.CustomCompFactorErr());
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(none.count(), 0);
}

struct BadFile { const char *label; QByteArray bytes; };
// GoogleTest finds this by the argument type and prints the label where it would otherwise print
// the raw bytes of the case.
void PrintTo(const BadFile &c, std::ostream *os) { *os << c.label; }
// CompFactors already is a Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class InvalidFactorFile : public CompFactors, public ::testing::WithParamInterface<BadFile> {};

TEST_P(InvalidFactorFile, GivesTheDefaultsAndGoesAndTheErrorShowsOnce)
{
    writeFactors(GetParam().bytes);
    clsCompFactors t(&prefs);
    QString p = path;
    // Initialize only remembers the error; no box is shown until DisplayCompFactErrs is called.
    t.Initialize(p);
    expectDefaults(t);
    EXPECT_TRUE(t.CustomCompFactorErr());
    EXPECT_FALSE(QFileInfo::exists(path));

    MessageBoxAnswers boxes({MsgBox::vbOK});
    t.DisplayCompFactErrs();
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, readError);
    EXPECT_TRUE(boxes.last().style & MsgBox::vbCritical);
    QString desc = u"x"_s;
    // The first call used up the error, so the second one overwrites the "x" with an empty
    // description.
    t.DisplayCompFactErrs(&desc, true);
    EXPECT_EQ(desc, QString());
}

// 256 and -1 are the nearest values outside 0 to 255. The 100 bytes end inside a record, after 16
// whole ones (96 bytes) and 4 bytes more; the last case has 774 bytes, a whole number of records
// but one too many.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidFactorFile, ::testing::Values(
    BadFile{"FactorAbove255", factorFile(256)},
    BadFile{"NegativeFactor", factorFile(-1)},
    BadFile{"ShortFile", factorFile().left(100)},
    BadFile{"OneRecordTooMany", factorFile() + QByteArray(6, '\0')}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(CompFactors, AFailedReadFromTheEditorIsShownAtOnce)
{
    writeFactors(factorFile(300));
    MessageBoxAnswers boxes({MsgBox::vbOK});
    clsCompFactors t(&prefs);
    // With "-1" the error is shown within the call and is no longer pending afterwards, in
    // contrast to Initialize with a path.
    QString p = u"-1"_s;
    t.GetUserCompFactors(p, false);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.last().prompt, readError);
    EXPECT_FALSE(t.CustomCompFactorErr());
}

TEST_F(CompFactors, AFileThatCannotBeReadNowGivesTheDefaultsAndIsKept)
{
    writeFactors(factorFile());
    {
        // Makes read operations fail with EIO until the block ends. The content was never seen to
        // be bad, so the file has to stay, and a later table reads it normally.
        FileFaults::Scope gone([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Read ? EIO : 0; });
        clsCompFactors t(&prefs);
        QString p = path;
        t.Initialize(p);
        expectDefaults(t);
        EXPECT_TRUE(t.CustomCompFactorErr());
    }
    EXPECT_EQ(fileBytes(), factorFile());
    clsCompFactors later(&prefs);
    later.GetUserCompFactors();
    EXPECT_EQ(later.LumFactor(5), 10);
}

TEST_F(CompFactors, ALinkIsNotFollowedAndItsTargetIsLeftAlone)
{
    const QString target = qEnvironmentVariable("HOME") + u"/shared.dat"_s;
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(factorFile());
    }
    // The target holds a valid table, so the defaults below show that the link itself was refused,
    // not the content.
    ASSERT_TRUE(QFile::link(target, path));
    clsCompFactors t(&prefs);
    t.GetUserCompFactors();
    expectDefaults(t);
    t.setLumFactor(1, 99);
    t.SaveUserCompFactors(true);
    // The save puts a plain file in the link's place; writing through the link would have changed
    // the target, which must still hold its first bytes.
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), factorFile());
}

TEST_F(CompFactors, AFailedSaveKeepsTheOldFileAndShowsWhy)
{
    writeFactors(factorFile());
    const QString folder = QFileInfo(path).absolutePath();
    OrdinaryUser::openUpForOthers(qEnvironmentVariable("HOME"));
    // The folder refuses new entries, so nothing can be made beside the file to replace it.
    ::chmod(QFile::encodeName(folder).constData(), 0555);
    // Root is not held back by permission bits, so the save has to run as an ordinary user to
    // fail. The result tells what went wrong: 1 for a wrong number of boxes, 2 for a wrong text, 0
    // when both are right.
    const int saved = OrdinaryUser::run([&] {
        MessageBoxAnswers boxes({MsgBox::vbOK});
        clsCompFactors t(&prefs);
        // The default table differs from the file on disk, for example chrominance 4 against 254
        // in record 1, so a save that got through would show in the bytes.
        t.GetDefCompFactors();
        t.SaveUserCompFactors(false);
        if (boxes.count() != 1)
            return 1;
        const QString expected = path + u"\r\n\r\nAn error occured while saving the above file.\r\n"
                                        u"The compression factors will be reset\r\nto their original default values."_s;
        return boxes.last().prompt == expected ? 0 : 2;
    });
    ::chmod(QFile::encodeName(folder).constData(), 0777);
    EXPECT_EQ(saved, 0);
    EXPECT_EQ(fileBytes(), factorFile());
}

TEST_F(CompFactors, AnIndexOutsideTheTableRaisesNine)
{
    clsCompFactors t(&prefs);
    // The nearest positions outside 0 to 127. ADD_FAILURE is reached only when the setter raises
    // nothing.
    for (qint16 bad : {qint16(-1), qint16(128)}) {
        try {
            t.setChromFactor(bad, 1);
            ADD_FAILURE() << bad;
        } catch (const ZxError &e) {
            EXPECT_EQ(e.number(), 9);
        }
        EXPECT_THROW(t.LumFactor(bad), ZxError);
    }
}

TEST(modEditCompFactors, TheEditorWatchesTheListOnlyWhileHooked)
{
    struct Watcher : QObject
    {
        int seen = 0;
        bool eventFilter(QObject *, QEvent *e) override
        {
            // Counts only the test's own event type, since Qt may send others to the list;
            // returning false lets each event go on to its receiver.
            seen += e->type() == QEvent::User;
            return false;
        }
    } editor;
    QListWidget list;
    QEvent ping(QEvent::User);
    modEditCompFactors::HookFactorList(&list, &editor);
    EXPECT_TRUE(modEditCompFactors::IsHooked());
    // sendEvent delivers before it returns, so no event loop is needed. One event to the list and
    // one to its viewport make 2, and the count must still be 2 after unhooking.
    QCoreApplication::sendEvent(&list, &ping);
    QCoreApplication::sendEvent(list.viewport(), &ping);
    EXPECT_EQ(editor.seen, 2);
    modEditCompFactors::UnhookFactorList();
    EXPECT_FALSE(modEditCompFactors::IsHooked());
    EXPECT_EQ(modEditCompFactors::HookedEditor(), nullptr);
    QCoreApplication::sendEvent(&list, &ping);
    EXPECT_EQ(editor.seen, 2);
}

} // namespace
