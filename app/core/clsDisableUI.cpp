/*
 * Remembers whether the main window's interface was enabled and restores that state, so an inner
 * guard leaves it disabled for the outer one.
 */
#include "app/core/clsDisableUI.h"

#include "app/core/ProgramGlobals.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "platform/StepRunner.h"

clsDisableUI::clsDisableUI()
{
    if (!gApp || !gApp->MainForm())
        return;
    m_form = gApp->MainForm();
    m_window = m_form->Window();
    m_previous = m_form->UIEnabled();
    m_form->setUIEnabled(false);
}

clsDisableUI::~clsDisableUI()
{
    // An error escaping a destructor would end the program.
    if (m_form && m_window)
        ignoreErrors([&] { m_form->setUIEnabled(m_previous); });
}
