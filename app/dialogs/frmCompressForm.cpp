/*
 * Shows a picture before and after JPEG compression, with file sizes, savings and load time, while
 * the user picks a compression level and subsampling. clsCompressForm::ShowForm sets the form up
 * in a fixed order (factors, Form_Load, picture info, engine, pictures, InitCurrImage), runs it
 * and copies the chosen settings to the caller's image after OK. The controls feed
 * ApplyCompression, which writes their state into the working copy m_CurrImage and lets
 * m_Engine.CompressInto fill the after view. The sizes arrive through the PictureInfo signal.
 * m_Ready holds compression back while the form is loaded, and m_Busy keeps control signals from
 * starting a second one.
 */
#include "app/dialogs/frmCompressForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QSlider>
#include <QStatusBar>

#include "app/core/NumberFormat.h"
#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/clsImxPanImage.h"
#include "app/model/abiImageSettingValues.h"
#include "app/model/abiImageSettings.h"
#include "app/model/clsCompFactors.h"
#include "app/model/clsImage.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/ToggleButton.h"
#include "platform/MessageBoxService.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "tools/clsFileTool.h"
#include "tools/clsUtilityTool.h"
#include "tools/gclQyrToolErrors.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogSupport::BusyFlag;
using DialogSupport::PreviewErrors;
using DialogSupport::WaitPointer;
using DialogSupport::indexedNamed;

namespace {

// In twips: the peek button, the lowest control in the frame, ends at 1440 + 375 = 1815, and 120
// remain below it.
constexpr double frameHeight = 1935;
// Help topics of the Options menu and its entries; the Help button and F1 use m_HelpContextID.
constexpr qint32 helpOptions = 1601;
constexpr qint32 helpScrollAction = 1602;
constexpr qint32 helpReload = 1603;
// Object names of the status bar panels. setPanel and Form_Load look them up by these names, so
// the keys in statusTexts must be spelled the same way.
const char *const panelKeys[] = {"Blank", "FileName", "OldFileSize", "NewFileSize", "Savings", "LoadTime"};
// First texts, paired with panelKeys by index.
const char *const panelTexts[] = {"", "FileName.jpg", "Old Size:", "New Size:", "Savings:", "Load in 10 secs @28.8 kb "};
// The panels showing sizes keep room for the texts of this size, so that a photograph below 100 MB never
// cuts them and the bar keeps its layout while the sizes change.
constexpr qint32 largestSize = 99999 * 1024;

int px(double twips) { return Twips::toPixelsX(twips); }
int py(double twips) { return Twips::toPixelsY(twips); }

// A k is 1024 bytes here: 1,536,000 bytes give 1,500k.
QString kilobytes(qint32 bytes)
{
    return NumberFormat::format(bytes / 1024.0, u"###,###,##0"_s) + u"k"_s;
}

} // namespace

// The order of the steps matters: buildButtons connects the views for panning and adjusts the
// height of the frame, so both must exist by then, and Form_Resize places what the earlier steps
// made.
frmCompressForm::frmCompressForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint
                          | Qt::WindowCloseButtonHint)
    , m_CurrImage(std::make_unique<clsImage>())
    , m_Pan(std::make_unique<clsImxPanImage>())
{
    setObjectName(u"frmCompressForm"_s);
    setWindowTitle(u"JPEG Compression - Side by Side"_s);
    setSizeGripEnabled(true);

    buildMenu();
    const QFont small = DialogSupport::smallFont(this);
    buildViews(small);
    buildCompressionFrame(small);
    buildButtons();
    buildStatusBar(small);
    buildShortcuts();
    connectControls();

    setMinimumSize(px(8800), py(5235));
    resize(px(9480), py(7770));
    // A hidden window gets its resize event only when it is shown, so the controls are laid out
    // once here.
    Form_Resize();
}

void frmCompressForm::buildMenu()
{
    menuBar = named(new QMenuBar(this), "menuBar");
    mnuJpgCompScrollAction = named(menuBar->addMenu(u"&Options"_s), "mnuJpgCompScrollAction");
    const QString optTexts[] = {u"Compress &while scrolling"_s, u"Compress &after scrolling (Faster)"_s};
    for (int i = 0; i < 2; ++i) {
        QAction *a = mnuJpgCompScrollAction->addAction(optTexts[i]);
        a->setObjectName(u"mnuJpgCompScrollActionOpt_"_s + QString::number(i));
        a->setCheckable(true);
        a->setProperty("HelpContextID", helpScrollAction);
        // Clicking toggles only the entry itself; the setter then writes both check marks from the
        // flag.
        connect(a, &QAction::triggered, this, [this, i] { setScrollActionOnRelease(i == 1); });
        mnuJpgCompScrollActionOpt[i] = a;
    }
    sepOptions = mnuJpgCompScrollAction->addSeparator();
    mnuOptionsReset = mnuJpgCompScrollAction->addAction(u"&Reload Image"_s);
    mnuOptionsReset->setObjectName(u"mnuOptionsReset"_s);
    mnuOptionsReset->setProperty("HelpContextID", helpReload);
    connect(mnuOptionsReset, &QAction::triggered, this, [this] { mnuOptionsReset_Click(); });
    mnuJpgCompScrollAction->installEventFilter(this);
    // Read after the entries are in, since the size hint depends on them. Form_Resize uses it as
    // the upper edge for the other controls.
    m_menuHeight = menuBar->sizeHint().height();
}

