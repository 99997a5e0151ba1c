// The fast paths (decoded-input memo, reduced decoding, turns after the resample) against the
// reference mode: the same events, stages, errors and sizes, and pictures within 30 dB.
#include <QFile>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <QPainter>

#include <cmath>
#include <functional>

#include "app/engine/DecodedInputMemo.h"
#include "app/engine/tests/EngineFixture.h"
#include "app/engine/tests/SuiteMode.h"
#include "testsupport/ImageMakers.h"

namespace {

// Peak signal-to-noise ratio in decibels over the red, green and blue samples; alpha is ignored.
// It returns 0 when the sizes differ or the pictures are null, so a bad pair falls below any
// positive limit. Two null pictures also give 0, which is why callers with optional pictures must
// test for null first.
double psnr(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    double se = 0;
    for (int y = 0; y < a.height(); ++y) {
        // The casts read each pixel as one 32-bit QRgb and nothing here converts, so both pictures
        // must already be in a 32-bit format.
        const QRgb *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d[] = {qRed(pa[x]) - qRed(pb[x]), qGreen(pa[x]) - qGreen(pb[x]), qBlue(pa[x]) - qBlue(pb[x])};
            for (int v : d)
                se += v * v;
        }
    }
    // Three samples per pixel, hence the factor 3. The 30 dB limit used below allows a mean square
    // error of 255 * 255 / 1000 = 65, which is about 8 levels of difference per channel.
    const double mse = se / (3.0 * a.width() * a.height());
    // Equal pictures would divide by zero, so they get a fixed value above the limit.
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A photograph-like picture on a flat grey border, for the automatic crop.
QString input()
{
    // The file is made on the first call and reused after that, so the reference run and the fast
    // run decode the same bytes.
    const QString path = EngineFixture::folder() + "photo.jpg";
    if (!QFile::exists(path)) {
        QImage pic(1600, 1200, QImage::Format_RGB32);
        pic.fill(qRgb(128, 128, 128));
        QPainter p(&pic);
        // The inner picture leaves a border of 100 pixels at the left and right (1600 - 1400 =
        // 200) and of 80 at the top and bottom (1200 - 1040 = 160).
        p.drawImage(100, 80, TestImages::photoLike(1400, 1040));
        // Painting has to be finished before the image is read for writing.
        p.end();
        EngineFixture::writeJpeg("photo.jpg", pic);
    }
    return path;
}

// What one run leaves behind, copied out of the fixture because the fixture is destroyed when
// run() returns. Two of these, one per mode, are then compared field by field.
struct Outcome
{
    std::vector<std::pair<bool, bool>> events;   // dirty, thumbnail of each EditComplete
    // The script itself fills results and stages through the references it is given;
    // settingChanges is copied from the fixture afterwards.
    std::vector<qint32> results, stages, settingChanges;
    qint32 error = 0, iw = 0, ih = 0, inW = 0, inH = 0;
    QImage picture;
    QImage written;   // the output file a saving script wrote
    QImage thumbnail; // what the thumbnail control shows
    // Not compared between the modes: it must be 0 in the reference mode, and above 0 in the fast
    // mode exactly where the case says so.
    int reduction = 0;
};

using Setup = std::function<void(abiImageSettings &)>;
using Script = std::function<void(clsImageEditor &, TestImage &, std::vector<qint32> &, std::vector<qint32> &)>;

// Plays one case in one mode. The mode is set before the fixture is built and each run has a
// fixture of its own, so no stage or setting carries over from one run to the next. The settings
// are applied before the script starts, and everything is collected after its last step.
Outcome run(bool reference, const Setup &setup, const Script &script)
{
    clsImageEditor::setReferenceMode(reference);
    EngineFixture f;
    f.img.input = input();
    setup(f.img.settings);
    Outcome o;
    script(f.engine, f.img, o.results, o.stages);
    // Only the dirty and thumbnail flags of each event are kept, in the order in which the events
    // came.
    for (const Completed &c : f.completed)
        o.events.emplace_back(c.dirty, c.thumb);
    o.settingChanges = f.settingChanges;
    o.error = f.img.error, o.iw = f.img.iw, o.ih = f.img.ih, o.inW = f.img.inW, o.inH = f.img.inH;
    o.picture = f.shown();
    // The output path is empty unless the script set one; written then stays null and its picture
    // comparison is skipped.
    if (!f.img.output.isEmpty())
        o.written = QImage(f.img.output);
    o.thumbnail = f.thumb.Picture();
    // This tells of the last build only, so a case's flag describes the final edit of its script
    // and not the first visit.
    o.reduction = f.engine.lastBuildReduction();
    // The switch is static and shared by all engines, so it is turned off again for whatever runs
    // next.
    clsImageEditor::setReferenceMode(false);
    return o;
}

// Size selection 3 is the one that goes with the manual width and height, so the three are set
// together.
void manualBox(abiImageSettings &s, float w, float h)
{
    s.setResize(true), s.setResizeSelSize(3), s.setResizeWidthManual(w), s.setResizeHeightManual(h);
}

// One row of the table: the settings in force from the first visit, the edits made after it, and
// whether the last of them should have used a reduced decode.
struct ModeCase
{
    const char *name;
    Setup setup;
    Script script;
    bool reduces;   // the fast mode's last build decoded at a reduced scale
};

// Every script processes the image once (first visit), then as a later visit with its settings.
Script edits(std::function<void(clsImageEditor &, TestImage &, std::vector<qint32> &)> more)
{
    // The function is captured by value because the script outlives this call. Results therefore
    // start with the first visit's return value, followed by whatever the case pushes, and stages
    // hold two entries: after the first visit and after the last edit.
    return [more](clsImageEditor &e, TestImage &img, std::vector<qint32> &r, std::vector<qint32> &st) {
        Setup none;
        r.push_back(e.EditAll(img, true));
        st.push_back(e.GetCacheStage());
        img.first = false;
        more(e, img, r);
        st.push_back(e.GetCacheStage());
    };
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores.
const ModeCase kCases[] = {
    {"ManualBox", [](abiImageSettings &) {},
     edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         // The box is set after the first visit, so it is the second build that has to fit it. 400
         // by 300 is a quarter of the 1600 by 1200 input each way.
         manualBox(*img.ImageSettings(), 400, 300);
         r.push_back(e.EditAll(img, true));
     }), true},
    {"PresetTurnedAndMirrored", [](abiImageSettings &s) {
         s.setResize(true), s.setResizeSelSize(0), s.setRotate(true), s.setRotateSelAngle(0), s.setMirror(true);
     }, edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) { r.push_back(e.EditAll(img, true)); }), true},
    {"ManualCropColourAndCompression", [](abiImageSettings &s) {
         s.setResize(true), s.setResizeSelSize(0);
         // The margins leave 1600 - 300 - 100 = 1200 by 1200 - 100 - 200 = 900 pixels, off the
         // centre of the picture, so a margin scaled or placed wrongly in the fast mode shows up
         // in the comparison.
         s.setCrop(true), s.setCropType(1), s.setCropL(300), s.setCropT(100), s.setCropR(100), s.setCropB(200);
         s.setColor(true), s.setColorRedLevel(30), s.setBrightness(true), s.setBrightnessLevel(-20);
     }, edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         r.push_back(e.EditAll(img, true));
         r.push_back(e.EditColor(img));
         img.ImageSettings()->setCompressQIdxManual(40);
         r.push_back(e.EditCompression(img));
         r.push_back(e.PeekColor(img, true));
         r.push_back(e.PeekColor(img, false));
     }), true},
    {"TurnedCropAfterRotation", [](abiImageSettings &s) {
         s.setResize(true), s.setResizeSelSize(0);
         // A right margin of 800 keeps the left half of the input. The margins are uneven on
         // purpose for the turn and the mirroring that follow: handling them differently would
         // keep another part of the picture.
         s.setCrop(true), s.setCropType(1), s.setCropL(0), s.setCropT(0), s.setCropR(800), s.setCropB(0);
     }, edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         abiImageSettings &s = *img.ImageSettings();
         s.setRotate(true), s.setRotateSelAngle(2);
         r.push_back(e.EditRotation(img, false, 0));
         s.setMirror(true);
         r.push_back(e.EditMirror(img));
         r.push_back(e.EditAll(img, true));   // turned, mirrored and cropped, built again from the input
     }), true},
    {"AutoCropKnownOnTheSecondBuild", [](abiImageSettings &s) {
         // The automatic crop works on the flat border that input() draws. Only the second EditAll
         // decides the expected flag, since the reduction is read after the script has ended.
         s.setCrop(true), s.setCropType(0), s.setResize(true), s.setResizeSelSize(0);
     }, edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) { r.push_back(e.EditAll(img, true)); }), true},
    {"SavedOutput", [](abiImageSettings &s) {
         s.setResize(true), s.setResizeSelSize(1), s.setRotate(true), s.setRotateSelAngle(0);
     }, edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         // Each mode writes to a name of its own, so a run that saved nothing can't pick up the
         // file of the other run.
         img.output = EngineFixture::folder() + (clsImageEditor::referenceMode() ? "ref-out.jpg" : "fast-out.jpg");
         e.mbSaving = true;
         // The engine's path and the image's output must be the same, because run() reads the
         // saved picture back through the image's output.
         e.msOutputPath = img.output;
         r.push_back(e.EditAll(img, true));
         // Saving mode is ended here, before run() collects the shown picture.
         e.EndSaveMode(*e.GetDisplayCtl());
     }), true},
    {"ThumbnailOfTheWholePicture", [](abiImageSettings &s) { s.setThumbNail(true), s.setThumbNailSelSize(0); },
     edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         // Both return values are compared, but only one thumbnail is: the one left after the
         // second compression with index 30.
         r.push_back(e.MakeThumbnail(*e.mimxTNEditor, img));
         img.ImageSettings()->setThumbNailCompIdx(30);
         r.push_back(e.CompressThumbnail(*e.mimxTNEditor, img));
     }), true},
    {"NoResizeStaysFull", [](abiImageSettings &s) { s.setCrop(true), s.setCropType(1), s.setCropL(10); },
     edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) { r.push_back(e.EditAll(img, true)); }), false},
    {"MissingInput", [](abiImageSettings &s) { s.setResize(true), s.setResizeSelSize(0); },
     edits([](clsImageEditor &e, TestImage &img, std::vector<qint32> &r) {
         // No file of this name is written, so the second build fails after a first visit that
         // worked. The modes must agree on the error, and the reduction must read 0 after the
         // failure.
         img.input = EngineFixture::folder() + "vanished.jpg";
         r.push_back(e.EditAll(img, true));
     }), false},
};

