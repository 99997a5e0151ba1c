/*
 * Reads and writes text settings in INI files through QSettings, with one store per application
 * name and scope. Outside a batch, each call opens its own store, and a write is synced before it
 * returns. Inside a batch, opened stores are kept in a shared table, writes stay in memory, and
 * the end of the outermost batch syncs each store. A refused write or failed sync of a per-user
 * store goes to the handler, if one is set.
 */
#include "platform/SettingsStore.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QSettings>
#include <memory>
#include <utility>

namespace {

QString &machineFolderOverride()
{
    static QString folder;
    return folder;
}

SettingsStore::SaveFailedHandler &saveFailedHandler()
{
    static SettingsStore::SaveFailedHandler handler;
    return handler;
}

// Exceptions from the handler are swallowed because this can run inside the Batch destructor,
// where one escaping would end the program.
void reportFailedSave(const QSettings &s, SettingsStore::Scope scope)
{
    if (scope != SettingsStore::Scope::User || !saveFailedHandler())
        return;
    try {
        saveFailedHandler()(s.fileName());
    } catch (...) {
    }
}

struct OpenStore
{
    std::shared_ptr<QSettings> settings;
    SettingsStore::Scope scope;
};

// While a batch lives, every store stays open and unflushed until the outermost batch ends.
struct BatchState
{
    int depth = 0;
    QHash<QString, OpenStore> open;
};

BatchState &batch()
{
    static BatchState state;
    return state;
}

std::shared_ptr<QSettings> open(const QString &appName, SettingsStore::Scope scope)
{
    const QString app = appName.isEmpty() ? SettingsStore::programTitle() : appName;
    // The override folder is part of the id, so a store kept in a batch is not reused after the
    // folder changes. With the folder "/tmp/m", a machine store named Viewer gets
    // "1/tmp/m|Viewer".
    const QString id = QString::number(int(scope)) + machineFolderOverride() + QLatin1Char('|') + app;
    if (batch().depth > 0) {
        if (auto kept = batch().open.value(id).settings)
            return kept;
    }
    std::shared_ptr<QSettings> s;
    // Follows the layout QSettings uses for organisation and application: "/tmp/m" and Viewer give
    // "/tmp/m/Pelmora/Viewer.ini".
    if (scope == SettingsStore::Scope::Machine && !machineFolderOverride().isEmpty())
        s = std::make_shared<QSettings>(machineFolderOverride() + QStringLiteral("/Pelmora/") + app
                                            + QStringLiteral(".ini"),
                                        QSettings::IniFormat);
    else
        s = std::make_shared<QSettings>(QSettings::IniFormat,
                                        scope == SettingsStore::Scope::User ? QSettings::UserScope
                                                                            : QSettings::SystemScope,
                                        SettingsStore::programTitle(), app);
    // The two stores are separate: a user value never comes from the machine-wide file.
    s->setFallbacksEnabled(false);
    // Later calls in the batch get this same object, so its one sync at the end covers all their
    // writes.
    if (batch().depth > 0)
        batch().open.insert(id, {s, scope});
    return s;
}

QString keyPath(const QString &section, const QString &key)
{
    return section + QLatin1Char('/') + key;
}

// Inside a batch this reports only the status so far, so true does not yet mean the value is on
// disk; a failed sync is then known only to the handler.
bool flush(QSettings &s, SettingsStore::Scope scope)
{
    if (batch().depth > 0)
        return s.status() == QSettings::NoError;
    // Has to come before sync(), which would otherwise wait on a lock left by a dead process.
    SettingsStore::clearStaleLock(s.fileName());
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    reportFailedSave(s, scope);
    return false;
}

// A store that refuses the write at once (its file or folder cannot be written).
bool refused(QSettings &s, SettingsStore::Scope scope)
{
    if (s.isWritable())
        return false;
    reportFailedSave(s, scope);
    return true;
}

} // namespace

SettingsStore::Batch::Batch()
{
    ++batch().depth;
}

