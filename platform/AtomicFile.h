#pragma once
#include "platform_export.h"

#include <QByteArray>
#include <QString>
#include <functional>

// Every file the program replaces as a whole (output pictures, thumbnails, the factor table, the
// backup, property files) is written here: into a temporary file beside it, every write checked,
// flushed to the disk, and only then renamed over the target. A full disk, a failing device or a
// kill therefore never leaves a cut file under the final name nor destroys the previous file.
//
// The program's own temporary files are named
//     "." + the target's name + ".pmxsave-" + six letters or digits
// (the target's name cut short at a character boundary where the whole would not fit the file
// system's name limit), created with O_CREAT|O_EXCL|O_NOFOLLOW and mode 0600, and locked (flock)
// while they are written. A file of that form in a folder the program writes into is a leftover of
// a killed save when it is a regular file of the user's that nobody holds locked: such files are
// removed before the program writes into that folder (the folder is looked through again whenever
// it changed since the program last did so).
namespace AtomicFile {

enum class FinalMode {
    LikeReplaced, // the permission bits of the regular file replaced, or 0666 less the umask for a new file
    Private,      // 0600: the program's own working files
};

struct Options
{
    FinalMode mode = FinalMode::LikeReplaced;
    // A temporary file of the caller's own name (the backup's), made anew: a file or link left under
    // that name is removed first, never written through. Empty: one of the names above.
    QString temporaryPath;
    // Flush the folder too, so that the rename itself survives a crash.
    bool syncFolder = false;
};

struct Result
{
    int error = 0;        // 0, or the errno of the failing call
    QString path;         // the path that call concerned: the target, or the temporary file (its own or
                          // the caller's) when it was written or made
    bool writing = false; // the file had been made and its bytes could not be written or flushed
};

// Replaces path by bytes. A regular file the user may not write is refused (EACCES) as a write into
// it would be, unless the temporary file is the caller's own. A link at path is replaced, never
// written through; the temporary file is
// private until it has been renamed, and takes its final mode after. A failure (ENOSPC or EDQUOT for
// a full disk, ENAMETOOLONG for a name the file system cannot hold, ...) leaves path as it was and no
// temporary file.
PLATFORM_EXPORT Result replace(const QString &path, const QByteArray &bytes, const Options &options = {});

// Tests: called with the temporary file's path once its bytes are on the disk, before the rename
// (to kill a save at that moment). Returns the previous hook.
using Hook = std::function<void(const QString &temporaryPath)>;
PLATFORM_EXPORT Hook setBeforeRenameHook(Hook hook);

} // namespace AtomicFile