// GoogleTest finds this overload by argument lookup and prints the case's name; without it a
// failure would print the raw bytes of the struct.
void PrintTo(const ModeCase &c, std::ostream *os) { *os << c.name; }

class Modes : public ::testing::TestWithParam<ModeCase> {};

// Plays the case in both modes and compares the two outcomes. Numbers, events and sizes must be
// equal, while pictures only have to be close, since a reduced decode and a later turn give
// slightly different pixels.
TEST_P(Modes, FastAgreesWithTheReference)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "runs both modes itself";
    const ModeCase &c = GetParam();
    const Outcome ref = run(true, c.setup, c.script);
    const Outcome fast = run(false, c.setup, c.script);
    EXPECT_EQ(fast.results, ref.results);
    EXPECT_EQ(fast.stages, ref.stages);
    EXPECT_EQ(fast.events, ref.events);
    EXPECT_EQ(fast.settingChanges, ref.settingChanges);
    EXPECT_EQ(fast.error, ref.error);
    EXPECT_EQ(fast.iw, ref.iw);
    EXPECT_EQ(fast.ih, ref.ih);
    EXPECT_EQ(fast.inW, ref.inW);
    EXPECT_EQ(fast.inH, ref.inH);
    EXPECT_EQ(fast.picture.size(), ref.picture.size());
    // There is no null test here, so a run that shows no picture fails the limit through psnr's 0.
    EXPECT_GE(psnr(fast.picture, ref.picture), 30.0);
    EXPECT_EQ(fast.written.size(), ref.written.size());
    // A case that saves nothing has null pictures in both runs, which psnr would score 0. If only
    // the fast picture is null, the size check above has already failed.
    if (!ref.written.isNull()) {
        EXPECT_GE(psnr(fast.written, ref.written), 30.0);
    }
    EXPECT_EQ(fast.thumbnail.size(), ref.thumbnail.size());
    if (!ref.thumbnail.isNull()) {
        EXPECT_GE(psnr(fast.thumbnail, ref.thumbnail), 30.0);
    }
    EXPECT_EQ(ref.reduction, 0);
    // Comparing the two truth values checks both directions: a case marked true must reduce, and
    // one marked false must not.
    EXPECT_EQ(fast.reduction > 0, c.reduces);
}

