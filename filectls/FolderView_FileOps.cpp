// filectls/FolderView_FileOps.cpp
#include "filectls/FolderView.h"

#include <sys/stat.h>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QScopedValueRollback>
#include <QTimer>

#include "filectls/FolderViewPrivate.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

// ---- context menu and file operations

void FolderView::ShowContextMenu(bool bItemHit)
{
    // The entries are shown or hidden before the menu opens. The position is the one stored at the
    // last press, in viewport coordinates, hence the mapping to the screen.
    PrepareContextMenu(bItemHit);
    mnuPopup->popup(lvwDirectoryList->viewport()->mapToGlobal(QPoint(m_LastMouseX, m_LastMouseY)));
}

// Blank space offers New and Refresh, a single item Rename, Delete and Refresh, and several items
// Delete and Refresh, since a rename works on one item.
void FolderView::PrepareContextMenu(bool bItemHit)
{
    mnuPopUpNew->menuAction()->setVisible(!bItemHit);
    const bool rename = bItemHit && !MultiItemsSelected();
    mnuPopupRename->setVisible(rename);
    mnuPopUpSep->setVisible(rename);
    mnuPopUpDelete->setVisible(bItemHit);
    mnuPopUpSep1->setVisible(true);
    mnuPopupRefresh->setVisible(true);
}

