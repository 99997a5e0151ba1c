/*
 * Pins down what RegularFile::Reader accepts and returns. Odd inputs from OddInputs::kCases must
 * be refused with an error code and no bytes, while a plain file, or a link to one, is read whole.
 * Results are judged by the return value, the output bytes and error(), which holds an errno value
 * or RegularFile::NotRegular.
 */
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/RegularFile.h"
#include "testsupport/OddInputs.h"

using namespace Qt::StringLiterals;

namespace {

QString tempName(const char *name) { return QDir::tempPath() + u'/' + QString::fromLatin1(name); }

class RegularFileOdd : public ::testing::TestWithParam<OddInputs::Case> {};

// None of these may block, and none is read beyond the size it had when it was opened.
TEST_P(RegularFileOdd, IsRefusedAtOnceWithoutBeingReadWhole)
{
    const OddInputs::Case &c = GetParam();
    const QString path = tempName(c.label);
    ASSERT_TRUE(OddInputs::make(c.kind, path, QByteArray(4096, 'x')));
    // Both helpers are built before the Reader and outlive it, as locals are destroyed in reverse
    // order, so opening and reading fall within their lifetime.
    OddInputs::GrowWhileRead grow(path);
    OddInputs::AddressSpaceCap cap(qint64(2) << 30);
    RegularFile::Reader r(path);
    QByteArray bytes;
    EXPECT_FALSE(r.readAll(bytes));
    EXPECT_TRUE(bytes.isEmpty());
    // A growing file opens normally and fails only in readAll(); the other kinds leave the reader
    // closed, so readHead() gives nothing and device() is null.
    if (c.kind == OddInputs::Kind::Growing) {
        EXPECT_TRUE(r.isOpen());
        EXPECT_EQ(OddInputs::GrowWhileRead::grown(), 1);
        EXPECT_EQ(r.error(), EIO) << "a file written while it is read is not taken";
    } else {
        EXPECT_FALSE(r.isOpen());
        EXPECT_EQ(r.error(), c.kind == OddInputs::Kind::Folder ? EISDIR : RegularFile::NotRegular);
        EXPECT_TRUE(r.readHead(100).isEmpty());
        EXPECT_EQ(r.device(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RegularFileOdd, ::testing::ValuesIn(OddInputs::kCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(RegularFile, AFileAndALinkToOneAreReadWholeAndWithinTheirLimit)
{
    const QString path = tempName("plain.bin"), link = tempName("plain.lnk");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("0123456789");
    }
    ASSERT_TRUE(QFile::link(path, link));
    for (const QString &name : {path, link}) {
        RegularFile::Reader r(name);
        ASSERT_TRUE(r.isOpen()) << r.error();
        EXPECT_EQ(r.size(), 10);
        QByteArray bytes;
        EXPECT_TRUE(r.readAll(bytes));
        EXPECT_EQ(bytes, "0123456789");
        // The head still starts at offset 0 although readAll() has already gone through the file.
        EXPECT_EQ(r.readHead(4), "0123");
        // The limit of 9 is one below the 10 bytes in the file.
        EXPECT_FALSE(r.readAll(bytes, 9));
        EXPECT_EQ(r.error(), EFBIG);
        EXPECT_EQ(bytes, "0123456789") << "a refused read leaves the output alone";
    }
    EXPECT_FALSE(RegularFile::Reader(link, RegularFile::NoFollow).isOpen());
    EXPECT_EQ(RegularFile::Reader(link, RegularFile::NoFollow).error(), ELOOP);
    EXPECT_EQ(RegularFile::Reader(tempName("missing")).error(), ENOENT);
}

TEST(RegularFile, TheDeviceEndsWhereTheFileEndedWhenOpened)
{
    const QString path = tempName("device.bin");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("abcdef");
    }
    RegularFile::Reader r(path);
    const auto device = r.device();
    ASSERT_NE(device, nullptr);
    {
        // The file grows to 10 bytes on disk while the device keeps its 6; closing f flushes the
        // new bytes before the checks.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("ghij");
    }
    EXPECT_EQ(device->size(), 6);
    EXPECT_EQ(device->readAll(), "abcdef");
    EXPECT_TRUE(device->seek(2));
    // From offset 2 only 4 of the 100 requested bytes lie before the end at 6.
    EXPECT_EQ(device->read(100), "cdef");
    EXPECT_TRUE(device->atEnd());
    EXPECT_FALSE(device->seek(7));
}

} // namespace