INSTANTIATE_TEST_SUITE_P(Engine, Modes, ::testing::ValuesIn(kCases), [](const auto &i) { return std::string(i.param.name); });

TEST(Memo, AChangedOrVanishedFileTakesTheRealPath)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode has no memo";
    EngineFixture f;
    f.img.input = EngineFixture::writeJpeg("changing.jpg", TestImages::flat(300, 200, Qt::red));
    // The first build decodes the file and leaves one entry; the same build again must not add a
    // second.
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);
    EXPECT_EQ(f.engine.memo().count(), 1);
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);   // from the memo
    EXPECT_EQ(f.engine.memo().count(), 1);
    EngineFixture::writeJpeg("changing.jpg", TestImages::flat(200, 100, Qt::blue));
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);
    // The new file differs in size as well as colour, so a picture served from the old entry can't
    // pass.
    EXPECT_EQ(f.shown().size(), QSize(200, 100));
    ASSERT_TRUE(QFile::remove(f.img.input));
    // 3008 is context 30 times 100 plus detail 8, the number for a missing input. An entry held
    // for the removed file must not hide that it is gone.
    EXPECT_EQ(f.engine.EditAll(f.img, true), qint32(0x80040000u + 3008));
}

// Rewritten in place to the same length with its modification time put back (as copying with
// preserved times does): only the change time tells the two pictures apart.
TEST(Memo, AFileRewrittenInPlaceWithItsTimesKeptIsReadAgain)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode has no memo";
    EngineFixture f;
    const QString red = EngineFixture::writeJpeg("red.jpg", TestImages::flat(300, 200, Qt::red));
    const QString blue = EngineFixture::writeJpeg("blue.jpg", TestImages::flat(300, 200, Qt::blue));
    QByteArray a, b;
    // Reads the bytes of both JPEG files into a and b; the pairs tie each path to the array it
    // fills.
    for (auto [path, bytes] : {std::pair{red, &a}, std::pair{blue, &b}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        *bytes = file.readAll();
    }
    // Bytes after the end-of-picture marker are not read by the decoder.
    const qsizetype length = std::max(a.size(), b.size());
    // Pads both to the longer length. One of these two lines appends nothing, and afterwards the
    // files can't be told apart by their size.
    a.append(QByteArray(length - a.size(), '\0'));
    b.append(QByteArray(length - b.size(), '\0'));
    f.img.input = red;
    {
        // The inner block closes the file, so the bytes are flushed to it before the engine reads
        // it.
        QFile file(red);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(a), length);
    }
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);
    EXPECT_TRUE(TestImages::near(f.shown().pixel(5, 5), qRgb(255, 0, 0), 16));
    struct stat before {};
    // Taken after the first build, so the times put back below are those the file had when it was
    // decoded.
    ASSERT_EQ(::stat(QFile::encodeName(red).constData(), &before), 0);
    {
        QFile file(red);
        // ReadWrite opens the file without truncating it. As b is exactly as long as the present
        // content, it overwrites all of it and the inode stays the same.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_EQ(file.write(b), length);
    }
    // utimensat takes the access time first and the modification time second. It can't set the
    // change time, which the system moves to the present on this very call.
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(red).constData(), times, 0), 0);
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);
    EXPECT_TRUE(TestImages::near(f.shown().pixel(5, 5), qRgb(0, 0, 255), 16));
}

