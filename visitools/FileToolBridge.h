// visitools/FileToolBridge.h
#pragma once
// The file, folder and volume tests the visual file tools build on, in the forms they call them.
// Library-internal. Raised errors follow the tool library's numbers (errno mapped to system codes).

#include <QString>
#include <QStringList>

namespace ZxVisiToolsV3::ft {

QString PreparePath(const QString &s);
QString ParentFolder(const QString &path);
QString GetFileExt(const QString &name);
bool isBlank(const QString &s);

bool FileExists(const QString &path);
bool DirExists(const QString &path);
bool HasPermission(const QString &path);
void TestPermission(const QString &path);
void LockFolder(const QString &folder);
void SetAndTestCurrDriveAndDir(QString &folder);
// 0 when the folder exists on a ready volume and may be entered; else the number (raised with bRaise).
qint32 TestDeviceAndPermission(QString &folder, bool bRaise);
void TestDevice(const QString &path);
void MkDirApi(const QString &folder);
void TestWrite(const QString &folder);
QString GetUniqueName(const QString &name, const QString &folder, bool isFileName);
qint32 ValidateReName(const QString &parent, const QString &oldName, const QString &newName, bool isFile,
                      bool bRaise);
// 0 desktop, 5 documents; "" when there is none.
QString GetSpecialFolder(qint32 csidl);
// Mount points of real file systems, "/" first.
QStringList GetDrives2();
// 2 removable, 3 fixed, 4 remote, 5 CD-ROM, 6 RAM disk.
qint32 driveType(const QString &root);
// The mount point that holds the path, by its text (a vanished folder still names its volume).
QString mountPointOf(const QString &path);
// The mount point that holds the path (the current folder for an empty one).
QString volumeRoot(const QString &path);
// True for "/", a mount point and the home folder or a folder above it: never deleted.
bool isProtectedFolder(const QString &folder);

// Opening documents: raises ObjError(5005) when no application is registered for the type.
void SHOpenFile(const QString &file);
struct Application
{
    QString name;
    QString desktopId;
};
QList<Application> applicationsFor(const QString &file);
bool startApplication(const QString &desktopId, const QString &file);

} // namespace ZxVisiToolsV3::ft
