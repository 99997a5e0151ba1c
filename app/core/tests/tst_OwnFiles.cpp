// The program's own working files replaced as a whole: a full disk keeps the previous file.
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <functional>

#include "app/core/OwnFiles.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallVolume.h"

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives the text "<missing>", so a deleted file and an emptied one
// look different in a comparison.
QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct FullCase
{
    const char *label;
    // Replaces the file; the error number it reports, 0 for success.
    std::function<qint32(const QString &path)> replace;
};
class OwnFileOnAFullDisk : public ::testing::TestWithParam<FullCase> {};
void PrintTo(const FullCase &c, std::ostream *os) { *os << c.label; }

// Success here is a plain bool, so a failure becomes -1. The test checks the error number only for
// results above 0, which leaves this case out of that check.
qint32 factorTable(const QString &path)
{
    return OwnFiles::replaceContents(path, QByteArray(768, '\x01')) ? 0 : -1;
}

// This path reports failure by throwing, and the number carried by the ZxError becomes the result
// the test compares with DiskFull.
qint32 propertyFile(const QString &path)
{
    PropertyBag bag;
    bag.WriteProperty(u"Text"_s, QString(600, u'x'));
    try {
        bag.saveToFile(path);
        return 0;
    } catch (const ZxError &e) {
        return e.number();
    }
}

} // namespace

TEST_P(OwnFileOnAFullDisk, FailsAndKeepsThePreviousFile)
{
    SmallVolume volume(128 * 1024);
    if (!volume.ok())
        GTEST_SKIP() << qPrintable(volume.why());
    const QString path = volume.path() + u"CompFactors.dat"_s;
    {
        // The inner block closes the file, which flushes the buffered text to the volume before
        // the volume is filled.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("previous");
    }
    // Filling has to come after the previous file is written, or that file would find no room
    // itself.
    ASSERT_EQ(volume.fill(0), 0);
    const qint32 result = GetParam().replace(path);
    EXPECT_NE(result, 0);
    if (result > 0) {
        EXPECT_EQ(result, RuntimeErrors::DiskFull);
    }
    EXPECT_EQ(contentsOf(path), QByteArray("previous"));
    // Hidden entries are listed too, so a partly written temporary left by the failed replacement
    // would show up as a third name.
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{u"CompFactors.dat"_s, u"filler"_s}));
}

INSTANTIATE_TEST_SUITE_P(Cases, OwnFileOnAFullDisk, ::testing::Values(
    FullCase{"TheFactorTable", factorTable},
    FullCase{"APropertyFile", propertyFile}),
    [](const auto &info) { return std::string(info.param.label); });
