/*
 * Checks the helpers in basFileDialog one by one: the message and result for an error number, the
 * table of format names, the format number found from a picture's first bytes, and the colour
 * count of an image. No dialog is opened and no picture file is read; the pictures are made and
 * encoded in memory. The format number is also an index into the name table, which ties those two
 * groups together.
 */
#include <QBuffer>
#include <QImageWriter>
#include <gtest/gtest.h>

#include "filedialogs/basFileDialog.h"
#include "platform/MessageBoxService.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/QtPrinters.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

struct ReportCase
{
    const char *label;
    // The full object error number as thrown, not the short code that appears in the message.
    qint32 number;
    QString expectedPrompt;  // empty: no box
    qint32 expectedResult;
};

inline void PrintTo(const ReportCase &c, std::ostream *os) { *os << c.label; }

class ReportDialogError : public ::testing::TestWithParam<ReportCase> {};

TEST_P(ReportDialogError, ShowsTheMessageOfTheCode)
{
    const ReportCase &c = GetParam();
    MessageBoxAnswers answers;
    // A reply is queued only where a box is expected; for the silent case the count of 0 proves
    // that nothing was shown.
    if (!c.expectedPrompt.isEmpty())
        answers.queue(MsgBox::vbOK);
    // The same folder, file and description go in for every case, so the prompt shows which of
    // them a code uses: 1001 names only the file, 5001 joins folder and file, and 6001 falls back
    // to the description.
    const qint32 r = basFileDialog::ReportDialogError(c.number, u"/pics/"_s, u"a.xyz"_s, u"Open Batch"_s,
                                                      u"Something broke"_s);
    EXPECT_EQ(r, c.expectedResult);
    if (c.expectedPrompt.isEmpty()) {
        EXPECT_EQ(answers.count(), 0);
        return;
    }
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().prompt, c.expectedPrompt);
    EXPECT_EQ(answers.last().title, u"Open Batch"_s);
    // The style also carries the button bits, so the icon part is masked out before comparing.
    EXPECT_EQ(answers.last().style & MsgBox::iconMask, MsgBox::vbExclamation);
}

