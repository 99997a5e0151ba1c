#pragma once
#include <QTimer>
#include <functional>

// Waiting for a condition rather than for a fixed time: a loaded machine makes fixed waits flaky.
namespace Eventually {

// Processes events until done() holds or timeoutMs have passed; true when it held. done() is asked
// first, so a condition that already holds returns at once.
bool holds(const std::function<bool()> &done, int timeoutMs = 5000);

// Processes events until the timer has fired and its handlers have returned (a single-shot timer, or
// one its handler stops); true when it did within timeoutMs.
bool fired(const QTimer *timer, int timeoutMs = 5000);

} // namespace Eventually

// EXPECT_TRUE / ASSERT_TRUE that wait for the condition, processing events, up to five seconds.
#define EXPECT_EVENTUALLY(condition)                                                                    \
    EXPECT_TRUE(::Eventually::holds([&] { return bool(condition); })) << "waited for: " #condition
#define ASSERT_EVENTUALLY(condition)                                                                    \
    ASSERT_TRUE(::Eventually::holds([&] { return bool(condition); })) << "waited for: " #condition