// Stores a selection and announces it. The folder must end in a separator: "/data/" with the file
// "a.png" is kept as those two parts, while "/data/" with the folder "old" becomes "/data/old" and
// an empty file. Two empty strings with bIsFile true mean that nothing is selected.
void FolderView::SetSelectionAndNotify(const QString &folder, const QString &file, bool bIsFile)
{
    m_SelectedFolder = bIsFile ? folder : folder + file;
    m_SelectedFile = bIsFile ? file : QString();
    ignoreErrors([&] { raiseItemSelected(true, false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::Delete() { mnuPopUpDelete_Click(); }

namespace {

// Runs one step of a deletion; device and permission failures may be retried, anything else ends the
// deletion. The folder and the item are read when a failure is reported.
template <typename F> auto attemptDeletionStep(F &&step, const QString &folder, const QString &handling)
{
    const QString title = u"Error Deleting File(s)"_s;
    for (;;) {
        try {
            // A step that succeeds leaves the loop with its own result. Only ZxError is handled
            // here; other exceptions go straight to the caller.
            return step();
        } catch (const ZxError &e) {
            // The hourglass is taken off while a dialog waits for an answer and put back before a
            // retry.
            ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
            const qint32 n = e.number();
            if (n == modErrors::ApiError(19) || n == enuvbeDiskNotReady || n == enuvbeDeviceUnavailable
                || n == enuvbeDeviceIOError || n == enuvbePermissionDenied) {
                if (gclQyrVisiToolErrors::instance().DirErrors(n, folder, handling, title, RetryCancel_qyr)
                    == Resume_fop) {
                    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
                    continue;
                }
            } else {
                MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(n))
                                              + u")."_s + crlf2 + u"An unexpected error occured while deleting."_s,
                                          MsgBox::vbCritical, title);
            }
            // Thrown in place of the original error, so the caller knows the user has been told
            // and does not report it again. Declining the retry ends here too.
            throw OperationEnded{};
        }
    }
}

} // namespace

// What a deletion did so far; the selection it leaves depends on it.
struct FolderView::DeletionOutcome
{
    QString handling;                           // the item being deleted, for the error dialog
    bool several = false;
    // removalFailed means that the item was deleted but its row could not be taken out of the
    // list; the caller then reloads the list. anyKept is also set when the deletion ends with an
    // exception.
    bool cancelled = false, anyDeleted = false, anyKept = false, removalFailed = false;
};

void FolderView::mnuPopUpDelete_Click()
{
    DeletionOutcome out;
    QString currName;
    bool currIsFile = true;
    try {
        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
        m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder);
        // Read before anything is deleted, as is the current item's name below: the rows they
        // depend on may be gone afterwards, and selectAfterDeletion needs both.
        out.several = MultiItemsSelected();
        if (QTreeWidgetItem *cur = currentListItem())
            currName = GetItemName(cur, currIsFile);
        deleteSelectedItems(out);
        // A reload brings the list back in line with the folder when a deleted item's row stayed
        // behind.
        if (out.removalFailed)
            mnuPopupRefresh_Click();
    } catch (...) {
        // The failure was reported where it happened; whatever was not deleted is kept.
        out.anyKept = true;
    }
    // Reached after success, cancellation and failure alike, so the pointer is reset on each of
    // these paths.
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    ignoreErrors([&] { selectAfterDeletion(out, currName); });
}

// From the last selected item up, so that removing an item moves none of those still to come.
void FolderView::deleteSelectedItems(DeletionOutcome &out)
{
    // Counts the selected items met so far, not rows. The first one triggers the confirmation, and
    // the number is passed on with each deletion.
    qint32 itemNo = 0;
    for (int i = lvwDirectoryList->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
        if (!item || !item->isSelected())
            continue;
        ++itemNo;
        bool isFile = true;
        const QString name = GetItemName(item, isFile);
        // Set before the steps below run, because their error dialog names this item.
        out.handling = name;
        if (itemNo == 1 && !confirmDeletion(name, isFile, out))
            return;
        const qint32 r = attemptDeletionStep(
            [&] {
                // A fresh copy for each attempt, so a retry starts from the same folder and
                // m_CurrFolder itself is not handed out for writing.
                QString folder = m_CurrFolder;
                return qint32(clsVisiFileTool::instance().DeleteItemEx(name, folder, isFile, out.several, itemNo));
            },
            m_CurrFolder, out.handling);
        // 6 counts as deleted and takes the row out. Other results count as kept, and 2 also stops
        // the loop, leaving the remaining selected items alone.
        if (r == 6) {
            out.anyDeleted = true;
            removeDeletedItem(item, out);
            continue;
        }
        out.anyKept = true;
        if (r == 2)
            return;
    }
}

// Asked once, before the first item; the folder must then be reachable and writable.
bool FolderView::confirmDeletion(const QString &name, bool isFile, DeletionOutcome &out)
{
    // On refusal neither anyDeleted nor anyKept is set, which makes selectAfterDeletion leave the
    // selection as it was.
    if (!clsMsgBoxEx::instance().ConfirmDelete(name, isFile, out.several)) {
        out.cancelled = true;
        return false;
    }
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    // Handles waiting events, such as repainting where the dialog stood, before the folder tests,
    // which can take time.
    QCoreApplication::processEvents();
    // Both tests run as retryable steps. If one is given up it throws, so false is returned only
    // when the user declines.
    attemptDeletionStep([&] { clsFileTool::SetAndTestCurrDriveAndDir(std::as_const(m_CurrFolder)); }, m_CurrFolder,
                        out.handling);
    attemptDeletionStep([&] { clsFileTool::TestWrite(std::as_const(m_CurrFolder)); }, m_CurrFolder, out.handling);
    return true;
}

void FolderView::removeDeletedItem(QTreeWidgetItem *item, DeletionOutcome &out)
{
    try {
        // The list may have changed under a message box; remove the item only if it is still there.
        const int at = lvwDirectoryList->indexOfTopLevelItem(item);
        // The lookup compares pointers and does not read the item, so it also works for one that a
        // reload has already freed.
        if (at < 0)
            throw ZxError(9);
        // UpdateSelection and HandleOutOfDateItem use m_LastItem after a mere null test, so it
        // must not be left pointing at a deleted item.
        if (item == m_LastItem)
            m_LastItem = nullptr;
        // takeTopLevelItem gives the item up to the caller, which therefore has to delete it.
        delete lvwDirectoryList->takeTopLevelItem(at);
    } catch (...) {
        // Recorded and not passed on, so the loop goes on with the other selected items and the
        // list is reloaded once at the end.
        out.removalFailed = true;
    }
}

// All deleted: nothing is selected. Some kept: the item that was current, or else one still selected.
void FolderView::selectAfterDeletion(const DeletionOutcome &out, const QString &currName)
{
    // This also covers a run in which no item was selected.
    if (!out.cancelled && !out.anyKept) {
        SetSelectionAndNotify(QString(), QString(), true);
        return;
    }
    // Nothing was deleted, so the selection still holds and no event is needed.
    if (!out.anyDeleted || !out.anyKept)
        return;
    QTreeWidgetItem *cur = currentListItem();
    bool isFile = true;
    const QString curName = cur ? GetItemName(cur, isFile) : QString();
    // Compared by name because a reload during the deletion replaces the item objects, and a
    // pointer kept from before would be stale.
    if (cur && curName == currName) {
        SetSelectionAndNotify(m_CurrFolder, curName, isFile);
    } else if (out.several) {
        QTreeWidgetItem *still = nullptr;
        // Searches from the bottom and stops at the first hit, so the lowest row still selected is
        // taken.
        for (int i = lvwDirectoryList->topLevelItemCount() - 1; i >= 0 && !still; --i)
            if (lvwDirectoryList->topLevelItem(i)->isSelected())
                still = lvwDirectoryList->topLevelItem(i);
        const QString stillName = still ? GetItemName(still, isFile) : QString();
        if (still)
            SetSelectionAndNotify(m_CurrFolder, stillName, isFile);
        else
            SetSelectionAndNotify(QString(), QString(), true);
    }
}

// Builds the row for a folder that already exists on disk and sorts it into place. The returned
// item belongs to the list.
QTreeWidgetItem *FolderView::addFolderItem(const QString &name)
{
    FolderEntry e;
    e.name = name;
    e.isFolder = true;
    // Folder texts start with a space, which GetItemName strips again; e.name holds the bare name.
    e.text = u' ' + name;
    e.sizeText = u" "_s;
    // ItemIsFile tells folders from files by this very word in the type column.
    e.typeText = u"Folder"_s;
    e.attrText = u" "_s;
    e.icon = 1;
    struct stat st {};
    // The time is read before the item is created, so a failure here leaves no half-made row
    // behind.
    if (::stat(QFile::encodeName(clsFileTool::PreparePath(m_CurrFolder) + name).constData(), &st) != 0)
        modErrors::RaiseErrno(errno, m_CurrFolder + name);
    e.modified = qint64(st.st_mtim.tv_sec);
    e.modifiedText = FolderListing::modifiedText(e.modified);
    auto *item = new FolderItem(std::move(e));
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    QScopedValueRollback guard(m_settingChecks, true);
    if (m_listCheckBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
    }
    lvwDirectoryList->addTopLevelItem(item);
    // The new row was appended at the end; this moves it to where the chosen column and direction
    // put it, and the item pointer stays valid.
    lvwDirectoryList->sortItems(m_sortKey, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    return item;
}

// Runs numbered steps so that a failed one can be repeated. The number goes up only after success:
// if step 5 fails and the user chooses to resume, step 5 runs again with the name picked in step
// 4.
void FolderView::CreateNewFolder()
{
    const QString title = u"New Folder Error"_s;
    // Single selection makes the new folder the sole selected row. Step 10 brings the user's mode
    // back, as does the exit after an error.
    setListMultiSelect(false);
    QString name, path;
    QTreeWidgetItem *item = nullptr;
    int step = 2;
    while (step <= 11) {
        try {
            switch (step) {
            case 2: m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder); break;
            case 3: clsFileTool::SetAndTestCurrDriveAndDir(std::as_const(m_CurrFolder)); break;
            case 4:
                name = clsFileTool::GetUniqueName(u"New Folder"_s, m_CurrFolder, false);
                path = m_CurrFolder + name;
                break;
            case 5: clsFileTool::MkDirApi(path); break;
            case 6: break;   // the folder's time is read as its item is made
            case 7: item = addFolderItem(name); break;
            case 8:
                lvwDirectoryList->scrollToItem(item);
                lvwDirectoryList->clearSelection();
                lvwDirectoryList->setCurrentItem(item);
                item->setSelected(true);
                // Makes the new row the one UpdateSelection works on, as if it had been clicked.
                m_LastItem = item;
                break;
            // path already includes the folder's name, so the file part stays empty and path is
            // stored as it is.
            case 9: SetSelectionAndNotify(path, QString(), false); break;
            case 10:
                setListMultiSelect(m_MultiSelectOn);
                lvwDirectoryList->update();
                break;
            case 11:
                lvwDirectoryList->setFocus();
                // Handlers of the events raised in the steps before may have reloaded the list, so
                // the row is looked up before it is edited.
                if (lvwDirectoryList->indexOfTopLevelItem(item) >= 0)
                    lvwDirectoryList->editItem(item, 0);
                break;
            }
            ++step;
        } catch (const ZxError &e) {
            ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
            const qint32 n = e.number();
            if (n == modErrors::ApiError(19) || n == enuvbeDiskNotReady || n == enuvbeDeviceUnavailable
                || n == enuvbeDeviceIOError || n == enuvbePermissionDenied || n == enuvbePathNotFound) {
                // The step is repeated only for Resume_fop; the other answers fall through to the
                // mode reset and end the command.
                if (gclQyrVisiToolErrors::instance().DirErrors(n, m_CurrFolder, QString(), title, AllChoices_qyr)
                    == Resume_fop)
                    continue;
            } else {
                MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(n))
                                              + u")."_s + crlf2 + u"Cannot create new folder."_s,
                                          MsgBox::vbCritical, title);
            }
            setListMultiSelect(m_MultiSelectOn);
            return;
        }
    }
}

