/*
 * Tests PictureCodec by giving it small pictures and checking the error code, pixels and FileInfo
 * that come back. Helpers make the input: Qt's writers, a hand-assembled TGA, a stored GIF,
 * headers patched to claim large sizes and blocks with overwritten bytes. Some tests write these
 * bytes into a QTemporaryDir of their own and call loadFile, others pass them straight to
 * loadData. The saving tests read the result back or look at what is left in the folder.
 * LoadFormats, LoadDamaged and LoadOddInput each run one test body over a table of cases.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include "JpegProbe.h"
#include "PictureFiles.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PictureCodec.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/OddInputs.h"
#include "testsupport/OrdinaryUser.h"
#include "testsupport/QtPrinters.h"

using namespace TestImages;
using PictureCodec::FileInfo;

namespace {

using PictureFiles::encodeWithQt;
using PictureFiles::jpegOf;
using PictureFiles::writeBytes;

} // namespace

// The pixel format is set before encoding because it decides what the writer stores: the same
// corners picture gives a 24-bit PNG from Format_RGB32 and a 32-bit one from Format_ARGB32.
QByteArray withQt(const char *format, QImage::Format pixels)
{
    return encodeWithQt(corners(24, 16).convertToFormat(pixels), format);
}

// A file that can't be opened gives an empty array, which LoadFormats turns into a skipped case.
QByteArray dataFile(const char *name)
{
    QFile f(QStringLiteral(IMAGING_TEST_DATA "/") + QLatin1String(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Qt reads TGA 2.0 but has no writer: uncompressed true colour, bottom-up rows of BGR, the footer.
QByteArray tgaCorners()
{
    const QImage img = corners(24, 16);
    // The 18-byte header starts as zeros, so only the fields that differ are set. Width and height
    // are little-endian 16-bit values at offsets 12 and 14; 24 and 16 fit in the low byte, but a
    // size above 255 would need the high byte too.
    QByteArray tga(18, '\0');
    tga[2] = 2;
    tga[12] = 24;
    tga[14] = 16;
    tga[16] = 24;
    // The descriptor byte at offset 17 stays zero, which puts the origin at the bottom left, so
    // the last picture row has to be written first.
    for (int y = img.height() - 1; y >= 0; --y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            tga.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p)));
        }
    // The footer is 26 bytes: two zero 4-byte offsets, the 17 characters of the signature and a
    // closing zero. LoadTga cuts and re-attaches exactly these 26 bytes, so the two must change
    // together.
    tga.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return tga;
}

// One row of the LoadFormats table. The number and depth are what FileInfo must report; colour is
// false where the corner colours are not compared, as with the grey PGM.
struct FormatCase { const char *label; QByteArray bytes; int number; int depth; bool colour; };
class LoadFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(LoadFormats, ReadsPictureSizeFormatNumberAndDepth)
{
    const FormatCase &c = GetParam();
    if (c.bytes.isEmpty())
        GTEST_SKIP() << "no writer for this format here";
    QTemporaryDir dir;
    // A misleading extension: the format comes from the content (TGA has no signature).
    const QString path = writeBytes(dir, c.number == PictureCodec::FormatTga ? u"picture.tga"_qs : u"picture.jpg"_qs, c.bytes);
    QImage out;
    FileInfo info;
    // With a reduction of 0 the picture keeps its full size, so the 24 by 16 check below holds for
    // each format.
    ASSERT_EQ(PictureCodec::loadFile(path, 0, 0, out, info), ImxError::Ok);
    EXPECT_EQ(out.format(), QImage::Format_RGB32);
    EXPECT_EQ(out.size(), QSize(24, 16));
    EXPECT_EQ(info.format, c.number);
    // The depth describes the stored file and not the returned picture, which is Format_RGB32 even
    // when the file has 32, 8 or 2 bits.
    EXPECT_EQ(info.colorDepth, c.depth);
    EXPECT_EQ(info.fileSize, c.bytes.size());
    // Two opposite corners are enough to catch a picture that is flipped or has red and blue
    // swapped: the top left must be red and the bottom right yellow.
    if (c.colour) {
        EXPECT_EQ(out.pixel(1, 1), qRgb(255, 0, 0));
        EXPECT_EQ(out.pixel(22, 14), qRgb(255, 255, 0));
    }
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// or underscores. WebP is expected to load although it has no number of its own and reports
// FormatOther.
INSTANTIATE_TEST_SUITE_P(Cases, LoadFormats, ::testing::Values(
    FormatCase{"Png", withQt("png", QImage::Format_RGB32), PictureCodec::FormatPng, 24, true},
    FormatCase{"PngWithAlpha", withQt("png", QImage::Format_ARGB32), PictureCodec::FormatPng, 32, true},
    FormatCase{"Bmp", withQt("bmp", QImage::Format_RGB32), PictureCodec::FormatBmp, 24, true},
    FormatCase{"Gif", dataFile("corners_24x16.gif"), PictureCodec::FormatGif, 2, true},
    FormatCase{"Tiff", withQt("tiff", QImage::Format_RGB32), PictureCodec::FormatTiff, 24, true},
    FormatCase{"Tga", tgaCorners(), PictureCodec::FormatTga, 24, true},
    FormatCase{"Ppm", withQt("ppm", QImage::Format_RGB32), PictureCodec::FormatPpm, 24, true},
    FormatCase{"Pgm", withQt("pgm", QImage::Format_Grayscale8), PictureCodec::FormatPgm, 8, false},
    FormatCase{"WebP", withQt("webp", QImage::Format_RGB32), PictureCodec::FormatOther, 24, false}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(LoadTiff, FormatNumberTellsTheCompression)
{
    // Encodes the same picture with a chosen compression, where Qt's TIFF writer takes 0 for none
    // and 1 for LZW. The pixels are therefore equal and only the compression can change the
    // reported number.
    auto tiff = [](int compression) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "tiff");
        writer.setCompression(compression);
        EXPECT_TRUE(writer.write(corners(24, 16)));
        return bytes;
    };
    struct Case { const char *label; QByteArray bytes; int number; };
    for (const Case &c : {Case{"none", tiff(0), PictureCodec::FormatTiff},
                          Case{"lzw", tiff(1), PictureCodec::FormatTiffLzw}}) {
        SCOPED_TRACE(c.label);
        QImage out;
        FileInfo info;
        ASSERT_EQ(PictureCodec::loadData(c.bytes, 0, 0, out, info), ImxError::Ok);
        EXPECT_EQ(info.format, c.number);
        EXPECT_EQ(out.size(), QSize(24, 16));
    }
}

TEST(LoadTga, FilesWithoutTheFooterLoadAndCutOnesAreDamaged)
{
    QTemporaryDir dir;
    const QByteArray withFooter = tgaCorners();
    // Removing the 26 footer bytes from the 1196-byte file leaves 1170: 18 of header and 24 * 16 *
    // 3 = 1152 of pixels.
    const QByteArray plain = withFooter.left(withFooter.size() - 26);
    QByteArray greyRle = plain;
    // Image type 11 is run-length encoded grey. Only the type byte changes, so the file is still
    // recognised as a TGA but must be refused as Unsupported and not as damaged.
    greyRle[2] = 11;
    struct Case { const char *label; QByteArray bytes; qint16 code; };
    // The third case keeps 600 bytes and puts the footer back, so an intact ending must not hide
    // the missing rows. The second is 100 bytes short with no footer at all.
    for (const Case &c : {Case{"withoutFooter", plain, ImxError::Ok},
                          Case{"cutWithoutFooter", plain.left(plain.size() - 100), ImxError::ReadError},
                          Case{"cutWithFooter", withFooter.left(600) + withFooter.right(26), ImxError::ReadError},
                          Case{"kindQtCantRead", greyRle, ImxError::Unsupported}}) {
        SCOPED_TRACE(c.label);
        QImage out;
        FileInfo info;
        ASSERT_EQ(PictureCodec::loadFile(writeBytes(dir, u"picture.tga"_qs, c.bytes), 0, 0, out, info), c.code);
        if (c.code == ImxError::Ok) {
            EXPECT_EQ(info.format, PictureCodec::FormatTga);
            EXPECT_EQ(out.pixel(1, 1), qRgb(255, 0, 0));
            EXPECT_EQ(out.pixel(22, 14), qRgb(255, 255, 0));
        }
    }
}

TEST(LoadJpeg, FormatNumbersTellBaselineProgressiveAndExif)
{
    QTemporaryDir dir;
    QByteArray exif = jpegOf(photoLike(16, 8));
    // The APP1 segment goes in at offset 2, right after the start marker. Its length field 0x10
    // counts itself (2), the Exif identifier (6) and the TIFF header (8), which with the 2 marker
    // bytes makes 18. The explicit length is needed because the data contains zeros, and the
    // literal is split so that the E of Exif isn't read as part of the hex escape before it.
    exif.insert(2, QByteArray("\xff\xe1\x00\x10" "Exif\0\0" "MM\0\x2a\0\0\0\x08", 18));
    QByteArray exifProgressive = jpegOf(photoLike(16, 8), true);
    exifProgressive.insert(2, QByteArray("\xff\xe1\x00\x10" "Exif\0\0" "MM\0\x2a\0\0\0\x08", 18));
    struct Case { const char *label; QByteArray bytes; int number; };
    // Exif and progressive are independent, so the four combinations each have their own number.
    // The inserted segment holds no tags, which means its presence alone selects the Exif numbers.
    for (const Case &c : {Case{"baseline", jpegOf(photoLike(16, 8)), PictureCodec::FormatJpeg},
                          Case{"progressive", jpegOf(photoLike(16, 8), true), PictureCodec::FormatJpegProgressive},
                          Case{"exif", exif, PictureCodec::FormatExifJpeg},
                          Case{"exifProgressive", exifProgressive, PictureCodec::FormatExifJpegProgressive}}) {
        SCOPED_TRACE(c.label);
        QImage out;
        FileInfo info;
        ASSERT_EQ(PictureCodec::loadFile(writeBytes(dir, u"a.jpg"_qs, c.bytes), 0, 0, out, info), ImxError::Ok);
        EXPECT_EQ(info.format, c.number);
        EXPECT_EQ(info.colorDepth, 24);
        EXPECT_EQ(info.storedSize, QSize(16, 8));
    }
}

TEST(LoadReduction, ShrinksOtherFormatsAfterDecoding)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, u"a.png"_qs, encodeWithQt(corners(100, 60), "png"));
    QImage out;
    FileInfo info;
    // The reduction counts halvings: 2 divides each side by four, so 100 by 60 becomes 25 by 15.
    // storedSize must still give the size in the file.
    ASSERT_EQ(PictureCodec::loadFile(path, 2, 0, out, info), ImxError::Ok);
    EXPECT_EQ(out.size(), QSize(25, 15));
    EXPECT_EQ(info.storedSize, QSize(100, 60));
    EXPECT_TRUE(near(out.pixel(1, 1), qRgb(255, 0, 0), 8));
}

// A PNG whose header claims a size; the pixel data is missing.
QByteArray pngHeaderClaiming(quint32 w, quint32 h)
{
    // Starts from a valid 2 by 2 PNG and changes only the header chunk, so the claimed size is the
    // one thing that can cause a refusal for size.
    QByteArray png = encodeWithQt(flat(2, 2, Qt::red), "png");
    // IHDR width and height follow the 8-byte signature, the length and the chunk type.
    for (int i = 0; i < 4; ++i) {
        // Both values are big-endian. A width of 40000 is 0x9c40, so bytes 16 to 19 become 00 00
        // 9c 40.
        png[16 + i] = char((w >> (24 - 8 * i)) & 0xff);
        png[20 + i] = char((h >> (24 - 8 * i)) & 0xff);
    }
    // The chunk's CRC covers its type and data (17 bytes from offset 12).
    quint32 crc = 0xffffffffu;
    // This is the CRC-32 that PNG prescribes, computed bit by bit: start with all ones, shift
    // right, and invert at the end. The factor 0u - (crc & 1u) is all ones when the low bit is set
    // and zero otherwise, so the polynomial is applied without a branch. With a stale CRC a reader
    // could reject the chunk as corrupt before it looked at the size.
    for (int i = 12; i < 29; ++i) {
        crc ^= quint8(png[i]);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xffffffffu;
    for (int i = 0; i < 4; ++i)
        png[29 + i] = char((crc >> (24 - 8 * i)) & 0xff);
    return png;
}

QByteArray jpegHeaderClaiming(quint16 w, quint16 h)
{
    QByteArray jpeg = jpegOf(photoLike(16, 16));
    // FF C0 starts the frame header of a baseline JPEG, so the source must not be progressive,
    // whose marker is FF C2. After the marker come two length bytes and one precision byte, which
    // puts the height at +5 and the width at +7, both big-endian.
    const qsizetype sof = jpeg.indexOf("\xff\xc0");
    jpeg[sof + 5] = char(h >> 8);
    jpeg[sof + 6] = char(h & 0xff);
    jpeg[sof + 7] = char(w >> 8);
    jpeg[sof + 8] = char(w & 0xff);
    return jpeg;
}

// One row of the LoadDamaged table: the bytes of the file and the exact error that loading it must
// give.
struct BadFileCase { const char *label; QByteArray bytes; qint16 code; };
class LoadDamaged : public ::testing::TestWithParam<BadFileCase> {};

TEST_P(LoadDamaged, GivesTheErrorOfItsKindAndKeepsTheOutput)
{
    const BadFileCase &c = GetParam();
    QTemporaryDir dir;
    const QString path = writeBytes(dir, u"bad.jpg"_qs, c.bytes);
    // The 3 by 3 picture and the format 77 are marks that no case would produce. If they survive
    // the call, a failed load has left both outputs as the caller had them.
    QImage out = flat(3, 3, Qt::red);
    FileInfo info;
    info.format = 77;
    EXPECT_EQ(PictureCodec::loadFile(path, 0, 0, out, info), c.code);
    EXPECT_EQ(out.size(), QSize(3, 3));
    EXPECT_EQ(info.format, 77);
}

// ReadError is for a known format whose data is incomplete, Unsupported for content that is not a
// readable format, and TooLarge for a side above 32767. An empty file counts as ReadError, not
// Unsupported.
INSTANTIATE_TEST_SUITE_P(Cases, LoadDamaged, ::testing::Values(
    BadFileCase{"EmptyFile", QByteArray(), ImxError::ReadError},
    BadFileCase{"TextFile", QByteArray("just some words, no picture\n"), ImxError::Unsupported},
    BadFileCase{"PcxFile", QByteArray("\x0a\x05\x01\x08\0\0\0\0\x0f\0\x0f\0", 12) + QByteArray(116, '\0'), ImxError::Unsupported},
    BadFileCase{"TruncatedJpeg", jpegOf(photoLike(64, 64)).left(600), ImxError::ReadError},
    BadFileCase{"TruncatedPng", encodeWithQt(photoLike(64, 64), "png").left(300), ImxError::ReadError},
    // Qt fills the missing rows of these two and reports success.
    BadFileCase{"TruncatedBmp", encodeWithQt(photoLike(64, 64), "bmp").left(9000), ImxError::ReadError},
    BadFileCase{"TruncatedGif", dataFile("corners_24x16.gif").left(60), ImxError::ReadError},
    BadFileCase{"PngWiderThan32767", pngHeaderClaiming(40000, 10), ImxError::TooLarge},
    BadFileCase{"JpegTallerThan32767", jpegHeaderClaiming(16, 40000), ImxError::TooLarge}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(LoadFile, MissingFolderAndBadNamesAreTheirOwnErrors)
{
    QTemporaryDir dir;
    QImage out;
    FileInfo info;
    EXPECT_EQ(PictureCodec::loadFile(dir.filePath(u"missing.jpg"_qs), 0, 0, out, info), ImxError::CantOpen);
    EXPECT_EQ(PictureCodec::loadFile(dir.path(), 0, 0, out, info), ImxError::CantOpen);
    // BadFileName covers names that can't be used at all: an empty one, one with an embedded zero,
    // and one of 5001 characters, beyond Linux's path limit of 4096 bytes.
    EXPECT_EQ(PictureCodec::loadFile(QString(), 0, 0, out, info), ImxError::BadFileName);
    EXPECT_EQ(PictureCodec::loadFile(dir.path() + u"/a\0b.jpg"_qs, 0, 0, out, info), ImxError::BadFileName);
    EXPECT_EQ(PictureCodec::loadFile(u"/"_qs + QString(5000, u'x'), 0, 0, out, info), ImxError::BadFileName);
    // The file is missing here too, yet the result is InvalidArgument and not CantOpen, so the
    // reduction must be checked before the file is opened. 4 is out of range; the damage test
    // below uses 0 to 3.
    EXPECT_EQ(PictureCodec::loadFile(dir.filePath(u"missing.jpg"_qs), 4, 0, out, info), ImxError::InvalidArgument);
}

TEST(LoadFile, UnreadableFileCantBeOpened)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, u"locked.jpg"_qs, jpegOf(photoLike(8, 8)));
    // QTemporaryDir makes a folder that only its owner can enter. It has to be opened up first, or
    // the other user would fail at the folder and the test would say nothing about the file's own
    // permissions.
    OrdinaryUser::openUpForOthers(dir.path());
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    // Permission bits don't stop the superuser, so the load runs through OrdinaryUser. The lambda
    // reports back by number, 0 when the expected code came.
    EXPECT_EQ(OrdinaryUser::run([&] {
                  QImage out;
                  FileInfo info;
                  return PictureCodec::loadFile(path, 0, 0, out, info) == ImxError::CantOpen ? 0 : 1;
              }), 0);
}

class LoadOddInput : public ::testing::TestWithParam<OddInputs::Case> {};

// A FIFO would block the open and /dev/zero would be read until memory ran out; a file that grows
// while it is read is not the picture that was asked for.
TEST_P(LoadOddInput, IsRefusedAtOnceWithinTheBudget)
{
    const OddInputs::Case &c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(c.label) + u".jpg"_qs);
    ASSERT_TRUE(OddInputs::make(c.kind, path, jpegOf(photoLike(64, 48))));
    OddInputs::GrowWhileRead grow(path);
    // The cap allows the default budget plus 1 GiB for the process itself, so a load that reads
    // without limit hits it instead of using up the machine's memory.
    OddInputs::AddressSpaceCap cap(ImxError::DefaultBudget + (qint64(1) << 30));
    QImage out;
    FileInfo info;
    // A growing file is an ordinary file that opens, so it fails only while being read; the other
    // kinds must be refused at opening.
    const qint16 expected = c.kind == OddInputs::Kind::Growing ? ImxError::ReadError : ImxError::CantOpen;
    EXPECT_EQ(PictureCodec::loadFile(path, 0, 0, out, info), expected);
    EXPECT_TRUE(out.isNull());
    if (c.kind == OddInputs::Kind::Growing) {
        // Confirms that the file did grow during the load; otherwise the ReadError could have
        // another cause.
        EXPECT_EQ(OddInputs::GrowWhileRead::grown(), 1);
        EXPECT_EQ(PictureCodec::readHeader(path, 0, info), ImxError::Ok) << "a header is read within the file";
        EXPECT_EQ(info.storedSize, QSize(64, 48));
    } else {
        EXPECT_EQ(PictureCodec::readHeader(path, 0, info), ImxError::CantOpen);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOddInput, ::testing::ValuesIn(OddInputs::kCases),
                         [](const auto &info) { return std::string(info.param.label); });

TEST(LoadFile, AFileLargerThanTheBudgetIsRefusedFromItsSize)
{
    QTemporaryDir dir;
    const QString path = writeBytes(dir, u"huge.jpg"_qs, jpegOf(photoLike(64, 48)));
    // Sparse: the file claims three times the budget and takes no room.
    const qint64 budget = qint64(16) << 20;
    // The file is now 48 MiB, with zeros after the JPEG's end. That is over the 16 MiB budget of
    // the first load but under the 64 MiB of the second, so the same file shows that the budget
    // alone decides.
    ASSERT_TRUE(QFile(path).resize(3 * budget));
    OddInputs::AddressSpaceCap cap(budget + (qint64(1) << 30));
    QImage out;
    FileInfo info;
    EXPECT_EQ(PictureCodec::loadFile(path, 0, 0, out, info, budget), ImxError::TooLarge);
    EXPECT_EQ(PictureCodec::loadFile(path, 0, 0, out, info, 4 * budget), ImxError::Ok) << "the picture is whole";
    EXPECT_EQ(out.size(), QSize(64, 48));
}

TEST(SaveFile, JpegAndLosslessFilesReadBack)
{
    QTemporaryDir dir;
    const QImage img = gradient(40, 30);
    const QString jpg = dir.filePath(u"out.jpg"_qs), png = dir.filePath(u"temp.png"_qs);
    ASSERT_EQ(PictureCodec::saveFile(img, jpg, PictureCodec::SaveJpeg, {}), ImxError::Ok);
    ASSERT_EQ(PictureCodec::saveFile(img, png, PictureCodec::SaveLossless, {}), ImxError::Ok);
    QImage back;
    FileInfo info;
    ASSERT_EQ(PictureCodec::loadFile(jpg, 0, 0, back, info), ImxError::Ok);
    EXPECT_EQ(info.format, PictureCodec::FormatJpeg);
    // JPEG is lossy, so one pixel within 3 is enough here, while the lossless PNG further down
    // must match the whole picture exactly.
    EXPECT_TRUE(near(back.pixel(20, 15), img.pixel(20, 15), 3));
    ASSERT_EQ(PictureCodec::loadFile(png, 0, 0, back, info), ImxError::Ok);
    EXPECT_EQ(info.format, PictureCodec::FormatPng);
    EXPECT_EQ(back, img);
}

TEST(SaveFile, ReplacesAnExistingFileWhole)
{
    QTemporaryDir dir;
    // The old file is far longer than an 8 by 8 JPEG. Writing over it without truncating would
    // leave a tail of x bytes, which the size limit and the end marker FF D9 would both reveal.
    const QString path = writeBytes(dir, u"out.jpg"_qs, QByteArray(100000, 'x'));
    ASSERT_EQ(PictureCodec::saveFile(flat(8, 8, Qt::blue), path, PictureCodec::SaveJpeg, {}), ImxError::Ok);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_LT(bytes.size(), 2000);
    EXPECT_TRUE(bytes.startsWith("\xff\xd8\xff"));
    EXPECT_TRUE(bytes.endsWith("\xff\xd9"));
    // The folder must hold the target and nothing else, so a temporary file left behind by saving
    // would fail here.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"out.jpg"_qs});
}

TEST(SaveFile, FailuresGiveTheirCodesAndLeaveNoFile)
{
    QTemporaryDir dir;
    const QImage img = flat(8, 8, Qt::blue);
    EXPECT_EQ(PictureCodec::saveFile(img, dir.filePath(u"no/such/folder/out.jpg"_qs), PictureCodec::SaveJpeg, {}),
              ImxError::CantCreate);
    EXPECT_EQ(PictureCodec::saveFile(img, QString(), PictureCodec::SaveJpeg, {}), ImxError::BadFileName);
    // 3 is not a kind that saveFile can write. The call must fail on that number and leave no
    // out.gif, as the empty folder at the end confirms.
    EXPECT_EQ(PictureCodec::saveFile(img, dir.filePath(u"out.gif"_qs), 3, {}), ImxError::Unsupported);
    EXPECT_EQ(PictureCodec::saveFile(QImage(), dir.filePath(u"out.jpg"_qs), PictureCodec::SaveJpeg, {}),
              ImxError::NoPicture);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(SaveFile, ReadOnlyFolderCantCreate)
{
    QTemporaryDir dir;
    OrdinaryUser::openUpForOthers(dir.path());
    QDir(dir.path()).mkdir(u"locked"_qs);
    // Others may list and enter the folder but not write to it, so the path can be reached and
    // creating the file is the step that fails.
    QFile::setPermissions(dir.filePath(u"locked"_qs), QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther);
    const QString path = dir.filePath(u"locked/out.jpg"_qs);
    EXPECT_EQ(OrdinaryUser::run([&] {
                  return PictureCodec::saveFile(flat(4, 4, Qt::red), path, PictureCodec::SaveJpeg, {}) == ImxError::CantCreate
                             ? 0 : 1;
              }), 0);
}

TEST(Memory, EncodedBlockLoadsBackWithItsSize)
{
    QByteArray block;
    ASSERT_EQ(PictureCodec::encode(corners(32, 32), PictureCodec::SaveJpeg, {}, block), ImxError::Ok);
    QImage out;
    FileInfo info;
    // One halving turns 32 by 32 into 16 by 16, while fileSize still counts the encoded bytes of
    // the block.
    ASSERT_EQ(PictureCodec::loadData(block, 1, 0, out, info), ImxError::Ok);
    EXPECT_EQ(out.size(), QSize(16, 16));
    EXPECT_EQ(info.fileSize, block.size());
    EXPECT_EQ(PictureCodec::loadData(block.left(block.size() / 3), 0, 0, out, info), ImxError::ReadError);
}

TEST(Memory, RandomlyDamagedBlocksFailCleanly)
{
    // Bytes overwritten anywhere after the signature: every load either works or reports a code.
    QByteArray jpeg;
    JpegCodec::EncodeParams progressive;
    progressive.progressive = true;
    ASSERT_EQ(PictureCodec::encode(photoLike(48, 40), PictureCodec::SaveJpeg, progressive, jpeg), 0);
    const QByteArray png = encodeWithQt(photoLike(48, 40), "png");
    const QByteArray bmp = encodeWithQt(photoLike(48, 40), "bmp");
    quint32 seed = 12345;
    // A fixed seed makes every run damage the same bytes, so a failure can be repeated. The
    // sequence runs on through all the formats, so adding or moving one changes the damage done to
    // those after it. The low 8 bits are dropped because they repeat quickly in this kind of
    // generator.
    auto next = [&seed] { seed = seed * 1103515245u + 12345u; return seed >> 8; };
    // Tagged with an orientation and a colour profile, so that damage reaches their readers too.
    const QByteArray tagged = JpegProbe::withSegment(
        JpegProbe::withSegment(jpeg, 0xE1, JpegProbe::exifPayload(6)), 0xE2,
        QByteArray("ICC_PROFILE\0\x01\x01", 14) + QColorSpace(QColorSpace::DisplayP3).iccProfile());
    const QByteArray arithmetic = JpegProbe::encodeArithmetic(photoLike(48, 40), false);
    for (const QByteArray &good : {jpeg, png, bmp, dataFile("corners_24x16.gif"), tagged, arithmetic, tgaCorners()}) {
        for (int round = 0; round < 300; ++round) {
            QByteArray bad = good;
            // Each round overwrites one to four bytes and also varies the reduction: round 6
            // changes up to 3 bytes and loads with reduction 2. Offsets run from 4 to the last
            // byte, so the first four stay intact and the format can still be recognised.
            for (int n = 0; n < 1 + round % 4; ++n)
                bad[4 + int(next() % quint32(bad.size() - 4))] = char(next() & 0xff);
            QImage out;
            FileInfo info;
            const qint16 code = PictureCodec::loadData(bad, round % 4, 0, out, info);
            EXPECT_TRUE(code == 0 || code == ImxError::ReadError || code == ImxError::Unsupported || code == ImxError::TooLarge)
                << code;
            // out starts null in each round, so it must hold a picture exactly when the load
            // reports success.
            EXPECT_EQ(code == 0, !out.isNull());
        }
    }
}
