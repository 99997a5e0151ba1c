/*
 * Shows an icon and a line of text, keeping the whole text in m_fullText apart from what the label
 * displays. Text changes, mode changes and resizes all end in showText(), which picks the whole or
 * the shortened form. The two setters also call updateGeometry(), so the surrounding layout asks
 * for the size hints again.
 */
#include "app/mainwindow/StatusPanel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>

StatusPanel::StatusPanel(const QString &key, const QString &toolTip, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(key);
    setToolTip(toolTip);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0); // the texts end in a blank, and the bar spaces its items
    row->setSpacing(2);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    m_icon->hide();
}

QString StatusPanel::Text() const
{
    return m_fullText;
}

void StatusPanel::setText(const QString &v)
{
    if (v == m_fullText)
        return;
    m_fullText = v;
    showText();
    updateGeometry();
}

void StatusPanel::setGivesWay(bool v)
{
    if (v == m_givesWay)
        return;
    m_givesWay = v;
    // Ignored keeps the label's own text from setting a width, so the layout can make it narrower
    // than the text.
    m_text->setSizePolicy(v ? QSizePolicy::Ignored : QSizePolicy::Preferred, QSizePolicy::Preferred);
    showText();
    updateGeometry();
}

QSize StatusPanel::sizeHint() const
{
    QSize s = QWidget::sizeHint();
    if (m_givesWay) {
        const QMargins m = layout()->contentsMargins();
        // Measured from the whole text, since the label may hold a shortened one: text 120, icon
        // 16 and spacing 2 ask for 138.
        int w = m.left() + m.right() + m_text->fontMetrics().horizontalAdvance(m_fullText);
        // isHidden() reports an explicit hide, so the icon counts even before the window is shown.
        if (!m_icon->isHidden())
            w += m_icon->sizeHint().width() + layout()->spacing();
        s.setWidth(w);
    }
    return s;
}

QSize StatusPanel::minimumSizeHint() const
{
    QSize s = QWidget::minimumSizeHint();
    if (m_givesWay)
        s.setWidth(0);
    return s;
}

void StatusPanel::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    showText();
}

void StatusPanel::showText()
{
    if (!m_givesWay) {
        m_text->setText(m_fullText);
        return;
    }
    // The label's width is what the layout gave it; the text is shortened to that once laid out.
    const int room = m_text->width();
    const QString shown = m_text->fontMetrics().elidedText(m_fullText, Qt::ElideMiddle, std::max(0, room));
    // Skipping an equal text avoids a needless new layout pass from within a resize.
    if (shown != m_text->text())
        m_text->setText(shown);
}

void StatusPanel::setPicture(const QPixmap &v)
{
    m_picture = v;
    m_icon->setPixmap(v);
    m_icon->setVisible(!v.isNull());
}

void StatusPanel::mouseDoubleClickEvent(QMouseEvent *e)
{
    QWidget::mouseDoubleClickEvent(e);
    Q_EMIT PanelDblClick(this);
}
