#pragma once
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <optional>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchLog.h"
#include "app/batch/frmBatchFileList.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/clsPreferences.h"
#include "app/mainwindow/MainWindowParts.h"
#include "app/mainwindow/abiBatchShell.h"
#include "app/mainwindow/frmBatchStudio.h"
#include "app/mainwindow/tests/ScriptedEditor.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImage.h"
#include "app/model/clsImageSettings.h"
#include "app/model/clsImages.h"
#include "app/settingspanel/ctlBatchSettings.h"
#include "picctls/DynaPic.h"
#include "picctls/SelectionCtl.h"
#include "platform/HelpService.h"
#include "platform/Twips.h"
#include "testsupport/MessageBoxAnswers.h"
#include "testsupport/ModalScript.h"
#include "testsupport/UserInput.h"
#include "tools/clsFileTool.h"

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

// Records what the batch operations ask of the rest of the window.
class FakeBatchShell : public abiBatchShell
{
public:
    void SetSelectionMode(bool bOn) override { calls << (bOn ? "SelectionOn" : "SelectionOff"); }
    void SelectFirstSettingsTab() override { calls << "FirstTab"; }
    void ShowBatchList(bool bVisible) override { calls << (bVisible ? "ShowList" : "HideList"); }
    void StartNewBatch(qint16 NavCode) override { calls << QStringLiteral("Start(%1)").arg(NavCode); }
    void ClearView() override { calls << "ClearView"; }
    void EnableBatchUI(clsImages *images) override { calls << (images ? "EnableBatchUI" : "DisableBatchUI"); }
    void ClearBatchList() override { calls << "ClearList"; }
    void setCurrImage(abiImage *img) override
    {
        current = img;
        if (!img)
            calls << "NoCurrImage";
    }
    void NavigateTo(qint16 NavCode, qint16 ImageNo) override
    {
        calls << QStringLiteral("Navigate(%1,%2)").arg(NavCode).arg(ImageNo);
        if (onNavigate)
            onNavigate();
    }
    bool GetBitmapDirty() override { return dirty; }
    // Writes the output as the engine would, or fails with failWith for the inputs named in failing.
    qint32 SaveImage(abiImage &img, const QString &OutPath, bool bReload, bool bBatch, bool bClearDirty) override
    {
        calls << QStringLiteral("SaveImage(%1,%2%3)").arg(img.ImageNo()).arg(bReload ? "reload" : "").arg(bBatch ? "batch" : "");
        if (onSave)
            onSave(img);
        const bool fails = failing.contains(img.OriginalInputFileName());
        img.setImageError(fails ? failWith : 0);
        if (!fails) {
            writeFile(OutPath, QByteArray(3000, 'o'));
            img.setNewFileSize(3000);
            if (bClearDirty)
                dirty = false;
        }
        if (form && form->clsBatch()) {
            qint16 pos = -1;
            QString path = OutPath;
            form->clsBatch()->RegisterImage(pos, path);
        }
        return fails ? failWith : 0;
    }
    qint32 SaveThumbNail(abiImage &img, const QString &TNPath, bool, bool) override
    {
        calls << QStringLiteral("SaveThumb(%1)").arg(img.ImageNo());
        writeFile(TNPath, QByteArray(500, 't'));
        img.setTNFileSize(500);
        return 0;
    }
    qint32 ReprocessImage(abiImage &img) override
    {
        calls << QStringLiteral("Reprocess(%1)").arg(img.ImageNo());
        return 0;
    }
    void ShowImageError(qint32 ErrNo) override { calls << QStringLiteral("ShowError(%1)").arg(ErrNo); }
    QString FormatBatchCounts(bool, bool, bool) override { return countsText; }
    void UpdateSaveStatus(bool bBitmapDirty) override { calls << QStringLiteral("SaveStatus(%1)").arg(bBitmapDirty); }
    void SettingsForNewImage() override { calls << "PanelSettings"; }
    void ShowBatchLog() override { calls << "ShowLog"; }
    bool PrintRange(qint16 &FromPage, qint16 &ToPage) override
    {
        if (!hasPrintRange)
            return false;
        FromPage = printFrom;
        ToPage = printTo;
        return true;
    }
    qint32 LoadSavedImage(abiImage &img) override
    {
        calls << QStringLiteral("Load(%1)").arg(img.ImageNo());
        return 0;
    }
    qint32 PrintImage(abiImage &img, bool bLastPage) override
    {
        calls << QStringLiteral("Print(%1%2)").arg(img.ImageNo()).arg(bLastPage ? ",last" : "");
        return 0;
    }
    void EndPrintJob() override { calls << "EndPrintJob"; }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }

    QStringList calls;
    bool dirty = false;
    QString countsText;
    abiImage *current = nullptr;
    frmBatchStudio *form = nullptr;
    QStringList failing;
    qint32 failWith = 0;
    bool hasPrintRange = false;
    qint16 printFrom = 0;
    qint16 printTo = 0;
    std::function<void(abiImage &)> onSave;
    std::function<void()> onNavigate;
};

