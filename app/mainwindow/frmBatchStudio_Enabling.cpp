/*
 * Switches the form's menu items, buttons and settings panel on and off to match its state, and
 * writes the window caption and the status panels. The switching runs from coarse to fine:
 * setUIEnabled goes through EnableBatchUI, which treats any open batch alike, and then narrows the
 * result by unsaved changes and by the error notice. m_errorNotice links the two halves:
 * ShowImageError records there whether the notice stands in for the picture, and setUIEnabled
 * reads it so that enabling the interface does not bring back commands the notice had turned off.
 * Menu items go through setItemEnabled, which remembers what was wanted apart from what is in
 * effect.
 */
#include "app/mainwindow/frmBatchStudio.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <functional>

#include "app/batch/clsBatch.h"
#include "app/batch/clsBatchOutputSets.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/core/NumberFormat.h"
#include "app/mainwindow/StatusPanel.h"
#include "app/model/abiImage.h"
#include "app/model/clsImages.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/ToggleButton.h"
#include "platform/RuntimeErrors.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/clsUtilityTool.h"
#include "visitools/clsSplit.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {


// EnableBatchUI gives these items one common state, on with a batch and off without. Finer rules,
// such as saving only when something is unsaved, must be applied after it or they are overwritten.
const char *const batchMenuItems[] = {
    "mnuFileCloseBatch", "mnuFileBatchBackupBackup", "mnuFileBatchExecute", "mnuFileSaveImage",
    "mnuFileSaveImageAs", "mnuFileRename", "mnuFileRestoreOriginal", "mnuFilePrintSetup", "mnuFilePrint",
    "mnuEditUndoUnsaved", "mnuEditFind", "mnuEditCopy", "mnuEditCrop", "mnuEditSelectAll", "mnuEditDeselect",
    "mnuEditFindErrorOpt_0", "mnuEditFindErrorOpt_1", "mnuEditFindUnsavedOpt_0", "mnuEditFindUnsavedOpt_1",
    "mnuViewZoom", "mnuViewBatchInformation", "mnuViewRefresh", "mnuImageCrop", "mnuImageResize",
    "mnuImageThumbNail", "mnuImageCompress", "mnuImageRotate", "mnuImageMirror", "mnuImageProgressive",
    "mnuImageBrightnessContrastColor", "mnuImageInformation", "mnuImageResetDefaults",
};

// setUIEnabled passes these through setItemEnabled, so the items beneath them, and with them their
// shortcuts, go off as well.
const char *const topMenus[] = {"mnuFile", "mnuEdit", "mnuView", "mnuImage", "mnuHelp"};

// The menu that holds the item, seen through the item's associated widgets.
QMenu *containingMenu(QAction *a)
{
    // An action can also sit in widgets that are not menus, such as a toolbar; the cast skips
    // those and the first menu found wins.
    for (QObject *o : a->associatedObjects())
        if (auto *m = qobject_cast<QMenu *>(o))
            return m;
    // Null means the action is in no menu, which setItemEnabled takes as nothing above holding it
    // back.
    return nullptr;
}

} // namespace

// A disabled menu does not stop its items' shortcuts, so an item is enabled only when it and every
// menu above it are wanted enabled.
void frmBatchStudio::setItemEnabled(const QString &name, bool v)
{
    QAction *a = Item(name);
    if (!a)
        return;
    // The wish is stored apart from the effective state. If an item is wanted on while its menu is
    // off, it stays disabled now and comes back when the menu is enabled, without being set again.
    a->setProperty("wantedEnabled", v);
    QMenu *holder = containingMenu(a);
    // One level up is enough: a menu switched through this method already has the state of the
    // menus above it worked into its own.
    const bool above = !holder || holder->menuAction()->isEnabled();
    // Works down the tree, combining the parent's effective state with each item's own wish. With
    // the parent off and the item wanted on, false && true leaves it off, and its children receive
    // false in turn. An item that never had the property set counts as not wanted, because an
    // invalid QVariant converts to false.
    std::function<void(QAction *, bool)> apply = [&](QAction *item, bool parentOn) {
        const bool on = parentOn && item->property("wantedEnabled").toBool();
        item->setEnabled(on);
        // The submenu is looked up by the item's object name, so an item and the menu it opens
        // must share a name. Comparing menuAction confirms that this item really opens that menu
        // before going down into it.
        if (QMenu *sub = Menu(item->objectName()); sub && sub->menuAction() == item)
            for (QAction *child : sub->actions())
                apply(child, on);
    };
    apply(a, above);
}

