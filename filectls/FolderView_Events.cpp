// filectls/FolderView_Events.cpp
#include "filectls/FolderView.h"

#include <QApplication>
#include <QScopedValueRollback>

#include "filectls/FolderViewPrivate.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

// ---- selection, clicks and events

void FolderView::lvwDirectoryList_MouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    // The list's press handler calls this before it calls the item click, so a press on blank
    // space leaves m_ItemHit false for the click handlers that follow.
    m_ItemHit = false;
    m_ClickedItemOutOfDate = false;
    m_LastMouseButton = Button;
    m_LastMouseShift = Shift;
    m_LastMouseX = qint32(std::nearbyint(x));
    m_LastMouseY = qint32(std::nearbyint(y));
}

// Notes the item and marks a click as pending. With bit 1 of shift set the selection is not read
// yet; lvwDirectoryList_Click or lvwDirectoryList_KeyUp reads it when the button or key is
// released.
void FolderView::lvwDirectoryList_ItemClick(QTreeWidgetItem *item, qint16 shift)
{
    m_ItemClickPending = true;
    m_ItemHit = true;
    m_LastItem = item;
    if (!(shift & 1))
        ignoreErrors([&] { UpdateSelection(); });
}

void FolderView::lvwDirectoryList_ItemCheck(QTreeWidgetItem *item)
{
    m_ItemClickPending = true;
    m_ItemHit = true;
    m_LastItem = item;
    // currentListItem() accepts an item only if it is both current and selected, so a checked item
    // is made both.
    lvwDirectoryList->setCurrentItem(item);
    item->setSelected(true);
    if (!ItemIsFile(item) && m_CannotCheckFolders) {
        // While m_settingChecks is true the list ignores itemChanged, so taking the mark back does
        // not enter this handler again. For the same reason the state remembered under UserRole +
        // 1 has to be set by hand.
        QScopedValueRollback guard(m_settingChecks, true);
        item->setCheckState(0, Qt::Unchecked);
        item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
        QApplication::beep();
    }
    ignoreErrors([&] { UpdateSelection(); });
}