// What a window test puts around the main window.
struct WindowOptions
{
    enum class Engine { Scripted, Real };
    // Scripted: a ScriptedEditor (editor) recording into log. Real: the real engine and the real
    // settings panel, as the program installs them.
    Engine engine = Engine::Scripted;
    // With the scripted engine: a RecordingPanel of that width (twips) recording into panelLog;
    // 0 keeps the window's own panel.
    int panelTwips = 0;
    // sandboxFolders: the preferences in the sandbox's prog/, its in/ and out/ folders made, and in/
    // the recent input folder; recentOutputs: out/ also the recent output and thumbnail folder.
    bool sandboxFolders = false, recentOutputs = false;
    bool fakeShell = false;     // a FakeBatchShell (shell) for the window's batch operations
    bool programWindow = false; // the application's window (MainWindow() finds it), else the fixture's
    // The window made in SetUp (else by the test's startWindow) and loaded (else only created).
    bool startInSetUp = true, load = true;
    bool dpi96 = true;          // the screen at 96 dpi while the window lives
    bool catchHelp = false;     // help requests caught (help()) instead of shown
};

// The one fixture of the window tests: the application object and the main window as the options
// say; the helpers below serve the tests of every menu, the toolbar, the batch operations and the
// engine.
class WindowFixture : public ::testing::Test
{
protected:
    explicit WindowFixture(WindowOptions options = {})
        : m_options(options)
    {
    }
    void SetUp() override
    {
        if (m_options.startInSetUp)
            startWindow(m_options.load);
    }
    void TearDown() override { stopWindow(); }

