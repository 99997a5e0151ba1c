// The four pages of the output settings window: fields, option coupling, views, examples, validation,
// the folder browser and the keys.
#include "app/batch/frmBatchOutputSettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include "app/batch/clsBatchOutputSets.h"
#include "app/core/FocusValidator.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "filedialogs/DialogLayout.h"
#include "filedialogs/FolderDialog.h"
#include "platform/MessageBoxService.h"
#include "platform/SettingsStore.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "tools/KeyFilters.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogLayout::placeAutoTw;
using DialogLayout::placeTextTw;

namespace {

// The tab strip as designed, in twips.
constexpr double tabLeftTw = 120, tabTopTw = 120, tabWidthTw = 6615, tabHeightTw = 3735;

// Makes one radio button per caption, in order, so a caption's position is the index the rest of
// the window uses for that option. The list must hold exactly N captions: the loop is bounded by
// the list, not by the array, and makeExclusive later uses all N pointers.
template <size_t N> void makeArray(QRadioButton *(&arr)[N], QWidget *parent, const char *name,
                                   std::initializer_list<QString> captions)
{
    int i = 0;
    for (const QString &c : captions) {
        arr[i] = new QRadioButton(c, parent);
        // The name carries the index: the second button of optTNFolderOpt becomes
        // "optTNFolderOpt_1".
        arr[i]->setObjectName(QString::fromLatin1(name) + u'_' + QString::number(i));
        arr[i]->setProperty("Index", i);
        // Qt's own exclusivity treats all sibling radio buttons as one group, so on a page with
        // several groups a choice in one would clear the others. makeExclusive supplies it per
        // array instead.
        arr[i]->setAutoExclusive(false);
        ++i;
    }
}

// Option groups keep their own exclusivity: several groups share one page.
template <size_t N> void makeExclusive(QRadioButton *(&arr)[N])
{
    // The handlers hold a reference to the array itself, so it must live as long as its buttons;
    // here the arrays are members of the window that owns the buttons.
    for (size_t i = 0; i < N; ++i)
        QObject::connect(arr[i], &QRadioButton::toggled, arr[i], [&arr, i](bool on) {
            // Clearing a button below raises its own toggled signal, which ends here. Without this
            // test a cleared button would go on to clear the one just selected.
            if (!on)
                return;
            // With option 0 selected and option 2 newly chosen, the loop clears 0, finds 1 already
            // clear and skips 2 itself. These connections are made while the pages are built,
            // before those of connectFields, so field handlers see the group already settled.
            for (size_t k = 0; k < N; ++k)
                if (k != i && arr[k]->isChecked())
                    arr[k]->setChecked(false);
        });
}

QLabel *underlined(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    QFont f = l->font();
    f.setUnderline(true);
    l->setFont(f);
    return l;
}

// Selects option i of a group; a newly selected option raises the group's notification.
template <size_t N> void selectOption(QRadioButton *(&arr)[N], int i)
{
    // An index outside the group, or an option already selected, changes nothing and raises no
    // signal. That lets the Select methods call each other without needless notifications.
    if (i >= 0 && i < int(N) && !arr[i]->isChecked())
        arr[i]->setChecked(true);
}

// A field's handlers; a failing step is ignored. Options act when they are selected, not when cleared.
template <typename F> void onClick(QObject *owner, QRadioButton *b, F f)
{
    // Switching options toggles two buttons, one off and one on. Acting only on the one going on
    // runs the handler once per change, also when code makes the change through setChecked.
    QObject::connect(b, &QRadioButton::toggled, owner, [f](bool on) {
        if (on)
            ignoreErrors(f);
    });
}

// For options that pull other options along. setChecked does not emit released, so filling such a
// group from code does not set off the coupling. On a click Qt changes the check state before it
// emits released, so the handler reads the new state.
template <typename F> void onRelease(QObject *owner, QAbstractButton *b, F f)
{
    QObject::connect(b, &QAbstractButton::released, owner, [f] { ignoreErrors(f); });
}

// Runs when the box goes on and when it goes off, and also when setChecked changes it from code.
// Unless signals are blocked, filling a box therefore has the same side effects as a click on it.
template <typename F> void onCheck(QObject *owner, QCheckBox *b, F f)
{
    QObject::connect(b, &QCheckBox::toggled, owner, [f](bool) { ignoreErrors(f); });
}

// textChanged also follows setText, so a text written by code runs these handlers just as typing
// does.
template <typename F> void onText(QObject *owner, QLineEdit *t, F f)
{
    QObject::connect(t, &QLineEdit::textChanged, owner, [f] { ignoreErrors(f); });
}

} // namespace

// The order matters: buildTabStrip makes the page widgets that the next four methods fill, and
// layoutPages measures the finished pages and buttons, so it has to come last.
void frmBatchOutputSettings::buildPages()
{
    buildTabStrip();
    buildOutputFolderPage();
    buildThumbNailFolderPage();
    buildFileNamesPage();
    buildAdvancedPage();
    buildButtons();
    layoutPages();
}

void frmBatchOutputSettings::buildTabStrip()
{
    // layoutPages and ApplyViewMode find this frame again by its object name and use the result
    // without a null test, so the name must stay the same in all three places. It is created
    // before the tab bar and the pages and therefore lies beneath them.
    auto *tabBody = named(new QFrame(this), "fraTabStrip");
    tabBody->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    TabStrip1 = named(new QTabBar(this), "TabStrip1");
    TabStrip1->setDrawBase(false);
    // The tab order is the page order: tab i shows fraTabs[i], and the validators pass these
    // positions to selectTab, 0 for the output folder and 2 for the file names.
    for (const QString &t : {u"&Output Folder"_s, u"&ThumbNail Folder"_s, u"&File Names"_s, u"Ad&vanced"_s})
        TabStrip1->addTab(t);
    // The pages are children of the window, not of the frame, so the compact view can hide the
    // frame and the tab bar while a page stays visible.
    for (int i = 0; i < 4; ++i) {
        fraTabs[i] = new QWidget(this);
        fraTabs[i]->setObjectName(u"fraTabs_"_s + QString::number(i));
        fraTabs[i]->setProperty("Index", i);
    }
}

