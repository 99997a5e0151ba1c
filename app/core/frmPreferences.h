#pragma once
#include <QDialog>
#include <memory>

class abiPreferences;
class FocusValidator;
class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolButton;

// The Preferences window: seven tabs over the program's one preferences object (taken from the
// options container when the window is made, and re-read from the settings store then). OK and Apply
// copy every control into the object, apply the data-folder choices and store everything; a refused
// data-folder choice keeps the window open with Apply enabled, the other values stored all the same.
// Cancel and the close box undo nothing that Apply stored.
//
// Option groups are control arrays (name_Index with an "Index" property) that may show no choice: a
// stored value outside a group's choices chooses none, and storing reads no choice as the first. F1
// shows the help topic of the tab in front; Tab, Enter (OK), Esc (Cancel) and typing work as usual.
// The specified data folder is checked when the focus leaves its box for anything but Browse, Cancel
// and Help. The caller makes one window for each opening.
class frmPreferences : public QDialog
{
    Q_OBJECT
public:
    explicit frmPreferences(QWidget *parent = nullptr);
    ~frmPreferences() override;

    // Shows the window modally; true when it was closed by OK after the values were applied and saved.
    bool ShowForm();
    qint32 HelpContextID() const { return m_HelpContextID; }

protected:
    void closeEvent(QCloseEvent *e) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildTabs();
    QFrame *buildUomTab();
    QFrame *buildMouseActionTab();
    QFrame *buildColorsTab();
    QFrame *buildTempFilesTab();
    QFrame *buildDataFoldersTab();
    QFrame *buildStatusbarTab();
    QFrame *buildMiscTab();
    void placeControls();
    void connectEdits();

    void Form_Load();
    void LoadDataFolders();
    bool ApplyPreferences();
    void LayoutTabFrames();
    void ShowTabHelp();
    void TabStrip1_Click();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdSelectColor_Click(int index);
    void chkEnableBatchLogging_Click();
    void enableApply();
    void setSampleColor(int index, quint32 ole);
    quint32 sampleColor(int index) const;

    // The Data Folders tab.
    void SetFolderOptionCaption(QAbstractButton *option, const QString &folder, const QString &caption);
    bool ValidateDataFolderChoice();
    bool ValidateSpecifiedFolder(bool bFromTextBox);
    bool ApplyDataFolderChoice();
    void WarnDataFolderChangeDeferred();
    static QString FolderOrUnavailable(QString &folder);
    qint16 SelectedUserDataFolderOpt() const;
    qint16 SelectedTmpDataFolderOpt() const;
    void cmdBrowseForDataFolder_Click();
    void cmdDataFolderPreview_Click();
    void optUserDataFolder_Click(int index);
    void cleanSpecifiedText();
    // A refused specified folder: the Data Folders tab in front, the box's text selected. Gives false.
    bool backToSpecifiedFolder();

    qint16 selected(const char *group) const;
    // Controls as the tabs place them: an underlined heading, an element name_index of an option group
    // (exclusive within its group only), and a label over a drop-down list that it names.
    static QLabel *heading(const QString &text, QWidget *parent);
    static QRadioButton *option(QWidget *parent, QButtonGroup *group, const char *name, int index, const QString &text);
    static QComboBox *labelledList(QBoxLayout *layout, QWidget *parent, const QString &label, const char *name);
    void choose(const char *group, qint32 index);

    std::shared_ptr<abiPreferences> m_Preferences;
    bool m_result = false;
    int m_frontFrame = 0;
    qint32 m_HelpContextID = 3000;
    bool m_loading = false;
    // The data folders' candidates and choices as found at load.
    QString m_SysTempFolder;
    QString m_AppDataFolder;
    QString m_AppFolder;
    qint32 m_UserDataFolderTypeAtLoad = 0;
    qint32 m_TmpDataFolderTypeAtLoad = 0;
    QString m_SpecifiedFolderAtLoad;

    QTabBar *TabStrip1 = nullptr;
    QFrame *m_tabClient = nullptr;
    QList<QFrame *> fraTabs;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;
    QLabel *lblColorSample[2] = {};
    QCheckBox *chkEnableBatchBackups = nullptr;
    QCheckBox *chkEnableBatchLogging = nullptr;
    QCheckBox *chkTempInputEnabled = nullptr;
    QComboBox *cmbModemSpeedKBps = nullptr;
    QComboBox *cmbDefZoomIndex = nullptr;
    QCheckBox *chkShowHiddenAndSysFiles = nullptr;
    QCheckBox *chkMaximizeOnStartUp = nullptr;
    QCheckBox *chkPrinterBanding = nullptr;
    QRadioButton *optUserDataFolder[3] = {};
    QRadioButton *optTmpDataFolder[2] = {};
    QLineEdit *txtSpecifiedDataFolder = nullptr;
    QToolButton *cmdBrowseForDataFolder = nullptr;
    QPushButton *cmdDataFolderPreview = nullptr;
    FocusValidator *m_validator = nullptr;
};