    // Makes the application object and the window (loaded when asked); the tests that restart the
    // program call it again after stopWindow.
    void startWindow(bool load = true)
    {
        if (m_options.dpi96)
            Twips::setDpiOverride(96);
        if (m_options.sandboxFolders) {
            home = clsFileTool::PreparePath(qEnvironmentVariable("HOME"));
            QDir().mkpath(home + QStringLiteral("prog"));
            clsPreferences::setProgramFolderForTests(home + QStringLiteral("prog/"));
            QDir().mkpath(in());
            QDir().mkpath(out());
        }
        gApp = std::make_unique<clsApplication>();
        if (m_options.sandboxFolders) {
            gApp->setMRUInputFolder(in());
            if (m_options.recentOutputs) {
                gApp->setMRUOutputFolder(out());
                gApp->setMRUTNOutputFolder(out());
            }
            prefs = gApp->clsOptions().Preferences();
        }
        if (m_options.engine == WindowOptions::Engine::Real) {
            installMainWindowParts();
            folder = QDir::tempPath() + QStringLiteral("/photos/");
            QDir().mkpath(folder);
        } else {
            frmBatchStudio::setEngineFactory([this] {
                auto e = std::make_unique<ScriptedEditor>(log);
                editor = e.get();
                return e;
            });
            if (m_options.panelTwips > 0)
                frmBatchStudio::setSettingsPanelForTests([this](QWidget *parent) {
                    return panel = new RecordingPanel(parent, Twips::toPixelsX(m_options.panelTwips), panelLog);
                });
        }
        if (m_options.programWindow) {
            gApp->setMainFormForTests(std::make_unique<frmBatchStudio>());
            form = MainWindow();
        } else {
            m_window = std::make_unique<frmBatchStudio>();
            form = m_window.get();
        }
        if (m_options.fakeShell) {
            form->setBatchShell(&shell);
            shell.form = form;
        }
        if (load) {
            form->Load();
            // The load gives the panel its options, and the panel sets its own scroll actions and colours.
            panelLog->clear();
        }
        if (m_options.catchHelp) {
            previousHelp = HelpService::setHandler([](const HelpService::Request &) { return true; });
            HelpService::clearLastRequest();
        }
    }
    // Lets go of the window, the application object and what was installed for them.
    void stopWindow()
    {
        if (!gApp)
            return;
        if (m_options.catchHelp)
            HelpService::setHandler(previousHelp);
        form = nullptr;
        if (m_window)
            m_window.reset();
        else if (!m_options.fakeShell)
            gApp->setMainFormForTests(nullptr);
        prefs.reset();
        frmBatchStudio::setEngineFactory({});
        frmBatchStudio::setSettingsPanelForTests({});
        frmBatchFileList::setDecodedInputSource({});
        gApp.reset();
        gBatchLog.reset();
        if (m_options.sandboxFolders)
            clsPreferences::setProgramFolderForTests({});
        if (m_options.dpi96)
            Twips::setDpiOverride(0);
    }

public:
    // ---- The sandbox's folders and files ----
    QString in() const { return home + QStringLiteral("in/"); }
    QString out() const { return home + QStringLiteral("out/"); }
    static void file(const QString &path, const QByteArray &bytes = "jpeg")
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << qPrintable(path);
        f.write(bytes);
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // ---- Batches ----
    // A new batch of the names (an input folder when given) open in the window, no image current.
    clsBatch &setBatchOf(const QStringList &names, const QString &inputFolder = {})
    {
        auto batch = std::make_unique<clsBatch>();
        if (!inputFolder.isEmpty())
            batch->setInputFolder(inputFolder);
        for (const QString &n : names)
            batch->Images().Add(n);
        form->setClsBatch(std::move(batch));
        return *form->clsBatch();
    }
    // A new batch of the named inputs (made as files in in/), open in the window.
    clsBatch &openBatch(const QStringList &names)
    {
        for (const QString &n : names)
            file(in() + n);
        return setBatchOf(names);
    }
    // The names, pictures in folder, become the open batch with no current image yet.
    void openPictures(const QStringList &names)
    {
        form->EnableBatchUI(&setBatchOf(names, folder).Images());
    }
    // Three images "a.jpg" to "c.jpg", the first one current; auto or manual save mode.
    clsBatch &openThree(bool manual = false)
    {
        clsBatch &batch = openBatch({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
        batch.BatchOutputSettings().setOutFolderSaveMode(manual ? ManualSave_ops : AutoSave_ops);
        form->EnableBatchUI(&batch.Images());
        form->NavigateTo(0, 0);
        return batch;
    }
    // A batch of three images (no files) standing on the first, the engine's records cleared.
    void openBatch()
    {
        form->EnableBatchUI(
            &setBatchOf({QStringLiteral("img1.jpg"), QStringLiteral("img2.jpg"), QStringLiteral("img3.jpg")}).Images());
        form->NavigateTo(0, 0);
        editor->ops.clear();
        log->clear();
    }
    // Marks the image at pos saved to out/<base>_out.jpg (and its thumbnail out/<base>_tn.jpg).
    static void markSaved(clsBatch &batch, qint16 pos, bool thumb, const QString &outFolder)
    {
        abiImage *img = batch.Images().Item(pos);
        ASSERT_NE(img, nullptr);
        const QString base = QStringLiteral("img%1").arg(pos);
        img->setFirstTime(false);
        img->setOutputFName(base + QStringLiteral("_out.jpg"));
        file(outFolder + base + QStringLiteral("_out.jpg"));
        if (thumb) {
            img->ImageSettings()->setThumbNail(true);
            img->setThumbnailFName(base + QStringLiteral("_tn.jpg"));
            file(outFolder + base + QStringLiteral("_tn.jpg"));
        }
        QString path = outFolder + base + QStringLiteral("_out.jpg");
        batch.RegisterImage(pos, path);
    }
    abiImage *image(int n) const { return form->clsBatch()->Images().Item(qint16(n)); }
    clsImageEditor *engine() const { return form->clsImageEditor(); }

    // ---- The window's controls ----
    void showActive()
    {
        form->resize(1000, 700);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        QApplication::processEvents();
    }
    // A picture larger than the viewport in the view, so that both bars have a range.
    void showLargePicture()
    {
        SelectionCtl *frame = form->SelectionCtl1();
        frame->setCtlVisible(true);
        frame->setPicture(QImage(3000, 2000, QImage::Format_RGB32));
        form->CenterImage();
    }
    template <typename W = QWidget> W *child(const char *name) const
    {
        return form->findChild<W *>(QString::fromLatin1(name));
    }
    QToolBar *toolbar() const { return child<QToolBar>("Toolbar1"); }
    QWidget *buttonWidget(const char *key) const
    {
        return toolbar()->widgetForAction(form->Button(QString::fromLatin1(key)));
    }
    void click(const char *key) const { UserInput::click(buttonWidget(key)); }
    QAction *item(const QString &name) const
    {
        QAction *a = form->Item(name);
        EXPECT_NE(a, nullptr) << qPrintable(name);
        return a;
    }
    // The menu as the user opens it: its aboutToShow runs, then it is closed again.
    void open(const QString &menu)
    {
        QMenu *m = form->Menu(menu);
        ASSERT_NE(m, nullptr);
        m->popup(QPoint(10, 10));
        QCoreApplication::processEvents();
        m->hide();
    }
    // The names of the array's checked elements.
    QStringList checked(const QString &array, int count) const
    {
        QStringList on;
        for (int i = 0; i < count; ++i)
            if (QAction *a = form->Item(array + u'_' + QString::number(i)); a && a->isChecked())
                on << a->objectName();
        return on;
    }
    // How often the item ran since the call.
    std::function<int()> countTriggers(const char *item) const
    {
        auto n = std::make_shared<int>(0);
        // The count stands in for the item's command, which would open its dialogs here.
        QAction *action = form->Item(QString::fromLatin1(item));
        QObject::disconnect(action, &QAction::triggered, form, nullptr);
        QObject::connect(action, &QAction::triggered, [n] { ++*n; });
        return [n] { return *n; };
    }

    // ---- Event loops ----
    // Runs f once the pop-up shows (menus may let pending events run before they open).
    static void whenShown(QMenu *menu, std::function<void()> f)
    {
        auto *poll = new QTimer(qApp);
        QObject::connect(poll, &QTimer::timeout, qApp, [poll, menu, f = std::move(f)] {
            if (!menu->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            f();
        });
        poll->start(5);
    }
    // Runs script once the next modal window is up; a window the script left open is rejected.
    static void inNextModal(std::function<void(QWidget *)> script)
    {
        ModalScript::whenModal(std::move(script), ModalScript::Then::RejectIfLeftOpen);
    }
    static std::optional<HelpService::Request> help() { return HelpService::lastRequest(); }

    std::shared_ptr<QStringList> log = std::make_shared<QStringList>();
    std::shared_ptr<QStringList> panelLog = std::make_shared<QStringList>();
    ScriptedEditor *editor = nullptr;
    RecordingPanel *panel = nullptr;
    frmBatchStudio *form = nullptr;
    QString home;
    // The real engine's picture folder.
    QString folder;
    std::shared_ptr<abiPreferences> prefs;
    FakeBatchShell shell;
    HelpService::Handler previousHelp;

private:
    WindowOptions m_options;
    std::unique_ptr<frmBatchStudio> m_window;
};

// The window tests' usual arrangements.
// The batch operations: the program's window, created, over a fake shell, the sandbox's folders.
inline constexpr WindowOptions batchWindow{.sandboxFolders = true, .recentOutputs = true, .fakeShell = true,
                                           .programWindow = true, .load = false, .dpi96 = false};

class BatchWindowFixture : public WindowFixture
{
protected:
    BatchWindowFixture()
        : WindowFixture(batchWindow)
    {
    }
};

// The commands: the batch window loaded at 96 dpi with the scripted engine, its help requests caught.
class CommandWindow : public WindowFixture
{
protected:
    CommandWindow()
        : WindowFixture([] {
            WindowOptions o = batchWindow;
            o.load = o.dpi96 = o.catchHelp = true;
            return o;
        }())
    {
    }
};

// The menus: the scripted engine and a recording panel of the real one's width.
class MenuWindow : public WindowFixture
{
protected:
    MenuWindow()
        : WindowFixture({.panelTwips = 3900})
    {
    }
};

// The application's own window over the real engine and the real settings panel, loaded, with a
// folder for its pictures.
inline constexpr WindowOptions realEngine{.engine = WindowOptions::Engine::Real, .programWindow = true};

class RealEngineBase : public WindowFixture
{
protected:
    RealEngineBase()
        : WindowFixture(realEngine)
    {
    }
};

// The real engine with a batch of three generated pictures (320, 360 and 400 by 240 pixels) and no
// current image yet.
class RealEngineWindow : public RealEngineBase
{
protected:
    void SetUp() override
    {
        RealEngineBase::SetUp();
        QStringList names;
        for (int i = 0; i < 3; ++i) {
            names << QStringLiteral("pic%1.jpg").arg(i + 1);
            ASSERT_TRUE(gradientPicture(320 + 40 * i, 240, 60 * i).save(folder + names.last(), "JPEG", 90));
        }
        openPictures(names);
    }
};
