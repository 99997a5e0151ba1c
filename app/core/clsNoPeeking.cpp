/*
 * Nested guards keep the flag set until the outermost restores its value.
 */
#include "app/core/clsNoPeeking.h"

#include "app/core/ProgramGlobals.h"

clsNoPeeking::clsNoPeeking()
    : m_previous(NoPeekingActive)
{
    NoPeekingActive = true;
}

clsNoPeeking::~clsNoPeeking()
{
    NoPeekingActive = m_previous;
}
