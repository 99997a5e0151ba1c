/*
 * Guards deletion by file type and owner, and leaves replacement to AtomicFile.
 */
#include "app/core/OwnFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "platform/AtomicFile.h"

namespace OwnFiles {

bool isOwnRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st {};
    // lstat looks at the name itself, so a link reports as a link and fails the regular-file test.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid();
}

bool removeOwnFile(const QString &path)
{
    // The check comes first, so a refused path is never touched.
    return isOwnRegularFile(path) && QFile::remove(path);
}

bool replaceContents(const QString &path, const QByteArray &bytes)
{
    if (path.isEmpty())
        return false;
    AtomicFile::Options o;
    o.mode = AtomicFile::FinalMode::Private;
    return AtomicFile::replace(path, bytes, o).error == 0;
}

} // namespace OwnFiles
