/*
 * Settles where the working files live: picks and creates a user data folder and a temporary data
 * folder, names the files in them and words the problems met on the way. UpdateCurrDataPaths
 * drives this, resolving the user folder, then the temporary one, then updating the file names and
 * saving them. The steps share the folder types, folder names, enabled flags and error codes as
 * members. Order matters: whether an old file is the program's own is judged against the current
 * type and folder, so that must happen before either changes. DataPathErrorsText later turns the
 * error codes into text.
 */
#include "app/core/clsPreferences.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>

#include "app/core/FileIdentity.h"
#include "app/core/OwnFiles.h"
#include "app/core/modSubMain.h"
#include "app/model/clsCompFactors.h"
#include "platform/MessageBoxService.h"
#include "platform/RegularFile.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/ZxError.h"
#include "tools/FileToolTypes.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;

namespace {

const QString tmpSubFolder = u"Temp/"_s;
const QString appSubFolder = u"Data/"_s;
// Passed to the tool library in place of a folder name when the folder type is TempFolder_dfc.
const QString sysTempMarker = u"-1"_s;
const QString uniquePrefix = u"PMX"_s;

// The function-local static is handed out by reference, so ProgramFolder and
// setProgramFolderForTests work on one string; empty means no override is set.
QString &programFolderOverride()
{
    static QString folder;
    return folder;
}

// Callers append further names straight to the result, so it has to come back from PreparePath in
// folder form, ending in a slash.
QString titleFolder()
{
    return clsFileTool::PreparePath(SettingsStore::programTitle());
}

// Zero from TestDeviceAndPermission is the passing result. An empty name is rejected first and
// never reaches that test.
bool usable(const QString &folder)
{
    return !folder.isEmpty() && clsFileTool::TestDeviceAndPermission(folder, false) == 0;
}

// Creates the missing levels of folder, one at a time, each inside an existing parent; at most
// `levels` of them, so that a folder on a volume that is not mounted is never made on the volume
// below it.
bool makeFolder(const QString &folder, int levels)
{
    if (folder.isEmpty())
        return false;
    if (clsFileTool::DirExists(folder))
        return true;
    QStringList missing;
    QString level = clsFileTool::UnPreparePath(folder);
    // Walks upwards until an existing folder is met, collecting what is missing. With levels 2 and
    // only /home/u present, /home/u/.local/share collects .local and .local/share; with levels 1
    // the second entry ends the call with false.
    while (!level.isEmpty() && !clsFileTool::DirExists(level)) {
        missing.prepend(level);
        // Tested while collecting, before the first MkDirApi, so a refused folder leaves nothing
        // half made.
        if (missing.size() > levels)
            return false;
        const qsizetype slash = level.lastIndexOf(u'/');
        // A slash at index 0 means the level sits directly under the root, as in "/data"; -1 means
        // there is no parent left to look at.
        if (slash <= 0)
            break;
        level.truncate(slash);
    }
    // Prepending has put the outermost level first, so each folder is made inside one that exists
    // by then.
    for (const QString &m : std::as_const(missing)) {
        try {
            clsFileTool::MkDirApi(m);
        } catch (const ZxError &) {
            // Levels already made by this loop stay in place.
            return false;
        }
    }
    return clsFileTool::DirExists(folder);
}

// The XDG data folder, which a fresh home does not have yet (~/.local/share: two levels).
void makeAppDataBase()
{
    makeFolder(clsFileTool::GetSpecialFolder(CSIDL_APPDATA, 0, false), 2);
}

// A new, empty file of the program's own (mode 0600, never through a link); empty on failure.
QString newUniqueFile(const QString &folder)
{
    return clsFileTool::CreateValidTempFile(uniquePrefix, folder, false);
}

// The list of temporary files belongs to the user data class although the files it names lie in
// the temporary data folder. Its name is therefore checked against the user folder and its type.
EDataFolderClasses_dfc classOf(EDataFiles file)
{
    return file == EDataFiles::CompFactors || file == EDataFiles::TmpFileList ? UserDataFolder_dfc
                                                                              : TmpDataFolder_dfc;
}

// The name of a working file in a type-0 folder.
QString fixedName(EDataFiles file)
{
    switch (file) {
    case EDataFiles::CompFactors: return u"CompFactors.dat"_s;
    case EDataFiles::TmpFileList: return u"TmpFileList.dat"_s;
    case EDataFiles::Log: return u"BatchLog.txt"_s;
    case EDataFiles::Backup: return u"BatchBackUp.dat"_s;
    case EDataFiles::BackupTmp: return u"BatchBackUpTmp.dat"_s;
    }
    return {};
}

// Whether fileName (without folder) has the form the program gives the file in a folder of type: the
// fixed name for type 0; otherwise what the tool library makes: CreateValidTempFile's "PMX" + a
// hexadecimal number below 0x10000 + ".tmp", and for the log GetUniqueTempFile's "BatchLog_" + the
// hexadecimal day number + ".txt", with "(2)", "(3)" ... before the dot while a name is taken.
bool hasProgramForm(EDataFiles file, qint32 type, const QString &fileName)
{
    // PMX0.tmp and PMX1A2F.tmp match; PMX01.tmp with its leading zero and PMX1a.tmp in lower case
    // do not.
    static const QRegularExpression unique(u"^PMX(0|[1-9A-F][0-9A-F]{0,3})\\.tmp$"_s);
    // BatchLog_B1A3.txt and BatchLog_B1A3(2).txt match. BatchLog_B1A3(1).txt does not, because
    // numbering starts at 2; the highest number accepted is 99999.
    static const QRegularExpression uniqueLog(
        u"^BatchLog_[1-9A-F][0-9A-F]{0,7}(\\(([2-9]|[1-9][0-9]{1,4})\\))?\\.txt$"_s);
    switch (type) {
    case AppDataFolder_dfc:
        return fileName == fixedName(file);
    case TempFolder_dfc:
        // The system's temporary folder is accepted for files of the temporary class alone, so the
        // factor file and the temporary file list never have a valid form there.
        if (classOf(file) != TmpDataFolder_dfc)
            return false;
        [[fallthrough]];
    case AppFolder_dfc:
    case SpecifiedFolder_dfc:
        return (file == EDataFiles::Log ? uniqueLog : unique).match(fileName).hasMatch();
    default:
        return false;
    }
}

// The folder of the first stored working file, of a name the program gives it, whose folder still exists.
void recoverFolder(QString &folder, qint32 type, std::initializer_list<std::pair<EDataFiles, QString>> names)
{
    // The order of names is the order of preference. When no entry qualifies, folder keeps the
    // value it came with.
    for (const auto &[file, name] : names) {
        if (name.isEmpty() || !hasProgramForm(file, type, clsFileTool::parsePath(name).FName))
            continue;
        const QString dir = clsFileTool::parsePath(name).Dir;
        if (!dir.isEmpty() && clsFileTool::DirExists(dir)) {
            folder = clsFileTool::PreparePath(dir);
            return;
        }
    }
}

} // namespace

