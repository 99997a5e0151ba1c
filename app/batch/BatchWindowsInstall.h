#pragma once

// Puts the program's output-settings and results windows behind the batch's window interfaces
// (BatchWindows.h). The program calls it once at start-up; tests that want the real windows too.
void installBatchWindows();
