/*
 * Decides whether the current image or the whole batch may be left, and writes the current image
 * and its thumbnail. A question answered with Yes leads to the automatic or the manual save; the
 * manual one overwrites an existing output file or turns to SaveImageAs, which gets its target
 * from SaveDialog. Outside a batch save, failed writes end in ReportSaveError. The save functions
 * return true when the caller may go on, which does not prove that a file was written. They work
 * on the image at Images().ImageNo() and write through m_batchShell.
 */
#include "app/mainwindow/BatchOperations.h"

#include <QCoreApplication>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/engine/EngineErrors.h"
#include "filedialogs/FileDialog.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"
#include "app/mainwindow/abiBatchWindow.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsImages.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString crlf = u"\r\n"_s;

QString has(qint32 n)
{
    return n == 1 ? u"image has"_s : u"images have"_s;
}

// An image whose error is not a saving error cannot be saved: the save functions pass it by.
bool cannotBeSaved(const abiImage &img)
{
    return img.ImageError() != 0 && !img.IOErrorSaving();
}

} // namespace

// Returns true when the batch may be left. sAction completes the question "Do you want to ...
// anyway?"; an empty one becomes "continue", in the caller's string too, since it is a reference.
// bProceedAfterFinish is the answer given after an automatic finish that succeeded.
bool BatchOperations::ConfirmLeaveBatch(QString &sAction, bool bProceedAfterFinish)
{
    class clsBatch *batch = m_window.clsBatch();
    if (!batch)
        return true;
    clsImages &images = batch->Images();
    abiImage *cur = images.Item(images.ImageNo());
    if (!cur)
        return true;
    if (sAction.isEmpty())
        sAction = u"continue"_s;
    bool tnError = false;
    const ERegistryState state = batch->ImageState(-1, tnError);
    qint32 saved = 0, total = 0, errored = 0, tnErrored = 0;
    batch->GetCounts(saved, total, errored, tnErrored);
    // The current image is taken out of the counts, because the messages name it separately. E is
    // the number of other images with errors, U that of others neither saved nor errored. With
    // total 10, saved 6, errored 2 and the current image saved, savedOthers is 5, E is 2 and U is
    // 10 - 1 - 5 - 2 = 2.
    const bool C = state == Errored_reg;
    const qint32 savedOthers = saved - (state == Saved_reg ? 1 : 0);
    const qint32 E = errored - (C ? 1 : 0);
    const qint32 U = total - 1 - savedOthers - E;
    bool dirty = false;
    ignoreErrors([&] { dirty = m_batchShell && m_batchShell->GetBitmapDirty(); });
    bool S = false;
    // The current image counts as saved only without an error, without pending changes and with
    // its output file present. If the check throws, S stays false and the image is treated as
    // unsaved.
    ignoreErrors([&] { S = !C && !dirty && clsFileTool::ValidFileExists(cur->OutputFName()); });
    const bool manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops;

    // Nothing is open among the other images and the current one has no error, so at most its own
    // changes are in question.
    if (U == 0 && E == 0 && !C)
        return S ? true : AskSaveChangedImage(!manual, false);

    QString counts;
    ignoreErrors([&] {
        if (m_batchShell)
            counts = m_batchShell->FormatBatchCounts(dirty, true, false);
    });
    const QString anyway = crlf + crlf + u"Do you want to "_s + sAction + u" anyway?"_s;
    // Only errors are left here, so there is nothing to offer to finish. U == 0 with E > 0 and an
    // unsaved current image does not match and goes on to the unfinished message below.
    if (U == 0 && (C || (S && E > 0))) {
        QString text;
        if (C && E == 0)
            text = u"The current image has errored."_s;
        else if (C)
            text = u"The current image and "_s + QString::number(E) + u" other"_s
                + (E == 1 ? u" image"_s : u" images"_s) + u" have errored."_s;
        else
            text = QString::number(E) + u' ' + has(E) + u" errored."_s;
        return MessageBoxService::msgBox(text + anyway, MsgBox::vbYesNo | MsgBox::vbExclamation,
                                         u"Batch Errors   "_s + counts)
            == MsgBox::vbYes;
    }

    const QString NP = u' ' + QString::number(U) + u' ' + has(U) + u" not been processed"_s;
    const QString CU = u" the current image has not been saved"_s;
    const QString CE = u" the current image has errored"_s;
    const QString CA = u" the current image and"_s;
    const QString OE = u' ' + QString::number(E) + u" other "_s + has(E) + u" errored"_s;
    const QString QE = u' ' + QString::number(E) + u' ' + has(E) + u" errored"_s;
    const QString andBreak = u","_s + crlf + u"and"_s;
    QString rest;
    // The first three branches cover U > 0, split by whether the current image is saved, unsaved
    // or errored. U = 3, E = 1 and S true give "3 images have not been processed," and on the next
    // line "and 1 image has errored." With U at 0, the last branch is reached only for an unsaved
    // current image beside other errors, as the returns above took the other cases.
    if (U > 0 && S)
        rest = E == 0 ? NP + u'.' : NP + andBreak + QE + u'.';
    else if (U > 0 && !C)
        rest = E == 0 ? CU + andBreak + NP + u'.' : CU + u","_s + crlf + NP + andBreak + QE + u'.';
    else if (U > 0)
        rest = E > 0 ? NP + andBreak + CA + OE + u'.' : NP + andBreak + CE + u'.';
    else
        rest = CU + andBreak + OE + u'.';
    const QString text = u"The batch is not finished: "_s + rest;
    const QString title = u"Unfinished Batch   "_s + counts;
    // In manual mode the automatic finish is not offered, so the user can only leave or stay.
    if (manual)
        return MessageBoxService::msgBox(text + anyway, MsgBox::vbYesNo | MsgBox::vbExclamation, title) == MsgBox::vbYes;
    switch (MessageBoxService::msgBox(text + crlf + crlf + u"Do you want to automatically finish the batch?"_s,
                                      MsgBox::vbYesNoCancel | MsgBox::vbExclamation, title)) {
    case MsgBox::vbYes:
        // A run that finishes still returns false unless the caller asked to proceed. No leaves
        // the batch unfinished, and Cancel stays in it.
        return ExecuteBatch(0, false) ? bProceedAfterFinish : false;
    case MsgBox::vbNo:
        return true;
    default:
        return false;
    }
}

