// Shows one of the core windows on the real libraries, for looking at them under a real X server:
//   pelmora_windows_demo prefs <tab 0-6> | preview | browse <folder> | progress-running | progress-done |
//                        progress-speed | about
// "progress-speed" prints what one Progress call costs in a run of 2000 images.
// "browse" opens the folder browser from the Data Folders tab at the folder; once the browser is closed
// it presses OK and prints what the settings file holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/frmAbout.h"
#include "app/core/frmPreferences.h"
#include "app/core/frmProgress.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/ProgramParts.h"
#include "platform/SettingsStore.h"

// Sets up the application object and a main window, then runs the branch that the first argument
// selects; a missing or unknown mode shows the about window. The exit code comes from the event
// loop in the progress and about modes and stays 0 in the others.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installProgramParts();
    QCoreApplication::setApplicationName(QStringLiteral("Pelmora"));
    QCoreApplication::setOrganizationName(QStringLiteral("Pelmora"));
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("about");
    const QString arg = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    gApp = std::make_unique<clsApplication>();
    gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());

    int rc = 0;
    if (mode == QLatin1String("prefs") || mode == QLatin1String("preview") || mode == QLatin1String("browse")) {
        auto *w = new frmPreferences;
        auto *tabs = w->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
        // A missing tab number converts to 0 and so selects the first tab.
        tabs->setCurrentIndex(mode == QLatin1String("prefs") ? arg.toInt() : 4);
        // The timer fires only once an event loop runs, which ShowForm below provides. With w as
        // its context, the call is dropped if the window is gone by then.
        if (mode == QLatin1String("preview"))
            QTimer::singleShot(500, w, [w] { w->findChild<QPushButton *>(QStringLiteral("cmdDataFolderPreview"))->click(); });
        if (mode == QLatin1String("browse")) {
            QTimer::singleShot(500, w, [w, arg] {
                w->findChild<QRadioButton *>(QStringLiteral("optUserDataFolder_2"))->setChecked(true);
                w->findChild<QLineEdit *>(QStringLiteral("txtSpecifiedDataFolder"))->setText(arg);
                // The click runs its handler before returning, so the next line reads the text as
                // the browser left it. The folder type and the text must be set before it.
                w->findChild<QToolButton *>(QStringLiteral("cmdBrowseForDataFolder"))->click();
                std::printf("chosen: %s\n",
                            qPrintable(w->findChild<QLineEdit *>(QStringLiteral("txtSpecifiedDataFolder"))->text()));
                w->findChild<QPushButton *>(QStringLiteral("cmdOk"))->click();
            });
        }
        const bool ok = w->ShowForm();
        delete w;
        if (mode == QLatin1String("browse")) {
            std::printf("ShowForm: %s\nsettings file: %s\n", ok ? "True" : "False",
                        qPrintable(SettingsStore::fileName(SettingsStore::programTitle())));
            QFile f(SettingsStore::fileName(SettingsStore::programTitle()));
            if (f.open(QIODevice::ReadOnly))
                std::fwrite(f.readAll().constData(), 1, size_t(f.size()), stdout);
        }
    } else if (mode == QLatin1String("progress-speed")) {
        auto *w = new frmProgress;
        w->show();
        const qint16 images = 2000;
        w->ShowProgress(images, QStringLiteral("Execute Batch:"));
        QElapsedTimer clock;
        clock.start();
        bool cancel = false;
        // Runs from 1 to 1999, so the last image is never reported and the figure covers calls
        // within a run. That makes images - 1 calls: 39.98 ms in total would print 20.0.
        for (qint16 i = 1; i < images; ++i) {
            // The sum reaches 73963, too large for qint16.
            qint32 savings = i * 37;
            w->Progress(i, savings, cancel, true);
        }
        std::printf("%.1f microseconds a Progress call\n", double(clock.nsecsElapsed()) / 1000.0 / (images - 1));
        delete w;
    } else if (mode.startsWith(QLatin1String("progress"))) {
        auto *w = new frmProgress;
        w->show();
        w->ShowProgress(12, QStringLiteral("Execute Batch:"));
        qint32 savings = 1234567;
        bool cancel = false;
        // The done mode reports 12 of 12 images; other modes with this prefix stop at 5 of 12.
        w->Progress(mode == QLatin1String("progress-done") ? 12 : 5, savings, cancel, true);
        rc = app.exec();
    } else {
        frmAbout about;
        rc = about.exec();
    }
    // The main window belongs to gApp, and widgets must be destroyed while the QApplication still
    // exists. It is a local of main, so the globals are released here rather than at program exit.
    gApp.reset();
    gBatchLog.reset();
    return rc;
}