// Codes with a treatment of their own return 2, even 1028, which shows no box; a number without
// one returns 3 and is shown as its plain code, 6001.
INSTANTIATE_TEST_SUITE_P(Cases, ReportDialogError, ::testing::Values(
    ReportCase{"UnsupportedNamesOnlyTheFile", modErrors::ObjError(1001), u"a.xyz\r\n\r\nUnsupported image format."_s, 2},
    ReportCase{"NoSupportedItems", modErrors::ObjError(1027), u"None of the items selected have supported formats."_s, 2},
    ReportCase{"FolderChangeAlreadyReported", modErrors::ObjError(1028), QString(), 2},
    ReportCase{"PathTooLongNamesFolderAndFile", modErrors::ObjError(5001),
               u"/pics/a.xyz\r\n\r\nThe path name exceed the 260 character limit."_s, 2},
    ReportCase{"OtherNumberShowsDescriptionAndPlainCode", modErrors::ObjError(6001), u"Something broke (6001)"_s, 3}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PictureFormatNames, HoldsThirtyNamesIndexedByFormatNumber)
{
    const QStringList names = basFileDialog::PictureFormatNames();
    // Fatal, because at() must not be called with an index beyond the end. Positions 0 and 9 both
    // hold the unknown entry.
    ASSERT_EQ(names.size(), 30);
    EXPECT_EQ(names.at(0), u"Unknown Format"_s);
    EXPECT_EQ(names.at(9), u"Unknown Format"_s);
    EXPECT_EQ(names.at(8), u"JPEG"_s);
    EXPECT_EQ(names.at(10), u"PNG-Portable Net Graphics"_s);
    EXPECT_EQ(names.at(25), u"EPIC-Pagasus Enhanced Pic"_s);
    EXPECT_EQ(names.at(29), u"LJP-Lossless JPEG"_s);
}

namespace {

// Reports an encoder that produced nothing, naming the format, instead of letting it look like a
// detection error. The check is non-fatal because a fatal one cannot be used in a function that
// returns a value.
QByteArray encoded(const QImage &img, const char *format, bool progressive = false)
{
    const QByteArray bytes = TestImages::encoded(img, format, {.progressive = progressive});
    EXPECT_FALSE(bytes.isEmpty()) << format;
    return bytes;
}

} // namespace

struct FormatCase
{
    const char *label;
    const char *format;
    bool progressive;
    qint16 expected;
};

inline void PrintTo(const FormatCase &c, std::ostream *os) { *os << c.label; }

class PictureFormatNumber : public ::testing::TestWithParam<FormatCase> {};

TEST_P(PictureFormatNumber, NamesTheFormatTheImagingComponentReads)
{
    const FormatCase &c = GetParam();
    const QByteArray bytes = encoded(TestImages::gradient(40, 30), c.format, c.progressive);
    // Only the head of the data is passed, so the format has to be recognised from those bytes
    // alone; left() returns everything if the picture is shorter.
    const qint16 n = basFileDialog::pictureFormatNumber(bytes.left(basFileDialog::formatHeadSize));
    // value() gives an empty string for a number outside the table, so a wrong result still prints
    // a message.
    EXPECT_EQ(n, c.expected) << basFileDialog::PictureFormatNames().value(n).toStdString();
}

// Baseline and progressive JPEG have different numbers, 8 and 11, although both files begin with
// the same start marker.
INSTANTIATE_TEST_SUITE_P(Cases, PictureFormatNumber, ::testing::Values(
    FormatCase{"Jpeg", "jpg", false, 8},
    FormatCase{"ProgressiveJpeg", "jpg", true, 11},
    FormatCase{"Png", "png", false, 10},
    FormatCase{"Bmp", "bmp", false, 5},
    FormatCase{"Ppm", "ppm", false, 21},
    FormatCase{"Pgm", "pgm", false, 22},
    FormatCase{"Pbm", "pbm", false, 23},
    FormatCase{"Tiff", "tif", false, 4}),
    [](const auto &info) { return std::string(info.param.label); });

TEST(PictureFormatNumber, ExifJpegTargaAndUnknownContent)
{
    QByteArray jpeg = encoded(TestImages::gradient(16, 16), "jpg");
    // An APP1 "Exif" segment right after the start marker.
    const QByteArray app1 = QByteArray("\xFF\xE1\x00\x10", 4) + QByteArray("Exif\0\0", 6) + QByteArray(8, '\0');
    // Offset 2 lies just behind the two-byte start marker. The segment's length field counts
    // itself: 2 + 6 for the Exif text + 8 zero bytes = 16. With it, the same baseline picture
    // changes from 8 to 27.
    jpeg.insert(2, app1);
    EXPECT_EQ(basFileDialog::pictureFormatNumber(jpeg), 27);
    EXPECT_EQ(basFileDialog::pictureFormatNumber("plain text, not a picture"), 0);
    // An uncompressed true-colour targa header of a 2 by 1 picture (Qt writes no targa files).
    const QByteArray tga = QByteArray("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x18\0", 18) + QByteArray(6, '\x7f');
    // The six bytes after the header are the pixels: 2 by 1 at three bytes each.
    EXPECT_EQ(basFileDialog::pictureFormatNumber(tga), 1);
    EXPECT_EQ(basFileDialog::pictureFormatNumber({}), 0);
}

// The count follows from the pixel format and not from the colours in use: a 4 by 4 gradient has
// 16 pixels but gives 2^24, its 8-bit grey copy 256 and its one-bit copy 2.
TEST(ColorValueOf, CountsTheColoursThePixelsCanHold)
{
    EXPECT_EQ(basFileDialog::colorValueOf(TestImages::gradient(4, 4)), 16777216);
    EXPECT_EQ(basFileDialog::colorValueOf(TestImages::gradient(4, 4).convertToFormat(QImage::Format_Grayscale8)), 256);
    EXPECT_EQ(basFileDialog::colorValueOf(TestImages::gradient(4, 4).convertToFormat(QImage::Format_Mono)), 2);
    QImage indexed(4, 4, QImage::Format_Indexed8);
    // For indexed images the size of the colour table decides, so 16 entries give 16 and not the
    // 256 that eight bits could address. The pixels are never set and play no part.
    indexed.setColorCount(16);
    EXPECT_EQ(basFileDialog::colorValueOf(indexed), 16);
    EXPECT_EQ(basFileDialog::colorValueOf(QImage()), 0);
}
