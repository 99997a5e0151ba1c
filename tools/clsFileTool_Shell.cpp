/*
 * Shows help topics, opens a file in its default application and filters typed keys. The help
 * calls all end in HelpService::show and do nothing for an empty file name. Opening checks
 * existence, access and a registered application in that order, so the error raised names the
 * first obstacle. The key filters return the key to accept it, or beep and return 0 to drop it.
 */
#include "tools/clsFileTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/FileFaults.h"
#include "platform/HelpService.h"
#include "platform/ShellOpen.h"
#include "platform/SystemBeep.h"
#include "tools/FileToolPrivate.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;
using namespace FileToolPrivate;

namespace {

constexpr qint16 keyBackspace = 8;

qint16 refuse()
{
    SystemBeep::beep();
    return 0;
}

} // namespace

void clsFileTool::ShowHelpForId(quintptr hwnd, const QString &HelpFile, qint32 ContextId)
{
    Q_UNUSED(hwnd)
    if (HelpFile.isEmpty())
        return;
    HelpService::show({HelpFile, HH_HELP_CONTEXT, ContextId});
}

void clsFileTool::Html_Help(quintptr hwnd, const QString &HelpFile, qint32 Command, qint32 &Data)
{
    Q_UNUSED(hwnd)
    if (Command == HH_CLOSE_ALL)
        Data = 0;
    // Data is already 0 for HH_CLOSE_ALL by this point, so the caller sees the reset even without
    // a help file.
    if (HelpFile.isEmpty())
        return;
    HelpService::show({HelpFile, Command, Data});
}

void clsFileTool::Html_Help(quintptr hwnd, const QString &HelpFile, qint32 Command, const qint32 &Data)
{
    // The non-const copy selects the other overload and keeps its reset of Data away from the
    // caller.
    qint32 copy = Data;
    Html_Help(hwnd, HelpFile, Command, copy);
}

void clsFileTool::SHOpenFile(const QString &FileName, quintptr hwnd)
{
    Q_UNUSED(hwnd)
    struct stat st;
    // An embedded NUL would cut the C string short and test another path. The code below relies on
    // raise not returning, as st is filled only on success.
    if (FileName.isEmpty() || FileName.contains(QChar(0)) || ::stat(encode(FileName).constData(), &st) != 0)
        raise(enuvbeFileNotFound);
    // A folder needs search permission as well as read; AT_EACCESS tests the effective user, not
    // the real one.
    const int mode = S_ISDIR(st.st_mode) ? R_OK | X_OK : R_OK;
    if (FileFaults::check(FileFaults::Op::Read, FileName) != 0
        || ::faccessat(AT_FDCWD, encode(FileName).constData(), mode, AT_EACCESS) != 0)
        raise(enuvbePermissionDenied);
    if (!ShellOpen::defaultApplication(FileName))
        modErrors::RaiseObjErrorEx(enuobeNoAppAssociatedWithFileType);
    if (!ShellOpen::openDefault(FileName))
        modErrors::RaiseObjErrorEx(enuobeUnExpectedError, {},
                                   u"An error occured finding an application\r\nregistered to open '"_s
                                       + GetFileExt(FileName)
                                       + u"' files.\r\n\r\nContact your system administrator."_s);
}

qint16 clsFileTool::FileNameFilter(qint16 KeyAscii, bool IsFolderName)
{
    if (KeyAscii == keyBackspace)
        return KeyAscii;
    const QChar c = QChar(char16_t(quint16(KeyAscii)));
    static const QString forbidden = u"\"*/:<>?\\|"_s;
    // A folder name may be typed as a whole path, so these two pass; a backslash is still refused.
    if (IsFolderName && (c == u'/' || c == u':'))
        return KeyAscii;
    if (forbidden.contains(c))
        return refuse();
    return KeyAscii;
}

qint16 clsFileTool::NumericFilter(qint16 KeyAscii, bool NegativeOk)
{
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    if (digit || KeyAscii == '.' || KeyAscii == ',' || KeyAscii == keyBackspace || (NegativeOk && KeyAscii == '-'))
        return KeyAscii;
    return refuse();
}
