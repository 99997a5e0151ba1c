#include "app/engine/clsImageEditor.h"
#include "app/engine/tests/SuiteMode.h"

#include <gtest/gtest.h>

namespace {

// Before any case runs: each case of the reference run builds its pictures in the reference mode.
const bool kSwitched = [] {
    clsImageEditor::setReferenceMode(SuiteMode::reference());
    return true;
}();

TEST(SuiteMode, TheRunsModeIsSwitchedOn)
{
    EXPECT_TRUE(kSwitched);
    EXPECT_EQ(clsImageEditor::referenceMode(), SuiteMode::reference());
}

} // namespace
