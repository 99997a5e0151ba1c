// picctls/modSubMain.h
#pragma once
#include "picctls/PicCtlTypes.h"
#include "zxpicctlsv3_export.h"

#include <QCursor>
#include <QString>
#include <array>

class QWidget;

// The library's start-up: the fourteen direction cursors, indexed by EAllowedDirectionConstants
// (0 MOVE_ops to 13 LOCK_ops), in the library's namespace so that it never meets a host's own modSubMain.
// Main() runs once, before the first control is made; every control
// calls it on construction, so hosts never need to.
namespace ZxPicCtlsV3::modSubMain {

constexpr int DirectionCursorCount = 14;

// The resource name of a cursor: the member's name without "_ops" ("NORTHEAST" for 1).
ZXPICCTLSV3_EXPORT QString cursorResourceName(qint32 index);
// The hot spot: the arrow's tip (0, 0) for MOVE_ops and LOCK_ops, the centre (15, 15) for the others.
ZXPICCTLSV3_EXPORT QPoint cursorHotSpot(qint32 index);

ZXPICCTLSV3_EXPORT void Main();

// Loads every cursor from resourcePrefix + its resource name (":/ZxPicCtlsV3/" for the library's
// own). A cursor that cannot be loaded leaves its entry empty (a blank cursor); the others still load.
ZXPICCTLSV3_EXPORT void loadDirectionCursors(const QString &resourcePrefix);

ZXPICCTLSV3_EXPORT const std::array<QCursor, DirectionCursorCount> &DirectionCursors();
ZXPICCTLSV3_EXPORT bool isDirectionCursorLoaded(qint32 index);

} // namespace ZxPicCtlsV3::modSubMain

// What a control shows as its mouse pointer: a platform pointer code (0 default, 2 cross hair,
// 99 custom) and, for 99, the direction cursor in its mouse icon.
class ZXPICCTLSV3_EXPORT ShownPointer
{
public:
    qint32 pointer() const { return m_pointer; }
    qint32 icon() const { return m_icon; }

    // 0 to 13: that cursor with pointer 99; NONE_ops (and anything else): the default pointer.
    void showDirection(QWidget *w, qint32 direction);
    // A platform code; 99 shows the icon last set.
    void showPointer(QWidget *w, qint32 pointer);

private:
    qint32 m_pointer = 0;
    qint32 m_icon = NONE_ops;
};
