// A whole batch run of the main window over the real engine, as the user starts it, for
// scripts/bench.sh: the first run and the re-run (Re-execute All) of the first N JPEGs of a folder,
// each fitted into 800 x 600 with a 100 x 100 thumbnail, log and backup written; or the move to the
// next picture with and without the save of the one left.
//   bench_batchrun --photos=DIR --count=N [--workers=0|1] [--edits]
//                                                             prints "run <s> rerun <s> peak <MB>"
//     --edits: each picture also cropped by a margin and colour-corrected; a second line gives the
//     user-interface thread's processor time in the first run ("ui <s> share <ratio of the run>").
//     --autocrop: as --edits, with the automatic crop instead of the margins.
//     --turn: as --edits, each picture also turned a quarter.
//   bench_batchrun --photos=DIR --next=ROUNDS                 prints "next <ms> next_saving <ms>"
// --out=DIR keeps the run's outputs and thumbnails in DIR; --workers=0 makes every output and
// thumbnail on the user-interface thread, each from its own input, as before any work ahead: the
// files of a run with workers must match those byte for byte.
// Times are wall-clock seconds of ExecuteBatch; peak is the process's peak resident memory.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/engine/clsImageEditor.h"
#include "testsupport/SandboxHome.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/ProgramParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;

namespace {

frmBatchStudio *form() { return MainWindow(); }

double peakMB()
{
    struct rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;
}

// Processor time of the calling thread, in seconds.
double threadSeconds()
{
    struct rusage u {};
    getrusage(RUSAGE_THREAD, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void openBatch(const QStringList &files, const QString &out)
{
    auto batch = std::make_unique<clsBatch>();
    batch->setInputFolder(QFileInfo(files.first()).absolutePath() + u'/');
    for (const QString &f : files)
        batch->Images().Add(QFileInfo(f).fileName());
    QDir().mkpath(out);
    batch->setOutPutFolder(out);
    batch->setTNOutPutFolder(out);
    form()->setClsBatch(std::move(batch));
    form()->EnableBatchUI(&form()->clsBatch()->Images());
    QCoreApplication::processEvents();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QString photos, outDir;
    int count = 0, next = 0;
    bool edits = false, autoCrop = false, turn = false, workers = true;
    for (int i = 1; i < argc; ++i) {
        const QString a = QString::fromLocal8Bit(argv[i]);
        if (a.startsWith(u"--photos="_s))
            photos = a.mid(9);
        else if (a.startsWith(u"--count="_s))
            count = a.mid(8).toInt();
        else if (a.startsWith(u"--next="_s))
            next = a.mid(7).toInt();
        else if (a.startsWith(u"--out="_s))
            outDir = a.mid(6);
        else if (a == u"--edits"_s)
            edits = true;
        else if (a == u"--autocrop"_s)
            edits = autoCrop = true;
        else if (a == u"--turn"_s)
            edits = turn = true;
        else if (a.startsWith(u"--workers="_s))
            workers = a.mid(10).toInt() != 0;
    }
    QStringList files;
    for (const QString &n : QDir(photos).entryList({u"*.jpg"_s}, QDir::Files, QDir::Name))
        files << photos + u'/' + n;
    if (count > 0)
        files = files.mid(0, count);
    if (files.isEmpty() || (count > 0 && files.size() < count)) {
        std::fprintf(stderr, "bench_batchrun: too few JPEGs in %s\n", qPrintable(photos));
        return 1;
    }
    const auto sandbox = sandboxHome();
    int qargc = 1;
    QApplication app(qargc, argv);
    installProgramParts();
    QTemporaryDir work;
    clsImageEditor::setWorkersAhead(workers);
    clsImageEditor::setResampleAhead(workers);
    Twips::setDpiOverride(96);
    gApp = std::make_unique<clsApplication>();
    installMainWindowParts();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    form()->Load();
    clsOptions &options = gApp->clsOptions();
    options.UserDefSettingValues().setResizeWidth(2, 800);
    options.UserDefSettingValues().setResizeHeight(2, 600);
    options.UserDefSettingValues().setThumbNailWidth(0, 100);
    options.UserDefSettingValues().setThumbNailHeight(0, 100);
    options.UserDefSettings().setResize(true);
    options.UserDefSettings().setResizeSelSize(2);
    options.UserDefSettings().setThumbNail(true);
    options.UserDefSettings().setThumbNailSelSize(0);
    if (edits) {
        abiImageSettings &s = options.UserDefSettings();
        s.setCrop(true), s.setCropType(1), s.setCropL(200), s.setCropT(150), s.setCropR(100), s.setCropB(50);
        if (autoCrop)
            s.setCropType(0);
        if (turn)
            s.setRotate(true), s.setRotateSelAngle(0);
        s.setColor(true), s.setColorRedLevel(8), s.setColorBlueLevel(-6), s.setBrightness(true), s.setBrightnessLevel(5);
    }
    form()->show();
    QCoreApplication::processEvents();

    if (next > 0) {
        // From a picture just shown (dirty in the automatic mode, so leaving saves it) or from the same
        // picture marked clean (no save), to the next one, never seen.
        std::vector<double> plain, saving;
        for (int round = 0; round < next; ++round) {
            for (bool save : {false, true}) {
                openBatch(files, work.path() + u"/next%1/"_s.arg(round * 2 + save));
                form()->clsImageEditor()->memo().clear();
                form()->NavigateTo(0, 0);
                for (int k = 1; k < files.size(); ++k) {
                    QCoreApplication::processEvents();
                    if (!save)
                        form()->clsImageEditor()->SetBitmapDirty(false);
                    QElapsedTimer t;
                    t.start();
                    form()->NavigateTo(2, 0);
                    QCoreApplication::processEvents();
                    (save ? saving : plain).push_back(double(t.nsecsElapsed()) / 1e6);
                }
            }
        }
        std::printf("next %.1f next_saving %.1f\n", median(plain), median(saving));
    } else {
        openBatch(files, outDir.isEmpty() ? work.path() + u"/out/"_s : outDir + u'/');
        form()->NavigateTo(0, 0);
        clsImageEditor &editor = *form()->clsImageEditor();
        QElapsedTimer t;
        t.start();
        const int d0 = editor.inputDecodes(), f0 = editor.fileDecodes();
        const double ui0 = threadSeconds();
        form()->ExecuteBatch(3);
        const double run = double(t.nsecsElapsed()) / 1e9;
        const double ui = threadSeconds() - ui0;
        const double runPeak = peakMB();
        const int d1 = editor.inputDecodes(), f1 = editor.fileDecodes();
        t.restart();
        form()->ExecuteBatch(3);
        const double rerun = double(t.nsecsElapsed()) / 1e9;
        std::printf("run %.3f rerun %.3f peak %.0f runpeak %.0f decodes %d/%d rerun_decodes %d/%d made_ahead %d\n", run,
                    rerun, peakMB(), runPeak, d1 - d0, f1 - f0, editor.inputDecodes() - d1, editor.fileDecodes() - f1,
                    editor.resamplesMadeAhead());
        if (edits)
            std::printf("ui %.3f share %.2f edits_ahead %d\n", ui, run > 0 ? ui / run : 0.0, editor.editsMadeAhead());
    }
    std::fflush(stdout);
    gApp->setMainFormForTests(nullptr);
    frmBatchFileList::setDecodedInputSource({});
    gApp.reset();
    gBatchLog.reset();
    return 0;
}
