#include "platform/RuntimeFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <QByteArray>
#include <QDir>
#include <QFile>

namespace {

// Only a real folder (not a link to one) that this user owns; its mode is made 0700 as Qt requires.
bool isPrivateFolder(const QByteArray &dir)
{
    struct stat st;
    if (::lstat(dir.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return (st.st_mode & 07777) == 0700 || ::chmod(dir.constData(), 0700) == 0;
}

} // namespace

QString RuntimeFolder::ensure()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QByteArray base = QFile::encodeName(QDir::tempPath());
    QByteArray dir = base + "/pelmora-runtime-" + QByteArray::number(::geteuid());
    // mkdir() fails when the name exists; the check then decides whether that is ours.
    ::mkdir(dir.constData(), 0700);
    if (!isPrivateFolder(dir)) {
        QByteArray unique = base + "/pelmora-runtime-XXXXXX";
        if (!::mkdtemp(unique.data()))
            return {};
        dir = unique;
    }
    qputenv("XDG_RUNTIME_DIR", dir);
    return QFile::decodeName(dir);
}
