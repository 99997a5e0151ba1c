// filectls/FolderView_Listing.cpp
#include "filectls/FolderView.h"

#include <utility>

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QScopedValueRollback>

#include "filectls/FolderViewPrivate.h"
#include "platform/MessageBoxService.h"
#include "platform/ScreenPointer.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

namespace ZxFileCtlsV3::detail {

// The small icons by position: 1 folder, 2 other file, 3 to 13 the picture formats.
const QList<QIcon> &smallIcons()
{
    // Built once, at the first call, and shared afterwards. Pixmaps need the GUI application, so
    // that first call must come after it has been created.
    static const QList<QIcon> icons = [] {
        QList<QIcon> out;
        out << QIcon();   // position 0 is unused
        const QColor colours[] = {QColor(0xE8, 0xC0, 0x50), QColor(0xFF, 0xFF, 0xFF), QColor(0xD0, 0x40, 0x30),
                                  QColor(0x30, 0x70, 0xD0), QColor(0x40, 0xA0, 0x40), QColor(0x90, 0x50, 0xB0),
                                  QColor(0xC0, 0x80, 0x20), QColor(0x60, 0x60, 0x60), QColor(0x20, 0xA0, 0xA0),
                                  QColor(0xA0, 0x30, 0x70), QColor(0x70, 0x90, 0x20), QColor(0x30, 0x40, 0x90),
                                  QColor(0x90, 0x90, 0x40)};
        // Index i ends up at position i + 1 because of the empty icon in front: 0 draws the folder
        // at position 1, 1 a plain page at position 2, and 2 to 12 pages with a coloured band at
        // positions 3 to 13.
        for (int i = 0; i < 13; ++i) {
            QPixmap pm(16, 16);
            pm.fill(Qt::transparent);
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing, false);
            if (i == 0) {
                p.setPen(QColor(0x90, 0x70, 0x20));
                p.setBrush(colours[0]);
                p.drawRect(1, 4, 13, 10);
                p.drawRect(1, 2, 6, 2);
            } else {
                p.setPen(QColor(0x50, 0x50, 0x50));
                p.setBrush(Qt::white);
                p.drawRect(3, 1, 10, 14);
                if (i > 1)
                    p.fillRect(4, 8, 9, 6, colours[i]);
            }
            out << QIcon(pm);
        }
        return out;
    }();
    return icons;
}

} // namespace ZxFileCtlsV3::detail

// ---- listing

void FolderView::ShowDefaultFolder()
{
    // Having no valid start folder and failing to list it end in the same message.
    try {
        m_StartFolder = clsVisiFileTool::instance().GetValidDefaultFolder(m_StartFolder, true);
        if (m_StartFolder.isEmpty())
            throw ZxError(76);
        m_CurrFolder = m_StartFolder;
        QCoreApplication::processEvents();
        bool root = clsFileTool::IsRootDirectory(m_CurrFolder), err = false;
        // Announced before the listing, so receivers learn of the folder before they get its
        // selection events.
        Q_EMIT FolderChange(root, err);
        // ListFolder rewrites its argument with the prepared path, so it gets a copy and
        // m_CurrFolder stays as it is.
        QString folder = m_CurrFolder;
        ListFolder(folder, true);
    } catch (...) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        MessageBoxService::msgBox(u"No accessible drives found, contact your system administrator."_s,
                                  MsgBox::vbCritical, u"Directory List Error"_s);
    }
}

void FolderView::clearItems()
{
    // Reset before clear() deletes the items, so that no handler running meanwhile finds a pointer
    // to a freed row.
    m_LastItem = nullptr;
    lvwDirectoryList->clear();
}

