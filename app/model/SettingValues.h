#pragma once
#include <QString>
#include <optional>

#include "platform/SettingsStore.h"

// Typed values of one section of the per-user settings store, which keeps text only. Reading a value
// that is missing gives the default; a text that does not convert leaves the member as it was; nothing
// reports a failure.
// - Booleans are written "True" and "False"; read in any case, or as a number (not 0 is True).
// - 16- and 32-bit integers are decimal; halves round to even; a number out of range does not convert.
// - Singles have up to 7 significant digits in the user's number format, and are read in it.
class SettingsReader
{
public:
    explicit SettingsReader(QString section, QString appName = SettingsStore::programTitle());

    void readBool(const QString &key, bool &member, bool defaultValue) const;
    void readInt16(const QString &key, qint16 &member, qint16 defaultValue) const;
    void readInt32(const QString &key, qint32 &member, qint32 defaultValue) const;
    void readSingle(const QString &key, float &member, float defaultValue) const;
    void readText(const QString &key, QString &member, const QString &defaultValue) const;

    // The conversions themselves: false (member unchanged) when the text does not convert.
    static bool toBool(const QString &text, bool &member);
    static bool toInt16(const QString &text, qint16 &member);
    static bool toInt32(const QString &text, qint32 &member);
    static bool toSingle(const QString &text, float &member);

private:
    // The stored text, or nothing when the value is missing (or the store cannot be read).
    std::optional<QString> stored(const QString &key) const;

    QString m_section;
    QString m_appName;
};

// Writes typed values into one section. Everything written through one writer reaches the file in
// one write, when the writer ends (also when an exception ends it). A store that refuses the write
// keeps the old file; no failure is reported.
class SettingsWriter
{
public:
    explicit SettingsWriter(QString section, QString appName = SettingsStore::programTitle());
    SettingsWriter(const SettingsWriter &) = delete;
    SettingsWriter &operator=(const SettingsWriter &) = delete;

    void writeBool(const QString &key, bool v) const;
    void writeInt16(const QString &key, qint16 v) const;
    void writeInt32(const QString &key, qint32 v) const;
    void writeSingle(const QString &key, float v) const;
    void writeText(const QString &key, const QString &v) const;

    static QString fromBool(bool v);
    static QString fromSingle(float v);

private:
    SettingsStore::Batch m_batch;
    QString m_section;
    QString m_appName;
};