TEST(Memo, APrefetchedInputIsTakenOnlyWhileItIsTheSameFile)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode has no memo";
    EngineFixture f;
    f.img.input = EngineFixture::writeJpeg("ahead.jpg", TestImages::flat(300, 200, Qt::red));
    f.engine.PrefetchInput(f.img.input);
    ASSERT_EQ(f.engine.EditAll(f.img, true), 0);
    // EditAll must take the picture decoded ahead instead of adding a second entry for the same
    // file.
    EXPECT_EQ(f.engine.memo().count(), 1);
    EXPECT_TRUE(TestImages::near(f.shown().pixel(5, 5), qRgb(255, 0, 0), 16));
    // Decoded ahead, then changed before it is shown: the new file is read.
    TestImage next;
    next.input = EngineFixture::writeJpeg("next.jpg", TestImages::flat(300, 200, Qt::green));
    f.engine.PrefetchInput(next.input);
    // Size and colour both change, so showing the green 300 by 200 picture decoded ahead would
    // fail both checks.
    EngineFixture::writeJpeg("next.jpg", TestImages::flat(120, 100, Qt::blue));
    // The host's current image is switched along with the one being edited.
    f.host.current = &next;
    ASSERT_EQ(f.engine.EditAll(next, true), 0);
    EXPECT_EQ(f.shown().size(), QSize(120, 100));
    EXPECT_TRUE(TestImages::near(f.shown().pixel(5, 5), qRgb(0, 0, 255), 16));
}

