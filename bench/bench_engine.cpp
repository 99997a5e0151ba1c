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
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "ImagingJob.h"
#include "app/core/clsOptions.h"
#include "app/engine/LogicalPicture.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/SandboxHome.h"
#include "app/engine/tests/TestImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsCompFactors.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/imaging/ImagingCtl.h"

namespace {

QStringList gLarge, gPhotos;
QString gOut;
std::map<std::string, double> gMs;        // figure -> milliseconds (median of the runs)
std::map<std::string, double> gRatio;     // figure -> median of the runs' ratios to the bare decode
double gPeakBuffers = 0;                  // peak picture memory in full-size buffers

QStringList jpegsIn(const QString &dir)
{
    QStringList files;
    for (const QString &n : QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
        files << dir + QLatin1Char('/') + n;
    return files;
}

// The main window's controls, lent to one engine.
struct Rig
{
    QWidget window;
    ImagingCtl display{&window}, thumb{&window}, cache{&window};
    DynaPic *pic = new DynaPic(&window);
    SelectionCtl *view = new SelectionCtl(&window);
    clsOptions options;
    clsPictureInfo info;
    clsImageEditor engine;
    FakeHost host;

    Rig()
    {
        view->setChildControl(pic);
        engine.InitEditor(&host, &display, &thumb, &cache, view, &options);
        engine.SetPictureInfo(&info);
        engine.SetZoomToFit(1, 1200, 900);
        // As the program's start-up without a custom factor file: the built-in compression factors.
        options.CompFactors().GetDefCompFactors();
        // The large preset box is the output box of the figures.
        options.UserDefSettingValues().setResizeWidth(2, 800);
        options.UserDefSettingValues().setResizeHeight(2, 600);
    }
    // Bytes of pictures held for the open image: memo, cache, display and view (shared ones once).
    qint64 pictureBytes() const
    {
        std::map<qint64, qint64> byKey;
        for (const QImage &i : {cache.Picture(), display.Picture(), view->Picture().value_or(QImage())})
            if (!i.isNull())
                byKey[i.cacheKey()] = i.sizeInBytes();
        qint64 sum = const_cast<clsImageEditor &>(engine).memo().bytes();
        for (const auto &kv : byKey)
            sum += kv.second;
        return sum;
    }
    void notePeak(const QSize &full)
    {
        gPeakBuffers = std::max(gPeakBuffers, double(pictureBytes()) / (double(full.width()) * full.height() * 4));
    }
};

void fitted(TestImage &img)
{
    img.first = true;
    img.settings.setResize(true);
    img.settings.setResizeSelSize(2);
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

// The machine is shared: medians, not means.
double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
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
    std::vector<QByteArray> bytes;
    for (const QString &p : gPhotos) {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        bytes.push_back(f.readAll());
    }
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
        t.restart();
        for (const QByteArray &b : bytes) {
            QImage out;
            ImagingJob::decodeOnly(b, out);
        }
        decodeMs.push_back(double(t.nsecsElapsed()) / 1e6);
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
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    const auto sandbox = sandboxHome();
    QApplication app(restCount, rest.data());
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
    if (!gOut.isEmpty()) {
        std::printf("\nwritten outputs in %s:\n", qPrintable(gOut));
        QDir().mkpath(gOut);
        return writeAndCheck() ? 1 : 0;
    }
    return 0;
}