// Everything that belongs to auto save sits in fraAutoSave, with coordinates relative to it, so
// ShowSaveModeOptions can shift the whole block with one move. The manual option, its check box
// and the red label lie directly on the page.
void frmBatchOutputSettings::buildOutputFolderPage()
{
    QWidget *p = fraTabs[0];
    makeArray(optOutFolderSaveMode, p, "optOutFolderSaveMode", {u"&Auto Save Mode"_s, u"&Manual Save Mode"_s});
    // The larger bold font has to be set before the buttons are placed, because their size is
    // taken from the caption as drawn.
    for (QRadioButton *b : optOutFolderSaveMode) {
        QFont f = b->font();
        f.setPointSizeF(9.75);
        f.setBold(true);
        b->setFont(f);
    }
    lblManualSaveBatchesOfOne = named(new QLabel(u"(Manual-Save Batches of One)"_s, p), "lblManualSaveBatchesOfOne");
    {
        QFont f = lblManualSaveBatchesOfOne->font();
        f.setBold(true);
        lblManualSaveBatchesOfOne->setFont(f);
        QPalette pal = lblManualSaveBatchesOfOne->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lblManualSaveBatchesOfOne->setPalette(pal);
    }
    fraAutoSave = named(new QWidget(p), "fraAutoSave");
    auto *label9 = named(underlined(u"Output Folder"_s, fraAutoSave), "Label9");
    // The positions count: connectOutputFolderFields treats index 0 as the specified folder and
    // moves the focus to its text box.
    makeArray(optOutFolderOpt, fraAutoSave, "optOutFolderOpt",
              {u"&Specify Folder"_s, u"Same as &Input Folder"_s,
               u"Create an \"Output\" S&ub-Folder, within the Input folder."_s});
    txtOutFolderSpecified = named(new QLineEdit(fraAutoSave), "txtOutFolderSpecified");
    txtOutFolderSpecified->setAccessibleName(u"Output Folder"_s);
    cmdOutputFileBrowseFolder = named(new QToolButton(fraAutoSave), "cmdOutputFileBrowseFolder");
    cmdOutputFileBrowseFolder->setToolTip(u"Browse For Folder"_s);
    cmdOutputFileBrowseFolder->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    makeArray(optOutFolderOverWriteMode, fraAutoSave, "optOutFolderOverWriteMode",
              {u"Over-&write exiting \"Output\" sub-folders."_s,
               u"Do not over-write, create &numbered sub-folders  e.g. \"Output(2)\"."_s});
    // The opening bracket is a label of its own and the closing one ends the check box caption, so
    // the pair reads as a remark behind the over-write option.
    auto *paren = named(new QLabel(u"("_s, fraAutoSave), "lblPromptParen");
    chkOutFolderPromptBeforeOverWrite = named(new QCheckBox(u"&Prompt before over-write. )"_s, fraAutoSave),
                                              "chkOutFolderPromptBeforeOverWrite");
    chkMoveNextAfterSave = named(new QCheckBox(u"Move to ne&xt image after saving."_s, p), "chkMoveNextAfterSave");

    makeExclusive(optOutFolderSaveMode);
    makeExclusive(optOutFolderOpt);
    makeExclusive(optOutFolderOverWriteMode);

    placeAutoTw(optOutFolderSaveMode[0], 120, 120);
    placeAutoTw(label9, 0, 0);
    placeAutoTw(optOutFolderOpt[0], 120, 300);
    placeAutoTw(optOutFolderOpt[1], 120, 660);
    placeAutoTw(optOutFolderOpt[2], 120, 1020);
    DialogLayout::placeTw(txtOutFolderSpecified, 1920, 270, 3600, 315);
    DialogLayout::keepRightOf(optOutFolderOpt[0], txtOutFolderSpecified);
    DialogLayout::placeTw(cmdOutputFileBrowseFolder, 5580, 270, 360, 315);
    placeAutoTw(optOutFolderOverWriteMode[0], 480, 1350);
    placeAutoTw(optOutFolderOverWriteMode[1], 480, 1680);
    // The bracket and the check box are placed from the measured right edge of the option before
    // them, not from fixed coordinates, so a wider font pushes them along instead of making them
    // overlap.
    paren->adjustSize();
    paren->move(optOutFolderOverWriteMode[0]->geometry().right() + Twips::toPixelsX(120),
                optOutFolderOverWriteMode[0]->y());
    chkOutFolderPromptBeforeOverWrite->adjustSize();
    chkOutFolderPromptBeforeOverWrite->move(paren->geometry().right() + 2, optOutFolderOverWriteMode[0]->y());
    // Without a layout the frame takes its size from its children, so this must follow their
    // placement. Children outside the frame would be clipped, and layoutPages counts only the
    // frame's own rectangle.
    fraAutoSave->adjustSize();
    placeAutoTw(optOutFolderSaveMode[1], 120, 2580);
    placeAutoTw(chkMoveNextAfterSave, 480, 2880);
    // Only the size is set here; ShowSaveModeOptions decides the position, which depends on
    // whether the save mode options are visible.
    lblManualSaveBatchesOfOne->adjustSize();
}

// Only auto save offers a choice of thumbnail folder. For manual save a plain label states the
// fixed rule, and ShowSaveModeOptions hides it together with the manual mode.
void frmBatchOutputSettings::buildThumbNailFolderPage()
{
    QWidget *p = fraTabs[1];
    lbTNFolderAutoSaveModeHeader = named(underlined(u"Auto Save Mode - ThumbNail Folder:"_s, p),
                                         "lbTNFolderAutoSaveModeHeader");
    makeArray(optTNFolderOpt, p, "optTNFolderOpt",
              {u"Same as  O&utput Folder"_s, u"&Create a \"ThumbNail\" SubFolder, within the Output folder."_s});
    // Indented below the sub-folder option because the two modes only make sense with it; clicking
    // either one selects that option as well.
    makeArray(optTNFolderOverWriteMode, p, "optTNFolderOverWriteMode",
              {u"Over-&write exiting \"ThumbNail\" sub-folder."_s,
               u"Do not over-write, create &numbered sub-folders  e.g. \"ThumbNail(2)\"."_s});
    lblTNFolderManualSaveModeHeader = named(underlined(u"Manual Save Mode - ThumbNail Folder:"_s, p),
                                            "lblTNFolderManualSaveModeHeader");
    lblTNFolderManualSaveModeOpt = named(new QLabel(u"Same as Output Folder"_s, p), "lblTNFolderManualSaveModeOpt");

    makeExclusive(optTNFolderOpt);
    makeExclusive(optTNFolderOverWriteMode);

    placeAutoTw(lbTNFolderAutoSaveModeHeader, 120, 120);
    placeAutoTw(optTNFolderOpt[0], 240, 420);
    placeAutoTw(optTNFolderOpt[1], 240, 780);
    placeAutoTw(optTNFolderOverWriteMode[0], 600, 1110);
    placeAutoTw(optTNFolderOverWriteMode[1], 600, 1440);
    placeAutoTw(lblTNFolderManualSaveModeHeader, 120, 1920);
    placeAutoTw(lblTNFolderManualSaveModeOpt, 240, 2220);
}

