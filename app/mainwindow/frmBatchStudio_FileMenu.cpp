/*
 * Connects the File, Edit Find and settings panel commands to their handlers and keeps the enabled
 * state of their items up to date. Menu states are computed as a menu opens, while commands that a
 * shortcut can reach test their conditions again when they run. The handlers work on the open
 * batch, the current image and the settings panel, which the window holds as members. Most steps
 * are wrapped one by one in ignoreErrors, so a failing step does not keep the later ones from
 * running.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <algorithm>
#include <QCoreApplication>
#include <QMenu>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/model/abiImage.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "filedialogs/EditName.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// The File > Batch Execute items that run a command (the others are separators).
constexpr qint16 executeOptions[] = {0, 2, 3, 5, 7};

} // namespace

void frmBatchStudio::wireFileMenu()
{
    // Qt does not support exceptions leaving a slot, so every handler connected through this
    // helper is wrapped. The handler is captured by copy because it runs long after this function
    // has returned.
    auto on = [this](const char *name, auto &&handler) {
        connect(Item(QString::fromLatin1(name)), &QAction::triggered, this,
                [this, handler] { ignoreErrors([&] { handler(); }); });
    };
    // aboutToShow is emitted before the menu appears, so the items are drawn with the states set
    // by these two methods.
    connect(Menu(u"mnuFile"_s), &QMenu::aboutToShow, this, &frmBatchStudio::mnuFile_Click);
    connect(Menu(u"mnuEditFind"_s), &QMenu::aboutToShow, this, &frmBatchStudio::mnuEditFind_Click);
    on("mnuFileOpenBatch", [this] { OpenBatch(); });
    on("mnuFileCloseBatch", [this] { CloseBatch(); });
    // Each connection keeps its own copy of the option number, which also forms the name of the
    // item.
    for (qint16 option : executeOptions)
        connect(Item(u"mnuFileBatchExecuteOpt_"_s + QString::number(option)), &QAction::triggered, this,
                [this, option] {
                    // A shortcut reaches the item without the menu having opened and set its state.
                    ignoreErrors([&] {
                        if (executeOptionAllowed(option))
                            ExecuteBatch(option);
                    });
                });
    on("mnuFileBatchBackupBackup", [this] {
        // Lets waiting events, such as repaints, be handled before the backup begins.
        QCoreApplication::processEvents();
        QString title;
        BackupBatch(BackupCommand, title);
    });
    on("mnuFileBatchBackupRestore", [this] {
        QCoreApplication::processEvents();
        RestoreBatch();
    });
    on("mnuFileRename", [this] { RenameOutput(); });
    on("mnuImageRename", [this] { RenameOutput(); });
    on("mnuFileSaveImage", [this] { SaveImageCommand(); });
    on("mnuFileSaveImageAs", [this] { SaveImageAs(true); });
    on("mnuFileRestoreOriginal", [this] { mnuFileRestoreOriginal_Click(); });
    on("mnuEditUndoUnsaved", [this] { mnuEditUndoUnsaved_Click(); });
    // The items ending in 0 search from the first image, those ending in 1 from the image after
    // the current one.
    on("mnuEditFindErrorOpt_0", [this] { FindImage(false, Errored_reg); });
    on("mnuEditFindErrorOpt_1", [this] { FindImage(true, Errored_reg); });
    on("mnuEditFindUnsavedOpt_0", [this] { FindImage(false, UnSaved_reg); });
    on("mnuEditFindUnsavedOpt_1", [this] { FindImage(true, UnSaved_reg); });

    ::ctlBatchSettings *panel = m_ctlBatchSettings;
    connect(panel, &::ctlBatchSettings::UndoUnsavedChanges, this,
            [this] { ignoreErrors([&] { mnuEditUndoUnsaved_Click(); }); });
    connect(panel, &::ctlBatchSettings::UndoEnabled, this, &frmBatchStudio::ctlBatchSettings_UndoEnabled);
    connect(panel, &::ctlBatchSettings::ResetDefaults, this, &frmBatchStudio::ReloadCurrentImage);
}

// The items whose state depends on more than an open batch are set when the menu opens (also as the
// toolbar's Batch pop-up).
void frmBatchStudio::mnuFile_Click()
{
    ignoreErrors([] { QCoreApplication::processEvents(); });
    // An unfinished crop or resize is ended before the user can pick a command from this menu.
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    class clsBatch *batch = m_clsBatch.get();
    if (!batch) {
        setItemEnabled(u"mnuFileBatchBackupBackup"_s, false);
    } else {
        // ExecuteBatch sets this flag after a run, just before it makes its own backup.
        setItemEnabled(u"mnuFileBatchBackupBackup"_s, batch->BackupPending());
        bool execute = false;
        ignoreErrors([&] {
            // Option 3 has no condition of its own in executeOptionAllowed, so its answer is the
            // part common to all options and serves for the whole submenu.
            execute = executeOptionAllowed(3);
            setItemEnabled(u"mnuFileBatchExecute"_s, execute);
        });
        // Options 3 and 5 need no more than the submenu itself, so only these three are set one by
        // one. With the submenu disabled their states are left as they were.
        if (execute)
            for (qint16 option : {2, 0, 7})
                setItemEnabled(u"mnuFileBatchExecuteOpt_"_s + QString::number(option), executeOptionAllowed(option));
    }
    ignoreErrors([&] {
        // Restoring is offered only while no batch is open and a valid backup file exists.
        setItemEnabled(u"mnuFileBatchBackupRestore"_s,
                       !batch && m_Preferences && clsFileTool::ValidFileExists(m_Preferences->BackupFName()));
    });
    setItemEnabled(u"mnuFileBackupBatch"_s, m_Preferences && m_Preferences->EnableBatchBackups());
}

// Batch Execute needs the automatic save mode and more than one image; Re-execute Previous a current
// image after the first, Execute or Finish an unfinished batch, Display Log a log with something in it.
bool frmBatchStudio::executeOptionAllowed(qint16 option) const
{
    // These conditions come first for every option: with a single image even option 7 is refused.
    // The menu and the shortcut handlers both ask here, so the rule stays in one place.
    class clsBatch *batch = m_clsBatch.get();
    if (!batch || batch->BatchOutputSettings().OutFolderSaveMode(batch) != AutoSave_ops || batch->Images().Count() < 2)
        return false;
    switch (option) {
    case 0: return !batch->IsFinished();
    // At image 1 there is nothing before the current one; ExecuteBatch would compute a range
    // ending at 0.
    case 2: return batch->Images().ImageNo() > 1;
    case 7: return m_Preferences && clsFileTool::ValidFileExists(m_Preferences->LogFName());
    default: return true;
    }
}

void frmBatchStudio::mnuEditFind_Click()
{
    // A search needs at least two images, the same limit that FindImage checks for itself.
    const bool e = m_clsBatch && m_clsBatch->Images().Count() > 1;
    for (const char *name :
         {"mnuEditFindErrorOpt_0", "mnuEditFindErrorOpt_1", "mnuEditFindUnsavedOpt_0", "mnuEditFindUnsavedOpt_1"})
        setItemEnabled(QString::fromLatin1(name), e);
}

// The match is shown through NavigateCommand, not NavigateTo, so that leaving an image with unsaved
// changes saves them or offers to, as every other move does.
void frmBatchStudio::FindImage(bool bFromNext, qint16 State)
{
    // The Find submenu's rule, also for the shortcuts that reach its items before it ever opened.
    if (!m_clsBatch || m_clsBatch->Images().Count() < 2)
        return;
    SetSelectionMode(false);
    clsImages &images = m_clsBatch->Images();
    const QString word = State == Errored_reg ? u"errors"_s : u"unsaved images"_s;
    const QString title = u"Find Image"_s;
    // A copy, because the loop clears it once the user agrees to search again from the beginning.
    bool fromNext = bFromNext;
    for (;;) {
        // From image 5 the search starts at 6. On the last image of 10 it starts at 11, so the
        // loop finds nothing and the question below follows at once.
        const qint32 start = fromNext ? std::max(images.ImageNo() + 1, 1) : 1;
        for (qint32 pos = start; pos <= images.Count(); ++pos) {
            abiImage *img = images.Item(qint16(pos));
            bool match = false;
            ignoreErrors([&] {
                // A search for errors also stops at an image whose own state is fine but whose
                // selected thumbnail failed. If reading the state raises an error, match stays
                // false and the search moves on.
                match = img && (img->ImageState() == State || (State == Errored_reg && img->TNErrorIfSel() != 0));
            });
            if (match) {
                NavigateCommand(NavImageNo, qint16(pos));
                return;
            }
        }
        // A pass from the first image has seen the whole batch, so the search ends here. At most
        // two passes are made.
        if (!fromNext) {
            MessageBoxService::msgBox(u"No "_s + word + u" in batch."_s, MsgBox::vbExclamation, title);
            return;
        }
        // The second button, No, is the default, so pressing Enter ends the search.
        if (MessageBoxService::msgBox(u"No "_s + word + u" in region searched.\r\nSearch again from the beginning?"_s,
                                      MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton2, title)
            != MsgBox::vbYes)
            return;
        fromNext = false;
    }
}

void frmBatchStudio::mnuEditUndoUnsaved_Click()
{
    if (MessageBoxService::msgBox(u"Do you want to undo all unsaved changes?\r\n"_s,
                                  MsgBox::vbYesNo | MsgBox::vbExclamation, u"Undo"_s)
        != MsgBox::vbYes)
        return;
    // This is the object the panel is editing, so writing to it below changes what the panel works
    // on.
    abiImageSettings *settings = m_ctlBatchSettings->CurrentSettings();
    if (!m_clsBatch || !settings)
        return;
    clsImages &images = m_clsBatch->Images();
    // The buffered settings are copied back first, then the images drop their changes, and only
    // then is the result applied; applying earlier would use the values being undone.
    ignoreErrors([&] { settings->Equals(images.UndoBufferSettings()); });
    ignoreErrors([&] { images.UndoUnsavedChanges(); });
    ignoreErrors([&] { ApplySettingChange(*settings, 0); });
    // Nothing is left to apply or cancel once the changes are undone.
    m_ctlBatchSettings->setEnableApplyAndCancel(false);
}

// While the window's input is off (a batch run) Undo stays off; turning the input on again asks the
// panel, which reports afresh.
void frmBatchStudio::ctlBatchSettings_UndoEnabled(bool bEnabled)
{
    // Only turning on is held back; a request to turn Undo off passes through at any time.
    if (bEnabled && !m_UIEnabled)
        return;
    // The menu item and the toolbar button run the same command, so they change together.
    setItemEnabled(u"mnuEditUndoUnsaved"_s, bEnabled);
    setButtonEnabled(u"Undo"_s, bEnabled);
}

void frmBatchStudio::mnuFileRestoreOriginal_Click()
{
    qint32 buttons = MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbMsgBoxHelpButton;
    if (clsVisiUtilityTool::instance().HelpMsgbox(
            u"This will Restore the original image and cancel all changes.\r\n\r\nDo you want to continue?"_s,
            buttons, u"Restore Original"_s, modSubMain::HelpFilePath(), 2013)
        != MsgBox::vbYes)
        return;
    if (!m_CurrImage)
        return;
    // The input name is put back before the reload, which would otherwise load the replaced input
    // again.
    m_CurrImage->setInputFName(m_CurrImage->OriginalInputFileName(false), false);
    ignoreErrors([&] { ReloadCurrentImage(0); });
    // The restore counts as a pending change, so the panel offers to apply or cancel it.
    m_ctlBatchSettings->setEnableApplyAndCancel(true);
}

// Type 2 keeps the image's first-time flag, while other types set it. Type 2 on an image that was
// not initialized successfully becomes type 1: a call with 2 then sets the flag and loads with 1.
void frmBatchStudio::ReloadCurrentImage(qint16 SettingsType)
{
    abiImage *img = m_CurrImage;
    if (!img)
        return;
    qint16 source = SettingsType;
    ignoreErrors([&] {
        if (SettingsType == 2 && img->Initialized() != InitSucceeded)
            source = 1;
        if (source != 2)
            img->setFirstTime(true);
    });
    bool refresh = true;
    ignoreErrors([&] { LoadImageIntoEditor(*img, source, refresh); });
}

// Asks for a new output name, renames the file and then records the name on the image; a wanted
// thumbnail follows with a name derived from the new one. Each early end after the first check
// goes through finish, which resets the mouse pointer.
void frmBatchStudio::RenameOutput()
{
    class clsBatch *batch = m_clsBatch.get();
    abiImage *img = m_CurrImage;
    if (!batch || !img)
        return;
    auto finish = [] { ScreenPointer::setMousePointer(ScreenPointer::vbDefault); };
    // In manual save mode the image keeps a full path, otherwise only a file name. If the mode
    // cannot be read, the file name form is used.
    bool manual = false;
    ignoreErrors([&] { manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops; });
    QString oldPath, name, folder;
    ignoreErrors([&] { oldPath = img->OutputFName(); });
    // Without a proposed folder the answer would be taken against whatever folder is current: a
    // batch that cannot name the output (it already said why, or the name cannot be built) ends here.
    bool named = false;
    ignoreErrors([&] {
        batch->GetOutPath(*img, name, folder);
        named = !folder.isEmpty();
    });
    if (!named)
        return finish();
    // Whether the old output is on disk decides how the answer is validated: as the rename of a
    // file or as a new name.
    const bool exists = clsFileTool::FileExists(clsFileTool::parsePath(oldPath).FullPath);
    QString answer;
    ignoreErrors([&] {
        answer = EditName().GetValidName(name, folder, u"Rename Output File"_s, true,
                                         exists ? ValidateRenamezx : ValidateNewNamezx);
    });
    if (answer.isEmpty())
        return finish();
    const TPath_Spec newOut = clsFileTool::parsePath(clsFileTool::PreparePath(folder) + answer);
    // On false nothing is recorded, so the image keeps its old name if the file could not be
    // renamed or the name is unchanged.
    if (!renameOutputFile(oldPath, newOut.FullPath))
        return finish();
    // For folder /out and answer b.jpg, manual mode stores /out/b.jpg and the other modes store
    // b.jpg.
    ignoreErrors([&] { img->setOutputFName(manual ? newOut.FullPath : newOut.FName); });
    ignoreErrors([&] { mclsCurrPicInfo_PictureInfo(*img); });

    const abiImageSettings *settings = img->ImageSettings();
    if (settings && settings->ThumbNail()) {
        QString tnName, tnFolder, outName = newOut.FName, outFolder = newOut.Dir;
        QString oldTN;
        // The new output name and folder are passed in, so the thumbnail name follows the new
        // output name.
        ignoreErrors([&] { batch->GetTNOutPath(*img, tnName, tnFolder, &outName, &outFolder); });
        ignoreErrors([&] { oldTN = img->ThumbnailFName(); });
        const TPath_Spec newTN = clsFileTool::parsePath(clsFileTool::PreparePath(tnFolder) + tnName);
        // An empty name means none could be built, and the thumbnail is left alone. A failure here
        // does not take back the output's rename.
        if (!tnName.isEmpty() && renameOutputFile(oldTN, newTN.FullPath))
            ignoreErrors([&] { img->setThumbnailFName(manual ? newTN.FullPath : newTN.FName); });
    }
    finish();
}

// Names compare exactly: on this file system a change of letter case alone names another file.
bool frmBatchStudio::renameOutputFile(const QString &oldPath, const QString &newPath)
{
    const TPath_Spec oldSpec = clsFileTool::parsePath(oldPath);
    const TPath_Spec newSpec = clsFileTool::parsePath(newPath);
    // An unchanged name returns false, which ends RenameOutput without touching the image.
    if (oldSpec.FName == newSpec.FName)
        return false;
    // With a file on disk the result is that of the rename itself; an exception leaves it false.
    if (clsFileTool::FileExists(oldSpec.FullPath)) {
        bool renamed = false;
        ignoreErrors([&] {
            renamed = clsVisiFileTool::instance().Rename(oldSpec.Dir, oldSpec.FName, newSpec.FName, true, false);
        });
        return renamed;
    }
    // With no file under the old name there is nothing to rename on disk. The bitmap is marked
    // dirty and the save status updated, and true lets the caller record the new name for a later
    // save.
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->MarkBitmapDirty(); });
    if (m_CurrImage)
        ignoreErrors([&] { UpdateSaveStatus(*m_CurrImage, true, true); });
    return true;
}
