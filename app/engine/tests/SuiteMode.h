// The engine's suite runs twice (tests/CMakeLists.txt): with the fast paths, and a second time with
// PELMORA_ENGINE_REFERENCE=1 in the reference mode, so every case holds in both modes.
#pragma once
#include <QtGlobal>

namespace SuiteMode {
// True in the reference run of the suite.
inline bool reference() { return qEnvironmentVariableIntValue("PELMORA_ENGINE_REFERENCE") != 0; }
} // namespace SuiteMode
