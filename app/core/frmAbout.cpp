/*
 * Builds the About dialog, places its labels and buttons from a design in twips, and answers its
 * clicks. The constructor creates and connects the widgets, then calls Form_Load, which sets the
 * texts before it measures and places them. While the dialog is visible a timer polls the pointer
 * and turns the web address bold under it, and an event filter turns a mouse release on that label
 * into a click. The system-information button looks up a program through GetKeyValue, which maps
 * registry-style key names onto the settings store.
 */
#include "app/core/frmAbout.h"

#include <algorithm>

#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>

#include "app/core/modSubMain.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/OleColor.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

// The size goes through setPointSizeF because callers pass fractions such as 6.75 and 9.75, which
// an integer point size would lose.
QFont fontOf(const QString &family, qreal points, bool bold, bool italic, bool underline = false)
{
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    return f;
}

// The number is in OLE order, with red in the lowest byte: 0x0000C0 is a dark red and 0xFF0000 is
// blue. Only this label's palette changes.
void setTextColor(QLabel *l, quint32 ole)
{
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, OleColor::toQColor(ole));
    l->setPalette(p);
}

} // namespace

frmAbout::frmAbout(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmAbout"_s);
    DialogLayout::makeFixedDialog(this);

    const QFont titleFont = fontOf(u"MS Sans Serif"_s, 18, true, true);
    // The shadow lies under the title, 10 twips up and left, and shows at its edges.
    Label3 = named(new QLabel(this), "Label3");
    Label3->setFont(titleFont);
    setTextColor(Label3, 0x0000C0);
    lblTitle = named(new QLabel(this), "lblTitle");
    lblTitle->setFont(titleFont);
    setTextColor(lblTitle, 0x000000);
    lblTitle->setAlignment(Qt::AlignCenter);
    Label1 = named(new QLabel(u"(TM)"_s, this), "Label1");
    Label1->setFont(fontOf(u"Arial"_s, 6.75, false, false));
    lblVersion = named(new QLabel(this), "lblVersion");
    lblCopyright = named(new QLabel(this), "lblCopyright");
    lblCopyright->setAlignment(Qt::AlignCenter);
    Label2 = named(new QLabel(u"All rights reserved."_s, this), "Label2");
    Label2->setAlignment(Qt::AlignCenter);
    lblWebSiteUrl = named(new QLabel(this), "lblWebSiteUrl");
    lblWebSiteUrl->setFont(fontOf(u"Arial"_s, 9.75, false, false, true));
    setTextColor(lblWebSiteUrl, 0xFF0000);
    lblWebSiteUrl->setCursor(Qt::ArrowCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    lblWebSiteUrl->installEventFilter(this);

    cmdOK = named(new QPushButton(u"OK"_s, this), "cmdOK");
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdContactInfo = named(new QPushButton(u"&Support"_s, this), "cmdContactInfo");
    cmdAttributions = named(new QPushButton(u"&Attributions"_s, this), "cmdAttributions");
    cmdSysInfo = named(new QPushButton(u"System &Info..."_s, this), "cmdSysInfo");
    // A push button in a dialog is auto-default unless told otherwise and would take Enter while
    // it has the focus. With that off, Enter goes to OK.
    for (QPushButton *b : {cmdContactInfo, cmdAttributions, cmdSysInfo})
        b->setAutoDefault(false);

    tmrMouseOver = named(new QTimer(this), "tmrMouseOver");
    // The interval is in milliseconds. The timer is not started here; showEvent does that.
    tmrMouseOver->setInterval(100);

    // Esc rejects the dialog, which closes it as OK does.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdContactInfo, &QPushButton::clicked, this, [this] {
        ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), 1102); });
    });
    connect(cmdAttributions, &QPushButton::clicked, this, [this] {
        ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), 1103); });
    });
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { ignoreErrors([&] { StartSysInfo(); }); });
    // F1 shows the window's own topic, as every window's help key does.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] {
        ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID); });
    });
    connect(tmrMouseOver, &QTimer::timeout, this, [this] { ignoreErrors([&] { tmrMouseOver_Timer(); }); });

    Form_Load();
}

frmAbout::~frmAbout() = default;