// Each stage is wrapped on its own, so that an error in one still lets the later ones run.
void FolderView::lvwDirectoryList_Click()
{
    ignoreErrors([&] {
        bool hit = m_ItemHit;
        Q_EMIT Click(hit);
    });
    ignoreErrors([&] {
        if (!m_ItemClickPending)
            return;
        m_ItemClickPending = false;
        // A press with Shift skipped UpdateSelection in lvwDirectoryList_ItemClick, so it is made
        // up for here, before the menu decision reads m_SelectionOutOfDate.
        if (m_LastMouseShift & 1)
            UpdateSelection();
        if (!m_SelectionOutOfDate && m_LastMouseButton == 2)
            ShowContextMenu(true);
    });
    ignoreErrors([&] {
        if (m_ItemHit)
            return;
        // Bits 1 and 2 are Shift and Ctrl: a click on blank space drops the current item's
        // selection unless one of them is held.
        if (!(m_LastMouseShift & 3)) {
            if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
                cur->setSelected(false);
        }
        if (m_LastMouseButton == 2)
            ShowContextMenu(false);
    });
    // Comes after the Click event and the menu because UpdateSelection only sets the flag; the
    // message about a vanished item is shown here.
    ignoreErrors([&] { HandleOutOfDateItem(false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::lvwDirectoryList_KeyUp(int KeyCode, qint16 Shift)
{
    // The list passes 16 for Shift and 17 for Ctrl; letting go of the modifier itself reports
    // nothing.
    if (KeyCode == 16 || KeyCode == 17)
        return;
    ignoreErrors([&] {
        // Moves without Shift already updated the selection in lvwDirectoryList_ItemClick, so only
        // a pending Shift move is left to handle.
        if (Shift == 1 && m_ItemClickPending) {
            m_ItemClickPending = false;
            UpdateSelection();
        }
    });
    ignoreErrors([&] { HandleOutOfDateItem(false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::lvwDirectoryList_DblClick()
{
    // HandleOutOfDateItem clears m_SelectionOutOfDate after the first click, but this copy lasts
    // until the next press and keeps a vanished folder from being opened.
    if (m_ClickedItemOutOfDate)
        return;
    try {
        bool isFile = false;
        QTreeWidgetItem *cur = currentListItem();
        if (m_ItemHit && cur) {
            QString folder, file;
            GetItemPath(cur, folder, file, isFile);
            if (!isFile) {
                QString title;
                setCurrFolder(folder, &title, false, false, false);
            }
        }
        bool hit = m_ItemHit;
        Q_EMIT DblClick(isFile, hit);
    } catch (...) {
    }
}

void FolderView::lvwDirectoryList_ColumnClick(int column)
{
    m_sortKey = column;
    // The direction is shared by the columns and flips at every header click: after an ascending
    // sort by column 0, a click on column 2 sorts that column descending.
    m_sortDescending = !m_sortDescending;
    const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwDirectoryList->sortItems(column, order);
    lvwDirectoryList->header()->setSortIndicator(column, order);
    QCoreApplication::processEvents();
}

QString FolderView::FileNameList() const
{
    // The loop below takes its choice either from the selection or from the check marks, so having
    // both modes on is refused.
    if (m_listCheckBoxes && m_listMultiSelect)
        modErrors::RaiseObjError(enuobeCantUseMultiSelectAndCheckBoxesTogether);
    QString result;
    if (m_listMultiSelect || m_listCheckBoxes) {
        for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
            const bool chosen = m_listMultiSelect ? item->isSelected() : item->checkState(0) == Qt::Checked;
            // Names are joined with a leading bar, as in "|a.png|b.jpg". Folders and unsupported
            // extensions are left out silently, and an error is raised only if nothing remains.
            if (chosen && ItemIsFile(item) && FmtIsSupported(clsFileTool::GetFileExt(item->text(0)), m_SupportedFmts))
                result += u'|' + item->text(0);
        }
    }
    if (result.trimmed().isEmpty())
        modErrors::RaiseObjErrorEx(enuobeFilesSelectedAreNotSupported, u""_s,
                                   u"None of the items selected have supported types"_s);
    return result;
}

bool FolderView::FmtIsSupported(const QString &sFExt, const QString &sFilterString)
{
    if (sFExt.isEmpty())
        return false;
    QString ext = sFExt.startsWith(u'.') ? sFExt : u'.' + sFExt;
    // Padding to four characters keeps short extensions from matching longer ones: "ps" becomes
    // ".ps ", which is not found in ".psd". The filter string must hold short extensions padded in
    // the same way.
    while (ext.size() < 4)
        ext += u' ';
    return sFilterString.contains(ext, Qt::CaseInsensitive);
}

void FolderView::AllClear(bool bClearChecks, bool bRaiseItemSelected)
{
    if (!m_IsShown)
        return;
    // Kept before the selection goes, so that ReselectItem can find the row by its text after a
    // reload.
    if (QTreeWidgetItem *cur = currentListItem())
        m_ReselectText = cur->text(0);
    if (m_listMultiSelect) {
        lvwDirectoryList->clearSelection();
    } else if (m_listCheckBoxes && bClearChecks) {
        QScopedValueRollback guard(m_settingChecks, true);
        for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
            lvwDirectoryList->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
            lvwDirectoryList->topLevelItem(i)->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
        }
    }
    if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
        cur->setSelected(false);
    lvwDirectoryList->setCurrentItem(nullptr);
    m_SelectedFolder.clear();
    m_SelectedFile.clear();
    if (bRaiseItemSelected)
        ignoreErrors([&] { raiseItemSelected(true, false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::AllSelect()
{
    qint32 count = 0, size = 0;
    const bool multi = m_listMultiSelect, checks = !multi && m_listCheckBoxes;
    if (multi || checks) {
        QScopedValueRollback guard(m_settingChecks, true);
        for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
            // Wrapped per item: a file whose length cannot be read is already selected and counted
            // by then, and only its size is missing.
            ignoreErrors([&] {
                QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
                if (!ItemIsFile(item) && m_CannotCheckFolders)
                    return;
                if (multi) {
                    item->setSelected(true);
                } else {
                    item->setCheckState(0, Qt::Checked);
                    item->setData(0, Qt::UserRole + 1, int(Qt::Checked));
                }
                // The count is reported as a qint16, so it stops at 32767; 40000 rows are all
                // selected but reported as 32767.
                if (count < 32767)
                    ++count;
                if (m_CalcSelFileSize && ItemIsFile(item)) {
                    // Rounded down per file: 2600 bytes add 2 and 900 bytes add 0. A file that
                    // would take the sum past the qint32 range is left out of it.
                    const qint64 kb = FileLength(clsFileTool::PreparePath(m_CurrFolder) + item->text(0)) / 1024;
                    if (qint64(size) + kb <= std::numeric_limits<qint32>::max())
                        size += qint32(kb);
                }
            });
        }
    }
    if (!m_CalcSelFileSize)
        size = -1;
    // A count of zero or more is taken as it is by CountSelection, which saves a second walk
    // through the list.
    ignoreErrors([&] { RaiseSelectionCount(qint16(count), size); });
}
