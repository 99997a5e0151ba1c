/*
 * Checks the JPEG encoder and decoder from both ends. What the encoder writes is read back with
 * libjpeg directly, and files the program does not write itself are made with libjpeg and given to
 * the decoder. The later tests decode the same bytes twice, once the plain way and once in strips
 * or by scans on several threads, and want equal codes and equal pixels. Several tests start with
 * a marked output, since a failed call must leave it as it was.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QImage>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "JpegProbe.h"
#include "PictureFiles.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/JpegScans.h"
#include "testsupport/ImageMakers.h"

using namespace TestImages;

namespace {

// Starts at full size unless a reduction is given. The output goes straight to the decoder, so a
// test can fill it first and see whether a failure touched it.
qint16 decodeBytes(const QByteArray &bytes, QImage &out, int reduction = 0, JpegCodec::Info *info = nullptr)
{
    return JpegCodec::decode(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()),
                             reduction, out, info);
}

JpegCodec::EncodeParams params(int lum, int chrom, int sub, bool progressive)
{
    JpegCodec::EncodeParams p;
    p.lumFactor = lum;
    p.chromFactor = chrom;
    p.subSampling = sub;
    p.progressive = progressive;
    return p;
}

} // namespace

// The scale in per cent is twice the factor. Factor 0 would thus give zeros, which cannot serve as
// divisors, and each entry is raised to 1 instead.
TEST(JpegQuantTable, FactorsScaleTheStandardTablesWithBaselineLimits)
{
    const auto ones = JpegCodec::quantTable(false, 0);
    for (quint16 q : ones)
        EXPECT_EQ(q, 1);
    // Factor 50 is the 100 % scale: the standard tables themselves.
    EXPECT_EQ(JpegCodec::quantTable(false, 50)[0], 16);
    // The last entry is the standard table's 99. At factor 255 it would become 99 x 5.1 = 505,
    // which no longer fits the 8 bits of a baseline table.
    EXPECT_EQ(JpegCodec::quantTable(false, 50)[63], 99);
    EXPECT_EQ(JpegCodec::quantTable(true, 50)[0], 17);
    EXPECT_EQ(JpegCodec::quantTable(true, 25)[0], 9);    // 17 x 50 % rounds to 9
    EXPECT_EQ(JpegCodec::quantTable(false, 255)[0], 82); // 16 x 510 %
    EXPECT_EQ(JpegCodec::quantTable(false, 255)[63], 255);   // capped for baseline
}

TEST(JpegEncode, WritesTheTablesSamplingAndProgressionAsked)
{
    const QImage img = photoLike(64, 48);
    struct Case { int lum, chrom, sub; bool progressive; int lumH, lumV; };
    // Sub-sampling 0, 1 and 2 stand for luminance sampled 1 x 1, 2 x 1 and 2 x 2 against the
    // chroma. The last case also takes both factors to the ends of their range.
    for (const Case &c : {Case{10, 40, 0, false, 1, 1}, Case{30, 30, 1, true, 2, 1}, Case{0, 255, 2, false, 2, 2}}) {
        SCOPED_TRACE(c.sub);
        const JpegProbe::Header h = JpegProbe::read(PictureFiles::jpegOf(img, params(c.lum, c.chrom, c.sub, c.progressive)));
        ASSERT_TRUE(h.ok);
        EXPECT_EQ(h.width, 64);
        EXPECT_EQ(h.height, 48);
        EXPECT_EQ(h.samp[0][0], c.lumH);
        EXPECT_EQ(h.samp[0][1], c.lumV);
        EXPECT_EQ(h.samp[1][0], 1);
        EXPECT_EQ(h.samp[2][1], 1);
        EXPECT_EQ(h.progressive, c.progressive);
        // The probe gives its tables in natural order, as quantTable does, so they can be compared
        // entry by entry. Table 0 belongs to the luminance and table 1 to the chroma.
        EXPECT_EQ(h.quant[0], JpegCodec::quantTable(false, c.lum));
        EXPECT_EQ(h.quant[1], JpegCodec::quantTable(true, c.chrom));
    }
}

TEST(JpegEncode, HigherFactorsGiveSmallerFiles)
{
    const QImage img = photoLike(128, 96);
    // Both files use the same picture and sampling, so the factors alone account for the
    // difference in size.
    const qsizetype fine = PictureFiles::jpegOf(img, params(5, 5, 2, false)).size();
    const qsizetype coarse = PictureFiles::jpegOf(img, params(80, 80, 2, false)).size();
    EXPECT_LT(coarse, fine);
}

TEST(JpegEncode, RejectsBadSubSamplingAndNullPicture)
{
    // Filled beforehand, because a refused call must not even clear the output.
    QByteArray out = "kept";
    EXPECT_EQ(JpegCodec::encode(photoLike(8, 8), params(0, 0, 3, false), out), ImxError::InvalidArgument);
    EXPECT_EQ(JpegCodec::encode(QImage(), {}, out), ImxError::NoPicture);
    EXPECT_EQ(out, QByteArray("kept"));
}

TEST(JpegRoundTrip, KeepsColoursAndOrientation)
{
    const QImage img = corners(32, 32);
    for (bool progressive : {false, true}) {
        QImage back;
        JpegCodec::Info info;
        // Factors of 0 quantise by 1, so what little error remains comes from rounding and colour
        // conversion, and a tolerance of 6 is enough.
        ASSERT_EQ(decodeBytes(PictureFiles::jpegOf(img, params(0, 0, 0, progressive)), back, 0, &info), ImxError::Ok);
        EXPECT_EQ(back.format(), QImage::Format_RGB32);
        EXPECT_EQ(info.progressive, progressive);
        EXPECT_EQ(info.components, 3);
        EXPECT_TRUE(near(back.pixel(2, 2), qRgb(255, 0, 0), 6));
        EXPECT_TRUE(near(back.pixel(29, 2), qRgb(0, 255, 0), 6));
        EXPECT_TRUE(near(back.pixel(2, 29), qRgb(0, 0, 255), 6));
        EXPECT_TRUE(near(back.pixel(29, 29), qRgb(255, 255, 0), 6));
    }
}

// Decoding while encoding gives exactly what the two steps give: the same bytes and pixels, also
// for outputs of many chunks and progressive ones; a failing step changes neither output.
TEST(JpegEncodeAndDecode, GivesWhatEncodeThenDecodeGive)
{
    // Large baseline pictures are encoded in strips on several threads (4:4:4 and 4:2:2 also read
    // back in strips); small and progressive ones in one piece.
    for (const auto &[size, p] : {std::pair{QSize(1200, 900), params(3, 4, 0, false)}, std::pair{QSize(1250, 1003), params(3, 4, 1, false)},
                                  std::pair{QSize(1203, 1001), params(3, 4, 2, false)}, std::pair{QSize(61, 37), params(30, 60, 2, true)}}) {
        const QImage img = photoLike(size.width(), size.height());
        const QByteArray bytes = PictureFiles::jpegOf(img, p);
        QImage back;
        ASSERT_EQ(decodeBytes(bytes, back, 0, nullptr), ImxError::Ok);
        QByteArray out;
        QImage decoded;
        JpegCodec::Info info;
        ASSERT_EQ(JpegCodec::encodeAndDecode(img, p, out, decoded, &info), ImxError::Ok);
        // The strips are written on several threads, yet the bytes must not depend on how the work
        // was shared out.
        EXPECT_EQ(out, bytes);
        EXPECT_EQ(decoded, back);
        // Of the four sizes only 61 x 37 is not above 1000 wide, so it alone must come without a
        // restart interval.
        EXPECT_EQ(bytes.contains("\xff\xdd\x00\x04"), size.width() > 1000);   // the strips' restart interval
        EXPECT_EQ(info.progressive, p.progressive);
        EXPECT_EQ(QSize(info.width, info.height), size);
        // Every row, the strips' seams included, is the picture's own within the compression.
        int worst = 0;
        // Seams run along rows, so no row is left out, while every seventh column will do. As 7
        // and 8 share no factor, these columns still fall on each position within a block.
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); x += 7) {
                const QRgb a = img.pixel(x, y), b = decoded.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
            }
        // The progressive case uses the much coarser factors 30 and 60, so it is allowed a larger
        // error.
        EXPECT_LE(worst, p.progressive ? 40 : 24) << size.width();
    }
    // Both outputs are marked, then three calls fail in turn. In the last one the picture itself
    // can be encoded and only the decoding exceeds its budget, yet the encoded bytes must not come
    // out either.
    QByteArray out = "kept";
    QImage decoded = corners(4, 4);
    EXPECT_EQ(JpegCodec::encodeAndDecode(photoLike(8, 8), params(0, 0, 3, false), out, decoded), ImxError::InvalidArgument);
    EXPECT_EQ(JpegCodec::encodeAndDecode(QImage(), {}, out, decoded), ImxError::NoPicture);
    // The decoder's budget: the picture alone is too much.
    EXPECT_EQ(JpegCodec::encodeAndDecode(photoLike(300, 200), {}, out, decoded, nullptr, 1000), ImxError::TooLarge);
    EXPECT_EQ(out, QByteArray("kept"));
    EXPECT_EQ(decoded, corners(4, 4));
}

struct ReductionCase { const char *label; int width, height, reduction, expectedW, expectedH; };
class JpegReduction : public ::testing::TestWithParam<ReductionCase> {};

TEST_P(JpegReduction, DecodesAtOneOverTwoToTheReduction)
{
    // Sides are divided by two to the reduction and rounded up: 65 / 4 = 16.25 gives 17, and 41 /
    // 4 = 10.25 gives 11.
    const ReductionCase &c = GetParam();
    QImage out;
    ASSERT_EQ(decodeBytes(PictureFiles::jpegOf(flat(c.width, c.height, Qt::darkCyan)), out, c.reduction), ImxError::Ok);
    EXPECT_EQ(out.size(), QSize(c.expectedW, c.expectedH));
    // Scaled decoding must not leave a dark column or row at the edge.
    EXPECT_TRUE(near(out.pixel(out.width() - 1, out.height() - 1), QColor(Qt::darkCyan).rgb(), 6));
}

// The labels become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, JpegReduction, ::testing::Values(
    ReductionCase{"None", 64, 40, 0, 64, 40},
    ReductionCase{"Half", 64, 40, 1, 32, 20},
    ReductionCase{"QuarterOddSizesRoundUp", 65, 41, 2, 17, 11},
    ReductionCase{"Eighth", 64, 40, 3, 8, 5}),
    [](const auto &info) { return std::string(info.param.label); });

// Both sides must still reach the target. For 6000 x 4000 a reduction of 3 would give 750 columns,
// fewer than 800, so 2 is chosen.
TEST(JpegReduction, ChoosesTheSmallestDecodeThatStillCoversTheTarget)
{
    EXPECT_EQ(JpegCodec::reductionFor(6000, 4000, 800, 600), 2);   // 1500 x 1000
    // A far smaller target does not go beyond 3, the strongest reduction.
    EXPECT_EQ(JpegCodec::reductionFor(6000, 4000, 100, 100), 3);
    EXPECT_EQ(JpegCodec::reductionFor(1000, 1000, 800, 600), 0);
    // Halving rounds up to 801 x 601 and so just covers the target, whereas halving again would
    // give 401 columns.
    EXPECT_EQ(JpegCodec::reductionFor(1601, 1201, 800, 600), 1);
}

TEST(JpegDecode, GreyCmykAndYcckComeOutAsRgb)
{
    struct Case { const char *label; int components; bool ycck; std::array<int, 4> samples; QRgb expected; };
    // CMYK samples are stored inverted (Adobe): 255 means no ink.
    for (const Case &c : {Case{"grey", 1, false, {90, 0, 0, 0}, qRgb(90, 90, 90)},
                          Case{"cmykRed", 4, false, {255, 0, 0, 255}, qRgb(255, 0, 0)},
                          Case{"cmykDarkened", 4, false, {255, 255, 255, 128}, qRgb(128, 128, 128)},
                          Case{"ycckBlue", 4, true, {0, 0, 255, 255}, qRgb(0, 0, 255)}}) {
        SCOPED_TRACE(c.label);
        const QByteArray bytes = JpegProbe::encodeRaw(c.components, c.ycck, c.samples);
        ASSERT_FALSE(bytes.isEmpty());
        QImage out;
        JpegCodec::Info info;
        ASSERT_EQ(decodeBytes(bytes, out, 0, &info), ImxError::Ok);
        EXPECT_EQ(info.components, c.components);
        // With inverted ink each channel comes out as the colour sample times the black sample
        // over 255, so 255 x 128 / 255 = 128 for the darkened case. The colour is printed in hex
        // when it is off.
        EXPECT_TRUE(near(out.pixel(8, 8), c.expected, 4)) << std::hex << out.pixel(8, 8);
    }
}

TEST(JpegDecode, DamagedDataIsAReadErrorAndLeavesTheOutputAlone)
{
    const QByteArray good = PictureFiles::jpegOf(photoLike(64, 64), params(10, 10, 2, false));
    QByteArray garbage = good.left(200);
    garbage.append(QByteArray(400, '\x5a'));
    QByteArray badSos = good;
    // Damage the first Huffman-table definition.
    const qsizetype dht = badSos.indexOf("\xff\xc4");
    ASSERT_GT(dht, 0);
    // Five bytes skip the marker, the length and the table's class. The twenty after them are the
    // sixteen counts of codes per length and four symbols; counts of 255 at every length cannot
    // form a Huffman table.
    for (int i = 0; i < 20; ++i)
        badSos[dht + 5 + i] = char(0xff);
    struct Case { const char *label; QByteArray bytes; qint16 code; };
    for (const Case &c : {Case{"truncated", good.left(good.size() / 2), ImxError::ReadError},
                          Case{"headerOnly", good.left(150), ImxError::ReadError},
                          Case{"garbageAfterHeader", garbage, ImxError::ReadError},
                          Case{"badHuffmanTable", badSos, ImxError::ReadError},
                          Case{"empty", QByteArray(), ImxError::ReadError}}) {
        SCOPED_TRACE(c.label);
        // The 3 x 3 picture stands in for whatever the caller had before, and it must still be
        // there after the failure.
        QImage out = flat(3, 3, Qt::red);
        EXPECT_EQ(decodeBytes(c.bytes, out), c.code);
        EXPECT_EQ(out.size(), QSize(3, 3));
    }
}

TEST(JpegDecode, LosslessJpegIsUnsupported)
{
    // Lossless and 12-bit files are sound JPEGs this codec can't read, not damaged ones.
    struct Case { const char *label; char marker; char precision; };
    for (const Case &c : {Case{"lossless", char(0xc3), 8}, Case{"twelveBit", char(0xc1), 12}}) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = PictureFiles::jpegOf(photoLike(16, 16));
        const qsizetype sof = bytes.indexOf("\xff\xc0");
        ASSERT_GT(sof, 0);
        // The byte after 0xFF names the kind of frame. The two length bytes follow, so the sample
        // precision sits at offset 4. Nothing else is altered, and the decoder has to decide from
        // the header.
        bytes[sof + 1] = c.marker;
        bytes[sof + 4] = c.precision;
        QImage out;
        EXPECT_EQ(decodeBytes(bytes, out), ImxError::Unsupported);
    }
}

TEST(JpegDecode, ReadInfoReportsExif)
{
    QByteArray bytes = PictureFiles::jpegOf(photoLike(16, 16));
    JpegCodec::Info info;
    ASSERT_EQ(JpegCodec::readInfo(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), info), 0);
    EXPECT_FALSE(info.exif);
    // The segment's length of 16 counts itself, the six identifier bytes and the eight of the TIFF
    // header; with the marker that makes 18. The literal is split because the E of Exif would
    // otherwise be read as another hex digit.
    const QByteArray exif("\xff\xe1\x00\x10" "Exif\0\0" "MM\0\x2a\0\0\0\x08", 18);
    // Offset 2 is right behind the start marker, where an Exif segment belongs.
    bytes.insert(2, exif);
    ASSERT_EQ(JpegCodec::readInfo(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), info), 0);
    EXPECT_TRUE(info.exif);
    EXPECT_EQ(info.width, 16);
}

TEST(JpegDecode, LargePicturesAreOrdinaryWritableSharedImages)
{
    // Above 8 MB the decoder uses its own (huge-page) buffer; it must behave like any QImage.
    QImage decoded;
    // 1600 x 1400 x 4 = 8,960,000 bytes, just over the 8 MB limit.
    ASSERT_EQ(decodeBytes(PictureFiles::jpegOf(corners(1600, 1400)), decoded), ImxError::Ok);
    QImage copy = decoded;
    // Writing to the copy must detach it, so red stays in the decoded picture's first pixel.
    copy.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_TRUE(near(decoded.pixel(0, 0), qRgb(255, 0, 0), 6));
    decoded.setPixel(1599, 1399, qRgb(4, 5, 6));
    // The copy has its own pixels by now, so this write must show in the decoded picture and not
    // in the copy.
    EXPECT_EQ(decoded.pixel(1599, 1399), qRgb(4, 5, 6));
    EXPECT_TRUE(near(copy.pixel(1599, 1399), qRgb(255, 255, 0), 6));
}

TEST(JpegDecode, ArithmeticCodedDataThatEndsEarlyIsDamagedLikeHuffmanCodedData)
{
    const QImage photo = photoLike(240, 160);
    QImage flatTail = photo.copy();
    for (int y = 40; y < flatTail.height(); ++y)   // three quarters of one colour: a sound scan leaves
        for (int x = 0; x < flatTail.width(); ++x)  // their zeros out
            flatTail.setPixel(x, y, qRgb(250, 250, 250));
    // The arithmetic coder may drop zero bytes at the end of a scan, so running out of data is no
    // proof of damage by itself. The sound files with a flat tail guard against calling that an
    // error, and the cut ones against overlooking a real loss.
    const QByteArray sound = JpegProbe::encodeArithmetic(photo, false);
    const QByteArray progressive = JpegProbe::encodeArithmetic(flatTail, true);
    const QByteArray huffman = PictureFiles::jpegOf(photo);
    // With an end marker put back, a cut file looks complete at its end, and only the missing data
    // can give it away.
    const QByteArray eoi("\xff\xd9", 2);
    struct Case { const char *label; QByteArray bytes; qint16 code; };
    for (const Case &c : {Case{"sound", sound, ImxError::Ok},
                          Case{"soundWithAFlatTail", JpegProbe::encodeArithmetic(flatTail, false), ImxError::Ok},
                          Case{"progressiveWithAFlatTail", progressive, ImxError::Ok},
                          Case{"soundWithDataAfterTheEnd", sound + QByteArray(5000, '\x33'), ImxError::Ok},
                          Case{"cut", sound.left(sound.size() / 2), ImxError::ReadError},
                          Case{"cutAndEnded", sound.left(sound.size() * 9 / 10) + eoi, ImxError::ReadError},
                          Case{"cutEndedAndFollowed", sound.left(sound.size() / 3) + eoi + QByteArray(9000, '\x5a'),
                               ImxError::ReadError},
                          Case{"progressiveCutAndEnded", progressive.left(progressive.size() / 5) + eoi, ImxError::ReadError},
                          Case{"huffmanCutAndEnded", huffman.left(huffman.size() * 9 / 10) + eoi, ImxError::ReadError}}) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        QImage out = flat(3, 3, Qt::red);
        EXPECT_EQ(decodeBytes(c.bytes, out), c.code);
        // A sound file gives the full picture, a damaged one leaves the 3 x 3 marker.
        EXPECT_EQ(out.size(), c.code == ImxError::Ok ? photo.size() : QSize(3, 3));
    }
}

namespace {

// One decode through one thread and one through strips, wherever the file allows them.
struct TwoDecodes
{
    // When the scans are what is being compared, stripCode and strips hold the result of decoding
    // by scans.
    qint16 oneCode, stripCode;
    QImage one, strips;
};

// Guard is the switch between the two ways (StripDecoding, ScanDecoding): -1 the plain one.
template <typename Guard = JpegCodec::StripDecoding> TwoDecodes decodeBothWays(const QByteArray &bytes, int reduction)
{
    TwoDecodes d;
    // Both pictures start out the same, so two failures that leave them alone still compare as
    // equal.
    d.one = d.strips = flat(3, 3, Qt::red);
    {
        // The inner block ends this guard before the other one is set up, so only one setting is
        // in force during each decode.
        const Guard never(-1);
        d.oneCode = decodeBytes(bytes, d.one, reduction);
    }
    const Guard always(0);
    d.stripCode = decodeBytes(bytes, d.strips, reduction);
    return d;
}

// Stricter than comparing the images, which for RGB32 would ignore the unused fourth byte. Only
// the bytes of real pixels in a row are compared, since padding behind them may hold anything.
bool sameBytes(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.format() != b.format())
        return false;
    const auto rowBytes = std::size_t(a.width()) * std::size_t(a.depth() / 8);
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), rowBytes) != 0)
            return false;
    return true;
}

} // namespace

struct StripCase { const char *label; int width, height, lumH, lumV, restartRows, orientation; };
class JpegStrips : public ::testing::TestWithParam<StripCase> {};

// Each strip skips to its first row of MCUs and decodes only its own rows; the seams, the
// upsampled chroma across them, odd edges and restarts must come out exactly as one decoder's.
TEST_P(JpegStrips, DecodeExactlyAsOneThreadDoesAtEveryReduction)
{
    // Orientation 1 means already upright, so those cases get no Exif segment at all.
    const StripCase &c = GetParam();
    QByteArray bytes = JpegProbe::encodeSampled(photoLike(c.width, c.height), c.lumH, c.lumV, c.restartRows);
    ASSERT_FALSE(bytes.isEmpty());
    if (c.orientation != 1)
        bytes = JpegProbe::withSegment(bytes, 0xE1, JpegProbe::exifPayload(c.orientation));
    for (int reduction = 0; reduction <= 3; ++reduction) {
        SCOPED_TRACE(reduction);
        const TwoDecodes d = decodeBothWays(bytes, reduction);
        // The plain decode must work first; without that, two equal failures would pass for
        // agreement.
        ASSERT_EQ(d.oneCode, ImxError::Ok);
        EXPECT_EQ(d.stripCode, ImxError::Ok);
        EXPECT_TRUE(sameBytes(d.one, d.strips));
    }
}

// A row of MCUs covers 8 pixel rows times the vertical sampling. At 2 x 2, 203 rows make 13 of
// them, the last one only partly filled, and 17 rows make two, which leaves hardly anything to
// divide into strips.
INSTANTIATE_TEST_SUITE_P(Cases, JpegStrips, ::testing::Values(
    StripCase{"Subsampled420OddSides", 301, 203, 2, 2, 0, 1},
    StripCase{"Subsampled420RestartEveryRow", 301, 203, 2, 2, 1, 1},
    StripCase{"Subsampled420RestartsOffTheStrips", 333, 250, 2, 2, 3, 1},
    StripCase{"Subsampled420TurnedByExif", 299, 201, 2, 2, 0, 6},
    StripCase{"Subsampled420TwoRowsOfMcus", 97, 17, 2, 2, 0, 1},
    StripCase{"Subsampled422OddSides", 299, 205, 2, 1, 0, 1},
    StripCase{"Subsampled422WithRestarts", 320, 161, 2, 1, 2, 1},
    StripCase{"Full444OddSides", 257, 139, 1, 1, 0, 1},
    StripCase{"Full444WithRestarts", 256, 160, 1, 1, 1, 1},
    StripCase{"GreyOddSides", 301, 203, 0, 0, 0, 1},
    StripCase{"GreyWithRestartsMirroredByExif", 250, 129, 0, 0, 4, 2}),
    [](const auto &info) { return std::string(info.param.label); });

// The last strip decodes all the data, as one thread does: damage gives the same code, and damage
// libjpeg only warns of gives the same picture.
TEST(JpegStrips, DamagedDataGivesOneThreadsCodeAndPicture)
{
    const QByteArray good = JpegProbe::encodeSampled(photoLike(301, 203), 2, 2, 0);
    const QByteArray restarts = JpegProbe::encodeSampled(photoLike(301, 203), 2, 2, 1);
    // The scan starts here, so a cut an eighth of the way behind it loses picture data and leaves
    // the headers whole.
    const qsizetype sos = good.indexOf("\xff\xda");
    ASSERT_GT(sos, 0);
    // Overwrites as many bytes as it is given, so the file keeps its length and the other offsets
    // stay valid.
    auto damaged = [](QByteArray b, qsizetype at, const QByteArray &with) { return b.replace(at, with.size(), with); };
    QByteArray lostRestart = restarts;
    // With a restart after every row of MCUs the markers count through 0xD0 to 0xD7 in turn.
    // Changing the fourth, 0xD3, to 0xD5 makes it arrive out of order.
    const qsizetype rst = lostRestart.indexOf("\xff\xd3");
    ASSERT_GT(rst, 0);
    lostRestart[rst + 1] = char(0xd5);
    struct Case { const char *label; QByteArray bytes; };
    for (const Case &c : {Case{"cutInTheFirstStrip", good.left(sos + (good.size() - sos) / 8)},
                          Case{"cutInTheMiddle", good.left(good.size() / 2)},
                          Case{"cutInTheLastRows", good.left(good.size() - 40)},
                          Case{"noEndMarker", good.left(good.size() - 2)},
                          Case{"zerosInTheMiddle", damaged(good, good.size() / 2, QByteArray(64, 0))},
                          Case{"bytesChangedInTheMiddle", damaged(good, good.size() / 2, "\xd9\xd9")},
                          Case{"endMarkerInTheMiddle", damaged(good, good.size() / 2, "\xff\xd9")},
                          Case{"secondScanAfterTheFirst", good.left(good.size() - 2) + good.mid(sos)},
                          Case{"restartOutOfTurn", lostRestart},
                          Case{"restartsCut", restarts.left(restarts.size() * 2 / 3)}}) {
        SCOPED_TRACE(c.label);
        for (int reduction : {0, 2}) {
            SCOPED_TRACE(reduction);
            const TwoDecodes d = decodeBothWays(c.bytes, reduction);
            // The code itself is not prescribed, since some of this damage may still decode; what
            // counts is that both ways agree on it.
            EXPECT_EQ(d.stripCode, d.oneCode);
            EXPECT_TRUE(sameBytes(d.one, d.strips));
        }
    }
}


struct ScanCase { const char *label; int width, height, lumH, lumV; };
class JpegScansDecode : public ::testing::TestWithParam<ScanCase> {};

// The scans decoded on several threads and the pixels made by libjpeg strip by strip: exactly
// libjpeg's own decode, at every reduction, for every sampling and at odd sides.
TEST_P(JpegScansDecode, GivesLibjpegsPixelsAtEveryReduction)
{
    // Without this the counter checked below could not rise on a processor the scan decoder does
    // not support.
    if (!JpegScans::supported())
        GTEST_SKIP() << "this processor decodes progressive files with libjpeg alone";
    const ScanCase &c = GetParam();
    const QByteArray bytes = JpegProbe::encodeProgressive(photoLike(c.width, c.height), c.lumH, c.lumV);
    ASSERT_FALSE(bytes.isEmpty());
    for (int reduction = 0; reduction <= 3; ++reduction) {
        SCOPED_TRACE(reduction);
        const int before = JpegScans::decoded();
        const TwoDecodes d = decodeBothWays<JpegCodec::ScanDecoding>(bytes, reduction);
        // Exactly one of the two decodes must have gone through the scan decoder. Had it quietly
        // left the file to libjpeg, equal pixels would prove nothing.
        EXPECT_EQ(JpegScans::decoded(), before + 1);
        ASSERT_EQ(d.oneCode, ImxError::Ok);
        EXPECT_EQ(d.stripCode, ImxError::Ok);
        EXPECT_TRUE(sameBytes(d.one, d.strips));
    }
}

// The sides are mostly no multiples of the MCU, and the tiny picture fits into a single MCU of 16
// x 16.
INSTANTIATE_TEST_SUITE_P(Layouts, JpegScansDecode,
                         ::testing::Values(ScanCase{"h2v1", 1021, 767, 2, 1}, ScanCase{"h2v2", 1003, 777, 2, 2},
                                           ScanCase{"h1v1", 640, 480, 1, 1}, ScanCase{"h1v2", 333, 217, 1, 2},
                                           ScanCase{"grey", 517, 389, 0, 0}, ScanCase{"tiny", 9, 7, 2, 2}),
                         [](const auto &i) { return std::string(i.param.label); });

// Damage and what the scans' decoding does not take: the code and the picture libjpeg alone gives.
TEST(JpegScansDecode, LeavesDamageAndRestartsToLibjpeg)
{
    if (!JpegScans::supported())
        GTEST_SKIP() << "this processor decodes progressive files with libjpeg alone";
    const QByteArray sound = JpegProbe::encodeProgressive(photoLike(640, 480), 2, 2);
    const QByteArray eoi("\xFF\xD9", 2);
    struct Case
    {
        // A string of its own, because the labels of the changed files are put together while the
        // test runs.
        std::string label;
        QByteArray bytes;
    };
    std::vector<Case> cases{{"cut", sound.left(sound.size() / 2)}, {"cutAndEnded", sound.left(sound.size() * 3 / 4) + eoi},
                            {"restarts", JpegProbe::encodeProgressive(photoLike(640, 480), 2, 1, 2)}};
    // Bytes changed here and there in the scans' data (never into a marker): codes no table has,
    // runs past a band, or other coefficients that decode without complaint.
    for (int seed = 1; seed <= 24; ++seed) {
        // Start, step and mask all depend on the seed: seed 1 begins at byte 737 and goes on in
        // steps of 1811. As 29 is odd, the mask's low byte is not zero for these seeds, so each
        // byte picked really changes.
        QByteArray changed = sound;
        for (qsizetype i = 700 + seed * 37; i < changed.size() - 2; i += 1500 + seed * 311)
            if (quint8(changed[i]) != 0xFF && quint8(changed[i - 1]) != 0xFF && quint8(changed[i] ^ (seed * 29)) != 0xFF)
                changed[i] = char(quint8(changed[i]) ^ quint8(seed * 29));
        cases.push_back({"changed" + std::to_string(seed), changed});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_FALSE(c.bytes.isEmpty());
        const int before = JpegScans::decoded();
        const TwoDecodes d = decodeBothWays<JpegCodec::ScanDecoding>(c.bytes, 1);
        EXPECT_EQ(d.stripCode, d.oneCode);
        // Where libjpeg reports an error, the scan decoder must not have counted the file as its
        // own. Where it does not, either way may have decoded the file, so only the pixels are
        // compared.
        if (d.oneCode != ImxError::Ok) {
            EXPECT_EQ(JpegScans::decoded(), before);
        }
        if (d.oneCode == ImxError::Ok) {
            EXPECT_TRUE(sameBytes(d.one, d.strips));
        }
    }
}

