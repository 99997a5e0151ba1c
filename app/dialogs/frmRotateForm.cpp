/*
 * Lets the user turn a picture by dragging and hands back the angle and background colour, not a
 * rotated picture. clsRotateForm::Rotate sets up the dialog and passes the source in last;
 * LoadFromCache copies it, scales it to the view and keeps that copy in m_Fitted. A drag turns an
 * outline on the overlay, and releasing the button adds the drag to m_CommittedAngle and renders
 * m_Fitted anew at the total angle. The eyedropper and the colour dialog change m_BGColor and
 * render again. Revert loads the source once more, and Ok runs the temporary-file checks before it
 * clears m_Cancel.
 */
#include "app/dialogs/frmRotateForm.h"

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QColorDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>

#include "app/core/NumberFormat.h"
#include "app/core/abiPreferences.h"
#include "app/core/modSubMain.h"
#include "app/dialogs/DialogSupport.h"
#include "app/dialogs/RotateGeometry.h"
#include "filectls/ToggleButton2.h"
#include "filedialogs/DialogLayout.h"
#include "miscctls/MsgLabelEx.h"
#include "platform/OleColor.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "platform/imaging/ImagingCtl.h"
#include "tools/clsFileTool.h"
#include "tools/clsMathTools.h"
#include "tools/gclQyrToolErrors.h"
#include "visitools/gclQyrVisiToolErrors.h"

using namespace Qt::StringLiterals;
using DialogLayout::named;

namespace {

// One chooser shared by all dialogs, created on first use. While it is empty, cmdSelectColor_Click
// opens the standard colour dialog.
frmRotateForm::ColorChooser &colorChooser()
{
    static frmRotateForm::ColorChooser chooser;
    return chooser;
}

// The eyedropper: a pipette drawn here, its tip at the bottom left.
QCursor eyedropperCursor()
{
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The wide white stroke goes under the narrow black one and leaves a rim, so the pipette can
    // be seen on dark and light pictures alike.
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(2, 21, 16, 7);
    p.setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(2, 21, 16, 7);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(18, 5), 4, 4);
    // The hot spot is the lower end of the stroke, so the pixel picked is the one under the tip.
    return QCursor(pm, 2, 21);
}

// The pointer outside eyedropper mode; imx_MouseUp and SetEyedropperMode go back to it.
constexpr int rotatePointer = ImagingCtl::PointerCross;
constexpr double viewportW = 6375, viewportH = 5415;

} // namespace

// Draws the outline over the view while a drag is under way; it takes no mouse events.
class RotateOverlay : public QWidget
{
public:
    RotateOverlay(frmRotateForm *form, QWidget *parent) : QWidget(parent), m_form(form)
    {
        // The overlay lies above the picture control, so without this attribute it would take the
        // mouse events that drive the drag. Having no background of its own lets the picture show
        // between the lines.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        m_form->paintOutline(p);
    }

private:
    frmRotateForm *m_form;
};

