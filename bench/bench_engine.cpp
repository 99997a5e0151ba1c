// Speed of the image engine on real photographs. Run with the folders that scripts/bench-imaging.sh
// fills (see bench/README.md):
//   bench_engine --large=DIR --photos=DIR [--out=DIR] [benchmark options]
// Prints each figure with its goal after the benchmarks. With --out it also writes every output it
// makes there and checks them with djpeg and ImageMagick's identify.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "ImagingJob.h"
#include "app/core/clsOptions.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/TestImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/SandboxHome.h"

namespace {

QStringList gLarge, gPhotos;
QString gOut;
std::map<std::string, double> gMs;        // figure -> milliseconds (median of the runs)
std::map<std::string, double> gRatio;     // figure -> median of the runs' ratios to the bare decode
double gPeakBuffers = 0;                  // peak picture memory in full-size buffers
double gPeakSaveBuffers = 0;              // the same, sampled inside the batch run's saves
double gPeakCropBuffers = 0;              // the same, in the crop mode

using BenchSupport::median;

QStringList jpegsIn(const QString &dir)
{
    QStringList files;
    for (const QString &n : BenchSupport::jpegNamesIn(dir))
        files << dir + QLatin1Char('/') + n;
    return files;
}

// The main window's controls, lent to one engine.
struct Rig : BenchSupport::LentControls
{
    clsOptions options;
    clsPictureInfo info;
    clsImageEditor engine;
    FakeHost host;

