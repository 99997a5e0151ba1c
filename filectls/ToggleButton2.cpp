// filectls/ToggleButton2.cpp
#include "filectls/ToggleButton2.h"

#include <cmath>

#include <QBuffer>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <qdrawutil.h>

#include "filectls/FileCtlsSupport.h"
#include "platform/MouseCodes.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"

using namespace Qt::StringLiterals;
using namespace ZxFileCtlsV3;

namespace {

// Draws a button and keeps its state, with positions computed in twips and divided into pixels
// just before drawing. The icon setters store a pixmap together with its width in twips, and
// paintEvent picks the pair that fits the enabled state and m_Value. A mouse press changes m_Value
// through setValue, which also clears sibling buttons, while Click waits for the release. Icons
// are stored as PNG bytes, with an empty array standing for a null pixmap in both directions.
QByteArray pictureBytes(const QPixmap &pic)
{
    if (pic.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    pic.save(&buf, "PNG");
    return bytes;
}

// Empty bytes, or bytes that don't decode as PNG, give a null pixmap, which paintEvent doesn't
// draw.
QPixmap pictureFromBytes(const QByteArray &bytes)
{
    QPixmap pic;
    if (!bytes.isEmpty())
        pic.loadFromData(bytes, "PNG");
    return pic;
}

// The width a picture reports, in whole HIMETRIC units, converted to twips.
float iconWidthTwips(const QPixmap &pic)
{
    if (pic.isNull())
        return 0;
    // Rounding to whole HIMETRIC units can shift the width slightly. At 15 twips per pixel, 16
    // pixels are 423.33 units, rounded to 423, which is about 239.8 twips instead of 240.
    const double himetric = std::nearbyint(pic.width() * Twips::himetricPerInch / (Twips::perInch / Twips::perPixelX()));
    return float(Twips::himetricToTwips(himetric));
}

} // namespace

ToggleButton2::ToggleButton2(QWidget *parent) : QWidget(parent)
{
    // Tells Qt not to erase the background first, so paintEvent must cover the whole widget
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    InitProperties();
}

ToggleButton2::~ToggleButton2() = default;

// Selecting this button clears its siblings before its own PropertyChanged is raised, so listeners
// hear of the cleared buttons first. The nested calls pass false and skip the loop, which ends the
// recursion there. Clearing a button selects no other, so a group may have none set. The signal is
// raised even if the value stays the same.
void ToggleButton2::setValue(bool v)
{
    m_Value = v;
    // Without a parent widget there is no group to clear.
    if (v && parentWidget()) {
        // The hosting window treats the buttons of one container as one group of options.
        for (QObject *o : parentWidget()->children()) {
            auto *other = qobject_cast<ToggleButton2 *>(o);
            if (other && other != this && other->m_Value)
                other->setValue(false);
        }
    }
    Q_EMIT PropertyChanged(u"Value"_s);
    update();
}

void ToggleButton2::setToolTipText(const QString &v)
{
    m_ToolTipText = v;
    Q_EMIT PropertyChanged(u"ToolTipText"_s);
}

// Keeps a pixmap and its cached width in step. The field and width passed in must belong to the
// same state, or paintEvent would place that icon by another one's width.
void ToggleButton2::setIcon(QPixmap &field, float &width, const QPixmap &v, const QString &key)
{
    field = v;
    width = iconWidthTwips(v);
    Q_EMIT PropertyChanged(key);
    update();
}

void ToggleButton2::setIconUp(const QPixmap &v) { setIcon(m_IconUp, m_upWidth, v, u"IconUp"_s); }
void ToggleButton2::setIconDn(const QPixmap &v) { setIcon(m_IconDn, m_dnWidth, v, u"IconDn"_s); }
void ToggleButton2::setIconDisabled(const QPixmap &v) { setIcon(m_IconDisabled, m_disabledWidth, v, u"IconDisabled"_s); }

// Needs no redraw, because the style is read on the next press and doesn't affect the drawing.
void ToggleButton2::setButtonStyle(EToggleButtonStyleConstants v)
{
    m_ButtonStyle = v;
    Q_EMIT PropertyChanged(u"ButtonStyle"_s);
}

void ToggleButton2::setCaption(const QString &v)
{
    m_Caption = v;
    // Paints at once instead of queueing as update() does, so a visible button already shows the
    // new text when the signal is raised.
    repaint();
    Q_EMIT PropertyChanged(u"Caption"_s);
}

void ToggleButton2::setAlignment(qint32 v)
{
    m_Alignment = v;
    repaint();
    Q_EMIT PropertyChanged(u"Alignment"_s);
}

void ToggleButton2::setRightIOffset(qint16 v)
{
    m_RightIOffset = v;
    repaint();
    Q_EMIT PropertyChanged(u"RightIOffset"_s);
}

void ToggleButton2::setTopIOffset(qint16 v)
{
    m_TopIOffset = v;
    repaint();
    Q_EMIT PropertyChanged(u"TopIOffset"_s);
}

void ToggleButton2::InitProperties()
{
    m_Value = false;
    m_Caption.clear();
    m_ToolTipText.clear();
    m_Alignment = 0;
    m_ButtonStyle = ClickOnOnly_tgl;
    // Goes through the setters so that the cached widths fall back to 0 along with the pixmaps.
    // These three calls raise PropertyChanged, while the plain assignments around them don't.
    setIconUp(QPixmap());
    setIconDn(QPixmap());
    setIconDisabled(QPixmap());
    // The same 60 and 30 are the defaults in ReadProperties and WriteProperties and the initial
    // values in the class; change them together.
    m_RightIOffset = 60;
    m_TopIOffset = 30;
}

void ToggleButton2::ReadProperties(const PropertyBag &bag)
{
    // Assigned directly and not through setValue, so loading a set button neither clears its
    // siblings nor raises a signal.
    ignoreErrors([&] { m_Value = bag.ReadProperty(u"Value"_s, false).toBool(); });
    ignoreErrors([&] { m_Caption = bag.ReadProperty(u"Caption"_s, QString()).toText(); });
    ignoreErrors([&] { m_Alignment = bag.ReadProperty(u"Alignment"_s, qint32(0)).toInt32(); });
    ignoreErrors([&] { m_ToolTipText = bag.ReadProperty(u"ToolTipText"_s, QString()).toText(); });
    ignoreErrors([&] {
        // The number is not range-checked. Anything other than ClickOnAndOff_tgl acts like
        // ClickOnOnly_tgl in mousePressEvent.
        m_ButtonStyle = EToggleButtonStyleConstants(bag.ReadProperty(u"ButtonStyle"_s, qint32(0)).toInt32());
    });
    // Uses the setter because the width has to be worked out from the loaded picture.
    ignoreErrors([&] { setIconUp(pictureFromBytes(bag.ReadProperty(u"IconUp"_s, QByteArray()).toBytes())); });
    ignoreErrors([&] { setIconDn(pictureFromBytes(bag.ReadProperty(u"IconDn"_s, QByteArray()).toBytes())); });
    ignoreErrors([&] {
        setIconDisabled(pictureFromBytes(bag.ReadProperty(u"IconDisabled"_s, QByteArray()).toBytes()));
    });
    ignoreErrors([&] { m_RightIOffset = bag.ReadProperty(u"RightIOffset"_s, qint16(60)).toInt16(); });
    ignoreErrors([&] { m_TopIOffset = bag.ReadProperty(u"TopIOffset"_s, qint16(30)).toInt16(); });
    update();
}

void ToggleButton2::WriteProperties(PropertyBag &bag) const
{
    ignoreErrors([&] { bag.WriteProperty(u"Value"_s, m_Value, false); });
    ignoreErrors([&] { bag.WriteProperty(u"Caption"_s, m_Caption, QString()); });
    ignoreErrors([&] { bag.WriteProperty(u"Alignment"_s, m_Alignment, qint32(0)); });
    ignoreErrors([&] { bag.WriteProperty(u"ToolTipText"_s, m_ToolTipText, QString()); });
    ignoreErrors([&] { bag.WriteProperty(u"ButtonStyle"_s, qint32(m_ButtonStyle), qint32(0)); });
    ignoreErrors([&] { bag.WriteProperty(u"IconUp"_s, pictureBytes(m_IconUp), QByteArray()); });
    ignoreErrors([&] { bag.WriteProperty(u"IconDn"_s, pictureBytes(m_IconDn), QByteArray()); });
    ignoreErrors([&] { bag.WriteProperty(u"IconDisabled"_s, pictureBytes(m_IconDisabled), QByteArray()); });
    ignoreErrors([&] { bag.WriteProperty(u"RightIOffset"_s, m_RightIOffset, qint16(60)); });
    ignoreErrors([&] { bag.WriteProperty(u"TopIOffset"_s, m_TopIOffset, qint16(30)); });
}

void ToggleButton2::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_frameRect = QRect(0, 0, width(), height());
}

