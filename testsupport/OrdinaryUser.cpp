/*
 * Forks a child that gives up root and then calls the check, so the test process keeps its own
 * privileges. The result travels back as the child's exit status.
 */
#include "testsupport/OrdinaryUser.h"

#include <QDirIterator>
#include <QFile>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace OrdinaryUser {

bool isRoot()
{
    return ::geteuid() == 0;
}

int run(const std::function<int()> &check)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return -1;
    if (pid == 0) {
        if (isRoot()) {
            const gid_t nogroup = 65534;
            // The user id has to go last: once it is dropped, the process may no longer change its
            // groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0)
                ::_exit(101);
        }
        int rc = 102;
        try {
            rc = check();
        } catch (...) {
            rc = 103;
        }
        ::_exit(rc);
    }
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // An exit status carries eight bits, so a check's result must lie in 0 to 255; 256 would
    // arrive as 0.
    return WEXITSTATUS(status);
}

void openUpForOthers(const QString &path)
{
    ::chmod(QFile::encodeName(path).constData(), 0777);
    QDirIterator it(path, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        if (!it.fileInfo().isSymLink())
            ::chmod(QFile::encodeName(p).constData(), it.fileInfo().isDir() ? 0777 : 0666);
    }
}

} // namespace OrdinaryUser