    Rig()
    {
        engine.InitEditor(&host, &display, &thumb, &cache, view, &options);
        engine.SetPictureInfo(&info);
        engine.SetZoomToFit(1, 1200, 900);
        // As the program's start-up without a custom factor file: the built-in compression factors.
        options.CompFactors().GetDefCompFactors();
        // The large preset box is the output box of the figures.
        options.UserDefSettingValues().setResizeWidth(2, 800);
        options.UserDefSettingValues().setResizeHeight(2, 600);
        // The middle thumbnail box is the batch run's 100 x 100.
        options.UserDefSettingValues().setThumbNailWidth(1, 100);
        options.UserDefSettingValues().setThumbNailHeight(1, 100);
    }
    // Bytes of pictures held for the open image: memo, cache, display, thumbnail and view, a picture
    // they share counted once. With input set, only the memo's entries of that file count (the others
    // are decoded ahead for the next images or kept from earlier ones).
    qint64 pictureBytes(const QString &input = {}) const
    {
        std::vector<QImage> held{cache.Picture(), display.Picture(), thumb.Picture(), view->Picture().value_or(QImage())};
        const auto id = input.isEmpty() ? DecodedInputMemo::Identity{} : DecodedInputMemo::identityOf(input);
        for (const DecodedInputMemo::Entry &e : const_cast<clsImageEditor &>(engine).memo().entries())
            if (input.isEmpty() || e.id == id)
                held.push_back(e.picture);
        return BenchSupport::distinctBytes(held);
    }
    void notePeak(const QSize &full)
    {
        gPeakBuffers = std::max(gPeakBuffers, double(pictureBytes()) / (double(full.width()) * full.height() * 4));
    }
    // Samples the pictures held at every picture change of the lent controls into peak, in full-size
    // buffers of the input being worked on, so that the peak inside a save is seen too.
    void samplePeaks(double &peak, const QString &input, const QSize &full)
    {
        for (ImagingCtl *c : {&display, &thumb, &cache})
            QObject::connect(c, &ImagingCtl::PictureChanged, &window, [this, &peak, input, full] {
                peak = std::max(peak, double(pictureBytes(input)) / (double(full.width()) * full.height() * 4));
            });
    }
    void stopSampling()
    {
        for (ImagingCtl *c : {&display, &thumb, &cache})
            QObject::disconnect(c, &ImagingCtl::PictureChanged, &window, nullptr);
    }
};

void fitted(TestImage &img)
{
    img.first = true;
    img.settings.setResize(true);
    img.settings.setResizeSelSize(2);
}

// A batch image: fitted, with the thumbnail of the 100 x 100 preset.
void batched(TestImage &img, const QString &input)
{
    img.input = input;
    fitted(img);
    img.settings.setThumbNail(true);
    img.settings.setThumbNailSelSize(1);
}

// The first 24 MP picture, shown once as on its first visit.
void visited(Rig &rig, TestImage &img)
{
    img.input = gLarge.first();
    fitted(img);
    rig.host.current = &img;
    rig.engine.EditAll(img, true);
    img.first = false;
}

void record(benchmark::State &state, const char *figure, const std::vector<double> &ms)
{
    gMs[figure] = median(ms);
    state.counters["ms"] = gMs[figure];
}

// EditAll (forced) of an unseen 24 MP JPEG, fitted into 800 x 600.
void NextPicture24MP(benchmark::State &state)
{
    Rig rig;
    std::vector<double> ms;
    qint64 n = 0;
    for (auto _ : state) {
        TestImage img;
        img.input = gLarge[int(n % gLarge.size())];
        fitted(img);
        rig.host.current = &img;
        rig.engine.memo().clear();
        QElapsedTimer t;
        t.start();
        const qint32 r = rig.engine.EditAll(img, true);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        ++n;
        if (r)
            state.SkipWithError("EditAll failed");
        rig.notePeak(QSize(img.inW, img.inH));
    }
    record(state, "next picture", ms);
}

// The compression step with stage 3 held, and the first one after a colour edit.
void Compression24MP(benchmark::State &state)
{
    const bool afterColour = state.range(0) != 0;
    Rig rig;
    TestImage img;
    visited(rig, img);
    img.settings.setBrightness(true);
    img.settings.setBrightnessLevel(10);
    rig.engine.EditCompression(img);
    std::vector<double> ms;
    qint64 n = 0;
    for (auto _ : state) {
        if (afterColour) {
            state.PauseTiming();
            rig.engine.EditColor(img);
            state.ResumeTiming();
        }
        QElapsedTimer t;
        t.start();
        img.settings.setCompressQIdxManual(qint16(10 + n % 40));
        if (rig.engine.EditCompression(img))
            state.SkipWithError("EditCompression failed");
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        ++n;
        rig.notePeak(QSize(img.inW, img.inH));
    }
    record(state, afterColour ? "compression after colour" : "compression, stage 3 held", ms);
}
BENCHMARK(Compression24MP)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A colour peek and its release, switching between stages 3 and 5 once the input is memoised.
void Peek24MP(benchmark::State &state)
{
    Rig rig;
    TestImage img;
    visited(rig, img);
    img.settings.setColor(true);
    img.settings.setColorRedLevel(20);
    rig.engine.EditColor(img);
    std::vector<double> peek, release;
    for (auto _ : state) {
        state.PauseTiming();
        rig.engine.EditCompression(img);   // stage 3 held: the peek must rebuild stage 5
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        rig.engine.PeekColor(img, true);
        peek.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        rig.engine.PeekColor(img, false);
        release.push_back(double(t.nsecsElapsed()) / 1e6);
        rig.notePeak(QSize(img.inW, img.inH));
    }
    record(state, "peek", peek);
    record(state, "peek release", release);
}
BENCHMARK(Peek24MP)->Unit(benchmark::kMillisecond);

std::vector<QByteArray> photoBytes()
{
    std::vector<QByteArray> bytes;
    for (const QString &p : gPhotos) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        bytes.push_back(f.readAll());
    }
    return bytes;
}

QSize jpegSize(const QByteArray &jpeg)
{
    JpegCodec::Info info;
    JpegCodec::readInfo(reinterpret_cast<const uchar *>(jpeg.constData()), size_t(jpeg.size()), info);
    return {info.width, info.height};
}

