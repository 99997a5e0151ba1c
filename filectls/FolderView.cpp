// filectls/FolderView.cpp
#include "filectls/FolderView.h"

#include <sys/stat.h>
#include <utility>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

#include "filectls/FileCtlsApp.h"
#include "filectls/FileCtlsSupport.h"
#include "filectls/FolderListing.h"
#include "platform/MessageBoxService.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsMsgBoxEx.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/clsVisiUtilityTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

namespace {

const QString crlf2 = u"\r\n\r\n"_s;

// Leaves an operation after its failure has been reported.
struct OperationEnded
{
};

int twipsToPx(int twips) { return Twips::toPixelsX(twips); }

// The small icons by position: 1 folder, 2 other file, 3 to 13 the picture formats.
const QList<QIcon> &smallIcons()
{
    static const QList<QIcon> icons = [] {
        QList<QIcon> out;
        out << QIcon();   // position 0 is unused
        const QColor colours[] = {QColor(0xE8, 0xC0, 0x50), QColor(0xFF, 0xFF, 0xFF), QColor(0xD0, 0x40, 0x30),
                                  QColor(0x30, 0x70, 0xD0), QColor(0x40, 0xA0, 0x40), QColor(0x90, 0x50, 0xB0),
                                  QColor(0xC0, 0x80, 0x20), QColor(0x60, 0x60, 0x60), QColor(0x20, 0xA0, 0xA0),
                                  QColor(0xA0, 0x30, 0x70), QColor(0x70, 0x90, 0x20), QColor(0x30, 0x40, 0x90),
                                  QColor(0x90, 0x90, 0x40)};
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

class FolderItem : public QTreeWidgetItem
{
public:
    explicit FolderItem(FolderEntry e) : entry(std::move(e))
    {
        setText(0, entry.text);
        setText(1, entry.sizeText);
        setText(2, entry.typeText);
        setText(3, entry.modifiedText);
        setText(4, entry.attrText);
        setIcon(0, smallIcons().value(entry.icon));
        setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    }
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const int key = treeWidget() ? treeWidget()->sortColumn() : 0;
        return FolderListing::lessThan(entry, static_cast<const FolderItem &>(other).entry, key);
    }
    FolderEntry entry;
};

} // namespace

namespace ZxFileCtlsV3::detail {

// The inner list: hands its mouse, key and header events to the control in the order the control's
// handlers rely on (press, item click, click; double click; key release; column click).
class DirectoryList : public QTreeWidget
{
public:
    QTreeWidgetItem *itemAt(const QModelIndex &index) const { return itemFromIndex(index); }
    using QTreeWidget::itemAt;
    explicit DirectoryList(FolderView *owner) : QTreeWidget(owner), m_owner(owner)
    {
        connect(header(), &QHeaderView::sectionClicked, this,
                [this](int section) { ignoreErrors([&] { m_owner->lvwDirectoryList_ColumnClick(section); }); });
        connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
            if (column != 0 || m_owner->m_settingChecks || !m_owner->m_listCheckBoxes)
                return;
            const int state = item->checkState(0);
            if (item->data(0, Qt::UserRole + 1).toInt() == state)
                return;
            item->setData(0, Qt::UserRole + 1, state);
            m_owner->lvwDirectoryList_ItemCheck(item);
        });
    }

    // The list views show only the names, so the name column takes the list's whole width there;
    // the report view keeps the columns' own widths.
    void fitNameColumn()
    {
        if (!isColumnHidden(1) || m_fitting)
            return;
        const int w = viewport()->width();
        if (w <= 0 || columnWidth(0) == w)
            return;
        m_fitting = true;
        setColumnWidth(0, w);
        m_fitting = false;
    }

protected:
    void updateGeometries() override
    {
        QTreeWidget::updateGeometries();
        fitNameColumn();
    }
    void mousePressEvent(QMouseEvent *e) override
    {
        m_afterDoubleClick = false;
        const QPoint pos = e->position().toPoint();
        m_owner->lvwDirectoryList_MouseDown(mouseButtonCode(e->button()), shiftCode(e->modifiers()),
                                            float(pos.x()), float(pos.y()));
        QTreeWidgetItem *hit = itemAt(pos);
        const bool onCheck = hit && m_owner->m_listCheckBoxes && onCheckIndicator(hit, pos);
        QTreeWidget::mousePressEvent(e);
        if (hit && !onCheck && indexOfTopLevelItem(hit) >= 0)
            m_owner->lvwDirectoryList_ItemClick(hit, shiftCode(e->modifiers()));
    }
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        QTreeWidget::mouseReleaseEvent(e);
        if (m_afterDoubleClick) {
            m_afterDoubleClick = false;
            return;
        }
        m_owner->lvwDirectoryList_Click();
    }
    void mouseDoubleClickEvent(QMouseEvent *) override
    {
        m_afterDoubleClick = true;
        m_owner->lvwDirectoryList_DblClick();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        QTreeWidgetItem *before = currentItem();
        if (e->key() == Qt::Key_Space && m_owner->m_listCheckBoxes && before && e->modifiers() == Qt::NoModifier) {
            // The check mark sits in the name column whichever column has the focus.
            before->setCheckState(0, before->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            return;
        }
        QTreeWidget::keyPressEvent(e);
        QTreeWidgetItem *now = currentItem();
        if (now && now != before && now->isSelected())
            m_owner->lvwDirectoryList_ItemClick(now, shiftCode(e->modifiers()));
    }
    void keyReleaseEvent(QKeyEvent *e) override
    {
        QTreeWidget::keyReleaseEvent(e);
        if (e->isAutoRepeat())
            return;
        int code = e->key();
        if (code == Qt::Key_Shift)
            code = 16;
        else if (code == Qt::Key_Control)
            code = 17;
        m_owner->lvwDirectoryList_KeyUp(code, shiftCode(e->modifiers()));
    }

private:
    bool onCheckIndicator(QTreeWidgetItem *item, const QPoint &pos) const
    {
        const QRect r = visualItemRect(item);
        const int indicator = style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        return pos.x() < r.left() + indicator;
    }

    FolderView *m_owner;
    bool m_afterDoubleClick = false;
    bool m_fitting = false;
};

