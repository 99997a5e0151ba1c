/*
 * Asks the system about volumes, folders and files, and supplies the FileToolPrivate helpers for
 * raising errors, encoding paths and finding entries. Where FileFaults::check is consulted it
 * comes before the real call, and a nonzero answer is handled as that call's errno. The folder
 * tests build on each other: checkFolder goes from the volume to the folder's existence, then to
 * access, and only then may change the process's current folder. Helpers raise ZxError, and
 * members with a raise flag either let it pass or turn it into a neutral value or its number.
 */
#include "tools/clsFileTool.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLocale>

#include "platform/FileFaults.h"
#include "platform/RuntimeErrors.h"
#include "platform/VolumeTable.h"
#include "platform/ZxError.h"
#include "tools/FileToolPrivate.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using FileFaults::Op;

namespace FileToolPrivate {

void raise(qint32 n)
{
    throw ZxError(n, u"ZxToolsV3"_s);
}

void raiseObj(qint32 n)
{
    modErrors::RaiseObjError(n);
}

void raiseErrno(int e, const QString &path, bool isFile)
{
    modErrors::RaiseErrno(e, path, isFile);
}

// The array returned is a temporary, so constData() on it is valid only until the end of the full
// expression. That suffices for a direct system call; a pointer kept longer needs a named
// QByteArray, as in HasPermission.
QByteArray encode(const QString &path)
{
    return QFile::encodeName(path);
}

bool entryExists(const QString &path)
{
    struct stat st;
    // lstat looks at the entry itself and not at a link's target, so a dangling link still
    // occupies its name. FileExists and DirExists use stat and would call such a name missing.
    return ::lstat(encode(path).constData(), &st) == 0;
}

VolumeTable::Volume volumeOrRaise(const QString &path)
{
    VolumeTable::Volume v;
    // An empty path stands for the current folder, which lets the readiness tests work for
    // relative paths too.
    if (VolumeTable::volumeOf(path.isEmpty() ? u"."_s : path, v) != 0)
        raise(enuvbeDeviceUnavailable);
    return v;
}

} // namespace FileToolPrivate

using namespace FileToolPrivate;

namespace {

// The nearest existing folder at or above path (a relative path is taken against the current folder).
QString nearestExisting(const QString &path)
{
    // cleanPath removes ".." and the trailing "/", so each step up cuts off exactly one real
    // component.
    QString p = QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::currentPath() + u'/' + path);
    for (;;) {
        struct stat st;
        if (::stat(encode(p).constData(), &st) == 0 || p == u"/"_s)
            return p;
        const qsizetype s = p.lastIndexOf(u'/');
        // With only "/mnt/x" present, "/mnt/x/new/sub" climbs to "/mnt/x/new" and then "/mnt/x".
        // For "/new" the slash is at 0, and the root is set outright because left(0) would be
        // empty.
        p = s <= 0 ? u"/"_s : p.left(s);
    }
}

// The folder check of TestDeviceAndPermission and SetAndTestCurrDriveAndDir.
qint32 checkFolder(QString &sTargetDir, bool bRaiseErr, bool makeCurrent)
{
    try {
        if (sTargetDir.trimmed().isEmpty())
            raise(enuvbePathNotFound);
        // The prepared folder is written back before the tests, so the caller sees it even when
        // one of them fails.
        sTargetDir = clsFileTool::PreparePath(sTargetDir);
        // TestDevice refuses relative paths, so for a relative target the volume of the current
        // folder is tested instead.
        if (clsFileTool::IsPath(sTargetDir))
            clsFileTool::TestDevice(sTargetDir);
        else
            clsFileTool::TestDevice(QDir::currentPath());
        if (!clsFileTool::DirExists(sTargetDir))
            raise(enuvbePathNotFound);
        if (!clsFileTool::HasPermission(sTargetDir))
            raise(enuvbePermissionDenied);
        // Changing folder comes last, so a failed test leaves the current folder as it was.
        if (makeCurrent && ::chdir(encode(sTargetDir).constData()) != 0)
            raise(enuvbePermissionDenied);
        return 0;
    } catch (const ZxError &e) {
        if (bRaiseErr)
            throw;
        return e.number();
    }
}

// The value rounded to the given decimals, halves away from zero, in the user's locale.
QString formatted(double v, int decimals)
{
    const double scale = decimals == 2 ? 100.0 : 1.0;
    // Rounding is done before the text is made, so toString only pads: 1.236 with two decimals
    // becomes 123.6, then 124, then "1.24" where the locale uses a point.
    return QLocale().toString(std::floor(v * scale + 0.5) / scale, 'f', decimals);
}

} // namespace