void frmCompressForm::buildViews(const QFont &small)
{
    QFont bold = font();
    bold.setBold(true);
    Label1 = named(new QLabel(u"Before:"_s, this), "Label1");
    lblAfterLabel = named(new QLabel(u"After:"_s, this), "lblAfterLabel");
    // Sample text that gives the label a width until the first PictureInfo report replaces it.
    lblOldFileSize2 = named(new QLabel(u"10,000k"_s, this), "lblOldFileSize2");
    lblNewStats = named(new QLabel(u"10,000k"_s, this), "lblNewStats");
    for (QLabel *l : {Label1, lblAfterLabel}) {
        l->setFont(bold);
        l->adjustSize();
    }
    // In the small font the sizes and load times of a large photograph fit above the views at the
    // window's design width.
    for (QLabel *l : {lblOldFileSize2, lblNewStats}) {
        l->setFont(small);
        l->adjustSize();
    }

    imxBefore = named(new ImagingCtl(this), "imxBefore");
    imxAfter = named(new ImagingCtl(this), "imxAfter");
    for (ImagingCtl *view : {imxBefore, imxAfter})
        view->setDisplayMode(ImagingCtl::ActualSizePanned);
}

void frmCompressForm::buildCompressionFrame(const QFont &small)
{
    fraCompCtls = named(new QFrame(this), "fraCompCtls");
    fraCompCtls->setFrameShape(QFrame::StyledPanel);
    const QString levelTexts[] = {u"&Low"_s, u"&Med"_s, u"&High"_s, u"M&anual"_s};
    for (int i = 0; i < 4; ++i) {
        optCompressLevel[i] = indexedNamed(new QRadioButton(levelTexts[i], fraCompCtls), "optCompressLevel", i);
        DialogLayout::placeTextTw(optCompressLevel[i], 120, 150 + i * 420, 900, 285);
        // A sample with three-digit numbers. The column to the right is placed from this label's
        // width, so the real texts written later find room.
        lblCompressLevel[i] = indexedNamed(new QLabel(u"001 {L-255 : C-255}"_s, fraCompCtls), "lblCompressLevel", i);
        lblCompressLevel[i]->setFont(small);
        lblCompressLevel[i]->adjustSize();
        // Starts at 1080 twips, or 4 pixels after the radio button if its text needs more.
        lblCompressLevel[i]->move(std::max(px(1080), optCompressLevel[i]->geometry().right() + 4),
                                  optCompressLevel[i]->y() + (optCompressLevel[i]->height() - lblCompressLevel[i]->height()) / 2);
        // clicked comes from the user only; setChecked() in selectManual and InitCurrImage does
        // not send it and so starts no compression.
        connect(optCompressLevel[i], &QRadioButton::clicked, this, [this] { applyGuarded(); });
    }
    // Left edge for the slider, subsampling and peek controls, measured from the widened labels
    // and not from a fixed place.
    const int columnLeft = lblCompressLevel[0]->geometry().right() + px(360);
    lblSliderValueCaption = named(new QLabel(u"Compression &Index:"_s, fraCompCtls), "lblSliderValueCaption");
    lblSliderValue = named(new QLabel(u"255"_s, fraCompCtls), "lblSliderValue");
    for (QLabel *l : {lblSliderValueCaption, lblSliderValue}) {
        l->setFont(small);
        l->adjustSize();
    }
    lblSliderValueCaption->move(columnLeft, py(150));
    lblSliderValue->move(lblSliderValueCaption->geometry().right() + px(120), py(150));
    cmdDecrement = named(new QPushButton(u"-"_s, fraCompCtls), "cmdDecrement");
    cmdIncrement = named(new QPushButton(u"+"_s, fraCompCtls), "cmdIncrement");
    sldCompressQIdxManual = named(new QSlider(Qt::Horizontal, fraCompCtls), "sldCompressQIdxManual");
    lblSliderValueCaption->setBuddy(sldCompressQIdxManual);
    sldCompressQIdxManual->setSingleStep(1);
    sldCompressQIdxManual->setPageStep(5);
    // valueChanged then waits for the release of a drag, while sliderMoved reports the steps. The
    // handle's position, not value(), is therefore what ApplyCompression reads.
    sldCompressQIdxManual->setTracking(false);
    // The filter keeps m_MouseDown up to date, handles the keys and opens the right-click menu.
    sldCompressQIdxManual->installEventFilter(this);
    cmdDecrement->setGeometry(columnLeft, py(480), px(330), py(285));
    sldCompressQIdxManual->setGeometry(cmdDecrement->geometry().right() + 2, py(480), px(2700), py(285));
    cmdIncrement->setGeometry(sldCompressQIdxManual->geometry().right() + 2, py(480), px(330), py(285));
    lblSubSampleCaption = named(new QLabel(u"&SubSampling:"_s, fraCompCtls), "lblSubSampleCaption");
    lblSubSampleCaption->adjustSize();
    cmbCompressSubSample = named(new QComboBox(fraCompCtls), "cmbCompressSubSample");
    lblSubSampleCaption->setBuddy(cmbCompressSubSample);
    lblSubSampleCaption->move(columnLeft, py(990) + 4);
    cmbCompressSubSample->setGeometry(lblSubSampleCaption->geometry().right() + px(120), py(960), px(2100),
                                      std::max(py(315), cmbCompressSubSample->sizeHint().height()));
    tglPeekWithoutCompression = DialogSupport::peekButton(fraCompCtls, "tglPeekWithoutCompression",
                                                          u"Peek (View Without Compression Adjustment)"_s);
    tglPeekWithoutCompression->setGeometry(columnLeft, py(1440), px(1300), py(375));
    // Widens the frame to its rightmost child plus 120 twips. Form_Resize takes the minimum width
    // set here as its lower limit.
    int frameWidthNeeded = 0;
    for (QWidget *w : fraCompCtls->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        frameWidthNeeded = std::max(frameWidthNeeded, w->geometry().right() + px(120));
    fraCompCtls->setMinimumWidth(frameWidthNeeded);
    fraCompCtls->resize(frameWidthNeeded, py(frameHeight));
}

void frmCompressForm::buildButtons()
{
    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    // Only the size counts here; Form_Resize moves the buttons to their places.
    for (QPushButton *b : {cmdOk, cmdCancel, cmdHelp})
        DialogLayout::placeTextTw(b, 0, 0, 1095, 375);
    cmdOk->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdHelp->setAutoDefault(false);
    chkZoomToFit = named(new QCheckBox(u"&ZoomToFit"_s, this), "chkZoomToFit");
    // Needs both views, the pan helper and the check box.
    DialogSupport::connectPanning(imxBefore, imxAfter, m_Pan.get(), chkZoomToFit);
    chkZoomToFit->adjustSize();
    // The buttons stand beside the frame: with this font they may need more than its designed height.
    const int buttonStack = py(100) + cmdOk->height() + cmdCancel->height() + cmdHelp->height() + chkZoomToFit->height()
        + 4 * py(75);
    // The stack uses the same distances as Form_Resize: 100 twips above Ok, 75 between the
    // controls, and 75 more below the check box.
    fraCompCtls->resize(fraCompCtls->width(), std::max(fraCompCtls->height(), buttonStack));
}

void frmCompressForm::buildStatusBar(const QFont &small)
{
    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    // The constructor has switched on the dialog's own size grip.
    StatusBar1->setSizeGripEnabled(false);
    // The small font lets the panels' longest texts share the window's design width.
    StatusBar1->setFont(small);
    // The empty first panel gets no stretch; the other five share the spare width.
    for (int i = 0; i < 6; ++i) {
        auto *panel = named(new QLabel(QString::fromLatin1(panelTexts[i]), StatusBar1), panelKeys[i]);
        StatusBar1->addWidget(panel, i == 0 ? 0 : 1);
    }
}

void frmCompressForm::buildShortcuts()
{
    // Escape answers nothing here (only Cancel and the close box cancel): the shortcut takes the key
    // before the dialog would reject on it.
    new QShortcut(QKeySequence(Qt::Key_Escape), this);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { showHelp(m_HelpContextID); });
}

