/*
 * Checks that objects which set a state in their constructor undo it in their destructor, on a
 * normal exit and when an exception unwinds the block. A template runs the same steps for two
 * guards that each drive a global bool. A recursive lambda then shows how such a flag blocks
 * re-entry, and the last test checks the guard that disables the main window, which needs a
 * started application.
 */
#include <QApplication>
#include <gtest/gtest.h>
#include <stdexcept>

#include "app/batch/clsBatchLog.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/clsApplication.h"
#include "app/core/clsDisableUI.h"
#include "app/core/clsNoPeeking.h"
#include "app/core/clsUIRecursion.h"
#include "app/mainwindow/frmBatchStudio.h"

namespace {

template <typename Guard> void expectFlagGuard(bool &flag)
{
    // The flag is global, so a value left set by earlier code would make the later checks
    // meaningless.
    ASSERT_FALSE(flag);
    {
        Guard guard;
        EXPECT_TRUE(flag);
    }
    EXPECT_FALSE(flag);
    try {
        // Unwinding destroys the guard before the handler is entered, so the flag is already back
        // to false when it is checked after the catch.
        Guard guard;
        throw std::runtime_error("step failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_FALSE(flag);
}

TEST(ScopeGuards, FlagGuardsSetTheirFlagWhileTheyLiveAlsoWhenAStepThrows)
{
    expectFlagGuard<clsNoPeeking>(NoPeekingActive);
    expectFlagGuard<clsUIRecursion>(UIRecursionActive);
}

TEST(ScopeGuards, ASecondNavigationDoesNothingWhileOneRuns)
{
    int navigations = 0;
    const std::function<void(int)> navigate = [&](int depth) {
        // The call at depth 1 finds the flag set by the guard of depth 0 and returns before
        // counting. Without this test the calls would go on to depth 2 and count 3 instead of 1.
        if (UIRecursionActive)
            return;
        clsUIRecursion guard;
        ++navigations;
        if (depth < 2)
            navigate(depth + 1); // re-entered through pending window messages
    };
    navigate(0);
    EXPECT_EQ(navigations, 1);
    // The first guard ended with the first call, so a later, separate navigation counts again.
    navigate(0);
    EXPECT_EQ(navigations, 2);
}

TEST(ScopeGuards, DisableUISwitchesTheMainWindowAlsoWhenAStepThrows)
{
    {
        clsDisableUI withoutWindow; // before StartApp there is nothing to switch
    }
    gApp = std::make_unique<clsApplication>();
    gApp->StartApp();
    frmBatchStudio *form = MainWindow();
    ASSERT_NE(form, nullptr);
    try {
        clsDisableUI guard;
        EXPECT_FALSE(form->UIEnabled());
        throw std::runtime_error("batch run failed");
    } catch (const std::runtime_error &) {
    }
    EXPECT_TRUE(form->UIEnabled());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w != form)
            delete w;
    gApp.reset();
    gBatchLog.reset();
}

} // namespace
