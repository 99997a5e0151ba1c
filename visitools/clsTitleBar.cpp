/*
 * Turns a widget owned by the caller into a caption bar with a close button and an optional help
 * button. Init installs the instance as the widget's event filter; from then on eventFilter passes
 * paint, press and release events to the private handlers and keeps them from the widget, while a
 * resize goes on to it. The colours are stored as properties on the widget, the button rectangles
 * and pressed flags in the instance. A press on a button sets its flag, the following release
 * clears it and emits the signal, and a press elsewhere emits DragRequest.
 */
#include "visitools/clsTitleBar.h"

#include <QEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"
#include "platform/MouseCodes.h"

using namespace Qt::StringLiterals;

namespace {

const char *const foreColorKey = "ForeColor";
const char *const backColorKey = "BackColor";

// Ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. mouseDown puts the pointer and
// the rectangle edges through this same rounding, so that both compare on equal terms.
int roundInt(double v)
{
    return int(Conv::roundHalfEven(v));
}

// Left <= x < right and top <= y < bottom, as the platform's point-in-rectangle rule.
bool ptInRect(int l, int t, int r, int b, int x, int y)
{
    return l <= x && x < r && t <= y && y < b;
}

enum class Glyph { Close, Help };

// A caption button as the window system draws one: a raised (or sunken) face with its glyph.
void drawCaptionButton(QPainter &p, QWidget *w, const QRect &r, Glyph glyph, bool pressed)
{
    QStyleOptionButton opt;
    opt.initFrom(w);
    opt.rect = r;
    opt.state = QStyle::State_Enabled | (pressed ? QStyle::State_Sunken : QStyle::State_Raised);
    p.fillRect(r, w->palette().color(QPalette::Button));
    w->style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &opt, &p, w);
    QRectF inner = QRectF(r).adjusted(3, 3, -3, -3);
    if (pressed)
        inner.translate(1, 1);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QColor ink = w->palette().color(QPalette::ButtonText);
    if (glyph == Glyph::Close) {
        // The stroke is a sixth of the glyph box but at least 1.5 pixels: a box 12 pixels wide
        // gets 2, one of 6 pixels gets 1.5.
        p.setPen(QPen(ink, qMax(1.5, inner.width() / 6), Qt::SolidLine, Qt::FlatCap));
        p.drawLine(inner.topLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomLeft());
    } else {
        QFont f = w->font();
        f.setBold(true);
        // A font's pixel size must be above zero, so a very low button still gets 6; a button 14
        // pixels high gets 11.
        f.setPixelSize(qMax(6, r.height() - 3));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(inner.adjusted(-2, -2, 2, 2), Qt::AlignCenter, QStringLiteral("?"));
    }
    p.restore();
}

} // namespace

clsTitleBar::clsTitleBar(QObject *parent) : QObject(parent) {}

clsTitleBar::~clsTitleBar()
{
    // The guarded pointer is null once the widget has been destroyed, so the filter is only taken
    // off a living widget.
    if (mpicTitleBar)
        mpicTitleBar->removeEventFilter(this);
}

// The one way to the widget for the other members. It raises both before Init and after the caller
// has destroyed the widget, so callers that must stay silent wrap it in ignoreErrors.
QWidget *clsTitleBar::picture() const
{
    if (!mpicTitleBar)
        throw ZxError(RuntimeErrors::ObjectVariableNotSet);
    return mpicTitleBar;
}

void clsTitleBar::Init(QWidget *TitleBar, const QString &Caption, bool bDimmed, bool bWhatsThisButton)
{
    // A second Init lets go of the former widget first, or that widget would go on sending its
    // events through this filter.
    if (mpicTitleBar)
        mpicTitleBar->removeEventFilter(this);
    mpicTitleBar = TitleBar;
    if (TitleBar)
        TitleBar->installEventFilter(this);
    m_Caption = Caption;
    // With a null TitleBar picture() raises inside this call; the caption and the button flag are
    // stored all the same.
    ignoreErrors([&] { setDimmed(bDimmed); });
    m_whatsThisButton = bWhatsThisButton;
    // Must come before TitleBar_Resize, which takes its width from the container.
    ignoreErrors([&] { m_container = picture()->parentWidget(); });
    TitleBar_Resize();
}

