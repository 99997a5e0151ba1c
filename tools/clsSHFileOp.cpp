#include "tools/clsSHFileOp.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProgressDialog>
#include <QSet>

#include "platform/Fd.h"
#include "platform/MessageBoxService.h"
#include "tools/ResolvedItem.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

std::function<void(QProgressDialog *)> &progressObserver()
{
    static std::function<void(QProgressDialog *)> f;
    return f;
}

constexpr qint32 yesToAll = -16;

// The user cancelled: the operation stops, no message.
struct Cancelled {};
// An item failed: its message is shown once and the operation stops.
struct Failed
{
    QString message;
};

// Paths inside an operation are the file system's own bytes, so that an item whose name is not valid
// UTF-8 is still copied, moved and deleted; texts are made from them only for messages.
using Native = QByteArray;

QString shown(const Native &path)
{
    return QFile::decodeName(path);
}

QString quoted(const QString &text)
{
    return u"'"_s + text + u"'"_s;
}

QString systemText(int err, const Native &path)
{
    return modErrors::StripTrailingCrLf(
        modErrors::ApiErrorMessage(modErrors::SystemCodeFromErrno(err, shown(path))));
}

// The file-system form of a name, or nothing when the name would not arrive unchanged.
std::optional<Native> encoded(const QString &name)
{
    if (name.contains(QChar(0)))
        return std::nullopt;
    Native bytes = QFile::encodeName(name);
    if (QFile::decodeName(bytes) != name)
        return std::nullopt;
    return bytes;
}

bool lstatOf(const Native &path, struct stat &st)
{
    return ::lstat(path.constData(), &st) == 0;
}

bool exists(const Native &path)
{
    struct stat st;
    return lstatOf(path, st);
}

bool isFolder(const Native &path)
{
    struct stat st;
    return lstatOf(path, st) && S_ISDIR(st.st_mode);
}

// Slashes doubled or at the end carry no meaning; "/" stays "/".
QString tidy(const QString &path)
{
    QString p = path;
    while (p.contains(u"//"_s))
        p.replace(u"//"_s, u"/"_s);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

// A relative name of a copy, move or rename is taken in the current folder.
QString absolute(const QString &name)
{
    return QDir::isAbsolutePath(name) ? name : QDir::cleanPath(QDir::current().absoluteFilePath(name));
}

Native nameOf(const Native &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

Native folderOf(const Native &path)
{
    const qsizetype i = path.lastIndexOf('/');
    return i <= 0 ? Native("/") : path.left(i);
}

Native joined(const Native &folder, const Native &name)
{
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

Native realPath(const Native &path)
{
    char *r = ::realpath(path.constData(), nullptr);
    if (!r)
        return {};
    const Native s(r);
    ::free(r);
    return s;
}

bool isInside(const Native &inner, const Native &outer)
{
    return inner.startsWith(outer == "/" ? outer : outer + '/');
}

// The mount points of the mount table, as the process sees them.
QSet<Native> mountPoints()
{
    QSet<Native> points;
    QFile f(u"/proc/self/mountinfo"_s);
    if (!f.open(QIODevice::ReadOnly))
        return points;
    for (const QByteArray &line : f.readAll().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 5)
            continue;
        const QByteArray &raw = fields.at(4);
        Native point;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw.at(i) == '\\' && i + 3 < raw.size()) {   // octal escapes of space, tab, newline, backslash
                point += char(raw.mid(i + 1, 3).toInt(nullptr, 8));
                i += 3;
            } else {
                point += raw.at(i);
            }
        }
        points.insert(point);
    }
    return points;
}

