/*
 * Builds the preferences dialog and carries values between its controls and the preferences object
 * obtained from gApp. The constructor creates the tab frames, measures and places them, connects
 * the signals and then loads the stored values. Edits enable Apply; Ok and Apply both run
 * ApplyPreferences, which writes the controls back, saves, and reports whether the data folder
 * choice was accepted, and Ok closes the dialog only if it was. Radio buttons are reached by group
 * name and Index property, so those names tie building, loading and saving together.
 */
#include "app/core/frmPreferences.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/core/FocusValidator.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "filedialogs/DialogLayout.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

// One row of the modem list: the text shown and the speed kept as the item's data, which is what
// gets saved.
struct ModemSpeed
{
    const char *text;
    qint32 bitsPerSecond;
};

// Rows appear in this order, but the setting holds the speed and not the row, so rows can be added
// or moved without changing the meaning of a saved value. Each speed must stay unique, because
// Form_Load finds the row by it: 56000 selects row 6.
const ModemSpeed modemSpeeds[] = {
    {"1.2 Kb", 1200},         {"2.4 Kb", 2400},
    {"9.6 Kb", 9600},         {"14.4 Kb", 14400},
    {"28.8 Kb", 28800},       {"33.6 Kb", 33600},
    {"56 Kb", 56000},         {"ISDN(64 Kb)", 64000},
    {"ISDN(128 Kb)", 128000}, {"T1(1.554 Mb)", 1554000},
    {"Cable Modem (10 Mb)", 10000000}, {"Cable Modem (27 Mb)", 27000000},
};

// The help topics of the tabs, in tab order (the Statusbar and Misc tabs are not in number order).
const qint32 tabTopics[] = {3000, 3001, 3002, 3003, 3005, 3006, 3004};
// The units of optUOM_0 to optUOM_2.
const qint32 uomValues[] = {3, 5, 7};

// The order must match the captions in buildMouseActionTab and the values array in Form_Load,
// since all three are indexed by the same row number.
const char *const actionGroups[] = {"optViewPortScrollAction", "optColorScrollAction", "optCompressScrollAction",
                                    "optTNCompressScrollAction", "optResizingMouseAction"};

// The index must be the frame's position in fraTabs. The frame is a child of the dialog itself,
// not of the border drawn by m_tabClient.
QFrame *newFrame(QWidget *parent, int index)
{
    auto *f = named(new QFrame(parent), qPrintable(u"fraTabs_%1"_s.arg(index)));
    f->setProperty("Index", index);
    return f;
}

} // namespace

QLabel *frmPreferences::heading(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    return l;
}

// The name and index form the object name, so "optUOM" and 1 give "optUOM_1". The Index property
// is what choose compares when it sets the group; the index also serves as the button's id in its
// QButtonGroup.
QRadioButton *frmPreferences::option(QWidget *parent, QButtonGroup *group, const char *name, int index, const QString &text)
{
    auto *b = named(new QRadioButton(text, parent), qPrintable(u"%1_%2"_s.arg(QLatin1String(name)).arg(index)));
    b->setProperty("Index", index);
    group->addButton(b, index);
    return b;
}

// Adds a label with a combo box below it and returns the box empty; Form_Load fills it. The buddy
// link makes the label's Alt key move the focus to the list, and the stretch keeps the list from
// filling the whole row.
QComboBox *frmPreferences::labelledList(QBoxLayout *layout, QWidget *parent, const QString &label, const char *name)
{
    auto *l = new QLabel(label, parent);
    auto *list = named(new QComboBox(parent), name);
    l->setBuddy(list);
    layout->addWidget(l);
    auto *row = new QHBoxLayout;
    row->addWidget(list);
    row->addStretch();
    layout->addLayout(row);
    layout->addSpacing(Twips::toPixelsY(120));
    return list;
}