frmRotateForm::frmRotateForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(u"frmRotateForm"_s);
    menuBar = named(new QMenuBar(this), "menuBar");
    mnuOptions = named(menuBar->addMenu(u"Options"_s), "mnuOptions");
    mnuOptionsReload = mnuOptions->addAction(u"Reload Image"_s);
    mnuOptionsReload->setObjectName(u"mnuOptionsReload"_s);
    mnuOptionsReload->setProperty("HelpContextID", 3301);
    mnuOptions->installEventFilter(this);
    // The design positions do not include the menu bar, so whatever is placed by them is moved
    // down by its height.
    const int top = menuBar->sizeHint().height();

    picViewPort = named(new QWidget(this), "picViewPort");
    picViewPort->setAutoFillBackground(true);
    QPalette vp = picViewPort->palette();
    vp.setColor(QPalette::Window, OleColor::toQColor(OleColor::vbWindowBackground));
    picViewPort->setPalette(vp);
    DialogLayout::placeTw(picViewPort, 0, 0, viewportW, viewportH);
    picViewPort->move(0, top);
    imxImageEditor = named(new ImagingCtl(picViewPort), "imxImageEditor");
    mlbErrorLabel = named(new MsgLabelEx(picViewPort), "mlbErrorLabel");
    mlbErrorLabel->hide();
    m_overlay = new RotateOverlay(this, picViewPort);
    m_overlay->setGeometry(picViewPort->rect());
    m_overlay->raise();
    // Maps outline points, in twips from the view's centre with y upwards, to view pixels. The
    // scale is applied to a point before the shift: at 15 twips per pixel the view is 425 by 361,
    // and (1500, 750) becomes (212.5 + 100, 180.5 - 50) = (312.5, 130.5).
    m_ToViewport = QTransform::fromTranslate(picViewPort->width() / 2.0, picViewPort->height() / 2.0)
                       .scale(1 / Twips::perPixelX(), -1 / Twips::perPixelY());

    cmdOk = named(new QPushButton(u"Ok"_s, this), "cmdOk");
    cmdCancel = named(new QPushButton(u"Cancel"_s, this), "cmdCancel");
    cmdRestore = named(new QPushButton(u"&Revert"_s, this), "cmdRestore");
    cmdHelp = named(new QPushButton(u"Help"_s, this), "cmdHelp");
    cmdSelectColor = named(new QPushButton(u"&BackColor"_s, this), "cmdSelectColor");
    const std::pair<QPushButton *, double> buttons[] = {{cmdOk, 0}, {cmdCancel, 480}, {cmdRestore, 960}, {cmdHelp, 1440},
                                                        {cmdSelectColor, 3720}};
    for (auto [b, t] : buttons) {
        DialogLayout::placeTextTw(b, 6480, t, 975, 375);
        b->move(b->x(), b->y() + top);
        // Without this, a button that gets the focus would take over the role of default button
        // from Ok.
        b->setAutoDefault(false);
    }
    cmdOk->setDefault(true);
    lblColorSample = named(new QLabel(this), "lblColorSample");
    lblColorSample->setFrameShape(QFrame::Box);
    lblColorSample->setAutoFillBackground(true);
    lblColorSample->setToolTip(u"Color Sample"_s);
    DialogLayout::placeTw(lblColorSample, 6480, 4150, 585, 345);
    lblColorSample->move(lblColorSample->x(), lblColorSample->y() + top);
    QPalette sp = lblColorSample->palette();
    sp.setColor(QPalette::Window, OleColor::toQColor(OleColor::vbWindowBackground));
    lblColorSample->setPalette(sp);
    tglCopyColor = named(new ToggleButton2(this), "tglCopyColor");
    tglCopyColor->InitProperties();
    tglCopyColor->setButtonStyle(ZxFileCtlsV3::ClickOnAndOff_tgl);
    tglCopyColor->setIconUp(eyedropperCursor().pixmap().scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The toggle must be able to hold the focus, since eventFilter ends eyedropper mode when it
    // loses it.
    tglCopyColor->setFocusPolicy(Qt::StrongFocus);
    DialogLayout::placeTw(tglCopyColor, 7110, 4150, 345, 345);
    tglCopyColor->move(tglCopyColor->x(), tglCopyColor->y() + top);
    tglCopyColor->installEventFilter(this);

    StatusBar1 = named(new QStatusBar(this), "StatusBar1");
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->addWidget(named(new QLabel(u"Rotation Angle"_s, StatusBar1), "Angle"), 1);
    StatusBar1->addWidget(named(new QLabel(u"Zoom Factor"_s, StatusBar1), "Zoom"), 1);
    int right = Twips::toPixelsX(7545);
    // The buttons may come out wider than designed to fit their text; the window then grows past
    // the design's 7545 twips to keep a margin of 90 beside them.
    for (QWidget *w : {static_cast<QWidget *>(cmdOk), static_cast<QWidget *>(cmdSelectColor)})
        right = std::max(right, w->geometry().right() + Twips::toPixelsX(90));
    const int statusH = std::max(Twips::toPixelsY(315), StatusBar1->sizeHint().height());
    const int height = top + picViewPort->height() + statusH;
    StatusBar1->setGeometry(0, height - statusH, right, statusH);
    menuBar->setGeometry(0, 0, right, top);
    setFixedSize(right, height);

    connect(imxImageEditor, &ImagingCtl::PictureChanged, this, [this] { ignoreErrors([&] { imx_PictureChanged(); }); });
    connect(imxImageEditor, &ImagingCtl::MouseDown, this,
            [this](int b, int, float x, float y) { ignoreErrors([&] { imx_MouseDown(b, x, y); }); });
    connect(imxImageEditor, &ImagingCtl::MouseMove, this,
            [this](int b, int, float x, float y) { ignoreErrors([&] { imx_MouseMove(b, x, y); }); });
    connect(imxImageEditor, &ImagingCtl::MouseUp, this,
            [this](int b, int, float x, float y) { ignoreErrors([&] { imx_MouseUp(b, x, y); }); });
    connect(tglCopyColor, &ToggleButton2::Click, this, [this] { ignoreErrors([&] { SetEyedropperMode(tglCopyColor->Value()); }); });
    connect(cmdSelectColor, &QPushButton::clicked, this, [this] { ignoreErrors([&] { cmdSelectColor_Click(); }); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(mnuOptionsReload, &QAction::triggered, this, [this] { cmdRestore_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { cmdOk_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    auto help = [this] { ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), m_HelpContextID); }); };
    connect(cmdHelp, &QPushButton::clicked, this, help);
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, help);

    Form_Load();
}

