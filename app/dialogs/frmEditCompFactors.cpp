/*
 * Shows a modal table of quality indexes with a luminance and a chrominance factor each, and lets
 * the user edit the factors through one borderless text box laid over the clicked cell. A press in
 * the list picks the cell and works out the box's place, the release shows the box, and typing is
 * mirrored into the cell. The cells therefore hold the pending values; the options' own factor
 * table takes them when Ok runs ApplyFactorList. Ok must do that before accept(), because done()
 * ends in Form_Unload, which drops the pointer to the table. Most steps run inside ignoreErrors,
 * so a step that throws is abandoned and the dialog goes on.
 */
#include "app/dialogs/frmEditCompFactors.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <qdrawutil.h>

#include "app/core/FocusValidator.h"
#include "app/core/NumberFormat.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/model/clsCompFactors.h"
#include "app/model/modEditCompFactors.h"
#include "filedialogs/DialogLayout.h"
#include "platform/MessageBoxService.h"
#include "platform/StepRunner.h"
#include "platform/SystemBeep.h"
#include "platform/Twips.h"
#include "tools/KeyFilters.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogLayout::placeTextTw;
using DialogLayout::placeTw;

namespace {

// The values are the table's column numbers, and LoadFactorList fills its texts in the same order,
// so changing one means changing the other.
enum Column { colQI = 0, colLF = 1, colCF = 2 };

// Shared by the cells, the mirrored text and the range check, so that a factor is written alike in
// all three.
const QString factorFormat = u"000"_s;

QString formatFactor(qint32 v)
{
    return NumberFormat::format(v, factorFormat);
}

// The cell mirrors the box as the number would be written; a text that is no number stays as typed.
QString mirroredText(const QString &text)
{
    // The text is read with the default locale, as ApplyFactorList reads it later. An empty box is
    // no number, so it leaves the cell empty.
    bool ok = false;
    const double v = QLocale().toDouble(text, &ok);
    if (!ok)
        return text;
    try {
        return NumberFormat::format(v, factorFormat);
    } catch (...) {
        return text;
    }
}

// Copies both factors for each index, the upper bound included. The bounds come from the source,
// so the target must cover the same indexes.
void copyTable(const clsCompFactors &from, clsCompFactors &to)
{
    for (qint16 i = from.LowBound(); i <= from.UpBound(); ++i) {
        to.setLumFactor(i, from.LumFactor(i));
        to.setChromFactor(i, from.ChromFactor(i));
    }
}

} // namespace

