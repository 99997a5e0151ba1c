/*
 * Lists one folder as rows of a tree, shows a path as an indented combo box and adds a button that
 * can stay down. A folder change in the list goes through setCurrFolder, which tests the target,
 * stores it and has fill rebuild the rows; the outcome goes out as signals. Rows keep a bare name
 * and a folder flag, so full paths are built from m_folder. A fill deletes the old rows, so no
 * item pointer may be used across one, and m_filling keeps its changes from being reported as the
 * user's. The list and the path box hold no reference to each other.
 */
#include "filedialogs/FileCtlsStandIns.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QStyle>

#include "filedialogs/FileDialogServices.h"
#include "filedialogs/TypedNames.h"
#include "platform/MessageBoxService.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
namespace svc = FileDialogServices;

namespace {

// Tells folder rows from file rows, which the text cannot do, since both show a bare name.
constexpr int roleIsFolder = Qt::UserRole + 1;

// U+FFFD stands where bytes of a name could not be decoded, so the shown name would not lead back
// to the entry on disk. Names with a bar or a line break are left out too.
bool offerable(const QString &name)
{
    return !name.contains(u'|') && !name.contains(u'\r') && !name.contains(u'\n')
        && !name.contains(QChar::ReplacementCharacter);
}

} // namespace

FolderViewStandIn::FolderViewStandIn(QWidget *parent)
    : QTreeWidget(parent)
{
    setColumnCount(3);
    setHeaderLabels({u"Name"_s, u"Size"_s, u"Modified"_s});
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Also hides the header and the extra columns, which the initial value of m_view does not do
    // by itself.
    setView(2);
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!m_filling)
            reportSelection(true);
    });
    // Ticking a check box arrives as an item change, not as a selection change, and is answered
    // with a fresh count.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (m_filling)
            return;
        if (column == 0 && state() != QAbstractItemView::EditingState && !m_editOldName.isEmpty()
            && item->text(0) != m_editOldName)
            itemEdited(item, column);
        else
            Q_EMIT SelectionCount(qint16(GetSelectionCnt()), -1, m_style);
    });
}

// The folder ends in "/", so the name is simply appended: "/a/" and "x.png" give "/a/x.png".
QString FolderViewStandIn::itemPath(const QTreeWidgetItem *item) const
{
    return item ? m_folder + item->text(0) : QString();
}

bool FolderViewStandIn::isFolderItem(const QTreeWidgetItem *item) const
{
    return item && item->data(0, roleIsFolder).toBool();
}

void FolderViewStandIn::setCurrFolder(const QString &folder, const QString &sErrMsgTitle, bool bForceListUpdate,
                                      bool)
{
    if (folder.trimmed().isEmpty())
        return;
    // A relative folder is resolved against the listed one, or against the process's current
    // directory before the first listing.
    const QString target = TypedNames::resolveFolder(m_folder.isEmpty() ? QDir::currentPath() : m_folder, folder);
    if (target == m_folder && !bForceListUpdate)
        return;
    // Each pass is one attempt; only the answer Resume_fop starts another, and any other answer
    // leaves the loop.
    for (;;) {
        try {
            svc::setAndTestCurrDir(target);
            // Must be stored before fill, which reads m_folder. Listeners get ItemSelected for the
            // new folder before FolderChange.
            m_folder = target;
            fill(m_pendingFile);
            m_pendingFile.clear();
            Q_EMIT FolderChange(m_folder == u"/"_s, false);
            return;
        } catch (const ZxError &e) {
            if (svc::dirErrors(e, target, {}, sErrMsgTitle, AllChoices_qyr) == Resume_fop)
                continue;
        }
        break;
    }
    // When the test of the target failed, m_folder still names the previous folder, and that is
    // the one locked.
    if (!m_folder.isEmpty())
        svc::lockFolder(m_folder);
    // Sent before the throw, so listeners learn of the failure even where the caller swallows the
    // error.
    Q_EMIT FolderChange(m_folder == u"/"_s, true);
    modErrors::RaiseObjErrorEx(svc::errCantUpdateCurrFolder, u"FolderView.CurrFolder"_s,
                               u"Cannot update the current folder"_s);
}

// The file name waits in m_pendingFile until the rows exist. Errors can end here, because
// setCurrFolder has already shown its message and sent FolderChange with bError set.
void FolderViewStandIn::InitFileAndFolder(const QString &sFolder, const QString &sFileName)
{
    m_pendingFile = sFileName;
    try {
        setCurrFolder(sFolder);
    } catch (const ZxError &) {
    }
}

// Compared without regard to case, so "*.png" after "*.PNG" does not refill. Before a folder is
// set, the filter is only stored for the first fill.
void FolderViewStandIn::setFilter(const QString &filter)
{
    const QString f = filter.toUpper();
    if (f.compare(m_filter, Qt::CaseInsensitive) == 0)
        return;
    m_filter = f;
    if (!m_folder.isEmpty())
        fill();
}