frmRotateForm::~frmRotateForm() = default;

void frmRotateForm::setColorChooserForTests(ColorChooser chooser)
{
    colorChooser() = std::move(chooser);
}

float frmRotateForm::RotateAngle() const
{
    return float(committedDegrees());
}

double frmRotateForm::committedDegrees() const
{
    // To the thousandth the status bar shows: the dialog's constants would otherwise turn a quarter
    // drag into 90.0000034 degrees, which is no exact quarter turn.
    return std::round(m_CommittedAngle * 180 / 3.14159 * 1000) / 1000;
}

// With bCreateNewFile set, v is the name handed to the preferences when Ok asks for a new one;
// otherwise it is returned as it is.
void frmRotateForm::setTempFileName(const QString &v, bool bCreateNewFile)
{
    m_TempFileName = v;
    m_CreateNewFile = bCreateNewFile;
}

void frmRotateForm::Form_Load()
{
    m_HelpContextID = 3300;
    m_Capture = true;
    imxImageEditor->setDisplayMode(ImagingCtl::ActualSize);
    imxImageEditor->setDisplayQuality(10);
    imxImageEditor->setAutoRepaint(true);
    imxImageEditor->setMousePointer(rotatePointer);
    m_BGColor = OleColor::fromQColor(imxImageEditor->BackColor());
    // Kept so that Revert can return to the control's own starting colour after other colours were
    // chosen.
    m_InitialBGColor = m_BGColor;
}

// Loads at once, so the title must be set before. The pointer is kept and read again by Revert, so
// the control behind it must outlive the dialog's use.
void frmRotateForm::setImageCache(ImagingCtl *v)
{
    m_ImageCache = v;
    LoadFromCache();
}

// w and h go in as the picture's size and come out as the fitted size. The 245 twips taken off
// each dimension leave a margin around the picture.
void frmRotateForm::fitToViewport(double &w, double &h)
{
    const double availW = Twips::toPixelsX(viewportW - 245);
    const double availH = Twips::toPixelsY(viewportH - 245);
    m_Zoom = RotateGeometry::FitImageToViewport(w, h, availW, availH);
    // The panels are found by the object names the constructor gave them. A zoom of 0.5 reads
    // "Zoom = 50.0%".
    if (auto *panel = StatusBar1->findChild<QLabel *>(u"Zoom"_s))
        panel->setText(u"Zoom = "_s + NumberFormat::format(m_Zoom, u"0.0%"_s) + u"  "_s);
}

