/*
 * Drives the picture control through its public calls and checks what a caller can observe:
 * pixels, sizes, error codes, signals, files, the clipboard and printed pages. Each test builds
 * its own controls, so no picture or setting carries over from one to the next. A failure shows as
 * a false result with the code in LastError, and several tests also check that the old picture
 * survived it. Pictures with four differently coloured corners make turns and mirrorings visible.
 * The control is a widget, so a QApplication must be running before the tests start.
 */
#include <QDir>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PictureCodec.h"
#include "platform/imaging/PixelOps.h"
#include "Corners.h"
#include "JpegProbe.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/SmallVolume.h"

#include <cerrno>

using namespace TestImages;

namespace {

using namespace Corners;

// A failed write is only recorded here, because ASSERT cannot be used in a function that returns a
// value; the path comes back regardless and the caller's own load then fails.
QString saveJpeg(const QTemporaryDir &dir, const QString &name, const QImage &img)
{
    const QString path = dir.filePath(name);
    EXPECT_EQ(PictureCodec::saveFile(img, path, PictureCodec::SaveJpeg, {}), 0);
    return path;
}

} // namespace

TEST(ImagingCtlPicture, SizesAndPanOffsetsAreReachableByName)
{
    ImagingCtl ctl;
    ctl.setPicture(corners(40, 30));
    EXPECT_EQ(ctl.property("IWidth").toInt(), 40);
    EXPECT_EQ(ctl.property("IHeight").toInt(), 30);
    // setProperty returns true only for a declared property. An unknown name would merely create a
    // dynamic one and return false, so the result itself shows that the name exists.
    EXPECT_TRUE(ctl.setProperty("CropX", 12));
    EXPECT_TRUE(ctl.setProperty("CropY", 7));
    EXPECT_EQ(ctl.property("CropX").toInt(), 12);
    EXPECT_EQ(ctl.property("CropY").toInt(), 7);
    ctl.ReleasePicture();
    EXPECT_FALSE(ctl.HasPicture());
    EXPECT_EQ(ctl.property("IWidth").toInt(), 0);
}

TEST(ImagingCtlPicture, CopiesSharePixelsAndStayIndependentOnEdit)
{
    ImagingCtl a, b;
    a.setPicture(corners(40, 30));
    b.setPicture(a.Picture());
    // Equal addresses show that no pixels were copied. constBits matters here, since bits would
    // detach the image and give it a buffer of its own.
    EXPECT_EQ(b.Picture().constBits(), a.Picture().constBits());
    ImagingCtl c;
    c.setPicture(a.Picture());
    ASSERT_TRUE(c.Crop(0, 1, 40, 29));   // a large crop reads the same buffer
    // The crop starts at column 0 of row 1, so its first pixel must lie exactly where the source's
    // row 1 begins.
    EXPECT_EQ(c.Picture().constBits(), a.Picture().constScanLine(1));
    const QImage copy = a.BitmapCopy();
    // Mirroring one of the sharers has to give it its own pixels: its top left turns green while
    // the source keeps red there and still shares with the copy taken before.
    ASSERT_TRUE(b.Mirror());
    EXPECT_EQ(colours(a.Picture())[0], kRed);
    EXPECT_EQ(colours(b.Picture())[0], kGreen);
    EXPECT_EQ(copy.constBits(), a.Picture().constBits());
}

TEST(ImagingCtlLoad, LoadsByPathWithFileFactsAndResetsTheReduction)
{
    QTemporaryDir dir;
    const QString path = saveJpeg(dir, u"a.jpg"_qs, corners(64, 48));
    ImagingCtl ctl;
    QSignalSpy changed(&ctl, &ImagingCtl::PictureChanged);
    // A reduction of 2 divides the sides by 4, so 64 x 48 loads as 16 x 12. It holds for one load
    // only, which is why setting the file name below, which loads again, gives the full width of
    // 64.
    ctl.setLoadReduction(2);
    ASSERT_TRUE(ctl.LoadFile(path));
    EXPECT_EQ(ctl.LastError(), 0);
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(16, 12));
    EXPECT_EQ(ctl.LoadReduction(), 0);
    EXPECT_EQ(ctl.PictureFormat(), PictureCodec::FormatJpeg);
    EXPECT_EQ(ctl.ColorDepth(), 24);
    EXPECT_EQ(ctl.FileSize(), QFile(path).size());
    EXPECT_EQ(ctl.FileName(), path);
    // The load changes size, format, depth and file name together, yet listeners must hear of it
    // just once.
    EXPECT_EQ(changed.count(), 1);
    ctl.setFileName(path);
    EXPECT_EQ(ctl.IWidth(), 64);
}

