// miscctls/ToggleButton.cpp
#include "miscctls/ToggleButton.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include "miscctls/ControlSupport.h"
#include "miscctls/ToggleButtonLayout.h"
#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;
using namespace ZxMiscCtlsV3;

namespace {

// Paints a two-state button whose presses set its value and, among sibling buttons of the same
// parent, turn the others off. The press changes the value and the release decides whether a click
// took place, with m_pressedInside carrying the press over to it. Painting picks one picture from
// the enabled state and the value, then places picture and caption in twips and converts to pixels
// when drawing. InitProperties and ReadProperties assign the fields directly, so they neither
// report nor touch the siblings.
constexpr quint32 textColour = OleColor::vbButtonText;
constexpr quint32 disabledTextColour = 0x808080;

QByteArray pictureBytes(const QPixmap &pic)
{
    QByteArray bytes;
    // The empty array equals the default that WriteProperties passes for a picture, and it reads
    // back as a null picture.
    if (pic.isNull())
        return bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pic.save(&buf, "PNG");
    return bytes;
}

QPixmap pictureFromBytes(const QByteArray &bytes)
{
    QPixmap pic;
    // Empty bytes mean no picture. The exception leaves before the caller's assignment, so the
    // field keeps what it had.
    if (!bytes.isEmpty() && !pic.loadFromData(bytes))
        throw ZxError(RuntimeErrors::InvalidPicture);
    return pic;
}

} // namespace

ToggleButton::ToggleButton(QWidget *parent) : QWidget(parent)
{
    // A click takes the focus as a button press does; the keyboard has nothing to do here, so the
    // tab order passes over it.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ToggleButton::~ToggleButton() = default;

qint32 ToggleButton::himetricWidth(const QPixmap &pic)
{
    if (pic.isNull())
        return 0;
    // The device-independent size makes a high-resolution pixmap count its logical width. 16
    // pixels at 15 twips are 240 twips, and 240 * 2540 / 1440 = 423.3 himetric becomes 423.
    return Conv::toInt32(pic.deviceIndependentSize().width() * Twips::perPixelX() * Twips::himetricPerInch /
                         Twips::perInch);
}

float ToggleButton::CaptionRight() const
{
    // Takes off the width of the pressed picture, whichever one is shown. A button 100 pixels wide
    // without that picture gives 1500 - 3 - 60 = 1437 twips.
    return float(width() * Twips::perPixelX() - Twips::himetricToTwips(himetricWidth(m_IconDn)) - 3 - 60);
}

void ToggleButton::setValue(bool v)
{
    if (v == m_Value)
        return;
    m_Value = v;
    Q_EMIT PropertyChanged(u"Value"_s);
    update();
    // The buttons of one container are a group of options: only one of them is down.
    if (v && parentWidget()) {
        // The siblings receive false, which skips this block, so the calls go one level deep.
        // Setting a button to false turns no other on, so a group can have none down.
        for (ToggleButton *other :
             parentWidget()->findChildren<ToggleButton *>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this)
                other->setValue(false);
    }
}

void ToggleButton::setToolTipText(const QString &v) { assign(m_ToolTipText, v, u"ToolTipText"_s, false); }

void ToggleButton::setIcon(QPixmap &field, const QPixmap &v, const QString &key)
{
    ignoreErrors([&] {
        // There is no comparison with the old picture as in assign, so each assignment reports and
        // repaints.
        field = v;   // a null pixmap is the empty picture
        Q_EMIT PropertyChanged(key);
        update();
    });
}

void ToggleButton::setIconUp(const QPixmap &v) { setIcon(m_IconUp, v, u"IconUp"_s); }
void ToggleButton::setIconDn(const QPixmap &v) { setIcon(m_IconDn, v, u"IconDn"_s); }
void ToggleButton::setIconDisabled(const QPixmap &v) { setIcon(m_IconDisabled, v, u"IconDisabled"_s); }

// The style changes nothing on the face, so it does not repaint.
void ToggleButton::setButtonStyle(EToggleButtonStyleConstants v) { assign(m_ButtonStyle, v, u"ButtonStyle"_s, false); }

void ToggleButton::setButtonStyle2(EToggleButtonStyle2Constants v) { assign(m_ButtonStyle2, v, u"ButtonStyle2"_s, true); }

void ToggleButton::setCaption(const QString &v) { assign(m_Caption, v, u"Caption"_s, true); }

void ToggleButton::setAlignment(qint32 v) { assign(m_Alignment, v, u"Alignment"_s, true); }

template <typename T> void ToggleButton::assign(T &field, const T &v, const QString &key, bool repaint)
{
    if (v == field)
        return;
    field = v;
    Q_EMIT PropertyChanged(key);
    if (repaint)
        update();
}

void ToggleButton::InitProperties()
{
    m_Value = false;
    m_Caption.clear();
    m_ToolTipText.clear();
    m_Alignment = 0;
    m_ButtonStyle = ClickOnOnly_tgl;
    m_ButtonStyle2 = TextOnly_tgl;
    m_IconUp = m_IconDn = m_IconDisabled = QPixmap();
    update();
}

void ToggleButton::ReadProperties(const PropertyBag &bag)
{
    // Restoring assigns the state directly: nothing is reported.
    StepRunner steps;
    steps.run([&] { m_Value = bag.ReadProperty(u"Value"_s, false).toBool(); });
    steps.run([&] { m_Caption = bag.ReadProperty(u"Caption"_s, QString()).toText(); });
    steps.run([&] { m_Alignment = bag.ReadProperty(u"Alignment"_s, qint32(0)).toInt32(); });
    steps.run([&] { m_ToolTipText = bag.ReadProperty(u"ToolTipText"_s, QString()).toText(); });
    steps.run([&] {
        m_ButtonStyle = EToggleButtonStyleConstants(bag.ReadProperty(u"ButtonStyle"_s, qint32(0)).toInt32());
    });
    steps.run([&] {
        m_ButtonStyle2 = EToggleButtonStyle2Constants(bag.ReadProperty(u"ButtonStyle2"_s, qint32(0)).toInt32());
    });
    steps.run([&] { m_IconUp = pictureFromBytes(bag.ReadProperty(u"IconUp"_s, QByteArray()).toBytes()); });
    steps.run([&] { m_IconDn = pictureFromBytes(bag.ReadProperty(u"IconDn"_s, QByteArray()).toBytes()); });
    steps.run([&] {
        m_IconDisabled = pictureFromBytes(bag.ReadProperty(u"IconDisabled"_s, QByteArray()).toBytes());
    });
    update();
}

void ToggleButton::WriteProperties(PropertyBag &bag) const
{
    StepRunner steps;
    // Each default must match the one in ReadProperties, or a value left out as equal to it would
    // come back different.
    steps.run([&] { bag.WriteProperty(u"Value"_s, m_Value, false); });
    steps.run([&] { bag.WriteProperty(u"Caption"_s, m_Caption, QString()); });
    steps.run([&] { bag.WriteProperty(u"Alignment"_s, m_Alignment, qint32(0)); });
    steps.run([&] { bag.WriteProperty(u"ToolTipText"_s, m_ToolTipText, QString()); });
    steps.run([&] { bag.WriteProperty(u"ButtonStyle"_s, qint32(m_ButtonStyle), qint32(0)); });
    steps.run([&] { bag.WriteProperty(u"ButtonStyle2"_s, qint32(m_ButtonStyle2), qint32(0)); });
    steps.run([&] { bag.WriteProperty(u"IconUp"_s, pictureBytes(m_IconUp), QByteArray()); });
    steps.run([&] { bag.WriteProperty(u"IconDn"_s, pictureBytes(m_IconDn), QByteArray()); });
    steps.run([&] { bag.WriteProperty(u"IconDisabled"_s, pictureBytes(m_IconDisabled), QByteArray()); });
}

void ToggleButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    StepRunner steps;
    const bool disabled = !isEnabled();
    const bool down = !disabled && m_Value;
    // Disabled wins over the value. There is no fallback: when the picture for the current state
    // is empty, none of the others is drawn.
    const QPixmap &icon = disabled ? m_IconDisabled : down ? m_IconDn : m_IconUp;
    double iconLeft = 0;
    const double iconTop = 0;
    // Worked out for an empty picture too, with width 0, because the caption layout is given this
    // position as well.
    steps.run([&] { iconLeft = iconLeftTwips(width() * Twips::perPixelX(), himetricWidth(icon)); });
    // The frame fills the whole face, so it must come before picture and caption.
    steps.run([&] {
        // A disabled button is drawn raised even while its Value is true.
        drawFrameControl(p, m_frameRect, DFC_BUTTON, down ? DFCS_BUTTONPUSH | DFCS_PUSHED : DFCS_BUTTONPUSH,
                         palette());
    });
    steps.run([&] {
        if (!icon.isNull())
            p.drawPixmap(QPoint(Twips::toPixelsX(iconLeft + 3), Twips::toPixelsY(iconTop + 3)), icon);
    });
    steps.run([&] {
        p.setPen(OleColor::toQColor(disabled ? disabledTextColour : textColour));
        PrintCaption(p, iconLeft);
    });
}