// Ends an in-place rename through the control, which decides the label itself.
class LabelEditDelegate : public QStyledItemDelegate
{
public:
    explicit LabelEditDelegate(FolderView *owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QString text = index.data().toString();
        const bool folder = index.siblingAtColumn(2).data().toString().compare(u"Folder"_s, Qt::CaseInsensitive) == 0;
        line->setText(folder ? text.mid(1) : text);
    }
    void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        bool cancel = false;
        QString text = line ? line->text() : QString();
        // The edit may end when another item has become current (focus moved away): the entry
        // renamed is always the one whose label was edited.
        m_owner->m_editedItem = m_owner->lvwDirectoryList->itemAt(index);
        m_owner->lvwDirectoryList_AfterLabelEdit(cancel, text);
        m_owner->m_editedItem = nullptr;
    }

private:
    FolderView *m_owner;
};

} // namespace ZxFileCtlsV3::detail

FolderView::FolderView(QWidget *parent) : QWidget(parent)
{
    resize(Twips::toPixelsX(4800), Twips::toPixelsY(3795));
    lvwDirectoryList = new DirectoryList(this);
    lvwDirectoryList->setObjectName(u"lvwDirectoryList"_s);
    lvwDirectoryList->setRootIsDecorated(false);
    lvwDirectoryList->setUniformRowHeights(true);
    lvwDirectoryList->setSortingEnabled(false);
    lvwDirectoryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwDirectoryList->setItemDelegate(new LabelEditDelegate(this));
    lvwDirectoryList->setAllColumnsShowFocus(true);
    lvwDirectoryList->setGeometry(rect());
    setFocusProxy(lvwDirectoryList);

    mnuPopup = new QMenu(u"PopUp"_s, this);
    mnuPopup->setObjectName(u"mnuPopup"_s);
    mnuPopUpNew = mnuPopup->addMenu(u"&New"_s);
    mnuPopUpNew->setObjectName(u"mnuPopUpNew"_s);
    mnuPopUpNewFolder = mnuPopUpNew->addAction(u"&Folder"_s);
    mnuPopUpNewFolder->setObjectName(u"mnuPopUpNewFolder"_s);
    mnuPopupRename = mnuPopup->addAction(u"Rename"_s);
    mnuPopupRename->setObjectName(u"mnuPopupRename"_s);
    mnuPopUpSep = mnuPopup->addSeparator();
    mnuPopUpSep->setObjectName(u"mnuPopUpSep"_s);
    mnuPopUpDelete = mnuPopup->addAction(u"Delete"_s);
    mnuPopUpDelete->setObjectName(u"mnuPopUpDelete"_s);
    mnuPopUpSep1 = mnuPopup->addSeparator();
    mnuPopUpSep1->setObjectName(u"mnuPopUpSep1"_s);
    mnuPopupRefresh = mnuPopup->addAction(u"&Refresh"_s);
    mnuPopupRefresh->setObjectName(u"mnuPopupRefresh"_s);
    connect(mnuPopUpNewFolder, &QAction::triggered, this, [this] { CreateNewFolder(); });
    connect(mnuPopupRename, &QAction::triggered, this, [this] { ReName(); });
    connect(mnuPopUpDelete, &QAction::triggered, this, [this] { mnuPopUpDelete_Click(); });
    connect(mnuPopupRefresh, &QAction::triggered, this, [this] { mnuPopupRefresh_Click(); });

    tmrAterLabelEdit = new QTimer(this);
    tmrAterLabelEdit->setObjectName(u"tmrAterLabelEdit"_s);
    tmrAterLabelEdit->setInterval(50);
    connect(tmrAterLabelEdit, &QTimer::timeout, this, [this] { tmrAterLabelEdit_Timer(); });

    AddColumnHeaders();
    applyView();
}

FolderView::~FolderView() = default;

// ---- stored properties and lifecycle

void FolderView::AddColumnHeaders()
{
    lvwDirectoryList->setColumnCount(5);
    lvwDirectoryList->setHeaderLabels({u"Name"_s, u"Size"_s, u"Type"_s, u"Modified"_s, u"Attributes"_s});
    // The given widths, widened where this platform's font would clip the longest text of a column.
    const int widths[] = {2000, 850, 950, 1600, 550};
    const QString widest[] = {QString(), u"888,888KB"_s, u"Image File"_s, u"88/88/88 88:88 PM"_s, u"Attributes"_s};
    const QFontMetrics fm(lvwDirectoryList->font());
    for (int i = 0; i < 5; ++i)
        lvwDirectoryList->setColumnWidth(i, std::max(twipsToPx(widths[i]), fm.horizontalAdvance(widest[i]) + 16));
    lvwDirectoryList->header()->setStretchLastSection(false);
    m_reportNameWidth = lvwDirectoryList->columnWidth(0);
    lvwDirectoryList->fitNameColumn();
    QTreeWidgetItem *h = lvwDirectoryList->headerItem();
    h->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    h->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    m_sortKey = 0;
    m_sortDescending = false;
    lvwDirectoryList->header()->setSortIndicatorShown(true);
    lvwDirectoryList->header()->setSortIndicator(0, Qt::AscendingOrder);
    lvwDirectoryList->header()->setSectionsClickable(true);
}

