#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

#include "app/core/clsOptions.h"
#include "app/core/tests/PreferencesFixture.h"
#include "app/model/clsCompFactors.h"
#include "platform/FileFaults.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using FileFaults::Op;

namespace {

const QByteArray report = "my report, not a factor table";

QString dayLog(const QString &suffix = {})
{
    return u"BatchLog_"_s + QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()), 16).toUpper() + suffix
        + u".txt"_s;
}

QStringList namesOf(clsPreferences &p)
{
    return {p.CompFactorsFName(), p.TmpFileListFName(), p.LogFName(), p.BackupFName(), p.BackupFNameTmp()};
}

const EDataFiles allFiles[] = {EDataFiles::CompFactors, EDataFiles::TmpFileList, EDataFiles::Log, EDataFiles::Backup,
                               EDataFiles::BackupTmp};

class DataFileNames : public PreferencesFixture
{
};

struct FolderCase
{
    const char *label;
    int userType;
    int tmpType;
    bool takenDayLog; // the day's log name is taken before the first start: the log gets "(2)"
};
void PrintTo(const FolderCase &c, std::ostream *os) { *os << c.label; }
class OwnNamesKept : public DataFileNames, public ::testing::WithParamInterface<FolderCase>
{
};

// Every name the program makes passes its own check, or a restart would drop the batch's backup.
TEST_P(OwnNamesKept, EveryNameTheProgramGivesPassesAndARestartKeepsIt)
{
    const FolderCase &c = GetParam();
    const QString specified = home + u"Specified/"_s;
    QDir().mkpath(specified + u"Temp"_s);
    const QString user = c.userType == AppFolder_dfc ? program + u"Data/"_s
        : c.userType == SpecifiedFolder_dfc         ? specified
                                                    : appData;
    storeFolders(c.userType, user, c.tmpType, c.tmpType == TempFolder_dfc ? sysTemp : QString());
    if (c.takenDayLog) {
        QDir().mkpath(user + u"Temp"_s);
        write(user + u"Temp/"_s + dayLog(), "another day's log");
    }
    QStringList names;
    {
        auto p = start();
        names = namesOf(*p);
        for (int i = 0; i < 5; ++i) {
            // The fixed names of type 0 are made only when written.
            EXPECT_TRUE(p->isDataFileName(allFiles[i], names[i])) << qPrintable(names[i]);
            EXPECT_EQ(p->isOwnDataFile(allFiles[i], names[i]), QFileInfo::exists(names[i])) << qPrintable(names[i]);
        }
        if (c.takenDayLog) {
            EXPECT_TRUE(names[2].endsWith(dayLog(u"(2)"_s))) << qPrintable(names[2]);
        }
        p->SaveSettings();
    }
    auto again = start();
    EXPECT_EQ(namesOf(*again), names);
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnNamesKept, ::testing::Values(
    FolderCase{"PerUserDataFolder", AppDataFolder_dfc, AppDataFolder_dfc, false},
    FolderCase{"ProgramFolder", AppFolder_dfc, AppFolder_dfc, false},
    FolderCase{"ProgramFolderWithTheDaysLogTaken", AppFolder_dfc, AppFolder_dfc, true},
    FolderCase{"SpecifiedFolder", SpecifiedFolder_dfc, SpecifiedFolder_dfc, false},
    FolderCase{"SystemTemporaryFolder", AppDataFolder_dfc, TempFolder_dfc, false}),
    [](const auto &info) { return std::string(info.param.label); });

struct NameCase
{
    const char *label;
    EDataFiles file;
    bool inUserFolder; // else in the temporary data folder
    QString name;
    bool expected;
};
void PrintTo(const NameCase &c, std::ostream *os) { *os << c.label; }
class NameForms : public DataFileNames, public ::testing::WithParamInterface<NameCase>
{
};

// In the program folder's data folders (type 1): only the unique names the tool library makes, only there.
TEST_P(NameForms, AreAcceptedOnlyAsTheProgramGivesThem)
{
    const NameCase &c = GetParam();
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    auto p = start();
    const QString folder = c.inUserFolder ? p->UserDataFolder() : p->TmpDataFolder();
    EXPECT_EQ(p->isDataFileName(c.file, folder + c.name), c.expected) << qPrintable(folder + c.name);
}

