/*
 * Checks how an image gets onto paper: the header text, the arithmetic that places the picture,
 * and whole pages printed to a PDF and rendered again. The first two are tables of cases for
 * functions that need no page. The page tests load a photograph into the imaging control, call
 * PrintImage and compare the control's print rectangle, in twips, with the ink found on the
 * rendered page. Errors thrown by the callback come back as return values, and the tests follow
 * what then becomes of the job and its file. A single print finishes its own job, whereas a range
 * shares one held by a PrintJobGuard.
 */
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <gtest/gtest.h>

#include "app/core/modSubMain.h"
#include "app/dialogs/printing/modPrintImage.h"
#include "app/dialogs/printing/tests/PrintingFixture.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/QtPrinters.h"

using namespace Qt::StringLiterals;
using modPrintImage::PrintRect;

namespace {

// Builds the full number of an error in group 47, the group used for printing, so the tests can
// name just the detail.
qint32 appErr(qint32 detail) { return modSubMain::MakeAppErrNo(47, detail); }

// The engine's mapping of the imaging codes the printing meets.
void raiseImx(qint32 code)
{
    // -501 becomes detail 17, -500 becomes 16 and any other code except 0 becomes 19. 0 means
    // success and must pass without throwing.
    if (code != 0)
        throw ZxError(appErr(code == -501 ? 17 : code == -500 ? 16 : 19), u"ImxError"_s);
}

// One combination of header option, flags and image data, with the exact text expected, blanks
// included.
struct HeaderCase
{
    const char *label;
    qint32 opt;
    qint32 flags;
    QString outName; // the name handed to the page; empty: the stored one
    qint32 size;
    QString expected;
};
class PageHeader : public PrintingFixture, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(PageHeader, ShowsTheChosenPartsInOrder)
{
    const HeaderCase &c = GetParam();
    clsPrintDialog options;
    options.setPageTextOpt(clsPrintDialog::EPageTextOpt_pto(c.opt));
    options.setPageTextFlg(c.flags);
    PrintedImage image;
    image.inName = u"IMG_0001.JPG"_s;
    image.outName = u"IMG_0001_web.jpg"_s;
    image.size = c.size;
    image.width = 640;
    image.height = 480;
    // The date is handed in, so the expected 12/26/26 does not depend on the day the test runs.
    EXPECT_EQ(modPrintImage::PageHeaderText(image, options, c.outName, 3, QDate(2026, 12, 26)), c.expected);
}

// Flags add up from 1 for the input name, 2 for the output name, 4 for the file size, 8 for the
// pixel size and 16 for the date. Each part after the input name brings its own leading blank,
// even when it stands alone. Sizes are divided by 1000 and rounded: 1234567 gives 1,235, 1500
// gives 2, and 499 gives 0, which is shown without a digit. In 32 + 64 + 1 only the 1 has a
// meaning.
INSTANTIATE_TEST_SUITE_P(Cases, PageHeader, ::testing::Values(
    HeaderCase{"NoHeaderWhateverTheFlags", 0, 31, {}, 5000, {}},
    HeaderCase{"HeaderWithoutFlagsIsEmpty", 1, 0, {}, 5000, {}},
    HeaderCase{"EveryPart", 1, clsPrintDialog::AllFlags_pft, {}, 1234567,
               u"(In: IMG_0001.JPG) (Out: IMG_0001_web.jpg) (1,235k) (640w x 480h Pixels) (12/26/26)"_s},
    HeaderCase{"TheGivenOutputNameWins", 1, 2, u"IMG_0001.jpg"_s, 0, u" (Out: IMG_0001.jpg)"_s},
    HeaderCase{"SizeInThousandsOfBytes", 1, 4, {}, 1500, u" (2k)"_s},
    HeaderCase{"SizeBelowHalfAThousandHasNoDigit", 1, 4, {}, 499, u" (k)"_s},
    HeaderCase{"ImageSizeAloneStartsWithABlank", 1, 8, {}, 0, u" (640w x 480h Pixels)"_s},
    HeaderCase{"TheDateAlone", 1, 16, {}, 0, u" (12/26/26)"_s},
    HeaderCase{"BitsAbove16AddNothing", 1, 32 | 64 | 1, {}, 0, u"(In: IMG_0001.JPG)"_s}),
    [](const auto &info) { return std::string(info.param.label); });

struct PlaceCase
{
    const char *label;
    qint32 W, H;
    float L, T;
    qint32 Hh, Pw, Ph;
    bool center;
    PrintRect expected;
};
class Placement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(Placement, FitsWithoutEnlarging)
{
    const PlaceCase &c = GetParam();
    // The placement is pure arithmetic, so no printer or control is needed here.
    const PrintRect r = modPrintImage::PlacePicture(c.W, c.H, c.L, c.T, c.Hh, c.Pw, c.Ph, c.center);
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
}

// A free area of 7.5 x 10 inches behind offsets of half an inch and a header of 480 twips.
INSTANTIATE_TEST_SUITE_P(Cases, Placement, ::testing::Values(
    PlaceCase{"SmallPictureAtItsScreenSizeTopLeft", 10800, 14400, 720, 720, 480, 9600, 7200, false, {720, 1200, 9600, 7200}},
    PlaceCase{"SmallPictureCentred", 10800, 14400, 720, 720, 480, 9600, 7200, true, {1320, 4800, 9600, 7200}},
    PlaceCase{"WidePictureShrunkByItsWidth", 10800, 14400, 720, 720, 480, 21600, 7200, false, {720, 1200, 10800, 3600}},
    PlaceCase{"TallPictureShrunkByItsHeight", 10800, 14400, 720, 720, 480, 7200, 28800, true, {4320, 1200, 3600, 14400}},
    PlaceCase{"HalvesGoToEven", 10801, 14400, 0, 0, 0, 10800, 14400, true, {0, 0, 10800, 14400}}),
    [](const auto &info) { return std::string(info.param.label); });

// Prepares letter-size paper, a printer writing to a PDF and initialized options, so that a test
// only has to load a picture and print.
class PrintingAPage : public PrintingFixture
{
protected:
    // The unprintable edge in inches. The same value sets up the paper and converts print
    // positions to the rendered page, so the two cannot drift apart.
    const QMarginsF strips{0.25, 0.25, 0.25, 0.25};
    void SetUp() override
    {
        PrintingFixture::SetUp();
        // Printer and paper come before the options, which take up the printer when they are made.
        install({u"Laser"_s});
        setPaper(8.5, 11, strips);
        options = std::make_unique<clsPrintDialog>();
        ASSERT_TRUE(options->Initialized());
    }
    void TearDown() override
    {
        imxOwner.reset(); // before the fixture deletes the windows left over
        PrintingFixture::TearDown();
    }
    // A photograph as a JPEG file, loaded into the display control.
    void loadPhoto(int w, int h)
    {
        QByteArray encoded;
        ASSERT_EQ(JpegCodec::encode(TestImages::photoLike(w, h), {}, encoded), 0);
        const QString file = folder + u"photo.jpg"_s;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(encoded);
        // Closing writes out buffered bytes; the control would otherwise load an incomplete file.
        f.close();
        ASSERT_TRUE(imx.LoadFile(file));
    }
    void withHeader(qint32 flags)
    {
        // Both settings are needed, because flags without the header option produce no text.
        options->setPageTextOpt(clsPrintDialog::PageHeaderText_pto);
        options->setPageTextFlg(flags);
    }
    // The header's height: its line and a line of space, in twips.
    static qint32 headerHeight()
    {
        QPrinter &p = printer().Printer();
        // The font height is in the printer's own dots, so it is converted at 1440 twips to the
        // inch. For example, a height of 50 at 300 dpi gives 2 * 50 * 1440 / 300 = 480.
        return qint32(std::nearbyint(2 * QFontMetricsF(printer().Font(), &p).height() * 1440.0 / p.logicalDpiY()));
    }
    // Looks for any trace of output, including hidden names and names with something after the
    // extension, so that an unfinished file left behind is noticed too.
    QStringList filesLeft() const { return QDir(folder).entryList({u"*.pdf*"_s, u".*.pdf*"_s}, QDir::Files | QDir::Hidden); }
    // The picture's box on the rendered page next to the control's print rectangle, 96 dpi.
    void expectPictureAt(const QImage &page, qint32 headerTwips)
    {
        const QRectF want = onPaper(imx.PrintLeft(), imx.PrintTop(), imx.PrintWidth(), imx.PrintHeight(), strips, 96);
        // The search for ink starts three quarters of the header height below the top strip, as
        // header text could otherwise be taken for part of the picture. At 96 dpi a pixel is 15
        // twips, so a header of 480 gives row 24 + 24 = 48.
        const QRect got = inkBox(page, int(strips.top() * 96 + headerTwips * 0.75 / 15));
        EXPECT_NEAR(got.left(), want.left(), 2);
        EXPECT_NEAR(got.top(), want.top(), 2);
        // The right and bottom of a QRect are the last pixels inside it, hence the 1 added before
        // comparing with the real edge. Two pixels of tolerance cover rounding and blurred
        // borders.
        EXPECT_NEAR(got.right() + 1, want.right(), 2);
        EXPECT_NEAR(got.bottom() + 1, want.bottom(), 2);
    }