void FolderView::InitProperties()
{
    try {
        AddColumnHeaders();
        m_Filter = u"*.*"_s;
        setSelectionStyle(SingleSelectZx);
        setHideColumnHeaders(false);
        setCannotCheckFolders(false);
        setCausesValidation(false);
        setView(2);
        setForeColor(OleColor::vbWindowText);
        m_AttrExclusionMask = 6;
        setHideSelection(false);
        m_CalcSelFileSize = false;
        lvwDirectoryList->setProperty("Tag", u"0"_s);
    } catch (const ZxError &e) {
        clsVisiUtilityTool::instance().ShowGenericErrMsg(QString::number(e.number()), e.description(),
                                                         u"ZxFileCtlsV3"_s, u"FolderView"_s, u"InitProperties"_s);
    }
}

void FolderView::ReadProperties(const PropertyBag &bag)
{
    ignoreErrors([&] { AddColumnHeaders(); });
    m_Filter = u"*.*"_s;
    ignoreErrors([&] {
        applySelectionStyle(ESelectionStyleQyr(bag.ReadProperty(u"SelectionStyle"_s, qint32(0)).toInt32()));
    });
    ignoreErrors([&] {
        m_HideColumnHeaders = bag.ReadProperty(u"HideColumnHeaders"_s, false).toBool();
        applyView();
    });
    ignoreErrors([&] { m_CannotCheckFolders = bag.ReadProperty(u"CannotCheckFolders"_s, false).toBool(); });
    ignoreErrors([&] { m_CausesValidation = bag.ReadProperty(u"CausesValidation"_s, false).toBool(); });
    ignoreErrors([&] {
        m_View = bag.ReadProperty(u"View"_s, qint32(2)).toInt32();
        applyView();
    });
    ignoreErrors([&] {
        m_ForeColor = quint32(bag.ReadProperty(u"ForeColor"_s, qint32(OleColor::vbWindowText)).toInt32());
        QPalette pal = lvwDirectoryList->palette();
        pal.setColor(QPalette::Text, OleColor::toQColor(m_ForeColor));
        lvwDirectoryList->setPalette(pal);
    });
    ignoreErrors([&] { m_AttrExclusionMask = bag.ReadProperty(u"AttrExclusionMask"_s, qint32(6)).toInt32(); });
    ignoreErrors([&] {
        m_HideSelection = bag.ReadProperty(u"HideSelection"_s, false).toBool();
        setHideSelection(m_HideSelection);
    });
    ignoreErrors([&] { m_CalcSelFileSize = bag.ReadProperty(u"CalcSelFileSize"_s, false).toBool(); });
    lvwDirectoryList->setProperty("Tag", u"0"_s);
}

void FolderView::WriteProperties(PropertyBag &bag) const
{
    try {
        bag.WriteProperty(u"SelectionStyle"_s, qint32(m_SelectionStyle), qint32(0));
        bag.WriteProperty(u"HideColumnHeaders"_s, m_HideColumnHeaders, false);
        bag.WriteProperty(u"CannotCheckFolders"_s, m_CannotCheckFolders, false);
        bag.WriteProperty(u"CausesValidation"_s, m_CausesValidation, false);
        bag.WriteProperty(u"View"_s, m_View, qint32(2));
        bag.WriteProperty(u"ForeColor"_s, qint32(m_ForeColor), qint32(OleColor::vbWindowText));
        bag.WriteProperty(u"AttrExclusionMask"_s, m_AttrExclusionMask, qint32(6));
        bag.WriteProperty(u"HideSelection"_s, m_HideSelection, false);
        bag.WriteProperty(u"CalcSelFileSize"_s, m_CalcSelFileSize, false);
    } catch (const ZxError &e) {
        clsVisiUtilityTool::instance().ShowGenericErrMsg(QString::number(e.number()), e.description(),
                                                         u"ZxFileCtlsV3"_s, u"FolderView"_s, u"WriteProperties"_s);
    }
}

void FolderView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    if (e->spontaneous())
        return;
    ShowDefaultFolder();
    m_IsShown = true;
}

void FolderView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (width() > 0 && height() > 0)
        lvwDirectoryList->setGeometry(0, 0, width(), height());
}

// ---- listing

void FolderView::ShowDefaultFolder()
{
    try {
        m_StartFolder = clsVisiFileTool::instance().GetValidDefaultFolder(m_StartFolder, true);
        if (m_StartFolder.isEmpty())
            throw ZxError(76);
        m_CurrFolder = m_StartFolder;
        QCoreApplication::processEvents();
        bool root = clsFileTool::IsRootDirectory(m_CurrFolder), err = false;
        Q_EMIT FolderChange(root, err);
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
    m_LastItem = nullptr;
    lvwDirectoryList->clear();
}

void FolderView::ListFolder(QString &folder, bool bKeepCurSelection)
{
    ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
    clearItems();
    folder = clsFileTool::PreparePath(folder);
    clsFileTool::LockFolder(folder);
    std::vector<FolderEntry> entries;
    try {
        entries = FolderListing::read(folder, m_Filter, m_AttrExclusionMask);
    } catch (...) {
        ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
        throw;
    }
    if (m_sortKey != 0 || m_sortDescending)
        FolderListing::sort(entries, m_sortKey, m_sortDescending);
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(entries.size()));
    for (FolderEntry &e : entries) {
        auto *item = new FolderItem(std::move(e));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        if (m_listCheckBoxes) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
        }
        items << item;
    }
    {
        QScopedValueRollback guard(m_settingChecks, true);
        lvwDirectoryList->addTopLevelItems(items);
    }
    if (bKeepCurSelection)
        ReselectItem();
    else
        ScrollToTopAndClear();
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
}