// One bare full single-threaded decode of each photograph, from memory.
double bareDecodeMs(const std::vector<QByteArray> &bytes)
{
    QElapsedTimer t;
    t.start();
    for (const QByteArray &b : bytes) {
        QImage out;
        ImagingJob::decodeOnly(b, out);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

// The photographs at their own size, each shown for the first time and encoded to memory, against
// one bare full decode of each.
void Photos(benchmark::State &state)
{
    // 0 as shown one after another, 1 with the upcoming inputs decoded ahead, 2 the same steps in
    // the reference mode (no memo, the read-back after the encode), for comparison.
    const bool prefetch = state.range(0) == 1;
    const bool reference = state.range(0) == 2;
    clsImageEditor::setReferenceMode(reference);
    Rig rig;
    const std::vector<QByteArray> bytes = photoBytes();
    std::vector<double> engineMs, decodeMs, ratios;
    for (auto _ : state) {
        // The whole run is timed, as a user moving through the batch sees it.
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < gPhotos.size(); ++i) {
            TestImage img;
            img.input = gPhotos[i];
            rig.host.current = &img;
            rig.engine.memo().clear();
            // As the main window would: the upcoming inputs are decoded ahead while this one is shown
            // (the engine bounds how many by its memo budget).
            for (int k = i + 1; prefetch && k < std::min(int(gPhotos.size()), i + 5); ++k)
                rig.engine.PrefetchInput(gPhotos[k]);
            if (rig.engine.EditAll(img, true))
                state.SkipWithError("EditAll failed");
        }
        engineMs.push_back(double(t.nsecsElapsed()) / 1e6);
        // Each run against a bare decode right after it: the pair sees the same machine.
        decodeMs.push_back(bareDecodeMs(bytes));
        ratios.push_back(engineMs.back() / decodeMs.back());
    }
    clsImageEditor::setReferenceMode(false);
    const char *figure = prefetch ? "photos shown, next decoded ahead" : reference ? "photos shown, reference" : "photos shown";
    record(state, figure, engineMs);
    gRatio[figure] = median(ratios);
    if (state.range(0) == 0)
        record(state, "photos bare decode", decodeMs);
}
BENCHMARK(Photos)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(7);

// The batch run: each photograph rebuilt from its input into its output fitted into 800 x 600 and
// its 100 x 100 thumbnail, both written, through SaveImage and SaveThumbNail as the batch run calls
// them; against a bare decode of every photograph right after each run.
void BatchRun(benchmark::State &state)
{
    // 0 one image after another, 1 with the next four inputs decoded ahead while one is saved.
    const bool prefetch = state.range(0) == 1;
    Rig rig;
    const std::vector<QByteArray> bytes = photoBytes();
    QTemporaryDir out;
    std::vector<double> runMs, decodeMs, ratios;
    double peak = 0;
    for (auto _ : state) {
        rig.engine.memo().clear();
        std::vector<std::unique_ptr<TestImage>> images;
        for (const QString &p : gPhotos) {
            images.push_back(std::make_unique<TestImage>());
            batched(*images.back(), p);
        }
        QElapsedTimer t;
        t.start();
        for (size_t i = 0; i < images.size(); ++i) {
            TestImage &img = *images[i];
            rig.host.current = &img;
            for (size_t k = i + 1; prefetch && k < std::min(images.size(), i + 5); ++k)
                rig.engine.PrefetchInput(*images[k]);
            const QString name = QFileInfo(img.input).fileName();
            state.PauseTiming();
            rig.samplePeaks(peak, img.input, jpegSize(bytes[i]));
            state.ResumeTiming();
            if (rig.engine.SaveImage(img, out.filePath(name), false, true, true) ||
                rig.engine.SaveThumbNail(rig.thumb, img, out.filePath(QStringLiteral("tn_") + name), false, true))
                state.SkipWithError("a batch save failed");
            rig.stopSampling();
            img.first = false;
        }
        runMs.push_back(double(t.nsecsElapsed()) / 1e6);
        decodeMs.push_back(bareDecodeMs(bytes));
        ratios.push_back(runMs.back() / decodeMs.back());
    }
    const char *figure = prefetch ? "batch run, next decoded ahead" : "batch run";
    record(state, figure, runMs);
    gRatio[figure] = median(ratios);
    gPeakSaveBuffers = std::max(gPeakSaveBuffers, peak);
    if (!prefetch)
        record(state, "batch bare decode", decodeMs);
}
BENCHMARK(BatchRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);

// The thumbnail preview's switch on a 24 MP input once memoised: the boxed thumbnail (stage 9) and
// its recompression (stage 10), one after the other.
void ThumbnailSwitch24MP(benchmark::State &state)
{
    Rig rig;
    TestImage img;
    visited(rig, img);
    img.settings.setThumbNail(true);
    img.settings.setThumbNailSelSize(1);
    rig.engine.MakeThumbnail(rig.thumb, img);
    std::vector<double> to10, to9;
    qint64 n = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        img.settings.setThumbNailCompIdx(qint16(10 + n % 40));
        if (rig.engine.CompressThumbnail(rig.thumb, img))
            state.SkipWithError("CompressThumbnail failed");
        to10.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        if (rig.engine.MakeThumbnail(rig.thumb, img))
            state.SkipWithError("MakeThumbnail failed");
        to9.push_back(double(t.nsecsElapsed()) / 1e6);
        ++n;
        rig.notePeak(QSize(img.inW, img.inH));
    }
    record(state, "thumbnail switch to 10", to10);
    record(state, "thumbnail switch to 9", to9);
}
BENCHMARK(ThumbnailSwitch24MP)->Unit(benchmark::kMillisecond);