// Serves the first load and Revert alike, so it resets the angle and the outline as well as the
// picture.
void frmRotateForm::LoadFromCache()
{
    // picturePixel converts mouse positions without regard to a zoom, so the control has to stand
    // at 1.
    if (imxImageEditor->ZoomFactor() != 1)
        imxImageEditor->Zoom(1);
    // A copy, so that the scaling and rotating here leave the source picture alone. Without a
    // source an empty image is set, which ends in the NoPicture error below.
    imxImageEditor->setPicture(m_ImageCache ? m_ImageCache->BitmapCopy() : QImage());
    m_FittedW = imxImageEditor->IWidth();
    m_FittedH = imxImageEditor->IHeight();
    setWindowTitle(m_Title);
    qint16 error = imxImageEditor->HasPicture() ? ImxError::Ok : ImxError::NoPicture;
    if (!error) {
        fitToViewport(m_FittedW, m_FittedH);
        const int w = int(std::lround(m_FittedW)), h = int(std::lround(m_FittedH));
        // Resampled only when the whole-pixel size differs: a picture that already fits keeps its
        // pixels untouched.
        if (w != imxImageEditor->IWidth() || h != imxImageEditor->IHeight())
            imxImageEditor->Resample(w, h);
        error = imxImageEditor->LastError();
        m_Fitted = imxImageEditor->Picture();
    }
    ShowErrorState(error);
    m_Capture = true;
    m_CommittedAngle = 0;
    ShowAngle(0, true);
    // Comes after ShowErrorState, which may enable the button. A fresh load has nothing to revert;
    // Reload Image in the menu stays available.
    cmdRestore->setEnabled(false);
    // Called directly because during a Revert m_Capture was still false when the picture was set,
    // so the signal alone would not have scheduled captureCorners.
    imx_PictureChanged();
}

void frmRotateForm::imx_PictureChanged()
{
    // Centres the control on the view, which is also the outline's origin. A picture larger than
    // the view gets a negative position: 500 wide in 425 starts at -37 and is cut evenly on both
    // sides.
    const QSize s = imxImageEditor->HasPicture() ? imxImageEditor->Picture().size() : QSize(0, 0);
    imxImageEditor->setGeometry((picViewPort->width() - s.width()) / 2, (picViewPort->height() - s.height()) / 2,
                                s.width(), s.height());
    if (m_Capture)
        // The picture has finished changing once the event loop turns again.
        QTimer::singleShot(0, this, [this] { captureCorners(); });
}

void frmRotateForm::captureCorners()
{
    // Several captures may be queued by one load; the first clears the flag and the rest end here.
    // Renders leave the flag clear, so the corners are not taken from a rotated picture's larger
    // frame.
    if (!m_Capture)
        return;
    const double w = imxImageEditor->width() * Twips::perPixelX();
    const double h = imxImageEditor->height() * Twips::perPixelY();
    const double left = -w / 2, topY = h / 2, right = left + w;
    // The order runs around the rectangle from the upper right, as paintOutline joins neighbours.
    // A control of 400 by 300 pixels at 15 twips gives (3000, 2250), (-3000, 2250), (-3000, -2250)
    // and (3000, -2250).
    m_Unrotated = {QPointF(right, topY), QPointF(left, topY), QPointF(left, topY - h), QPointF(right, topY - h)};
    m_Committed = m_Unrotated;
    m_Capture = false;
}

// X and Y are twips from the control's top left corner. With a control of 6000 by 4500 twips,
// (6000, 0) becomes (3000, 2250). The control stays centred when its size changes after a render,
// so angles from successive drags refer to the same centre.
QPointF frmRotateForm::ToCentredPoint(float X, float Y) const
{
    const double w = imxImageEditor->width() * Twips::perPixelX();
    const double h = imxImageEditor->height() * Twips::perPixelY();
    return {X - w / 2, -(Y - h / 2)};
}

QPoint frmRotateForm::picturePixel(float X, float Y) const
{
    // Inside the picture: a point on its last half pixel rounds to the edge, not past it.
    const int x = int(std::lround(X / Twips::perPixelX()));
    const int y = int(std::lround(Y / Twips::perPixelY()));
    // In a picture 400 pixels wide, 5999 twips round to 400 and are held at 399. The inner max
    // keeps the upper bound from falling below 0 when there is no picture, which std::clamp does
    // not allow.
    return {std::clamp(x, 0, std::max(0, imxImageEditor->IWidth() - 1)),
            std::clamp(y, 0, std::max(0, imxImageEditor->IHeight() - 1))};
}

void frmRotateForm::setColorSample(quint32 ole)
{
    QPalette p = lblColorSample->palette();
    p.setColor(QPalette::Window, OleColor::toQColor(ole));
    lblColorSample->setPalette(p);
}

