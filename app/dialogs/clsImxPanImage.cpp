/*
 * Turns left-button drags into crop offsets that are written to two views. MouseDown stores the
 * grab point in pixels; each MouseMove shifts the offset by the distance since the stored point
 * and then stores the new one, so a drag is applied in increments and needs the press first.
 */
#include "app/dialogs/clsImxPanImage.h"

#include <algorithm>
#include <cmath>

#include <QVariant>
#include <QWidget>

#include "platform/Twips.h"

clsImxPanImage::clsImxPanImage()
    : m_TwipsPerPixelX(float(Twips::perPixelX()))
    , m_TwipsPerPixelY(float(Twips::perPixelY()))
{
}

void clsImxPanImage::MouseDown(qint16 Button, float X, float Y)
{
    if (!(Button & 1))
        return;
    m_LastX = X / m_TwipsPerPixelX;
    m_LastY = Y / m_TwipsPerPixelY;
}

int clsImxPanImage::clampedOffset(float current, float movedBy, int picture, int view)
{
    const int most = std::max(0, picture - view);
    // The picture follows the pointer, so the offset falls as the pointer goes right or down: from
    // 100, a move by 30 gives 70.
    const float wanted = current - movedBy;
    return std::clamp(int(std::lround(wanted)), 0, most);
}

qint32 clsImxPanImage::MouseMove(QWidget *imxMaster, QWidget *imxSlave, qint16 Button, float X, float Y)
{
    if (!imxMaster)
        return m_DefaultPtr;
    const int pictureW = imxMaster->property("IWidth").toInt();
    const int pictureH = imxMaster->property("IHeight").toInt();
    const int viewW = imxMaster->width();
    const int viewH = imxMaster->height();
    const qint32 pointer = pictureW > viewW || pictureH > viewH ? m_MovePtr : m_DefaultPtr;
    if (!(Button & 1))
        return pointer;
    const float x = X / m_TwipsPerPixelX;
    const float y = Y / m_TwipsPerPixelY;
    const int cropX = clampedOffset(imxMaster->property("CropX").toFloat(), x - m_LastX, pictureW, viewW);
    const int cropY = clampedOffset(imxMaster->property("CropY").toFloat(), y - m_LastY, pictureH, viewH);
    for (QWidget *view : {imxMaster, imxSlave}) {
        if (!view)
            continue;
        view->setProperty("CropX", cropX);
        view->setProperty("CropY", cropY);
    }
    // Stored even when the offset was clamped, so after an overshoot the picture moves again as
    // soon as the pointer turns back.
    m_LastX = x;
    m_LastY = y;
    return pointer;
}

void clsImxPanImage::MousePointers(qint32 DefaultPtr, qint32 MovePtr)
{
    m_DefaultPtr = DefaultPtr;
    m_MovePtr = MovePtr;
}
