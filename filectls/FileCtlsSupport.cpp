// filectls/FileCtlsSupport.cpp
#include "filectls/FileCtlsSupport.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QStringDecoder>

#include "platform/StepRunner.h"
#include "platform/VolumeTable.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;

namespace ZxFileCtlsV3::detail {

namespace {

QByteArray enc(const QString &s) { return QFile::encodeName(s); }

} // namespace

QString PreparePath(const QString &sPath) { return clsFileTool::PreparePath(sPath); }

QString UnPreparePath(const QString &sPath) { return clsFileTool::UnPreparePath(sPath); }

bool IsRootDirectory(const QString &sFolder) { return clsFileTool::IsRootDirectory(sFolder); }

QString ParentFolder(const QString &sPath) { return clsFileTool::ParentFolder(sPath); }

QString GetFullPathApi(const QString &sPath) { return clsFileTool::GetFullPathApi(sPath, true); }

bool PathNameIsValid(const QString &sPath) { return clsFileTool::PathNameIsValid(sPath, false, false); }

QString GetFileExt(const QString &sFile) { return clsFileTool::GetFileExt(sFile); }

bool NameIsUnsafe(const QByteArray &name)
{
    if (name.contains('|') || name.contains('\r') || name.contains('\n'))
        return true;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(name);
    return dec.hasError() || s.contains(QChar::ReplacementCharacter);
}

void SetAndTestCurrDriveAndDir(const QString &sFolder) { clsFileTool::SetAndTestCurrDriveAndDir(sFolder, true); }

void LockFolder(const QString &sFolder) noexcept
{
    ignoreErrors([&] { clsFileTool::LockFolder(sFolder); });
}

bool FileExists(const QString &sPath) noexcept
{
    bool yes = false;
    ignoreErrors([&] { yes = clsFileTool::FileExists(sPath); });
    return yes;
}

bool DirExists(const QString &sPath) noexcept
{
    bool yes = false;
    ignoreErrors([&] { yes = clsFileTool::DirExists(sPath); });
    return yes;
}

bool FileOrDirExists(const QString &sPath, bool bIsFile)
{
    struct stat st {};
    const QByteArray p = enc(UnPreparePath(sPath).isEmpty() ? sPath : UnPreparePath(sPath));
    if (::lstat(p.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        ::modErrors::RaiseErrno(errno, sPath, bIsFile);
    }
    if (S_ISLNK(st.st_mode)) {
        // A link stands for what it points at; a dangling link is listed as a file.
        struct stat target {};
        if (::stat(p.constData(), &target) != 0)
            return bIsFile;
        return S_ISDIR(target.st_mode) != bIsFile;
    }
    return S_ISDIR(st.st_mode) != bIsFile;
}

bool IsDeviceReady(const QString &sPath) noexcept
{
    bool yes = false;
    ignoreErrors([&] { yes = clsFileTool::IsDeviceReady(sPath); });
    return yes;
}

QString GetUniqueName(const QString &sName, const QString &sFolder, bool bIsFileName)
{
    return clsFileTool::GetUniqueName(sName, sFolder, bIsFileName);
}

void MkDirApi(const QString &sPath) { clsFileTool::MkDirApi(sPath); }

void TestWrite(const QString &sFolder) { clsFileTool::TestWrite(sFolder, QString(), true, true); }

qint64 FileLength(const QString &sPath)
{
    struct stat st {};
    if (::stat(enc(sPath).constData(), &st) != 0)
        ::modErrors::RaiseErrno(errno, sPath, true);
    return qint64(st.st_size);
}

QList<Volume> GetDrives2()
{
    QList<VolumeTable::Volume> volumes;
    QList<Volume> out;
    if (const int err = VolumeTable::drives(volumes))
        ::modErrors::RaiseErrno(err);
    for (const VolumeTable::Volume &v : volumes)
        out.append({PreparePath(v.mountPoint), qint32(VolumeTable::driveType(v))});
    return out;
}

QString VolumeRoot(const QString &sPath)
{
    QString root;
    ignoreErrors([&] { root = clsFileTool::GetRoot(sPath, false); });
    return root.isEmpty() ? u"/"_s : root;
}

QString GetSpecialFolder(qint32 csidl) noexcept
{
    QString folder;
    ignoreErrors([&] { folder = clsFileTool::GetSpecialFolder(csidl, 0, false); });
    return folder;
}

QString GetDirOutOfDateMsg(const QString &sPath, bool bIsFile)
{
    return clsVisiFileTool::instance().GetDirOutOfDateMsg(sPath, bIsFile);
}

QString GetValidDefaultFolder(const QString &InitialFolder)
{
    return clsVisiFileTool::instance().GetValidDefaultFolder(InitialFolder, true, QString(), 0, 0);
}

bool ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected)
{
    return clsMsgBoxEx::instance().ConfirmDelete(sName, bIsFile, bMultiSelected);
}

qint32 DeleteItemEx(const QString &sName, const QString &sParentFolder, bool bIsFile, bool bMultiSelected,
                    qint32 ItemNo)
{
    QString folder = sParentFolder;
    return clsVisiFileTool::instance().DeleteItemEx(sName, folder, bIsFile, bMultiSelected, ItemNo, false, true, false);
}

bool Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName, bool bIsFile)
{
    return clsVisiFileTool::instance().Rename(sParentFolder, sOldName, sNewName, bIsFile, true);
}

qint16 mouseButtonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

qint16 shiftCode(Qt::KeyboardModifiers m)
{
    qint16 s = 0;
    if (m & Qt::ShiftModifier)
        s |= 1;
    if (m & Qt::ControlModifier)
        s |= 2;
    if (m & Qt::AltModifier)
        s |= 4;
    return s;
}


} // namespace ZxFileCtlsV3::detail