INSTANTIATE_TEST_SUITE_P(Cases, NameForms, ::testing::Values(
    NameCase{"AUniqueName", EDataFiles::CompFactors, true, u"PMX1A2B.tmp"_s, true},
    NameCase{"TheSmallestUniqueName", EDataFiles::TmpFileList, true, u"PMX0.tmp"_s, true},
    NameCase{"AUserDocument", EDataFiles::CompFactors, true, u"report.odt"_s, false},
    NameCase{"FiveHexDigits", EDataFiles::CompFactors, true, u"PMX1A2B3.tmp"_s, false},
    NameCase{"LowerCase", EDataFiles::TmpFileList, true, u"pmx1a.tmp"_s, false},
    NameCase{"ALeadingZero", EDataFiles::TmpFileList, true, u"PMX01.tmp"_s, false},
    NameCase{"TheOtherClassesFolder", EDataFiles::Backup, true, u"PMX1.tmp"_s, false},
    NameCase{"ASubFolder", EDataFiles::Backup, false, u"Old/PMX1.tmp"_s, false},
    NameCase{"LeavingTheFolderAndComingBack", EDataFiles::Backup, false, u"../Temp/PMX1.tmp"_s, false},
    NameCase{"TheFixedNameOfAnotherType", EDataFiles::CompFactors, true, u"CompFactors.dat"_s, false},
    NameCase{"AUniqueLog", EDataFiles::Log, false, dayLog(), true},
    NameCase{"AUniqueLogMadeUnique", EDataFiles::Log, false, dayLog(u"(12)"_s), true},
    NameCase{"ALogNumberedOne", EDataFiles::Log, false, dayLog(u"(1)"_s), false},
    NameCase{"TheFixedLog", EDataFiles::Log, false, u"BatchLog.txt"_s, false},
    NameCase{"ALogNameForTheBackup", EDataFiles::BackupTmp, false, dayLog(), false}),
    [](const auto &info) { return std::string(info.param.label); });

// A specified folder lost from the settings is found again from the stored names, but only from a name
// the program gives its files: a damaged one would put the program's files among the user's.
TEST_F(DataFileNames, ALostFolderIsRecoveredOnlyFromANameOfTheProgramsOwn)
{
    const QString docs = home + u"Documents/"_s;
    const QString kept = home + u"Kept/"_s;
    QDir().mkpath(docs);
    QDir().mkpath(kept);
    write(docs + u"report.odt"_s, report);
    write(kept + u"PMX1A.tmp"_s, {});
    for (const bool programsOwn : {false, true}) {
        SCOPED_TRACE(programsOwn);
        storeFolders(SpecifiedFolder_dfc, {});
        store(u"UserDataFolder"_s, {});
        store(u"CompFactorsFName"_s, programsOwn ? kept + u"PMX1A.tmp"_s : docs + u"report.odt"_s);
        auto p = start();
        EXPECT_EQ(p->UserDataFolder() == kept, programsOwn) << qPrintable(p->UserDataFolder());
        EXPECT_NE(p->UserDataFolder(), docs);
        EXPECT_EQ(QDir(docs).entryList(QDir::Files), QStringList{u"report.odt"_s});
    }
}

// Where no data folder can be had, the stored names stay as they are (nothing is made anew), so
// they are still unchecked: the factor table and the next batch must not delete what they name.
TEST_F(DataFileNames, WithoutAUsableFolderTheUnusableStoredNamesDeleteNothing)
{
    const QString docs = home + u"Documents/"_s;
    QDir().mkpath(docs);
    storeFolders(SpecifiedFolder_dfc, home + u"Gone/"_s);
    const QStringList keys{u"CompFactorsFName"_s, u"TmpFileListFName"_s, u"LogFName"_s, u"BackupFName"_s,
                           u"BackupFNameTmp"_s};
    for (const QString &key : keys) {
        write(docs + key + u".odt"_s, report);
        store(key, docs + key + u".odt"_s);
    }
    {
        FileFaults::Scope refused(
            [](Op op, const QString &) { return op == Op::Access || op == Op::MkDir ? EACCES : 0; });
        clsOptions options; // the preferences, then the factor table read from the stored name
        const auto p = options.Preferences();
        ASSERT_FALSE(p->EnabledUserDataFolder());
        ASSERT_EQ(p->CompFactorsFName(), docs + u"CompFactorsFName.odt"_s);
        p->DeleteTempFiles();
        p->UpdateCurrDataPaths(true);
    }
    for (const QString &key : keys)
        EXPECT_EQ(read(docs + key + u".odt"_s), report) << qPrintable(key);
}

// A FIFO put in the list's place would block the open for good, with no reader ever coming.
TEST_F(DataFileNames, ATemporaryFileListThatIsAFifoIsLeftAloneAtOnce)
{
    auto p = start();
    const QString list = p->TmpFileListFName();
    ASSERT_EQ(list, appData + u"TmpFileList.dat"_s);
    QFile::remove(list);
    ASSERT_EQ(::mkfifo(QFile::encodeName(list).constData(), 0600), 0);

    auto naming = std::async(std::launch::async, [&] { return p->GetNewTmpDataFName(u"photo.jpg"_s); });
    const bool returned = naming.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    if (!returned) {
        // Release the writer so that the test can end.
        const int reader = ::open(QFile::encodeName(list).constData(), O_RDONLY | O_NONBLOCK);
        naming.wait();
        if (reader >= 0)
            ::close(reader);
    }
    EXPECT_TRUE(returned) << "naming a temporary input waited for a reader of the FIFO";
    EXPECT_EQ(naming.get(), u"Tmp_photo"_s);
    p->DeleteTempFiles();
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(list).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
