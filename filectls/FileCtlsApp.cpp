// filectls/FileCtlsApp.cpp
#include "filectls/FileCtlsApp.h"

namespace ZxFileCtlsV3 {

namespace {
// One function-local static, built on first use, backs both the getter and the setter.
QString &helpFile()
{
    static QString file;
    return file;
}
} // namespace

QString App::HelpFile() { return helpFile(); }
void App::setHelpFile(const QString &v) { helpFile() = v; }

} // namespace ZxFileCtlsV3
