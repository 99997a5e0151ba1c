/*
 * Writes property bags to bytes or files, reads them back and compares, then damages the bytes and
 * checks how they are refused. One nested sample bag serves as the valid input for most of this.
 * Damage to the frame is tested on the sample's own bytes, while bad contents are given a fresh
 * valid frame so that they get past the checksum. The file tests reuse one path in the temporary
 * folder, each writing it anew before reading.
 */
#include <QDir>
#include <QFile>
#include <limits>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/PropertyBag.h"
#include "platform/ZxError.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;

namespace {

// Three levels of nesting with a mix of value types, including an empty text, text outside ASCII
// and bytes that hold a zero.
PropertyBag sample()
{
    PropertyBag inner;
    inner.WriteProperty(u"Width"_s, qint32(6000));
    inner.WriteProperty(u"Caption"_s, u"Crème brûlée ✓"_s);
    PropertyBag deeper;
    deeper.WriteProperty(u"Flag"_s, true);
    inner.WriteProperty(u"Deeper"_s, deeper);

    PropertyBag bag;
    bag.WriteProperty(u"Enabled"_s, false);
    bag.WriteProperty(u"Count"_s, qint16(-12));
    bag.WriteProperty(u"Scale"_s, 0.75f);
    // The length is given because the data starts with a zero byte, where a plain C string would
    // end.
    bag.WriteProperty(u"Bytes"_s, QByteArray("\0\1\2\xff", 4));
    bag.WriteProperty(u"Empty"_s, QString());
    bag.WriteProperty(u"Inner"_s, inner);
    return bag;
}

// Every refusal must carry number 321; the description tells which check made it. The text for
// accepted input contains none of the phrases the tests look for, so a wrongly accepted input
// fails them.
QString errorText(const QByteArray &bytes)
{
    try {
        PropertyBag::fromContents(bytes);
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 321);
        return e.description();
    }
    return u"(accepted)"_s;
}

} // namespace

TEST(PropertyBag, RoundTripsNestedValues)
{
    const PropertyBag bag = sample();
    const PropertyBag back = PropertyBag::fromContents(bag.Contents());
    EXPECT_TRUE(back == bag);
    EXPECT_EQ(back.ReadProperty(u"count"_s).toInt16(), -12);   // names ignore case
    EXPECT_FLOAT_EQ(back.ReadProperty(u"Scale"_s).toSingle(), 0.75f);
    EXPECT_EQ(back.ReadProperty(u"Bytes"_s).toBytes(), QByteArray("\0\1\2\xff", 4));
    const PropertyBag &inner = back.ReadProperty(u"Inner"_s).toBag();
    EXPECT_EQ(inner.ReadProperty(u"Caption"_s).toText(), u"Crème brûlée ✓"_s);
    EXPECT_TRUE(inner.ReadProperty(u"Deeper"_s).toBag().ReadProperty(u"Flag"_s).toBool());
}

TEST(PropertyBag, LeavesDefaultsOutAndGivesThemBack)
{
    PropertyBag bag;
    // The value equals its default and is not stored.
    bag.WriteProperty(u"BackColor"_s, qint32(0x8000000F), qint32(0x8000000F));
    bag.WriteProperty(u"Caption"_s, u"OK"_s, u""_s);
    EXPECT_FALSE(bag.contains(u"BackColor"_s));
    EXPECT_TRUE(bag.contains(u"Caption"_s));
    // Reading with another default gives 7, which shows that the bag kept neither the value nor
    // the default it was written with.
    EXPECT_EQ(bag.ReadProperty(u"BackColor"_s, qint32(7)).toInt32(), 7);
    // Writing the default again removes an earlier value.
    bag.WriteProperty(u"Caption"_s, u""_s, u""_s);
    // Both properties are gone: BackColor was never stored, and the empty Caption equals its
    // default.
    EXPECT_EQ(bag.count(), 0);
}

