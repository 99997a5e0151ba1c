/*
 * Shows the applications that ShellOpen offers for a file and starts the chosen one. The
 * constructor fills m_apps and the list widget in the same order, and the OK handler uses the
 * current row as the index into m_apps, so the widget must not be sorted on its own.
 */
#include "visitools/OpenWithChooser.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ShellOpen.h"

using namespace Qt::StringLiterals;

namespace {

// Returns the widget it was given, so that creating and naming it fit in one expression.
template <typename W> W *named(W *w, const char *name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace

OpenWithChooser::OpenWithChooser(const QString &fileName, QWidget *parent) : QDialog(parent), m_fileName(fileName)
{
    setObjectName(u"OpenWithChooser"_s);
    setWindowTitle(u"Open With"_s);
    auto *layout = new QVBoxLayout(this);
    auto *prompt = named(new QLabel(u"Choose the program you want to use to open the file '%1':"_s
                                        .arg(QFileInfo(fileName).fileName()), this),
                         "lblPrompt");
    prompt->setWordWrap(true);
    layout->addWidget(prompt);
    lstApps = named(new QListWidget(this), "lstApps");
    m_apps = ShellOpen::applicationsFor(fileName);
    for (const auto &app : m_apps)
        new QListWidgetItem(app.name, lstApps);
    // Selecting the first row lets Enter start an application at once; with an empty list OK stays
    // disabled.
    if (lstApps->count() > 0)
        lstApps->setCurrentRow(0);
    layout->addWidget(lstApps);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdOK = named(new QPushButton(u"OK"_s, this), "cmdOK");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdOK->setDefault(true);
    cmdOK->setEnabled(lstApps->count() > 0);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &OpenWithChooser::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lstApps, &QListWidget::itemDoubleClicked, this, &OpenWithChooser::cmdOK_Click);
    resize(360, 300);
}

OpenWithChooser::~OpenWithChooser() = default;

// Also runs on a double click. The dialog is accepted even when the start fails, so the caller
// must ask started() rather than rely on the dialog result.
void OpenWithChooser::cmdOK_Click()
{
    const int row = lstApps->currentRow();
    if (row >= 0 && row < m_apps.size())
        m_started = ShellOpen::startWith(m_apps[row], m_fileName);
    accept();
}
