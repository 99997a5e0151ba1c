/*
 * Checks how clsBatchOutputSets carries its values through two stores: the settings store, which
 * holds text, and a PropertyBag, which holds typed values. changeAll moves an object away from its
 * defaults, one of the two routes writes or reads it, and expectDefaults or expectChanged compares
 * the outcome. The two routes treat bad input differently: unusable settings text is passed over
 * quietly, while a bag value of the wrong type or range raises a ZxError. Tests that count keys or
 * expect defaults need the settings section to be empty when they start.
 */
#include <QDir>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <ostream>

#include "app/batch/clsBatchOutputSets.h"
#include "platform/PropertyBag.h"
#include "platform/SettingsStore.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

// Table rows print as their labels.
template <typename Row> auto operator<<(std::ostream &os, const Row &row) -> decltype(row.label, os)
{
    // The return type names row.label, so a type without that member drops out of overload
    // resolution and keeps its usual printer. The comma makes the type that of os, a stream
    // reference.
    return os << row.label;
}

const QString section = u"BatchOutputSettings"_s;

QString picturesFolder()
{
    // writableLocation gives no trailing slash, but the class hands out its folders with one, so
    // it is added for the comparison.
    return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + u'/';
}

QString stored(const QString &key)
{
    return StoredSettings::read(section, key);
}

void store(const QString &key, const QString &text)
{
    StoredSettings::write(section, key, text);
}

// Every value away from its default, each to a value another test can tell apart.
void changeAll(clsBatchOutputSets &s)
{
    // ManualSaveBatchesOfOne is left out, because its setter writes to the settings store at once
    // and would disturb the tests that look there.
    s.setOutFolderSaveMode(ManualSave_ops);
    s.setMoveNextAfterSave(false);
    s.setOutFolderOpt(Specify_ops);
    s.setOutFolderSpecified(u"/srv/web/"_s);
    s.setOutFolderOverWriteMode(NoOverWriteUseSeqNum_ops);
    s.setOutFolderPromptBeforeOverWrite(false);
    s.setTNFolderOpt(CreateTNSubFolder_ops);
    s.setTNFolderOverWriteMode(NoOverWriteUseSeqNum_ops);
    s.setOutFNameOpt(AutoNumber_ops);
    s.setOutFNameId(u"_web"_s);
    s.setOutFNameIdPosOpt(Prefix_ops);
    s.setOutFNameAutoNumId(u"Pic"_s);
    s.setOutFNameAutoNumIdPosOpt(Prefix_ops);
    // The negative number tells a kept value apart from both the default of 1 and the numbers the
    // tables below store.
    s.setOutFNameAutoNumStartNo(-7);
    s.setTNFNameId(u"_tn"_s);
    s.setTNFNameIdPosOpt(Prefix_ops);
    s.setFileOverWriteMode(NoOverWriteUseSeqNum_ops);
    s.setUseOrigFNameIfPossible(false);
}

void expectDefaults(const clsBatchOutputSets &s)
{
    EXPECT_TRUE(s.ManualSaveBatchesOfOne());
    EXPECT_EQ(s.OutFolderSaveMode(), AutoSave_ops);
    EXPECT_TRUE(s.MoveNextAfterSave());
    EXPECT_EQ(s.OutFolderOpt(), CreateOutSubFolder_ops);
    EXPECT_EQ(s.OutFolderSpecified(), picturesFolder());
    EXPECT_EQ(s.OutFolderOverWriteMode(), OverWrite_ops);
    EXPECT_EQ(s.TNFolderOpt(), SameAsOutFolder_ops);
    EXPECT_EQ(s.TNFolderOverWriteMode(), OverWrite_ops);
    EXPECT_TRUE(s.OutFolderPromptBeforeOverWrite());
    EXPECT_EQ(s.OutFNameOpt(), NamePlusId_ops);
    EXPECT_EQ(s.OutFNameId(), u"(PX)"_s);
    EXPECT_EQ(s.OutFNameIdPosOpt(), Suffix_ops);
    EXPECT_EQ(s.OutFNameAutoNumId(), u"Image"_s);
    EXPECT_EQ(s.OutFNameAutoNumIdPosOpt(), Suffix_ops);
    EXPECT_EQ(s.OutFNameAutoNumStartNo(), 1);
    EXPECT_EQ(s.TNFNameId(), u"(TN)"_s);
    EXPECT_EQ(s.TNFNameIdPosOpt(), Suffix_ops);
    EXPECT_EQ(s.FileOverWriteMode(), OverWrite_ops);
    EXPECT_TRUE(s.UseOrigFNameIfPossible());
}

