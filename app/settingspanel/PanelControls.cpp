/*
 * Turns Qt's input events into the signals the panel's editors listen to. Whether a signal is
 * emitted before or after the base class call decides if its handler sees the control's old or new
 * state, so that order must be kept.
 */
#include "app/settingspanel/PanelControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/MouseCodes.h"

void PanelCheckBox::mouseReleaseEvent(QMouseEvent *e)
{
    QCheckBox::mouseReleaseEvent(e);
    Q_EMIT MouseUp(MouseCodes::button(e->button()));
}

PanelOption::PanelOption(const QString &text, QWidget *parent)
    : QRadioButton(text, parent)
{
    connect(this, &QAbstractButton::toggled, this, [this](bool on) {
        // toggled also fires for the option that loses the selection; the test leaves Click to the
        // one that gains it.
        if (on)
            Q_EMIT Click();
    });
}

void PanelOption::mouseReleaseEvent(QMouseEvent *e)
{
    QRadioButton::mouseReleaseEvent(e);
    Q_EMIT MouseUp(MouseCodes::button(e->button()));
}

PanelSlider::PanelSlider(Qt::Orientation orientation, QWidget *parent)
    : QSlider(orientation, parent)
{
    // A drag reports through sliderMoved; the slider's own SliderMove action during a tracked drag is
    // the same step and is not reported twice.
    connect(this, &QAbstractSlider::sliderMoved, this, [this](int) { Q_EMIT Scroll(); });
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderMove && isSliderDown())
            return;
        if (action != QAbstractSlider::SliderNoAction)
            Q_EMIT Scroll();
    });
    connect(this, &QAbstractSlider::valueChanged, this, [this](int) { Q_EMIT Change(); });
}

void PanelSlider::mousePressEvent(QMouseEvent *e)
{
    Q_EMIT MouseDown(MouseCodes::button(e->button()));
    if (e->button() == Qt::RightButton) {
        m_rightPressed = true;
        e->accept();
        return;
    }
    QSlider::mousePressEvent(e);
}

void PanelSlider::mouseReleaseEvent(QMouseEvent *e)
{
    // The flag limits the swallowing to a right release whose press was swallowed too; other
    // releases go on to QSlider.
    if (e->button() == Qt::RightButton && m_rightPressed) {
        m_rightPressed = false;
        e->accept();
    } else {
        QSlider::mouseReleaseEvent(e);
    }
    Q_EMIT MouseUp(MouseCodes::button(e->button()));
}

void PanelSlider::keyPressEvent(QKeyEvent *e)
{
    Q_EMIT KeyDown(e->key());
    QSlider::keyPressEvent(e);
}

void PanelSlider::keyReleaseEvent(QKeyEvent *e)
{
    QSlider::keyReleaseEvent(e);
    if (!e->isAutoRepeat())
        Q_EMIT KeyUp(e->key());
}

void PanelSlider::wheelEvent(QWheelEvent *e)
{
    // QSlider emits its signals inside the base call, so wheeling() is true for handlers that run
    // directly during it.
    m_wheeling = true;
    QSlider::wheelEvent(e);
    m_wheeling = false;
}
