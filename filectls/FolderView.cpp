// filectls/FolderView.cpp
#include "filectls/FolderView.h"

#include <utility>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTimer>

#include "filectls/FolderViewPrivate.h"
#include "platform/MessageBoxService.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/ScreenPointer.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsVisiFileTool.h"
#include "visitools/clsVisiUtilityTool.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3::detail;

namespace {

// Builds the folder list control, loads and stores its properties, and runs changes of the current
// folder. The host first sets it up through InitProperties or ReadProperties; the first show then
// lists a default folder and sets m_IsShown, which the filter and selection style setters check
// before they relist. Those relistings and the move to a parent folder share setCurrFolder, which
// tests the path, makes it current, raises FolderChange and calls ListFolder, or else puts the
// previous folder back and raises an error. Selection and check marks live in the inner list,
// whose rows are reached here through 1-based indexes.
int twipsToPx(int twips) { return Twips::toPixelsX(twips); }

} // namespace

namespace ZxFileCtlsV3::detail {

// Ends an in-place rename through the control, which decides the label itself.
class LabelEditDelegate : public QStyledItemDelegate
{
public:
    explicit LabelEditDelegate(FolderView *owner) : QStyledItemDelegate(owner), m_owner(owner) {}
    // A folder's label starts with a space that is no part of its name, so the editor must open
    // without it: " Docs" is edited as "Docs". The row counts as a folder when its Type column
    // reads "Folder"; a file's label is passed on unchanged, even if its name begins with a space.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return QStyledItemDelegate::setEditorData(editor, index);
        const QString text = index.data().toString();
        const bool folder = index.siblingAtColumn(2).data().toString().compare(u"Folder"_s, Qt::CaseInsensitive) == 0;
        line->setText(folder ? text.mid(1) : text);
    }
    // Nothing is written to the model here. The typed text goes to
    // lvwDirectoryList_AfterLabelEdit, and m_editedItem is set just for the length of that call.
    // The cancel flag is a local that is not read afterwards, and an editor that is no QLineEdit
    // hands over an empty text.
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
    // Qt's own sorting stays off: the order is kept in m_sortKey and m_sortDescending, and the
    // header's arrow is set by hand, so the two have to be changed together.
    lvwDirectoryList->setSortingEnabled(false);
    // Clicks and keys do not open the label editor by themselves; a rename has to be started by
    // code.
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
    // The timer is only prepared here, not started. It is not single-shot, so once started it
    // fires every 50 ms until something stops it.
    tmrAterLabelEdit->setInterval(50);
    connect(tmrAterLabelEdit, &QTimer::timeout, this, [this] { tmrAterLabelEdit_Timer(); });

    AddColumnHeaders();
    applyView();
}

// The list, its delegate, the menu and the timer all have this control as their parent, so Qt
// deletes them with it.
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
    // The larger of the two widths wins. At 96 dpi 15 twips make one pixel, so 850 twips give
    // about 56 pixels; if the font needs 70 for "888,888KB", the Size column becomes 70 + 16 = 86.
    // The Name column has no sample text, so its 2000 twips stand.
    for (int i = 0; i < 5; ++i)
        lvwDirectoryList->setColumnWidth(i, std::max(twipsToPx(widths[i]), fm.horizontalAdvance(widest[i]) + 16));
    lvwDirectoryList->header()->setStretchLastSection(false);
    // Taken before fitNameColumn runs, so it holds the width set in the loop above and not a
    // fitted one.
    m_reportNameWidth = lvwDirectoryList->columnWidth(0);
    lvwDirectoryList->fitNameColumn();
    QTreeWidgetItem *h = lvwDirectoryList->headerItem();
    h->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    h->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    // Setting up the columns also returns the order to ascending by name, so InitProperties and
    // ReadProperties both drop an order chosen earlier.
    m_sortKey = 0;
    m_sortDescending = false;
    lvwDirectoryList->header()->setSortIndicatorShown(true);
    lvwDirectoryList->header()->setSortIndicator(0, Qt::AscendingOrder);
    lvwDirectoryList->header()->setSectionsClickable(true);
}