bool clsTitleBar::Dimmed() const
{
    // The state is read back from the widget's property, so there is no separate flag to keep in
    // step.
    return picture()->property(backColorKey).toUInt() == OleColor::vbInactiveTitleBar;
}

void clsTitleBar::setDimmed(bool v)
{
    QWidget *pic = picture();
    pic->setProperty(foreColorKey, quint32(v ? OleColor::vbInactiveCaptionText : OleColor::vbTitleBarText));
    pic->setProperty(backColorKey, quint32(v ? OleColor::vbInactiveTitleBar : OleColor::vbActiveTitleBar));
    pic->update();
}

void clsTitleBar::setCaption(const QString &v)
{
    m_Caption = v;
    picture()->update();
}

// Puts the bar at the container's top-left corner over its full width and keeps the bar's height.
void clsTitleBar::TitleBar_Resize()
{
    ignoreErrors([&] {
        if (!m_container)
            throw ZxError(RuntimeErrors::ObjectVariableNotSet);
        picture()->setGeometry(0, 0, m_container->width(), picture()->height());
    });
    // A step of its own: the rectangles are worked out even if there is no container, or if
    // setGeometry changed nothing and so caused no resize event.
    ignoreErrors([&] { computeRects(); });
}

// Works in twips from the right edge: for W = 4500 the close button runs from 4270 to 4470 and the
// help button from 4040 to 4240, with 30 between them. For H = 330 both run from 50 to 260. The "-
// 1" is needed because a QRect built from two points includes its second point.
void clsTitleBar::computeRects()
{
    QWidget *pic = picture();
    const double W = Twips::fromPixelsX(pic->width());
    const double H = Twips::fromPixelsY(pic->height());
    const double top = (H - 230) / 2;
    const int t = Twips::toPixelsY(top);
    const int b = Twips::toPixelsY(top + 210);
    m_closeRect = QRect(QPoint(Twips::toPixelsX(W - 200 - 30), t), QPoint(Twips::toPixelsX(W - 30) - 1, b - 1));
    m_helpRect = QRect(QPoint(Twips::toPixelsX(W - 460), t), QPoint(Twips::toPixelsX(W - 200 - 60) - 1, b - 1));
    pic->update();
}

void clsTitleBar::paint()
{
    QWidget *pic = picture();
    // Qt lets a painter draw on a widget only during its paint event, so this method must be
    // reached from eventFilter alone; other members ask for it with update() or repaint().
    QPainter p(pic);
    StepRunner steps;
    steps.run([&] { p.fillRect(pic->rect(), OleColor::toQColor(pic->property(backColorKey).toUInt())); });
    steps.run([&] {
        const double H = Twips::fromPixelsY(pic->height());
        const QFontMetrics fm(pic->font());
        const double textHeight = Twips::fromPixelsY(fm.height());
        const int x = Twips::toPixelsX(10);
        const int y = Twips::toPixelsY((H - textHeight) / 2);
        p.setFont(pic->font());
        p.setPen(OleColor::toQColor(pic->property(foreColorKey).toUInt()));
        // drawText takes the baseline, not the top, hence the ascent. At 15 twips a pixel, a bar
        // of 20 pixels with a font height of 14 and an ascent of 11 gives y = 3 and a baseline at
        // 14.
        p.drawText(x, y + fm.ascent(), m_Caption);
    });
    steps.run([&] { drawCaptionButton(p, pic, m_closeRect, Glyph::Close, m_closePressed); });
    if (m_whatsThisButton)
        steps.run([&] { drawCaptionButton(p, pic, m_helpRect, Glyph::Help, m_helpPressed); });
}

