// picctls/SelectionFrameLayout.cpp
#include "picctls/SelectionFrameLayout.h"

namespace {
// Turns a frame's size and state into rectangles, handles and hit results; nothing is stored, so
// each answer depends on the arguments alone. hitTest first checks innerRect, then builds the
// handles and picks among them by the numbers it is given, which are those handleList uses. The
// order of the places table and those numbers therefore form one contract: number n is index n -
// 1.
constexpr quint32 red = 0x0000FF, navy = 0x800000, white = 0xFFFFFF;
constexpr float edgeOffset = 10 + SelectionFrameLayout::HandleSide; // W - 10 - 75
} // namespace

QRectF SelectionFrameLayout::frameAround(float left, float top, float width, float height)
{
    return QRectF(left - Margin, top - Margin, width + 2 * Margin, height + 2 * Margin);
}

QRectF SelectionFrameLayout::innerRect(float W, float H)
{
    return QRectF(QPointF(Margin, Margin), QPointF(W - 116, H - 116));
}

std::vector<qint16> SelectionFrameLayout::handleList(qint32 sizingHandleOpt)
{
    switch (sizingHandleOpt) {
    case NoScaleSizingHandles_ops: return {2, 4, 5, 7};
    case NoCropSizingHandles_ops: return {1, 3, 6, 8};
    case NoSizingHandles_ops: return {};
    default: return {1, 2, 3, 4, 5, 6, 7, 8};
    }
}

std::array<SizingHandle, 8> SelectionFrameLayout::handles(float W, float H, qint32 state)
{
    const float right = W - edgeOffset, bottom = H - edgeOffset;
    // Half of the last start position centres a middle handle between the outer ones: with W =
    // 1000 the starts are 0, 457.5 and 915.
    const float midX = (W - edgeOffset) / 2, midY = (H - edgeOffset) / 2;
    struct Place { float x, y; EDirectionConstants d; };
    const Place places[8] = {
        {0, 0, ocNorthWest}, {midX, 0, ocNorth}, {right, 0, ocNorthEast}, {0, midY, ocWest},
        {right, midY, ocEast}, {0, bottom, ocSouthWest}, {midX, bottom, ocSouth}, {right, bottom, ocSouthEast},
    };
    const bool group = (state & (Group_ops | GroupSelected_ops | GroupLocked_ops)) != 0;
    const bool filled = (state & (Selected_ops | GroupSelected_ops)) != 0;
    std::array<SizingHandle, 8> out;
    for (int i = 0; i < 8; ++i) {
        float x = places[i].x, y = places[i].y;
        // Corners move in on both axes, side handles only away from their own edge.
        if (group) {
            const int n = i + 1;
            if (n == 1 || n == 4 || n == 6) x += GroupInset;
            if (n == 3 || n == 5 || n == 8) x -= GroupInset;
            if (n == 1 || n == 2 || n == 3) y += GroupInset;
            if (n == 6 || n == 7 || n == 8) y -= GroupInset;
        }
        const quint32 colour = isCorner(places[i].d) ? red : navy;
        out[i] = SizingHandle{x, x + HandleSide, y, y + HandleSide, filled ? white : colour, filled ? colour : white,
                              places[i].d};
    }
    return out;
}

SelectionFrameLayout::HitResult SelectionFrameLayout::hitTest(float x, float y, float W, float H, qint32 state,
                                                              const std::vector<qint16> &list, bool moveEnabled)
{
    const QRectF inner = innerRect(W, H);
    // The edges of the inner area count as inside. Without the group inset the handles lie wholly
    // in the margin, so testing this area first hides none of them.
    if (x < inner.left() || x > inner.right() || y < inner.top() || y > inner.bottom()) {
        if (state == Selected_ops) {
            const auto all = handles(W, H, state);
            // Where handles overlap on a small frame, the first match in list order wins. Numbers
            // must lie in 1 to 8, as n - 1 indexes the array directly.
            for (qint16 n : list) {
                const SizingHandle &h = all[n - 1];
                if (x >= h.X1 && x <= h.X2 && y >= h.Y1 && y <= h.Y2)
                    return {Hit::Handle, h.Direction};
            }
        }
        return {Hit::Outside, ocNone};
    }
    return {Hit::Inside, moveEnabled ? ocMove : ocNone};
}

void SelectionFrameLayout::dragArguments(qint32 mode, float &X, float &Y, float pressX, float pressY,
                                         float rightDist, float bottomDist)
{
    switch (mode) {
    case ocNorthWest: case ocNorthEast: case ocNorth: case ocWest: case ocMove:
        X -= pressX;
        Y -= pressY;
        break;
    case ocSouthWest: case ocSouthEast: case ocSouth: case ocEast:
        // Pointer plus right distance is the new frame width, and two margins less is the
        // picture's. A 1212 wide frame pressed at 1200 has a distance of 12; at 1300 this gives
        // 1300 + 12 - 212 = 1100.
        X += rightDist - 2 * Margin;
        Y += bottomDist - 2 * Margin;
        break;
    default:
        break;
    }
}
