/*
 * Runs clsPreferences against a prepared home and settings store and checks which data and
 * temporary folders it settles on, how it names its working files there and which old files it
 * deletes. A typical test stores folder types and paths, calls start() for a program start and
 * then UpdateCurrDataPaths(true) for a new batch, which applies changed choices and renews the
 * batch files. Unusable folders are staged either by a FileFaults::Scope, which refuses chosen
 * operations while it lives, or by real mode bits met inside OrdinaryUser::run(). Stored values,
 * variables and faults have to be in place before the start() that is to meet them.
 */
#include <sys/stat.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include "app/core/tests/PreferencesFixture.h"
#include "platform/FileFaults.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using FileFaults::Op;

namespace {

// Builds the log name expected in a program folder: the days since 30 December 1899 in upper-case
// hexadecimal. Day 45000, for example, gives BatchLog_AFC8.txt.
QString dayLog()
{
    return u"BatchLog_"_s + QString::number(QDate(1899, 12, 30).daysTo(QDate::currentDate()), 16).toUpper()
        + u".txt"_s;
}

// Uses lstat so that a link is judged as a link and fails S_ISREG, even when it leads to an empty
// private file. The mask leaves the nine permission bits, which must be exactly 0600: a file that
// group or others may read does not pass.
bool isEmptyPrivateFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0
        && (st.st_mode & 0777) == 0600;
}

// Refuses op for every path below folder.
FileFaults::Hook refuseBelow(const QString &folder, std::initializer_list<Op> ops, int err = EACCES)
{
    // The list is copied because the array behind an initializer_list ends with the caller's
    // expression, while the hook is called later. The lambda likewise holds folder and err by
    // value. The match is a plain text prefix, so "/" covers every absolute path.
    const QList<Op> refused(ops);
    return [=](Op op, const QString &path) { return refused.contains(op) && path.startsWith(folder) ? err : 0; };
}

using DataFolders = PreferencesFixture;

// With nothing stored, both folder types come out as the data folder, where the files have fixed
// names. That is why a second start and even a new batch give the same five names, unlike in the
// program folder, where names are unique.
TEST_F(DataFolders, AFirstRunMakesTheDataFolderAndNamesTheFilesThereAndLaterStartsKeepThem)
{
    auto p = start();
    EXPECT_TRUE(clsFileTool::DirExists(appData + u"Temp/"_s));
    EXPECT_EQ(p->UserDataFolder(), appData);
    EXPECT_EQ(p->TmpDataFolder(), appData + u"Temp/"_s);
    EXPECT_EQ(p->UserDataFolderErr(), DF_NoErrors_ops);
    EXPECT_EQ(p->TmpDataFolderErr(), DF_NoErrors_ops);
    EXPECT_TRUE(p->EnabledUserDataFolder() && p->EnabledTmpDataFolder());
    const QStringList names{p->CompFactorsFName(), p->TmpFileListFName(), p->LogFName(), p->BackupFName(),
                            p->BackupFNameTmp()};
    EXPECT_EQ(names, (QStringList{appData + u"CompFactors.dat"_s, appData + u"TmpFileList.dat"_s,
                                  appData + u"Temp/BatchLog.txt"_s, appData + u"Temp/BatchBackUp.dat"_s,
                                  appData + u"Temp/BatchBackUpTmp.dat"_s}));
    EXPECT_EQ(stored(u"CompFactorsFName"_s), names[0]);
    EXPECT_EQ(stored(u"BackupFNameTmp"_s), names[4]);
    // The type is stored as its number in text: AppDataFolder_dfc is "0".
    EXPECT_EQ(stored(u"TmpDataFolderTypeCur"_s), u"0"_s);

    auto again = start();
    EXPECT_EQ((QStringList{again->CompFactorsFName(), again->TmpFileListFName(), again->LogFName(),
                           again->BackupFName(), again->BackupFNameTmp()}),
              names);
    again->UpdateCurrDataPaths(true);
    EXPECT_EQ(again->LogFName(), names[2]);
    EXPECT_EQ(again->UserDataFolderErr(), DF_NoErrors_ops);
}