void frmCompressForm::connectControls()
{
    // A single shot with interval 0 fires when the event loop is next free. Starting it again
    // while it waits only restarts it, so several quick drag steps lead to one compression.
    m_RecomputeTimer.setSingleShot(true);
    m_RecomputeTimer.setInterval(0);
    connect(&m_RecomputeTimer, &QTimer::timeout, this, [this] {
        // Asked again when the timer fires, because the handle may have returned to the index
        // already shown.
        if (sldCompressQIdxManual->sliderPosition() != m_LastApplied)
            applyGuarded();
    });
    connect(sldCompressQIdxManual, &QSlider::sliderMoved, this, [this] { ignoreErrors([&] { sld_Scroll(); }); });
    connect(sldCompressQIdxManual, &QSlider::valueChanged, this, [this] { ignoreErrors([&] { sld_Change(); }); });
    connect(cmdDecrement, &QPushButton::clicked, this, [this] { stepSlider(-1); });
    connect(cmdIncrement, &QPushButton::clicked, this, [this] { stepSlider(1); });
    // activated is sent for choices by the user, not for the index set by code in InitCurrImage.
    connect(cmbCompressSubSample, &QComboBox::activated, this, [this] { applyGuarded(); });
    // While held, the after view shows the uncompressed picture.
    connect(tglPeekWithoutCompression, &ToggleButton::MouseDown, this, [this] {
        WaitPointer wait;
        ignoreErrors([&] { imxAfter->setPicture(imxBefore->BitmapCopy()); });
    });
    connect(tglPeekWithoutCompression, &ToggleButton::MouseUp, this, [this] {
        tglPeekWithoutCompression->setValue(false);
        // Compresses again, since the peek replaced the picture in the after view.
        ApplyCompression();
    });
    connect(chkZoomToFit, &QCheckBox::clicked, this, [this] { ignoreErrors([&] { chkZoomToFit_Click(); }); });
    // No settings are copied here: ApplyCompression has already written them into m_CurrImage,
    // which the caller reads after exec().
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        m_Cancel = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { showHelp(m_HelpContextID); });
}