void FolderView::ReselectItem()
{
    try {
        lvwDirectoryList->update();
        setListMultiSelect(false);
        QTreeWidgetItem *found = nullptr;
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
            SelectListItem(found);
        }
    } catch (...) {
    }
    setListMultiSelect(m_MultiSelectOn);
}

void FolderView::ScrollToTopAndClear()
{
    try {
        if (lvwDirectoryList->topLevelItemCount() > 0) {
            setListMultiSelect(false);
            lvwDirectoryList->scrollToTop();
            lvwDirectoryList->clearSelection();
            lvwDirectoryList->setCurrentItem(lvwDirectoryList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
            setListMultiSelect(m_MultiSelectOn);
        }
        m_SelectedFile.clear();
        m_SelectedFolder.clear();
        update();
        raiseItemSelected(true, false);
        RaiseSelectionCount(-1, -1);
    } catch (...) {
        setListMultiSelect(m_MultiSelectOn);
    }
}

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
    QScopedValueRollback guard(m_settingChecks, true);
    for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
        if (on) {
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Unchecked);
        } else {
            item->setFlags(item->flags() & ~Qt::ItemIsUserCheckable);
            item->setData(0, Qt::CheckStateRole, QVariant());
        }
        item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
    }
}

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
    const bool wasReport = !lvwDirectoryList->isColumnHidden(1);
    if (wasReport && !report)
        m_reportNameWidth = lvwDirectoryList->columnWidth(0);
    for (int i = 1; i < 5; ++i)
        lvwDirectoryList->setColumnHidden(i, !report);
    lvwDirectoryList->setHeaderHidden(!report || m_HideColumnHeaders);
    if (report && !wasReport)
        lvwDirectoryList->setColumnWidth(0, m_reportNameWidth);
    lvwDirectoryList->fitNameColumn();
}

// ---- current folder, filter, view and other members

QString FolderView::Drive() const { return m_CurrFolder.isEmpty() ? QString() : VolumeRoot(m_CurrFolder); }

void FolderView::setCurrFolder(const QString &sNewFolder, QString *sErrMsgTitle, bool bForceListUpdate,
                               bool bUserEntered, bool bKeepCurSelection)
{
    const QString kept = m_CurrFolder;
    QString value = sNewFolder;
    int step = 1;
    while (step <= 8) {
        try {
            switch (step) {
            case 1:
                if (value.trimmed().isEmpty())
                    value = m_CurrFolder;
                break;
            case 2:
                if (!clsFileTool::PathNameIsValid(value, false))
                    throw ZxError(52);
                break;
            case 3: value = clsFileTool::PreparePath(clsFileTool::GetFullPathApi(value, true)); break;
            // As const: the tool library would write its prepared form back into the text.
            case 4: clsFileTool::SetAndTestCurrDriveAndDir(std::as_const(value)); break;
            case 5:
                // Paths compare exactly: the file system tells letter cases apart.
                if (m_CurrFolder == value && !bForceListUpdate)
                    return;
                break;
            case 6: m_CurrFolder = value; break;
            case 7: {
                bool root = clsFileTool::IsRootDirectory(m_CurrFolder), err = false;
                Q_EMIT FolderChange(root, err);
                break;
            }
            case 8: ListFolder(value, bKeepCurSelection); break;
            }
            ++step;
        } catch (const ZxError &e) {
            ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
            QString title = sErrMsgTitle ? *sErrMsgTitle : QString();
            if (title.trimmed().isEmpty())
                title = u"Error Current Folder"_s;
            if (sErrMsgTitle)
                *sErrMsgTitle = title;
            const qint32 n = e.number();
            bool giveUp = true;
            if (n == enuvbePathNotFound && !bUserEntered) {
                MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(value, false), MsgBox::vbCritical, title);
            } else if (modErrors::IsObjError(n)) {
                const QString msg = n == modErrors::ObjError(enuobePathIsTooLong)
                                        ? value + crlf2 + u"The path name exceed the "_s + QString::number(clsFileTool::SystemPathLimit)
                                              + u" character limit."_s
                                        : e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(n))
                                              + u")."_s + crlf2
                                              + u"An unexpected error occured while changing the current folder."_s;
                MessageBoxService::msgBox(msg, MsgBox::vbCritical, title);
            } else {
                const EErrorReturnCodes r = gclQyrVisiToolErrors::instance().DirErrors(n, value, QString(), title,
                                                                                     AllChoices_qyr);
                if (r == Resume_fop) {
                    giveUp = false;
                } else if (r == ResumeNext_fop) {
                    giveUp = false;
                    ++step;
                }
            }
            if (giveUp) {
                m_CurrFolder = kept;
                // The process's current folder follows the folder shown again.
                if (!kept.isEmpty())
                    clsFileTool::LockFolder(kept);
                bool root = clsFileTool::IsRootDirectory(kept), err = true;
                Q_EMIT FolderChange(root, err);
                modErrors::RaiseObjError(enuobeCantUpdateCurrFolder);
            }
        }
    }
}

