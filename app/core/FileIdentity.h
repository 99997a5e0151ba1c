#pragma once
#include <QString>

namespace FileIdentity {

// True when both names lead to one file: the same device and inode when both exist (so a hard link,
// a symbolic link or a folder reached another way counts as the same), else the same cleaned absolute
// path, compared exactly because the file system is case-sensitive. Empty names are never the same.
bool isSameFile(const QString &a, const QString &b);

// The cleaned absolute form used for names that do not exist.
QString cleanAbsolute(const QString &path);

} // namespace FileIdentity