// The override wins when it is set; otherwise the folder of the running executable is used.
QString clsPreferences::ProgramFolder()
{
    if (!programFolderOverride().isEmpty())
        return programFolderOverride();
    return clsFileTool::PreparePath(QCoreApplication::applicationDirPath());
}

// The override lasts for the rest of the process, or until the next call, since it lives in a
// static.
void clsPreferences::setProgramFolderForTests(const QString &folder)
{
    programFolderOverride() = clsFileTool::PreparePath(folder);
}

// Works out names and creates nothing. If the system reports no per-user data folder, the three
// default folder names stay empty while both types are still set.
void clsPreferences::SetDataFolderDefaults()
{
    // The per-user data folder, also where its base does not exist yet: resolution creates it.
    const QString base = clsFileTool::GetSpecialFolder(CSIDL_APPDATA, 0, false);
    m_DefUserDataFolderType = AppDataFolder_dfc;
    m_DefTmpDataFolderType = AppDataFolder_dfc;
    m_DefUserDataFolder = base.isEmpty() ? QString() : base + titleFolder();
    // The temporary folder is nested in the user folder: base, then the title folder, then Temp/.
    m_DefTmpDataFolder = m_DefUserDataFolder.isEmpty() ? QString() : m_DefUserDataFolder + tmpSubFolder;
    m_DefSpecifiedUserDataFolder = m_DefUserDataFolder;
}

