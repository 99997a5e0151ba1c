// The dialog launchers with scripted dialogs, and the free rotation.
#include <QDir>
#include <QFile>

#include <functional>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/engine/abiEngineDialogs.h"
#include "app/engine/tests/EngineFixture.h"
#include "testsupport/ImageMakers.h"

namespace {

// Drives the engine's dialog launchers with dialogs that answer from a script, and checks return
// codes, events and what is left in the image and its settings. The fixture shows a picture first
// and connects to the signals afterwards, so the recorded events belong to the call under test. On
// OK a launcher reports the setting that changed and the edit is redone; a cancel ends after one
// event. The free rotation instead writes a temporary file, makes it the image's input and clears
// the settings already worked into it. Error codes are context times 100 plus detail above
// 0x80040000: 30 and 8 add 3008.
qint32 app(qint32 context, qint32 detail) { return qint32(0x80040000u + quint32(context * 100 + detail)); }

// Dialogs that answer as the test says and record what they were given.
struct ScriptedDialogs : abiEngineDialogs
{
    bool ok = true;
    std::function<void()> during;   // runs while the dialog is open
    QImage given;
    // In order: cancelled, angle, background colour, file name. An empty name lets Rotate below
    // choose one; a test that fills it in forces that name.
    RotateResult rotate{false, 30, QColor(Qt::green), {}};
    bool rotateCreateNew = false;
    QString rotateName;
    int infos = 0;
    bool defChanged = false;

