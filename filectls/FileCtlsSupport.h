// filectls/FileCtlsSupport.h
#pragma once
// Library-internal services of the file browsing controls: path text, file-system tests, volumes,
// special folders and the user-facing file operations, each behind one small function so the
// controls do not care whether a tool library member or a direct POSIX call serves it.
// Failures throw ZxError with the numbers the rest of the system tests for.

#include <QList>
#include <QString>
#include <QWidget>

#include "zxfilectlsv3_export.h"

namespace ZxFileCtlsV3::detail {

// Paths: POSIX, a folder path carries one trailing "/", the root is "/".
QString PreparePath(const QString &sPath);
ZXFILECTLSV3_EXPORT QString UnPreparePath(const QString &sPath);
bool IsRootDirectory(const QString &sFolder);
// "/a/b/" gives "/a/"; the root fails with 52.
QString ParentFolder(const QString &sPath);
// The absolute form against the process's current folder, "." and ".." resolved by text; longer
// than PATH_MAX raises object error 5001.
QString GetFullPathApi(const QString &sPath);
// The path test: no '"', '*', '\\', '<', '>', '?', '|', CR or LF, not blank.
bool PathNameIsValid(const QString &sPath);
// The text after the last "." of the whole text, without the dot; "" without a dot.
QString GetFileExt(const QString &sFile);
constexpr int pathLimit = 4096;

// True for names the lists cannot carry: "|", CR, LF (list separators) or bytes that are not UTF-8.
ZXFILECTLSV3_EXPORT bool NameIsUnsafe(const QByteArray &encodedName);

// Makes the folder the process's current folder: missing 76, not searchable 70, others mapped.
void SetAndTestCurrDriveAndDir(const QString &sFolder);
void LockFolder(const QString &sFolder) noexcept;
bool FileExists(const QString &sPath) noexcept;
bool DirExists(const QString &sPath) noexcept;
// False only when the entry is really gone (ENOENT, ENOTDIR); any other failure of the test raises,
// so an unreadable entry is never taken for a vanished one.
ZXFILECTLSV3_EXPORT bool FileOrDirExists(const QString &sPath, bool bIsFile);
// The volume that holds the path can be listed.
bool IsDeviceReady(const QString &sPath) noexcept;
QString GetUniqueName(const QString &sName, const QString &sFolder, bool bIsFileName);
void MkDirApi(const QString &sPath);
// Creates and deletes a uniquely named test file in the folder.
void TestWrite(const QString &sFolder);
qint64 FileLength(const QString &sPath);

// Volumes: mount points of real file systems, "/" first; drive types 2 removable, 3 fixed,
// 4 remote, 5 CD-ROM, 6 RAM disk.
struct Volume
{
    QString root;   // with its trailing "/"
    qint32 type = 3;
};
QList<Volume> GetDrives2();
// The mount point (with "/") of the volume that holds the absolute path.
ZXFILECTLSV3_EXPORT QString VolumeRoot(const QString &sPath);
// Special folders: 0 desktop, 5 documents, 39 pictures, 54 common pictures ("" here); "" when
// the folder cannot be found.
QString GetSpecialFolder(qint32 csidl) noexcept;

// The visual file operations.
QString GetDirOutOfDateMsg(const QString &sPath, bool bIsFile);
QString GetValidDefaultFolder(const QString &InitialFolder);
bool ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected);
// 6 deleted, 7 kept, 2 stop the whole deletion (the reason has been shown).
qint32 DeleteItemEx(const QString &sName, const QString &sParentFolder, bool bIsFile, bool bMultiSelected,
                    qint32 ItemNo);
// True when the entry now has the new name; the reason for a refusal has been shown.
bool Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName, bool bIsFile);

// Mouse codes as the hosts expect them: buttons 1 left, 2 right, 4 middle; shift bits 1, 2, 4.
qint16 mouseButtonCode(Qt::MouseButton b);
qint16 shiftCode(Qt::KeyboardModifiers m);

} // namespace ZxFileCtlsV3::detail
