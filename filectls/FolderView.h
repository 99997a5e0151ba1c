// filectls/FolderView.h
#pragma once
#include "zxfilectlsv3_export.h"

#include "filectls/HelpMembers.h"

#include <QString>
#include <QWidget>

class PropertyBag;
class QMenu;
class QTimer;
class QTreeWidgetItem;
class QAction;
namespace ZxFileCtlsV3::detail { class DirectoryList; class LabelEditDelegate; }

enum ESelectionStyleQyr : qint32 {
    SingleSelectZx = 0,
    MultiSelectZx = 1,
    CheckBoxesZx = 2,
};

// Object-error numbers (above the object-error base) that the file browsing controls raise.
enum EQYRCtl1Errors : qint32 {
    enuobeQYRCtrls1ErrorsLBound = 1025,
    enuobeCantUseMultiSelectAndCheckBoxesTogether = 1026,
    enuobeFilesSelectedAreNotSupported = 1027,
    enuobeCantUpdateCurrFolder = 1028,
    enuobeQyrCtrls1ErrorsUBound = 1028,
};

// The file and folder list: lists one folder into the inner list "lvwDirectoryList" with the
// columns Name, Size, Type, Modified and Attributes, folders first, files filtered by extension.
// The current folder carries one trailing "/". Names beginning with "." are never listed, nor
// names holding "|", CR or LF or bytes that are not UTF-8 (the reported lists use those
// characters as separators), so every listed name can be selected and reported safely.
//
// The host sets objectName, calls InitProperties() or ReadProperties(), may call
// InitFileAndFolder and set Filter before the control is shown; the first show lists the valid
// default folder found from there. Events are raised synchronously, with copies of the state as
// their by-reference arguments (what a handler writes into them is not taken back).
// Errors reaching the host are ZxError: 1026, 1027 and 1028 above the object-error base.
class ZXFILECTLSV3_EXPORT FolderView : public QWidget
{
    Q_OBJECT
public:
    explicit FolderView(QWidget *parent = nullptr);
    ~FolderView() override;

    // The count of selected entries (checked ones with check boxes); the size in KB, or -1 when
    // CalcSelFileSize is off, goes to lFileSizeInK.
    qint32 GetSelectionCnt(qint32 *lFileSizeInK = nullptr);
    void CreateNewFolder();
    void ReName();
    QString SelectedFile() const { return m_SelectedFile; }
    QString SelectedFolder() const { return m_SelectedFolder; }
    // The mount point of the volume that holds the current folder; "" before the first listing.
    QString Drive() const;
    QString CurrFolder() const { return m_CurrFolder; }
    // Validates, makes current and lists the folder. On failure the user has been told, the previous
    // folder is current again, FolderChange reports it with bError true, and 1028 is raised.
    // sErrMsgTitle, when given, receives the title used ("Error Current Folder" when blank).
    void setCurrFolder(const QString &sNewFolder, QString *sErrMsgTitle = nullptr, bool bForceListUpdate = false,
                       bool bUserEntered = false, bool bKeepCurSelection = false);
    // "" at the root (bIsRootFolder true), else the parent with its trailing "/".
    QString CurrFolderParent(bool *bIsRootFolder = nullptr) const;
    void UpOneLevel();
    bool IsRootFolder() const;
    // 0 icon, 1 small icon, 2 list (names only), 3 report (every column).
    qint32 View() const { return m_View; }
    void setView(qint32 v);
    void FindFileInCurrFolder(const QString &sFileName);
    // Before the first show: the folder (and the file to select there) of the first listing.
    void InitFileAndFolder(const QString &sFolder, const QString &sFileName = QString());
    bool HideColumnHeaders() const { return m_HideColumnHeaders; }
    void setHideColumnHeaders(bool v);
    bool CausesValidation() const { return m_CausesValidation; }
    void setCausesValidation(bool v);
    bool CannotCheckFolders() const { return m_CannotCheckFolders; }
    void setCannotCheckFolders(bool v);
    // "*.*" or an upper-case run of extensions (".JPG.JPEG"); the let relists once shown.
    QString Filter() const { return m_Filter; }
    void setFilter(const QString &v);
    void Refresh();
    // Index 1 is the first item; outside 1..count raises 9 (subscript out of range).
    bool Selected(qint16 Index) const;
    void setSelected(qint16 Index, bool v);
    bool Checked(qint16 Index) const;
    void setChecked(qint16 Index, bool v);
    bool MultiItemsSelected() const;
    bool NoneChecked() const;
    // "|a.jpg|b.jpg": the selected (or checked) files whose type is in SupportedFmts.
    QString FileNameList() const;
    static bool FmtIsSupported(const QString &sFExt, const QString &sFilterString);
    void AllClear(bool bClearChecks = false, bool bRaiseItemSelected = false);
    void AllSelect();
    QString SupportedFmts() const { return m_SupportedFmts; }
    void setSupportedFmts(const QString &v) { m_SupportedFmts = v; }
    quint32 ForeColor() const { return m_ForeColor; }
    void setForeColor(quint32 v);
    qint32 AttrExclusionMask() const { return m_AttrExclusionMask; }
    void setAttrExclusionMask(qint32 v);
    void Delete();
    ESelectionStyleQyr SelectionStyle() const { return m_SelectionStyle; }
    void setSelectionStyle(ESelectionStyleQyr v);
    bool HideSelection() const { return m_HideSelection; }
    void setHideSelection(bool v);
    bool CalcSelFileSize() const { return m_CalcSelFileSize; }
    void setCalcSelFileSize(bool v) { m_CalcSelFileSize = v; }
    void WhatsThisHelp(const QString &sWhatsThisHelpFile, qint32 lWhatsThisHelpId);
    void StdHelp(const QString &sStdHelpFile, qint32 lHelpContextId);
    bool bWhatsThisHelp() const { return m_help.mode(); }
    void setbWhatsThisHelp(bool v);

