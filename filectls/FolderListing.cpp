// filectls/FolderListing.cpp
#include "filectls/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QLocale>

#include "filectls/FileCtlsSupport.h"
#include "platform/ZxError.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace {

struct DirCloser
{
    DIR *d;
    ~DirCloser()
    {
        if (d)
            ::closedir(d);
    }
};

} // namespace

QString FolderListing::paddedExt(const QString &name)
{
    const qsizetype p = name.lastIndexOf(u'.');
    QString ext = p < 0 ? u". "_s : name.mid(p).toUpper();
    while (ext.size() < 4)
        ext += u' ';
    return ext;
}

int FolderListing::iconFor(const QString &ext)
{
    static const struct { const char16_t *ext; int icon; } table[] = {
        {u".JPG", 3}, {u".JIF", 3}, {u".JPEG", 3}, {u".JIFF", 3}, {u".JPE", 3}, {u".BMP", 4}, {u".DIB", 4},
        {u".RLE", 4}, {u".GIF", 5}, {u".PIC", 6}, {u".EPIC", 6}, {u".LJP", 7}, {u".PCX", 8}, {u".PNG", 9},
        {u".PPM", 10}, {u".TGA", 11}, {u".TIF", 12}, {u".TIFF", 12}, {u".WPG", 13}};
    for (const auto &row : table)
        if (ext == QStringView(row.ext))
            return row.icon;
    return 2;
}

QString FolderListing::sizeText(qint64 bytes)
{
    // Formatting through QLocale per entry dominates a large listing; the separator is read once.
    static const QString group = [] {
        QLocale loc;
        const QString s = loc.groupSeparator();
        return s.isEmpty() || loc.language() == QLocale::C ? u","_s : s;
    }();
    const QString digits = QString::number(bytes / 1024);
    QString out;
    out.reserve(digits.size() + digits.size() / 3 + 2);
    const int lead = int(digits.size() % 3);
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (i - lead) % 3 == 0 && digits[i - 1] != u'-')
            out += group;
        out += digits[i];
    }
    return out + u"KB"_s;
}

QString FolderListing::modifiedText(qint64 secs)
{
    const time_t t = time_t(secs);
    struct tm lt {};
    ::localtime_r(&t, &lt);
    const int hour12 = lt.tm_hour % 12 == 0 ? 12 : lt.tm_hour % 12;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d %02d:%02d %s", lt.tm_mon + 1, lt.tm_mday, lt.tm_year % 100,
                  hour12, lt.tm_min, lt.tm_hour < 12 ? "AM" : "PM");
    return QString::fromLatin1(buf);
}

QString FolderListing::attributeText(bool readOnly)
{
    // Hidden names are never listed, and system and archive bits do not exist here.
    return readOnly ? u" R"_s : u" "_s;
}

std::vector<FolderEntry> FolderListing::read(const QString &folder, const QString &filter, qint32 attrExclusionMask,
                                             int *leftOut)
{
    if (leftOut)
        *leftOut = 0;
    const QByteArray path = QFile::encodeName(folder);
    DirCloser dir{::opendir(path.constData())};
    if (!dir.d)
        ::modErrors::RaiseErrno(errno, folder);
    const int fd = ::dirfd(dir.d);
    const bool allFiles = filter == u"*.*"_s;
    std::vector<FolderEntry> out;
    while (dirent *de = ::readdir(dir.d)) {
        const QByteArray raw(de->d_name);
        if (raw.startsWith('.'))
            continue;
        // An unsafe name goes through the same tests, so that only what would be listed is counted.
        const bool unsafe = ZxFileCtlsV3::detail::NameIsUnsafe(raw);
        if (unsafe && !leftOut)
            continue;
        // Files the filter leaves out need no system call beyond the directory read.
        if (!allFiles && de->d_type == DT_REG && !filter.contains(paddedExt(QString::fromUtf8(raw)), Qt::CaseInsensitive))
            continue;
        struct stat st {};
        // A link is shown as what it points at; a dangling one as a file.
        if (::fstatat(fd, de->d_name, &st, 0) != 0 && ::fstatat(fd, de->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        const bool readOnly = ::faccessat(fd, de->d_name, W_OK, AT_EACCESS) != 0;
        // Hidden names are skipped above and the system bit is never set; read-only is bit 1 and a
        // folder bit 16, as the mask counts them.
        const qint32 attrs = (readOnly ? 1 : 0) | (S_ISDIR(st.st_mode) ? 16 : 0);
        if (attrs & attrExclusionMask)
            continue;
        if (unsafe) {
            const bool listed = S_ISDIR(st.st_mode) || allFiles
                                || filter.contains(paddedExt(QString::fromUtf8(raw)), Qt::CaseInsensitive);
            if (listed)
                ++*leftOut;
            continue;
        }
        FolderEntry e;
        e.name = QString::fromUtf8(raw);
        e.isFolder = S_ISDIR(st.st_mode);
        e.modified = qint64(st.st_mtim.tv_sec);
        e.readOnly = readOnly;
        e.modifiedText = modifiedText(e.modified);
        e.attrText = attributeText(readOnly);
        if (e.isFolder) {
            e.text = u' ' + e.name;
            e.sizeText = u" "_s;
            e.typeText = u"Folder"_s;
            e.icon = 1;
        } else {
            const QString ext = paddedExt(e.name);
            // The filter is upper case; extensions are matched without regard to case.
            if (!allFiles && !filter.contains(ext, Qt::CaseInsensitive))
                continue;
            e.icon = iconFor(ext);
            e.size = qint64(st.st_size);
            e.text = e.name;
            e.sizeText = sizeText(e.size);
            e.typeText = e.icon == 2 ? u"File"_s : u"Image File"_s;
        }
        out.push_back(std::move(e));
    }
    sort(out, ByName, false);
    return out;
}

bool FolderListing::lessThan(const FolderEntry &a, const FolderEntry &b, int key)
{
    auto byText = [](const QString &x, const QString &y) {
        const int c = x.compare(y, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : x < y;
    };
    switch (key) {
    case BySize:
        // Folders show no size and come before every file, as their blank text would.
        if (a.isFolder != b.isFolder)
            return a.isFolder;
        if (a.size != b.size)
            return a.size < b.size;
        break;
    case ByType:
        if (a.typeText != b.typeText)
            return byText(a.typeText, b.typeText);
        break;
    case ByModified:
        if (a.modified != b.modified)
            return a.modified < b.modified;
        break;
    case ByAttributes:
        if (a.attrText != b.attrText)
            return a.attrText < b.attrText;
        break;
    default:
        break;
    }
    return byText(a.text, b.text);
}

void FolderListing::sort(std::vector<FolderEntry> &entries, int key, bool descending)
{
    std::sort(entries.begin(), entries.end(), [&](const FolderEntry &a, const FolderEntry &b) {
        return descending ? lessThan(b, a, key) : lessThan(a, b, key);
    });
}
