/*
 * Runs the modal thumbnail preview, where size, sub-sampling and compression are tuned while an
 * engine encodes the result into the picture control. ShowForm stores the collaborators and a
 * backup of the image, Form_Load fills the controls, and the first activation fetches the source
 * and builds the first thumbnail. From then on a change goes from the controls into the image's
 * own settings, then to the engine, whose ThumbNailInfo signal fills the status panels. Since the
 * live image is edited, leaving by anything but Ok copies the backup over it. Loading and
 * SourceError hold back engine calls, and FitPending decides whether a new picture may resize the
 * window.
 */
#include "app/dialogs/thumbnails/frmTNPreview.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>

#include "app/core/FocusValidator.h"
#include "app/core/NumberFormat.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/thumbnails/ThumbTabControls.h"
#include "app/dialogs/thumbnails/abiThumbnailEngine.h"
#include "app/model/abiImage.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImage.h"
#include "app/model/clsImageSettingValues.h"
#include "app/model/clsImageSettings.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/MsgLabelEx.h"
#include "miscctls/SmallCombo.h"
#include "miscctls/ToggleButton.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/imaging/ImagingCtl.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using ThumbTabControls::element;

namespace {

// Topic of the window itself, also used for menus that carry no topic of their own.
constexpr qint32 formHelpId = 3500;

void setTextColor(QWidget *w, quint32 ole)
{
    // Labels, buttons and edit fields take their text colour from different palette roles, so
    // setting the three together lets one helper serve them.
    QPalette p = w->palette();
    const QColor c = OleColor::toQColor(ole);
    p.setColor(QPalette::WindowText, c);
    p.setColor(QPalette::ButtonText, c);
    p.setColor(QPalette::Text, c);
    w->setPalette(p);
}

} // namespace

// Puts w 4 pixels past the caption's right edge. With right given, that edge stays put and the
// width gives way: a caption ending at pixel 69 puts w at 73, and right = 300 leaves it 227 wide.
// Without it, w moves and keeps its width. The caption must already have its final geometry.
void frmTNPreview::followCaption(QWidget *caption, QWidget *w, int right)
{
    const int left = caption->geometry().right() + 4;
    if (right > 0)
        w->setGeometry(left, w->y(), right - left, w->height());
    else
        w->move(left, w->y());
}

// The order matters: buildMenus adds to the menu bar that buildWindow creates, and connectControls
// needs the widgets and actions of both.
frmTNPreview::frmTNPreview(QWidget *parent)
    : QDialog(parent)
{
    DialogLayout::makeFixedDialog(this);
    buildWindow();
    buildMenus();
    connectControls();
}

frmTNPreview::~frmTNPreview() = default;

// Returns true only after Ok. Editor, Image and the application object are used without a null
// check, while PictureInfo may be null, in which case the status panels get no figures.
bool frmTNPreview::ShowForm(abiThumbnailEngine *Editor, QObject *PictureInfo, clsBatch *OpenBatch, abiImage *Image)
{
    m_captionBase = u"Thumbnail Preview"_s;
    ImageEditor = Editor;
    mclsPictureInfo = PictureInfo;
    // PictureInfo is a plain QObject, so the signal is looked up by its text at run time. A
    // changed signature on either side still compiles, but the connection then fails with no more
    // than a warning.
    if (PictureInfo)
        connect(PictureInfo, SIGNAL(ThumbNailInfo(abiImage&)), this, SLOT(mclsPictureInfo_ThumbNailInfo(abiImage&)));
    Batch = OpenBatch;
    CurrImage = Image;
    // Points at the image's own settings, not at a copy, so edits reach the image while the window
    // is still open.
    ImageSettings = CurrImage->ImageSettings();
    clsOptions &options = gApp->clsOptions();
    UserDefSettings = &options.UserDefSettings();
    UserDefSettingValues = &options.UserDefSettingValues();
    Preferences = options.Preferences();
    CompFactors = &options.CompFactors();
    BackupImage = std::make_unique<clsImage>();
    // The copy has to be taken before Form_Load and exec, because building a thumbnail already
    // writes to the image.
    BackupImage->Equals(*CurrImage);
    WorkSettingValues = std::make_unique<clsImageSettingValues>();

    Form_Load();
    exec();
    // Whatever closed the window but Ok: the image is as it was when the window opened.
    if (Cancelled)
        RestoreImage();
    // Without this, showing the same form again with the same object would connect the slot twice
    // and handle each signal double.
    if (mclsPictureInfo)
        disconnect(mclsPictureInfo, nullptr, this, nullptr);
    return !Cancelled;
}

