/*
 * Keeps the user's preferences in memory and copies them to and from one section of the settings
 * store. Construction sets the folder defaults, GetSettings fills the members, the setters change
 * memory alone, and SaveSettings writes everything back. Folder types come in pairs: "Cur"
 * describes the folder in use and "New" the user's choice. Once m_DataPathsInUse is set, a reload
 * refreshes the choices but leaves the folders and files in use untouched. Some getters combine
 * the stored choice with the state of the data folders, so they can differ from what was set.
 */
#include "app/core/clsPreferences.h"

#include "app/model/SettingValues.h"
#include "platform/OleColor.h"
#include "platform/SettingsStore.h"

using namespace Qt::StringLiterals;

namespace {

const QString prefsSection = u"UserPreferences"_s;

// The system colour of button text, and dark blue; a system colour is stored as the negative Long.
constexpr qint32 defUIColor0 = qint32(OleColor::vbButtonText);
// The bytes run blue, green, red from the top, so 0x800000 is blue 128, green 0, red 0.
constexpr qint32 defUIColor1 = 0x800000;

// Reading and saving both build the key here, giving "UIColors0" and "UIColors1", so the names
// cannot drift apart.
QString colorKey(int index)
{
    return u"UIColors"_s + QString::number(index);
}

// The reader fills a qint32, so an enum goes through a local. It starts from the member's present
// value, so a read that leaves v alone leaves the member alone too.
template <typename E> void readEnum(const SettingsReader &r, const QString &key, E &member, E def)
{
    qint32 v = member;
    r.readInt32(key, v, def);
    member = E(v);
}

} // namespace

// The folder defaults must exist before GetSettings runs, since it passes them to the reads as the
// values to use when nothing is stored.
clsPreferences::clsPreferences()
{
    SetDataFolderDefaults();
}

clsPreferences::~clsPreferences() = default;

// Replaces the members with the stored values, each read carrying its own default: with nothing
// stored, UOM becomes 3. Setter changes that have not been saved are lost, apart from the members
// guarded by m_DataPathsInUse.
void clsPreferences::GetSettings()
{
    const SettingsReader r(prefsSection);
    r.readInt32(u"UOM"_s, m_UOM, 3);
    r.readInt32(colorKey(0), m_UIColors[0], defUIColor0);
    r.readInt32(colorKey(1), m_UIColors[1], defUIColor1);
    r.readInt16(u"ScrollActionColor"_s, m_ScrollActionColor, 1);
    r.readInt16(u"ScrollActionCompress"_s, m_ScrollActionCompress, 1);
    r.readInt16(u"ScrollActionTNCompress"_s, m_ScrollActionTNCompress, 1);
    r.readInt16(u"ScrollActionViewPort"_s, m_ScrollActionViewPort, 1);
    r.readInt16(u"MouseActionResize"_s, m_MouseActionResize, 1);
    r.readBool(u"EnableBatchBackups"_s, m_EnableBatchBackups, true);
    r.readBool(u"EnableBatchLogging"_s, m_EnableBatchLogging, true);
    r.readInt16(u"LogContentOpt"_s, m_LogContentOpt, 1);
    r.readBool(u"TempInputEnabled"_s, m_TempInputEnabled, true);
    // Once resolved, the folders and files in use stay this object's: the store holds them only as
    // written at the last save (a name made since, or a store that refused the write, would bring back
    // another file under the open batch).
    if (!m_DataPathsInUse) {
        r.readText(u"LogFName"_s, m_LogFName, {});
        r.readText(u"BackupFName"_s, m_BackupFName, {});
        r.readText(u"BackupFNameTmp"_s, m_BackupFNameTmp, {});
        r.readText(u"TmpFileListFName"_s, m_TmpFileListFName, {});
        r.readText(u"CompFactorsFName"_s, m_CompFactorsFName, {});
        r.readText(u"UserDataFolder"_s, m_UserDataFolder, m_DefUserDataFolder);
    }
    // This is a choice, not a folder in use, so it is read on every call.
    r.readText(u"SpecifiedUserDataFolderNew"_s, m_SpecifiedUserDataFolderNew, m_DefSpecifiedUserDataFolder);
    // The type must stay in step with m_UserDataFolder, which is guarded in the same way. With
    // type 0 in use and 2 stored as the new type, a reload leaves Cur at 0 and sets New to 2.
    if (!m_DataPathsInUse)
        r.readInt32(u"UserDataFolderTypeCur"_s, m_UserDataFolderTypeCur, m_DefUserDataFolderType);
    r.readInt32(u"UserDataFolderTypeNew"_s, m_UserDataFolderTypeNew, m_DefUserDataFolderType);
    // The temporary folder and its current type are likewise kept or replaced together.
    if (!m_DataPathsInUse) {
        r.readText(u"TmpDataFolder"_s, m_TmpDataFolder, m_DefTmpDataFolder);
        r.readInt32(u"TmpDataFolderTypeCur"_s, m_TmpDataFolderTypeCur, m_DefTmpDataFolderType);
    }
    r.readInt32(u"TmpDataFolderTypeNew"_s, m_TmpDataFolderTypeNew, m_DefTmpDataFolderType);
    readEnum(r, u"StatusbarFnameOpt"_s, m_StatusbarFnameOpt, ShowInputFname_dfc);
    r.readInt32(u"ModemSpeedKBps"_s, m_ModemSpeedKBps, 28800);
    r.readInt16(u"DefZoomIndex"_s, m_DefZoomIndex, 0);
    r.readBool(u"MaximizeOnStartUp"_s, m_MaximizeOnStartUp, false);
    r.readBool(u"ShowHiddenAndSysFiles"_s, m_ShowHiddenAndSysFiles, true);
    r.readBool(u"PrinterBanding"_s, m_PrinterBanding, false);
    // With nothing stored this gives ShowForAutoModeOnly_ops, not the ShowEveryTime_ops the member
    // holds after construction.
    readEnum(r, u"BatchOutputDialog"_s, m_BatchOutputDialog, ShowForAutoModeOnly_ops);
    r.readBool(u"ShowAllSaveModeOptions"_s, m_ShowAllSaveModeOptions, false);
    r.readBool(u"AlwaysShowAllOutputOpts"_s, m_AlwaysShowAllOutputOpts, false);
}

