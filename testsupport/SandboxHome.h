// A home of its own: home, configuration, data and cache (and for tests the temporary and runtime
// folders too) lie below one folder, so nothing a test or a demo writes reaches the real home.
#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <sys/stat.h>

namespace SandboxHome {

// Makes the folders below root and points HOME and the XDG variables at them. forTests adds the
// temporary and runtime folders (TMPDIR, XDG_RUNTIME_DIR), makes every folder traversable by others
// (a test that drops to an ordinary user reaches the folders it opens up) and the runtime folder the
// user's own.
inline void pointInto(const QString &root, bool forTests)
{
    const struct { const char *var; const char *sub; bool testsOnly; } folders[] = {
        {"HOME", "home", false}, {"XDG_CONFIG_HOME", "home/.config", false},
        {"XDG_DATA_HOME", "home/.local/share", false}, {"XDG_CACHE_HOME", "home/.cache", false},
        {"TMPDIR", "tmp", true}, {"XDG_RUNTIME_DIR", "runtime", true},
    };
    for (const auto &f : folders) {
        if (f.testsOnly && !forTests)
            continue;
        const QString path = root + QLatin1Char('/') + QLatin1String(f.sub);
        QDir().mkpath(path);
        if (forTests)
            ::chmod(QFile::encodeName(path).constData(), 0711);
        qputenv(f.var, QFile::encodeName(path));
    }
    if (forTests)
        ::chmod(QFile::encodeName(root + QStringLiteral("/runtime")).constData(), 0700);
}

} // namespace SandboxHome

// For programs that are not tests (benchmarks, demo windows): a fresh temporary home that goes with
// the returned object. Call before the QApplication is made.
inline std::unique_ptr<QTemporaryDir> sandboxHome()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelmora-run-XXXXXX"));
    if (dir->isValid())
        SandboxHome::pointInto(dir->path(), false);
    return dir;
}