// In the program folder three files get a unique name beginning with PMX, while the log is named
// after the day. All are created at once, empty and with mode 0600, except the temporary backup
// copy, which its getter makes on demand.
TEST_F(DataFolders, TheProgramFolderTypeMakesPrivateUniqueFilesThatStartsKeepAndABatchRenews)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    auto p = start();
    EXPECT_EQ(p->UserDataFolderErr(), DF_NoErrors_ops);
    EXPECT_EQ(p->TmpDataFolderErr(), DF_NoErrors_ops);
    EXPECT_EQ(p->UserDataFolder(), program + u"Data/"_s);
    for (const QString &name : {p->CompFactorsFName(), p->TmpFileListFName(), p->BackupFName()}) {
        EXPECT_TRUE(QFileInfo(name).fileName().startsWith(u"PMX"_s)) << name.toStdString();
        EXPECT_TRUE(isEmptyPrivateFile(name)) << name.toStdString();
    }
    EXPECT_TRUE(p->CompFactorsFName().startsWith(program + u"Data/PMX"_s));
    EXPECT_EQ(p->LogFName(), program + u"Data/Temp/"_s + dayLog());
    // This check has to come before any call of BackupFNameTmp(), since that call creates the file
    // and gives it a name.
    EXPECT_EQ(stored(u"BackupFNameTmp"_s), QString()) << "made only when asked for";

    auto again = start();
    EXPECT_EQ(again->CompFactorsFName(), p->CompFactorsFName());
    EXPECT_EQ(again->TmpFileListFName(), p->TmpFileListFName());
    EXPECT_EQ(again->LogFName(), p->LogFName());
    EXPECT_EQ(again->BackupFName(), p->BackupFName());
    // The first call makes the file; the second one below must return the same name instead of
    // making another.
    const QString backupTmp = again->BackupFNameTmp();
    EXPECT_TRUE(isEmptyPrivateFile(backupTmp));
    EXPECT_EQ(again->BackupFNameTmp(), backupTmp);

    // The old name is taken now because the getter answers with the new one after the update.
    const QString oldList = again->TmpFileListFName();
    // Content in the log makes the later check for an empty file meaningful: it can pass only if
    // the log was deleted or emptied in between, as the name itself may stay the same all day.
    write(again->LogFName(), "last batch");
    again->UpdateCurrDataPaths(true);
    // The factor file holds settings rather than batch data, so a new batch keeps it while the
    // file list, log and backups are renewed.
    EXPECT_EQ(again->CompFactorsFName(), p->CompFactorsFName());
    EXPECT_NE(again->TmpFileListFName(), oldList);
    EXPECT_FALSE(QFile::exists(oldList));
    EXPECT_TRUE(isEmptyPrivateFile(again->LogFName())) << "the old log went; the day's name is free again";
    EXPECT_FALSE(QFile::exists(backupTmp));
    EXPECT_FALSE(QFile::exists(p->BackupFName()));
}