void frmBatchOutputSettings::buildFileNamesPage()
{
    QWidget *p = fraTabs[2];
    auto *hOut = underlined(u"Output File Name:"_s, p);
    makeArray(optOutFNameOpt, p, "optOutFNameOpt", {u"Add &Text"_s, u"&Auto Num"_s});
    makeArray(optOutFNameIdPosOpt, p, "optOutFNameIdPosOpt", {u"Prefix"_s, u"Suffix"_s});
    optOutFNameIdPosOpt[Prefix_ops]->setAccessibleName(u"Output File Name Prefix"_s);
    txtOutFNameId = named(new QLineEdit(p), "txtOutFNameId");
    txtOutFNameId->setAccessibleName(u"Output File Name Text"_s);
    chkUseOrigFNameIfPossible = named(new QCheckBox(u"Add Text only if necessary."_s, p), "chkUseOrigFNameIfPossible");
    makeArray(optOutFNameAutoNumIdPosOpt, p, "optOutFNameAutoNumIdPosOpt", {u"Prefix"_s, u"Suffix"_s});
    txtOutFNameAutoNumId = named(new QLineEdit(p), "txtOutFNameAutoNumId");
    auto *lblStart = new QLabel(u"Start No."_s, p);
    // The start number begins with a valid value, since ValidateStartNo also runs when auto
    // numbering is not the selected option.
    txtOutFNameAutoNumStartNo = named(new QLineEdit(u"1"_s, p), "txtOutFNameAutoNumStartNo");
    auto *hTn = underlined(u"ThumbNail File Name:"_s, p);
    auto *lblAddText = new QLabel(u"Add Text"_s, p);
    makeArray(optTNFNameIdPosOpt, p, "optTNFNameIdPosOpt", {u"Prefix"_s, u"Suffix"_s});
    optTNFNameIdPosOpt[Prefix_ops]->setAccessibleName(u"ThumbNail File Name Prefix"_s);
    txtTNFNameId = named(new QLineEdit(p), "txtTNFNameId");
    txtTNFNameId->setAccessibleName(u"ThumbNail File Name Text"_s);
    // Starts empty; UpdateNameExamples writes the sample name and resizes the label.
    lblTNFName_NamePlus = named(new QLabel(p), "lblTNFName_NamePlus");
    auto *hOver = underlined(u"Output File Over-Write:"_s, p);
    auto *lblNever = new QLabel(u"(Input files are never over written.)"_s, p);
    makeArray(optFileOverWriteMode, p, "optFileOverWriteMode",
              {u"Over-&write existing output files. ( No prompt.)"_s,
               u"Do not over-write, create &numbered file names  [ e.g. OriginalName[PX](2).jpg ]"_s});

    makeExclusive(optOutFNameOpt);
    makeExclusive(optOutFNameIdPosOpt);
    makeExclusive(optOutFNameAutoNumIdPosOpt);
    makeExclusive(optTNFNameIdPosOpt);
    makeExclusive(optFileOverWriteMode);

    // The name rows, each control after the one before it.
    placeAutoTw(hOut, 120, 120);
    // Places widgets from left to right. At 96 dpi, where a pixel is 15 twips, the 90 twip gap is
    // 6 pixels: a widget at x 100 and 50 wide ends at 149, and the next starts at 155.
    auto row = [](std::initializer_list<QWidget *> ws, double leftTw, double topTw) {
        int x = Twips::toPixelsX(leftTw);
        for (QWidget *w : ws) {
            // Text boxes keep the width given to them below, so they must be resized before the
            // first call of row; the other widgets shrink or grow to their caption.
            if (!qobject_cast<QLineEdit *>(w))
                w->adjustSize();
            // A text box is taller than a caption, so it is raised by 3 pixels to bring its text
            // level with the words beside it.
            w->move(x, Twips::toPixelsY(topTw) - (qobject_cast<QLineEdit *>(w) ? 3 : 0));
            x = w->geometry().right() + Twips::toPixelsX(90);
        }
    };
    for (QLineEdit *t : {txtOutFNameId, txtOutFNameAutoNumId, txtTNFNameId})
        t->resize(Twips::toPixelsX(1100), Twips::toPixelsY(315));
    txtOutFNameAutoNumStartNo->resize(Twips::toPixelsX(900), Twips::toPixelsY(315));
    // The option captions of the two rows share their columns.
    optOutFNameOpt[0]->adjustSize();
    // Both captions must have their final size before the wider one is measured in the next
    // statement.
    optOutFNameOpt[1]->adjustSize();
    // The common left edge of the prefix buttons in all three name rows. With captions 70 and 80
    // pixels wide at 96 dpi this gives 240 + 1200 + 120 = 1560 twips.
    const double posLeft = 240 + Twips::fromPixelsX(qMax(optOutFNameOpt[0]->width(), optOutFNameOpt[1]->width())) + 120;
    placeAutoTw(optOutFNameOpt[0], 240, 420);
    placeAutoTw(optOutFNameOpt[1], 240, 780);
    row({optOutFNameIdPosOpt[0], optOutFNameIdPosOpt[1], txtOutFNameId, chkUseOrigFNameIfPossible}, posLeft, 420);
    row({optOutFNameAutoNumIdPosOpt[0], optOutFNameAutoNumIdPosOpt[1], txtOutFNameAutoNumId, lblStart,
         txtOutFNameAutoNumStartNo}, posLeft, 780);
    placeAutoTw(hTn, 120, 1260);
    placeAutoTw(lblAddText, 240, 1560);
    row({optTNFNameIdPosOpt[0], optTNFNameIdPosOpt[1], txtTNFNameId, lblTNFName_NamePlus}, posLeft, 1560);
    placeAutoTw(hOver, 120, 2040);
    lblNever->adjustSize();
    lblNever->move(hOver->geometry().right() + Twips::toPixelsX(240), hOver->y());
    placeAutoTw(optFileOverWriteMode[0], 240, 2340);
    placeAutoTw(optFileOverWriteMode[1], 240, 2640);
}

