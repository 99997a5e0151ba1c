/*
 * Lets the user change brightness, contrast and the red, green and blue levels of a picture with
 * five sliders, and shows the result beside the unadjusted picture. clsColorForm::ShowForm hands
 * the levels, text colour and scroll choice to the form before it opens, because Form_Load copies
 * m_Levels into the sliders, and writes the levels back after OK. Slider moves, step buttons and
 * resets end in ApplyColorAdjustments, which reads the handles, computes from the picture in
 * imxBefore and puts the result in imxAfter. m_Busy stops slider signals raised by code from
 * starting a second computation, and m_LastApplied lets a handler skip a level already shown.
 */
#include "app/dialogs/frmColorForm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QShortcut>
#include <QSlider>
#include <QTimer>

#include "app/core/ProgramGlobals.h"
#include "app/core/abiPreferences.h"
#include "app/core/clsApplication.h"
#include "app/core/clsOptions.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/clsImxPanImage.h"
#include "app/model/abiImageSettings.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/ToggleButton.h"
#include "platform/MessageBoxService.h"
#include "platform/OleColor.h"
#include "platform/RuntimeErrors.h"
#include "platform/ScreenPointer.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "platform/imaging/PixelOps.h"
#include "tools/clsFileTool.h"
#include "tools/gclQyrToolErrors.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;
using DialogSupport::BusyFlag;
using DialogSupport::PreviewErrors;
using DialogSupport::WaitPointer;
using DialogSupport::indexedNamed;

namespace {

// The order is that of SliderIndex, so one index picks the caption, the slider and the entry in
// m_Levels and m_LastApplied.
const char *const captions[] = {"&Brightness:", "&Contrast:", "&Red:", "&Green:", "&Blue:"};

// Builds the object names of numbered items: indexed("mnuAdjBCCScrollActionOpt", 1) gives
// mnuAdjBCCScrollActionOpt_1.
QString indexed(const char *name, int i)
{
    return QString::fromLatin1(name) + u'_' + QString::number(i);
}

// Twips, used for width and height. The before view spans 120 to 3135 and the after view starts at
// 3255, which leaves a gap of 120 between them.
constexpr double viewSide = 3015;
// Help topics of the Options menu and its entries; the Help button and F1 use m_HelpContextID
// instead.
constexpr qint32 helpOptions = 1502;
constexpr qint32 helpScrollAction = 1503;
constexpr qint32 helpReload = 1504;

// Places in twips of the design, the menu bar's height lower.
void placeBelow(int top, QWidget *w, double l, double t, double wd, double h)
{
    DialogLayout::placeTw(w, l, t, wd, h);
    // top is already in pixels, so it is added after the conversion from twips; move() leaves the
    // size alone.
    w->move(w->x(), w->y() + top);
}

void placeTextBelow(int top, QWidget *w, double l, double t, double wd, double h)
{
    DialogLayout::placeTextTw(w, l, t, wd, h);
    w->move(w->x(), w->y() + top);
}

} // namespace

// The order of the steps matters. The menu comes first because its height shifts the other
// controls, buildButtons needs the views and m_Pan made by buildViews, and fitToControls can
// measure only when the controls stand in their places.
frmColorForm::frmColorForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmColorForm"_s);
    setWindowTitle(u"Color, Contrast, and Brightness"_s);

    buildMenu();
    // The controls stand below the menu bar.
    const int top = menuBar->sizeHint().height();
    buildViews(top);
    buildSliderRows(top);
    buildButtons(top);
    fitToControls(top);
    connectButtons();
}

