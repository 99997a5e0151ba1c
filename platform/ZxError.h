#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QString>
#include <exception>

// The run-time error object: every failure that crosses a member boundary travels as one of these.
// A handler reads number, source and description, and may throw it again unchanged.
class PLATFORM_EXPORT ZxError : public std::exception
{
public:
    ZxError(qint32 number, QString source = {}, QString description = {});

    qint32 number() const noexcept { return m_number; }
    const QString &source() const noexcept { return m_source; }
    const QString &description() const noexcept { return m_description; }
    const char *what() const noexcept override { return m_utf8.constData(); }

    // A copy with another source, for re-raising through FullSource.
    ZxError withSource(const QString &source) const { return ZxError(m_number, source, m_description); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    QByteArray m_utf8;
};
