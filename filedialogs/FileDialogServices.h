#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>

class QWidget;
class ZxError;

// The members of the tool library and the visual tool library that the dialogs call, behind one
// function each, so that every window reaches them the same way. Paths are POSIX paths; a folder
// carries one trailing "/". Members that "raise" throw ZxError.
namespace FileDialogServices {

struct PathSpec
{
    QString Dir;
    QString FName;
    QString FExt;
    QString FNameNoExt;
    QString FullPath;
};

ZXFILEDIALOGSV3_EXPORT QString preparePath(const QString &path);
ZXFILEDIALOGSV3_EXPORT QString unPreparePath(const QString &path, bool keepRoot = false);
ZXFILEDIALOGSV3_EXPORT PathSpec parsePath(const QString &path);
ZXFILEDIALOGSV3_EXPORT QString getFileExt(const QString &file);
// Raises 52 for the root and for a path without any "/".
ZXFILEDIALOGSV3_EXPORT QString parentFolder(const QString &path, QString *folderName = nullptr);
// Whether a typed character passes into a name box (a refused one beeps).
ZXFILEDIALOGSV3_EXPORT bool fileNameFilter(QChar c, bool isFolderName);
ZXFILEDIALOGSV3_EXPORT bool isValidFileName(const QString &name);
ZXFILEDIALOGSV3_EXPORT bool pathIsTooLong(const QString &path);
// Raise 52, object error 5001 or 58.
ZXFILEDIALOGSV3_EXPORT void validateNewName(const QString &parent, const QString &name, bool isFile);
// Raises object error 5004, 52, 5001 or 58. The new name may differ from the old only in letter case
// when no other item carries it: an existing item is accepted only when it is the old item itself.
ZXFILEDIALOGSV3_EXPORT void validateReName(const QString &parent, const QString &oldName, const QString &newName,
                                           bool isFile);
ZXFILEDIALOGSV3_EXPORT QString getUniqueName(const QString &name, const QString &path, bool isFileName);

// A folder test: a file of the same name is not a folder.
ZXFILEDIALOGSV3_EXPORT bool folderExists(const QString &path);
ZXFILEDIALOGSV3_EXPORT bool fileExists(const QString &path);
// Tests the folder and makes it the current folder; returns it with its trailing "/". Raises 76 or 70.
ZXFILEDIALOGSV3_EXPORT QString setAndTestCurrDir(const QString &folder);
// Creates and deletes a test file in the folder; raises the file error when that fails.
ZXFILEDIALOGSV3_EXPORT void testWrite(const QString &folder);
ZXFILEDIALOGSV3_EXPORT void lockFolder(const QString &folder);
ZXFILEDIALOGSV3_EXPORT QString diskSpaceStr(const QString &path);
// The mount point of the volume that holds the path, with its trailing "/".
ZXFILEDIALOGSV3_EXPORT QString volumeOf(const QString &path);
ZXFILEDIALOGSV3_EXPORT void showHelpForId(QWidget *owner, const QString &helpFile, qint32 contextId);
ZXFILEDIALOGSV3_EXPORT qint32 getErrorCode(qint32 number);
ZXFILEDIALOGSV3_EXPORT bool isObjError(qint32 number);
ZXFILEDIALOGSV3_EXPORT qint32 objError(qint32 number);
ZXFILEDIALOGSV3_EXPORT QString errorDescription(const ZxError &e);

// The first usable folder among the given one and the fall-backs, with its trailing "/"; "" when none.
ZXFILEDIALOGSV3_EXPORT QString getValidDefaultFolder(const QString &initialFolder);
// The file-error dialog: shows the message for the error and returns an EErrorReturnCodes value.
// Call it while e is being handled (inside its catch block).
ZXFILEDIALOGSV3_EXPORT qint32 dirErrors(const ZxError &e, const QString &folder, const QString &file,
                                        const QString &title, qint32 userChoices);
ZXFILEDIALOGSV3_EXPORT QString getDirOutOfDateMsg(const QString &path, bool isFile);
ZXFILEDIALOGSV3_EXPORT bool confirmDelete(const QString &name, bool isFile);
// Deletes the empty folder or the file; returns 6 when it was deleted, 7 or 2 otherwise.
ZXFILEDIALOGSV3_EXPORT qint32 deleteItemEx(const QString &name, const QString &parent, bool isFile);
// Renames without ever replacing another item; true when the item carries the new name.
ZXFILEDIALOGSV3_EXPORT bool renameItem(const QString &parent, const QString &oldName, const QString &newName,
                                       bool isFile);

} // namespace FileDialogServices