// Checks the item and opens the editor on its name; the rename on disk is done in
// lvwDirectoryList_AfterLabelEdit.
void FolderView::ReName()
{
    QTreeWidgetItem *cur = currentListItem();
    if (!cur) {
        MessageBoxService::msgBox(u"No item is selected."_s, MsgBox::vbExclamation, u"Rename Error"_s);
        return;
    }
    ignoreErrors([&] {
        // With several items selected, a short change to single selection leaves only the current
        // one selected before the user's mode is restored.
        if (MultiItemsSelected()) {
            setListMultiSelect(false);
            lvwDirectoryList->clearSelection();
            lvwDirectoryList->setCurrentItem(cur);
            cur->setSelected(true);
            QCoreApplication::processEvents();
            setListMultiSelect(m_MultiSelectOn);
        }
    });
    bool isFile = true;
    const QString name = GetItemName(cur, isFile);
    bool exists = true;
    try {
        exists = FileOrDirExists(clsFileTool::PreparePath(m_CurrFolder) + name, isFile);
    } catch (...) {
        exists = true;   // unreadable is not vanished
    }
    // An item is called vanished only if the device answers. With a drive that is not ready the
    // test proves nothing, so editing goes ahead.
    if (!exists && clsFileTool::IsDeviceReady(m_CurrFolder)) {
        MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(m_CurrFolder + name, isFile),
                                  MsgBox::vbCritical, u"Rename Error"_s);
        return;
    }
    ignoreErrors([&] {
        lvwDirectoryList->setFocus();
        lvwDirectoryList->editItem(cur, 0);
    });
}

