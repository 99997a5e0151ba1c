/*
 * Checks that loading a picture gives upright sRGB pixels, and that reading only the header
 * reports the same facts as a full load. The tests build small files in memory, through Qt's
 * writers, by putting segments into a JPEG or with the TGA writer here, and pass them to
 * PictureCodec as bytes or as files in a temporary directory. Results are judged by the four
 * corner colours, by sizes and by the FileInfo that comes back. The expected pictures come from Qt
 * or from the unencoded source, so the codec is not compared with itself.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QTransform>

#include "Corners.h"
#include "JpegProbe.h"
#include "PictureFiles.h"
#include "platform/imaging/ExifOrientation.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PictureCodec.h"
#include "testsupport/ImageMakers.h"

using namespace TestImages;
using namespace Corners;
using PictureCodec::FileInfo;

namespace {

using PictureFiles::writeBytes;

// The check for an empty result is an EXPECT because the fatal ASSERT macros return without a
// value and so cannot stand in a function that returns one. The test goes on with the empty array
// after reporting it.
QByteArray withQt(const QImage &img, const char *format, QImageIOHandler::Transformations turn = {})
{
    const QByteArray bytes = PictureFiles::encodeWithQt(img, format, turn);
    EXPECT_FALSE(bytes.isEmpty());
    return bytes;
}

using PictureFiles::jpegOf;

// The upright picture as a camera turned by the orientation would have stored it, made with
// Qt's transforms so that the code under test does not build its own fixtures.
QImage storedFor(const QImage &up, int orientation)
{
    switch (orientation) {
    case 2: return up.mirrored(true, false);
    case 3: return up.mirrored(true, true);
    case 4: return up.mirrored(false, true);
    case 5: return up.transformed(QTransform(0, 1, 1, 0, 0, 0));      // transposed
    case 6: return up.transformed(QTransform().rotate(-90));          // shown turned clockwise
    case 7: return up.transformed(QTransform(0, -1, -1, 0, 0, 0));    // transposed the other way
    case 8: return up.transformed(QTransform().rotate(90));
    default: return up;
    }
}

// Qt's writer names the turn to apply on reading, as the orientation does.
QImageIOHandler::Transformations qtTransformation(int orientation)
{
    using T = QImageIOHandler;
    // Indexed directly by the orientation, so entry 0 is only a filler and the argument must lie
    // between 0 and 8. Orientation 6 gives TransformationRotate90, the clockwise turn that undoes
    // the one storedFor makes with rotate(-90).
    const T::Transformations table[] = {T::TransformationNone, T::TransformationNone, T::TransformationMirror,
                                        T::TransformationRotate180, T::TransformationFlip,
                                        T::TransformationFlipAndRotate90, T::TransformationRotate90,
                                        T::TransformationMirrorAndRotate90, T::TransformationRotate270};
    return table[orientation];
}

} // namespace

struct OrientationCase { const char *label; int orientation; bool bigEndian; };
class LoadOrientation : public ::testing::TestWithParam<OrientationCase> {};

// Runs one orientation through two containers: the JPEG carries it in an Exif segment in the byte
// order of the case, the TIFF through Qt's writer. Both must come out like the picture that
// storedFor started from.
TEST_P(LoadOrientation, StandsThePictureUprightWithItsCornersInPlace)
{
    const OrientationCase &c = GetParam();
    const QImage up = corners(32, 16);
    const QImage stored = storedFor(up, c.orientation);
    // Orientations 5 to 8 exchange width and height, so their fixture is 16 x 32 and the others
    // stay 32 x 16. This catches a wrong fixture before the codec is blamed for it.
    ASSERT_EQ(stored.size(), ExifOrientation::swapsSides(c.orientation) ? QSize(16, 32) : QSize(32, 16));
    struct File { const char *kind; QByteArray bytes; };
    const File files[] = {
        {"jpeg", JpegProbe::withSegment(jpegOf(stored), 0xE1, JpegProbe::exifPayload(c.orientation, c.bigEndian))},
        {"tiff", withQt(stored, "tiff", qtTransformation(c.orientation))},
    };
    for (const File &f : files) {
        SCOPED_TRACE(f.kind);
        QImage out;
        FileInfo info;
        ASSERT_EQ(PictureCodec::loadData(f.bytes, 0, 0, out, info), ImxError::Ok);
        EXPECT_EQ(out.size(), up.size());
        EXPECT_EQ(info.storedSize, up.size());
        // The orientation found in the file is still reported after the pixels have been turned,
        // while storedSize is given as seen upright. A caller must therefore not turn the picture
        // again on the strength of this field.
        EXPECT_EQ(info.orientation, c.orientation);
        // Corners come in the order top left, top right, bottom left, bottom right, so a mirrored
        // picture and a turned one fail differently even where their sizes agree. The tolerance of
        // 8 leaves room for JPEG loss.
        const auto got = colours(out), want = colours(up);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(near(got[size_t(k)], want[size_t(k)], 8)) << k << std::hex << " " << got[size_t(k)];
        // A reduced load turns the reduced picture.
        ASSERT_EQ(PictureCodec::loadData(f.bytes, 1, 0, out, info), ImxError::Ok);
        // Reduction 1 halves the sides, 32 x 16 to 16 x 8, but storedSize keeps describing the
        // whole picture.
        EXPECT_EQ(out.size(), up.size() / 2);
        EXPECT_EQ(info.storedSize, up.size());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOrientation, ::testing::Values(
    OrientationCase{"Upright", 1, true},
    OrientationCase{"Mirrored", 2, false},
    OrientationCase{"TurnedHalf", 3, true},
    OrientationCase{"Flipped", 4, false},
    OrientationCase{"Transposed", 5, true},
    OrientationCase{"TurnedClockwise", 6, false},
    OrientationCase{"Transversed", 7, true},
    OrientationCase{"TurnedCounterClockwise", 8, true}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(ExifOrientation, DamagedOrStrangeDirectoriesCountAsUpright)
{
    // The payload is 6 bytes of Exif signature, 8 of TIFF header, 2 of entry count and then a
    // 12-byte entry, which therefore starts at byte 16. The patches below hit the low byte of
    // big-endian fields, so they depend on the byte order that exifPayload uses by default.
    const QByteArray good = JpegProbe::exifPayload(6);
    auto u8 = [](const QByteArray &b) { return reinterpret_cast<const uchar *>(b.constData()); };
    QByteArray longValue = good, wrongValue = good, farDirectory = good, manyEntries = good;
    longValue[6 + 8 + 2 + 3] = 4;           // the entry's type: LONG instead of SHORT
    wrongValue[6 + 8 + 2 + 9] = 9;          // orientation 9
    farDirectory[6 + 7] = char(0x7f);       // directory offset past the end
    manyEntries[6 + 8 + 1] = char(0xff);    // 255 entries in a block that holds one
    EXPECT_EQ(ExifOrientation::fromApp1(u8(good), size_t(good.size())), 6);
    // A count that is too large is no reason to give up: the one entry really present is still
    // found and used.
    EXPECT_EQ(ExifOrientation::fromApp1(u8(manyEntries), size_t(manyEntries.size())), 6);
    // Cutting at 20 bytes keeps only the tag and type of the entry, without its count and value.
    // The bare signature needs its length of 8 spelled out, since the zero bytes would otherwise
    // end the string early.
    for (const QByteArray &bad : {longValue, wrongValue, farDirectory, good.left(20), QByteArray("Exif\0\0MM", 8),
                                  QByteArray("XMP stuff")})
        EXPECT_EQ(ExifOrientation::fromApp1(u8(bad), size_t(bad.size())), 1);
}

struct ColourCase { const char *label; bool jpeg; int tolerance; };
class LoadColourSpace : public ::testing::TestWithParam<ColourCase> {};

// A flat Display P3 colour: the load must give its sRGB equivalent, not the stored numbers.
TEST_P(LoadColourSpace, ConvertsATaggedPictureToSrgb)
{
    const ColourCase &c = GetParam();
    // Setting the colour space only labels the numbers, while the conversion below on a copy
    // changes them. That gives a reference made by Qt alone.
    QImage p3 = flat(16, 16, QColor(200, 100, 50));
    p3.setColorSpace(QColorSpace::DisplayP3);
    QImage expected = p3;
    expected.convertToColorSpace(QColorSpace::SRgb);
    const QRgb want = expected.pixel(8, 8);
    // If the two colours lay too close together, a load that ignored the profile would pass as
    // well. Three times the tolerance, 3 for PNG and 9 for JPEG, keeps the two outcomes apart.
    ASSERT_FALSE(near(want, qRgb(200, 100, 50), 3 * c.tolerance)) << "the conversion must show";

    QByteArray bytes;
    if (c.jpeg) {
        // The JPEG is made from an untagged picture with the same numbers, and the profile is
        // added as an APP2 segment. Its 14-byte prefix is the signature with its closing zero,
        // then chunk number 1 and chunk count 1.
        const QByteArray icc = QColorSpace(QColorSpace::DisplayP3).iccProfile();
        bytes = JpegProbe::withSegment(jpegOf(flat(16, 16, QColor(200, 100, 50))), 0xE2,
                                       QByteArray("ICC_PROFILE\0\x01\x01", 14) + icc);
    } else {
        bytes = withQt(p3, "png");
    }
    QImage out;
    FileInfo info;
    ASSERT_EQ(PictureCodec::loadData(bytes, 0, 0, out, info), ImxError::Ok);
    EXPECT_TRUE(near(out.pixel(8, 8), want, c.tolerance)) << std::hex << out.pixel(8, 8) << " " << want;
    // The result carries no colour space, so code further on must take the numbers as sRGB and has
    // no tag left to convert by a second time.
    EXPECT_FALSE(out.colorSpace().isValid());
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadColourSpace, ::testing::Values(
    ColourCase{"Png", false, 1},
    ColourCase{"JpegWithEmbeddedProfile", true, 3}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(LoadColourSpace, SrgbAndUntaggedPicturesKeepTheirNumbers)
{
    const QImage plain = gradient(24, 16);
    QImage srgb = plain;
    srgb.setColorSpace(QColorSpace::SRgb);
    for (const QByteArray &bytes : {withQt(plain, "png"), withQt(srgb, "png")}) {
        QImage out;
        FileInfo info;
        ASSERT_EQ(PictureCodec::loadData(bytes, 0, 0, out, info), ImxError::Ok);
        // The whole picture is compared without tolerance, so even a conversion from sRGB to sRGB
        // that rounds one value differently would fail.
        EXPECT_EQ(out, plain);
    }
}

namespace {

// Describes one variant of TGA for tgaOf to write. The identification text may hold at most 255
// bytes, because the header stores its length in a single byte.
struct TgaKind
{
    int type = 2;            // 2 true colour, 3 grey, 10 and 11 their run-length forms
    int depth = 24;
    bool topDown = false;
    bool rightToLeft = false;
    QByteArray id;
    bool footer = false;
};

void appendPixel(QByteArray &out, QRgb p, const TgaKind &k)
{
    switch (k.depth) {
    case 8: out.append(char(qGray(p))); break;
    case 16: {
        // Five bits for each colour under a top bit that is set, written low byte first. Pure red
        // gives 255 >> 3 = 31, then 31 << 10 = 0x7C00, and with the top bit 0xFC00, so the bytes
        // are 00 FC.
        const int v = 0x8000 | (qRed(p) >> 3) << 10 | (qGreen(p) >> 3) << 5 | qBlue(p) >> 3;
        out.append(char(v & 0xff)).append(char(v >> 8));
        break;
    }
    case 24: out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))); break;
    default: out.append(char(qBlue(p))).append(char(qGreen(p))).append(char(qRed(p))).append(char(0xff)); break;
    }
}

// A TGA as the format lays it out: header, identification field, pixels row by row from the
// origin corner the descriptor names, run-length packets of at most 128 pixels that may run
// across rows.
QByteArray tgaOf(const QImage &img, const TgaKind &k)
{
    // Fields not set below stay zero, which means no colour map and an origin of 0, 0. Width and
    // height are stored low byte first.
    QByteArray t(18, '\0');
    t[0] = char(k.id.size());
    t[2] = char(k.type);
    t[12] = char(img.width() & 0xff);
    t[13] = char(img.width() >> 8);
    t[14] = char(img.height() & 0xff);
    t[15] = char(img.height() >> 8);
    t[16] = char(k.depth);
    // Bits 0x20 and 0x10 name the corner where the pixels start, and the low bits count the alpha
    // bits of a pixel: 8 at depth 32, 1 at depth 16. They must agree with the order in which the
    // pixels are gathered below.
    t[17] = char((k.topDown ? 0x20 : 0) | (k.rightToLeft ? 0x10 : 0) | (k.depth == 32 ? 8 : k.depth == 16 ? 1 : 0));
    t.append(k.id);
    QList<QRgb> pixels;
    // Puts the pixels in file order first, so that the packing below need not know about
    // directions. Bottom-up with 20 rows, the first row gathered is row 19.
    for (int r = 0; r < img.height(); ++r)
        for (int c = 0; c < img.width(); ++c)
            pixels.append(img.pixel(k.rightToLeft ? img.width() - 1 - c : c, k.topDown ? r : img.height() - 1 - r));
    const bool rle = k.type >= 9;
    for (qsizetype i = 0; i < pixels.size();) {
        if (!rle) {
            appendPixel(t, pixels[i++], k);
            continue;
        }
        qsizetype run = 1;
        // The low seven bits of a packet's first byte hold the run length minus one, hence the
        // limit of 128, which is written as 0xFF. The limit on i + run keeps the comparison inside
        // the list.
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run > 1) {
            t.append(char(0x80 | (run - 1)));
            appendPixel(t, pixels[i], k);
            i += run;
        } else {
            t.append(char(0));   // a raw packet of one
            appendPixel(t, pixels[i++], k);
        }
    }
    // The footer is 26 bytes: two 4-byte offsets, zero because there is no extension or developer
    // area, then the 17 characters of the signature and a closing zero.
    if (k.footer)
        t.append(QByteArray(8, '\0')).append("TRUEVISION-XFILE.").append('\0');
    return t;
}

TgaKind kind(int type, int depth, bool topDown, bool rightToLeft, const char *id, bool footer)
{
    TgaKind k;
    k.type = type;
    k.depth = depth;
    k.topDown = topDown;
    k.rightToLeft = rightToLeft;
    k.id = id;
    k.footer = footer;
    return k;
}

} // namespace

struct TgaCase { const char *label; TgaKind kind; };
class LoadTgaKinds : public ::testing::TestWithParam<TgaCase> {};

TEST_P(LoadTgaKinds, ReadsThePixelsTheRightWayUp)
{
    const TgaCase &c = GetParam();
    const QImage up = corners(150, 20);   // rows longer than one packet
    QTemporaryDir dir;
    // The name says nothing: the content does.
    const QString path = writeBytes(dir, u"picture.dat"_qs, tgaOf(up, c.kind));
    QImage out;
    FileInfo info;
    ASSERT_EQ(PictureCodec::loadFile(path, 0, 0, out, info), ImxError::Ok);
    EXPECT_EQ(info.format, PictureCodec::FormatTga);
    EXPECT_EQ(info.colorDepth, c.kind.depth);
    EXPECT_EQ(out.size(), up.size());
    const auto got = colours(out), want = colours(up);
    for (int k = 0; k < 4; ++k) {
        // Grey files hold only qGray of each pixel, so the expected corner is that value in all
        // three channels: pure red becomes 255 * 11 / 32 = 87. The comparison is exact at 16 bits
        // too, so new corner colours would have to survive the cut to five bits.
        const QRgb w = c.kind.depth == 8 ? qRgb(qGray(want[size_t(k)]), qGray(want[size_t(k)]), qGray(want[size_t(k)]))
                                         : want[size_t(k)];
        EXPECT_EQ(got[size_t(k)], w) << k;
    }
    FileInfo header;
    ASSERT_EQ(PictureCodec::readHeader(path, 0, header), ImxError::Ok);
    EXPECT_EQ(header.storedSize, up.size());
    EXPECT_EQ(header.format, PictureCodec::FormatTga);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadTgaKinds, ::testing::Values(
    TgaCase{"BottomUp", kind(2, 24, false, false, "", false)},
    TgaCase{"TopDown", kind(2, 24, true, false, "", false)},
    TgaCase{"RightToLeftWithFooter", kind(2, 32, false, true, "", true)},
    TgaCase{"IdentificationField", kind(2, 24, false, false, "made by a test, with a comment", false)},
    TgaCase{"IdentificationFieldTopDown", kind(2, 32, true, false, "x", true)},
    TgaCase{"SixteenBits", kind(2, 16, true, false, "", false)},
    TgaCase{"RunLength", kind(10, 24, false, false, "id", false)},
    TgaCase{"RunLengthTopDown", kind(10, 32, true, false, "", true)},
    TgaCase{"Grey", kind(3, 8, false, false, "", false)},
    TgaCase{"GreyRunLength", kind(11, 8, true, false, "", false)}),
    [](const auto &info) { return std::string(info.param.label); });

// A file cut to two thirds still has a valid header, so the run-length decoder is what must notice
// the end of the data. The GIF under a .tga name shows that the content decides the format, not
// the ending.
TEST(LoadTgaKinds, CutRunLengthDataIsDamagedAndAGifNamedTgaIsAGif)
{
    QTemporaryDir dir;
    const QByteArray rle = tgaOf(photoLike(40, 30), kind(10, 24, false, false, "", false));
    QImage out;
    FileInfo info;
    EXPECT_EQ(PictureCodec::loadFile(writeBytes(dir, u"cut.tga"_qs, rle.left(rle.size() * 2 / 3)), 0, 0, out, info),
              ImxError::ReadError);
    // The path is joined from adjacent literals at compile time, so IMAGING_TEST_DATA must be
    // defined as a string literal by the build.
    QFile gif(QStringLiteral(IMAGING_TEST_DATA "/corners_24x16.gif"));
    ASSERT_TRUE(gif.open(QIODevice::ReadOnly));
    ASSERT_EQ(PictureCodec::loadFile(writeBytes(dir, u"picture.tga"_qs, gif.readAll()), 0, 0, out, info), ImxError::Ok);
    EXPECT_EQ(info.format, PictureCodec::FormatGif);
    EXPECT_EQ(colours(out)[0], kRed);
}

TEST(ReadHeader, FindsTheFrameHeaderBehindEightMegabytesOfMetadata)
{
    const QImage stored = corners(64, 40);
    QByteArray jpeg = jpegOf(stored);
    // The orientation comes last, behind 128 full segments of other metadata.
    jpeg = JpegProbe::withSegment(jpeg, 0xE1, JpegProbe::exifPayload(6));
    // 65533 bytes is the most one segment can hold, as its 16-bit length also counts its own two
    // bytes. With marker and length a segment takes 65537 bytes, and 128 of them make 8388736,
    // just over the 8388608 of 8 MB.
    for (int i = 0; i < 128; ++i)
        jpeg = JpegProbe::withSegment(jpeg, 0xED, QByteArray(65533, char('a' + i % 26)));
    ASSERT_GT(jpeg.size(), 8 << 20);
    QTemporaryDir dir;
    const QString path = writeBytes(dir, u"big-metadata.jpg"_qs, jpeg);
    FileInfo header;
    ASSERT_EQ(PictureCodec::readHeader(path, 0, header), ImxError::Ok);
    // The stored frame is 64 x 40, and orientation 6 swaps its sides. The load at reduction 2
    // below then gives a quarter of that, 10 x 16.
    EXPECT_EQ(header.storedSize, QSize(40, 64));
    EXPECT_EQ(header.orientation, 6);
    EXPECT_EQ(header.format, PictureCodec::FormatExifJpeg);
    EXPECT_EQ(header.colorDepth, 24);
    EXPECT_EQ(header.fileSize, jpeg.size());
    QImage out;
    FileInfo loaded;
    ASSERT_EQ(PictureCodec::loadFile(path, 2, 0, out, loaded), ImxError::Ok);
    EXPECT_EQ(out.size(), QSize(10, 16));
    EXPECT_EQ(loaded.storedSize, header.storedSize);
}

TEST(ReadHeader, TellsWhatALoadWouldWithoutDecoding)
{
    QTemporaryDir dir;
    struct Case { const char *label; QByteArray bytes; };
    const Case cases[] = {
        {"png", withQt(corners(30, 20), "png")},
        {"bmp", withQt(corners(30, 20), "bmp")},
        {"tiffTurned", withQt(corners(30, 20), "tiff", QImageIOHandler::TransformationRotate90)},
        {"tiffLzw", [] {
             QByteArray b;
             QBuffer buffer(&b);
             buffer.open(QIODevice::WriteOnly);
             QImageWriter w(&buffer, "tiff");
             w.setCompression(1);
             w.write(corners(30, 20));
             return b;
         }()},
        {"gif", [] {
             QFile f(QStringLiteral(IMAGING_TEST_DATA "/corners_24x16.gif"));
             return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
         }()},
        {"jpeg", jpegOf(corners(30, 20))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The same name without an ending is written again for each case, so nothing but the
        // content can tell the format.
        const QString path = writeBytes(dir, u"file"_qs, c.bytes);
        FileInfo header, loaded;
        QImage out;
        ASSERT_EQ(PictureCodec::readHeader(path, 0, header), ImxError::Ok);
        ASSERT_EQ(PictureCodec::loadFile(path, 0, 0, out, loaded), ImxError::Ok);
        EXPECT_EQ(header.format, loaded.format);
        EXPECT_EQ(header.storedSize, loaded.storedSize);
        EXPECT_EQ(header.orientation, loaded.orientation);
        EXPECT_EQ(header.colorDepth, loaded.colorDepth);
        EXPECT_EQ(header.fileSize, loaded.fileSize);
    }
    FileInfo info;
    EXPECT_EQ(PictureCodec::readHeader(dir.filePath(u"missing.png"_qs), 0, info), ImxError::CantOpen);
    // Text is not recognised as any format and gives Unsupported, while the JPEG cut to 100 bytes
    // is recognised but ends too soon and gives ReadError.
    EXPECT_EQ(PictureCodec::readHeader(writeBytes(dir, u"text.txt"_qs, "not a picture at all"), 0, info),
              ImxError::Unsupported);
    EXPECT_EQ(PictureCodec::readHeader(writeBytes(dir, u"cut.jpg"_qs, jpegOf(corners(30, 20)).left(100)), 0, info),
              ImxError::ReadError);
    // A colour-mapped TGA (two map entries of 24 bits, 4 x 2 pixels of 8 bits) is not read here.
    QByteArray mapped(18, '\0');
    // The appended 14 bytes are the 2 map entries of 3 bytes and the 8 one-byte pixels. The file
    // is thus complete, and the refusal comes from its kind and not from missing data.
    mapped[1] = 1;
    mapped[2] = 1;
    mapped[5] = 2;
    mapped[7] = 24;
    mapped[12] = 4;
    mapped[14] = 2;
    mapped[16] = 8;
    mapped += QByteArray(6 + 8, '\0');
    const QString mappedPath = writeBytes(dir, u"mapped.tga"_qs, mapped);
    QImage out;
    EXPECT_EQ(PictureCodec::readHeader(mappedPath, 0, info), ImxError::Unsupported);
    EXPECT_EQ(PictureCodec::loadFile(mappedPath, 0, 0, out, info), ImxError::Unsupported);
}
