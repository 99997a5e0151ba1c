/*
 * Drives the image editor engine through its edit entry points on small generated JPEG files, and
 * checks the return value, the cache stage, the events and the picture that each call leaves. The
 * fixture joins a boolean test parameter, which picks the fast or the reference mode, with the
 * recorders of EngineFixture, and writes a fresh input before each test. Tests clear the recorders
 * where they want to count one call alone. The order of calls matters, because the stage left by
 * one edit decides whether the next can go on from it or has to read the input again.
 */
#include <QFile>

#include "app/engine/tests/EngineFixture.h"
#include "platform/ZxError.h"
#include "testsupport/ImageMakers.h"

namespace {

// The application error number (the view's headers keep the core's helpers out of this file).
qint32 app(qint32 context, qint32 detail) { return qint32(0x80040000u + quint32(context * 100 + detail)); }

// Every case runs with the fast paths (memo, reduced decoding) and in the reference mode.
class Engine : public ::testing::TestWithParam<bool>, public EngineFixture
{
protected:
    // The base classes, and the engine with them, are constructed before this body runs, so here
    // the mode is switched on an engine that already exists.
    Engine() { clsImageEditor::setReferenceMode(GetParam()); }
    // The switch is static, so it would otherwise stay on for the tests that follow.
    ~Engine() override { clsImageEditor::setReferenceMode(false); }
    // The picture is red at the top left, green at the top right, blue at the bottom left and
    // yellow at the bottom right, so a pixel near a corner tells how it was turned or mirrored. It
    // is written anew each time because some tests delete it.
    void SetUp() override { img.input = writeJpeg("in.jpg", TestImages::corners(320, 240)); }
    void resizeTo(float w, float h)
    {
        s().setResize(true);
        // Selection 3 makes the manual width and height below count.
        s().setResizeSelSize(3);
        s().setResizeWidthManual(w);
        s().setResizeHeightManual(h);
    }
};

TEST_P(Engine, EditAllBuildsShowsAndRecords)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(engine.GetCacheStage(), 0);
    EXPECT_EQ(initialised, 1);
    EXPECT_EQ(img.inW, 320);
    EXPECT_EQ(img.inH, 240);
    EXPECT_EQ(img.iw, 320);
    EXPECT_EQ(img.ih, 240);
    EXPECT_GT(img.newSize, 0);
    EXPECT_EQ(img.error, 0);
    EXPECT_EQ(pictureInfos, 1);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (Completed{&img, true, false, false, true}));
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0], std::make_pair(1.0f, false));
    EXPECT_EQ(host.centred, 1);
    const QImage v = shown();
    ASSERT_EQ(v.size(), QSize(320, 240));
    // Pixels are probed 10 in from the corner and with a tolerance, because JPEG doesn't keep
    // colours exactly.
    EXPECT_TRUE(TestImages::near(v.pixel(10, 10), qRgb(255, 0, 0), 24));
    EXPECT_TRUE(TestImages::near(v.pixel(310, 230), qRgb(255, 255, 0), 24));
}

TEST_P(Engine, EachEntryPointLeavesItsStageAndItsEvents)
{
    // The entry point, the stage it leaves, the number of EditComplete events.
    resizeTo(160, 120);
    // Needed by the last step, which loads the output instead of building from the input.
    img.output = writeJpeg("out.jpg", TestImages::corners(160, 120));
    struct Step { const char *name; std::function<qint32()> run; qint32 stage; };
    const Step steps[] = {
        {"EditAll", [&] { return engine.EditAll(img, true); }, 0},
        {"EditCompression", [&] { return engine.EditCompression(img); }, 3},
        {"EditColor", [&] { return engine.EditColor(img); }, 5},
        {"EditRotation", [&] { return engine.EditRotation(img, false, 0); }, 4},
        {"EditMirror", [&] { return engine.EditMirror(img); }, 6},
        {"EditCropResizeAuto", [&] { return engine.EditCropResizeAuto(img, false); }, 1},
        {"EditCropResizeManual", [&] { return engine.EditCropResizeManual(img, true); }, 2},
        {"LoadSavedImage", [&] { return engine.LoadSavedImage(img, true); }, 8},
    };
    // The steps share one engine and run in this order, so each starts from the stage the one
    // before it left. The events are cleared per step; the setting changes are not.
    for (const Step &st : steps) {
        completed.clear();
        EXPECT_EQ(st.run(), 0) << st.name;
        EXPECT_EQ(engine.GetCacheStage(), st.stage) << st.name;
        ASSERT_EQ(completed.size(), 1u) << st.name;
        // A picture loaded from its saved file has no unsaved change, so this is the one step that
        // reports not dirty.
        EXPECT_EQ(completed[0].dirty, std::string(st.name) != "LoadSavedImage") << st.name;
        EXPECT_EQ(completed[0].saving, false);
        EXPECT_EQ(completed[0].reload, true);
    }
    // The list covers all eight steps: 7, which EditRotation also raises in the rotation test
    // below, and then a single 6.
    EXPECT_EQ(settingChanges, (std::vector<qint32>{7, 6}));
}

