#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>

class ZxError;

// What the dialogs need beyond the tool libraries, which they call by their own names: the dialogs'
// own reading of a typed path, their key filter for names, the current-folder step that accepts a
// relative or blank folder, the volume of a relative path, and the text of an error. Paths are POSIX
// paths; a folder carries one trailing "/". Members that "raise" throw ZxError.
namespace FileDialogServices {

struct PathSpec
{
    QString Dir;
    QString FName;
    QString FExt;
    QString FNameNoExt;
    QString FullPath;
};

// Kept apart from the tool library's parsePath: a trailing "." is dropped from the name ("photo." is
// "photo").
ZXFILEDIALOGSV3_EXPORT PathSpec parsePath(const QString &path);
// Whether a typed character passes into a name box (a refused one beeps).
ZXFILEDIALOGSV3_EXPORT bool fileNameFilter(QChar c, bool isFolderName);
// Tests the folder (relative to the current folder) and makes it the current folder; returns it with
// its trailing "/". Raises 76 for a blank folder, else 76 or 70.
ZXFILEDIALOGSV3_EXPORT QString setAndTestCurrDir(const QString &folder);
// The mount point of the volume that holds the path (relative to the current folder), with its
// trailing "/"; "/" when none is found.
ZXFILEDIALOGSV3_EXPORT QString volumeOf(const QString &path);
// The error's own description, else the standard text of its number.
ZXFILEDIALOGSV3_EXPORT QString errorDescription(const ZxError &e);

} // namespace FileDialogServices
