#pragma once
#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "platform/HelpService.h"
#include "tools/clsFileTool.h"

// The program as the windows meet it: the application object with its preferences on the sandboxed
// home (with a writable program folder of its own) and a main window without a batch. Help requests
// are taken by the test.
class AppWindowsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        home = clsFileTool::PreparePath(qEnvironmentVariable("HOME"));
        program = home + QStringLiteral("prog/");
        QDir().mkpath(program);
        clsPreferences::setProgramFolderForTests(program);
        previousHelp = HelpService::setHandler([](const HelpService::Request &) { return true; });
        HelpService::clearLastRequest();
        gApp = std::make_unique<clsApplication>();
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    }
    void TearDown() override
    {
        gApp.reset();
        gBatchLog.reset();
        HelpService::setHandler(previousHelp);
        clsPreferences::setProgramFolderForTests({});
        for (QWidget *w : QApplication::topLevelWidgets())
            delete w;
    }

    static abiPreferences &prefs() { return *gApp->clsOptions().Preferences(); }
    static frmBatchStudio *mainForm() { return MainWindow(); }
    static void openBatch() { mainForm()->setClsBatch(std::make_unique<clsBatch>()); }
    static qint32 lastHelpId()
    {
        const auto r = HelpService::lastRequest();
        return r ? r->contextId : -1;
    }
    // Shows the window and waits until it has the focus, as a user's window would.
    static void showActive(QWidget *w)
    {
        w->show();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }

    QString home, program;
    HelpService::Handler previousHelp;
};