// Creates the widgets at their design positions. Both pages stay hidden until InitTabs shows the
// first, and the validator comes last because it watches fields that buildDefaultsTab creates.
void frmTNPreview::buildWindow()
{
    m_menuBar = named(new QMenuBar(this), "mnuBar");
    m_client = named(new QWidget(this), "Client");

    imxTNPreview = named(new ImagingCtl(m_client), "imxTNPreview");
    imxTNPreview->setDisplayMode(ImagingCtl::ActualSize);
    cmdOk = named(new QPushButton(u"Ok"_s, m_client), "cmdOk");
    cmdOk->setDefault(true);
    cmdCancel = named(new QPushButton(u"Cancel"_s, m_client), "cmdCancel");
    cmdSaveThumbnailAs = named(new QPushButton(u"Save &As"_s, m_client), "cmdSaveThumbnailAs");
    cmdSaveThumbnailAs->hide();
    cmdHelp = named(new QPushButton(u"&Help"_s, m_client), "cmdHelp");
    // Buttons in a QDialog are auto-default and would take over Enter when focused; switching that
    // off here keeps Enter with Ok. Ok is left out of the loop for that reason and is placed
    // separately.
    for (QPushButton *b : {cmdCancel, cmdSaveThumbnailAs, cmdHelp}) {
        b->setAutoDefault(false);
        placeTwips(b, 0, 0, 1290, 375);
    }
    placeTwips(cmdOk, 0, 0, 1290, 375);

    TabStrip1 = named(new QTabBar(m_client), "TabStrip1");
    TabStrip1->addTab(u"&Current Image"_s);
    TabStrip1->addTab(u"&Defaults"_s);
    TabStrip1->setDrawBase(false);
    m_tabPanel = named(new QFrame(m_client), "TabStrip1Panel");
    m_tabPanel->setFrameShape(QFrame::StyledPanel);
    fraTabs[0] = element(buildCurrentTab(), "fraTabs", 0);
    fraTabs[1] = element(buildDefaultsTab(), "fraTabs", 1);
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    for (QFrame *f : fraTabs) {
        f->setFrameShape(QFrame::NoFrame);
        f->setFont(small);
        f->hide();
    }

    StatusBar1 = named(new QStatusBar(m_client), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    // The pages' small font: the panels' longest texts then fit the window's design width.
    StatusBar1->setFont(small);
    const char *const keys[] = {"Space", "NewFileSize", "Savings", "DownLoadTime"};
    // Sample texts that stand in the panels until the first ThumbNailInfo arrives.
    const QString designs[] = {QString(), u"New Size 2k "_s, u"Savings 90% "_s, u"Loads in 1 s "_s};
    const QString tips[] = {QString(), u"New File Size"_s, u"File Size Savings"_s,
                            u"Down load time in seconds @ 28.8 kb"_s};
    // Room for the longest texts (sizes in the millions of bytes), so that no panel is ever cut; where
    // a wider font needs more, the window's minimum width makes room for them all.
    const QString longest[] = {QString(), u"New Size 9,999k  "_s, u"Savings 9,999k (100%)  "_s,
                               u"Loads in 9,999 secs  "_s};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = named(new QLabel(designs[i], StatusBar1), keys[i]);
        m_panels[i]->setToolTip(tips[i]);
        if (i > 0)
            m_panels[i]->setMinimumWidth(m_panels[i]->fontMetrics().horizontalAdvance(longest[i]));
        // The last panel gets the stretch and so takes up the width the others leave.
        StatusBar1->addWidget(m_panels[i], i == 3 ? 1 : 0);
    }

    mlbErrorLabel = named(new MsgLabelEx(m_client), "mlbErrorLabel");
    mlbErrorLabel->InitProperties();
    mlbErrorLabel->setFocusPolicy(Qt::StrongFocus);
    placeTwips(mlbErrorLabel, 225, 465, 2910, 1185);
    mlbErrorLabel->hide();

    // The design size until the first fitting.
    m_client->setGeometry(0, m_menuBar->sizeHint().height(), Twips::toPixelsX(4785), Twips::toPixelsY(4745));
    // placeTwips expects twips, so the strip's height, known only in pixels, is converted first
    // and back again inside.
    placeTwips(TabStrip1, 60, 1950, 4665, Twips::fromPixelsY(TabStrip1->sizeHint().height()));
    placeTwips(StatusBar1, 0, 4490, 4785, 255);
    // QRect::bottom() is y + height - 1, hence the + 1. A menu bar 22 high above a client area 316
    // high gives bottom 337 and a window height of 338.
    setFixedSize(m_client->width(), m_client->geometry().bottom() + 1);

    m_validator = new FocusValidator(this);
    // Moving to one of these buttons must not demand a valid size first, or an unfinished entry
    // would stand in the way of cancelling.
    for (QWidget *w : std::initializer_list<QWidget *>{cmdCancel, cmdDefCancel, cmdDefResetOrig})
        FocusValidator::setCausesValidation(w, false);
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the validator calls back long after the loop has ended.
        // The flag tells width (true) from height (false).
        m_validator->watch(txtThumbNailWidthDef[i], [this, i] { return txtSize_Validate(true, i); });
        m_validator->watch(txtThumbNailHeightDef[i], [this, i] { return txtSize_Validate(false, i); });
    }
}

