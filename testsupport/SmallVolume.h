#pragma once
#include <QString>

// A tmpfs of a few kilobytes, for tests of a full disk. Mounting needs root: a test checks ok() and
// skips with why() otherwise. The volume is mounted in a mount namespace of this process's own when
// one can be made (nothing outside the test sees it), else directly under the sandbox, and is
// unmounted again when the object goes.
class SmallVolume
{
public:
    explicit SmallVolume(qint64 bytes);
    ~SmallVolume();
    SmallVolume(const SmallVolume &) = delete;
    SmallVolume &operator=(const SmallVolume &) = delete;

    bool ok() const { return m_mounted; }
    QString why() const { return m_why; }
    // The mount point, with its trailing "/".
    QString path() const { return m_path; }
    qint64 freeBytes() const;
    // Writes a file "filler" until no more than leave bytes are free; returns the free bytes then.
    qint64 fill(qint64 leave);

private:
    QString m_path;
    QString m_why;
    bool m_mounted = false;
};
