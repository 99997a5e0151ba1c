/*
 * Decides whether two names mean one file, by asking the file system first and comparing text only
 * when neither name can be looked up.
 */
#include "app/core/FileIdentity.h"

#include <sys/stat.h>

#include <QDir>
#include <QFile>

namespace FileIdentity {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

bool isSameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    struct stat sa {}, sb {};
    // stat follows symbolic links, so a link is compared by its target.
    const bool haveA = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool haveB = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (haveA && haveB)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    // One name resolves and the other does not, so they cannot be the same file.
    if (haveA != haveB)
        return false;
    return cleanAbsolute(a) == cleanAbsolute(b);
}

} // namespace FileIdentity