// Builds the page for the current image. Some texts, such as 255 for the index, are placeholders
// that ShowCompIdxText replaces once settings are loaded.
QFrame *frmTNPreview::buildCurrentTab()
{
    auto *f = new QFrame(m_client);
    chkThumbNail = named(new QCheckBox(u"Create &Thumbnail"_s, f), "chkThumbNail");
    const QString sizes[] = {u"&Small"_s, u"&Med."_s, u"&Large"_s};
    for (int i = 0; i < 3; ++i) {
        optThumbNailSelSize[i] = element(new QRadioButton(sizes[i], f), "optThumbNailSelSize", i);
        lblThumbNailSize[i] = element(new QLabel(u"[8888w x 8888h pixels]"_s, f), "lblThumbNailSize", i);
    }
    lblCompressionIndex = named(new QLabel(u"Compression &Index:"_s, f), "lblCompressionIndex");
    lblTNCompressIdx = named(new QLabel(u"255"_s, f), "lblTNCompressIdx");
    lblTNCompressLevel = named(new QLabel(u"Lum: 255 - Chrom: 255"_s, f), "lblTNCompressLevel");
    sldThumbNailCompIdx = named(new QSlider(Qt::Horizontal, f), "sldThumbNailCompIdx");
    // Compressing while scrolling depends on valueChanged arriving during the drag; without
    // tracking it would come only on release.
    sldThumbNailCompIdx->setTracking(true);
    lblCompressionIndex->setBuddy(sldThumbNailCompIdx);
    lblSubSampleCaption = named(new QLabel(u"&SubSample:"_s, f), "lblSubSampleCaption");
    scbThumbNailSubSample = named(new SmallCombo(f), "scbThumbNailSubSample");
    scbThumbNailSubSample->InitProperties();
    lblSubSampleCaption->setBuddy(scbThumbNailSubSample);
    chkThumbNailProgressive = named(new QCheckBox(u"&Progressive"_s, f), "chkThumbNailProgressive");
    tglPeekWithoutCompression = named(new ToggleButton(f), "tglPeekWithoutCompression");
    tglPeekWithoutCompression->InitProperties();
    tglPeekWithoutCompression->setButtonStyle(ZxMiscCtlsV3::ClickOnAndOff_tgl);
    tglPeekWithoutCompression->setCaption(u"Peek"_s);
    tglPeekWithoutCompression->setAlignment(2);
    tglPeekWithoutCompression->setToolTip(u"Peek (View Without Compression Adjustment)"_s);
    cmdResetCurToDef = named(new QPushButton(u"&Default"_s, f), "cmdResetCurToDef");
    cmdResetCurToDef->setAutoDefault(false);
    cmdResetCurToDef->setToolTip(u"Use saved default settings."_s);

    // The page is 4575 x 2055: the size choice on the left, compression on the right.
    QFont small(u"Arial"_s);
    small.setPointSizeF(6.75);
    f->setFont(small);
    auto place = [](QWidget *w, double l, double t, double wd, double h) { DialogLayout::placeTextTw(w, l, t, wd, h); };
    place(chkThumbNail, 90, 90, 1800, 240);
    // The rows are 330 twips apart: options at 420, 750 and 1080, each size label 20 lower.
    for (int i = 0; i < 3; ++i) {
        place(optThumbNailSelSize[i], 150, 420 + i * 330, 780, 240);
        place(lblThumbNailSize[i], 960, 440 + i * 330, 1350, 210);
    }
    place(lblCompressionIndex, 2430, 90, 1200, 210);
    place(lblTNCompressIdx, 3690, 90, 360, 210);
    place(sldThumbNailCompIdx, 2370, 330, 2130, 330);
    place(lblTNCompressLevel, 2430, 690, 2070, 210);
    place(lblSubSampleCaption, 2430, 990, 750, 210);
    DialogLayout::placeTw(scbThumbNailSubSample, 3240, 960, 1260, 255);
    place(chkThumbNailProgressive, 2430, 1320, 1200, 240);
    DialogLayout::placeTw(tglPeekWithoutCompression, 2430, 1620, 960, 330);
    DialogLayout::placeTw(cmdResetCurToDef, 3480, 1620, 1020, 330);
    // The fonts here are wider than the design's: the index and the list follow their captions.
    followCaption(lblCompressionIndex, lblTNCompressIdx);
    // 4500 is the list's design right edge, 3240 + 1260. Only its left edge moves, so the list
    // stays in line with the slider above. This has to follow the placing, as the captions'
    // geometry is read here.
    followCaption(lblSubSampleCaption, scbThumbNailSubSample, Twips::toPixelsX(4500));
    return f;
}

