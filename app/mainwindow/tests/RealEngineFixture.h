#pragma once
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImages.h"
#include "platform/Twips.h"

// The window over the real engine and the real settings panel, with a batch of three generated
// pictures (320, 360 and 400 by 240 pixels) and no current image yet.
class RealEngineWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Twips::setDpiOverride(96);
        gApp = std::make_unique<clsApplication>();
        installMainWindowParts();
        folder = QDir::tempPath() + QStringLiteral("/photos/");
        QDir().mkpath(folder);
        for (int i = 0; i < 3; ++i) {
            QImage pic(320 + 40 * i, 240, QImage::Format_RGB32);
            for (int y = 0; y < pic.height(); ++y)
                for (int x = 0; x < pic.width(); ++x)
                    pic.setPixel(x, y, qRgb((x * 255) / pic.width(), (y * 255) / pic.height(), 60 * i));
            ASSERT_TRUE(pic.save(folder + QStringLiteral("pic%1.jpg").arg(i + 1), "JPEG", 90));
        }
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
        form = gApp->MainForm();
        form->Load();
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(folder);
        for (int i = 0; i < 3; ++i)
            batch->Images().Add(QStringLiteral("pic%1.jpg").arg(i + 1));
        form->setClsBatch(std::move(batch));
        form->EnableBatchUI(&form->clsBatch()->Images());
    }
    void TearDown() override
    {
        gApp->setMainFormForTests(nullptr);
        ImageEditorLink::setFactory({});
        SettingsPanelLink::setFactory({});
        frmBatchFileList::setDecodedInputSource({});
        gApp.reset();
        gBatchLog.reset();
        Twips::setDpiOverride(0);
    }
    EngineLink *engine() const { return static_cast<EngineLink *>(form->clsImageEditor()); }

    QString folder;
    frmBatchStudio *form = nullptr;
};
