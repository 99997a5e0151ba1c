// Saving the output and the thumbnail: what is written, the events, the refusals and the failures.
#include <QDir>
#include <QFile>
#include <QPainter>

#include <cerrno>
#include <functional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/engine/tests/EngineFixture.h"
#include "app/engine/tests/JpegProbe.h"
#include "app/engine/tests/SuiteMode.h"
#include "app/model/clsCompFactors.h"
#include "platform/FileFaults.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/SmallVolume.h"

namespace {

// Saves pictures and thumbnails and checks the files by their bytes and JPEG tables, together with
// the events, flags and error codes a save leaves behind. A save goes through the build stages in
// saving mode, writes the file, leaves that mode and then reports completion. Several groups
// compare two routes to one file, such as reusing the shown output or work prepared by a worker
// against building afresh, and require equal bytes. Counters in the engine prove which route ran,
// since the bytes alone cannot. The last groups cover a full disk, overlong names and targets that
// are the input itself.
qint32 app(qint32 context, qint32 detail) { return qint32(0x80040000u + quint32(context * 100 + detail)); }

// A file that cannot be opened gives the same empty result as an empty one, so a comparison of two
// results proves something only if one of them is known to hold data.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A photograph in a white frame an eighth of the picture wide, so that the automatic crop has
// something to find.
QImage framedPhoto(const QSize &size)
{
    // For 1600 x 1200 the photograph is 1200 x 900 and starts at (200, 150), so an exact crop
    // would give back three quarters of each side.
    QImage framed = TestImages::flat(size.width(), size.height(), Qt::white);
    {
        // The painter has to be finished before the picture is returned, hence the inner block.
        QPainter p(&framed);
        p.drawImage(QPoint(size.width() / 8, size.height() / 8),
                    TestImages::photoLike(size.width() * 3 / 4, size.height() * 3 / 4));
    }
    return framed;
}

// Index 0 is 4:4:4, 1 is 4:2:2, and any other value counts as 4:2:0.
const char *samplingOf(int subSample) { return subSample == 0 ? "1hx1v" : subSample == 1 ? "2hx1v" : "2hx2v"; }

class Save : public ::testing::Test, public EngineFixture
{
protected:
    QString out, tn;
    void SetUp() override
    {
        img.input = writeJpeg("in.jpg", TestImages::corners(320, 240));
        ASSERT_TRUE(QDir().mkpath(folder() + "out"));
        out = folder() + "out/pic.jpg";
        tn = folder() + "out/pic_tn.jpg";
        ASSERT_EQ(engine.EditAll(img, true), 0);
        img.first = false;
        // Drops the events of the edit above, so the tests count only what their own saves raise.
        completed.clear();
    }
    void expectTables(const JpegProbe &p, int lum, int chrom)
    {
        // Guards the two accesses below. It ends only this helper, not the test that called it.
        ASSERT_GE(p.tables.size(), 2u);
        EXPECT_EQ(p.tables[0], JpegCodec::quantTable(false, lum));
        EXPECT_EQ(p.tables[1], JpegCodec::quantTable(true, chrom));
    }
    // A setting stores an index, while the tables are made from factors; these two helpers
    // translate it for luminance and chrominance.
    int lumOf(qint16 idx) { return options->CompFactors().LumFactor(idx); }
    int chromOf(qint16 idx) { return options->CompFactors().ChromFactor(idx); }
};

struct Written
{
    const char *label;
    bool compress;
    // Level 3 takes the manual index; a lower level takes the index of that preset and ignores the
    // manual one.
    qint16 selLevel, manualIdx, subSample;
    bool progressive;
};

class SaveSettings : public Save, public ::testing::WithParamInterface<Written>
{
};

TEST_P(SaveSettings, TheFileIsWhatTheSettingsSay)
{
    const Written c = GetParam();
    s().setCompress(c.compress);
    s().setCompressSelLevel(c.selLevel);
    s().setCompressQIdxManual(c.manualIdx);
    s().setCompressSubSample(c.subSample);
    s().setProgressive(c.progressive);
    // The last three arguments are reload the view, batch, and update the dirty flag.
    ASSERT_EQ(engine.SaveImage(img, out, true, false, true), 0);
    const JpegProbe p = JpegProbe::of(out);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.width, 320);
    EXPECT_EQ(p.height, 240);
    EXPECT_EQ(img.newSize, QFileInfo(out).size());
    if (c.compress) {
        // For the first case level 3 gives index 5 directly. The progressive 4:2:2 case has level
        // 1, so its index comes from preset 1 and its manual 0 plays no part.
        const qint16 idx = c.selLevel == 3 ? c.manualIdx : options->UserDefSettingValues().CompressQIdx(c.selLevel);
        EXPECT_EQ(p.progressive, c.progressive);
        EXPECT_EQ(p.sampling, samplingOf(c.subSample));
        expectTables(p, lumOf(idx), chromOf(idx));
    } else {
        // No compression still encodes: factors 0, 4:2:0, never progressive.
        EXPECT_FALSE(p.progressive);
        EXPECT_EQ(p.sampling, samplingOf(2));
        expectTables(p, 0, 0);
    }
    EXPECT_EQ(img.error, 0);
    EXPECT_FALSE(engine.GetBitmapDirty());
    ASSERT_FALSE(completed.empty());
    // In order: image, dirty, saving, thumbnail, reload. The last event of a save carries the
    // dirty flag as already cleared.
    EXPECT_EQ(completed.back(), (Completed{&img, false, true, false, true}));
    // Saving mode and the output path must not outlast the save, or the next ordinary edit would
    // write into this file.
    EXPECT_FALSE(engine.mbSaving);
    EXPECT_TRUE(engine.msOutputPath.isEmpty());
    EXPECT_TRUE(engine.mbReloadAfterSave);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveSettings,
                         ::testing::Values(Written{"manual_444_baseline", true, 3, 5, 0, false},
                                           Written{"preset_422_progressive", true, 1, 0, 1, true},
                                           Written{"preset_420_baseline", true, 0, 0, 2, false},
                                           Written{"off_progressive_ignored", false, 3, 7, 0, true}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(Save, EqualSettingsGiveIdenticalBytes)
{
    s().setCompress(true), s().setCompressSelLevel(3), s().setCompressQIdxManual(4), s().setProgressive(true);
    ASSERT_EQ(engine.SaveImage(img, out, false, true, true), 0);
    const QByteArray first = bytesOf(out);
    // The batch save before this has dropped the compressed stage. The edit makes it again, so the
    // second save starts from a shown output and the two routes are compared.
    ASSERT_EQ(engine.EditCompression(img), 0);
    ASSERT_EQ(engine.SaveImage(img, out, true, false, true), 0);
    EXPECT_EQ(bytesOf(out), first);
}

// Leaving a picture saves what it shows: the shown output's bytes, or the output made again.
struct Shown
{
    const char *label;
    // A plain function pointer, so the lambdas in the cases can capture nothing and get the
    // settings as an argument.
    void (*edit)(abiImageSettings &);
    bool reload;
    bool reused;   // the shown bytes are written
};

class SaveShown : public Save, public ::testing::WithParamInterface<Shown>
{
protected:
    struct Result
    {
        QByteArray bytes;
        std::vector<Completed> events;
        int infos;
        qint32 width, height, size;
        bool dirty;
    };
    Result showAndSave(const QString &path)
    {
        EXPECT_EQ(engine.EditAll(img, true), 0);
        // Cleared after the edit, so events and picture reports are those of the save alone.
        completed.clear();
        pictureInfos = 0;
        EXPECT_EQ(engine.SaveImage(img, path, GetParam().reload, false, true), 0);
        return {bytesOf(path), completed, pictureInfos, img.iw, img.ih, img.newSize, engine.GetBitmapDirty()};
    }
    // The switch is static and would stay off for later tests; resetting it here also covers a
    // test that stops at a failed assertion.
    void TearDown() override { clsImageEditor::setReuseShownOutput(true); }
};

TEST_P(SaveShown, WritesTheFileTheOutputWouldBeMadeAgainAs)
{
    const Shown c = GetParam();
    c.edit(s());
    const int writes = engine.shownOutputWrites();
    const Result fast = showAndSave(folder() + "out/fast.jpg");
    // The counter shows whether the shown bytes were really written. In reference mode nothing is
    // reused, so it must not move.
    EXPECT_EQ(engine.shownOutputWrites() - writes, c.reused && !SuiteMode::reference() ? 1 : 0);
    // From here on the same settings are saved by encoding again, which gives the result the first
    // save is measured against.
    clsImageEditor::setReuseShownOutput(false);
    const Result slow = showAndSave(folder() + "out/slow.jpg");
    ASSERT_FALSE(slow.bytes.isEmpty());
    // Compared inside a truth check, so a failure does not print two whole files.
    EXPECT_TRUE(fast.bytes == slow.bytes);
    EXPECT_EQ(fast.events, slow.events);
    EXPECT_EQ(fast.infos, slow.infos);
    EXPECT_EQ(QList<qint32>({fast.width, fast.height, fast.size}), QList<qint32>({slow.width, slow.height, slow.size}));
    EXPECT_EQ(fast.dirty, slow.dirty);
    // With a reload the view must have the size recorded in the image, whichever way the file was
    // written.
    if (c.reload) {
        EXPECT_EQ(shown().convertToFormat(QImage::Format_RGB32).size(), QSize(slow.width, slow.height));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveShown,
    ::testing::Values(
        Shown{"untouched", [](abiImageSettings &) {}, false, true},
        Shown{"untouched_reloaded", [](abiImageSettings &) {}, true, true},
        Shown{"fitted_and_compressed",
              [](abiImageSettings &s) {
                  s.setResize(true), s.setResizeSelSize(0);
                  s.setCompress(true), s.setCompressSelLevel(3), s.setCompressQIdxManual(30), s.setCompressSubSample(1);
              },
              false, true},
        Shown{"cropped_turned_mirrored_coloured",
              [](abiImageSettings &s) {
                  s.setCrop(true), s.setCropType(1), s.setCropL(20), s.setCropT(10);
                  s.setRotate(true), s.setRotateSelAngle(0), s.setMirror(true);
                  s.setBrightness(true), s.setBrightnessLevel(20), s.setColor(true), s.setColorRedLevel(30);
              },
              true, true},
        Shown{"progressive_is_encoded_again",
              [](abiImageSettings &s) { s.setCompress(true), s.setCompressSelLevel(1), s.setProgressive(true); }, false,
              false}),
    [](const auto &i) { return std::string(i.param.label); });

TEST_F(Save, AShownOutputIsMadeAgainAfterAnyChangeAndWrittenWithTheSavesErrors)
{
    ASSERT_EQ(engine.EditAll(img, true), 0);
    // Each of the three steps below must leave this counter unchanged: none of them may write the
    // bytes that were shown.
    const int writes = engine.shownOutputWrites();
    // A setting changed since the output was shown.
    s().setCompress(true), s().setCompressSelLevel(3), s().setCompressQIdxManual(60);
    ASSERT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    EXPECT_EQ(engine.shownOutputWrites(), writes);
    // The input replaced since (the save goes on from the stage held, as it did).
    ASSERT_EQ(engine.EditAll(img, true), 0);
    // Same path, but now 300 x 240: the shown output no longer belongs to the file on disk,
    // although the path and the settings are equal.
    writeJpeg("in.jpg", TestImages::corners(300, 240));
    ASSERT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    EXPECT_EQ(engine.shownOutputWrites(), writes);
    // A device that is not ready: the save's own error and nothing written.
    ASSERT_EQ(engine.EditAll(img, true), 0);
    const QByteArray previous = bytesOf(out);
    // Fails only while saving, so reads of the volume outside saving mode still succeed.
    FileFaults::Scope fault([&](FileFaults::Op op, const QString &) {
        return op == FileFaults::Op::StatRoot && engine.mbSaving ? ENOMEDIUM : 0;
    });
    MessageBoxAnswers answers(QList<qint32>{2});
    // The one scripted answer is Cancel, so the save gives up after a single box.
    EXPECT_EQ(engine.SaveImage(img, out, false, false, true), app(44, 10));
    EXPECT_EQ(answers.count(), 1);
    EXPECT_EQ(engine.shownOutputWrites(), writes);
    EXPECT_EQ(bytesOf(out), previous);
    EXPECT_TRUE(engine.GetBitmapDirty());
}

TEST_F(Save, ABatchSaveRebuildsFromTheInputAndLeavesTheView)
{
    ASSERT_EQ(engine.EditCompression(img), 0);
    // Stage 3 is the compressed picture. The batch save must not go on from it, and the stage of 0
    // afterwards shows that it was given up.
    ASSERT_EQ(engine.GetCacheStage(img), 3);
    const QImage before = shown();
    const int infos = pictureInfos;
    completed.clear();
    ASSERT_EQ(engine.SaveImage(img, out, false, true, true), 0);
    EXPECT_EQ(engine.GetCacheStage(img), 0);
    // The view and the picture report stay untouched, so a batch can run while another picture is
    // on display.
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(pictureInfos, infos);
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (Completed{&img, false, true, false, false}));
    EXPECT_FALSE(engine.mbQuiet);
}

TEST_F(Save, WithReloadTheViewShowsTheWrittenFile)
{
    s().setCompress(true), s().setCompressSelLevel(3), s().setCompressQIdxManual(40);
    ASSERT_EQ(engine.SaveImage(img, out, true, false, true), 0);
    QImage decoded;
    PictureCodec::FileInfo fi;
    ASSERT_EQ(PictureCodec::loadFile(out, 0, 0, decoded, fi), 0);
    // Both sides are converted because images of different formats never compare as equal.
    EXPECT_EQ(shown().convertToFormat(QImage::Format_RGB32), decoded.convertToFormat(QImage::Format_RGB32));
}

TEST_F(Save, WithoutUpdateDirtyTheFlagStays)
{
    engine.SetBitmapDirty(true);
    ASSERT_EQ(engine.SaveImage(img, out, false, false, false), 0);
    EXPECT_TRUE(engine.GetBitmapDirty());
}

// Calls made by handlers of the events raised during a save, or while a stage is built.
TEST_F(Save, NothingStartsInsideASave)
{
    s().setCompress(true), s().setCompressSelLevel(3), s().setCompressQIdxManual(4);
    std::vector<qint32> nested;
    QObject::connect(&info, &clsPictureInfo::PictureInfo, [&](abiImage &) {
        // The signal is also raised outside saving mode, and only calls made during the save are
        // of interest.
        if (!engine.mbSaving)
            return;
        // Another image's settings would be encoded into this output file.
        s().setCompressQIdxManual(90);
        // The edits and the load return 0 but must do nothing. Had this edit run, index 90 would
        // have ended up in the output file.
        nested.push_back(engine.EditCompression(img));
        nested.push_back(engine.EditAll(img, true));
        nested.push_back(engine.LoadSavedImage(img, true));
        // A save is refused with an error instead of 0, because its caller would otherwise believe
        // a file had been written.
        nested.push_back(engine.SaveImage(img, out, true, false, true));
        s().setCompressQIdxManual(4);
    });
    ASSERT_EQ(engine.SaveImage(img, out, true, true, true), 0);
    // Four results mean that the handler ran exactly once in saving mode; with none, the checks
    // below would index an empty list.
    ASSERT_EQ(nested.size(), 4u);
    EXPECT_EQ(nested[0], 0);
    EXPECT_EQ(nested[1], 0);
    EXPECT_EQ(nested[2], 0);
    EXPECT_EQ(nested[3], app(44, 19));
    const JpegProbe p = JpegProbe::of(out);
    ASSERT_TRUE(p.ok);
    // The tables of index 4, not 90, show that the nested calls left the file alone.
    expectTables(p, lumOf(4), chromOf(4));
}

TEST_F(Save, AnEditCompleteHandlerMayStartTheNextEditWithoutTouchingTheFile)
{
    ASSERT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    // Saved before the handler is connected, so these are the bytes of an undisturbed save.
    const QByteArray written = bytesOf(out);
    bool ran = false;
    QObject::connect(&engine, &clsImageEditor::EditComplete, [&](abiImage &, bool, bool saving, bool, bool) {
        // The flag is set before the edit starts, so a further completion event cannot start
        // another one.
        if (saving && !ran) {
            ran = true;
            // The event comes after saving mode has ended. If it were still on, the edit with
            // index 80 would be written over the finished output.
            EXPECT_FALSE(engine.mbSaving);
            s().setCompressQIdxManual(80);
            EXPECT_EQ(engine.EditCompression(img), 0);
        }
    });
    ASSERT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(bytesOf(out), written);
}

TEST_F(Save, WhileAStageIsBuiltSavesFailInsteadOfReportingSuccess)
{
    // Lets the next edit raise the initialisation signal, from which all the calls below are made.
    img.first = true;
    qint32 saved = -1, thumb = -1, made = -1;
    // A size that no real result would have: if it is still 3 x 3 afterwards, the picture was
    // never filled in.
    QImage dib(3, 3, QImage::Format_RGB32);
    QObject::connect(&engine, &clsImageEditor::ImageIntialized, [&] {
        EXPECT_TRUE(engine.GetCacheBusy());
        saved = engine.SaveImage(img, out, true, false, true);
        // The local result hides the fixture's thumbnail control of the same name, which is why
        // the member is reached through this.
        thumb = engine.SaveThumbNail(this->thumb, img, tn, false, false);
        made = engine.MakeThumbnail(this->thumb, img) + engine.CompressThumbnail(this->thumb, img);
        engine.GetThumbnailDIB(img, dib, true);
    });
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(saved, app(44, 19));
    EXPECT_EQ(thumb, app(44, 19));
    // Making a thumbnail in memory writes no file, so being skipped with 0 misleads nobody, unlike
    // the two saves above.
    EXPECT_EQ(made, 0);
    EXPECT_EQ(dib.size(), QSize(3, 3));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_FALSE(QFile::exists(tn));
}

// A device not ready while writing: retried through the message box outside a batch only; the
// previous output stays as it was and the view is rebuilt outside saving mode when reloading.
struct Fault
{
    const char *label;
    bool batch, reload;
    QList<qint32> answers;   // Retry 4, Cancel 2
    int boxes;
    bool recovers;
    qint32 error;   // a batch save reads its input first, on the same volume
    bool rebuilt;
};

class SaveFaults : public Save, public ::testing::WithParamInterface<Fault>
{
};

TEST_P(SaveFaults, ADeviceNotReady)
{
    const Fault c = GetParam();
    // Writes a good output first, so that a failing save has something it could destroy.
    ASSERT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    const QByteArray previous = bytesOf(out);
    // Index 70 makes the new file differ from the previous one, so unequal bytes prove that the
    // retry really wrote.
    s().setCompressQIdxManual(70), s().setCompressSelLevel(3), s().setCompress(true);
    // One failure lets the retry succeed; 1000 is more than the test uses up, so the device stays
    // away throughout.
    int failures = c.recovers ? 1 : 1000;
    FileFaults::Scope fault([&](FileFaults::Op op, const QString &) {
        // The counter goes down only for a volume test in saving mode. Once that mode ends the
        // device answers again, which is how the view can be rebuilt after a failed save.
        return op == FileFaults::Op::StatRoot && engine.mbSaving && failures-- > 0 ? ENOMEDIUM : 0;
    });
    MessageBoxAnswers answers(c.answers);
    completed.clear();
    const qint32 r = engine.SaveImage(img, out, c.reload, c.batch, true);
    EXPECT_EQ(answers.count(), c.boxes);
    if (c.boxes) {
        EXPECT_EQ(answers.last().title, QStringLiteral("Device Error"));
    }
    if (c.recovers) {
        EXPECT_EQ(r, 0);
        EXPECT_NE(bytesOf(out), previous);
        EXPECT_FALSE(engine.GetBitmapDirty());
        return;
    }
    // An interactive save fails at the write with context 44. A batch save reads its input in
    // saving mode and fails there already, with context 30.
    EXPECT_EQ(r, c.error);
    EXPECT_EQ(img.error, c.error);
    EXPECT_EQ(bytesOf(out), previous);
    EXPECT_TRUE(engine.GetBitmapDirty());
    EXPECT_FALSE(engine.mbOutputWritten);
    ASSERT_FALSE(completed.empty());
    EXPECT_EQ(completed.back(), (Completed{&img, true, true, false, c.reload}));
    // A stage of -1 means nothing is held: after a failed batch save no stage is rebuilt, not even
    // when a reload was asked for.
    EXPECT_EQ(engine.GetCacheStage(img) >= 0, c.rebuilt);
    EXPECT_FALSE(engine.mbSaving);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaveFaults,
                         ::testing::Values(Fault{"cancelled", false, true, {2}, 1, false, app(44, 10), true},
                                           Fault{"cancelled_no_reload", false, false, {2}, 1, false, app(44, 10), true},
                                           Fault{"retried", false, true, {4}, 1, true, 0, true},
                                           Fault{"batch_no_box", true, false, {}, 0, false, app(30, 10), false},
                                           Fault{"batch_reload", true, true, {}, 0, false, app(30, 10), false}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(Save, AVanishedInputFailsTheBatchSaveWithoutReprocessing)
{
    ASSERT_TRUE(QFile::remove(img.input));
    // Without this the picture could still come from the kept decode, and the missing file would
    // go unnoticed.
    engine.memo().clear();
    const qint32 r = engine.SaveImage(img, out, true, true, true);
    EXPECT_EQ(r, app(30, 8));
    EXPECT_FALSE(QFile::exists(out));
    EXPECT_TRUE(engine.GetBitmapDirty());
    // Reload was asked for, yet no stage is held: there is no input left to rebuild the view from.
    EXPECT_EQ(engine.GetCacheStage(img), -1);
}

// ---- thumbnails ----

struct Box
{
    const char *label;
    int w, h;
    // The smaller of the two factors counts, also when it enlarges: 40 x 20 has 2.5 and 5 and
    // becomes 100 x 50, while 120 x 480 has about 0.83 and 0.21 and becomes 25 x 100.
    QSize expected;   // into the 100 x 100 box of preset 1 after setting it so
};

class Thumbnails : public Save, public ::testing::WithParamInterface<Box>
{
protected:
    void SetUp() override
    {
        // The base set-up shows its picture before the thumbnail is switched on, so that first
        // edit runs without one.
        Save::SetUp();
        options->UserDefSettingValues().setThumbNailWidth(1, 100);
        options->UserDefSettingValues().setThumbNailHeight(1, 100);
        s().setThumbNail(true), s().setThumbNailSelSize(1);
    }
};

TEST_P(Thumbnails, AreFittedIntoTheirBoxFromTheInput)
{
    const Box c = GetParam();
    img.input = writeJpeg("small.jpg", TestImages::corners(c.w, c.h));
    // The output resize takes no part in the thumbnail.
    s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(30), s().setResizeHeightManual(20);
    // Index 6, 4:2:2 and progressive are set for the thumbnail alone; finding them in the file
    // shows that the output's own compression settings were not used.
    s().setThumbNailCompIdx(6), s().setThumbNailSubSample(1), s().setThumbNailProgressive(true);
    engine.SetBitmapDirty(true);
    // The last two arguments are reload and batch.
    ASSERT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
    const JpegProbe p = JpegProbe::of(tn);
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(QSize(p.width, p.height), c.expected);
    EXPECT_EQ(QSize(img.tnW, img.tnH), c.expected);
    EXPECT_EQ(img.tnSize, QFileInfo(tn).size());
    EXPECT_TRUE(p.progressive);
    EXPECT_EQ(p.sampling, samplingOf(1));
    expectTables(p, lumOf(6), chromOf(6));
    EXPECT_EQ(img.tnError, 0);
    EXPECT_TRUE(engine.GetBitmapDirty());   // a thumbnail save never clears it
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0], (Completed{&img, true, true, true, false}));
    // Without a reload the thumbnail control is emptied again after the write.
    EXPECT_FALSE(thumb.HasPicture());
    EXPECT_FALSE(engine.mbThumbnailMode);
    EXPECT_FALSE(engine.mbSaving);
}

INSTANTIATE_TEST_SUITE_P(Cases, Thumbnails,
                         ::testing::Values(Box{"smaller_enlarged", 40, 20, {100, 50}},
                                           Box{"larger_shrunk", 400, 300, {100, 75}},
                                           Box{"tall", 120, 480, {25, 100}}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(Thumbnails, TheThumbnailTakesTheAutoCropTurnsMirrorAndCropMargins)
{
    s().setRotate(true), s().setRotateSelAngle(0);
    s().setCrop(true), s().setCropType(1), s().setCropL(20), s().setCropR(20);
    // The smaller factor is 100/320, or 0.3125, and 200 times that is 62.5. The width checked
    // below is 62, so the half is not rounded up.
    ASSERT_EQ(engine.SaveThumbNail(thumb, img, tn, true, true), 0);
    // 320 x 240 turned: 240 x 320, less 40 across: 200 x 320 into 100 x 100.
    EXPECT_EQ(QSize(img.tnW, img.tnH), QSize(62, 100));
    EXPECT_TRUE(completed.empty());   // reloaded: no event
    EXPECT_TRUE(thumb.HasPicture());
}

TEST_F(Thumbnails, AFailedWriteWithoutReloadMarksTheImageDirty)
{
    // Starts clean, so the dirty flag found below was set by the failed save.
    engine.SetBitmapDirty(false);
    FileFaults::Scope fault([&](FileFaults::Op op, const QString &) {
        return op == FileFaults::Op::StatRoot && engine.mbSaving ? ENOMEDIUM : 0;
    });
    // An empty script: a batch save must report the error without asking anyone.
    MessageBoxAnswers none(QList<qint32>{});
    EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), app(44, 10));
    EXPECT_EQ(img.tnError, app(44, 10));
    EXPECT_TRUE(engine.GetBitmapDirty());
    EXPECT_FALSE(QFile::exists(tn));
    // Quiet mode belongs to the batch call and has to be taken back on the failure path too, or
    // later errors would show no box.
    EXPECT_FALSE(engine.mbQuiet);
}

TEST_F(Thumbnails, ABatchThumbnailReusesTheOutputsDecode)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode keeps no decode";
    s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(200), s().setResizeHeightManual(150);
    // This batch save leaves the decoded input in the memo, where the thumbnail is expected to
    // find it.
    ASSERT_EQ(engine.SaveImage(img, out, false, true, true), 0);
    // The thumbnail comes from the memo: the load step reads no file.
    const int decodes = engine.fileDecodes();
    EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
    EXPECT_EQ(engine.fileDecodes(), decodes);
    EXPECT_TRUE(JpegProbe::of(tn).ok);
}

// A batch save after its worker's job: the bytes written without workers, and the job's pictures
// and encodings taken only while the file and the settings are those the job was made from.
TEST_F(Save, WhatWasPreparedAheadIsUsedOnlyForTheSameFileAndSettings)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode prepares nothing ahead";
    options->UserDefSettingValues().setThumbNailWidth(1, 100);
    options->UserDefSettingValues().setThumbNailHeight(1, 100);
    // A reduced build and one at full size.
    QSize input;
    const auto base = [&] {
        // The file is written again for each run under one name, so a result tied to the earlier
        // file must not be mistaken for this one.
        img.input = writeJpeg("ahead.jpg", TestImages::photoLike(input.width(), input.height()));
        s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(200), s().setResizeHeightManual(150);
        s().setCompress(false), s().setThumbNail(true), s().setThumbNailSelSize(1), s().setThumbNailCompIdx(2);
    };
    const auto save = [&] {
        EXPECT_EQ(engine.SaveImage(img, out, false, true, true), 0);
        EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
        return std::pair{bytesOf(out), bytesOf(tn)};
    };
    const struct
    {
        const char *name;
        std::function<void()> change;
        // Compression settings leave this true, since the fitted picture comes before the
        // encoding. A new box or a new file makes the fitted picture itself wrong.
        bool taken;   // the thumbnail fitted ahead
        bool held = false;   // saved once before: the memo holds the decode (a re-run)
    } cases[] = {
        {"unchanged", [] {}, true},
        {"decode in the memo", [] {}, true, true},
        {"output compressed", [&] { s().setCompress(true), s().setCompressSelLevel(3), s().setCompressQIdxManual(9); }, true},
        {"thumbnail compression", [&] { s().setThumbNailCompIdx(7); }, true},
        {"thumbnail box", [&] { options->UserDefSettingValues().setThumbNailWidth(1, 80); }, false},
        {"file rewritten", [&] { writeJpeg("ahead.jpg", TestImages::corners(input.width(), input.height())); }, false},
    };
    // Each way from a file just written (a new identity), as in a run.
    const auto saveAfter = [&](auto &c, bool ahead) {
        // One case sets the width to 80 and would pass it on to the next run without this reset.
        options->UserDefSettingValues().setThumbNailWidth(1, 100);
        base();
        engine.memo().clear();
        if (c.held)
            save();
        // The order is the point: the worker gets the settings as they are here, and the change
        // below comes after the job was made.
        if (ahead)
            engine.PrefetchInput(img);
        c.change();
        return save();
    };
    // The output is 200 x 150, so the larger input shrinks by 8 and the smaller by only 1.6.
    for (const QSize size : {QSize(1600, 1200), QSize(320, 240)}) {
        input = size;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(size.width()));
            const int thumbnails = engine.thumbnailsMadeAhead();
            const auto ahead = saveAfter(c, true);
            EXPECT_EQ(engine.thumbnailsMadeAhead() - thumbnails, c.taken ? 1 : 0);
            // Whether the prepared work was used or turned down, none of it may stay behind after
            // the two saves.
            EXPECT_EQ(engine.preparedAhead(), 0);
            const auto made = saveAfter(c, false);
            EXPECT_FALSE(made.first.isEmpty());
            EXPECT_TRUE(ahead.first == made.first);
            EXPECT_TRUE(ahead.second == made.second);
        }
    }
}

