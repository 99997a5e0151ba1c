#include "app/mainwindow/StatusPanel.h"

#include <QHBoxLayout>
#include <QLabel>

StatusPanel::StatusPanel(const QString &key, const QString &toolTip, QWidget *parent)
    : QWidget(parent)
    , m_icon(new QLabel(this))
    , m_text(new QLabel(this))
{
    setObjectName(key);
    setToolTip(toolTip);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 0, 2, 0);
    row->setSpacing(2);
    row->addWidget(m_icon);
    row->addWidget(m_text);
    m_icon->hide();
}

QString StatusPanel::Text() const
{
    return m_text->text();
}

void StatusPanel::setText(const QString &v)
{
    m_text->setText(v);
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