    bool ShowCompressForm(const QImage &hDib, abiImage &img, clsPictureInfo *, clsImageEditor &engine) override
    {
        given = hDib;
        // Compresses the given picture into a control of its own, since an open dialog must be
        // able to encode while its launcher is still running.
        ImagingCtl after;
        after.setPicture(hDib);
        EXPECT_EQ(engine.CompressInto(after, img), 0);
        // The hook runs before any setting is written, so it sees the engine exactly as the
        // launcher left it.
        if (during)
            during();
        // Level 3 selects the manual index, so 60 takes effect. On a cancel nothing is written and
        // the settings stay as they were.
        if (ok)
            img.ImageSettings()->setCompress(true), img.ImageSettings()->setCompressSelLevel(3),
                img.ImageSettings()->setCompressQIdxManual(60);
        return ok;
    }
    bool ShowColorForm(const QImage &hDib, abiImageSettings &settings) override
    {
        given = hDib;
        if (during)
            during();
        if (ok)
            settings.setBrightness(true), settings.setBrightnessLevel(40);
        return ok;
    }
    RotateResult Rotate(ImagingCtl &cache, abiPreferences &prefs, bool, const QString &name, bool createNew,
                        const QString &) override
    {
        given = cache.Picture();
        rotateCreateNew = createNew;
        if (during)
            during();
        // A default-made result stands for a cancel, and the test below gives the name lookup no
        // part in it.
        RotateResult r = ok ? rotate : RotateResult{};
        // A new name is asked for only when the launcher wants a new file; otherwise the name it
        // passed in is handed back, which keeps a second rotation on the same file.
        if (!r.Cancel && r.TempFileName.isEmpty())
            r.TempFileName = createNew ? prefs.GetNewTmpDataFName(name) : name;
        rotateName = r.TempFileName;
        return r;
    }
    void ShowImageInformation(abiImage &, abiPreferences &) override { ++infos; }
    bool ShowTNPreview(clsImageEditor &, clsPictureInfo *, clsBatch *, abiImage &, bool &changed) override
    {
        if (during)
            during();
        changed = defChanged;
        return ok;
    }
};

class Dialogs : public ::testing::Test, public EngineFixture
{
protected:
    ScriptedDialogs dialogs;
    std::vector<QString> events;
    QString tmpFolder;
    void SetUp() override
    {
        img.input = writeJpeg("in.jpg", TestImages::corners(320, 240));
        // The engine gets a plain pointer, so whatever is set here has to outlive every launcher
        // call.
        engine.setDialogs(&dialogs);
        tmpFolder = options->Preferences()->TmpDataFolder();
        ASSERT_FALSE(tmpFolder.isEmpty());
        ASSERT_TRUE(QDir().mkpath(tmpFolder));
        img.tmpFolder = tmpFolder;
        ASSERT_EQ(engine.EditAll(img, true), 0);
        img.first = false;
        // Connected after the first edit, which therefore leaves no entry in the list. The fourth
        // argument tells a thumbnail's completion from the picture's.
        QObject::connect(&engine, &clsImageEditor::EditComplete, [this](abiImage &, bool, bool, bool t, bool) {
            events.push_back(t ? QStringLiteral("EditComplete(thumb)") : QStringLiteral("EditComplete"));
        });
        QObject::connect(&engine, &clsImageEditor::SettingChange,
                         [this](abiImageSettings &, qint32 id) { events.push_back(QStringLiteral("SettingChange %1").arg(id)); });
    }
};

struct Launch
{
    const char *label;
    bool ok;
    // A pointer to member, so one test body can run each of the three launchers.
    qint32 (clsImageEditor::*launcher)(abiImage &);
    QSize dialogPicture;
    std::vector<QString> events;
};

class Launchers : public Dialogs, public ::testing::WithParamInterface<Launch>
{
};

TEST_P(Launchers, RaiseTheirEventsInOrder)
{
    const Launch c = GetParam();
    dialogs.ok = c.ok;
    // The new size is set without running an edit. The launcher has to bring the picture up to
    // date itself: 320 x 240 into 160 x 120 is a factor of 0.5, and the dialog must receive
    // exactly 160 x 120.
    s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(160), s().setResizeHeightManual(120);
    events.clear();
    EXPECT_EQ((engine.*c.launcher)(img), 0);
    EXPECT_EQ(dialogs.given.size(), c.dialogPicture);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(img.error, 0);
}

// The number in the middle entry names the changed setting: 5 for compression here, 10 for colour
// below. A cancelled dialog leaves only the first entry.
const std::vector<QString> okOrder{"EditComplete", "SettingChange 5", "EditComplete"};
INSTANTIATE_TEST_SUITE_P(
    Cases, Launchers,
    ::testing::Values(Launch{"compress_ok", true, &clsImageEditor::ShowCompressForm, {160, 120}, okOrder},
                      Launch{"compress_cancel", false, &clsImageEditor::ShowCompressForm, {160, 120}, {"EditComplete"}},
                      Launch{"colour_ok", true, &clsImageEditor::ShowColorForm, {160, 120},
                             {"EditComplete", "SettingChange 10", "EditComplete"}},
                      Launch{"colour_cancel", false, &clsImageEditor::ShowColorForm, {160, 120}, {"EditComplete"}},
                      Launch{"rotate_cancel", false, &clsImageEditor::ShowRotateForm, {160, 120}, {"EditComplete"}}),
    [](const auto &i) { return std::string(i.param.label); });

TEST_F(Dialogs, OkRedoesTheEditWithTheWrittenSettings)
{
    // The length recorded by the edit in SetUp; encoding with index 60 has to change it.
    const qint32 before = img.newSize;
    ASSERT_EQ(engine.ShowCompressForm(img), 0);
    EXPECT_TRUE(s().Compress());
    EXPECT_NE(img.newSize, before);
    EXPECT_TRUE(engine.GetBitmapDirty());
    ASSERT_EQ(engine.ShowColorForm(img), 0);
    EXPECT_NE(shown().pixel(160, 120), dialogs.given.pixel(160, 120));   // brighter than before colour
}

TEST_F(Dialogs, AreRefusedWhileAStageIsBuilt)
{
    // Makes the next edit raise the initialisation signal, whose handler then runs in the middle
    // of a build.
    img.first = true;
    // Starting values that no refusal returns: a 0, or false for the preview, proves both that the
    // handler ran and that the call was turned down.
    qint32 compress = -1, colour = -1, rotate = -1;
    bool preview = true;
    QObject::connect(&engine, &clsImageEditor::ImageIntialized, [&] {
        compress = engine.ShowCompressForm(img);
        colour = engine.ShowColorForm(img);
        rotate = engine.ShowRotateForm(img);
        bool changed = false;
        preview = engine.ShowTNPreview(img, nullptr, changed);
    });
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(compress, 0);
    EXPECT_EQ(colour, 0);
    EXPECT_EQ(rotate, 0);
    EXPECT_FALSE(preview);
    // The launchers return 0 here, so the empty picture is what shows that no dialog was opened.
    EXPECT_TRUE(dialogs.given.isNull());
    EXPECT_EQ(events, std::vector<QString>{"EditComplete"});
}

TEST_F(Dialogs, AFailedBuildIsStoredAndReported)
{
    ASSERT_TRUE(QFile::remove(img.input));
    // With the memo and the cached stages emptied, the launcher has to read the input again and
    // meets the missing file. Without this it could go on from a picture already held.
    engine.memo().clear();
    engine.ClearCacheStages();
    // Cleared so that the check below sees the launcher set it.
    engine.SetBitmapDirty(false);
    events.clear();
    EXPECT_EQ(engine.ShowCompressForm(img), app(30, 8));
    EXPECT_EQ(img.error, app(30, 8));
    EXPECT_TRUE(engine.GetBitmapDirty());
    EXPECT_EQ(events, std::vector<QString>{"EditComplete"});
    EXPECT_TRUE(dialogs.given.isNull());
}

TEST_F(Dialogs, WithoutDialogsTheLauncherFails)
{
    engine.setDialogs(nullptr);
    // Even when it fails for want of a dialog, the launcher raises its completion event, so a
    // listener is not left waiting.
    EXPECT_NE(engine.ShowColorForm(img), 0);
    EXPECT_EQ(events, std::vector<QString>{"EditComplete"});
}

// ---- the free rotation ----

struct Turn
{
    const char *label;
    bool crop, resize, rotate, mirror;
};

class FreeRotation : public Dialogs, public ::testing::WithParamInterface<Turn>
{
};

TEST_P(FreeRotation, MakesATemporaryInputAndResetsTheSettings)
{
    const Turn c = GetParam();
    // Crop type 1 takes the margins given here: 20 at the left and right, 10 at the top and
    // bottom.
    s().setCrop(c.crop), s().setCropType(1), s().setCropL(20), s().setCropT(10), s().setCropR(20), s().setCropB(10);
    s().setResize(c.resize), s().setResizeSelSize(3), s().setResizeWidthManual(140), s().setResizeHeightManual(100);
    s().setRotate(c.rotate), s().setRotateSelAngle(0), s().setMirror(c.mirror);
    // Colour is the one edit that must not be worked into the temporary file, so it is switched on
    // to show that it survives.
    s().setColor(true), s().setColorRedLevel(30);
    const QString original = img.input;
    events.clear();
    bool peekRefused = false;
    // Checked while the dialog is open: peeking is blocked by the global flag, and a peek returns
    // 0 without an error. The flag has to be down again once the launcher returns.
    dialogs.during = [&] { peekRefused = NoPeekingActive && engine.PeekCompression(img, true) == 0; };
    ASSERT_EQ(engine.ShowRotateForm(img), 0);
    EXPECT_TRUE(peekRefused);
    EXPECT_FALSE(NoPeekingActive);
    EXPECT_TRUE(dialogs.rotateCreateNew);
    EXPECT_TRUE(img.temp);
    // The dialog returns a bare name. The folder is put in front as it stands, so it has to end in
    // a separator.
    EXPECT_EQ(img.input, tmpFolder + dialogs.rotateName);
    EXPECT_NE(img.input, original);
    EXPECT_TRUE(QFile::exists(original));

    // The rotated picture, every edit but colour applied, is the new input, read back by content.
    ImagingCtl expected;
    {
        QImage base;
        PictureCodec::FileInfo fi;
        ASSERT_EQ(PictureCodec::loadFile(original, 0, 0, base, fi), 0);
        expected.setPicture(base);
        // The order matters: turn, mirror, crop, then resize. With everything on, 320 x 240 turns
        // to 240 x 320, the crop leaves 200 x 300, and the smaller factor of 140/200 and 100/300
        // gives 67 x 100.
        if (c.rotate)
            expected.Rotate(90);
        if (c.mirror)
            expected.Flip();
        QSize sz = expected.Picture().size();
        if (c.crop)
            expected.Crop(20, 10, sz.width() - 40, sz.height() - 20), sz = expected.Picture().size();
        if (c.resize) {
            float sc = std::min(140.f / float(sz.width()), 100.f / float(sz.height()));
            expected.Resample(qRound(sz.width() * sc), qRound(sz.height() * sc));
        }
        // Set before the turn, because the turn fills the uncovered corners with it. The top left
        // pixel is checked for this green below.
        expected.setBackColor(Qt::green);
        expected.Rotate(30);
    }
    const QSize turned = expected.Picture().size();
    QImage written;
    PictureCodec::FileInfo fi;
    ASSERT_EQ(PictureCodec::loadFile(img.input, 0, 0, written, fi), 0);
    EXPECT_EQ(written.size(), turned);
    EXPECT_EQ(written.pixel(0, 0) & 0xffffff, QColor(Qt::green).rgb() & 0xffffff);

    // These edits are now part of the file. Left on, the next edit would apply them a second time.
    EXPECT_FALSE(s().Crop());
    EXPECT_FALSE(s().Rotate());
    EXPECT_FALSE(s().Mirror());
    EXPECT_EQ(s().Resize(), c.resize);
    EXPECT_EQ(s().ResizeSelSize(), 3);
    // The manual size becomes the size of the rotated picture, so a resize that is still on has a
    // factor of 1 instead of squeezing it into the old 140 x 100 box.
    EXPECT_EQ(QSizeF(s().ResizeWidthManual(), s().ResizeHeightManual()), QSizeF(turned));
    for (float m : {s().CropL(), s().CropT(), s().CropR(), s().CropB(), s().AutoCropL(), s().AutoCropT(),
                    s().AutoCropR(), s().AutoCropB()})
        EXPECT_EQ(m, 0.f);
    EXPECT_TRUE(s().Color());
    EXPECT_EQ(s().ColorRedLevel(), 30);
    EXPECT_EQ(events, (std::vector<QString>{"SettingChange 8", "EditComplete"}));
    EXPECT_TRUE(engine.GetBitmapDirty());
    // No stage made from the old input may be kept, or the next edit would go on from it.
    EXPECT_EQ(engine.GetCacheStage(), -1);

    // The next edit loads the new input.
    ASSERT_EQ(engine.EditAll(img, true), 0);
    EXPECT_EQ(QSize(img.iw, img.ih), turned);
}

INSTANTIATE_TEST_SUITE_P(Cases, FreeRotation,
                         ::testing::Values(Turn{"plain", false, false, false, false},
                                           Turn{"crop_resize", true, true, false, false},
                                           Turn{"turned_mirrored", false, false, true, true},
                                           Turn{"everything", true, true, true, true}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(Dialogs, AnAngleOfZeroChangesNothing)
{
    // The scripted dialog still confirms and still picks a name, but an angle of zero must create
    // no file, reset no setting and raise no setting change.
    dialogs.rotate.RotateAngle = 0;
    s().setRotate(true);
    const QStringList before = QDir(tmpFolder).entryList(QDir::Files);
    events.clear();
    EXPECT_EQ(engine.ShowRotateForm(img), 0);
    EXPECT_TRUE(s().Rotate());
    EXPECT_FALSE(img.temp);
    EXPECT_EQ(QDir(tmpFolder).entryList(QDir::Files), before);
    EXPECT_EQ(events, std::vector<QString>{"EditComplete"});
}

TEST_F(Dialogs, AnExistingTemporaryInputIsOverwrittenInPlace)
{
    ASSERT_EQ(engine.ShowRotateForm(img), 0);
    const QString temp = img.input;
    const QSize first = QImage(temp).size();
    ASSERT_EQ(engine.ShowRotateForm(img), 0);
    // The input is already temporary, so the launcher asks for no new name and the second turn of
    // 30 degrees goes over the first file. The changed size shows that it was really rewritten.
    EXPECT_FALSE(dialogs.rotateCreateNew);
    EXPECT_EQ(img.input, temp);
    EXPECT_NE(QImage(temp).size(), first);
    EXPECT_EQ(QDir(tmpFolder).entryList(QDir::Files).filter(QStringLiteral("Tmp_")).size(), 1);
}

TEST_F(Dialogs, ANameThatIsTakenIsNeverWritten)
{
    // A name given here bypasses the lookup of a free one, so the launcher itself has to notice
    // that the file exists.
    dialogs.rotate.TempFileName = QStringLiteral("taken");
    {
        QFile f(tmpFolder + "taken");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    const QString original = img.input;
    // Rotate is on to show that a failure leaves the settings alone: they may be cleared only once
    // the new input has been written.
    s().setRotate(true);
    EXPECT_EQ(engine.ShowRotateForm(img), app(45, 5));
    EXPECT_EQ(img.error, app(45, 5));
    EXPECT_EQ(img.input, original);
    EXPECT_FALSE(img.temp);
    EXPECT_TRUE(s().Rotate());
    QFile f(tmpFolder + "taken");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("someone else's"));
}

TEST_F(Dialogs, AnUnwritableTemporaryFolderKeepsTheInput)
{
    // With the folder gone the write fails, and the image has to keep pointing at its readable
    // original.
    ASSERT_TRUE(QDir(tmpFolder).removeRecursively());
    const QString original = img.input;
    EXPECT_EQ(engine.ShowRotateForm(img), app(45, 8));
    EXPECT_EQ(img.input, original);
    EXPECT_FALSE(img.temp);
    EXPECT_TRUE(engine.GetBitmapDirty());
}

TEST_F(Dialogs, NoTemporaryNameIsItsOwnError)
{
    dialogs.rotate.TempFileName.clear();
    struct : ScriptedDialogs
    {
        RotateResult Rotate(ImagingCtl &, abiPreferences &, bool, const QString &, bool, const QString &) override
        {
            // Confirms with an empty name. The inherited version would have filled one in, and the
            // launcher would never see this case.
            return {false, 15, Qt::black, {}};
        }
    } noName;
    engine.setDialogs(&noName);
    EXPECT_EQ(engine.ShowRotateForm(img), app(39, 20));
}

// ---- information and thumbnail preview ----

struct Info
{
    const char *label;
    bool thumbnail, make;
    qint32 tnW, tnError;
    bool made;
};

class Information : public Dialogs, public ::testing::WithParamInterface<Info>
{
};

TEST_P(Information, MakesTheThumbnailOnlyWhenItIsMissing)
{
    const Info c = GetParam();
    s().setThumbNail(c.thumbnail);
    // A width above 0 counts as a thumbnail already made, and a stored error as one already tried.
    // Either one keeps the launcher from making it again.
    img.tnW = img.tnH = c.tnW;
    img.tnError = c.tnError;
    events.clear();
    EXPECT_EQ(engine.ShowImageInformation(img, thumb, c.make), 0);
    EXPECT_EQ(dialogs.infos, 1);
    // The dialog is shown in all five cases, but only "missing" has the thumbnail on, asked for,
    // without a size and without an error.
    EXPECT_EQ(img.tnSize > 0, c.made);
    EXPECT_TRUE(events.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, Information,
                         ::testing::Values(Info{"missing", true, true, 0, 0, true}, Info{"made", true, true, 50, 0, false},
                                           Info{"failed", true, true, 0, 7, false},
                                           Info{"not_asked", true, false, 0, 0, false},
                                           Info{"no_thumbnail", false, true, 0, 0, false}),
                         [](const auto &i) { return std::string(i.param.label); });

TEST_F(Dialogs, ThumbnailPreviewReportsOkAndTheDefaults)
{
    for (bool ok : {true, false}) {
        dialogs.ok = ok;
        dialogs.defChanged = ok;
        engine.SetBitmapDirty(false);
        bool thumbMode = false;
        dialogs.during = [&] { thumbMode = engine.mbThumbnailMode; };
        // Starts as the opposite of the expected answer, so a launcher that never wrote it would
        // fail.
        bool changed = !ok;
        events.clear();
        EXPECT_EQ(engine.ShowTNPreview(img, nullptr, changed), ok);
        EXPECT_EQ(changed, ok);
        EXPECT_TRUE(thumbMode);
        EXPECT_FALSE(engine.mbThumbnailMode);
        // Only a confirmed preview marks the picture dirty, while the thumbnail event is raised
        // either way.
        EXPECT_EQ(engine.GetBitmapDirty(), ok);
        EXPECT_EQ(events, std::vector<QString>{"EditComplete(thumb)"});
    }
}

} // namespace