void frmBatchOutputSettings::buildAdvancedPage()
{
    QWidget *p = fraTabs[3];
    auto *hDialog = underlined(u"Dialog Display Options:"_s, p);
    makeArray(optBatchOutputDialogDisplay, p, "optBatchOutputDialogDisplay",
              {u"Show this dialog \"&Every Time\" a new batch is opened."_s,
               u"Only show this dialog when necessary.  (Recommended)"_s,
               u"Only show this dialog when the \"&Specify Folder\" option is selected."_s});
    // Hidden but still a member of the group: index 2 keeps a button that code can select and
    // read, and choosing 0 or 1 clears it.
    optBatchOutputDialogDisplay[2]->hide();
    chkAlwaysShowAllOutputOpts = named(
        new QCheckBox(u"Always \"Show All Options\" (i.e. Always Show Dialog Tabs)."_s, p), "chkAlwaysShowAllOutputOpts");
    auto *hSave = underlined(u"Save-Mode Options:"_s, p);
    chkManualSaveBatchesOfOne = named(
        new QCheckBox(u"Use \"&Manual Save Mode\" for batches of one.  (Recommended)"_s, p), "chkManualSaveBatchesOfOne");
    chkShowAllSaveModeOptions = named(
        new QCheckBox(u"Enable \"Manual Save Mode\" option for batches greater than one.  "_s, p),
        "chkShowAllSaveModeOptions");
    chkEnableBatchBackups = named(new QCheckBox(u"Enable Batch Backups."_s, p), "chkEnableBatchBackups");
    chkEnableBatchLogging = named(new QCheckBox(u"Enable Batch Logging."_s, p), "chkEnableBatchLogging");
    chkEnableBatchBackups->hide();
    chkEnableBatchLogging->hide();

    makeExclusive(optBatchOutputDialogDisplay);

    placeAutoTw(hDialog, 120, 120);
    placeAutoTw(optBatchOutputDialogDisplay[0], 240, 420);
    placeAutoTw(optBatchOutputDialogDisplay[1], 240, 720);
    placeAutoTw(optBatchOutputDialogDisplay[2], 240, 1020);
    // This row overlaps the hidden third option at 1020. Showing that option again means moving
    // this row and those below it.
    placeAutoTw(chkAlwaysShowAllOutputOpts, 240, 1080);
    placeAutoTw(hSave, 120, 1560);
    placeAutoTw(chkManualSaveBatchesOfOne, 240, 1860);
    placeAutoTw(chkShowAllSaveModeOptions, 240, 2160);
    placeAutoTw(chkEnableBatchBackups, 240, 2460);
    placeAutoTw(chkEnableBatchLogging, 240, 2760);
}

void frmBatchOutputSettings::buildButtons()
{
    // Buttons below the tab strip, left to right.
    cmdSaveAsDefault = named(new QPushButton(u"Save As &Default"_s, this), "cmdSaveAsDefault");
    cmdShowAllOptions = named(new QPushButton(u"Show &All Options"_s, this), "cmdShowAllOptions");
    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdApply = named(new QPushButton(u"&Apply"_s, this), "cmdApply");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    // In a dialog an auto-default button becomes the default while it has the focus. With that
    // switched off here, Enter keeps meaning Ok even when one of these buttons has the focus.
    for (QPushButton *b : {cmdSaveAsDefault, cmdShowAllOptions, cmdCancel, cmdApply, cmdHelp})
        b->setAutoDefault(false);
    cmdOk->setDefault(true);
    cmdOk->setAutoDefault(true);
}

