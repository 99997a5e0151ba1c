// miscctls/App.h
#pragma once
#include "zxmiscctlsv3_export.h"

#include <QString>

namespace ZxMiscCtlsV3 {

// The library's own application help file: the controls of this library make their standard or
// What's-This file the current one here, and whoever shows help for them reads it from here.
class ZXMISCCTLSV3_EXPORT App
{
public:
    static QString HelpFile();
    static void setHelpFile(const QString &v);
};

} // namespace ZxMiscCtlsV3