// Tests the base alone, so the returned folder itself need not exist yet; ResolveDataFolder passes
// it to makeFolder. Empty means the base cannot be used.
QString clsPreferences::AppDataFolder(EDataFolderClasses_dfc DataFolderClass) const
{
    const QString base = clsFileTool::GetSpecialFolder(CSIDL_APPDATA, 0, false);
    if (!usable(base))
        return {};
    const QString user = clsFileTool::PreparePath(base + titleFolder());
    return DataFolderClass == TmpDataFolder_dfc ? clsFileTool::PreparePath(user + tmpSubFolder) : user;
}

// Same scheme as AppDataFolder, but under the program folder: Data/ for user data and Data/Temp/
// for temporary data.
QString clsPreferences::AppFolder(EDataFolderClasses_dfc DataFolderClass) const
{
    const QString base = ProgramFolder();
    if (!usable(base))
        return {};
    const QString user = clsFileTool::PreparePath(base + appSubFolder);
    return DataFolderClass == TmpDataFolder_dfc ? clsFileTool::PreparePath(user + tmpSubFolder) : user;
}

// No subfolder is appended, so the program's files lie directly among those of other programs.
// That is why files there get unique names and are checked by form and ownership before they are
// reused or deleted.
QString clsPreferences::SysTempFolder() const
{
    const QString folder = clsFileTool::GetValidTempFolder(false);
    return usable(folder) ? folder : QString();
}

QString clsPreferences::TmpClassSubFolderName() const
{
    return tmpSubFolder;
}

// Tries the program folder, then the per-user data folder, then the personal folder, and returns
// the first base that can be written. The subfolder is used for the test only: the caller appends
// it again, and its choice by type must agree with the table here.
QString clsPreferences::GetLastChanceFolder(qint32 &DataFolderType) const
{
    const struct {
        qint32 type;
        QString base;
        QString sub;
    } candidates[] = {
        {AppFolder_dfc, ProgramFolder(), appSubFolder},
        {AppDataFolder_dfc, clsFileTool::GetSpecialFolder(CSIDL_APPDATA, 0, false), titleFolder()},
        {SpecifiedFolder_dfc, clsFileTool::GetSpecialFolder(CSIDL_PERSONAL, 0, false), titleFolder()},
    };
    for (const auto &c : candidates) {
        // Set before the candidate is tested, so after a failure the caller's type holds the last
        // one tried, SpecifiedFolder_dfc, alongside an empty result.
        DataFolderType = c.type;
        const QString base = clsFileTool::PreparePath(c.base);
        if (!usable(base))
            continue;
        // A folder that passes the device test may still refuse writing (a read-only program folder):
        // it counts only when its data folder can be written, or made in it.
        const QString data = base + c.sub;
        const bool writable = clsFileTool::DirExists(data) ? clsFileTool::TestWrite(data, {}, false)
                                                           : clsFileTool::TestWrite(base, {}, false);
        if (writable)
            return base;
    }
    return {};
}

