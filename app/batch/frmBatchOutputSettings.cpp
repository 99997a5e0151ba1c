/*
 * Runs the modal dialog that edits how a batch's output files are named and placed, and works out
 * the folders the output and thumbnails go to. ShowOutputSettings borrows the batch and its
 * settings, may skip the dialog when the preferences allow it, and otherwise fills the controls
 * and runs the event loop. OK checks the controls, copies them to the settings and preferences,
 * and only then resolves the folders, because that step reads the settings and not the controls.
 * The borrowed pointers are valid only until queryClose agrees to close, and mCancelled carries
 * the outcome back to the caller.
 */
#include "app/batch/frmBatchOutputSettings.h"

#include <QApplication>
#include <QLocale>
#include <cmath>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolButton>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/FileIdentity.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/clsImages.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/VolumeTable.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// N is deduced from the array, and the list keeps the array's order, so the index handed back can
// be cast to the setting's enum.
template <size_t N> qint16 selected(QRadioButton *const (&arr)[N])
{
    QObjectList l;
    for (QRadioButton *b : arr)
        l << b;
    return clsUtilityTool::GetSelOpt(l, true, 0, false);
}

// A button's position in its array is the enum value it stands for, so reordering an array changes
// the meaning of stored settings. A value outside the array changes nothing: with three buttons,
// -1 and 3 both leave the present choice.
template <size_t N> void select(QRadioButton *const (&arr)[N], qint32 i)
{
    if (i >= 0 && i < qint32(N))
        arr[i]->setChecked(true);
}

// The folder's cleaned absolute path as the file system resolves it ("" when it cannot).
QString realPath(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QString() : QDir::cleanPath(canonical);
}

// The added slash keeps siblings apart: "/a/pics/x" is below "/a/pics", but "/a/pics2" is not. An
// empty path on either side gives false, so two unresolved paths do not count as equal.
bool isAtOrBelow(const QString &path, const QString &folder)
{
    return !path.isEmpty() && !folder.isEmpty() && (path == folder || path.startsWith(folder + u'/'));
}

} // namespace

frmBatchOutputSettings::frmBatchOutputSettings(QWidget *parent)
    : QDialog(parent ? parent : (gApp && gApp->MainForm() ? gApp->MainForm()->Window() : nullptr))
{
    setObjectName(u"frmBatchOutputSettings"_s);
    setWindowTitle(u"Batch Output Settings"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    m_HelpContextID = 1300;
    // The pages come first because the event filters below are installed only on children that
    // exist by then; a widget added later needs its own filter.
    buildPages();
    connectFields();
    // Each click runs inside ignoreErrors because an exception must not leave a slot and travel
    // through Qt's event loop.
    connect(cmdOk, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdOk_Click(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdCancel_Click(); }); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdApply_Click(); }); });
    connect(cmdSaveAsDefault, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdSaveAsDefault_Click(); }); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ignoreErrors([&] { ShowHelp(); }); });
    // F1 reaches the window first, from whichever field has the focus.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    ShowSaveModeOptions(chkShowAllSaveModeOptions->isChecked());
    ArrangeTabFrames();
}

frmBatchOutputSettings::~frmBatchOutputSettings() = default;