    // PELMORA_KEEP_PRINTS names a folder that receives a copy of the printed file, to look at.
    static void keepForLooking(const QString &file, const QString &name)
    {
        const QString keep = qEnvironmentVariable("PELMORA_KEEP_PRINTS");
        if (!keep.isEmpty()) {
            // QFile::copy does not overwrite, so a copy from an earlier run has to go first.
            QFile::remove(keep + u"/"_s + name);
            QFile::copy(file, keep + u"/"_s + name);
        }
    }

    // Must stay declared before the reference below, which is bound to the object it owns. After
    // TearDown has released it, the reference may no longer be used.
    std::unique_ptr<ImagingCtl> imxOwner = std::make_unique<ImagingCtl>();
    ImagingCtl &imx = *imxOwner;
    std::unique_ptr<clsPrintDialog> options;
};

TEST_F(PrintingAPage, APhotographUnderItsHeaderIsShrunkAndCentred)
{
    loadPhoto(1600, 1200);
    withHeader(clsPrintDialog::InFileName_ptf | clsPrintDialog::OutFileName_ptf | clsPrintDialog::ImageSize_ptf);
    PrintedImage image;
    image.inName = u"IMG_0001.JPG"_s;
    image.width = 1600;
    image.height = 1200;
    // Not part of a batch, so this one call opens the job, prints the page and ends the job again.
    ASSERT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, u"IMG_0001_web.jpg"_s, raiseImx), 0);
    EXPECT_FALSE(printer().JobOpen());

    // 8 x 10.5 inches printable, half-inch margins beyond the quarter-inch strips: 10800 twips free
    // across, so the 24000-twip picture prints at 0.45.
    const qint32 Hh = headerHeight();
    // 10.5 inches are 15120 twips; the two margins of 360 and the header come off that. The height
    // follows the width's scale: 1200 * 15 * 0.45 = 8100.
    const qint32 H = 15120 - 720 - Hh;
    EXPECT_EQ(imx.PrintWidth(), 10800);
    EXPECT_EQ(imx.PrintHeight(), 8100);
    EXPECT_EQ(imx.PrintLeft(), 360);
    // Halving an odd remainder leaves half a twip, which the tolerance allows for.
    EXPECT_NEAR(imx.PrintTop(), (H - 8100) / 2.0 + 360 + Hh, 0.5);

    keepForLooking(pdf(u"Laser"_s), u"photo.pdf"_s);
    const QList<QImage> pages = renderPages(pdf(u"Laser"_s), 96);
    ASSERT_EQ(pages.size(), 1);
    // 8.5 by 11 inches at 96 dpi.
    EXPECT_EQ(pages[0].size(), QSize(816, 1056));
    expectPictureAt(pages[0], Hh);
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 1).contains(u"(In: IMG_0001.JPG) (Out: IMG_0001_web.jpg) (1600w x 1200h Pixels)"_s));
}