QString FolderView::CurrFolderParent(bool *bIsRootFolder) const
{
    const bool root = clsFileTool::IsRootDirectory(m_CurrFolder);
    if (bIsRootFolder)
        *bIsRootFolder = root;
    return root ? QString() : clsFileTool::ParentFolder(m_CurrFolder);
}

void FolderView::UpOneLevel()
{
    if (clsFileTool::IsRootDirectory(m_CurrFolder)) {
        bool root = true, err = false;
        Q_EMIT FolderChange(root, err);
        return;
    }
    QString title;
    setCurrFolder(clsFileTool::ParentFolder(m_CurrFolder), &title, false, false, false);
}

bool FolderView::IsRootFolder() const { return clsFileTool::IsRootDirectory(m_CurrFolder); }

void FolderView::setView(qint32 v)
{
    ignoreErrors([&] {
        m_View = v;
        applyView();
        Q_EMIT PropertyChanged(u"View"_s);
    });
}

void FolderView::FindFileInCurrFolder(const QString &sFileName)
{
    if (sFileName.isEmpty() || !m_IsShown)
        return;
    m_ReselectText = sFileName;
    ReselectItem();
}

void FolderView::InitFileAndFolder(const QString &sFolder, const QString &sFileName)
{
    ignoreErrors([&] {
        if (!sFolder.startsWith(u'/'))
            return;
        const QString folder = clsFileTool::PreparePath(sFolder);
        if (clsFileTool::DirExists(folder)) {
            m_StartFolder = folder;
            if (!sFileName.isEmpty() && clsFileTool::FileExists(folder + sFileName))
                m_ReselectText = sFileName;
        }
    });
}

void FolderView::setHideColumnHeaders(bool v)
{
    m_HideColumnHeaders = v;
    applyView();
    Q_EMIT PropertyChanged(u"HideColumnHeaders"_s);
}

void FolderView::setCausesValidation(bool v)
{
    m_CausesValidation = v;
    Q_EMIT PropertyChanged(u"CausesValidation"_s);
}

void FolderView::setCannotCheckFolders(bool v)
{
    m_CannotCheckFolders = v;
    Q_EMIT PropertyChanged(u"CannotCheckFolders"_s);
}

void FolderView::setFilter(const QString &v)
{
    if (v.compare(m_Filter, Qt::CaseInsensitive) == 0)
        return;
    const QString old = m_Filter;
    try {
        m_Filter = v.toUpper();
        if (m_IsShown) {
            QString title = u"Error Changing Filter"_s;
            setCurrFolder(m_CurrFolder, &title, true, false, false);
        }
    } catch (...) {
        m_Filter = old;
        throw;
    }
}

void FolderView::Refresh() { repaint(); }

bool FolderView::Selected(qint16 Index) const
{
    if (Index < 1 || Index > lvwDirectoryList->topLevelItemCount())
        throw ZxError(9);
    return lvwDirectoryList->topLevelItem(Index - 1)->isSelected();
}

void FolderView::setSelected(qint16 Index, bool v)
{
    if (Index < 1 || Index > lvwDirectoryList->topLevelItemCount())
        throw ZxError(9);
    // The list's single-selection mode governs only the user's clicks; a selection by code must
    // keep it too, or the counts would report several selected entries.
    if (v && !m_listMultiSelect)
        lvwDirectoryList->clearSelection();
    lvwDirectoryList->topLevelItem(Index - 1)->setSelected(v);
}

bool FolderView::Checked(qint16 Index) const
{
    if (Index < 1 || Index > lvwDirectoryList->topLevelItemCount())
        throw ZxError(9);
    return lvwDirectoryList->topLevelItem(Index - 1)->checkState(0) == Qt::Checked;
}

void FolderView::setChecked(qint16 Index, bool v)
{
    if (Index < 1 || Index > lvwDirectoryList->topLevelItemCount())
        throw ZxError(9);
    QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(Index - 1);
    QScopedValueRollback guard(m_settingChecks, true);
    item->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
    item->setData(0, Qt::UserRole + 1, int(item->checkState(0)));
}

bool FolderView::MultiItemsSelected() const
{
    try {
        return GetSelectedCount() > 1;
    } catch (...) {
        return false;
    }
}

bool FolderView::NoneChecked() const
{
    if (!m_listCheckBoxes)
        return true;
    for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i)
        if (lvwDirectoryList->topLevelItem(i)->checkState(0) == Qt::Checked)
            return false;
    return true;
}

void FolderView::setForeColor(quint32 v)
{
    m_ForeColor = v;
    QPalette pal = lvwDirectoryList->palette();
    pal.setColor(QPalette::Text, OleColor::toQColor(v));
    lvwDirectoryList->setPalette(pal);
    Q_EMIT PropertyChanged(u"ForeColor"_s);
}

void FolderView::setAttrExclusionMask(qint32 v)
{
    m_AttrExclusionMask = v;
    Q_EMIT PropertyChanged(u"AttrExclusionMask"_s);
}

