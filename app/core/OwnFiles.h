#pragma once
#include <QString>

// Working files the program made for itself: a name is trusted only while it still is a regular file
// of the user's, never a link, so that a shared folder (the system's temporary folder) cannot turn a
// stored name into someone else's file.
namespace OwnFiles {

bool isOwnRegularFile(const QString &path);
// Deletes path only when it is such a file; false otherwise or when the deletion fails.
bool removeOwnFile(const QString &path);

// Replaces the file path by bytes through a temporary file in its folder (AtomicFile), so that a
// failure, a full disk included, keeps the old file. A link at path is replaced rather than written
// through. The file is private to the user. False on failure.
bool replaceContents(const QString &path, const QByteArray &bytes);

} // namespace OwnFiles
