// visitools/OpenWithChooser.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QDialog>
#include <QList>
#include <QString>

#include "platform/ShellOpen.h"

class QListWidget;
class QPushButton;

// The Open With window: the applications registered for the file's type in lstApps; cmdOK starts the
// chosen one with the file as its one argument (no shell, no command line), cmdCancel starts nothing.
class ZXVISITOOLSV3_EXPORT OpenWithChooser : public QDialog
{
    Q_OBJECT
public:
    explicit OpenWithChooser(const QString &fileName, QWidget *parent = nullptr);
    ~OpenWithChooser() override;

    // True when the chosen application was started.
    bool started() const { return m_started; }

private:
    void cmdOK_Click();

    QString m_fileName;
    QList<ShellOpen::DesktopApp> m_apps;
    bool m_started = false;
    QListWidget *lstApps = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};
