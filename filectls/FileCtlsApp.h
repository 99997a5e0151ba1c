// filectls/FileCtlsApp.h
#pragma once
#include "platform/LibraryApp.h"

namespace ZxFileCtlsV3 {

// The library's own application help file, which its controls' help members set.
using App = LibraryApp<ControlLibrary::FileCtls>;

} // namespace ZxFileCtlsV3