void frmBatchStudio::setButtonEnabled(const QString &key, bool v)
{
    if (QAction *b = Button(key))
        b->setEnabled(v);
}

// A null pointer means no batch is to be offered. This is the coarse pass: it looks neither at
// unsaved changes nor at image errors, so a caller that cares about those has to narrow the result
// afterwards.
void frmBatchStudio::EnableBatchUI(clsImages *images)
{
    const bool e = images != nullptr;
    UpdateNavigationControls(images);
    modSubMain::SetStatusPanelsVisible(StatusBar1, e);
    for (const char *key : {"SaveImage", "Undo", "Select"})
        setButtonEnabled(QString::fromLatin1(key), e);
    tglZoom->setEnabled(e);
    SetSelectionMode(false);
    for (const char *key : {"Crop", "Resize", "CreateThumbNail", "Compress", "Rotate", "Brightness", "Find"})
        setButtonEnabled(QString::fromLatin1(key), e);
    for (const char *name : batchMenuItems)
        setItemEnabled(QString::fromLatin1(name), e);
    m_ctlBatchSettings->setSettingsEnabled(e);
}

void frmBatchStudio::UpdateNavigationControls(clsImages *images)
{
    static const char *const keys[] = {"First", "Previous", "Next", "Last"};
    if (images) {
        lblImageNumber->setText(QString::number(images->ImageNo()) + u" of "_s + QString::number(images->Count()));
        // On image 1 of 3, back is false and forward is true, so First and Previous go off while
        // Next and Last stay on. The order of keys must match the numbering of the
        // mnuEditNavigateTo_ items, since one index serves both.
        const bool back = !images->IsFirstImage();
        const bool forward = !images->IsLastImage();
        const bool states[] = {back, back, forward, forward};
        setItemEnabled(u"mnuEditNavigate"_s, true);
        for (int i = 0; i < 4; ++i) {
            setButtonEnabled(QString::fromLatin1(keys[i]), states[i]);
            setItemEnabled(u"mnuEditNavigateTo_"_s + QString::number(i), states[i]);
        }
    } else {
        lblImageNumber->setText(u"0 of 0"_s);
        for (const char *key : keys)
            setButtonEnabled(QString::fromLatin1(key), false);
        // Turning off the parent is enough for the menu side: items beneath it are disabled with
        // it but keep their stored wishes. The buttons have no parent and are switched one by one
        // above.
        setItemEnabled(u"mnuEditNavigate"_s, false);
    }
}

void frmBatchStudio::setUIEnabled(bool v)
{
    // Set before the pending events are processed below, so that handlers run by them already see
    // the interface as disabled.
    m_UIEnabled = v;
    if (!v) {
        SetSelectionMode(false);
        ignoreErrors([] { QCoreApplication::processEvents(); });
    }
    for (const char *name : topMenus)
        setItemEnabled(QString::fromLatin1(name), v);
    m_ctlBatchSettings->setDefTabCtlsEnabled(v);
    m_ctlBatchSettings->setSettingsEnabled(v);
    if (v) {
        // Runs after the top menus are back on, and turns on the batch's commands, SaveImage among
        // them, whether or not anything is unsaved. The steps further down correct that, so they
        // must stay behind it.
        ignoreErrors([&] { EnableBatchUI(m_clsBatch ? &m_clsBatch->Images() : nullptr); });
        ignoreErrors([&] { m_ctlBatchSettings->setEnableApplyAndCancel(bitmapDirty()); });
        ignoreErrors([&] {
            m_ctlBatchSettings->setEnableApplyAndCancelDef(m_ctlBatchSettings->DefaultsAreDirty());
        });
    } else {
        // Uses the same state as having no batch, so the image number reads "0 of 0" even while
        // one is open. Enabling again takes the real numbers from m_clsBatch.
        ignoreErrors([&] { EnableBatchUI(nullptr); });
    }
    for (const char *key : {"Camera", "OpenBatch", "Batch"})
        setButtonEnabled(QString::fromLatin1(key), v);
    if (v) {
        // Narrows what EnableBatchUI just allowed: saving stays on only if the current picture has
        // unsaved changes.
        ignoreErrors([&] {
            const bool dirty = bitmapDirty();
            setButtonEnabled(u"SaveImage"_s, dirty);
            setItemEnabled(u"mnuFileSaveImage"_s, dirty);
        });
        // The batch's commands came back whole: those the error notice keeps off stay off.
        if (m_errorNotice)
            ignoreErrors([&] { EnableImageCommands(false); });
    }
}