// While saving, the four gated entry points do their work and return 0 but leave the image's error
// alone and raise no EditComplete. EditMirror is the exception and behaves as it does outside a
// save.
TEST_P(Engine, WhileSavingTheGatedEntryPointsStoreAndRaiseNothing)
{
    engine.mbSaving = true;
    engine.msOutputPath = folder() + "saved.jpg";
    img.error = 77;
    struct Step { const char *name; std::function<qint32()> run; bool gated; };
    const Step steps[] = {
        {"EditAll", [&] { return engine.EditAll(img, true); }, true},
        {"EditCompression", [&] { return engine.EditCompression(img); }, true},
        {"EditColor", [&] { return engine.EditColor(img); }, true},
        {"EditRotation", [&] { return engine.EditRotation(img, false, 0); }, true},
        {"EditMirror", [&] { return engine.EditMirror(img); }, false},
    };
    for (const Step &st : steps) {
        completed.clear();
        // 77 is a marker set before each step: still there afterwards, it shows that nothing was
        // stored, while a 0 shows that the step recorded its result.
        img.error = 77;
        EXPECT_EQ(st.run(), 0) << st.name;
        EXPECT_EQ(completed.size(), st.gated ? 0u : 1u) << st.name;
        EXPECT_EQ(img.error, st.gated ? 77 : 0) << st.name;
    }
    EXPECT_TRUE(QFile::exists(engine.msOutputPath));
    engine.mbSaving = false;
}

TEST_P(Engine, CallsReenteredFromHandlersDuringTheWorkAreRefused)
{
    // Collects the return values of the calls made from inside the handlers.
    std::vector<qint32> inner;
    // ImageIntialized comes during the cache build, ZoomResult and SettingChange during the steps.
    QObject::connect(&engine, &clsImageEditor::ImageIntialized, [&] { inner.push_back(engine.EditCompression(img)); });
    QObject::connect(&engine, &clsImageEditor::ZoomResult, [&](float, bool) { inner.push_back(engine.EditColor(img)); });
    QObject::connect(&engine, &clsImageEditor::SettingChange,
                     [&](abiImageSettings &, qint32) { inner.push_back(engine.EditAll(img, true)); });
    img.error = 5;
    ASSERT_EQ(engine.EditAll(img, true), 0);
    ASSERT_EQ(engine.EditMirror(img), 0);
    // A refused call returns 0 just as a successful one does, so these values only show that four
    // calls were made. The event count and the final stage below prove that none of them did any
    // work.
    EXPECT_EQ(inner, (std::vector<qint32>{0, 0, 0, 0}));
    EXPECT_EQ(completed.size(), 2u);   // one each: the refused calls raised nothing
    EXPECT_EQ(engine.GetCacheStage(), 6);
}

TEST_P(Engine, AnEditCompleteHandlerMayStartTheNextEdit)
{
    bool again = true;
    QObject::connect(&engine, &clsImageEditor::EditComplete, [&](abiImage &, bool, bool, bool, bool) {
        // The exchange lets the handler act only once. EditCompression raises EditComplete as
        // well, so without it the handler would call itself without end.
        if (std::exchange(again, false)) {
            EXPECT_EQ(engine.EditCompression(img), 0);
        }
    });
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(completed.size(), 2u);
    // Stage 3 is that of the inner edit: the outer EditAll must not write its own stage after
    // raising its event.
    EXPECT_EQ(engine.GetCacheStage(), 3);
}

