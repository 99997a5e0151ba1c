// visitools/gclQyrVisiToolErrors.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>

#include "tools/ToolErrorEnums.h"

// The global entry to the file-error dialog; no state.
class ZXVISITOOLSV3_EXPORT gclQyrVisiToolErrors
{
public:
    static gclQyrVisiToolErrors &instance();

    // The defaults let a caller pass the number alone: the box then takes the library's title and
    // allows the choices in AllChoices_qyr.
    EErrorReturnCodes DirErrors(const qint32 &lErrNumber, const QString &sFolder = {}, const QString &sFile = {},
                                const QString &sTitle = {}, EUserDirErrorChoices UserChoices = AllChoices_qyr) const;

private:
    gclQyrVisiToolErrors() = default;
};
