#pragma once
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/mainwindow/ImageEditorLink.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "platform/Twips.h"

// A left-to-right, top-to-bottom gradient with the given blue, for pictures the tests save as JPEG.
inline QImage gradientPicture(int width, int height, int blue)
{
    QImage pic(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pic.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, blue));
    return pic;
}

// The real panel at the given width, with live settings of its own; with a log it records, instead of
// doing, what the window asks of it when preferences, defaults or the compression table change.
class RecordingPanel final : public ctlBatchSettings
{
public:
    RecordingPanel(QWidget *parent, int width, std::shared_ptr<QStringList> log = {})
        : ctlBatchSettings(parent)
        , m_log(std::move(log))
    {
        resize(width, 400);
    }

    abiImageSettings *CurrentSettings() override { return &settings; }
    void SettingsForNewImage(abiImageSettings &Settings) override { settings.Equals(Settings); }
    void UomChange() override { record(QStringLiteral("UomChange")); }
    void ReloadDefSettingsAndSettingValues() override { record(QStringLiteral("ReloadDefSettings")); }
    void SetScrollAction() override { record(QStringLiteral("SetScrollAction")); }
    void SetUIColorCodes() override { record(QStringLiteral("SetUIColorCodes")); }
    void UpdateCompFactorsInUI() override { record(QStringLiteral("UpdateCompFactorsInUI")); }

    clsImageSettings settings;

private:
    void record(const QString &call)
    {
        if (m_log)
            *m_log << call;
    }

    std::shared_ptr<QStringList> m_log;
};

// The application object at 96 dpi and a loaded window over a scripted engine of type Editor (made
// with the shared log). With a panel width (twips) the window gets a RecordingPanel of that width,
// which records into panelLog from the end of the load on; without one it has the real panel.
template <typename Editor> class ScriptedWindow : public ::testing::Test
{
protected:
    explicit ScriptedWindow(int panelTwips = 0)
        : m_panelTwips(panelTwips)
    {
    }
    void SetUp() override
    {
        Twips::setDpiOverride(96);
        gApp = std::make_unique<clsApplication>();
        ImageEditorLink::setFactory([this] {
            auto e = std::make_unique<Editor>(log);
            editor = e.get();
            return e;
        });
        if (m_panelTwips > 0)
            frmBatchStudio::setSettingsPanelForTests([this](QWidget *parent) {
                return panel = new RecordingPanel(parent, Twips::toPixelsX(m_panelTwips), panelLog);
            });
        form = std::make_unique<frmBatchStudio>();
        form->Load();
        // The load gives the panel its options, and the panel sets its own scroll actions and colours.
        panelLog->clear();
    }
    void TearDown() override
    {
        form.reset();
        ImageEditorLink::setFactory({});
        frmBatchStudio::setSettingsPanelForTests({});
        gApp.reset();
        gBatchLog.reset();
        Twips::setDpiOverride(0);
    }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> panelLog = std::make_shared<QStringList>();
    Editor *editor = nullptr;
    RecordingPanel *panel = nullptr;
    std::unique_ptr<frmBatchStudio> form;

private:
    int m_panelTwips;
};

// Closes the application's window and lets go of what the window's tests installed for it.
inline void releaseProgramWindow()
{
    gApp->setMainFormForTests(nullptr);
    ImageEditorLink::setFactory({});
    frmBatchFileList::setDecodedInputSource({});
    gApp.reset();
    gBatchLog.reset();
    Twips::setDpiOverride(0);
}

// The application's own window over the real engine and the real settings panel, loaded, with a
// folder for its pictures; openBatch gives it a batch of pictures saved there.
class RealEngineBase : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Twips::setDpiOverride(96);
        gApp = std::make_unique<clsApplication>();
        installMainWindowParts();
        folder = QDir::tempPath() + QStringLiteral("/photos/");
        QDir().mkpath(folder);
        gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
        form = MainWindow();
        form->Load();
    }
    void TearDown() override { releaseProgramWindow(); }
    // The names, pictures in the folder, become the open batch with no current image yet.
    void openBatch(const QStringList &names)
    {
        auto batch = std::make_unique<clsBatch>();
        batch->setInputFolder(folder);
        for (const QString &name : names)
            batch->Images().Add(name);
        form->setClsBatch(std::move(batch));
        form->EnableBatchUI(&form->clsBatch()->Images());
    }
    EngineLink *engine() const { return static_cast<EngineLink *>(form->clsImageEditor()); }

    QString folder;
    frmBatchStudio *form = nullptr; // owned by gApp
};