// The Options menu does double duty: it hangs in the menu bar and also opens as the slider's
// context menu. The error menu is not added to the bar and has to be popped up by code.
void frmTNPreview::buildMenus()
{
    mnuFile = m_menuBar->addMenu(u"&File"_s);
    mnuFile->setObjectName(u"mnuFile"_s);
    mnuFileSaveThumbNailAs = mnuFile->addAction(u"Save Thumbnail &As"_s);
    mnuFileSaveThumbNailAs->setObjectName(u"mnuFileSaveThumbNailAs"_s);
    mnuJpgCompScrollAction = m_menuBar->addMenu(u"Options"_s);
    mnuJpgCompScrollAction->setObjectName(u"mnuJpgCompScrollAction"_s);
    mnuOptionsCopyToClipboard = mnuJpgCompScrollAction->addAction(u"&Copy to Clipboard"_s);
    mnuOptionsCopyToClipboard->setObjectName(u"mnuOptionsCopyToClipboard"_s);
    mnuOptionsCopyToClipboard->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    sepOptions0 = mnuJpgCompScrollAction->addSeparator();
    sepOptions0->setObjectName(u"sepOptions0"_s);
    const QString actions[] = {u"Compress &while scrolling"_s, u"Compress &after scrolling (Faster)"_s};
    for (int i = 0; i < 2; ++i) {
        mnuJpgCompScrollActionOpt[i] = mnuJpgCompScrollAction->addAction(actions[i]);
        mnuJpgCompScrollActionOpt[i]->setObjectName(u"mnuJpgCompScrollActionOpt_%1"_s.arg(i));
        mnuJpgCompScrollActionOpt[i]->setProperty("Index", i);
        // There is no QActionGroup, so the two modes do not exclude each other by themselves;
        // mnuJpgCompScrollActionOpt_Click clears both before ticking one.
        mnuJpgCompScrollActionOpt[i]->setCheckable(true);
    }
    sepOptions1 = mnuJpgCompScrollAction->addSeparator();
    sepOptions1->setObjectName(u"sepOptions1"_s);
    mnuOptionsReload = mnuJpgCompScrollAction->addAction(u"&Reload Image"_s);
    mnuOptionsReload->setObjectName(u"mnuOptionsReload"_s);
    mnuOptionsReload->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    // The window takes the shortcuts also while a menu is closed.
    addActions({mnuOptionsCopyToClipboard, mnuOptionsReload});
    // F1 on a highlighted item opens its topic.
    mnuFile->installEventFilter(this);
    mnuJpgCompScrollAction->installEventFilter(this);

    mnuError = new QMenu(u"ErrorMenu"_s, this);
    mnuError->setObjectName(u"mnuError"_s);
    mnuErrorHelp = mnuError->addAction(u"Help"_s);
    mnuErrorHelp->setObjectName(u"mnuErrorHelp"_s);
    mnuError->addSeparator()->setObjectName(u"sepHelp1"_s);
    mnuErrorReload = mnuError->addAction(u"Reload Image"_s);
    mnuErrorReload->setObjectName(u"mnuErrorReload"_s);
}

