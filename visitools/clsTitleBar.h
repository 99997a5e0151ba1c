// visitools/clsTitleBar.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

// Turns a plain widget of the caller (the "picture box") into a caption bar: filled with the caption
// colour, the caption at its left, a close button and optionally a What's-This button at its right.
// The instance takes over the widget's paint, mouse and resize events through an event filter; the
// widget stays the caller's. Its colours are the widget's properties "ForeColor" and "BackColor"
// (colour values as OleColor carries them), set by Dimmed. Geometry is in twips of the widget's
// container; the button rectangles are held in pixels of the widget (right and bottom exclusive).
//
// Dimmed, setCaption and the getters of Left, Top, Width and Height throw ObjectVariableNotSet before Init.
class ZXVISITOOLSV3_EXPORT clsTitleBar : public QObject
{
    Q_OBJECT
public:
    explicit clsTitleBar(QObject *parent = nullptr);
    ~clsTitleBar() override;

    void Init(QWidget *TitleBar, const QString &Caption, bool bDimmed = true, bool bWhatsThisButton = false);
    bool Dimmed() const;
    void setDimmed(bool v);
    void TitleBar_Resize();
    QString Caption() const { return m_Caption; }
    void setCaption(const QString &v);
    void Move(float Left, float Top = 0, float Width = 0, float Height = 0);
    float Left() const;
    void setLeft(float v);
    float Top() const;
    void setTop(float v);
    float Width() const;
    void setWidth(float v);
    float Height() const;
    void setHeight(float v);

    QRect CloseRect() const { return m_closeRect; }
    QRect HelpRect() const { return m_helpRect; }

Q_SIGNALS:
    // Button 1 left, 2 right, 4 middle; Shift 1 shift, 2 control, 4 alt; X, Y in container twips.
    void DragRequest(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void CloseButton();
    void WhatsThisMode();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *picture() const;
    void computeRects();
    void paint();
    void mouseDown(QMouseEvent *e);
    void mouseUp();
    void setGeometryTwips(float left, float top, float width, float height);

    QPointer<QWidget> mpicTitleBar;
    QPointer<QWidget> m_container;
    QString m_Caption;
    QRect m_closeRect;
    bool m_closePressed = false;
    QRect m_helpRect;
    bool m_helpPressed = false;
    bool m_whatsThisButton = false;
};
