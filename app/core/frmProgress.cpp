#include "app/core/frmProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>

#include "app/core/BatchLogOpener.h"
#include "app/core/NumberFormat.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/core/abiMainForm.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "filedialogs/DialogLayout.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

const QString okCaption = u"&Ok"_s;

QString savingsText(qint32 kbs)
{
    return u"  (Total Savings: "_s + NumberFormat::format(kbs, u"###,###,###,##0"_s) + u"K)"_s;
}

std::shared_ptr<abiPreferences> preferences()
{
    return gApp ? gApp->clsOptions().Preferences() : nullptr;
}

} // namespace

frmProgress::frmProgress(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmProgress"_s);
    setAttribute(Qt::WA_DeleteOnClose);
    // A fixed border with a title but no control menu, so no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(u"Execution Status:"_s);

    lblStatus = named(new QLabel(this), "lblStatus");
    QFont f = lblStatus->font();
    f.setPointSizeF(9.75);
    lblStatus->setFont(f);
    ProgressBar1 = named(new QProgressBar(this), "ProgressBar1");
    ProgressBar1->setTextVisible(false);
    cmdCancel = named(new QPushButton(u"&Cancel"_s, this), "cmdCancel");
    cmdCancel->setDefault(true);
    cmdLog = named(new QPushButton(u"&Log"_s, this), "cmdLog");
    cmdLog->setAutoDefault(false);
    cmdLog->setEnabled(false);

    using namespace DialogLayout;
    placeTextTw(cmdCancel, 4440, 105, 975, 375);
    placeTextTw(cmdLog, 4440, 600, 975, 375);
    // The label keeps a fixed size, so that a new count repaints it alone and moves nothing.
    placeTextTw(lblStatus, 120, 105, 4215, 300);
    lblStatus->setText(u"Processing Image 00000 of 00000"_s);
    lblStatus->resize(qMax(lblStatus->width(), lblStatus->sizeHint().width()), lblStatus->height());
    lblStatus->clear();
    placeTw(ProgressBar1, 120, 540, 4215, 375);
    keepRightOf(lblStatus, cmdCancel);
    cmdLog->setGeometry(cmdCancel->x(), cmdLog->y(), cmdCancel->width(), cmdLog->height());
    fitClient(this, Twips::toPixelsX(5520), Twips::toPixelsY(1125));

    // F1 shows the window's own topic, as every window's help key does.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID); });
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdCancel_Click(); }); });
    connect(cmdLog, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdLog_Click(); }); });
    m_HelpContextID = 3200;
}

frmProgress::~frmProgress() = default;

void frmProgress::ShowProgress(qint16 iMax, const QString &sCaption)
{
    ignoreErrors([] { QCoreApplication::processEvents(); });
    ignoreErrors([&] {
        m_sCaption = sCaption;
        // Room for the savings the run may add to the caption, so that the window need not grow then.
        setTitle(sCaption, sCaption + savingsText(999999));
    });
    ProgressBar1->setRange(0, qMax<int>(0, iMax));
    ProgressBar1->setValue(0);
    m_iMax = iMax;
    ignoreErrors([&] { UpdateCounter(0); });
}

void frmProgress::StandByMsg(const QString &sMsgText)
{
    lblStatus->setText(sMsgText);
    QCoreApplication::processEvents();
}

void frmProgress::UpdateCounter(qint16 n)
{
    lblStatus->setText(u"Processing Image %1 of %2"_s.arg(n).arg(m_iMax));
    ProgressBar1->setValue(qBound(ProgressBar1->minimum(), int(n), ProgressBar1->maximum()));
    QCoreApplication::processEvents();
}

void frmProgress::Progress(qint16 count, qint32 &lTotalSavingsInKbs, bool &Cancel, bool bShowSavings)
{
    if (m_unloading)
        return;
    UpdateCounter(count);
    if (m_bCancel) {
        Cancel = true;
        unload(false);
        return;
    }
    if (bShowSavings) {
        const QString title = m_sCaption + savingsText(lTotalSavingsInKbs);
        if (title != windowTitle())
            setTitle(title, title);
    }
    if (count >= m_iMax) {
        cmdCancel->setText(okCaption);
        const auto prefs = preferences();
        cmdLog->setEnabled(prefs && prefs->EnableBatchLogging());
    }
}

// The window grows, never shrinks, to show the whole title in the title bar; the buttons keep to its
// right edge, the text and the bar take the width, and a shown window keeps its centre.
void frmProgress::setTitle(const QString &title, const QString &roomFor)
{
    setWindowTitle(title);
    const int grow = DialogLayout::widthForTitle(roomFor) - width();
    if (grow <= 0)
        return;
    for (QWidget *w : {static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdLog)})
        w->move(w->x() + grow, w->y());
    for (QWidget *w : {static_cast<QWidget *>(lblStatus), static_cast<QWidget *>(ProgressBar1)})
        w->resize(w->width() + grow, w->height());
    setFixedSize(width() + grow, height());
    if (isVisible())
        move(x() - grow / 2, y());
}

void frmProgress::CloseFromOwner()
{
    unload(true);
}

bool frmProgress::isComplete() const
{
    return cmdCancel->text().compare(okCaption, Qt::CaseInsensitive) == 0;
}

void frmProgress::cmdCancel_Click()
{
    if (isComplete())
        unload(true);
    m_bCancel = true;
}

void frmProgress::cmdLog_Click()
{
    if (const auto prefs = preferences())
        BatchLogOpener::open(prefs->LogFName(), this);
}

void frmProgress::unload(bool bSelectCurrImage)
{
    if (m_unloading)
        return;
    m_unloading = true;
    ignoreErrors([&] {
        setResult(QDialog::Accepted);
        close();
    });
    ignoreErrors([&] {
        if (gApp && gApp->MainForm())
            gApp->MainForm()->RefreshBatchList(bSelectCurrImage);
    });
}

void frmProgress::closeEvent(QCloseEvent *e)
{
    if (m_unloading) {
        e->accept(); // not through QDialog, whose close would reject
        return;
    }
    e->ignore();
    if (isComplete())
        unload(true);
}

void frmProgress::reject()
{
    // Esc: nothing while the run is going; once it is complete it is the "&Ok" button.
    if (isComplete())
        unload(true);
}
