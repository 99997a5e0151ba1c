// picctls/DynaPic.h
#pragma once
#include "picctls/DynaPicGeometry.h"
#include "picctls/TwipsExtender.h"
#include "picctls/modSubMain.h"
#include "zxpicctlsv3_export.h"

#include <QImage>
#include <QWidget>
#include <optional>

class PropertyBag;

// A picture cropped by four margins and scaled, always sized to exactly that displayed picture.
// Its scale is the view zoom (ZoomFactor) times the output scale (IScaleFactor). Dragging an edge
// crops, a corner scales with the aspect kept, the inside moves the control; a drag either changes
// the control live or, with RubberBanding, only reports its rectangle (Draw) until it ends.
// Geometry is in twips of the container; the control's place is kept exactly in twips.
//
// Pictures: std::nullopt is "nothing" (the control keeps its size); a null QImage is an empty
// picture (the control becomes 0 by 0). The control keeps its own (implicitly shared) copy.
class ZXPICCTLSV3_EXPORT DynaPic : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(float ZoomFactor READ ZoomFactor WRITE setZoomFactor)
    Q_PROPERTY(float CtlLeft READ CtlLeft)
    Q_PROPERTY(float CtlTop READ CtlTop)
    Q_PROPERTY(float CtlWidth READ CtlWidth)
    Q_PROPERTY(float CtlHeight READ CtlHeight)
    Q_PROPERTY(bool RubberBanding READ RubberBanding WRITE setRubberBanding)
public:
    explicit DynaPic(QWidget *parent = nullptr);
    ~DynaPic() override;

    bool RubberBanding() const { return m_RubberBanding; }
    void setRubberBanding(bool v) { m_RubberBanding = v; }

    // Drags driven by a container: for the west, north, north-west, north-east and whole-control
    // zones X and Y are the pointer's offset from the container's press point; for the others the
    // new width and height. On return X, Y, W, H hold the control's left, top, width and height.
    void Navigate_Start(bool bRubberBand = false);
    EAllowedDirectionConstants Navigate(float &X, float &Y, float &W, float &H, EDirectionConstants Direction);
    // True when a rubber-band drag changed the control; X, Y, W, H then hold its new geometry.
    bool Navigate_End(float &X, float &Y, float &W, float &H);
    EAllowedDirectionConstants GetAllowedDirection(EDirectionConstants Direction) const;

    const std::optional<QImage> &Picture() const { return m_Picture; }
    void setPicture(const std::optional<QImage> &pic, float sngZoomFactor = 0);

    float ZoomFactor() const { return m_ZoomFactor; }
    // Values that are not above 0 are ignored. The output scale stays; bQuiet keeps the size.
    void setZoomFactor(float v, bool bQuiet = false);

    float CtlLeft() const { return m_ext.left(); }
    float CtlTop() const { return m_ext.top(); }
    float CtlWidth() const { return m_ext.width(); }
    float CtlHeight() const { return m_ext.height(); }
    // Moves the control in its container (twips).
    void moveTwips(float left, float top, float width, float height);
    // 0 brings the control to the front, anything else sends it to the back.
    void ZOrder(qint16 izo = 0);
    void setCtlVisible(bool v) { setVisible(v); }

    float IScaleFactor() const { return m_cur.Scale / m_ZoomFactor; }
    void setIScaleFactor(float v, bool bQuiet = false);

    // Shows Pic cropped by the margins and scaled so that the cropped width becomes ScaledIWidth;
    // the height follows the aspect. Nothing as Pic removes the picture but keeps its size.
    void SetCropAndSize(const std::optional<QImage> &Pic, float ScaledIWidth, float ScaledIHeight, float CropL,
                        float CropT, float CropR, float CropB);
    void GetCropAndSize(float &IWidth, float &IHeight, float &ScaledIWidth, float &ScaledIHeight, float &CropL,
                        float &CropT, float &CropR, float &CropB) const;

    void Refresh() { update(); }

    // Stored properties: "Enabled" (default True).
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // The pointer the control shows now (0 default, 99 with the direction cursor CurrentIcon()).
    qint32 CurrentPointer() const { return m_pointer.pointer(); }
    qint32 CurrentIcon() const { return m_pointer.icon(); }

Q_SIGNALS:
    void MouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void MouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y);
    void Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode);
    void ImgSize(float &Width, float &Height);
    void PropertyChanged(const QString &PropertyName);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    DynaPicFrame currentFrame() const;
    void resizeToScale();
    void startDrag();
    bool endDrag();
    void finishDragPainting();
    void dragStep(qint16 button, qint16 shift, float X, float Y);
    void raiseDraw(const DynaPicFrame &f);
    void raiseImgSize(float w, float h);
    void applyFrame(const DynaPicFrame &f, bool moveOnly);
    PicRect bandOf(const DynaPicFrame &f) const;
    const QImage *sourceFor(double displayScale, double &factor);

    TwipsExtender m_ext{this};
    std::optional<QImage> m_Picture;
    DynaPicGeometry m_geo;
    DynaPicFrame m_cur;             // crops and scale in force (its place is the extender's)
    DynaPicFrame m_pending;
    float m_ZoomFactor = 1.0f;
    bool m_RubberBanding = false;
    qint32 m_dragZone = 0;          // 0: no zone chosen yet
    bool m_cornerDrag = false;
    DragAnchor m_anchor;
    bool m_changed = false;
    bool m_dragging = false;
    ESElRectDrawMode_qyr m_drawPhase = StartDraw_qyr;
    PicRect m_currBand, m_prevBand;
    EAllowedDirectionConstants m_allowed = NONE_ops;
    ShownPointer m_pointer;

    // A smoothly reduced copy of the whole picture for views below full size; crops only move the
    // window into it, so only a change of scale or picture rebuilds it (and not during a drag).
    QImage m_cache;
    double m_cacheScale = 0;
    qint64 m_cacheKey = 0;
};