// Builds the controls at their design positions, widens them to fit the font, then wires the
// signals. Form_Load comes last because it needs the finished widgets and the column widths
// measured here.
frmEditCompFactors::frmEditCompFactors(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmEditCompFactors"_s);
    setWindowTitle(u"Edit Compression Factors"_s);
    setModal(true);
    setFixedSize(Twips::toPixels(QRectF(0, 0, 5010, 4545)).size());

    // This frame is never shown; it holds the rectangle that Form_Load stores and paintEvent
    // draws.
    Shape1 = named(new QFrame(this), "Shape1");
    placeTw(Shape1, 90, 120, 3735, 4335);
    Shape1->hide();

    ListView1 = named(new QTableWidget(this), "ListView1");
    placeTw(ListView1, 210, 480, 3495, 3855);

    QFont bold = font();
    bold.setBold(true);
    lblQualIndex = named(new QLabel(u"Index"_s, this), "lblQualIndex");
    lblLumFactor = named(new QLabel(u"Lum Factor"_s, this), "lblLumFactor");
    lblChromFactor = named(new QLabel(u"Chrom Factor"_s, this), "lblChromFactor");
    // Just the vertical position is set here. The horizontal one depends on the list's columns,
    // which Form_Load creates.
    for (QLabel *l : {lblQualIndex, lblLumFactor, lblChromFactor}) {
        l->setFont(bold);
        l->adjustSize();
        l->move(l->x(), Twips::toPixelsY(240));
    }
    // Each heading sits inside its column with a gap to the next: in a font wider than the designer's
    // the columns grow, and the list, its frame, the buttons and the window with them.
    const int gap = Twips::toPixelsX(120);
    m_IndexWidth = std::max(Twips::toPixelsX(550), lblQualIndex->width() + gap);
    // The design splits what is left of the list's 3495 twips between two equal columns: 2595 / 2
    // is 1297.5, which nearbyint takes to the even 1298. Both columns get the width of the wider
    // heading.
    m_FactorWidth = std::max(Twips::toPixelsX(std::nearbyint((3495.0 - 900) / 2)),
                             std::max(lblLumFactor->width(), lblChromFactor->width()) + gap);
    // The vertical bar is always on and the horizontal one always off, so the bar's width must be
    // counted or part of the last column would be out of reach. Some styles also leave a gap
    // between the frame and the bar.
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1->verticalScrollBar())
                          + (style()->styleHint(QStyle::SH_ScrollView_FrameOnlyAroundContents, nullptr, ListView1)
                                 ? style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarSpacing, nullptr, ListView1)
                                 : 0);
    // How many pixels the columns, frame and bar need beyond the list's present width. If they
    // need 250 and the list has 233, everything grows by 17; a negative result changes nothing.
    const int wider = m_IndexWidth + 2 * m_FactorWidth + 2 * ListView1->frameWidth() + scrollBar - ListView1->width();
    if (wider > 0) {
        ListView1->resize(ListView1->width() + wider, ListView1->height());
        Shape1->resize(Shape1->width() + wider, Shape1->height());
        setFixedSize(width() + wider, height());
    }

    txtEdit = named(new QLineEdit(u"0"_s, this), "txtEdit");
    txtEdit->setFrame(false);
    txtEdit->setAlignment(Qt::AlignCenter);
    txtEdit->setMaxLength(3);
    txtEdit->hide();

    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdReset = named(new QPushButton(u"Reset"_s, this), "cmdReset");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    const double buttonTops[] = {120, 600, 1320, 1800};
    QPushButton *buttons[] = {cmdOk, cmdCancel, cmdReset, cmdHelp};
    int right = width();
    for (int i = 0; i < 4; ++i) {
        // Push buttons in a QDialog are auto-default, so Enter in the edit box could otherwise
        // click one of them.
        buttons[i]->setAutoDefault(false);
        placeTextTw(buttons[i], 3960, buttonTops[i], 975, 375);
        buttons[i]->move(buttons[i]->x() + std::max(0, wider), buttons[i]->y());
        // QRect::right() is one less than the true edge, hence the 1. By design a button ends at
        // 3960 + 975 = 4935 twips, and the margin of 75 gives the window's 5010.
        right = std::max(right, buttons[i]->geometry().right() + 1 + Twips::toPixelsX(75));
    }
    // The buttons are wider than designed when their captions need it; the window gives them room.
    setFixedSize(right, height());

    m_validator = new FocusValidator(this);
    // Cancel and Help must stay usable while the box holds a bad number, so moving to them skips
    // the check.
    for (QWidget *w : {static_cast<QWidget *>(cmdCancel), static_cast<QWidget *>(cmdHelp)})
        FocusValidator::setCausesValidation(w, false);
    // Leaving the box runs the check with bQuiet false, unlike the check on each change of text.
    m_validator->watch(txtEdit, [this] { return EditTextIsValid(false); });
    KeyFilter::install(txtEdit, KeyFilter::NumericNotNegative);
    txtEdit->installEventFilter(this);

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { cmdHelp_Click(); });
    connect(txtEdit, &QLineEdit::textChanged, this, [this](const QString &t) { txtEdit_Change(t); });
    // The factors are stored first: accept() leads to done() and Form_Unload, after which
    // ApplyFactorList finds no table and returns.
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        ApplyFactorList();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdReset, &QPushButton::clicked, this, [this] { cmdReset_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { cmdHelp_Click(); });

    Form_Load();
}

frmEditCompFactors::~frmEditCompFactors()
{
    Form_Unload();
}