// Yes passes on the result of the save, so a failed save can keep the user on the image. No
// returns true and drops nothing itself; Cancel returns false.
bool BatchOperations::AskSaveChangedImage(bool bAutoSave, bool bReload)
{
    ignoreErrors([] { QCoreApplication::processEvents(); });
    switch (MessageBoxService::msgBox(u"The current image has changed.\r\n\r\nDo you want to save the changes?"_s,
                                      MsgBox::vbYesNoCancel | MsgBox::vbExclamation, u"Unsaved Image"_s)) {
    case MsgBox::vbYes:
        if (bAutoSave)
            return SaveImageAuto(bReload, false);
        return SaveImageManual(bReload);
    case MsgBox::vbNo:
        return true;
    default:
        return false;
    }
}

// Meant to be called before the current image is left: without a batch, an image that can be saved
// or pending changes, it returns true at once. Manual mode asks the user first, the other modes
// save without a question.
bool BatchOperations::SaveCurrentImageIfNeeded(bool bReload)
{
    const QuietBackupHold hold(*this);
    class clsBatch *batch = m_window.clsBatch();
    if (!batch)
        return true;
    abiImage *cur = batch->Images().Item(batch->Images().ImageNo());
    if (!cur || cannotBeSaved(*cur))
        return true;
    bool dirty = false;
    ignoreErrors([&] { dirty = m_batchShell && m_batchShell->GetBitmapDirty(); });
    if (!dirty)
        return true;
    if (batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops)
        return AskSaveChangedImage(false, bReload);
    // Passing m_bBatchRunning as bBatch makes a save during a run return true even after an error,
    // with no message box.
    return SaveImageAuto(bReload, m_bBatchRunning);
}

