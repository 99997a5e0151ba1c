#pragma once
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/batch/clsBatch.h"
#include "app/model/clsImage.h"
#include "app/model/clsImages.h"

// A real folder tree for the batch's tests; paths are given relative to its root.
class BatchTestTree
{
public:
    BatchTestTree() { EXPECT_TRUE(m_dir.isValid()); }
    // The root with its "/".
    QString root() const { return m_dir.path() + u'/'; }
    QString at(const QString &rel) const { return root() + rel; }
    void mkdir(const QString &rel) const { EXPECT_TRUE(QDir().mkpath(at(rel))); }
    void file(const QString &rel, const QByteArray &bytes = "x") const
    {
        QFile f(at(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(at(rel));
        f.write(bytes);
    }
    QByteArray read(const QString &rel) const
    {
        QFile f(at(rel));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void symlink(const QString &target, const QString &rel) const { EXPECT_TRUE(QFile::link(target, at(rel))); }
    void hardlink(const QString &targetRel, const QString &rel) const
    {
        EXPECT_EQ(::link(QFile::encodeName(at(targetRel)).constData(), QFile::encodeName(at(rel)).constData()), 0);
    }

private:
    QTemporaryDir m_dir;
};

// Adds the bare names from the batch's input folder, in order.
inline void addImages(clsBatch &batch, const QStringList &names)
{
    for (QString name : names)
        batch.Images().Add(name);
}

inline abiImage &imageAt(clsBatch &batch, qint16 position)
{
    abiImage *img = batch.Images().Item(position);
    EXPECT_NE(img, nullptr);
    return *img;
}
