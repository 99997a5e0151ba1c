// miscctls/MsgLabelEx.cpp
#include "miscctls/MsgLabelEx.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "miscctls/ControlSupport.h"
#include "platform/Conversions.h"
#include "platform/OleColor.h"
#include "platform/PropertyBag.h"
#include "platform/RuntimeErrors.h"
#include "platform/StepRunner.h"
#include "platform/Twips.h"
#include "platform/ZxError.h"

using namespace Qt::StringLiterals;

namespace {

// Stores the caption as a list of lines plus the index of the last one, and paints from those two.
// Assigning the caption splits, measures and resizes in that order, later steps reading the fields
// that earlier ones filled. Restoring fills the fields from the bag without measuring, so the
// widget keeps its size. The colour, border and offset setters share one path that compares,
// stores, reports and repaints. Loops over the lines check both the index and the list size,
// because separate steps set them.
constexpr quint32 defBackColor = 0xFFFFFF;
constexpr quint32 defForeColor = 0;
constexpr quint32 defBorderColor = 0;
constexpr bool defBorder = true;
constexpr qint16 defOffset = 200;
constexpr bool defShowFocus = true;

QString lineKey(int i) { return u"C"_s + QString::number(i); }

// A negative extender size is refused as an invalid property value, as the container refuses it.
int checkedPixels(qint32 twips, bool horizontal)
{
    if (twips < 0)
        throw ZxError(RuntimeErrors::InvalidPropertyValue);
    return horizontal ? Twips::toPixelsX(twips) : Twips::toPixelsY(twips);
}

} // namespace

