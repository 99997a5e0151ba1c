// filectls/FileCtlsApp.h
#pragma once
#include "zxfilectlsv3_export.h"

#include <QString>

namespace ZxFileCtlsV3 {

// The library's own application help file: the controls of this library make their standard or
// What's-This file the current one here, and whoever shows help for them reads it from here.
class ZXFILECTLSV3_EXPORT App
{
public:
    static QString HelpFile();
    static void setHelpFile(const QString &v);
};

} // namespace ZxFileCtlsV3
