// filectls/bench/bench_FolderListing.cpp
// Speed of listing a large folder: the one-pass read and sort, and the folder list filling its
// items from it (5,000 files and 100 folders).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "filectls/FolderListing.h"
#include "filectls/FolderView.h"

namespace {

// Both benchmarks share one folder, filled on the first call and kept for the whole run; the
// static QTemporaryDir removes it at exit.
const QTemporaryDir &bigFolder()
{
    static QTemporaryDir dir;
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 5000; ++i) {
            // Numbers divisible by 3 become txt, the others jpg: photo_00000.txt, photo_00001.jpg.
            // That gives 3,333 jpg files and 1,667 txt files, so a JPEG filter has something to
            // reject.
            QFile f(dir.path() + QStringLiteral("/photo_%1.%2").arg(i, 5, 10, QLatin1Char('0')).arg(i % 3 ? "jpg" : "txt"));
            f.open(QIODevice::WriteOnly);
            f.resize(1024 * (i % 700));
        }
        for (int i = 0; i < 100; ++i)
            QDir().mkdir(dir.path() + QStringLiteral("/folder_%1").arg(i));
        made = true;
    }
    return dir;
}

void BM_ReadAndSort(benchmark::State &state)
{
    const QString folder = bigFolder().path() + QLatin1Char('/');
    for (auto _ : state) {
        auto entries = FolderListing::read(folder, QStringLiteral(".JPG.JPEG"), 6);
        // Without this the compiler could drop a listing whose result nobody reads.
        benchmark::DoNotOptimize(entries.data());
    }
}
BENCHMARK(BM_ReadAndSort)->Unit(benchmark::kMillisecond);

void BM_FolderViewRelist(benchmark::State &state)
{
    FolderView fv;
    fv.InitProperties();
    fv.setView(3);
    const QString folder = bigFolder().path() + QLatin1Char('/');
    // The first listing stays outside the loop, so the timing covers repeated listings of a folder
    // already shown.
    fv.setCurrFolder(folder);
    // The third argument forces a listing; setting the same folder without it counts as no change
    // and would time nothing.
    for (auto _ : state)
        fv.setCurrFolder(folder, nullptr, true);
}
BENCHMARK(BM_FolderViewRelist)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this must come first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
