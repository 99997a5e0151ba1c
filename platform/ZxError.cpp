/*
 * Builds the text behind what() once, in the constructor, so that what() only hands out a stored
 * pointer.
 */
#include "platform/ZxError.h"

#include "platform/RuntimeErrors.h"

ZxError::ZxError(qint32 number, QString source, QString description)
    : m_number(number)
    , m_source(std::move(source))
    , m_description(description.isEmpty() ? RuntimeErrors::standardText(number) : std::move(description))
{
    m_utf8 = QStringLiteral("%1 (%2) [%3]").arg(m_description).arg(m_number).arg(m_source).toUtf8();
}
