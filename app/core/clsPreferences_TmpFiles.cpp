/*
 * Hands out names for temporary copies of input files and keeps a list of them on disk, so that
 * they can be deleted later, even by another run. GetNewTmpDataFName picks a name and
 * SaveTempNameToFile appends it to the list; DeleteTempFiles reads the list back through
 * readTempList, removes the entries isOwnTempInput accepts, then removes the list. Deletion
 * depends on the current temporary folder, so it has to come before that folder is changed.
 */
#include "app/core/clsPreferences.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "app/core/FileIdentity.h"
#include "app/core/OwnFiles.h"
#include "platform/FileFaults.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/FileToolTypes.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// A listed name is one quoted field; a quote inside it is doubled.
QByteArray record(const QString &path)
{
    QString quoted = path;
    // A path a"b is stored as "a""b" followed by a carriage return and line feed.
    quoted.replace(u'"', u"\"\""_s);
    return (u"\""_s + quoted + u"\"\r\n"_s).toUtf8();
}

bool entryExists(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0; // a dangling link counts
}

} // namespace

// Returns a bare file name for the first three types but a full path for TempFolder_dfc; the list
// receives the full path in both cases. AppDataFolder_dfc only reserves a name, while the other
// types create an empty file.
QString clsPreferences::GetNewTmpDataFName(const QString &FileName, bool bRaiseError)
{
    QString result;
    QString recorded;
    switch (m_TmpDataFolderTypeCur) {
    case AppDataFolder_dfc: {
        // Two inputs that differ only in their extension must not share one temporary file.
        const QString base = u"Tmp_"_s + clsFileTool::parsePath(FileName).FNameNoExt;
        QStringList listed;
        // Names handed out earlier may not exist on disk yet, so the list counts as well. Inputs
        // a.x and a.y give Tmp_a and Tmp_a(2) even before the first is written. If the list cannot
        // be read, only the disk is checked.
        readTempList(listed);
        result = base;
        for (int n = 2; entryExists(m_TmpDataFolder + result) || listed.contains(m_TmpDataFolder + result); ++n)
            result = base + u'(' + QString::number(n) + u')';
        recorded = m_TmpDataFolder + result;
        break;
    }
    case AppFolder_dfc:
    case SpecifiedFolder_dfc:
        recorded = clsFileTool::CreateValidTempFile(u"PMX"_s, m_TmpDataFolder, false);
        result = recorded.isEmpty() ? QString() : clsFileTool::parsePath(recorded).FName;
        break;
    case TempFolder_dfc:
        recorded = clsFileTool::CreateValidTempFile(u"PMX"_s, u"-1"_s, false);
        result = recorded;
        break;
    default:
        break;
    }
    // The range test relies on the numeric order of the folder types and covers those whose file
    // has to be created here.
    if (result.isEmpty() && bRaiseError && m_TmpDataFolderTypeCur >= AppFolder_dfc
        && m_TmpDataFolderTypeCur <= TempFolder_dfc)
        throw ZxError(RuntimeErrors::CannotCreateTempFile, u"clsPreferences.GetNewTmpDataFName"_s,
                      RuntimeErrors::standardText(RuntimeErrors::CannotCreateTempFile));
    // An empty path is recorded as "" and is rejected by isOwnTempInput when the list is read
    // back.
    SaveTempNameToFile(recorded);
    return result;
}

void clsPreferences::SaveTempNameToFile(const QString &Path)
{
    // Checks only the name, because the list may not exist until the open below creates it.
    if (!isDataFileName(EDataFiles::TmpFileList, m_TmpFileListFName)
        || FileFaults::check(FileFaults::Op::Create, m_TmpFileListFName))
        return;
    // Made with mode 0600 when missing, and never written through a link. O_NONBLOCK keeps a FIFO put
    // in the list's place from blocking the open; only a regular file of the user's is appended to.
    const int fd = ::open(QFile::encodeName(m_TmpFileListFName).constData(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()) {
        ::close(fd);
        return;
    }
    const QByteArray bytes = record(Path);
    qsizetype done = 0;
    // A write may take fewer bytes than offered, so it continues from done. An interrupted call is
    // repeated; any other failure ends the loop.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    ::close(fd);
}

// False means the list could not be read, while an empty list gives true; DeleteTempFiles depends
// on the difference.
bool clsPreferences::readTempList(QStringList &records) const
{
    records.clear();
    if (!isOwnDataFile(EDataFiles::TmpFileList, m_TmpFileListFName)
        || FileFaults::check(FileFaults::Op::Read, m_TmpFileListFName))
        return false;
    const int fd = ::open(QFile::encodeName(m_TmpFileListFName).constData(),
                          O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    QFile list;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || !list.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray bytes = list.readAll();
    // A partly read list counts as unreadable, since otherwise the caller would delete it together
    // with the names not seen.
    if (list.error() != QFileDevice::NoError)
        return false;
    const QString text = QString::fromUtf8(bytes);
    for (const QString &line : text.split(u"\r\n"_s, Qt::SkipEmptyParts)) {
        // Drops a record cut short before its closing quote. The size test also catches a lone
        // quote, which both starts and ends with one.
        if (line.size() < 2 || !line.startsWith(u'"') || !line.endsWith(u'"'))
            continue;
        QString path = line.mid(1, line.size() - 2);
        path.replace(u"\"\""_s, u"\""_s);
        records << path;
    }
    return true;
}

// A listed path is deleted only if it is a clean absolute name with one of the two prefixes, is a
// regular file of the program's own, and lies in the temporary folder now in use.
bool clsPreferences::isOwnTempInput(const QString &path) const
{
    if (path.isEmpty() || !clsFileTool::IsFullPath(path) || FileIdentity::cleanAbsolute(path) != path)
        return false;
    const TPath_Spec spec = clsFileTool::parsePath(path);
    if (!spec.FName.startsWith(u"Tmp_"_s) && !spec.FName.startsWith(u"PMX"_s))
        return false;
    if (!OwnFiles::isOwnRegularFile(path))
        return false;
    if (!m_TmpDataFolder.isEmpty() && FileIdentity::isSameFile(spec.Dir, m_TmpDataFolder))
        return true;
    // Files of this type are created in the system's current temporary folder, which may differ
    // from the stored one.
    return m_TmpDataFolderTypeCur == TempFolder_dfc && FileIdentity::isSameFile(spec.Dir, SysTempFolder());
}

void clsPreferences::DeleteTempFiles()
{
    if (!clsFileTool::FileExists(m_TmpFileListFName))
        return;
    QStringList records;
    // A list that cannot be read is kept: it is the only record of the files still to delete.
    if (!readTempList(records))
        return;
    for (const QString &path : std::as_const(records)) {
        // Entries that fail the check are left on disk, though their record goes with the list.
        if (isOwnTempInput(path))
            QFile::remove(path);
    }
    // Checked again because the name may have been replaced since the list was read.
    // SaveTempNameToFile makes a new list when it next needs one.
    if (isOwnDataFile(EDataFiles::TmpFileList, m_TmpFileListFName))
        QFile::remove(m_TmpFileListFName);
}