MsgLabelEx::MsgLabelEx(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

MsgLabelEx::~MsgLabelEx() = default;

QString MsgLabelEx::Caption() const
{
    QString text;
    // The smaller limit is the last line used. CR LF goes between lines but not after the last, so
    // setCaption splits the result back into the same lines.
    const int last = qMin<int>(m_UBound, int(m_lines.size()) - 1);
    for (int i = 0; i < last; ++i)
        text += m_lines.at(i) + u"\r\n"_s;
    if (last >= 0)
        text += m_lines.at(last);
    return text;
}

void MsgLabelEx::setCaption(const QString &v)
{
    StepRunner steps;
    steps.run([&] {
        // The maximum must restart at zero, or a shorter caption would keep the width of an
        // earlier longer one.
        m_widestLine = 0;
        m_lines.clear();
    });
    steps.run([&] {
        // Only the pair CR LF ends a line; a lone CR or LF stays in the text.
        m_lines = v.isEmpty() ? QStringList{QString()} : v.split(u"\r\n"_s, Qt::KeepEmptyParts);
    });
    // Index of the last line: two lines store 1. An empty caption still has one empty line and
    // stores 0.
    steps.run([&] { m_UBound = Conv::toInt16(qint64(m_lines.size()) - 1); });
    const QFontMetrics fm(font());
    steps.run([&] {
        for (int i = 0; i <= m_UBound && i < m_lines.size(); ++i) {
            const qint32 w = ZxMiscCtlsV3::textWidthTwips(fm, m_lines.at(i));
            if (w > m_widestLine)
                m_widestLine = w;
        }
    });
    steps.run([&] { m_lineHeight = ZxMiscCtlsV3::textHeightTwips(fm); });
    steps.run([&] {
        // With an Offset of 150 and a widest line of 1200 twips the width is 2 * 150 + 1200 = 1500
        // twips, or 100 pixels at 15 twips each.
        const qint32 w = Conv::add32(Conv::mul16(2, m_Offset), m_widestLine);
        resize(checkedPixels(w, true), height());
    });
    steps.run([&] {
        // Three lines of 240 twips with an Offset of 150 give 3 * 240 + 300 = 1020 twips, or 68
        // pixels.
        const qint32 h = Conv::add32(Conv::mul32(qint32(m_UBound) + 1, m_lineHeight), Conv::mul16(2, m_Offset));
        resize(width(), checkedPixels(h, false));
    });
    // The key of the first line stands for the whole caption, however many lines changed.
    steps.run([&] { report(u"C0"_s); });
    steps.run([&] { update(); });
}

void MsgLabelEx::setBackColor(quint32 v) { assign(m_BackColor, v, u"BackColor"_s); }

void MsgLabelEx::setForeColor(quint32 v) { assign(m_ForeColor, v, u"ForeColor"_s); }

void MsgLabelEx::setBorder(bool v) { assign(m_Border, v, u"Border"_s); }

void MsgLabelEx::setOffset(qint16 v) { assign(m_Offset, v, u"Offset"_s); }

void MsgLabelEx::setBorderColor(quint32 v) { assign(m_BorderColor, v, u"BorderColor"_s); }

void MsgLabelEx::setShowFocus(bool v)
{
    if (v == m_ShowFocus)
        return;
    m_ShowFocus = v;   // a display choice only: the stored data is not marked as changed
    update();
}

void MsgLabelEx::Refresh() { repaint(); }

void MsgLabelEx::InitProperties()
{
    m_UBound = 0;
    // The caption is measured with the Offset held at this moment, as Offset gets its default only
    // further down.
    setCaption(instanceName());
    setBackColor(defBackColor);
    setForeColor(defForeColor);
    setBorderColor(defBorderColor);
    setBorder(defBorder);
    setOffset(defOffset);
    setShowFocus(defShowFocus);
}

void MsgLabelEx::ReadProperties(const PropertyBag &bag)
{
    // The earlier flag is put back at the end rather than cleared, so a restore begun inside
    // another one does not end the outer silence.
    const bool wasRestoring = m_restoring;
    m_restoring = true;
    StepRunner steps;
    steps.run([&] {
        // Foreign data may hold a negative count; the label always has at least one line.
        m_UBound = qMax<qint16>(0, bag.ReadProperty(u"UBound"_s, qint16(0)).toInt16());
    });
    // The list gets its full length before the loop assigns by index; each entry starts as the
    // instance name, the same default the bag is asked for.
    steps.run([&] { m_lines = QStringList(qsizetype(m_UBound) + 1, instanceName()); });
    for (int i = 0; i <= m_UBound && i < m_lines.size(); ++i)
        steps.run([&] { m_lines[i] = bag.ReadProperty(lineKey(i), instanceName()).toText(); });
    // Colours travel as signed 32-bit numbers, so the system colour 0x80000005 is stored as
    // -2147483643 and the cast brings the same bits back.
    steps.run([&] { setBackColor(quint32(bag.ReadProperty(u"BackColor"_s, qint32(defBackColor)).toInt32())); });
    steps.run([&] { setForeColor(quint32(bag.ReadProperty(u"ForeColor"_s, qint32(defForeColor)).toInt32())); });
    steps.run([&] { setBorderColor(quint32(bag.ReadProperty(u"BorderColor"_s, qint32(defBorderColor)).toInt32())); });
    steps.run([&] { setBorder(bag.ReadProperty(u"Border"_s, defBorder).toBool()); });
    steps.run([&] { setOffset(bag.ReadProperty(u"Offset"_s, defOffset).toInt16()); });
    steps.run([&] { setShowFocus(bag.ReadProperty(u"ShowFocus"_s, defShowFocus).toBool()); });
    m_restoring = wasRestoring;
    update();
}

void MsgLabelEx::WriteProperties(PropertyBag &bag) const
{
    StepRunner steps;
    steps.run([&] { bag.WriteProperty(u"UBound"_s, m_UBound, qint16(0)); });
    for (int i = 0; i <= m_UBound && i < m_lines.size(); ++i)
        steps.run([&] { bag.WriteProperty(lineKey(i), m_lines.at(i), instanceName()); });
    steps.run([&] { bag.WriteProperty(u"BackColor"_s, qint32(m_BackColor), qint32(defBackColor)); });
    steps.run([&] { bag.WriteProperty(u"ForeColor"_s, qint32(m_ForeColor), qint32(defForeColor)); });
    steps.run([&] { bag.WriteProperty(u"BorderColor"_s, qint32(m_BorderColor), qint32(defBorderColor)); });
    steps.run([&] { bag.WriteProperty(u"Border"_s, m_Border, defBorder); });
    steps.run([&] { bag.WriteProperty(u"Offset"_s, m_Offset, defOffset); });
    steps.run([&] { bag.WriteProperty(u"ShowFocus"_s, m_ShowFocus, defShowFocus); });
}

void MsgLabelEx::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    StepRunner steps;
    steps.run([&] { p.fillRect(rect(), OleColor::toQColor(m_BackColor)); });
    steps.run([&] {
        const QFontMetrics fm(font());
        p.setFont(font());
        p.setPen(OleColor::toQColor(m_ForeColor));
        const double x = m_Offset / Twips::perPixelX();
        double y = m_Offset / Twips::perPixelY();
        for (int i = 0; i <= m_UBound && i < m_lines.size(); ++i) {
            // drawText places the baseline, so the ascent is added to the top of the line.
            p.drawText(QPointF(x, y + fm.ascent()), m_lines.at(i));
            y += fm.height();
        }
    });
    if (m_Border) {
        steps.run([&] {
            // The rectangle runs one pixel (15 twips) inside the extender; the focus thickens it inwards.
            const int w = m_drawWidth + (m_hasFocus ? 1 : 0);
            const QColor c = OleColor::toQColor(m_BorderColor);
            for (int k = 0; k < w; ++k) {
                // Ring k lies 1 + k pixels in from each edge. In a 100 by 40 widget ring 0 is 98
                // by 38 pixels, and the focus adds ring 1 of 96 by 36.
                const int a = 1 + k;
                const int rw = width() - 2 * a, rh = height() - 2 * a;
                if (rw <= 0 || rh <= 0)
                    break;
                p.fillRect(a, a, rw, 1, c);
                p.fillRect(a, height() - 1 - a, rw, 1, c);
                p.fillRect(a, a, 1, rh, c);
                p.fillRect(width() - 1 - a, a, 1, rh, c);
            }
        });
    }
}

void MsgLabelEx::focusInEvent(QFocusEvent *e)
{
    QWidget::focusInEvent(e);
    // m_hasFocus records that the focus is to be shown, not merely held, so changing ShowFocus on
    // a focused label affects the border only at the next focus change.
    if (m_ShowFocus)
        m_hasFocus = true;
    update();
}

void MsgLabelEx::focusOutEvent(QFocusEvent *e)
{
    QWidget::focusOutEvent(e);
    m_hasFocus = false;
    update();
}

void MsgLabelEx::mousePressEvent(QMouseEvent *e)
{
    using namespace ZxMiscCtlsV3;
    // The base handler is not called, so the press counts as handled and does not go on to the
    // parent widget.
    Q_EMIT MouseDown(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()), xTwips(e), yTwips(e));
}

void MsgLabelEx::mouseReleaseEvent(QMouseEvent *e)
{
    using namespace ZxMiscCtlsV3;
    Q_EMIT MouseUp(MouseCodes::button(e->button()), MouseCodes::shift(e->modifiers()), xTwips(e), yTwips(e));
}

template <typename T> void MsgLabelEx::assign(T &field, T v, const QString &key)
{
    // An equal value neither reports nor repaints.
    if (v == field)
        return;
    field = v;
    report(key);
    update();
}

void MsgLabelEx::report(const QString &key)
{
    if (!m_restoring)
        Q_EMIT PropertyChanged(key);
}
