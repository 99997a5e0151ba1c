#pragma once
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/frmSplash.h"
#include "app/mainwindow/frmBatchStudio.h"

// The application object with its main window and an open batch whose input, output and thumbnail
// folders lie in the test's own temporary folder. The records resolve their names against it.
class OpenBatch : public ::testing::Test
{
public:
    QString root, inFolder, outFolder, tnFolder;

protected:
    void SetUp() override
    {
        root = QDir::tempPath() + QStringLiteral("/batch/");
        inFolder = root + QStringLiteral("in/");
        outFolder = root + QStringLiteral("out/");
        tnFolder = root + QStringLiteral("out/thumbs/");
        for (const QString &f : {inFolder, outFolder, tnFolder})
            ASSERT_TRUE(QDir().mkpath(f));
        gApp = std::make_unique<clsApplication>();
        gApp->StartApp();
        ASSERT_NE(MainWindow(), nullptr);
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(inFolder);
        batch->setOutPutFolder(outFolder);
        batch->setTNOutPutFolder(tnFolder);
        MainWindow()->setClsBatch(std::move(batch));
    }
    void TearDown() override
    {
        // No event loop runs here, so a splash never reaches its own close.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmSplash *>(w))
                delete w;
        gApp.reset();
        gBatchLog.reset();
    }

    clsBatch &batch() const { return *MainWindow()->clsBatch(); }
    static void write(const QString &path, const QByteArray &bytes = QByteArrayLiteral("jpeg bytes"))
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
};
