/*
 * Keeps the earliest step failure and drops the later ones.
 */
#include "platform/StepRunner.h"

void StepRunner::keep(const ZxError &e)
{
    if (!m_first)
        m_first = e;
}

void StepRunner::rethrowFirst() const
{
    if (m_first)
        throw *m_first;
}
