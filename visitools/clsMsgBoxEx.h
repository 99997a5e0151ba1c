// visitools/clsMsgBoxEx.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>
#include <sys/types.h>

enum EMsgBoxExResults : qint32 {
    Yeszx = 6,
    YesToAllzx = -16,
    Nozx = 7,
    Cancelzx = 2,
    NoToAllzx = -32,
};

enum EMsgBoxExStyles : qint32 {
    ApplicationModalzx = 0,
    SystemModalzx = 4096,
    DefaultButton1zx = 0,
    DefaultButton2zx = 256,
    DefaultButton3zx = 512,
    DefaultButton4zx = 768,
    Criticalzx = 16,
    Exclamationzx = 48,
    Yes_YesToAll_No_Cancelzx = 4,
    Yes_YesToAll_No_NoToAll_Cancelzx = 3,
    MsgBoxHelpButtonzx = 16384,
};

// What ConfirmDeleteAttr changed on an item, so that a delete that then fails can put it back.
struct ZXVISITOOLSV3_EXPORT PreparedItem
{
    QString path;
    mode_t originalMode = 0;
    bool changed = false;
    void restore() const;
};

// The message box with "Yes To &All" and the delete confirmations. One instance per library
// (instance()); its Yes-to-all flag is shared by every multiple delete made through this library.
// Every question goes through the message-box service.
class ZXVISITOOLSV3_EXPORT clsMsgBoxEx
{
public:
    static clsMsgBoxEx &instance();

    // The four buttons "&Yes" (default), "Yes To &All", "&No", "Cancel" (Escape, close box); only
    // the icon bits of Buttons are read. HelpFile and Context are accepted and not used.
    EMsgBoxExResults MsgBoxEx(const QString &Prompt, qint32 Buttons = 0, const QString &Title = {},
                              const QString &HelpFile = {}, qint32 Context = 0);
    bool ConfirmDelete(const QString &sName, bool bIsFile, bool bMultiSelected);
    // sFolder gets its trailing "/". ItemNo 1 starts a new operation and clears Yes-to-all. A
    // result of 6 means the item may be deleted and is no longer read-only; prepared (when given)
    // records what was changed. Raises the system error when the attributes cannot be read or written.
    EMsgBoxExResults ConfirmDeleteAttr(const QString &sName, QString &sFolder, bool bIsFile, bool bMultiSelected,
                                       qint32 ItemNo = 1, bool bOkToDelSystem = false,
                                       PreparedItem *prepared = nullptr);

    bool YesToAll() const { return m_bYesToAll; }
    // Starts a new operation: the next attribute question is asked again.
    void ClearYesToAll() { m_bYesToAll = false; }

private:
    clsMsgBoxEx() = default;
    bool m_bYesToAll = false;
};
