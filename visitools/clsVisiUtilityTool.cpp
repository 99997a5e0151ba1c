/*
 * Forwards message and error boxes to the shared services through one common object, settling the
 * help button, title and null arguments first.
 */
#include "visitools/clsVisiUtilityTool.h"

#include "visitools/modDeclares.h"
#include "visitools/modErrors.h"

clsVisiUtilityTool &clsVisiUtilityTool::instance()
{
    // Built on the first call; C++11 makes that initialisation thread-safe.
    static clsVisiUtilityTool one;
    return one;
}

qint32 clsVisiUtilityTool::HelpMsgbox(const QString &Prompt, qint32 &Buttons, const QString &Title,
                                      const QString &HelpFile, const qint32 &HelpContextId) const
{
    // Buttons is the caller's own variable, so the changed help bit outlasts the call; id 0 clears
    // it even if the caller set it.
    if (HelpContextId != 0)
        Buttons |= MsgBox::vbMsgBoxHelpButton;
    else
        Buttons &= ~qint32(MsgBox::vbMsgBoxHelpButton);
    return MessageBoxService::msgBox(Prompt, Buttons, Title.isEmpty() ? ZxVisiToolsV3::appTitle() : Title, HelpFile,
                                     HelpContextId);
}

void clsVisiUtilityTool::ShowGenericErrMsg(const QString &ErrNo, const QString &ErrDesc, const QString &ErrProj,
                                           const QString &ErrMod, const QString &ErrProc, QString *Title,
                                           qint32 MBStyle) const
{
    // Stands in for a null Title, which must not be dereferenced below.
    QString local;
    modDeclares::ShowGenericErrorBox(ErrNo, ErrDesc, ErrProj, ErrMod, ErrProc, Title ? *Title : local, MBStyle);
}