    // Names of the folder shown that the list leaves out because it can't show them (a line break,
    // "|", bytes that are not UTF-8) but would list otherwise.
    int leftOutCount() const { return m_leftOutCount; }

    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

Q_SIGNALS:
    void FolderChange(bool &bIsRootFolder, bool &bError);
    void ItemSelected(QString &sFolder, QString &sFile, bool bSelectionChanged, bool bDirError);
    void Click(bool &bItemSelected);
    void DblClick(bool &bIsFile, bool &bItemSelected);
    void SelectionCount(qint16 iCount, qint32 &SelFileSizeInK, ESelectionStyleQyr &SelStyle);
    void ItemOutOfDate();
    void PropertyChanged(const QString &key);
    void leftOutCountChanged(int count);

protected:
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    friend class ZxFileCtlsV3::detail::DirectoryList;
    friend class ZxFileCtlsV3::detail::LabelEditDelegate;

    // Listing.
    void AddColumnHeaders();
    void ShowDefaultFolder();
    void ListFolder(QString &folder, bool bKeepCurSelection);
    void ReselectItem();
    void ScrollToTopAndClear();
    void applySelectionStyle(ESelectionStyleQyr v);
    void setListMultiSelect(bool on);
    void setListCheckBoxes(bool on);
    void applyView();
    void clearItems();

    // Selection.
    QString GetItemName(QTreeWidgetItem *item, bool &bIsFile) const;
    void GetItemPath(QTreeWidgetItem *item, QString &folder, QString &file, bool &bIsFile);
    bool ItemIsFile(QTreeWidgetItem *item) const;
    void UpdateSelection();
    void HandleOutOfDateItem(bool bQuiet);
    qint32 CountSelection(qint16 iCount, qint32 &size);
    void RaiseSelectionCount(qint16 iCount, qint32 size);
    void SelectListItem(QTreeWidgetItem *item);
    qint32 GetSelectedCount() const;
    QTreeWidgetItem *currentListItem() const;
    void raiseItemSelected(bool bSelectionChanged, bool bDirError);

    // Handlers of the inner list.
    void lvwDirectoryList_MouseDown(qint16 Button, qint16 Shift, float x, float y);
    void lvwDirectoryList_ItemClick(QTreeWidgetItem *item, qint16 shift);
    void lvwDirectoryList_ItemCheck(QTreeWidgetItem *item);
    void lvwDirectoryList_Click();
    void lvwDirectoryList_KeyUp(int KeyCode, qint16 Shift);
    void lvwDirectoryList_DblClick();
    void lvwDirectoryList_ColumnClick(int column);
    void lvwDirectoryList_AfterLabelEdit(bool &Cancel, QString &NewString);

    // Context menu and file operations.
    void ShowContextMenu(bool bItemHit);
    void PrepareContextMenu(bool bItemHit);
    void SetSelectionAndNotify(const QString &folder, const QString &file, bool bIsFile);
    struct DeletionOutcome;
    void mnuPopUpDelete_Click();
    void deleteSelectedItems(DeletionOutcome &out);
    bool confirmDeletion(const QString &name, bool isFile, DeletionOutcome &out);
    void removeDeletedItem(QTreeWidgetItem *item, DeletionOutcome &out);
    void selectAfterDeletion(const DeletionOutcome &out, const QString &currName);
    void mnuPopupRefresh_Click();
    void tmrAterLabelEdit_Timer();
    QTreeWidgetItem *addFolderItem(const QString &name);

    ZxFileCtlsV3::detail::DirectoryList *lvwDirectoryList = nullptr;
    QMenu *mnuPopup = nullptr;
    QMenu *mnuPopUpNew = nullptr;
    QAction *mnuPopUpNewFolder = nullptr, *mnuPopupRename = nullptr, *mnuPopUpSep = nullptr,
            *mnuPopUpDelete = nullptr, *mnuPopUpSep1 = nullptr, *mnuPopupRefresh = nullptr;
    QTimer *tmrAterLabelEdit = nullptr;

    QString m_CurrFolder;
    QString m_SelectedFolder;
    QString m_SelectedFile;
    QString m_ReselectText;
    QString m_StartFolder;
    bool m_IsShown = false;
    QString m_SupportedFmts;
    bool m_MultiSelectOn = false;
    bool m_CannotCheckFolders = false;
    bool m_ItemClickPending = false;
    bool m_ItemHit = false;
    bool m_ClickedItemOutOfDate = false;
    qint16 m_LastMouseButton = 0;
    qint16 m_LastMouseShift = 0;
    QString m_Filter = QStringLiteral("*.*");
    qint32 m_AttrExclusionMask = 6;
    ESelectionStyleQyr m_SelectionStyle = SingleSelectZx;
    bool m_SelectionOutOfDate = false;
    qint32 m_LastMouseX = 0, m_LastMouseY = 0;
    QTreeWidgetItem *m_LastItem = nullptr;
    bool m_CalcSelFileSize = false;
    ZxFileCtlsV3::HelpMembers m_help;

    // The inner list's own properties.
    qint32 m_View = 2;
    bool m_HideColumnHeaders = false;
    int m_reportNameWidth = 0;   // the name column's width in the report view, kept while a list view shows
    bool m_CausesValidation = false;
    quint32 m_ForeColor = 0x80000008;
    bool m_HideSelection = false;
    bool m_listMultiSelect = false;
    bool m_listCheckBoxes = false;
    int m_leftOutCount = 0;
    bool m_settingChecks = false;
    QTreeWidgetItem *m_editedItem = nullptr;
    int m_sortKey = 0;
    bool m_sortDescending = false;
};