TEST(ImagingCtlLoad, FailedLoadReportsItsCodeAndKeepsThePicture)
{
    QTemporaryDir dir;
    QFile bad(dir.filePath(u"bad.jpg"_qs));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The bytes open with a JPEG's first markers and then break off, so the file can be opened and
    // fails while it is read. The count of 12 takes in the literal's closing zero.
    bad.write(QByteArray("\xff\xd8\xff\xe0 broken", 12));
    // Closing flushes the buffered bytes to disk, without which the control could find an empty
    // file.
    bad.close();
    ImagingCtl ctl;
    ctl.setPicture(flat(5, 5, Qt::red));
    ctl.setLoadReduction(1);
    struct Case { QString path; qint16 code; };
    for (const Case &c : {Case{bad.fileName(), ImxError::ReadError}, Case{dir.filePath(u"none.jpg"_qs), ImxError::CantOpen},
                          Case{QString(), ImxError::BadFileName}}) {
        EXPECT_FALSE(ctl.LoadFile(c.path));
        EXPECT_EQ(ctl.LastError(), c.code);
        // The 5 x 5 picture set before the loop must outlast each of the three failures.
        EXPECT_EQ(ctl.IWidth(), 5);
    }
    // A failed load uses up the reduction too, so it cannot leak into a later, unrelated load.
    EXPECT_EQ(ctl.LoadReduction(), 0);
}

TEST(ImagingCtlLoad, TheBudgetRefusesLargerPicturesAndKeepsTheOldOne)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"large.png"_qs);
    ASSERT_TRUE(gradient(1000, 600).save(path));   // 2.4 MB as RGB32
    ImagingCtl ctl;
    EXPECT_EQ(ctl.DecodeBudget(), ImxError::DefaultBudget);
    ctl.setPicture(flat(5, 5, Qt::red));
    // The picture needs 1000 x 600 x 4 = 2,400,000 bytes. This budget of 2,097,152 is below that,
    // and the 3,145,728 set further down is above it.
    ctl.setDecodeBudget(2 << 20);
    ctl.setDecodeBudget(0);   // ignored
    EXPECT_EQ(ctl.DecodeBudget(), 2 << 20);
    EXPECT_FALSE(ctl.LoadFile(path));
    EXPECT_EQ(ctl.LastError(), ImxError::TooLarge);
    EXPECT_EQ(ctl.IWidth(), 5);
    ctl.setDecodeBudget(3 << 20);
    EXPECT_TRUE(ctl.LoadFile(path));
}

TEST(ImagingCtlLoad, ReportsTheStoredSizeUprightAfterAReducedLoad)
{
    QTemporaryDir dir;
    const QString plain = saveJpeg(dir, u"plain.jpg"_qs, corners(64, 48));
    QByteArray turned;
    ASSERT_EQ(PictureCodec::encode(corners(64, 48), PictureCodec::SaveJpeg, {}, turned), 0);
    QFile f(dir.filePath(u"turned.jpg"_qs));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Orientation 6 asks for a quarter turn, so the sides swap: the stored 64 x 48 is reported as
    // 48 x 64, and the picture reduced to a quarter is 12 x 16.
    f.write(JpegProbe::withSegment(turned, 0xE1, JpegProbe::exifPayload(6)));
    f.close();
    ImagingCtl ctl;
    struct Case { QString path; QSize picture, stored; };
    for (const Case &c : {Case{plain, {16, 12}, {64, 48}}, Case{f.fileName(), {12, 16}, {48, 64}}}) {
        // Set anew for each file, because the load before has put the reduction back to 0.
        ctl.setLoadReduction(2);
        ASSERT_TRUE(ctl.LoadFile(c.path));
        EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), c.picture);
        EXPECT_EQ(QSize(ctl.StoredWidth(), ctl.StoredHeight()), c.stored);
    }
    ctl.setPicture(flat(7, 3, Qt::red));
    // A picture handed over directly has no file behind it, so the stored size is simply its own.
    EXPECT_EQ(QSize(ctl.StoredWidth(), ctl.StoredHeight()), QSize(7, 3));
    ctl.ReleasePicture();
    EXPECT_EQ(ctl.StoredWidth(), 0);
}

