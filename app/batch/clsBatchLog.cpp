#include "app/batch/clsBatchLog.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "app/core/abiPreferences.h"
#include "platform/StepRunner.h"

std::unique_ptr<clsBatchLog> gBatchLog;

clsBatchLog::clsBatchLog() = default;

clsBatchLog::~clsBatchLog()
{
    CloseLog();
    m_Preferences.reset();
}

bool clsBatchLog::IsOpen() const
{
    return m_fd >= 0;
}

void clsBatchLog::LogMsg(const QString &Msg, bool bPrint)
{
    if (m_fd < 0 || !bPrint)
        return;
    const QByteArray line = Msg.toUtf8() + "\r\n";
    const char *p = line.constData();
    qsizetype left = line.size();
    // Written at once, so the lines of a run that ends abruptly are on disk.
    while (left > 0) {
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        p += n;
        left -= n;
    }
}

void clsBatchLog::DeleteLog()
{
    ignoreErrors([&] {
        if (!m_Preferences)
            return;
        const QString name = m_Preferences->LogFName();
        // A link, a file of another user or a name the program does not give its log is not the log.
        if (m_Preferences->isOwnDataFile(EDataFiles::Log, name))
            QFile::remove(name);
    });
}

void clsBatchLog::OpenLog()
{
    ignoreErrors([&] {
        if (!m_Preferences || m_fd >= 0 || !m_Preferences->EnableBatchLogging())
            return;
        const QString name = m_Preferences->LogFName();
        if (!m_Preferences->isDataFileName(EDataFiles::Log, name))
            return;
        // O_NONBLOCK keeps a FIFO put in the log's place from blocking the open.
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
        if (fd < 0)
            return;
        struct stat st {};
        // Cut only once it is known to be a plain file of the user's (the folder may be shared).
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::ftruncate(fd, 0) != 0) {
            ::close(fd);
            return;
        }
        m_fd = fd;
    });
}

void clsBatchLog::CloseLog()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void clsBatchLog::setPreferences(std::shared_ptr<abiPreferences> v)
{
    m_Preferences = std::move(v);
}