TEST(PropertyBag, TypeMismatchIsErrorThirteen)
{
    PropertyBag bag;
    bag.WriteProperty(u"Text"_s, u"abc"_s);
    try {
        bag.ReadProperty(u"Text"_s).toInt32();
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 13);
    }
    bag.WriteProperty(u"Small"_s, qint16(5));
    // A 16-bit value may be read as a wider integer, whereas text is not converted to a number.
    EXPECT_EQ(bag.ReadProperty(u"Small"_s).toInt32(), 5);
}

TEST(PropertyBag, RefusesDamagedData)
{
    const QByteArray good = sample().Contents();
    EXPECT_TRUE(errorText(good.left(good.size() - 1)).contains(u"truncated"_s));
    // Ten bytes are fewer than the 12 that stand before the contents, so the reader must notice
    // the end before it uses those fields.
    EXPECT_TRUE(errorText(good.left(10)).contains(u"ends before"_s));
    EXPECT_TRUE(errorText(QByteArray("GIF89a............")).contains(u"not a file of this kind"_s));
    // Empty input is reported as the wrong kind of file and not as a truncated one.
    EXPECT_TRUE(errorText(QByteArray()).contains(u"not a file of this kind"_s));

    QByteArray version = good;
    // The version follows the four identifying bytes.
    version[4] = 9;
    EXPECT_TRUE(errorText(version).contains(u"version 9"_s));

    QByteArray flipped = good;
    // Flips one bit past the 12 leading bytes, inside the contents. The length stays right, so
    // only the checksum can reveal it.
    flipped[20] = char(flipped[20] ^ 0x40);
    EXPECT_TRUE(errorText(flipped).contains(u"checksum"_s));

    QByteArray extra = good + "x";
    EXPECT_TRUE(errorText(extra).contains(u"after its end"_s));
}

namespace {

// Supplies a matching length and checksum, so that a refusal comes from the contents reader and
// not from the frame checks.
QByteArray framed(const QByteArray &body)
{
    return PropertyBag::frameContents(body);
}

} // namespace

TEST(PropertyBag, RefusesCountsAndLengthsPastTheEnd)
{
    // The count reads as 0x7FFFFFFF, lowest byte first, with no entry after it. It must be refused
    // against the bytes that are left, before anything is sized by it.
    EXPECT_TRUE(errorText(framed(QByteArray("\xff\xff\xff\x7f", 4))).contains(u"count points past"_s));
    // One entry whose name claims a huge length.
    EXPECT_TRUE(errorText(framed(QByteArray("\1\0\0\0\xff\xff\xff\xff" "abcd", 12))).contains(u"ends before"_s));
    // One entry with a valid name and an unknown type.
    EXPECT_TRUE(errorText(framed(QByteArray("\1\0\0\0\1\0\0\0A\x63", 10))).contains(u"unknown type"_s));
    // Nested containers deeper than allowed.
    QByteArray body = QByteArray("\0\0\0\0", 4);
    // Builds the nesting from the inside out, starting from an empty bag of 4 bytes. Each round
    // wraps the body as the single value of a new bag, and two rounds more than maxDepth take it
    // past the limit.
    for (int i = 0; i < PropertyBag::maxDepth + 2; ++i) {
        // A count of 1, a name length of 1, the name N and type 7, a nested bag; the value's
        // length and bytes follow.
        QByteArray outer("\1\0\0\0\1\0\0\0N\7", 10);
        const quint32 n = quint32(body.size());
        // Appends the length lowest byte first: 4 on the first round, then 18, because each
        // wrapper adds 10 + 4 bytes.
        for (int k = 0; k < 4; ++k)
            outer.append(char((n >> (8 * k)) & 0xFF));
        body = outer + body;
    }
    EXPECT_TRUE(errorText(framed(body)).contains(u"nested too deeply"_s));
}