frmCompressForm::~frmCompressForm() = default;

// Gives the dialog's working copy, not the image handed to InitCurrImage; the reference is good as
// long as the dialog lives.
abiImage &frmCompressForm::CurrImage() const
{
    return *m_CurrImage;
}

// Lets go of the previous sender before taking a new one, so that a report is not handled twice. A
// null argument only disconnects.
void frmCompressForm::setPictureInfo(QObject *v)
{
    if (m_PictureInfo)
        disconnect(m_PictureInfo, nullptr, this, nullptr);
    m_PictureInfo = v;
    // Connected by text, so the names and the abiImage& argument must match the declarations
    // exactly; a mismatch shows up at run time, not when compiling.
    if (v)
        connect(v, SIGNAL(PictureInfo(abiImage&)), this, SLOT(mclsPictureInfo_PictureInfo(abiImage&)));
}

void frmCompressForm::setScrollActionOnRelease(bool v)
{
    m_ScrollActionOnRelease = v;
    UpdateScrollActionMenu();
}

void frmCompressForm::UpdateScrollActionMenu()
{
    mnuJpgCompScrollActionOpt[0]->setChecked(!m_ScrollActionOnRelease);
    mnuJpgCompScrollActionOpt[1]->setChecked(m_ScrollActionOnRelease);
}

// Expects the compression factors to be set, because the slider takes its range from them, and
// must run before InitCurrImage puts values into the controls.
void frmCompressForm::Form_Load()
{
    ignoreErrors([&] { modSubMain::PlaceForm(this, 0, true, 0); });
    m_HelpContextID = 1600;
    // A new range can shift the slider's value and send valueChanged; sld_Change returns at once
    // while this is false.
    m_Ready = false;
    ignoreErrors([&] { modSubMain::FillCompressModeList(cmbCompressSubSample); });
    if (m_CompFactors)
        sldCompressQIdxManual->setRange(m_CompFactors->LowBound(), m_CompFactors->UpBound());
    UpdateScrollActionMenu();
    ignoreErrors([&] {
        // After the speed is known: it is part of the load time's text. The largest savings are those
        // of an output of no size.
        const auto same = statusTexts(largestSize, largestSize);
        // Old size at the largest and new size 0, which gives the longest savings text. Each
        // panel's minimum width is the wider of its two sample texts.
        const auto none = statusTexts(largestSize, 0);
        for (size_t i = 0; i < same.size(); ++i) {
            if (auto *panel = StatusBar1->findChild<QLabel *>(QString::fromLatin1(same[i].first))) {
                const QFontMetrics fm = panel->fontMetrics();
                panel->setMinimumWidth(std::max(fm.horizontalAdvance(same[i].second), fm.horizontalAdvance(none[i].second)));
            }
        }
    });
    // Runs after the panel widths are set, since it reads the status bar's minimum size.
    ignoreErrors([&] { keepRoomForTexts(); });
    // What the user can set takes UIColors(0); the labels of the three preset levels take
    // UIColors(1).
    ignoreErrors([&] {
        auto prefs = gApp->clsOptions().Preferences();
        const quint32 user = quint32(prefs->UIColors(0));
        const quint32 preset = quint32(prefs->UIColors(1));
        for (QWidget *w : {static_cast<QWidget *>(lblSubSampleCaption), static_cast<QWidget *>(cmbCompressSubSample),
                           static_cast<QWidget *>(lblCompressLevel[3])})
            DialogSupport::setTextColor(w, user);
        for (int i = 0; i < 4; ++i)
            DialogSupport::setTextColor(optCompressLevel[i], user);
        for (int i = 0; i < 3; ++i)
            DialogSupport::setTextColor(lblCompressLevel[i], preset);
    });
    m_Ready = true;
}