// Writes the plain preferences and then the data paths. A preference added here also needs a read
// with a default in GetSettings under the same key, or it will not survive a restart.
void clsPreferences::SaveSettings()
{
    // Declared first and so destroyed last: the batch spans both writers, the one in the inner
    // block and the one in SaveDataPaths. The inner block ends the first writer before the second
    // opens the same section.
    const SettingsStore::Batch oneWrite;
    {
        const SettingsWriter w(prefsSection);
        w.writeInt32(u"UOM"_s, m_UOM);
        for (int i = 0; i < 2; ++i)
            w.writeInt32(colorKey(i), m_UIColors[i]);
        w.writeInt16(u"ScrollActionColor"_s, m_ScrollActionColor);
        w.writeInt16(u"ScrollActionCompress"_s, m_ScrollActionCompress);
        w.writeInt16(u"ScrollActionTNCompress"_s, m_ScrollActionTNCompress);
        w.writeInt16(u"ScrollActionViewPort"_s, m_ScrollActionViewPort);
        w.writeInt16(u"MouseActionResize"_s, m_MouseActionResize);
        // The choices themselves, not the gated gets.
        w.writeBool(u"EnableBatchBackups"_s, m_EnableBatchBackups);
        // Saving EnableBatchLogging() instead would store false whenever the temporary folder is
        // disabled, and the user's choice would be lost.
        w.writeBool(u"EnableBatchLogging"_s, m_EnableBatchLogging);
        w.writeInt16(u"LogContentOpt"_s, m_LogContentOpt);
        w.writeBool(u"TempInputEnabled"_s, m_TempInputEnabled);
        // The enum converts to qint32 by itself here; readEnum casts it back on loading.
        w.writeInt32(u"StatusbarFnameOpt"_s, m_StatusbarFnameOpt);
        w.writeInt32(u"ModemSpeedKBps"_s, m_ModemSpeedKBps);
        w.writeInt16(u"DefZoomIndex"_s, m_DefZoomIndex);
        w.writeBool(u"MaximizeOnStartUp"_s, m_MaximizeOnStartUp);
        w.writeBool(u"ShowHiddenAndSysFiles"_s, m_ShowHiddenAndSysFiles);
        w.writeBool(u"PrinterBanding"_s, m_PrinterBanding);
        w.writeInt32(u"BatchOutputDialog"_s, m_BatchOutputDialog);
        w.writeBool(u"ShowAllSaveModeOptions"_s, m_ShowAllSaveModeOptions);
        w.writeBool(u"AlwaysShowAllOutputOpts"_s, m_AlwaysShowAllOutputOpts);
    }
    SaveDataPaths();
}