// Empties the list, reads the folder and fills the list again, then restores or clears the
// selection. The prepared path goes back to the caller through folder.
void FolderView::ListFolder(QString &folder, bool bKeepCurSelection)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    // The old rows go before the folder is read, so a failed read leaves an empty list and not the
    // rows of another folder.
    clearItems();
    folder = clsFileTool::PreparePath(folder);
    clsFileTool::LockFolder(folder);
    std::vector<FolderEntry> entries;
    int leftOut = 0;
    try {
        entries = FolderListing::read(folder, m_Filter, m_AttrExclusionMask, &leftOut);
    } catch (...) {
        // The pointer is reset here because the exception skips the end of the method; telling the
        // user is left to the caller.
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        throw;
    }
    // Raised only when the number differs from the last listing, so reloading an unchanged folder
    // is silent.
    if (leftOut != m_leftOutCount) {
        m_leftOutCount = leftOut;
        Q_EMIT leftOutCountChanged(leftOut);
    }
    // Ascending by column 0 uses the entries in the order they were read; other choices are sorted
    // before the rows are built.
    if (m_sortKey != 0 || m_sortDescending)
        FolderListing::sort(entries, m_sortKey, m_sortDescending);
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(entries.size()));
    for (FolderEntry &e : entries) {
        auto *item = new FolderItem(std::move(e));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // The check state and its remembered copy are set together while the item is outside the
        // list, so no check event arises and the first real change is seen as one.
        if (m_listCheckBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
        }
        items << item;
    }
    {
        QScopedValueRollback guard(m_settingChecks, true);
        // Added in one call, which also hands the items over to the list.
        lvwDirectoryList->addTopLevelItems(items);
    }
    if (bKeepCurSelection)
        ReselectItem();
    else
        ScrollToTopAndClear();
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

// Selects again the row whose text was remembered in m_ReselectText, or goes to the top if there
// is none. Folder texts start with a space, so a folder "docs" is not mistaken for a file "docs".
void FolderView::ReselectItem()
{
    try {
        lvwDirectoryList->update();
        setListMultiSelect(false);
        QTreeWidgetItem *found = nullptr;
        // An empty remembered text ends the loop at once, which leads to the top of the list.
        for (int i = 0; i < lvwDirectoryList->topLevelItemCount() && !m_ReselectText.isEmpty(); ++i)
            if (lvwDirectoryList->topLevelItem(i)->text(0) == m_ReselectText) {
                found = lvwDirectoryList->topLevelItem(i);
                break;
            }
        if (!found) {
            ScrollToTopAndClear();
        } else {
            lvwDirectoryList->scrollToItem(found);
            lvwDirectoryList->clearSelection();
            lvwDirectoryList->setCurrentItem(found);
            found->setSelected(true);
            lvwDirectoryList->setFocus();
            update();
            // Runs the same update as a click, but without the message for a vanished item.
            SelectListItem(found);
        }
    } catch (...) {
    }
    // Placed after the try block so that the user's mode comes back after an error too.
    setListMultiSelect(m_MultiSelectOn);
}

void FolderView::ScrollToTopAndClear()
{
    try {
        if (lvwDirectoryList->topLevelItemCount() > 0) {
            setListMultiSelect(false);
            lvwDirectoryList->scrollToTop();
            lvwDirectoryList->clearSelection();
            // NoUpdate makes the first row current without selecting it: the keyboard has a place
            // to start from, while currentListItem() still reports nothing.
            lvwDirectoryList->setCurrentItem(lvwDirectoryList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
            setListMultiSelect(m_MultiSelectOn);
        }
        // Cleared before the events, which pass these fields on. An empty list gets here too, so
        // receivers also learn that nothing is selected there.
        m_SelectedFile.clear();
        m_SelectedFolder.clear();
        update();
        raiseItemSelected(true, false);
        RaiseSelectionCount(-1, -1);
    } catch (...) {
        setListMultiSelect(m_MultiSelectOn);
    }
}

// Sets the mode in force at the moment. The user's choice stays in m_MultiSelectOn, from which
// methods that switch to single selection for a while restore it.
void FolderView::setListMultiSelect(bool on)
{
    m_listMultiSelect = on;
    lvwDirectoryList->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void FolderView::setListCheckBoxes(bool on)
{
    if (on == m_listCheckBoxes)
        return;
    m_listCheckBoxes = on;
    // The changes below would otherwise reach lvwDirectoryList_ItemCheck as if the user had made
    // them.
    QScopedValueRollback guard(m_settingChecks, true);
    for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            // Clearing the flag only stops the user from changing the mark; the box goes away when
            // its state is emptied.
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
        item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
    }
}

// Sets the user's mode, the list's mode and the check boxes together. No style turns on both
// multiple selection and check boxes, a pair that FileNameList refuses.
void FolderView::applySelectionStyle(ESelectionStyleQyr v)
{
    m_SelectionStyle = v;
    switch (v) {
    case SingleSelectZx:
        m_MultiSelectOn = false;
        setListMultiSelect(false);
        setListCheckBoxes(false);
        break;
    case MultiSelectZx:
        m_MultiSelectOn = true;
        setListMultiSelect(true);
        setListCheckBoxes(false);
        break;
    case CheckBoxesZx:
        m_MultiSelectOn = false;
        setListMultiSelect(false);
        setListCheckBoxes(true);
        break;
    default:
        break;
    }
}

void FolderView::applyView()
{
    // The list view (2 and below) shows names only; the report view (3) every column.
    const bool report = m_View == 3;
    // The previous view is read from the list itself: column 1 is hidden exactly when names alone
    // are shown.
    const bool wasReport = !lvwDirectoryList->isColumnHidden(1);
    // fitNameColumn stretches the name column over the whole list in the other view, so its report
    // width is saved first and put back on return.
    if (wasReport && !report)
        m_reportNameWidth = lvwDirectoryList->columnWidth(0);
    for (int i = 1; i < 5; ++i)
        lvwDirectoryList->setColumnHidden(i, !report);
    lvwDirectoryList->setHeaderHidden(!report || m_HideColumnHeaders);
    if (report && !wasReport)
        lvwDirectoryList->setColumnWidth(0, m_reportNameWidth);
    // Does nothing in the report view, since it returns at once while column 1 is visible.
    lvwDirectoryList->fitNameColumn();
}
// ---- selection reporting

bool FolderView::ItemIsFile(QTreeWidgetItem *item) const
{
    // The type column decides, without regard to case, so code that builds a folder row must put
    // this word there.
    return item->text(2).compare(u"Folder"_s, Qt::CaseInsensitive) != 0;
}

QString FolderView::GetItemName(QTreeWidgetItem *item, bool &bIsFile) const
{
    bIsFile = ItemIsFile(item);
    return bIsFile ? item->text(0) : item->text(0).mid(1);
}

// Splits an item into folder and file such that joining the two gives its full path: in "/data/" a
// file yields "/data/" and "a.png", a folder yields "/data/old" and an empty string.
void FolderView::GetItemPath(QTreeWidgetItem *item, QString &folder, QString &file, bool &bIsFile)
{
    m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder);
    const QString name = GetItemName(item, bIsFile);
    if (bIsFile) {
        folder = m_CurrFolder;
        file = name;
    } else {
        folder = m_CurrFolder + name;
        file.clear();
    }
}