// Check boxes and options are connected through clicked, which setChecked does not emit, so
// filling them from code starts no engine run. The slider's valueChanged has no such distinction
// and fires for code and user alike.
void frmTNPreview::connectControls()
{
    connect(cmdOk, &QPushButton::clicked, this, &frmTNPreview::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTNPreview::cmdCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmTNPreview::cmdHelp_Click);
    connect(cmdSaveThumbnailAs, &QPushButton::clicked, this, [this] { SaveThumbnailAs(); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this] { TabStrip1_Click(); });
    connect(imxTNPreview, &ImagingCtl::PictureChanged, this, &frmTNPreview::imxTNPreview_PictureChanged);

    connect(chkThumbNail, &QCheckBox::clicked, this, [this] { RemakeThumbnail(); });
    for (int i = 0; i < 3; ++i)
        connect(optThumbNailSelSize[i], &QRadioButton::clicked, this, [this, i] { optThumbNailSelSize_Click(i); });
    connect(scbThumbNailSubSample, &SmallCombo::Click, this, [this] {
        // Filling the tab selects an entry too; without this check that would tick the thumbnail
        // box and rebuild halfway through.
        if (SuppressEvents)
            return;
        chkThumbNail->setChecked(true);
        RemakeThumbnail();
    });
    // Only ticks the box. The new progressive setting reaches the image with the next
    // CurrTabToSettings, at the latest on Ok.
    connect(chkThumbNailProgressive, &QCheckBox::clicked, this, [this] { chkThumbNail->setChecked(true); });
    // While the handle is held, a change recompresses only in the while-scrolling mode. In the
    // other mode a drag from 10 to 14 does nothing on the way, and the release handler then
    // compresses once because 14 differs from 10. Steps made without holding the handle go through
    // sldThumbNailCompIdx_Change at once.
    connect(sldThumbNailCompIdx, &QSlider::valueChanged, this, [this] {
        if (!sldThumbNailCompIdx->isSliderDown())
            sldThumbNailCompIdx_Change();
        if (!CompressAfterScroll && MouseScrolling)
            RecompressThumbnail();
    });
    connect(sldThumbNailCompIdx, &QSlider::sliderPressed, this,
            [this] { m_sliderValueAtPress = sldThumbNailCompIdx->value(); });
    connect(sldThumbNailCompIdx, &QSlider::sliderReleased, this, [this] {
        if (sldThumbNailCompIdx->value() != m_sliderValueAtPress)
            sldThumbNailCompIdx_Change();
    });
    sldThumbNailCompIdx->installEventFilter(this);
    connect(tglPeekWithoutCompression, &ToggleButton::MouseDown, this, &frmTNPreview::tglPeekWithoutCompression_MouseDown);
    connect(tglPeekWithoutCompression, &ToggleButton::MouseUp, this, &frmTNPreview::tglPeekWithoutCompression_MouseUp);
    connect(cmdResetCurToDef, &QPushButton::clicked, this, [this] {
        SettingsToCurrTab(*UserDefSettings);
        // The defaults may select another size, so the window has to fit itself to the new
        // thumbnail.
        FitPending = true;
        RemakeThumbnail();
    });

    connect(mnuFileSaveThumbNailAs, &QAction::triggered, this, [this] { SaveThumbnailAs(); });
    connect(mnuOptionsCopyToClipboard, &QAction::triggered, this, &frmTNPreview::mnuOptionsCopyToClipboard_Click);
    for (int i = 0; i < 2; ++i)
        connect(mnuJpgCompScrollActionOpt[i], &QAction::triggered, this, [this, i] { mnuJpgCompScrollActionOpt_Click(i); });
    connect(mnuOptionsReload, &QAction::triggered, this, [this] { LoadThumbnail(true); });
    connect(mlbErrorLabel, &MsgLabelEx::MouseDown, this, [this](qint16 button) { mlbErrorLabel_MouseDown(button); });
    connect(mnuErrorHelp, &QAction::triggered, this, &frmTNPreview::ShowControlHelp);
    connect(mnuErrorReload, &QAction::triggered, this, [this] { LoadThumbnail(true); });
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, &frmTNPreview::ShowControlHelp);

    // The Defaults tab.
    connect(cmdDefApply, &QPushButton::clicked, this, &frmTNPreview::cmdDefApply_Click);
    connect(cmdDefCancel, &QPushButton::clicked, this, &frmTNPreview::cmdDefCancel_Click);
    connect(cmdDefResetOrig, &QPushButton::clicked, this, &frmTNPreview::cmdDefResetOrig_Click);
    auto edited = [this] { EnableApplyAndCancelDef(true); };
    connect(chkThumbNailDef, &QCheckBox::clicked, this, edited);
    connect(chkTumbNailProgressiveDef, &QCheckBox::clicked, this, edited);
    for (QRadioButton *o : optThumbNailSelSizeDef)
        connect(o, &QRadioButton::clicked, this, edited);
    connect(scbThumbNailSubSampleDef, &SmallCombo::Click, this, [this] {
        if (!SuppressEvents)
            EnableApplyAndCancelDef(true);
    });
    // The text follows the handle throughout, but during a drag Apply has to wait for the release
    // handler below.
    connect(sldThumbNailCompIdxDef, &QSlider::valueChanged, this, [this] {
        ShowDefCompIdxText();
        if (!SuppressEvents && !sldThumbNailCompIdxDef->isSliderDown())
            EnableApplyAndCancelDef(true);
    });
    // A handle let go where it was pressed changed nothing.
    connect(sldThumbNailCompIdxDef, &QSlider::sliderPressed, this,
            [this] { m_defSliderValueAtPress = sldThumbNailCompIdxDef->value(); });
    connect(sldThumbNailCompIdxDef, &QSlider::sliderReleased, this, [this] {
        if (sldThumbNailCompIdxDef->value() != m_defSliderValueAtPress)
            EnableApplyAndCancelDef(true);
    });
    for (int i = 0; i < 3; ++i) {
        connect(txtThumbNailWidthDef[i], &QLineEdit::textChanged, this, [this, i] { txtSize_Change(true, i); });
        connect(txtThumbNailHeightDef[i], &QLineEdit::textChanged, this, [this, i] { txtSize_Change(false, i); });
        txtThumbNailWidthDef[i]->installEventFilter(this);
        txtThumbNailHeightDef[i]->installEventFilter(this);
    }
}

// Prepares the controls before the window is shown. The steps wrapped in ignoreErrors fail on
// their own, so a bad preference or setting does not stop the later ones.
void frmTNPreview::Form_Load()
{
    ignoreErrors([&] {
        setWindowTitle(m_captionBase);
        SetHelpIds();
    });
    // While this is set, RemakeThumbnail and RecompressThumbnail return at once. Filling the
    // controls would otherwise reach the engine before a source was fetched, and would write
    // half-filled controls into the image.
    Loading = true;
    ignoreErrors([&] { mnuJpgCompScrollActionOpt_Click(Preferences->ScrollActionTNCompress()); });
    // The lists, and the slider range after them, must be ready before settings are loaded: a list
    // without entries has nothing to select, and QSlider clamps a value to the range it has at
    // that moment.
    ignoreErrors([&] {
        modSubMain::FillCompressModeList(scbThumbNailSubSample);
        modSubMain::FillCompressModeList(scbThumbNailSubSampleDef);
    });
    ignoreErrors([&] { SetCompressSliderRange(); });
    ignoreErrors([&] { SettingsToCurrTab(*ImageSettings); });
    ignoreErrors([&] {
        ReloadDefSettings(*UserDefSettings);
        ReloadDefSettingValues(*UserDefSettingValues, true);
    });
    ignoreErrors([&] { InitTabs(); });
    // Ticked after the image's settings were loaded, so the preview opens with the thumbnail on
    // even if the image had it off.
    chkThumbNail->setChecked(true);
    // Comes after the Defaults tab is filled, because filling it can fire the edit handlers that
    // enable Apply.
    ignoreErrors([&] { EnableApplyAndCancelDef(false); });
    Loading = false;
    ignoreErrors([&] { SetUIColorCodes(); });
}

