/*
 * Declares a tree that lists one folder, a combo box with the levels of a path, and a button that
 * stays down. They report to their owner through signals and hold no pointers to one another. A
 * new filter, a call that sets the exclusion mask, or a switch to or from check boxes refills the
 * list once a folder is set. The help calls are accepted and do nothing.
 */
#pragma once
#include "zxfiledialogsv3_export.h"

#include <QComboBox>
#include <QStringList>
#include <QToolButton>
#include <QTreeWidget>

// The file and folder list, the look-in list and the picture button as the open and save dialogs use
// them, until the file browsing controls provide theirs. Folders carry one trailing "/".

class ZXFILEDIALOGSV3_EXPORT FolderViewStandIn : public QTreeWidget
{
    Q_OBJECT
public:
    explicit FolderViewStandIn(QWidget *parent = nullptr);

    QString CurrFolder() const { return m_folder; }
    // Lists another folder; on failure shows the message, keeps the old folder and raises object error 1028.
    void setCurrFolder(const QString &folder, const QString &sErrMsgTitle = QStringLiteral("Error Current Folder"),
                       bool bForceListUpdate = false, bool bUserEntered = false);
    // Raises no ZxError when the folder cannot be opened; FolderChange with bError tells of it.
    void InitFileAndFolder(const QString &sFolder, const QString &sFileName = {});
    QString Filter() const { return m_filter; }
    void setFilter(const QString &filter);
    void setAttrExclusionMask(qint32 mask);
    void setHideSelection(bool hide);
    void setView(qint32 view);
    qint32 View() const { return m_view; }
    qint32 SelectionStyle() const { return m_style; }
    void setSelectionStyle(qint32 style);
    // Read while the rows are built, so it must be set before the fill it is meant for.
    void setCannotCheckFolders(bool v) { m_cannotCheckFolders = v; }
    // Ignored: sizes are not added up, and SelectionCount carries -1 for them.
    void setCalcSelFileSize(bool) {}
    qint32 GetSelectionCnt(qint32 *lFileSizeInK = nullptr) const;
    bool NoneChecked() const;
    // Used by FileNameList only; it hides no rows, as the filter does.
    void setSupportedFmts(const QString &fmts) { m_supported = fmts; }
    // The chosen files with a supported extension, in list order; raises 1026 or 1027.
    QStringList FileNameList() const;
    QString SelectedFolder() const;
    QString SelectedFile() const;
    bool FmtIsSupported(const QString &sFExt, const QString &sFilterString) const;
    void UpOneLevel();
    void CreateNewFolder();
    void ReName();
    void Delete();
    void StdHelp(const QString &, qint32) {}
    void WhatsThisHelp(const QString &, qint32) {}
    void setbWhatsThisHelp(bool) {}
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }

Q_SIGNALS:
    // With bError true the change failed. UpOneLevel at the root sends this without any change of
    // folder.
    void FolderChange(bool bIsRootFolder, bool bError);
    // bDirError means that the entry is no longer on disk; ItemOutOfDate then follows.
    void ItemSelected(const QString &sFolder, const QString &sFile, bool bSelectionChanged, bool bDirError);
    void Click(bool bItemSelected);
    void DblClick(bool bIsFile, bool bItemSelected);
    // iCount counts ticked rows in style 2 and selected rows otherwise.
    void SelectionCount(qint16 iCount, qint32 SelFileSizeInK, qint32 SelStyle);
    void ItemOutOfDate();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void fill(const QString &select = {});
    void reportSelection(bool changed);
    void itemEdited(QTreeWidgetItem *item, int column);
    QString itemPath(const QTreeWidgetItem *item) const;
    bool isFolderItem(const QTreeWidgetItem *item) const;
    QList<QTreeWidgetItem *> chosenItems() const;

    // Empty until a first folder has been listed; the setters that refill test for that.
    QString m_folder;
    QString m_filter = QStringLiteral("*.*");
    QString m_supported;
    // File to select once the next folder is listed, then cleared.
    QString m_pendingFile;
    qint32 m_mask = 0;
    qint32 m_view = 2;
    // 1 allows several selected rows, 2 shows check boxes, and other values select a single row.
    qint32 m_style = 0;
    bool m_hideSelection = false;
    bool m_cannotCheckFolders = false;
    bool m_filling = false;
    // Empty while no rename is pending, so that other item changes are not taken for one.
    QString m_editOldName;
};

class ZXFILEDIALOGSV3_EXPORT PathViewStandIn : public QComboBox
{
    Q_OBJECT
public:
    explicit PathViewStandIn(QWidget *parent = nullptr);
    QString CurrPath() const;
    void setCurrPath(const QString &path);
    void StdHelp(const QString &, qint32) {}
    void WhatsThisHelp(const QString &, qint32) {}
    void setbWhatsThisHelp(bool) {}

Q_SIGNALS:
    // Sent only for a choice by the user, so a handler may call setCurrPath without setting off
    // another one.
    void PathChange(bool bIsRootFolder);
    // Sent by setCurrPath when the volume differs from that of the previous path.
    void DriveChange(const QString &sDrive);

private:
    QString m_path;
    QString m_drive;
    bool m_filling = false;
};

class ZXFILEDIALOGSV3_EXPORT ToggleButton2StandIn : public QToolButton
{
    Q_OBJECT
public:
    // With ClickOnOnly_tgl a click never releases the button; only setValue(false) does.
    enum { ClickOnOnly_tgl = 0, ClickOnAndOff_tgl = 1 };
    explicit ToggleButton2StandIn(QWidget *parent = nullptr);
    bool Value() const { return isChecked(); }
    void setValue(bool v) { setChecked(v); }
    void setButtonStyle(qint32 style) { m_style = style; }

Q_SIGNALS:
    void Click();

protected:
    void nextCheckState() override;

private:
    qint32 m_style = ClickOnOnly_tgl;
};