void FolderView::setSelectionStyle(ESelectionStyleQyr v)
{
    const bool oldMulti = m_listMultiSelect, oldChecks = m_listCheckBoxes, oldMultiOn = m_MultiSelectOn;
    const ESelectionStyleQyr old = m_SelectionStyle;
    try {
        bool relist = false;
        if (v == SingleSelectZx || v == MultiSelectZx)
            relist = oldChecks;
        else if (v == CheckBoxesZx)
            relist = true;
        applySelectionStyle(v);
        QCoreApplication::processEvents();
        if (m_IsShown && relist) {
            QString title = u"CheckBox Error"_s;
            setCurrFolder(m_CurrFolder, &title, true, false, true);
        }
        Q_EMIT PropertyChanged(u"SelectionStyle"_s);
    } catch (...) {
        m_SelectionStyle = old;
        m_MultiSelectOn = oldMultiOn;
        setListMultiSelect(oldMulti);
        setListCheckBoxes(oldChecks);
        throw;
    }
}

void FolderView::setHideSelection(bool v)
{
    m_HideSelection = v;
    QPalette pal = lvwDirectoryList->palette();
    const QPalette base = QApplication::palette(lvwDirectoryList);
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 v ? base.color(QPalette::Inactive, QPalette::Base) : base.color(QPalette::Inactive, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 v ? base.color(QPalette::Inactive, QPalette::Text)
                   : base.color(QPalette::Inactive, QPalette::HighlightedText));
    lvwDirectoryList->setPalette(pal);
    Q_EMIT PropertyChanged(u"HideSelection"_s);
}

void FolderView::WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId)
{
    m_help.WhatsThisHelp(lvwDirectoryList, this, sWhatsThisHelpFile, lWhatsThisHelpId);
}

void FolderView::StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId)
{
    m_help.StdHelp(lvwDirectoryList, this, sStdHelpFile, lHelpContextId);
}

void FolderView::setbWhatsThisHelp(bool v) { m_help.setMode(lvwDirectoryList, this, v); }

// ---- selection reporting

bool FolderView::ItemIsFile(QTreeWidgetItem *item) const
{
    return item->text(2).compare(u"Folder"_s, Qt::CaseInsensitive) != 0;
}

QString FolderView::GetItemName(QTreeWidgetItem *item, bool &bIsFile) const
{
    bIsFile = ItemIsFile(item);
    return bIsFile ? item->text(0) : item->text(0).mid(1);
}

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
    return cur && cur->isSelected() ? cur : nullptr;
}

void FolderView::raiseItemSelected(bool bSelectionChanged, bool bDirError)
{
    QString folder = m_SelectedFolder, file = m_SelectedFile;
    Q_EMIT ItemSelected(folder, file, bSelectionChanged, bDirError);
}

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
        m_SelectionOutOfDate = clsFileTool::IsDeviceReady(folder);
    }
    m_ClickedItemOutOfDate = m_SelectionOutOfDate;
    QTreeWidgetItem *item = m_LastItem;
    raiseItemSelected(changed, dirError);
    if (!m_SelectionOutOfDate && item == m_LastItem && m_LastItem)
        m_ReselectText = m_LastItem->text(0);
}

void FolderView::HandleOutOfDateItem(bool bQuiet)
{
    if (!m_SelectionOutOfDate)
        return;
    m_SelectionOutOfDate = false;
    ignoreErrors([&] {
        if (!bQuiet) {
            const bool isFile = !m_SelectedFile.trimmed().isEmpty();
            MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(m_SelectedFolder + m_SelectedFile, isFile), MsgBox::vbCritical,
                                      (isFile ? u"File"_s : u"Folder"_s) + u" Select"_s);
        }
    });
    ignoreErrors([&] {
        if (m_listCheckBoxes && m_LastItem) {
            QScopedValueRollback guard(m_settingChecks, true);
            m_LastItem->setCheckState(0, Qt::Unchecked);
            m_LastItem->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
        }
    });
    ignoreErrors([&] {
        if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
            cur->setSelected(false);
        lvwDirectoryList->setCurrentItem(nullptr);
    });
    m_ReselectText.clear();
    ignoreErrors([&] { Q_EMIT ItemOutOfDate(); });
}

qint32 FolderView::GetSelectedCount() const
{
    qint32 n = 0;
    const QItemSelection sel = lvwDirectoryList->selectionModel()->selection();
    for (const QItemSelectionRange &r : sel)
        n += r.height();
    return n;
}