void frmBatchStudio::SetBatchPopupMode(bool bPopup)
{
    // These two are shown in both modes. The items below are hidden for the pop-up, and a later
    // call with false is needed to bring them back.
    Item(u"mnuFileBatchExecute"_s)->setVisible(true);
    Item(u"mnuFileBackupBatch"_s)->setVisible(true);
    for (const char *name : {"sepFile1", "mnuFileOpenBatch", "mnuFileCloseBatch", "sepFile0", "mnuFileSaveImage",
                             "mnuFileSaveImageAs", "sepFile2", "sepFile1_1", "mnuFileRename", "mnuFileRestoreOriginal",
                             "sepFile4", "mnuFilePrint", "mnuFilePrintSetup", "sepFile5", "mnuFileExit"})
        Item(QString::fromLatin1(name))->setVisible(!bPopup);
}

void frmBatchStudio::ShowImageError(qint32 errNo)
{
    // An error met while saving does not take the picture away, so it brings up no notice. That
    // test looks at the error stored in the current image, not at errNo.
    const bool show = errNo != 0 && !(m_CurrImage && m_CurrImage->IOErrorSaving(m_CurrImage->ImageError()));
    // With no notice up and none needed, the view and the commands are left exactly as they are.
    // If one is up, the code goes on, either to rebuild it or to remove it.
    if (!m_errorNotice && !show)
        return;
    mlbErrorLabel->hide();
    for (QWidget *w : {picDocument, static_cast<QWidget *>(VScroll1), static_cast<QWidget *>(HScroll1),
                       picScrollBarFiller})
        w->setVisible(!show);
    EnableImageCommands(!show);
    if (show) {
        // Filled in by ImageErrorMessage through the pointer, so the text has to be built before
        // ShowErrorLabel is called with the id.
        qint32 helpId = 0;
        const QString text = u"Error while processing image #"_s
            + QString::number(m_CurrImage ? m_CurrImage->ImageNo() : 0) + u"\r\n"_s
            + modSubMain::ImageErrorMessage(m_CurrImage, errNo, false, false, QString(), &helpId, true);
        ShowErrorLabel(helpId, text);
    }
    // Kept for the next call's early return and for setUIEnabled, which turns the image commands
    // off again while this is true.
    m_errorNotice = show;
}

void frmBatchStudio::EnableImageCommands(bool bEnabled)
{
    // Saving needs both conditions: with bEnabled true and nothing unsaved, Brightness and Select
    // go on but SaveImage stays off. Undo, reset and restore are not touched here, so the notice's
    // own menu can still offer them.
    const bool save = bEnabled && bitmapDirty();
    setButtonEnabled(u"SaveImage"_s, save);
    setButtonEnabled(u"Brightness"_s, bEnabled);
    setButtonEnabled(u"Select"_s, bEnabled);
    for (const char *name : {"mnuImageCompSideBySide", "mnuImageThumbNailPreview", "mnuImageRotateFree",
                             "mnuImageBrightnessContrastColor", "mnuFileSaveImageAs", "mnuFileRename"})
        setItemEnabled(QString::fromLatin1(name), bEnabled);
    setItemEnabled(u"mnuFileSaveImage"_s, save);
    m_ctlBatchSettings->setEnableTNPreview(bEnabled);
}