void frmRotateForm::imx_MouseDown(int Button, float X, float Y)
{
    if (m_Eyedropper) {
        const QPoint px = picturePixel(X, Y);
        const QColor c = imxImageEditor->PixelColor(px.x(), px.y());
        // A point without a colour, or a press with neither of the two lowest button bits, leaves
        // both the colour and the mode as they are.
        if (!c.isValid() || !(Button & 3))
            return;
        m_BGColor = OleColor::fromQColor(c);
        setColorSample(m_BGColor);
        imxImageEditor->setBackColor(c);
        // Bit 1 picks the colour and ends the mode, which renders on its way out. Bit 2 renders
        // here and keeps the mode on, so that further colours can be tried.
        if (Button & 1)
            SetEyedropperMode(false);
        else
            RenderRotatedImage();
        return;
    }
    if (!(Button & 1))
        return;
    m_Dragging = true;
    const QPointF p = ToCentredPoint(X, Y);
    // The drag is measured from where the pointer was pressed, so the outline does not jump to the
    // pointer at the first move.
    m_StartAngle = RotateGeometry::PointAngle(float(p.x()), float(p.y()));
    m_DragDelta = 0;
    m_Drawn = m_Committed;
    m_overlay->update();
}

void frmRotateForm::imx_MouseMove(int Button, float X, float Y)
{
    Q_UNUSED(Button)
    if (m_Eyedropper) {
        const QPoint px = picturePixel(X, Y);
        const QColor c = imxImageEditor->PixelColor(px.x(), px.y());
        // A preview in the sample field; m_BGColor changes only on a press, and
        // SetEyedropperMode(false) puts the chosen colour back.
        if (c.isValid())
            setColorSample(OleColor::fromQColor(c));
        return;
    }
    if (!m_Dragging)
        return;
    cmdRestore->setEnabled(true);
    const QPointF p = ToCentredPoint(X, Y);
    // A press at 10 degrees and a pointer now at 40 give a drag of 30; on top of a committed 90
    // the status bar shows 120.
    m_DragDelta = RotateGeometry::PointAngle(float(p.x()), float(p.y())) - m_StartAngle;
    ShowAngle(clsMathTools::NormalizeAngle_Radians(float(m_DragDelta + m_CommittedAngle)), true);
    // Turned from the committed corners at each move rather than from the last drawn ones, so
    // rounding does not add up during a long drag.
    m_Drawn = RotateGeometry::RotateOutline(m_Committed, m_DragDelta);
    m_overlay->update();
}

void frmRotateForm::imx_MouseUp(int Button, float X, float Y)
{
    Q_UNUSED(Button)
    Q_UNUSED(X)
    Q_UNUSED(Y)
    if (!m_Dragging)
        return;
    // Cleared before the overlay repaints, since paintOutline draws nothing once the drag is over.
    m_Dragging = false;
    imxImageEditor->setMousePointer(ImagingCtl::PointerHourglass);
    // Whatever fails in the render is caught here, so that the hourglass is replaced by the normal
    // pointer in any case.
    try {
        m_overlay->update();
        // The outline and the angle are committed together; the next drag starts from both, and
        // they would drift apart if one were left out.
        m_Committed = m_Drawn;
        m_CommittedAngle = clsMathTools::NormalizeAngle_Radians(float(m_DragDelta + m_CommittedAngle));
        m_DragDelta = 0;
        ShowAngle(m_CommittedAngle, true);
        RenderRotatedImage();
    } catch (...) {
    }
    imxImageEditor->setMousePointer(rotatePointer);
}

void frmRotateForm::paintOutline(QPainter &p) const
{
    if (!m_Dragging)
        return;
    p.setTransform(m_ToViewport);
    // Black on a light background and white on a dark one, split at lightness 128. The cosmetic
    // pen keeps its width in pixels; the twips scale of the transform would otherwise thin it.
    QPen pen(QColor(OleColor::toQColor(m_BGColor).lightness() > 128 ? Qt::black : Qt::white), 0, Qt::DashLine);
    pen.setCosmetic(true);
    p.setPen(pen);
    // The modulo closes the figure: with four corners, the last line joins corner 3 to corner 0.
    for (size_t i = 0; i < m_Drawn.size(); ++i)
        p.drawLine(m_Drawn[i], m_Drawn[(i + 1) % m_Drawn.size()]);
}