TEST(ImagingCtlSave, OutputsOfAnUprightedPictureCarryNoOrientation)
{
    QTemporaryDir dir;
    QByteArray stored;
    // Stored turned counter-clockwise; orientation 6 turns it back.
    ASSERT_EQ(PictureCodec::encode(PixelOps::rotateQuarters(corners(40, 24), 1), PictureCodec::SaveJpeg, {}, stored), 0);
    const QByteArray tagged = JpegProbe::withSegment(stored, 0xE1, JpegProbe::exifPayload(6));
    ImagingCtl ctl;
    ASSERT_TRUE(ctl.LoadFromMemory(tagged));
    ASSERT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(40, 24));
    for (int type : {int(ImagingCtl::SaveJpeg), int(ImagingCtl::SaveLossless)}) {
        // The name has no extension, so the format has to come from the save type, and a reader
        // can go only by the content.
        const QString out = dir.filePath(u"out%1"_qs.arg(type));
        ctl.setSaveFileType(type);
        ctl.setSaveFileName(out);
        ASSERT_TRUE(ctl.Save());
        PictureCodec::FileInfo header;
        ASSERT_EQ(PictureCodec::readHeader(out, 0, header), ImxError::Ok);
        // The pixels were already turned upright on loading. If the tag were written out again,
        // the next reader would turn them a second time.
        EXPECT_EQ(header.orientation, 1);
        EXPECT_NE(header.format, PictureCodec::FormatExifJpeg);
        ImagingCtl back;
        ASSERT_TRUE(back.LoadFile(out));
        // Another quarter turn would move red away from the first corner. The tolerance of 8
        // allows for JPEG loss.
        EXPECT_TRUE(near(colours(back.Picture())[0], kRed, 8));
        EXPECT_TRUE(near(colours(back.Picture())[3], kYellow, 8));
    }
}

TEST(ImagingCtlSave, ToMemoryGivesABlockOfTheEncodedSizeThatLoadsBack)
{
    ImagingCtl ctl;
    ctl.setPicture(photoLike(80, 60));
    ctl.setSaveToMemory(true);
    ctl.setSaveFileType(ImagingCtl::SaveJpeg);
    // The setters take these variables by reference and write the clamped value back, so the
    // caller sees 255 where it asked for 300.
    qint16 lum = 300, chrom = 40;
    ctl.setLumFactor(lum);
    ctl.setChromFactor(chrom);
    EXPECT_EQ(lum, 255);   // clamped and written back
    EXPECT_EQ(chrom, 40);
    ASSERT_TRUE(ctl.Save());
    const QByteArray block = ctl.MemoryHandle();
    ASSERT_FALSE(block.isEmpty());
    EXPECT_EQ(ctl.MemorySize(), block.size());
    // The block must end with the JPEG end marker, which shows that it carries no spare bytes
    // behind the picture.
    EXPECT_TRUE(block.endsWith("\xff\xd9"));
    ImagingCtl other;
    ASSERT_TRUE(other.LoadFromMemory(block));
    EXPECT_EQ(other.IWidth(), 80);
    EXPECT_EQ(other.FileSize(), block.size());
    ctl.FreeMemory();
    EXPECT_EQ(ctl.MemorySize(), 0);
}