void frmEditCompFactors::Form_Load()
{
    m_HelpContextID = 1700;
    // Taken after the constructor has widened the frame, so the drawn border fits the final list.
    m_FrameRect = Shape1->geometry();
    // Points at the table owned by the options; nothing here deletes it.
    ignoreErrors([&] { m_Factors = &gApp->clsOptions().CompFactors(); });
    QPalette p = txtEdit->palette();
    // The box takes the window's colour as its normal background, the same one EditTextIsValid
    // restores after a valid entry.
    p.setColor(QPalette::Base, palette().color(QPalette::Window));
    txtEdit->setPalette(p);
    ignoreErrors([&] {
        modEditCompFactors::HookFactorList(ListView1, this);
        // The scroll bar is a widget of its own here; the list's hook must see its presses too.
        ListView1->verticalScrollBar()->installEventFilter(this);
        // A press on the bar would otherwise hand the focus to the list and validate loudly; the bar
        // takes it itself, validates nothing, and gives it back to a box it refuses to scroll from.
        ListView1->verticalScrollBar()->setFocusPolicy(Qt::ClickFocus);
        FocusValidator::setCausesValidation(ListView1->verticalScrollBar(), false);
    });
    ignoreErrors([&] {
        ListView1->setColumnCount(3);
        ListView1->horizontalHeader()->hide();
        ListView1->verticalHeader()->hide();
        ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
        ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
        ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
        ListView1->setShowGrid(false);
        ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        ListView1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        ListView1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
        // Selection stays visible while the list has no focus.
        QPalette p = ListView1->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
        ListView1->setPalette(p);
        ListView1->setColumnWidth(colQI, m_IndexWidth);
        ListView1->setColumnWidth(colLF, m_FactorWidth);
        ListView1->setColumnWidth(colCF, m_FactorWidth);
        // The list lays its viewport out when it is first shown: inside its frame, no header shown.
        const int left = ListView1->x() + ListView1->frameWidth();
        lblQualIndex->move(left + ListView1->columnViewportPosition(colQI), lblQualIndex->y());
        for (auto [label, col] : {std::pair{lblLumFactor, colLF}, std::pair{lblChromFactor, colCF}})
            label->move(left + ListView1->columnViewportPosition(col) + (ListView1->columnWidth(col) - label->width()) / 2,
                        label->y());
    });
    // The user's factors are fetched before the list is filled, since the cells get a copy of the
    // values as they are at that moment.
    ignoreErrors([&] {
        QString path = u"-1"_s;
        m_Factors->GetUserCompFactors(path, true);
    });
    ignoreErrors([&] { LoadFactorList(*m_Factors); });
}

// Called from done() and again from the destructor; the flag turns the second call into a no-op.
// Nothing sets the hook or the table pointer again, so one object serves one showing.
void frmEditCompFactors::Form_Unload()
{
    if (m_Unloaded)
        return;
    m_Unloaded = true;
    m_Factors = nullptr;
    ListView1->verticalScrollBar()->removeEventFilter(this);
    ignoreErrors([] { modEditCompFactors::UnhookFactorList(); });
}