// The tab strip grows where the fonts need more room than the design; the buttons follow it.
void frmBatchOutputSettings::layoutPages()
{
    auto *tabBody = findChild<QFrame *>(u"fraTabStrip"_s);
    // Becomes the largest width and height over all pages, so one size fits each of them and
    // changing tabs never resizes the window.
    QSize need(0, 0);
    for (QWidget *page : fraTabs) {
        // Starts as a null rectangle, which united replaces with the first child's geometry.
        // Hidden children count too, so the hidden rows of the last page still reserve their
        // height.
        QRect r;
        for (QWidget *c : page->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
            r = r.united(c->geometry());
        // QRect's right and bottom are the last pixels inside, hence the + 1. A child ending at
        // pixel 399 gives 400, plus 8 pixels of margin at 96 dpi.
        need = need.expandedTo(QSize(r.right() + 1 + Twips::toPixelsX(120), r.bottom() + 1 + Twips::toPixelsY(120)));
    }
    // All six buttons get the width of the widest one, and at least 1000 twips, so they can be
    // spaced evenly.
    int width = Twips::toPixelsX(1000);
    for (QPushButton *b : {cmdSaveAsDefault, cmdShowAllOptions, cmdOk, cmdCancel, cmdApply, cmdHelp})
        width = qMax(width, b->sizeHint().width());
    const int tabH = TabStrip1->sizeHint().height();
    const QRect design = Twips::toPixels(QRectF(tabLeftTw, tabTopTw, tabWidthTw, tabHeightTw));
    // The strip is never smaller than designed, and is wide enough for the widest page with its 3
    // pixel border on both sides and for six buttons with five gaps of 4. At 96 dpi the design is
    // 441 pixels wide; buttons of 90 need 6 * 90 + 20 = 560, so the strip grows to 560.
    const QRect strip(design.topLeft(), design.size().expandedTo(QSize(qMax(need.width() + 6, 6 * width + 5 * 4),
                                                                       need.height() + tabH + 6)));
    // The frame begins 2 pixels above the lower edge of the tab bar, so the tabs join it without a
    // gap.
    tabBody->setGeometry(strip.adjusted(0, tabH - 2, 0, 0));
    TabStrip1->setGeometry(strip.left() + 2, strip.top(), strip.width() - 4, tabH);
    // Kept for ApplyViewMode, which puts the tab bar back at this height when all options are
    // shown.
    m_tabTopTw = Twips::fromPixelsY(strip.top());
    const QRect client = strip.adjusted(3, tabH + 1, -3, -3);
    for (QWidget *page : fraTabs)
        page->setGeometry(client);

    int x = strip.left();
    const int y = strip.bottom() + 1 + Twips::toPixelsY(120);
    // The free width is shared among the five gaps. A strip of 600 with buttons of 90 leaves 60,
    // so 12 each; the division drops any remainder, which stays at the right end.
    const int gap = qMax(4, (strip.width() - 6 * width) / 5);
    for (QPushButton *b : {cmdSaveAsDefault, cmdShowAllOptions, cmdOk, cmdCancel, cmdApply, cmdHelp}) {
        b->setGeometry(x, y, width, qMax(Twips::toPixelsY(375), b->sizeHint().height()));
        x += width + gap;
    }
    const QSize designClient = Twips::toPixels(QRectF(0, 0, 6870, 4365)).size();
    // The size is fixed because the controls have absolute positions and nothing would move them
    // when the window is resized. Changed fonts or captions need another run of this method.
    setFixedSize(qMax(designClient.width(), strip.right() + 1 + Twips::toPixelsX(135)),
                 qMax(designClient.height(), y + cmdOk->height() + Twips::toPixelsY(120)));
}

// Needs the finished controls, so it can only follow buildPages.
void frmBatchOutputSettings::connectFields()
{
    connectOutputFolderFields();
    connectThumbNailFolderFields();
    connectFileNameFields();
    connectAdvancedFields();
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { ignoreErrors([&] { TabStrip1_Click(); }); });
    // Works in one direction: ApplyViewMode hides this button once all options are shown, and no
    // handler here returns to the compact view.
    connect(cmdShowAllOptions, &QPushButton::clicked, this, [this] {
        mShowAllOptions = true;
        ApplyViewMode();
    });

    filterTextBoxes();
    validateTextBoxes();
}

void frmBatchOutputSettings::connectOutputFolderFields()
{
    auto dirty = [this] { MarkDirty(); };
    for (QRadioButton *b : optOutFolderSaveMode)
        onClick(this, b, dirty);
    // Choosing a folder only has meaning in auto save, so a click also selects that mode. Using
    // released rather than toggled lets code fill in a stored folder option without forcing auto
    // mode on a batch set to manual.
    for (int i = 0; i < 3; ++i)
        onRelease(this, optOutFolderOpt[i], [this, i] {
            SelectSaveMode(AutoSave_ops);
            if (i == 0)
                txtOutFolderSpecified->setFocus();
            MarkDirty();
        });
    onText(this, txtOutFolderSpecified, dirty);
    connect(cmdOutputFileBrowseFolder, &QToolButton::clicked, this,
            [this] { ignoreErrors([&] { cmdOutputFileBrowseFolder_Click(); }); });
    // One click settles three levels: the over-write mode itself, then the sub-folder option it
    // belongs to, then auto save, which SelectOutFolderOpt adds.
    for (QRadioButton *b : optOutFolderOverWriteMode)
        onRelease(this, b, [this] {
            SelectOutFolderOpt(CreateOutSubFolder_ops);
            MarkDirty();
        });
    // The longest chain: the prompt implies over-writing, that implies the sub-folder, and that
    // implies auto save. It runs when the box is cleared as well as when it is ticked.
    onCheck(this, chkOutFolderPromptBeforeOverWrite, [this] {
        SelectOutFolderOverWriteMode(OverWrite_ops);
        MarkDirty();
    });
    // Moving on after a save belongs to manual mode, so either change of the box selects that
    // mode.
    onCheck(this, chkMoveNextAfterSave, [this] {
        SelectSaveMode(ManualSave_ops);
        MarkDirty();
    });
}

void frmBatchOutputSettings::connectThumbNailFolderFields()
{
    auto dirty = [this] { MarkDirty(); };
    for (QRadioButton *b : optTNFolderOpt)
        onClick(this, b, dirty);
    // Selects the sub-folder option as well, but unlike the output folder fields it leaves the
    // save mode alone.
    for (QRadioButton *b : optTNFolderOverWriteMode)
        onRelease(this, b, [this] {
            SelectTNFolderOpt(CreateTNSubFolder_ops);
            MarkDirty();
        });
}

void frmBatchOutputSettings::connectFileNameFields()
{
    auto dirty = [this] { MarkDirty(); };
    for (QRadioButton *b : optOutFNameOpt)
        onClick(this, b, [this] {
            MarkDirty();
            UpdateNameExamples();
        });
    // Prefix and suffix belong to the added text, so a click on either also selects that way of
    // naming. The selection comes before UpdateNameExamples, which reads it to choose the sample.
    for (QRadioButton *b : optOutFNameIdPosOpt)
        onRelease(this, b, [this] {
            SelectOutFNameOpt(NamePlusId_ops);
            MarkDirty();
            UpdateNameExamples();
        });
    // Typing refreshes the sample but does not select the matching naming option; that happens in
    // eventFilter on a mouse click in the box.
    for (QLineEdit *t : {txtOutFNameId, txtOutFNameAutoNumId, txtOutFNameAutoNumStartNo, txtTNFNameId})
        onText(this, t, [this] {
            MarkDirty();
            UpdateNameExamples();
        });
    // The sample name does not depend on this box, so there is nothing to refresh.
    onCheck(this, chkUseOrigFNameIfPossible, dirty);
    for (QRadioButton *b : optOutFNameAutoNumIdPosOpt)
        onRelease(this, b, [this] {
            SelectOutFNameOpt(AutoNumber_ops);
            MarkDirty();
            UpdateNameExamples();
        });
    // The thumbnail name has no competing options to select, so reacting to the newly selected
    // button is enough.
    for (QRadioButton *b : optTNFNameIdPosOpt)
        onClick(this, b, [this] {
            MarkDirty();
            UpdateNameExamples();
        });
    for (QRadioButton *b : optFileOverWriteMode)
        onClick(this, b, dirty);
}