TEST_F(PrintingAPage, WithoutCentringThePictureStartsBelowTheHeader)
{
    loadPhoto(320, 240);
    withHeader(clsPrintDialog::InFileName_ptf);
    options->setCenterOnPage(false);
    PrintedImage image;
    image.inName = u"small.jpg"_s;
    // The image record carries no pixel size here; the printed size is taken from the picture in
    // the control.
    ASSERT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, raiseImx), 0);
    const qint32 Hh = headerHeight();
    EXPECT_EQ(imx.PrintLeft(), 360);
    EXPECT_EQ(imx.PrintTop(), 360 + Hh);
    EXPECT_EQ(imx.PrintWidth(), 4800); // its size on the screen, 15 twips a pixel
    const QList<QImage> pages = renderPages(pdf(u"Laser"_s), 96);
    ASSERT_EQ(pages.size(), 1);
    expectPictureAt(pages[0], Hh);
}

// Nothing has been loaded into the control. The error has to come before a job is opened, as
// otherwise an empty file could remain.
TEST_F(PrintingAPage, APictureOfNoSizeFailsBeforeAnyJob)
{
    PrintedImage image;
    EXPECT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, raiseImx), appErr(18));
    EXPECT_FALSE(printer().JobOpen());
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(PrintingAPage, MarginsLeavingNoRoomFailBeforeAnyJob)
{
    loadPhoto(64, 48);
    clsPrintDialog::setDialogRunnerForTests([](QDialog &, QPrinter &p) {
        // Margins of 4.2 inches on both sides leave 0.1 of the 8.5 inches. The check on the
        // printable width further down makes sure the case really is too narrow before the print
        // is tried.
        p.setPageMargins(QMarginsF(4.2, 1, 4.2, 1), QPageLayout::Inch);
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(options->ShowPageSetupDialog(nullptr));
    ASSERT_LT(options->NetPrintableWidth(), options->MinPrintWidth());
    PrintedImage image;
    EXPECT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, raiseImx), appErr(17));
    EXPECT_FALSE(printer().JobOpen());
    EXPECT_TRUE(filesLeft().isEmpty());
}

