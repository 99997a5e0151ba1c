/*
 * Exercises the mount table lookup: parsing, drive types, the drive list, the volume a path
 * belongs to, and free space. Most cases write an invented table to a temporary file and point
 * VolumeTable at it, with the real device numbers of temporary folders where the lookup has to
 * match a path. That file setting and the cached table belong to the whole process, so the fixture
 * resets the file after each test. The last test works on real tmpfs mounts instead and skips
 * itself where mounting is refused.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/VolumeTable.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Gives the device of path as major:minor, the form of the third mountinfo field, for example
// "8:17". A failed stat leaves the zeroed struct and yields "0:0", so a folder must exist before
// its table line is built.
QByteArray devOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
}

class Table : public ::testing::Test
{
protected:
    // Runs before m_dir is destroyed, so no later test is left with the name of a deleted table.
    void TearDown() override { VolumeTable::setMountInfoFile({}); }
    // Symbolic links are resolved because mount points in a table are real paths and the tests
    // compare them as text.
    QString root() const { return QDir(m_dir.path()).canonicalPath(); }
    void use(const QByteArray &text)
    {
        // The same name is truncated and reused, so a second call within one test replaces the
        // table.
        QFile f(root() + u"/mountinfo"_s);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        // Closing flushes the buffered text, so the table is complete before VolumeTable can open
        // it.
        f.close();
        VolumeTable::setMountInfoFile(f.fileName());
    }
    QString mkdir(const QString &name) const
    {
        QDir().mkpath(root() + u'/' + name);
        return root() + u'/' + name;
    }

private:
    QTemporaryDir m_dir;
};

QString mountOf(const QString &path)
{
    VolumeTable::Volume v;
    return VolumeTable::volumeOf(path, v) == 0 ? v.mountPoint : u"<none>"_s;
}

} // namespace

TEST(VolumeTable, ParsesMountInfoWithItsEscapes)
{
    // The first line has no optional fields before the lone dash and the second has two, so the
    // type and source must be found from the dash, not by a fixed position. \040 is the octal
    // escape for a space. The third line is dropped without harming the others.
    const QList<VolumeTable::Volume> v = VolumeTable::parseMountInfo(
        "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw\n"
        "90 28 8:17 / /media/My\\040Card rw shared:5 master:1 - vfat /dev/sdb1 rw\n"
        "garbage line\n");
    ASSERT_EQ(v.size(), 2);
    EXPECT_EQ(v[0].mountPoint, u"/"_s);
    EXPECT_EQ(v[0].device, quint64(makedev(254, 0)));
    EXPECT_EQ(v[1].mountPoint, u"/media/My Card"_s);
    EXPECT_EQ(v[1].fsType, u"vfat"_s);
    EXPECT_EQ(v[1].source, u"/dev/sdb1"_s);
}

struct TypeCase
{
    // Becomes the suffix of the test's name, so it must be unique and free of spaces and
    // punctuation.
    const char *label;
    QString fsType;
    QString mountPoint;
    VolumeTable::DriveType type;
};
class DriveTypes : public ::testing::TestWithParam<TypeCase> {};

TEST_P(DriveTypes, FollowTheFileSystemAndThePlace)
{
    // Source and device are fillers: the expected type has to follow from file system and mount
    // point alone.
    VolumeTable::Volume v{GetParam().mountPoint, GetParam().fsType, u"x"_s, 0};
    EXPECT_EQ(VolumeTable::driveType(v), GetParam().type);
}

// The two card rows are removable through their place, while the network and tmpfs rows are
// decided by file system: sshfs stays remote even inside a home folder.
INSTANTIATE_TEST_SUITE_P(Cases, DriveTypes, ::testing::Values(
    TypeCase{"Tmpfs", u"tmpfs"_s, u"/tmp"_s, VolumeTable::RamDisk},
    TypeCase{"Iso", u"iso9660"_s, u"/media/cd"_s, VolumeTable::CdRom},
    TypeCase{"Nfs", u"nfs4"_s, u"/net/photos"_s, VolumeTable::Remote},
    TypeCase{"Sshfs", u"fuse.sshfs"_s, u"/home/u/remote"_s, VolumeTable::Remote},
    TypeCase{"UnderMedia", u"vfat"_s, u"/media/u/CARD"_s, VolumeTable::Removable},
    TypeCase{"UnderRunMedia", u"exfat"_s, u"/run/media/u/CARD"_s, VolumeTable::Removable},
    TypeCase{"Disk", u"ext4"_s, u"/data"_s, VolumeTable::Fixed}),
    [](const auto &info) { return std::string(info.param.label); });

TEST_F(Table, DrivesAreRealFileSystemsRootFirstWithoutSystemAreas)
{
    const QString a = mkdir(u"a"_s);
    const QString b = mkdir(u"b"_s);
    // Has to exist as a plain file: its table line stands for a mount on a single file, which must
    // not be listed as a drive.
    QFile(root() + u"/hosts"_s).open(QIODevice::WriteOnly);
    // Root stands fourth here but is expected first. The proc, /dev/shm, single-file and squashfs
    // lines must drop out, which leaves four drives of the nine lines.
    use("5 1 0:5 / /proc rw - proc proc rw\n"
        "6 1 0:6 / /dev/shm rw - tmpfs tmpfs rw\n"
        "7 1 0:7 / " + QFile::encodeName(a) + " rw - ext4 /dev/sda2 rw\n"
        "1 0 254:0 / / rw - ext4 /dev/vda rw\n"
        "8 1 0:8 / " + QFile::encodeName(root()) + "/hosts rw - ext4 /dev/vda rw\n"
        "9 1 0:9 / /snap/x rw - squashfs /dev/loop0 ro\n"
        "10 1 0:10 / " + QFile::encodeName(b) + " rw - ext4 /dev/sdb1 rw\n"
        "11 1 0:11 / " + QFile::encodeName(b) + " rw - vfat /dev/sdc1 rw\n"
        "12 1 0:12 / /net/gone rw - nfs server:/x rw\n");
    QList<VolumeTable::Volume> list;
    ASSERT_EQ(VolumeTable::drives(list), 0);
    QStringList points;
    for (const auto &v : list)
        points.append(v.mountPoint + u' ' + v.fsType);
    // The network mount is listed without being looked at; the top mount of b hides the one below.
    EXPECT_EQ(points, (QStringList{u"/ ext4"_s, a + u" ext4"_s, b + u" vfat"_s, u"/net/gone nfs"_s}));
}

TEST_F(Table, VolumeIsTheLongestMountPointAboveTheNearestExistingFolder)
{
    const QString vol = mkdir(u"vol"_s);
    // Both entries carry real device numbers, so the answers depend on comparing paths, not on an
    // unknown device.
    use("1 0 " + devOf(u"/"_s) + " / / rw - ext4 /dev/vda rw\n"
        "2 1 " + devOf(vol) + " / " + QFile::encodeName(vol) + " rw - ext4 /dev/sdb1 rw\n");
    // Neither "not" nor "yet" exists, so the search climbs to vol, where both "/" and vol match
    // and the longer one wins.
    EXPECT_EQ(mountOf(vol + u"/not/yet/made.jpg"_s), vol);
    EXPECT_EQ(mountOf(vol + u"-sibling/x"_s), u"/"_s); // a prefix of the text is not enough
    EXPECT_EQ(mountOf(root()), u"/"_s);
}

TEST_F(Table, IsReadAgainOnlyWhenADeviceIsUnknown)
{
    const QString vol = mkdir(u"vol"_s);
    const QString other = mkdir(u"other"_s);
    // A device number the temporary folders are not expected to have. The lookup must still settle
    // for "/", the one entry that covers vol.
    use("1 0 254:254 / / rw - ext4 /dev/vda rw\n");
    EXPECT_EQ(mountOf(vol), u"/"_s);
    // Newly mounted: the device of vol is not in the cached table, so the table is read again. (The
    // root entry carries the device of the temporary folder, so that "other" is rightly under it.)
    use("1 0 " + devOf(other) + " / / rw - ext4 /dev/vda rw\n"
        "2 1 " + devOf(vol) + " / " + QFile::encodeName(vol) + " rw - ext4 /dev/sdb1 rw\n");
    EXPECT_EQ(mountOf(vol), vol);
    // A known device uses the cache: a change of the file alone is not seen.
    QFile f(root() + u"/mountinfo"_s);
    // Appends directly instead of calling use(), which would also set the file name again and so
    // test more than a change of content.
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("3 1 " + devOf(other) + " / " + QFile::encodeName(other) + " rw - ext4 /dev/sdc1 rw\n");
    f.close();
    EXPECT_EQ(mountOf(other), u"/"_s);
    // Dropping the cache makes the next lookup read the appended line, and the longer mount point
    // then beats "/".
    VolumeTable::invalidate();
    EXPECT_EQ(mountOf(other), other);
}

TEST(VolumeTable, AnEmptyFolderIsReadyAndFreeSpaceIsReported)
{
    QTemporaryDir empty;
    EXPECT_EQ(VolumeTable::readiness(empty.path()), 0);
    EXPECT_NE(VolumeTable::readiness(empty.path() + u"/missing"_s), 0);
    // Starts at zero so that the last check proves the call stored a value; it needs some free
    // space on the temporary disk.
    quint64 bytes = 0;
    EXPECT_EQ(VolumeTable::freeBytes(empty.path(), bytes), 0);
    EXPECT_GT(bytes, 0u);
}

// In a chroot or container the table lists nothing that covers "/", or there is no /proc at all.
struct RootlessCase
{
    const char *label;
    QByteArray table; // empty: no mount table file at all
};
// WithParamInterface adds the parameter to the existing fixture; TestWithParam would bring in a
// second ::testing::Test base.
class RootlessTable : public Table, public ::testing::WithParamInterface<RootlessCase> {};

TEST_P(RootlessTable, RootIsStillAVolume)
{
    // The name is never created in the temporary folder, so opening the table fails.
    if (GetParam().table.isEmpty())
        VolumeTable::setMountInfoFile(root() + u"/no-such-mountinfo"_s);
    else
        use(GetParam().table);
    QList<VolumeTable::Volume> list;
    ASSERT_EQ(VolumeTable::drives(list), 0);
    ASSERT_FALSE(list.isEmpty());
    EXPECT_EQ(list.first().mountPoint, u"/"_s);
    EXPECT_FALSE(list.first().fsType.isEmpty());
    EXPECT_TRUE(VolumeTable::isRealFileSystem(list.first().fsType));
    EXPECT_EQ(mountOf(root()), u"/"_s);
    // No part of this path exists, so the climb ends at "/".
    EXPECT_EQ(mountOf(u"/no/such/folder/file.jpg"_s), u"/"_s);
    VolumeTable::Volume v;
    ASSERT_EQ(VolumeTable::volumeOf(u"/"_s, v), 0);
    // None of the tables has an entry for "/", so the device is checked against a live stat.
    struct stat st {};
    ASSERT_EQ(::stat("/", &st), 0);
    EXPECT_EQ(v.device, quint64(st.st_dev));
}

INSTANTIATE_TEST_SUITE_P(Cases, RootlessTable, ::testing::Values(
    RootlessCase{"NoMountTable", {}},
    RootlessCase{"ChrootSeesOnlyItsOwnMounts", "5 1 0:5 / /proc rw - proc proc rw\n"
                                               "6 1 0:6 / /dev rw - devtmpfs udev rw\n"},
    RootlessCase{"UnreadableLines", "garbage\n"}),
    [](const auto &info) { return std::string(info.param.label); });

namespace {

// A tmpfs mounted at a folder for the life of the object.
struct TmpfsMount
{
    QString point;
    // Zero while mounted, the errno of a failed mount, or -1 once unmounted. Only zero lets
    // unmount() act, so an explicit call followed by the destructor detaches once.
    int error = 0;
    explicit TmpfsMount(const QString &at) : point(at)
    {
        QDir().mkpath(at);
        error = ::mount("none", QFile::encodeName(at).constData(), "tmpfs", 0, "size=64k") == 0 ? 0 : errno;
    }
    ~TmpfsMount() { unmount(); }
    void unmount()
    {
        // MNT_DETACH takes the mount out of the tree even while something still uses it, where a
        // plain unmount would fail as busy.
        if (error == 0 && ::umount2(QFile::encodeName(point).constData(), MNT_DETACH) == 0)
            error = -1;
    }
    quint64 device() const
    {
        struct stat st {};
        return ::stat(QFile::encodeName(point).constData(), &st) == 0 ? quint64(st.st_dev) : 0;
    }
};

} // namespace

// The table read while one tmpfs was mounted still knows its device when another one, mounted
// elsewhere later, is given the same number: a path on the new one must not fall to "/".
TEST(VolumeTableMounts, APathOnANewMountWithAReusedDeviceGetsItsOwnVolume)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a tmpfs needs root";
    VolumeTable::setMountInfoFile({});
    // Declared before the mounts, so they are detached before this folder is removed.
    QTemporaryDir dir;
    const QString base = QDir(dir.path()).canonicalPath();
    std::optional<TmpfsMount> first(std::in_place, base + u"/first"_s);
    if (first->error != 0)
        GTEST_SKIP() << "mounting a tmpfs was refused: " << std::strerror(first->error);
    const quint64 used = first->device();
    // Also fills the cache with a table that knows this device number, which the lookup on the
    // second mount relies on.
    EXPECT_EQ(mountOf(first->point + u"/photo.jpg"_s), first->point);
    first.reset();

    // The kernel gives the freed number to the next such mount, unless another program took it.
    std::optional<TmpfsMount> second;
    // Each mount with another number is detached before the next try. Leaving by break keeps
    // second mounted; running out of tries leaves it empty, which the check below turns into a
    // skip.
    for (int attempt = 0; attempt < 20; ++attempt) {
        second.emplace(base + u"/second"_s);
        ASSERT_EQ(second->error, 0) << std::strerror(second->error);
        if (second->device() == used)
            break;
        second.reset();
    }
    if (!second)
        GTEST_SKIP() << "no new tmpfs got the device number of the one unmounted";
    // The cached table knows the device but only at the old mount point, which does not cover this
    // path, so finding the number alone must not count as a hit.
    EXPECT_EQ(mountOf(second->point + u"/photo.jpg"_s), second->point);
    VolumeTable::Volume v;
    ASSERT_EQ(VolumeTable::volumeOf(second->point, v), 0);
    EXPECT_EQ(v.fsType, u"tmpfs"_s);
    EXPECT_EQ(VolumeTable::driveType(v), VolumeTable::RamDisk);
}