// Saves under the name and folder that the batch derives from its output settings. A missing
// image, an unsavable one or a missing shell counts as nothing to do and returns true.
bool BatchOperations::SaveImageAuto(bool bReload, bool bBatch)
{
    const QuietBackupHold hold(*this);
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    if (!cur || cannotBeSaved(*cur) || !m_batchShell)
        return true;
    QString name, folder, tnName, tnFolder;
    qint32 err = 0, tnErr = 0;
    // Without a name nothing may be written (the bare folder would be the target): the naming
    // failure becomes the image's saving error, logged by a run and reported otherwise.
    try {
        batch->GetOutPath(*cur, name, folder, &tnName, &tnFolder);
    } catch (const ZxError &e) {
        // Cancel in the unique name's retry dialog counts as Cancel in the engine's device dialog.
        err = e.number() == RuntimeErrors::CancelSelected ? modSubMain::MakeAppErrNo(44, 10)
                                                          : EngineErrors::MapFileError(e.number(), 44);
    } catch (const std::exception &) {
        err = RuntimeErrors::OutOfMemory;
    }
    if (err != 0) {
        // As a failed write would, through the engine's completion: the counts follow the error.
        ignoreErrors([&] {
            cur->setImageError(err);
            qint16 current = -1;
            QString output = cur->OutputFName();
            batch->RegisterImage(current, output);
        });
    } else {
        // The bare name is stored here, while the file goes to folder + name. A manual SaveImageAs
        // stores the full path instead.
        cur->setOutputFName(name);
        ignoreErrors([&] { err = m_batchShell->SaveImage(*cur, folder + name, bReload, bBatch, true); });
    }
    const abiImageSettings *settings = cur->ImageSettings();
    // The thumbnail is written only after the image itself succeeded, so tnErr stays 0 when err is
    // set.
    if (settings && settings->ThumbNail() && err == 0) {
        cur->setThumbnailFName(tnName);
        ignoreErrors([&] { tnErr = m_batchShell->SaveThumbNail(*cur, tnFolder + tnName, false, bBatch); });
    }
    if (err == 0 && !bBatch)
        ignoreErrors([&] { batch->Images().UpdateUndoBuffer(); });
    // bBatch covers a save made by the run; m_bBatchRunning also keeps other saves from queuing a
    // backup while a run is active.
    if (err == 0 && !bBatch && !m_bBatchRunning)
        QueueQuietBackup();
    // A batch save returns true whatever happened, so one failed image does not stop the run.
    if ((err == 0 && tnErr == 0) || bBatch)
        return true;
    return ReportSaveError(err, tnErr, bReload);
}

// Returns true only when the user chooses to continue without saving; otherwise the error is shown
// in the shell and false keeps the caller on the image.
bool BatchOperations::ReportSaveError(qint32 errImage, qint32 errThumbNail, bool bReload)
{
    ignoreErrors([] { QCoreApplication::processEvents(); });
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    if (!cur)
        return false;
    const bool retriable = cur->IsRetriableIoError(errImage) || cur->IsRetriableIoError(errThumbNail);
    const bool manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops;
    // Retriable errors skip the message box and go straight to the shell's error display, except
    // in manual mode with bReload false, where the caller is about to leave and needs an answer.
    if (!retriable || (manual && !bReload)) {
        qint32 topic = 0;
        QString text;
        ignoreErrors([&] {
            const QString no = QString::number(cur->ImageNo());
            if (errImage != 0)
                text = (errThumbNail == errImage ? u"Error saving Image and ThumbNail #"_s : u"Error saving Image #"_s)
                    + no + crlf + crlf + modSubMain::ImageErrorMessage(cur, errImage, false, false, {}, &topic, false);
            else
                text = u"Error saving ThumbNail #"_s + no + crlf + crlf
                    + modSubMain::ImageErrorMessage(cur, errThumbNail, false, true, {}, &topic, false);
        });
        const QString title = SettingsStore::programTitle();
        // With bReload the image stays current, so there is nothing to decide and OK is enough.
        if (bReload) {
            qint32 buttons = MsgBox::vbCritical | MsgBox::vbOKOnly;
            clsVisiUtilityTool::instance().HelpMsgbox(text, buttons, title, modSubMain::HelpFilePath(), topic);
        } else {
            qint32 buttons = MsgBox::vbCritical | MsgBox::vbYesNo;
            if (clsVisiUtilityTool::instance().HelpMsgbox(text + crlf + crlf + u"Do you want to continue without savings?"_s,
                                                          buttons, title, modSubMain::HelpFilePath(), topic)
                == MsgBox::vbYes)
                return true;
        }
    }
    // For a saving error, the code returned by ReprocessImage replaces the original one; if that
    // call throws, errImage is what gets shown.
    qint32 shown = errImage;
    ignoreErrors([&] {
        if (cur->IOErrorSaving(errImage) && m_batchShell)
            shown = m_batchShell->ReprocessImage(*cur);
    });
    ignoreErrors([&] {
        if (m_batchShell)
            m_batchShell->ShowImageError(shown);
    });
    return false;
}