// The crop mode entered on a 24 MP input once memoised, and left again: the peak picture memory
// while it is on.
void CropMode24MP(benchmark::State &state)
{
    Rig rig;
    TestImage img;
    visited(rig, img);
    const QSize full = jpegSize([&] {
        QFile f(img.input);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    std::vector<double> ms;
    double peak = 0;
    for (auto _ : state) {
        rig.samplePeaks(peak, img.input, full);
        QElapsedTimer t;
        t.start();
        rig.engine.StartCropAndResizeMode();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!rig.engine.GetInCropMode())
            state.SkipWithError("the crop mode did not start");
        peak = std::max(peak, double(rig.pictureBytes(img.input)) / (double(full.width()) * full.height() * 4));
        rig.engine.EndCropAndResizeMode();
        rig.stopSampling();
    }
    record(state, "crop mode entered", ms);
    gPeakCropBuffers = peak;
}
BENCHMARK(CropMode24MP)->Unit(benchmark::kMillisecond)->Iterations(5);

double djpegMs()
{
    QElapsedTimer t;
    t.start();
    for (const QString &p : gPhotos) {
        QProcess djpeg;
        djpeg.setStandardOutputFile(QProcess::nullDevice());
        djpeg.start(QStringLiteral("djpeg"), {QStringLiteral("-bmp"), p});
        djpeg.waitForFinished(-1);
    }
    return double(t.nsecsElapsed()) / 1e6;
}

int gCores = 0;   // processes at once for the tools run on every core (--cores, default all)

// Wall-clock milliseconds of a shell script run over the photographs ("$@"); the median of runs.
// OUT is a fresh folder for what the script writes. -1 when it failed.
double toolMs(const QString &script, int runs)
{
    std::vector<double> ms;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir out;
        QProcess sh;
        sh.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sh.setStandardOutputFile(QProcess::nullDevice());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("OUT"), out.path());
        env.insert(QStringLiteral("CORES"), QString::number(gCores));
        sh.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        sh.start(QStringLiteral("sh"), QStringList{QStringLiteral("-c"), script, QStringLiteral("sh")} + gPhotos);
        if (!sh.waitForFinished(-1) || sh.exitStatus() != QProcess::NormalExit || sh.exitCode() != 0)
            return -1;
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(ms);
}