void frmBatchOutputSettings::connectAdvancedFields()
{
    auto dirty = [this] { MarkDirty(); };
    for (QRadioButton *b : optBatchOutputDialogDisplay)
        onClick(this, b, dirty);
    onCheck(this, chkAlwaysShowAllOutputOpts, dirty);
    // The red label on the first page follows this box at once, without waiting for Ok or Apply.
    onCheck(this, chkManualSaveBatchesOfOne, [this] {
        lblManualSaveBatchesOfOne->setVisible(chkManualSaveBatchesOfOne->isChecked());
        MarkDirty();
    });
    // Clearing the box does more than hide the mode options: ShowSaveModeOptions then also
    // switches the window to auto save.
    onCheck(this, chkShowAllSaveModeOptions, [this] {
        ShowSaveModeOptions(chkShowAllSaveModeOptions->isChecked());
        MarkDirty();
    });
    onCheck(this, chkEnableBatchBackups, dirty);
    onCheck(this, chkEnableBatchLogging, dirty);
}

void frmBatchOutputSettings::filterTextBoxes()
{
    // Clicking a text box selects its option; getting the focus selects its text.
    for (QLineEdit *t : {txtOutFolderSpecified, txtOutFNameId, txtOutFNameAutoNumId, txtOutFNameAutoNumStartNo,
                         txtTNFNameId})
        t->installEventFilter(this);
    KeyFilter::install(txtOutFolderSpecified, KeyFilter::FolderName);
    for (QLineEdit *t : {txtOutFNameId, txtOutFNameAutoNumId, txtTNFNameId})
        KeyFilter::install(t, KeyFilter::FileName);
    KeyFilter::install(txtOutFNameAutoNumStartNo, KeyFilter::NumericNotNegative);
}

void frmBatchOutputSettings::validateTextBoxes()
{
    m_validator = new FocusValidator(this);
    // These four are exempt, so that an invalid entry does not stand in the way of cancelling,
    // asking for help, showing the other pages or browsing for a valid folder.
    for (QWidget *w : {static_cast<QWidget *>(cmdShowAllOptions), static_cast<QWidget *>(cmdCancel),
                       static_cast<QWidget *>(cmdHelp), static_cast<QWidget *>(cmdOutputFileBrowseFolder)})
        FocusValidator::setCausesValidation(w, false);
    // The box is captured by value because the loop variable is gone by the time the check runs.
    for (QLineEdit *t : {txtOutFNameId, txtOutFNameAutoNumId, txtTNFNameId})
        m_validator->watch(t, [this, t] { return ValidateRequiredText(t); });
    m_validator->watch(txtOutFNameAutoNumStartNo, [this] { return ValidateStartNo(); });
    m_validator->watch(txtOutFolderSpecified, [this] { return ValidateSpecifiedFolder(); });
}

void frmBatchOutputSettings::SelectSaveMode(int i)
{
    selectOption(optOutFolderSaveMode, i);
}

// Selects auto save even when option i was already selected, since the user may be returning from
// manual mode.
void frmBatchOutputSettings::SelectOutFolderOpt(int i)
{
    selectOption(optOutFolderOpt, i);
    SelectSaveMode(AutoSave_ops);
}

// Each level calls the next one up, from over-write mode to sub-folder to auto save. Levels that
// are already right are left alone by selectOption.
void frmBatchOutputSettings::SelectOutFolderOverWriteMode(int i)
{
    selectOption(optOutFolderOverWriteMode, i);
    SelectOutFolderOpt(CreateOutSubFolder_ops);
}

void frmBatchOutputSettings::SelectTNFolderOpt(int i)
{
    selectOption(optTNFolderOpt, i);
}

void frmBatchOutputSettings::SelectOutFNameOpt(int i)
{
    selectOption(optOutFNameOpt, i);
}

// Switches the first two pages between offering both save modes and offering auto save only.
// Without the choice, the auto save block moves up into the space of the hidden option and the
// wording loses its reference to a mode.
void frmBatchOutputSettings::ShowSaveModeOptions(bool visible)
{
    StepRunner steps;
    steps.run([&] {
        for (QRadioButton *b : optOutFolderSaveMode)
            b->setVisible(visible);
    });
    steps.run([&] {
        // The label is first put at its designed place, 160 pixels from the left at 96 dpi. If the
        // caption of the auto option reaches to 170, the label moves to 182, which is 12 pixels
        // clear of it.
        if (visible) {
            lblManualSaveBatchesOfOne->move(Twips::toPixels(QPointF(2400, 120)));
            fraAutoSave->move(Twips::toPixels(QPointF(360, 420)));
        } else {
            lblManualSaveBatchesOfOne->move(Twips::toPixels(QPointF(1820, 2500)));
            fraAutoSave->move(Twips::toPixels(QPointF(100, 100)));
            // With the buttons hidden the user could neither see nor leave manual mode, so auto is
            // selected. Showing the options again does not bring an earlier manual choice back.
            SelectSaveMode(AutoSave_ops);
        }
        // The label gives way to a caption the fonts made wider than the design.
        if (visible && lblManualSaveBatchesOfOne->x() <= optOutFolderSaveMode[0]->geometry().right())
            lblManualSaveBatchesOfOne->move(optOutFolderSaveMode[0]->geometry().right() + 12,
                                            lblManualSaveBatchesOfOne->y());
    });
    steps.run([&] { chkMoveNextAfterSave->setVisible(visible); });
    steps.run([&] {
        lbTNFolderAutoSaveModeHeader->setText(visible ? u"Auto Save Mode - ThumbNail Folder:"_s : u"ThumbNail Folder:"_s);
        // The two texts differ in length, and the label would otherwise keep the width of the
        // previous one.
        lbTNFolderAutoSaveModeHeader->adjustSize();
    });
    steps.run([&] {
        lblTNFolderManualSaveModeHeader->setVisible(visible);
        lblTNFolderManualSaveModeOpt->setVisible(visible);
    });
}