// Stores the paths in use along with the choices. A new object starts with m_DataPathsInUse false,
// so its first GetSettings takes up these values.
void clsPreferences::SaveDataPaths()
{
    const SettingsWriter w(prefsSection);
    w.writeText(u"LogFName"_s, m_LogFName);
    w.writeText(u"BackupFName"_s, m_BackupFName);
    w.writeText(u"BackupFNameTmp"_s, m_BackupFNameTmp);
    w.writeText(u"TmpFileListFName"_s, m_TmpFileListFName);
    w.writeText(u"CompFactorsFName"_s, m_CompFactorsFName);
    w.writeText(u"UserDataFolder"_s, m_UserDataFolder);
    w.writeText(u"SpecifiedUserDataFolderNew"_s, m_SpecifiedUserDataFolderNew);
    w.writeInt32(u"UserDataFolderTypeCur"_s, m_UserDataFolderTypeCur);
    w.writeInt32(u"UserDataFolderTypeNew"_s, m_UserDataFolderTypeNew);
    w.writeText(u"TmpDataFolder"_s, m_TmpDataFolder);
    w.writeInt32(u"TmpDataFolderTypeCur"_s, m_TmpDataFolderTypeCur);
    w.writeInt32(u"TmpDataFolderTypeNew"_s, m_TmpDataFolderTypeNew);
}

QString clsPreferences::LogFName() const { return m_LogFName; }
QString clsPreferences::BackupFName() const { return m_BackupFName; }
QString clsPreferences::TmpFileListFName() const { return m_TmpFileListFName; }
QString clsPreferences::CompFactorsFName() const { return m_CompFactorsFName; }
QString clsPreferences::TmpDataFolder() const { return m_TmpDataFolder; }
// Records the choice alone; UserDataFolder() goes on returning the folder in use.
void clsPreferences::setSpecifiedUserDataFolderNew(const QString &v) { m_SpecifiedUserDataFolderNew = v; }
QString clsPreferences::SpecifiedUserDataFolderNew() const { return m_SpecifiedUserDataFolderNew; }
qint32 clsPreferences::TmpDataFolderTypeCur() const { return m_TmpDataFolderTypeCur; }
// The current type and TmpDataFolder() are unaffected, so the two types may differ after this
// call.
void clsPreferences::setTmpDataFolderTypeNew(qint32 v) { m_TmpDataFolderTypeNew = v; }
qint32 clsPreferences::TmpDataFolderTypeNew() const { return m_TmpDataFolderTypeNew; }
QString clsPreferences::UserDataFolder() const { return m_UserDataFolder; }
qint32 clsPreferences::UserDataFolderTypeCur() const { return m_UserDataFolderTypeCur; }
void clsPreferences::setUserDataFolderTypeNew(qint32 v) { m_UserDataFolderTypeNew = v; }
qint32 clsPreferences::UserDataFolderTypeNew() const { return m_UserDataFolderTypeNew; }
qint32 clsPreferences::ModemSpeedKBps() const { return m_ModemSpeedKBps; }
void clsPreferences::setModemSpeedKBps(qint32 v) { m_ModemSpeedKBps = v; }
qint32 clsPreferences::UOM() const { return m_UOM; }
void clsPreferences::setUOM(qint32 v) { m_UOM = v; }
qint16 clsPreferences::DefZoomIndex() const { return m_DefZoomIndex; }
void clsPreferences::setDefZoomIndex(qint16 v) { m_DefZoomIndex = v; }

// An index other than 0 or 1, negative ones included, gives 0. That is also the value of black, so
// a caller cannot tell the two apart.
qint32 clsPreferences::UIColors(qint16 Index) const
{
    return Index == 0 || Index == 1 ? m_UIColors[Index] : 0;
}

// Other indexes are ignored without an error, which keeps the write inside the two-element array.
void clsPreferences::setUIColors(qint16 Index, qint32 v)
{
    if (Index == 0 || Index == 1)
        m_UIColors[Index] = v;
}

