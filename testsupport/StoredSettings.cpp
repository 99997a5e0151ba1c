/*
 * Passes reads and writes to SettingsStore with the program's title filled in. A refused write is
 * a fatal GoogleTest failure, which leaves write() but not the calling test function.
 */
#include "testsupport/StoredSettings.h"

#include <gtest/gtest.h>

#include "platform/SettingsStore.h"

namespace StoredSettings {

QString read(const QString &section, const QString &key, const QString &absent)
{
    return SettingsStore::getSetting(SettingsStore::programTitle(), section, key, absent);
}

void write(const QString &section, const QString &key, const QString &text)
{
    ASSERT_TRUE(SettingsStore::saveSetting(SettingsStore::programTitle(), section, key, text))
        << section.toStdString() << "/" << key.toStdString();
}

} // namespace StoredSettings
