/*
 * Gives file tests a readable print of TPath_Spec, a way to compare raised errors by number, and a
 * scoped change of the current folder.
 */
#pragma once
#include <QDir>
#include <QFile>
#include <functional>
#include <ostream>
#include <unistd.h>

#include "platform/ZxError.h"
#include "tools/FileToolTypes.h"

inline void PrintTo(const TPath_Spec &s, std::ostream *os)
{
    *os << "{Dir=" << s.Dir.toStdString() << " FName=" << s.FName.toStdString() << " FExt="
        << s.FExt.toStdString() << " FNameNoExt=" << s.FNameNoExt.toStdString()
        << " FullPath=" << s.FullPath.toStdString() << "}";
}

// The number of the error that f raises, or 0.
inline qint32 errorOf(const std::function<void()> &f)
{
    // Only ZxError is turned into a number; any other exception passes through to the test.
    try {
        f();
    } catch (const ZxError &e) {
        return e.number();
    }
    return 0;
}

// Makes path the current folder for the scope.
struct InFolder
{
    explicit InFolder(const QString &path) : old(QDir::currentPath())
    {
        // An empty old tells the destructor that the folder was not changed, so it restores
        // nothing.
        if (::chdir(QFile::encodeName(path).constData()) != 0)
            old.clear();
    }
    ~InFolder()
    {
        if (!old.isEmpty())
            (void)::chdir(QFile::encodeName(old).constData());
    }
    QString old;
};
