/*
 * Drives clsBatchLog through real files and checks what ends up on disk. The fixture hands the log
 * a LogPrefs object, whose path and logging switch a test can change between calls; the log takes
 * them up at the next OpenLog or DeleteLog. Expected bytes are read back through a separate QFile,
 * so they show what another reader would see while the log is still open.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "app/batch/clsBatchLog.h"
#include "app/core/clsPreferences.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// The two preferences the log reads, set by the test; the log's own name is the one the program gives
// it, since the log touches no other file.
class LogPrefs : public clsPreferences
{
public:
    QString LogFName() const override { return name; }
    QString name;
};

class BatchLog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        prefs = std::make_shared<LogPrefs>();
        prefs->UpdateCurrDataPaths(false);
        // The qualified call bypasses the override and fetches the base class's path, which is
        // then copied into name. The override would still return an empty name here.
        path = prefs->clsPreferences::LogFName();
        prefs->name = path;
        prefs->setEnableBatchLogging(true);
        log.setPreferences(prefs);
    }
    QByteArray contents() const
    {
        QFile f(path);
        // The marker keeps a missing file apart from an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void put(const QByteArray &bytes) const
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // Members are destroyed in reverse order, so log goes first, while the preferences and the
    // directory still exist.
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<LogPrefs> prefs;
    clsBatchLog log;
};

TEST_F(BatchLog, WritesTheLinesOfASequenceOfCallsExactly)
{
    // These bytes are absent from the expected contents below, which shows that the first OpenLog
    // cuts the file.
    put("an earlier run\r\n");
    log.LogMsg(u"before open"_s);
    log.OpenLog();
    ASSERT_TRUE(log.IsOpen());
    log.LogMsg(u"Batch started"_s);
    log.LogMsg(u"detail left out"_s, false);
    log.LogMsg(QString());
    log.LogMsg(u"Bild \u00fcber S\u00e4ulen"_s);
    // A second open neither reopens nor cuts what the run wrote.
    log.OpenLog();
    log.LogMsg(u"Images: 2"_s);
    // Each line is on disk as soon as it was written.
    EXPECT_EQ(contents(), QByteArray("Batch started\r\n\r\nBild \xc3\xbc" "ber S\xc3\xa4ulen\r\nImages: 2\r\n"));
    log.CloseLog();
    EXPECT_FALSE(log.IsOpen());
    log.LogMsg(u"after close"_s);
    log.CloseLog();
    // The literal is split after \xbc because a hex escape swallows the hex digits that follow it,
    // here the b and e of "ber".
    EXPECT_EQ(contents(), QByteArray("Batch started\r\n\r\nBild \xc3\xbc" "ber S\xc3\xa4ulen\r\nImages: 2\r\n"));
}

TEST_F(BatchLog, IsCreatedForItsOwnerOnly)
{
    log.OpenLog();
    ASSERT_TRUE(log.IsOpen());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits. A file created with 0666 under a umask of 022 would give
    // 0644 and fail.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(BatchLog, StaysClosedWithoutLoggingOrAUsableFile)
{
    prefs->setEnableBatchLogging(false);
    log.OpenLog();
    EXPECT_FALSE(log.IsOpen());
    log.LogMsg(u"nothing"_s);
    EXPECT_FALSE(QFile::exists(path));

    prefs->setEnableBatchLogging(true);
    prefs->name = dir.filePath(u"vanished/BatchLog.txt"_s);
    log.OpenLog();
    EXPECT_FALSE(log.IsOpen());

    // With the trailing slash the name denotes an existing directory, not a missing one as above.
    prefs->name = dir.path() + u'/';
    log.OpenLog();
    EXPECT_FALSE(log.IsOpen());

    log.setPreferences(nullptr);
    log.OpenLog();
    log.DeleteLog();
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(BatchLog, NeverWritesThroughALinkOrIntoAFifo)
{
    const QString target = dir.filePath(u"precious.txt"_s);
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, path));
    log.OpenLog();
    EXPECT_FALSE(log.IsOpen());
    log.DeleteLog();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me"));

    // This succeeds only if DeleteLog left the link itself in place, not just its target.
    ASSERT_TRUE(QFile::remove(path));
    // A blocking open of a FIFO for writing waits for a reader, and there is none here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    log.OpenLog(); // must not block
    EXPECT_FALSE(log.IsOpen());
}

TEST_F(BatchLog, NeitherCutsNorRemovesAFileUnderANameThatIsNotTheLogs)
{
    const QString document = dir.filePath(u"notes.txt"_s);
    {
        QFile f(document);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("my notes");
    }
    prefs->name = document;
    log.OpenLog();
    EXPECT_FALSE(log.IsOpen());
    prefs->setEnableBatchLogging(false);
    log.DeleteLog();
    QFile f(document);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("my notes"));
}

TEST_F(BatchLog, ARunWithLoggingOffRemovesTheEarlierLog)
{
    log.DeleteLog(); // no file: nothing happens
    log.OpenLog();
    log.LogMsg(u"first run"_s);
    log.CloseLog();
    ASSERT_TRUE(QFile::exists(path));

    prefs->setEnableBatchLogging(false);
    log.DeleteLog();
    log.OpenLog();
    log.LogMsg(u"second run"_s);
    log.CloseLog();
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(BatchLog, ReleasingItClosesTheFile)
{
    auto own = std::make_unique<clsBatchLog>();
    own->setPreferences(prefs);
    own->OpenLog();
    own->LogMsg(u"last line"_s);
    // No CloseLog comes first, so the destructor alone ends the run.
    own.reset();
    EXPECT_EQ(contents(), QByteArray("last line\r\n"));
}

} // namespace