QTreeWidgetItem *FolderView::currentListItem() const
{
    QTreeWidgetItem *cur = lvwDirectoryList->currentItem();
    // A row can be current without being selected, as after ScrollToTopAndClear; such a row counts
    // as no item.
    return cur && cur->isSelected() ? cur : nullptr;
}

void FolderView::raiseItemSelected(bool bSelectionChanged, bool bDirError)
{
    // Receivers get copies, so they cannot change the stored selection through the arguments.
    QString folder = m_SelectedFolder, file = m_SelectedFile;
    Q_EMIT ItemSelected(folder, file, bSelectionChanged, bDirError);
}

// Takes the selection from m_LastItem, tests whether it still exists and announces it. A vanished
// item is only flagged here; HandleOutOfDateItem deals with it later.
void FolderView::UpdateSelection()
{
    if (!m_LastItem) {
        m_SelectedFile.clear();
        m_SelectedFolder.clear();
        raiseItemSelected(true, false);
        return;
    }
    QString folder, file;
    bool isFile = false;
    GetItemPath(m_LastItem, folder, file, isFile);
    // Worked out before the fields are overwritten, as it compares the old selection with the new
    // one.
    const bool changed = file != m_SelectedFile || folder != m_SelectedFolder;
    m_SelectedFile = file;
    m_SelectedFolder = folder;
    bool exists = true;
    try {
        exists = FileOrDirExists(m_SelectedFolder + m_SelectedFile, isFile);
    } catch (...) {
        // An entry that cannot be tested (permissions, I/O) has not vanished.
        exists = true;
    }
    bool dirError = false;
    if (exists) {
        m_SelectionOutOfDate = false;
    } else {
        dirError = true;
        // A missing item counts as vanished only if its device is ready. With a drive that is not
        // ready dirError is still reported, but the row is left alone.
        m_SelectionOutOfDate = clsFileTool::IsDeviceReady(folder);
    }
    m_ClickedItemOutOfDate = m_SelectionOutOfDate;
    // A receiver of the event may reload the list and free this item. The pointer is kept for
    // comparison only, and the text is read just when m_LastItem is unchanged.
    QTreeWidgetItem *item = m_LastItem;
    raiseItemSelected(changed, dirError);
    if (!m_SelectionOutOfDate && item == m_LastItem && m_LastItem)
        m_ReselectText = m_LastItem->text(0);
}

