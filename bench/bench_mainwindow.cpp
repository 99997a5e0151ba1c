// Speed of the main window over the real engine and panel, on 24 MP photographs:
//   bench_mainwindow [--large=DIR] [benchmark options]
// DIR defaults to ~/.cache/pelmora-bench/large24mp (scripts/bench-imaging.sh fills it); without
// photographs there, synthetic 24 MP JPEGs are made in a temporary folder. The window is shown
// offscreen with its status bar and the Batch List open; the batch is handed to it as the program's
// open dialog would, without the dialog. Prints each figure with its goal after the benchmarks:
// every figure is a median, the window's share is the time outside the engine's calls (its handlers
// of the engine's events included, but for the status bar's picture information), and the moves
// and crops are set beside bare decodes of the same files on one thread, as djpeg decodes (the
// machines are shared: the ratios say more than the times). Peak picture memory counts the open
// picture's buffers in the three imaging controls, the view and the memo.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImageReader>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/engine/DecodedInputMemo.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/ScriptedEditor.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/PanelControls.h"
#include "app/mainwindow/ProgramParts.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "picctls/SelectionRect.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PictureCodec.h"
#include "testsupport/SandboxHome.h"

using namespace Qt::StringLiterals;

namespace {

QStringList gLarge;
std::map<std::string, double> gMs;   // figure -> milliseconds (median of the runs)

// Where the time of a window command goes: into the engine, or into the window (its own code and
// its handlers of the engine's events, which run inside the engine's calls).
struct Ledger
{
    enum Owner { Window, Engine };
    QElapsedTimer clock;
    std::vector<Owner> owners{Window};
    qint64 last = 0;
    qint64 ns[2] = {0, 0};

