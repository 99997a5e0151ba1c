// Speed of a batch's image list at its largest (32,767 images): adding and visiting every image, and
// writing the list to the backup's property container and reading it back. Not on the picture path.
// Run: build/bin/bench_image_list
#include <benchmark/benchmark.h>

#include <QString>

#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/PropertyBag.h"

namespace {

// A list as a worked batch leaves it: every image named, sized and saved, some with settings changed.
void fillWorked(clsImages &list)
{
    for (qint32 i = 1; i <= enuBatchImageMax; ++i) {
        const QString name = QStringLiteral("IMG_%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        clsImage *image = list.Add(name);
        image->setFirstTime(false);
        image->setOutputFName(name);
        image->setOrigFileSize(2500000 + i);
        image->setNewFileSize(120000 + i);
        image->setIWidth(640);
        image->setIHeight(480);
        image->setInIWidth(4000);
        image->setInIHeight(3000);
        image->setInitialized(InitSucceeded);
        if (i % 3 == 0) {
            image->ImageSettings()->setCrop(true);
            image->ImageSettings()->setCropL(12.5f);
            image->ImageSettings()->setBrightnessLevel(10);
        }
    }
}

void BM_AddAndVisitEveryImage(benchmark::State &state)
{
    for (auto _ : state) {
        clsImages list;
        for (qint32 i = 1; i <= enuBatchImageMax; ++i)
            list.Add(QStringLiteral("IMG_%1.JPG").arg(i));
        qint32 visited = 1;
        while (list.GetNextImage())
            ++visited;
        benchmark::DoNotOptimize(visited);
    }
    state.SetItemsProcessed(state.iterations() * enuBatchImageMax);
}
BENCHMARK(BM_AddAndVisitEveryImage)->Unit(benchmark::kMillisecond);

void BM_WriteListToBackupBytes(benchmark::State &state)
{
    clsImages list;
    fillWorked(list);
    qint64 bytes = 0;
    for (auto _ : state) {
        PropertyBag bag;
        list.WriteProperties(bag);
        const QByteArray contents = bag.Contents();
        bytes = contents.size();
        benchmark::DoNotOptimize(contents.constData());
    }
    state.counters["backup_bytes"] = double(bytes);
}
BENCHMARK(BM_WriteListToBackupBytes)->Unit(benchmark::kMillisecond);

void BM_ReadListFromBackupBytes(benchmark::State &state)
{
    QByteArray contents;
    {
        clsImages list;
        fillWorked(list);
        PropertyBag bag;
        list.WriteProperties(bag);
        contents = bag.Contents();
    }
    for (auto _ : state) {
        clsImages list;
        const ImageListReadReport report = list.ReadProperties(PropertyBag::fromContents(contents));
        if (report.Damaged() || list.Count() != enuBatchImageMax)
            state.SkipWithError("the list did not read back whole");
        benchmark::DoNotOptimize(list.Count());
    }
}
BENCHMARK(BM_ReadListFromBackupBytes)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