// The topics are stored as properties on the actions. Both compression modes share 3502, and the
// File menu gets none, so eventFilter falls back to the window's topic there.
void frmTNPreview::SetHelpIds()
{
    setProperty("HelpContextID", formHelpId);
    mnuFileSaveThumbNailAs->setProperty("HelpContextID", 3506);
    mnuJpgCompScrollAction->setProperty("HelpContextID", 3501);
    mnuOptionsCopyToClipboard->setProperty("HelpContextID", 3505);
    for (QAction *a : mnuJpgCompScrollActionOpt)
        a->setProperty("HelpContextID", 3502);
    mnuOptionsReload->setProperty("HelpContextID", 3503);
}

void frmTNPreview::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    // The first show counts as an activation also where the window manager does not activate the
    // window; the check runs once the show has been handled.
    QTimer::singleShot(0, this, [this] {
        // changeEvent may have handled the activation already; m_activated keeps the first load
        // from running twice.
        if (!m_activated && CurrImage) {
            m_activated = true;
            Form_Activate();
        }
    });
}

void frmTNPreview::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    if (e->type() != QEvent::ActivationChange || !CurrImage)
        return;
    if (isActiveWindow()) {
        // The first show and each return from another window of the program; not a closed message
        // box or menu, nor a switch of applications.
        const bool again = std::exchange(m_leftForOwnWindow, false);
        if (!m_activated || again) {
            m_activated = true;
            Form_Activate();
        }
        return;
    }
    // The window that takes over is known only once the activation has settled.
    QTimer::singleShot(0, this, [this] {
        QWidget *now = QApplication::activeWindow();
        // activeWindow() is null when another application took over, so coming back from there
        // does not reload.
        if (now && now != this && !qobject_cast<QMessageBox *>(now) && !now->inherits("QMenu"))
            m_leftForOwnWindow = true;
    });
}

// Another window may have changed the image meanwhile. The source is requested without force, so
// the engine builds it again only if its stage is no longer valid.
void frmTNPreview::Form_Activate()
{
    LoadThumbnail(false);
}

// Fetches the uncompressed source, shows it and builds the thumbnail from it. With bReload the
// current tab first goes back to the built-in settings, with the thumbnail switched on; the stored
// defaults are not used.
void frmTNPreview::LoadThumbnail(bool bReload)
{
    QImage hDIB;
    ignoreErrors([&] { ImageEditor->GetThumbnailDIB(*CurrImage, hDIB, false); });
    // GetThumbnailDIB returns nothing, so its outcome is read from the image. The value is kept,
    // and while it is not 0 the rebuild and recompress methods do nothing until a later load
    // succeeds.
    SourceError = CurrImage->ThumbNailError();
    ShowThumbnailError(SourceError);
    if (SourceError != 0)
        return;
    if (bReload) {
        clsImageSettings builtIn;
        builtIn.setThumbNail(true);
        SettingsToCurrTab(builtIn);
    }
    // The source is full size: the window fits the boxed thumbnail, never the source.
    FitPending = false;
    imxTNPreview->setPicture(hDIB);
    FitPending = true;
    RemakeThumbnail();
}

// Builds the thumbnail anew from the source, as a change of size or sub-sampling needs. Does
// nothing while the form loads or when the source could not be built.
void frmTNPreview::RemakeThumbnail()
{
    if (Loading || SourceError != 0)
        return;
    CurrTabToSettings();
    // The engine passes its full-size source through the control before the boxed thumbnail
    // replaces it: only the finished thumbnail may refit the window.
    const bool fit = FitPending;
    FitPending = false;
    const qint32 e = ImageEditor->MakeThumbnail(*imxTNPreview, *CurrImage);
    // The request to fit is put back before the handler is called by hand. If the build failed it
    // simply stays set, so the next successful build still fits the window.
    FitPending = fit;
    if (fit && e == 0 && imxTNPreview->HasPicture())
        imxTNPreview_PictureChanged();
    ShowThumbnailError(e);
}

// Encodes the boxed thumbnail again at the slider's index, which is less work than
// RemakeThumbnail. The pixel size does not change, so FitPending is left alone.
void frmTNPreview::RecompressThumbnail()
{
    if (Loading || SourceError != 0)
        return;
    ShowCompIdxText();
    CurrTabToSettings();
    ShowThumbnailError(ImageEditor->CompressThumbnail(*imxTNPreview, *CurrImage));
}

// Loads the controls from a settings object, which may be the image's, the stored defaults or the
// built-in ones. The index text is set explicitly, since a slider that already has the value emits
// no change.
void frmTNPreview::SettingsToCurrTab(abiImageSettings &settings)
{
    SuppressEvents = true;
    ThumbTabControls::fromSettings(currentControls(), settings);
    ignoreErrors([&] { ShowCompIdxText(); });
    SuppressEvents = false;
}