// Replaces all rows with the given table's values, which may be the live table or the temporary
// one made by a reset. Row numbers equal quality indexes, which ApplyFactorList relies on.
void frmEditCompFactors::LoadFactorList(const clsCompFactors &table)
{
    m_ListFilled = false;
    // clearContents deletes the items, so the pointer to the edited cell has to go first.
    m_EditCell = nullptr;
    m_SelectedRow = -1;
    ListView1->clearContents();
    ListView1->setRowCount(0);
    // The upper bound is itself an index and rows start at 0, so a bound of 100 gives 101 rows.
    const int rows = table.UpBound() + 1;
    ListView1->setRowCount(rows);
    for (qint16 i = 0; i < rows; ++i) {
        const QString texts[] = {formatFactor(i), formatFactor(table.LumFactor(i)), formatFactor(table.ChromFactor(i))};
        for (int c = 0; c < 3; ++c) {
            auto *item = new QTableWidgetItem(texts[c]);
            item->setTextAlignment(c == colQI ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
            // The table widget takes ownership of the item.
            ListView1->setItem(i, c, item);
        }
    }
    ListView1->viewport()->update();
    if (ListView1->rowCount() > 0) {
        m_ListFilled = true;
        ListView1->selectRow(0);
        m_SelectedRow = 0;
    }
}

// Returns true when Ok stored at least one different factor; Cancel, or Ok without a difference,
// gives false.
bool frmEditCompFactors::ShowDialog()
{
    m_Changed = false;
    exec();
    return m_Changed;
}

// bQuiet goes to ValidateRange alone; the beeps and the background colour follow the result in
// both modes.
bool frmEditCompFactors::EditTextIsValid(bool bQuiet)
{
    const bool valid = modSubMain::ValidateRange(QVariant(txtEdit->text()), CompFactorMin_ops, CompFactorMax_ops,
                                                 QString(), windowTitle(), factorFormat, bQuiet);
    QPalette p = txtEdit->palette();
    if (valid) {
        p.setColor(QPalette::Base, palette().color(QPalette::Window));
    } else {
        SystemBeep::beep();
        SystemBeep::beep();
        p.setColor(QPalette::Base, QColor(InvalidColor));
    }
    txtEdit->setPalette(p);
    return valid;
}

void frmEditCompFactors::txtEdit_Change(const QString &text)
{
    // Set while ListView1_MouseUp loads the box, so that filling it from a cell neither rewrites
    // that cell nor runs the check.
    if (m_SuppressChange)
        return;
    ignoreErrors([&] {
        if (m_EditCell)
            m_EditCell->setText(mirroredText(text));
    });
    ignoreErrors([&] { EditTextIsValid(true); });
}

// Chooses the cell and computes the box's rectangle, but leaves showing it to ListView1_MouseUp. A
// press below the last row or on the index column leaves m_EditPending false, and the release then
// hides the box.
void frmEditCompFactors::ListView1_MouseDown(const QPoint &pos)
{
    if (!m_ListFilled || ListView1->rowCount() == 0)
        return;
    // Any point across the row finds it, as a hit at the first column would.
    const int row = ListView1->rowAt(pos.y());
    m_EditPending = false;
    if (row < 0)
        return;
    // Selecting can scroll a partly visible row into view, so it comes before the row's position
    // is read below.
    ListView1->selectRow(row);
    m_SelectedRow = row;
    const int col = ListView1->columnAt(pos.x());
    if (col != colLF && col != colCF)
        return;
    m_EditCell = ListView1->item(row, col);
    // The box is a child of the dialog, not of the list, so viewport positions are shifted by the
    // list's and the viewport's offsets.
    const QPoint origin = ListView1->pos() + ListView1->viewport()->pos();
    // The design's 75 and 60 twips of inset; the box keeps the row's height so its text is not cut.
    const int inset = Twips::toPixelsX(75);
    m_EditRect = QRect(origin.x() + ListView1->columnViewportPosition(col) + inset,
                       origin.y() + ListView1->rowViewportPosition(row) + 1, ListView1->columnWidth(col) - inset,
                       ListView1->rowHeight(row) - 2);
    m_EditPending = true;
}

void frmEditCompFactors::ListView1_MouseUp()
{
    if (!m_ListFilled)
        return;
    if (m_EditPending && m_EditCell) {
        m_SuppressChange = true;
        txtEdit->setText(m_EditCell->text());
        txtEdit->setGeometry(m_EditRect);
        txtEdit->show();
        txtEdit->raise();
        txtEdit->setFocus(Qt::MouseFocusReason);
        clsUtilityTool::SelectText(txtEdit);
    } else {
        txtEdit->hide();
    }
    m_SuppressChange = false;
}

// The focus moves first: hiding a widget that has it makes Qt pass it to the next widget in the
// tab order.
void frmEditCompFactors::hideEditBox()
{
    ListView1->setFocus(Qt::OtherFocusReason);
    txtEdit->hide();
}

// Decides whether a wheel turn or a press on the scroll bar may reach the list while the box is
// open. The box does not move with the rows, so it is hidden before scrolling; with an invalid
// number the event is swallowed and the box keeps the focus.
bool frmEditCompFactors::FactorListWndProc(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    const bool scrolls = event->type() == QEvent::Wheel
        || (watched == ListView1->verticalScrollBar() && event->type() == QEvent::MouseButtonPress);
    if (!scrolls || modEditCompFactors::HookedEditor() != this || !txtEdit->isVisible())
        return false;
    // Starts as true, so a check that throws lets the list scroll.
    bool valid = true;
    ignoreErrors([&] { valid = EditTextIsValid(true); });
    if (!valid) {
        txtEdit->setFocus(Qt::OtherFocusReason);
        return true;
    }
    ignoreErrors([&] { hideEditBox(); });
    return false;
}

bool frmEditCompFactors::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtEdit) {
        if (event->type() == QEvent::FocusOut) {
            // A refused leave brings the focus straight back; only a real leave hides the box.
            QTimer::singleShot(0, this, [this] {
                if (!txtEdit->hasFocus() && m_validator->pending() != txtEdit)
                    txtEdit->hide();
            });
        }
        // The box's own events are observed here and still reach it.
        return false;
    }
    if (FactorListWndProc(watched, event))
        return true;
    if (watched == ListView1->viewport()) {
        // Qt delivers the second press of a quick pair as a double-click event, so both types must
        // pick the cell.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
            ignoreErrors([&] { ListView1_MouseDown(pos); });
        } else if (event->type() == QEvent::MouseButtonRelease) {
            // After the list has handled the release, so the box keeps the focus.
            QTimer::singleShot(0, this, [this] { ignoreErrors([&] { ListView1_MouseUp(); }); });
        }
    }
    return false;
}