void clsFileTool::MkDirApi(const QString &sFolder)
{
    // A nonzero answer skips mkdir and takes the same error path as a real failure. The mode 0777
    // below is narrowed by the process's umask.
    int e = FileFaults::check(Op::MkDir, sFolder);
    if (!e && ::mkdir(encode(sFolder).constData(), 0777) != 0)
        e = errno;
    if (e == ENOENT)
        modErrors::RaiseApiError(3); // only a missing parent makes mkdir say so
    if (e)
        raiseErrno(e, sFolder, false);
}

double clsFileTool::SpaceAvail(const QString &sPath, bool bRaiseErr)
{
    try {
        // Called only for its error: a relative path, or one without a volume, must fail here
        // because nearestExisting would accept it.
        GetRoot(sPath, true);
        // The folder may not exist yet, so the space is measured at its nearest existing ancestor,
        // where it would be created.
        const QString folder = nearestExisting(sPath);
        if (const auto fake = FileFaults::freeSpace(folder))
            return double(*fake);
        int e = FileFaults::check(Op::FreeSpace, folder);
        quint64 bytes = 0;
        if (!e)
            e = VolumeTable::freeBytes(folder, bytes);
        if (e)
            raiseErrno(e, folder);
        return double(bytes);
    } catch (const ZxError &) {
        if (bRaiseErr)
            throw;
        // Zero is a valid answer for a full volume, so failure needs a negative number;
        // DiskSpaceStr tests for that.
        return -1;
    }
}

QString clsFileTool::DiskSpaceStr(const QString &sDisk)
{
    const double v = SpaceAvail(sDisk, false);
    if (v < 0)
        return {};
    const double g = conBytesPerG, m = conBytesPerM, k = conBytesPerK;
    // The units are tried from the largest down with strict comparisons, so a value of exactly one
    // unit is shown in the next smaller one.
    if (v > g)
        return formatted(v / g, 2) + u"GB"_s;
    if (v > m)
        return formatted(v / m, 2) + u"MB"_s;
    if (v > k)
        return formatted(v / k, 0) + u"KB"_s;
    return formatted(v, 0) + u" bytes"_s;
}

void clsFileTool::LockFolder(const QString &sFolder)
{
    // The current folder belongs to the whole process, so this also changes what relative paths
    // mean elsewhere, including in GetFullPathApi.
    if (!sFolder.isEmpty())
        (void)::chdir(encode(sFolder).constData());
}

qint32 clsFileTool::TestDeviceAndPermission(QString &sTargetDir, bool bRaiseErr)
{
    return checkFolder(sTargetDir, bRaiseErr, false);
}

qint32 clsFileTool::TestDeviceAndPermission(const QString &sTargetDir, bool bRaiseErr)
{
    QString copy = sTargetDir;
    return checkFolder(copy, bRaiseErr, false);
}

qint32 clsFileTool::SetAndTestCurrDriveAndDir(QString &sTargetDir, bool bRaiseErr)
{
    return checkFolder(sTargetDir, bRaiseErr, true);
}

qint32 clsFileTool::SetAndTestCurrDriveAndDir(const QString &sTargetDir, bool bRaiseErr)
{
    QString copy = sTargetDir;
    return checkFolder(copy, bRaiseErr, true);
}

void clsFileTool::TestPermission(const QString &sTestPath)
{
    if (!HasPermission(sTestPath))
        raise(enuvbePermissionDenied);
}