// FolderType, Folder and Enabled are both input and output. The type's own folder is tried first,
// then the last chance folder, which may also rewrite FolderType. On success Folder exists and
// Enabled is true, even when the code returned is DataFolderChangedOutSideApp_ops; on failure
// Folder is empty and Enabled is false.
EDataPathError_ops clsPreferences::ResolveDataFolder(qint32 &FolderType, QString &Folder, bool &Enabled,
                                                     bool bApplyNewPath, bool bChanged,
                                                     EDataFolderClasses_dfc Class)
{
    try {
        QString candidate;
        // The folder the settings lead one to expect. Left unset when there is nothing to compare
        // with, as for a newly specified folder.
        std::optional<QString> expected;
        switch (FolderType) {
        case AppDataFolder_dfc:
            makeAppDataBase();
            candidate = AppDataFolder(Class);
            // The temporary class may need two new levels, the program's folder and Temp/ inside
            // it; the user class needs one.
            makeFolder(candidate, Class == TmpDataFolder_dfc ? 2 : 1);
            // The stored name is compared with the one just computed. If the home moved from
            // /home/a to /home/b, the new folder is used but reported as changed from outside.
            expected = Folder;
            break;
        case AppFolder_dfc:
            candidate = AppFolder(Class);
            makeFolder(candidate, Class == TmpDataFolder_dfc ? 2 : 1);
            expected = Folder;
            break;
        case SpecifiedFolder_dfc:
            if (bChanged) {
                candidate = clsFileTool::PreparePath(m_SpecifiedUserDataFolderNew);
                if (Class == TmpDataFolder_dfc && !candidate.isEmpty())
                    candidate += tmpSubFolder;
                // One level for both classes: Temp/ is made only if the specified folder already
                // exists, for instance because the user data folder was resolved to it just
                // before.
                makeFolder(candidate, 1);
            } else {
                // An unchanged specified folder is not created again. If it has gone, the
                // existence test below fails and the fallback takes over.
                candidate = Folder;
                expected = Folder;
            }
            break;
        case TempFolder_dfc:
            if (bChanged) {
                candidate = SysTempFolder();
            } else if (bApplyNewPath) {
                candidate = SysTempFolder();
                expected = candidate;
            } else {
                // The stored folder stays in use while it exists, even if the system now names
                // another temporary folder; that difference is reported as a change.
                candidate = Folder;
                expected = SysTempFolder();
            }
            break;
        default:
            break;
        }

        if (!candidate.isEmpty() && clsFileTool::DirExists(candidate)) {
            Folder = candidate;
            Enabled = true;
            // After a deliberate change the old folder is bound to differ, so no comparison is
            // made.
            if (bChanged || !expected)
                return DF_NoErrors_ops;
            return candidate == *expected ? DF_NoErrors_ops : DataFolderChangedOutSideApp_ops;
        }

        // The per-user data folder is a fallback even in a home that has none yet.
        makeAppDataBase();
        // FolderType is the caller's current-type member, so the fallback's type replaces it
        // there, and later name checks look in the fallback folder. The type the user chose is
        // kept in a separate member.
        const QString base = GetLastChanceFolder(FolderType);
        if (!base.isEmpty()) {
            candidate = clsFileTool::PreparePath(base + (FolderType == AppFolder_dfc ? appSubFolder : titleFolder()));
            if (Class == TmpDataFolder_dfc)
                candidate = clsFileTool::PreparePath(candidate + tmpSubFolder);
            if (makeFolder(candidate, Class == TmpDataFolder_dfc ? 2 : 1)) {
                Folder = candidate;
                Enabled = true;
                // Reported as a change even though a usable folder was found, because it is not
                // the one that was asked for.
                return DataFolderChangedOutSideApp_ops;
            }
        }
    } catch (const ZxError &) {
    }
    Folder.clear();
    Enabled = false;
    return DataFolderNotFound_ops;
}