// Starts over from the unrotated copy with the total angle, so repeated drags do not resample an
// already rotated picture. Code that changes the background colour passes it to the control before
// calling this.
void frmRotateForm::RenderRotatedImage()
{
    // From the fitted copy only: a render never touches the full-size picture.
    imxImageEditor->setPicture(m_Fitted);
    qint16 error = imxImageEditor->HasPicture() ? ImxError::Ok : ImxError::NoPicture;
    ShowErrorState(error);
    if (error)
        return;
    const double degrees = committedDegrees();
    if (degrees != 0)
        imxImageEditor->Rotate(degrees);
    ShowErrorState(imxImageEditor->LastError());
    // The angle now comes from the control and is already in degrees, unlike those passed in
    // during a drag.
    ShowAngle(imxImageEditor->RotationAngle(), false);
}

void frmRotateForm::ShowAngle(double angle, bool bRadians)
{
    if (bRadians)
        angle = angle * 180 / 3.14159;
    // Adds a single turn, so -90 shows as 270.000; the angle passed in must be above -360.
    if (angle < 0)
        angle += 360;
    if (auto *panel = StatusBar1->findChild<QLabel *>(u"Angle"_s))
        panel->setText(u"Rotation Angle = "_s + NumberFormat::format(angle, u"0.000"_s) + u" degrees"_s);
}

void frmRotateForm::ShowErrorState(qint32 ErrorNo)
{
    // Cancel stays as it is: only a completed OK clears it.
    m_ImageErrored = ErrorNo != 0;
    // With no error now and none on display there is nothing to switch, and the state of the
    // buttons, Revert above all, is left to the caller.
    if (ErrorNo == 0 && !m_ErrorShown)
        return;
    const bool ok = ErrorNo == 0;
    mlbErrorLabel->hide();
    imxImageEditor->setVisible(ok);
    for (QWidget *w : {static_cast<QWidget *>(cmdSelectColor), static_cast<QWidget *>(tglCopyColor),
                       static_cast<QWidget *>(cmdOk)})
        w->setEnabled(ok);
    // Enabled on failure and on recovery alike, so that the picture can be loaded again from
    // either state.
    cmdRestore->setEnabled(true);
    modSubMain::SetStatusPanelsVisible(StatusBar1, ok);
    if (!ok) {
        // A number that belongs to the tool's error object is reduced to its plain code for the
        // message; others are shown unchanged.
        const qint32 code = gclQyrToolErrors::instance().IsObjError(ErrorNo) ? gclQyrToolErrors::instance().GetErrorCode(ErrorNo)
                                                                              : ErrorNo;
        mlbErrorLabel->setCaption(u"An error occured while free rotating the image ("_s + QString::number(code) + u")."_s
                                  + u"\r\n\r\n"_s + u"Select Reload Image from the Options menu then try again."_s);
        mlbErrorLabel->move((picViewPort->width() - mlbErrorLabel->width()) / 2,
                            (picViewPort->height() - mlbErrorLabel->height()) / 2);
        mlbErrorLabel->show();
    }
    // Remembered so that the next success passes the early return and brings the picture, buttons
    // and status panels back.
    m_ErrorShown = !ok;
}

void frmRotateForm::SetEyedropperMode(bool on)
{
    if (on) {
        m_Eyedropper = true;
        imxImageEditor->setMouseIcon(eyedropperCursor());
        imxImageEditor->setMousePointer(ImagingCtl::PointerCustom);
        return;
    }
    // Reached from a pick on the picture, from the toggle and from a loss of focus. It renders
    // even when no colour was picked.
    m_Eyedropper = false;
    imxImageEditor->setMousePointer(rotatePointer);
    tglCopyColor->setValue(false);
    cmdRestore->setEnabled(true);
    setColorSample(m_BGColor);
    ignoreErrors([&] { RenderRotatedImage(); });
}

void frmRotateForm::cmdSelectColor_Click()
{
    const QColor initial = OleColor::toQColor(m_BGColor);
    const QColor chosen = colorChooser() ? colorChooser()(initial, this) : QColorDialog::getColor(initial, this);
    // An invalid colour means the choice was cancelled: nothing changes and nothing is rendered.
    if (!chosen.isValid())
        return;
    m_BGColor = OleColor::fromQColor(chosen);
    setColorSample(m_BGColor);
    imxImageEditor->setBackColor(chosen);
    RenderRotatedImage();
}

