// filectls/PathView.cpp
#include "filectls/PathView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include "filectls/FileCtlsApp.h"
#include "filectls/FileCtlsSupport.h"
#include "platform/PropertyBag.h"
#include "platform/StepRunner.h"
#include "tools/clsFileTool.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

namespace {

// Fills a combo box with volumes, the folders of the current path and shortcut folders, and turns
// a picked row back into a path. BuildPathList is the centre: a show, a changed path set after the
// first show and a pick all lead there, and it rebuilds the rows, reports a change of volume and
// stores m_CurrPath and m_currentRow. Before the first show, setCurrPath just stores the path.
// Each row carries a tag and an indent depth: the pick handler joins the tags, and the delegate
// turns the depth into pixels.
constexpr int tagRole = Qt::UserRole;
constexpr int indentRole = Qt::UserRole + 1;
constexpr int indentPixels = 10;

enum Picture { OpenFolder, ClosedFolder, Removable, HardDisk, Network, CdDrive };

// HardDisk has no case of its own and shares the default with any unlisted value.
QIcon picture(int which)
{
    QStyle *s = QApplication::style();
    switch (which) {
    case OpenFolder: return s->standardIcon(QStyle::SP_DirOpenIcon);
    case ClosedFolder: return s->standardIcon(QStyle::SP_DirClosedIcon);
    case Removable: return s->standardIcon(QStyle::SP_DriveFDIcon);
    case Network: return s->standardIcon(QStyle::SP_DriveNetIcon);
    case CdDrive: return s->standardIcon(QStyle::SP_DriveCDIcon);
    default: return s->standardIcon(QStyle::SP_DriveHDIcon);
    }
}

// The result -1 makes BuildPathList leave the volume out of the list.
int pictureOfDriveType(qint32 type)
{
    switch (type) {
    case 2: return Removable;
    case 3: return HardDisk;
    case 4: return Network;
    case 5: return CdDrive;
    case 6: return HardDisk;
    default: return -1;
    }
}

// Works on the rows of the drop-down list; the closed combo box draws its current text without the
// delegate.
class IndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem o(option);
        // Moving the left edge alone keeps the right edge in place, so the row gets narrower
        // instead of sliding out of the list. Depth 3 starts 30 pixels further in.
        o.rect.setLeft(o.rect.left() + index.data(indentRole).toInt() * indentPixels);
        QStyledItemDelegate::paint(p, o, index);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Adds the same shift that paint takes away, so the hint still has room for the whole
        // name.
        s.rwidth() += index.data(indentRole).toInt() * indentPixels;
        return s;
    }
};

} // namespace

PathView::PathView(QWidget *parent) : QWidget(parent)
{
    imgcmbPathList = new QComboBox(this);
    imgcmbPathList->setObjectName(u"imgcmbPathList"_s);
    imgcmbPathList->setEditable(false);
    imgcmbPathList->setItemDelegate(new IndentDelegate(imgcmbPathList));
    imgcmbPathList->setMaxVisibleItems(20);
    imgcmbPathList->installEventFilter(this);
    setFocusProxy(imgcmbPathList);
    // The activated signal comes from the user's picks and not from setCurrentIndex, so
    // BuildPathList can select a row without re-entering the click handler.
    connect(imgcmbPathList, &QComboBox::activated, this, &PathView::imgcmbPathList_Click);
    resize(imgcmbPathList->sizeHint().width(), imgcmbPathList->sizeHint().height());
    // Has to follow the creation of the combo box, because it sets a property on it.
    InitProperties();
}

PathView::~PathView() = default;

QString PathView::defaultPath() { return clsVisiFileTool::instance().GetValidDefaultFolder(QString(), true); }

void PathView::InitProperties()
{
    m_CurrPath = defaultPath();
    // HelpMembers::setMode reads this tag back as the What's-This id, so "0" means that no id has
    // been given yet.
    imgcmbPathList->setProperty("Tag", u"0"_s);
}

// Stores the path without building rows or raising a signal; the next show puts it into the list.
void PathView::ReadProperties(const PropertyBag &bag)
{
    ignoreErrors([&] { m_CurrPath = bag.ReadProperty(u"CurrPath"_s, defaultPath()).toText(); });
    imgcmbPathList->setProperty("Tag", u"0"_s);
}

void PathView::WriteProperties(PropertyBag &bag) const
{
    ignoreErrors([&] { bag.WriteProperty(u"CurrPath"_s, m_CurrPath, defaultPath()); });
}

void PathView::addRow(const QString &text, int pic, int indent, const QString &tag)
{
    imgcmbPathList->addItem(picture(pic), text);
    const int row = imgcmbPathList->count() - 1;
    imgcmbPathList->setItemData(row, tag, tagRole);
    imgcmbPathList->setItemData(row, indent, indentRole);
}

