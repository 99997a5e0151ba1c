#pragma once
#include <QString>
#include <QStringList>

#include "app/core/abiPreferences.h"

class clsCompFactors;

// The preferences and data folders of the program (see abiPreferences). Construction sets the
// data-folder defaults and leaves every other value zero until GetSettings runs: the defaults live in
// the reads. The values are stored as text in the settings section "UserPreferences".
//
// Folders: type 0 is the XDG data folder + "Pelmora/" (the default of both classes, because the program
// folder is normally not writable), type 1 the program folder + "Data/", type 2 the specified folder,
// type 3 (temporary class only) the system's temporary folder; the temporary folder of types 0 to 2 is
// the "Temp/" sub-folder of the user folder.
class clsPreferences : public abiPreferences
{
public:
    clsPreferences();
    ~clsPreferences() override;
    clsPreferences(const clsPreferences &) = delete;
    clsPreferences &operator=(const clsPreferences &) = delete;

    QString LogFName() const override;
    QString BackupFName() const override;
    QString BackupFNameTmp() override;
    QString TmpFileListFName() const override;
    QString CompFactorsFName() const override;
    QString AppDataFolder(EDataFolderClasses_dfc DataFolderClass) const override;
    QString AppFolder(EDataFolderClasses_dfc DataFolderClass) const override;
    QString SysTempFolder() const override;
    QString TmpClassSubFolderName() const override;
    QString TmpDataFolder() const override;
    void setSpecifiedUserDataFolderNew(const QString &v) override;
    QString SpecifiedUserDataFolderNew() const override;
    QString GetNewTmpDataFName(const QString &FileName, bool bRaiseError = false) override;
    qint32 TmpDataFolderTypeCur() const override;
    void setTmpDataFolderTypeNew(qint32 v) override;
    qint32 TmpDataFolderTypeNew() const override;
    QString UserDataFolder() const override;
    qint32 UserDataFolderTypeCur() const override;
    void setUserDataFolderTypeNew(qint32 v) override;
    qint32 UserDataFolderTypeNew() const override;
    void UpdateCurrDataPaths(bool bApplyNewPath = false) override;
    qint32 ModemSpeedKBps() const override;
    void setModemSpeedKBps(qint32 v) override;
    void SaveSettings() override;
    void GetSettings() override;
    qint32 UOM() const override;
    void setUOM(qint32 v) override;
    qint16 DefZoomIndex() const override;
    void setDefZoomIndex(qint16 v) override;
    qint32 UIColors(qint16 Index) const override;
    void setUIColors(qint16 Index, qint32 v) override;
    qint16 ScrollActionViewPort() const override;
    void setScrollActionViewPort(qint16 v) override;
    qint16 ScrollActionColor() const override;
    void setScrollActionColor(qint16 v) override;
    qint16 ScrollActionCompress() const override;
    void setScrollActionCompress(qint16 v) override;
    qint16 ScrollActionTNCompress() const override;
    void setScrollActionTNCompress(qint16 v) override;
    qint16 MouseActionResize() const override;
    void setMouseActionResize(qint16 v) override;
    EBatchOutputDialogConstants BatchOutputDialog() const override;
    void setBatchOutputDialog(EBatchOutputDialogConstants v) override;
    bool EnableBatchBackups() const override;
    void setEnableBatchBackups(bool v) override;
    bool EnableBatchLogging() const override;
    void setEnableBatchLogging(bool v) override;
    bool TempInputEnabled() const override;
    void setTempInputEnabled(bool v) override;
    bool EnabledUserDataFolder() const override;
    bool EnabledTmpDataFolder() const override;
    EDataPathError_ops UserDataFolderErr() const override;
    EDataPathError_ops TmpDataFolderErr() const override;
    void ShowDataPathErrors() override;
    void DeleteTempFiles() override;
    qint16 LogContentOpt() const override;
    void setLogContentOpt(qint16 v) override;
    bool PrinterBanding() const override;
    void setPrinterBanding(bool v) override;
    bool ShowAllSaveModeOptions() const override;
    void setShowAllSaveModeOptions(bool v) override;
    bool ShowHiddenAndSysFiles() const override;
    void setShowHiddenAndSysFiles(bool v) override;
    bool MaximizeOnStartUp() const override;
    void setMaximizeOnStartUp(bool v) override;
    EStatusBarFnameOptions StatusbarFnameOpt() const override;
    void setStatusbarFnameOpt(EStatusBarFnameOptions v) override;
    bool AlwaysShowAllOutputOpts() const override;
    void setAlwaysShowAllOutputOpts(bool v) override;
    bool isDataFileName(EDataFiles File, const QString &Path) const override;
    bool isOwnDataFile(EDataFiles File, const QString &Path) const override;

