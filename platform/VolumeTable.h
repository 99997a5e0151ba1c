#pragma once
#include "platform_export.h"

#include <QList>
#include <QString>

// The mounted volumes, as the "drives" of the file tools see them. The mount table is read from
// /proc/self/mountinfo once and cached; it is read again when the device of a path is not in it,
// or is not the device of the mount point the path lies under.
// Nothing here probes a volume other than the one asked about, so a dead network mount cannot freeze
// a listing. "/" is always a volume: when the table has no entry for it (a chroot, a container, no
// /proc), the root file system stands in with its type from statfs, so the drive list is never empty. Functions that touch the system return 0 or the errno of the failure.
class PLATFORM_EXPORT VolumeTable
{
public:
    // The drive types (the numbers the file tools report).
    enum DriveType : int {
        Unknown = 0,
        NoRootDir = 1,
        Removable = 2,
        Fixed = 3,
        Remote = 4,
        CdRom = 5,
        RamDisk = 6,
    };

    struct Volume
    {
        QString mountPoint; // absolute, without a trailing "/" except for "/"
        QString fsType;
        QString source;
        quint64 device = 0; // the st_dev of files on it
        friend bool operator==(const Volume &, const Volume &) = default;
    };

    // The volume that holds path: the longest mount-point prefix of the real location of its nearest
    // existing ancestor. A relative path is taken against the current folder.
    static int volumeOf(const QString &path, Volume &out);
    // The mount points of real file systems (no proc, sysfs, cgroup and the like), "/" first.
    static int drives(QList<Volume> &out);
    static DriveType driveType(const Volume &v);
    // 0 when the mount point can be listed (an empty volume is ready), else the errno.
    static int readiness(const QString &mountPoint);
    // Free bytes for an ordinary user (f_bavail * f_frsize) on the volume of the folder path.
    static int freeBytes(const QString &path, quint64 &out);
    // A real file system type (not proc, sysfs and the like).
    static bool isRealFileSystem(const QString &fsType);

    // Reads the table again at the next use.
    static void invalidate();
    // Tests: read the table from this file instead of /proc/self/mountinfo (empty restores it).
    static void setMountInfoFile(const QString &path);
    // The entries of a mountinfo text, in order, escapes decoded.
    static QList<Volume> parseMountInfo(const QByteArray &text);
};
