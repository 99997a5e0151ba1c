#pragma once
#include "zxfiledialogsv3_export.h"

#include <QDialog>
#include <QHash>
#include <functional>

#include "filedialogs/FileCtls.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the open and the save dialog share: the look-in list, the file list, the type list, the view
// buttons and the name box, kept in step with each other, the keys, the help and the What's-This mode.
// The windows add their own controls and their OK action.
class ZXFILEDIALOGSV3_EXPORT FileDialogWindow : public QDialog
{
    Q_OBJECT
public:
    explicit FileDialogWindow(QWidget *parent = nullptr);
    ~FileDialogWindow() override;

    bool Cancel() const { return m_Cancel; }
    QString CaptionText() const { return m_CaptionText; }
    void setCaptionText(const QString &v) { m_CaptionText = v; }
    void setFilterIndex(qint16 v) { m_FilterIndex = v; }
    void setFilter(const QString &v) { m_Filter = v; }
    QString ReturnFileName() const { return m_ReturnFileName; }
    QString ReturnFileExt() const { return m_ReturnFileExt; }
    QString ReturnFolder() const { return m_ReturnFolder; }
    void setInitialFolder(const QString &v) { m_InitialFolder = v; }
    void setFileDialogFlags(qint32 v) { m_FileDialogFlags = v; }
    qint32 AttrExclusionMask() const { return m_AttrExclusionMask; }
    void setAttrExclusionMask(qint32 v) { m_AttrExclusionMask = v; }
    void setHelpFile(const QString &v) { m_HelpFile = v; }
    void setHelpContextId2(qint32 v) { m_HelpContextId2 = v; }
    qint32 HelpContextID() const { return m_HelpContextID; }
    bool FolderViewHasFocus() const { return m_FolderViewHasFocus; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    // Placed by the windows; made here so the shared handlers reach them.
    PathView *PathView1 = nullptr;
    QToolButton *pbnUpOneLevel = nullptr;
    QToolButton *pbnCreateNewFolder = nullptr;
    ToggleButton2 *tglView_0 = nullptr;
    ToggleButton2 *tglView_1 = nullptr;
    QPushButton *cmdWhatsThisHelp = nullptr;
    FolderView *FolderView1 = nullptr;
    QLabel *lblFileName = nullptr;
    QLineEdit *txtFileName = nullptr;
    FilterView *FilterView1 = nullptr;
    QPushButton *cmdCancel = nullptr;

    // Runs after the controls are made: connects them and sets up key preview.
    void wireControls();
    void SetFolderViewFocus(bool bHideSelection, bool bHasFocus);
    void SetFileCtlsWhatsThis(bool bOn);
    // The help context, the What's-This file and each control's topic.
    void InitHelp(const QHash<QWidget *, qint32> &topics);
    void showHelp();
    void clearResults();
    // The list's folder after it has tried to show folder; raises 1028 when it could not.
    void openListFolder(const QString &folder, bool bUserEntered);
    // Whether the keys reach the list itself (no name is being edited in it).
    bool listHasKeyFocus() const;

    // What an OK action has met so far; its messages name these.
    struct Choice
    {
        QString folder;
        QString file;
        QString ext;
        bool typed = false;   // from the name box, not from the list's selection
    };
    // Runs one step of an OK action; false when the action stops there. Object errors are reported
    // (objReportsAll false leaves the write-protect error to the file-error dialog); the file-error
    // dialog's Retry repeats the step and its Yes to a replace question goes on after it.
    bool runStep(const std::function<void()> &f, const Choice &c, bool objReportsAll);
    // The first half of an OK action: the list's selection when the list was the last thing used,
    // else the typed name, whose folder the list then shows. False when the action stops there.
    bool takeChoice(Choice &c, bool objReportsAll);

    virtual void okAction() = 0;
    virtual void itemSelected(const QString &sFolder, const QString &sFile, bool bSelectionChanged, bool bDirError);
    virtual bool f1OnRelease() const { return true; }

    bool m_Cancel = false;
    QString m_CaptionText;
    qint16 m_FilterIndex = 0;
    QString m_Filter;
    QString m_ReturnFileName;
    QString m_ReturnFileExt;
    QString m_ReturnFolder;
    QString m_InitialFolder;
    qint32 m_FileDialogFlags = 0;
    bool m_FolderViewHasFocus = false;
    qint32 m_AttrExclusionMask = 0;
    QString m_HelpFile;
    qint32 m_HelpContextId2 = 0;
    qint32 m_HelpContextID = 0;
    QString m_WhatsThisFile;
    QHash<QWidget *, qint32> m_topics;
    bool m_whatsThisActive = false;

private:
    void FolderView1_FolderChange(bool bIsRootFolder, bool bError);
    void PathView1_PathChange();
    void FilterView1_Change();
    void tglView_Click(ToggleButton2 *button);
    void cmdWhatsThisHelp_Click();
    void endWhatsThis(QWidget *clicked);
};
