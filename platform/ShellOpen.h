#pragma once
#include "platform_export.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Opening a document with the desktop's application for its type. Associations come from the XDG
// mimeapps.list files and the desktop entries of the applications folders (read at each call, so a
// change made by the user is seen at once). Nothing here runs a shell command line: a program is started
// with its arguments as a list, and the document is always one argument.
namespace ShellOpen {

struct DesktopApp
{
    QString id;          // desktop id, e.g. "org.example.Viewer.desktop"
    QString name;        // the entry's Name
    QString desktopFile; // full path of the entry
    QString exec;        // the Exec key, unescaped
    QString icon;
};

// The MIME type of the file (by name and content).
PLATFORM_EXPORT QString mimeTypeOf(const QString &filePath);
// The application the desktop opens the file with, or none.
PLATFORM_EXPORT std::optional<DesktopApp> defaultApplication(const QString &filePath);
// Every application registered for the file's type (and its parent types), the default first.
PLATFORM_EXPORT QList<DesktopApp> applicationsFor(const QString &filePath);
// The program and arguments that start app with the one file; false when the entry cannot be run.
PLATFORM_EXPORT bool commandFor(const DesktopApp &app, const QString &filePath, QString &program,
                                QStringList &arguments);
// Starts app with the one file, detached; false when it could not be started.
PLATFORM_EXPORT bool startWith(const DesktopApp &app, const QString &filePath);
// Hands the file to the desktop (QDesktopServices::openUrl); false on failure.
PLATFORM_EXPORT bool openDefault(const QString &filePath);

} // namespace ShellOpen