// Crops, turns, mirrors and colour steps made ahead: the bytes of a build without workers, and
// each step taken only for the same picture and settings; a change between the job and the save
// makes what it touches again.
TEST_F(Save, EditsPreparedAheadGiveTheBytesOfABuildWithout)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode prepares nothing ahead";
    options->UserDefSettingValues().setThumbNailWidth(1, 100);
    options->UserDefSettingValues().setThumbNailHeight(1, 100);
    const auto crop = [&] {
        // On the 320 x 240 input these margins leave 270 x 190.
        s().setCrop(true), s().setCropType(1), s().setCropL(40), s().setCropT(20), s().setCropR(10), s().setCropB(30);
    };
    const auto colour = [&] {
        s().setColor(true), s().setColorRedLevel(20), s().setColorGreenLevel(-10), s().setColorBlueLevel(5);
        s().setBrightness(true), s().setBrightnessLevel(10), s().setContrast(true), s().setContrastLevel(-15);
    };
    const auto turn = [&](qint16 angle) { s().setRotate(true), s().setRotateSelAngle(angle); };
    QSize input;
    const struct
    {
        const char *name;
        std::function<void()> settings, change;
        // A change to the picture before encoding spoils both, giving 0. Changing only the
        // output's compression or only the thumbnail's box spoils one and leaves 1.
        int encodings;   // the output's and the thumbnail's taken as the worker encoded them
        bool first = false;
    } cases[] = {
        {"manual crop", crop, [] {}, 2},
        {"quarter turn", [&] { turn(0); }, [] {}, 2},
        {"half turn", [&] { turn(1); }, [] {}, 2},
        {"mirror", [&] { s().setMirror(true); }, [] {}, 2},
        {"turned, mirrored and cropped", [&] { turn(2), s().setMirror(true), crop(); }, [] {}, 2},
        {"colour", colour, [] {}, 2},
        {"all of them, compressed", [&] { crop(), turn(0), s().setMirror(true), colour(), s().setCompress(true); },
         [] {}, 2},
        {"first visit", [&] { crop(), turn(0), colour(); }, [] {}, 2, true},
        {"brightness changed", colour, [&] { s().setBrightnessLevel(-30); }, 0},
        {"turn changed", [&] { turn(0); }, [&] { turn(2); }, 0},
        {"margin changed", crop, [&] { s().setCropL(60); }, 0},
        {"mirror dropped", [&] { s().setMirror(true), colour(); }, [&] { s().setMirror(false); }, 0},
        {"output compression changed", colour, [&] { s().setCompress(true), s().setCompressQIdxManual(9); }, 1},
        {"thumbnail box changed", crop, [&] { options->UserDefSettingValues().setThumbNailWidth(1, 80); }, 1},
        {"file rewritten", crop, [&] { writeJpeg("steps.jpg", TestImages::corners(input.width(), input.height())); }, 0},
    };
    const auto saveAfter = [&](auto &c, bool ahead) {
        options->UserDefSettingValues().setThumbNailWidth(1, 100);
        img.input = writeJpeg("steps.jpg", TestImages::photoLike(input.width(), input.height()));
        // Clears what the previous case switched on, such as a crop or a turn, before this case
        // adds its own edits.
        s().TypicalSettings();
        s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(200), s().setResizeHeightManual(150);
        // Compression is off but level and index are set, so a case that merely switches it on
        // gets index 4.
        s().setCompress(false), s().setCompressSelLevel(3), s().setCompressQIdxManual(4);
        s().setThumbNail(true), s().setThumbNailSelSize(1), s().setThumbNailCompIdx(2);
        c.settings();
        img.first = c.first;
        engine.memo().clear();
        if (ahead)
            engine.PrefetchInput(img);
        // Applied between the job and the save, so the prepared steps no longer match the settings
        // in the cases that change something.
        c.change();
        EXPECT_EQ(engine.SaveImage(img, out, false, true, true), 0);
        EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
        img.first = false;
        return std::pair{bytesOf(out), bytesOf(tn)};
    };
    for (const QSize size : {QSize(1600, 1200), QSize(320, 240)}) {
        input = size;
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(size.width()));
            const int encodings = engine.encodingsMadeAhead(), edits = engine.editsMadeAhead();
            const auto ahead = saveAfter(c, true);
            EXPECT_EQ(engine.encodingsMadeAhead() - encodings, c.encodings);
            if (c.encodings == 2) {
                // Equal bytes and taken encodings do not show that the edits themselves came from
                // the worker; this counter does.
                EXPECT_GT(engine.editsMadeAhead(), edits);
            }
            EXPECT_EQ(engine.preparedAhead(), 0);
            const int editsBefore = engine.editsMadeAhead();
            const auto made = saveAfter(c, false);
            // The comparison run has no job, so a rise here would mean it had used leftovers and
            // proved nothing.
            EXPECT_EQ(engine.editsMadeAhead(), editsBefore);
            EXPECT_FALSE(made.first.isEmpty());
            EXPECT_FALSE(made.second.isEmpty());
            EXPECT_TRUE(ahead.first == made.first);
            EXPECT_TRUE(ahead.second == made.second);
        }
    }
}

