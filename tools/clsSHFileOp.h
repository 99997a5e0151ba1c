#pragma once
#include "zxtoolsv3_export.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QProgressDialog;

// The operations of a shell file operation.
enum EShFileOpFunctions : qint32 {
    FO_MOVE = 1,
    FO_COPY = 2,
    FO_DELETE = 3,
    FO_RENAME = 4,
};

// The flags word of a shell file operation; no other flag is ever set.
enum EShFileOpFlags : quint16 {
    FOF_MULTIDESTFILES = 0x0001,
    FOF_SILENT = 0x0004,
    FOF_RENAMEONCOLLISION = 0x0008,
    FOF_NOCONFIRMATION = 0x0010,
    FOF_ALLOWUNDO = 0x0040,
    FOF_FILESONLY = 0x0080,
    FOF_SIMPLEPROGRESS = 0x0100,
    FOF_NOCONFIRMMKDIR = 0x0200,
};

// Copies, moves, renames and deletes lists of files and folders with confirmations, a progress window,
// error messages and collision handling, and deletes to the trash on request. One instance serves one
// task: the caller sets its properties and lists, runs an operation and releases it.
//
// Names are taken literally: a "*" or "?" is a character of a name unless an entry of a list operation
// (MoveFiles, CopyFiles, DeleteFiles, RenameFiles) names no existing item and has them in its last
// component; then it is a pattern for the items of that folder (DelFile and DelFolder never match
// patterns). A name that would not reach the file system unchanged (a NUL, text that is not valid
// Unicode) is refused. Recursion never follows a symbolic link: a link is copied, moved or deleted as a
// link. A delete refuses an empty or relative name, a name with "." or ".." components, "/", a mount
// point, a folder that holds a mount point and the home folder or a folder above it (judged by the
// folder itself, not by its name); so does the source of a move or rename. A refused list is refused
// as a whole before anything is touched. The items a delete, move or rename takes away are reached once,
// before any question, through no link in the folders of their paths (such a path fails as "path not
// found"), and taken through what was reached: a folder swapped for a link meanwhile changes nothing.
//
// The operations return false when the user cancels, when an item fails (after its error message) or
// when a name is refused; they raise only 6050 for an empty source list. Every question and error goes
// through the message-box service.
class ZXTOOLSV3_EXPORT clsSHFileOp
{
public:
    clsSHFileOp();
    ~clsSHFileOp();
    clsSHFileOp(const clsSHFileOp &) = delete;
    clsSHFileOp &operator=(const clsSHFileOp &) = delete;

    bool AllowUndo() const { return m_AllowUndo; }
    void setAllowUndo(const bool &v) { m_AllowUndo = v; }
    bool ConfirmMakeDir() const { return m_ConfirmMakeDir; }
    void setConfirmMakeDir(const bool &v) { m_ConfirmMakeDir = v; }
    bool ConfirmOperation() const { return m_ConfirmOperation; }
    void setConfirmOperation(const bool &v) { m_ConfirmOperation = v; }
    QString CustomText() const { return m_CustomText; }
    void setCustomText(const QString &v) { m_CustomText = v; }
    bool IncludeDirectories() const { return m_IncludeDirectories; }
    void setIncludeDirectories(const bool &v) { m_IncludeDirectories = v; }
    // The owner of the operation's windows; may be null.
    QWidget *ParentWnd() const { return m_ParentWnd; }
    void setParentWnd(QWidget *const &v) { m_ParentWnd = v; }
    bool RenameOnCollision() const { return m_RenameOnCollision; }
    void setRenameOnCollision(const bool &v) { m_RenameOnCollision = v; }
    bool SilentMode() const { return m_SilentMode; }
    void setSilentMode(const bool &v) { m_SilentMode = v; }

    bool DelFolder(QWidget *hParentWnd, QString sFolderName, bool bConfirm, bool bAllowUndo, bool bSilentMode);
    bool DelFile(QWidget *hParentWnd, QString sFileName, bool bConfirm, bool bAllowUndo, bool bSilentMode);
    // One destination: the folder that receives every source (made when missing); with one source that
    // is no existing folder, the destination is the new full name. Several destinations: pairwise.
    bool MoveFiles();
    bool CopyFiles();
    bool DeleteFiles();
    // Pairwise; a rename never replaces an existing item.
    bool RenameFiles();
    void ClearSourceFiles();
    void AddSourceFile(const QString &sFileName);
    void ClearDestFiles();
    void AddDestFile(const QString &sFileName);

    const QStringList &sourceFiles() const { return m_source; }
    const QStringList &destFiles() const { return m_dest; }
    // The flags word the next operation runs with.
    quint16 operationFlags() const;

    // Tests watch (and may cancel) the progress window: called with it before each item of an operation
    // that is not silent. Empty removes the observer.
    static void setProgressObserverForTests(std::function<void(QProgressDialog *)> observer);

private:
    bool runShellOperation(qint32 operation, bool literalNames);

    bool m_AllowUndo = false;
    bool m_ConfirmMakeDir = true;
    bool m_ConfirmOperation = true;
    QString m_CustomText;
    bool m_IncludeDirectories = true;
    QPointer<QWidget> m_ParentWnd;
    bool m_RenameOnCollision = false;
    bool m_SilentMode = false;
    QStringList m_source;
    QStringList m_dest;
};
