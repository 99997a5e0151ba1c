/*
 * Declares a modal folder chooser that is set up through plain setters, run with showModal and
 * read back through Cancel and ReturnFolder. The setters below only store their value, so they
 * belong before showModal, which takes them over. The private slots-like handlers share the
 * control pointers and the stored settings.
 */
#pragma once
#include "zxfiledialogsv3_export.h"

#include <QDialog>

// Forward declarations are enough while the class holds only pointers to these types; code that
// calls their members must include the full headers.
class QCheckBox;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class DirListBox;
class DriveListBox;
class FileListBox;
class FilterView;

// The folder browser: the user chooses a folder, and can create, rename and delete folders on the way.
class ZXFILEDIALOGSV3_EXPORT frmBrowseForFolder : public QDialog
{
    Q_OBJECT
public:
    explicit frmBrowseForFolder(QWidget *parent = nullptr);
    ~frmBrowseForFolder() override;

    void setCaptionText(const QString &v) { m_CaptionText = v; }
    // The index is a qint16, so a value above 32767 would already be narrowed when it is passed
    // in.
    void setFilterIndex(qint16 v) { m_FilterIndex = v; }
    void setFilter(const QString &v) { m_Filter = v; }
    void setInitialFolder(const QString &v) { m_InitialFolder = v; }
    void setAttrExclusionMask(qint32 v) { m_AttrExclusionMask = v; }
    // Starts false, and ReturnFolder starts empty, so before the dialog has run false does not yet
    // mean that a folder was chosen.
    bool Cancel() const { return m_Cancel; }
    QString ReturnFolder() const { return m_ReturnFolder; }
    void setHelpFile(const QString &v) { m_HelpFile = v; }
    qint32 HelpContextID() const { return m_HelpContextID; }
    void setHelpContextID(qint32 v) { m_HelpContextID = v; }

    // Loads the window with the settings and shows it modally.
    void showModal();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // QDialog also comes here on Escape, so this override covers more than a Cancel button.
    void reject() override;

private:
    void Form_Load();
    void SetBrowsePath(const QString &path);
    void ShowFreeDiskSpace(const QString &path);
    void ShowFileList(bool bShow);
    void showFileMenu(const QPoint &pos);
    void Dir1_Click();
    void Drive1_Change();
    void chkShowFileList_Click();
    void FilterView1_Change();
    void cmdRefresh_Click();
    void cmdNew_Click();
    void RenameFolder();
    void DeleteFolder();
    void cmdOK_Click();
    void cmdHelp_Click();
    void showFilesInDirList();

    // The control pointers start null and delete nothing themselves.
    QLabel *Label2 = nullptr;
    DirListBox *Dir1 = nullptr;
    QLabel *lblFilesInSelectedDir = nullptr;
    FileListBox *File1 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdNew = nullptr;
    QPushButton *cmdRefresh = nullptr;
    QPushButton *cmdHelp = nullptr;
    QCheckBox *chkShowFileList = nullptr;
    QLabel *Label1 = nullptr;
    DriveListBox *Drive1 = nullptr;
    QLabel *lblFileFilters = nullptr;
    FilterView *FilterView1 = nullptr;
    QLabel *lblFreeDiskSpace = nullptr;
    QMenu *mnuFile = nullptr;
    QMenu *mnuFileNew = nullptr;
    QAction *mnuFileNewFolder = nullptr;
    QAction *mnuFileRenameFolder = nullptr;
    QAction *sepFile1 = nullptr;
    QAction *mnuFileDeleteFolder = nullptr;
    QAction *sepFile2 = nullptr;
    QAction *mnuFileRefresh = nullptr;

    bool m_SettingPath = false;
    bool m_Cancel = false;
    qint16 m_FilterIndex = 0;
    QString m_Filter;
    QString m_ReturnFolder;
    QString m_InitialFolder;
    QString m_CaptionText;
    qint32 m_AttrExclusionMask = 0;
    QString m_HelpFile;
    qint32 m_HelpContextID = 0;
};
