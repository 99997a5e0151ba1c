// Shows the batch windows on a real display for a look at them; not installed.
//   batch_windows_demo settings <page 0-3, or -1 for the compact view> <shot.png> <input folder> [ok]
//   batch_windows_demo list <input folder> <shot.png>
//   batch_windows_demo results <shot.png>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/batch/frmBatchOutputSettings.h"
#include "app/batch/frmBatchResults.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImages.h"
#include "app/mainwindow/ProgramParts.h"

using namespace Qt::StringLiterals;

namespace {

// Returns at once; the picture is taken when the timer fires, so an event loop must be running by
// then. Window id 0 grabs the whole primary screen, not one window. The file name and the
// continuation are captured by value because this call's parameters are gone when the timer fires.
void shoot(const QString &file, int afterMs, std::function<void()> then)
{
    QTimer::singleShot(afterMs, [file, then] {
        QGuiApplication::primaryScreen()->grabWindow(0).save(file);
        std::printf("%s\n", qPrintable(file));
        then();
    });
}

// The main window takes ownership of the batch, and the caller only borrows the pointer. A folder
// without matching files gives an empty batch.
clsBatch *openBatch(const QString &folder)
{
    auto batch = std::make_unique<clsBatch>();
    batch->setInputFolder(folder);
    // Sorting by name fixes the item positions that the list demo addresses by number.
    const QStringList names = QDir(folder).entryList({u"*.jpg"_s, u"*.JPG"_s, u"*.jpeg"_s, u"*.png"_s}, QDir::Files, QDir::Name);
    for (const QString &n : names)
        batch->Images().Add(n);
    MainWindow()->setClsBatch(std::move(batch));
    // The local pointer is empty after the move, so the batch is fetched back from its new owner.
    return MainWindow()->clsBatch();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installProgramParts();
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    // openBatch hands its batch to the main window, so the application object and its main form
    // must exist before a command runs.
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    int rc = 0;
    if (args[1] == u"settings"_s && args.size() >= 5) {
        const int page = args[2].toInt();
        clsBatch *batch = openBatch(args[4]);
        gApp->clsOptions().Preferences()->setBatchOutputDialog(ShowEveryTime_ops);
        // Pages 0 to 3 turn the full view on, and -1 turns it off for the compact view.
        gApp->clsOptions().Preferences()->setAlwaysShowAllOutputOpts(page >= 0);
        gApp->clsOptions().Preferences()->SaveSettings();
        frmBatchOutputSettings frm;
        // The timer is set before ShowOutputSettings because the code after that call runs only
        // once the window is finished. The page is switched first, and the further 300 ms let it
        // repaint before the shot.
        QTimer::singleShot(300, [&] {
            if (page >= 0)
                frm.TabStrip1->setCurrentIndex(page);
            shoot(args[3], 300, [&] {
                // Any sixth argument presses Ok, whatever its text; without one the window is
                // rejected.
                if (args.size() > 5)
                    frm.cmdOk->click();
                else
                    frm.done(QDialog::Rejected);
            });
        });
        const bool ok = frm.ShowOutputSettings(batch, batch->BatchOutputSettings(), batch->InputFolder(), false,
                                               u"Select Output Folder"_s);
        std::printf("result %d output %s thumbnails %s\n", ok, qPrintable(frm.OutPutFolder()),
                    qPrintable(frm.TNOutPutFolder()));
    } else if (args[1] == u"list"_s && args.size() >= 4) {
        clsBatch *batch = openBatch(args[2]);
        auto *list = new frmBatchFileList(MainWindow());
        list->setImageNumAtLoad(1);
        list->show();
        list->move(40, 40);
        // Works on items 2 and 3, so the folder should hold at least three pictures.
        QTimer::singleShot(400, [&] {
            list->SelectBatchItem(2);
            batch->Images().Item(2)->setImageState(Saved_reg);
            list->SetItemMark(2, Saved_reg);
            list->SetItemMark(3, Errored_reg);
            list->resize(list->width() + 120, list->height() + 80);
            shoot(args[3], 500, [&] {
                list->close();
                app.quit();
            });
        });
        rc = app.exec();
        // Deleted while the main window it was built on still exists, which gApp.reset() below
        // ends.
        delete list;
    } else if (args[1] == u"results"_s) {
        frmBatchResults frm;
        // Set before ShowForm, which blocks until the callback accepts the window.
        QTimer::singleShot(300, [&] { shoot(args[2], 200, [&] { frm.accept(); }); });
        frm.ShowForm(20480.4f, 6120.2f, 20480.4f, 310.f, 12, 2, 1, 11, 1, 0);
    }
    // The main window is a widget, so it has to go while the QApplication in this function is
    // still alive.
    gApp.reset();
    gBatchLog.reset();
    return rc;
}
