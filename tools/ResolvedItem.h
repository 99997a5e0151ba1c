#pragma once
#include "zxtoolsv3_export.h"

#include <QByteArray>
#include <memory>
#include <sys/stat.h>

// An item of the file system held by the open folder that contains it, so that what is checked
// through it is what is then removed, renamed or moved through it (the *at calls on parentFd()).
// resolve() walks the path from "/" and follows no link in any of its folders: a folder that is a link
// fails it with ENOTDIR, and a folder swapped for a link after it changes nothing. The item itself
// may be a link; nothing here follows it. Copies share the open folder, which closes with the last.
class ZXTOOLSV3_EXPORT ResolvedItem
{
public:
    // path is the file system's own bytes: absolute, not "/", without "." or ".." components (EINVAL
    // otherwise); doubled and trailing slashes carry no meaning. followLinks lets the folders of the
    // path be links (for items that are only read). Returns 0 or the errno of the failure.
    int resolve(const QByteArray &path, bool followLinks = false);
    // The entry name inside the open folder dirFd (which it does not take over); path names it in messages.
    int resolveIn(int dirFd, const QByteArray &name, const QByteArray &path);
    // The entry name in the folder that holds sibling, which stays open once for both (many items of
    // one folder cost one descriptor).
    int resolveBeside(const ResolvedItem &sibling, const QByteArray &name, const QByteArray &path);

    bool isValid() const { return m_parent != nullptr; }
    // A descriptor of the folder, for the *at calls; -1 before a successful resolve.
    int parentFd() const { return m_parent ? *m_parent : -1; }
    const QByteArray &name() const { return m_name; }
    const QByteArray &path() const { return m_path; }
    // The item itself, a link not followed: 0 or the errno.
    int lstat(struct stat &st) const;
    // "/", a mount point, the home folder or a folder above it, judged by device and inode, never by
    // the text of a path. Files, links and missing items are not protected.
    bool isProtected() const;

    // Tests: resolve folder by folder, as on kernels without openat2.
    static void setStepwiseForTests(bool on);

private:
    int take(int fd, const QByteArray &name, const QByteArray &path);
    std::shared_ptr<const int> m_parent;
    QByteArray m_name;
    QByteArray m_path;
};