// Saving to memory and loading the block back in one step leaves what the two steps leave.
TEST(ImagingCtlSave, SaveAndReloadEqualsSaveThenLoadFromMemory)
{
    // Both controls get the same picture and settings, so a difference found below can come only
    // from the way the block was saved and reloaded.
    auto prepared = [](ImagingCtl &ctl, bool toMemory) {
        ctl.setPicture(photoLike(640, 480));
        ctl.setSaveToMemory(toMemory);
        ctl.setSaveFileType(ImagingCtl::SaveJpeg);
        ctl.setLumFactor(12);
        ctl.setChromFactor(20);
        ctl.setSubSampling(1);
    };
    ImagingCtl twoSteps, oneStep;
    prepared(twoSteps, true);
    prepared(oneStep, true);
    ASSERT_TRUE(twoSteps.Save());
    ASSERT_TRUE(twoSteps.LoadFromMemory(twoSteps.MemoryHandle()));
    ASSERT_TRUE(oneStep.SaveAndReload());
    EXPECT_EQ(oneStep.MemoryHandle(), twoSteps.MemoryHandle());
    EXPECT_EQ(oneStep.Picture(), twoSteps.Picture());
    EXPECT_EQ(oneStep.PictureFormat(), twoSteps.PictureFormat());
    EXPECT_EQ(oneStep.FileSize(), twoSteps.FileSize());
    // Nothing to save, or not to memory (no block to load): the two steps' failures.
    ImagingCtl empty;
    EXPECT_FALSE(empty.SaveAndReload());
    EXPECT_EQ(empty.LastError(), ImxError::NoPicture);
    ImagingCtl toFile;
    prepared(toFile, false);
    toFile.setSaveFileName(QDir::tempPath() + "/reload.jpg");
    EXPECT_FALSE(toFile.SaveAndReload());
    EXPECT_EQ(toFile.LastError(), ImxError::ReadError);
}

TEST(ImagingCtlSave, WritesTheFileWithTheSettingsAndReportsFailures)
{
    QTemporaryDir dir;
    ImagingCtl ctl;
    // Neither a picture nor a file name is set yet, and the missing picture is what gets reported.
    EXPECT_FALSE(ctl.Save());
    EXPECT_EQ(ctl.LastError(), ImxError::NoPicture);
    ctl.setPicture(photoLike(40, 40));
    ctl.setSaveFileName(dir.filePath(u"out.jpg"_qs));
    ctl.setProgressive(true);
    ASSERT_TRUE(ctl.Save());
    ImagingCtl back;
    ASSERT_TRUE(back.LoadFile(dir.filePath(u"out.jpg"_qs)));
    EXPECT_EQ(back.PictureFormat(), PictureCodec::FormatJpegProgressive);
    // The folder does not exist and saving does not create it, so the file cannot be created.
    ctl.setSaveFileName(dir.filePath(u"missing/out.jpg"_qs));
    EXPECT_FALSE(ctl.Save());
    EXPECT_EQ(ctl.LastError(), ImxError::CantCreate);
    ctl.setSaveFileType(ImagingCtl::SaveLossless);
    ctl.setSaveFileName(dir.filePath(u"temp.png"_qs));
    ASSERT_TRUE(ctl.Save());
    ASSERT_TRUE(back.LoadFile(dir.filePath(u"temp.png"_qs)));
    // The lossless type must return the exact pixels, so the pictures are compared without a
    // tolerance.
    EXPECT_EQ(back.Picture(), ctl.Picture());
}