TEST_F(DataFolders, AReadOnlyProgramFolderIsPassedOverForTheDataFolder)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    // Creating files and folders below the program folder fails with EROFS until the test ends.
    // Other operations still work there, so the folder can be seen but not used.
    FileFaults::Scope readOnly(refuseBelow(program, {Op::Create, Op::MkDir}, EROFS));
    // The start value -1 shows that the call really writes the type it found.
    qint32 type = -1;
    auto p = std::make_unique<clsPreferences>();
    EXPECT_EQ(p->GetLastChanceFolder(type), dataHome);
    EXPECT_EQ(type, AppDataFolder_dfc);

    ASSERT_TRUE(QDir(dataHome).removeRecursively()) << "also in a home without its data folder";
    p = start();
    EXPECT_EQ(p->UserDataFolderTypeCur(), AppDataFolder_dfc);
    EXPECT_EQ(p->TmpDataFolderTypeCur(), AppDataFolder_dfc);
    // The fallback works, yet the code still reports a change, because the folder in use is no
    // longer the stored one.
    EXPECT_EQ(p->UserDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_EQ(p->TmpDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_EQ(p->UserDataFolder(), appData);
    EXPECT_EQ(p->CompFactorsFName(), appData + u"CompFactors.dat"_s);
    EXPECT_EQ(p->LogFName(), appData + u"Temp/BatchLog.txt"_s);
    EXPECT_FALSE(QFileInfo::exists(program + u"Data"_s));
}

TEST_F(DataFolders, AProgramFolderTheUserMayNotWriteIsPassedOver)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    // The chmod follows openUpForOthers(), so 0555 is the mode the run meets: everyone may list
    // and enter the program folder but not create anything in it.
    OrdinaryUser::openUpForOthers(home);
    ::chmod(QFile::encodeName(program).constData(), 0555);
    // The body reports by number instead of by expectations: 1 means a wrong folder or type, 2 a
    // wrong error code, 0 that all is well. It runs as an ordinary user because root is not held
    // back by mode bits.
    const int rc = OrdinaryUser::run([&] {
        auto p = start();
        if (p->UserDataFolder() != appData || p->UserDataFolderTypeCur() != AppDataFolder_dfc)
            return 1;
        if (p->UserDataFolderErr() != DataFolderChangedOutSideApp_ops)
            return 2;
        return 0;
    });
    EXPECT_EQ(rc, 0);
}