TEST(PropertyBag, FilesReplaceWholeAndReportErrors)
{
    const QString path = QDir::tempPath() + u"/bag.dat"_s;
    sample().saveToFile(path);
    EXPECT_TRUE(PropertyBag::loadFromFile(path) == sample());
    try {
        PropertyBag::loadFromFile(QDir::tempPath() + u"/missing.dat"_s);
        // Reached only if nothing was thrown; it records the failure and leaves the test.
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), 53);
    }
    try {
        sample().saveToFile(QDir::tempPath() + u"/no/such/folder/bag.dat"_s);
        FAIL();
    } catch (const ZxError &e) {
        // A missing folder gives 76, distinct from the 53 for a missing file.
        EXPECT_EQ(e.number(), 76);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Leaves a file with the right first bytes that ends inside its header, so loading must refuse
    // it as it would damaged bytes in memory.
    f.write("PMPB\1\0");
    f.close();
    EXPECT_THROW(PropertyBag::loadFromFile(path), ZxError);
}

TEST(PropertyBag, FilesArePrivateAlsoWhenReplaced)
{
    // With this umask an ordinary new file would be 0644, so a result of 0600 must come from the
    // save itself. The mask belongs to the whole process and is put back at the end.
    const mode_t oldMask = ::umask(022);
    const QString path = QDir::tempPath() + u"/bag.dat"_s;
    const auto mode = [&] {
        struct stat st {};
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    sample().saveToFile(path);
    EXPECT_EQ(mode(), 0600u);
    ::chmod(QFile::encodeName(path).constData(), 0644);
    // The file is now 0644, and the second save must not take that mode over.
    sample().saveToFile(path);
    EXPECT_EQ(mode(), 0600u);
    EXPECT_TRUE(PropertyBag::loadFromFile(path) == sample());
    ::umask(oldMask);
}

TEST(PropertyBag, ANotANumberSingleReadsBackAsItself)
{
    PropertyBag bag;
    bag.WriteProperty(u"Angle"_s, std::numeric_limits<float>::quiet_NaN());
    // NaN never equals itself under the floating-point ==, so a bag comparison built on that alone
    // would fail here.
    EXPECT_TRUE(PropertyBag::fromContents(bag.Contents()) == bag);
}

// The name index must follow every removal and rewrite: the values after a removed one move up.
TEST(PropertyBag, NamesStayFoundAfterRemovalsAndRewrites)
{
    PropertyBag bag;
    for (int i = 1; i <= 50; ++i)
        bag.WriteProperty(u"K"_s + QString::number(i), qint32(i));
    bag.remove(u"k10"_s);
    // A rewritten property goes to the end, so the entries after its old place shift just as they
    // do after a removal.
    bag.WriteProperty(u"K20"_s, qint32(-20));               // moves to the end
    bag.WriteProperty(u"K30"_s, qint32(0), qint32(0));      // the default: removed
    bag.WriteProperty(u"Straße"_s, true);
    // 50 less K10 and K30, plus the new name, is 49; rewriting K20 leaves the count alone.
    EXPECT_EQ(bag.count(), 49);
    EXPECT_FALSE(bag.contains(u"K10"_s));
    EXPECT_FALSE(bag.contains(u"K30"_s));
    EXPECT_EQ(bag.ReadProperty(u"k20"_s).toInt32(), -20);
    EXPECT_EQ(bag.names().last(), u"Straße"_s);
    // The sharp s is not expanded to SS, so this name is not found and the given default comes
    // back.
    EXPECT_TRUE(bag.ReadProperty(u"STRASSE"_s, false).toBool() == false) << "simple case folding only";
    EXPECT_TRUE(bag.ReadProperty(u"STRAßE"_s).toBool());
    // Checks both ends and the neighbours on each side of the removed K10 and K30, where an index
    // that had not followed the shift would give the wrong value.
    for (int i : {1, 9, 11, 29, 31, 50})
        EXPECT_EQ(bag.ReadProperty(u"k"_s + QString::number(i)).toInt32(), i) << i;
    const PropertyBag back = PropertyBag::fromContents(bag.Contents());
    EXPECT_TRUE(back == bag);
    // Reading from bytes has to build the name index as well, so a lookup is tried on the copy.
    EXPECT_EQ(back.ReadProperty(u"K50"_s).toInt32(), 50);
}