void frmBatchStudio::ShowErrorLabel(qint32 helpContextId, const QString &text)
{
    ignoreErrors([&] { mlbErrorLabel->setProperty("HelpContextID", helpContextId); });
    ignoreErrors([&] { mlbErrorLabel->setCaption(text); });
    // Positioned after the caption is set and before the label is shown, so it does not appear
    // first at its old place.
    PlaceErrorLabel();
    ignoreErrors([&] {
        mlbErrorLabel->show();
        mlbErrorLabel->raise();
        mlbErrorLabel->setFocus();
    });
}

void frmBatchStudio::mlbErrorLabel_MouseDown(qint16 Button, qint16, float, float)
{
    if (Button != 2)
        return;
    ignoreErrors([&] {
        mlbErrorLabel->setFocus();
        // The menu's entry only triggers mnuEditUndoUnsaved, and triggering a disabled action does
        // nothing. Copying the state before the menu opens greys the entry out when there is
        // nothing it could do.
        Item(u"mnuErrorOpt_2"_s)->setEnabled(Item(u"mnuEditUndoUnsaved"_s)->isEnabled());
        Menu(u"mnuError"_s)->popup(QCursor::pos());
    });
}

void frmBatchStudio::ctlBatchSettings_HideChanged(bool bHidden)
{
    // Only hiding changes the check mark and locks the splitter; when the panel is shown again,
    // this handler just lays the form out anew.
    if (bHidden) {
        Item(u"mnuViewBatchSettings"_s)->setChecked(false);
        if (m_splitter)
            m_splitter->setEnabled(false);
    }
    ignoreErrors([&] { Form_Resize(); });
}

void frmBatchStudio::UpdateSaveStatus(abiImage &Image, bool bBitMapIsDirty, bool bUpdateCommands)
{
    // The caption is refreshed even while a batch is running; the commands, the status panel and
    // the list entry below are left alone until it is over.
    ignoreErrors([&] { UpdateCaptionCounts(bBitMapIsDirty, false, true); });
    if (BatchRunning())
        return;
    const bool tnError = Image.TNErrorIfSel() != 0;
    const bool errored = Image.ImageError() != 0;
    if (bUpdateCommands) {
        // An errored image cannot be applied or saved even if it has changes. When bUpdateCommands
        // is false, the commands keep whatever state they had.
        const bool save = bBitMapIsDirty && !errored;
        m_ctlBatchSettings->setEnableApplyAndCancel(save);
        setButtonEnabled(u"SaveImage"_s, save);
        setItemEnabled(u"mnuFileSaveImage"_s, save);
    }
    // An error outranks unsaved changes: an image that is both, with a thumbnail error too, reads
    // "Errored/TnErrored". The list entry set at the end follows the same ranking but leaves out
    // the thumbnail.
    QString text = errored ? u"Errored"_s : bBitMapIsDirty ? u"Unsaved"_s : u"Saved"_s;
    if (tnError)
        text += u"/TnErrored"_s;
    StatusPanel *panel = Panel(u"SaveStatus"_s);
    panel->setText(text + u"  "_s);
    panel->setPicture(errored || tnError ? style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(16, 16)
                                         : QPixmap());
    // Changes mark the backup as pending, but a saved image does not clear the mark here.
    if (bBitMapIsDirty && m_clsBatch)
        m_clsBatch->setBackupPending(true);
    ignoreErrors([&] { SetBatchListItemState(errored ? Errored_reg : bBitMapIsDirty ? UnSaved_reg : Saved_reg); });
}

void frmBatchStudio::UpdateCaptionCounts(bool bBitMapIsDirty, bool bNoPrefix, bool bThumbNails)
{
    if (!m_clsBatch)
        return;
    setWindowTitle(SettingsStore::programTitle() + u"     "_s
                   + FormatBatchCounts(*m_clsBatch, bBitMapIsDirty, bNoPrefix, bThumbNails));
}

