/*
 * Waits through QTest::qWaitFor, which keeps events running; a null timer counts as not fired.
 */
#include "testsupport/Eventually.h"

#include <QtTest/QTest>

namespace Eventually {

bool holds(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

bool fired(const QTimer *timer, int timeoutMs)
{
    return timer && holds([timer] { return !timer->isActive(); }, timeoutMs);
}

} // namespace Eventually