void frmCompressForm::setPictures(const QImage &hDib)
{
    imxBefore->setPicture(hDib);
    // The after view starts with a copy of the same picture, so it is filled even if the first
    // compression fails.
    imxAfter->setPicture(imxBefore->BitmapCopy());
}

// Fills the controls from a working copy of NewImage and makes the first preview. The pictures and
// the engine must be set before, because ApplyCompression uses both.
void frmCompressForm::InitCurrImage(abiImage &NewImage)
{
    m_Ready = false;
    try {
        // From here on changes go to the working copy; the caller's image is written only after
        // OK.
        m_CurrImage->Equals(NewImage);
        abiImageSettings &s = *m_CurrImage->ImageSettings();
        s.setCompress(true);
        {
            // The controls are set by code in this block, so their signals must not start a
            // compression.
            BusyFlag busy(m_Busy);
            sldCompressQIdxManual->setValue(s.CompressQIdxManual());
            // Keeps the index within the four buttons: a stored level of 7 selects 3, the manual
            // one.
            optCompressLevel[std::clamp<int>(s.CompressSelLevel(), 0, 3)]->setChecked(true);
            clsUtilityTool::SetComboIndex(cmbCompressSubSample, s.CompressSubSample(), true, false);
        }
        // Only the three presets are filled in here, from the user's default settings. The fourth
        // label follows the slider and is written by ApplyCompression.
        for (qint16 level = 0; level < 3; ++level) {
            const qint16 q = m_UserDefSettingValues->CompressQIdx(level);
            lblCompressLevel[level]->setText(
                modSubMain::CompFactorText(q, m_CompFactors->LumFactor(q), m_CompFactors->ChromFactor(q)));
            lblCompressLevel[level]->adjustSize();
        }
    } catch (...) {
    }
    // Set even if the block above failed, because ApplyCompression does nothing while this is
    // false.
    m_Ready = true;
    ignoreErrors([&] {
        BusyFlag busy(m_Busy);
        ApplyCompression();
    });
}

// Entry for controls whose signals may arrive during a compression; such a request is dropped, not
// queued.
void frmCompressForm::applyGuarded()
{
    if (m_Busy)
        return;
    BusyFlag busy(m_Busy);
    ApplyCompression();
}

// Reads the controls into the working copy, compresses and shows the result. Callers set m_Busy
// where needed; this function checks only m_Ready.
void frmCompressForm::ApplyCompression()
{
    if (!m_Ready)
        return;
    // Lives outside the inner block, so that the wait pointer is gone before a message can appear.
    qint32 errorNo = 0;
    {
        WaitPointer wait;
        errorNo = PreviewErrors::errorOf([&] {
            // Compression starts from a fresh copy of the original each time; otherwise the losses
            // of successive previews would add up.
            imxAfter->setPicture(imxBefore->BitmapCopy());
            abiImageSettings &s = *m_CurrImage->ImageSettings();
            s.setCompress(true);
            // The handle's position is right during a drag too, when value() still has the old
            // index.
            const qint16 m = qint16(sldCompressQIdxManual->sliderPosition());
            s.setCompressQIdxManual(m);
            // Remains 0, the Low level, if no button is checked.
            qint16 level = 0;
            for (int i = 0; i < 4; ++i) {
                if (optCompressLevel[i]->isChecked()) {
                    level = qint16(i);
                    break;
                }
            }
            s.setCompressSelLevel(level);
            s.setCompressSubSample(qint16(clsUtilityTool::GetComboIndex(cmbCompressSubSample, true, 0, false)));
            // The manual label shows the factors for the slider's index. The slider's range was
            // taken from the same table's bounds.
            if (m_CompFactors) {
                lblCompressLevel[3]->setText(modSubMain::CompFactorText(m, m_CompFactors->LumFactor(m), m_CompFactors->ChromFactor(m)));
                lblCompressLevel[3]->adjustSize();
            }
            lblSliderValue->setText(QString::number(m));
            lblSliderValue->adjustSize();
            // Without an engine the preview fails with an ordinary error, which takes the same
            // route as a failed compression.
            if (!m_Engine.CompressInto)
                throw ZxError(RuntimeErrors::ObjectVariableNotSet);
            // A return other than 0 is an error number and is thrown on as it is.
            if (const qint32 r = m_Engine.CompressInto(*imxAfter, *m_CurrImage))
                throw ZxError(r, u"frmCompressForm.ApplyCompression"_s, QString());
            // Set only after success, so an index that failed is not skipped as already shown.
            m_LastApplied = m;
            cmdOk->setEnabled(true);
        });
    }
    // showEvent passes the same handler, because the first preview runs before the window is on
    // screen.
    if (errorNo)
        m_previewErrors.failed(errorNo, cmdOk, [this](qint32 e) { ShowApplyError(e); });
}

