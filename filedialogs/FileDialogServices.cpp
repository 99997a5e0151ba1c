/*
 * Splits paths, checks typed characters and puts the folder functions of clsFileTool into the form
 * the dialogs use.
 */
#include "filedialogs/FileDialogServices.h"

#include <QDir>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace FileDialogServices {

namespace {

QString forbiddenFileNameChars() { return u"\"*/:<>?\\|"_s; }

} // namespace

// Cuts at the last slash and the last dot: "/a/b.tar.gz" gives Dir "/a/", FNameNoExt "b.tar" and
// FExt "gz". One trailing dot is dropped first, so "x." has no extension.
PathSpec parsePath(const QString &path)
{
    PathSpec s;
    if (path.isEmpty())
        return s;
    const qsizetype slash = path.lastIndexOf(u'/');
    s.Dir = slash >= 0 ? path.left(slash + 1) : QString();
    s.FName = path.mid(slash + 1);
    if (s.FName.endsWith(u'.'))
        s.FName.chop(1);
    const qsizetype dot = s.FName.lastIndexOf(u'.');
    s.FExt = dot >= 0 ? s.FName.mid(dot + 1) : QString();
    s.FNameNoExt = dot >= 0 ? s.FName.left(dot) : s.FName;
    s.FullPath = s.Dir + s.FName;
    return s;
}

bool fileNameFilter(QChar c, bool isFolderName)
{
    // Backspace has to pass, or a key filter would block deleting.
    if (c == u'\b')
        return true;
    if (isFolderName && (c == u'\\' || c == u':'))
        return true;
    return !forbiddenFileNameChars().contains(c);
}

QString setAndTestCurrDir(const QString &folder)
{
    // A blank folder is refused here; a relative one is completed from the process's current
    // directory below.
    if (folder.trimmed().isEmpty())
        throw ZxError(RuntimeErrors::PathNotFound, u"ZxFileDialogsV3.SetAndTestCurrDriveAndDir"_s);
    QString dir = QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder);
    clsFileTool::SetAndTestCurrDriveAndDir(dir, true);
    return clsFileTool::PreparePath(dir);
}

QString volumeOf(const QString &path)
{
    const QString root = clsFileTool::GetRoot(QDir::current().absoluteFilePath(path.isEmpty() ? u"/"_s : path), false);
    // Falls back to "/", so callers never get an empty volume.
    return root.isEmpty() ? u"/"_s : root;
}

QString errorDescription(const ZxError &e)
{
    // The error's own text wins over the standard text for its number.
    return e.description().isEmpty() ? RuntimeErrors::standardText(e.number()) : e.description();
}

} // namespace FileDialogServices