// bApplyNewPath is true when newly chosen types and folders are to take effect, and false when the
// stored ones are only checked and, where needed, recovered.
void clsPreferences::UpdateCurrDataPaths(bool bApplyNewPath)
{
    if (!bApplyNewPath) {
        // Recovery is limited to this case because applying new settings replaces the folder
        // anyway.
        if (m_UserDataFolder.isEmpty())
            ignoreErrors([&] { RecoverUserDataFolder(); });
        if (m_TmpDataFolder.isEmpty())
            ignoreErrors([&] { RecoverTmpDataFolder(); });
    }
    // The factor file moves with its folder, but only one the program made: judged under the folder and
    // type it was named for, before they change.
    QString ownFactors;
    ignoreErrors([&] {
        if (isOwnDataFile(EDataFiles::CompFactors, m_CompFactorsFName))
            ownFactors = m_CompFactorsFName;
    });
    bool userChanged = false;
    bool tmpChanged = false;
    if (bApplyNewPath) {
        // The previous batch's files go while the folders they were made in are still the ones in use.
        ignoreErrors([&] { DeleteTempFiles(); });
        ignoreErrors([&] { DeleteTmpDataFiles(); });
        const QString specified = clsFileTool::PreparePath(m_SpecifiedUserDataFolderNew);
        if (m_UserDataFolderTypeCur != m_UserDataFolderTypeNew) {
            m_UserDataFolderTypeCur = m_UserDataFolderTypeNew;
            userChanged = true;
        } else if (m_UserDataFolderTypeNew == SpecifiedFolder_dfc && specified != m_UserDataFolder) {
            // With the type unchanged, only a specified folder can still differ. If the user
            // folder is /d/ and the new choice is /d/ as well, userChanged stays false, and a
            // temporary folder of /d/Temp/ likewise counts as unchanged.
            userChanged = true;
        }
        if (m_TmpDataFolderTypeCur != m_TmpDataFolderTypeNew) {
            m_TmpDataFolderTypeCur = m_TmpDataFolderTypeNew;
            tmpChanged = true;
        } else if (m_TmpDataFolderTypeNew == SpecifiedFolder_dfc && specified + tmpSubFolder != m_TmpDataFolder) {
            tmpChanged = true;
        }
        // Filled in before ResolveDataFolder reads the member, so an empty choice resolves to the
        // default folder.
        if (m_SpecifiedUserDataFolderNew.isEmpty())
            m_SpecifiedUserDataFolderNew = m_DefSpecifiedUserDataFolder;
    }
    // The user folder goes first because the temporary folder may lie inside it. Both calls may
    // rewrite the current type.
    m_UserDataFolderErr = ResolveDataFolder(m_UserDataFolderTypeCur, m_UserDataFolder, m_EnabledUserDataFolder,
                                            bApplyNewPath, userChanged, UserDataFolder_dfc);
    m_TmpDataFolderErr = ResolveDataFolder(m_TmpDataFolderTypeCur, m_TmpDataFolder, m_EnabledTmpDataFolder,
                                           bApplyNewPath, tmpChanged, TmpDataFolder_dfc);
    // These updates come after resolution because they build names from the resolved folder, and
    // they may replace a clean error code with CannotCreateNecessaryTempFile_ops.
    ignoreErrors([&] { UpdateUserDataFiles(bApplyNewPath, userChanged, ownFactors); });
    ignoreErrors([&] { UpdateTmpDataFiles(bApplyNewPath); });
    m_DataPathsInUse = true;
    // Saved last, so the settings hold the folders and names just settled, including a fallback.
    ignoreErrors([&] { SaveDataPaths(); });
}

// The folder is taken from the stored factor file name, or failing that from the temporary file
// list's name.
void clsPreferences::RecoverUserDataFolder()
{
    recoverFolder(m_UserDataFolder, m_UserDataFolderTypeCur,
                  {{EDataFiles::CompFactors, m_CompFactorsFName}, {EDataFiles::TmpFileList, m_TmpFileListFName}});
}

void clsPreferences::RecoverTmpDataFolder()
{
    recoverFolder(m_TmpDataFolder, m_TmpDataFolderTypeCur,
                  {{EDataFiles::Log, m_LogFName}, {EDataFiles::Backup, m_BackupFName}});
}

// The folder a working file of this class must lie in now. Except for a specified folder it is
// computed afresh rather than taken from the stored member, so a stale stored folder cannot make a
// name valid. User data has no place in the system's temporary folder, hence the empty result.
QString clsPreferences::dataFileFolder(EDataFolderClasses_dfc Class) const
{
    const bool user = Class == UserDataFolder_dfc;
    switch (user ? m_UserDataFolderTypeCur : m_TmpDataFolderTypeCur) {
    case AppDataFolder_dfc: return AppDataFolder(Class);
    case AppFolder_dfc: return AppFolder(Class);
    case SpecifiedFolder_dfc: return user ? m_UserDataFolder : m_TmpDataFolder;
    case TempFolder_dfc: return user ? QString() : SysTempFolder();
    default: return {};
    }
}