TEST(Memo, SeveralInputsAheadAreEachTakenWithinTheBudget)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode has no memo";
    EngineFixture f;
    // Four colours far apart, so taking the wrong entry for an image fails the pixel check.
    const QRgb colours[] = {qRgb(255, 0, 0), qRgb(0, 255, 0), qRgb(0, 0, 255), qRgb(255, 255, 0)};
    std::vector<TestImage> images(4);
    for (int i = 0; i < 4; ++i)
        images[size_t(i)].input = EngineFixture::writeJpeg(QString("ahead%1.jpg").arg(i), TestImages::flat(300, 200, colours[i]));
    // Room for the first two only: the others are decoded when they are shown.
    f.engine.memo().setBudget(2 * 300 * 200 * 4);
    // A picture takes 300 * 200 * 4 = 240000 bytes and the budget is 480000, so two fit exactly.
    // All four are requested all the same; the ones that don't fit must still be shown correctly.
    for (const TestImage &img : images)
        f.engine.PrefetchInput(img.input);
    for (int i = 0; i < 4; ++i) {
        f.host.current = &images[size_t(i)];
        ASSERT_EQ(f.engine.EditAll(images[size_t(i)], true), 0);
        EXPECT_TRUE(TestImages::near(f.shown().pixel(5, 5), colours[i], 16)) << i;
    }
    // Showing the last two decodes them as well, and that must not push the memo past its limit.
    EXPECT_LE(f.engine.memo().bytes(), f.engine.memo().budget());
}

// By default the GNU C library raises its mapping threshold when a mapped block is freed, so a
// slightly smaller block would next come from the heap and could stay with the process. This
// checks that large pictures still get a mapping of their own once an engine exists.
TEST(Memo, AFreedPictureGoesBackToTheSystem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer's allocator stands in for the C library's, whose mapping threshold this checks";
#endif
    clsImageEditor engine;
    // A decoded picture is a block of its own again after one was freed, so its memory leaves the
    // process with it; an output of a screen's size takes the freed memory again instead.
    struct Case { QSize first, next; bool ownBlock; };
    // The first pair takes 24000000 and 23920000 bytes and must be mapped both times; the second
    // takes 1920000 and 1705600 bytes, and its next picture must come from the heap.
    for (const Case c : {Case{{3000, 2000}, {2990, 2000}, true}, Case{{800, 600}, {800, 533}, false}}) {
        {
            // The inner block frees this picture before the mapped total is read, so the later
            // difference is due to the next picture alone.
            QImage freed(c.first, QImage::Format_RGB32);
            freed.fill(0);
        }
        const size_t mapped = mallinfo2().hblkhd;
        QImage next(c.next, QImage::Format_RGB32);
        next.fill(0);
        // hblkhd counts the bytes in mapped blocks. A mapping is rounded up to whole pages, hence
        // at least the picture's size and not exactly it.
        EXPECT_EQ(mallinfo2().hblkhd - mapped >= size_t(next.sizeInBytes()), c.ownBlock) << c.next.width();
    }
}

