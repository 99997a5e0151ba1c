/*
 * Fills the three lists of a folder browser from the file system: volumes, a folder with its
 * parents and subfolders, and the files that match a pattern. Each list is rebuilt from scratch on
 * a refresh, and the lists do not know each other, so their owner has to pass a changed path from
 * one to the next.
 */
#include "filedialogs/FolderBrowserLists.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyle>

#include "filedialogs/FileDialogServices.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

// Names the program's lists and files could not carry.
bool offerable(const QString &name)
{
    return !name.contains(u'|') && !name.contains(u'\r') && !name.contains(u'\n')
        && !name.contains(QChar::ReplacementCharacter);
}

QString clean(const QString &path)
{
    // A relative path is taken from the process's current folder, and dots and a trailing "/" are
    // resolved: "/usr/../tmp/" becomes "/tmp".
    const QString p = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    return p.isEmpty() ? u"/"_s : p;
}

} // namespace

DriveListBox::DriveListBox(QWidget *parent)
    : QComboBox(parent)
{
    Refresh();
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_setting)
            Q_EMIT Change();
    });
}

QStringList DriveListBox::volumes()
{
    QStringList list;
    for (const QString &v : clsFileTool::GetDrives())
        list << clsFileTool::UnPreparePath(v, true);
    if (list.isEmpty())
        list << u"/"_s;
    return list;
}

QString DriveListBox::Drive() const { return currentText(); }

void DriveListBox::setDrive(const QString &path)
{
    const QString vol = clsFileTool::UnPreparePath(FileDialogServices::volumeOf(path), true);
    // Keeps Change from being raised for a selection made by code.
    m_setting = true;
    int i = findText(vol);
    // A volume missing from the list is added so that it can be shown; the next Refresh drops it
    // again unless volumes() reports it.
    if (i < 0) {
        addItem(vol);
        i = count() - 1;
    }
    setCurrentIndex(i);
    m_setting = false;
}

void DriveListBox::Refresh()
{
    const QString keep = currentText();
    m_setting = true;
    clear();
    addItems(volumes());
    const int i = findText(keep);
    // If the kept volume is gone, the first one is selected, and Change is not raised for it.
    setCurrentIndex(i >= 0 ? i : 0);
    m_setting = false;
}

DirListBox::DirListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QListWidget::itemClicked, this, [this] { Q_EMIT Click(); });
}

void DirListBox::setPath(const QString &path)
{
    m_path = clean(path);
    fill();
}

void DirListBox::Refresh() { fill(); }

// Lists the chain from the root down to m_path, then the subfolders. For "/usr/share" the chain is
// "/", "/usr" and "/usr/share", so m_ancestors is 3 and the first subfolder sits in row 3.
void DirListBox::fill()
{
    clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    QStringList chain{u"/"_s};
    QString acc;
    for (const QString &part : m_path.split(u'/', Qt::SkipEmptyParts)) {
        acc += u'/' + part;
        chain << acc;
    }
    m_ancestors = int(chain.size());
    for (int i = 0; i < chain.size(); ++i) {
        const QString name = i == 0 ? u"/"_s : chain.at(i).section(u'/', -1);
        auto *item = new QListWidgetItem(open, QString(i * 2, u' ') + name, this);
        // The full path is stored with the item because its text holds only an indented last name.
        item->setData(Qt::UserRole, chain.at(i));
    }
    QDir dir(m_path);
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &s : subs) {
        if (!offerable(s))
            continue;
        auto *item = new QListWidgetItem(closed, QString(m_ancestors * 2, u' ') + s, this);
        // The root already ends in "/", so joining it like other paths would give "//usr".
        item->setData(Qt::UserRole, m_path == u"/"_s ? u'/' + s : m_path + u'/' + s);
    }
    setCurrentRow(m_ancestors - 1);
}

int DirListBox::ListIndex() const
{
    const int row = currentRow();
    // Without this test an empty selection would give -1 minus m_ancestors, which names no row.
    if (row < 0)
        return -1;
    // With three chain rows, row 2 gives -1 (the path itself) and row 3 gives 0 (the first
    // subfolder).
    return row - m_ancestors;
}

QString DirListBox::List(int index) const
{
    // An index outside the list finds no item and yields an empty string.
    const QListWidgetItem *it = item(index + m_ancestors);
    return it ? it->data(Qt::UserRole).toString() : QString();
}

int DirListBox::ListCount() const { return count() - m_ancestors; }

void DirListBox::setListIndex(int index) { setCurrentRow(index + m_ancestors); }

void DirListBox::mouseReleaseEvent(QMouseEvent *event)
{
    QListWidget::mouseReleaseEvent(event);
    // The position is relative to the list's viewport, so a receiver must map it from there.
    if (event->button() == Qt::RightButton)
        Q_EMIT RightButtonReleased(event->position().toPoint());
}

FileListBox::FileListBox(QWidget *parent)
    : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QListWidget::itemClicked, this, [this] { clearSelection(); });
}

void FileListBox::setPath(const QString &path)
{
    m_path = clean(path);
    Refresh();
}

void FileListBox::setPattern(const QString &pattern)
{
    m_pattern = pattern.isEmpty() ? u"*.*"_s : pattern;
    Refresh();
}

void FileListBox::Refresh()
{
    clear();
    // A pattern may be set before any path; an empty QDir path would list the current folder
    // instead.
    if (m_path.isEmpty())
        return;
    // Extension patterns ignore case, as users expect.
    QList<QRegularExpression> filters;
    // "*.*" is widened to "*" because it would otherwise miss names without a dot, such as
    // "README".
    for (const QString &p : m_pattern.split(u';', Qt::SkipEmptyParts))
        filters << QRegularExpression::fromWildcard(p == u"*.*"_s ? u"*"_s : p, Qt::CaseInsensitive);
    QDir::Filters f = QDir::Files;
    if (m_showHidden)
        f |= QDir::Hidden;
    const QStringList names = QDir(m_path).entryList(f, QDir::Name);
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &n : names) {
        // A pattern with no usable part, such as ";", lets every name match.
        bool match = filters.isEmpty();
        for (const QRegularExpression &re : filters)
            match = match || re.match(n).hasMatch();
        if (match && offerable(n))
            new QListWidgetItem(icon, n, this);
    }
}

QStringList FileListBox::names() const
{
    QStringList list;
    for (int i = 0; i < count(); ++i)
        list << item(i)->text();
    return list;
}
