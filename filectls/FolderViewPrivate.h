// filectls/FolderViewPrivate.h
#pragma once
// What the sources of FolderView share: the inner list, its items and the marker of an operation that
// has ended after its failure was reported. Not exported; included only by FolderView*.cpp.

#include <utility>

#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QList>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>

#include "filectls/FileCtlsSupport.h"
#include "filectls/FolderListing.h"
#include "filectls/FolderView.h"
#include "platform/MouseCodes.h"
#include "platform/StepRunner.h"

namespace ZxFileCtlsV3::detail {

inline const QString crlf2 = QStringLiteral("\r\n\r\n");

// Leaves an operation after its failure has been reported.
struct OperationEnded
{
};

// The small icons by position: 1 folder, 2 other file, 3 to 13 the picture formats.
const QList<QIcon> &smallIcons();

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
        m_owner->lvwDirectoryList_MouseDown(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()),
                                            float(pos.x()), float(pos.y()));
        QTreeWidgetItem *hit = itemAt(pos);
        const bool onCheck = hit && m_owner->m_listCheckBoxes && onCheckIndicator(hit, pos);
        QTreeWidget::mousePressEvent(e);
        if (hit && !onCheck && indexOfTopLevelItem(hit) >= 0)
            m_owner->lvwDirectoryList_ItemClick(hit, MouseCodes::shift(e->modifiers()));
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
            m_owner->lvwDirectoryList_ItemClick(now, MouseCodes::shift(e->modifiers()));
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
        m_owner->lvwDirectoryList_KeyUp(code, MouseCodes::shift(e->modifiers()));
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

} // namespace ZxFileCtlsV3::detail