// Renames on disk first and changes the row only on success. Cancel set to true tells the caller
// to reject the edited text.
void FolderView::lvwDirectoryList_AfterLabelEdit(bool &Cancel, QString &NewString)
{
    try {
        // The row being edited takes precedence, because the current row may have moved on by the
        // time the edit ends.
        QTreeWidgetItem *cur = m_editedItem ? m_editedItem : lvwDirectoryList->currentItem();
        if (!cur) {
            Cancel = true;
            MessageBoxService::msgBox(u"No item selected."_s, MsgBox::vbOKOnly, u"Error Renaming File"_s);
            return;
        }
        bool isFile = true;
        const QString oldName = GetItemName(cur, isFile);
        // Trimming also drops the space in front of a folder's text: " Docs" becomes "Docs" for
        // the disk, and the row gets its space back below.
        const QString newName = NewString.trimmed();
        m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder);
        if (clsVisiFileTool::instance().Rename(m_CurrFolder, oldName, newName, isFile)) {
            cur->setText(0, isFile ? newName : u' ' + newName);
            auto *fi = static_cast<FolderItem *>(cur);
            // Sorting compares the entries and not the shown texts, so the entry has to follow the
            // new name.
            fi->entry.name = newName;
            fi->entry.text = cur->text(0);
            SetSelectionAndNotify(m_CurrFolder, newName, isFile);
        } else {
            Cancel = true;
            // After a refused rename the list stays in single selection until the timer runs and
            // tmrAterLabelEdit_Timer restores the mode.
            setListMultiSelect(false);
            tmrAterLabelEdit->start();
        }
    } catch (const ZxError &e) {
        setListMultiSelect(m_MultiSelectOn);
        Cancel = true;
        MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(e.number()))
                                      + u")."_s + crlf2 + u"Cannot rename the selected item."_s,
                                  MsgBox::vbCritical, u"Renaming Error"_s);
    }
}

void FolderView::tmrAterLabelEdit_Timer()
{
    // Stopped at its first tick, so the mode is restored once per refused rename.
    tmrAterLabelEdit->stop();
    setListMultiSelect(m_MultiSelectOn);
}

void FolderView::mnuPopupRefresh_Click()
{
    QCoreApplication::processEvents();
    // Errors end here. Passed on, they would make mnuPopUpDelete_Click treat the deletion as one
    // that kept items.
    try {
        QString title = u"Error Refreshing List"_s;
        setCurrFolder(m_CurrFolder, &title, true, false, true);
    } catch (...) {
    }
}
