// miscctls/App.h
#pragma once
#include "platform/LibraryApp.h"

namespace ZxMiscCtlsV3 {

// The library's own application help file, which its controls' help members set.
using App = LibraryApp<ControlLibrary::MiscCtls>;

} // namespace ZxMiscCtlsV3
