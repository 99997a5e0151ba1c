// Speed of the Batch List: a refill of 32,767 lines, and the preview of a 24 MP photograph decoded
// at its reduction, taken again from the preview's own memory, or from a decoded input the program
// already holds. Set PELMORA_BENCH_JPEG to a real photograph; else a synthetic one is made.
// Run: build/bin/bench_batchlist
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <cstdlib>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImages.h"
#include "app/mainwindow/ProgramParts.h"
#include "platform/imaging/ImagingCtl.h"
#include "testsupport/SandboxHome.h"

using namespace Qt::StringLiterals;

namespace {

// Created on first use and kept until the program exits, when the folder and the pictures in it
// are removed.
QTemporaryDir &sandbox()
{
    static QTemporaryDir dir;
    return dir;
}

QString photo()
{
    // The initialiser runs once, so the benchmarks share one file and the cost of making it falls
    // outside their timed loops.
    static const QString path = [] {
        const QString p = sandbox().path() + u"/photo.jpg"_s;
        const QString given = qEnvironmentVariable("PELMORA_BENCH_JPEG");
        // A failed copy, such as from a wrong path, falls through to the synthetic picture without
        // a message.
        if (!given.isEmpty() && QFile::copy(given, p))
            return p;
        QImage img(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * 7 + y) & 255, (y * 3) & 255, ((x ^ y) * 5) & 255);
        }
        img.save(p, "JPG", 90);
        return p;
    }();
    return path;
}

// Every line names the same file, so one picture serves a batch of any length. The batch belongs
// to the main window after the move, which is why the reference is fetched from there.
clsBatch &openBatch(qint32 count, const QString &file)
{
    auto batch = std::make_unique<clsBatch>();
    batch->setInputFolder(QFileInfo(file).absolutePath() + u'/');
    for (qint32 i = 0; i < count; ++i)
        batch->Images().Add(QFileInfo(file).fileName());
    MainWindow()->setClsBatch(std::move(batch));
    return *MainWindow()->clsBatch();
}

void BM_RefillOf32767Lines(benchmark::State &state)
{
    openBatch(32767, photo());
    frmBatchFileList list(MainWindow());
    for (auto _ : state)
        list.FillBatchList();
}
BENCHMARK(BM_RefillOf32767Lines)->Unit(benchmark::kMillisecond);

void BM_PreviewDecodedAtReduction(benchmark::State &state)
{
    const QString src = photo();
    openBatch(2, src);
    frmBatchFileList list(MainWindow());
    list.show();
    int n = 0;
    for (auto _ : state) {
        // Copying the file and renaming the item stay off the clock; only the selection is timed.
        state.PauseTiming();
        // A new file each time, so the preview's own memory cannot answer.
        const QString copy = sandbox().path() + u"/copy%1.jpg"_s.arg(n++);
        QFile::copy(src, copy);
        MainWindow()->clsBatch()->Images().Item(1)->setInputFName(QFileInfo(copy).fileName());
        state.ResumeTiming();
        list.SelectBatchItem(1);
    }
    state.counters["decodes"] = double(frmBatchFileList::previewDecodes());
    // A 0 here means that the preview was not visible after the last selection, so the times say
    // nothing about showing a picture.
    state.counters["shown"] = list.imxPreview->isVisible() ? 1 : 0;
}
// The fixed count also bounds the disk space, as each iteration leaves another copy of the
// photograph in the sandbox.
BENCHMARK(BM_PreviewDecodedAtReduction)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PreviewAgainAfterAResize(benchmark::State &state)
{
    openBatch(2, photo());
    frmBatchFileList list(MainWindow());
    list.show();
    // This first selection is left untimed so that the loop measures only repeats of the same
    // item.
    list.SelectBatchItem(1);
    for (auto _ : state)
        list.SelectBatchItem(1);
}
BENCHMARK(BM_PreviewAgainAfterAResize)->Unit(benchmark::kMillisecond);

void BM_PreviewFromTheDecodedInputMemo(benchmark::State &state)
{
    const QString src = photo();
    const QImage full(src);
    openBatch(2, src);
    // The source ignores the name it is asked for, which works because every copy has the same
    // content. It holds full by reference, so it must not be called once this function has
    // returned.
    frmBatchFileList::setDecodedInputSource([&](const QString &) { return std::optional<QImage>(full); });
    frmBatchFileList list(MainWindow());
    list.show();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The memo prefix keeps these names apart from the copies of the other benchmark, since
        // QFile::copy does not overwrite an existing file.
        const QString copy = sandbox().path() + u"/memo%1.jpg"_s.arg(n++);
        QFile::copy(src, copy);
        MainWindow()->clsBatch()->Images().Item(1)->setInputFName(QFileInfo(copy).fileName());
        state.ResumeTiming();
        list.SelectBatchItem(1);
    }
    // Clearing the source while full still exists prevents a dangling reference in later previews.
    frmBatchFileList::setDecodedInputSource({});
}
BENCHMARK(BM_PreviewFromTheDecodedInputMemo)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char **argv)
{
    // Keep the settings and data folders out of the real home.
    SandboxHome::pointInto(sandbox().path(), false);
    // Qt reads the platform when QApplication is constructed, so this has to come first. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installProgramParts();
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    // Released by hand while app still exists; left to themselves, these globals would be
    // destroyed only after main has returned and QApplication is gone.
    gApp.reset();
    gBatchLog.reset();
    return 0;
}