// Applies mShowAllOptions to the window: either tabs with their frame, or the compact view with a
// single page and the button that opens the rest. Set the flag first, then call this.
void frmBatchOutputSettings::ApplyViewMode()
{
    auto *tabBody = findChild<QFrame *>(u"fraTabStrip"_s);
    TabStrip1->setVisible(mShowAllOptions);
    tabBody->setVisible(mShowAllOptions);
    cmdShowAllOptions->setVisible(!mShowAllOptions);
    if (mShowAllOptions) {
        TabStrip1->move(TabStrip1->x(), Twips::toPixelsY(m_tabTopTw));
    } else {
        // The area the hidden tab bar and frame would cover, from the top left of one to the
        // bottom right of the other. paintEvent draws the compact frame there, so layoutPages must
        // have set both geometries before.
        m_tabRectPx = QRect(TabStrip1->geometry().topLeft(), tabBody->geometry().bottomRight());
    }
    ignoreErrors([&] { ArrangeTabFrames(); });
    // The compact frame is painted by the window itself, so a change of view needs a repaint to
    // draw or remove it.
    update();
}

void frmBatchOutputSettings::ArrangeTabFrames()
{
    for (QWidget *page : fraTabs)
        page->hide();
    // A tab bar without a current tab reports -1, which becomes page 0. mCurTab must name the
    // visible page from here on, because TabStrip1_Click hides the page it names.
    mCurTab = qint16(qBound(0, TabStrip1->currentIndex(), 3));
    fraTabs[mCurTab]->show();
    fraTabs[mCurTab]->raise();
}

void frmBatchOutputSettings::TabStrip1_Click()
{
    const int tab = TabStrip1->currentIndex();
    // The second test matters: if the tab were already the current one, the code below would show
    // its page and then hide it again, leaving the strip empty.
    if (tab < 0 || tab == mCurTab)
        return;
    // The new page is shown and raised before the old one is hidden, so the area is not empty in
    // between.
    fraTabs[tab]->show();
    fraTabs[tab]->raise();
    fraTabs[mCurTab]->hide();
    mCurTab = qint16(tab);
}

// Changing the index raises currentChanged, and TabStrip1_Click then swaps the pages. In the
// compact view, or while the window is not shown, the tab bar is invisible and the page stays as
// it is.
void frmBatchOutputSettings::selectTab(int tab)
{
    if (TabStrip1->isVisible())
        TabStrip1->setCurrentIndex(tab);
}

void frmBatchOutputSettings::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // The rectangle stays null until ApplyViewMode has run in the compact view, so there is
    // nothing to draw before that.
    if (mShowAllOptions || m_tabRectPx.isNull())
        return;
    // The compact view: one page in a raised push-button frame.
    QPainter p(this);
    QStyleOptionButton opt;
    // Fills in the rectangle and state of the whole window, so both have to be replaced after this
    // call, not before it.
    opt.initFrom(this);
    opt.rect = m_tabRectPx;
    opt.state = QStyle::State_Raised | QStyle::State_Enabled;
    style()->drawPrimitive(QStyle::PE_PanelButtonCommand, &opt, &p, this);
}

// Builds the sample in two stages: the output name from the selected naming option, then the
// thumbnail text before or after it. With the suffix "_new" for the output and the prefix "tn_"
// for the thumbnail it reads " e.g. tn_OriginalName_new.jpg". An empty box simply adds nothing.
void frmBatchOutputSettings::UpdateNameExamples()
{
    const QString withText = optOutFNameIdPosOpt[Prefix_ops]->isChecked() ? txtOutFNameId->text() + u"OriginalName"_s
                                                                         : u"OriginalName"_s + txtOutFNameId->text();
    const QString autoNum = optOutFNameAutoNumIdPosOpt[Prefix_ops]->isChecked()
                                ? txtOutFNameAutoNumStartNo->text() + txtOutFNameAutoNumId->text()
                                : txtOutFNameAutoNumId->text() + txtOutFNameAutoNumStartNo->text();
    const QString base = optOutFNameOpt[NamePlusId_ops]->isChecked() ? withText : autoNum;
    const QString tn = optTNFNameIdPosOpt[Prefix_ops]->isChecked() ? txtTNFNameId->text() + base
                                                                   : base + txtTNFNameId->text();
    lblTNFName_NamePlus->setText(u" e.g. "_s + tn + u".jpg"_s);
    lblTNFName_NamePlus->adjustSize();
}

// Rejects a text that is empty or only blanks; blanks around other characters are kept as typed.
// Neither this check nor ValidateAll asks which naming option is selected, so the text of the
// unselected one must be filled too.
bool frmBatchOutputSettings::ValidateRequiredText(QLineEdit *txt)
{
    if (!txt->text().trimmed().isEmpty())
        return true;
    // Brings the page with the field forward before the message appears, so the user sees what it
    // refers to.
    selectTab(2);
    MessageBoxService::msgBox(u"The prefix (suffix) field is required."_s, MsgBox::vbOKOnly,
                              SettingsStore::programTitle(), {}, 0, this);
    return false;
}

bool frmBatchOutputSettings::ValidateStartNo()
{
    const QString text = txtOutFNameAutoNumStartNo->text();
    // The range is tested only once the text has passed as a number. The upper limit is 2^30 -
    // 32768, which a float holds exactly, so the literal is not rounded.
    const bool ok = modSubMain::ValidateNumeric(text, u"Start Number"_s)
                    && modSubMain::ValidateRange(QVariant(text), 0, 1073709056.f, QString(), u"Start Number"_s,
                                                 u"###,###,###,##0"_s, false);
    if (!ok)
        selectTab(2);
    return ok;
}