TEST_F(PrintingAPage, ASinglePrintFailingAfterItsHeaderLeavesNoOutput)
{
    loadPhoto(64, 48);
    withHeader(clsPrintDialog::InFileName_ptf);
    PrintedImage image;
    image.inName = u"broken.jpg"_s;
    // Throws for every code, even for success, so the page breaks off at the first result reported
    // to it, when the header is already drawn.
    const auto failing = [](qint32) { throw ZxError(appErr(19), u"ImxError"_s); };
    EXPECT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, failing), appErr(19));
    EXPECT_FALSE(printer().JobOpen());
    EXPECT_TRUE(filesLeft().isEmpty()) << filesLeft().join(u' ').toStdString();

    // The printer takes the next job.
    ASSERT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, raiseImx), 0);
    EXPECT_EQ(renderPages(pdf(u"Laser"_s), 24).size(), 1);
    // Exactly one file, so neither the failed job nor the good one left anything beside it.
    EXPECT_EQ(filesLeft(), QStringList{u"Laser.pdf"_s});
}

TEST_F(PrintingAPage, WithoutAPrinterThePrinterErrorReadsAsPrintingError18)
{
    loadPhoto(64, 48);
    // The folder in this path is not created, so the job cannot be started. The caller must see
    // detail 18 of the printing group instead of the printer's own error.
    printer().SelectFile(folder + u"missing/out.pdf"_s);
    PrintedImage image;
    EXPECT_EQ(modPrintImage::PrintImage(imx, image, *options, false, true, {}, raiseImx), appErr(18));
    EXPECT_FALSE(printer().JobOpen());
}