// Writes straight into the live image; RestoreImage is what takes it back after a cancel.
void frmTNPreview::CurrTabToSettings()
{
    ThumbTabControls::toSettings(currentControls(), *ImageSettings);
}

ThumbTabControls::Set frmTNPreview::currentControls() const
{
    // Aggregate initialisation: the order has to match the fields of Set. The two check boxes have
    // the same type, so swapping them would compile.
    return {chkThumbNail, optThumbNailSelSize, scbThumbNailSubSample, chkThumbNailProgressive, sldThumbNailCompIdx};
}

void frmTNPreview::ShowCompIdxText()
{
    const qint16 i = qint16(sldThumbNailCompIdx->value());
    lblTNCompressIdx->setText(QString::number(i));
    lblTNCompressLevel->setText(ThumbTabControls::levelText(*CompFactors, i));
}

// Both sliders take the bounds of the factor table, so that a slider value is also an index for
// which levelText can look up the factors.
void frmTNPreview::SetCompressSliderRange()
{
    for (QSlider *s : {sldThumbNailCompIdx, sldThumbNailCompIdxDef})
        s->setRange(CompFactors->LowBound(), CompFactors->UpBound());
}

// Colour 0 serves captions and choices, colour 1 the size figures and the fields in which sizes
// are typed.
void frmTNPreview::SetUIColorCodes()
{
    const quint32 text = quint32(Preferences->UIColors(0));
    const quint32 sizes = quint32(Preferences->UIColors(1));
    for (QWidget *w : std::initializer_list<QWidget *>{
             chkThumbNail, lblTNCompressIdx, lblTNCompressLevel, lblSubSampleCaption, chkThumbNailProgressive,
             lblCompressionIndex, chkThumbNailDef, lblTNCompressIdxDef, lblTNCompressLevelDef,
             lblSubSampleCaptionDef, lblCompressionIndexDef, chkTumbNailProgressiveDef})
        setTextColor(w, text);
    for (int i = 0; i < 3; ++i) {
        setTextColor(optThumbNailSelSize[i], text);
        setTextColor(optThumbNailSelSizeDef[i], text);
        for (QWidget *w : std::initializer_list<QWidget *>{lblThumbNailSize[i], txtThumbNailWidthDef[i],
                                                           txtThumbNailHeightDef[i], lblThumbNailWidthCaptionDef[i],
                                                           lblThumbNail[i]})
            setTextColor(w, sizes);
    }
    scbThumbNailSubSample->setForeColor(text);
    scbThumbNailSubSampleDef->setForeColor(text);
}

void frmTNPreview::InitTabs()
{
    const QRect client = Twips::toPixels(tabClientTwips());
    for (QFrame *f : fraTabs) {
        f->hide();
        f->setGeometry(client);
    }
    // Set before the strip's index, so that a currentChanged from the next line finds no
    // difference and TabStrip1_Click returns early.
    CurrentTab = 0;
    TabStrip1->setCurrentIndex(0);
    fraTabs[0]->raise();
    fraTabs[0]->show();
}

void frmTNPreview::TabStrip1_Click()
{
    const int i = TabStrip1->currentIndex();
    // QTabBar reports -1 when it has no current tab, which would index fraTabs out of range.
    if (i == CurrentTab || i < 0)
        return;
    fraTabs[i]->show();
    fraTabs[i]->raise();
    fraTabs[CurrentTab]->hide();
    CurrentTab = i;
}

// With true, the shared menu shrinks for use on the slider: Reload and its separator go, the
// compression modes stay. It has to be called with false afterwards, or the menu bar would lack
// Reload as well.
void frmTNPreview::SetScrollMenuMode(bool bSliderMenu)
{
    mnuJpgCompScrollActionOpt[0]->setVisible(true);
    mnuOptionsReload->setVisible(!bSliderMenu);
    sepOptions1->setVisible(!bSliderMenu);
}

// Also called by Form_Load with the stored preference. For a value other than 0 or 1 no mode is
// ticked and the preference is not overwritten; CompressAfterScroll becomes false, so the window
// behaves as in mode 0.
void frmTNPreview::mnuJpgCompScrollActionOpt_Click(int Index)
{
    for (QAction *a : mnuJpgCompScrollActionOpt)
        a->setChecked(false);
    if (Index == 0 || Index == 1) {
        mnuJpgCompScrollActionOpt[Index]->setChecked(true);
        Preferences->setScrollActionTNCompress(qint16(Index));
    }
    CompressAfterScroll = Index == 1;
}

void frmTNPreview::RestoreImage()
{
    // Copies the contents back into the same object, so pointers to the image held elsewhere stay
    // valid.
    CurrImage->Equals(*BackupImage);
}

void frmTNPreview::cmdOk_Click()
{
    // Picks up changes that started no rebuild, such as the progressive box. Cancelled is then
    // cleared before done(), because ShowForm reads it as soon as exec returns.
    CurrTabToSettings();
    Cancelled = false;
    done(Accepted);
}

void frmTNPreview::cmdCancel_Click()
{
    Cancelled = true;
    done(Rejected);
}

void frmTNPreview::reject()
{
    // Esc is not bound to Cancel; the close box comes through closeEvent.
}