    // The first usable fallback base folder (program folder: type 1, XDG data folder: 0, documents: 2),
    // without sub-folder; DataFolderType receives the type of each candidate tried, so it is 2 and the
    // result empty when none is usable. A candidate counts only when its data folder exists and can be
    // written, or can be created in it. Creates nothing.
    QString GetLastChanceFolder(qint32 &DataFolderType) const;

    // The table ShowDataPathErrors asks about the factor file (the options container's; may be null,
    // then no factor-file problem is reported). Not owned.
    void setCompFactors(clsCompFactors *v);

    // The folder the program was started from, with "/"; tests point it elsewhere (empty restores it).
    static QString ProgramFolder();
    static void setProgramFolderForTests(const QString &folder);

private:
    void SetDataFolderDefaults();
    void SaveDataPaths();
    EDataPathError_ops ResolveDataFolder(qint32 &FolderType, QString &Folder, bool &Enabled,
                                         bool bApplyNewPath, bool bChanged, EDataFolderClasses_dfc Class);
    void RecoverUserDataFolder();
    void RecoverTmpDataFolder();
    // ownOldFactors: the factor file in use before, when it was the program's own (else empty); it is
    // carried over to a new name.
    void UpdateUserDataFiles(bool bApplyNewPath, bool bChanged, const QString &ownOldFactors);
    void UpdateTmpDataFiles(bool bApplyNewPath);
    void DeleteTmpDataFiles();
    // The folder the current type of the class gives its working files (see isDataFileName); empty when
    // there is none.
    QString dataFileFolder(EDataFolderClasses_dfc Class) const;
    void CarryOverCompFactors(const QString &oldName);
    void SaveTempNameToFile(const QString &Path);
    // The records of the temporary-file list, exactly as written; false when the list cannot be read.
    bool readTempList(QStringList &records) const;
    // A listed file that this program made: a regular file of the user's, named "Tmp_..." or "PMX...",
    // directly in the temporary data folder (or the system's temporary folder for type 3).
    bool isOwnTempInput(const QString &path) const;
    // The message of ShowDataPathErrors, empty when there is nothing to say; resets what it reports.
    QString DataPathErrorsText();

    qint32 m_DefUserDataFolderType = 0;
    QString m_DefUserDataFolder;
    QString m_DefSpecifiedUserDataFolder;
    qint32 m_DefTmpDataFolderType = 0;
    QString m_DefTmpDataFolder;
    QString m_LogFName;
    QString m_BackupFName;
    QString m_BackupFNameTmp;
    QString m_TmpFileListFName;
    QString m_CompFactorsFName;
    qint32 m_UOM = 0;
    qint32 m_UIColors[2] = {0, 0};
    qint16 m_ScrollActionColor = 0;
    qint16 m_ScrollActionCompress = 0;
    qint16 m_ScrollActionTNCompress = 0;
    qint16 m_ScrollActionViewPort = 0;
    qint16 m_MouseActionResize = 0;
    bool m_EnableBatchBackups = false;
    bool m_EnableBatchLogging = false;
    qint16 m_LogContentOpt = 0;
    bool m_TempInputEnabled = false;
    EStatusBarFnameOptions m_StatusbarFnameOpt = ShowInputFname_dfc;
    qint32 m_ModemSpeedKBps = 0;
    qint16 m_DefZoomIndex = 0;
    bool m_MaximizeOnStartUp = false;
    bool m_ShowHiddenAndSysFiles = false;
    bool m_PrinterBanding = false;
    bool m_EnabledTmpDataFolder = true;
    bool m_EnabledUserDataFolder = true;
    QString m_UserDataFolder;
    QString m_SpecifiedUserDataFolderNew;
    qint32 m_UserDataFolderTypeCur = 0;
    qint32 m_UserDataFolderTypeNew = 0;
    EDataPathError_ops m_UserDataFolderErr = DF_NoErrors_ops;
    QString m_TmpDataFolder;
    qint32 m_TmpDataFolderTypeCur = 0;
    qint32 m_TmpDataFolderTypeNew = 0;
    EDataPathError_ops m_TmpDataFolderErr = DF_NoErrors_ops;
    EBatchOutputDialogConstants m_BatchOutputDialog = ShowEveryTime_ops;
    bool m_ShowAllSaveModeOptions = false;
    bool m_AlwaysShowAllOutputOpts = false;

    clsCompFactors *m_CompFactors = nullptr;
    // Set once UpdateCurrDataPaths has resolved the folders: from then on the folders, their types
    // and the working files in use are this object's own, and reading the store does not replace them.
    bool m_DataPathsInUse = false;
};