// Most defaults go through the setters, so PropertyChanged is raised for them. A ZxError ends the
// sequence at the failing property and is shown to the user instead of reaching the host.
void FolderView::InitProperties()
{
    try {
        AddColumnHeaders();
        // Assigned directly because setFilter would relist the folder if the control were already
        // shown.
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

// Each property is read in its own ignoreErrors call, so that one bad value does not keep the
// following ones from loading. Most fields are assigned directly, without PropertyChanged;
// HideSelection goes through its setter because the palette must follow it.
void FolderView::ReadProperties(const PropertyBag &bag)
{
    AddColumnHeaders();
    m_Filter = u"*.*"_s;
    ignoreErrors([&] {
        // The setter is avoided here: it would process pending events and could relist the folder
        // in the middle of loading.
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
        // The bag holds the colour as a signed number. The field's default 0x80000008 is written
        // as -2147483640, and the cast to quint32 brings back the same bits.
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

// The defaults passed here must equal those in ReadProperties; where a bag leaves out values equal
// to their default, a difference would bring the control back changed. Filter and SupportedFmts
// are not stored, and ReadProperties sets the filter to "*.*", so the host has to set its own
// filter again after loading.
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
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. They must not replace the folder the user is in with the default one.
    if (e->spontaneous())
        return;
    ShowDefaultFolder();
    // Set only after the first listing, so a handler that changes the filter during that listing
    // stores it without starting a second one.
    m_IsShown = true;
}

void FolderView::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // With a zero width or height the list keeps its last geometry.
    if (width() > 0 && height() > 0)
        lvwDirectoryList->setGeometry(0, 0, width(), height());
}
// ---- current folder, filter, view and other members

QString FolderView::Drive() const { return m_CurrFolder.isEmpty() ? QString() : VolumeRoot(m_CurrFolder); }

// Works on a copy of the path and runs numbered steps, keeping the old folder in kept for the way
// back. A blank path stands for the current folder, which together with bForceListUpdate relists
// it.
void FolderView::setCurrFolder(const QString &sNewFolder, QString *sErrMsgTitle, bool bForceListUpdate,
                               bool bUserEntered, bool bKeepCurSelection)
{
    const QString kept = m_CurrFolder;
    QString value = sNewFolder;
    // The step number lives outside the try block so that an error can be answered by repeating
    // the failed step or by going on after it. New steps must keep the numbers without gaps and
    // raise the loop's limit of 8.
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
            // From here on value is the full, prepared path. The comparison in step 5 and the
            // folder stored in step 7 depend on this form.
            case 3: value = clsFileTool::PreparePath(clsFileTool::GetFullPathApi(value, true)); break;
            // As const: the tool library would write its prepared form back into the text.
            case 4: clsFileTool::SetAndTestCurrDriveAndDir(std::as_const(value)); break;
            // This comes after the test in step 4, so a current folder that has since disappeared
            // is still reported instead of being taken as unchanged.
            case 5:
                // Paths compare exactly: the file system tells letter cases apart.
                if (m_CurrFolder == value && !bForceListUpdate)
                    return;
                break;
            case 6: m_CurrFolder = value; break;
            // Handlers run before the listing: CurrFolder() already gives the new folder while the
            // list has not yet been filled from it.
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
            // Only two answers from DirErrors go on. If step 4 fails, Resume_fop runs 4 again and
            // ResumeNext_fop goes to 5; after a failure in step 8, ResumeNext_fop makes the step 9
            // and the loop ends as a normal return.
            bool giveUp = true;
            // A path the user typed skips this branch and goes to DirErrors, which can offer a
            // retry. A path from elsewhere is reported as out of date and given up at once.
            if (n == enuvbePathNotFound && !bUserEntered) {
                MessageBoxService::msgBox(clsVisiFileTool::instance().GetDirOutOfDateMsg(value, false), MsgBox::vbCritical,
                                          title);
            } else if (modErrors::IsObjError(n)) {
                const QString msg = n == modErrors::ObjError(enuobePathIsTooLong)
                                        ? value + crlf2 + u"The path name exceed the "_s
                                              + QString::number(clsFileTool::SystemPathLimit) + u" character limit."_s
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
                // If the failure came in step 8, handlers have already been told of the new
                // folder; this second FolderChange, with the error flag true, takes them back to
                // the previous one.
                bool root = clsFileTool::IsRootDirectory(kept), err = true;
                Q_EMIT FolderChange(root, err);
                // This has to leave by exception: the step number has not moved, so returning to
                // the loop would run the failed step again.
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

// At the root nothing is relisted; FolderChange is still raised so that the host learns the root
// has been reached. Elsewhere an error from setCurrFolder passes on to the caller.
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

// Does nothing before the first show; InitFileAndFolder serves that case. The name travels to
// ReselectItem through m_ReselectText.
void FolderView::FindFileInCurrFolder(const QString &sFileName)
{
    if (sFileName.isEmpty() || !m_IsShown)
        return;
    m_ReselectText = sFileName;
    ReselectItem();
}

// Only an absolute path to an existing folder is taken; otherwise an earlier start folder stays. A
// missing file does not reject the folder, it just leaves nothing new to select. The file test
// joins folder and name directly, so the prepared path must end in "/".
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

// The filter is stored in upper case, so ".jpg" becomes ".JPG" and setting ".Jpg" afterwards
// returns at once without relisting. If the relisting fails, the old filter is put back and the
// error goes on to the caller.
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

// Only repaints the control; the folder is not read again. A forced setCurrFolder does that.
void FolderView::Refresh() { repaint(); }

// Index 1 is row 0. Being a qint16, the index reaches no further than item 32767, even in a longer
// list.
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
    // Changing an item's check state makes the list report a change just as a user's click does.
    // The flag marks it as made by code, and the guard resets it even when a handler throws.
    QScopedValueRollback guard(m_settingChecks, true);
    item->setCheckState(0, v ? Qt::Checked : Qt::Unchecked);
    // This copy of the check state must follow the real one: 2 for checked, 0 for unchecked. It is
    // written while the guard still holds, since setData reports a change too.
    item->setData(0, Qt::UserRole + 1, int(item->checkState(0)));
}

// An error while counting is answered with false instead of reaching the caller.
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
    // Without check boxes no item is looked at and the answer is true.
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
    // Starting from the list's own palette keeps the highlight colours that setHideSelection put
    // there; that method in turn leaves the text colour alone.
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

// Relists only when check boxes are on before or after the change; going between single and
// multiple selection leaves the entries as they are. On an exception the style, the multi-select
// flag and both list modes return to their former values, and the error goes on.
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
        // Pending events, user input among them, are handled here, so handlers may run and change
        // this control before the relisting starts.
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
    // The colours for showing the selection come from the application's palette, not the list's,
    // because the list's may already hold the hiding colours.
    const QPalette base = QApplication::palette(lvwDirectoryList);
    // Hiding paints selected rows of an inactive window in the normal background and text colours.
    // The rows remain selected, and the active colours are not touched.
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 v ? base.color(QPalette::Inactive, QPalette::Base) : base.color(QPalette::Inactive, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 v ? base.color(QPalette::Inactive, QPalette::Text)
                   : base.color(QPalette::Inactive, QPalette::HighlightedText));
    lvwDirectoryList->setPalette(pal);
    Q_EMIT PropertyChanged(u"HideSelection"_s);
}

// The list covers the whole control and takes its focus, so the help calls pass the list along
// with the control.
void FolderView::WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId)
{
    m_help.WhatsThisHelp(lvwDirectoryList, this, sWhatsThisHelpFile, lWhatsThisHelpId);
}

void FolderView::StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId)
{
    m_help.StdHelp(lvwDirectoryList, this, sStdHelpFile, lHelpContextId);
}

void FolderView::setbWhatsThisHelp(bool v) { m_help.setMode(lvwDirectoryList, this, v); }