// The texts must be set first, because the placing below depends on their sizes. Each label is
// then placed relative to those already measured, so the order of the steps matters.
void frmAbout::Form_Load()
{
    const QString title = SettingsStore::programTitle();
    m_HelpContextID = 1100;
    setWindowTitle(u"About "_s + title);
    lblTitle->setText(title);
    Label3->setText(title);
    lblVersion->setText(u"v%1.%2.%3"_s.arg(PELMORA_VERSION_MAJOR).arg(PELMORA_VERSION_MINOR).arg(PELMORA_VERSION_PATCH));
    lblCopyright->setText(QStringLiteral(PELMORA_COPYRIGHT));
    lblWebSiteUrl->setText(QStringLiteral(PELMORA_WEB_SITE_URL));

    // The design in twips; a text that needs more room than the design gives gets it.
    using namespace DialogLayout;
    placeAutoTw(lblTitle, 300, 180);
    placeAutoTw(Label3, 290, 170);
    Label3->resize(lblTitle->size());
    placeAutoTw(Label1, 0, 180);
    // QRect::right() is the last pixel inside the rectangle, so one is added to start just beyond
    // the title.
    Label1->move(lblTitle->geometry().right() + 1, lblTitle->y());
    placeAutoTw(lblVersion, 0, 0);
    lblVersion->move(Label1->geometry().right() + Twips::toPixelsX(120),
                     lblTitle->geometry().bottom() - lblVersion->height());
    // The text column ends at 4320 twips, or further right when a long title pushes the version
    // label past that. At 15 twips per pixel the minimum is 288 pixels, and the column width, less
    // the 120 twip margin, is 280.
    const int textRight = qMax(Twips::toPixelsX(4320), lblVersion->geometry().right());
    const int column = textRight - Twips::toPixelsX(120);
    for (auto [l, top] : {std::pair{lblCopyright, 1020}, std::pair{Label2, 1290}}) {
        placeTextTw(l, 120, top, Twips::fromPixelsX(column), 255);
    }
    lblWebSiteUrl->adjustSize();
    // Centres the address in the column. An address wider than the column would give a negative
    // offset, so qMax keeps it at the left margin.
    lblWebSiteUrl->move(Twips::toPixelsX(120) + qMax(0, (column - lblWebSiteUrl->width()) / 2),
                        Twips::toPixelsY(1860));
    const double buttonsLeft = Twips::fromPixelsX(qMax(lblCopyright->geometry().right(), textRight) + 1) + 135;
    placeTextTw(cmdOK, buttonsLeft, 180, 1215, 375);
    placeTextTw(cmdContactInfo, buttonsLeft, 660, 1215, 375);
    placeTextTw(cmdAttributions, buttonsLeft, 1080, 1215, 375);
    placeTextTw(cmdSysInfo, buttonsLeft, 2160, 1215, 375);
    // The widest button sets the width of all four, so this has to follow their placing.
    const int buttonsWidth = std::max({cmdOK->width(), cmdContactInfo->width(), cmdAttributions->width(),
                                   cmdSysInfo->width()});
    for (QPushButton *b : {cmdOK, cmdContactInfo, cmdAttributions, cmdSysInfo})
        b->resize(buttonsWidth, b->height());
    Label3->lower();
    fitClient(this, Twips::toPixelsX(5790), Twips::toPixelsY(2715));
}

// The timer runs only between showEvent and hideEvent, so a hidden dialog does no polling.
void frmAbout::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    tmrMouseOver->start();
}

void frmAbout::hideEvent(QHideEvent *e)
{
    tmrMouseOver->stop();
    QDialog::hideEvent(e);
}

// Counts as a click only when the left button is released inside the label, so dragging off before
// letting go cancels it. The event still goes on to the base class.
bool frmAbout::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == lblWebSiteUrl && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(e)->button() == Qt::LeftButton
        && lblWebSiteUrl->rect().contains(static_cast<QMouseEvent *>(e)->position().toPoint()))
        ignoreErrors([&] { lblWebSiteUrl_Click(); });
    return QDialog::eventFilter(watched, e);
}

void frmAbout::tmrMouseOver_Timer()
{
    const bool over = clsUtilityTool::MouseOver(lblWebSiteUrl, this, qint16(qRound(Twips::perPixelX())),
                                                qint16(qRound(Twips::perPixelY())));
    // The bold state of the font doubles as the memory of the last tick; without a change there is
    // nothing to lay out again.
    if (lblWebSiteUrl->font().bold() == over)
        return;
    QFont f = lblWebSiteUrl->font();
    f.setBold(over);
    lblWebSiteUrl->setFont(f);
    // Bold text is wider, so the label is resized to avoid clipping. Its left edge stays where
    // Form_Load put it.
    lblWebSiteUrl->adjustSize();
}

void frmAbout::lblWebSiteUrl_Click()
{
    QDesktopServices::openUrl(QUrl(lblWebSiteUrl->text()));
}

// Tries two places in turn. The first value is a complete program path; the second is a folder to
// which the program name is added. The message appears when neither value is found, the file is
// missing, or the start fails.
void frmAbout::StartSysInfo()
{
    const QString title = SettingsStore::programTitle();
    QString path;
    bool started = false;
    ignoreErrors([&] {
        if (GetKeyValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"_s, u"PATH"_s, path)) {
            started = QProcess::startDetached(path, {});
            path = u"-"_s; // found: the second value is not tried
        }
    });
    ignoreErrors([&] {
        if (path.isEmpty()
            && GetKeyValue(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Microsoft\\Shared Tools Location"_s, u"MSINFO"_s, path)) {
            const QString program = path + u"/MSINFO32.EXE"_s;
            if (QFileInfo(program).isFile())
                started = QProcess::startDetached(program, {});
        }
    });
    if (!started)
        MessageBoxService::msgBox(u"System Information Is Unavailable At This Time"_s, MsgBox::vbOKOnly, title, {}, 0,
                                  this);
}

// Drops a leading SOFTWARE in any case, takes the next part as the application and joins the rest
// with slashes. "SOFTWARE\Microsoft\Shared Tools\MSINFO" gives application "Microsoft" and section
// "Shared Tools/MSINFO". Empty parts from doubled backslashes are skipped, and a key with nothing
// after SOFTWARE returns false.
bool frmAbout::GetKeyValue(qint32 KeyRoot, const QString &KeyName, const QString &SubKeyRef, QString &KeyVal)
{
    KeyVal.clear();
    QStringList parts = KeyName.split(u'\\', Qt::SkipEmptyParts);
    if (!parts.isEmpty() && parts.first().compare(u"SOFTWARE"_s, Qt::CaseInsensitive) == 0)
        parts.removeFirst();
    if (parts.isEmpty() || SubKeyRef.isEmpty())
        return false;
    const QString appName = parts.takeFirst();
    const QString section = parts.join(u'/');
    const auto scope = KeyRoot == HKEY_LOCAL_MACHINE ? SettingsStore::Scope::Machine : SettingsStore::Scope::User;
    // Existence is tested apart from the reading, so a stored empty text returns true while a
    // missing value returns false.
    if (!SettingsStore::hasSetting(appName, section, SubKeyRef, scope))
        return false;
    KeyVal = SettingsStore::getSetting(appName, section, SubKeyRef, {}, scope);
    return true;
}
