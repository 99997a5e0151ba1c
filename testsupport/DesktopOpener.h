#pragma once
#include <QList>
#include <QObject>
#include <QUrl>

// The desktop's part of opening a text file (a log): a program registered for text files in the
// test's data folder, and the desktop starting it (recording the request) or refusing to.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    DesktopOpener();
    ~DesktopOpener() override;
    void starts();
    void refuses();
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl &u) { opened.append(u); }
};
