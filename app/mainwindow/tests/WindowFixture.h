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
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/SettingsPanelLink.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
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

// A panel of the given width with live settings of its own; with a log it records what the window
// asks of it.
class RecordingPanel final : public SettingsPanelLink
{
public:
    RecordingPanel(QWidget *parent, int width, std::shared_ptr<QStringList> log = {})
        : m_widget(new QWidget(parent))
        , m_log(std::move(log))
    {
        m_widget->setObjectName(QStringLiteral("ctlBatchSettings"));
        m_widget->resize(width, 400);
    }

    QWidget *widget() const override { return m_widget; }
    SettingsPanelEvents &events() override { return m_events; }
    void setClsOptions(clsOptions *) override {}
    abiImageSettings *CurrentSettings() override { return &settings; }
    void SettingsForNewImage(abiImageSettings &Settings) override { settings.Equals(Settings); }
    bool SettingsEnabled() const override { return m_enabled; }
    void setSettingsEnabled(bool v) override { m_enabled = v; }
    bool DefTabCtlsEnabled() const override { return true; }
    void setDefTabCtlsEnabled(bool) override {}
    bool EnableApplyAndCancel() const override { return m_applyAndCancel; }
    void setEnableApplyAndCancel(bool v) override { m_applyAndCancel = v; }
    bool EnableApplyAndCancelDef() const override { return false; }
    void setEnableApplyAndCancelDef(bool) override {}
    bool DefaultsAreDirty() const override { return false; }
    bool EnableTNPreview() const override { return true; }
    void setEnableTNPreview(bool) override {}
    void setSelectedTab(qint16) override {}
    bool PeekEnabled() const override { return false; }
    void setPeekEnabled(bool) override {}
    bool Hide() const override { return m_hidden; }
    void setHide(bool v) override
    {
        m_hidden = v;
        m_widget->setVisible(!v);
        Q_EMIT m_events.HideChanged(v);
    }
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

    QWidget *m_widget;
    SettingsPanelEvents m_events;
    std::shared_ptr<QStringList> m_log;
    bool m_enabled = true;
    bool m_applyAndCancel = false;
    bool m_hidden = false;
};

// The application object at 96 dpi and a loaded window over a scripted engine of type Editor (made
// with the shared log). With a panel width (twips) the window gets a RecordingPanel of that width,
// which records into panelLog; without one it keeps its stand-in panel.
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
        frmBatchStudio::setEngineFactory([this] {
            auto e = std::make_unique<Editor>(log);
            editor = e.get();
            return e;
        });
        if (m_panelTwips > 0)
            SettingsPanelLink::setFactory([this](QWidget *parent) {
                auto p = std::make_unique<RecordingPanel>(parent, Twips::toPixelsX(m_panelTwips), panelLog);
                panel = p.get();
                return p;
            });
        form = std::make_unique<frmBatchStudio>();
        form->Load();
    }
    void TearDown() override
    {
        form.reset();
        frmBatchStudio::setEngineFactory({});
        SettingsPanelLink::setFactory({});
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
    frmBatchStudio::setEngineFactory({});
    SettingsPanelLink::setFactory({});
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
    clsImageEditor *engine() const { return form->clsImageEditor(); }

    QString folder;
    frmBatchStudio *form = nullptr; // owned by gApp
};
