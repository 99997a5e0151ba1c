/*
 * Checks that user preferences travel unchanged between the settings store and the object:
 * defaults from an empty store, the exact text of the first save, a round trip through a second
 * object, and stored texts that do not convert. Setters change the object alone until SaveSettings
 * writes it out, and GetSettings overwrites what was not saved. The last test starts the
 * application and follows the preferences into the options container, which shares them with the
 * batch log and uses them to find the custom factor file.
 */
#include <gtest/gtest.h>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/model/clsCompFactors.h"
#include "platform/SettingsStore.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/StoredSettings.h"

using namespace Qt::StringLiterals;

namespace {

const QString section = u"UserPreferences"_s;

QString stored(const QString &key)
{
    return StoredSettings::read(section, key);
}

void store(const QString &key, const QString &value)
{
    StoredSettings::write(section, key, value);
}

// The 21 preference values as the first save writes them from an empty store.
const std::pair<const char *, const char *> storedDefaults[] = {
    {"UOM", "3"},
    {"UIColors0", "-2147483630"},
    {"UIColors1", "8388608"},
    {"ScrollActionColor", "1"},
    {"ScrollActionCompress", "1"},
    {"ScrollActionTNCompress", "1"},
    {"ScrollActionViewPort", "1"},
    {"MouseActionResize", "1"},
    {"EnableBatchBackups", "True"},
    {"EnableBatchLogging", "True"},
    {"LogContentOpt", "1"},
    {"TempInputEnabled", "True"},
    {"StatusbarFnameOpt", "0"},
    {"ModemSpeedKBps", "28800"},
    {"DefZoomIndex", "0"},
    {"MaximizeOnStartUp", "False"},
    {"ShowHiddenAndSysFiles", "True"},
    {"PrinterBanding", "False"},
    {"BatchOutputDialog", "1"},
    {"ShowAllSaveModeOptions", "False"},
    {"AlwaysShowAllOutputOpts", "False"},
};

// GetSettings runs against an empty store, so what the getters return are the built-in defaults;
// SaveSettings then turns them into stored text.
TEST(PreferenceValues, AnEmptyStoreGivesTheDefaultsAndTheFirstSaveWritesAllThirtyThree)
{
    clsPreferences p;
    p.GetSettings();
    EXPECT_EQ(p.UOM(), 3);
    // The colour is held as a signed number, so it is cast before the comparison. 0x80000012 is
    // -2147483648 + 18 = -2147483630, the text expected in the table of stored defaults.
    EXPECT_EQ(quint32(p.UIColors(0)), 0x80000012u);
    EXPECT_EQ(p.UIColors(1), 0x800000);
    EXPECT_EQ(p.ModemSpeedKBps(), 28800);
    EXPECT_EQ(p.BatchOutputDialog(), ShowForAutoModeOnly_ops);
    EXPECT_EQ(p.StatusbarFnameOpt(), ShowInputFname_dfc);
    EXPECT_TRUE(p.ShowHiddenAndSysFiles());
    EXPECT_TRUE(p.EnableBatchBackups());
    EXPECT_FALSE(p.MaximizeOnStartUp());
    EXPECT_EQ(p.UserDataFolderTypeCur(), AppDataFolder_dfc);
    EXPECT_EQ(p.TmpDataFolderTypeNew(), AppDataFolder_dfc);
    EXPECT_EQ(p.UserDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + u"/Pelmora/"_s);
    // The temporary folder lies below the user folder by default, so a change to the user folder's
    // default moves both.
    EXPECT_EQ(p.TmpDataFolder(), p.UserDataFolder() + u"Temp/"_s);
    EXPECT_EQ(p.SpecifiedUserDataFolderNew(), p.UserDataFolder());

    p.SaveSettings();
    for (const auto &[key, text] : storedDefaults)
        EXPECT_EQ(stored(QString::fromLatin1(key)), QString::fromLatin1(text)) << key;
    // The table covers 21 keys. The other 12 include the folder settings and LogFName, which is
    // stored even though it is empty.
    EXPECT_EQ(SettingsStore::keys(u"Pelmora"_s, section).size(), 33);
    EXPECT_EQ(stored(u"UserDataFolderTypeCur"_s), u"0"_s);
    EXPECT_EQ(stored(u"LogFName"_s), QString());
}

TEST(PreferenceValues, ASavedChoiceComesBackAndAnUnsavedLetIsUndoneByTheNextRead)
{
    {
        // The block ends the first object, so what the second one returns can only have come from
        // the store.
        clsPreferences p;
        p.GetSettings();
        p.setUOM(7);
        p.setUIColors(1, 0x0000FF);
        p.setScrollActionTNCompress(0);
        p.setLogContentOpt(2);
        p.setBatchOutputDialog(ShowEveryTime_ops);
        p.setPrinterBanding(true);
        p.setModemSpeedKBps(56000);
        p.setSpecifiedUserDataFolderNew(u"/srv/photos/"_s);
        p.SaveSettings();
    }
    clsPreferences p;
    p.GetSettings();
    EXPECT_EQ(p.UOM(), 7);
    EXPECT_EQ(p.UIColors(1), 0x0000FF);
    EXPECT_EQ(p.ScrollActionTNCompress(), 0);
    EXPECT_EQ(p.LogContentOpt(), 2);
    EXPECT_EQ(p.BatchOutputDialog(), ShowEveryTime_ops);
    EXPECT_TRUE(p.PrinterBanding());
    EXPECT_EQ(p.ModemSpeedKBps(), 56000);
    EXPECT_EQ(p.SpecifiedUserDataFolderNew(), u"/srv/photos/"_s);

    // This change is not saved, so the following GetSettings puts the stored value back.
    p.setStatusbarFnameOpt(ShowOutputFname_dfc);
    p.GetSettings();
    EXPECT_EQ(p.StatusbarFnameOpt(), ShowInputFname_dfc);
}

TEST(PreferenceValues, UIColorsAnswersOnlyItsTwoIndexes)
{
    clsPreferences p;
    p.GetSettings();
    // The indexes just outside 0 and 1 read as 0.
    EXPECT_EQ(p.UIColors(2), 0);
    EXPECT_EQ(p.UIColors(-1), 0);
    // Writes outside the two indexes are dropped, and the checks below make sure that they did not
    // land in a neighbouring element.
    p.setUIColors(-1, 0x123456);
    p.setUIColors(2, 0x123456);
    EXPECT_EQ(quint32(p.UIColors(0)), 0x80000012u);
    EXPECT_EQ(p.UIColors(1), 0x800000);
}

// The getters return different types, so each case brings a lambda that converts its value to
// qint32. Without captures it fits a plain function pointer, and a single comparison with 0 serves
// numbers, booleans and enumerations.
struct ReadCase { const char *label; const char *key; QString text; qint32 (*get)(const clsPreferences &); };
void PrintTo(const ReadCase &c, std::ostream *os) { *os << c.label; }
class UnconvertibleValue : public ::testing::TestWithParam<ReadCase> {};

// A fresh object holds zero, False or nothing, not the default, after a text that does not convert.
TEST_P(UnconvertibleValue, LeavesTheMemberAsConstructed)
{
    const ReadCase &c = GetParam();
    store(QString::fromLatin1(c.key), c.text);
    // The object has to be new. One that had already loaded values could hold something other than
    // zero before the failed conversion.
    clsPreferences p;
    p.GetSettings();
    // The defaults of these four keys are 3, 1, True and 1, so a 0 shows that the default was not
    // used in place of the bad text.
    EXPECT_EQ(c.get(p), 0);
}

// 40000 is a valid number but lies above 32767, the largest value of a 16-bit integer. "Yes" is
// not taken as a boolean, unlike "True" or a number.
INSTANTIATE_TEST_SUITE_P(Cases, UnconvertibleValue, ::testing::Values(
    ReadCase{"LettersForALong", "UOM", u"pixels"_s, [](const clsPreferences &p) { return p.UOM(); }},
    ReadCase{"BeyondAnInteger", "ScrollActionColor", u"40000"_s,
             [](const clsPreferences &p) { return qint32(p.ScrollActionColor()); }},
    ReadCase{"AWordForABoolean", "ShowHiddenAndSysFiles", u"Yes"_s,
             [](const clsPreferences &p) { return qint32(p.ShowHiddenAndSysFiles()); }},
    ReadCase{"LettersForAnEnumeration", "BatchOutputDialog", u"always"_s,
             [](const clsPreferences &p) { return qint32(p.BatchOutputDialog()); }}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PreferenceValues, ANumberForABooleanReadsAsTrueWhenNotZero)
{
    // Any number other than zero counts as true, so -1 does as well as 1.
    store(u"MaximizeOnStartUp"_s, u"-1"_s);
    store(u"PrinterBanding"_s, u"0"_s);
    clsPreferences p;
    p.GetSettings();
    EXPECT_TRUE(p.MaximizeOnStartUp());
    EXPECT_FALSE(p.PrinterBanding());
}

} // namespace

namespace {

class OptionsContainer : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Both are globals that outlive a test, so they are cleared here for the next one.
        gApp.reset();
        gBatchLog.reset();
    }
};

