/*
 * Tries the plain desktop opener first and falls back to the interactive one. Only the error
 * number built from enuobeUnExpectedError gets a message box of its own, which ends the attempt.
 */
#include "app/core/BatchLogOpener.h"

#include <QFileInfo>

#include "platform/MessageBoxService.h"
#include "platform/ZxError.h"
#include "tools/ToolErrorEnums.h"
#include "tools/clsFileTool.h"
#include "tools/modErrors.h"
#include "visitools/clsVisiFileTool.h"

using namespace Qt::StringLiterals;

namespace BatchLogOpener {

QString title()
{
    return u"Open Batch Log"_s;
}

void open(const QString &path, QWidget *owner)
{
    try {
        clsFileTool::SHOpenFile(path);
        return;
    } catch (const ZxError &e) {
        if (e.number() == modErrors::ObjError(enuobeUnExpectedError)) {
            MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(modErrors::GetErrorCode(e.number()))
                                          + u")."_s + u"\r\n\r\nThe batch log is the file:\r\n"_s
                                          + QFileInfo(path).absoluteFilePath(),
                                      MsgBox::vbCritical, title());
            return;
        }
    } catch (...) {
    }
    // Reached after any other ZxError and any other exception, as both handlers fall through to
    // here.
    clsVisiFileTool::instance().SHOpenFileEx(path, owner, title());
}

} // namespace BatchLogOpener