// A batch picture with an automatic crop: its worker finds the rectangle on the full decode, plans
// the reductions from it and makes the steps, and the save writes what a build without workers writes.
TEST_F(Save, AnAutomaticCropIsFoundAndMadeAhead)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode prepares nothing ahead";
    options->UserDefSettingValues().setThumbNailWidth(1, 100);
    options->UserDefSettingValues().setThumbNailHeight(1, 100);
    const struct
    {
        const char *name;
        std::function<void()> settings;
        bool first = false;
    } cases[] = {
        {"cropped", [] {}},
        {"cropped, turned and coloured", [&] {
             s().setRotate(true), s().setRotateSelAngle(0), s().setBrightness(true), s().setBrightnessLevel(12);
         }},
        {"first visit", [] {}, true},
        {"nothing to crop", [&] { s().setResizeWidthManual(100); }},
    };
    for (const QSize size : {QSize(1600, 1200), QSize(320, 240)}) {
        const QImage framed = framedPhoto(size);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + " from " + std::to_string(size.width()));
            // This case gets the photograph without a frame, so the search for a border ends
            // without a useful rectangle.
            const bool plain = std::string(c.name) == "nothing to crop";
            const auto saveAfter = [&](bool ahead) {
                img.input = writeJpeg("auto.jpg", plain ? TestImages::photoLike(size.width(), size.height()) : framed);
                s().TypicalSettings();
                s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(200), s().setResizeHeightManual(150);
                s().setCompress(false), s().setThumbNail(true), s().setThumbNailSelSize(1), s().setThumbNailCompIdx(2);
                // Crop type 0 is the automatic crop, which has to look at the picture before it
                // knows its rectangle.
                s().setCrop(true), s().setCropType(0);
                c.settings();
                img.first = c.first;
                engine.memo().clear();
                if (ahead)
                    engine.PrefetchInput(img);
                EXPECT_EQ(engine.SaveImage(img, out, false, true, true), 0);
                EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
                img.first = false;
                return std::pair{bytesOf(out), bytesOf(tn)};
            };
            const int encodings = engine.encodingsMadeAhead(), decodes = engine.fileDecodes();
            const auto ahead = saveAfter(true);
            // Both the output and the thumbnail must be taken as the worker encoded them, also
            // when there is nothing to crop.
            EXPECT_EQ(engine.encodingsMadeAhead() - encodings, 2);
            EXPECT_EQ(engine.fileDecodes(), decodes);   // the worker decoded it
            const auto made = saveAfter(false);
            ASSERT_FALSE(made.first.isEmpty());
            EXPECT_TRUE(ahead.first == made.first);
            EXPECT_TRUE(ahead.second == made.second);
            if (!plain) {
                // Read after the run without a worker, which cleared the memo, so the rectangle
                // was found by that build.
                const auto rect = engine.memo().autoCropRect(DecodedInputMemo::identityOf(img.input),
                                                             options->UserDefSettingValues().AutoCropPct(), 0, 0);
                ASSERT_TRUE(rect);
                // For 1600 x 1200 about 1200 x 900 is expected. The 8 pixels allow for the soft
                // edge JPEG leaves at the frame. The turned case expects the same sides, so the
                // rectangle is measured before the turn.
                EXPECT_NEAR(rect->width(), size.width() * 3 / 4, 8);
                EXPECT_NEAR(rect->height(), size.height() * 3 / 4, 8);
            }
        }
    }
}

