#pragma once
#include <QByteArray>
#include <QString>

#include "platform/FileFaults.h"
#include "platform/VolumeTable.h"

// Helpers shared by the sources of clsFileTool; not exported.
namespace FileToolPrivate {

// Raises the run-time number n with the library as source and the standard text.
[[noreturn]] void raise(qint32 n);
// Raises the object error n (a number of the tool library's range) with the library as source.
[[noreturn]] void raiseObj(qint32 n);
// Raises the mapped system error of errno e for path.
[[noreturn]] void raiseErrno(int e, const QString &path = {}, bool isFile = false);
QByteArray encode(const QString &path);
// lstat: true when any entry of that name exists (hidden entries and dangling links too).
bool entryExists(const QString &path);
// The volume of path; raises the mapped error when there is none.
VolumeTable::Volume volumeOrRaise(const QString &path);

} // namespace FileToolPrivate
