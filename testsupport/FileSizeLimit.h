#pragma once
#include <csignal>
#include <sys/resource.h>

// While it lives, no file of the process can grow beyond a few bytes: a write past the limit fails
// with EFBIG, as one on a full disk fails, also for root (which permissions would not stop).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes = 8)
    {
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // else the first refused write ends the process
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_signal);
    }
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_old {};
    void (*m_signal)(int) = SIG_DFL;
};