void FolderView::HandleOutOfDateItem(bool bQuiet)
{
    if (!m_SelectionOutOfDate)
        return;
    // Cleared first, so that events handled while the message box is open do not report the same
    // item again.
    m_SelectionOutOfDate = false;
    ignoreErrors([&] {
        if (!bQuiet) {
            const bool isFile = !m_SelectedFile.trimmed().isEmpty();
            MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(m_SelectedFolder + m_SelectedFile, isFile),
                                      MsgBox::vbCritical, (isFile ? u"File"_s : u"Folder"_s) + u" Select"_s);
        }
    });
    if (m_listCheckBoxes && m_LastItem) {
        // The guard keeps this from counting as a check by the user, which would select the
        // vanished item again.
        QScopedValueRollback guard(m_settingChecks, true);
        m_LastItem->setCheckState(0, Qt::Unchecked);
        m_LastItem->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
    }
    if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
        cur->setSelected(false);
    lvwDirectoryList->setCurrentItem(nullptr);
    // Forgotten so that the next reload does not look for a row that is gone.
    m_ReselectText.clear();
    // Raised last, when the list no longer has the item as current.
    ignoreErrors([&] { Q_EMIT ItemOutOfDate(); });
}

qint32 FolderView::GetSelectedCount() const
{
    qint32 n = 0;
    const QItemSelection sel = lvwDirectoryList->selectionModel()->selection();
    // Adds up the rows of each selected block without visiting items: rows 2 to 5 and row 8 give 4
    // + 1 = 5.
    for (const QItemSelectionRange &r : sel)
        n += r.height();
    return n;
}

// A count of zero or more is taken over with the size passed in; a negative one asks for both to
// be worked out from the list. size comes back as -1 when sizes are not wanted.
qint32 FolderView::CountSelection(qint16 iCount, qint32 &size)
{
    qint32 count = 0;
    if (iCount >= 0) {
        count = iCount;
        if (size < 0)
            size = 0;
    } else {
        size = 0;
        // Check marks and file sizes can only be had by visiting the items; a plain selection is
        // counted from its blocks.
        const bool visit = m_listCheckBoxes || m_CalcSelFileSize;
        if (!visit) {
            count = GetSelectedCount();
        } else {
            for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
                QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
                const bool counted = m_listCheckBoxes ? item->checkState(0) == Qt::Checked : item->isSelected();
                if (!counted)
                    continue;
                ++count;
                if (!m_CalcSelFileSize)
                    continue;
                // The item has been counted by now, so a file that cannot be read lacks only its
                // size.
                ignoreErrors([&] {
                    QString folder, file;
                    bool isFile = false;
                    GetItemPath(item, folder, file, isFile);
                    if (!isFile)
                        return;
                    const qint64 kb = FileLength(folder + file) / 1024;
                    if (qint64(size) + kb <= std::numeric_limits<qint32>::max())
                        size += qint32(kb);
                });
            }
        }
    }
    if (!m_CalcSelFileSize)
        size = -1;
    return count;
}

void FolderView::RaiseSelectionCount(qint16 iCount, qint32 size)
{
    const qint32 count = CountSelection(iCount, size);
    // The event carries a qint16: 32767 is still reported, while 32768 raises error 6 and no event
    // goes out.
    if (count > 32767)
        throw ZxError(6);
    ESelectionStyleQyr style = m_SelectionStyle;
    Q_EMIT SelectionCount(qint16(count), size, style);
}

// Selects from code with the same steps as a click. The order matters: the update sets the flag
// that the second step reads, and the count comes after a vanished item has been dropped.
void FolderView::SelectListItem(QTreeWidgetItem *item)
{
    m_ItemClickPending = true;
    m_LastItem = item;
    ignoreErrors([&] { UpdateSelection(); });
    ignoreErrors([&] { HandleOutOfDateItem(true); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
    // No mouse or key release follows to use up the pending click, so it is ended here.
    m_ItemClickPending = false;
}

// Returns the count directly, so the qint16 limit of the event does not apply. The pointer may be
// null if the size is not wanted, and an error while counting gives 0.
qint32 FolderView::GetSelectionCnt(qint32 *lFileSizeInK)
{
    qint32 size = lFileSizeInK ? *lFileSizeInK : -1;
    qint32 count = 0;
    ignoreErrors([&] { count = CountSelection(-1, size); });
    if (lFileSizeInK)
        *lFileSizeInK = size;
    return count;
}
