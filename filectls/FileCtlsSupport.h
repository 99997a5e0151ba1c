// filectls/FileCtlsSupport.h
#pragma once
// Library-internal helpers of the file browsing controls that the tool libraries do not offer:
// the list-safety test of names, the existence test that tells a vanished entry from an unreadable
// one, file lengths, the volume list, and the mouse codes. Paths and files are otherwise served by
// clsFileTool, clsVisiFileTool and clsMsgBoxEx directly. Failures throw ZxError with the numbers the
// rest of the system tests for.

#include <QList>
#include <QString>
#include <QWidget>

#include "zxfilectlsv3_export.h"

namespace ZxFileCtlsV3::detail {

// True for names the lists cannot carry: "|", CR, LF (list separators) or bytes that are not UTF-8.
ZXFILECTLSV3_EXPORT bool NameIsUnsafe(const QByteArray &encodedName);

// False only when the entry is really gone (ENOENT, ENOTDIR); any other failure of the test raises,
// so an unreadable entry is never taken for a vanished one.
ZXFILECTLSV3_EXPORT bool FileOrDirExists(const QString &sPath, bool bIsFile);
qint64 FileLength(const QString &sPath);

// Volumes: mount points of real file systems, "/" first; drive types 2 removable, 3 fixed,
// 4 remote, 5 CD-ROM, 6 RAM disk.
struct Volume
{
    QString root;   // with its trailing "/"
    qint32 type = 3;
};
QList<Volume> GetDrives2();
// The mount point (with "/") of the volume that holds the absolute path; "/" when none is found.
ZXFILECTLSV3_EXPORT QString VolumeRoot(const QString &sPath);

} // namespace ZxFileCtlsV3::detail
