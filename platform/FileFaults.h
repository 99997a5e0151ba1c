#pragma once
#include "platform_export.h"

#include <QString>
#include <functional>
#include <optional>

// A seam in the file layer: the file calls of the tool library ask it before they touch the system,
// so that tests can produce "permission denied", "read-only volume", "disk full" or "not ready"
// where they run as root or on a healthy disk. Without a hook every call goes on as normal.
namespace FileFaults {

enum class Op {
    Create,    // creating a file (also the write test and temporary files)
    MkDir,     // creating a folder
    Access,    // the permission test of a folder
    Read,      // opening a file for reading
    ListRoot,  // listing the root of a volume (readiness)
    StatRoot,  // reading the attributes of the root of a volume
    FreeSpace, // asking for the free space of a volume
};

// Returns 0 to let the call go on, or the errno the call fails with.
using Hook = std::function<int(Op op, const QString &path)>;
// Returns the free bytes to report for a path, or nothing to ask the system.
using FreeSpaceHook = std::function<std::optional<quint64>(const QString &path)>;

PLATFORM_EXPORT Hook setHook(Hook hook);
PLATFORM_EXPORT FreeSpaceHook setFreeSpaceHook(FreeSpaceHook hook);
PLATFORM_EXPORT int check(Op op, const QString &path);
PLATFORM_EXPORT std::optional<quint64> freeSpace(const QString &path);

// Installs a hook for the lifetime of the guard and puts the previous one back.
class PLATFORM_EXPORT Scope
{
public:
    explicit Scope(Hook hook);
    explicit Scope(FreeSpaceHook hook);
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;

private:
    bool m_isFree;
    Hook m_previous;
    FreeSpaceHook m_previousFree;
};

} // namespace FileFaults
