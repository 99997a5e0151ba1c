/*
 * Takes requests for help, records the latest one and either passes it to an installed handler or
 * opens the help file through the desktop. A missing file is reported through MessageBoxService,
 * whose Help button in turn calls show() here. The handler and the last request are shared by the
 * whole program.
 */
#include "platform/HelpService.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "platform/MessageBoxService.h"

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
    // Recorded first, so lastRequest() also reports requests that a handler takes or that fail.
    last() = request;
    if (handler())
        return handler()(request);
    // Closing needs no file, so it succeeds before the file name is looked at.
    if (request.command == CloseAll)
        return true;
    const QString file = filePart(request.helpFile);
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    if (!info.isFile()) {
        // The help viewer this stands in for tells the user itself, once for each request.
        MessageBoxService::msgBox(missingFileText(info.absoluteFilePath()), MsgBox::vbExclamation | MsgBox::vbOKOnly,
                                  QStringLiteral("Help"), {}, 0, QApplication::activeWindow());
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

QString HelpService::missingFileText(const QString &path)
{
    return QStringLiteral("Cannot find the help file '%1'.").arg(path);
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