// Case-insensitive match of "*" and "?", as users expect of file patterns; "*.*" matches every name.
bool wildcardMatch(QStringView pattern, QStringView name)
{
    if (pattern == u"*.*")
        pattern = u"*";
    qsizetype p = 0, n = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = n;
        } else if (p < pattern.size()
                   && (pattern[p] == QLatin1Char('?') || pattern[p].toCaseFolded() == name[n].toCaseFolded())) {
            ++p;
            ++n;
        } else if (star >= 0) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool hasWildcards(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

struct DirCloser
{
    void operator()(DIR *d) const { ::closedir(d); }
};

// The names in an open folder, sorted; the folder may be read again later.
QList<Native> entriesOf(int dirFd)
{
    QList<Native> names;
    const int dup = ::dup(dirFd);
    if (dup < 0)
        return names;
    std::unique_ptr<DIR, DirCloser> dir(::fdopendir(dup));
    if (!dir) {
        ::close(dup);
        return names;
    }
    ::rewinddir(dir.get());                     // the duplicate shares the position of earlier reads
    while (const dirent *e = ::readdir(dir.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0)
            continue;
        names << Native(e->d_name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

Fd openFolder(const Native &path, bool noFollow)
{
    return Fd(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (noFollow ? O_NOFOLLOW : 0)));
}

bool renameNoReplace(const ResolvedItem &src, const Native &dst)
{
    if (::renameat2(src.parentFd(), src.name().constData(), AT_FDCWD, dst.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A file system without the no-replace rename.
    if (exists(dst)) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(src.parentFd(), src.name().constData(), AT_FDCWD, dst.constData()) == 0;
}

// The folder itself, opened for reading through the folder that holds it; never a link.
Fd openItemFolder(int parentFd, const Native &name)
{
    return Fd(::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// One run of an operation over prepared lists.
class Engine
{
public:
    Engine(const clsSHFileOp &op, qint32 func) : m_op(op), m_func(func) {}

    bool run(const QStringList &sources, const QStringList &dests, bool literalNames);

private:
    QList<Native> expanded(const QStringList &entries, bool literalNames) const;
    void refuseUnsafe(const ResolvedItem &item) const;
    QList<std::pair<Native, Native>> targets(const QList<Native> &sources, const QStringList &dests) const;

    void deleteItem(const ResolvedItem &item, bool toTrash);
    void removeTree(int parentFd, const Native &name, const Native &path, dev_t device);
    void placeItem(const ResolvedItem &src, Native dst);
    void mergeFolder(const ResolvedItem &src, const Native &dst);
    void replaceFile(const ResolvedItem &src, const Native &dst);
    void copyTree(int srcDir, const Native &srcName, const Native &srcPath, const Native &dst);
    void copyTreeOrClean(const ResolvedItem &src, const Native &dst);
    void copyFile(int srcDir, const Native &srcName, const Native &srcPath, const Native &dst, const struct stat &st);
    void makeFolders(const Native &folder);
    Native collisionName(const Native &path) const;

    void confirmDelete(const QList<Native> &items);
    bool confirm(const QString &prompt, const QString &title, bool allowAll, bool defaultNo);
    [[noreturn]] void fail(const Native &path, int err) const;
    [[noreturn]] void failText(const Native &path, const QString &text) const;
    void startProgress(qsizetype items);
    void progressStep(const Native &item, const Native &target = {});
    void keepAlive();
    QString verb() const;

    const clsSHFileOp &m_op;
    const qint32 m_func;
    bool m_yesToAll = false;
    bool m_skipped = false;                     // an item the user chose not to replace or merge
    QSet<Native> m_mounts;
    std::unique_ptr<QProgressDialog> m_progress;
    QElapsedTimer m_sincePump;
    int m_done = 0;
};

QString Engine::verb() const
{
    switch (m_func) {
    case FO_MOVE: return u"move"_s;
    case FO_COPY: return u"copy"_s;
    case FO_RENAME: return u"rename"_s;
    default: return u"delete"_s;
    }
}

void Engine::fail(const Native &path, int err) const
{
    failText(path, systemText(err, path));
}

void Engine::failText(const Native &path, const QString &text) const
{
    throw Failed{u"Cannot %1 %2: %3"_s.arg(verb(), quoted(shown(nameOf(path))), text)};
}

bool Engine::confirm(const QString &prompt, const QString &title, bool allowAll, bool defaultNo)
{
    if (m_yesToAll)
        return true;
    MsgBoxRequest r;
    r.prompt = prompt;
    r.title = title;
    // A child of the progress window, so that the window, should it appear meanwhile, cannot block it.
    r.parent = m_progress ? m_progress.get() : m_op.ParentWnd();
    r.style = MsgBox::vbQuestion;
    if (allowAll) {
        r.buttons = {{u"&Yes"_s, MsgBox::vbYes}, {u"Yes To &All"_s, yesToAll}, {u"&No"_s, MsgBox::vbNo},
                     {u"Cancel"_s, MsgBox::vbCancel}};
        r.defaultIndex = defaultNo ? 2 : 0;
        r.escapeIndex = 3;
    } else {
        r.style |= MsgBox::vbYesNo | (defaultNo ? MsgBox::vbDefaultButton2 : MsgBox::vbDefaultButton1);
    }
    const qint32 answer = MessageBoxService::show(r);
    if (answer == yesToAll) {
        m_yesToAll = true;
        return true;
    }
    if (answer == MsgBox::vbCancel)
        throw Cancelled{};
    return answer == MsgBox::vbYes;
}

void Engine::startProgress(qsizetype items)
{
    if (m_op.SilentMode())
        return;
    const QString title = !m_op.CustomText().isEmpty() ? m_op.CustomText()
                          : m_func == FO_DELETE        ? u"Deleting"_s
                          : m_func == FO_COPY          ? u"Copying"_s
                          : m_func == FO_MOVE          ? u"Moving"_s
                                                       : u"Renaming"_s;
    m_progress = std::make_unique<QProgressDialog>(m_op.ParentWnd());
    m_progress->setObjectName(u"frmSHFileOpProgress"_s);
    m_progress->setWindowTitle(title);
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(500);    // quick operations show no window
    m_progress->setRange(0, int(std::max<qsizetype>(items, 1)));
    m_progress->setValue(0);
    m_sincePump.start();
}

void Engine::progressStep(const Native &item, const Native &target)
{
    if (!m_progress)
        return;
    // With a custom text the window shows a simple progress, without the names.
    const bool simple = !m_op.CustomText().isEmpty();
    const QString name = quoted(shown(nameOf(item))), to = quoted(shown(target));
    QString label;
    switch (m_func) {
    case FO_MOVE: label = simple ? u"Moving..."_s : u"Moving %1 to %2"_s.arg(name, to); break;
    case FO_COPY: label = simple ? u"Copying..."_s : u"Copying %1 to %2"_s.arg(name, to); break;
    case FO_RENAME: label = simple ? u"Renaming..."_s : u"Renaming %1"_s.arg(name); break;
    default: label = simple ? u"Deleting..."_s : u"Deleting %1"_s.arg(name); break;
    }
    m_progress->setLabelText(label);
    if (progressObserver())
        progressObserver()(m_progress.get());
    m_progress->setValue(m_done++);
    if (m_progress->wasCanceled())
        throw Cancelled{};
    m_sincePump.restart();
}

// Inside a large tree: let the progress window repaint and its Cancel work now and then.
void Engine::keepAlive()
{
    if (!m_progress || m_sincePump.elapsed() < 100)
        return;
    // Until the modal window shows, clicks and keys must not reach the caller's windows.
    QCoreApplication::processEvents(m_progress->isVisible() ? QEventLoop::AllEvents
                                                            : QEventLoop::ExcludeUserInputEvents);
    m_sincePump.restart();
    if (m_progress->wasCanceled())
        throw Cancelled{};
}

// The entries as absolute native paths, patterns of list operations replaced by what they match. A
// refused name refuses the whole list.
QList<Native> Engine::expanded(const QStringList &entries, bool literalNames) const
{
    QList<Native> out;
    for (const QString &entry : entries) {
        // A delete never takes a relative name: to many calls an empty or relative name means the
        // current folder.
        if (entry.isEmpty() || !encoded(entry) || (m_func == FO_DELETE && !entry.startsWith(QLatin1Char('/'))))
            throw Failed{};
        const QString path = tidy(absolute(entry));
        const Native native = *encoded(path);
        const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
        if (literalNames || !hasWildcards(name) || exists(native)) {
            out << native;
            continue;
        }
        const Native folder = folderOf(native);
        const Fd dir = openFolder(folder, false);
        QList<Native> matches;
        if (dir.get() >= 0) {
            for (const Native &candidate : entriesOf(dir.get())) {
                const Native full = joined(folder, candidate);
                if (wildcardMatch(name, shown(candidate)) && (m_op.IncludeDirectories() || !isFolder(full)))
                    matches << full;
            }
        }
        if (matches.isEmpty())
            out << native;                      // reported as missing when its turn comes
        out << matches;
    }
    return out;
}

// Items that are never deleted or moved away: "/", mount points (and folders that hold one, or a
// mounted file), the home folder and the folders above it. The item was reached without a link, so
// its path is where it really is.
void Engine::refuseUnsafe(const ResolvedItem &item) const
{
    struct stat st;
    if (item.lstat(st) != 0 || S_ISLNK(st.st_mode))
        return;                                 // missing: reported when its turn comes; a link is only a link
    if (item.isProtected() || m_mounts.contains(item.path()))
        throw Failed{};
    if (S_ISDIR(st.st_mode))
        for (const Native &m : m_mounts)
            if (isInside(m, item.path()))
                throw Failed{};
}

void Engine::removeTree(int parentFd, const Native &name, const Native &path, dev_t device)
{
    keepAlive();
    struct stat st;
    if (::fstatat(parentFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        fail(path, errno);
    if (!S_ISDIR(st.st_mode)) {
        if (::unlinkat(parentFd, name.constData(), 0) != 0)
            fail(path, errno);
        return;
    }
    if (st.st_dev != device || m_mounts.contains(path))
        failText(path, u"The folder is the mount point of another volume."_s);
    const Fd dir(::openat(parentFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.get() < 0)
        fail(path, errno);
    struct stat opened;
    // The folder was swapped for something else between the look and the open: leave it alone.
    if (::fstat(dir.get(), &opened) != 0 || opened.st_dev != st.st_dev || opened.st_ino != st.st_ino)
        fail(path, EBUSY);
    for (const Native &child : entriesOf(dir.get()))
        removeTree(dir.get(), child, joined(path, child), device);
    if (::unlinkat(parentFd, name.constData(), AT_REMOVEDIR) != 0)
        fail(path, errno);
}

void Engine::deleteItem(const ResolvedItem &item, bool toTrash)
{
    struct stat st;
    if (const int err = item.lstat(st))
        fail(item.path(), err);
    refuseUnsafe(item);                         // again: the user may have been asked meanwhile
    if (toTrash) {
        // The trash takes a path, so the path must still lead, through no link, to the item checked.
        ResolvedItem now;
        struct stat ns;
        if (const int err = now.resolve(item.path()))
            fail(item.path(), err);
        if (now.lstat(ns) != 0 || ns.st_dev != st.st_dev || ns.st_ino != st.st_ino)
            fail(item.path(), EBUSY);
        if (!QFile::moveToTrash(shown(item.path())))
            failText(item.path(), u"The item cannot be moved to the trash."_s);
        return;
    }
    removeTree(item.parentFd(), item.name(), item.path(), st.st_dev);
}

void Engine::confirmDelete(const QList<Native> &items)
{
    if (!m_op.ConfirmOperation() || items.isEmpty())
        return;
    const QString where = m_op.AllowUndo() ? u"move %1 to the trash"_s : u"permanently delete %1"_s;
    QString prompt, title;
    if (items.size() == 1) {
        prompt = u"Are you sure you want to %1?"_s.arg(where.arg(quoted(shown(nameOf(items.first())))));
        title = isFolder(items.first()) ? u"Confirm Folder Delete"_s : u"Confirm File Delete"_s;
    } else {
        prompt = u"Are you sure you want to %1?"_s.arg(where.arg(u"these %1 items"_s.arg(items.size())));
        title = u"Confirm Multiple File Delete"_s;
    }
    if (!confirm(prompt, title, false, true))
        throw Cancelled{};
}

// "name (2).ext" for a file, "name (2)" for a folder: the first number from 2 that is free.
Native Engine::collisionName(const Native &path) const
{
    const Native folder = folderOf(path), name = nameOf(path);
    const qsizetype dot = isFolder(path) ? -1 : name.lastIndexOf('.');
    const Native stem = dot > 0 ? name.left(dot) : name;
    const Native ext = dot > 0 ? name.mid(dot) : Native();
    for (int n = 2;; ++n) {
        const Native candidate = joined(folder, stem + " (" + Native::number(n) + ")" + ext);
        if (!exists(candidate))
            return candidate;
    }
}

void Engine::makeFolders(const Native &folder)
{
    struct stat st;
    if (::stat(folder.constData(), &st) == 0) {
        if (!S_ISDIR(st.st_mode))
            fail(folder, ENOTDIR);
        return;
    }
    // Without confirmations nothing at all is asked, the make-folder question included.
    if (m_op.ConfirmMakeDir() && m_op.ConfirmOperation()
        && !confirm(u"The folder %1 does not exist.\n\nDo you want to create it?"_s.arg(quoted(shown(folder))),
                    u"Confirm Folder Create"_s, false, false))
        throw Cancelled{};
    QList<Native> missing;
    for (Native f = folder; f != "/" && !exists(f); f = folderOf(f))
        missing.prepend(f);
    for (const Native &f : missing)
        if (::mkdir(f.constData(), 0777) != 0 && errno != EEXIST)
            fail(f, errno);
}

void Engine::copyFile(int srcDir, const Native &srcName, const Native &src, const Native &dst,
                      const struct stat &st)
{
    // The name may have become a FIFO since it was looked at: open it without waiting for a writer,
    // and copy only the regular file that was seen.
    const Fd in(::openat(srcDir, srcName.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (in.get() < 0)
        fail(src, errno);
    struct stat opened;
    if (::fstat(in.get(), &opened) != 0)
        fail(src, errno);
    if (!S_ISREG(opened.st_mode) || opened.st_ino != st.st_ino || opened.st_dev != st.st_dev)
        fail(src, EACCES);
    Fd out(::open(dst.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.get() < 0)
        fail(dst, errno);
    const auto broken = [&](int err) {
        ::unlink(dst.constData());
        fail(dst, err);
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            broken(errno);
        if (got == 0)
            break;
        for (ssize_t put = 0; put < got;) {
            const ssize_t w = ::write(out.get(), buffer.data() + put, size_t(got - put));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0)
                broken(errno);
            put += w;
        }
        keepAlive();
    }
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out.get(), times);
    ::fchmod(out.get(), st.st_mode & 0777);
    if (::close(out.release()) != 0)
        broken(errno);
}

// Copies the item srcName of the open folder srcDir (src names it in messages) to the new name dst;
// a link is copied as a link, never followed.
void Engine::copyTree(int srcDir, const Native &srcName, const Native &src, const Native &dst)
{
    keepAlive();
    struct stat st;
    if (::fstatat(srcDir, srcName.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        fail(src, errno);
    if (S_ISREG(st.st_mode)) {
        copyFile(srcDir, srcName, src, dst, st);
    } else if (S_ISLNK(st.st_mode)) {
        QByteArray target(st.st_size > 0 ? st.st_size + 1 : 4096, '\0');
        const ssize_t n = ::readlinkat(srcDir, srcName.constData(), target.data(), size_t(target.size()));
        if (n < 0)
            fail(src, errno);
        target.truncate(n);
        if (::symlink(target.constData(), dst.constData()) != 0)
            fail(dst, errno);
    } else if (S_ISDIR(st.st_mode)) {
        if (::mkdir(dst.constData(), 0700) != 0)
            fail(dst, errno);
        const Fd dir = openItemFolder(srcDir, srcName);
        if (dir.get() < 0)
            fail(src, errno);
        for (const Native &child : entriesOf(dir.get()))
            copyTree(dir.get(), child, joined(src, child), joined(dst, child));
        ::chmod(dst.constData(), st.st_mode & 0777);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, dst.constData(), times, AT_SYMLINK_NOFOLLOW);
    } else {
        failText(src, u"The item is neither a file nor a folder."_s);
    }
}

// A copy that fails leaves nothing behind: dst did not exist before.
void Engine::copyTreeOrClean(const ResolvedItem &src, const Native &dst)
{
    try {
        copyTree(src.parentFd(), src.name(), src.path(), dst);
    } catch (...) {
        ResolvedItem made;
        struct stat st;
        // The destination may lie behind a link; whatever now has its name is never a protected folder.
        if (made.resolve(dst, true) == 0 && made.lstat(st) == 0 && !made.isProtected()) {
            try {
                removeTree(made.parentFd(), made.name(), dst, st.st_dev);
            } catch (const Failed &) {
            } catch (const Cancelled &) {
            }
        }
        throw;
    }
}

void Engine::replaceFile(const ResolvedItem &src, const Native &dst)
{
    if (m_func == FO_MOVE && ::renameat(src.parentFd(), src.name().constData(), AT_FDCWD, dst.constData()) == 0)
        return;
    if (m_func == FO_MOVE && errno != EXDEV)
        fail(src.path(), errno);
    // Copy beside the target and rename over it when complete, so a failure keeps the old file.
    Native temp;
    for (int n = 0;; ++n) {
        temp = joined(folderOf(dst), "." + nameOf(dst) + ".part" + Native::number(n));
        if (!exists(temp))
            break;
    }
    copyTreeOrClean(src, temp);
    if (::rename(temp.constData(), dst.constData()) != 0) {
        const int err = errno;
        ::unlink(temp.constData());
        fail(dst, err);
    }
    if (m_func == FO_MOVE)
        deleteItem(src, false);
}

void Engine::mergeFolder(const ResolvedItem &src, const Native &dst)
{
    if (m_op.ConfirmOperation()
        && !confirm(u"The folder %1 already contains a folder named %2.\n\nDo you want to merge the two "
                    "folders?"_s.arg(quoted(shown(folderOf(dst))), quoted(shown(nameOf(dst)))),
                    u"Confirm Folder Replace"_s, true, true)) {
        m_skipped = true;
        return;
    }
    const Fd dir = openItemFolder(src.parentFd(), src.name());
    if (dir.get() < 0)
        fail(src.path(), errno);
    for (const Native &name : entriesOf(dir.get())) {
        ResolvedItem child;
        const Native path = joined(src.path(), name);
        if (const int err = child.resolveIn(dir.get(), name, path))
            fail(path, err);
        placeItem(child, joined(dst, name));
    }
    // A moved folder goes once everything in it has moved; what the user kept stays with it.
    if (m_func == FO_MOVE && entriesOf(dir.get()).isEmpty()
        && ::unlinkat(src.parentFd(), src.name().constData(), AT_REMOVEDIR) != 0)
        fail(src.path(), errno);
}

void Engine::placeItem(const ResolvedItem &src, Native dst)
{
    struct stat ss, ds;
    if (const int err = src.lstat(ss))
        fail(src.path(), err);
    if (lstatOf(dst, ds)) {
        const bool same = ss.st_dev == ds.st_dev && ss.st_ino == ds.st_ino;
        if (m_op.RenameOnCollision() && (m_func == FO_COPY || !same)) {
            dst = collisionName(dst);
        } else if (same) {
            failText(src.path(), u"The source and destination file names are the same."_s);
        } else if (m_func == FO_RENAME) {
            failText(src.path(), u"An item with the name you specified already exists."_s);
        } else if (S_ISDIR(ss.st_mode) && S_ISDIR(ds.st_mode)) {
            mergeFolder(src, dst);
            return;
        } else if (S_ISDIR(ss.st_mode) || S_ISDIR(ds.st_mode)) {
            failText(src.path(), u"A file cannot replace a folder, nor a folder a file."_s);
        } else {
            if (m_op.ConfirmOperation()
                && !confirm(u"This folder already contains a file named %1.\n\nWould you like to replace "
                            "the existing file?"_s.arg(quoted(shown(nameOf(dst)))),
                            u"Confirm File Replace"_s, true, true)) {
                m_skipped = true;
                return;
            }
            replaceFile(src, dst);
            return;
        }
    }
    if (S_ISDIR(ss.st_mode)) {
        const Native realSrc = realPath(src.path()), realDstFolder = realPath(folderOf(dst));
        if (!realSrc.isEmpty() && (realDstFolder == realSrc || isInside(realDstFolder, realSrc)))
            failText(src.path(), u"The destination folder is a subfolder of the source folder."_s);
    }
    if (m_func == FO_COPY) {
        copyTreeOrClean(src, dst);
        return;
    }
    if (renameNoReplace(src, dst))
        return;
    if (errno != EXDEV || m_func == FO_RENAME)
        fail(src.path(), errno);
    // Another volume: copy, and remove the source only when the copy is complete.
    copyTreeOrClean(src, dst);
    deleteItem(src, false);
}

// Pairs of source and full target name. One destination is the folder that receives every source,
// unless a single source goes to a name that is no folder; several destinations pair up with the
// sources.
QList<std::pair<Native, Native>> Engine::targets(const QList<Native> &sources, const QStringList &dests) const
{
    QList<Native> to;
    for (const QString &d : dests) {
        if (d.isEmpty() || !encoded(d))
            throw Failed{};
        to << *encoded(tidy(absolute(d)));
    }
    if (to.isEmpty())
        throw Failed{u"No destination was given for the operation."_s};
    QList<std::pair<Native, Native>> pairs;
    if (to.size() > 1 || m_func == FO_RENAME) {
        if (to.size() != sources.size())
            throw Failed{u"The number of destinations does not match the number of sources."_s};
        for (qsizetype i = 0; i < sources.size(); ++i)
            pairs.append({sources.at(i), to.at(i)});
        return pairs;
    }
    struct stat st;
    const bool intoFolder = sources.size() > 1 || (::stat(to.first().constData(), &st) == 0 && S_ISDIR(st.st_mode));
    for (const Native &s : sources)
        pairs.append({s, intoFolder ? joined(to.first(), nameOf(s)) : to.first()});
    return pairs;
}

bool Engine::run(const QStringList &sourceList, const QStringList &dests, bool literalNames)
{
    QString title;
    switch (m_func) {
    case FO_MOVE: title = u"Error Moving File or Folder"_s; break;
    case FO_COPY: title = u"Error Copying File or Folder"_s; break;
    case FO_RENAME: title = u"Error Renaming File or Folder"_s; break;
    default: title = u"Error Deleting File or Folder"_s; break;
    }
    try {
        m_mounts = mountPoints();
        const QList<Native> sources = expanded(sourceList, literalNames);
        // Each source is reached once, before any question, and everything after goes through that
        // handle, so a folder of its path swapped for a link meanwhile changes nothing. The folders of
        // an item that is removed from where it is may not be links; a copy only reads and may follow.
        std::vector<ResolvedItem> items(size_t(sources.size()));
        std::vector<int> unreached(size_t(sources.size()), 0);
        for (size_t i = 0; i < items.size(); ++i) {
            const Native &s = sources.at(qsizetype(i));
            // The items a pattern matched share their folder's descriptor.
            if (i > 0 && items[i - 1].isValid() && folderOf(s) == folderOf(sources.at(qsizetype(i) - 1)))
                unreached[i] = items[i].resolveBeside(items[i - 1], nameOf(s), s);
            else
                unreached[i] = items[i].resolve(s, m_func == FO_COPY);
            if (unreached[i] == EINVAL)
                throw Failed{};
            if (unreached[i] == 0 && m_func != FO_COPY)
                refuseUnsafe(items[i]);
        }
        const auto reached = [&](size_t i) -> const ResolvedItem & {
            if (unreached[i])
                fail(sources.at(qsizetype(i)), unreached[i]);
            return items[i];
        };
        if (m_func == FO_DELETE) {
            confirmDelete(sources);
            startProgress(sources.size());
            for (size_t i = 0; i < items.size(); ++i) {
                progressStep(sources.at(qsizetype(i)));
                deleteItem(reached(i), m_op.AllowUndo());
            }
        } else {
            const auto pairs = targets(sources, dests);
            startProgress(pairs.size());
            for (size_t i = 0; i < items.size(); ++i) {
                const auto &[src, dst] = pairs.at(qsizetype(i));
                progressStep(src, folderOf(dst));
                if (m_func != FO_RENAME)
                    makeFolders(folderOf(dst));
                placeItem(reached(i), dst);
            }
        }
        if (m_progress)
            m_progress->setValue(m_progress->maximum());
        // A declined replace leaves the operation incomplete, as a cancelled one.
        return !m_skipped;
    } catch (const Cancelled &) {
        return false;
    } catch (const Failed &f) {
        m_progress.reset();
        if (!f.message.isEmpty()) {
            MsgBoxRequest r;
            r.prompt = f.message;
            r.title = title;
            r.style = MsgBox::vbOKOnly | MsgBox::vbCritical;
            r.parent = m_op.ParentWnd();
            MessageBoxService::show(r);
        }
        return false;
    }
}

} // namespace

clsSHFileOp::clsSHFileOp() = default;
clsSHFileOp::~clsSHFileOp() = default;

bool clsSHFileOp::DelFolder(QWidget *hParentWnd, QString sFolderName, bool bConfirm, bool bAllowUndo,
                            bool bSilentMode)
{
    // "/" becomes an empty name, which is refused.
    return DelFile(hParentWnd, clsFileTool::UnPreparePath(sFolderName, false), bConfirm, bAllowUndo, bSilentMode);
}

bool clsSHFileOp::DelFile(QWidget *hParentWnd, QString sFileName, bool bConfirm, bool bAllowUndo,
                          bool bSilentMode)
{
    m_ParentWnd = hParentWnd;
    m_ConfirmOperation = bConfirm;
    m_SilentMode = bSilentMode;
    m_AllowUndo = bAllowUndo;
    m_ConfirmMakeDir = false;
    m_CustomText.clear();
    m_RenameOnCollision = false;
    ClearSourceFiles();
    AddSourceFile(sFileName);
    return runShellOperation(FO_DELETE, true);
}

bool clsSHFileOp::MoveFiles() { return runShellOperation(FO_MOVE, false); }
bool clsSHFileOp::CopyFiles() { return runShellOperation(FO_COPY, false); }
bool clsSHFileOp::DeleteFiles() { return runShellOperation(FO_DELETE, false); }
bool clsSHFileOp::RenameFiles() { return runShellOperation(FO_RENAME, false); }

void clsSHFileOp::ClearSourceFiles() { m_source.clear(); }
void clsSHFileOp::AddSourceFile(const QString &sFileName) { m_source << sFileName; }
void clsSHFileOp::ClearDestFiles() { m_dest.clear(); }
void clsSHFileOp::AddDestFile(const QString &sFileName) { m_dest << sFileName; }

quint16 clsSHFileOp::operationFlags() const
{
    quint16 f = 0;
    if (m_AllowUndo)
        f |= FOF_ALLOWUNDO;
    if (m_SilentMode)
        f |= FOF_SILENT;
    if (m_RenameOnCollision)
        f |= FOF_RENAMEONCOLLISION;
    if (!m_ConfirmOperation)
        f |= FOF_NOCONFIRMATION;
    if (!m_ConfirmMakeDir)
        f |= FOF_NOCONFIRMMKDIR;
    if (!m_IncludeDirectories)
        f |= FOF_FILESONLY;
    if (!m_CustomText.isEmpty())
        f |= FOF_SIMPLEPROGRESS;
    if (m_dest.size() > 1)
        f |= FOF_MULTIDESTFILES;
    return f;
}

void clsSHFileOp::setProgressObserverForTests(std::function<void(QProgressDialog *)> observer)
{
    progressObserver() = std::move(observer);
}

bool clsSHFileOp::runShellOperation(qint32 operation, bool literalNames)
{
    if (m_source.isEmpty())
        modErrors::RaiseObjErrorEx(enuNoSouceFileSpecified, {}, u"No source files specified for file operation"_s);
    Engine engine(*this, operation);
    return engine.run(m_source, m_dest, literalNames);
}
