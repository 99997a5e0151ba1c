#pragma once
#include "zxtoolsv3_export.h"

#include <QString>
#include <QStringList>

#include "tools/FileToolTypes.h"

// The file and path service of the tool library. It holds no state: every member is static and depends
// only on its arguments and on the process's one current folder, so a call through instance() (kept by
// each library in a module variable, as callers expect) and a direct clsFileTool::Member() call are the
// same thing.
//
// Paths are POSIX paths; a folder path carries one trailing "/"; the root is "/". The "drive" of a path
// is the mounted volume that holds it (platform/VolumeTable.h); "having a drive letter" means being an
// absolute path. There is one current folder for the process.
//
// A parameter that a member writes back is a non-const reference; each such member also has an overload
// taking a const reference for callers that do not want the prepared text back. Errors travel as ZxError.
// Members with a raise flag return a neutral value (empty, false, -1, the number) when it is false.
class ZXTOOLSV3_EXPORT clsFileTool
{
public:
    static clsFileTool &instance();

    // The limit of a typed path (the messages of the dialogs name it) and of the system's absolute paths.
    static constexpr qsizetype TypedPathLimit = 260;
    static constexpr qsizetype SystemPathLimit = 4096;

    // True when a new file can be created in the folder sPath. With an empty sFile the test file is a
    // fresh unique temporary name ("T", day number, ".tmp"); the prepared folder is written back into
    // sPath. An existing sFile is never truncated or deleted: the test then fails with 58.
    static bool TestWrite(QString &sPath, const QString &sFile = {}, bool bRaiseError = true,
                          bool bDeleteTestFile = true);
    static bool TestWrite(const QString &sPath, const QString &sFile = {}, bool bRaiseError = true,
                          bool bDeleteTestFile = true);
    // Creates the one folder sFolder; raises the mapped system error (existing 58, missing parent 76).
    static void MkDirApi(const QString &sFolder);
    // Shows topic ContextId of HelpFile through the help service; nothing for an empty file; never raises.
    static void ShowHelpForId(quintptr hwnd, const QString &HelpFile, qint32 ContextId);
    // Hands the command to the help service; HH_CLOSE_ALL first sets Data to 0. Never raises.
    static void Html_Help(quintptr hwnd, const QString &HelpFile, qint32 Command, qint32 &Data);
    static void Html_Help(quintptr hwnd, const QString &HelpFile, qint32 Command, const qint32 &Data);
    // Free bytes for the user on the volume of sPath (an absolute path); -1 on failure.
    static double SpaceAvail(const QString &sPath, bool bRaiseErr = true);
    // The free space of the volume of sDisk as text ("1,024 bytes", "2KB", "1.50GB"); empty on failure.
    static QString DiskSpaceStr(const QString &sDisk);
    // Makes sFolder the current folder; a failure is ignored.
    static void LockFolder(const QString &sFolder);
    // 0 when the folder exists on a ready volume and may be entered, else the error number (76, 70, 68,
    // 5 or a mapped system error), raised again when bRaiseErr. Writes the prepared folder back.
    static qint32 TestDeviceAndPermission(QString &sTargetDir, bool bRaiseErr = true);
    static qint32 TestDeviceAndPermission(const QString &sTargetDir, bool bRaiseErr = true);
    // As TestDeviceAndPermission, then makes the folder current (a failure gives 70).
    static qint32 SetAndTestCurrDriveAndDir(QString &sTargetDir, bool bRaiseErr = true);
    static qint32 SetAndTestCurrDriveAndDir(const QString &sTargetDir, bool bRaiseErr = true);
    // Raises 70 when HasPermission of sTestPath is false.
    static void TestPermission(const QString &sTestPath);
    // True when sTestPath is a folder the user may read and search. Changes no state; never raises.
    static bool HasPermission(const QString &sTestPath);
    // The mount point (with "/") of the volume that holds the absolute path sPath; else empty, or 76.
    static QString GetRoot(const QString &sPath, bool bRaiseErr = true);
    // Collapses doubled "/" after the first character; writes the result back and returns it.
    static QString FixDoubleSlashes(QString &sPath);
    static QString FixDoubleSlashes(const QString &sPath);
    // Trims spaces and, for an absolute path, adds the trailing "/"; writes the result back.
    static QString PrepareUserEnteredPath(QString &sPath);
    static QString PrepareUserEnteredPath(const QString &sPath);
    // sPath with one trailing "/" (an empty text stays empty). The argument is left as it is.
    static QString PreparePath(const QString &sPath);
    // sPath without its trailing "/"; "/" gives "" (or "/" with bUnPrepareIfRoot).
    static QString UnPreparePath(const QString &sPath, bool bUnPrepareIfRoot = false);
    // Both true for an absolute path.
    static bool IsFullPath(const QString &sPath);
    static bool IsPath(const QString &sPath);
    // A free temporary file name in sPath ("-1": the temporary folder), the folder in front when
    // bPrependPath; created empty (mode 0600, never through a link) when bCreateName. Empty on failure.
    static QString GetUniqueTempFile(QString &sPath, const QString &sPrefix = QStringLiteral("T"),
                                     bool bPrependPath = true, const QString &sFExt = QStringLiteral("tmp"),
                                     bool bCreateName = false, bool bRaiseError = true);
    static QString GetUniqueTempFile(const QString &sPath = QStringLiteral("-1"),
                                     const QString &sPrefix = QStringLiteral("T"), bool bPrependPath = true,
                                     const QString &sFExt = QStringLiteral("tmp"), bool bCreateName = false,
                                     bool bRaiseError = true);
    // GetUniqueNameEx on copies, nothing created, every error raised.
    static QString GetUniqueName(const QString &sName, const QString &sPath, bool bIsFileName = false);
    // The first free name (photo(2).jpg, New Folder (2)) for sName in the folder sPath. A name is free only
    // when no entry of that name exists at all (hidden entries and dangling links count). Created when
    // bCreateName (a file empty with mode 0600, never through a link; on a race the next name is taken).
    // Writes the prepared folder into sPath and, for a file name with a dot, the stem into sName.
    static QString GetUniqueNameEx(QString &sName, QString &sPath, bool bIsFileName = false,
                                   bool bCreateName = true, bool bRaiseError = true);
    static QString GetUniqueNameEx(const QString &sName, const QString &sPath, bool bIsFileName = false,
                                   bool bCreateName = true, bool bRaiseError = true);
    // The text after the last "." anywhere in sFile (with the dot when bIncludeDecPt); empty without one.
    static QString GetFileExtEx(const QString &sFile, bool bIncludeDecPt = false);
    static QString GetFileExt(const QString &sFile);
    // True for an existing entry that is not a folder. False for an empty text.
    static bool FileExists(const QString &Path);
    // True for an existing file longer than 0 bytes.
    static bool ValidFileExists(const QString &FileName);
    static bool FileOrDirExists(const QString &sPath, bool bIsFile);
    // True only for an existing folder.
    static bool DirExists(const QString &Path);
    // 0 when OldName in ParentPath may take the name NewName (trimmed), else the error number as raised
    // (object errors 5004 and 5001 with the base added; 52, 58), raised again when bRaiseError. A change
    // of case passes only when the entry of the new name is the same file (a volume that folds case).
    static qint32 ValidateReName(const QString &ParentPath, const QString &OldName, const QString &NewName,
                                 bool bIsFile, bool bRaiseError = false);
    // 0 when NewName (trimmed) may be created in ParentPath, else 52, 5001 (with the base) or 58; any
    // entry of that name blocks it, a file and a folder cannot share a name.
    static qint32 ValidateNewName(const QString &ParentPath, const QString &NewName, bool bIsFile,
                                  bool bRaiseError = false);
    // True when sPath has more than TypedPathLimit characters.
    static bool PathIsTooLong(const QString &sPath);
    // True when sName is acceptable as a file name (bFileNameOnlyTest) or as a path; bTestAsFullPath
    // also asks for an absolute path.
    static bool PathNameIsValid(const QString &sName, bool bFileNameOnlyTest, bool bTestAsFullPath = false);
    // Raises 68 when sPath names no volume, or the error of listing the volume's root.
    static void TestDevice(const QString &sPath);
    static bool IsDeviceReady(const QString &sPath);
    static bool IsDeviceAvailable(const QString &sDrive);
    // True when a mounted volume holds sDrive (an absolute path); else false, or 68 when bRaiseError.
    // An empty text raises 5.
    static bool TestDeviceAvailability2(const QString &sDrive, bool bRaiseError = true);
    // Raises 68 unless the volume of sDrive is in the drive list.
    static void TestDeviceAvailability(const QString &sDrive);
    // Raises the mapped system error when the root of the volume of sPath cannot be read.
    static void TestDriveReadiness2(const QString &sPath);
    // Raises the mapped system error when the root of the volume of sDrive cannot be listed; an empty
    // volume is ready.
    static void TestDriveReadiness(const QString &sDrive);
    // The mount points (with "/") of the real file systems, "/" first.
    static QStringList GetDrives();
    static QStringList GetDrives2(bool bRaiseErr = false);
    // True for "/" and "".
    static bool IsRootDirectory(const QString &sFolder);
    // The absolute form of sPath against the current folder ("." and ".." resolved by text; a folder
    // keeps its trailing "/"); empty on failure unless bRaiseErr (5001 beyond SystemPathLimit).
    static QString GetFullPathApi(const QString &sPath, bool bRaiseErr = false);
    // sFileName resolved against the folder sCurPath by text; five empty fields on failure; never raises.
    static TPath_Spec GetFullPath(const QString &sCurPath, const QString &sFileName);
    // The parent folder of Path with its "/"; FolderName (may be null) receives the last component.
    // Raises 52 for the root, and the errors of GetFullPathApi.
    static QString ParentFolder(const QString &Path, QString *FolderName = nullptr, bool bPathIsFile = false);
    // parsePath of filePath with Dir replaced by the prepared dirPath, which is written back.
    static TPath_Spec parsePathAlt(QString &dirPath, const QString &filePath);
    static TPath_Spec parsePathAlt(const QString &dirPath, const QString &filePath);
    // Splits a path into folder, name and extension. "photo." keeps its dot in FName and FullPath.
    static TPath_Spec parsePath(const QString &pathName);
    // The temporary folder with its "/"; empty on failure, or the error raised when bRaiseError.
    static QString GetValidTempFolder(bool bRaiseError = false);
    // The full path of a new, empty temporary file (mode 0600) whose name starts with the first three
    // characters of TempFilePrefix, in Folder ("-1": the temporary folder; a prepared Folder is written
    // back). A missing Folder fails with 76; empty on failure unless bRaiseError.
    static QString CreateValidTempFile(const QString &TempFilePrefix, QString &Folder, bool bRaiseError = false);
    static QString CreateValidTempFile(const QString &TempFilePrefix, const QString &Folder = QStringLiteral("-1"),
                                       bool bRaiseError = false);
    // The special folder csidl (ESpecialFolderCSIDL) with its "/"; empty, or 76 when bRaiseError, for a
    // number without a folder here.
    static QString GetSpecialFolder(qint32 csidl, quintptr hwnd = 0, bool bRaiseError = false);
    // s up to its first NUL.
    static QString StripNulls(const QString &s);
    // Opens FileName with the desktop's default application for its type. Raises 53 (missing), 70
    // (unreadable), 5005 with empty description (no application for the type) or 5999. Never runs a
    // shell command line.
    static void SHOpenFile(const QString &FileName, quintptr hwnd = 0);
    // The key code to use for a typed name (0 and a beep for a refused key). With IsFolderName, "/" and
    // ":" pass so that a typed folder path can hold them.
    static qint16 FileNameFilter(qint16 KeyAscii, bool IsFolderName = false);
    // Digits, ".", ",", Backspace and (with NegativeOk) "-" pass; others give 0 and a beep.
    static qint16 NumericFilter(qint16 KeyAscii, bool NegativeOk = true);

private:
    clsFileTool() = default;
};
