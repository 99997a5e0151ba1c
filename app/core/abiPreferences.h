#pragma once
#include <QString>

// When the status bar names the input or the output file.
enum EStatusBarFnameOptions : qint32 {
    ShowInputFname_dfc = 0,
    ShowOutputFname_dfc = 1,
};

// When the Batch Output Settings dialog is shown as a batch is opened.
enum EBatchOutputDialogConstants : qint32 {
    ShowEveryTime_ops = 0,
    ShowForAutoModeOnly_ops = 1,
    ShowForSpecifyFolderOnly_ops = 2,
};

// Where a data folder lies.
enum EDataFolderTypes_dfc : qint32 {
    AppDataFolder_dfc = 0, // the XDG data folder + "Pelmora/"
    AppFolder_dfc = 1,     // the program folder + "Data/"
    SpecifiedFolder_dfc = 2,
    TempFolder_dfc = 3, // the system's temporary folder (temporary data only)
};

enum EDataFolderClasses_dfc : qint32 {
    UserDataFolder_dfc = 0,
    TmpDataFolder_dfc = 1,
};

// The two choices the Preferences window offers for the temporary data folder.
enum ETmpDataFolderOptions : qint32 {
    UseSubFolderOfUserDataFolder_dfc = 0,
    UseSysTempFolder_dfc = 1,
};

// The outcome of resolving a data folder.
enum EDataPathError_ops : qint32 {
    DF_NoErrors_ops = 0,
    DataFolderChangedOutSideApp_ops = 1,
    DataFolderNotFound_ops = 2,
    CannotCreateNecessaryTempFile_ops = 3,
};

// The program's working files in the data folders.
enum class EDataFiles : qint32 {
    CompFactors, // user data folder
    TmpFileList, // user data folder
    Log,         // temporary data folder, as the three below
    Backup,
    BackupTmp,
};

// The user's program-wide choices with the data folders and working files, in slot order. The one
// implementation is clsPreferences; the options container owns the one instance and every window, the
// batch log and the engine share it. Folder paths end in one "/"; file names are full paths.
class abiPreferences
{
public:
    virtual ~abiPreferences() = default;

