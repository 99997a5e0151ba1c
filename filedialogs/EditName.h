#pragma once
#include "zxfiledialogsv3_export.h"

#include <QString>

#include "filedialogs/FileDialogEnums.h"

// Asks the user for a valid new name of a file or folder in Path. Created by its caller for one use.
class ZXFILEDIALOGSV3_EXPORT EditName
{
public:
    // The validated, trimmed new name, or "" when the user cancelled. Raises nothing of its own.
    QString GetValidName(const QString &NameToEdit, const QString &Path, const QString &Caption,
                         bool bIsFile = false, EValidateNameOptions ValidateOption = ValidateRenamezx);
};