void frmColorForm::buildMenu()
{
    menuBar = named(new QMenuBar(this), "menuBar");
    mnuAdjBCCScrollAction = named(menuBar->addMenu(u"&Options"_s), "mnuAdjBCCScrollAction");
    mnuAdjBCCScrollAction->menuAction()->setProperty("HelpContextID", helpOptions);
    const QString optTexts[] = {u"Adjust &while scrolling"_s, u"Adjust &after scrolling (Faster)"_s};
    for (int i = 0; i < 2; ++i) {
        QAction *a = mnuAdjBCCScrollAction->addAction(optTexts[i]);
        a->setObjectName(indexed("mnuAdjBCCScrollActionOpt", i));
        a->setCheckable(true);
        a->setProperty("HelpContextID", helpScrollAction);
        // A click toggles just the entry that was clicked, and the two are in no action group. The
        // setter therefore rewrites both check marks, which also keeps an entry checked when it is
        // chosen a second time.
        connect(a, &QAction::triggered, this, [this, i] {
            setScrollActionOnRelease(i == 1);
        });
        mnuAdjBCCScrollActionOpt[i] = a;
    }
    sepOptions = mnuAdjBCCScrollAction->addSeparator();
    sepOptions->setObjectName(u"sepOptions"_s);
    mnuOptionsResetAll = mnuAdjBCCScrollAction->addAction(u"&Reload Image"_s);
    mnuOptionsResetAll->setObjectName(u"mnuOptionsResetAll"_s);
    mnuOptionsResetAll->setProperty("HelpContextID", helpReload);
    // Reloading means setting the five sliders to 0 and computing again from the picture in
    // imxBefore.
    connect(mnuOptionsResetAll, &QAction::triggered, this, [this] { resetSliders({0, 1, 2, 3, 4}); });
    // Lets eventFilter see the keys pressed in the open menu, so that help can be shown for its
    // entries.
    mnuAdjBCCScrollAction->installEventFilter(this);
}

void frmColorForm::buildViews(int top)
{
    QFont bold = font();
    bold.setBold(true);
    Label6 = named(new QLabel(u"Before:"_s, this), "Label6");
    Label7 = named(new QLabel(u"After:"_s, this), "Label7");
    for (QLabel *l : {Label6, Label7})
        l->setFont(bold);
    placeTextBelow(top, Label6, 120, 60, 1200, 225);
    placeTextBelow(top, Label7, 3255, 60, 1200, 225);
    lblMouseInstructions = named(new QLabel(u"(Drag mouse to pan image)"_s, this), "lblMouseInstructions");
    lblMouseInstructions->setFont(DialogSupport::smallFont(this));
    // The label must have its final size here, since the move below subtracts its width from the
    // right edge of the after view: 3255 + 3015 = 6270 twips.
    lblMouseInstructions->adjustSize();
    // Right-aligned over the after view, never over its heading.
    lblMouseInstructions->move(std::max(Label7->geometry().right() + Twips::toPixelsX(120),
                                        Twips::toPixelsX(3255 + viewSide) - lblMouseInstructions->width()),
                               Label7->y() + (Label7->height() - lblMouseInstructions->height()) / 2);

    imxBefore = named(new ImagingCtl(this), "imxBefore");
    imxAfter = named(new ImagingCtl(this), "imxAfter");
    placeBelow(top, imxBefore, 120, 300, viewSide, viewSide);
    placeBelow(top, imxAfter, 3255, 300, viewSide, viewSide);
    // Owned by the dialog and handed as a plain pointer to connectPanning in buildButtons, so it
    // has to exist before that call.
    m_Pan = std::make_unique<clsImxPanImage>();
    // Agrees with the ZoomToFit box, which starts unchecked.
    for (ImagingCtl *view : {imxBefore, imxAfter})
        view->setDisplayMode(ImagingCtl::ActualSizePanned);
}