void frmEditCompFactors::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    QPainter painter(this);
    // Draws a sunken border one pixel wide in place of the hidden frame.
    qDrawShadeRect(&painter, m_FrameRect, palette(), true, 1);
}

void frmEditCompFactors::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Show events can come more than once; the messages below are asked for on the first one.
    if (m_Activated)
        return;
    m_Activated = true;
    // After the window is up, so the message stands in front of it.
    QTimer::singleShot(0, this, [this] {
        ignoreErrors([&] {
            // Form_Unload clears the pointer, so a timer that fires after the dialog has ended
            // does nothing.
            if (m_Factors)
                m_Factors->DisplayCompFactErrs(nullptr, false);
        });
    });
}

// Accepting, rejecting and closing the window all end here, which makes it the common place to
// unhook the list.
void frmEditCompFactors::done(int r)
{
    QDialog::done(r);
    Form_Unload();
}

void frmEditCompFactors::cmdReset_Click()
{
    const qint32 answer = MessageBoxService::msgBox(
        u"This will reset the compression factors\r\nto their original default values.\r\n\r\n"
        u"Are you sure you want to continue?"_s,
        MsgBox::vbYesNo | MsgBox::vbExclamation | MsgBox::vbDefaultButton1, windowTitle(), {}, 0, this);
    if (answer != MsgBox::vbYes)
        return;
    ignoreErrors([&] {
        // The defaults go into a temporary table and from there into the cells. The live table
        // stays as it was, so Cancel after a reset still discards it.
        clsCompFactors defaults(gApp->clsOptions().Preferences().get());
        // Filling the built-in table also records it as not custom; that is for "Ok" to decide.
        const bool wasCustom = defaults.CompFactorsAreCustom();
        defaults.GetDefCompFactors();
        defaults.setCompFactorsAreCustom(wasCustom);
        txtEdit->hide();
        LoadFactorList(defaults);
    });
}

// Compares each cell with a copy of the live table and writes the copy back once all rows are
// read, so an exception during the loop leaves the live table untouched.
void frmEditCompFactors::ApplyFactorList()
{
    if (!m_Factors)
        return;
    try {
        clsCompFactors edited(gApp->clsOptions().Preferences().get());
        copyTable(*m_Factors, edited);
        bool changed = false;
        for (int row = 0; row < ListView1->rowCount(); ++row) {
            const qint16 index = qint16(row);
            for (int col : {colLF, colCF}) {
                const QString text = ListView1->item(row, col)->text();
                // A cell that fails the range check is skipped without a message and its factor
                // keeps the old value.
                if (!modSubMain::ValidateRange(QVariant(text), CompFactorMin_ops, CompFactorMax_ops, QString(),
                                               windowTitle(), factorFormat, true))
                    continue;
                // The comparison is between numbers, not texts, so a cell showing "012" does not
                // count as a change from 12.
                const qint16 v = qint16(std::lround(QLocale().toDouble(text)));
                const qint16 old = col == colLF ? edited.LumFactor(index) : edited.ChromFactor(index);
                if (v == old)
                    continue;
                if (col == colLF)
                    edited.setLumFactor(index, v);
                else
                    edited.setChromFactor(index, v);
                changed = true;
            }
        }
        if (!changed)
            return;
        // The new values must be in the live table before its own save method is called.
        copyTable(edited, *m_Factors);
        m_Changed = true;
        m_Factors->SaveUserCompFactors(false);
    } catch (...) {
        // A throw at any step, the save included, makes ShowDialog return false.
        m_Changed = false;
    }
}

void frmEditCompFactors::cmdHelp_Click()
{
    ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID); });
}