frmPreferences::frmPreferences(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(u"frmPreferences"_s);
    DialogLayout::makeFixedDialog(this);
    setWindowTitle(u"Preferences"_s);

    // A bare QTabBar only draws the tabs. Showing the right frame is left to LayoutTabFrames and
    // TabStrip1_Click.
    TabStrip1 = named(new QTabBar(this), "TabStrip1");
    TabStrip1->setExpanding(false);
    TabStrip1->setDrawBase(false);
    // The caption order must match fraTabs and tabTopics, because the tab index is used directly
    // in both.
    for (const QString &caption : {u"&UOM"_s, u"&Mouse Action"_s, u"&Colors"_s, u"&Temp Files"_s, u"Data &Folders"_s,
                                   u"&Statusbar"_s, u"&Misc"_s})
        TabStrip1->addTab(caption);
    // Created before the tab frames, so those later siblings lie above it and it serves only as
    // the border behind them.
    m_tabClient = new QFrame(this);
    m_tabClient->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);

    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdApply = named(new QPushButton(u"&Apply"_s, this), "cmdApply");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    cmdOk->setDefault(true);
    for (QPushButton *b : {cmdApply, cmdCancel, cmdHelp})
        b->setAutoDefault(false);
    cmdApply->setEnabled(false);

    // The frames must exist before placeControls can measure them and before the connections below
    // can use their controls.
    buildTabs();
    placeControls();

    m_validator = new FocusValidator(this);
    // These three are marked as not causing validation, so a folder that fails the check need not
    // hold up browsing for another, cancelling or reading help. The casts give the list one
    // element type, as the buttons are of different classes.
    for (QWidget *w : {static_cast<QWidget *>(cmdBrowseForDataFolder), static_cast<QWidget *>(cmdCancel),
                       static_cast<QWidget *>(cmdHelp)})
        FocusValidator::setCausesValidation(w, false);
    m_validator->watch(txtSpecifiedDataFolder, [this] { return ValidateSpecifiedFolder(true); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { ignoreErrors([&] { ShowTabHelp(); }); });

    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { ignoreErrors([&] { ApplyPreferences(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { ignoreErrors([&] { ShowTabHelp(); }); });
    // Connected after the tabs were added, because adding the first tab already changes the
    // current index, and at that point there were no frames to switch.
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { ignoreErrors([&] { TabStrip1_Click(); }); });
    for (int i = 0; i < 2; ++i) {
        // buildColorsTab keeps no pointer to these buttons, so they are found by object name; a
        // renamed button would come back as null here.
        auto *b = findChild<QPushButton *>(u"cmdSelectColor_%1"_s.arg(i));
        connect(b, &QPushButton::clicked, this, [this, i] { ignoreErrors([&] { cmdSelectColor_Click(i); }); });
    }
    connect(chkEnableBatchLogging, &QCheckBox::toggled, this, [this] { ignoreErrors([&] { chkEnableBatchLogging_Click(); }); });
    connectEdits();

    // Runs last, with the signals connected, so loading fires the edit handlers too. Form_Load
    // therefore ends by disabling Apply again.
    Form_Load();
}

frmPreferences::~frmPreferences() = default;

// Position in this list is the tab index; TabStrip1_Click and ShowTabHelp depend on that.
void frmPreferences::buildTabs()
{
    fraTabs = {buildUomTab(),      buildMouseActionTab(), buildColorsTab(), buildTempFilesTab(),
               buildDataFoldersTab(), buildStatusbarTab(), buildMiscTab()};
}

QFrame *frmPreferences::buildUomTab()
{
    QFrame *f = newFrame(this, 0);
    auto *l = new QVBoxLayout(f);
    l->addWidget(heading(u"Unit Of Measure"_s, f));
    auto *group = new QButtonGroup(f);
    // Captions follow the order of uomValues, where the button index is looked up: Inches is index
    // 1 and is saved as 5.
    const QString captions[] = {u"&Pixels"_s, u"&Inches"_s, u"&Centimeters"_s};
    for (int i = 0; i < 3; ++i)
        l->addWidget(option(f, group, "optUOM", i, captions[i]));
    l->addStretch();
    return f;
}

QFrame *frmPreferences::buildMouseActionTab()
{
    QFrame *f = newFrame(this, 1);
    auto *g = new QGridLayout(f);
    g->addWidget(heading(u"Scroll Bar or Mouse Action:"_s, f), 0, 0, 1, 3);
    g->addWidget(new QLabel(u"Perform Action While"_s, f), 1, 1, Qt::AlignHCenter);
    g->addWidget(new QLabel(u"Perform Action After"_s, f), 1, 2, Qt::AlignHCenter);
    g->addWidget(heading(u"Scrolling or Dragging"_s, f), 2, 1, Qt::AlignHCenter);
    g->addWidget(heading(u"Scrolling or Dragging (Faster)"_s, f), 2, 2, Qt::AlignHCenter);
    const QString rows[] = {u"Scrolling Main Image"_s, u"Adjusting Color, Brightness, or Contrast"_s,
                            u"Compressing Main Image"_s, u"Compressing ThumbNail "_s,
                            u"Cropping and Resizing Main Image"_s};
    // Grid rows 0 to 2 hold the headings, so action r sits in row r + 3 and the last one in row 7;
    // row 8 takes the spare height. Index 0 is the "While" column and index 1 the "After" column.
    for (int r = 0; r < 5; ++r) {
        // All ten buttons share one parent, so each row needs a group of its own; otherwise
        // choosing in one row would clear the others.
        auto *group = new QButtonGroup(f);
        g->addWidget(new QLabel(rows[r], f), r + 3, 0);
        for (int i = 0; i < 2; ++i) {
            QRadioButton *b = option(f, group, actionGroups[r], i, {});
            // The buttons have no text, so the row caption gives screen readers something to
            // announce.
            b->setAccessibleName(rows[r]);
            g->addWidget(b, r + 3, i + 1, Qt::AlignHCenter);
        }
    }
    g->setRowStretch(8, 1);
    return f;
}

QFrame *frmPreferences::buildColorsTab()
{
    QFrame *f = newFrame(this, 2);
    auto *g = new QGridLayout(f);
    g->addWidget(heading(u"Color Codes:"_s, f), 0, 0, 1, 3);
    const QString rows[] = {u"Image Settings:"_s, u"Batch Presets:"_s};
    // The two captions differ only in the Alt key, S for the first and E for the second.
    const QString buttons[] = {u"&Select"_s, u"S&elect"_s};
    for (int i = 0; i < 2; ++i) {
        g->addWidget(new QLabel(rows[i], f), i + 1, 0);
        lblColorSample[i] = named(new QLabel(f), qPrintable(u"lblColorSample_%1"_s.arg(i)));
        lblColorSample[i]->setProperty("Index", i);
        lblColorSample[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        // Lets the label paint its own Window colour, which is how setSampleColor shows the
        // sample.
        lblColorSample[i]->setAutoFillBackground(true);
        // The label has no text and would otherwise shrink to almost nothing in the grid.
        lblColorSample[i]->setMinimumSize(Twips::toPixelsX(1200), Twips::toPixelsY(285));
        g->addWidget(lblColorSample[i], i + 1, 1);
        auto *b = named(new QPushButton(buttons[i], f), qPrintable(u"cmdSelectColor_%1"_s.arg(i)));
        b->setProperty("Index", i);
        b->setAutoDefault(false);
        g->addWidget(b, i + 1, 2);
    }
    g->setColumnStretch(3, 1);
    g->setRowStretch(3, 1);
    return f;
}

QFrame *frmPreferences::buildTempFilesTab()
{
    QFrame *f = newFrame(this, 3);
    auto *l = new QVBoxLayout(f);
    l->addWidget(heading(u"Temporary Files:"_s, f));
    chkEnableBatchBackups = named(new QCheckBox(u"Enable Batch &Backups"_s, f), "chkEnableBatchBackups");
    chkEnableBatchLogging = named(new QCheckBox(u"Enable Batch &Logging"_s, f), "chkEnableBatchLogging");
    l->addWidget(chkEnableBatchBackups);
    l->addWidget(chkEnableBatchLogging);
    auto *group = new QButtonGroup(f);
    const QString captions[] = {u"Log &Errors Only."_s, u"Log Errors and &Statistics."_s,
                                u"Log Errors, Statistics, and &Details."_s};
    // Indented by 360 twips to show that these depend on the logging box, which enables and
    // disables them through chkEnableBatchLogging_Click.
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        row->addSpacing(Twips::toPixelsX(360));
        row->addWidget(option(f, group, "optLogContent", i, captions[i]));
        l->addLayout(row);
    }
    chkTempInputEnabled = named(new QCheckBox(u"Enable Free &Rotation"_s, f), "chkTempInputEnabled");
    l->addWidget(chkTempInputEnabled);
    l->addStretch();
    return f;
}

QFrame *frmPreferences::buildStatusbarTab()
{
    QFrame *f = newFrame(this, 5);
    auto *l = new QVBoxLayout(f);
    cmbModemSpeedKBps = labelledList(l, f, u"Target &Modem"_s, "cmbModemSpeedKBps");
    l->addWidget(heading(u"StatusBar Filename Option:"_s, f));
    auto *group = new QButtonGroup(f);
    l->addWidget(option(f, group, "optStatusbarFnameOpt", 0, u"Show Input Filename in StatusBar"_s));
    l->addWidget(option(f, group, "optStatusbarFnameOpt", 1, u"Show Output Filename in StatusBar"_s));
    l->addStretch();
    return f;
}

QFrame *frmPreferences::buildMiscTab()
{
    QFrame *f = newFrame(this, 6);
    auto *l = new QVBoxLayout(f);
    cmbDefZoomIndex = labelledList(l, f, u"Default &Zoom"_s, "cmbDefZoomIndex");
    l->addWidget(heading(u"Other Options:"_s, f));
    chkShowHiddenAndSysFiles = named(new QCheckBox(u"Show Hidden and System Files in directory listings."_s, f),
                                     "chkShowHiddenAndSysFiles");
    chkMaximizeOnStartUp = named(new QCheckBox(u"Maximize Main Screen on Startup."_s, f), "chkMaximizeOnStartUp");
    chkPrinterBanding = named(new QCheckBox(u"Use Printer Banding (*)"_s, f), "chkPrinterBanding");
    l->addWidget(chkShowHiddenAndSysFiles);
    l->addWidget(chkMaximizeOnStartUp);
    l->addWidget(chkPrinterBanding);
    l->addWidget(new QLabel(u"(*) Select Printer Banding only if your printer requires it. (eg. Some dot matrix printers)."_s, f));
    l->addStretch();
    return f;
}

// Finds one size that fits the largest frame and gives it to all of them, so switching tabs never
// resizes the dialog. It works from size hints and so needs the finished frames.
void frmPreferences::placeControls()
{
    // The design's client area is 7215 by 3675 twips; frames that need more room get it.
    const int margin = Twips::toPixelsX(120);
    const int pad = Twips::toPixelsX(90);
    // Starts with the design width and no height, then grows to the largest hint in each
    // direction. At 15 twips per pixel the width is 481 - 16 - 12 = 453 pixels.
    QSize need(Twips::toPixelsX(7215) - 2 * margin - 2 * pad, 0);
    for (QFrame *f : fraTabs)
        need = need.expandedTo(f->sizeHint());
    const int tabHeight = TabStrip1->sizeHint().height();
    const int stripWidth = std::max(need.width() + 2 * pad, TabStrip1->sizeHint().width());
    // The height the design leaves for a frame after the margins, the button row, the tabs and the
    // padding. At 15 twips per pixel that is 245 - 16 - 25 - 8 - 12 = 184 pixels, less the tab
    // height.
    const int designClient = Twips::toPixelsY(3675) - 2 * margin - Twips::toPixelsY(375) - margin - tabHeight - 2 * pad;
    const int frameHeight = std::max(need.height(), designClient);
    TabStrip1->setGeometry(margin, margin, stripWidth, tabHeight);
    // Starts one pixel higher than the strip's end, so the border overlaps the last pixel row of
    // the tabs and leaves no gap.
    m_tabClient->setGeometry(margin, margin + tabHeight - 1, stripWidth, frameHeight + 2 * pad);
    for (QFrame *f : fraTabs)
        f->setGeometry(margin + pad, margin + tabHeight + pad - 1, stripWidth - 2 * pad, frameHeight);

    int buttonWidth = Twips::toPixelsX(1095);
    for (QPushButton *b : {cmdOk, cmdApply, cmdCancel, cmdHelp})
        buttonWidth = std::max(buttonWidth, b->sizeHint().width());
    const int buttonHeight = std::max(Twips::toPixelsY(375), cmdOk->sizeHint().height());
    const int top = m_tabClient->geometry().bottom() + 1 + margin;
    // Works from the right edge to the left, so the buttons read Ok, Apply, Cancel, Help on screen
    // although the list is reversed.
    int left = margin + stripWidth;
    for (QPushButton *b : {cmdHelp, cmdCancel, cmdApply, cmdOk}) {
        left -= buttonWidth;
        b->setGeometry(left, top, buttonWidth, buttonHeight);
        left -= Twips::toPixelsX(120);
    }
    setFixedSize(margin + stripWidth + margin, top + buttonHeight + margin);
}

// Connects the controls whose change should enable Apply. The logging check box is left out
// because its own handler already does so.
void frmPreferences::connectEdits()
{
    const auto edited = [this] { enableApply(); };
    for (const char *group : {"optUOM", "optLogContent", "optStatusbarFnameOpt", "optViewPortScrollAction",
                              "optColorScrollAction", "optCompressScrollAction", "optTNCompressScrollAction",
                              "optResizingMouseAction", "optTmpDataFolder"})
        for (QObject *o : clsUtilityTool::ControlArray(this, QLatin1String(group)))
            connect(static_cast<QAbstractButton *>(o), &QAbstractButton::toggled, this, edited);
    for (QCheckBox *c : {chkEnableBatchBackups, chkTempInputEnabled, chkMaximizeOnStartUp, chkShowHiddenAndSysFiles,
                         chkPrinterBanding})
        connect(c, &QCheckBox::toggled, this, edited);
    for (QComboBox *c : {cmbModemSpeedKBps, cmbDefZoomIndex})
        connect(c, &QComboBox::currentIndexChanged, this, edited);
    for (int i = 0; i < 3; ++i) {
        connect(optUserDataFolder[i], &QAbstractButton::toggled, this, edited);
        // Uses clicked, which only a user's action emits, and not toggled, which setChecked also
        // emits. Setting the choice from code therefore enables Apply but does not run the click
        // handler.
        connect(optUserDataFolder[i], &QAbstractButton::clicked, this,
                [this, i] { ignoreErrors([&] { optUserDataFolder_Click(i); }); });
    }
    connect(txtSpecifiedDataFolder, &QLineEdit::textChanged, this, edited);
    connect(cmdBrowseForDataFolder, &QToolButton::clicked, this, [this] { ignoreErrors([&] { cmdBrowseForDataFolder_Click(); }); });
    connect(cmdDataFolderPreview, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdDataFolderPreview_Click(); }); });
}

