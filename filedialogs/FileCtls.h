#pragma once
// The file browsing controls the dialogs place on their windows.
#include "filectls/FilterView.h"
#include "filectls/FolderView.h"
#include "filectls/PathView.h"
#include "filectls/ToggleButton2.h"
