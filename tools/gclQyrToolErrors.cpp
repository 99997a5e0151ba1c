/*
 * Forwards each member of the error helper object to the modErrors function of the same name, so
 * the number arithmetic and the throwing live in one place. The Raise members do not come back to
 * their caller, because modErrors leaves them by throwing a ZxError.
 */
#include "tools/gclQyrToolErrors.h"

#include "tools/modErrors.h"

gclQyrToolErrors &gclQyrToolErrors::instance()
{
    // Built on the first call; C++ guarantees that concurrent first calls construct it once.
    static gclQyrToolErrors one;
    return one;
}

QString gclQyrToolErrors::FullSource(const QString &o, const QString &m, const QString &p) const
{
    return modErrors::FullSource(o, m, p);
}

qint32 gclQyrToolErrors::GetErrorCode(qint32 n) const { return modErrors::GetErrorCode(n); }
qint32 gclQyrToolErrors::ObjError(const qint32 &n) const { return modErrors::ObjError(n); }
bool gclQyrToolErrors::IsObjError(qint32 n) const { return modErrors::IsObjError(n); }
void gclQyrToolErrors::RaiseObjError(qint32 n) const { modErrors::RaiseObjError(n); }
void gclQyrToolErrors::RaiseObjErrorEx(qint32 n, const QString &s, const QString &d) const
{
    modErrors::RaiseObjErrorEx(n, s, d);
}
qint32 gclQyrToolErrors::ApiError(qint32 c) const { return modErrors::ApiError(c); }
bool gclQyrToolErrors::IsApiError(qint32 n) const { return modErrors::IsApiError(n); }
void gclQyrToolErrors::RaiseApiError(qint32 c) const { modErrors::RaiseApiError(c); }