    void charge()
    {
        const qint64 now = clock.nsecsElapsed();
        ns[owners.back()] += now - last;
        last = now;
    }
    void start()
    {
        clock.start();
        last = 0;
        ns[Window] = ns[Engine] = 0;
        owners.assign(1, Window);
    }
    double engineMs()
    {
        charge();
        return double(ns[Engine]) / 1e6;
    }
} gLedger;

// Charges the time of its scope to one owner.
struct Charge
{
    explicit Charge(Ledger::Owner o)
    {
        gLedger.charge();
        gLedger.owners.push_back(o);
    }
    ~Charge()
    {
        gLedger.charge();
        gLedger.owners.pop_back();
    }
};

// The real engine, its calls timed through the window tests' scripted engine running the real
// operations; its events' handlers are charged to the window between two connections of each event,
// one made before the window's own and one after (connections run in the order made).
ScriptedEditor *gEngine = nullptr;
int gEditCompletes = 0;

std::unique_ptr<clsImageEditor> timedEngine()
{
    auto e = std::make_unique<ScriptedEditor>();
    e->real = true;
    e->around = [](const std::function<void()> &call) {
        Charge c(Ledger::Engine);
        call();
    };
    gEngine = e.get();
    const auto enter = [] {
        gLedger.charge();
        gLedger.owners.push_back(Ledger::Window);
    };
    QObject::connect(e.get(), &clsImageEditor::SettingChange, enter);
    QObject::connect(e.get(), &clsImageEditor::ZoomResult, enter);
    QObject::connect(e.get(), &clsImageEditor::EditComplete, [enter] {
        enter();
        ++gEditCompletes;
    });
    QObject::connect(e.get(), &clsImageEditor::EndCroppingAndResizingComplete, enter);
    QObject::connect(e.get(), &clsImageEditor::ErrInManualSizeChange, enter);
    return e;
}

// After the window's load: the end of each event's charge to the window.
void leaveAfterWindowHandlers(clsImageEditor &e)
{
    const auto leave = [] {
        gLedger.charge();
        gLedger.owners.pop_back();
    };
    QObject::connect(&e, &clsImageEditor::SettingChange, leave);
    QObject::connect(&e, &clsImageEditor::ZoomResult, leave);
    QObject::connect(&e, &clsImageEditor::EditComplete, leave);
    QObject::connect(&e, &clsImageEditor::EndCroppingAndResizingComplete, leave);
    QObject::connect(&e, &clsImageEditor::ErrInManualSizeChange, leave);
}

QStringList jpegsIn(const QString &dir)
{
    QStringList files;
    for (const QString &n : QDir(dir).entryList({u"*.jpg"_s}, QDir::Files, QDir::Name))
        files << dir + u'/' + n;
    return files;
}

// Without the cached photographs: three 6000 x 4000 JPEGs with detail enough to be costly to decode.
QStringList syntheticLarge(const QString &dir)
{
    for (int k = 0; k < 3; ++k) {
        QImage img(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
            for (int x = 0; x < img.width(); ++x)
                line[x] = qRgb((x * (7 + k) + y) & 255, (y * 3 + x / 5) & 255, ((x ^ y) * 5) & 255);
        }
        img.save(dir + u"/synthetic%1.jpg"_s.arg(k + 1), "JPG", 90);
    }
    return jpegsIn(dir);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void record(benchmark::State &state, const std::string &figure, const std::vector<double> &ms)
{
    gMs[figure] = median(ms);
    state.counters[figure] = gMs[figure];
}

frmBatchStudio *form()
{
    return MainWindow();
}

// A new batch of the 24 MP photographs: every image unseen, the engine's memo empty. The batch
// reaches them through links in a new folder, so that no preview the Batch List keeps (by path)
// answers for them either.
void openBatch()
{
    static std::unique_ptr<QTemporaryDir> links;
    links = std::make_unique<QTemporaryDir>();
    auto batch = std::make_unique<clsBatch>();
    batch->setInputFolder(links->path() + u'/');
    for (const QString &p : gLarge) {
        QFile::link(p, links->path() + u'/' + QFileInfo(p).fileName());
        batch->Images().Add(QFileInfo(p).fileName());
    }
    form()->setClsBatch(std::move(batch));
    form()->EnableBatchUI(&form()->clsBatch()->Images());
    gEngine->memo().clear();
    QCoreApplication::processEvents();
}

// Pictures held for the open image by the three imaging controls, the view and the engine's memo
// (pictures shared between them counted once), in full-size buffers of the input.
struct Held
{
    double buffers = 0;   // of the open picture
    double others = 0;    // the memo's decoded inputs of other pictures (bounded by its budget)
    std::string parts;
};

Held picturesHeld()
{
    Held h;
    abiImage *img = form()->CurrImage();
    if (!img)
        return h;
    const QSize full = QImageReader(img->InputFName()).size();
    if (!full.isValid())
        return h;
    const double buffer = double(full.width()) * full.height() * 4;
    std::map<qint64, qint64> byKey;
    const std::pair<const char *, QImage> held[] = {
        {"display", form()->imxPrimaryImage()->Picture()},
        {"thumbnail", form()->imxThumbNail()->Picture()},
        {"cache", form()->imxImageCache()->Picture()},
        {"view", form()->SelectionCtl1()->Picture().value_or(QImage())},
    };
    std::vector<std::pair<std::string, QImage>> pictures(std::begin(held), std::end(held));
    // The memo's entries of this very input, at each reduction it holds.
    const DecodedInputMemo::Identity id = DecodedInputMemo::identityOf(img->InputFName());
    qint64 memoOwn = 0;
    for (const DecodedInputMemo::Entry &e : gEngine->memo().entriesOf(id)) {
        pictures.emplace_back("memo 1/" + std::to_string(1 << e.reduction), e.picture);
        memoOwn += e.picture.sizeInBytes();
    }
    for (const auto &[name, i] : pictures) {
        if (i.isNull())
            continue;
        const bool shared = byKey.count(i.cacheKey()) > 0;
        byKey[i.cacheKey()] = i.sizeInBytes();
        h.parts += name + ' ' + std::to_string(i.width()) + 'x' + std::to_string(i.height()) +
                   (shared ? " (shared)" : "") + ", ";
    }
    qint64 sum = 0;
    for (const auto &kv : byKey)
        sum += kv.second;
    h.others = double(gEngine->memo().bytes() - memoOwn) / buffer;
    char m[96];
    std::snprintf(m, sizeof m, "the memo's other pictures %.2f", h.others);
    h.parts += m;
    h.buffers = double(sum) / buffer;
    return h;
}

std::map<std::string, Held> gPeak;   // figure -> the most pictures held after one of its steps

// Runs one window command, then lets the window paint; records the command's time, the engine's
// share of it and the paint after it.
struct Step
{
    double total = 0, engine = 0, paint = 0;
    Held held;
    template<class F> static Step run(F &&command)
    {
        Step s;
        gLedger.start();
        command();
        s.total = double(gLedger.clock.nsecsElapsed()) / 1e6;
        s.engine = gLedger.engineMs();
        QElapsedTimer t;
        t.start();
        QCoreApplication::processEvents();
        s.paint = double(t.nsecsElapsed()) / 1e6;
        s.held = picturesHeld();
        return s;
    }
};

void recordSteps(benchmark::State &state, const std::string &figure, const std::vector<Step> &steps)
{
    std::vector<double> total, window, paint;
    for (const Step &s : steps) {
        if (s.held.buffers > gPeak[figure].buffers)
            gPeak[figure] = s.held;
        total.push_back(s.total + s.paint);
        window.push_back(s.total - s.engine);
        paint.push_back(s.paint);
    }
    record(state, figure, total);
    record(state, figure + " (window's share)", window);
    record(state, figure + " (paint)", paint);
}

double bareDecodeMs(const QString &path, int reduction)
{
    QElapsedTimer t;
    t.start();
    const JpegCodec::StripDecoding oneThread(-1);   // as djpeg decodes
    QImage picture;
    PictureCodec::FileInfo info;
    PictureCodec::loadFile(path, reduction, 0, picture, info);
    return double(t.nsecsElapsed()) / 1e6;
}

// A move to an unseen 24 MP photograph, fitted into 800 x 600 by the user's defaults:
//   0 to the one after the next (nothing decoded ahead: a jump), each move paired with a bare decode
//     of the same file at the same reduction right after it, so that the ratio tells of the
//     machine's load less than the time;
//   1 to the next, one move right after another (the window's decoding ahead has no time of its
//     own), against bare decodes of the same files afterwards;
//   2 to the next after looking at each picture for 400 ms (the next input decoded meanwhile),
//     paired as 0;
//   3 as 1 with the window's decoding ahead switched off, for comparison.
void NextPicture(benchmark::State &state)
{
    const int mode = int(state.range(0));
    const char *figures[] = {"next picture, nothing decoded ahead", "next picture, one move after another",
                             "next picture, after a look at the last",
                             "next picture, one move after another, none ahead"};
    const std::string figure = figures[mode];
    gEngine->prefetching = mode != 3;
    std::vector<Step> steps;
    std::vector<double> bare, ratio;
    std::vector<std::pair<QString, int>> shown;
    openBatch();
    form()->NavigateTo(frmBatchStudio::NavFirst, 0);
    const qint16 stride = mode == 0 ? 2 : 1;
    for (auto _ : state) {
        if (form()->clsBatch()->Images().ImageNo() + stride > form()->clsBatch()->Images().Count()) {
            openBatch();
            form()->NavigateTo(frmBatchStudio::NavFirst, 0);
        }
        if (mode == 2) {
            QElapsedTimer look;
            look.start();
            while (look.elapsed() < 400)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        const qint16 target = qint16(form()->clsBatch()->Images().ImageNo() + stride);
        steps.push_back(Step::run([target] { form()->NavigateTo(frmBatchStudio::NavImageNo, target); }));
        shown.emplace_back(QFileInfo(form()->CurrImage()->InputFName()).canonicalFilePath(),
                           gEngine->lastBuildReduction());
        if (mode == 0 || mode == 2) {
            bare.push_back(bareDecodeMs(shown.back().first, shown.back().second));
            ratio.push_back((steps.back().total + steps.back().paint) / bare.back());
        }
    }
    gEngine->prefetching = true;
    if (mode == 1 || mode == 3) {
        for (const auto &[path, reduction] : shown)
            bare.push_back(bareDecodeMs(path, reduction));
        ratio.push_back(median([&] {
            std::vector<double> t;
            for (const Step &s : steps)
                t.push_back(s.total + s.paint);
            return t;
        }()) / median(bare));
    }
    recordSteps(state, figure, steps);
    record(state, figure + " (bare one-thread decode)", bare);
    record(state, figure + " (ratio)", ratio);
}

// Back to an image whose output was saved: the engine shows the saved output.
void RevisitSaved(benchmark::State &state)
{
    openBatch();
    QTemporaryDir out;
    const qint32 n = form()->clsBatch()->Images().Count();
    for (qint16 k = 1; k <= n; ++k) {
        form()->NavigateTo(frmBatchStudio::NavImageNo, k);
        abiImage *img = form()->CurrImage();
        const QString path = out.path() + u"/out%1.jpg"_s.arg(k);
        img->setOutputFName(path);
        if (gEngine->SaveImage(*img, path, false, false, true))
            state.SkipWithError("the save failed");
    }
    std::vector<Step> steps;
    qint16 k = 1;
    for (auto _ : state) {
        k = qint16(k % n + 1);
        steps.push_back(Step::run([k] { form()->NavigateTo(frmBatchStudio::NavImageNo, k); }));
    }
    recordSteps(state, "revisit of a saved image", steps);
}

// A compression step from the panel's slider (a key, applied when it goes up) through
// ApplySettingChange to EditComplete.
void CompressionStep(benchmark::State &state)
{
    openBatch();
    gApp->clsOptions().Preferences()->setScrollActionCompress(0);
    form()->ctlBatchSettings()->SetScrollAction();
    form()->NavigateTo(frmBatchStudio::NavFirst, 0);
    QCoreApplication::processEvents();
    auto *slider = form()->ctlBatchSettings()->findChild<PanelSlider *>(u"sldCompressQIdxManual"_s);
    slider->setFocus();
    std::vector<Step> steps;
    int step = 0, applied = 0;
    for (auto _ : state) {
        const Qt::Key key = (step++ / 10) % 2 ? Qt::Key_Down : Qt::Key_Up;
        const int before = gEditCompletes;
        steps.push_back(Step::run([&] {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QApplication::sendEvent(slider, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(slider, &up);
        }));
        applied += gEditCompletes > before;
    }
    if (applied != step)
        state.SkipWithError("a slider step did not reach EditComplete");
    recordSteps(state, "compression step from the slider", steps);
}

// The first photograph of a new batch, fitted into 800 x 600 as the defaults say, or shown at its
// full size (the resize switched off).
std::string showFirst(benchmark::State &state, const char *figure)
{
    openBatch();
    form()->NavigateTo(frmBatchStudio::NavFirst, 0);
    const bool fullSize = state.range(0) != 0;
    if (fullSize) {
        clsImageSettings s;
        s.Equals(*form()->CurrImage()->ImageSettings());
        s.setResize(false);
        form()->ApplySettingChange(s, 3);
    }
    QCoreApplication::processEvents();
    return std::string(figure) + (fullSize ? ", full size" : ", fitted");
}

// A band dragged over the visible part of the picture, between two points given as fractions of
// it, as the toolbar's Select button leaves the view. True when the view holds a selection.
bool selectBand(QPointF from, QPointF to)
{
    // As opening the Edit menu or the Select button does: the crop and resize handles go first.
    if (gEngine->GetInCropMode())
        gEngine->EndCropAndResizeMode();
    form()->Item(u"mnuEditDeselect"_s)->trigger();
    auto *rect = form()->findChild<SelectionRect *>(u"SelectionRect1"_s);
    QWidget *pic = form()->SelectionCtl1();
    if (!rect || !pic)
        return false;
    rect->setActive(true);
    // The part of the view inside each of its containers up to the window.
    QRect seen = pic->rect();
    for (QWidget *c = pic->parentWidget(); c && c != form(); c = c->parentWidget())
        seen &= QRect(pic->mapFrom(c, QPoint(0, 0)), c->size());
    const auto at = [&](QPointF f) {
        return seen.topLeft() + QPoint(int(seen.width() * f.x()), int(seen.height() * f.y()));
    };
    QWidget *w = pic;
    const QPoint start = at(from), shift = at(to) - at(from);
    QMouseEvent press(QEvent::MouseButtonPress, start, w->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(w, &press);
    for (int step = 1; step <= 4; ++step) {
        const QPoint p = start + shift * step / 4;
        QMouseEvent move(QEvent::MouseMove, p, w->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(w, &move);
    }
    const QPoint end = start + shift;
    QMouseEvent release(QEvent::MouseButtonRelease, end, w->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(w, &release);
    PicRect area;
    PicMargins margins;
    const bool got = rect->GetSelection(area, margins);
    return got && area.Width >= 4 && area.Height >= 8;
}

// Crop to a band drawn over the picture (the Edit menu's Crop Selection), each on a first visit of
// the photograph, as a user draws the band on a picture just shown.
void CropSelection(benchmark::State &state)
{
    std::string figure;
    std::vector<Step> steps;
    std::vector<double> bare, ratio;   // against a bare full decode of the same file right after it
    int n = 0;
    for (auto _ : state) {
        figure = showFirst(state, "crop to a selection");
        const double m = n++ % 2 ? 0.1 : 0.15;
        if (!selectBand({m, m}, {1 - m, 1 - m})) {
            state.SkipWithError("no selection could be drawn");
            break;
        }
        steps.push_back(Step::run([] { form()->CropToSelection(); }));
        bare.push_back(bareDecodeMs(QFileInfo(form()->CurrImage()->InputFName()).canonicalFilePath(), 0));
        ratio.push_back((steps.back().total + steps.back().paint) / bare.back());
    }
    recordSteps(state, figure, steps);
    record(state, figure + " (bare one-thread full decode)", bare);
    record(state, figure + " (ratio)", ratio);
}

// The zoom of the shown picture changed: actual size, 50 %, zoom to fit, 200 %.
void ZoomChange(benchmark::State &state)
{
    const std::string figure = showFirst(state, "zoom change");
    const qint16 indices[] = {0, 7, 1, 13};
    std::vector<Step> steps;
    int n = 0;
    for (auto _ : state) {
        const qint16 z = indices[n++ % 4];
        steps.push_back(Step::run([z] { form()->ApplyZoom(z, true); }));
    }
    recordSteps(state, figure, steps);
}

// Scrolling a 24 MP photograph at actual size: a page of each bar, and to the far corner.
void Scrolling(benchmark::State &state)
{
    const std::string figure = showFirst(state, "scrolling");
    form()->ApplyZoom(0, true);
    QCoreApplication::processEvents();
    auto *h = form()->findChild<QScrollBar *>(u"HScroll1"_s);
    auto *v = form()->findChild<QScrollBar *>(u"VScroll1"_s);
    std::vector<Step> steps;
    int n = 0;
    for (auto _ : state) {
        const int k = n++ % 8;
        if (k == 7)
            steps.push_back(Step::run([] { form()->ScrollToBottomRight(); }));
        else if (k == 6)
            steps.push_back(Step::run([] { form()->ScrollToTopLeft(); }));
        else
            steps.push_back(Step::run([&] {
                QScrollBar *bar = k % 2 ? v : h;
                bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
            }));
    }
    recordSteps(state, figure, steps);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString large = QDir::homePath() + u"/.cache/pelmora-bench/large24mp"_s;
    std::vector<char *> rest;
    for (int i = 0; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(u"--large="_s))
            large = a.mid(8);
        else
            rest.push_back(argv[i]);
    }
    gLarge = jpegsIn(large);
    int restCount = int(rest.size());
    const auto sandbox = sandboxHome();
    QApplication app(restCount, rest.data());
    installProgramParts();
    QTemporaryDir synthetic;
    if (gLarge.isEmpty()) {
        std::fprintf(stderr, "no photographs in %s (scripts/bench-imaging.sh fetches them): using synthetic 24 MP JPEGs\n",
                     qPrintable(large));
        gLarge = syntheticLarge(synthetic.path());
    }
    Twips::setDpiOverride(96);
    gApp = std::make_unique<clsApplication>();
    installMainWindowParts();
    frmBatchStudio::setEngineFactory(&timedEngine);
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    form()->Load();
    if (gEngine)
        leaveAfterWindowHandlers(*gEngine);
    // The user's defaults fit each picture into the large preset box, 800 x 600.
    clsOptions &options = gApp->clsOptions();
    options.UserDefSettingValues().setResizeWidth(2, 800);
    options.UserDefSettingValues().setResizeHeight(2, 600);
    options.UserDefSettings().setResize(true);
    options.UserDefSettings().setResizeSelSize(2);
    form()->show();
    openBatch();
    form()->NavigateTo(frmBatchStudio::NavFirst, 0);
    if (QAction *list = form()->Item(u"mnuViewBatchFileList"_s); list && !list->isChecked())
        list->trigger();
    QCoreApplication::processEvents();
    if (!gEngine || !form()->BatchFileList()) {
        std::fprintf(stderr, "the window has no engine or no Batch List\n");
        return 1;
    }
    const qint64 rounds = 3;
    for (int mode = 0; mode < 4; ++mode)
        benchmark::RegisterBenchmark("NextPicture", NextPicture)
            ->Arg(mode)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(rounds * ((gLarge.size() - 1) / (mode == 0 ? 2 : 1)));
    benchmark::RegisterBenchmark("RevisitSaved", RevisitSaved)->Unit(benchmark::kMillisecond)->Iterations(2 * gLarge.size());
    benchmark::RegisterBenchmark("CompressionStep", CompressionStep)->Unit(benchmark::kMillisecond)->Iterations(40);
    benchmark::RegisterBenchmark("CropSelection", CropSelection)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(7);
    benchmark::RegisterBenchmark("ZoomChange", ZoomChange)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);
    benchmark::RegisterBenchmark("Scrolling", Scrolling)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(32);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    std::printf("\n%s photographs from %s\n", qPrintable(QString::number(gLarge.size())), qPrintable(large));
    std::printf("%-52s %10s %12s\n", "figure (median)", "measured", "goal");
    auto line = [](const std::string &name, const char *goal) {
        std::printf("%-52s %8.1f ms %12s\n", name.c_str(), gMs[name], goal);
    };
    for (const char *next : {"next picture, nothing decoded ahead", "next picture, one move after another",
                             "next picture, after a look at the last",
                             "next picture, one move after another, none ahead"}) {
        line(next, "< 150 ms");
        line(std::string(next) + " (window's share)", "< 5 ms");
        line(std::string(next) + " (paint)", "");
        line(std::string(next) + " (bare one-thread decode)", "");
        std::printf("%-52s %8.2f x\n", (std::string(next) + " / bare one-thread decode").c_str(), gMs[std::string(next) + " (ratio)"]);
    }
    line("revisit of a saved image", "<< 150 ms");
    line("revisit of a saved image (window's share)", "< 5 ms");
    line("compression step from the slider", "< 20 ms");
    line("compression step from the slider (window's share)", "");
    for (const char *size : {", fitted", ", full size"}) {
        const std::string crop = std::string("crop to a selection") + size;
        line(crop, "< 150 ms");
        line(crop + " (window's share)", "");
        line(crop + " (bare one-thread full decode)", "");
        std::printf("%-52s %8.2f x\n", (crop + " / bare one-thread full decode").c_str(), gMs[crop + " (ratio)"]);
        for (const char *what : {"zoom change", "scrolling"})
            line(std::string(what) + size, "< 150 ms");
    }
    Held peak;
    std::string at;
    for (const auto &[figure, held] : gPeak)
        if (held.buffers > peak.buffers) {
            peak = held;
            at = figure;
        }
    std::printf("%-52s %8.2f x  %12s\n", "peak picture memory, in full-size buffers", peak.buffers, "<= 2");
    std::printf("  at %s: %s\n", at.c_str(), peak.parts.c_str());
    for (const auto &[figure, held] : gPeak)
        std::printf("  %-50s %6.2f x   %s\n", figure.c_str(), held.buffers, held.parts.c_str());
    std::printf("  (the memo keeps other pictures' decoded inputs within its budget of %.2f buffers)\n",
                double(gEngine->memo().budget()) / (6000.0 * 4000 * 4));

    gApp->setMainFormForTests(nullptr);
    frmBatchStudio::setEngineFactory({});
    frmBatchFileList::setDecodedInputSource({});
    gApp.reset();
    gBatchLog.reset();
    return 0;
}