// stat follows links, so a link to a folder counts as one. AT_EACCESS makes the access test use
// the effective user, the identity that later file calls run under.
bool clsFileTool::HasPermission(const QString &sTestPath)
{
    if (sTestPath.isEmpty() || sTestPath.contains(QChar(0)))
        return false;
    if (FileFaults::check(Op::Access, sTestPath) != 0)
        return false;
    const QByteArray p = encode(sTestPath);
    struct stat st;
    if (::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return false;
    // Entering the folder is not enough: a listing needs read access too.
    return ::faccessat(AT_FDCWD, p.constData(), R_OK | X_OK, AT_EACCESS) == 0;
}

QString clsFileTool::GetRoot(const QString &sPath, bool bRaiseErr)
{
    QString root;
    VolumeTable::Volume v;
    // volumeOf is reached only with an absolute text free of NUL. For a volume mounted at
    // "/media/usb", "/media/usb/a" gives "/media/usb/".
    if (IsPath(sPath) && !sPath.contains(QChar(0)) && VolumeTable::volumeOf(sPath, v) == 0) {
        root = PreparePath(v.mountPoint);
        if (!DirExists(root))
            root.clear();
    }
    if (root.isEmpty() && bRaiseErr)
        raise(enuvbePathNotFound);
    return root;
}

bool clsFileTool::FileExists(const QString &Path)
{
    if (Path.isEmpty() || Path.contains(QChar(0)))
        return false;
    struct stat st;
    // Everything but a folder counts, so devices and pipes pass as well; a link is judged by its
    // target, and a dangling one is missing.
    return ::stat(encode(Path).constData(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool clsFileTool::ValidFileExists(const QString &FileName)
{
    if (FileName.isEmpty() || FileName.contains(QChar(0)))
        return false;
    struct stat st;
    return ::stat(encode(FileName).constData(), &st) == 0 && !S_ISDIR(st.st_mode) && st.st_size > 0;
}

bool clsFileTool::FileOrDirExists(const QString &sPath, bool bIsFile)
{
    return bIsFile ? FileExists(sPath) : DirExists(sPath);
}

bool clsFileTool::DirExists(const QString &Path)
{
    const QString p = PreparePath(Path);
    if (p.isEmpty() || p.contains(QChar(0)))
        return false;
    struct stat st;
    return ::stat(encode(p).constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

void clsFileTool::TestDevice(const QString &sPath)
{
    // This goes first because it raises for empty and relative texts, which TestDriveReadiness
    // would resolve against the current folder.
    TestDeviceAvailability2(sPath, true);
    TestDriveReadiness(sPath);
}

bool clsFileTool::IsDeviceReady(const QString &sPath)
{
    try {
        TestDriveReadiness2(sPath);
        return true;
    } catch (const ZxError &) {
        return false;
    }
}

bool clsFileTool::IsDeviceAvailable(const QString &sDrive)
{
    try {
        // Raising inside the try also covers the empty text, for which TestDeviceAvailability2
        // raises whatever its flag says.
        return TestDeviceAvailability2(sDrive, true);
    } catch (const ZxError &) {
        return false;
    }
}

bool clsFileTool::TestDeviceAvailability2(const QString &sDrive, bool bRaiseError)
{
    if (sDrive.isEmpty())
        raise(RuntimeErrors::InvalidProcedureCall);
    VolumeTable::Volume v;
    const bool present = IsPath(sDrive) && !sDrive.contains(QChar(0)) && VolumeTable::volumeOf(sDrive, v) == 0;
    if (!present && bRaiseError)
        raise(enuvbeDeviceUnavailable);
    return present;
}

void clsFileTool::TestDeviceAvailability(const QString &sDrive)
{
    if (sDrive.isEmpty() || !IsPath(sDrive))
        raise(enuvbeDeviceUnavailable);
    QList<VolumeTable::Volume> list;
    VolumeTable::Volume v;
    if (VolumeTable::drives(list) != 0 || VolumeTable::volumeOf(sDrive, v) != 0)
        raise(enuvbeDeviceUnavailable);
    // Finding a volume is not enough here: its mount point must also be one that drives() lists,
    // which makes this stricter than TestDeviceAvailability2.
    const bool listed = std::any_of(list.begin(), list.end(),
                                    [&](const VolumeTable::Volume &d) { return d.mountPoint == v.mountPoint; });
    if (!listed)
        raise(enuvbeDeviceUnavailable);
}

void clsFileTool::TestDriveReadiness2(const QString &sPath)
{
    const VolumeTable::Volume v = volumeOrRaise(sPath);
    int e = FileFaults::check(Op::StatRoot, v.mountPoint);
    struct stat st;
    // Only the mount point's own entry is read; TestDriveReadiness goes further and asks
    // VolumeTable::readiness.
    if (!e && ::stat(encode(v.mountPoint).constData(), &st) != 0)
        e = errno;
    if (e)
        raiseErrno(e, v.mountPoint);
}

void clsFileTool::TestDriveReadiness(const QString &sDrive)
{
    const VolumeTable::Volume v = volumeOrRaise(sDrive);
    int e = FileFaults::check(Op::ListRoot, v.mountPoint);
    if (!e)
        e = VolumeTable::readiness(v.mountPoint);
    if (e)
        raiseErrno(e, v.mountPoint);
}

QStringList clsFileTool::GetDrives()
{
    return GetDrives2(false);
}

QStringList clsFileTool::GetDrives2(bool bRaiseErr)
{
    QList<VolumeTable::Volume> list;
    if (const int e = VolumeTable::drives(list)) {
        if (bRaiseErr)
            raiseErrno(e);
        return {};
    }
    QStringList out;
    for (const auto &v : list)
        out.append(PreparePath(v.mountPoint));
    return out;
}
