#pragma once
#include <QDialog>
#include <QList>
#include <QRect>
#include <memory>

#include "app/batch/BatchWindows.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QToolButton;
class FocusValidator;
class abiPreferences;

// The batch output settings window. Batch mode (a batch being opened): edits the batch's own output
// settings, settles and creates the output and thumbnail folders on Ok (or silently, without being
// shown, as the preference BatchOutputDialog decides); any other way of closing cancels the opening.
// Defaults mode (no batch): edits the stored defaults for the next batch; no folder is touched.
// One window object serves one call of ShowOutputSettings. The settings object belongs to the caller
// and is edited in place; it must outlive the call.
class frmBatchOutputSettings : public QDialog, public abiBatchOutputSettingsWindow
{
    Q_OBJECT
public:
    explicit frmBatchOutputSettings(QWidget *parent = nullptr);
    ~frmBatchOutputSettings() override;

    bool ShowOutputSettings(clsBatch *Batch, clsBatchOutputSets &OutputSettings, const QString &InputFolder,
                            bool DefaultSettingMode, const QString &sCaption) override;
    QString OutPutFolder() const override { return m_OutPutFolder; }
    QString TNOutPutFolder() const override { return m_TNOutPutFolder; }
    qint32 HelpContextID() const { return m_HelpContextID; }
    qint16 CurTab() const { return mCurTab; }
    bool ShowAllOptions() const { return mShowAllOptions; }

    // Resolves and makes the two folders; quiet: no question and no message at all.
    bool ResolveOutputFolders(bool bQuiet);
    bool ApplyChanges();
    bool ValidateAll();

    // Page 1.
    QRadioButton *optOutFolderSaveMode[2] = {};
    QLabel *lblManualSaveBatchesOfOne = nullptr;
    QWidget *fraAutoSave = nullptr;
    QRadioButton *optOutFolderOpt[3] = {};
    QLineEdit *txtOutFolderSpecified = nullptr;
    QToolButton *cmdOutputFileBrowseFolder = nullptr;
    QRadioButton *optOutFolderOverWriteMode[2] = {};
    QCheckBox *chkOutFolderPromptBeforeOverWrite = nullptr;
    QCheckBox *chkMoveNextAfterSave = nullptr;
    // Page 2.
    QLabel *lbTNFolderAutoSaveModeHeader = nullptr;
    QRadioButton *optTNFolderOpt[2] = {};
    QRadioButton *optTNFolderOverWriteMode[2] = {};
    QLabel *lblTNFolderManualSaveModeHeader = nullptr;
    QLabel *lblTNFolderManualSaveModeOpt = nullptr;
    // Page 3.
    QRadioButton *optOutFNameOpt[2] = {};
    QRadioButton *optOutFNameIdPosOpt[2] = {};
    QLineEdit *txtOutFNameId = nullptr;
    QCheckBox *chkUseOrigFNameIfPossible = nullptr;
    QRadioButton *optOutFNameAutoNumIdPosOpt[2] = {};
    QLineEdit *txtOutFNameAutoNumId = nullptr;
    QLineEdit *txtOutFNameAutoNumStartNo = nullptr;
    QRadioButton *optTNFNameIdPosOpt[2] = {};
    QLineEdit *txtTNFNameId = nullptr;
    QLabel *lblTNFName_NamePlus = nullptr;
    QRadioButton *optFileOverWriteMode[2] = {};
    // Page 4.
    QRadioButton *optBatchOutputDialogDisplay[3] = {};
    QCheckBox *chkAlwaysShowAllOutputOpts = nullptr;
    QCheckBox *chkManualSaveBatchesOfOne = nullptr;
    QCheckBox *chkShowAllSaveModeOptions = nullptr;
    QCheckBox *chkEnableBatchBackups = nullptr;
    QCheckBox *chkEnableBatchLogging = nullptr;

    QTabBar *TabStrip1 = nullptr;
    QWidget *fraTabs[4] = {};
    QPushButton *cmdSaveAsDefault = nullptr;
    QPushButton *cmdShowAllOptions = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdHelp = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Building the pages (frmBatchOutputSettings_Fields.cpp).
    void buildPages();
    void buildTabStrip();
    void buildOutputFolderPage();
    void buildThumbNailFolderPage();
    void buildFileNamesPage();
    void buildAdvancedPage();
    void buildButtons();
    void layoutPages();
    void connectFields();
    void connectOutputFolderFields();
    void connectThumbNailFolderFields();
    void connectFileNameFields();
    void connectAdvancedFields();
    void filterTextBoxes();
    void validateTextBoxes();
    void ShowSaveModeOptions(bool visible);
    void ApplyViewMode();
    void ArrangeTabFrames();
    void TabStrip1_Click();
    void UpdateNameExamples();
    bool ValidateRequiredText(QLineEdit *txt);
    bool ValidateStartNo();
    bool ValidateSpecifiedFolder();
    void cmdOutputFileBrowseFolder_Click();
    void SelectSaveMode(int i);
    void SelectOutFolderOpt(int i);
    void SelectOutFolderOverWriteMode(int i);
    void SelectTNFolderOpt(int i);
    void SelectOutFNameOpt(int i);
    void selectTab(int tab);

    // The window as a whole (frmBatchOutputSettings.cpp).
    void SettingsToControls();
    void PreferencesToControls();
    void ControlsToSettings();
    void ControlsToPreferences();
    void SaveAsDefault();
    void MarkDirty();
    void ShowHelp();
    void cmdOk_Click();
    void cmdCancel_Click();
    void cmdApply_Click();
    void cmdSaveAsDefault_Click();
    // The close request: false keeps the window open.
    bool queryClose();
    // An over-write may delete this existing folder: false (with a message unless quiet) when it is a
    // link or a mount point, or when it is, holds or lies above the input folder or an input picture.
    bool mayOverWrite(const QString &folder, bool bQuiet);
    bool overWriteSubFolder(const QString &folder, bool bPrompt, bool bQuiet);

    clsBatch *m_Batch = nullptr;
    clsBatchOutputSets *m_Settings = nullptr;
    std::shared_ptr<abiPreferences> m_Prefs;
    QString m_InputFolder;
    bool DefaultSettingMode = false;
    bool mShowAllOptions = false;
    bool mDirty = false;
    bool mCancelled = false;
    bool m_closing = false;
    // The save mode shown is the manual mode of the batch-of-one rule, not the stored one.
    bool m_saveModeByRule = false;
    QString m_OutPutFolder;
    QString m_TNOutPutFolder;
    qint16 mCurTab = 0;
    double m_tabTopTw = 0;
    QRect m_tabRectPx;
    qint32 m_HelpContextID = 0;
    FocusValidator *m_validator = nullptr;
};