TEST_P(Engine, BadInputIsRecordedReportedAndClearsTheStages)
{
    const QString text = folder() + "notes.jpg";
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a picture at all");
    }
    QFile good(img.input);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    const QByteArray bytes = good.readAll();
    // Cut to a third, the file still begins as a JPEG, so it fails later than the text file and
    // with another number.
    const QString truncated = folder() + "cut.jpg";
    {
        QFile f(truncated);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes.left(bytes.size() / 3));
    }
    struct Case { QString input; bool temp; qint32 want; };
    // A missing file gives detail 8, under context 30 for an ordinary input and 32 for a temporary
    // one. Unreadable content gives detail 1 and a truncated picture detail 2.
    const Case cases[] = {
        {folder() + "missing.jpg", false, app(30, 8)},
        {folder() + "missing.jpg", true, app(32, 8)},
        {text, false, app(30, 1)},
        {truncated, false, app(30, 2)},
    };
    for (const Case &c : cases) {
        // Each case starts from a build that worked, so the stage of -1 checked below is the
        // result of the failure and not a leftover.
        ASSERT_EQ(engine.EditAll(img, true), 0);
        completed.clear();
        img.input = c.input;
        img.temp = c.temp;
        EXPECT_EQ(engine.EditAll(img, true), c.want) << c.input.toStdString();
        EXPECT_EQ(img.error, c.want);
        EXPECT_EQ(engine.GetCacheStage(), -1);
        EXPECT_TRUE(engine.GetBitmapDirty());
        ASSERT_EQ(completed.size(), 1u);
        // Puts the good input back for the next round and for the final check after the loop.
        img.input = writeJpeg("in.jpg", TestImages::corners(320, 240));
        img.temp = false;
    }
    // A later success clears the error.
    EXPECT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(img.error, 0);
}

TEST_P(Engine, AStageBelongsToTheImageItWasBuiltFor)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    TestImage other;
    other.input = writeJpeg("other.jpg", TestImages::flat(64, 48, Qt::blue));
    EXPECT_EQ(engine.GetCacheStage(img), 0);
    // Asked about an image it wasn't built for, the cache answers -1, the same as when it holds
    // nothing.
    EXPECT_EQ(engine.GetCacheStage(other), -1);
    // Not forced, yet rebuilt: the cache holds the other image's picture.
    ASSERT_EQ(engine.EditAll(other, false), 0);
    EXPECT_EQ(shown().size(), QSize(64, 48));
    // The cache serves one image at a time, so building the other one drops the first one's stage.
    EXPECT_EQ(engine.GetCacheStage(img), -1);
}

TEST_P(Engine, EditAllUnforcedReusesTheStageAndMirrorDoesNotEncode)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    // With the input gone, the unforced call can only succeed from the stage that is already held.
    ASSERT_TRUE(QFile::remove(img.input));
    EXPECT_EQ(engine.EditAll(img, false), 0);   // the input is not read again
    const qint32 size = img.newSize;
    s().setMirror(true);
    ASSERT_EQ(engine.EditMirror(img), 0);
    // The recorded size stays as it was because mirroring changes the picture without encoding it
    // again.
    EXPECT_EQ(img.newSize, size);
    // Green was at the top right and has come to the top left.
    EXPECT_TRUE(TestImages::near(shown().pixel(10, 10), qRgb(0, 255, 0), 24));
    // Stage 6 holds nothing: the next edit goes to the input, which is gone.
    EXPECT_EQ(engine.EditCompression(img), app(30, 8));
}

TEST_P(Engine, LoadSavedImageClearsTheDirtyFlagOnlyWhenItLoads)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    ASSERT_TRUE(engine.GetBitmapDirty());
    // No such file is written. Context 31 marks a missing output, apart from the 30 and 32 of a
    // missing input.
    img.output = folder() + "none.jpg";
    EXPECT_EQ(engine.LoadSavedImage(img, true), app(31, 8));   // the output is tested, though the input exists
    EXPECT_TRUE(engine.GetBitmapDirty());
    EXPECT_EQ(img.error, app(31, 8));
    img.output = writeJpeg("out.jpg", TestImages::flat(50, 40, Qt::green));
    // Reset because the earlier calls counted too; the successful load alone must report once.
    pictureInfos = 0;
    EXPECT_EQ(engine.LoadSavedImage(img, true), 0);
    EXPECT_FALSE(engine.GetBitmapDirty());
    EXPECT_EQ(shown().size(), QSize(50, 40));
    EXPECT_EQ(pictureInfos, 1);
}

TEST_P(Engine, MarkEditedReportsDirtyEvenWhileHeld)
{
    // Both calls come without any build before them, so the events can't depend on a stage. Only
    // the fourth flag tells the thumbnail's event from the picture's.
    engine.MarkEdited(img);
    engine.MarkThumbnailEdited(img);
    ASSERT_EQ(completed.size(), 2u);
    EXPECT_EQ(completed[0], (Completed{&img, true, false, false, true}));
    EXPECT_EQ(completed[1], (Completed{&img, true, false, true, true}));
}