SettingsStore::Batch::~Batch()
{
    // An inner batch only lowers the depth; the kept stores wait for the outermost one.
    if (--batch().depth > 0)
        return;
    // Take the stores out first: a sync that fails must not leave a batch behind.
    const auto kept = std::exchange(batch().open, {});
    for (const OpenStore &s : kept) {
        SettingsStore::clearStaleLock(s.settings->fileName());
        s.settings->sync();
        if (s.settings->status() != QSettings::NoError)
            reportFailedSave(*s.settings, s.scope);
    }
}

QString SettingsStore::programTitle()
{
    return QStringLiteral("Pelmora");
}

QString SettingsStore::getSetting(const QString &appName, const QString &section, const QString &key,
                                  const QString &defaultValue, Scope scope)
{
    auto s = open(appName, scope);
    // The default stands in only for a missing key; a stored empty text is returned as it is.
    const QVariant v = s->value(keyPath(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

bool SettingsStore::saveSetting(const QString &appName, const QString &section, const QString &key,
                                const QString &value, Scope scope)
{
    auto s = open(appName, scope);
    if (refused(*s, scope))
        return false;
    s->setValue(keyPath(section, key), value);
    return flush(*s, scope);
}

bool SettingsStore::deleteSetting(const QString &appName, const QString &section, const QString &key,
                                  Scope scope)
{
    auto s = open(appName, scope);
    if (refused(*s, scope))
        return false;
    // With section "Window", the key "Left" removes "Window/Left"; an empty key removes "Window"
    // and everything below it.
    s->remove(key.isEmpty() ? section : keyPath(section, key));
    return flush(*s, scope);
}

bool SettingsStore::hasSetting(const QString &appName, const QString &section, const QString &key,
                               Scope scope)
{
    return open(appName, scope)->contains(keyPath(section, key));
}

QStringList SettingsStore::keys(const QString &appName, const QString &section, Scope scope)
{
    auto s = open(appName, scope);
    s->beginGroup(section);
    return s->childKeys();
}

bool SettingsStore::isWritable(const QString &appName, Scope scope)
{
    const QFileInfo file(open(appName, scope)->fileName());
    if (file.exists())
        return file.isWritable();
    // Not made yet: the nearest folder that exists must take it (QSettings makes the rest).
    QFileInfo folder(file.absolutePath());
    // Climbs to the first existing parent and stops at the root, so the loop ends for any path. If
    // only "/home/u/.config" exists for "/home/u/.config/Pelmora/Viewer.ini", that folder is the
    // one tested.
    while (!folder.exists() && !folder.isRoot())
        folder = QFileInfo(folder.absolutePath());
    return folder.isDir() && folder.isWritable();
}

QString SettingsStore::fileName(const QString &appName, Scope scope)
{
    return open(appName, scope)->fileName();
}

bool SettingsStore::clearStaleLock(const QString &settingsFile)
{
    const QString name = settingsFile + QStringLiteral(".lock");
    if (!QFileInfo::exists(name))
        return true;
    // A live writer keeps its lock file flock()ed from the moment it makes it, and QLockFile never
    // removes a lock that is still flock()ed, so a short stale time takes nothing from a live owner.
    QLockFile lock(name);
    // In milliseconds: a leftover lock counts as stale after a tenth of a second, well within the
    // one-second wait below.
    lock.setStaleLockTime(100);
    if (!lock.tryLock(1000))
        return false;
    // Taking the lock replaced the leftover file with our own; unlocking deletes that, so no lock
    // file remains.
    lock.unlock();
    return true;
}

SettingsStore::SaveFailedHandler SettingsStore::setSaveFailedHandler(SaveFailedHandler handler)
{
    // Handing back the old handler lets a caller put it back later.
    return std::exchange(saveFailedHandler(), std::move(handler));
}

void SettingsStore::setMachineFolderForTests(const QString &folder)
{
    machineFolderOverride() = folder;
}