// Overwrites the image's existing output file. When there is none, SaveImageAs asks for a target
// and takes over the whole save, thumbnail and error report included.
bool BatchOperations::SaveImageManual(bool bReload)
{
    const QuietBackupHold hold(*this);
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    if (!cur || cannotBeSaved(*cur) || !m_batchShell)
        return true;
    QString path;
    ignoreErrors([&] { path = cur->OutputFName(); });
    if (!clsFileTool::FileExists(path))
        return SaveImageAs(bReload);
    qint32 err = 0, tnErr = 0;
    ignoreErrors([&] { err = m_batchShell->SaveImage(*cur, path, bReload, false, true); });
    const abiImageSettings *settings = cur->ImageSettings();
    if (settings && settings->ThumbNail() && err == 0) {
        QString tnName, tnFolder;
        ignoreErrors([&] {
            cur->setThumbnailFName(QString());
            QString fromStored = u"-1"_s, fromStoredFolder = u"-1"_s;
            batch->GetTNOutPath(*cur, tnName, tnFolder, &fromStored, &fromStoredFolder);
            // The manual save stores the thumbnail's full path.
            cur->setThumbnailFName(tnFolder + tnName);
        });
        ignoreErrors([&] { tnErr = m_batchShell->SaveThumbNail(*cur, tnFolder + tnName, false, false); });
    }
    if (err == 0)
        ignoreErrors([&] { batch->Images().UpdateUndoBuffer(); });
    if (err == 0 && !m_bBatchRunning)
        QueueQuietBackup();
    if (err == 0 && tnErr == 0)
        return true;
    return ReportSaveError(err, tnErr, bReload);
}

// In manual mode the chosen path becomes the image's output path. In the other modes the file is
// an extra copy: the image keeps its automatic name, and the dialog starts in the last used output
// folder.
bool BatchOperations::SaveImageAs(bool bReload)
{
    const QuietBackupHold hold(*this);
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    if (!cur || cannotBeSaved(*cur) || !m_batchShell)
        return true;
    const bool manual = batch->BatchOutputSettings().OutFolderSaveMode(batch) == ManualSave_ops;
    QString autoName, autoFolder, autoTN, autoTNFolder;
    ignoreErrors([&] { batch->GetOutPath(*cur, autoName, autoFolder, &autoTN, &autoTNFolder); });
    QString name = autoName;
    QString folder = manual ? autoFolder : gApp->MRUOutputFolder();
    if (!SaveDialog(name, folder, u"Save Image As"_s))
        return false;
    // Stays true in manual mode. Elsewhere it is true only if the user picked exactly the
    // automatic target; a copy in another folder leaves the image's changes pending, so the
    // regular save is still due.
    bool clearDirty = true;
    QString oldOut, oldTN;
    if (manual) {
        // The raw names are kept so that a failed write can be undone at the end.
        oldOut = cur->OutputFNameRaw();
        ignoreErrors([&] { cur->setOutputFName(folder + name); });
    } else {
        cur->setOutputFName(autoName);
        // Paths compare exactly: "A.JPG" beside "a.jpg" is another file.
        clearDirty = folder + name == autoFolder + autoName;
    }
    qint32 err = 0, tnErr = 0;
    ignoreErrors([&] { err = m_batchShell->SaveImage(*cur, folder + name, bReload, false, clearDirty); });
    const abiImageSettings *settings = cur->ImageSettings();
    if (settings && settings->ThumbNail() && err == 0) {
        QString tnName, tnFolder;
        ignoreErrors([&] {
            // Copies are passed because GetTNOutPath takes pointers it could write through, and
            // folder is needed unchanged below. The thumbnail goes to the chosen folder; tnFolder
            // is not used for it.
            QString chosenName = name, chosenFolder = folder;
            batch->GetTNOutPath(*cur, tnName, tnFolder, &chosenName, &chosenFolder);
        });
        if (manual) {
            oldTN = cur->ThumbnailFNameRaw();
            ignoreErrors([&] { cur->setThumbnailFName(folder + tnName); });
        } else {
            cur->setThumbnailFName(autoTN);
        }
        ignoreErrors([&] { tnErr = m_batchShell->SaveThumbNail(*cur, folder + tnName, false, false); });
    }
    if (err == 0)
        ignoreErrors([&] { gApp->setMRUOutputFolder(folder); });
    if (err == 0 && !m_bBatchRunning)
        QueueQuietBackup();
    // The shell is asked again because a copy saved with clearDirty false leaves the image dirty,
    // and then the undo buffer must not be updated. Starting from true gives the same result if
    // the query fails.
    bool dirty = true;
    ignoreErrors([&] { dirty = m_batchShell->GetBitmapDirty(); });
    if (!dirty && err == 0)
        ignoreErrors([&] { batch->Images().UpdateUndoBuffer(); });
    if (err == 0 && tnErr == 0)
        return true;
    const bool result = ReportSaveError(err, tnErr, bReload);
    // Names are restored after the report, so ReportSaveError still works with the attempted ones.
    // If only the thumbnail failed, the new image path stays and just the thumbnail name goes
    // back. An image without an earlier name keeps the chosen one.
    if (manual) {
        if (err != 0 && !oldOut.isEmpty())
            cur->setOutputFName(oldOut);
        if (tnErr != 0 && !oldTN.isEmpty())
            cur->setThumbnailFName(oldTN);
    }
    return result;
}

