#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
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
#include "app/model/clsImages.h"
#include "platform/HelpService.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"

// The program as the batch windows meet it: the application object on the sandboxed home (with a
// writable program folder), a main window, help requests taken by the test, and a real folder tree
// under the test's temporary folder.
class BatchWindowsFixture : public ::testing::Test
{
public:
    void SetUp() override
    {
        Twips::setDpiOverride(96);
        root = QDir::tempPath() + QStringLiteral("/tree/");
        inFolder = root + QStringLiteral("in/");
        ASSERT_TRUE(QDir().mkpath(inFolder));
        program = clsFileTool::PreparePath(qEnvironmentVariable("HOME")) + QStringLiteral("prog/");
        QDir().mkpath(program);
        clsPreferences::setProgramFolderForTests(program);
        previousHelp = HelpService::setHandler([](const HelpService::Request &) { return true; });
        HelpService::clearLastRequest();
        gApp = std::make_unique<clsApplication>();
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w != MainWindow() && !w->parentWidget())
                delete w;
        gApp.reset();
        gBatchLog.reset();
        HelpService::setHandler(previousHelp);
        clsPreferences::setProgramFolderForTests({});
        Twips::setDpiOverride(0);
    }

    static abiPreferences &prefs() { return *gApp->clsOptions().Preferences(); }
    // Opens a batch of the named files of the input folder (which need not exist).
    clsBatch &openBatch(const QStringList &names)
    {
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(inFolder);
        for (const QString &n : names)
            batch->Images().Add(n);
        MainWindow()->setClsBatch(std::move(batch));
        return *MainWindow()->clsBatch();
    }
    static void write(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(bytes);
    }
    static qint32 lastHelpId()
    {
        const auto r = HelpService::lastRequest();
        return r ? r->contextId : -1;
    }

    QString root, inFolder, program;
    HelpService::Handler previousHelp;
};
