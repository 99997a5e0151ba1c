#pragma once
// The file browsing controls the dialogs place on their windows.
#include "filedialogs/FileCtlsStandIns.h"
#include "filedialogs/FilterViewStandIn.h"

using FolderViewT = FolderViewStandIn;
using FilterViewT = FilterViewStandIn;
using PathViewT = PathViewStandIn;
using ToggleButton2T = ToggleButton2StandIn;
