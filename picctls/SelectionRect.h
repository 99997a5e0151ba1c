// picctls/SelectionRect.h
#pragma once
#include "picctls/TwipsExtender.h"
#include "picctls/SelectionRectGeometry.h"
#include "picctls/modSubMain.h"
#include "zxpicctlsv3_export.h"

#include <QPointer>
#include <QWidget>

class PropertyBag;
class QTimer;

// A rubber-band selection over a target control (normally a DynaPic, whose ZoomFactor it reads by
// name). The host forwards its surface's mouse to Draw_MouseDown/Move/Up and paints the growing
// band on Draw; at the release the control places itself around the band with a dotted border
// whose black and white swap every 500 ms, and can then be moved and resized with the mouse.
// Every change reports the area over the target without the target's zoom (SelectedArea, twips);
// GetSelection gives it in picture pixels. Geometry is 32-bit twips of the container, which the
// control shares with its target. The control starts hidden and inactive.
class ZXPICCTLSV3_EXPORT SelectionRect : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionRect(QWidget *parent = nullptr);
    ~SelectionRect() override;

    bool UseRubberBand() const { return m_UseRubberBand; }
    void setUseRubberBand(bool v);

    // X, Y in the forwarding surface's coordinates; Left, Top place that surface in the container.
    // Draw_MouseDown throws ObjectVariableNotSet without a Target and Overflow for a point beyond 32 bits.
    void Draw_MouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y, float Left = 0, float Top = 0);
    void Draw_MouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y, float Left = 0, float Top = 0);
    void Draw_MouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y, float Left = 0, float Top = 0);
    // Selects the whole target; false when it is 15 twips or less wide or high. Throws like Draw_MouseDown.
    bool SelectTarget();
    // The selection and its margins to the target's edges, in picture pixels; false (both zero)
    // when nothing is shown over the target.
    bool GetSelection(PicRect &SelArea, PicMargins &Delta);

    QWidget *Target() const { return m_Target; }
    void setTarget(QWidget *t) { m_Target = t; }
    // False shows the rectangle where it was and turns the tool on; True hides it and turns it off.
    void setHide(bool v);
    bool Active() const { return m_Active; }
    void setActive(bool v);
    bool Selected() const;
    void Refresh() { update(); }

    float CtlLeft() const { return m_ext.left(); }
    float CtlTop() const { return m_ext.top(); }
    float CtlWidth() const { return m_ext.width(); }
    float CtlHeight() const { return m_ext.height(); }

    // Stored property: "UseRubberBand" (default True).
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    qint32 CurrentPointer() const { return m_pointer.pointer(); }
    qint32 CurrentIcon() const { return m_pointer.icon(); }
    // The border's solid colour (0x00BBGGRR); the dots have the other of black and white.
    quint32 borderColor() const { return m_colorA; }

Q_SIGNALS:
    void MouseDown(qint16 &Button, qint16 &Shift, float X, float Y);
    void MouseMove(qint16 &Button, qint16 &Shift, float X, float Y);
    void MouseUp(qint16 &Button, qint16 &Shift, float X, float Y);
    void Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode);
    void SelectedArea(PicRect &SelArea, bool &IsSelected);
    void PropertyChanged(const QString &PropertyName);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;

private Q_SLOTS:
    void tmrMarch_Timer();

private:
    void readTarget();
    void place(const SelectionRectGeometry::Box &b);
    void moveTo(const SelectionRectGeometry::Box &b);
    void report();
    void raiseDraw(const std::optional<PicRect> &curr);
    SelectionRectGeometry::Box ownFromExtender() const;

    TwipsExtender m_ext{this};
    QPointer<QWidget> m_Target;
    SelectionRectGeometry::Edges m_target;
    float m_zoom = 1;
    SelectionRectGeometry::Box m_own;
    SelectionRectGeometry::Edges m_inner;
    PicRect m_area;
    SelectionRectGeometry::Point m_start, m_end;
    ESElRectDrawMode_qyr m_drawPhase = StartDraw_qyr;
    PicRect m_currBand, m_prevBand;
    quint32 m_colorA = 0xFFFFFF, m_colorB = 0;
    bool m_Active = false;
    bool m_UseRubberBand = true;
    bool m_noPaint = false;
    bool m_ownBandDrag = false;
    qint32 m_dragZone = 0;
    bool m_cornerDrag = false;
    SelectionRectGeometry::Anchor m_anchor;
    ShownPointer m_pointer;
    QTimer *tmrMarch;
};
