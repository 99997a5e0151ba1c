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

using namespace Qt::StringLiterals;

namespace ZxFileCtlsV3::detail {

namespace {

// Wraps file system calls and the tool library for the browsing controls, turning paths into the
// file system's encoding first. Failed calls go to RaiseErrno with the errno value, except where a
// failure is itself an answer, as for a missing entry or an unknown volume root.
QByteArray enc(const QString &s) { return QFile::encodeName(s); }

} // namespace

bool NameIsUnsafe(const QByteArray &name)
{
    if (name.contains('|') || name.contains('\r') || name.contains('\n'))
        return true;
    // Stateless makes a sequence cut short at the end of the name an error instead of input held
    // for a next call.
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = dec.decode(name);
    // decode converts only when its result is assigned to the string, so hasError has to be asked
    // afterwards.
    return dec.hasError() || s.contains(QChar::ReplacementCharacter);
}

bool FileOrDirExists(const QString &sPath, bool bIsFile)
{
    struct stat st {};
    const QString unprepared = clsFileTool::UnPreparePath(sPath);
    const QByteArray p = enc(unprepared.isEmpty() ? sPath : unprepared);
    if (::lstat(p.constData(), &st) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        ::modErrors::RaiseErrno(errno, sPath, bIsFile);
    }
    if (S_ISLNK(st.st_mode)) {
        // A link stands for what it points at; a dangling link is listed as a file.
        struct stat target {};
        // Whatever the reason stat fails, the link counts as a file: true when a file was asked
        // for, false for a folder.
        if (::stat(p.constData(), &target) != 0)
            return bIsFile;
        return S_ISDIR(target.st_mode) != bIsFile;
    }
    // True only when the kind matches too: a folder asked for as a file gives true != true, which
    // is false.
    return S_ISDIR(st.st_mode) != bIsFile;
}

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
        out.append({clsFileTool::PreparePath(v.mountPoint), qint32(VolumeTable::driveType(v))});
    return out;
}

QString VolumeRoot(const QString &sPath)
{
    QString root;
    ignoreErrors([&] { root = clsFileTool::GetRoot(sPath, false); });
    return root.isEmpty() ? u"/"_s : root;
}

} // namespace ZxFileCtlsV3::detail