bool frmBatchOutputSettings::ValidateSpecifiedFolder()
{
    bool ok = true;
    ignoreErrors([&] {
        // The folder text matters only while its option is selected; otherwise any content is
        // accepted. The returns in here leave just the lambda, and ok keeps its value true.
        if (!optOutFolderOpt[Specify_ops]->isChecked())
            return;
        QString path = txtOutFolderSpecified->text();
        clsFileTool::FixDoubleSlashes(path);
        clsFileTool::PrepareUserEnteredPath(path);
        // The tidied path is written back only if it differs, because setText moves the cursor and
        // a changed text marks the settings as edited.
        if (path != txtOutFolderSpecified->text())
            txtOutFolderSpecified->setText(path);
        QString title = u"Specified Folder"_s, prompt;
        if (modSubMain::ValidatePathEntry(path, title, false, true, prompt))
            return;
        ok = false;
        // First the page, then the message, then the selection, so the next keystroke replaces the
        // rejected path.
        selectTab(0);
        MessageBoxService::msgBox(prompt, MsgBox::vbExclamation, u"Specified Folder"_s, {}, 0, this);
        txtOutFolderSpecified->selectAll();
    });
    return ok;
}

// Runs the field checks regardless of where the focus has been, and stops at the first failure so
// the user deals with one message at a time. The name texts come first, then the start number, and
// the folder last.
bool frmBatchOutputSettings::ValidateAll()
{
    struct Check
    {
        QLineEdit *txt;
        std::function<bool()> f;
    };
    const Check checks[] = {
        {txtOutFNameId, [this] { return ValidateRequiredText(txtOutFNameId); }},
        {txtOutFNameAutoNumId, [this] { return ValidateRequiredText(txtOutFNameAutoNumId); }},
        {txtTNFNameId, [this] { return ValidateRequiredText(txtTNFNameId); }},
        {txtOutFNameAutoNumStartNo, [this] { return ValidateStartNo(); }},
        {txtOutFolderSpecified, [this] { return ValidateSpecifiedFolder(); }},
    };
    for (const Check &c : checks)
        if (!c.f()) {
            // The failed check has already brought its page forward where tabs are shown, so the
            // field can take the focus.
            c.txt->setFocus();
            return false;
        }
    return true;
}

void frmBatchOutputSettings::cmdOutputFileBrowseFolder_Click()
{
    // Browsing counts as choosing to specify a folder, and with it auto save. The choice stays
    // even if the dialog is cancelled.
    SelectOutFolderOpt(Specify_ops);
    txtOutFolderSpecified->setFocus();
    QString path = txtOutFolderSpecified->text();
    clsFileTool::FixDoubleSlashes(path);
    clsFileTool::PrepareUserEnteredPath(path);
    txtOutFolderSpecified->setText(path);
    // Read before the dialog opens, so that the call of LockFolder at the end gets the directory
    // that was current before browsing.
    const QString current = QDir::currentPath();
    ignoreErrors([&] {
        FolderDialog dlg;
        // Without loaded preferences the mask is 6, the same as when the preference is off.
        dlg.setAttrExclusionMask(m_Prefs && m_Prefs->ShowHiddenAndSysFiles() ? 0 : 6);
        dlg.setFilter(u"Jpeg (*.jpg;*.jpeg;*.jif;*.jiff)|.JPG.JPEG.JIFF|Bitmap (*.bmp;*.dib;*.rle)|.BMP.DIB.RLE|"
                      "Tagged Image File (*.tif;*.tiff)|.TIFF|Portable Network Graphics (*.png)|.PNG|"
                      "PaintBrush (*.pcx)|.PCX|PIC (*.pic;*.epic)|.PIC.EPIC|Truevision Targa (*.tga)|.TGA|"
                      "Word Perfect (*.wpg)|.WPG|Portable Pixmap (*.ppm)|.PPM|Lossless Jpeg (*.ljp)|.LJP|"
                      "All Files (*.*)|*.*"_s);
        dlg.setFilterIndex(0);
        dlg.setInitialFolder(path);
        dlg.setCaption(u"Select Output Folder"_s);
        dlg.setHelpFile(modSubMain::HelpFilePath());
        dlg.setHelpContextId(3775);
        dlg.BrowseForFolder();
        // After a cancel the box keeps its earlier path, in the tidied form written above.
        if (!dlg.Cancel())
            txtOutFolderSpecified->setText(dlg.ReturnFolder());
    });
    txtOutFolderSpecified->selectAll();
    ignoreErrors([&] { clsFileTool::LockFolder(clsFileTool::PreparePath(current)); });
    // Queued events are handled here, so other handlers can run before this method returns. Code
    // added after this call must not assume that the window is unchanged.
    QCoreApplication::processEvents();
}

bool frmBatchOutputSettings::eventFilter(QObject *watched, QEvent *e)
{
    // F1 opens the help for the window and for any widget inside it. The type test has to come
    // before the cast, and returning true consumes the key so that it does not also reach the
    // field.
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(e)->key() == Qt::Key_F1
        && (watched == this || (watched->isWidgetType() && isAncestorOf(static_cast<QWidget *>(watched))))) {
        ignoreErrors([&] { ShowHelp(); });
        return true;
    }
    auto *txt = qobject_cast<QLineEdit *>(watched);
    if (!txt)
        return QDialog::eventFilter(watched, e);
    if (e->type() == QEvent::FocusIn) {
        // A click gives the box the focus before the box handles the mouse press, which sets the
        // cursor and drops any selection. The zero timer waits until that is done, and with txt as
        // its context it does not fire once the box is gone.
        QTimer::singleShot(0, txt, [txt] { clsUtilityTool::SelectText(txt); });
    } else if (e->type() == QEvent::MouseButtonRelease) {
        // A click in a text box selects the option it belongs to, and for the folder box auto save
        // as well. The thumbnail text has no such option. Reaching a box with the keyboard only
        // selects its text.
        ignoreErrors([&] {
            if (txt == txtOutFolderSpecified)
                SelectOutFolderOpt(Specify_ops);
            else if (txt == txtOutFNameId)
                SelectOutFNameOpt(NamePlusId_ops);
            else if (txt == txtOutFNameAutoNumId || txt == txtOutFNameAutoNumStartNo)
                SelectOutFNameOpt(AutoNumber_ops);
        });
    }
    // Apart from F1 the events are only observed, so the box still handles them in its normal way.
    return QDialog::eventFilter(watched, e);
}