// Judges the name alone; the file need not exist. SaveTempNameToFile relies on this, since it may
// be about to create the file.
bool clsPreferences::isDataFileName(EDataFiles File, const QString &Path) const
{
    // Only a plain absolute name: no "..", no doubled or trailing "/".
    if (Path.isEmpty() || !clsFileTool::IsFullPath(Path) || FileIdentity::cleanAbsolute(Path) != Path)
        return false;
    const EDataFolderClasses_dfc cls = classOf(File);
    const TPath_Spec spec = clsFileTool::parsePath(Path);
    const qint32 type = cls == UserDataFolder_dfc ? m_UserDataFolderTypeCur : m_TmpDataFolderTypeCur;
    if (!hasProgramForm(File, type, spec.FName))
        return false;
    const QString folder = dataFileFolder(cls);
    // The text comparison settles the usual case; the identity test also accepts the same folder
    // reached by another route, such as a link.
    return !folder.isEmpty()
        && (clsFileTool::PreparePath(spec.Dir) == folder || FileIdentity::isSameFile(spec.Dir, folder));
}

// Adds the check on disk to the check of the name. It is the condition for reusing a stored file
// or deleting one.
bool clsPreferences::isOwnDataFile(EDataFiles File, const QString &Path) const
{
    return isDataFileName(File, Path) && OwnFiles::isOwnRegularFile(Path);
}

void clsPreferences::UpdateUserDataFiles(bool bApplyNewPath, bool bChanged, const QString &ownOldFactors)
{
    if (!m_EnabledUserDataFolder)
        return;
    switch (m_UserDataFolderTypeCur) {
    case AppDataFolder_dfc:
        // Fixed names are only assigned here; the files are not created.
        m_CompFactorsFName = m_UserDataFolder + fixedName(EDataFiles::CompFactors);
        m_TmpFileListFName = m_UserDataFolder + fixedName(EDataFiles::TmpFileList);
        break;
    case AppFolder_dfc:
    case SpecifiedFolder_dfc:
        // A stored name stays only while it is still the program's own file there; any other (a
        // damaged or edited settings file) is dropped as a missing one is.
        if (bChanged || !isOwnDataFile(EDataFiles::CompFactors, m_CompFactorsFName))
            m_CompFactorsFName = newUniqueFile(m_UserDataFolder);
        if (bApplyNewPath || !isOwnDataFile(EDataFiles::TmpFileList, m_TmpFileListFName))
            m_TmpFileListFName = newUniqueFile(m_UserDataFolder);
        // An error already set by folder resolution is kept; only a clean result is replaced.
        if ((m_CompFactorsFName.isEmpty() || m_TmpFileListFName.isEmpty()) && m_UserDataFolderErr == DF_NoErrors_ops)
            m_UserDataFolderErr = CannotCreateNecessaryTempFile_ops;
        break;
    default:
        return;
    }
    CarryOverCompFactors(ownOldFactors);
}

// Reads the old file, writes the new one and only then removes the old, so a failure at either of
// the first two steps leaves the custom factors where they were.
void clsPreferences::CarryOverCompFactors(const QString &oldName)
{
    const QString &newName = m_CompFactorsFName;
    if (oldName.isEmpty() || newName.isEmpty() || !OwnFiles::isOwnRegularFile(oldName))
        return;
    // Two names of one file (a folder reached through a link): copying would destroy the only copy.
    if (FileIdentity::isSameFile(oldName, newName))
        return;
    // Checked above by its name, which may have been replaced since: the opened file decides.
    QByteArray bytes;
    if (!RegularFile::Reader(oldName, RegularFile::NoFollow).readAll(bytes))
        return;
    if (!OwnFiles::replaceContents(newName, bytes))
        return; // the old file stays; the table reads the new, still empty name as no custom factors
    OwnFiles::removeOwnFile(oldName);
}

