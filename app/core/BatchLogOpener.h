#pragma once
#include <QString>

class QWidget;

// Opens the batch log with the program the desktop has for it, for the progress window's Log button
// and the main window's Display Log command alike.
namespace BatchLogOpener {

// The title of every box the opening shows.
QString title();

// Opens the log at path. When the desktop names a program for it but cannot start it, the message
// also names the log's full path, so that the user can open it another way; every other failure
// (no program at all, a missing or unreadable log) gets the opener's own questions and retries.
void open(const QString &path, QWidget *owner);

} // namespace BatchLogOpener