QString frmBatchStudio::FormatBatchCounts(class clsBatch &batch, bool bBitMapIsDirty, bool bNoPrefix, bool bThumbNails)
{
    qint32 saved = 0, total = 0, errored = 0, tnErrored = 0;
    batch.GetCountsEx(bBitMapIsDirty, saved, total, errored, tnErrored);
    // With fewer than two images the counts are left out, and the caption is just the program
    // title with trailing blanks.
    if (total < 2)
        return QString();
    auto n = [](qint32 v) { return NumberFormat::format(v, u"###,##0"_s); };
    QString text = bNoPrefix ? QString() : u"Images: "_s;
    // Unsaved is what remains after the other two: 12 images with 7 saved and 2 errored give
    // "(2-Errored  3-Unsaved  7-Saved)". This relies on an errored image not being counted as
    // saved too.
    text += u"("_s + n(errored) + u"-Errored  "_s + n(total - saved - errored) + u"-Unsaved  "_s + n(saved)
        + u"-Saved)"_s;
    if (bThumbNails)
        text += u" -- ThumbNails: ("_s + n(tnErrored) + u"-Errored)"_s;
    return text;
}

// A failure in one panel shows "N/A" there and never reaches the engine operation that raised the
// event.
void frmBatchStudio::mclsCurrPicInfo_PictureInfo(abiImage &Image)
{
    try {
        pictureInfoPanels(Image);
    } catch (...) {
    }
}

void frmBatchStudio::pictureInfoPanels(abiImage &Image)
{
    // Each text is worked out inside its own StepRunner, so a failure puts "N/A" in that panel and
    // the following ones are still filled. A key without a panel is skipped before its text is
    // computed.
    auto show = [&](const char *key, const std::function<QString()> &text) {
        StatusPanel *panel = Panel(QString::fromLatin1(key));
        if (!panel)
            return;
        StepRunner r;
        QString t;
        if (!r.run([&] { t = text(); }))
            t = u"N/A"_s;
        panel->setText(t + u' ');
    };
    const qint32 uom = m_Preferences ? m_Preferences->UOM() : 3;
    const qint32 speed = m_Preferences ? m_Preferences->ModemSpeedKBps() : 28800;
    show("InFName", [&] {
        const bool output = m_Preferences && m_Preferences->StatusbarFnameOpt() != 0;
        StatusPanel *panel = Panel(u"InFName"_s);
        if (output) {
            QString name, folder;
            // Raised on purpose: the runner in show catches it and the panel reads "N/A".
            if (!m_clsBatch)
                throw ZxError(RuntimeErrors::ObjectVariableNotSet, QString(), u"No batch"_s);
            // A refresh asks nobody: naming with the interface taken as disabled raises the file
            // error (a vanished output folder) instead of offering its retry dialog on every refresh.
            const QScopedValueRollback quiet(m_UIEnabled, false);
            m_clsBatch->GetOutPath(Image, name, folder);
            panel->setToolTip(u"Output Filename (Dbl-Click for Input Name)"_s);
            return u"O  "_s + name;
        }
        panel->setToolTip(u"Input Filename (Dbl-Click for Output Name)"_s);
        return u"I  "_s + Image.OriginalInputFileName(false);
    });
    show("UOM", [&] {
        QString unit = modSubMain::UnitName(uom);
        return clsUtilityTool::ProperCase(unit);
    });
    // The file name and unit are already filled in by now, as they do not depend on the picture.
    // The remaining panels get fixed placeholders; at a speed of 28800 the load time reads "Loads
    // in N/A secs @28.8 Kb".
    if (Image.ImageError() != 0) {
        const QString kb = QString::number(speed / 1000.0);
        show("OldFileSize", [] { return u"Old N/A"_s; });
        show("NewFileSize", [] { return u"New N/A"_s; });
        show("Savings", [] { return u"Savings N/A"_s; });
        show("LoadTime", [&] { return u"Loads in N/A secs @"_s + kb + u" Kb"_s; });
        show("ImageSize", [] { return u"Size N/A w x N/A h"_s; });
        return;
    }
    // Sizes are shown in units of 1024 bytes, so 51200 bytes become "50k".
    auto kilobytes = [](qint32 bytes) { return NumberFormat::format(bytes / 1024.0, u"###,###,##0"_s) + u'k'; };
    show("OldFileSize", [&] { return u"Old "_s + kilobytes(Image.OrigFileSize()); });
    show("NewFileSize", [&] { return u"New "_s + kilobytes(Image.NewFileSize()); });
    show("Savings", [&] {
        return u"Savings "_s + modSubMain::SavingsText(Image.OrigFileSize(), Image.NewFileSize(), true, false);
    });
    show("LoadTime", [&] { return u"Loads in "_s + modSubMain::TransferTimeText(Image.NewFileSize(), speed, true); });
    show("ImageSize", [&] {
        return u"Size "_s + modSubMain::DimensionText(this, Image.IWidth(), Image.IHeight(), 3, qint16(uom), false);
    });
}

