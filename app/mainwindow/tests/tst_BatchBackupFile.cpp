/*
 * Covers the backup file format from both sides: the pure encode and decode of a twelve-byte
 * descriptor plus contents, and the write and read that put a property bag on disk. Raw
 * descriptors built by hand feed the decode table, so bad headers can be tried that encode would
 * not produce. The file tests work in a temporary folder, pass a temporary name and a final name
 * to write, and then look at the raw bytes as well as the bag read back. Failures are compared as
 * error numbers, with 0 standing for success.
 */
#include "app/mainwindow/BatchBackupFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>

#include "platform/FileFaults.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// Nests one bag inside another, so a round trip has to carry a bag as a value besides a string and
// a 16-bit number. Each call builds a fresh equal bag, which lets a test compare what was read
// with a second call.
PropertyBag sampleBag()
{
    PropertyBag inner;
    inner.WriteProperty(u"InputFolder"_s, u"/pictures/"_s);
    inner.WriteProperty(u"Count"_s, qint16(3));
    PropertyBag bag;
    bag.WriteProperty(u"Batch"_s, PropValue(inner));
    return bag;
}

// A file that can't be opened gives the text <missing> instead of an empty array, so a lost file
// can't pass for an empty one in a comparison.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Opening with WriteOnly cuts an existing file to nothing first. The assertion leaves only this
// helper on failure; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Gives 0 when nothing was thrown. Only ZxError is caught, so another exception type escapes and
// fails the test.
qint32 errorOf(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ZxError &e) {
        return e.number();
    }
    return 0;
}

// Lays the fields out little-endian at offsets 0, 2, 4 and 8. For example (0x2011, 1, 3, 0)
// becomes 11 20 01 00 03 00 00 00 00 00 00 00.
QByteArray descriptor(quint16 tag, quint16 dims, quint32 n, qint32 lower)
{
    QByteArray d(12, '\0');
    auto *p = reinterpret_cast<uchar *>(d.data());
    qToLittleEndian(tag, p);
    qToLittleEndian(dims, p + 2);
    qToLittleEndian(n, p + 4);
    qToLittleEndian(lower, p + 8);
    return d;
}

class BackupFiles : public ::testing::Test
{
protected:
    QString at(const QString &name) const { return dir.path() + u'/' + name; }
    // Must stay declared before the two paths below: members are initialised in declaration order,
    // and at() reads the path of this folder.
    QTemporaryDir dir;
    QString backup = at(u"Batch.bak"_s);
    QString tmp = at(u"Batch.tmp"_s);
};

} // namespace

TEST(BatchBackupFile, TheDescriptorIsTwelveLittleEndianBytesBeforeTheContents)
{
    const QByteArray bytes = BatchBackupFile::encode("abc");
    EXPECT_EQ(bytes.toHex(' '), QByteArray("11 20 01 00 03 00 00 00 00 00 00 00 61 62 63"));
    EXPECT_EQ(BatchBackupFile::decode(bytes), QByteArray("abc"));
}

struct FileDecodeCase
{
    const char *label;
    QByteArray file;
    bool accepted;
};

// GoogleTest finds this overload by the argument's type and prints the label of a failing case in
// place of its bytes.
void PrintTo(const FileDecodeCase &c, std::ostream *os)
{
    *os << c.label;
}

class BatchBackupFileDecode : public ::testing::TestWithParam<FileDecodeCase>
{
};

TEST_P(BatchBackupFileDecode, AcceptsOnlyAWholeDescriptorOfABackup)
{
    const FileDecodeCase &c = GetParam();
    // The decoded bytes are dropped here; the table is about acceptance alone, and
    // TrailingBytesAreIgnored checks the result.
    const qint32 err = errorOf([&] { BatchBackupFile::decode(c.file); });
    EXPECT_EQ(err, c.accepted ? 0 : qint32(RuntimeErrors::InvalidFileFormat));
}