void clsPreferences::UpdateTmpDataFiles(bool bApplyNewPath)
{
    if (!m_EnabledTmpDataFolder)
        return;
    switch (m_TmpDataFolderTypeCur) {
    case AppDataFolder_dfc:
        // The fixed scheme names the second backup file here as well. For the other types
        // BackupFNameTmp creates it when it is first asked for.
        m_LogFName = m_TmpDataFolder + fixedName(EDataFiles::Log);
        m_BackupFName = m_TmpDataFolder + fixedName(EDataFiles::Backup);
        m_BackupFNameTmp = m_TmpDataFolder + fixedName(EDataFiles::BackupTmp);
        break;
    case AppFolder_dfc:
    case SpecifiedFolder_dfc:
    case TempFolder_dfc: {
        const QString folder = m_TmpDataFolderTypeCur == TempFolder_dfc ? sysTempMarker : m_TmpDataFolder;
        // Applying new settings has already run DeleteTmpDataFiles, so the old names are not
        // carried on. Otherwise a stored name is kept while it still passes the ownership check.
        if (bApplyNewPath || !isOwnDataFile(EDataFiles::Log, m_LogFName))
            m_LogFName = clsFileTool::GetUniqueTempFile(folder, u"BatchLog_"_s, true, u"txt"_s, true, false);
        if (bApplyNewPath || !isOwnDataFile(EDataFiles::Backup, m_BackupFName))
            m_BackupFName = newUniqueFile(folder);
        if ((m_LogFName.isEmpty() || m_BackupFName.isEmpty()) && m_TmpDataFolderErr == DF_NoErrors_ops)
            m_TmpDataFolderErr = CannotCreateNecessaryTempFile_ops;
        break;
    }
    default:
        break;
    }
}

// Must run before the folder type or folder changes: isOwnDataFile judges by the current ones and
// would reject files of the previous place. The members keep their names afterwards.
void clsPreferences::DeleteTmpDataFiles()
{
    const std::pair<EDataFiles, const QString *> files[] = {{EDataFiles::Log, &m_LogFName},
                                                            {EDataFiles::Backup, &m_BackupFName},
                                                            {EDataFiles::BackupTmp, &m_BackupFNameTmp}};
    for (const auto &[file, name] : files) {
        if (isOwnDataFile(file, *name))
            QFile::remove(*name);
    }
}

// Creates the file on demand and returns the same name on later calls while the file remains the
// program's own. For AppDataFolder_dfc the fixed name set by UpdateTmpDataFiles is returned as it
// is.
QString clsPreferences::BackupFNameTmp()
{
    // An unusable folder keeps every name as it was.
    if (!m_EnabledTmpDataFolder)
        return m_BackupFNameTmp;
    switch (m_TmpDataFolderTypeCur) {
    case AppFolder_dfc:
    case SpecifiedFolder_dfc:
        if (!isOwnDataFile(EDataFiles::BackupTmp, m_BackupFNameTmp))
            m_BackupFNameTmp = newUniqueFile(m_TmpDataFolder);
        break;
    case TempFolder_dfc:
        if (!isOwnDataFile(EDataFiles::BackupTmp, m_BackupFNameTmp))
            m_BackupFNameTmp = newUniqueFile(sysTempMarker);
        break;
    default:
        break;
    }
    return m_BackupFNameTmp;
}