void expectChanged(const clsBatchOutputSets &s)
{
    EXPECT_EQ(s.OutFolderSaveMode(), ManualSave_ops);
    EXPECT_FALSE(s.MoveNextAfterSave());
    EXPECT_EQ(s.OutFolderOpt(), Specify_ops);
    EXPECT_EQ(s.OutFolderSpecified(), u"/srv/web/"_s);
    EXPECT_EQ(s.OutFolderOverWriteMode(), NoOverWriteUseSeqNum_ops);
    EXPECT_FALSE(s.OutFolderPromptBeforeOverWrite());
    EXPECT_EQ(s.TNFolderOpt(), CreateTNSubFolder_ops);
    EXPECT_EQ(s.TNFolderOverWriteMode(), NoOverWriteUseSeqNum_ops);
    EXPECT_EQ(s.OutFNameOpt(), AutoNumber_ops);
    EXPECT_EQ(s.OutFNameId(), u"_web"_s);
    EXPECT_EQ(s.OutFNameIdPosOpt(), Prefix_ops);
    EXPECT_EQ(s.OutFNameAutoNumId(), u"Pic"_s);
    EXPECT_EQ(s.OutFNameAutoNumIdPosOpt(), Prefix_ops);
    EXPECT_EQ(s.OutFNameAutoNumStartNo(), -7);
    EXPECT_EQ(s.TNFNameId(), u"_tn"_s);
    EXPECT_EQ(s.TNFNameIdPosOpt(), Prefix_ops);
    EXPECT_EQ(s.FileOverWriteMode(), NoOverWriteUseSeqNum_ops);
    EXPECT_FALSE(s.UseOrigFNameIfPossible());
}

TEST(clsBatchOutputSets, ANewObjectAndAnEmptyStoreGiveTheDefaults)
{
    clsBatchOutputSets fresh;
    expectDefaults(fresh);

    clsBatchOutputSets s;
    // Starting from changed values proves that a missing key resets its value to the default. Text
    // that is present but can't be converted keeps the current value instead, as the StoredText
    // cases show.
    changeAll(s);
    s.GetSettings();
    expectDefaults(s);
}

TEST(clsBatchOutputSets, SavedSettingsReadBackAsText)
{
    clsBatchOutputSets s;
    changeAll(s);
    s.SaveSettings();
    // Enumerations are stored as their number, here 0 for Specify_ops, and booleans as the words
    // True and False.
    EXPECT_EQ(stored(u"OutFolderOpt"_s), u"0"_s);
    EXPECT_EQ(stored(u"MoveNextAfterSave"_s), u"False"_s);
    EXPECT_EQ(stored(u"OutFNameAutoNumStartNo"_s), u"-7"_s);
    EXPECT_EQ(stored(u"OutFolderSpecified"_s), u"/srv/web/"_s);
    EXPECT_EQ(stored(u"ManualSaveBatchesOfOne"_s), u"True"_s);
    // The 18 values that changeAll sets, plus ManualSaveBatchesOfOne.
    EXPECT_EQ(SettingsStore::keys(SettingsStore::programTitle(), section).size(), 19);

    // A new object holds the defaults, so the changed values can only have come from the store.
    clsBatchOutputSets back;
    back.GetSettings();
    expectChanged(back);
}

// One row stores text under key, and read then fetches the affected value as a string, so that
// numbers, booleans and texts fit in one table.
struct StoreCase { const char *label; const char *key; QString text; QString (*read)(const clsBatchOutputSets &); QString expected; };
class StoredText : public ::testing::TestWithParam<StoreCase> {};

// Each object starts changed (changeAll), so "kept" values show as the changed ones.
TEST_P(StoredText, ConvertsOrKeepsTheValue)
{
    const StoreCase &c = GetParam();
    store(QString::fromLatin1(c.key), c.text);
    clsBatchOutputSets s;
    changeAll(s);
    s.GetSettings();
    EXPECT_EQ(c.read(s), c.expected);
}