void frmColorForm::buildSliderRows(int top)
{
    for (int i = 0; i < 5; ++i) {
        // Rows are 330 twips apart: row 0 starts at 3450 and row 4 at 3450 + 4 * 330 = 4770.
        const double rowTop = 3450 + i * 330;
        lblSliderCaption[i] = indexedNamed(new QLabel(QString::fromLatin1(captions[i]), this), "lblSliderCaption", i);
        placeTextBelow(top, lblSliderCaption[i], 120, rowTop + 30, 1080, 255);
        cmdDecrement[i] = indexedNamed(new QPushButton(u"-"_s, this), "cmdDecrement", i);
        placeBelow(top, cmdDecrement[i], 1260, rowTop, 330, 285);
        Slider1[i] = indexedNamed(new QSlider(Qt::Horizontal, this), "Slider1", i);
        placeBelow(top, Slider1[i], 1620, rowTop, 3840, 285);
        // The buddy makes the caption's Alt key move the focus to its slider.
        lblSliderCaption[i]->setBuddy(Slider1[i]);
        cmdIncrement[i] = indexedNamed(new QPushButton(u"+"_s, this), "cmdIncrement", i);
        placeBelow(top, cmdIncrement[i], 5490, rowTop, 330, 285);
        lblSliderValue[i] = indexedNamed(new QLabel(u"0"_s, this), "lblSliderValue", i);
        lblSliderValue[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        placeBelow(top, lblSliderValue[i], 5850, rowTop, 540, 285);
        cmdReset[i] = indexedNamed(new QPushButton(u"Reset"_s, this), "cmdReset", i);
        placeTextBelow(top, cmdReset[i], 6480, rowTop, 1095, 285);
        for (QPushButton *b : {cmdDecrement[i], cmdIncrement[i], cmdReset[i]}) {
            // As auto-default buttons these would take over Enter from Ok while they have the
            // focus. With TabFocus a mouse click on them leaves the focus where it was.
            b->setAutoDefault(false);
            b->setFocusPolicy(Qt::TabFocus);
        }
        // Without tracking, valueChanged waits for the release of a drag while sliderMoved reports
        // the steps in between. The two scroll modes are built on this difference.
        Slider1[i]->setTracking(false);
        // The filter records whether the mouse button is down and handles the keyboard and the
        // right-click menu.
        Slider1[i]->installEventFilter(this);
        connect(Slider1[i], &QSlider::sliderMoved, this, [this, i] { ignoreErrors([&] { Slider1_Scroll(i); }); });
        connect(Slider1[i], &QSlider::valueChanged, this, [this, i] { ignoreErrors([&] { Slider1_Change(i); }); });
        connect(cmdDecrement[i], &QPushButton::clicked, this, [this, i] { stepSlider(i, -1); });
        connect(cmdIncrement[i], &QPushButton::clicked, this, [this, i] { stepSlider(i, 1); });
        connect(cmdReset[i], &QPushButton::clicked, this, [this, i] { resetSliders({i}); });
    }
}

void frmColorForm::buildButtons(int top)
{
    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdResetAll = named(new QPushButton(u"Reset &All"_s, this), "cmdResetAll");
    cmdHelp = named(new QPushButton(u"&Help"_s, this), "cmdHelp");
    placeTextBelow(top, cmdOk, 6480, 300, 1095, 375);
    placeTextBelow(top, cmdCancel, 6480, 780, 1095, 375);
    placeTextBelow(top, cmdResetAll, 6480, 1380, 1095, 375);
    placeTextBelow(top, cmdHelp, 6480, 1860, 1095, 375);
    // Enter accepts the dialog.
    cmdOk->setDefault(true);
    for (QPushButton *b : {cmdCancel, cmdResetAll, cmdHelp})
        b->setAutoDefault(false);
    tglPeekWithOutColorAdj = DialogSupport::peekButton(
        this, "tglPeekWithOutColorAdj", u"Peek (View Without Brightness, Contrast, and Color Adjustment) "_s);
    placeBelow(top, tglPeekWithOutColorAdj, 6480, 2460, 1095, 375);
    chkZoomToFit = named(new QCheckBox(u"&ZoomToFit"_s, this), "chkZoomToFit");
    // Both views, the pan helper and the check box must have been created by now.
    DialogSupport::connectPanning(imxBefore, imxAfter, m_Pan.get(), chkZoomToFit);
    placeTextBelow(top, chkZoomToFit, 6480, 3000, 1095, 255);
}

// The dialog measures at least 7710 by 5220 twips plus the menu bar, and more if a control reaches
// further. At 15 twips to a pixel the design width is 514; a control whose right edge is at 520
// widens the dialog to 528.
void frmColorForm::fitToControls(int top)
{
    int right = Twips::toPixelsX(7710);
    int bottom = Twips::toPixelsY(5220) + top;
    for (QWidget *w : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        // The menu bar is left out because its width is set from the result. isHidden() is asked
        // rather than isVisible(), which is false for the children as long as the dialog itself is
        // not on screen.
        if (w != menuBar && !w->isHidden()) {
            right = std::max(right, w->geometry().right() + Twips::toPixelsX(120));
            bottom = std::max(bottom, w->geometry().bottom() + Twips::toPixelsY(120));
        }
    }
    setFixedSize(right, bottom);
    menuBar->setGeometry(0, 0, right, top);
}

void frmColorForm::connectButtons()
{
    // While the peek button is held, the after view shows a copy of the unadjusted picture.
    connect(tglPeekWithOutColorAdj, &ToggleButton::MouseDown, this, [this] {
        WaitPointer wait;
        ignoreErrors([&] { imxAfter->setPicture(imxBefore->BitmapCopy()); });
    });
    connect(tglPeekWithOutColorAdj, &ToggleButton::MouseUp, this, [this] {
        tglPeekWithOutColorAdj->setValue(false);
        // The peek replaced the adjusted picture, so it is computed again although the levels have
        // not changed since m_LastApplied was set.
        ApplyColorAdjustments();
    });
    connect(chkZoomToFit, &QCheckBox::clicked, this, [this] { ignoreErrors([&] { chkZoomToFit_Click(); }); });
    connect(cmdOk, &QPushButton::clicked, this, [this] {
        // ShowForm set this to true and no other path clears it, so closing the dialog in another
        // way leaves the result a cancel.
        m_Cancel = false;
        // Until this point m_Levels still holds the levels handed in by the caller; the getters
        // give the chosen ones only from here on.
        for (int i = 0; i < 5; ++i)
            m_Levels[i] = Slider1[i]->value();
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(cmdResetAll, &QPushButton::clicked, this, [this] { resetSliders({0, 1, 2, 3, 4}); });
    connect(cmdHelp, &QPushButton::clicked, this, [this] { showHelp(m_HelpContextID); });
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, [this] { showHelp(m_HelpContextID); });
}

// Defined here, where clsImxPanImage is a complete type; the header only declares it, and
// unique_ptr needs the full type to delete it.
frmColorForm::~frmColorForm() = default;

// Serves both the menu entries and the caller, who may set the choice before the dialog is shown.
void frmColorForm::setScrollActionOnRelease(bool v)
{
    m_ScrollActionOnRelease = v;
    UpdateScrollActionMenu();
}

bool frmColorForm::ShowForm(const QImage &hDib)
{
    m_Cancel = true;
    Form_Load(hDib);
    // Centres the dialog on the parent's window, frame included. With the parent's centre at (500,
    // 400) and a dialog of 600 by 400, whose own centre is (299, 199), it moves to (201, 201).
    if (parentWidget())
        move(parentWidget()->window()->frameGeometry().center() - rect().center());
    exec();
    return !m_Cancel;
}

// Prepares the controls before exec(). The pictures go in first, because the pan hint compares the
// picture's size with the view and the final computation reads imxBefore.
void frmColorForm::Form_Load(const QImage &picture)
{
    m_HelpContextID = 1500;
    ignoreErrors([&] {
        imxBefore->setPicture(picture);
        imxAfter->setPicture(imxBefore->BitmapCopy());
    });
    // The range has to be set before the values: a new QSlider goes from 0 to 99 and would turn a
    // level of -40 into 0.
    ignoreErrors([&] { InitSliders(); });
    ignoreErrors([&] {
        // With the flag set, the valueChanged signals of these five calls start no computation;
        // the single one at the end covers them.
        BusyFlag busy(m_Busy);
        // Levels out of range are brought to the nearest limit, so 150 becomes 100.
        for (int i = 0; i < 5; ++i)
            Slider1[i]->setValue(std::clamp(m_Levels[i], -100, 100));
    });
    UpdateScrollActionMenu();
    for (int i = 0; i < 5; ++i) {
        DialogSupport::setTextColor(lblSliderCaption[i], m_UIColor);
        DialogSupport::setTextColor(lblSliderValue[i], m_UIColor);
    }
    ignoreErrors([&] { InitInstructions(); });
    ApplyColorAdjustments();
}

void frmColorForm::InitSliders()
{
    for (QSlider *s : Slider1) {
        s->setRange(-100, 100);
        s->setSingleStep(1);
        s->setPageStep(5);
    }
}

// The hint appears only when there is something to pan: no zoom to fit, and a picture larger than
// the view in at least one direction. In a view of 201 by 201 pixels a picture of 800 by 150 shows
// it and one of 150 by 100 does not.
void frmColorForm::InitInstructions()
{
    lblMouseInstructions->setVisible(!chkZoomToFit->isChecked()
                                     && (imxAfter->IWidth() > imxAfter->width() || imxAfter->IHeight() > imxAfter->height()));
}

void frmColorForm::UpdateSliderLabels()
{
    for (int i = 0; i < 5; ++i)
        lblSliderValue[i]->setText(QString::number(sliderLevel(i)));
}

// Writes both entries from the one flag, so exactly one of them is checked.
void frmColorForm::UpdateScrollActionMenu()
{
    mnuAdjBCCScrollActionOpt[0]->setChecked(!m_ScrollActionOnRelease);
    mnuAdjBCCScrollActionOpt[1]->setChecked(m_ScrollActionOnRelease);
}

int frmColorForm::sliderLevel(int index) const
{
    // While a drag moves the handle the value waits for the release; the handle's place is the level.
    return Slider1[index]->sliderPosition();
}

// Computes the after picture from the unadjusted one and the present handle positions, so repeated
// previews do not add up. The function does not look at m_Busy itself; callers that change sliders
// set it around the call.
void frmColorForm::ApplyColorAdjustments()
{
    // Declared outside the inner block, so that the wait pointer has ended before the error is
    // handed on and a message may appear.
    qint32 errorNo = 0;
    {
        WaitPointer wait;
        errorNo = PreviewErrors::errorOf([&] {
            // Comes first, so the figures follow the sliders even if the computation then fails.
            UpdateSliderLabels();
            PixelOps::Levels levels;
            levels.red = sliderLevel(Red_);
            levels.green = sliderLevel(Green_);
            levels.blue = sliderLevel(Blue_);
            levels.contrast = sliderLevel(Contrast_);
            levels.brightness = sliderLevel(Brightness_);
            const QImage before = imxBefore->BitmapCopy();
            qint16 code = ImxError::Ok;
            QImage after;
            if (before.isNull()) {
                code = ImxError::NoPicture;
            } else {
                // The last preview's picture is written over when nothing else holds it.
                QImage previous = imxAfter->Picture();
                // The view has to let go of the picture before adjust() runs. QImage shares its
                // data, and a second holder would force a copy on the first write instead of
                // letting the memory be used again.
                imxAfter->ReleasePicture();
                after = PixelOps::adjust(before, levels, std::move(previous));
                if (after.isNull())
                    code = ImxError::TooLarge;
            }
            // The code travels with 1000 added, which ShowApplyError takes off again: 7 is thrown
            // as ObjError(1007) and shown as 7.
            if (code != ImxError::Ok)
                throw ZxError(gclQyrToolErrors::instance().ObjError(code + 1000), u"frmColorForm.ApplyColorAdjustments"_s,
                              u"ImxError"_s);
            imxAfter->setPicture(after);
            // Noted only after success. After a failure the same level still differs from the last
            // applied one and is not skipped by the slider handlers.
            for (int i = 0; i < 5; ++i)
                m_LastApplied[i] = sliderLevel(i);
            cmdOk->setEnabled(true);
        });
    }
    // The same handler is given to m_previewErrors in showEvent, since the first computation runs
    // in Form_Load, before the window is on screen.
    if (errorNo)
        m_previewErrors.failed(errorNo, cmdOk, [this](qint32 e) { ShowApplyError(e); });
}

void frmColorForm::ShowApplyError(qint32 ErrorNo)
{
    if (ErrorNo == 0)
        return;
    // Empties the after view, so that no picture of other levels stands there as if it were the
    // result.
    imxAfter->ReleasePicture();
    const gclQyrToolErrors &errors = gclQyrToolErrors::instance();
    // Only the dialog's own numbers carry the 1000 added to the imaging control's code.
    const qint32 shown = errors.IsObjError(ErrorNo) ? errors.GetErrorCode(ErrorNo) - 1000 : ErrorNo;
    MessageBoxService::msgBox(u"An error occured while processing the image ("_s + QString::number(shown) + u")."_s
                                  + u"\r\n\r\n"_s + u"Select Reload Image from the Options menu then try again."_s,
                              MsgBox::vbCritical, u"Color, Contrast, Brightness Error"_s, {}, 0, this);
}

// One drag step in the "while scrolling" mode; without the mouse button held down it does nothing.
void frmColorForm::Slider1_Scroll(int index)
{
    if (m_ScrollActionOnRelease || !m_MouseDown)
        return;
    // sliderMoved can bring a level that is already shown, and m_Busy keeps a running computation
    // from being entered again.
    if (sliderLevel(index) == m_LastApplied[index] || m_Busy)
        return;
    BusyFlag busy(m_Busy);
    ApplyColorAdjustments();
}

// In the "while scrolling" mode this only refreshes the figures and passes track clicks on; in the
// other mode it is where a released slider gets computed.
void frmColorForm::Slider1_Change(int index)
{
    if (!m_ScrollActionOnRelease) {
        UpdateSliderLabels();
        // A click on the track moves the slider without a drag: it recomputes as a drag step would.
        if (m_MouseDown)
            Slider1_Scroll(index);
        return;
    }
    if (Slider1[index]->value() == m_LastApplied[index] || m_Busy)
        return;
    BusyFlag busy(m_Busy);
    ApplyColorAdjustments();
}

// One step of the - or + button. m_Busy silences Slider1_Change during setValue, so one click
// gives one computation. At the limit 100 + 1 is clamped to 100.
void frmColorForm::stepSlider(int index, int by)
{
    if (m_Busy)
        return;
    BusyFlag busy(m_Busy);
    Slider1[index]->setValue(std::clamp(Slider1[index]->value() + by, -100, 100));
    ApplyColorAdjustments();
}

// Sets the given sliders to 0 and then computes once for them together. It computes even when they
// were at 0 already, which is how Reload Image can try again after an error.
void frmColorForm::resetSliders(std::initializer_list<int> indexes)
{
    if (m_Busy)
        return;
    BusyFlag busy(m_Busy);
    for (int i : indexes)
        Slider1[i]->setValue(0);
    ApplyColorAdjustments();
}

void frmColorForm::chkZoomToFit_Click()
{
    DialogSupport::applyZoomToFit(imxBefore, imxAfter, chkZoomToFit->isChecked());
    // Zooming decides whether panning is possible, so the hint is checked again.
    InitInstructions();
}

void frmColorForm::popUpOptions(const QPoint &globalPos)
{
    // The right-click menu offers the two scroll modes; the separator and Reload Image are named
    // here to be left out.
    DialogSupport::popUpWithout(mnuAdjBCCScrollAction, {sepOptions, mnuOptionsResetAll}, globalPos);
}

void frmColorForm::showHelp(qint32 id)
{
    ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), id); });
}

void frmColorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_previewErrors.shown(this, [this](qint32 e) { ShowApplyError(e); });
}

// Runs before the slider handles the event. Returning false lets the slider do its usual work;
// only the right button press and a help key taken by the menu end here.
bool frmColorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mnuAdjBCCScrollAction)
        return DialogSupport::menuHelpKey(mnuAdjBCCScrollAction, event, helpOptions, [this](qint32 id) { showHelp(id); });
    for (int i = 0; i < 5; ++i) {
        if (watched != Slider1[i])
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::RightButton) {
                const QPoint at = me->globalPosition().toPoint();
                // The menu opens from a zero timer, after this mouse event has been dealt with.
                // Returning true keeps the slider from moving on the right button, and m_MouseDown
                // stays false.
                QTimer::singleShot(0, this, [this, at] { popUpOptions(at); });
                return true;
            }
            m_MouseDown = true;
            break;
        }
        case QEvent::MouseButtonRelease:
            // Already false when the slider handles the release and sends valueChanged, so
            // Slider1_Change does not take it for a track click.
            m_MouseDown = false;
            break;
        case QEvent::KeyPress:
            // The slider has not moved yet when the filter sees the key, so the figures are
            // refreshed once it has.
            QTimer::singleShot(0, this, [this] { UpdateSliderLabels(); });
            break;
        case QEvent::KeyRelease:
            // In the "while scrolling" mode keys are computed here, once the key is let go;
            // holding an arrow from 0 to 20 gives one computation, not twenty. In the other mode
            // Slider1_Change has already done it.
            if (!m_ScrollActionOnRelease && !static_cast<QKeyEvent *>(event)->isAutoRepeat()) {
                QTimer::singleShot(0, this, [this] {
                    BusyFlag busy(m_Busy);
                    ApplyColorAdjustments();
                });
            }
            break;
        default:
            break;
        }
    }
    return false;
}

