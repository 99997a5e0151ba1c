// filectls/tests/FileTree.h
#pragma once
// A real folder tree in the test's sandbox, made entry by entry.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <unistd.h>

class FileTree
{
public:
    FileTree() : m_dir(QDir::tempPath() + QStringLiteral("/tree-XXXXXX")) {}
    // The root with its trailing "/".
    QString root() const { return m_dir.path() + u'/'; }
    QString path(const QString &rel) const { return root() + rel; }
    // A file of the given size (sparse beyond the first bytes, so big sizes cost nothing).
    QString file(const QString &rel, qint64 size = 0) const
    {
        const QString p = path(rel);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.resize(size);
        return p;
    }
    // A file whose name is given as raw bytes (names that are not valid UTF-8).
    void rawFile(const QByteArray &relBytes) const
    {
        const QByteArray p = QFile::encodeName(root()) + relBytes;
        const int fd = ::open(p.constData(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
    }
    QString folder(const QString &rel) const
    {
        QDir().mkpath(path(rel));
        return path(rel) + u'/';
    }
    void link(const QString &target, const QString &rel) const
    {
        QFile::link(target, path(rel));
    }

private:
    QTemporaryDir m_dir;
};
