// visitools/FileAttr.h
#pragma once
// The attributes of an item as this system sees them on POSIX: hidden is a name that starts with
// ".", read-only an item the user cannot write, system is never set. Library-internal.

#include <QFile>
#include <QString>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include "tools/modErrors.h"

namespace ZxVisiToolsV3::FileAttr {

struct Attributes
{
    bool readOnly = false;
    bool hidden = false;
    bool system = false;
    bool isLink = false;
    mode_t mode = 0;
};

// Reads the item itself (a link is not followed); raises the system error when it cannot.
inline Attributes read(const QString &path, const QString &name)
{
    struct stat st {};
    const QByteArray p = QFile::encodeName(path);
    if (::lstat(p.constData(), &st) != 0)
        ::modErrors::RaiseErrno(errno, path, !S_ISDIR(st.st_mode));
    Attributes a;
    a.isLink = S_ISLNK(st.st_mode);
    a.mode = st.st_mode & 07777;
    a.hidden = name.startsWith(QLatin1Char('.'));
    // A link has no permissions of its own; EROFS also makes an item read-only.
    a.readOnly = !a.isLink && ::access(p.constData(), W_OK) != 0;
    return a;
}

// Makes the item writable for its owner; hidden cannot be cleared without renaming, so it stays.
inline void clearReadOnly(const QString &path, const Attributes &a)
{
    if (!a.readOnly || a.isLink)
        return;
    if (::chmod(QFile::encodeName(path).constData(), a.mode | S_IWUSR) != 0)
        ::modErrors::RaiseErrno(errno, path);
}

inline void restoreMode(const QString &path, mode_t mode)
{
    (void)::chmod(QFile::encodeName(path).constData(), mode);
}

} // namespace ZxVisiToolsV3::FileAttr