// Returns true when the user accepted or when the dialog was skipped. OutputSettings must outlive
// the call, since only its address is kept. In the default mode the dialog is not skipped and no
// folders are resolved.
bool frmBatchOutputSettings::ShowOutputSettings(clsBatch *Batch, clsBatchOutputSets &OutputSettings,
                                                const QString &InputFolder, bool bDefaultSettingMode,
                                                const QString &sCaption)
{
    m_Batch = Batch;
    m_InputFolder = InputFolder;
    DefaultSettingMode = bDefaultSettingMode;
    mShowAllOptions = DefaultSettingMode;
    m_Settings = &OutputSettings;
    ignoreErrors([&] { m_Settings->GetSettings(); });
    // Starting from ShowEveryTime_ops means that the dialog appears if the preference can't be
    // read.
    EBatchOutputDialogConstants dialogOpt = ShowEveryTime_ops;
    ignoreErrors([&] {
        m_Prefs = gApp->clsOptions().Preferences();
        m_Prefs->GetSettings();
        dialogOpt = m_Prefs->BatchOutputDialog();
    });
    bool showAll = true;
    showAll = m_Prefs->AlwaysShowAllOutputOpts();
    if (showAll)
        mShowAllOptions = true;

    if (!DefaultSettingMode) {
        bool skip = false;
        ignoreErrors([&] {
            // The mode is asked for this batch, not as stored, because a batch of one may be
            // manual by rule. The dialog is then skipped for a manual batch under
            // ShowForAutoModeOnly_ops, or for an automatic one without a specified folder under
            // ShowForSpecifyFolderOnly_ops.
            const EOutFolderSaveMode mode = m_Settings->OutFolderSaveMode(m_Batch);
            skip = (dialogOpt == ShowForAutoModeOnly_ops && mode == ManualSave_ops)
                   || (dialogOpt == ShowForSpecifyFolderOnly_ops && mode == AutoSave_ops
                       && m_Settings->OutFolderOpt() != Specify_ops);
        });
        // The quiet attempt shows no dialog of its own; if it fails, control falls through to the
        // full dialog, where the user can choose another folder. On success the borrowed pointers
        // are dropped here, as queryClose does not run on this path.
        if (skip && ResolveOutputFolders(true)) {
            mCancelled = false;
            m_Batch = nullptr;
            m_Settings = nullptr;
            return true;
        }
    }
    if (!sCaption.isEmpty())
        setWindowTitle(sCaption);
    // In the default mode Apply and OK already save the settings as the defaults, so the button
    // would add nothing.
    cmdSaveAsDefault->setVisible(!DefaultSettingMode);
    ignoreErrors([&] { SettingsToControls(); });
    ignoreErrors([&] {
        if (parentWidget() && parentWidget()->isVisible())
            move(parentWidget()->geometry().center() - rect().center());
        else
            DialogLayout::centreOnScreen(this);
    });
    exec();
    // Lets pending events, such as repaints of what the dialog covered, run before the caller goes
    // on.
    QCoreApplication::processEvents();
    return !mCancelled;
}

void frmBatchOutputSettings::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    ignoreErrors([&] { ApplyViewMode(); });
    // Comes after ApplyViewMode, so that a change signal raised while the controls are filled or
    // arranged does not leave Apply enabled.
    cmdApply->setEnabled(false);
}

bool frmBatchOutputSettings::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        ignoreErrors([&] { ApplyViewMode(); });
        cmdApply->setEnabled(false);
    }
    return QDialog::event(e);
}

// ApplyChanges disables the button but leaves mDirty set, so the notice in queryClose still
// appears when the user presses Apply first and OK afterwards.
void frmBatchOutputSettings::MarkDirty()
{
    mDirty = true;
    cmdApply->setEnabled(true);
}

void frmBatchOutputSettings::ShowHelp()
{
    // The tab number is added to the base topic, so mCurTab 2 opens topic 1302.
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), 1300 + mCurTab);
}