// Apart from the two short files, each refused row differs from ExactFile in one descriptor field.
// CountPastTheEnd claims 4 bytes where 3 follow, and 0xFFFFFFFF would turn into -1 if the count
// were taken as a signed 32-bit number.
INSTANTIATE_TEST_SUITE_P(
    Cases, BatchBackupFileDecode,
    ::testing::Values(FileDecodeCase{"EmptyFile", QByteArray(), false},
                      FileDecodeCase{"ShorterThanTheDescriptor", descriptor(0x2011, 1, 0, 0).left(11), false},
                      FileDecodeCase{"ForeignTypeTag", descriptor(0x2008, 1, 3, 0) + "abc", false},
                      FileDecodeCase{"TwoDimensions", descriptor(0x2011, 2, 3, 0) + "abc", false},
                      FileDecodeCase{"LowerBoundOne", descriptor(0x2011, 1, 3, 1) + "abc", false},
                      FileDecodeCase{"CountPastTheEnd", descriptor(0x2011, 1, 4, 0) + "abc", false},
                      FileDecodeCase{"CountBeyondAnyContainer", descriptor(0x2011, 1, 0xFFFFFFFFu, 0) + "abc", false},
                      FileDecodeCase{"ExactFile", descriptor(0x2011, 1, 3, 0) + "abc", true},
                      FileDecodeCase{"StaleTrailingBytesAreNotPartOfIt", descriptor(0x2011, 1, 3, 0) + "abcSTALE", true},
                      FileDecodeCase{"EmptyContents", descriptor(0x2011, 1, 0, 0), true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(BatchBackupFile, TrailingBytesAreIgnored)
{
    // The count of 3 ends the contents, so the five bytes of STALE are left out of the result.
    EXPECT_EQ(BatchBackupFile::decode(descriptor(0x2011, 1, 3, 0) + "abcSTALE"), QByteArray("abc"));
}

TEST_F(BackupFiles, AWrittenBackupReadsBackAndIsPrivate)
{
    BatchBackupFile::write(tmp, backup, sampleBag());
    EXPECT_TRUE(BatchBackupFile::read(backup) == sampleBag());
    // The temporary name must be gone after a successful write; only the final name stays.
    EXPECT_FALSE(QFile::exists(tmp));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(backup).constData(), &st), 0);
    // The mask keeps the permission bits and drops the file type; 0600 lets the owner read and
    // write and gives nobody else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(readFile(backup), BatchBackupFile::encode(sampleBag().Contents()));
}

TEST_F(BackupFiles, AStaleLongerTemporaryFileLeavesNoOldBytes)
{
    writeFile(tmp, QByteArray(5000, 'S'));
    BatchBackupFile::write(tmp, backup, sampleBag());
    // Compares the raw file, because read would accept leftover S bytes after the counted contents
    // and hide them.
    EXPECT_EQ(readFile(backup), BatchBackupFile::encode(sampleBag().Contents()));
}

TEST_F(BackupFiles, ALinkInPlaceOfTheTemporaryFileIsNeverWrittenThrough)
{
    const QString victim = at(u"victim.txt"_s);
    writeFile(victim, "keep me");
    // Makes the temporary name a symbolic link to the victim, so opening that name in the ordinary
    // way would cut and overwrite the victim.
    ASSERT_TRUE(QFile::link(victim, tmp));
    BatchBackupFile::write(tmp, backup, sampleBag());
    EXPECT_EQ(readFile(victim), QByteArray("keep me"));
    EXPECT_TRUE(BatchBackupFile::read(backup) == sampleBag());
}

TEST_F(BackupFiles, AFailedWriteKeepsThePreviousBackup)
{
    BatchBackupFile::write(tmp, backup, sampleBag());
    const QByteArray before = readFile(backup);
    PropertyBag other;
    // Holds an empty bag under the same key, so its encoding differs from the first backup and a
    // wrongly replaced file would show.
    other.WriteProperty(u"Batch"_s, PropValue(PropertyBag()));
    for (const int e : {ENOSPC, EROFS, EACCES}) {
        // The fault lasts for one pass of the loop. It gives the error number for Create and 0 for
        // the other operations.
        FileFaults::Scope fault([e](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Create ? e : 0; });
        EXPECT_NE(errorOf([&] { BatchBackupFile::write(tmp, backup, other); }), 0) << e;
        EXPECT_EQ(readFile(backup), before) << e;
    }
    // The loop only asks for some error; this part pins a full disk to its own number.
    EXPECT_EQ(errorOf([&] {
                  FileFaults::Scope fault(
                      [](FileFaults::Op op, const QString &) { return op == FileFaults::Op::Create ? ENOSPC : 0; });
                  BatchBackupFile::write(tmp, backup, other);
              }),
              qint32(RuntimeErrors::DiskFull));
}

struct FileReadCase
{
    const char *label;
    // Prepares the file at path. The second argument is the folder with its trailing slash, for
    // cases that need another file beside it.
    std::function<void(const QString &path, const QString &dir)> make;
    qint32 error;
};

void PrintTo(const FileReadCase &c, std::ostream *os)
{
    *os << c.label;
}

class BatchBackupFileRead : public ::testing::TestWithParam<FileReadCase>
{
};

TEST_P(BatchBackupFileRead, RefusesWhatIsNotTheUsersBackup)
{
    QTemporaryDir dir;
    const QString path = dir.path() + u"/Batch.bak"_s;
    GetParam().make(path, dir.path() + u'/');
    EXPECT_EQ(errorOf([&] { BatchBackupFile::read(path); }), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BatchBackupFileRead,
    ::testing::Values(
        FileReadCase{"Missing", [](const QString &, const QString &) {}, RuntimeErrors::FileNotFound},
        FileReadCase{"Truncated",
                 [](const QString &p, const QString &) {
                     // The descriptor still counts the full contents, so it claims three bytes
                     // more than the file has left.
                     writeFile(p, BatchBackupFile::encode(sampleBag().Contents()).chopped(3));
                 },
                 RuntimeErrors::InvalidFileFormat},
        FileReadCase{"ForeignFile", [](const QString &p, const QString &) { writeFile(p, "GIF89a......"); },
                 RuntimeErrors::InvalidFileFormat},
        FileReadCase{"OtherContainerVersion",
                 [](const QString &p, const QString &) {
                     QByteArray c = sampleBag().Contents();
                     // The descriptor is computed after this change and stays valid, so the
                     // refusal has to come from the check of the contents.
                     c[4] = char(PropertyBag::formatVersion + 1);
                     writeFile(p, BatchBackupFile::encode(c));
                 },
                 RuntimeErrors::InvalidFileFormat},
        FileReadCase{"DamagedContents",
                 [](const QString &p, const QString &) {
                     QByteArray c = sampleBag().Contents();
                     // XOR with a nonzero value is certain to change the byte, whatever it was.
                     c[c.size() / 2] = char(c[c.size() / 2] ^ 0x5A);
                     writeFile(p, BatchBackupFile::encode(c));
                 },
                 RuntimeErrors::InvalidFileFormat},
        FileReadCase{"OversizedCount",
                 [](const QString &p, const QString &) {
                     // Claims 2147483647 bytes where 64 follow; the count has to be checked
                     // against the file before it is relied on.
                     writeFile(p, descriptor(0x2011, 1, 0x7FFFFFFFu, 0) + QByteArray(64, 'x'));
                 },
                 RuntimeErrors::InvalidFileFormat},
        FileReadCase{"ALinkToAnotherFile",
                 [](const QString &p, const QString &d) {
                     // The link's target is a valid backup, so the refusal can only be due to the
                     // link itself.
                     writeFile(d + u"real.bak"_s, BatchBackupFile::encode(sampleBag().Contents()));
                     QFile::link(d + u"real.bak"_s, p);
                 },
                 RuntimeErrors::PermissionDenied},
        FileReadCase{"AFolder", [](const QString &p, const QString &) { QDir().mkpath(p); },
                 RuntimeErrors::PermissionDenied},
        FileReadCase{"StaleTrailingBytes",
                 [](const QString &p, const QString &) {
                     writeFile(p, BatchBackupFile::encode(sampleBag().Contents()) + QByteArray(300, 'S'));
                 },
                 0}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(BatchBackupFile, MutatedFilesAreRefusedWithoutACrash)
{
    const QByteArray seed = BatchBackupFile::encode(sampleBag().Contents());
    // The fixed seed repeats the same mutations on every run, so a failing round can be
    // reproduced.
    std::mt19937 rng(2011);
    int accepted = 0;
    for (int round = 0; round < 20000; ++round) {
        QByteArray b = seed;
        const int edits = 1 + int(rng() % 3);
        // A truncation can leave nothing, and the next edit would then take a remainder by zero;
        // the test for empty stops the loop first.
        for (int e = 0; e < edits && !b.isEmpty(); ++e) {
            switch (rng() % 3) {
            case 0: b[int(rng() % b.size())] = char(rng()); break;
            case 1: b.truncate(int(rng() % b.size())); break;
            // The + 1 allows an insertion after the last byte. Such a file stays valid, since the
            // count leaves the extra byte out.
            default: b.insert(int(rng() % (b.size() + 1)), char(rng())); break;
            }
        }
        try {
            PropertyBag::fromContents(BatchBackupFile::decode(b));
            ++accepted;
        } catch (const ZxError &e) {
            EXPECT_EQ(e.number(), qint32(RuntimeErrors::InvalidFileFormat));
        }
    }
    // Some mutants may rightly be accepted, so this only rules out that all of them were.
    EXPECT_LT(accepted, 20000);
}