void frmCompressForm::ShowApplyError(qint32 ErrorNo)
{
    if (ErrorNo == 0)
        return;
    // Clears the after view, so that it does not show a picture that was not compressed with the
    // present settings.
    imxAfter->ReleasePicture();
    // Numbers from the tools' own range are reduced to their plain code; others are shown
    // unchanged.
    const qint32 code = gclQyrToolErrors::instance().IsObjError(ErrorNo) ? gclQyrToolErrors::instance().GetErrorCode(ErrorNo)
                                                                          : ErrorNo;
    MessageBoxService::msgBox(u"An error occured while Compressing the image ("_s + QString::number(code) + u")."_s
                                  + u"\r\n\r\n"_s + u"Select Reload Image from the Options menu then try again."_s,
                              MsgBox::vbCritical, u"Compression Error"_s, {}, 0, this);
}

QString frmCompressForm::loadText(qint32 bytes) const
{
    // Stays 0 if the preferences cannot be read.
    qint32 speed = 0;
    ignoreErrors([&] { speed = gApp->clsOptions().Preferences()->ModemSpeedKBps(); });
    QLocale locale;
    // The speed is shown in thousands in its shortest form, with the locale's decimal sign: 28800
    // gives 28.8 and 56000 gives 56.
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return u"Loads in "_s + NumberFormat::format(modSubMain::TransferSeconds(bytes, speed, false), u"###,###,##0"_s)
        + u" secs @"_s + locale.toString(speed / 1000.0, 'f', QLocale::FloatingPointShortest) + u" Kb"_s + u" "_s;
}

// A key that matches no panel is ignored.
void frmCompressForm::setPanel(const char *key, const QString &text)
{
    if (auto *panel = StatusBar1->findChild<QLabel *>(QString::fromLatin1(key)))
        panel->setText(text);
}

// Texts for old size o and new size n, both in bytes; the load time is that of the new size.
// Form_Load measures with the same function that fills the panels, so the reserved widths fit the
// real wording.
std::array<std::pair<const char *, QString>, 4> frmCompressForm::statusTexts(qint32 o, qint32 n) const
{
    return {{{"OldFileSize", u"Old Size "_s + kilobytes(o) + u" "_s},
             {"NewFileSize", u"New Size "_s + kilobytes(n) + u" "_s},
             {"Savings", u"Savings "_s + modSubMain::SavingsText(o, n, true, false) + u" "_s},
             {"LoadTime", loadText(n) + u" "_s}}};
}

// Receives the sizes of an image from the object given to setPictureInfo. The name is used as text
// in the connect call there, so the two must be changed together.
void frmCompressForm::mclsPictureInfo_PictureInfo(abiImage &image)
{
    ignoreErrors([&] {
        const qint32 o = image.OrigFileSize();
        const qint32 n = image.NewFileSize();
        for (const auto &[key, text] : statusTexts(o, n))
            setPanel(key, text);
        // This line has the load time of the original, the one over the after view that of the
        // compressed picture.
        lblOldFileSize2->setText(kilobytes(o) + u"    ("_s + loadText(o) + u")"_s);
        lblOldFileSize2->adjustSize();
        lblNewStats->setText(kilobytes(n) + u"    ("_s + loadText(n) + u")"_s);
        lblNewStats->adjustSize();
        setPanel("FileName", QFileInfo(image.OriginalInputFileName()).fileName());
    });
    // Runs in its own guard, so the widths are measured again even if one of the texts failed.
    ignoreErrors([&] { keepRoomForTexts(); });
}

void frmCompressForm::keepRoomForTexts()
{
    // Each line of sizes fits above its view, and the status bar holds every panel's text; the window
    // never grows past the work area for them.
    const int line = std::max(Label1->width() + px(180) + lblOldFileSize2->width(),
                              lblAfterLabel->width() + px(180) + lblNewStats->width());
    // The bar's layouts are not told of their panels' new texts while the window is hidden.
    for (QLayout *l : StatusBar1->findChildren<QLayout *>())
        l->invalidate();
    // Two lines side by side need three margins of 75 twips, the 225 that Form_Resize also takes
    // off.
    int needed = std::max(2 * line + px(225), StatusBar1->minimumSizeHint().width());
    qint32 workLeft = 0, workTop = 0, workWidth = 0, workHeight = 0;
    modSubMain::GetWorkArea(workLeft, workTop, workWidth, workHeight);
    // The work area comes in twips and includes the window's frame, so the frame's share is taken
    // off: 1280 pixels less 16 of borders allow 1264.
    if (workWidth > 0)
        needed = std::min(needed, px(workWidth) - (frameGeometry().width() - width()));
    // Never goes below the 8800 twips set in the constructor.
    setMinimumWidth(std::max(needed, px(8800)));
}

// The slider's index applies to the manual level only, so moving it has to select that button. The
// other three are unchecked by Qt, being siblings in the same frame.
void frmCompressForm::selectManual()
{
    optCompressLevel[3]->setChecked(true);
}