TEST_F(OptionsContainer, LoadsThePreferencesAndTheCustomFactorsAndSharesThePreferencesWithTheBatchLog)
{
    const QString appData = qEnvironmentVariable("XDG_DATA_HOME") + u"/Pelmora/"_s;
    {
        // A first run leaves the data folder; the user then saved custom factors.
        clsPreferences first;
        first.GetSettings();
        first.UpdateCurrDataPaths(false);
        // The factor table gets a plain pointer to the preferences. Being declared later, it is
        // destroyed first, so the pointer stays valid for its whole life.
        clsCompFactors saved(&first);
        // The defaults fill the table before a single entry is changed; the 7 then stands out as
        // the value that must come back from the file.
        saved.GetDefCompFactors();
        saved.setLumFactor(64, 7);
        saved.SaveUserCompFactors(true);
    }
    gApp = std::make_unique<clsApplication>();
    // Copying the shared pointer adds one owner, which is the third one counted below. Taking
    // another copy in this test would break that check.
    const std::shared_ptr<abiPreferences> prefs = gApp->clsOptions().Preferences();
    EXPECT_EQ(prefs->UserDataFolder(), appData);
    EXPECT_EQ(prefs->CompFactorsFName(), appData + u"CompFactors.dat"_s);
    EXPECT_EQ(prefs->UOM(), 3) << "the stored values are read";
    EXPECT_EQ(gApp->clsOptions().CompFactors().LumFactor(64), 7);
    EXPECT_TRUE(gApp->clsOptions().CompFactors().CompFactorsAreCustom());
    EXPECT_EQ(prefs.use_count(), 3) << "the container, the batch log and this test";
    // The table's own read names the file through the container's preferences.
    gApp->clsOptions().CompFactors().GetUserCompFactors();
    EXPECT_EQ(gApp->clsOptions().CompFactors().LumFactor(64), 7);
}

} // namespace