// A file that does not fit the disk, or a name its folder cannot hold, fails with the system's cause
// and leaves nothing behind; the next save, that fits, says nothing of it.
TEST(ImagingCtlSave, AFullDiskOrATooLongNameFailsWithItsCauseAndLeavesNoFile)
{
    SmallVolume volume(256 * 1024);
    if (!volume.ok())
        GTEST_SKIP() << qPrintable(volume.why());
    ImagingCtl ctl;
    ctl.setPicture(photoLike(160, 120));
    // Low factors quantise finely and make a large file, which this test needs to overflow the
    // volume.
    ctl.setLumFactor(2);
    ctl.setChromFactor(2);
    ctl.setSaveToMemory(true);
    // The save to memory comes first to learn the encoded size. MemorySize keeps it after the
    // switch to files, and the check below compares it with the room left.
    ASSERT_TRUE(ctl.Save());
    ctl.setSaveToMemory(false);
    ASSERT_LE(volume.fill(4096), 4096);
    ASSERT_GT(ctl.MemorySize(), volume.freeBytes()) << "the picture must need more than the room left";

    ctl.setSaveFileName(volume.path() + u"photo_08.jpg"_qs);
    EXPECT_FALSE(ctl.Save());
    EXPECT_EQ(ctl.LastError(), ImxError::WriteError);
    EXPECT_EQ(ctl.SaveSystemError(), ENOSPC);
    // 251 letters and the eight characters of the ending make 259, more than the 255 bytes a Linux
    // file name may have.
    ctl.setSaveFileName(volume.path() + QString(251, u'n') + u"(TN).jpg"_qs);
    EXPECT_FALSE(ctl.Save());
    EXPECT_EQ(ctl.LastError(), ImxError::BadFileName);
    EXPECT_EQ(ctl.SaveSystemError(), ENAMETOOLONG);
    // Hidden entries are listed as well, so a temporary file left behind by a failed save would
    // show up beside the filler.
    EXPECT_EQ(QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"filler"_qs});

    ctl.setPicture(flat(8, 8, Qt::blue));
    ctl.setSaveFileName(volume.path() + u"small.jpg"_qs);
    EXPECT_TRUE(ctl.Save());
    // The earlier failures must not linger: a save that works clears the system error.
    EXPECT_EQ(ctl.SaveSystemError(), 0);
}

TEST(ImagingCtlEdit, CropKeepsTheRectangleAndRefusesWhatIsOutside)
{
    ImagingCtl ctl;
    EXPECT_FALSE(ctl.Crop(0, 0, 1, 1));
    EXPECT_EQ(ctl.LastError(), ImxError::NoPicture);
    const QImage g = gradient(50, 40);
    ctl.setPicture(g);
    ASSERT_TRUE(ctl.Crop(10, 5, 30, 20));
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(30, 20));
    EXPECT_EQ(ctl.Picture().pixel(0, 0), g.pixel(10, 5));
    struct Bad { int l, t, w, h; };
    // The picture is 30 x 20 by now. The first two cases are empty, the third starts left of it,
    // and the last two reach one pixel too far: 25 + 6 = 31 columns and 15 + 6 = 21 rows.
    for (const Bad &b : {Bad{0, 0, 0, 5}, Bad{0, 0, 5, 0}, Bad{-1, 0, 5, 5}, Bad{25, 0, 6, 5}, Bad{0, 15, 5, 6}}) {
        EXPECT_FALSE(ctl.Crop(b.l, b.t, b.w, b.h));
        EXPECT_EQ(ctl.LastError(), ImxError::CantCrop);
        EXPECT_EQ(ctl.IWidth(), 30);
    }
}

TEST(ImagingCtlEdit, ResampleRotateMirrorFlipFollowTheCorners)
{
    ImagingCtl ctl;
    ctl.setPicture(corners(40, 20));
    ASSERT_TRUE(ctl.Resample(80, 60));
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(80, 60));
    EXPECT_FALSE(ctl.Resample(0, 10));
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
    EXPECT_FALSE(ctl.Resample(40000, 10));
    ASSERT_TRUE(ctl.Rotate(90.0));   // counter-clockwise: green comes to the top left
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(60, 80));
    // The colours are listed as top left, top right, bottom left, bottom right. Mirroring then
    // swaps the two within each row, and flipping swaps the rows.
    EXPECT_EQ(colours(ctl.Picture()), (std::array<QRgb, 4>{kGreen, kYellow, kRed, kBlue}));
    EXPECT_DOUBLE_EQ(ctl.RotationAngle(), 90.0);
    ASSERT_TRUE(ctl.Mirror());
    EXPECT_EQ(colours(ctl.Picture()), (std::array<QRgb, 4>{kYellow, kGreen, kBlue, kRed}));
    ASSERT_TRUE(ctl.Flip());
    EXPECT_EQ(colours(ctl.Picture()), (std::array<QRgb, 4>{kBlue, kRed, kYellow, kGreen}));
    ASSERT_TRUE(ctl.Rotate(-90.0));
    // The angle adds up from call to call: 90 and then -90 give 0, even with a mirroring and a
    // flip between them.
    EXPECT_DOUBLE_EQ(ctl.RotationAngle(), 0.0);
}