// The files a save writes depend on the input and the settings only: not on what an earlier view,
// save, thumbnail or worker left decoded in the memo, nor on whether the automatic crop was found
// before.
TEST_F(Save, TheBytesWrittenDoNotDependOnWhatTheMemoHeld)
{
    if (SuiteMode::reference())
        GTEST_SKIP() << "the reference mode keeps no decode";
    options->UserDefSettingValues().setThumbNailWidth(1, 100);
    options->UserDefSettingValues().setThumbNailHeight(1, 100);
    const QImage framed = framedPhoto(QSize(1600, 1200));
    const auto pair = [&] {
        EXPECT_EQ(engine.SaveImage(img, out, false, true, true), 0);
        EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0);
        return std::pair{bytesOf(out), bytesOf(tn)};
    };
    const struct
    {
        const char *name;
        std::function<void()> settings;
    } cases[] = {
        {"fitted", [] {}},
        {"cropped and turned", [&] {
             s().setCrop(true), s().setCropType(1), s().setCropL(40), s().setCropT(20);
             s().setRotate(true), s().setRotateSelAngle(0);
         }},
        {"automatic crop", [&] { s().setCrop(true), s().setCropType(0); }},
        {"colour", [&] { s().setBrightness(true), s().setBrightnessLevel(15); }},
    };
    const struct
    {
        const char *name;
        // What happens between the clearing of the memo and the measured saves. Each entry leaves
        // a different kind of decode or prepared work behind.
        std::function<void()> before;
    } histories[] = {
        {"a full decode", [&] { engine.PrepareImageCache(1, img); }},
        {"a save", [&] { pair(); }},
        {"a thumbnail alone", [&] { EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), 0); }},
        {"a worker", [&] { engine.PrefetchInput(img); }},
    };
    const auto saveAfter = [&](const auto &c, const std::function<void()> &before) {
        img.input = writeJpeg("memo.jpg", framed);
        s().TypicalSettings();
        s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(300), s().setResizeHeightManual(225);
        s().setCompress(false), s().setThumbNail(true), s().setThumbNailSelSize(1), s().setThumbNailCompIdx(2);
        c.settings();
        engine.memo().clear();
        // Work prepared by an earlier job is held apart from the memo, so both have to be emptied
        // for a cold start.
        engine.DiscardPrepared();
        // The reference run passes an empty function, and calling that would throw.
        if (before)
            before();
        return pair();
    };
    for (const auto &c : cases) {
        // The result with nothing held. All four histories of the case are measured against it.
        const auto cold = saveAfter(c, {});
        ASSERT_FALSE(cold.first.isEmpty());
        ASSERT_FALSE(cold.second.isEmpty());
        for (const auto &h : histories) {
            SCOPED_TRACE(std::string(c.name) + " after " + h.name);
            const auto after = saveAfter(c, h.before);
            EXPECT_TRUE(after.first == cold.first);
            EXPECT_TRUE(after.second == cold.second);
        }
    }
}