void ToggleButton2::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    // The enabled state decides the icon, the frame and the text colour.
    if (e->type() == QEvent::EnabledChange)
        update();
}

void ToggleButton2::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool disabled = !isEnabled();
    // Disabled wins over Value: a set button that is disabled is drawn raised, with the disabled
    // icon.
    const bool down = !disabled && m_Value;
    const QPixmap &icon = disabled ? m_IconDisabled : down ? m_IconDn : m_IconUp;
    const float iconWidth = disabled ? m_disabledWidth : down ? m_dnWidth : m_upWidth;
    const double surfaceWidth = Twips::fromPixelsX(width());
    // At 15 twips per pixel, a button 100 pixels wide is 1500 twips. With an icon of 240 twips and
    // an offset of 60, the icon starts at 1500 - 240 - 60 = 1200 twips, or pixel 80, and ends 4
    // pixels before the right edge.
    m_iconLeft = float(surfaceWidth - iconWidth);
    m_iconTop = 0;
    QPalette pal = palette();
    // Fills the whole widget, as the opaque paint attribute demands; the frame, icon and caption
    // then go on top in that order.
    p.fillRect(rect(), pal.button());
    // m_frameRect is null until the first resize event, so the widget's own rectangle stands in
    // for it.
    qDrawWinButton(&p, m_frameRect.isNull() ? rect() : m_frameRect, pal, down);
    if (!icon.isNull()) {
        const QPointF at(m_iconLeft - m_RightIOffset, m_TopIOffset + m_iconTop);
        p.drawPixmap(QPointF(at.x() / Twips::perPixelX(), at.y() / Twips::perPixelY()), icon);
    }
    p.setPen(disabled ? OleColor::toQColor(0x808080) : pal.color(QPalette::ButtonText));
    PrintCaption(p);
}

