#pragma once
#include "platform_export.h"

#include <QString>
#include <QStringList>
#include <functional>

// The per-user settings store (an INI file per application title under the user's configuration
// folder) and the machine-wide store (the system configuration folder). Sections are INI groups, value
// names are keys, and every value is text.
class PLATFORM_EXPORT SettingsStore
{
public:
    enum class Scope { User, Machine };

    // Defers the flushes of the writes made while it lives to its end, so a group of values costs one
    // file write. The flush runs also when an exception leaves the scope; batches nest, and only the
    // outermost one flushes. Reads inside the batch see its writes.
    class PLATFORM_EXPORT Batch
    {
    public:
        Batch();
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;
    };

    // The program's own title: the application name the program's settings live under.
    static QString programTitle();

    static QString getSetting(const QString &appName, const QString &section, const QString &key,
                              const QString &defaultValue = {}, Scope scope = Scope::User);
    // True when the value was written and flushed (inside a Batch: written, flushed at its end); false
    // when the store refused it (for example a machine-wide store the user may not write).
    static bool saveSetting(const QString &appName, const QString &section, const QString &key,
                            const QString &value, Scope scope = Scope::User);
    // An empty key deletes the whole section.
    static bool deleteSetting(const QString &appName, const QString &section, const QString &key = {},
                              Scope scope = Scope::User);
    static bool hasSetting(const QString &appName, const QString &section, const QString &key,
                           Scope scope = Scope::User);
    static QStringList keys(const QString &appName, const QString &section, Scope scope = Scope::User);

    // False when the store's file (or, before it exists, its folder) cannot be written: values saved
    // then last only as long as the process.
    static bool isWritable(const QString &appName = {}, Scope scope = Scope::User);
    // The file that holds an application's settings in a scope.
    static QString fileName(const QString &appName, Scope scope = Scope::User);
    // A kill during a write can leave the file's lock ("<file>.lock") empty or naming a dead process;
    // QSettings would then wait 30 s for it to age. Removes such a lock, waiting at most a second for a
    // live owner; true when no lock is left. Saves and deletes call it before they write.
    static bool clearStaleLock(const QString &settingsFile);
    // Called after a save or delete of the per-user store did not reach its file, with the file's name:
    // a store that cannot be written refused it, or its flush failed (a full disk, an I/O error; the
    // flush of a Batch at its end).
    // Runs inside the save, possibly from a destructor: it must not throw nor wait for the user.
    // Returns the previous handler; an empty one removes it.
    using SaveFailedHandler = std::function<void(const QString &settingsFile)>;
    static SaveFailedHandler setSaveFailedHandler(SaveFailedHandler handler);
    // Tests point the machine-wide store at a folder of their own; empty restores the system folder.
    static void setMachineFolderForTests(const QString &folder);
};