void clsTitleBar::mouseDown(QMouseEvent *e)
{
    QWidget *pic = picture();
    const double X = Twips::fromPixelsX(e->position().x());
    const double Y = Twips::fromPixelsY(e->position().y());
    const int x = roundInt(X);
    const int y = roundInt(Y);
    // The rectangles are tested in twips, each edge converted on its own (exclusive right and bottom).
    auto hit = [&](const QRect &r) {
        return ptInRect(roundInt(Twips::fromPixelsX(r.left())), roundInt(Twips::fromPixelsY(r.top())),
                        roundInt(Twips::fromPixelsX(r.right() + 1)), roundInt(Twips::fromPixelsY(r.bottom() + 1)),
                        x, y);
    };
    if (hit(m_closeRect)) {
        m_closePressed = true;
        // repaint() draws at once, so the sunken face shows without waiting for the event loop.
        pic->repaint();
    } else if (hit(m_helpRect) && m_whatsThisButton) {
        m_helpPressed = true;
        pic->repaint();
    } else {
        // Reached for the rest of the bar, and for the help button's place when that button is
        // switched off. The signal takes references, so the values need variables of their own.
        qint16 button = MouseCodes::button(e->button());
        qint16 shift = MouseCodes::shift(e->modifiers());
        // The event counts from the widget's corner, the signal from the container's: a bar at x =
        // 10 pixels pressed at 20 gives 150 + 300 = 450 twips.
        float cx = float(Twips::fromPixelsX(pic->x()) + X);
        float cy = float(Twips::fromPixelsY(pic->y()) + Y);
        Q_EMIT DragRequest(button, shift, cx, cy);
    }
}

// The flag set by mouseDown decides which signal follows. It is cleared and the raised button
// drawn before the signal goes out, so a handler that opens a dialog does not leave the button
// looking pressed.
void clsTitleBar::mouseUp()
{
    if (m_closePressed) {
        m_closePressed = false;
        ignoreErrors([&] { picture()->repaint(); });
        Q_EMIT CloseButton();
    } else if (m_helpPressed) {
        m_helpPressed = false;
        ignoreErrors([&] { picture()->repaint(); });
        Q_EMIT WhatsThisMode();
    }
}

bool clsTitleBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mpicTitleBar)
        return false;
    switch (event->type()) {
    case QEvent::Paint:
        ignoreErrors([&] { paint(); });
        // Returning true keeps the widget's own paint handler from drawing over the bar.
        return true;
    case QEvent::MouseButtonPress:
    // Qt sends a double click in place of the second press, so without this case every second
    // quick click would be lost.
    case QEvent::MouseButtonDblClick:
        ignoreErrors([&] { mouseDown(static_cast<QMouseEvent *>(event)); });
        return true;
    case QEvent::MouseButtonRelease:
        ignoreErrors([&] { mouseUp(); });
        return true;
    case QEvent::Resize:
        ignoreErrors([&] { computeRects(); });
        // The widget still gets its resize event, as only the rectangles depend on it here.
        return false;
    default:
        return false;
    }
}

void clsTitleBar::setGeometryTwips(float left, float top, float width, float height)
{
    QWidget *pic = picture();
    pic->setGeometry(Twips::toPixelsX(left), Twips::toPixelsY(top), Twips::toPixelsX(width), Twips::toPixelsY(height));
}

// All four values are applied together, so an argument left out moves or sizes the bar with its
// default of 0.
void clsTitleBar::Move(float Left, float Top, float Width, float Height)
{
    ignoreErrors([&] { setGeometryTwips(Left, Top, Width, Height); });
}

float clsTitleBar::Left() const { return float(Twips::fromPixelsX(picture()->x())); }
float clsTitleBar::Top() const { return float(Twips::fromPixelsY(picture()->y())); }
float clsTitleBar::Width() const { return float(Twips::fromPixelsX(picture()->width())); }
float clsTitleBar::Height() const { return float(Twips::fromPixelsY(picture()->height())); }

// The setters replace one value and read the other three back from the widget. The getters raise
// without a widget, but here they run inside ignoreErrors, so a setter then does nothing.
void clsTitleBar::setLeft(float v)
{
    ignoreErrors([&] { setGeometryTwips(v, Top(), Width(), Height()); });
}

void clsTitleBar::setTop(float v)
{
    ignoreErrors([&] { setGeometryTwips(Left(), v, Width(), Height()); });
}

void clsTitleBar::setWidth(float v)
{
    ignoreErrors([&] { setGeometryTwips(Left(), Top(), v, Height()); });
}

void clsTitleBar::setHeight(float v)
{
    ignoreErrors([&] { setGeometryTwips(Left(), Top(), Width(), v); });
}