TEST_F(Thumbnails, InMemoryThumbnailsRecordTheirSizes)
{
    int tnInfos = 0;
    QObject::connect(&info, &clsPictureInfo::ThumbNailInfo, [&](abiImage &) { ++tnInfos; });
    ASSERT_EQ(engine.MakeThumbnail(thumb, img), 0);
    EXPECT_EQ(QSize(img.tnW, img.tnH), QSize(100, 75));
    EXPECT_GT(img.tnSize, 0);
    // Stages 9 and 10 are the fitted and the compressed thumbnail; each step records its size and
    // raises one thumbnail report.
    EXPECT_EQ(engine.GetCacheStage(img), 9);
    ASSERT_EQ(engine.CompressThumbnail(thumb, img), 0);
    EXPECT_EQ(engine.GetCacheStage(img), 10);
    EXPECT_EQ(thumb.Picture().size(), QSize(100, 75));
    EXPECT_EQ(tnInfos, 2);
    QImage dib;
    // With false the picture comes back in the input's 320 x 240, not fitted to the box.
    EXPECT_EQ(engine.GetThumbnailDIB(img, dib, false), 0);
    EXPECT_EQ(dib.size(), QSize(320, 240));
    EXPECT_EQ(img.tnError, 0);
    EXPECT_TRUE(completed.empty());
    // Making the thumbnail in memory raises no completion event by itself; a caller that wants one
    // asks for it here.
    engine.RaiseThumbnailEditComplete(img, true, false);
    EXPECT_EQ(completed.back(), (Completed{&img, engine.GetBitmapDirty(), true, true, false}));
}

