/*
 * Gives tests folder paths taken from the environment, and helpers that write and read stored
 * preferences and files. A test stores its values first and then calls start, which makes a new
 * object that reads them; calling start again imitates a restart of the program.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>

#include "app/core/clsPreferences.h"
#include "platform/SettingsStore.h"
#include "testsupport/StoredSettings.h"
#include "tools/clsFileTool.h"

// A sandboxed home with a writable program folder of its own, and starts of the program's
// preferences as the options container makes them.
class PreferencesFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = clsFileTool::PreparePath(qEnvironmentVariable("HOME"));
        dataHome = clsFileTool::PreparePath(qEnvironmentVariable("XDG_DATA_HOME"));
        appData = dataHome + QStringLiteral("Pelmora/");
        sysTemp = clsFileTool::GetValidTempFolder();
        program = home + QStringLiteral("prog/");
        QDir().mkpath(program);
        // Must be set before start is called, so that the preferences use the sandboxed folder.
        // TearDown clears it, or the setting would carry over to later tests in the process.
        clsPreferences::setProgramFolderForTests(program);
    }
    void TearDown() override { clsPreferences::setProgramFolderForTests({}); }

    static std::unique_ptr<clsPreferences> start()
    {
        auto p = std::make_unique<clsPreferences>();
        p->GetSettings();
        p->UpdateCurrDataPaths(false);
        return p;
    }
    static QString stored(const QString &key)
    {
        return StoredSettings::read(QStringLiteral("UserPreferences"), key);
    }
    static void store(const QString &key, const QString &value)
    {
        StoredSettings::write(QStringLiteral("UserPreferences"), key, value);
    }
    // Stores both classes as type in the folder user (its "Temp/" for the temporary class).
    static void storeFolders(int type, const QString &user, int tmpType = -1, const QString &tmp = {})
    {
        // A negative tmpType means the same type as the user folder.
        tmpType = tmpType < 0 ? type : tmpType;
        store(QStringLiteral("UserDataFolderTypeCur"), QString::number(type));
        store(QStringLiteral("UserDataFolderTypeNew"), QString::number(type));
        store(QStringLiteral("UserDataFolder"), user);
        store(QStringLiteral("TmpDataFolderTypeCur"), QString::number(tmpType));
        store(QStringLiteral("TmpDataFolderTypeNew"), QString::number(tmpType));
        // The user folder must end in a slash: "/x/" gives "/x/Temp/".
        store(QStringLiteral("TmpDataFolder"), tmp.isEmpty() ? user + QStringLiteral("Temp/") : tmp);
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // The marker tells a file that cannot be opened from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
    }

    QString home, dataHome, appData, sysTemp, program;
};
