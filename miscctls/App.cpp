// miscctls/App.cpp
#include "miscctls/App.h"

namespace ZxMiscCtlsV3 {
namespace {
// Keeps one help file string for the whole library in a static created on first use.
QString &helpFile()
{
    static QString file;
    return file;
}
} // namespace

QString App::HelpFile() { return helpFile(); }
void App::setHelpFile(const QString &v) { helpFile() = v; }

} // namespace ZxMiscCtlsV3
