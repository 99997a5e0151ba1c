/*
 * Checks that FileIdentity::isSameFile() compares files rather than spellings: links and detours
 * count as the same file, and paths that do not exist yet are compared as text after cleaning.
 * Each test works in its own temporary folder, which is removed at the end.
 */
#include "app/core/FileIdentity.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// Returns void because ASSERT_TRUE leaves the function with a plain return; it ends this helper,
// not the calling test.
void touch(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

} // namespace

TEST(FileIdentity, LinksAndOtherSpellingsAreTheSameFile)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(u"a.jpg"_s);
    touch(a);
    ASSERT_EQ(::link(QFile::encodeName(a).constData(), QFile::encodeName(dir.filePath(u"hard.jpg"_s)).constData()), 0);
    ASSERT_TRUE(QFile::link(a, dir.filePath(u"soft.jpg"_s)));
    // The folder must really exist, as the system resolves "sub/.." by walking through it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(u"sub"_s));

    EXPECT_TRUE(FileIdentity::isSameFile(a, dir.filePath(u"hard.jpg"_s)));
    EXPECT_TRUE(FileIdentity::isSameFile(a, dir.filePath(u"soft.jpg"_s)));
    EXPECT_TRUE(FileIdentity::isSameFile(a, dir.path() + u"/sub/../a.jpg"_s));
    EXPECT_TRUE(FileIdentity::isSameFile(dir.path() + u"/sub/"_s, dir.path() + u"//sub"_s));
}

TEST(FileIdentity, DifferentOrMissingFilesAreNotTheSame)
{
    QTemporaryDir dir;
    touch(dir.filePath(u"a.jpg"_s));
    touch(dir.filePath(u"b.jpg"_s));

    EXPECT_FALSE(FileIdentity::isSameFile(dir.filePath(u"a.jpg"_s), dir.filePath(u"b.jpg"_s)));
    // Case matters: the file system tells "A.jpg" from "a.jpg".
    EXPECT_FALSE(FileIdentity::isSameFile(dir.filePath(u"a.jpg"_s), dir.filePath(u"A.jpg"_s)));
    EXPECT_FALSE(FileIdentity::isSameFile(dir.filePath(u"a.jpg"_s), dir.filePath(u"gone.jpg"_s)));
    // Equal text is not enough: two empty names are no file and must not count as the same one.
    EXPECT_FALSE(FileIdentity::isSameFile(QString(), QString()));
    // Two names of files that do not exist yet are compared as cleaned absolute paths.
    EXPECT_TRUE(FileIdentity::isSameFile(dir.filePath(u"new.jpg"_s), dir.path() + u"/./new.jpg"_s));
    EXPECT_FALSE(FileIdentity::isSameFile(dir.filePath(u"new.jpg"_s), dir.filePath(u"New.jpg"_s)));
}
