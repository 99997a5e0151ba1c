// picctls/SelectionFrameLayout.h
#pragma once
#include "picctls/PicCtlTypes.h"
#include "zxpicctlsv3_export.h"

#include <QRectF>
#include <array>
#include <vector>

// The layout of the frame of sizing handles around a picture control, without any widget: the
// margin, the eight handles and their colours, which handles exist, what lies under the pointer
// and how a drag on the frame becomes a step of the picture. Lengths are twips, frame coordinates.
struct SizingHandle
{
    float X1 = 0, X2 = 0, Y1 = 0, Y2 = 0;
    quint32 LineColor = 0;  // 0x00BBGGRR
    quint32 FillColor = 0;
    EDirectionConstants Direction = ocNone;
};

class ZXPICCTLSV3_EXPORT SelectionFrameLayout
{
public:
    static constexpr float Margin = 106;       // frame edge to picture on every side
    static constexpr float HandleSide = 75;
    static constexpr float GroupInset = 137;   // handles drawn further in for groups

    // The frame around a picture at left, top of width by height.
    static QRectF frameAround(float left, float top, float width, float height);
    // The area over the picture: left, top, right, bottom (106, 106, W - 116, H - 116).
    static QRectF innerRect(float W, float H);

    // Handle numbers 1 to 8 that exist for a sizing-handle option, in drawing and testing order.
    static std::vector<qint16> handleList(qint32 sizingHandleOpt);
    // The eight handles (index 0 is handle 1) of a frame W by H in a state.
    static std::array<SizingHandle, 8> handles(float W, float H, qint32 state);

    enum class Hit { Outside, Handle, Inside };
    struct HitResult
    {
        Hit hit = Hit::Outside;
        EDirectionConstants mode = ocNone;  // the handle's direction, ocMove or ocNone
    };
    // Handles are tested only in exactly Selected_ops; inside the picture the frame moves it when
    // moving is enabled.
    static HitResult hitTest(float x, float y, float W, float H, qint32 state, const std::vector<qint16> &list,
                             bool moveEnabled);

    // What a drag on the frame hands the picture: the pointer's offset for the north and west
    // sides and moves, the picture's new width and height for the south and east sides.
    static void dragArguments(qint32 mode, float &X, float &Y, float pressX, float pressY, float rightDist,
                              float bottomDist);
};
