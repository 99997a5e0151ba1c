#include "app/core/OwnFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

namespace OwnFiles {

bool isOwnRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool removeOwnFile(const QString &path)
{
    return isOwnRegularFile(path) && QFile::remove(path);
}

} // namespace OwnFiles