// Runs the dialog modally, then handles pending events such as repaints before the caller goes on.
// The result is true after an accepted Ok and false after a cancel or close, even if Apply had
// saved changes before.
bool frmPreferences::ShowForm()
{
    exec();
    QCoreApplication::processEvents();
    return m_result;
}

qint16 frmPreferences::selected(const char *group) const
{
    return clsUtilityTool::GetSelOpt(clsUtilityTool::ControlArray(this, QLatin1String(group)), true, 0, false);
}

// An exclusive group refuses to uncheck its checked button, so exclusiveness is lifted while each
// button is set. Going from 0 to 2 unchecks button 0, leaves 1 and checks 2; an index of -1
// unchecks them all.
void frmPreferences::choose(const char *group, qint32 index)
{
    // No element of that index: the group shows no choice.
    for (QObject *o : clsUtilityTool::ControlArray(this, QLatin1String(group))) {
        auto *b = static_cast<QAbstractButton *>(o);
        QButtonGroup *g = b->group();
        if (g)
            g->setExclusive(false);
        b->setChecked(b->property("Index").toInt() == index);
        if (g)
            g->setExclusive(true);
    }
}

void frmPreferences::setSampleColor(int index, quint32 ole)
{
    QLabel *s = lblColorSample[index];
    // The number itself is kept beside the palette, so an untouched colour is saved exactly as it
    // was loaded and not converted back from a QColor.
    s->setProperty("OleColor", ole);
    QPalette p = s->palette();
    p.setColor(QPalette::Window, OleColor::toQColor(ole));
    s->setPalette(p);
}

