// visitools/clsVisiFileTool.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>
#include <QVariant>

#include "visitools/clsMsgBoxEx.h"

class QWidget;

enum EExcludeFolderTypes : qint32 {
    ExPersonal = 1,
    ExDeskTop = 2,
    ExCurDir = 4,
    ExAppPath = 8,
};

enum EExcludeDriveTypes : qint32 {
    ExFixed = 1,
    ExRemote = 2,
    ExRemovable = 4,
    ExReadOnly = 8,
};

// File operations of the tool library wrapped with the questions, messages and retries a user sees.
// Folders carry one trailing "/"; "drives" are mounted volumes named by their mount points. Every
// question goes through the message-box service, file errors through the file-error dialog
// (ZxVisiToolsV3::modErrors::DirErrorsEx), whose Retry repeats the step that failed. The members
// raise nothing unless they say so. One instance per library (instance()); it holds no state, but
// DeleteItemEx shares the Yes-to-all flag of clsMsgBoxEx::instance().
class ZXVISITOOLSV3_EXPORT clsVisiFileTool
{
public:
    static clsVisiFileTool &instance();

    // Lists the applications registered for the file's type and starts the chosen one with the
    // file as its one argument (no shell). Never fails.
    void OpenWithDialog(const QString &FileName);
    // The first free name in sPath (without the folder); "" in quiet mode or when the user gives up.
    // A given, empty sCaption is set to "ZxVisiTools" before the file-error dialog shows.
    QString GetUniqueNameVisi(const QString &sName, const QString &sPath, bool bIsFileName = false,
                              QString *sCaption = nullptr, bool bQuietMode = false);
    void SHOpenFileEx(const QString &sFileName, QWidget *hWnd = nullptr, const QString &sTitle = {});
    // A usable folder with its trailing "/", or "": InitialFolder, the documents folder, the desktop,
    // the current folder on InitialFolder's volume (else that volume's mount point), the current
    // folder, the program's folder, the first usable volume.
    QString GetValidDefaultFolder(const QString &InitialFolder = {}, bool bPromptUser = false,
                                  const QString &sCaption = {}, qint32 ExFolderTypes = 0, qint32 ExDriveTypes = 0);
    // The mount point of the first usable volume (fixed, then network, removable, CD-ROM), or "".
    // A given strTitle that is blank is set to "Drive Error".
    QString GetFirstValidDrive(QString *strTitle = nullptr, bool bPromptUser = false, qint32 ExDriveTypes = 0);

    QString GetDirOutOfDateMsg(const QString &sPath, bool bIsFile) const;
    // Deletes one file, link or empty folder after the attribute question: 6 deleted, 7 kept, 2 stop
    // the whole operation. sParentFolder gets its trailing "/". Only "no such entry" counts as
    // vanished; a link is removed as a link. The item is reached through no link in sParentFolder and
    // removed through what was reached, so the question cannot let another item go; "/", mount points
    // and the home folder or one above it (by identity) are refused with 70. ItemNo 1 clears the
    // Yes-to-all flag first. With bRaiseErr a failure is raised again after its message, with the
    // source "ZxVisiToolsV3.DeleteItemEx".
    EMsgBoxExResults DeleteItemEx(const QString &sName, QString &sParentFolder, bool bIsFile = false,
                                  bool bMultiSelected = false, qint32 ItemNo = 1, bool bOkToDelSystem = false,
                                  bool bDirOutOfDateMsg = true, bool bRaiseErr = false);
    // True when the item now has the new name (or already had it). Never replaces another item.
    bool Rename(const QString &sParentFolder, const QString &sOldName, const QString &sNewName, bool bIsFile = false,
                bool bValidate = true);
    bool ShowDeviceErrors(const QString &sPath, const QString &sCaption = {}, bool bQuietMode = false,
                          bool bTestWrite = false, qint32 *MousePtr = nullptr);
    bool CreateFolderEx(const QString &sFolderName, const QString &sFolderName_UniquePart = {},
                        QWidget *hParentWnd = nullptr, const QVariant &bOverWrite = false, bool bOverWritePrompt = true,
                        bool bCreationPrompt = false, bool bQuietMode = false, const QString &sCaption = {});
    // The folder that exists afterwards with its trailing "/", or "". "/", mount points and the home
    // folder are never deleted.
    QString CreateFolderExx(const QString &sFolderName, const QString &sFolderName_UniquePart = {},
                            QWidget *hParentWnd = nullptr, const QVariant &bOverWrite = false,
                            bool bOverWritePrompt = true, bool bCreationPrompt = false, bool bQuietMode = false,
                            const QString &sCaption = {});

private:
    clsVisiFileTool() = default;
    static void MoveFileApi(const QString &oldPath, const QString &newPath);
};
