// A shown container for the picture controls, and pointer positions in twips.
#pragma once
#include <QTest>
#include <QWidget>

#include "platform/Twips.h"

struct PicHost
{
    QWidget container;
    PicHost()
    {
        container.resize(1200, 1000);
        container.show();
        (void)QTest::qWaitForWindowExposed(&container);
    }
};

// A point of a control given in its own twips (15 twips a pixel in the tests).
inline QPoint px(double xTwips, double yTwips)
{
    return QPoint(int(xTwips / Twips::perPixelX()), int(yTwips / Twips::perPixelY()));
}

// Hovers at from, presses the left button, moves through the steps and releases at the last point.
// The points are pixels of the control where the drag starts; a control that moves during the drag
// gets them in its new place, as a hand on the mouse would give them.
inline void leftDrag(QWidget *w, QPoint from, std::initializer_list<QPoint> steps)
{
    const QPoint origin = w->pos();
    const auto local = [&](QPoint p) { return p + origin - w->pos(); };
    QTest::mouseMove(w, from);
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, from);
    QPoint last = from;
    for (QPoint p : steps) {
        QTest::mouseMove(w, local(p));
        last = p;
    }
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, local(last));
}