TEST_F(Thumbnails, AMissingInputGivesItsLoadError)
{
    ASSERT_TRUE(QFile::remove(img.input));
    engine.memo().clear();
    QImage dib;
    EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, true, true), app(30, 8));
    // This call returns 0 even though the input is gone, so the failure can be read only from the
    // stored thumbnail error.
    EXPECT_EQ(engine.GetThumbnailDIB(img, dib, true), 0);
    EXPECT_EQ(img.tnError, app(30, 8));
}

} // namespace

// ---- a full disk and names the folder cannot hold ----

namespace {

class SaveOnASmallVolume : public ::testing::Test, public EngineFixture
{
protected:
    void SetUp() override
    {
        // Where no small volume can be set up the tests are skipped, not failed, as they could not
        // fill a disk.
        if (!volume.ok())
            GTEST_SKIP() << qPrintable(volume.why());
        // The input lies in the ordinary folder, so only writing the results can run out of space.
        img.input = writeJpeg("in.jpg", TestImages::photoLike(300, 225));
        options->UserDefSettingValues().setThumbNailWidth(1, 128);
        options->UserDefSettingValues().setThumbNailHeight(1, 128);
        s().setThumbNail(true), s().setThumbNailSelSize(1), s().setThumbNailCompIdx(2);
        ASSERT_EQ(engine.EditAll(img, true), 0);
        img.first = false;
    }
    QStringList entries() const
    {
        // Hidden entries are listed too, so a partly written file left under a dotted name would
        // be noticed.
        return QDir(volume.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    SmallVolume volume{512 * 1024};
};

} // namespace

TEST_F(SaveOnASmallVolume, TheOutputAndTheThumbnailGiveTheDiskFullErrorAndLeaveNoFile)
{
    // Their sizes where there is room: about 12 KB and 4 KB.
    ASSERT_EQ(engine.SaveImage(img, folder() + "room.jpg", false, true, true), 0);
    ASSERT_EQ(engine.SaveThumbNail(thumb, img, folder() + "room_tn.jpg", false, true), 0);
    const qint64 outSize = QFileInfo(folder() + "room.jpg").size();
    const qint64 tnSize = QFileInfo(folder() + "room_tn.jpg").size();
    ASSERT_LE(volume.fill(4096), 4096);
    // Checks that the test can fail as intended: even the smaller of the two files must be larger
    // than the space left.
    ASSERT_GT(tnSize, volume.freeBytes());
    ASSERT_GT(outSize, 2 * tnSize);

    MessageBoxAnswers none(QList<qint32>{});
    const QString out = volume.path() + "photo_08.jpg", tn = volume.path() + "photo_08(TN).jpg";
    EXPECT_EQ(engine.SaveImage(img, out, true, true, true), app(44, 12));
    EXPECT_EQ(img.error, app(44, 12));
    EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), app(44, 12));
    EXPECT_EQ(img.tnError, app(44, 12));
    // Only the file that fills the volume remains, so neither failed save left a partial or
    // temporary file.
    EXPECT_EQ(entries(), QStringList{u"filler"_qs});
    EXPECT_EQ(none.count(), 0);
}

