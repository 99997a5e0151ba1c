// visitools/modDeclares.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>

// The generic error box: an unexpected error with its number and the place where it arose.
namespace modDeclares {

// Title is written back: a blank title becomes ErrProj.
ZXVISITOOLSV3_EXPORT void ShowGenericErrorBox(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj,
                                              const QString &ErrMod, const QString &ErrProc, QString &Title,
                                              qint32 MBStyle);
// ErrDesc (ErrNo), then on the next line (ErrProj.ErrMod.ErrProc).
ZXVISITOOLSV3_EXPORT QString GenericErrorText(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj,
                                              const QString &ErrMod, const QString &ErrProc);

} // namespace modDeclares