// The batch run's comparison: the same job by other tools, and decodes on every core.
void compareBatch()
{
    const double bare = gMs["batch bare decode"];
    const double ours = gMs["batch run, next decoded ahead"];
    auto row = [bare](const char *name, double ms) {
        if (ms < 0)
            std::printf("%-44s   failed\n", name);
        else
            std::printf("%-44s %8.1f ms %7.2f x bare decode\n", name, ms, ms / bare);
    };
    const QString each = QStringLiteral("printf '%s\\0' \"$@\" | xargs -0 -P \"$CORES\" -I{} sh -c ");
    const double djpegAll = toolMs(each + QStringLiteral("'djpeg -outfile /dev/null \"$1\"' _ {}"), 3);
    const double vipsAll = toolMs(each + QStringLiteral("'vipsthumbnail \"$1\" --size 800x600 -o \"$OUT/%s.jpg[Q=85]\" && "
                                                        "vipsthumbnail \"$1\" --size 100x100 -o \"$OUT/%s_tn.jpg[Q=85]\"' _ {}"),
                                  3);
    const QString vipsBatch = QCoreApplication::applicationDirPath() + QStringLiteral("/vips_batch");
    const bool haveVips = QFileInfo(vipsBatch).isExecutable();
    const double vipsOne = haveVips ? toolMs(QLatin1Char('"') + vipsBatch + QStringLiteral("\" \"$OUT\" \"$@\""), 3) : -1;
    const double convert = toolMs(QStringLiteral("for f; do n=$(basename \"$f\" .jpg); convert \"$f\" -resize 800x600 -quality 85 "
                                                 "-write \"$OUT/$n.jpg\" -resize 100x100 \"$OUT/${n}_tn.jpg\"; done"),
                                  1);
    std::printf("\nbatch run of the %d photographs (output 800 x 600 and 100 x 100 thumbnail written), %d cores for the tools:\n",
                int(gPhotos.size()), gCores);
    row("bare single-threaded decode of each (ours)", bare);
    row("pelmora batch run, one image after another", gMs["batch run"]);
    row("pelmora batch run, next four decoded ahead", ours);
    row("djpeg, one after another", djpegMs());
    row("djpeg on every core (one job per photo)", djpegAll);
    row("vipsthumbnail on every core (one job per photo)", vipsAll);
    if (haveVips)
        row("libvips in one process (vips_thumbnail)", vipsOne);
    else
        std::printf("%-44s   not built (libvips-dev missing)\n", "libvips in one process (vips_thumbnail)");
    row("convert, one after another", convert);
    const double r = gRatio["batch run, next decoded ahead"];
    std::printf("%-44s %8.2f x  %12s %s\n", "batch run / bare decode (median of pairs)", r, "<= 0.4 x", r <= 0.4 ? "met" : "MISSED");
    std::printf("%-44s %8.2f x  %12s %s\n", "batch run, sequential / bare decode", gRatio["batch run"], "", "");
    if (vipsAll > 0)
        std::printf("%-44s %8.2f x  %12s %s\n", "vipsthumbnail on every core / batch run", vipsAll / ours, "> 1 x",
                    vipsAll > ours ? "met" : "MISSED");
    if (vipsOne > 0)
        std::printf("%-44s %8.2f x  %12s %s\n", "libvips in one process / batch run", vipsOne / ours, ">= 2 x",
                    vipsOne >= 2 * ours ? "met" : "MISSED");
    if (djpegAll > 0)
        std::printf("%-44s %8.2f x  %12s\n", "floor: djpeg on every core / bare decode", djpegAll / bare, "(aim)");
    std::printf("%-44s %8.2f x  %12s %s\n", "peak picture memory inside the saves", gPeakSaveBuffers, "<= 2",
                gPeakSaveBuffers <= 2 ? "met" : "MISSED");
}