void frmBatchStudio::ctlBatchSettings_Peek(qint16 PeekID, bool bPeeking)
{
    try {
        if (!m_CurrImage || m_CurrImage->ImageError() != 0 || !mclsImageEditor)
            return;
        // An unknown PeekID leaves this at 0, which ShowImageError takes as no error, removing a
        // notice that is up. An image with an error of its own has already returned above, so its
        // notice stays.
        qint32 result = 0;
        if (PeekID == 0)
            result = mclsImageEditor->PeekColor(*m_CurrImage, bPeeking);
        else if (PeekID == 1)
            result = mclsImageEditor->PeekCompression(*m_CurrImage, bPeeking);
        ShowImageError(result);
    } catch (...) {
    }
}

void frmBatchStudio::ctlBatchSettings_GotFocus()
{
    if (mclsImageEditor)
        ignoreErrors([&] { mclsImageEditor->EndCropAndResizeMode(); });
    // Drops a button press still on record, so the form does not go on treating the button as held
    // once focus is in the settings panel.
    m_LeftButtonDown = false;
}

void frmBatchStudio::ctlBatchSettings_SettingValuesChangedMsg(const QString &sCaption, bool &bExecuteChanges)
{
    if (!m_clsBatch)
        return;
    clsImages &images = m_clsBatch->Images();
    // Image numbers start at 1, so on the first image nothing earlier could have used the old
    // presets. On image 3 of 5, images 1 and 2 are the ones the message is about.
    if (images.Count() < 2 || images.ImageNo() < 2)
        return;
    const QString title = sCaption.isEmpty() ? SettingsStore::programTitle() : sCaption;
    const QString prompt = u"You made changes to the 'Batch Presets'. These changes will be applied\r\n"
                           u"to the current and subsequent images, but not the previous ones. You\r\n"
                           u"must re-execute the previous images to applied the changes to them."_s;
    ignoreErrors([&] { repaint(); });
    // Without automatic saving the user is only told; there is no offer to re-execute, and
    // bExecuteChanges keeps the caller's value.
    if (m_clsBatch->BatchOutputSettings().OutFolderSaveMode(m_clsBatch.get()) != AutoSave_ops) {
        qint32 style = 16432;
        clsVisiUtilityTool::instance().HelpMsgbox(prompt, style, title, modSubMain::HelpFilePath(), 1005);
        return;
    }
    qint32 style = 16692;
    const qint32 answer = clsVisiUtilityTool::instance().HelpMsgbox(
        prompt + u"\r\n\r\nDo you want to automatically re-execute the previous images?"_s, style, title,
        modSubMain::HelpFilePath(), 1005);
    // Any other answer also leaves bExecuteChanges as the caller set it; it is cleared only after
    // the run below has been started from here.
    if (answer != MsgBox::vbYes)
        return;
    // The run redoes the earlier images with the new presets; the panel then leaves the current one.
    ignoreErrors([&] { ExecuteBatch(2, false); });
    bExecuteChanges = false;
}
