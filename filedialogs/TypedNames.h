#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>
#include <optional>

// The rules by which the open and save dialogs read a name typed into their name box, as plain
// functions. Folders carry one trailing "/"; the functions that raise throw ZxError.
namespace TypedNames {

// Whether the extension (with or without its dot) stands in an extension list such as ".JPG.JPEG":
// the extension, with its dot and padded with spaces to four characters, occurs in the list, whatever
// the case. An empty extension is never supported.
ZXFILEDIALOGSV3_EXPORT bool fmtIsSupported(const QString &ext, const QString &extensionList);

struct Split
{
    QString dir;   // the folder part as typed; "" keeps the folder shown, a relative one is taken from it
    QString file;  // the name with its extension
    QString ext;   // without the dot
};

// nullopt for a text that is blank after trimming. A text that names an existing folder (relative to
// currentFolder) is taken as that folder even without its trailing "/"; a file of that name is a file.
// Raises 76 when the text ends in "/" and names no folder.
ZXFILEDIALOGSV3_EXPORT std::optional<Split> splitTypedName(const QString &text, const QString &currentFolder);

// The folder a split's dir part names, absolute and with its trailing "/".
ZXFILEDIALOGSV3_EXPORT QString resolveFolder(const QString &currentFolder, const QString &dir);

// The open dialog's test of the chosen file once its folder is shown: a typed name must exist in the
// folder (53, names compared exactly) and every choice needs an extension of the filter list (object
// error 1001).
ZXFILEDIALOGSV3_EXPORT void checkOpenFile(const QString &folder, const QString &file, const QString &ext,
                                          const QString &allSupportedFmts, bool mustExist);

struct SaveName
{
    QString file;
    QString ext;
    bool askNoExtension = false;  // no extension typed and the selected type has none
};

// The save dialog's completion of a name: a typed name must be a valid file name (52); a name without
// extension takes the first extension of the selected type.
ZXFILEDIALOGSV3_EXPORT SaveName completeSaveName(const QString &file, const QString &ext,
                                                 const QString &selSaveType, bool typed);

// Raises object error 5001 when folder and name pass 260 characters and object error 1001 when the
// extension stands in no type of the filter list.
ZXFILEDIALOGSV3_EXPORT void checkSaveName(const QString &folder, const QString &file, const QString &ext,
                                          const QString &allSupportedFmts);

// A name list as the old text form: every name preceded by "|".
ZXFILEDIALOGSV3_EXPORT QString nameListText(const QStringList &names);

} // namespace TypedNames