TEST(ImagingCtlEdit, FreeRotationFillsTheCornersWithTheBackColour)
{
    ImagingCtl ctl;
    ctl.setPicture(flat(100, 50, Qt::white));
    ctl.setBackColor(QColor(10, 20, 30));
    ASSERT_TRUE(ctl.Rotate(30.0));
    // The canvas grows to hold the turned picture, rounded up: 100 cos 30 + 50 sin 30 = 111.6
    // gives 112, and 100 sin 30 + 50 cos 30 = 93.3 gives 94.
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(112, 94));
    EXPECT_EQ(ctl.Picture().pixel(0, 0), qRgb(10, 20, 30));
    EXPECT_EQ(ctl.Picture().pixel(56, 47), qRgb(255, 255, 255));
    EXPECT_DOUBLE_EQ(ctl.RotationAngle(), 30.0);
    // A value that is not a number must be refused before any size is worked out from it.
    EXPECT_FALSE(ctl.Rotate(std::nan("")));
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
}

TEST(ImagingCtlEdit, AutoCropTrimsTheBorderAroundTheSeedColour)
{
    QImage img = flat(30, 20, Qt::white);
    for (int y = 4; y < 15; ++y)
        for (int x = 2; x < 25; ++x)
            img.setPixel(x, y, kBlue);
    ImagingCtl ctl;
    ctl.setPicture(img);
    ASSERT_TRUE(ctl.AutoCrop(0.01f, 0, 0));
    // The blue block spans columns 2 to 24 and rows 4 to 14, hence 23 x 11. Its last column is
    // then 22, so a seed at column 23 lies just outside.
    EXPECT_EQ(QSize(ctl.IWidth(), ctl.IHeight()), QSize(23, 11));
    EXPECT_FALSE(ctl.AutoCrop(0.01f, 23, 0));
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
}

TEST(ImagingCtlEdit, LevelsOfZeroChangeNothingAndOutOfRangeIsRefused)
{
    ImagingCtl ctl;
    ctl.setPicture(flat(4, 4, QColor(100, 100, 100)));
    QSignalSpy changed(&ctl, &ImagingCtl::PictureChanged);
    // The cache key changes when an image is modified, so an unchanged key shows that levels of
    // zero left the picture alone.
    const qint64 key = ctl.Picture().cacheKey();
    EXPECT_TRUE(ctl.ColorBalance(0, 0, 0, 0));
    EXPECT_TRUE(ctl.Contrast(0));
    EXPECT_TRUE(ctl.Brightness(0));
    EXPECT_EQ(ctl.Picture().cacheKey(), key);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(ctl.Brightness(101));
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
    EXPECT_FALSE(ctl.ColorBalance(0, 0, -101, 0));
    ASSERT_TRUE(ctl.ColorBalance(0, 0, 0, 20));
    // A level of 20 per cent adds 51, a fifth of 255, which takes blue from 100 to 151.
    EXPECT_EQ(ctl.PixelColor(1, 1), QColor(100, 100, 151));
    ASSERT_TRUE(ctl.Brightness(-100));
    EXPECT_EQ(ctl.PixelColor(3, 3), QColor(0, 0, 0));
    // Only the two edits that changed pixels have signalled; the zero levels and the refused calls
    // stayed silent.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_FALSE(ctl.PixelColor(4, 0).isValid());
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
}

TEST(ImagingCtlEdit, CopyToClipboardPutsThePictureThere)
{
    ImagingCtl ctl;
    EXPECT_FALSE(ctl.CopyToClipboard());
    EXPECT_EQ(ctl.LastError(), ImxError::NoPicture);
    ctl.setPicture(corners(20, 10));
    ASSERT_TRUE(ctl.CopyToClipboard());
    const QImage clip = QGuiApplication::clipboard()->image();
    EXPECT_EQ(clip.size(), QSize(20, 10));
    // Column 19 is the last of the top row, so finding green there shows that the picture arrived
    // whole and the right way round.
    EXPECT_EQ(clip.pixel(19, 0), kGreen);
}