// The output of an input whose name takes all the folder allows is saved; its thumbnail's longer
// name is refused with its own cause, before anything is written.
TEST_F(SaveOnASmallVolume, AThumbnailNameTooLongForItsFolderSaysSo)
{
    // 247 letters and "_08" make 250. With "0.jpg" the output name has 255 bytes, and with
    // "0(TN).jpg" the thumbnail's has 259, four too many.
    const QString stem = QString(251 - 4, u'n') + u"_08"_qs;
    const QString out = volume.path() + stem + u"0.jpg"_qs, tn = volume.path() + stem + u"0(TN).jpg"_qs;
    ASSERT_EQ(QFile::encodeName(QFileInfo(out).fileName()).size(), 255);
    EXPECT_EQ(engine.SaveImage(img, out, false, true, true), 0);
    EXPECT_EQ(engine.SaveThumbNail(thumb, img, tn, false, true), app(44, 22));
    EXPECT_EQ(img.tnError, app(44, 22));
    EXPECT_EQ(entries(), QStringList{QFileInfo(out).fileName()});
    EXPECT_TRUE(JpegProbe::of(out).ok);
}

// A stored output name is used as it is; whatever spelling leads to the image's own input, the
// save is refused as an invalid name and the input keeps its bytes.
struct OwnInputCase
{
    const char *label;
    bool thumbnail;
    int alias; // 0: the input's own name, 1: a symbolic link to it, 2: a hard link
};