// Gives 0 as long as setSampleColor has not run for this label, since a missing property converts
// to 0.
quint32 frmPreferences::sampleColor(int index) const
{
    return lblColorSample[index]->property("OleColor").toUInt();
}

// Fills the lists and sets the controls from the preferences. Without a preferences object the
// choices stay unset, the modem list shows nothing and the zoom list asks for entry 0.
void frmPreferences::Form_Load()
{
    m_loading = true;
    m_HelpContextID = 3000;
    ignoreErrors([&] {
        if (gApp)
            m_Preferences = gApp->clsOptions().Preferences();
    });
    abiPreferences *p = m_Preferences.get();
    if (p) {
        ignoreErrors([&] { p->GetSettings(); });
        // Turns the stored unit into a button index: 5 gives 1. A value outside the table, such as
        // 4, gives -1 and leaves no unit chosen.
        const qint32 *u = std::find(std::begin(uomValues), std::end(uomValues), p->UOM());
        choose("optUOM", u == std::end(uomValues) ? -1 : qint32(u - std::begin(uomValues)));
        for (int i = 0; i < 2; ++i)
            setSampleColor(i, quint32(p->UIColors(qint16(i))));
        const qint16 values[] = {p->ScrollActionViewPort(), p->ScrollActionColor(), p->ScrollActionCompress(),
                                 p->ScrollActionTNCompress(), p->MouseActionResize()};
        for (int r = 0; r < 5; ++r)
            choose(actionGroups[r], values[r]);
        ignoreErrors([&] { LoadDataFolders(); });
        chkEnableBatchBackups->setChecked(p->EnableBatchBackups());
        chkEnableBatchLogging->setChecked(p->EnableBatchLogging());
        // Called directly because setChecked emits toggled only on a change. If logging is stored
        // as off, the box was already clear, no signal comes, and the log options would stay
        // enabled.
        ignoreErrors([&] { chkEnableBatchLogging_Click(); });
        choose("optLogContent", p->LogContentOpt());
        chkTempInputEnabled->setChecked(p->TempInputEnabled());
        choose("optStatusbarFnameOpt", p->StatusbarFnameOpt());
        chkMaximizeOnStartUp->setChecked(p->MaximizeOnStartUp());
        chkShowHiddenAndSysFiles->setChecked(p->ShowHiddenAndSysFiles());
        chkPrinterBanding->setChecked(p->PrinterBanding());
    }
    cmbModemSpeedKBps->clear();
    for (const ModemSpeed &m : modemSpeeds)
        cmbModemSpeedKBps->addItem(QString::fromLatin1(m.text), m.bitsPerSecond);
    // findData returns -1 for a speed that is not in the table, which leaves the list without a
    // selection.
    cmbModemSpeedKBps->setCurrentIndex(p ? cmbModemSpeedKBps->findData(p->ModemSpeedKBps()) : -1);
    cmbDefZoomIndex->clear();
    // The setting is a position in this list, with the three named modes at 0 to 2 and the first
    // percentage at 3. Changing the order, here or in ZoomLevels, changes what a saved number
    // means.
    cmbDefZoomIndex->addItems({u"Actual Size"_s, u"Zoom To Fit"_s, u"Shrink To Fit"_s});
    // ZoomLevels is shared and may already be filled, so it is set up only when empty.
    if (ZoomLevels.isEmpty())
        modSubMain::InitZoomLevels();
    for (qint16 z : ZoomLevels)
        cmbDefZoomIndex->addItem(QString::number(z) + u"%"_s);
    clsUtilityTool::SetComboIndex(cmbDefZoomIndex, p ? p->DefZoomIndex() : 0, true, false);
    ignoreErrors([&] { LayoutTabFrames(); });
    cmdApply->setEnabled(false);
    m_loading = false;
}