// Unlike setFilter, this refills even when the value is unchanged.
void FolderViewStandIn::setAttrExclusionMask(qint32 mask)
{
    m_mask = mask;
    if (!m_folder.isEmpty())
        fill();
}

// Changes only the inactive colours. To hide the selection while the focus is elsewhere, the
// highlight takes the plain background and text colours, so a selected row looks like the others;
// otherwise it copies the active highlight.
void FolderViewStandIn::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    QPalette p = palette();
    const bool dim = hide && !hasFocus();
    p.setColor(QPalette::Inactive, QPalette::Highlight, dim ? p.color(QPalette::Base) : p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               dim ? p.color(QPalette::Text) : p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
}

// The colours depend on hasFocus, so both focus handlers apply the stored choice again after the
// base class has run.
void FolderViewStandIn::focusInEvent(QFocusEvent *event)
{
    QTreeWidget::focusInEvent(event);
    setHideSelection(m_hideSelection);
}

void FolderViewStandIn::focusOutEvent(QFocusEvent *event)
{
    QTreeWidget::focusOutEvent(event);
    setHideSelection(m_hideSelection);
}

// Only 3 shows the header with the size and date columns; other values show names alone. The
// hidden columns stay filled, so switching needs no refill.
void FolderViewStandIn::setView(qint32 view)
{
    m_view = view;
    const bool report = view == 3;
    setHeaderHidden(!report);
    setColumnHidden(1, !report);
    setColumnHidden(2, !report);
}

void FolderViewStandIn::setSelectionStyle(qint32 style)
{
    // Check boxes are made in fill, so only a step into or out of style 2 rebuilds the rows: 1 to
    // 2 does, 0 to 1 does not.
    const bool rebuild = (m_style == 2) != (style == 2);
    m_style = style;
    setSelectionMode(style == 1 ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    if (rebuild && !m_folder.isEmpty())
        fill();
}

// Rebuilds all rows from disk. Only a file row can match select; the name of a folder selects
// nothing.
void FolderViewStandIn::fill(const QString &select)
{
    m_filling = true;
    clear();
    // System brings in entries that QDir would otherwise leave out, such as broken links on Unix.
    QDir::Filters filters = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System;
    // The mask names what to leave out, so hidden entries are listed unless their bit is set.
    if (!(m_mask & svc::attrHidden))
        filters |= QDir::Hidden;
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList(filters, QDir::DirsFirst | QDir::Name);
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirClosedIcon);
    const QIcon fileIcon = style()->standardIcon(QStyle::SP_FileIcon);
    const QLocale loc;
    QTreeWidgetItem *toSelect = nullptr;
    for (const QFileInfo &fi : entries) {
        const QString name = fi.fileName();
        if (!offerable(name))
            continue;
        const bool dir = fi.isDir();
        // The filter applies to files only, so folders stay reachable whatever the pattern.
        if (!dir && m_filter != u"*.*"_s && !FmtIsSupported(fi.suffix(), m_filter))
            continue;
        // The item joins the tree at once, so the set calls below emit itemChanged, which
        // m_filling silences.
        auto *item = new QTreeWidgetItem(this);
        item->setText(0, name);
        item->setIcon(0, dir ? folderIcon : fileIcon);
        item->setData(0, roleIsFolder, dir);
        // Rounds up to whole KB: 1 byte and 1024 bytes give 1, 1025 bytes give 2, and an empty
        // file gives 0.
        if (!dir)
            item->setText(1, loc.toString((fi.size() + 1023) / 1024) + u"KB"_s);
        item->setText(2, loc.toString(fi.lastModified(), QLocale::ShortFormat));
        Qt::ItemFlags flags = item->flags() | Qt::ItemIsEditable;
        // A row without a check state shows no box and counts as unchecked, so in this style a
        // barred folder never gets into chosenItems.
        if (m_style == 2 && !(dir && m_cannotCheckFolders)) {
            flags |= Qt::ItemIsUserCheckable;
            item->setCheckState(0, Qt::Unchecked);
        }
        item->setFlags(flags);
        if (!select.isEmpty() && name == select && !dir)
            toSelect = item;
    }
    // Lowered before selecting, so that setCurrentItem sets off the report. With nothing to
    // select, no selection change would follow, and the report is made directly.
    m_filling = false;
    if (toSelect) {
        setCurrentItem(toSelect);
        toSelect->setSelected(true);
    } else {
        reportSelection(false);
    }
}

