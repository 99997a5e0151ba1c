// Speed of the image dialogs and of printing, driven as a user drives them: the real engine opens the
// program's dialogs through its launchers and the clicks are real events in their modal loops.
//   bench_dialogs --large=DIR --photos=DIR [benchmark options]
// (the folders that scripts/bench-imaging.sh fills, see bench/README.md). Prints each figure with
// its goal after the benchmarks.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "BenchSupport.h"
#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/dialogs/enginedialogs/EngineDialogs.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/engine/clsImageEditor.h"
#include "app/engine/clsPictureInfo.h"
#include "app/engine/tests/TestImage.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImage.h"
#include "app/mainwindow/ProgramParts.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/HelpService.h"
#include "platform/MessageBoxService.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/SandboxHome.h"
#include "tools/clsFileTool.h"

namespace {

QString gLargeDir, gPhotosDir;
std::map<std::string, double> gMs;   // figure -> milliseconds (median)
int gPages = 0;                      // pages of the last range print's PDF file

using BenchSupport::jpegNamesIn;
using BenchSupport::median;

double msSince(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The engine with the main window's controls and the program's dialogs, on one image of an open
// batch whose input folder is dir.
struct Rig : BenchSupport::LentControls
{
    clsPictureInfo info;
    clsImageEditor engine;
    FakeHost host;
    clsImage image;

    Rig(const QString &folder, const QString &name) : dir(folder)
    {
        window.resize(1200, 900);
        view->setCtlVisible(true);
        MainWindow()->setClsBatch(std::make_unique<clsBatch>());
        clsBatch &b = *MainWindow()->clsBatch();
        b.setInputFolder(clsFileTool::PreparePath(folder));
        b.setOutPutFolder(clsFileTool::PreparePath(out.path()));
        b.setTNOutPutFolder(clsFileTool::PreparePath(out.path()));
        b.ComputeAutoNumFmt();
        clsOptions &options = gApp->clsOptions();
        options.CompFactors().GetDefCompFactors();
        options.UserDefSettingValues().setResizeWidth(2, 800);
        options.UserDefSettingValues().setResizeHeight(2, 600);
        engine.InitEditor(&host, &display, &thumb, &cache, view, &options);
        engine.SetPictureInfo(&info);
        engine.SetZoomToFit(1, 1200, 900);
        installEngineDialogs(engine, MainWindow());
        setInput(name);
    }
    // The pictures held for the open image, the dialog's included (a shared one once), in full-size
    // buffers of its input; all of them, or only the dialog's and the engine's cache (without the
    // main window's display and view).
    double heldBuffers(QWidget *dlg, bool all = true)
    {
        const QString path = clsFileTool::PreparePath(dir) + inputName;
        std::vector<QImage> held{all ? display.Picture() : QImage(), thumb.Picture(), cache.Picture(),
                                 all ? view->Picture().value_or(QImage()) : QImage()};
        if (dlg)
            for (ImagingCtl *c : dlg->findChildren<ImagingCtl *>())
                held.push_back(c->Picture());
        const auto id = DecodedInputMemo::identityOf(path);
        for (const DecodedInputMemo::Entry &e : engine.memo().entries())
            if (all && e.id == id)
                held.push_back(e.picture);
        if (qEnvironmentVariableIsSet("PELMORA_BENCH_VERBOSE") && all) {
            const char *holders[] = {"display", "thumbnail", "cache", "view"};
            for (size_t i = 0; i < held.size(); ++i)
                std::printf("  %-12s %5d x %-5d key %lld\n", i < 4 ? holders[i] : "dialog/memo", held[i].width(),
                            held[i].height(), held[i].cacheKey());
        }
        const qint64 sum = BenchSupport::distinctBytes(held);
        QSize full;
        if (auto hit = engine.memo().find(id, 3))
            full = hit->fullSize;
        return full.isEmpty() ? 0 : double(sum) / (double(full.width()) * full.height() * 4);
    }
    void setInput(const QString &name)
    {
        inputName = name;
        image.setInputFName(name);
        image.setOriginalInputFileName(name);
        image.setImageNo(1);
        host.current = &image;
    }
    abiImageSettings &settings() { return *image.ImageSettings(); }
    // Shown once, as on its first visit, with the output fitted into 800 x 600 or at full size.
    void visit(bool fitted)
    {
        settings().setResize(fitted);
        settings().setResizeSelSize(2);
        image.setFirstTime(true);
        engine.EditAll(image, true);
        image.setFirstTime(false);
    }

    QString dir, inputName;
    QTemporaryDir out;
};

std::map<std::string, double> gPeak;   // dialog -> most full-size buffers held while it was open

// Runs script in the next modal dialog once it is active; the dialog is closed by Cancel after it.
void inModal(std::function<void(QWidget &)> script)
{
    QTimer::singleShot(0, [script] {
        QWidget *dlg = QApplication::activeModalWidget();
        if (!dlg)
            return;
        dlg->activateWindow();
        // Offscreen windows may never become active; the script runs on the dialog either way.
        (void)QTest::qWaitForWindowActive(dlg);
        QCoreApplication::processEvents();
        script(*dlg);
        if (QApplication::activeModalWidget() == dlg)
            if (auto *cancel = dlg->findChild<QAbstractButton *>(QStringLiteral("cmdCancel")))
                cancel->click();
    });
}

// Milliseconds of each click on the named button, n times.
std::vector<double> timedClicks(QWidget &dlg, const QString &button, int n)
{
    std::vector<double> ms;
    auto *b = dlg.findChild<QAbstractButton *>(button);
    for (int i = 0; b && i < n; ++i) {
        QElapsedTimer t;
        t.start();
        QTest::mouseClick(b, Qt::LeftButton);
        ms.push_back(msSince(t));
    }
    return ms;
}

void record(benchmark::State &state, const char *figure, const std::vector<double> &ms)
{
    gMs[figure] = median(ms);
    state.counters["ms"] = gMs[figure];
    if (ms.empty())
        state.SkipWithError("nothing measured (the dialog did not open)");
}

// The colour dialog on a 24 MP picture (the output at full size): a step of the brightness slider.
void ColourPreview24MP(benchmark::State &state)
{
    Rig rig(gLargeDir, jpegNamesIn(gLargeDir).first());
    rig.visit(false);
    std::vector<double> ms;
    for (auto _ : state) {
        inModal([&](QWidget &dlg) {
            const auto steps = timedClicks(dlg, QStringLiteral("cmdIncrement_0"), 5);
            ms.insert(ms.end(), steps.begin(), steps.end());
            gPeak["colour"] = std::max(gPeak["colour"], rig.heldBuffers(&dlg));
            gPeak["colour, own"] = std::max(gPeak["colour, own"], rig.heldBuffers(&dlg, false));
        });
        rig.engine.ShowColorForm(rig.image);
    }
    record(state, "colour preview", ms);
}
BENCHMARK(ColourPreview24MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// One bare JPEG encode and decode of the picture with the image's compression, the floor of a
// recompute at full size.
double bareEncodeDecodeMs(const QImage &picture, abiImageSettings &s)
{
    const clsCompFactors &factors = gApp->clsOptions().CompFactors();
    const qint16 index = s.CompressSelLevel() == 3 ? s.CompressQIdxManual()
                                                   : gApp->clsOptions().UserDefSettingValues().CompressQIdx(s.CompressSelLevel());
    JpegCodec::EncodeParams p;
    p.lumFactor = factors.LumFactor(index);
    p.chromFactor = factors.ChromFactor(index);
    p.subSampling = s.CompressSubSample();
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer t;
        t.start();
        QByteArray bytes;
        JpegCodec::encode(picture, p, bytes);
        QImage back;
        JpegCodec::decode(reinterpret_cast<const uchar *>(bytes.constData()), size_t(bytes.size()), 0, back);
        ms.push_back(msSince(t));
    }
    return median(ms);
}

// The compression dialog's recompute (a step of its slider) for a 24 MP input, its stage-3 picture
// at output size (fitted into 800 x 600) and at full size.
void CompressRecompute24MP(benchmark::State &state)
{
    const bool fitted = state.range(0) == 0;
    Rig rig(gLargeDir, jpegNamesIn(gLargeDir).first());
    rig.visit(fitted);
    std::vector<double> ms;
    for (auto _ : state) {
        inModal([&](QWidget &dlg) {
            const auto steps = timedClicks(dlg, QStringLiteral("cmdIncrement"), fitted ? 15 : 5);
            ms.insert(ms.end(), steps.begin(), steps.end());
            gPeak["compression"] = std::max(gPeak["compression"], rig.heldBuffers(&dlg));
            gPeak["compression, own"] = std::max(gPeak["compression, own"], rig.heldBuffers(&dlg, false));
        });
        rig.engine.ShowCompressForm(rig.image);
    }
    record(state, fitted ? "compress recompute, output size" : "compress recompute, full size", ms);
    if (!fitted)
        gMs["bare encode and decode, full size"] = bareEncodeDecodeMs(rig.cache.Picture(), rig.settings());
}
BENCHMARK(CompressRecompute24MP)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The thumbnail preview on a 24 MP input the memo holds: opening it, a recompression (a step of the
// compression slider) and a remake (another thumbnail size).
void ThumbnailPreview24MP(benchmark::State &state)
{
    Rig rig(gLargeDir, jpegNamesIn(gLargeDir).first());
    rig.settings().setThumbNail(true);
    rig.visit(true);
    std::vector<double> open, recompress, remake;
    for (auto _ : state) {
        QElapsedTimer t;
        inModal([&](QWidget &dlg) {
            open.push_back(msSince(t));
            if (auto *slider = dlg.findChild<QSlider *>(QStringLiteral("sldThumbNailCompIdx"))) {
                slider->setFocus();
                for (int i = 0; i < 10; ++i) {
                    QElapsedTimer s;
                    s.start();
                    QTest::keyClick(slider, i % 2 ? Qt::Key_Left : Qt::Key_Right);
                    recompress.push_back(msSince(s));
                }
            }
            for (int i = 0; i < 6; ++i) {
                auto *size = dlg.findChild<QAbstractButton *>(QStringLiteral("optThumbNailSelSize_%1").arg(i % 2 ? 0 : 2));
                if (!size)
                    break;
                QElapsedTimer s;
                s.start();
                QTest::mouseClick(size, Qt::LeftButton);
                remake.push_back(msSince(s));
            }
            gPeak["thumbnail"] = std::max(gPeak["thumbnail"], rig.heldBuffers(&dlg));
            gPeak["thumbnail, own"] = std::max(gPeak["thumbnail, own"], rig.heldBuffers(&dlg, false));
        });
        bool changed = false;
        t.start();
        rig.engine.ShowTNPreview(rig.image, MainWindow()->clsBatch(), changed);
    }
    if (qEnvironmentVariableIsSet("PELMORA_BENCH_VERBOSE"))
        for (double v : open)
            std::printf("  opening %.1f ms\n", v);
    record(state, "thumbnail preview open", open);
    record(state, "thumbnail preview recompress", recompress);
    record(state, "thumbnail preview remake", remake);
}
BENCHMARK(ThumbnailPreview24MP)->Unit(benchmark::kMillisecond)->Iterations(3);

// A free rotation of a 24 MP input: a drag to 30 degrees in the dialog, then OK; the engine turns the
// picture once and writes it as the temporary input. The pictures held are sampled in the
// dialog and at every picture change of the engine's controls after OK.
void FreeRotation24MP(benchmark::State &state)
{
    Rig rig(gLargeDir, jpegNamesIn(gLargeDir).first());
    std::vector<double> ms;
    double peak = 0;
    for (auto _ : state) {
        rig.setInput(jpegNamesIn(gLargeDir).first());
        rig.visit(true);
        QElapsedTimer t;
        inModal([&](QWidget &dlg) {
            auto *v = dlg.findChild<ImagingCtl *>(QStringLiteral("imxImageEditor"));
            auto *ok = dlg.findChild<QAbstractButton *>(QStringLiteral("cmdOk"));
            if (!v || !ok)
                return;
            const QPoint centre(v->width() / 2, v->height() / 2), from = centre + QPoint(50, 0), to = centre + QPoint(43, -25);
            QTest::mousePress(v, Qt::LeftButton, {}, from);
            QMouseEvent move(QEvent::MouseMove, QPointF(to), v->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(v, &move);
            QTest::mouseRelease(v, Qt::LeftButton, {}, to);
            peak = std::max(peak, rig.heldBuffers(&dlg));
            for (ImagingCtl *c : {&rig.display, &rig.thumb, &rig.cache})
                QObject::connect(c, &ImagingCtl::PictureChanged, &rig.window,
                                 [&] { peak = std::max(peak, rig.heldBuffers(nullptr)); });
            t.start();
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        const qint32 r = rig.engine.ShowRotateForm(rig.image);
        ms.push_back(msSince(t));
        peak = std::max(peak, rig.heldBuffers(nullptr));
        for (ImagingCtl *c : {&rig.display, &rig.thumb, &rig.cache})
            QObject::disconnect(c, &ImagingCtl::PictureChanged, &rig.window, nullptr);
        if (r)
            state.SkipWithError("the free rotation failed");
    }
    record(state, "free rotation after OK", ms);
    gPeak["free rotation"] = peak;
}
BENCHMARK(FreeRotation24MP)->Unit(benchmark::kMillisecond)->Iterations(2);

// A range print of the photographs to a PDF file: each image visited (fitted into 800 x 600) and its
// display printed on a page of one job, beside the same visits without printing.
void RangePrint(benchmark::State &state)
{
    const bool print = state.range(0) == 1;
    const QStringList names = jpegNamesIn(gPhotosDir);
    Rig rig(gPhotosDir, names.first());
    QTemporaryDir pdfDir;
    CurrentPrinter::instance().SelectFile(pdfDir.filePath(QStringLiteral("range.pdf")));
    clsPrintDialog options;
    options.setPageTextOpt(clsPrintDialog::PageHeaderText_pto);
    options.setPageTextFlg(clsPrintDialog::InFileName_ptf | clsPrintDialog::ImageSize_ptf);
    std::vector<double> ms;
    for (auto _ : state) {
        rig.engine.memo().clear();
        QElapsedTimer t;
        t.start();
        PrintJobGuard job;
        for (int i = 0; i < names.size(); ++i) {
            rig.setInput(names[i]);
            rig.visit(true);
            if (print && rig.engine.PrintImage(rig.display, rig.image, options, true, i == names.size() - 1, names[i]))
                state.SkipWithError("a page failed");
        }
        ms.push_back(msSince(t));
    }
    record(state, print ? "range print" : "range visits", ms);
    if (print) {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdfDir.filePath(QStringLiteral("range.pdf"))});
        info.waitForFinished(-1);
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const auto m = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        gPages = m.hasMatch() ? m.captured(1).toInt() : -1;
        if (gPages != names.size())
            state.SkipWithError("the PDF file does not hold one page per photograph");
    }
}
BENCHMARK(RangePrint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(QStringLiteral("--large=")))
            gLargeDir = a.mid(8);
        else if (a.startsWith(QStringLiteral("--photos=")))
            gPhotosDir = a.mid(9);
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());
    const auto sandbox = sandboxHome();
    QApplication app(restCount, rest.data());
    installProgramParts();
    if (jpegNamesIn(gLargeDir).isEmpty() || jpegNamesIn(gPhotosDir).isEmpty()) {
        std::fprintf(stderr, "usage: bench_dialogs --large=DIR --photos=DIR\n");
        return 2;
    }
    // The program as it starts, on the sandboxed home; boxes and help answered at once.
    const QString program = clsFileTool::PreparePath(qEnvironmentVariable("HOME")) + QStringLiteral("prog/");
    QDir().mkpath(program);
    clsPreferences::setProgramFolderForTests(program);
    MessageBoxService::setHandler([](const MsgBoxRequest &) { return qint32(MsgBox::vbOK); });
    HelpService::setHandler([](const HelpService::Request &) { return true; });
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());

    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%-48s %10s %14s\n", "figure", "measured", "goal");
    auto line = [](const char *name, double v, double goal) {
        std::printf("%-48s %8.1f ms   < %5.0f ms %s\n", name, v, goal, v < goal ? "met" : "MISSED");
    };
    line("colour preview, 24 MP picture", gMs["colour preview"], 60);
    line("compression recompute, 24 MP input at 800 x 600", gMs["compress recompute, output size"], 20);
    const double full = gMs["compress recompute, full size"], bare = gMs["bare encode and decode, full size"];
    std::printf("%-48s %8.1f ms   %.2f x bare encode + decode (%.1f ms), goal <= 1.3 x %s\n",
                "compression recompute, 24 MP at full size", full, bare > 0 ? full / bare : 0, bare,
                bare > 0 && full <= 1.3 * bare ? "met" : "MISSED");
    line("thumbnail preview: opening (24 MP, memoised)", gMs["thumbnail preview open"], 150);
    line("thumbnail preview: recompression (slider)", gMs["thumbnail preview recompress"], 20);
    line("thumbnail preview: remake (size change)", gMs["thumbnail preview remake"], 30);
    for (const char *d : {"colour", "compression", "thumbnail"}) {
        const double own = gPeak[std::string(d) + ", own"];
        std::printf("%-48s %8.2f x   <= 2 %s (all held: %.2f x, with the main window's display)\n",
                    qPrintable(QStringLiteral("full-size buffers, %1 dialog and cache").arg(QLatin1String(d))), own,
                    own <= 2 ? "met" : "MISSED", gPeak[d]);
    }
    std::printf("%-48s %8.1f ms   (no goal; the turn and its temporary input written)\n",
                "free rotation of a 24 MP input, after OK", gMs["free rotation after OK"]);
    const double turned = gPeak["free rotation"];
    std::printf("%-48s %8.2f x   <= 2 %s\n", "full-size buffers held in a free rotation", turned, turned <= 2 ? "met" : "MISSED");
    std::printf("%-48s %8.1f ms   (no goal; %d pages; the same visits without printing %.1f ms)\n",
                "range print of the photographs to PDF", gMs["range print"], gPages, gMs["range visits"]);
    gApp.reset();
    return 0;
}