// m_Busy silences sld_Change while the value is set, so a click compresses once. The clamp holds
// the index inside the range taken from the factors.
void frmCompressForm::stepSlider(int by)
{
    if (m_Busy)
        return;
    BusyFlag busy(m_Busy);
    selectManual();
    sldCompressQIdxManual->setValue(std::clamp(sldCompressQIdxManual->value() + by, sldCompressQIdxManual->minimum(),
                                               sldCompressQIdxManual->maximum()));
    ApplyCompression();
}

// A drag step in the "while scrolling" mode; with the mouse button up or in the other mode it does
// nothing.
void frmCompressForm::sld_Scroll()
{
    if (m_ScrollActionOnRelease || !m_MouseDown || m_Busy)
        return;
    // The figure follows the handle at once, ahead of the compression.
    lblSliderValue->setText(QString::number(sldCompressQIdxManual->sliderPosition()));
    if (sldCompressQIdxManual->sliderPosition() == m_LastApplied)
        return;
    selectManual();
    // Defers the work to the timer, so the handle can keep moving while drag steps pile up.
    m_RecomputeTimer.start();
}

// Compresses when the slider is released, or moved by a key, in the "after scrolling" mode. In the
// other mode drags go through sld_Scroll and keys through eventFilter.
void frmCompressForm::sld_Change()
{
    if (!m_Ready)
        return;
    if (!m_ScrollActionOnRelease) {
        // A click on the track moves the slider without a drag: it recompresses as a drag step would.
        if (m_MouseDown)
            sld_Scroll();
        return;
    }
    // Skips an index already shown, and changes made by code under m_Busy, which compresses on its
    // own afterwards.
    if (sldCompressQIdxManual->value() == m_LastApplied || m_Busy)
        return;
    BusyFlag busy(m_Busy);
    selectManual();
    ApplyCompression();
}

// Goes back to the manual level with index 0, which setValue brings into the slider's range if
// needed. It compresses even if nothing changed, so it can also be used to try again after an
// error.
void frmCompressForm::mnuOptionsReset_Click()
{
    BusyFlag busy(m_Busy);
    selectManual();
    ignoreErrors([&] {
        sldCompressQIdxManual->setValue(0);
        sldCompressQIdxManual->setFocus();
    });
    ApplyCompression();
}

void frmCompressForm::chkZoomToFit_Click()
{
    DialogSupport::applyZoomToFit(imxBefore, imxAfter, chkZoomToFit->isChecked());
}

void frmCompressForm::popUpOptions(const QPoint &globalPos)
{
    // Leaves the separator and Reload Image out of the right-click menu, where only the two scroll
    // modes are offered.
    DialogSupport::popUpWithout(mnuJpgCompScrollAction, {sepOptions, mnuOptionsReset}, globalPos);
}

void frmCompressForm::showHelp(qint32 id)
{
    ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), id); });
}

// Lays the window out from both ends: menu bar at the top, status bar and frame at the bottom, and
// the views take the height that remains.
void frmCompressForm::Form_Resize()
{
    ignoreErrors([&] {
        menuBar->setGeometry(0, 0, width(), m_menuHeight);
        const int top = m_menuHeight;
        const int statusHeight = StatusBar1->sizeHint().height();
        StatusBar1->setGeometry(0, height() - statusHeight, width(), statusHeight);
        // Upper edge of the frame. With a window 518 pixels high, a status bar of 20, a frame of
        // 129 and 5 for the margin, it is 364.
        const int b = height() - py(75) - statusHeight - fraCompCtls->height();
        // Three margins of 75 twips stand left of, between and right of the views: a width of 632
        // pixels gives (632 - 15) / 2 = 308 for each.
        const int w = (width() - px(225)) / 2;
        const int h = b - py(360) - top;
        imxBefore->setGeometry(px(75), top + py(360), w, h);
        // QRect's right() is the last pixel inside, hence the + 1 to reach the next free one.
        imxAfter->setGeometry(imxBefore->geometry().right() + 1 + px(75), top + py(360), w, h);
        Label1->move(px(75), top + py(90));
        lblAfterLabel->move(imxAfter->x(), top + py(90));
        // The sizes stand on the headings' baseline.
        const int statsTop = top + py(90) + Label1->fontMetrics().ascent() - lblNewStats->fontMetrics().ascent();
        lblOldFileSize2->move(Label1->geometry().right() + px(180), statsTop);
        lblNewStats->move(lblAfterLabel->geometry().right() + px(180), statsTop);
        // Ok ends flush with the after view, and the other buttons take their place from it.
        cmdOk->move(imxAfter->geometry().right() + 1 - cmdOk->width(), b + py(100));
        cmdCancel->move(cmdOk->x(), cmdOk->geometry().bottom() + 1 + py(75));
        cmdHelp->move(cmdCancel->x(), cmdCancel->geometry().bottom() + 1 + py(75));
        // Its caption is wider here than the buttons above it.
        chkZoomToFit->move(std::min(cmdOk->x(), width() - chkZoomToFit->width() - px(75)),
                           cmdHelp->geometry().bottom() + 1 + py(75));
        // The frame fills the space up to 150 twips before the buttons, but never gets narrower
        // than its contents.
        fraCompCtls->setGeometry(px(75), b, std::max(fraCompCtls->minimumWidth(), cmdOk->x() - px(150)), fraCompCtls->height());
    });
}

void frmCompressForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmCompressForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_previewErrors.shown(this, [this](qint32 e) { ShowApplyError(e); });
}

// Sees events before the slider does and returns false for most of them, so that the slider still
// acts on them.
bool frmCompressForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mnuJpgCompScrollAction)
        return DialogSupport::menuHelpKey(mnuJpgCompScrollAction, event, helpOptions, [this](qint32 id) { showHelp(id); });
    if (watched != sldCompressQIdxManual)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::RightButton) {
            const QPoint at = me->globalPosition().toPoint();
            // The menu opens after this event is finished. Returning true keeps the press from the
            // slider and leaves m_MouseDown untouched.
            QTimer::singleShot(0, this, [this, at] { popUpOptions(at); });
            return true;
        }
        m_MouseDown = true;
        break;
    }
    case QEvent::MouseButtonRelease:
        // Cleared before the slider sends valueChanged for the release, so sld_Change does not
        // mistake it for a click on the track.
        m_MouseDown = false;
        break;
    case QEvent::KeyPress:
        // The key has not moved the slider yet; the zero timer reads the position after it has.
        QTimer::singleShot(0, this, [this] {
            lblSliderValue->setText(QString::number(sldCompressQIdxManual->sliderPosition()));
        });
        break;
    case QEvent::KeyRelease:
        // Repeats of a held key are skipped, so a run of steps compresses once, when the key is
        // let go. In the "after scrolling" mode sld_Change does this work.
        if (!m_ScrollActionOnRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
            QTimer::singleShot(0, this, [this] {
                BusyFlag busy(m_Busy);
                selectManual();
                ApplyCompression();
            });
        }
        break;
    default:
        break;
    }
    return false;
}

clsCompressForm::clsCompressForm() = default;
clsCompressForm::~clsCompressForm() = default;

bool clsCompressForm::ShowForm(const QImage &hDib, abiImage &CurrImage, QObject *PictureInfo, CompressServices Engine,
                               QWidget *parent)
{
    // Without a picture no dialog opens, and the caller sees the same answer as after Cancel.
    if (hDib.isNull())
        return false;
    // Kept in a member, so the form lives on after this call until the next one replaces it or the
    // object is destroyed.
    m_Form = std::make_unique<frmCompressForm>(parent);
    frmCompressForm &form = *m_Form;
    std::shared_ptr<abiPreferences> prefs;
    ignoreErrors([&] {
        form.setCompFactors(&gApp->clsOptions().CompFactors());
        form.setUserDefSettingValues(&gApp->clsOptions().UserDefSettingValues());
        prefs = gApp->clsOptions().Preferences();
        form.setScrollActionOnRelease(prefs->ScrollActionCompress() != 0);
    });
    // Comes after the factors, which give the slider its range, and before InitCurrImage, whose
    // values would be cut to the slider's default range.
    form.Form_Load();
    // Copied first, because Engine is moved into the form two lines further on and may be empty
    // afterwards.
    const auto broadcast = Engine.BroadcastPictureInfo;
    form.setPictureInfo(PictureInfo);
    form.setImageEditor(std::move(Engine));
    // Must come before InitCurrImage, whose first compression copies the picture from the before
    // view.
    ignoreErrors([&] { form.setPictures(hDib); });
    ignoreErrors([&] { form.InitCurrImage(CurrImage); });
    ignoreErrors([&] { form.exec(); });
    m_Cancel = form.Cancel();
    if (!m_Cancel) {
        // Takes over just the four compression settings; whatever else the working copy holds is
        // not carried back.
        ignoreErrors([&] {
            const abiImageSettings &chosen = *form.CurrImage().ImageSettings();
            abiImageSettings &s = *CurrImage.ImageSettings();
            s.setCompress(true);
            s.setCompressQIdxManual(chosen.CompressQIdxManual());
            s.setCompressSelLevel(chosen.CompressSelLevel());
            s.setCompressSubSample(chosen.CompressSubSample());
        });
    } else if (broadcast) {
        // The dialog's compressions told every listener about the working copy.
        ignoreErrors([&] { broadcast(CurrImage); });
    }
    prefs->setScrollActionCompress(form.ScrollActionOnRelease() ? 1 : 0);
    // The form outlives this call, so it is disconnected to stop later reports from updating a
    // closed dialog.
    form.setPictureInfo(nullptr);
    return !m_Cancel;
}
