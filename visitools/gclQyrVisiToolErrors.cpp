/*
 * Passes a file error on to DirErrorsEx through one shared object, created on the first call of
 * instance(); the wait hint for denied permission stays off.
 */
#include "visitools/gclQyrVisiToolErrors.h"

#include "visitools/modErrors.h"

gclQyrVisiToolErrors &gclQyrVisiToolErrors::instance()
{
    static gclQyrVisiToolErrors one;
    return one;
}

EErrorReturnCodes gclQyrVisiToolErrors::DirErrors(const qint32 &lErrNumber, const QString &sFolder,
                                                  const QString &sFile, const QString &sTitle,
                                                  EUserDirErrorChoices UserChoices) const
{
    return ZxVisiToolsV3::modErrors::DirErrorsEx(lErrNumber, sFolder, sFile, sTitle, UserChoices, false);
}
