/*
 * Raises a global flag for one scope; nested guards restore what they found.
 */
#include "app/core/clsUIRecursion.h"

#include "app/core/ProgramGlobals.h"

clsUIRecursion::clsUIRecursion()
    : m_previous(UIRecursionActive)
{
    UIRecursionActive = true;
}

clsUIRecursion::~clsUIRecursion()
{
    UIRecursionActive = m_previous;
}