bool clsColorForm::ShowForm(const QImage &hDib, abiImageSettings &ImageSettings, QWidget *parent)
{
    frmColorForm form(parent);
    ignoreErrors([&] {
        // A level whose switch is off is not handed over and its slider starts at 0, even if the
        // settings still hold 30 for it.
        if (ImageSettings.Brightness())
            form.setBrightnessLevel(ImageSettings.BrightnessLevel());
        if (ImageSettings.Contrast())
            form.setContrastLevel(ImageSettings.ContrastLevel());
        if (ImageSettings.Color()) {
            form.setRedLevel(ImageSettings.ColorRedLevel());
            form.setGreenLevel(ImageSettings.ColorGreenLevel());
            form.setBlueLevel(ImageSettings.ColorBlueLevel());
        }
    });
    std::shared_ptr<abiPreferences> prefs;
    ignoreErrors([&] { prefs = gApp->clsOptions().Preferences(); });
    ignoreErrors([&] {
        form.setUIColor(quint32(prefs->UIColors(0)));
        form.setScrollActionOnRelease(prefs->ScrollActionColor() != 0);
    });
    // Stays false if showing the dialog throws, and the settings are then left as they were.
    bool ok = false;
    ignoreErrors([&] { ok = form.ShowForm(hDib); });
    if (ok) {
        ignoreErrors([&] {
            ImageSettings.setBrightnessLevel(qint16(form.BrightnessLevel()));
            ImageSettings.setContrastLevel(qint16(form.ContrastLevel()));
            ImageSettings.setColorRedLevel(qint16(form.RedLevel()));
            ImageSettings.setColorGreenLevel(qint16(form.GreenLevel()));
            ImageSettings.setColorBlueLevel(qint16(form.BlueLevel()));
            // The switches follow from the levels just stored: brightness 0 turns it off, while
            // red 0, green 0 and blue 5 turn colour on.
            ImageSettings.setBrightness(ImageSettings.BrightnessLevel() != 0);
            ImageSettings.setContrast(ImageSettings.ContrastLevel() != 0);
            ImageSettings.setColor(ImageSettings.ColorRedLevel() != 0 || ImageSettings.ColorGreenLevel() != 0
                                   || ImageSettings.ColorBlueLevel() != 0);
        });
    }
    prefs->setScrollActionColor(form.ScrollActionOnRelease() ? 1 : 0);
    return ok;
}
