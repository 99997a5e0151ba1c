/*
 * Registers a program for text files under XDG_DATA_HOME and steers file URLs through a
 * QDesktopServices handler. The variable must already name the test's own folder when the object
 * is made.
 */
#include "testsupport/DesktopOpener.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

} // namespace

DesktopOpener::DesktopOpener()
{
    const QString data = qEnvironmentVariable("XDG_DATA_HOME");
    write(data + u"/mime/packages/pelmora-text.xml"_s,
          "<?xml version=\"1.0\"?>\n<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
          "<mime-type type=\"text/plain\"><glob pattern=\"*.txt\"/></mime-type>\n</mime-info>\n");
    write(data + u"/applications/logviewer.desktop"_s,
          "[Desktop Entry]\nType=Application\nName=Log viewer\nExec=/bin/true %f\nMimeType=text/plain;\n");
}

DesktopOpener::~DesktopOpener()
{
    // Handlers are global to the process; this one would keep pointing at the destroyed object.
    QDesktopServices::unsetUrlHandler(u"file"_s);
}

void DesktopOpener::starts()
{
    QDesktopServices::setUrlHandler(u"file"_s, this, "open");
}

void DesktopOpener::refuses()
{
    // No slot has this name, so invoking the handler fails and nothing is recorded.
    QDesktopServices::setUrlHandler(u"file"_s, this, "noSuchSlot");
}