// Writes the controls to the preferences and saves them even when the data folder choice is
// refused; the result speaks only for that choice. On a refusal Apply stays enabled and
// cmdOk_Click keeps the dialog open. Without a preferences object nothing is written and the
// result is false.
bool frmPreferences::ApplyPreferences()
{
    abiPreferences *p = m_Preferences.get();
    if (!p)
        return false;
    // The clamp keeps the lookup inside the three-entry table when no unit is chosen; a negative
    // index is saved as 3, the value for pixels.
    p->setUOM(uomValues[std::clamp<int>(selected("optUOM"), 0, 2)]);
    for (int i = 0; i < 2; ++i)
        p->setUIColors(qint16(i), qint32(sampleColor(i)));
    p->setScrollActionViewPort(selected("optViewPortScrollAction"));
    p->setScrollActionColor(selected("optColorScrollAction"));
    p->setScrollActionCompress(selected("optCompressScrollAction"));
    p->setScrollActionTNCompress(selected("optTNCompressScrollAction"));
    p->setMouseActionResize(selected("optResizingMouseAction"));
    p->setEnableBatchBackups(chkEnableBatchBackups->isChecked());
    p->setEnableBatchLogging(chkEnableBatchLogging->isChecked());
    p->setTempInputEnabled(chkTempInputEnabled->isChecked());
    p->setLogContentOpt(selected("optLogContent"));
    const qint32 i = clsUtilityTool::GetComboIndex(cmbModemSpeedKBps, true, 0, false);
    // With no speed selected a negative index becomes row 0, so 1200 is saved.
    p->setModemSpeedKBps(cmbModemSpeedKBps->itemData(std::max(0, i)).toInt());
    p->setStatusbarFnameOpt(EStatusBarFnameOptions(selected("optStatusbarFnameOpt")));
    p->setDefZoomIndex(qint16(clsUtilityTool::GetComboIndex(cmbDefZoomIndex, true, 0, false)));
    p->setMaximizeOnStartUp(chkMaximizeOnStartUp->isChecked());
    p->setShowHiddenAndSysFiles(chkShowHiddenAndSysFiles->isChecked());
    p->setPrinterBanding(chkPrinterBanding->isChecked());
    // Stays false if ApplyDataFolderChoice is cut short by an error, so that counts as a refusal.
    bool accepted = false;
    ignoreErrors([&] { accepted = ApplyDataFolderChoice(); });
    cmdApply->setEnabled(!accepted);
    ignoreErrors([&] { p->SaveSettings(); });
    return accepted;
}

