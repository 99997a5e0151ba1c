// Loading and writing through the file seam and the message-box seam.
#include <QDir>
#include <QFile>

#include <cerrno>

#include "app/engine/tests/EngineFixture.h"
#include "platform/FileFaults.h"
#include "platform/ZxError.h"
#include "testsupport/ImageMakers.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/OddInputs.h"

using namespace Qt::StringLiterals;

namespace {

qint32 app(qint32 context, qint32 detail) { return qint32(0x80040000u + quint32(context * 100 + detail)); }

class Files : public ::testing::Test, public EngineFixture
{
protected:
    QString out;
    void SetUp() override
    {
        img.input = writeJpeg("in.jpg", TestImages::corners(160, 120));
        ASSERT_TRUE(QDir().mkpath(folder() + "out"));
        out = folder() + "out/pic.jpg";
        ASSERT_EQ(engine.EditAll(img, true), 0);
        img.first = false;
        ASSERT_EQ(engine.EditCompression(img), 0);   // stage 3 held: a save reads no input
    }
    // Writes the display as the output, as the save does.
    qint32 save(bool quiet)
    {
        engine.mbSaving = true;
        engine.mbQuiet = quiet;
        engine.msOutputPath = out;
        const qint32 r = engine.EditCompression(img);
        engine.EndSaveMode(display);
        engine.mbQuiet = false;
        return r;
    }
};

TEST_F(Files, ASaveWritesTheOutputAndRecordsItsLength)
{
    ASSERT_EQ(save(false), 0);
    ASSERT_TRUE(QFile::exists(out));
    EXPECT_EQ(img.newSize, QFileInfo(out).size());
    EXPECT_TRUE(engine.mbOutputWritten);
    EXPECT_TRUE(engine.msOutputPath.isEmpty());
}

TEST_F(Files, ADeviceNotReadyOutsideABatchOffersRetry)
{
    int calls = 0;
    FileFaults::Scope fault([&](FileFaults::Op op, const QString &) { return op == FileFaults::Op::StatRoot && calls++ < 2 ? ENOMEDIUM : 0; });
    {
        // Retry once (still not ready), then Cancel.
        MessageBoxAnswers answers({4, 2});
        EXPECT_EQ(save(false), app(44, 10));
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.last().title, QStringLiteral("Device Error"));
    }
    EXPECT_FALSE(QFile::exists(out));
    calls = 0;
    {
        // Retry, and the volume is back.
        MessageBoxAnswers answers({4, 4});
        EXPECT_EQ(save(false), 0);
        EXPECT_EQ(answers.count(), 2);
    }
    EXPECT_TRUE(QFile::exists(out));
}

TEST_F(Files, InABatchNoDialogIsShown)
{
    FileFaults::Scope fault([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::StatRoot ? ENOMEDIUM : 0; });
    MessageBoxAnswers answers(QList<qint32>{});
    EXPECT_EQ(save(true), app(44, 10));
    EXPECT_EQ(answers.count(), 0);
}

// The picture kept before the colour step is reused only after the input's volume has been tested
// as a load tests it: a volume gone away is the load's error, offered for retry, in both modes.
TEST_F(Files, AVolumeGoneAwayFailsARebuildAsTheLoadDoes)
{
    s().setResize(true), s().setResizeSelSize(3), s().setResizeWidthManual(80), s().setResizeHeightManual(60);
    s().setBrightness(true), s().setBrightnessLevel(20);
    ASSERT_EQ(engine.EditColor(img), 0);
    FileFaults::Scope fault([](FileFaults::Op op, const QString &) { return op == FileFaults::Op::StatRoot ? ENOMEDIUM : 0; });
    MessageBoxAnswers answers({2});
    EXPECT_EQ(engine.EditAll(img, true), app(30, 10));
    EXPECT_EQ(img.ImageError(), app(30, 10));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().title, QStringLiteral("Device Error"));
    EXPECT_EQ(engine.GetCacheStage(img), -1);
}

TEST_F(Files, AFailedWriteKeepsThePreviousOutputAndLeavesNoPartialFile)
{
    ASSERT_EQ(save(false), 0);
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray previous = f.readAll();
    f.close();
    // Nothing to encode: the component fails, the write test passes, the component's code stays.
    display.ReleasePicture();
    engine.mbSaving = true;
    engine.msOutputPath = out;
    qint32 context = 44;
    try {
        engine.Compress2(display, img, false);
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), app(44, 14));
        EXPECT_TRUE(e.source().contains(QStringLiteral("Compress2")));
    }
    engine.EndSaveMode(display);
    (void)context;
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), previous);
    EXPECT_EQ(QDir(folder() + "out").entryList(QDir::Files), QStringList{QStringLiteral("pic.jpg")});
}