TEST(ImagingCtlDisplay, FitShowsTheWholePictureCentred)
{
    ImagingCtl ctl;
    ctl.resize(200, 100);
    ctl.setBackColor(Qt::black);
    ctl.setPicture(corners(400, 400));
    ctl.setDisplayMode(ImagingCtl::FitToControl);
    // The smaller ratio wins: 100 / 400 = 0.25 against 200 / 400. The picture is then 100 x 100
    // and takes up columns 50 to 149, so the samples at 53 and 146 lie just inside its edges.
    EXPECT_FLOAT_EQ(ctl.ZoomFactor(), 0.25f);
    const QImage shot = ctl.grab().toImage();
    EXPECT_EQ(shot.pixel(20, 50), qRgb(0, 0, 0));   // left of the centred square
    EXPECT_TRUE(near(shot.pixel(53, 3), kRed, 10));
    EXPECT_TRUE(near(shot.pixel(146, 3), kGreen, 10));
    EXPECT_TRUE(near(shot.pixel(53, 96), kBlue, 10));
    EXPECT_TRUE(near(shot.pixel(146, 96), kYellow, 10));
}

TEST(ImagingCtlDisplay, ActualSizeStartsAtThePanOffsetAndZooms)
{
    ImagingCtl ctl;
    ctl.resize(50, 50);
    const QImage g = gradient(200, 200);
    ctl.setPicture(g);
    ctl.setDisplayMode(ImagingCtl::ActualSizePanned);
    ctl.setCropX(120);
    ctl.setCropY(30);
    QImage shot = ctl.grab().toImage();
    EXPECT_EQ(shot.pixel(0, 0), g.pixel(120, 30));
    // The last visible pixel is the pan offset plus 49 in each direction.
    EXPECT_EQ(shot.pixel(49, 49), g.pixel(169, 79));
    ctl.Zoom(2.0f);
    EXPECT_FLOAT_EQ(ctl.ZoomFactor(), 2.0f);
    shot = ctl.grab().toImage();
    // At twice the size, control pixel 20 shows the picture 10 pixels past the pan offset: 120 +
    // 10 and 30 + 10. Scaling may blend neighbours, hence the tolerance.
    EXPECT_TRUE(near(shot.pixel(20, 20), g.pixel(130, 40), 3));
    ctl.setDisplayMode(3);
    EXPECT_EQ(ctl.LastError(), ImxError::InvalidArgument);
    EXPECT_EQ(ctl.DisplayMode(), ImagingCtl::ActualSizePanned);
}