qint32 FolderView::CountSelection(qint16 iCount, qint32 &size)
{
    qint32 count = 0;
    if (iCount >= 0) {
        count = iCount;
        if (size < 0)
            size = 0;
    } else {
        size = 0;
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
    if (count > 32767)
        throw ZxError(6);
    ESelectionStyleQyr style = m_SelectionStyle;
    Q_EMIT SelectionCount(qint16(count), size, style);
}

void FolderView::SelectListItem(QTreeWidgetItem *item)
{
    m_ItemClickPending = true;
    m_LastItem = item;
    ignoreErrors([&] { UpdateSelection(); });
    ignoreErrors([&] { HandleOutOfDateItem(true); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
    m_ItemClickPending = false;
}

qint32 FolderView::GetSelectionCnt(qint32 *lFileSizeInK)
{
    qint32 size = lFileSizeInK ? *lFileSizeInK : -1;
    qint32 count = 0;
    ignoreErrors([&] { count = CountSelection(-1, size); });
    if (lFileSizeInK)
        *lFileSizeInK = size;
    return count;
}

// ---- selection, clicks and events

void FolderView::lvwDirectoryList_MouseDown(qint16 Button, qint16 Shift, float x, float y)
{
    m_ItemHit = false;
    m_ClickedItemOutOfDate = false;
    m_LastMouseButton = Button;
    m_LastMouseShift = Shift;
    m_LastMouseX = qint32(std::nearbyint(x));
    m_LastMouseY = qint32(std::nearbyint(y));
}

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
    ignoreErrors([&] {
        lvwDirectoryList->setCurrentItem(item);
        item->setSelected(true);
    });
    ignoreErrors([&] {
        if (!ItemIsFile(item) && m_CannotCheckFolders) {
            QScopedValueRollback guard(m_settingChecks, true);
            item->setCheckState(0, Qt::Unchecked);
            item->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
            QApplication::beep();
        }
    });
    ignoreErrors([&] { UpdateSelection(); });
}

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
        if (m_LastMouseShift & 1)
            UpdateSelection();
        if (!m_SelectionOutOfDate && m_LastMouseButton == 2)
            ShowContextMenu(true);
    });
    ignoreErrors([&] {
        if (m_ItemHit)
            return;
        if (!(m_LastMouseShift & 3)) {
            if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
                cur->setSelected(false);
        }
        if (m_LastMouseButton == 2)
            ShowContextMenu(false);
    });
    ignoreErrors([&] { HandleOutOfDateItem(false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::lvwDirectoryList_KeyUp(int KeyCode, qint16 Shift)
{
    if (KeyCode == 16 || KeyCode == 17)
        return;
    ignoreErrors([&] {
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
    m_sortDescending = !m_sortDescending;
    const Qt::SortOrder order = m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder;
    lvwDirectoryList->sortItems(column, order);
    lvwDirectoryList->header()->setSortIndicator(column, order);
    QCoreApplication::processEvents();
}

QString FolderView::FileNameList() const
{
    if (m_listCheckBoxes && m_listMultiSelect)
        modErrors::RaiseObjError(enuobeCantUseMultiSelectAndCheckBoxesTogether);
    QString result;
    if (m_listMultiSelect || m_listCheckBoxes) {
        for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
            const bool chosen = m_listMultiSelect ? item->isSelected() : item->checkState(0) == Qt::Checked;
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
    while (ext.size() < 4)
        ext += u' ';
    return sFilterString.contains(ext, Qt::CaseInsensitive);
}

void FolderView::AllClear(bool bClearChecks, bool bRaiseItemSelected)
{
    if (!m_IsShown)
        return;
    ignoreErrors([&] {
        if (QTreeWidgetItem *cur = currentListItem())
            m_ReselectText = cur->text(0);
    });
    ignoreErrors([&] {
        if (m_listMultiSelect) {
            lvwDirectoryList->clearSelection();
        } else if (m_listCheckBoxes && bClearChecks) {
            QScopedValueRollback guard(m_settingChecks, true);
            for (int i = 0; i < lvwDirectoryList->topLevelItemCount(); ++i) {
                lvwDirectoryList->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
                lvwDirectoryList->topLevelItem(i)->setData(0, Qt::UserRole + 1, int(Qt::Unchecked));
            }
        }
    });
    ignoreErrors([&] {
        if (QTreeWidgetItem *cur = lvwDirectoryList->currentItem())
            cur->setSelected(false);
        lvwDirectoryList->setCurrentItem(nullptr);
    });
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
                if (count < 32767)
                    ++count;
                if (m_CalcSelFileSize && ItemIsFile(item)) {
                    const qint64 kb = FileLength(clsFileTool::PreparePath(m_CurrFolder) + item->text(0)) / 1024;
                    if (qint64(size) + kb <= std::numeric_limits<qint32>::max())
                        size += qint32(kb);
                }
            });
        }
    }
    if (!m_CalcSelFileSize)
        size = -1;
    ignoreErrors([&] { RaiseSelectionCount(qint16(count), size); });
}

// ---- context menu and file operations

void FolderView::ShowContextMenu(bool bItemHit)
{
    PrepareContextMenu(bItemHit);
    mnuPopup->popup(lvwDirectoryList->viewport()->mapToGlobal(QPoint(m_LastMouseX, m_LastMouseY)));
}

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

void FolderView::SetSelectionAndNotify(const QString &folder, const QString &file, bool bIsFile)
{
    ignoreErrors([&] {
        if (bIsFile) {
            m_SelectedFolder = folder;
            m_SelectedFile = file;
        } else {
            m_SelectedFolder = folder + file;
            m_SelectedFile.clear();
        }
    });
    ignoreErrors([&] { raiseItemSelected(true, false); });
    ignoreErrors([&] { RaiseSelectionCount(-1, -1); });
}

void FolderView::Delete() { mnuPopUpDelete_Click(); }

void FolderView::mnuPopUpDelete_Click()
{
    bool cancelled = false, anyDeleted = false, anyKept = false, removalFailed = false, ended = false;
    QString handling;
    const QString title = u"Error Deleting File(s)"_s;
    // Runs one step; device and permission failures may be retried, anything else ends the deletion.
    auto attempt = [&](auto &&step) {
        for (;;) {
            try {
                return step();
            } catch (const ZxError &e) {
                ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
                const qint32 n = e.number();
                if (n == modErrors::ApiError(19) || n == enuvbeDiskNotReady || n == enuvbeDeviceUnavailable
                    || n == enuvbeDeviceIOError || n == enuvbePermissionDenied) {
                    if (gclQyrVisiToolErrors::instance().DirErrors(n, m_CurrFolder, handling, title, RetryCancel_qyr)
                        == Resume_fop) {
                        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
                        continue;
                    }
                } else {
                    MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(n))
                                                  + u")."_s + crlf2 + u"An unexpected error occured while deleting."_s,
                                              MsgBox::vbCritical, title);
                }
                throw OperationEnded{};
            }
        }
    };
    QString currName;
    bool currIsFile = true, several = false;
    try {
        ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
        m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder);
        several = MultiItemsSelected();
        if (QTreeWidgetItem *cur = currentListItem())
            currName = GetItemName(cur, currIsFile);
        qint32 itemNo = 0;
        for (int i = lvwDirectoryList->topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem *item = lvwDirectoryList->topLevelItem(i);
            if (!item || !item->isSelected())
                continue;
            ++itemNo;
            bool isFile = true;
            const QString name = GetItemName(item, isFile);
            handling = name;
            if (itemNo == 1) {
                if (!clsMsgBoxEx::instance().ConfirmDelete(name, isFile, several)) {
                    cancelled = true;
                    break;
                }
                ScreenPointer::setMousePointer(ScreenPointer::vbHourglass);
                QCoreApplication::processEvents();
                attempt([&] { clsFileTool::SetAndTestCurrDriveAndDir(std::as_const(m_CurrFolder)); });
                attempt([&] { clsFileTool::TestWrite(std::as_const(m_CurrFolder)); });
            }
            const qint32 r = attempt([&] {
                QString folder = m_CurrFolder;
                return qint32(clsVisiFileTool::instance().DeleteItemEx(name, folder, isFile, several, itemNo));
            });
            if (r == 6) {
                anyDeleted = true;
                try {
                    // The list may have changed under a message box; remove the item only if it is still there.
                    const int at = lvwDirectoryList->indexOfTopLevelItem(item);
                    if (at < 0)
                        throw ZxError(9);
                    if (item == m_LastItem)
                        m_LastItem = nullptr;
                    delete lvwDirectoryList->takeTopLevelItem(at);
                } catch (...) {
                    removalFailed = true;
                }
            } else if (r == 2) {
                anyKept = true;
                break;
            } else {
                anyKept = true;
            }
        }
        if (removalFailed)
            mnuPopupRefresh_Click();
    } catch (const OperationEnded &) {
        ended = true;
        anyKept = true;
    } catch (...) {
        ended = true;
        anyKept = true;
    }
    Q_UNUSED(ended);
    ScreenPointer::setMousePointer(ScreenPointer::vbDefault);
    ignoreErrors([&] {
        if (!cancelled && !anyKept) {
            SetSelectionAndNotify(QString(), QString(), true);
        } else if (anyDeleted && anyKept) {
            QTreeWidgetItem *cur = currentListItem();
            bool isFile = true;
            const QString curName = cur ? GetItemName(cur, isFile) : QString();
            if (cur && curName == currName) {
                SetSelectionAndNotify(m_CurrFolder, curName, isFile);
            } else if (several) {
                QTreeWidgetItem *still = nullptr;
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
    });
}

QTreeWidgetItem *FolderView::addFolderItem(const QString &name)
{
    FolderEntry e;
    e.name = name;
    e.isFolder = true;
    e.text = u' ' + name;
    e.sizeText = u" "_s;
    e.typeText = u"Folder"_s;
    e.attrText = u" "_s;
    e.icon = 1;
    struct stat st {};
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
    lvwDirectoryList->sortItems(m_sortKey, m_sortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
    return item;
}

void FolderView::CreateNewFolder()
{
    const QString title = u"New Folder Error"_s;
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
                m_LastItem = item;
                break;
            case 9: SetSelectionAndNotify(path, QString(), false); break;
            case 10:
                setListMultiSelect(m_MultiSelectOn);
                lvwDirectoryList->update();
                break;
            case 11:
                lvwDirectoryList->setFocus();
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

void FolderView::ReName()
{
    QTreeWidgetItem *cur = currentListItem();
    if (!cur) {
        MessageBoxService::msgBox(u"No item is selected."_s, MsgBox::vbExclamation, u"Rename Error"_s);
        return;
    }
    ignoreErrors([&] {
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
    if (!exists && clsFileTool::IsDeviceReady(m_CurrFolder)) {
        MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(m_CurrFolder + name, isFile), MsgBox::vbCritical,
                                  u"Rename Error"_s);
        return;
    }
    ignoreErrors([&] {
        lvwDirectoryList->setFocus();
        lvwDirectoryList->editItem(cur, 0);
    });
}

void FolderView::lvwDirectoryList_AfterLabelEdit(bool &Cancel, QString &NewString)
{
    try {
        QTreeWidgetItem *cur = m_editedItem ? m_editedItem : lvwDirectoryList->currentItem();
        if (!cur) {
            Cancel = true;
            MessageBoxService::msgBox(u"No item selected."_s, MsgBox::vbOKOnly, u"Error Renaming File"_s);
            return;
        }
        bool isFile = true;
        const QString oldName = GetItemName(cur, isFile);
        const QString newName = NewString.trimmed();
        m_CurrFolder = clsFileTool::PreparePath(m_CurrFolder);
        if (clsVisiFileTool::instance().Rename(m_CurrFolder, oldName, newName, isFile)) {
            cur->setText(0, isFile ? newName : u' ' + newName);
            auto *fi = static_cast<FolderItem *>(cur);
            fi->entry.name = newName;
            fi->entry.text = cur->text(0);
            SetSelectionAndNotify(m_CurrFolder, newName, isFile);
        } else {
            Cancel = true;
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
    tmrAterLabelEdit->stop();
    setListMultiSelect(m_MultiSelectOn);
}

void FolderView::mnuPopupRefresh_Click()
{
    QCoreApplication::processEvents();
    try {
        QString title = u"Error Refreshing List"_s;
        setCurrFolder(m_CurrFolder, &title, true, false, true);
    } catch (...) {
    }
}
