// picctls/SelectionCtl.h
#pragma once
#include "picctls/TwipsExtender.h"
#include "picctls/SelectionFrameLayout.h"
#include "picctls/modSubMain.h"
#include "zxpicctlsv3_export.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

class DynaPic;
class PropertyBag;

// A transparent frame of sizing handles, 106 twips larger on every side than the DynaPic it
// frames (ChildControl, a sibling in the same container; the frame lies over it and takes its
// mouse). In the selected state edge handles crop, corner handles scale and, with MoveEnabled, a
// drag inside moves the picture; every drag that ends selected reports ManualSizeChange in pixels.
// All mouse events are passed on with the selection state, so a host can use the same mouse for
// other tools while the frame is not selected. Geometry is twips of the container.
//
// Members that need the child and say so throw ObjectVariableNotSet without one; the others do nothing.
class ZXPICCTLSV3_EXPORT SelectionCtl : public QWidget
{
    Q_OBJECT
public:
    explicit SelectionCtl(QWidget *parent = nullptr);
    ~SelectionCtl() override;

    bool CtlVisible() const { return m_visible; }
    void setCtlVisible(bool v);
    // Moves the frame (and the picture with it) to Left, Top. Throws without a child.
    void Reposition(float Left, float Top);

    qint32 SelectionState() const { return m_SelectionState; }
    void setSelectionState(qint32 v);

    DynaPic *ChildControl() const { return m_child; }
    void setChildControl(DynaPic *child);

    // Throws without a child.
    float ZoomFactor() const;
    void setZoomFactor(float v, bool bQuiet = false);
    float IScaleFactor() const;

    std::optional<QImage> Picture() const;
    // Hands the picture to the child, lets pending events other than user input run, then frames it.
    void setPicture(const std::optional<QImage> &pic, float sngZoomFactor = 0);

    // Crop-and-resize mode; sizes and crops in pixels.
    void StartCropAndResize(const std::optional<QImage> &Pic, float ScaledIWidth, float ScaledIHeight, float CropL,
                            float CropT, float CropR, float CropB);
    // Every out-parameter may be null. Throws without a child.
    void EndCropAndResize(float IWidth = 0, float IHeight = 0, float *ScaledIWidth = nullptr,
                          float *ScaledIHeight = nullptr, float *CropL = nullptr, float *CropT = nullptr,
                          float *CropR = nullptr, float *CropB = nullptr, bool *ManualCropSizeChange = nullptr,
                          bool *ManualScaleSizeChange = nullptr);
    // The frame margin in pixels, not rounded.
    float EdgeSize() const;

    bool MoveEnabled() const { return m_MoveEnabled; }
    void setMoveEnabled(bool v);
    qint32 SizingHandleOpt() const { return m_SizingHandleOpt; }
    void setSizingHandleOpt(qint32 v);
    void Refresh();
    bool SelectionCtlBusy() const { return m_busy; }
    void setSelectionCtlBusy(bool v) { m_busy = v; }
    // The host's pointer for the frame (0 default, 2 cross hair ...).
    qint16 MousePointer() const { return m_MousePointer; }
    void setMousePointer(qint16 v);
    bool UseRubberBand() const { return m_UseRubberBand; }
    void setUseRubberBand(bool v);

    float CtlLeft() const { return m_ext.left(); }
    float CtlTop() const { return m_ext.top(); }
    float CtlWidth() const { return m_ext.width(); }
    float CtlHeight() const { return m_ext.height(); }
    void moveTwips(float left, float top, float width, float height) { m_ext.move(left, top, width, height); }

    // Stored properties: "Enabled", "MoveEnabled", "SelectionState", "SizingHandleOpt",
    // "MousePointer", "UseRubberBand", each left out when it has its default.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    qint32 CurrentPointer() const { return m_pointer.pointer(); }
    qint32 CurrentIcon() const { return m_pointer.icon(); }
    const std::vector<qint16> &handleList() const { return m_handleList; }

Q_SIGNALS:
    void Selected();
    void Click();
    void DblClick();
    void ManualSizeChange(float IWidth, float IHeight, float ScaledIWidth, float ScaledIHeight, float CropL,
                          float CropT, float CropR, float CropB, bool ManualCropSizeChange, bool ManualScaleSizeChange);
    void MouseDown(qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState);
    void MouseMove(qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState);
    void MouseUp(qint16 &Button, qint16 &Shift, float &X, float &Y, qint32 &SelState);
    void Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode);
    void PropertyChanged(const QString &PropertyName);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void frameChild();
    void frameAround(float x, float y, float w, float h);
    void showHostPointer();
    void updateHandles();
    struct Sizes { float iw, ih, sw, sh, cl, ct, cr, cb; };
    Sizes sizesInPixels() const;
    DynaPic &child() const;
    void child_Draw(PicRect &PrevRect, PicRect &CurrRect, ESElRectDrawMode_qyr &SRDrawMode);

    TwipsExtender m_ext{this};
    QPointer<DynaPic> m_child;
    QMetaObject::Connection m_childDraw;
    qint32 m_SelectionState = Selected_ops;
    qint32 m_SizingHandleOpt = CropAndScaleSizingHandles_ops;
    std::vector<qint16> m_handleList;
    bool m_MoveEnabled = true;
    bool m_UseRubberBand = false;
    qint16 m_MousePointer = 0;
    bool m_visible = true;
    bool m_busy = false;
    bool m_cropChanged = false;
    bool m_scaleChanged = false;
    qint32 m_dragMode = 0;  // 0: nothing chosen yet
    float m_pressX = 0, m_pressY = 0, m_rightDist = 0, m_bottomDist = 0;
    ShownPointer m_pointer;
};
