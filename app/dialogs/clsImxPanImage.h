#pragma once
#include <QtGlobal>

class QWidget;

// Drags a picture that is larger than its view and keeps a second view on the same part of its own
// picture, so that the before and after views of a dialog show one region side by side. The views
// are imaging controls reached by their members "IWidth", "IHeight", "CropX" and "CropY"; both are
// expected to hold pictures of one size in views of one size (the slave's sizes are not read).
class clsImxPanImage
{
public:
    clsImxPanImage();

    // X and Y in twips of the view, as the imaging control's mouse events give them; only the left
    // button (bit 1) starts a drag.
    void MouseDown(qint16 Button, float X, float Y);
    // Moves both pictures with a left-button drag, each offset kept from 0 to the picture's size less
    // the view's along its axis. Returns the pointer to show over the master: the move pointer when
    // its picture is wider or taller than the view, else the default one.
    qint32 MouseMove(QWidget *imxMaster, QWidget *imxSlave, qint16 Button, float X, float Y);
    void MousePointers(qint32 DefaultPtr, qint32 MovePtr);

    // The offset along one axis: from the current one by the pointer's movement, kept inside
    // 0 .. picture - view (0 where the picture is not larger than the view).
    static int clampedOffset(float current, float movedBy, int picture, int view);

private:
    float m_TwipsPerPixelX;
    float m_TwipsPerPixelY;
    float m_LastX = 0;
    float m_LastY = 0;
    qint32 m_MovePtr = 43;
    qint32 m_DefaultPtr = 0;
};