void frmRotateForm::cmdRestore_Click()
{
    cmdRestore->setEnabled(false);
    ignoreErrors([&] { cmdCancel->setFocus(); });
    // The colour is reset before the picture is loaded, so the reloaded picture starts on the
    // original background.
    m_BGColor = m_InitialBGColor;
    setColorSample(m_BGColor);
    imxImageEditor->setBackColor(OleColor::toQColor(m_BGColor));
    ignoreErrors([&] { LoadFromCache(); });
}

void frmRotateForm::cmdOk_Click()
{
    const QString title = windowTitle();
    QString folder;
    // A failed step offers the file-error choices; Retry repeats that step, anything else keeps the
    // dialog open.
    auto step = [&](const std::function<void()> &fn) {
        // Leaves the loop with true once fn runs through, or with false on any answer but
        // Resume_fop. folder is captured by reference, so the message names the folder as soon as
        // the first step has found it.
        for (;;) {
            try {
                fn();
                return true;
            } catch (const ZxError &e) {
                if (gclQyrVisiToolErrors::instance().DirErrors(e.number(), folder, m_TempFileName, title, AllChoices_qyr)
                    != Resume_fop)
                    return false;
            }
        }
    };
    // The steps build on each other: find the folder, check its device and permissions, try a
    // write, then ask for a name. Each failure returns before m_Cancel is cleared, so the dialog
    // stays open and still counts as cancelled.
    if (m_TempFileRequired) {
        if (!m_Prefs)
            return;
        if (!step([&] { folder = m_Prefs->TmpDataFolder(); }))
            return;
        if (!step([&] { clsFileTool::TestDeviceAndPermission(folder, true); }))
            return;
        if (!step([&] { clsFileTool::TestWrite(folder, QString(), true, true); }))
            return;
        // The name is assigned after the call succeeds, so a retry starts again from the same
        // name.
        if (m_CreateNewFile && !step([&] { m_TempFileName = m_Prefs->GetNewTmpDataFName(m_TempFileName, true); }))
            return;
    }
    m_Cancel = false;
    imxImageEditor->ReleasePicture();
    accept();
}

bool frmRotateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mnuOptions)
        return DialogSupport::menuHelpKey(mnuOptions, event, m_HelpContextID, [this](qint32 id) {
            ignoreErrors([&] { clsFileTool::ShowHelpForId(winId(), modSubMain::HelpFilePath(), id); });
        });
    // Put off until the event loop turns, so the mode is not switched and the picture not rendered
    // in the middle of the focus change. Returning false lets the toggle handle the event as well.
    if (watched == tglCopyColor && event->type() == QEvent::FocusOut && m_Eyedropper)
        QTimer::singleShot(0, this, [this] { SetEyedropperMode(false); });
    return false;
}

void clsRotateForm::Rotate(ImagingCtl *ImageCache, float &RotateAngle, abiPreferences *Prefs, bool bTempFileRequired,
                           QString &TempFileName, bool bCreateNewFile, QString &sCaption, QWidget *parent)
{
    // Set up as a cancel with no rotation, so the early return below needs no clean-up of its own.
    m_Cancel = true;
    RotateAngle = 0;
    try {
        frmRotateForm form(parent);
        // sCaption is the caller's variable: an empty one comes back holding the default title.
        if (sCaption.isEmpty())
            sCaption = u"Free Rotate"_s;
        form.setTitle(sCaption);
        form.setTempFileRequired(bTempFileRequired);
        form.setTempFileName(TempFileName, bCreateNewFile);
        form.setPrefs(Prefs);
        // Last of the setters because it loads the picture at once, using the title; ImageErrored
        // below depends on that load.
        form.setImageCache(ImageCache);
        if (form.ImageErrored()) {
            m_BGColor = form.BGColor();
            return; // the picture did not load: no dialog
        }
        if (parent)
            form.move(parent->window()->frameGeometry().center() - form.rect().center());
        form.exec();
        // Only a completed OK clears Cancel; every other end keeps it set.
        m_Cancel = form.Cancel();
        // Passed on after a cancel too, whereas the angle and the file name reach the caller only
        // after Ok.
        m_BGColor = form.BGColor();
        if (!m_Cancel) {
            RotateAngle = form.RotateAngle();
            TempFileName = form.TempFileName();
        }
    } catch (...) {
        // An exception at any point is reported as a cancel, with the angle put back to 0 in case
        // it was already written.
        m_Cancel = true;
        RotateAngle = 0;
    }
}
