#include "filedialogs/FileDialogServices.h"

#include <QDir>

#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;

namespace FileDialogServices {

namespace {

QString forbiddenFileNameChars() { return u"\"*/:<>?\\|"_s; }

} // namespace

QString preparePath(const QString &path) { return clsFileTool::PreparePath(path); }

QString unPreparePath(const QString &path, bool keepRoot) { return clsFileTool::UnPreparePath(path, keepRoot); }

// Kept here: the dialogs rely on a trailing "." being dropped from the name ("photo." is "photo").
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

QString getFileExt(const QString &file) { return clsFileTool::GetFileExt(file); }

QString parentFolder(const QString &path, QString *folderName) { return clsFileTool::ParentFolder(path, folderName); }

bool fileNameFilter(QChar c, bool isFolderName)
{
    if (c == u'\b')
        return true;
    if (isFolderName && (c == u'\\' || c == u':'))
        return true;
    return !forbiddenFileNameChars().contains(c);
}

bool isValidFileName(const QString &name) { return clsFileTool::PathNameIsValid(name, true); }

bool pathIsTooLong(const QString &path) { return clsFileTool::PathIsTooLong(path); }

void validateNewName(const QString &parent, const QString &name, bool isFile)
{
    clsFileTool::ValidateNewName(parent, name, isFile, true);
}

void validateReName(const QString &parent, const QString &oldName, const QString &newName, bool isFile)
{
    clsFileTool::ValidateReName(parent, oldName, newName, isFile, true);
}

QString getUniqueName(const QString &name, const QString &path, bool isFileName)
{
    return clsFileTool::GetUniqueName(name, path, isFileName);
}

bool folderExists(const QString &path) { return clsFileTool::DirExists(path); }

bool fileExists(const QString &path) { return clsFileTool::FileExists(path); }

QString setAndTestCurrDir(const QString &folder)
{
    if (folder.trimmed().isEmpty())
        throw ZxError(RuntimeErrors::PathNotFound, u"ZxFileDialogsV3.SetAndTestCurrDriveAndDir"_s);
    QString dir = QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder);
    clsFileTool::SetAndTestCurrDriveAndDir(dir, true);
    return clsFileTool::PreparePath(dir);
}

void testWrite(const QString &folder) { clsFileTool::TestWrite(folder, {}, true, true); }

void lockFolder(const QString &folder) { clsFileTool::LockFolder(folder); }

QString diskSpaceStr(const QString &path) { return clsFileTool::DiskSpaceStr(path); }

QString volumeOf(const QString &path)
{
    const QString root = clsFileTool::GetRoot(QDir::current().absoluteFilePath(path.isEmpty() ? u"/"_s : path), false);
    return root.isEmpty() ? u"/"_s : root;
}

void showHelpForId(QWidget *, const QString &helpFile, qint32 contextId)
{
    clsFileTool::ShowHelpForId(0, helpFile, contextId);
}

qint32 getErrorCode(qint32 number) { return modErrors::GetErrorCode(number); }
bool isObjError(qint32 number) { return modErrors::IsObjError(number); }
qint32 objError(qint32 number) { return modErrors::ObjError(number); }

QString errorDescription(const ZxError &e)
{
    return e.description().isEmpty() ? RuntimeErrors::standardText(e.number()) : e.description();
}

QString getValidDefaultFolder(const QString &initialFolder)
{
    return clsVisiFileTool::instance().GetValidDefaultFolder(initialFolder, true, QString(), 0, 0);
}

qint32 dirErrors(const ZxError &e, const QString &folder, const QString &file, const QString &title,
                 qint32 userChoices)
{
    return gclQyrVisiToolErrors::instance().DirErrors(e.number(), folder, file, title,
                                                      EUserDirErrorChoices(userChoices));
}

QString getDirOutOfDateMsg(const QString &path, bool isFile)
{
    return clsVisiFileTool::instance().GetDirOutOfDateMsg(path, isFile);
}

bool confirmDelete(const QString &name, bool isFile) { return clsMsgBoxEx::instance().ConfirmDelete(name, isFile, false); }

qint32 deleteItemEx(const QString &name, const QString &parent, bool isFile)
{
    QString folder = parent;
    return clsVisiFileTool::instance().DeleteItemEx(name, folder, isFile, false, 1, false, true, false);
}

bool renameItem(const QString &parent, const QString &oldName, const QString &newName, bool isFile)
{
    return clsVisiFileTool::instance().Rename(parent, oldName, newName, isFile, false);
}

} // namespace FileDialogServices
