#include "DialogDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace DialogDriver {

void whenModal(std::function<void(QWidget *)> action)
{
    QPointer<QWidget> before = QApplication::activeModalWidget();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [=]() {
        QWidget *w = QApplication::activeModalWidget();
        if (w && w != before.data() && w->isVisible()) {
            action(w);
            return;
        }
        if (clock->elapsed() > 5000) {
            ADD_FAILURE() << "no modal window opened";
            while (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                d->reject();
            return;
        }
        QTimer::singleShot(5, *poll);
    };
    QTimer::singleShot(0, *poll);
}

TempTree::TempTree()
    : m_dir(QDir::tempPath() + QStringLiteral("/tree-XXXXXX"))
{
}

QString TempTree::root() const { return m_dir.path() + QLatin1Char('/'); }

QString TempTree::folder(const QString &rel)
{
    QDir().mkpath(path(rel));
    return path(rel).endsWith(QLatin1Char('/')) ? path(rel) : path(rel) + QLatin1Char('/');
}

QString TempTree::file(const QString &rel, const QByteArray &bytes)
{
    QFile f(path(rel));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << rel.toStdString();
    f.write(bytes);
    return path(rel);
}

QString TempTree::picture(const QString &rel, const QImage &img, const char *format, int quality)
{
    QImageWriter w(path(rel), format);
    w.setQuality(quality);
    EXPECT_TRUE(w.write(img)) << rel.toStdString() << " " << w.errorString().toStdString();
    return path(rel);
}

} // namespace DialogDriver