// Centres the caption vertically and places it horizontally by m_Alignment, with a margin of 70
// twips at the left or right. On a surface of 1500 twips, a caption of 600 starts at 70 for left,
// 830 for right and 450 for centred. Any other alignment value counts as left.
void ToggleButton2::PrintCaption(QPainter &p)
{
    const QFontMetricsF fm(font());
    const double w = fm.horizontalAdvance(m_Caption) * Twips::perPixelX();
    const double h = fm.height() * Twips::perPixelY();
    const double surfaceWidth = Twips::fromPixelsX(width());
    const double surfaceHeight = Twips::fromPixelsY(height());
    const double y = (surfaceHeight - h) / 2;
    double x = 70;
    if (m_Alignment == 1)
        x = surfaceWidth - (w + 70);
    else if (m_Alignment == 2)
        x = (surfaceWidth - w) / 2;
    // drawText expects the baseline, so the ascent is added to the top of the text.
    p.drawText(QPointF(x / Twips::perPixelX(), y / Twips::perPixelY() + fm.ascent()), m_Caption);
}

void ToggleButton2::mousePressEvent(QMouseEvent *e)
{
    m_pressedInside = true;
    // Runs before MouseDown is raised, so a slot already sees the new Value.
    setValue(m_ButtonStyle == ClickOnAndOff_tgl ? !m_Value : true);
    update();
    Q_EMIT MouseDown(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()),
                     float(Twips::fromPixelsX(e->position().x())), float(Twips::fromPixelsY(e->position().y())));
}

// Raises MouseUp for any button and then Click, but the latter just for a left release inside the
// widget. Dragging off before the release suppresses Click yet leaves the Value that the press
// set.
void ToggleButton2::mouseReleaseEvent(QMouseEvent *e)
{
    Q_EMIT MouseUp(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()),
                   float(Twips::fromPixelsX(e->position().x())), float(Twips::fromPixelsY(e->position().y())));
    if (m_pressedInside && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Q_EMIT Click();
    m_pressedInside = false;
}