// Sends the selection as a folder and a file. In "/a/", the file x.png gives "/a/" and "x.png",
// the folder b gives "/a/b/" and an empty file, and no selection gives two empty strings.
void FolderViewStandIn::reportSelection(bool changed)
{
    QTreeWidgetItem *item = currentItem();
    // The current row need not be selected, for example after Ctrl+click has deselected it; the
    // first selected row is then used, or none.
    if (item && !item->isSelected())
        item = selectedItems().value(0);
    QString folder, file;
    bool gone = false;
    if (item) {
        // The rows are a snapshot, so the entry may have left the disk since the last fill.
        gone = !QFileInfo::exists(itemPath(item));
        folder = isFolderItem(item) ? svc::preparePath(itemPath(item)) : m_folder;
        file = isFolderItem(item) ? QString() : item->text(0);
    }
    Q_EMIT ItemSelected(folder, file, changed, gone);
    Q_EMIT SelectionCount(qint16(GetSelectionCnt()), -1, m_style);
    if (gone)
        Q_EMIT ItemOutOfDate();
}

// Chosen means ticked in style 2 and selected in the others. Walking the rows gives list order,
// whatever order the user picked them in.
QList<QTreeWidgetItem *> FolderViewStandIn::chosenItems() const
{
    QList<QTreeWidgetItem *> list;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *it = topLevelItem(i);
        if (m_style == 2 ? it->checkState(0) == Qt::Checked : it->isSelected())
            list << it;
    }
    return list;
}

qint32 FolderViewStandIn::GetSelectionCnt(qint32 *lFileSizeInK) const
{
    // No size is calculated; -1 tells the caller so.
    if (lFileSizeInK)
        *lFileSizeInK = -1;
    return qint32(chosenItems().size());
}

// Outside the check box style this is true even when rows are selected.
bool FolderViewStandIn::NoneChecked() const { return m_style != 2 || chosenItems().isEmpty(); }

// Folders and unsupported files among the chosen rows are dropped silently; the error comes only
// when no file is left.
QStringList FolderViewStandIn::FileNameList() const
{
    QStringList names;
    for (QTreeWidgetItem *it : chosenItems())
        if (!isFolderItem(it) && FmtIsSupported(svc::getFileExt(it->text(0)), m_supported))
            names << it->text(0);
    if (names.isEmpty())
        modErrors::RaiseObjErrorEx(svc::errFilesSelectedAreNotSupported, u"FolderView.FileNameList"_s,
                                   u"None of the items selected have supported formats."_s);
    return names;
}

// Goes by the selected rows, not the ticked ones. A folder row gives its own path, a file row the
// listed folder, and no selection an empty string.
QString FolderViewStandIn::SelectedFolder() const
{
    const QList<QTreeWidgetItem *> sel = selectedItems();
    if (sel.isEmpty())
        return {};
    return isFolderItem(sel.first()) ? svc::preparePath(itemPath(sel.first())) : m_folder;
}

QString FolderViewStandIn::SelectedFile() const
{
    const QList<QTreeWidgetItem *> sel = selectedItems();
    if (sel.isEmpty() || isFolderItem(sel.first()))
        return {};
    return sel.first()->text(0);
}

bool FolderViewStandIn::FmtIsSupported(const QString &sFExt, const QString &sFilterString) const
{
    return TypedNames::fmtIsSupported(sFExt, sFilterString);
}

void FolderViewStandIn::UpOneLevel()
{
    // The root has no parent, so the folder is only announced again, without a refill.
    if (m_folder == u"/"_s) {
        Q_EMIT FolderChange(true, false);
        return;
    }
    // setCurrFolder has already reported the failure, so there is nothing left to do with the
    // error.
    try {
        setCurrFolder(svc::parentFolder(m_folder));
    } catch (const ZxError &) {
    }
}

void FolderViewStandIn::CreateNewFolder()
{
    try {
        const QString name = svc::getUniqueName(u"New Folder"_s, m_folder, false);
        // mkdir gives no cause, so each failure is raised as permission denied and shown by the
        // handler below.
        if (!QDir(m_folder).mkdir(name))
            throw ZxError(enuvbePermissionDenied, u"FolderView.CreateNewFolder"_s);
        fill();
        const QList<QTreeWidgetItem *> found = findItems(name, Qt::MatchExactly);
        if (!found.isEmpty()) {
            setCurrentItem(found.first());
            // Must be set before the editor opens, since itemEdited takes the old name from here.
            m_editOldName = name;
            editItem(found.first(), 0);
        }
    } catch (const ZxError &e) {
        svc::dirErrors(e, m_folder, {}, u"New Folder Error"_s, RetryCancel_qyr);
    }
}

void FolderViewStandIn::ReName()
{
    QTreeWidgetItem *item = currentItem();
    if (!item || !item->isSelected())
        return;
    // Committing the edit overwrites the item's text, so the old name is saved first.
    m_editOldName = item->text(0);
    editItem(item, 0);
}

