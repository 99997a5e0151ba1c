/*
 * Sets the main window up, takes it down again and gives access to the objects it owns. Load runs
 * Form_Load once: it fetches options and preferences, wires the menus and controls, makes the
 * engine, connects its signals, then initialises it and sizes the splitter between view and panel.
 * Steps run under ignoreErrors, so a failed one leaves its member null and later code has to test
 * for that. Closing goes through Form_QueryUnload, which may refuse; once it agrees, it drops the
 * batch, the engine and the helpers in a fixed order. The current image is a bare pointer into the
 * open batch and must be cleared before that batch goes.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include "app/batch/frmBatchFileList.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLayout>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include "app/batch/clsBatch.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/enginedialogs/EngineDialogs.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/model/abiImage.h"
#include "miscctls/App.h"
#include "miscctls/ToggleButton.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "visitools/clsSplit.h"

using namespace Qt::StringLiterals;

namespace {
frmBatchStudio::EngineFactory &engineFactory()
{
    // A function-local static is built on first use, so a factory can be installed at any point of
    // start-up.
    static frmBatchStudio::EngineFactory f;
    return f;
}
} // namespace

// Takes effect only for windows loaded afterwards, because Form_Load asks for the factory once. An
// empty function brings the real engine back.
void frmBatchStudio::setEngineFactory(EngineFactory factory)
{
    engineFactory() = std::move(factory);
}

frmBatchStudio::frmBatchStudio(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(u"frmBatchStudio"_s);
    createControls();
    // Made last, so the controls already exist when the batch operations receive the window.
    m_batchOps = std::make_unique<BatchOperations>(*this);
}

frmBatchStudio::~frmBatchStudio()
{
    // The event hooks call this window's members: they go before the widgets' destruction sends its
    // events through them to a window that is no longer one.
    qDeleteAll(findChildren<QObject *>(u"EventHook"_s, Qt::FindDirectChildrenOnly));
    // A window destroyed without a close (the program ending) still lets the engine go first, while
    // the controls it holds exist.
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->ReleaseEditor(); });
    // Nor does the panel, a child destroyed after this window's members, reach its handlers.
    if (m_ctlBatchSettings)
        m_ctlBatchSettings->disconnect(this);
}

void frmBatchStudio::Load()
{
    if (m_loaded)
        return;
    // Set before the work: Form_Load ends by running pending events, and a second Load arriving
    // from them must return at once.
    m_loaded = true;
    Form_Load();
}

bool frmBatchStudio::IsLoaded() const
{
    return m_loaded;
}

void frmBatchStudio::Form_Load()
{
    Button(u"Camera"_s)->setVisible(false);
    setWindowTitle(SettingsStore::programTitle());
    Item(u"mnuHelpAbout"_s)->setText(u"About "_s + SettingsStore::programTitle() + u"..."_s);
    ignoreErrors([&] { AssignHelpContextIds(); });
    // Each start of a launcher timer fires once, about 1 ms later, when control is back in the
    // event loop.
    for (QTimer *t : {tmrSideBySideLauncher, tmrTNPreviewLauncher}) {
        t->stop();
        t->setSingleShot(true);
        t->setInterval(1);
    }
    ignoreErrors([&] {
        // Without an application object the throw leaves m_clsOptions and m_Preferences null; the
        // steps below test them and fall back to defaults.
        if (!gApp)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No application object"_s);
        m_clsOptions = &gApp->clsOptions();
        m_Preferences = m_clsOptions->Preferences();
    });
    ignoreErrors([&] {
        // The design size; placing clamps it to the work area.
        resize(Twips::toPixelsX(12000), Twips::toPixelsY(9000));
        const bool maximize = m_Preferences && m_Preferences->MaximizeOnStartUp();
        modSubMain::PlaceForm(this, 0, true, maximize ? 2 : 0);
    });
    ignoreErrors([&] { wirePictureControls(); });
    ignoreErrors([&] { wirePrinting(); });
    ignoreErrors([&] { wireToolbar(); });
    ignoreErrors([&] { wireFileMenu(); });
    ignoreErrors([&] { wireSelection(); });
    ignoreErrors([&] { wireViewMenu(); });
    ignoreErrors([&] { wireImageMenu(); });
    ignoreErrors([&] {
        mclsCurrPicInfo = std::make_unique<clsPictureInfo>();
        connect(mclsCurrPicInfo.get(), &clsPictureInfo::PictureInfo, this,
                &frmBatchStudio::mclsCurrPicInfo_PictureInfo);
        // Inside the class the plain name means the member function clsImageEditor(), so the type
        // needs the leading "::". A factory may return null; the window then loads without an
        // engine.
        mclsImageEditor = engineFactory() ? engineFactory()() : std::make_unique<::clsImageEditor>();
        if (!mclsImageEditor)
            return;
        ::clsImageEditor *engine = mclsImageEditor.get();
        // Connected before InitEditor below, so that signals raised during initialisation already
        // reach the window.
        connect(engine, &::clsImageEditor::EditComplete, this, &frmBatchStudio::mclsImageEditor_EditComplete);
        connect(engine, &::clsImageEditor::SettingChange, this, &frmBatchStudio::mclsImageEditor_SettingChange);
        connect(engine, &::clsImageEditor::ZoomResult, this, &frmBatchStudio::mclsImageEditor_ZoomResult);
        connect(engine, &::clsImageEditor::EndCroppingAndResizingComplete, this,
                &frmBatchStudio::mclsImageEditor_EndCroppingAndResizingComplete);
        connect(engine, &::clsImageEditor::ErrInManualSizeChange, this,
                &frmBatchStudio::mclsImageEditor_ErrInManualSizeChange);
    });
    ignoreErrors([&] {
        if (!mclsImageEditor)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No image engine"_s);
        // The engine is handed the window's own controls, which is why it has to be released while
        // they still exist.
        mclsImageEditor->InitEditor(this, m_imxPrimaryImage, m_imxThumbNail, m_imxImageCache, m_SelectionCtl1,
                                    m_clsOptions);
        // The engine's launchers open the real dialogs, owned by the window.
        installEngineDialogs(*mclsImageEditor, this);
        mclsImageEditor->SetPictureInfo(mclsCurrPicInfo.get());
    });
    m_CurrImage = nullptr;
    ignoreErrors([&] {
        if (m_clsOptions)
            m_ctlBatchSettings->setclsOptions(*m_clsOptions);
    });
    ignoreErrors([&] {
        // The panes take their places in the window's designed size before the splitter reads them.
        if (layout())
            layout()->activate();
        Form_Resize();
        m_splitter = std::make_unique<clsSplit>();
        // The splitter is given twips, not pixels. The same width serves as initial and as maximum
        // size, so it must be read after the layout has settled.
        const float panelWidth = float(Twips::fromPixelsX(m_ctlBatchSettings->width()));
        m_splitter->setInitFixedSize(panelWidth);
        m_splitter->setMaxSizeOption(ManualModeMaxSE);
        m_splitter->setMaxSize(panelWidth);
        m_splitter->Create(picViewPort, m_ctlBatchSettings, true, 4, true, ManualResize_ops, 50, nullptr,
                           false, false, true);
    });
    // Without preferences, scroll action 1 is chosen.
    ignoreErrors([&] { mnuViewPortScrollActionOpt_Click(m_Preferences ? m_Preferences->ScrollActionViewPort() : 1); });
    ignoreErrors([&] {
        modSubMain::InitZoomLevels();
        // Menu items 3 to 11 show zoom levels 0 to 8, so item 3 reads ZoomLevels.at(0). Numbers
        // are padded to four characters before the mnemonic: 50 becomes two spaces and "&50%", 100
        // one space and "&100%".
        for (qint16 i = 3; i <= 11; ++i) {
            const QString number = QString::number(ZoomLevels.at(i - 3));
            Item(u"mnuViewZoomOpt_"_s + QString::number(i))
                ->setText(QString(4 - number.size(), u' ') + u'&' + number + u'%');
        }
    });
    ignoreErrors([&] { ApplyDefaultZoom(); });
    // No batch is open yet, so the batch commands start disabled.
    ignoreErrors([&] { EnableBatchUI(nullptr); });
    ignoreErrors([&] { ZxMiscCtlsV3::App::setHelpFile(modSubMain::HelpFilePath()); });
    ignoreErrors([] { QCoreApplication::processEvents(); });
}

void frmBatchStudio::Form_Activate()
{
    if (!FirstActivation)
        return;
    // Cleared first, since the events run next may bring another activation.
    FirstActivation = false;
    QCoreApplication::processEvents();
}

bool frmBatchStudio::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate)
        ignoreErrors([&] { Form_Activate(); });
    return QMainWindow::event(e);
}

bool frmBatchStudio::Form_QueryUnload()
{
    // A batch or print run has the input off and works on the batch: a close that arrives while it
    // lets window events run would ask its questions in the middle of the run and release the batch
    // under it. The run's own Cancel ends it; the window stays.
    if (!m_UIEnabled)
        return false;
    // Stays False when the question throws, so an error keeps the window and its batch open.
    bool goOn = false;
    ignoreErrors([&] {
        QString action = u"exit"_s;
        goOn = ConfirmLeaveBatch(action);
    });
    if (!goOn)
        return false;
    // Reset, or a backup that throws would inherit the True of the first question and let the
    // close go on.
    goOn = false;
    ignoreErrors([&] {
        QString title;
        goOn = BackupBatch(BackupOnExit, title);
    });
    if (!goOn)
        return false;

    m_releaseLog.clear();
    // The name is logged even when its step threw: the log tells the order, not the success.
    auto release = [&](const QString &what, auto &&step) {
        ignoreErrors(step);
        m_releaseLog << what;
    };
    // Goes before clsBatch, which owns the image it points to.
    release(u"CurrImage"_s, [&] { m_CurrImage = nullptr; });
    release(u"Preferences"_s, [&] { m_Preferences.reset(); });
    release(u"clsBatch"_s, [&] { m_clsBatch.reset(); });
    release(u"mclsCurrPicInfo"_s, [&] { mclsCurrPicInfo.reset(); });
    release(u"Splitter"_s, [&] { m_splitter.reset(); });
    release(u"PrintOptions"_s, [&] { m_PrintOptions.reset(); });
    release(u"mfrmBatchFileList"_s, [&] {
        if (mfrmBatchFileList)
            mfrmBatchFileList->close();
        mfrmBatchFileList = nullptr;
    });
    // If ReleaseEditor throws, the reset is skipped and the engine remains; the destructor then
    // tries the release again.
    release(u"mclsImageEditor"_s, [&] {
        if (mclsImageEditor)
            mclsImageEditor->ReleaseEditor();
        mclsImageEditor.reset();
    });
    return true;
}

void frmBatchStudio::closeEvent(QCloseEvent *e)
{
    if (Form_QueryUnload())
        e->accept();
    else
        e->ignore();
}

bool frmBatchStudio::UIEnabled() const
{
    return m_UIEnabled;
}

clsBatch *frmBatchStudio::clsBatch() const
{
    return m_clsBatch.get();
}

abiBatchFolders *frmBatchStudio::OpenBatchFolders() const
{
    return m_clsBatch.get();
}

void frmBatchStudio::setClsBatch(std::unique_ptr<class clsBatch> batch)
{
    // The current image belongs to the batch that goes.
    m_CurrImage = nullptr;
    // The assignment destroys the previous batch, so pointers to it or its images end here.
    m_clsBatch = std::move(batch);
}

clsImageEditor *frmBatchStudio::clsImageEditor() const
{
    return mclsImageEditor.get();
}

abiImage *frmBatchStudio::CurrImage() const
{
    return m_CurrImage;
}

::ctlBatchSettings *frmBatchStudio::ctlBatchSettings() const
{
    return m_ctlBatchSettings.data();
}

void frmBatchStudio::Form_MouseDown(qint16 Button, qint16 Shift, float X, float Y)
{
    if (m_splitter)
        m_splitter->Splitter_MouseDown(Button, Shift, X, Y);
}

void frmBatchStudio::Form_MouseMove(qint16 Button, qint16 Shift, float X, float Y)
{
    // Moves are held back during What's This mode, while button presses and releases still pass.
    if (m_splitter && !m_whatsThis)
        m_splitter->Splitter_MouseMove(Button, Shift, X, Y);
}

void frmBatchStudio::Form_MouseUp(qint16 Button, qint16 Shift, float X, float Y)
{
    if (m_splitter)
        m_splitter->Splitter_MouseUp(Button, Shift, X, Y);
    // Button 1 is the left one; the flag is cleared even without a splitter.
    if (Button == 1)
        m_LeftButtonDown = false;
}

// Blocks until the user leaves What's This mode, though window events keep running. Without the
// help file it only shows a message and never enters the mode.
void frmBatchStudio::ctlBatchSettings_WhatsThisMode()
{
    ignoreErrors([&] { picViewPort->setFocus(); });
    const QString helpFile = modSubMain::HelpFilePath();
    if (!clsFileTool::FileExists(helpFile)) {
        ignoreErrors([&] {
            MessageBoxService::msgBox(u"Can't find help file. "_s + helpFile, MsgBox::vbOKOnly,
                                      SettingsStore::programTitle());
        });
        return;
    }
    // Points the help at the What's This text inside the help file; the plain path is put back at
    // the end.
    ZxMiscCtlsV3::App::setHelpFile(helpFile + u"::/batchsetswhatsthishelp.txt"_s);
    m_whatsThis = true;
    ignoreErrors([&] {
        QWhatsThis::enterWhatsThisMode();
        QEventLoop loop;
        QTimer poll;
        // The nested loop ends by polling: every 20 ms it checks whether the mode is still on.
        connect(&poll, &QTimer::timeout, &loop, [&] {
            if (!QWhatsThis::inWhatsThisMode())
                loop.quit();
        });
        poll.start(20);
        loop.exec();
    });
    // Outside ignoreErrors, so the flag and the help path are restored even when a step above
    // failed.
    m_whatsThis = false;
    ZxMiscCtlsV3::App::setHelpFile(helpFile);
}

// False without an engine, as before the load or after the close.
bool frmBatchStudio::bitmapDirty() const
{
    return mclsImageEditor && mclsImageEditor->GetBitmapDirty();
}

void frmBatchStudio::setPeekEnabled(bool bEnabled)
{
    if (m_ctlBatchSettings)
        m_ctlBatchSettings->setPeekEnabled(bEnabled);
}

// The button is released whether or not the operation succeeded; the result is not looked at.
void frmBatchStudio::mclsImageEditor_EndCroppingAndResizingComplete(bool)
{
    Button(u"Resize"_s)->setChecked(false);
}

// The cast is unchecked: the application's main form must be a frmBatchStudio. A null main form
// stays null.
frmBatchStudio *MainWindow()
{
    return gApp ? static_cast<frmBatchStudio *>(gApp->MainForm()) : nullptr;
}
