/*
 * Lets the user choose what is printed and how, and writes the choices into a clsPrintDialog.
 * ShowDialog runs the whole cycle: Form_Load fills the controls from that object, the modal loop
 * runs, cmdPrint_Click checks the image range and stores the controls back, and the printer is
 * then updated. The two set-up buttons act on the same object at once, so what they change stays
 * even when this dialog is cancelled. The button handlers rely on m_clsPrintDlg, which ShowDialog
 * sets before the loop and clears after it.
 */
#include "app/dialogs/printing/frmPrintDialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>

#include "app/core/FocusValidator.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/printing/CurrentPrinter.h"
#include "app/dialogs/printing/clsPrintDialog.h"
#include "platform/Conversions.h"
#include "platform/HelpService.h"
#include "platform/MessageBoxService.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "tools/KeyFilters.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"
#include "visitools/clsVisiUtilityTool.h"

using namespace Qt::StringLiterals;

namespace {

// Returns its argument, as at() and indexed() do, so that creating, naming and placing a control
// fit in one expression.
template <typename W> W *named(W *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

// Places the control at its position in twips.
template <typename W> W *at(W *w, int left, int top, int width = -1, int height = -1)
{
    w->move(Twips::toPixelsX(left), Twips::toPixelsY(top));
    // Without a width the control takes the size of its content, as the labels do; a height counts
    // only together with a width.
    if (width < 0) {
        w->adjustSize();
    } else {
        // A caption wider in this font than in the designer's keeps its whole text.
        const bool caption = qobject_cast<QAbstractButton *>(w) && !qobject_cast<QPushButton *>(w);
        const int pixels = Twips::toPixelsX(width);
        w->resize(caption ? std::max(pixels, w->sizeHint().width()) : pixels, Twips::toPixelsY(height));
    }
    return w;
}

template <typename W> W *indexed(W *w, const QString &name, int index)
{
    named(w, name + u"_"_s + QString::number(index));
    w->setProperty("Index", index);
    return w;
}

// A QList of a derived pointer type does not convert to QObjectList, so the pointers are copied.
// The controls stay owned by their parents.
QObjectList objects(const auto &list)
{
    QObjectList out;
    for (auto *o : list)
        out << o;
    return out;
}

// An index outside the group leaves its choice.
void selectOption(const QList<QRadioButton *> &group, qint32 index)
{
    if (index >= 0 && index < group.size())
        group[index]->setChecked(true);
}

// Whole numbers only: a range of images knows no fractions.
bool isWholeNumber(const QString &text)
{
    // Spaces around the number are allowed; a sign, a decimal point or an empty text is not. " 7 "
    // passes, "2.5" and "-3" fail.
    const QString t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

frmPrintDialog::frmPrintDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(u"Print Dialog"_s);
    // The designer's captions fit at this size.
    QFont dialogFont = font();
    // Set before the controls are created, since they inherit the font and at() measures their
    // captions with it.
    dialogFont.setPointSizeF(8);
    setFont(dialogFont);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowContextHelpButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(Twips::toPixelsX(4515), Twips::toPixelsY(4665));

    fraAlignment = at(named(new QGroupBox(u"Image Alignment"_s, this), u"fraAlignment"_s), 80, 120, 3255, 855);
    chkCenterImage = at(named(new QCheckBox(u"Center Image On Page"_s, fraAlignment), u"chkCenterImage"_s), 120, 360, 2415, 255);

    // Radio buttons exclude each other within one parent, so each set needs a frame of its own; in
    // a shared one, choosing a range would clear the header choice.
    fraRange = at(named(new QGroupBox(u"Print Range"_s, this), u"fraRange"_s), 80, 1080, 3255, 1455);
    const char16_t *ranges[] = {u"Current Image Only", u"All Images in Batch", u"Images"};
    const int rangeTops[] = {340, 640, 940}, rangeWidths[] = {2295, 2175, 975};
    for (int i = 0; i < 3; ++i)
        optPrintRange << at(indexed(new QRadioButton(QString::fromUtf16(ranges[i]), fraRange), u"optPrintRange"_s, i), 120,
                            rangeTops[i], rangeWidths[i], 250);
    lblFrom = at(named(new QLabel(u"From:"_s, fraRange), u"lblFrom"_s), 1095, 968);
    txtFrom = at(named(new QLineEdit(fraRange), u"txtFrom"_s), 1560, 930, 495, 270);
    txtFrom->setAccessibleName(u"From"_s);
    lblTo = at(named(new QLabel(u"to"_s, fraRange), u"lblTo"_s), 2160, 968);
    txtTo = at(named(new QLineEdit(fraRange), u"txtTo"_s), 2400, 930, 495, 270);
    txtTo->setAccessibleName(u"To"_s);
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    for (QLineEdit *box : {txtFrom, txtTo}) {
        box->setFont(small);
        box->setAutoFillBackground(true);
        KeyFilter::install(box, KeyFilter::NumericNotNegative);
    }

    fraPageText = at(named(new QGroupBox(u"Page Header"_s, this), u"fraPageText"_s), 80, 2640, 3255, 1935);
    optPageText << at(indexed(new QRadioButton(u"Do Not Show Page Header"_s, fraPageText), u"optPageText"_s, 0), 120, 340, 2775, 250);
    optPageText << at(indexed(new QRadioButton(u"Show Page Header"_s, fraPageText), u"optPageText"_s, 1), 120, 640, 2775, 250);
    // The position in this list is also the part's bit in PageTextFlg, from 1 for the input file
    // name to 16 for time and date. Reordering the captions alone would give stored flags another
    // meaning.
    const char16_t *parts[] = {u"Input FileName", u"Output FileName", u"File Size", u"Image Size", u"Time && Date"};
    const int partPlaces[][3] = {{360, 960, 1575}, {360, 1240, 1575}, {1920, 960, 1215}, {1920, 1240, 1215}, {360, 1520, 1215}};
    for (int i = 0; i < 5; ++i) {
        // A doubled ampersand shows one.
        chkPageText << at(indexed(new QCheckBox(QString::fromUtf16(parts[i]), fraPageText), u"chkPageText"_s, i), partPlaces[i][0],
                          partPlaces[i][1], partPlaces[i][2], 250);
    }

    // The second column stays clear of the first's captions.
    for (int i : {2, 3})
        chkPageText[i]->move(std::max(chkPageText[i]->x(), chkPageText[i - 2]->geometry().right() + 4), chkPageText[i]->y());

    fraPrinterZoom = at(named(new QGroupBox(u"Printer Zoom"_s, this), u"fraPrinterZoom"_s), 240, 2880, 3135, 1095);
    // The frame stays hidden, yet Form_Load still fills its controls and cmdPrint_Click still
    // reads them.
    fraPrinterZoom->setVisible(false);
    optPrinterZoom << at(indexed(new QRadioButton(u"Shrink To Fit"_s, fraPrinterZoom), u"optPrinterZoom"_s, 0), 120, 300, 2000, 250);
    optPrinterZoom << at(indexed(new QRadioButton(u"Actual Size"_s, fraPrinterZoom), u"optPrinterZoom"_s, 1), 120, 600, 2000, 250);
    chkFirstPageOnly = at(named(new QCheckBox(u"1st Page Only"_s, fraPrinterZoom), u"chkFirstPageOnly"_s), 360, 840, 2000, 250);

    cmdPrint = at(named(new QPushButton(u"Print"_s, this), u"cmdPrint"_s), 3415, 240, 1025, 375);
    cmdCancel = at(named(new QPushButton(u"Cancel"_s, this), u"cmdCancel"_s), 3415, 720, 1025, 375);
    cmdPrinterSetup = at(named(new QPushButton(u"Print &Setup"_s, this), u"cmdPrinterSetup"_s), 3415, 1200, 1025, 375);
    cmdHelp = at(named(new QPushButton(u"&Help"_s, this), u"cmdHelp"_s), 3415, 1920, 1025, 375);
    cmdPageSetup = at(named(new QPushButton(u"P&age Setup"_s, this), u"cmdPageSetup"_s), 3415, 4080, 1025, 375);

    // Moved clear of the first column, the second column can run past the frame in a wider font:
    // the frames, the buttons beside them and the window grow by what it lacks.
    const int overflow = std::max(chkPageText[2]->geometry().right(), chkPageText[3]->geometry().right()) + 6
                         - fraPageText->width();
    // The 6 keeps a gap before the frame's right edge. A column ending at 230 in a frame 217 wide
    // gives 230 + 6 - 217 = 19 pixels to add; zero or less means that it fits.
    if (overflow > 0) {
        for (QWidget *frame : {static_cast<QWidget *>(fraAlignment), static_cast<QWidget *>(fraRange),
                               static_cast<QWidget *>(fraPageText)})
            frame->resize(frame->width() + overflow, frame->height());
        for (QPushButton *b : {cmdPrint, cmdCancel, cmdPrinterSetup, cmdHelp, cmdPageSetup})
            b->move(b->x() + overflow, b->y());
        setFixedSize(width() + overflow, height());
    }
    // The default button also answers Enter in a text box, without the focus leaving that box.
    cmdPrint->setDefault(true);
    // The design-time choices, kept when the stored ones are out of range.
    optPageText[0]->setChecked(true);
    optPrinterZoom[0]->setChecked(true);

    m_validator = new FocusValidator(this);
    // Cancel is set not to cause validation, so that a wrong number need not be corrected just to
    // leave the dialog.
    FocusValidator::setCausesValidation(cmdCancel, false);
    m_validator->watch(txtFrom, [this] { return ValidateBox(txtFrom); });
    m_validator->watch(txtTo, [this] { return ValidateBox(txtTo); });

    connect(cmdPrint, &QPushButton::clicked, this, &frmPrintDialog::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdPrinterSetup, &QPushButton::clicked, this, &frmPrintDialog::cmdPrinterSetup_Click);
    connect(cmdPageSetup, &QPushButton::clicked, this, &frmPrintDialog::cmdPageSetup_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPrintDialog::cmdHelp_Click);
    // setChecked does not send clicked, so Form_Load has to call the three enabling methods itself
    // after it has selected the options.
    for (QRadioButton *o : optPageText)
        connect(o, &QRadioButton::clicked, this, &frmPrintDialog::EnablePageTextChecks);
    for (QRadioButton *o : optPrintRange)
        connect(o, &QRadioButton::clicked, this, &frmPrintDialog::EnableRangeBoxes);
    for (QRadioButton *o : optPrinterZoom)
        connect(o, &QRadioButton::clicked, this, &frmPrintDialog::EnableFirstPageOnly);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &frmPrintDialog::cmdHelp_Click);
}

frmPrintDialog::~frmPrintDialog() = default;

QString frmPrintDialog::WhatsThisHelpFile()
{
    return modSubMain::HelpFilePath() + u"::/printdialogwhatsthishelp.txt"_s;
}

bool frmPrintDialog::ShowDialog(clsPrintDialog &clsPrintDlg)
{
    m_clsPrintDlg = &clsPrintDlg;
    // Stays true until cmdPrint_Click has stored everything, so Cancel, Escape and the window's
    // close button all count as cancelled.
    m_bCancelled = true;
    Form_Load();
    exec();
    const bool print = !m_bCancelled;
    // Error 484 passes from here to the caller in place of a result. A printer that is not
    // installed raises nothing, so true is returned and the current printer is used.
    if (print)
        clsPrintDlg.UpdatePrinterToSession();
    m_clsPrintDlg = nullptr;
    return print;
}

void frmPrintDialog::Form_Load()
{
    clsPrintDialog &o = *m_clsPrintDlg;
    ignoreErrors([&] { SetHelpIds(); });
    chkCenterImage->setChecked(o.CenterOnPage());
    // These two are both the first texts of the boxes and the limits for ValidateBox. Printing
    // stores the entered range in the same two values: after printing 3 to 5, the next showing
    // allows just 3 to 5 unless the full range is set anew before it.
    m_firstImage = o.FromPage();
    m_lastImage = o.ToPage();
    txtFrom->setText(QString::number(m_firstImage));
    txtTo->setText(QString::number(m_lastImage));
    selectOption(optPrinterZoom, o.PrinterZoomOpt());
    // The dialog opens on the current image; the range choice of an earlier print is not restored.
    optPrintRange[0]->setChecked(true);
    selectOption(optPageText, o.PageTextOpt());
    chkFirstPageOnly->setChecked(o.FirstPageOnly());
    // Bits 0 to 4 belong to the boxes in order: flags of 5 (1 + 4) tick the input file name and
    // the file size. AllFlags_pft has all of these bits set and ticks all five.
    for (int i = 0; i < 5; ++i)
        chkPageText[i]->setChecked(o.PageTextFlg() & (1 << i));
    ignoreErrors([&] { EnablePageTextChecks(); });
    ignoreErrors([&] { EnableFirstPageOnly(); });
    ignoreErrors([&] { EnableRangeBoxes(); });
    ignoreErrors([&] { ShowPrinterInCaption(); });
}

void frmPrintDialog::SetHelpIds()
{
    m_HelpContextID = 3100;
    setProperty("HelpContextID", m_HelpContextID);
    // The ids do not follow the box indexes: time and date, index 4, has 3111, ahead of file size
    // and image size with 3112 and 3113. They cannot be computed from the index.
    const QList<std::pair<QWidget *, qint32>> ids = {
        {chkCenterImage, 3101}, {optPrintRange[0], 3102}, {optPrintRange[1], 3103}, {optPrintRange[2], 3104},
        {txtFrom, 3105},        {txtTo, 3106},            {optPageText[0], 3107},   {optPageText[1], 3108},
        {chkPageText[0], 3109}, {chkPageText[1], 3110},   {chkPageText[4], 3111},   {chkPageText[2], 3112},
        {chkPageText[3], 3113}, {cmdPrint, 3114},         {cmdCancel, 3115},        {cmdPrinterSetup, 3116},
        {cmdHelp, 3117},        {cmdPageSetup, 3118}};
    for (const auto &[w, id] : ids) {
        w->setProperty("WhatsThisHelpID", id);
        w->installEventFilter(this);
    }
}

bool frmPrintDialog::event(QEvent *e)
{
    // A click in What's-This mode on the form itself.
    if (e->type() == QEvent::WhatsThis) {
        HelpService::show({WhatsThisHelpFile(), HelpService::WhatsThis, m_HelpContextID});
        return true;
    }
    return QDialog::event(e);
}

bool frmPrintDialog::eventFilter(QObject *watched, QEvent *e)
{
    // A control with an id shows its own topic. A missing property reads as 0, and the event then
    // goes on to the base class.
    if (e->type() == QEvent::WhatsThis) {
        const qint32 id = watched->property("WhatsThisHelpID").toInt();
        if (id != 0) {
            HelpService::show({WhatsThisHelpFile(), HelpService::WhatsThis, id});
            return true;
        }
    }
    // Answering this query tells Qt that the control has help, so the pointer over it shows the
    // What's-This cursor and not the forbidden one.
    if (e->type() == QEvent::QueryWhatsThis && watched->property("WhatsThisHelpID").toInt() != 0)
        return true;
    return QDialog::eventFilter(watched, e);
}

void frmPrintDialog::ShowPrinterInCaption()
{
    // The current printer starts on the system's default printer (or its first); it has no name only
    // while there is no printer to print on, until a file is chosen in the set-up.
    const CurrentPrinter &current = CurrentPrinter::instance();
    QString name = current.DeviceName();
    if (name.isEmpty())
        name = current.Printers().isEmpty() ? u"no printer installed"_s : u"no printer chosen"_s;
    setWindowTitle(u"Print  ("_s + name + u")"_s);
}

void frmPrintDialog::EnablePageTextChecks()
{
    // The boxes are disabled, not cleared, so their ticks are still saved by cmdPrint_Click and
    // are there when the header is switched on again.
    const bool on = optPageText[1]->isChecked();
    for (QCheckBox *c : chkPageText)
        c->setEnabled(on);
}

void frmPrintDialog::EnableFirstPageOnly()
{
    chkFirstPageOnly->setEnabled(optPrinterZoom[1]->isChecked());
}

void frmPrintDialog::EnableRangeBoxes()
{
    const bool on = optPrintRange[2]->isChecked();
    for (QLineEdit *box : {txtFrom, txtTo}) {
        box->setEnabled(on);
        QPalette p = box->palette();
        // Taken from the dialog's palette, because an earlier call has already replaced the Base
        // colour in the box's own. The colour goes into all three groups, so that a disabled box
        // shows the button colour and an enabled one looks the same in an inactive window.
        const QColor back = palette().color(on ? QPalette::Base : QPalette::Button);
        p.setColor(QPalette::Active, QPalette::Base, back);
        p.setColor(QPalette::Inactive, QPalette::Base, back);
        p.setColor(QPalette::Disabled, QPalette::Base, back);
        box->setPalette(p);
    }
}

bool frmPrintDialog::ValidateBox(QLineEdit *box)
{
    const QString title = box == txtFrom ? u"FromImage"_s : u"ToImage"_s;
    const QString text = box->text();
    // The checks go from general to special and stop at the first failure, so the range test
    // against m_firstImage and m_lastImage sees whole numbers only.
    if (!modSubMain::ValidateNumeric(text, title))
        return false;
    if (!isWholeNumber(text)) {
        MessageBoxService::msgBox(u"Please enter a whole number."_s, MsgBox::vbCritical | MsgBox::vbOKOnly, title);
        return false;
    }
    return modSubMain::ValidateRange(QVariant(text), m_firstImage, m_lastImage, QString(), title, u"-1"_s, false);
}

bool frmPrintDialog::ValidatePageRange()
{
    // Enter can press Print while the focus is still in a box, before leaving it has caused a
    // check, so both boxes are checked here. The focus goes to the one that fails.
    if (!ValidateBox(txtFrom)) {
        txtFrom->setFocus();
        return false;
    }
    if (!ValidateBox(txtTo)) {
        txtTo->setFocus();
        return false;
    }
    // Both texts have passed as whole numbers by now, so toInt can compare them. From 5 to 3 is
    // refused; from 4 to 4 passes and means one image.
    if (txtFrom->text().trimmed().toInt() > txtTo->text().trimmed().toInt()) {
        MessageBoxService::msgBox(u"The first image to print comes after the last one. Please enter the first image "
                                  u"number, then a last one that is not smaller."_s,
                                  MsgBox::vbOKOnly);
        return false;
    }
    return true;
}

void frmPrintDialog::cmdPrint_Click()
{
    try {
        if (!ValidatePageRange())
            return;
        clsPrintDialog &o = *m_clsPrintDlg;
        const auto sel = [](const QList<QRadioButton *> &group) {
            return clsUtilityTool::GetSelOpt(objects(group), true, 0, false);
        };
        o.setPrinterZoomOpt(clsPrintDialog::EPrinterZoomOption_pzo(sel(optPrinterZoom)));
        o.setPrintRangeOpt(clsPrintDialog::EPrintRangeOpt_pro(sel(optPrintRange)));
        // This setter, setPageTextFlg and setCenterOnPage write to the settings at once, the
        // others change the object alone. An error partway does not take back what was stored
        // before it.
        o.setPageTextOpt(clsPrintDialog::EPageTextOpt_pto(sel(optPageText)));
        // Built from the five boxes alone: with all of them ticked the sum is 31, which replaces
        // AllFlags_pft if that was loaded.
        qint32 flags = 0;
        for (int i = 0; i < 5; ++i) {
            if (chkPageText[i]->isChecked())
                flags += 1 << i;
        }
        o.setPageTextFlg(flags);
        o.setFirstPageOnly(chkFirstPageOnly->isChecked());
        o.setFromPage(Conv::toInt16(txtFrom->text().trimmed().toDouble()));
        o.setToPage(Conv::toInt16(txtTo->text().trimmed().toDouble()));
        o.setCenterOnPage(chkCenterImage->isChecked());
        // Cleared last, so that an error above leaves the dialog open and still counting as
        // cancelled.
        m_bCancelled = false;
        accept();
    } catch (const ZxError &e) {
        MessageBoxService::msgBox(e.description() + u" ("_s + QString::number(e.number()) + u")"_s, MsgBox::vbCritical);
    }
}

void frmPrintDialog::showSetupError(qint32 errNo, const QString &title)
{
    const qint32 number = modSubMain::MapPrinterError(errNo, 48);
    qint32 topic = 0;
    // Has to come before the message box, because it fills in the help topic that is passed on
    // there.
    const QString message = modSubMain::ImageErrorMessage(nullptr, number, false, false, {}, &topic);
    qint32 buttons = MsgBox::vbCritical;
    clsVisiUtilityTool::instance().HelpMsgbox(message, buttons, title, modSubMain::HelpFilePath(), topic);
}

void frmPrintDialog::cmdPrinterSetup_Click()
{
    try {
        m_clsPrintDlg->ShowPrinterSetupDialog(this, clsPrintDialog::PD_PRINTSETUP);
    } catch (const ZxError &e) {
        showSetupError(e.number(), u"Print Setup"_s);
    }
    // Runs after an error as well, since UpdatePrinter may have switched the printer before
    // failing on its metrics.
    ShowPrinterInCaption();
}

void frmPrintDialog::cmdPageSetup_Click()
{
    try {
        m_clsPrintDlg->ShowPageSetupDialog(this, true);
    } catch (const ZxError &e) {
        showSetupError(e.number(), u"Page Setup"_s);
    }
    ShowPrinterInCaption();
}

void frmPrintDialog::cmdHelp_Click()
{
    // SetHelpIds gives m_HelpContextID its value, so the form's topic is set once Form_Load has
    // run.
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID);
}