    virtual QString LogFName() const = 0;
    virtual QString BackupFName() const = 0;
    // May create the file (a new unique name once the last one is gone), hence not const.
    virtual QString BackupFNameTmp() = 0;
    virtual QString TmpFileListFName() const = 0;
    virtual QString CompFactorsFName() const = 0;
    // Where type 0 or 1 lies for the class, or empty; nothing is created.
    virtual QString AppDataFolder(EDataFolderClasses_dfc DataFolderClass) const = 0;
    virtual QString AppFolder(EDataFolderClasses_dfc DataFolderClass) const = 0;
    virtual QString SysTempFolder() const = 0;
    // Always "Temp/".
    virtual QString TmpClassSubFolderName() const = 0;
    virtual QString TmpDataFolder() const = 0;
    virtual void setSpecifiedUserDataFolderNew(const QString &v) = 0;
    virtual QString SpecifiedUserDataFolderNew() const = 0;
    // Names a new temporary input picture for FileName and records it in the temporary-file list.
    // Raises 322 when types 1 to 3 can make no file and bRaiseError is true.
    virtual QString GetNewTmpDataFName(const QString &FileName, bool bRaiseError = false) = 0;
    virtual qint32 TmpDataFolderTypeCur() const = 0;
    virtual void setTmpDataFolderTypeNew(qint32 v) = 0;
    virtual qint32 TmpDataFolderTypeNew() const = 0;
    virtual QString UserDataFolder() const = 0;
    virtual qint32 UserDataFolderTypeCur() const = 0;
    virtual void setUserDataFolderTypeNew(qint32 v) = 0;
    virtual qint32 UserDataFolderTypeNew() const = 0;
    // Resolves both folders, names the working files and saves the data-folder values; raises nothing.
    virtual void UpdateCurrDataPaths(bool bApplyNewPath = false) = 0;
    virtual qint32 ModemSpeedKBps() const = 0;
    virtual void setModemSpeedKBps(qint32 v) = 0;
    // Neither raises; a refused write is skipped.
    virtual void SaveSettings() = 0;
    virtual void GetSettings() = 0;
    virtual qint32 UOM() const = 0;
    virtual void setUOM(qint32 v) = 0;
    virtual qint16 DefZoomIndex() const = 0;
    virtual void setDefZoomIndex(qint16 v) = 0;
    // Indexes 0 and 1; another index gets 0 and lets nothing.
    virtual qint32 UIColors(qint16 Index) const = 0;
    virtual void setUIColors(qint16 Index, qint32 v) = 0;
    virtual qint16 ScrollActionViewPort() const = 0;
    virtual void setScrollActionViewPort(qint16 v) = 0;
    virtual qint16 ScrollActionColor() const = 0;
    virtual void setScrollActionColor(qint16 v) = 0;
    virtual qint16 ScrollActionCompress() const = 0;
    virtual void setScrollActionCompress(qint16 v) = 0;
    virtual qint16 ScrollActionTNCompress() const = 0;
    virtual void setScrollActionTNCompress(qint16 v) = 0;
    virtual qint16 MouseActionResize() const = 0;
    virtual void setMouseActionResize(qint16 v) = 0;
    virtual EBatchOutputDialogConstants BatchOutputDialog() const = 0;
    virtual void setBatchOutputDialog(EBatchOutputDialogConstants v) = 0;
    // The three gated gets: the stored choice and the folders they need being usable.
    virtual bool EnableBatchBackups() const = 0;
    virtual void setEnableBatchBackups(bool v) = 0;
    virtual bool EnableBatchLogging() const = 0;
    virtual void setEnableBatchLogging(bool v) = 0;
    virtual bool TempInputEnabled() const = 0;
    virtual void setTempInputEnabled(bool v) = 0;
    virtual bool EnabledUserDataFolder() const = 0;
    virtual bool EnabledTmpDataFolder() const = 0;
    virtual EDataPathError_ops UserDataFolderErr() const = 0;
    virtual EDataPathError_ops TmpDataFolderErr() const = 0;
    virtual void ShowDataPathErrors() = 0;
    // Deletes the temporary inputs the list names, then the list; raises nothing.
    virtual void DeleteTempFiles() = 0;
    virtual qint16 LogContentOpt() const = 0;
    virtual void setLogContentOpt(qint16 v) = 0;
    virtual bool PrinterBanding() const = 0;
    virtual void setPrinterBanding(bool v) = 0;
    virtual bool ShowAllSaveModeOptions() const = 0;
    virtual void setShowAllSaveModeOptions(bool v) = 0;
    virtual bool ShowHiddenAndSysFiles() const = 0;
    virtual void setShowHiddenAndSysFiles(bool v) = 0;
    virtual bool MaximizeOnStartUp() const = 0;
    virtual void setMaximizeOnStartUp(bool v) = 0;
    virtual EStatusBarFnameOptions StatusbarFnameOpt() const = 0;
    virtual void setStatusbarFnameOpt(EStatusBarFnameOptions v) = 0;
    virtual bool AlwaysShowAllOutputOpts() const = 0;
    virtual void setAlwaysShowAllOutputOpts(bool v) = 0;

    // Whether Path is a name this program gives the working file File now: directly in the folder the
    // current type of the file's folder class gives (types 0 and 1 the folder computed for them, type 2
    // the folder in use, type 3 the system's temporary folder), with the fixed name of type 0 or the
    // program's own unique name for the other types. A name read from the settings store is used only
    // when it passes. Looks only at the text and the folder; the file need not exist.
    virtual bool isDataFileName(EDataFiles File, const QString &Path) const = 0;
    // That, and Path is there as a regular file of the user's (a link is not followed): the only files the
    // program deletes as its working files.
    virtual bool isOwnDataFile(EDataFiles File, const QString &Path) const = 0;

protected:
    abiPreferences() = default;
};
