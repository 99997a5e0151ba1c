/*
 * Declares the object form of the error convention: ObjError and ApiError turn a code into the
 * number to raise, GetErrorCode takes the offsets off again, and the Raise members throw.
 */
#pragma once
#include "zxtoolsv3_export.h"

#include <QString>

#include "tools/ToolErrorEnums.h"

// The global error helper of the tool library: thin entries to modErrors. It has no state.
class ZXTOOLSV3_EXPORT gclQyrToolErrors
{
public:
    static gclQyrToolErrors &instance();

    // A source that already went through here comes back unchanged, so the procedure named first
    // is kept.
    QString FullSource(const QString &OriginalSource, const QString &Module, const QString &Procedure) const;
    qint32 GetErrorCode(qint32 ObjError) const;
    qint32 ObjError(const qint32 &lUserDefinedErrorNo) const;
    bool IsObjError(qint32 ErrNo) const;
    [[noreturn]] void RaiseObjError(qint32 lErrNo) const;
    [[noreturn]] void RaiseObjErrorEx(qint32 lUserDefinedErrorNo, const QString &sErrSource = {},
                                      const QString &sErrDesc = {}) const;
    qint32 ApiError(qint32 lApiErrNo) const;
    bool IsApiError(qint32 ErrNo) const;
    [[noreturn]] void RaiseApiError(qint32 lApiErrNo) const;

private:
    gclQyrToolErrors() = default;
};