void ToggleButton::PrintCaption(QPainter &p, double iconLeft)
{
    StepRunner steps;
    const QFontMetricsF fm(font());
    double x = 0, y = 0;
    steps.run([&] { y = captionTopTwips(height() * Twips::perPixelY(), fm.height() * Twips::perPixelY()); });
    steps.run([&] {
        x = captionLeftTwips(m_Alignment, m_ButtonStyle2, iconLeft, width() * Twips::perPixelX(),
                             fm.horizontalAdvance(m_Caption) * Twips::perPixelX());
    });
    steps.run([&] {
        p.setFont(font());
        // Goes back from twips to pixels: 90 twips are 6 pixels at 15 each. The ascent moves y
        // from the top of the text to its baseline.
        p.drawText(QPointF(x / Twips::perPixelX(), y / Twips::perPixelY() + fm.ascent()), m_Caption);
    });
}

void ToggleButton::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // Painting relies on this covering the whole widget, as WA_OpaquePaintEvent leaves nothing
    // erased beforehand.
    m_frameRect = QRect(0, 0, width(), height());
}

void ToggleButton::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The enabled state selects the picture, the frame and the text colour.
    if (e->type() == QEvent::EnabledChange)
        update();
}

void ToggleButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        // With ClickOnAndOff_tgl each left press flips the value; otherwise a press on a button
        // already down leaves it down. Qt's default double-click handler passes the second press
        // of a double click here too, so it flips again.
        setValue(m_ButtonStyle == ClickOnAndOff_tgl ? !m_Value : true);
        update();
        m_pressedInside = true;
    }
    // Emitted after the change, so a handler sees the new value.
    Q_EMIT MouseDown(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()), xTwips(e), yTwips(e));
}

void ToggleButton::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()), xTwips(e), yTwips(e));
    if (e->button() == Qt::LeftButton) {
        // Qt keeps sending the mouse to the pressed widget, so the release can lie outside it.
        // Then no Click follows, though the value set by the press stays.
        const bool click = m_pressedInside && rect().contains(e->position().toPoint());
        m_pressedInside = false;
        if (click)
            Q_EMIT Click();
    }
}