// Writes the output of each photograph fitted into 800 x 600 and checks it with djpeg and identify.
int writeAndCheck()
{
    Rig rig;
    int bad = 0;
    for (const QString &p : gPhotos + gLarge) {
        TestImage img;
        img.input = p;
        fitted(img);
        rig.host.current = &img;
        const QString out = gOut + QLatin1Char('/') + QFileInfo(p).dir().dirName() + QLatin1Char('_') + QFileInfo(p).fileName();
        rig.engine.mbSaving = true;
        rig.engine.msOutputPath = out;
        const qint32 r = rig.engine.EditAll(img, true);
        rig.engine.EndSaveMode(rig.display);
        QProcess id;
        id.start(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%w %h"), out});
        id.waitForFinished(-1);
        const QString size = QString::fromUtf8(id.readAllStandardOutput()).trimmed();
        QProcess dj;
        dj.setStandardOutputFile(QProcess::nullDevice());
        dj.start(QStringLiteral("djpeg"), {out});
        dj.waitForFinished(-1);
        const bool ok = r == 0 && dj.exitCode() == 0 && size == QStringLiteral("%1 %2").arg(img.iw).arg(img.ih) &&
                        QFileInfo(out).size() == img.newSize;
        bad += !ok;
        std::printf("%-40s %5d x %-5d %8d bytes  identify %-11s djpeg %s  %s\n", qPrintable(QFileInfo(out).fileName()),
                    img.iw, img.ih, img.newSize, qPrintable(size), dj.exitCode() == 0 ? "ok" : "FAILED",
                    ok ? "agrees" : "DISAGREES");
    }
    return bad;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--large=")))
            gLarge = jpegsIn(a.mid(8));
        else if (a.startsWith(QStringLiteral("--photos=")))
            gPhotos = jpegsIn(a.mid(9));
        else if (a.startsWith(QStringLiteral("--out=")))
            gOut = a.mid(6);
        else if (a.startsWith(QStringLiteral("--cores=")))
            gCores = a.mid(8).toInt();
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    const auto sandbox = sandboxHome();
    QApplication app(restCount, rest.data());
    if (gCores <= 0)
        gCores = QThread::idealThreadCount();
    if (gLarge.isEmpty() || gPhotos.isEmpty()) {
        std::fprintf(stderr, "usage: bench_engine --large=DIR --photos=DIR [--out=DIR]\n");
        return 2;
    }
    benchmark::RegisterBenchmark("NextPicture24MP", NextPicture24MP)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(gLarge.size());
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double djpeg = djpegMs();
    std::printf("\n%-44s %10s %12s\n", "figure", "measured", "goal");
    auto line = [](const char *name, double v, const char *goal) { std::printf("%-44s %8.1f ms %12s\n", name, v, goal); };
    line("next picture: EditAll of an unseen 24 MP JPEG", gMs["next picture"], "< 150 ms");
    line("compression step, stage 3 held (24 MP)", gMs["compression, stage 3 held"], "< 20 ms");
    line("compression step, first after a colour edit", gMs["compression after colour"], "< 20 ms");
    line("peek (24 MP, memoised)", gMs["peek"], "< 30 ms");
    line("peek release", gMs["peek release"], "< 30 ms");
    std::printf("%-44s %8.2f x  %12s\n", "peak picture memory, in full-size buffers", gPeakBuffers, "<= 2");
    const double shown = gMs["photos shown"], bare = gMs["photos bare decode"];
    std::printf("%-44s %8.1f ms\n", "photographs shown and encoded (all)", shown);
    std::printf("%-44s %8.1f ms   djpeg %.1f ms (with process start)\n", "one bare full decode of each", bare, djpeg);
    const double ahead = gMs["photos shown, next decoded ahead"];
    std::printf("%-44s %8.1f ms\n", "the same, the next four decoded ahead", ahead);
    std::printf("%-44s %8.1f ms\n", "the same steps in the reference mode", gMs["photos shown, reference"]);
    std::printf("%-44s %8.2f x  %12s\n", "shown / bare decode", gRatio["photos shown"], "<= 1.0 x");
    std::printf("%-44s %8.2f x  %12s\n", "shown, decoded ahead / bare decode", gRatio["photos shown, next decoded ahead"],
                "<= 1.0 x");
    std::printf("%-44s %8.2f x\n", "reference mode / bare decode", gRatio["photos shown, reference"]);
    line("thumbnail preview: to stage 10 (24 MP)", gMs["thumbnail switch to 10"], "< 30 ms");
    line("thumbnail preview: back to stage 9", gMs["thumbnail switch to 9"], "< 30 ms");
    std::printf("%-44s %8.2f x  %12s\n", "peak picture memory in the crop mode", gPeakCropBuffers, "<= 2");
    if (gMs.count("batch run, next decoded ahead"))
        compareBatch();
    if (!gOut.isEmpty()) {
        std::printf("\nwritten outputs in %s:\n", qPrintable(gOut));
        QDir().mkpath(gOut);
        return writeAndCheck() ? 1 : 0;
    }
    return 0;
}