// Changes state as well as building text: it resets the custom flag of missing factors and may
// clear the temporary folder's error. A second call can therefore return less than the first.
QString clsPreferences::DataPathErrorsText()
{
    const QString br = u"\r\n"_s;
    bool factorsMissing = false;
    if (m_CompFactors && m_CompFactors->CompFactorsAreCustom() && !clsFileTool::FileExists(m_CompFactorsFName)) {
        factorsMissing = true;
        m_CompFactors->setCompFactorsAreCustom(false);
    }
    if (!m_EnableBatchBackups && !m_EnableBatchLogging && !m_TempInputEnabled)
        m_TmpDataFolderErr = DF_NoErrors_ops; // nothing needs the temporary folder
    // With equal types a temporary folder problem is told as part of the user folder's message,
    // and tmpPart stays empty.
    const bool sameType = m_UserDataFolderTypeCur == m_TmpDataFolderTypeCur;

    QString userPart;
    if (factorsMissing || m_UserDataFolderErr == DataFolderChangedOutSideApp_ops) {
        QString rider;
        // A changed user folder is worth a message only if factors were lost or temporary files
        // are affected too. With the factors in place and a temporary folder of another type,
        // userPart stays empty.
        if (m_UserDataFolderErr == DataFolderChangedOutSideApp_ops && (factorsMissing || sameType)) {
            userPart = u"The User Data Folder was changed or deleted from out side the application."_s + br;
            if (sameType)
                rider = u"Backups, Logs, and other Temparary files may no longer be accessible."_s + br;
        }
        if (factorsMissing) {
            userPart += u"User setting file(s) could not be found. (Original default settings will be used.)"_s + br;
            // The sentence about temporary files is held back in rider so that it follows the
            // factor message, introduced by "Also,".
            if (!rider.isEmpty())
                userPart += u"Also, "_s + rider;
        } else {
            userPart += rider;
        }
    } else if (m_UserDataFolderErr == DataFolderNotFound_ops || m_UserDataFolderErr == CannotCreateNecessaryTempFile_ops) {
        userPart = (m_UserDataFolderErr == DataFolderNotFound_ops
                        ? u"Could not access the User Data folder."_s
                        : u"Required files could not be created in the User Data folder."_s)
            + br + u"You will not be abled to save changes to default settings."_s + br;
        if (sameType)
            userPart += u"Also, you will not be able to create backups, logs, or other temporary files."_s + br;
    } else if (m_UserDataFolderErr == DF_NoErrors_ops && m_CompFactors) {
        // The factor table is asked for its own errors only when the folder itself gave none.
        QString desc;
        m_CompFactors->DisplayCompFactErrs(&desc, true);
        if (!desc.isEmpty())
            userPart = desc + br;
    }

    QString tmpPart;
    if (!sameType) {
        switch (m_TmpDataFolderErr) {
        case DataFolderChangedOutSideApp_ops:
            tmpPart = u"The Temporary Data folder was changed or deleted from out side the application."_s + br
                + u"Backups, Logs, and other Temparary files may no longer be accessible."_s + br;
            break;
        case DataFolderNotFound_ops:
        case CannotCreateNecessaryTempFile_ops:
            tmpPart = (m_TmpDataFolderErr == DataFolderNotFound_ops
                           ? u"Could not access the Temporary Data folder."_s
                           : u"Required files could not be created in the Temporary Data folder."_s)
                + br + u"You will not be able to create backups, logs, or other temporary files."_s + br;
            break;
        default:
            break;
        }
    }

    if (userPart.isEmpty() && tmpPart.isEmpty())
        return {};
    QString msg = u"The following problem(s) occured while accessing the application's data folders:"_s + br;
    // Numbered headings appear only when both parts have text; a single problem is shown without a
    // number.
    if (!userPart.isEmpty() && !tmpPart.isEmpty())
        msg += br + u"Problem 1:"_s + br + userPart + br + u"Problem 2:"_s + br + tmpPart;
    else
        msg += br + (userPart.isEmpty() ? tmpPart : userPart);
    return msg;
}

// Shows nothing when there is no problem. The text is built outside ignoreErrors, which covers
// just the message box.
void clsPreferences::ShowDataPathErrors()
{
    const QString msg = DataPathErrorsText();
    if (msg.isEmpty())
        return;
    ignoreErrors([&] {
        MessageBoxService::msgBox(msg, MsgBox::vbInformation | MsgBox::vbOKOnly | MsgBox::vbMsgBoxHelpButton, {},
                                  modSubMain::HelpFilePath(), 0);
    });
}
