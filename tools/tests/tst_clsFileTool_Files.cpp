/*
 * Checks what clsFileTool learns from the operating system: free space, volumes and their roots,
 * which entries exist, access rights, the current folder and the list of drives. Tests build real
 * files and folders in a temporary Sandbox, and where an errno is hard to bring about for real, a
 * FileFaults::Scope makes chosen operations fail until its block ends. Permission cases set folder
 * modes and then make their calls through OrdinaryUser::run. Raised errors are compared as numbers
 * through errorOf, which gives 0 when nothing was raised. The MountTable fixture swaps the table
 * of mounted volumes and must take it back afterwards.
 */
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cerrno>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/FileFaults.h"
#include "platform/VolumeTable.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "tools/tests/FileToolTestSupport.h"

using namespace Qt::StringLiterals;
using FT = clsFileTool;
using FileFaults::Op;

namespace {

// A fresh folder inside the sandbox, resolved through links so that texts compare.
class Sandbox
{
public:
    // QTemporaryDir replaces the X's with random characters, so tests running side by side do not
    // share a folder.
    Sandbox() : m_dir(QDir::tempPath() + u"/ft-XXXXXX"_s) {}
    QString path() const { return QDir(m_dir.path()).canonicalPath(); }
    // mkpath also creates missing parents and accepts a folder that is already there. The result
    // ends in a slash, the form PreparePath gives, so tests can compare it directly.
    QString folder(const QString &name) const
    {
        QDir().mkpath(path() + u'/' + name);
        return path() + u'/' + name + u'/';
    }
    // The QFile closes when the function returns, so the content is written out before the caller
    // uses the path.
    QString file(const QString &name, const QByteArray &content = {}) const
    {
        QFile f(path() + u'/' + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return f.fileName();
    }

private:
    // Removes the folder and its content when the sandbox goes out of scope.
    QTemporaryDir m_dir;
};

// Fails every call of one kind with err.
FileFaults::Hook failing(Op which, int err)
{
    // Captures by value because the hook outlives this call. A result of 0 means no fault, so
    // other kinds of call are left alone.
    return [=](Op op, const QString &) { return op == which ? err : 0; };
}

// The number expected for EROFS; the MkDirApi test checks the text that goes with it.
const qint32 writeProtected = modErrors::ApiError(19);

} // namespace

struct SpaceCase
{
    const char *label;
    double bytes;
    QString text;
};
class DiskSpaceStr : public ::testing::TestWithParam<SpaceCase> {};

TEST_P(DiskSpaceStr, RoundsAndGroupsInTheUsersLocale)
{
    // The expected texts have commas between thousands and a point before decimals, so the locale
    // is fixed before formatting.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const double bytes = GetParam().bytes;
    // The hook answers for any path, but the call still needs an absolute one, since a relative
    // path gives an empty text.
    FileFaults::Scope fake(FileFaults::FreeSpaceHook([=](const QString &) { return quint64(bytes); }));
    EXPECT_EQ(FT::DiskSpaceStr(QDir::tempPath()), GetParam().text);
}

// A unit changes only above its power of 1024: 1024 stays bytes, 1025 becomes 1KB. Kilobytes are
// rounded to whole numbers, so 1536 / 1024 = 1.5 gives 2KB, while megabytes and gigabytes keep two
// decimals: 1048577 / 1048576 gives 1.00MB.
INSTANTIATE_TEST_SUITE_P(Cases, DiskSpaceStr, ::testing::Values(
    SpaceCase{"Nothing", 0, u"0 bytes"_s},
    SpaceCase{"ExactlyOneKIsStillBytes", 1024, u"1,024 bytes"_s},
    SpaceCase{"OneMoreIsKilobytes", 1025, u"1KB"_s},
    SpaceCase{"HalfKRoundsUp", 1536, u"2KB"_s},
    SpaceCase{"ExactlyOneMIsStillKilobytes", 1048576, u"1,024KB"_s},
    SpaceCase{"OneMoreIsMegabytes", 1048577, u"1.00MB"_s},
    SpaceCase{"OneAndAHalfGigabytes", 1.5 * 1073741824.0, u"1.50GB"_s},
    SpaceCase{"ThousandsOfGigabytes", 2500.0 * 1073741824.0, u"2,500.00GB"_s}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(DiskSpaceStr, IsEmptyForARelativePathOrAFailure)
{
    EXPECT_EQ(FT::DiskSpaceStr(u"work/file.txt"_s), QString());
    FileFaults::Scope notReady(failing(Op::FreeSpace, ENOMEDIUM));
    EXPECT_EQ(FT::DiskSpaceStr(QDir::tempPath()), QString());
}

TEST(SpaceAvail, ReportsTheVolumeOrTheError)
{
    // The target need not exist; an absolute path is enough to find its volume.
    EXPECT_GT(FT::SpaceAvail(QDir::tempPath() + u"/not/yet/there"_s), 0.0);
    EXPECT_EQ(errorOf([] { FT::SpaceAvail(u"relative"_s); }), enuvbePathNotFound);
    // With raising switched off, -1 marks the failure, which keeps it apart from a full volume
    // with 0 bytes left.
    EXPECT_EQ(FT::SpaceAvail(u"relative"_s, false), -1.0);
    FileFaults::Scope notReady(failing(Op::FreeSpace, ENOMEDIUM));
    EXPECT_EQ(errorOf([] { FT::SpaceAvail(QDir::tempPath()); }), enuvbeDiskNotReady);
}

TEST(GetRoot, IsTheMountPointOfTheVolume)
{
    const QString file = QDir::tempPath() + u"/work/file.txt"_s;
    // The expected root comes from VolumeTable, so the test holds whichever volume the temporary
    // folder lies on.
    VolumeTable::Volume v;
    ASSERT_EQ(VolumeTable::volumeOf(file, v), 0);
    EXPECT_EQ(FT::GetRoot(file), FT::PreparePath(v.mountPoint));
    EXPECT_EQ(FT::GetRoot(u"/"_s), u"/"_s);
    EXPECT_EQ(FT::GetRoot(u"work/file.txt"_s, false), QString());
    EXPECT_EQ(errorOf([] { FT::GetRoot(u"work/file.txt"_s); }), enuvbePathNotFound);
}

struct ExistCase
{
    const char *label;
    const char *entry;
    // The results expected from FileExists, ValidFileExists and DirExists. An empty file exists
    // but is not valid, so the first two can differ.
    bool file, validFile, dir;
};
class Existence : public ::testing::TestWithParam<ExistCase> {};

TEST_P(Existence, TellsFilesFromFolders)
{
    Sandbox box;
    box.file(u"empty"_s);
    box.file(u"full"_s, "x");
    box.folder(u"sub"_s);
    // The target is never created, so the link dangles and must count as neither file nor folder.
    QFile::link(box.path() + u"/gone"_s, box.path() + u"/dangling"_s);
    const ExistCase &c = GetParam();
    // An empty entry must stay an empty text; joined to the sandbox path it would name the sandbox
    // itself, which is a folder.
    const QString p = c.entry[0] ? box.path() + u'/' + QString::fromLatin1(c.entry) : QString();
    EXPECT_EQ(FT::FileExists(p), c.file);
    EXPECT_EQ(FT::ValidFileExists(p), c.validFile);
    EXPECT_EQ(FT::DirExists(p), c.dir);
    // The second argument chooses the question: true asks for a file, false for a folder.
    EXPECT_EQ(FT::FileOrDirExists(p, true), c.file);
    EXPECT_EQ(FT::FileOrDirExists(p, false), c.dir);
}

INSTANTIATE_TEST_SUITE_P(Cases, Existence, ::testing::Values(
    ExistCase{"EmptyFileExistsButIsNotValid", "empty", true, false, false},
    ExistCase{"FileWithContent", "full", true, true, false},
    ExistCase{"FolderIsOnlyAFolder", "sub", false, false, true},
    ExistCase{"FolderWithSlash", "sub/", false, false, true},
    ExistCase{"Missing", "none", false, false, false},
    ExistCase{"DanglingLink", "dangling", false, false, false},
    ExistCase{"EmptyText", "", false, false, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(MkDirApi, CreatesOneFolderOrRaisesTheMappedError)
{
    Sandbox box;
    const QString made = box.path() + u"/new"_s;
    FT::MkDirApi(made);
    EXPECT_TRUE(FT::DirExists(made));
    EXPECT_EQ(errorOf([&] { FT::MkDirApi(made); }), enuvbeFileAlreadyExists);
    // Only the last component is created, unlike mkpath: the missing parent "no" is an error.
    EXPECT_EQ(errorOf([&] { FT::MkDirApi(box.path() + u"/no/parent"_s); }), enuvbePathNotFound);
    FileFaults::Scope readOnly(failing(Op::MkDir, EROFS));
    // Caught by hand instead of through errorOf because the description is checked as well as the
    // number.
    try {
        FT::MkDirApi(box.path() + u"/ro"_s);
        ADD_FAILURE() << "no error";
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), writeProtected);
        EXPECT_EQ(e.description(), u"The media is write protected."_s);
    }
}

TEST(MkDirApi, IsRefusedToAnOrdinaryUserInAForeignFolder)
{
    Sandbox box;
    const QString locked = box.folder(u"locked"_s);
    // A QTemporaryDir is private to its owner. Without this step the refusal could come from the
    // sandbox and not from the folder under test, whose mode 0755 lets others enter but not write.
    OrdinaryUser::openUpForOthers(box.path());
    ::chmod(QFile::encodeName(locked).constData(), 0755);
    EXPECT_EQ(OrdinaryUser::run([&] { return errorOf([&] { FT::MkDirApi(locked + u"x"_s); }); }),
              enuvbePermissionDenied);
}

TEST(TestDeviceAndPermission, ChecksTheFolderAndWritesItsSlashBack)
{
    Sandbox box;
    QString blank = u"   "_s;
    EXPECT_EQ(FT::TestDeviceAndPermission(blank, false), enuvbePathNotFound);
    // A blank text fails and is left as it was; the slash is written back for the folder that
    // passes.
    EXPECT_EQ(blank, u"   "_s);

    QString folder = box.path();
    EXPECT_EQ(FT::TestDeviceAndPermission(folder, false), 0);
    EXPECT_EQ(folder, box.path() + u'/');

    EXPECT_EQ(FT::TestDeviceAndPermission(box.path() + u"/missing"_s, false), enuvbePathNotFound);
    // An existing file gives the same number as a missing folder.
    EXPECT_EQ(FT::TestDeviceAndPermission(box.file(u"f.txt"_s), false), enuvbePathNotFound);
    EXPECT_EQ(errorOf([&] { FT::TestDeviceAndPermission(box.path() + u"/missing"_s); }), enuvbePathNotFound);
}

TEST(TestDeviceAndPermission, ReportsAVolumeThatIsNotReadyOrGone)
{
    Sandbox box;
    {
        FileFaults::Scope noMedium(failing(Op::ListRoot, ENOMEDIUM));
        EXPECT_EQ(FT::TestDeviceAndPermission(box.path(), false), enuvbeDiskNotReady);
    }
    FileFaults::Scope gone(failing(Op::ListRoot, ENODEV));
    EXPECT_EQ(FT::TestDeviceAndPermission(box.path(), false), enuvbeDeviceUnavailable);
}

TEST(TestDeviceAndPermission, RefusesAFolderAnOrdinaryUserCannotEnter)
{
    Sandbox box;
    const QString closed = box.folder(u"closed"_s);
    OrdinaryUser::openUpForOthers(box.path());
    ::chmod(QFile::encodeName(closed).constData(), 0700);
    EXPECT_EQ(OrdinaryUser::run([&] { return FT::TestDeviceAndPermission(closed, false); }), enuvbePermissionDenied);
}

TEST(HasPermission, NeedsReadAndSearchAccessAndChangesNothing)
{
    Sandbox box;
    // Mode 0755 lets others list and enter this folder; 0711 on the next one lets them enter but
    // not list.
    const QString open = box.folder(u"open"_s);
    const QString searchOnly = box.folder(u"searchonly"_s);
    const QString file = box.file(u"f.txt"_s);
    OrdinaryUser::openUpForOthers(box.path());
    ::chmod(QFile::encodeName(open).constData(), 0755);
    ::chmod(QFile::encodeName(searchOnly).constData(), 0711);
    const QString before = QDir::currentPath();
    // The lambda hands back a number that tells which check failed, with 0 for success, so a
    // failing rc points to its return statement.
    const int rc = OrdinaryUser::run([&] {
        const QString cwd = QDir::currentPath();
        if (!FT::HasPermission(open))
            return 1;
        if (FT::HasPermission(searchOnly)) // can be entered, but not listed
            return 2;
        if (FT::HasPermission(file) || FT::HasPermission({}))
            return 3;
        if (QDir::currentPath() != cwd)
            return 4;
        return errorOf([&] { FT::TestPermission(searchOnly); }) == enuvbePermissionDenied ? 0 : 5;
    });
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(QDir::currentPath(), before);
}

TEST(CurrentFolder, SetAndTestAndLockFolderMakeTheFolderCurrent)
{
    Sandbox box;
    const QString a = box.folder(u"a"_s);
    const QString b = box.folder(u"b"_s);
    // Declared after box, so it is destroyed first, before the sandbox folder is removed.
    InFolder restore(box.path());
    QString target = box.path() + u"/a"_s;
    EXPECT_EQ(FT::SetAndTestCurrDriveAndDir(target), 0);
    EXPECT_EQ(target, a);
    EXPECT_EQ(FT::PreparePath(QDir::currentPath()), a);
    // A failed change must leave the current folder where it was, which the next line checks.
    EXPECT_EQ(FT::SetAndTestCurrDriveAndDir(box.path() + u"/none"_s, false), enuvbePathNotFound);
    EXPECT_EQ(FT::PreparePath(QDir::currentPath()), a);
    FT::LockFolder(b);
    EXPECT_EQ(FT::PreparePath(QDir::currentPath()), b);
    FT::LockFolder(box.path() + u"/none"_s); // ignored
    EXPECT_EQ(FT::PreparePath(QDir::currentPath()), b);
}

TEST(DeviceTests, NameAVolumeOnlyByAnAbsolutePath)
{
    // Here an empty text raises 5, whereas TestDeviceAvailability below reports it as an
    // unavailable device.
    EXPECT_EQ(errorOf([] { FT::TestDeviceAvailability2({}); }), 5);
    EXPECT_TRUE(FT::TestDeviceAvailability2(QDir::tempPath() + u"/x"_s));
    EXPECT_FALSE(FT::TestDeviceAvailability2(u"1:"_s, false));
    EXPECT_EQ(errorOf([] { FT::TestDeviceAvailability2(u"1:"_s); }), enuvbeDeviceUnavailable);
    EXPECT_TRUE(FT::IsDeviceAvailable(u"/"_s));
    EXPECT_FALSE(FT::IsDeviceAvailable(u"relative"_s));
    EXPECT_EQ(errorOf([] { FT::TestDeviceAvailability(u"/"_s); }), 0);
    EXPECT_EQ(errorOf([] { FT::TestDeviceAvailability({}); }), enuvbeDeviceUnavailable);
    EXPECT_EQ(errorOf([] { FT::TestDeviceAvailability(u"relative"_s); }), enuvbeDeviceUnavailable);
}

TEST(DeviceTests, ReadinessFailsWithTheMappedError)
{
    EXPECT_TRUE(FT::IsDeviceReady(QDir::tempPath()));
    EXPECT_EQ(errorOf([] { FT::TestDevice(QDir::tempPath()); }), 0);
    // Both root operations fail, so the outcome does not depend on which of them a member uses.
    FileFaults::Scope notReady([](Op op, const QString &) { return op == Op::StatRoot || op == Op::ListRoot ? ENOMEDIUM : 0; });
    EXPECT_FALSE(FT::IsDeviceReady(QDir::tempPath()));
    EXPECT_EQ(errorOf([] { FT::TestDriveReadiness2(QDir::tempPath()); }), enuvbeDiskNotReady);
    EXPECT_EQ(errorOf([] { FT::TestDriveReadiness(QDir::tempPath()); }), enuvbeDiskNotReady);
    EXPECT_EQ(errorOf([] { FT::TestDevice(QDir::tempPath()); }), enuvbeDiskNotReady);
}

// A mount table of our own, in which an empty sandbox folder is a volume.
class MountTable : public ::testing::Test
{
protected:
    // Writes three lines in the format of Linux's mountinfo: the root, a proc entry and the
    // sandbox folder. Device numbers come from stat, so they agree with what the system reports
    // for these paths.
    void SetUp() override
    {
        struct stat root, vol;
        ASSERT_EQ(::stat("/", &root), 0);
        ASSERT_EQ(::stat(QFile::encodeName(box.path()).constData(), &vol), 0);
        mountPoint = box.folder(u"empty volume"_s);
        // The table names mount points without a final slash and writes a space as the octal
        // escape \040. The folder name has a space so that the decoding is tested too.
        const QByteArray escaped = QFile::encodeName(FT::UnPreparePath(mountPoint)).replace(" ", "\\040");
        QFile f(box.path() + u"/mountinfo"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("1 0 %1:%2 / / rw - ext4 /dev/root rw\n").arg(major(root.st_dev)).arg(minor(root.st_dev)).toUtf8());
        // A pseudo file system, which the list of drives must leave out.
        f.write("2 1 0:99 / /proc rw - proc proc rw\n");
        f.write(QStringLiteral("3 1 %1:%2 / ").arg(major(vol.st_dev)).arg(minor(vol.st_dev)).toUtf8() + escaped
                + " rw - vfat /dev/sdz1 rw\n");
        // Closed first, so that the buffered lines are in the file before the table is pointed at
        // it.
        f.close();
        VolumeTable::setMountInfoFile(f.fileName());
    }
    // The setting outlives the fixture, while the file it names is removed with the sandbox.
    void TearDown() override { VolumeTable::setMountInfoFile({}); }

    Sandbox box;
    QString mountPoint;
};

TEST_F(MountTable, AnEmptyMountedVolumeIsReady)
{
    // The file does not exist, and both "/" and the mount point lie above it; the nearer one is
    // its root.
    EXPECT_EQ(FT::GetRoot(mountPoint + u"sub/file.jpg"_s), mountPoint);
    // Readiness must not depend on finding an entry, since this volume has none.
    EXPECT_EQ(errorOf([&] { FT::TestDriveReadiness(mountPoint); }), 0);
    EXPECT_EQ(errorOf([&] { FT::TestDevice(mountPoint + u"x"_s); }), 0);
    EXPECT_TRUE(FT::IsDeviceReady(mountPoint));
}

TEST_F(MountTable, DrivesAreTheRealFileSystemsRootFirst)
{
    EXPECT_EQ(FT::GetDrives(), (QStringList{u"/"_s, mountPoint}));
    EXPECT_EQ(FT::GetDrives2(true), FT::GetDrives());
    // Without a mount table (a chroot without /proc) the root file system is still the one drive.
    VolumeTable::setMountInfoFile(box.path() + u"/no such table"_s);
    EXPECT_EQ(FT::GetDrives(), QStringList{u"/"_s});
    // Even with raising asked for, the missing table is no error.
    EXPECT_EQ(errorOf([] { FT::GetDrives2(true); }), 0);
}
