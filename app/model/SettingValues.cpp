/*
 * Converts typed values to and from the text of the settings store. On reading, a missing value is
 * told apart from a present one; the member then gets the default, or the text goes to a converter
 * that writes the member only on success. The integer converters share one template, in which a
 * ZxError from the conversion means out of range. On writing, each value becomes text and passes
 * through writeText to the store.
 */
#include "app/model/SettingValues.h"

#include <cmath>
#include <limits>

#include <QLocale>

#include "platform/Conversions.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// The user's number format without thousands separators, as the values are written.
QLocale userLocale()
{
    QLocale locale;
    // Keeps 1234.5 from being written as "1,234.5" in an English locale.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

bool toNumber(const QString &text, double &out)
{
    bool ok = false;
    const double v = QLocale().toDouble(text.trimmed(), &ok);
    // A successful parse may still give infinity or NaN, which no converter should receive.
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

template <typename T, typename Convert> bool toInteger(const QString &text, T &member, Convert convert)
{
    double v = 0;
    if (!toNumber(text, v))
        return false;
    try {
        // convert runs before the assignment, so a throw leaves member as it was: "40000" read as
        // a qint16 exceeds 32767 and returns false.
        member = convert(v);
        return true;
    } catch (const ZxError &) {
        return false; // out of range
    }
}

} // namespace

SettingsReader::SettingsReader(QString section, QString appName)
    : m_section(std::move(section))
    , m_appName(std::move(appName))
{
}

std::optional<QString> SettingsReader::stored(const QString &key) const
{
    // A missing value and an empty default cannot be told apart by the text alone.
    if (!SettingsStore::hasSetting(m_appName, m_section, key))
        return std::nullopt;
    return SettingsStore::getSetting(m_appName, m_section, key);
}

bool SettingsReader::toBool(const QString &text, bool &member)
{
    const QString t = text.trimmed();
    if (t.compare(u"True"_s, Qt::CaseInsensitive) == 0) {
        member = true;
        return true;
    }
    if (t.compare(u"False"_s, Qt::CaseInsensitive) == 0) {
        member = false;
        return true;
    }
    // Any other text is tried as a number: "-1" gives true, "0" gives false, and "yes" fails with
    // member unchanged.
    double v = 0;
    if (!toNumber(t, v))
        return false;
    member = v != 0;
    return true;
}

bool SettingsReader::toInt16(const QString &text, qint16 &member)
{
    return toInteger(text, member, [](double v) { return Conv::toInt16(v); });
}

bool SettingsReader::toInt32(const QString &text, qint32 &member)
{
    return toInteger(text, member, [](double v) { return Conv::toInt32(v); });
}

bool SettingsReader::toSingle(const QString &text, float &member)
{
    bool ok = false;
    const double v = userLocale().toDouble(text.trimmed(), &ok);
    // The range is checked before the cast, because converting a double beyond float's range is
    // undefined. "1e39" is refused, as float ends near 3.4e38.
    if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
        return false;
    member = float(v);
    return true;
}

namespace {

// A missing value gives the default; a text that does not convert leaves the member unchanged.
template <typename T, typename Convert>
void readValue(const std::optional<QString> &text, T &member, T defaultValue, Convert convert)
{
    if (text)
        convert(*text, member);
    else
        member = defaultValue;
}

} // namespace

void SettingsReader::readBool(const QString &key, bool &member, bool defaultValue) const
{
    readValue(stored(key), member, defaultValue, &SettingsReader::toBool);
}

void SettingsReader::readInt16(const QString &key, qint16 &member, qint16 defaultValue) const
{
    readValue(stored(key), member, defaultValue, &SettingsReader::toInt16);
}

void SettingsReader::readInt32(const QString &key, qint32 &member, qint32 defaultValue) const
{
    readValue(stored(key), member, defaultValue, &SettingsReader::toInt32);
}

void SettingsReader::readSingle(const QString &key, float &member, float defaultValue) const
{
    readValue(stored(key), member, defaultValue, &SettingsReader::toSingle);
}

void SettingsReader::readText(const QString &key, QString &member, const QString &defaultValue) const
{
    // A stored empty text counts as present and is kept; the default replaces only a missing
    // value.
    member = stored(key).value_or(defaultValue);
}

// The batch opens with the writer through the member m_batch, though no initialiser names it.
SettingsWriter::SettingsWriter(QString section, QString appName)
    : m_section(std::move(section))
    , m_appName(std::move(appName))
{
}

QString SettingsWriter::fromBool(bool v)
{
    return v ? u"True"_s : u"False"_s;
}

QString SettingsWriter::fromSingle(float v)
{
    // Seven digits hide the widening to double: 0.1f is written as 0.1, not 0.1000000015, with the
    // locale's decimal sign.
    return userLocale().toString(double(v), 'g', 7);
}

void SettingsWriter::writeBool(const QString &key, bool v) const
{
    writeText(key, fromBool(v));
}

void SettingsWriter::writeInt16(const QString &key, qint16 v) const
{
    // QString::number ignores the locale, so -1234 is stored as "-1234" everywhere.
    writeText(key, QString::number(v));
}

void SettingsWriter::writeInt32(const QString &key, qint32 v) const
{
    writeText(key, QString::number(v));
}

void SettingsWriter::writeSingle(const QString &key, float v) const
{
    writeText(key, fromSingle(v));
}

void SettingsWriter::writeText(const QString &key, const QString &v) const
{
    SettingsStore::saveSetting(m_appName, m_section, key, v);
}