// sOutFname and sOutFolder carry the proposal in and the choice out; Cancel leaves both as they
// were and returns false.
bool BatchOperations::SaveDialog(QString &sOutFname, QString &sOutFolder, const QString &sCaption)
{
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    bool result = false;
    try {
        {
            FileDialog fd;
            fd.setFileDialogFlags(8);
            fd.setHelpContextId(3700);
            fd.setHelpFile(modSubMain::HelpFilePath());
            fd.setCaption(sCaption);
            fd.setFilterIndex(0);
            fd.setFilter(u"Jpeg (*.jpg;*.jpeg)|.JPG"_s);
            fd.setInitialFolder(sOutFolder);
            fd.setDefaultSaveFileName(sOutFname);
            fd.setCreateThumbNail(cur && cur->ImageSettings() && cur->ImageSettings()->ThumbNail());
            fd.setAttrExclusionMask(gApp->clsOptions().Preferences()->ShowHiddenAndSysFiles() ? 0 : 6);
            fd.ShowSave();
            if (!fd.Cancel()) {
                // The dialog's thumbnail choice goes into the image settings before
                // SettingsForNewImage runs. SaveImageAs therefore has to read ThumbNail() after
                // this dialog, not before.
                if (cur && cur->ImageSettings())
                    cur->ImageSettings()->setThumbNail(fd.CreateThumbNail());
                if (m_batchShell)
                    m_batchShell->SettingsForNewImage();
                sOutFname = fd.ReturnFileName();
                sOutFolder = fd.ReturnFolder();
                result = true;
            }
        }
    } catch (const std::exception &e) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        const auto *zx = dynamic_cast<const ZxError *>(&e);
        ignoreErrors([&] {
            MessageBoxService::msgBox(zx ? QString::number(zx->number()) + u" : "_s + zx->description()
                                         : QString::fromLocal8Bit(e.what()),
                                      MsgBox::vbOKOnly, SettingsStore::programTitle());
        });
        return false;
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    ignoreErrors([] { QCoreApplication::processEvents(); });
    ignoreErrors([&] {
        if (batch)
            clsFileTool::LockFolder(batch->InputFolder());
    });
    return result;
}

// Carries out the user's save command. Even when nothing can or need be saved, the shell's save
// status is refreshed.
void BatchOperations::SaveImageCommand()
{
    const QuietBackupHold hold(*this);
    class clsBatch *batch = m_window.clsBatch();
    abiImage *cur = batch ? batch->Images().Item(batch->Images().ImageNo()) : nullptr;
    if (!cur || !m_batchShell)
        return;
    bool dirty = false;
    ignoreErrors([&] { dirty = m_batchShell->GetBitmapDirty(); });
    if (cannotBeSaved(*cur)) {
        ignoreErrors([&] { m_batchShell->UpdateSaveStatus(dirty); });
        return;
    }
    clsBatchOutputSets &sets = batch->BatchOutputSettings();
    const bool manual = sets.OutFolderSaveMode(batch) == ManualSave_ops;
    // On the last image there is no next one, so it takes the plain manual save below. Otherwise
    // bReload is false because the image is about to be left, and a false result cancels the move.
    // An unchanged image is not saved, but the move still happens.
    if (manual && sets.MoveNextAfterSave() && !batch->Images().IsLastImage()) {
        if (dirty && !SaveImageManual(false))
            return;
        ignoreErrors([&] { m_batchShell->NavigateTo(abiBatchShell::NavNext, 0); });
    } else if (manual && dirty) {
        // The image stays current here and in the automatic case, hence bReload is true; the
        // result is not needed, as nothing waits for permission to leave.
        SaveImageManual(true);
    } else if (dirty) {
        SaveImageAuto(true, false);
    } else {
        ignoreErrors([&] { m_batchShell->UpdateSaveStatus(false); });
    }
}