// Gives the frames one common rectangle and shows only that of the current tab. It also sets
// m_frontFrame, which TabStrip1_Click needs to know which frame to hide.
void frmPreferences::LayoutTabFrames()
{
    const QRect client = fraTabs.first()->geometry();
    for (QFrame *f : fraTabs) {
        f->hide();
        f->setGeometry(client);
    }
    m_frontFrame = std::max(0, TabStrip1->currentIndex());
    fraTabs[m_frontFrame]->show();
    fraTabs[m_frontFrame]->raise();
}

void frmPreferences::TabStrip1_Click()
{
    const int now = TabStrip1->currentIndex();
    // Without the second test a repeated call for the same tab would show the frame and then hide
    // it again. An index below 0 means that no tab is current.
    if (now < 0 || now == m_frontFrame)
        return;
    // The new frame is shown before the old one is hidden, so the area is not left empty in
    // between.
    fraTabs[now]->show();
    fraTabs[now]->raise();
    fraTabs[m_frontFrame]->hide();
    m_frontFrame = now;
}

// The topic follows the visible frame: the Statusbar tab, index 5, opens topic 3006.
void frmPreferences::ShowTabHelp()
{
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), tabTopics[m_frontFrame]);
}

// Closes only after ApplyPreferences returns true; after a refusal or an error the user stays in
// the dialog and can correct the entry. The deferred-change warning runs before accept, while the
// dialog is still open.
void frmPreferences::cmdOk_Click()
{
    bool ok = false;
    ignoreErrors([&] { ok = ApplyPreferences(); });
    if (!ok)
        return;
    m_result = true;
    ignoreErrors([&] { WarnDataFolderChangeDeferred(); });
    accept();
}