void FolderViewStandIn::itemEdited(QTreeWidgetItem *item, int)
{
    const QString oldName = m_editOldName;
    // Cleared before anything else can change an item, so one edit leads to one rename at most.
    m_editOldName.clear();
    const QString newName = item->text(0).trimmed();
    bool ok = false;
    try {
        svc::validateReName(m_folder, oldName, newName, !isFolderItem(item));
        ok = svc::renameItem(m_folder, oldName, newName, !isFolderItem(item));
    } catch (const ZxError &e) {
        svc::dirErrors(e, m_folder, newName, u"Rename"_s, OkOnly_qyr);
    }
    // Refills after a failure too, because the row already shows the rejected text. The item is
    // deleted here and must not be used afterwards.
    fill(ok ? newName : oldName);
}

void FolderViewStandIn::Delete()
{
    const QList<QTreeWidgetItem *> sel = selectedItems();
    if (sel.isEmpty())
        return;
    const bool file = !isFolderItem(sel.first());
    if (!svc::confirmDelete(sel.first()->text(0), file))
        return;
    for (QTreeWidgetItem *it : sel)
        svc::deleteItemEx(it->text(0), m_folder, !isFolderItem(it));
    // Only after the loop, since fill deletes the items that sel points to.
    fill();
}

void FolderViewStandIn::mousePressEvent(QMouseEvent *event)
{
    // The base class goes first, so that the selection is already up to date when Click is sent.
    QTreeWidget::mousePressEvent(event);
    Q_EMIT Click(itemAt(event->position().toPoint()) != nullptr);
    // Looked up again, because a slot of Click may have refilled the list. A press on a row that
    // was already selected changes nothing, so it is reported here with bSelectionChanged false.
    if (QTreeWidgetItem *it = itemAt(event->position().toPoint()); it && it->isSelected())
        reportSelection(false);
}

void FolderViewStandIn::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeWidgetItem *it = itemAt(event->position().toPoint());
    if (!it)
        return;
    // Read now, because opening the folder refills the list and deletes this row.
    const bool folder = isFolderItem(it);
    if (!QFileInfo::exists(itemPath(it))) {
        Q_EMIT ItemOutOfDate();
        return;
    }
    if (folder) {
        try {
            // When the folder cannot be opened, setCurrFolder has told the user and no DblClick
            // follows.
            setCurrFolder(itemPath(it));
        } catch (const ZxError &) {
            return;
        }
    }
    Q_EMIT DblClick(!folder, true);
}

PathViewStandIn::PathViewStandIn(QWidget *parent)
    : QComboBox(parent)
{
    // Qt emits activated only for a choice by the user, not for setCurrentIndex, so PathChange
    // stays silent when code sets the path.
    connect(this, &QComboBox::activated, this, [this](int i) {
        if (m_filling)
            return;
        const QString p = itemData(i).toString();
        if (p == m_path)
            return;
        m_path = p;
        // Rebuilds the entries, so the folders below the chosen one disappear from the box.
        setCurrPath(p);
        Q_EMIT PathChange(p == u"/"_s);
    });
}

QString PathViewStandIn::CurrPath() const { return m_path; }

// Adds one entry for each level and selects the deepest. For "/a/b/" these are "/", "a" indented
// by two spaces and "b" by four, with "/", "/a/" and "/a/b/" as their data.
void PathViewStandIn::setCurrPath(const QString &path)
{
    const QString p = svc::preparePath(path);
    m_filling = true;
    clear();
    QString acc = u"/"_s;
    addItem(style()->standardIcon(QStyle::SP_DriveHDIcon), u"/"_s, acc);
    int depth = 1;
    for (const QString &part : p.split(u'/', Qt::SkipEmptyParts)) {
        acc += part + u'/';
        addItem(style()->standardIcon(QStyle::SP_DirOpenIcon), QString(depth * 2, u' ') + part, acc);
        ++depth;
    }
    setCurrentIndex(count() - 1);
    m_filling = false;
    m_path = p;
    const QString drive = svc::volumeOf(p);
    // volumeOf never returns an empty string, so the first call always sends DriveChange.
    if (drive != m_drive) {
        m_drive = drive;
        Q_EMIT DriveChange(drive);
    }
}

ToggleButton2StandIn::ToggleButton2StandIn(QWidget *parent)
    : QToolButton(parent)
{
    setCheckable(true);
    setAutoRaise(false);
    connect(this, &QToolButton::clicked, this, [this] { Q_EMIT Click(); });
}

// Qt calls this before it emits clicked, so a slot of Click already reads the new Value.
void ToggleButton2StandIn::nextCheckState()
{
    if (m_style == ClickOnAndOff_tgl)
        setChecked(!isChecked());
    else
        setChecked(true);
}