// QDialog's own closeEvent goes through reject(), which does nothing here and would leave the
// window open, so the dialog is ended with done() instead.
void frmTNPreview::closeEvent(QCloseEvent *e)
{
    Cancelled = true;
    e->accept();
    done(Rejected);
}

void frmTNPreview::cmdHelp_Click()
{
    clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), formHelpId);
}

// The index is not needed: the option is already checked when clicked arrives, and
// CurrTabToSettings reads it from there. Another size means another box, hence the request to fit.
void frmTNPreview::optThumbNailSelSize_Click(int)
{
    chkThumbNail->setChecked(true);
    FitPending = true;
    RemakeThumbnail();
}

void frmTNPreview::sldThumbNailCompIdx_Change()
{
    // In the while-scrolling mode the mouse and key paths compress by themselves, so acting here
    // too would encode twice.
    if (CompressAfterScroll)
        RecompressThumbnail();
}

void frmTNPreview::tglPeekWithoutCompression_MouseDown()
{
    ShowThumbnailError(ImageEditor->PeekThumbnailCompression(*imxTNPreview, *CurrImage, true));
    // Paints the uncompressed picture at once while the button is still held. User input stays
    // queued, so no second engine call can start from here.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmTNPreview::tglPeekWithoutCompression_MouseUp()
{
    // Releases the button again, since the peek lasts only as long as the mouse is down; the next
    // line encodes the thumbnail with the current settings.
    tglPeekWithoutCompression->setValue(false);
    ImageEditor->PeekThumbnailCompression(*imxTNPreview, *CurrImage, false);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Sees the slider's events before the slider does. Only a right-button press is swallowed, so that
// it opens the menu without moving the handle.
bool frmTNPreview::sliderEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent *>(e)->button() == Qt::RightButton) {
            SetScrollMenuMode(true);
            // exec() blocks until the menu closes, so the full menu is restored right after it.
            mnuJpgCompScrollAction->exec(static_cast<QMouseEvent *>(e)->globalPosition().toPoint());
            SetScrollMenuMode(false);
            return true;
        }
        // Set before the slider handles the press, so that a change caused by the press itself
        // already counts as mouse scrolling.
        MouseScrolling = true;
        break;
    case QEvent::MouseButtonRelease:
        chkThumbNail->setChecked(true);
        MouseScrolling = false;
        break;
    case QEvent::KeyPress:
        ShowCompIdxText();
        break;
    case QEvent::KeyRelease:
        // Holding a key produces auto-repeat releases; skipping them gives one encoding when the
        // key is really let go. In the after-scrolling mode the key steps have already compressed
        // through valueChanged.
        if (!CompressAfterScroll && !static_cast<QKeyEvent *>(e)->isAutoRepeat())
            RecompressThumbnail();
        break;
    default:
        break;
    }
    return false;
}

// Serves three kinds of object: the slider, the two menus for F1 on a highlighted item, and the
// size fields of the Defaults tab. For the fields it only takes note of the focus and lets the
// event go on.
bool frmTNPreview::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == sldThumbNailCompIdx)
        return sliderEvent(e);
    if (watched == mnuFile || watched == mnuJpgCompScrollAction) {
        auto *menu = static_cast<QMenu *>(watched);
        const qint32 own = menu->property("HelpContextID").toInt();
        return DialogSupport::menuHelpKey(menu, e, own ? own : formHelpId, [this](qint32 id) {
            ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), id); });
        });
    }
    if (e->type() == QEvent::FocusIn)
        for (int i = 0; i < 3; ++i)
            if (watched == txtThumbNailWidthDef[i] || watched == txtThumbNailHeightDef[i])
                txtSize_GotFocus(i);
    return QDialog::eventFilter(watched, e);
}

// Slot for the engine's broadcaster, connected by name in ShowForm. The engine emits it at the end
// of an operation, so it normally runs while an engine call is still on the stack.
void frmTNPreview::mclsPictureInfo_ThumbNailInfo(abiImage &Image)
{
    const qint32 T = Image.TNFileSize();
    const qint32 O = Image.OrigFileSize();
    const qint32 S = Preferences ? Preferences->ModemSpeedKBps() : 0;
    ignoreErrors([&] {
        // Rounds to whole kilobytes, with halves going to the even number under the default
        // rounding mode: 2560 bytes are 2.5 and show as 2k, 3584 are 3.5 and show as 4k.
        const double K = std::nearbyint(T / 1024.0);
        m_panels[1]->setText(u"New Size "_s + NumberFormat::format(K, u"###,###,##0"_s) + u"k  "_s);
    });
    m_panels[2]->setText(u"Savings "_s + modSubMain::SavingsText(O, T, true, false) + u"  "_s);
    // If the time cannot be worked out, the panel keeps its previous text.
    ignoreErrors([&] {
        m_panels[3]->setText(u"Loads in "_s + NumberFormat::format(modSubMain::TransferSeconds(T, S, false), u"###,###,##0"_s)
                             + u" secs  "_s);
    });
    // Paints the new figures at once. Leaving user input out keeps a click or slider step from
    // entering the engine again before its current call has returned.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
