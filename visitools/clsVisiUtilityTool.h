// visitools/clsVisiUtilityTool.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QString>

#include "platform/MessageBoxService.h"

// The help message box and the generic error message; no state.
class ZXVISITOOLSV3_EXPORT clsVisiUtilityTool
{
public:
    static clsVisiUtilityTool &instance();

    // Buttons is written back: the Help bit (16384) is set exactly when HelpContextId is not 0. The
    // Help button shows topic HelpContextId of HelpFile and leaves the box open.
    qint32 HelpMsgbox(const QString &Prompt, qint32 &Buttons, const QString &Title, const QString &HelpFile,
                      const qint32 &HelpContextId) const;
    // Title, when given, is written back: a blank title becomes ErrProj.
    void ShowGenericErrMsg(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj, const QString &ErrMod,
                           const QString &ErrProc, QString *Title = nullptr,
                           qint32 MBStyle = MsgBox::vbCritical) const;

private:
    clsVisiUtilityTool() = default;
};