qint16 clsPreferences::ScrollActionViewPort() const { return m_ScrollActionViewPort; }
void clsPreferences::setScrollActionViewPort(qint16 v) { m_ScrollActionViewPort = v; }
qint16 clsPreferences::ScrollActionColor() const { return m_ScrollActionColor; }
void clsPreferences::setScrollActionColor(qint16 v) { m_ScrollActionColor = v; }
qint16 clsPreferences::ScrollActionCompress() const { return m_ScrollActionCompress; }
void clsPreferences::setScrollActionCompress(qint16 v) { m_ScrollActionCompress = v; }
qint16 clsPreferences::ScrollActionTNCompress() const { return m_ScrollActionTNCompress; }
void clsPreferences::setScrollActionTNCompress(qint16 v) { m_ScrollActionTNCompress = v; }
qint16 clsPreferences::MouseActionResize() const { return m_MouseActionResize; }
void clsPreferences::setMouseActionResize(qint16 v) { m_MouseActionResize = v; }
EBatchOutputDialogConstants clsPreferences::BatchOutputDialog() const { return m_BatchOutputDialog; }
void clsPreferences::setBatchOutputDialog(EBatchOutputDialogConstants v) { m_BatchOutputDialog = v; }

// True when the user wants backups and the temporary folder is enabled. After
// setEnableBatchBackups(true) this still returns false while that folder is disabled; the choice
// is kept and counts again once the folder is enabled.
bool clsPreferences::EnableBatchBackups() const { return m_EnableBatchBackups && m_EnabledTmpDataFolder; }
void clsPreferences::setEnableBatchBackups(bool v) { m_EnableBatchBackups = v; }
// Logging depends on the temporary folder in the same way as backups.
bool clsPreferences::EnableBatchLogging() const { return m_EnableBatchLogging && m_EnabledTmpDataFolder; }
void clsPreferences::setEnableBatchLogging(bool v) { m_EnableBatchLogging = v; }

// Needs both folders: with the choice and the user folder on but the temporary folder disabled,
// the result is false.
bool clsPreferences::TempInputEnabled() const
{
    // A temporary input lives in the temporary folder and is listed in the user folder.
    return m_TempInputEnabled && m_EnabledUserDataFolder && m_EnabledTmpDataFolder;
}

void clsPreferences::setTempInputEnabled(bool v) { m_TempInputEnabled = v; }
// Both folder flags start as true, so until the folders have been checked the combined getters
// return the bare choices.
bool clsPreferences::EnabledUserDataFolder() const { return m_EnabledUserDataFolder; }
bool clsPreferences::EnabledTmpDataFolder() const { return m_EnabledTmpDataFolder; }
EDataPathError_ops clsPreferences::UserDataFolderErr() const { return m_UserDataFolderErr; }
EDataPathError_ops clsPreferences::TmpDataFolderErr() const { return m_TmpDataFolderErr; }
qint16 clsPreferences::LogContentOpt() const { return m_LogContentOpt; }
void clsPreferences::setLogContentOpt(qint16 v) { m_LogContentOpt = v; }
bool clsPreferences::PrinterBanding() const { return m_PrinterBanding; }
void clsPreferences::setPrinterBanding(bool v) { m_PrinterBanding = v; }
bool clsPreferences::ShowAllSaveModeOptions() const { return m_ShowAllSaveModeOptions; }
void clsPreferences::setShowAllSaveModeOptions(bool v) { m_ShowAllSaveModeOptions = v; }
bool clsPreferences::ShowHiddenAndSysFiles() const { return m_ShowHiddenAndSysFiles; }
void clsPreferences::setShowHiddenAndSysFiles(bool v) { m_ShowHiddenAndSysFiles = v; }
bool clsPreferences::MaximizeOnStartUp() const { return m_MaximizeOnStartUp; }
void clsPreferences::setMaximizeOnStartUp(bool v) { m_MaximizeOnStartUp = v; }
EStatusBarFnameOptions clsPreferences::StatusbarFnameOpt() const { return m_StatusbarFnameOpt; }
void clsPreferences::setStatusbarFnameOpt(EStatusBarFnameOptions v) { m_StatusbarFnameOpt = v; }
bool clsPreferences::AlwaysShowAllOutputOpts() const { return m_AlwaysShowAllOutputOpts; }
void clsPreferences::setAlwaysShowAllOutputOpts(bool v) { m_AlwaysShowAllOutputOpts = v; }

// Stores the pointer without taking ownership. Whoever destroys the table must pass null here
// first, as the clsOptions destructor does.
void clsPreferences::setCompFactors(clsCompFactors *v) { m_CompFactors = v; }
