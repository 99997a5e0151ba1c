// The main window over the real engine and panel with a batch of the pictures in a folder, for a look
// under Xvfb: the first picture is shown; after 4 s the second file is removed and the window moves to
// it (the notice shows); after 8 s it moves on to the third and opens the Batch List; it quits after
// 12 s.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include "app/batch/BatchWindowsInstall.h"
#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImages.h"
#include "app/mainwindow/ProgramParts.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installProgramParts();
    if (argc < 2)
        return 2;
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath() + QLatin1Char('/');
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
    if (files.size() < 3)
        return 3;
    gApp = std::make_unique<clsApplication>();
    installBatchWindows();
    installMainWindowParts();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    frmBatchStudio *form = MainWindow();
    form->Load();
    form->resize(1200, 900);
    form->show();
    auto batch = std::make_unique<clsBatch>();
    batch->setInputFolder(folder);
    for (const QString &f : files)
        batch->Images().Add(f);
    form->setClsBatch(std::move(batch));
    form->EnableBatchUI(&form->clsBatch()->Images());
    // What opening a batch does before it moves to the first image.
    form->SelectionCtl1()->setCtlVisible(true);
    QTimer::singleShot(300, [&] { form->NavigateTo(0, 0); });
    QTimer::singleShot(4000, [&] {
        QFile::remove(folder + files.at(1));
        form->NavigateTo(2, 0);
    });
    QTimer::singleShot(8000, [&] {
        form->NavigateTo(2, 0);
        form->Item(QStringLiteral("mnuViewBatchFileList"))->trigger();
    });
    QTimer::singleShot(12000, [&] {
        form->close();
        app.quit();
    });
    const int rc = app.exec();
    gApp.reset();
    return rc;
}