TEST_P(Engine, RotationTurnsTheMarginsAndThePicture)
{
    s().setCrop(true);
    s().setCropType(1);
    s().setCropL(0), s().setCropT(0), s().setCropR(160), s().setCropB(0);   // keep the left half
    ASSERT_EQ(engine.EditAll(img, true), 0);
    img.first = false;   // as the main window does after the first processing
    EXPECT_EQ(shown().size(), QSize(160, 240));
    s().setRotate(true);
    s().setRotateSelAngle(0);
    ASSERT_EQ(engine.EditRotation(img, false, 0), 0);
    // Turned counter-clockwise: the right edge comes to the top, so the kept left half (red over blue)
    // lies at the bottom with red at the left.
    const QImage v = shown();
    ASSERT_EQ(v.size(), QSize(240, 160));
    // The right margin of 160 moves to the top together with the right edge. The turned picture is
    // 240 by 320, and 320 - 160 leaves the 240 by 160 checked above.
    EXPECT_EQ(s().CropT(), 160);
    EXPECT_EQ(s().CropB(), 0);
    EXPECT_TRUE(TestImages::near(v.pixel(10, 10), qRgb(255, 0, 0), 24));
    EXPECT_TRUE(TestImages::near(v.pixel(230, 10), qRgb(0, 0, 255), 24));
    EXPECT_EQ(settingChanges, (std::vector<qint32>{7}));
}

TEST_P(Engine, ReprocessImageKeepsASaveErrorThroughTheCropStages)
{
    img.first = false;
    resizeTo(160, 120);
    ASSERT_EQ(engine.EditCropResizeManual(img, true), 0);
    // Stands for an error left by an earlier save. Reprocessing succeeds and returns 0 but must
    // keep it, although it passes through crop and resize again.
    img.error = app(44, 12);
    completed.clear();
    EXPECT_EQ(engine.ReprocessImage(img), 0);
    EXPECT_EQ(img.error, app(44, 12));
    EXPECT_EQ(shown().size(), QSize(160, 120));
    ASSERT_EQ(completed.size(), 1u);
    // The third flag is set here, unlike in the event that EditAll raises.
    EXPECT_EQ(completed[0], (Completed{&img, true, true, false, true}));
}

TEST_P(Engine, ReprocessWhileSavingStopsAtTheFirstFailingCropStep)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    ASSERT_EQ(engine.EditCropResizeManual(img, true), 0);
    // An unchanged QImage keeps its cache key, so comparing keys later shows that the view still
    // holds this very picture, without looking at pixels.
    const QImage before = shown();   // the crop mode's picture
    s().setCrop(true);
    s().setCropType(1);
    // 400 is more than the 320 pixels of width, so nothing would be left and the crop step fails.
    s().setCropL(400);   // wider than the picture
    engine.mbSaving = true;
    engine.msOutputPath = folder() + "never.jpg";
    // ReprocessByStage lets the error out as an exception, while ReprocessQuiet below turns the
    // same failure into a returned number.
    EXPECT_THROW(engine.ReprocessByStage(img), ZxError);
    EXPECT_EQ(shown().cacheKey(), before.cacheKey());   // not shown: nothing after the failure ran
    EXPECT_FALSE(QFile::exists(engine.msOutputPath));
    engine.mbSaving = false;
    engine.msOutputPath.clear();
    EXPECT_EQ(engine.ReprocessQuiet(img), app(34, 15));
    // The full 320 by 240 shows that the failed crop was passed over and the steps after it went
    // on with the uncropped picture.
    EXPECT_EQ(shown().size(), QSize(320, 240));   // outside a save the later steps still run
}

TEST_P(Engine, CompressOffStillEncodesAJpeg)
{
    img.input = writeJpeg("photo.jpg", TestImages::photoLike(320, 240));
    s().setCompress(false);
    ASSERT_EQ(engine.EditAll(img, true), 0);
    // With compression off an encoded size is still recorded; it serves as the measure for the
    // encode at 60 that follows.
    const qint32 uncompressed = img.newSize;
    s().setCompress(true);
    s().setCompressSelLevel(3);
    s().setCompressQIdxManual(60);
    ASSERT_EQ(engine.EditCompression(img), 0);
    EXPECT_LT(img.newSize, uncompressed);
    // CompressInto works on the control it is given and not on the display: the image's width
    // becomes 100, from that control's picture, and no EditComplete is raised.
    ImagingCtl into;
    into.setPicture(TestImages::corners(100, 80));
    completed.clear();
    EXPECT_EQ(engine.CompressInto(into, img), 0);
    EXPECT_EQ(img.iw, 100);
    EXPECT_TRUE(completed.empty());
    EXPECT_EQ(into.IWidth(), 100);
}

// The parameter is the reference switch itself, so false is named Fast and true Reference.
INSTANTIATE_TEST_SUITE_P(Modes, Engine, ::testing::Values(false, true),
                         [](const auto &i) { return i.param ? "Reference" : "Fast"; });

} // namespace