// Found by the test library when it prints a parameter, so a failing case shows its label instead
// of raw bytes.
void PrintTo(const OwnInputCase &c, std::ostream *os)
{
    *os << c.label;
}

class SaveOverOwnInput : public Save, public ::testing::WithParamInterface<OwnInputCase>
{
};

TEST_P(SaveOverOwnInput, IsRefusedAndWritesNothing)
{
    const OwnInputCase c = GetParam();
    const QByteArray before = bytesOf(img.input);
    QString target = img.input;
    if (c.alias == 1) {
        target = folder() + "out/" + c.label + ".jpg";
        // The path differs but leads to the input once the link is followed, so comparing names
        // alone would miss it.
        ASSERT_TRUE(QFile::link(img.input, target));
    } else if (c.alias == 2) {
        target = folder() + "out/" + c.label + ".jpg";
        // A hard link has no target to follow: both names are equal entries for one file, which
        // only the file's identity can reveal.
        ASSERT_EQ(::link(QFile::encodeName(img.input).constData(), QFile::encodeName(target).constData()), 0);
    }
    completed.clear();
    if (c.thumbnail) {
        EXPECT_EQ(engine.SaveThumbNail(thumb, img, target, false, false), app(44, 7));
        EXPECT_EQ(img.tnError, app(44, 7));
    } else {
        EXPECT_EQ(engine.SaveImage(img, target, true, false, true), app(44, 7));
        EXPECT_EQ(img.error, app(44, 7));
        EXPECT_TRUE(engine.GetBitmapDirty());
    }
    ASSERT_FALSE(completed.empty());
    // The refusal is still announced as the end of a save, so listeners see the attempt finish.
    EXPECT_TRUE(completed.back().saving);
    EXPECT_EQ(bytesOf(img.input), before);
    EXPECT_FALSE(engine.mbSaving);
    // The refusal is about that file only: the next save to a name of its own goes through.
    EXPECT_EQ(engine.SaveImage(img, out, false, false, true), 0);
    EXPECT_EQ(bytesOf(img.input), before);
}

INSTANTIATE_TEST_SUITE_P(Targets, SaveOverOwnInput,
                         ::testing::Values(OwnInputCase{"OutputIsTheInput", false, 0},
                                           OwnInputCase{"OutputIsALinkToTheInput", false, 1},
                                           OwnInputCase{"OutputIsAHardLinkOfTheInput", false, 2},
                                           OwnInputCase{"ThumbnailIsTheInput", true, 0},
                                           OwnInputCase{"ThumbnailIsAHardLinkOfTheInput", true, 2}),
                         [](const auto &i) { return std::string(i.param.label); });