// Four images share one job: the second is skipped for its image error, the third fails on its
// page, and the fourth is marked as the last. The same photograph serves for all, so the header
// names tell the pages apart.
TEST_F(PrintingAPage, ARangeGivesAPageAnImageAndEndsItsJob)
{
    loadPhoto(320, 240);
    withHeader(clsPrintDialog::InFileName_ptf);
    options->setCenterOnPage(false);
    QList<PrintedImage> images(4);
    for (int i = 0; i < 4; ++i)
        images[i].inName = u"IMG_000%1.JPG"_s.arg(i + 1);
    images[1].error = modSubMain::MakeAppErrNo(30, 2); // its input could not be loaded
    QList<qint32> results;
    {
        // Covers the whole run, so the pages collect in one file until the job is ended.
        PrintJobGuard job;
        for (int i = 0; i < 4; ++i) {
            if (images[i].ImageError() != 0)
                continue; // the run logs it as not printed
            const auto raiser = [i](qint32 code) {
                if (i == 2)
                    throw ZxError(appErr(19), u"ImxError"_s); // fails after its page started
                raiseImx(code);
            };
            results << modPrintImage::PrintImage(imx, images[i], *options, true, i == 3, {}, raiser);
        }
    }
    // Three results for four images, because the skipped one never reaches PrintImage.
    EXPECT_EQ(results, (QList<qint32>{0, appErr(19), 0}));
    EXPECT_FALSE(printer().JobOpen());
    keepForLooking(pdf(u"Laser"_s), u"range.pdf"_s);
    const QList<QImage> pages = renderPages(pdf(u"Laser"_s), 96);
    ASSERT_EQ(pages.size(), 3); // the failed page is a page of its own
    const qint32 Hh = headerHeight();
    // Only the first and third page are checked for a picture; the second belongs to the image
    // that failed and is recognized by its header alone.
    expectPictureAt(pages[0], Hh);
    expectPictureAt(pages[2], Hh);
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 1).contains(u"(In: IMG_0001.JPG)"_s));
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 2).contains(u"(In: IMG_0003.JPG)"_s));
    EXPECT_TRUE(pageText(pdf(u"Laser"_s), 3).contains(u"(In: IMG_0004.JPG)"_s));
}

// No page is ever marked as the last, so it is left to the guard to end the job when its scope
// closes, keeping the page already printed.
TEST_F(PrintingAPage, ARunWhoseLastImageIsNotPrintedStillEndsItsJob)
{
    loadPhoto(32, 24);
    PrintedImage image;
    {
        PrintJobGuard job;
        ASSERT_EQ(modPrintImage::PrintImage(imx, image, *options, true, false, {}, raiseImx), 0);
        // the last image has an image error and is not printed
    }
    EXPECT_FALSE(printer().JobOpen());
    EXPECT_EQ(renderPages(pdf(u"Laser"_s), 24).size(), 1);
    // Removes the output of the first run so that the check at the end sees only what the second
    // one leaves.
    QFile::remove(pdf(u"Laser"_s));

    // A run that printed nothing abandons its job.
    {
        PrintJobGuard job;
        const auto failing = [](qint32) { throw ZxError(appErr(19)); };
        EXPECT_EQ(modPrintImage::PrintImage(imx, image, *options, true, true, {}, failing), appErr(19));
        // A failed page does not close the job of a batch, even when it was the last. That happens
        // when the guard goes out of scope, and with nothing printed no file may remain.
        EXPECT_TRUE(printer().JobOpen());
    }
    EXPECT_FALSE(printer().JobOpen());
    EXPECT_TRUE(filesLeft().isEmpty());
}

} // namespace