QString startNo(const clsBatchOutputSets &s) { return QString::number(s.OutFNameAutoNumStartNo()); }
QString folderOpt(const clsBatchOutputSets &s) { return QString::number(s.OutFolderOpt()); }
// T and F differ from the stored words True and False, so a result can't be mistaken for the raw
// text.
QString moveNext(const clsBatchOutputSets &s) { return s.MoveNextAfterSave() ? u"T"_s : u"F"_s; }
QString outId(const clsBatchOutputSets &s) { return s.OutFNameId(); }
QString autoId(const clsBatchOutputSets &s) { return s.OutFNameAutoNumId(); }
QString tnId(const clsBatchOutputSets &s) { return s.TNFNameId(); }
QString specified(const clsBatchOutputSets &s) { return s.OutFolderSpecified(); }

// Three outcomes occur. Usable text is converted. Text of no use for a number, enumeration or
// boolean keeps the changed value: 2147483648 is one above the largest signed 32-bit number, so -7
// stays, and folder option 7 leaves 0. An empty or refused id gives its default instead, so
// "../../etc/x" reads as (PX) and not as the _web set by changeAll.
INSTANTIATE_TEST_SUITE_P(Cases, StoredText, ::testing::Values(
    StoreCase{"StartNumberAbcKeepsTheValue", "OutFNameAutoNumStartNo", u"abc"_s, startNo, u"-7"_s},
    StoreCase{"StartNumberConverts", "OutFNameAutoNumStartNo", u"100"_s, startNo, u"100"_s},
    StoreCase{"StartNumberBeyond32BitsKeepsTheValue", "OutFNameAutoNumStartNo", u"2147483648"_s, startNo, u"-7"_s},
    StoreCase{"FolderOptionConverts", "OutFolderOpt", u"1"_s, folderOpt, u"1"_s},
    StoreCase{"FolderOptionOutsideItsValuesKeepsTheValue", "OutFolderOpt", u"7"_s, folderOpt, u"0"_s},
    StoreCase{"BooleanWordConverts", "MoveNextAfterSave", u"True"_s, moveNext, u"T"_s},
    StoreCase{"BooleanOtherWordKeepsTheValue", "MoveNextAfterSave", u"yes"_s, moveNext, u"F"_s},
    StoreCase{"EmptyIdReadsAsItsDefault", "OutFNameId", QString(), outId, u"(PX)"_s},
    StoreCase{"PlainIdIsTaken", "OutFNameId", u"-small"_s, outId, u"-small"_s},
    StoreCase{"IdWithASlashIsRefused", "OutFNameId", u"../../etc/x"_s, outId, u"(PX)"_s},
    StoreCase{"IdWithDotDotIsRefused", "OutFNameAutoNumId", u".."_s, autoId, u"Image"_s},
    StoreCase{"IdWithAForbiddenCharacterIsRefused", "TNFNameId", u"a*b"_s, tnId, u"(TN)"_s},
    StoreCase{"EmptyFolderReadsAsThePicturesFolder", "OutFolderSpecified", QString(), specified, picturesFolder()},
    StoreCase{"FolderGetsItsSlash", "OutFolderSpecified", u"/srv/out"_s, specified, u"/srv/out/"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(clsBatchOutputSets, AnEmptyIdIsReplacedInTheObjectOnRead)
{
    clsBatchOutputSets s;
    s.setOutFNameId(QString());
    s.setTNFNameId(u"   "_s);
    EXPECT_EQ(s.OutFNameId(), u"(PX)"_s);
    EXPECT_EQ(s.TNFNameId(), u"   "_s); // blanks are not empty
    PropertyBag bag;
    s.WriteProperties(bag);
    // WriteProperties leaves out values equal to their default, so the missing key shows that the
    // emptied id now counts as (PX).
    EXPECT_FALSE(bag.contains(u"OutFNameId"_s)); // it holds the default from then on
}

TEST(clsBatchOutputSets, TheUserAssignmentOfManualSaveBatchesOfOneIsStoredAtOnce)
{
    clsBatchOutputSets s;
    s.setManualSaveBatchesOfOne(false);
    EXPECT_EQ(stored(u"ManualSaveBatchesOfOne"_s), u"False"_s);
    // SaveSettings was not called, so just this one setter reached the store; the other values
    // wait for a full save.
    EXPECT_EQ(SettingsStore::keys(SettingsStore::programTitle(), section).size(), 1);
}

TEST(clsBatchOutputSets, ReadingABackupLeavesTheStoredDefaultAlone)
{
    store(u"ManualSaveBatchesOfOne"_s, u"True"_s);
    clsBatchOutputSets written;
    written.setManualSaveBatchesOfOne(false);
    PropertyBag bag;
    written.WriteProperties(bag);
    // The setter above has just stored False, so True is put back. Without this line the last
    // check could not tell whether ReadProperties had written to the store.
    store(u"ManualSaveBatchesOfOne"_s, u"True"_s);

    clsBatchOutputSets restored;
    restored.ReadProperties(bag);
    EXPECT_FALSE(restored.ManualSaveBatchesOfOne());
    EXPECT_EQ(stored(u"ManualSaveBatchesOfOne"_s), u"True"_s);
}

TEST(clsBatchOutputSets, ABackupHoldsOnlyWhatDiffersFromTheDefaults)
{
    clsBatchOutputSets s;
    PropertyBag empty;
    s.WriteProperties(empty);
    EXPECT_EQ(empty.count(), 0);
    clsBatchOutputSets fromEmpty;
    changeAll(fromEmpty);
    // A key missing from the bag means the default, so reading an empty bag has to undo every
    // change made by changeAll.
    fromEmpty.ReadProperties(empty);
    expectDefaults(fromEmpty);

    changeAll(s);
    PropertyBag bag;
    s.WriteProperties(bag);
    EXPECT_EQ(bag.count(), 18); // all but ManualSaveBatchesOfOne
    // The bag keeps enumerations as 32-bit integers and booleans as such, unlike the text in the
    // settings store. ReadProperties depends on these types, as the BadBackupValue cases show.
    EXPECT_EQ(bag.ReadProperty(u"OutFolderOpt"_s).type(), PropValue::Type::Int32);
    EXPECT_EQ(bag.ReadProperty(u"MoveNextAfterSave"_s).type(), PropValue::Type::Bool);
    clsBatchOutputSets back;
    // The bag is rebuilt from its contents first, so the types must survive that step as well.
    back.ReadProperties(PropertyBag::fromContents(bag.Contents()));
    expectChanged(back);
}

TEST(clsBatchOutputSets, ABackupWithAnUnsafeIdReadsItsDefault)
{
    PropertyBag bag;
    bag.WriteProperty(u"OutFNameId"_s, u"/../x"_s);
    // One slash at the end is enough for refusal; no dots are needed.
    bag.WriteProperty(u"TNFNameId"_s, u"sub/"_s);
    clsBatchOutputSets s;
    s.ReadProperties(bag);
    EXPECT_EQ(s.OutFNameId(), u"(PX)"_s);
    EXPECT_EQ(s.TNFNameId(), u"(TN)"_s);
}

// The key and value put one bad entry into the bag, and error is the number the raised ZxError
// must carry.
struct BadCase { const char *label; const char *key; PropValue value; qint32 error; };
class BadBackupValue : public ::testing::TestWithParam<BadCase> {};

TEST_P(BadBackupValue, RaisesToTheReadingBatch)
{
    const BadCase &c = GetParam();
    PropertyBag bag;
    // A good value that differs from its default of true. It is read before each of the bad keys,
    // so finding it changed afterwards shows that a failed read leaves the object partly filled,
    // not rolled back.
    bag.WriteProperty(u"MoveNextAfterSave"_s, false);
    bag.WriteProperty(QString::fromLatin1(c.key), c.value);
    clsBatchOutputSets s;
    try {
        s.ReadProperties(bag);
        FAIL() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), c.error);
    }
    EXPECT_FALSE(s.MoveNextAfterSave()); // read before the failure
}

// A value of the wrong type gives 13. A value of the right type but outside its enumeration, such
// as 2 or -1 here, gives 380.
INSTANTIATE_TEST_SUITE_P(Cases, BadBackupValue, ::testing::Values(
    BadCase{"TextForANumber", "OutFNameAutoNumStartNo", PropValue(u"12"_s), 13},
    BadCase{"NumberForAText", "OutFNameId", PropValue(qint32(5)), 13},
    BadCase{"EnumerationOutsideItsValues", "FileOverWriteMode", PropValue(qint32(2)), 380},
    BadCase{"NegativeEnumeration", "TNFolderOpt", PropValue(qint32(-1)), 380}),
    [](const auto &info) { return std::string(info.param.label); });

} // namespace