// Sets m_OutPutFolder and m_TNOutPutFolder and may create folders on disk. After a false result
// the two members may be only partly updated, so they must not be used.
bool frmBatchOutputSettings::ResolveOutputFolders(bool bQuiet)
{
    // There is no return between this line and the reset at the end, and exceptions are caught, so
    // the pointer is restored on every path.
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    // Stays false if no branch below matches the folder option, which makes an unknown value a
    // failure.
    bool ok = false;
    try {
        if (!bQuiet)
            TabStrip1->setCurrentIndex(0);
        clsVisiFileTool &vft = clsVisiFileTool::instance();
        const bool prompt = m_Settings->OutFolderPromptBeforeOverWrite();
        const EOutFolderSaveMode mode = m_Settings->OutFolderSaveMode(m_Batch);
        const QString noCaption;
        if (mode == ManualSave_ops) {
            // A stored folder comes back as it was stored; names are joined to it, so it must end in
            // one "/" and not depend on the current folder.
            m_OutPutFolder = clsFileTool::PreparePath(QFileInfo(gApp->MRUOutputFolder()).absoluteFilePath());
            // Manual mode neither creates nor checks the folder here.
            ok = true;
        } else if (m_Settings->OutFolderOpt() == Specify_ops) {
            m_OutPutFolder = clsFileTool::PreparePath(m_Settings->OutFolderSpecified());
            ok = vft.CreateFolderEx(m_OutPutFolder, {}, nullptr, false, true, true, bQuiet, noCaption);
        } else if (m_Settings->OutFolderOpt() == SameAsInputFolder_ops) {
            m_OutPutFolder = clsFileTool::PreparePath(m_InputFolder);
            ok = vft.ShowDeviceErrors(m_OutPutFolder, windowTitle(), bQuiet, true);
        } else if (m_Settings->OutFolderOpt() == CreateOutSubFolder_ops) {
            if (m_Settings->OutFolderOverWriteMode() == NoOverWriteUseSeqNum_ops) {
                // CreateFolderExx chooses the folder's final name, so the path must be taken from
                // its result; an empty one means failure.
                m_OutPutFolder = clsFileTool::PreparePath(vft.CreateFolderExx(m_InputFolder, gApp->OutputSubFolder(),
                                                                              nullptr, false, true, false, bQuiet,
                                                                              noCaption));
                ok = !m_OutPutFolder.trimmed().isEmpty();
            } else {
                // Here the name is fixed, so the folder may already exist and must pass
                // overWriteSubFolder.
                m_OutPutFolder = clsFileTool::PreparePath(clsFileTool::PreparePath(m_InputFolder) + gApp->OutputSubFolder());
                ok = overWriteSubFolder(m_OutPutFolder, prompt, bQuiet);
            }
        }
        // The thumbnail folder is derived from the output folder, so it is settled only once that
        // one is good. Manual mode uses one folder for both, whatever the thumbnail option says.
        if (ok) {
            if (mode == ManualSave_ops || m_Settings->TNFolderOpt() == SameAsOutFolder_ops) {
                m_TNOutPutFolder = m_OutPutFolder;
            } else if (m_Settings->TNFolderOverWriteMode() == NoOverWriteUseSeqNum_ops) {
                m_TNOutPutFolder = clsFileTool::PreparePath(vft.CreateFolderExx(
                    m_OutPutFolder, gApp->ThumbNailSubFolder(), nullptr, false, true, false, bQuiet, noCaption));
                ok = !m_TNOutPutFolder.trimmed().isEmpty();
            } else {
                // m_OutPutFolder already ends in a slash: "/out/" and a subfolder "small" give
                // "/out/small/".
                m_TNOutPutFolder = m_OutPutFolder + gApp->ThumbNailSubFolder() + u'/';
                ok = overWriteSubFolder(m_TNOutPutFolder, prompt, bQuiet);
            }
        }
    } catch (...) {
        ok = false;
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    return ok;
}

// The check must come before CreateFolderEx, which is called here to replace an existing folder.
bool frmBatchOutputSettings::overWriteSubFolder(const QString &folder, bool bPrompt, bool bQuiet)
{
    if (!mayOverWrite(folder, bQuiet))
        return false;
    return clsVisiFileTool::instance().CreateFolderEx(folder, {}, this, true, bPrompt, false, bQuiet, QString());
}

// Answers whether an existing folder may be replaced. It refuses links, mount points and folders
// that hold the batch's input; a path where nothing exists passes.
bool frmBatchOutputSettings::mayOverWrite(const QString &folder, bool bQuiet)
{
    // Dropping the trailing slash makes QFileInfo look at a link itself instead of its target, and
    // lets the path be compared with a mount point.
    const QString plain = QDir::cleanPath(folder);
    const QFileInfo fi(plain);
    // exists() follows links, so a link with a missing target counts as absent; the second test
    // keeps it from passing here.
    if (!fi.exists() && !fi.isSymLink())
        return true;
    QString reason;
    VolumeTable::Volume volume;
    if (fi.isSymLink()) {
        reason = u"it is a link to another folder."_s;
    } else if (VolumeTable::volumeOf(plain, volume) == 0 && QDir::cleanPath(volume.mountPoint) == plain) {
        reason = u"it is the mount point of a volume."_s;
    } else {
        const QString real = realPath(plain);
        // The pictures are listed as well as the folder, because a picture may resolve to a place
        // outside it, for instance through a link.
        QStringList inputs{realPath(m_InputFolder)};
        ignoreErrors([&] {
            if (!m_Batch)
                return;
            clsImages &images = m_Batch->Images();
            // Items count from 1. The counter is wider than the qint16 index so that it can step
            // past 32,767 and end the loop.
            for (qint32 n = 1; n <= images.Count(); ++n)
                if (abiImage *img = images.Item(qint16(n)))
                    inputs << realPath(img->InputFName(m_Batch->InputFolder()));
        });
        // Only folders at or above an input are refused: for input "/p/in", replacing "/p" is
        // refused but "/p/in/out" is allowed. When the folder's real path can't be found, file
        // identity decides instead.
        for (const QString &in : inputs)
            if (isAtOrBelow(in, real) || (real.isEmpty() && FileIdentity::isSameFile(in, plain))) {
                reason = u"it holds the input folder or input pictures of the batch."_s;
                break;
            }
    }
    if (reason.isEmpty())
        return true;
    // Quiet mode drops only the message; the refusal stands.
    if (!bQuiet)
        MessageBoxService::msgBox(u"The folder '"_s + folder + u"' can not be over-written, "_s + reason,
                                  MsgBox::vbCritical, windowTitle(), {}, 0, this);
    return false;
}

// Nothing is stored unless every check passes. Outside the default mode the settings change only
// in memory, while the preferences are saved in both modes.
bool frmBatchOutputSettings::ApplyChanges()
{
    if (!ValidateAll())
        return false;
    ControlsToSettings();
    if (DefaultSettingMode)
        ignoreErrors([&] { m_Settings->SaveSettings(); });
    ControlsToPreferences();
    cmdApply->setEnabled(false);
    return true;
}

// Relies on ApplyChanges having validated the controls just before, since it makes no checks
// itself.
void frmBatchOutputSettings::SaveAsDefault()
{
    ControlsToSettings();
    ignoreErrors([&] { m_Settings->SaveSettings(); });
    ControlsToPreferences();
}

void frmBatchOutputSettings::SettingsToControls()
{
    clsBatchOutputSets &s = *m_Settings;
    StepRunner steps;
    steps.run([&] { select(optFileOverWriteMode, s.FileOverWriteMode()); });
    steps.run([&] { chkOutFolderPromptBeforeOverWrite->setChecked(s.OutFolderPromptBeforeOverWrite()); });
    steps.run([&] { chkMoveNextAfterSave->setChecked(s.MoveNextAfterSave()); });
    steps.run([&] { txtOutFNameAutoNumId->setText(s.OutFNameAutoNumId()); });
    steps.run([&] { select(optOutFNameAutoNumIdPosOpt, s.OutFNameAutoNumIdPosOpt()); });
    steps.run([&] { txtOutFNameAutoNumStartNo->setText(QString::number(s.OutFNameAutoNumStartNo())); });
    steps.run([&] { txtOutFNameId->setText(s.OutFNameId()); });
    steps.run([&] { select(optOutFNameIdPosOpt, s.OutFNameIdPosOpt()); });
    steps.run([&] { select(optOutFNameOpt, s.OutFNameOpt()); });
    steps.run([&] { select(optOutFolderOpt, s.OutFolderOpt()); });
    steps.run([&] { select(optOutFolderOverWriteMode, s.OutFolderOverWriteMode()); });
    steps.run([&] {
        // Remembers that the mode shown comes from the batch-of-one rule: stored automatic but
        // shown manual sets the flag. ControlsToSettings needs it to tell that from a choice by
        // the user.
        m_saveModeByRule = s.OutFolderSaveMode(m_Batch) != s.OutFolderSaveMode();
        select(optOutFolderSaveMode, s.OutFolderSaveMode(m_Batch));
    });
    steps.run([&] { txtOutFolderSpecified->setText(s.OutFolderSpecified()); });
    steps.run([&] { txtTNFNameId->setText(s.TNFNameId()); });
    steps.run([&] { select(optTNFNameIdPosOpt, s.TNFNameIdPosOpt()); });
    steps.run([&] { select(optTNFolderOpt, s.TNFolderOpt()); });
    steps.run([&] { select(optTNFolderOverWriteMode, s.TNFolderOverWriteMode()); });
    steps.run([&] { chkUseOrigFNameIfPossible->setChecked(s.UseOrigFNameIfPossible()); });
    steps.run([&] { chkManualSaveBatchesOfOne->setChecked(s.ManualSaveBatchesOfOne()); });
    // Must follow the step above, as it reads the box's new state.
    steps.run([&] { lblManualSaveBatchesOfOne->setVisible(chkManualSaveBatchesOfOne->isChecked()); });
    PreferencesToControls();
}

void frmBatchOutputSettings::PreferencesToControls()
{
    if (!m_Prefs)
        return;
    StepRunner steps;
    steps.run([&] { select(optBatchOutputDialogDisplay, m_Prefs->BatchOutputDialog()); });
    steps.run([&] { chkEnableBatchBackups->setChecked(m_Prefs->EnableBatchBackups()); });
    steps.run([&] { chkEnableBatchLogging->setChecked(m_Prefs->EnableBatchLogging()); });
    steps.run([&] { chkShowAllSaveModeOptions->setChecked(m_Prefs->ShowAllSaveModeOptions()); });
    steps.run([&] { chkAlwaysShowAllOutputOpts->setChecked(m_Prefs->AlwaysShowAllOutputOpts()); });
}

void frmBatchOutputSettings::ControlsToSettings()
{
    clsBatchOutputSets &s = *m_Settings;
    s.setFileOverWriteMode(EOverWriteModeConstants(selected(optFileOverWriteMode)));
    s.setMoveNextAfterSave(chkMoveNextAfterSave->isChecked());
    s.setOutFolderPromptBeforeOverWrite(chkOutFolderPromptBeforeOverWrite->isChecked());
    s.setOutFNameAutoNumId(txtOutFNameAutoNumId->text());
    s.setOutFNameAutoNumIdPosOpt(EFNameIdPosOptConstants(selected(optOutFNameAutoNumIdPosOpt)));
    // The text passed the start-number check; a fraction goes to the nearest whole number, halves to even.
    s.setOutFNameAutoNumStartNo(qint32(std::nearbyint(QLocale().toDouble(txtOutFNameAutoNumStartNo->text()))));
    s.setOutFNameId(txtOutFNameId->text());
    s.setOutFNameIdPosOpt(EFNameIdPosOptConstants(selected(optOutFNameIdPosOpt)));
    s.setOutFNameOpt(EFNameOptConstants(selected(optOutFNameOpt)));
    s.setOutFolderOpt(EOutFolderOptConstants(selected(optOutFolderOpt)));
    s.setOutFolderOverWriteMode(EOverWriteModeConstants(selected(optOutFolderOverWriteMode)));
    // A batch of one is shown in the manual mode its rule gives; that is no choice of the user's, and
    // Save As Default would otherwise make every later batch manual.
    EOutFolderSaveMode mode = EOutFolderSaveMode(selected(optOutFolderSaveMode));
    // For a one-image batch stored as automatic, the manual mode shown is swapped back to
    // automatic. If the user picks automatic, that passes through unchanged. The stored mode stays
    // the same, so a second run from SaveAsDefault gives the same result.
    if (mode == ManualSave_ops && m_saveModeByRule)
        mode = s.OutFolderSaveMode();
    s.setOutFolderSaveMode(mode);
    s.setOutFolderSpecified(txtOutFolderSpecified->text());
    s.setTNFNameId(txtTNFNameId->text());
    s.setTNFNameIdPosOpt(EFNameIdPosOptConstants(selected(optTNFNameIdPosOpt)));
    s.setTNFolderOpt(ETNFolderOptConstants(selected(optTNFolderOpt)));
    s.setTNFolderOverWriteMode(EOverWriteModeConstants(selected(optTNFolderOverWriteMode)));
    s.setUseOrigFNameIfPossible(chkUseOrigFNameIfPossible->isChecked());
    s.setManualSaveBatchesOfOne(chkManualSaveBatchesOfOne->isChecked());
}

// The two hidden boxes are not written back: their gated reads answer False while the temporary data
// folder is unusable, which would store False over the user's choice.
void frmBatchOutputSettings::ControlsToPreferences()
{
    if (!m_Prefs)
        return;
    StepRunner steps;
    steps.run([&] { m_Prefs->setBatchOutputDialog(EBatchOutputDialogConstants(selected(optBatchOutputDialogDisplay))); });
    steps.run([&] { m_Prefs->setShowAllSaveModeOptions(chkShowAllSaveModeOptions->isChecked()); });
    steps.run([&] { m_Prefs->setAlwaysShowAllOutputOpts(chkAlwaysShowAllOutputOpts->isChecked()); });
    // Must be the last step, so that the values set above are the ones saved.
    steps.run([&] { m_Prefs->SaveSettings(); });
}

void frmBatchOutputSettings::cmdApply_Click()
{
    ApplyChanges();
}

// If the folders can't be resolved the dialog stays open for another try, with the changes already
// applied to the settings.
void frmBatchOutputSettings::cmdOk_Click()
{
    if (!ApplyChanges())
        return;
    if (DefaultSettingMode || ResolveOutputFolders(false)) {
        // Set before queryClose, which uses it to decide what to ask.
        mCancelled = false;
        if (queryClose())
            done(QDialog::Accepted);
    }
}

// Settings already taken over by Apply are not rolled back. If the user declines to cancel, the
// dialog stays open and mCancelled stays true until OK clears it.
void frmBatchOutputSettings::cmdCancel_Click()
{
    mCancelled = true;
    if (queryClose())
        done(QDialog::Rejected);
}

void frmBatchOutputSettings::cmdSaveAsDefault_Click()
{
    if (ApplyChanges())
        SaveAsDefault();
}

// Escape arrives here in a QDialog, so it is sent through the same question as the Cancel button.
void frmBatchOutputSettings::reject()
{
    ignoreErrors([&] { cmdCancel_Click(); });
}

void frmBatchOutputSettings::closeEvent(QCloseEvent *e)
{
    if (!isVisible()) {
        QDialog::closeEvent(e);
        return;
    }
    // The event is refused so that done() alone ends the dialog; the base handler would call
    // reject() and ask the question again.
    e->ignore();
    mCancelled = true;
    if (queryClose())
        done(QDialog::Rejected);
}

// The last step before closing; it returns false only when the user declines to cancel the batch.
// In the default mode it can show a notice but does not block. Once it returns true, m_Batch and
// m_Settings are null and must not be used.
bool frmBatchOutputSettings::queryClose()
{
    if (DefaultSettingMode) {
        ignoreErrors([&] {
            // The notice needs an open batch, an accepted dialog and a change; otherwise there is
            // nothing to explain.
            if (gApp && gApp->MainForm() && gApp->MainForm()->clsBatch() && !mCancelled && mDirty)
                MessageBoxService::msgBox(u"Output setting changes can not be made to an open batch. Your \n"
                                          "changes will be applied to the next batch you open."_s,
                                          MsgBox::vbInformation | MsgBox::vbOKOnly, windowTitle(), {}, 0, this);
        });
    } else if (mCancelled) {
        const qint32 answer = MessageBoxService::msgBox(
            u"This will cancel opening the batch.\n\nDo you want to continue anyway?"_s,
            MsgBox::vbExclamation | MsgBox::vbYesNo | MsgBox::vbDefaultButton1, windowTitle(), {}, 0, this);
        if (answer != MsgBox::vbYes)
            return false;
    }
    m_Batch = nullptr;
    m_Settings = nullptr;
    return true;
}
