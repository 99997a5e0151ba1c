// Shows the thumbnail dialogs on the real libraries, for looking at them under a real X server (run it
// with HOME and the XDG folders pointing at a scratch folder):
//   thumbdialogs_demo current | defaults-inches | error | save | settings [seconds]
// The preview works on a 1600 x 1200 photograph-like JPEG in a batch under $HOME/demo/. "error" removes
// the input file while the window is open and reloads; "save" saves the
// thumbnail under the proposed name. When the preview closes, the program prints what
// the image holds; a thumbnail saved from it lands in $HOME/demo/tn/.
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <cstdio>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/dialogs/thumbnails/frmTNPreview.h"
#include "app/dialogs/thumbnails/frmThumbNailSettings.h"
#include "app/dialogs/thumbnails/tests/FakeThumbnailEngine.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/mainwindow/ProgramParts.h"
#include "testsupport/ImageMakers.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installProgramParts();
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("current");
    const int seconds = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 6;
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());

    if (mode == QLatin1String("settings")) {
        auto *w = new frmThumbNailSettings;
        QTimer::singleShot(seconds * 1000, w, [w] { w->close(); });
        bool changed = false;
        const bool ok = w->ShowForm(changed);
        std::printf("ShowForm: %s, changed: %s\n", ok ? "True" : "False", changed ? "True" : "False");
        delete w;
    } else {
        const QString root = QDir::homePath() + QStringLiteral("/demo/");
        for (const char *sub : {"in", "out", "tn"})
            QDir().mkpath(root + QString::fromLatin1(sub));
        const QString input = root + QStringLiteral("in/photo.jpg");
        TestImages::photoLike(1600, 1200).save(input, "JPG", 90);
        if (mode == QLatin1String("defaults-inches"))
            gApp->clsOptions().Preferences()->setUOM(5);
        MainWindow()->setClsBatch(std::make_unique<clsBatch>());
        clsBatch &batch = *MainWindow()->clsBatch();
        batch.setInputFolder(root + QStringLiteral("in/"));
        batch.setOutPutFolder(root + QStringLiteral("out/"));
        batch.setTNOutPutFolder(root + QStringLiteral("tn/"));
        batch.ComputeAutoNumFmt();
        clsImage image;
        image.setInputFName(QStringLiteral("photo.jpg"));
        image.setOriginalInputFileName(QStringLiteral("photo.jpg"));
        image.setImageNo(1);
        image.setOrigFileSize(qint32(QFileInfo(input).size()));
        image.ImageSettings()->setThumbNailSelSize(2);
        image.ImageSettings()->setThumbNailCompIdx(20);
        FakeThumbnailEngine engine;
        auto *w = new frmTNPreview;
        QTimer::singleShot(800, w, [&, w] {
            if (mode == QLatin1String("defaults-inches"))
                w->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->setCurrentIndex(1);
            if (mode == QLatin1String("save")) {
                // Takes the proposed name in the save dialog as soon as it shows.
                auto *poll = new QTimer(w);
                QObject::connect(poll, &QTimer::timeout, w, [w, poll] {
                    QWidget *modal = QApplication::activeModalWidget();
                    if (!modal || modal == w)
                        return;
                    poll->stop();
                    if (auto *save = modal->findChild<QPushButton *>(QStringLiteral("cmdSave")))
                        save->click();
                });
                poll->start(200);
                w->findChild<QAction *>(QStringLiteral("mnuFileSaveThumbNailAs"))->trigger();
                std::printf("saved into %s\n", qPrintable(gApp->MRUTNOutputFolder()));
            }
            if (mode == QLatin1String("error")) {
                QFile::remove(input);
                w->findChild<QAction *>(QStringLiteral("mnuOptionsReload"))->trigger();
            }
        });
        QTimer::singleShot(seconds * 1000, w, [w] { w->close(); });
        const bool ok = w->ShowForm(&engine, &engine, &batch, &image);
        std::printf("ShowForm: %s; thumbnail %dx%d, %d bytes, error %d\n", ok ? "True" : "False", image.TNIWidth(),
                    image.TNIHeight(), image.TNFileSize(), image.ThumbNailError());
        delete w;
    }
    gApp.reset();
    gBatchLog.reset();
    return 0;
}
