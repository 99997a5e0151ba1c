#pragma once
#include <QCheckBox>
#include <QRadioButton>
#include <QSlider>

// The panel's check boxes, options and sliders report the mouse and key events its editors react to.
// Mouse buttons are reported as 1 left, 2 right, 4 middle.

// Reports the release after the base class has toggled the box, so the handler sees the new state.
class PanelCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;
Q_SIGNALS:
    void MouseUp(qint16 Button);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// One element of an option group (a control array "name_Index" with the property "Index"). Click is
// raised when the option becomes selected, by the user or by program.
class PanelOption : public QRadioButton
{
    Q_OBJECT
public:
    explicit PanelOption(const QString &text, QWidget *parent = nullptr);
Q_SIGNALS:
    void Click();
    void MouseUp(qint16 Button);

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// A slider with the events of the panel's editors: Scroll while the thumb moves (a drag, a click on the
// track, a key, the wheel), Change once the value changed (also by program), the mouse press before
// the slider acts and the release after it, KeyDown before a key moves it and KeyUp on the real release
// of a key (the releases of auto-repeat are not reported). A right-button press does not move it.
class PanelSlider : public QSlider
{
    Q_OBJECT
public:
    explicit PanelSlider(Qt::Orientation orientation, QWidget *parent = nullptr);
    // The position the thumb shows; the value follows it at once while tracking, at release otherwise.
    int shownValue() const { return sliderPosition(); }
    // True while a step of the mouse wheel moves the slider (during its Scroll and Change).
    bool wheeling() const { return m_wheeling; }
Q_SIGNALS:
    void Scroll();
    void Change();
    void MouseDown(qint16 Button);
    void MouseUp(qint16 Button);
    void KeyDown(int Key);
    void KeyUp(int Key);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;

private:
    bool m_rightPressed = false;
    bool m_wheeling = false;
};