// Normalises path in place and rebuilds all rows from it. Callers pass a local copy, because the
// old m_CurrPath is still needed below to detect a change of volume. Folder rows must directly
// follow their volume row with depths 1, 2, 3 and so on, since the click handler finds the volume
// row by subtracting the depth from the row number.
void PathView::BuildPathList(QString &path)
{
    QString volume;
    int current = -1;
    path = clsFileTool::PreparePath(path);
    imgcmbPathList->clear();
    ignoreErrors([&] { volume = path.startsWith(u'/') ? VolumeRoot(path) : QString(); });
    ignoreErrors([&] {
        for (const Volume &v : GetDrives2()) {
            const int pic = pictureOfDriveType(v.type);
            if (pic < 0)
                continue;
            const QString mount = clsFileTool::UnPreparePath(v.root);
            addRow(mount.isEmpty() ? u"/"_s : mount, pic, 0, mount);
            if (v.root != volume)
                continue;
            current = imgcmbPathList->count() - 1;
            // With volume "/mnt/data/" and path "/mnt/data/a/b/" this gives "a" and "b", at depths
            // 1 and 2. Skipping empty parts drops the one after the final "/".
            const QStringList pieces = path.mid(volume.size()).split(u'/', Qt::SkipEmptyParts);
            for (int n = 0; n < pieces.size(); ++n) {
                addRow(pieces[n], OpenFolder, n + 1, pieces[n]);
                // Moves on with each folder, so the deepest one ends up selected; with no folders
                // the volume row stays selected.
                current = imgcmbPathList->count() - 1;
            }
        }
    });
    ignoreErrors([&] {
        const struct { const char16_t *caption; qint32 csidl; } shortcuts[] = {
            {u"Goto -> DeskTop Folder", 0},
            {u"Goto -> Personal Folder", 5},
            {u"Goto -> My Pictures Folder", ZxFileCtlsV3::CSIDL_MYPICTURES},
            {u"Goto -> Common Pictures Folder", ZxFileCtlsV3::CSIDL_COMMON_PICTURES}};
        for (const auto &s : shortcuts) {
            const QString folder = clsFileTool::GetSpecialFolder(s.csidl);
            // Depth 0 makes a shortcut stand alone: a pick takes its own tag as the whole path.
            if (clsFileTool::DirExists(folder))
                addRow(QString::fromUtf16(s.caption), ClosedFolder, 0, clsFileTool::UnPreparePath(folder));
        }
    });
    ignoreErrors([&] {
        // Every path here starts with "/", so a change of volume is what tells a change of drive.
        const QString before = m_CurrPath.startsWith(u'/') ? VolumeRoot(m_CurrPath) : QString();
        // m_shown is still false during the first build, which forces the signal even if the
        // volume is the same as before.
        if (!m_shown || before != volume) {
            QString drive = volume;
            // Raised before m_CurrPath is assigned, so a slot that reads CurrPath here still gets
            // the old path. The slot gets a local string, and changes to it are dropped.
            Q_EMIT DriveChange(drive);
        }
    });
    m_CurrPath = path;
    m_currentRow = current;
    // If no volume matched, current is -1 and the combo box shows no selection.
    imgcmbPathList->setCurrentIndex(current);
    imgcmbPathList->update();
}

void PathView::imgcmbPathList_Click(int row)
{
    imgcmbPathList->update();
    if (row == m_currentRow)
        return;
    QString path;
    const int k = imgcmbPathList->itemData(row, indentRole).toInt();
    // For "/home/docs/" on the volume "/", the row "docs" is row 2 with depth 2 if "/" is row 0.
    // The loop runs over rows 0 to 2 and joins "" + "/", "home/" and "docs/" into "/home/docs/".
    for (int i = row - k; i <= row; ++i)
        path += imgcmbPathList->itemData(i, tagRole).toString() + u'/';
    // Clears the rows, so all item data must have been read by now.
    BuildPathList(path);
    ignoreErrors([&] {
        // Tested after the rebuild, on the new path. A value that a slot writes into root is not
        // used.
        bool root = clsFileTool::IsRootDirectory(m_CurrPath);
        Q_EMIT PathChange(root);
    });
}

void PathView::setCurrPath(const QString &v)
{
    if (!v.startsWith(u'/'))
        return;
    // Normalised before comparing, because a built path is kept with its trailing "/"; "/home"
    // then equals a current "/home/" and causes no rebuild.
    QString path = clsFileTool::PreparePath(v);
    // Paths compare exactly: the file system tells letter cases apart.
    if (path != m_CurrPath) {
        if (m_shown)
            BuildPathList(path);
        else
            m_CurrPath = path;
    }
    // Raised for every absolute path, even an unchanged one; a relative path has returned above
    // without a signal.
    Q_EMIT PropertyChanged(u"CurrPath"_s);
}

void PathView::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // Spontaneous shows come from the window system, for instance when a minimised window is
    // restored, and need no rebuild. Other shows read the volumes again.
    if (e->spontaneous())
        return;
    QString path = clsFileTool::PreparePath(m_CurrPath);
    BuildPathList(path);
    // Set after the build, which relies on the old value to raise the first DriveChange.
    m_shown = true;
}

void PathView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    if (width() > 0)
        imgcmbPathList->setGeometry(0, 0, width(), imgcmbPathList->sizeHint().height());
}

bool PathView::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == imgcmbPathList && e->type() == QEvent::KeyPress) {
        // Typed keys never change the path; the keys that open the drop-down pass, and so do the
        // keys that move the focus on or reach the window's buttons.
        auto *k = static_cast<QKeyEvent *>(e);
        const bool opens = k->key() == Qt::Key_F4
                           || ((k->modifiers() & Qt::AltModifier) && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up));
        const bool leaves = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab || k->key() == Qt::Key_Return
                            || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Escape;
        if (!opens && !leaves)
            return true;
    }
    return QWidget::eventFilter(watched, e);
}

void PathView::WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId)
{
    m_help.WhatsThisHelp(imgcmbPathList, this, sWhatsThisHelpFile, lWhatsThisHelpId);
}

void PathView::StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId)
{
    m_help.StdHelp(imgcmbPathList, this, sStdHelpFile, lHelpContextId);
}

// Switching off writes 0 to the id on both widgets but leaves the combo box's tag alone. After
// WhatsThisHelp with id 12, switching off and on again therefore brings back 12.
void PathView::setbWhatsThisHelp(bool v) { m_help.setMode(imgcmbPathList, this, v); }