TEST(Memo, KeepsTheMostRecentWithinItsBudget)
{
    // Room for exactly three pictures of 40000 bytes each.
    DecodedInputMemo memo(3 * 100 * 100 * 4);
    // The identities differ only in their inode; that alone must keep the entries apart.
    auto id = [](quint64 inode) { DecodedInputMemo::Identity i; i.inode = inode; i.size = 1; return i; };
    for (quint64 n = 1; n <= 4; ++n)
        memo.insert({id(n), 0, TestImages::flat(100, 100, Qt::red), QSize(100, 100)});
    // The fourth picture pushed out the oldest, number 1.
    EXPECT_EQ(memo.count(), 3);
    EXPECT_FALSE(memo.find(id(1), 3));
    ASSERT_TRUE(memo.find(id(2), 3));   // now the most recent
    // A lookup counts as use: number 2 was just renewed, so number 3 is now the oldest and makes
    // room.
    memo.insert({id(5), 0, TestImages::flat(100, 100, Qt::red), QSize(100, 100)});
    EXPECT_TRUE(memo.find(id(2), 3));
    EXPECT_FALSE(memo.find(id(3), 3));
    // A reduction above the one asked for is never taken; a smaller one is.
    memo.insert({id(9), 2, TestImages::flat(25, 25, Qt::red), QSize(100, 100)});
    EXPECT_FALSE(memo.find(id(9), 1));
    EXPECT_EQ(memo.find(id(9), 3)->reduction, 2);
}

TEST(Memo, APictureIsFoundOnlyAsTheDecodeItWasMadeFrom)
{
    DecodedInputMemo memo;
    auto id = [](quint64 inode) { DecodedInputMemo::Identity i; i.inode = inode; i.size = 1; return i; };
    const auto entry = [&](quint64 inode, int reduction, int shrunkFrom) {
        // Each reduction step halves the side: 100, 50 and 25 for 0, 1 and 2.
        const int side = 100 >> reduction;
        return DecodedInputMemo::Entry{id(inode), reduction, TestImages::flat(side, side, Qt::red), QSize(100, 100),
                                       shrunkFrom};
    };
    memo.insert(entry(1, 2, -1));       // the codec's quarter decode
    memo.insert(entry(1, 0, -1));       // a full decode does not replace it: its shrink has other pixels
    memo.insert(entry(1, 2, 0));        // the quarter shrunk from the full decode, beside it
    EXPECT_EQ(memo.entriesOf(id(1)).size(), 3);
    // The last argument is the reduction the codec itself decoded at. Equal to the one wanted, it
    // means a direct decode, held with shrunkFrom -1; smaller, it means a picture shrunk from that
    // decode.
    ASSERT_TRUE(memo.findExact(id(1), 2, 2));
    EXPECT_EQ(memo.findExact(id(1), 2, 2)->shrunkFrom, -1);
    ASSERT_TRUE(memo.findExact(id(1), 2, 0));
    EXPECT_EQ(memo.findExact(id(1), 2, 0)->shrunkFrom, 0);
    // A full and a quarter picture are held but no half, and an exact lookup must not offer a
    // neighbour instead.
    EXPECT_FALSE(memo.findExact(id(1), 1, 1));
    EXPECT_FALSE(memo.findExact(id(2), 0, 0));
    memo.insert(entry(1, 2, 0));        // the same picture again replaces the one held
    EXPECT_EQ(memo.entriesOf(id(1)).size(), 3);
    // One full picture of 40000 bytes and two quarter-scale ones of 2500 each, 45000 in all; the
    // replaced entry must not be counted twice.
    EXPECT_EQ(memo.bytes(), 100 * 100 * 4 + 2 * 25 * 25 * 4);
}

} // namespace
