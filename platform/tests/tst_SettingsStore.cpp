/*
 * Exercises SettingsStore, which keeps text values by application, section and key in a user store
 * and a machine-wide store. A save normally reaches the file at once, whereas inside a Batch it
 * waits until the outermost one ends. The tests compare what the store's own reads return with the
 * bytes on disk, and cover permissions, leftover lock files and writes that fail. The machine
 * folder and the save-failure handler are static, so tests that change them affect later ones
 * unless they are reset.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SettingsStore.h"
#include "testsupport/FileSizeLimit.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

TEST(SettingsStore, UserValuesRoundTripAsText)
{
    // The key must not exist yet, so the given default "56" comes back.
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"UserPreferences"_s, u"ModemSpeed"_s, u"56"_s), u"56"_s);
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"UserPreferences"_s, u"ModemSpeed"_s, u"28800"_s));
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"UserPreferences"_s, u"Flag"_s, u"True"_s));
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"UserPreferences"_s, u"ModemSpeed"_s), u"28800"_s);
    EXPECT_TRUE(SettingsStore::fileName(u"Pelmora"_s).startsWith(qEnvironmentVariable("XDG_CONFIG_HOME")));
    EXPECT_TRUE(SettingsStore::fileName(u"Pelmora"_s).endsWith(u"/Pelmora/Pelmora.ini"_s));
    // Counts ModemSpeed and Flag, so the section must have been empty at the start.
    EXPECT_EQ(SettingsStore::keys(u"Pelmora"_s, u"UserPreferences"_s).size(), 2);
    ASSERT_TRUE(SettingsStore::deleteSetting(u"Pelmora"_s, u"UserPreferences"_s, u"Flag"_s));
    EXPECT_FALSE(SettingsStore::hasSetting(u"Pelmora"_s, u"UserPreferences"_s, u"Flag"_s));
    // Without a key, the whole section is removed.
    ASSERT_TRUE(SettingsStore::deleteSetting(u"Pelmora"_s, u"UserPreferences"_s));
    EXPECT_TRUE(SettingsStore::keys(u"Pelmora"_s, u"UserPreferences"_s).isEmpty());
}

TEST(SettingsStore, MachineStoreRefusesAWriteTheUserMayNotMake)
{
    const QString folder = QDir::tempPath() + u"/machine"_s;
    // The machine file for "App" is <folder>/Pelmora/App.ini, so its parent folder is made in
    // advance.
    QDir().mkpath(folder + u"/Pelmora"_s);
    SettingsStore::setMachineFolderForTests(folder);
    ASSERT_TRUE(SettingsStore::saveSetting(u"App"_s, u"Sec"_s, u"Key"_s, u"v1"_s, SettingsStore::Scope::Machine));
    EXPECT_EQ(SettingsStore::getSetting(u"App"_s, u"Sec"_s, u"Key"_s, {}, SettingsStore::Scope::Machine), u"v1"_s);
    // The machine-wide store belongs to root; an ordinary user reads it but cannot write it.
    OrdinaryUser::openUpForOthers(QDir::tempPath());
    ::chmod(QFile::encodeName(folder + u"/Pelmora"_s).constData(), 0755);
    ::chmod(QFile::encodeName(folder + u"/Pelmora/App.ini"_s).constData(), 0644);
    // Without root the test ends after the round trip above, because the store's owner and the
    // ordinary user would be the same.
    if (!OrdinaryUser::isRoot())
        GTEST_SKIP() << "needs root to own a store that the ordinary user cannot write";
    // The outcome comes back as a code: 1 means the value could not be read, 2 that the write went
    // through, 0 that it was readable and the write was refused.
    const int rc = OrdinaryUser::run([&] {
        if (SettingsStore::getSetting(u"App"_s, u"Sec"_s, u"Key"_s, {}, SettingsStore::Scope::Machine) != u"v1"_s)
            return 1;
        return SettingsStore::saveSetting(u"App"_s, u"Sec"_s, u"Key"_s, u"v2"_s, SettingsStore::Scope::Machine) ? 2 : 0;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(SettingsStore::getSetting(u"App"_s, u"Sec"_s, u"Key"_s, {}, SettingsStore::Scope::Machine), u"v1"_s);
}

TEST(SettingsStore, ARefusedUserStoreIsNotWritable)
{
    const QString file = SettingsStore::fileName(u"Pelmora"_s);
    const QString folder = QFileInfo(file).absolutePath();
    OrdinaryUser::openUpForOthers(QDir::tempPath());
    // case: what exists (nothing, a folder, a file), made read-only or not
    struct Case { bool makeFolder, makeFile, readOnly, writable; };
    // In order: nothing exists and the store can be created; a read-only folder without a file; a
    // writable file; a read-only file in a writable folder.
    for (const Case c : {Case{false, false, false, true}, Case{true, false, true, false},
                         Case{true, true, false, true}, Case{true, true, true, false}}) {
        // Each case starts without the folder, and its parent is opened to everyone so that the
        // ordinary user could create it.
        QDir(folder).removeRecursively();
        ::chmod(QFile::encodeName(QFileInfo(folder).absolutePath()).constData(), 0777);
        if (c.makeFolder)
            QDir().mkpath(folder);
        if (c.makeFile) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        OrdinaryUser::openUpForOthers(QFileInfo(folder).absolutePath());
        // Applied last so that no later step loosens it. The file is the target if there is one,
        // otherwise the folder, which keeps its execute bits so that it can still be entered.
        if (c.readOnly)
            ::chmod(QFile::encodeName(c.makeFile ? file : folder).constData(), c.makeFile ? 0444 : 0555);
        // Has to run as the ordinary user, since root is not held back by permission bits.
        const int rc = OrdinaryUser::run([&] { return SettingsStore::isWritable(u"Pelmora"_s) == c.writable ? 0 : 1; });
        EXPECT_EQ(rc, 0) << c.makeFolder << c.makeFile << c.readOnly;
    }
}

TEST(SettingsStore, UserReadsNeverFallBackToTheMachineStore)
{
    // Drops any override left by another test, so the machine file lies under XDG_CONFIG_DIRS, as
    // asserted below.
    SettingsStore::setMachineFolderForTests({});
    // The system store of the test sandbox (XDG_CONFIG_DIRS), where a fallback would look.
    QDir().mkpath(qEnvironmentVariable("XDG_CONFIG_DIRS") + u"/Pelmora"_s);
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"OnlyMachine"_s, u"m"_s, SettingsStore::Scope::Machine));
    ASSERT_TRUE(SettingsStore::fileName(u"Pelmora"_s, SettingsStore::Scope::Machine).startsWith(qEnvironmentVariable("XDG_CONFIG_DIRS")));
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"Sec"_s, u"OnlyMachine"_s, {}, SettingsStore::Scope::Machine), u"m"_s);
    // Application, section and key match the value just read from the machine store, so getting
    // "none" shows that the user scope did not look there.
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"Sec"_s, u"OnlyMachine"_s, u"none"_s), u"none"_s);
}

namespace {

// Reads the file directly and not through SettingsStore, so it shows what has reached the disk and
// not what is pending. A file that cannot be opened gives empty text.
QByteArray storeFileText()
{
    QFile f(SettingsStore::fileName(u"Pelmora"_s));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A lock left by a writer that was killed: before it wrote anything, or naming its now dead process.
struct StaleLockCase
{
    const char *label;
    bool namesDeadProcess;
};
class StaleLock : public ::testing::TestWithParam<StaleLockCase> {};

// Gives the id of a process that has just ended. The child leaves through _exit so that it runs
// none of the parent's exit handlers, and waitpid reaps it, because a zombie would still count as
// existing.
qint64 deadPid()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

} // namespace

TEST(SettingsStoreBatch, WritesReachTheFileOnceAtTheEndOfTheOutermostBatch)
{
    // Saved before the batch, so that its presence below shows the file is readable and merely
    // lacks the new values.
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Before"_s, u"b"_s));
    {
        SettingsStore::Batch outer;
        ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"One"_s, u"1"_s));
        {
            // The end of the inner batch must not flush: the checks after it still find neither
            // One nor Two in the file.
            SettingsStore::Batch inner;
            ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Two"_s, u"2"_s));
        }
        // Reads see the pending writes; the file does not have them yet.
        EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"Sec"_s, u"Two"_s), u"2"_s);
        EXPECT_TRUE(SettingsStore::hasSetting(u"Pelmora"_s, u"Sec"_s, u"One"_s));
        EXPECT_FALSE(storeFileText().contains("One="));
        EXPECT_FALSE(storeFileText().contains("Two="));
        EXPECT_TRUE(storeFileText().contains("Before=b"));
    }
    // The outer batch was destroyed at the brace above, and its destructor wrote both values.
    const QByteArray text = storeFileText();
    EXPECT_TRUE(text.contains("One=1"));
    EXPECT_TRUE(text.contains("Two=2"));
    EXPECT_TRUE(text.contains("Before=b"));
    // After the batch every write is flushed at once again.
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"After"_s, u"a"_s));
    EXPECT_TRUE(storeFileText().contains("After=a"));
}

TEST(SettingsStoreBatch, AnExceptionLeavingTheBatchStillFlushesItsWrites)
{
    // Unwinding destroys the batch before the catch block is entered, so the flush has to happen
    // in its destructor.
    try {
        SettingsStore::Batch batch;
        SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Written"_s, u"w"_s);
        SettingsStore::deleteSetting(u"Pelmora"_s, u"Sec"_s, u"Missing"_s);
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(storeFileText().contains("Written=w"));
}

TEST_P(StaleLock, IsRemovedBeforeASave)
{
    // The first save creates the store's folder, without which the lock file could not be placed
    // beside the store.
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Key"_s, u"old"_s));
    const QString lockName = SettingsStore::fileName(u"Pelmora"_s) + u".lock"_s;
    QFile lock(lockName);
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    // Follows QLockFile's layout of process id, application name and host name on separate lines.
    // The host must be this machine, because a process id can only be checked locally.
    if (GetParam().namesDeadProcess)
        lock.write(QByteArray::number(deadPid()) + "\nPelmora\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    lock.close();
    EXPECT_TRUE(SettingsStore::clearStaleLock(SettingsStore::fileName(u"Pelmora"_s)));
    EXPECT_FALSE(QFileInfo::exists(lockName));

    // Puts the lock back, empty in both cases, to check that saveSetting() clears it without a
    // separate call to clearStaleLock().
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Key"_s, u"new"_s));
    EXPECT_EQ(SettingsStore::getSetting(u"Pelmora"_s, u"Sec"_s, u"Key"_s), u"new"_s);
    EXPECT_FALSE(QFileInfo::exists(lockName));
}

INSTANTIATE_TEST_SUITE_P(Cases, StaleLock, ::testing::Values(
    StaleLockCase{"Empty", false},
    StaleLockCase{"NamesADeadProcess", true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(SettingsStore, ALiveWritersLockIsKept)
{
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Key"_s, u"old"_s));
    // The lock names this running process, so it is not stale and must survive; the QLockFile
    // releases it at the end of the test.
    QLockFile writer(SettingsStore::fileName(u"Pelmora"_s) + u".lock"_s);
    ASSERT_TRUE(writer.lock());
    EXPECT_FALSE(SettingsStore::clearStaleLock(SettingsStore::fileName(u"Pelmora"_s)));
    EXPECT_TRUE(QFileInfo::exists(writer.fileName()));
}

TEST(SettingsStore, ASaveThatDoesNotReachTheFileIsReportedAndTheNextSaveThatDoesTakesItAlong)
{
    const QString file = SettingsStore::fileName(u"Pelmora"_s);
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Before"_s, u"b"_s));
    const QByteArray before = storeFileText();
    const QString machine = QDir::tempPath() + u"/machine-full"_s;
    QDir().mkpath(machine + u"/Pelmora"_s);
    SettingsStore::setMachineFolderForTests(machine);
    QStringList failed;
    // The handler appends to a local list, so the previous handler is restored before the test
    // ends.
    const auto previous = SettingsStore::setSaveFailedHandler([&](const QString &f) { failed << f; });
    {
        // While this object lives, writes to the store fail; the changes stay pending in memory.
        FileSizeLimit full;
        EXPECT_FALSE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"One"_s, u"1"_s));
        EXPECT_FALSE(SettingsStore::deleteSetting(u"Pelmora"_s, u"Sec"_s, u"Before"_s));
        {
            // Two saves share one flush at the end of the scope, so the handler is called once for
            // both.
            const SettingsStore::Batch oneWrite;
            SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Two"_s, u"2"_s);
            SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"Three"_s, u"3"_s);
        }
        // A machine-wide store that refuses is the caller's to report.
        EXPECT_FALSE(SettingsStore::saveSetting(u"App"_s, u"Sec"_s, u"Key"_s, u"v"_s, SettingsStore::Scope::Machine));
        EXPECT_EQ(storeFileText(), before);
    }
    // One call each for saving One, deleting Before and the batch; the refused machine write adds
    // none.
    EXPECT_EQ(failed, (QStringList{file, file, file})) << "two single writes and one batch";
    ASSERT_TRUE(SettingsStore::saveSetting(u"Pelmora"_s, u"Sec"_s, u"After"_s, u"a"_s));
    EXPECT_EQ(failed.size(), 3);
    // The successful save of After also carries the earlier changes: One, Two and Three appear and
    // Before is gone.
    EXPECT_EQ(storeFileText(), QByteArray("[Sec]\nAfter=a\nOne=1\nThree=3\nTwo=2\n"));
    SettingsStore::setSaveFailedHandler(previous);
    SettingsStore::setMachineFolderForTests({});
}
