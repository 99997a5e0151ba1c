#include "platform/HelpService.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

HelpService::Handler &handler()
{
    static HelpService::Handler h;
    return h;
}

std::optional<HelpService::Request> &last()
{
    static std::optional<HelpService::Request> r;
    return r;
}

} // namespace

QString HelpService::filePart(const QString &helpFile)
{
    const qsizetype at = helpFile.indexOf(QLatin1String("::"));
    return at < 0 ? helpFile : helpFile.left(at);
}

bool HelpService::show(const Request &request)
{
    last() = request;
    if (handler())
        return handler()(request);
    if (request.command == CloseAll)
        return true;
    const QString file = filePart(request.helpFile);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
}

std::optional<HelpService::Request> HelpService::lastRequest()
{
    return last();
}

void HelpService::clearLastRequest()
{
    last().reset();
}

HelpService::Handler HelpService::setHandler(Handler h)
{
    return std::exchange(handler(), std::move(h));
}
