// Programs that are not tests (the engine's benchmark and demo window) keep the settings and data
// folders they make out of the real home: home, configuration, data and cache lie in a temporary
// folder that goes with the returned object. Call before the QApplication is made.
#pragma once
#include <QDir>
#include <QTemporaryDir>

#include <memory>

inline std::unique_ptr<QTemporaryDir> sandboxHome()
{
    auto dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pelmora-run-XXXXXX"));
    if (!dir->isValid())
        return dir;
    const struct { const char *var; const char *sub; } folders[] = {
        {"HOME", "home"}, {"XDG_CONFIG_HOME", "home/.config"}, {"XDG_DATA_HOME", "home/.local/share"},
        {"XDG_CACHE_HOME", "home/.cache"},
    };
    for (const auto &f : folders) {
        const QString path = dir->path() + QLatin1Char('/') + QLatin1String(f.sub);
        QDir().mkpath(path);
        qputenv(f.var, QFile::encodeName(path));
    }
    return dir;
}
