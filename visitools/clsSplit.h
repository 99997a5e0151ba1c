// visitools/clsSplit.h
#pragma once
#include "zxvisitoolsv3_export.h"

#include <QCursor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

enum ESplitterResizeOptionConstants : qint32 {
    SpringNW_ops = 0,
    SpringSE_ops = 1,
    Proportional_ops = 2,
    ManualResize_ops = 3,
};

enum EMaxSizeConstants : qint32 {
    ManualModeMaxNW = 0,
    ManualModeMaxSE = 1,
    SpringModeFixedSideMax = 2,
    NoMax = 3,
};

enum EErrorSplitter : qint32 {
    eeBaseSplitter = 13690,
    eeInvalidControl = 13691,
    eeSplitNotCreated = 13692,
};

// Turns two sibling widgets of one container into two panes with a movable gap between them. The gap
// is a strip of the container's own surface; the host forwards the container's mouse events (and
// calls Splitter_Resize from its resize handling). Every length is in the container's units, twips
// (15 to a pixel at 96 dpi), with the container's top-left corner at (0, 0).
//
// The instance only refers to the two controls and the container (guarded pointers); it never
// deletes them. With CustomCtl the container draws the drag bar itself through an invokable
// DrawLine(float x1, float y1, float x2, float y2, qint32 colour, bool box, bool fill); otherwise the
// bar is an overlay widget (object name "SplitterDragBar") shown above the panes.
//
// Errors are ZxError with the object-error base plus eeInvalidControl or eeSplitNotCreated.
class ZXVISITOOLSV3_EXPORT clsSplit : public QObject
{
    Q_OBJECT
public:
    explicit clsSplit(QObject *parent = nullptr);
    ~clsSplit() override;

    // Cursor: the pointer shown over the gap; null takes the library's "VSPLITTER" or "HSPLITTER".
    void Create(QWidget *LeftControl, QWidget *RightControl, bool Vertical, qint32 SplitPixels = 4,
                bool AutoInitBorders = true, ESplitterResizeOptionConstants ResizeOption = Proportional_ops,
                qint16 Percent = 50, const QCursor *Cursor = nullptr, bool ShowDrag = false,
                bool CustomCtl = false, bool Enabled = true);

    bool ShowDrag() const { return m_ShowDrag; }
    void setShowDrag(bool v) { m_ShowDrag = v; }
    qint32 SplitterSize() const;
    void setSplitPercent(qint32 p);

    // Button: 1 left, 2 right, 4 middle; Shift: 1 shift, 2 control, 4 alt. X and Y in container units.
    void Splitter_MouseMove(qint16 Button, qint16 Shift, float X, float Y);
    void Splitter_MouseDown(qint16 Button, qint16 Shift, float X, float Y);
    void Splitter_MouseUp(qint16 Button, qint16 Shift, float X, float Y);
    void Splitter_Resize();

    float LeftBorder() const { return m_LeftBorder; }
    float TopBorder() const { return m_TopBorder; }
    float RightBorder() const { return m_RightBorder; }
    float BottomBorder() const { return m_BottomBorder; }
    void SetBorders(float Left, float Top, float Right, float Bottom);

    float InitFixedSize() const { return m_InitFixedSize; }
    void setInitFixedSize(float v) { m_InitFixedSize = v; }
    float MaxSize() const { return m_MaxSize; }
    void setMaxSize(float v) { m_MaxSize = v; }
    EMaxSizeConstants MaxSizeOption() const { return m_MaxSizeOption; }
    void setMaxSizeOption(EMaxSizeConstants v) { m_MaxSizeOption = v; }
    bool Enabled() const { return m_Enabled; }
    void setEnabled(bool v) { m_Enabled = v; }

    // The container's pointer code shown over the gap: 99 custom cursor, 9 west-east, 7 north-south.
    qint16 SplitPointer() const { return m_splitPointer; }
    bool isDragging() const { return m_dragging; }

Q_SIGNALS:
    void Resize(float Percent, float NWSize, float SESize);

private:
    [[noreturn]] static void raiseSplitterError(EErrorSplitter n);
    void requireCreated() const;
    float clampSplitRatio(float r, float a) const;
    void layoutPanes();
    void bordersFromControls();
    bool inGap(float X, float Y) const;
    void showSplitPointer();
    void restorePointer(bool releaseCapture);
    void setMouseCapture(bool on);
    void drawDragBar(float oldPos, float newPos);
    void drawBar(float x1, float y1, float x2, float y2, qint32 colour, bool box, bool fill);
    QRectF barRect(float p) const;
    void applyDragPosition();
    void clearDragBar(float p);

    // Geometry of a pane and of the container in container units.
    static float leftOf(const QWidget *w);
    static float topOf(const QWidget *w);
    static float widthOf(const QWidget *w);
    static float heightOf(const QWidget *w);
    static float rightEdge(const QWidget *w) { return leftOf(w) + widthOf(w); }
    static float bottomEdge(const QWidget *w) { return topOf(w) + heightOf(w); }
    static void moveControl(QWidget *w, float left, float top, float width, float height);
    float scaleWidth() const;
    float scaleHeight() const;

    QPointer<QWidget> m_nw;
    QPointer<QWidget> m_se;
    QPointer<QWidget> m_container;
    float m_splitRatio = 0;
    float m_nwSize = 0;
    float m_seSize = 0;
    float m_MaxSize = 0;
    EMaxSizeConstants m_MaxSizeOption = NoMax;
    float m_dragPos = 0;
    float m_splitterSize = 0;
    float m_minPane = 0;
    float m_pixelWidth = 0;
    float m_pixelHeight = 0;
    float m_TopBorder = 0;
    float m_BottomBorder = 0;
    float m_LeftBorder = 0;
    float m_RightBorder = 0;
    qint32 m_SplitPixels = 0;
    ESplitterResizeOptionConstants m_ResizeOption = SpringNW_ops;
    float m_InitFixedSize = 0;
    bool m_AutoInitBorders = false;
    bool m_dragging = false;
    bool m_created = false;
    bool m_Vertical = false;
    bool m_ShowDrag = false;
    bool m_CustomCtl = false;
    bool m_Enabled = false;
    qint16 m_splitPointer = 0;
    QCursor m_splitCursor;
    bool m_pointerShown = false;
    std::optional<QCursor> m_savedCursor;   // nullopt: the container had no cursor of its own
    QPointer<QWidget> m_dragBar;
};
