// The application's test programs install the program's parts as main does (the main-window factory,
// the batch log); the windows' own factories stay the tests' to install.
#include "app/mainwindow/ProgramParts.h"
#include "testsupport/TestSetUp.h"

namespace {

[[maybe_unused]] const bool registered = (registerTestSetUp(&installProgramParts), true);

} // namespace
