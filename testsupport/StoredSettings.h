#pragma once
#include <QString>

// The program's own settings as tests read and write them (under SettingsStore::programTitle()).
namespace StoredSettings {

// The text stored under section/key, or absent when nothing is stored there.
QString read(const QString &section, const QString &key, const QString &absent = QStringLiteral("<missing>"));
// Stores text under section/key; fails the test when the store refuses it.
void write(const QString &section, const QString &key, const QString &text);

} // namespace StoredSettings