TEST_F(Files, AWriteIntoAMissingFolderIsPathNotFound)
{
    out = folder() + "gone/pic.jpg";
    EXPECT_EQ(save(true), app(44, 8));
}

TEST_F(Files, TheSpaceTestLooksAtTheVolumeBeingWritten)
{
    // The image's own output lies elsewhere; only the file being written counts.
    img.output = QStringLiteral("/elsewhere/out.jpg");
    img.newSize = 1000;
    engine.mbSaving = true;
    engine.msOutputPath = out;
    auto raise = [&](qint32 code) {
        qint32 context = 44;
        try {
            engine.RaiseImxError(code, img, context, QStringLiteral("Test"));
        } catch (const ZxError &e) {
            return e.number();
        }
        return 0;
    };
    {
        FileFaults::Scope full([](const QString &p) -> std::optional<quint64> {
            return p.startsWith(QDir::tempPath()) ? std::optional<quint64>(10) : std::nullopt;
        });
        EXPECT_EQ(raise(-10), app(44, 12));
        EXPECT_EQ(raise(-9), app(44, 12));
        EXPECT_EQ(raise(-99), app(44, 12));
        EXPECT_EQ(raise(-6), app(44, 2));   // no space test for a read error
    }
    {
        FileFaults::Scope roomy([](const QString &) -> std::optional<quint64> { return 1u << 30; });
        EXPECT_EQ(raise(-10), app(44, 6));
    }
    engine.mbSaving = false;
    engine.msOutputPath.clear();
    // Outside a save no space test is made.
    FileFaults::Scope full([](const QString &) -> std::optional<quint64> { return 0; });
    EXPECT_EQ(raise(-10), app(44, 6));
}

TEST_F(Files, ATemporaryInputReportsContext32)
{
    img.temp = true;
    qint32 context = 30;
    try {
        engine.RaiseImxError(-1, img, context, QStringLiteral("Test"), folder() + "none.png");
        FAIL();
    } catch (const ZxError &e) {
        EXPECT_EQ(e.number(), app(32, 8));
        EXPECT_EQ(e.description(), QStringLiteral("ImxError"));
    }
    EXPECT_EQ(context, 32);
}

} // namespace

namespace {

class OddInput : public ::testing::TestWithParam<OddInputs::Case>, public EngineFixture
{
};

// What is not a picture file is the load error of an input that can't be opened (a folder is
// one that is not there), at once: a FIFO without a writer must not block, /dev/zero must not be
// read. A file still being written is damaged data. The next picture loads as usual.
TEST_P(OddInput, IsAnErroredImageAndTheNextLoads)
{
    const OddInputs::Case &c = GetParam();
    TestImage good;
    good.input = writeJpeg("good.jpg", TestImages::corners(160, 120));
    img.input = folder() + QString::fromLatin1(c.label) + u".jpg"_s;
    JpegCodec::EncodeParams p;
    QByteArray bytes;
    ASSERT_EQ(PictureCodec::encode(TestImages::corners(160, 120), PictureCodec::SaveJpeg, p, bytes), 0);
    ASSERT_TRUE(OddInputs::make(c.kind, img.input, bytes));
    OddInputs::GrowWhileRead grow(img.input);
    OddInputs::AddressSpaceCap cap(ImxError::DefaultBudget + (qint64(1) << 30));
    const qint32 detail = c.kind == OddInputs::Kind::Growing ? 2 : c.kind == OddInputs::Kind::Folder ? 8 : 4;
    EXPECT_EQ(engine.EditAll(img, true), app(30, detail));
    EXPECT_EQ(img.ImageError(), app(30, detail));
    if (c.kind == OddInputs::Kind::Growing) {
        EXPECT_GE(OddInputs::GrowWhileRead::grown(), 1);
    }
    host.current = &good;
    EXPECT_EQ(engine.EditAll(good, true), 0);
    EXPECT_EQ(display.IWidth(), 160);
}

INSTANTIATE_TEST_SUITE_P(Cases, OddInput, ::testing::ValuesIn(OddInputs::kCases),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