void frmPreferences::cmdCancel_Click()
{
    m_result = false;
    // Names the base class on purpose: a plain reject() would reach the override below, which
    // calls this method again without end.
    QDialog::reject();
}

// Esc arrives here through QDialog, so it takes the same path as the Cancel button.
void frmPreferences::reject()
{
    cmdCancel_Click();
}

// Closing the window from its title bar counts as a cancel.
void frmPreferences::closeEvent(QCloseEvent *e)
{
    m_result = false;
    QDialog::closeEvent(e);
}

void frmPreferences::cmdSelectColor_Click(int index)
{
    QColorDialog dlg(OleColor::toQColor(sampleColor(index)), this);
    dlg.setObjectName(u"CommonDialog1"_s);
    dlg.setOption(QColorDialog::DontUseNativeDialog);
    // selectedColor is valid only after the dialog was accepted, so it must not be read on a
    // cancel.
    if (dlg.exec() != QDialog::Accepted)
        return; // a cancel changes nothing
    setSampleColor(index, OleColor::fromQColor(dlg.selectedColor()));
    // Changing a palette emits no edit signal, so Apply is enabled by hand.
    enableApply();
}

// Runs on a toggle and once directly from Form_Load. Disabling the log options leaves their
// checked state alone, so the choice returns when logging is switched on again.
void frmPreferences::chkEnableBatchLogging_Click()
{
    for (QObject *o : clsUtilityTool::ControlArray(this, u"optLogContent"_s))
        static_cast<QWidget *>(o)->setEnabled(chkEnableBatchLogging->isChecked());
    enableApply();
}

// Repeated calls do no harm, as when one radio click toggles two buttons.
void frmPreferences::enableApply()
{
    cmdApply->setEnabled(true);
}