TEST(ImagingCtlEvents, MouseReportsButtonShiftAndTwips)
{
    ImagingCtl ctl;
    ctl.resize(100, 100);
    ctl.show();
    QSignalSpy down(&ctl, &ImagingCtl::MouseDown), up(&ctl, &ImagingCtl::MouseUp), dbl(&ctl, &ImagingCtl::DblClick);
    QTest::mouseClick(&ctl, Qt::RightButton, Qt::ShiftModifier, QPoint(10, 4));
    ASSERT_EQ(down.count(), 1);
    // The right button is reported as 2 and the Shift key as 1.
    EXPECT_EQ(down[0][0].toInt(), 2);
    EXPECT_EQ(down[0][1].toInt(), 1);
    // Positions are in twips at 15 to the pixel, so 10 and 4 become 150 and 60.
    EXPECT_FLOAT_EQ(down[0][2].toFloat(), 150.0f);
    EXPECT_FLOAT_EQ(down[0][3].toFloat(), 60.0f);
    ASSERT_EQ(up.count(), 1);
    EXPECT_EQ(up[0][0].toInt(), 2);
    QTest::mouseDClick(&ctl, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(dbl.count(), 1);
}

TEST(ImagingCtlEvents, MovesWithoutAButtonAreReported)
{
    ImagingCtl ctl;
    ctl.resize(100, 100);
    ctl.show();
    QSignalSpy move(&ctl, &ImagingCtl::MouseMove);
    QMouseEvent event(QEvent::MouseMove, QPointF(20, 30), ctl.mapToGlobal(QPointF(20, 30)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&ctl, &event);
    ASSERT_EQ(move.count(), 1);
    EXPECT_EQ(move[0][0].toInt(), 0);
    EXPECT_FLOAT_EQ(move[0][2].toFloat(), 300.0f);
    // Qt passes a widget moves without a pressed button only while its mouse tracking is on, so
    // the control has to keep it switched on.
    EXPECT_TRUE(ctl.hasMouseTracking());
}

TEST(ImagingCtlPrint, DrawsIntoTheTwipsRectangleOfThePage)
{
    // 1440 dpi: one device pixel per twip.
    QImage page(2000, 2000, QImage::Format_RGB32);
    page.fill(Qt::white);
    // 1440 dots per inch divided by 0.0254 metres per inch is 56693 dots per metre, rounded.
    page.setDotsPerMeterX(56693);
    page.setDotsPerMeterY(56693);
    ImagingCtl ctl;
    ctl.setPicture(corners(100, 100));
    ctl.setPrintLeft(300);
    ctl.setPrintTop(200);
    ctl.setPrintWidth(1000);
    ctl.setPrintHeight(500);
    EXPECT_EQ(ctl.PrintWidth(), 1000);
    // Printing in bands must put the same picture in the same place as printing in one go, so both
    // ways face the same checks.
    for (bool banding : {false, true}) {
        SCOPED_TRACE(banding);
        page.fill(Qt::white);
        ctl.setPrinterBanding(banding);
        QPainter p(&page);
        ASSERT_TRUE(ctl.PrintPicture(&p));
        p.end();
        // The target covers columns 300 to 1299 and rows 200 to 699. The first and last samples
        // lie just outside it and must stay white.
        EXPECT_EQ(page.pixel(290, 190), qRgb(255, 255, 255));
        EXPECT_TRUE(near(page.pixel(320, 220), kRed, 10));
        EXPECT_TRUE(near(page.pixel(1280, 220), kGreen, 10));
        EXPECT_TRUE(near(page.pixel(320, 680), kBlue, 10));
        EXPECT_TRUE(near(page.pixel(1280, 680), kYellow, 10));
        EXPECT_EQ(page.pixel(1310, 710), qRgb(255, 255, 255));
    }
}

TEST(ImagingCtlPrint, RefusesEmptyOrOutsideRectanglesAndMissingPictures)
{
    QImage page(1000, 1000, QImage::Format_RGB32);
    page.setDotsPerMeterX(56693);
    page.setDotsPerMeterY(56693);
    QPainter p(&page);
    ImagingCtl ctl;
    EXPECT_FALSE(ctl.PrintPicture(&p));
    EXPECT_EQ(ctl.LastError(), ImxError::NoPicture);
    ctl.setPicture(flat(10, 10, Qt::red));
    struct Rect { int l, t, w, h; };
    // Two rectangles are empty or negative. The others leave the page of 1000 x 1000 twips, one by
    // reaching 900 + 200 = 1100 and one by starting at -10.
    for (const Rect &r : {Rect{0, 0, 0, 100}, Rect{0, 0, 100, -5}, Rect{900, 0, 200, 100}, Rect{-10, 0, 100, 100}}) {
        ctl.setPrintLeft(r.l);
        ctl.setPrintTop(r.t);
        ctl.setPrintWidth(r.w);
        ctl.setPrintHeight(r.h);
        EXPECT_FALSE(ctl.PrintPicture(&p));
        EXPECT_EQ(ctl.LastError(), ImxError::PrintOutside);
    }
    EXPECT_FALSE(ctl.PrintPicture(nullptr));
}

TEST(ImagingCtlPrint, PrintsAPdfPage)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"page.pdf"_qs);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    ImagingCtl ctl;
    ctl.setPicture(photoLike(300, 200));
    ctl.setPrintLeft(720);
    ctl.setPrintTop(720);
    // 4500 x 3000 twips keep the 3:2 shape of the 300 x 200 picture.
    ctl.setPrintWidth(4500);
    ctl.setPrintHeight(3000);
    QPainter p(&printer);
    ASSERT_TRUE(ctl.PrintPicture(&p));
    // Ending the painter completes the document, so the file's size can be checked only
    // afterwards.
    p.end();
    EXPECT_GT(QFile(pdf).size(), 1000);
}