TEST_F(DataFolders, ASpecifiedFolderDeletedBeforeAStartIsReplacedByTheFirstFallback)
{
    const QString specified = home + u"photos work/"_s;
    storeFolders(SpecifiedFolder_dfc, specified);
    store(u"SpecifiedUserDataFolderNew"_s, specified);
    // One call makes both the specified folder and its Temp subfolder.
    QDir().mkpath(specified + u"Temp"_s);
    auto p = start();
    // These are ASSERTs because the rest proves something only if the specified folder was in use
    // before it is deleted.
    ASSERT_EQ(p->UserDataFolderErr(), DF_NoErrors_ops);
    ASSERT_TRUE(p->CompFactorsFName().startsWith(specified + u"PMX"_s));

    ASSERT_TRUE(QDir(specified).removeRecursively());
    p = start();
    // The program folder is the first fallback. The data folder follows only when that one is
    // refused, as the tests with a read-only program folder show.
    EXPECT_EQ(p->UserDataFolderTypeCur(), AppFolder_dfc);
    EXPECT_EQ(p->TmpDataFolderTypeCur(), AppFolder_dfc);
    EXPECT_EQ(p->UserDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_EQ(p->TmpDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_EQ(p->UserDataFolder(), program + u"Data/"_s);
    EXPECT_EQ(p->TmpDataFolder(), program + u"Data/Temp/"_s);
    EXPECT_TRUE(p->CompFactorsFName().startsWith(program + u"Data/PMX"_s));
    EXPECT_TRUE(p->LogFName().startsWith(program + u"Data/Temp/BatchLog_"_s));
    EXPECT_EQ(p->UserDataFolderTypeNew(), SpecifiedFolder_dfc) << "the choice itself stays";
}

// A missing folder may be made when its parent exists, as with home/new. For media/usb/photos
// three levels are missing, and making them would put files on the wrong volume, so the fallback
// is taken.
TEST_F(DataFolders, ANewSpecifiedFolderIsMadeOneLevelDeepButNeverOnTheVolumeBelowAMissingOne)
{
    auto p = start();
    // The path is given without a final slash, and the folder in use is reported with one. The
    // three setters only state the choice; UpdateCurrDataPaths(true) puts it into use.
    p->setSpecifiedUserDataFolderNew(home + u"new"_s);
    p->setUserDataFolderTypeNew(SpecifiedFolder_dfc);
    p->setTmpDataFolderTypeNew(SpecifiedFolder_dfc);
    p->UpdateCurrDataPaths(true);
    EXPECT_EQ(p->UserDataFolderErr(), DF_NoErrors_ops);
    EXPECT_EQ(p->UserDataFolder(), home + u"new/"_s);
    EXPECT_EQ(p->TmpDataFolder(), home + u"new/Temp/"_s);
    EXPECT_TRUE(p->CompFactorsFName().startsWith(home + u"new/PMX"_s));

    // The volume of /media/usb is not mounted: its mount point folder is missing.
    const QString unplugged = home + u"media/usb/photos/"_s;
    p->setSpecifiedUserDataFolderNew(unplugged);
    p->UpdateCurrDataPaths(true);
    // Testing the topmost missing level is enough: if it was not made, nothing below it was
    // either.
    EXPECT_FALSE(QFileInfo::exists(home + u"media"_s));
    EXPECT_EQ(p->UserDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_EQ(p->UserDataFolder(), program + u"Data/"_s);
    EXPECT_EQ(p->SpecifiedUserDataFolderNew(), unplugged);
}

// The stored temporary folder still exists but is no longer the system's. After the start the old
// folder is still reported as the one in use, along with the change, while the new log is already
// made in the system folder. The next batch moves the folder itself and clears the code.
TEST_F(DataFolders, AChangedSystemTemporaryFolderKeepsTheOldOneUntilTheNextBatch)
{
    const QString oldTemp = home + u"oldtmp/"_s;
    QDir().mkpath(oldTemp);
    storeFolders(AppDataFolder_dfc, appData, TempFolder_dfc, oldTemp);
    auto p = start();
    EXPECT_EQ(p->TmpDataFolder(), oldTemp);
    EXPECT_EQ(p->TmpDataFolderErr(), DataFolderChangedOutSideApp_ops);
    EXPECT_TRUE(isEmptyPrivateFile(p->LogFName()));
    EXPECT_TRUE(p->LogFName().startsWith(sysTemp + u"BatchLog_"_s));

    p->UpdateCurrDataPaths(true);
    EXPECT_EQ(p->TmpDataFolder(), sysTemp);
    EXPECT_EQ(p->TmpDataFolderErr(), DF_NoErrors_ops);
    EXPECT_TRUE(p->BackupFName().startsWith(sysTemp + u"PMX"_s));
    EXPECT_TRUE(isEmptyPrivateFile(p->BackupFNameTmp()));
}

// Others can put files into a shared temporary folder, so a stored name is not enough to go on
// using a file. The link stands for a foreign entry and must be given up; the plain file made by
// this user is kept.
TEST_F(DataFolders, InTheSharedTemporaryFolderAStoredNameStaysOnlyWhileItIsTheUsersOwnFile)
{
    storeFolders(AppDataFolder_dfc, appData, TempFolder_dfc, sysTemp);
    const QString victim = home + u"victim.txt"_s;
    write(victim, "precious");
    const QString planted = sysTemp + u"BatchLog_1.txt"_s;
    ASSERT_TRUE(QFile::link(victim, planted));
    const QString ownBackup = sysTemp + u"PMX1.tmp"_s;
    write(ownBackup, {});
    // The same link is stored as log and as temporary backup, so both names go through the check.
    store(u"LogFName"_s, planted);
    store(u"BackupFName"_s, ownBackup);
    store(u"BackupFNameTmp"_s, planted);

    auto p = start();
    EXPECT_NE(p->LogFName(), planted);
    EXPECT_TRUE(isEmptyPrivateFile(p->LogFName()));
    EXPECT_EQ(p->BackupFName(), ownBackup);
    EXPECT_NE(p->BackupFNameTmp(), planted);

    p->UpdateCurrDataPaths(true); // deletes the previous batch's files
    // The victim shows that nothing was written or deleted through the link, and the next line
    // that the link itself was left alone. Only the backup that had been accepted as the user's
    // own goes.
    EXPECT_EQ(read(victim), QByteArray("precious"));
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    EXPECT_FALSE(QFile::exists(ownBackup));
}

TEST_F(DataFolders, ANewBatchAfterAChangeOfTypeCarriesTheFactorFileOverAndDropsTheOldFiles)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    auto p = start();
    // Both old names are noted before the update, which replaces them in the object.
    const QString oldFactors = p->CompFactorsFName();
    const QString oldLog = p->LogFName();
    // The repeated byte marks the content, so that the copy can be told from a fresh or empty file
    // after each move.
    write(oldFactors, QByteArray(768, '\x01'));
    p->setUserDataFolderTypeNew(AppDataFolder_dfc);
    p->setTmpDataFolderTypeNew(AppDataFolder_dfc);
    // A link at the new name is replaced, not written through.
    const QString victim = home + u"victim.dat"_s;
    write(victim, "mine");
    // The link needs its folder, which the start did not have to make because the program folder
    // was in use.
    QDir().mkpath(appData);
    ASSERT_TRUE(QFile::link(victim, appData + u"CompFactors.dat"_s));

    p->UpdateCurrDataPaths(true);
    EXPECT_EQ(read(victim), QByteArray("mine"));
    EXPECT_FALSE(QFileInfo(appData + u"CompFactors.dat"_s).isSymLink());
    EXPECT_EQ(p->UserDataFolderErr(), DF_NoErrors_ops);
    EXPECT_EQ(p->UserDataFolderTypeCur(), AppDataFolder_dfc);
    EXPECT_EQ(p->CompFactorsFName(), appData + u"CompFactors.dat"_s);
    EXPECT_EQ(read(p->CompFactorsFName()), QByteArray(768, '\x01'));
    EXPECT_FALSE(QFile::exists(oldFactors));
    EXPECT_FALSE(QFile::exists(oldLog));
    EXPECT_EQ(p->LogFName(), appData + u"Temp/BatchLog.txt"_s);
    EXPECT_EQ(stored(u"UserDataFolderTypeCur"_s), u"0"_s);

    // And back: the factor file moves to a new unique name of the program folder.
    p->setUserDataFolderTypeNew(AppFolder_dfc);
    p->setTmpDataFolderTypeNew(AppFolder_dfc);
    p->UpdateCurrDataPaths(true);
    EXPECT_TRUE(p->CompFactorsFName().startsWith(program + u"Data/PMX"_s));
    EXPECT_EQ(read(p->CompFactorsFName()), QByteArray(768, '\x01'));
    EXPECT_FALSE(QFile::exists(appData + u"CompFactors.dat"_s));
}

// A carry-over copies the factor file to its new name and then drops the old one. If both names
// lead to one file, dropping the old name would destroy the only copy, so the names must be
// compared as files and not as text.
TEST_F(DataFolders, TheFactorFileIsNeitherCopiedNorDeletedWhenBothNamesAreOneFile)
{
    auto p = start();
    write(p->CompFactorsFName(), QByteArray(768, '\x02'));
    // The data folder is now reached through a link: the stored name and the new one differ as text.
    const QString linked = home + u"linked-data"_s;
    ASSERT_TRUE(QFile::link(clsFileTool::UnPreparePath(dataHome), linked));
    // The variable has to change before the next start(), which works out the data folder from it.
    qputenv("XDG_DATA_HOME", linked.toLocal8Bit());

    p = start();
    EXPECT_EQ(p->CompFactorsFName(), linked + u"/Pelmora/CompFactors.dat"_s);
    EXPECT_EQ(read(p->CompFactorsFName()), QByteArray(768, '\x02'));
    EXPECT_EQ(read(appData + u"CompFactors.dat"_s), QByteArray(768, '\x02'));
}

// The old factor file may be deleted only after the copy has succeeded. Here the copy must fail,
// and the user's factors have to survive under the old name.
TEST_F(DataFolders, AFailedCarryOverKeepsTheOldFile)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    QDir().mkpath(dataHome);
    OrdinaryUser::openUpForOthers(home);
    const int rc = OrdinaryUser::run([&] {
        auto p = start();
        const QString oldFactors = p->CompFactorsFName();
        write(oldFactors, QByteArray(768, '\x03'));
        // The new data folder exists but takes no file.
        QDir().mkpath(appData + u"Temp"_s);
        ::chmod(QFile::encodeName(appData).constData(), 0555);
        // Temp was made before the chmod, since mode 0555 would have refused it. Only the user
        // folder type is changed.
        p->setUserDataFolderTypeNew(AppDataFolder_dfc);
        p->UpdateCurrDataPaths(true);
        // The new name is taken over even though the copy failed. Result 1 means it was not, 2
        // that the old content was lost, and 3 that a file appeared in the closed folder.
        if (p->CompFactorsFName() != appData + u"CompFactors.dat"_s)
            return 1;
        if (read(oldFactors) != QByteArray(768, '\x03'))
            return 2;
        return QFile::exists(p->CompFactorsFName()) ? 3 : 0;
    });
    EXPECT_EQ(rc, 0);
}

struct CodeCase { const char *label; Op op; bool makeFolders; EDataPathError_ops expected; };
// GoogleTest finds this function by its name and prints the label instead of the raw bytes of the
// struct.
void PrintTo(const CodeCase &c, std::ostream *os) { *os << c.label; }
class DataFolderCodes : public PreferencesFixture, public ::testing::WithParamInterface<CodeCase> {};

// Refused everywhere: the folders cannot be had (2), or they exist but take no file (3).
TEST_P(DataFolderCodes, AreReportedForBothFoldersAndDisableWhatNeedsThem)
{
    const CodeCase &c = GetParam();
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    // The folders are made before the Scope below begins, because it refuses Op::MkDir in both
    // cases.
    if (c.makeFolders)
        QDir().mkpath(program + u"Data/Temp"_s);
    // This name lies in neither folder, so finding it unchanged later shows that the stored name
    // was kept and not built anew.
    store(u"LogFName"_s, u"/nowhere/BatchLog.txt"_s);
    FileFaults::Scope refused(refuseBelow(u"/"_s, {c.op, Op::MkDir}));
    auto p = start();
    EXPECT_EQ(p->UserDataFolderErr(), c.expected);
    EXPECT_EQ(p->TmpDataFolderErr(), c.expected);
    // Only a missing folder switches the features off. With CannotCreateNecessaryTempFile_ops the
    // folder exists and everything stays enabled.
    const bool usable = c.expected != DataFolderNotFound_ops;
    EXPECT_EQ(p->EnabledUserDataFolder(), usable);
    EXPECT_EQ(p->EnabledTmpDataFolder(), usable);
    EXPECT_EQ(p->EnableBatchBackups(), usable);
    EXPECT_EQ(p->EnableBatchLogging(), usable);
    EXPECT_EQ(p->TempInputEnabled(), usable);
    if (!usable) {
        EXPECT_EQ(p->UserDataFolder(), QString());
        EXPECT_EQ(p->LogFName(), u"/nowhere/BatchLog.txt"_s) << "names stay when their folder is gone";
        EXPECT_EQ(p->BackupFNameTmp(), QString());
    }
    p->SaveSettings();
    // The getter answered false in the case without a folder, but the stored switch stays "True":
    // the user's choice is kept apart from what is possible at the moment, so it is not lost by
    // saving.
    EXPECT_EQ(stored(u"EnableBatchBackups"_s), u"True"_s);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataFolderCodes, ::testing::Values(
    CodeCase{"NoFolderCanBeHad", Op::Access, false, DataFolderNotFound_ops},
    CodeCase{"NoFileCanBeMade", Op::Create, true, CannotCreateNecessaryTempFile_ops}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(DataFolders, TheLastChanceFolderIsEmptyWithTypeTwoWhenNothingIsUsable)
{
    FileFaults::Scope refused(refuseBelow(u"/"_s, {Op::Access}));
    qint32 type = -1;
    // The object is a fresh one without settings read, so the answer rests on the file system
    // alone.
    EXPECT_EQ(clsPreferences().GetLastChanceFolder(type), QString());
    EXPECT_EQ(type, SpecifiedFolder_dfc);
}

// The Preferences and Batch Output Settings windows read the store again while a batch is open: the
// folders and working files in use are the object's own, whatever the store holds of them.
TEST_F(DataFolders, ReadingTheStoreAgainKeepsTheFoldersAndFilesInUse)
{
    // A configuration folder that cannot be made: no value reaches the store.
    QFile blocker(QDir::tempPath() + u"/config-is-a-file"_s);
    // A plain file stands where a parent folder would be needed, so no folder can be made below
    // it, not even by root.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + u"/sub"_s));
    auto p = start();
    p->UpdateCurrDataPaths(true);
    const QStringList names{p->CompFactorsFName(), p->TmpFileListFName(), p->LogFName(), p->BackupFName(),
                            p->BackupFNameTmp(), p->UserDataFolder(), p->TmpDataFolder()};
    // Guards the comparison that follows: two lists of empty names would be equal too.
    ASSERT_EQ(names[3], appData + u"Temp/BatchBackUp.dat"_s);
    // The 7 is set in memory only. Reading the settings again gives 3, which proves that
    // GetSettings() did replace the preferences while it left folders and names alone.
    p->setUOM(7);
    p->GetSettings();
    EXPECT_EQ((QStringList{p->CompFactorsFName(), p->TmpFileListFName(), p->LogFName(), p->BackupFName(),
                           p->BackupFNameTmp(), p->UserDataFolder(), p->TmpDataFolder()}),
              names);
    EXPECT_EQ(p->UOM(), 3) << "the preference values are read again";
}

// The name of the temporary backup is known to the object but not yet to the store. If
// GetSettings() took the stored name instead, the file would be forgotten and the next batch could
// not delete it.
TEST_F(DataFolders, ABackupCopyNamedSinceTheLastSaveGoesWithTheNextBatch)
{
    storeFolders(AppFolder_dfc, program + u"Data/"_s);
    auto p = start();
    const QString backupTmp = p->BackupFNameTmp(); // made now, stored at the next save
    ASSERT_TRUE(isEmptyPrivateFile(backupTmp));
    store(u"UserDataFolderTypeNew"_s, u"2"_s);
    p->GetSettings(); // the Preferences window opens
    EXPECT_EQ(p->UserDataFolderTypeNew(), SpecifiedFolder_dfc) << "the choices are read again";
    EXPECT_EQ(p->UserDataFolderTypeCur(), AppFolder_dfc);
    EXPECT_EQ(p->BackupFNameTmp(), backupTmp);
    // Undoes the stored choice "2", so that the batch starts in the same folder and the deletion
    // is not due to a change of folder.
    p->setUserDataFolderTypeNew(AppFolder_dfc);
    p->UpdateCurrDataPaths(true);
    EXPECT_FALSE(QFile::exists(backupTmp)) << "no copy of the last batch is left behind";
}

// The object is used straight from its constructor, with no settings read and no start. Only the
// parent of the data folder is made, so the last two checks can show that asking for a folder does
// not create it.
TEST_F(DataFolders, TheFolderMembersAnswerWithoutCreatingAnything)
{
    clsPreferences p;
    EXPECT_EQ(p.TmpClassSubFolderName(), u"Temp/"_s);
    EXPECT_EQ(p.AppFolder(TmpDataFolder_dfc), program + u"Data/Temp/"_s);
    EXPECT_EQ(p.SysTempFolder(), sysTemp);
    QDir().mkpath(dataHome);
    EXPECT_EQ(p.AppDataFolder(UserDataFolder_dfc), appData);
    EXPECT_FALSE(QFileInfo::exists(appData));
    EXPECT_FALSE(QFileInfo::exists(program + u"Data"_s));
}

} // namespace
