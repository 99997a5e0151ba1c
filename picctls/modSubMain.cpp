// picctls/modSubMain.cpp
#include "picctls/modSubMain.h"

#include <mutex>

#include <QBitmap>
#include <QPixmap>
#include <QWidget>

#include "platform/ScreenPointer.h"

using namespace Qt::StringLiterals;

namespace {

// cursorResourceName() picks by position, so the order must stay that of the direction constants:
// 0 is MOVE, 13 is LOCK.
const char *const names[ZxPicCtlsV3::modSubMain::DirectionCursorCount] = {
    "MOVE", "NORTHEAST", "SOUTHWEST", "SOUTHWESTNORTHEAST", "NORTHWEST", "SOUTHEAST", "NORTHWESTSOUTHEAST",
    "EAST", "WEST", "EASTWEST", "NORTH", "SOUTH", "NORTHSOUTH", "LOCK",
};

// Every entry starts blank and not loaded, so a read before any load gives a valid but invisible
// cursor.
struct CursorTable
{
    std::array<QCursor, ZxPicCtlsV3::modSubMain::DirectionCursorCount> cursors;
    std::array<bool, ZxPicCtlsV3::modSubMain::DirectionCursorCount> loaded{};
    CursorTable() { cursors.fill(QCursor(Qt::BlankCursor)); }
};

CursorTable &table()
{
    // Built on first use, because a QCursor should not be made before the application object
    // exists.
    static CursorTable one;
    return one;
}

std::once_flag mainOnce;

} // namespace

namespace ZxPicCtlsV3::modSubMain {

QString cursorResourceName(qint32 index)
{
    // Out of range gives an empty name instead of a read past the array.
    if (index < 0 || index >= DirectionCursorCount)
        return {};
    return QString::fromLatin1(names[index]);
}

QPoint cursorHotSpot(qint32 index)
{
    return (index == MOVE_ops || index == LOCK_ops) ? QPoint(0, 0) : QPoint(15, 15);
}

void loadDirectionCursors(const QString &resourcePrefix)
{
    CursorTable &t = table();
    for (int i = 0; i < DirectionCursorCount; ++i) {
        QPixmap pm(resourcePrefix + cursorResourceName(i));
        // The flag is needed because a blank cursor in the table does not tell that its image
        // failed to load.
        t.loaded[i] = !pm.isNull();
        if (t.loaded[i]) {
            const QPoint hot = cursorHotSpot(i);
            t.cursors[i] = QCursor(pm, hot.x(), hot.y());
        } else {
            // Replaces what an earlier load left, so a second call with another prefix does not
            // mix old and new cursors.
            t.cursors[i] = QCursor(Qt::BlankCursor);
        }
    }
}

void Main()
{
    // Later calls do nothing, so cursors loaded since then from another prefix stay in place.
    std::call_once(mainOnce, [] { loadDirectionCursors(u":/ZxPicCtlsV3/"_s); });
}

const std::array<QCursor, DirectionCursorCount> &DirectionCursors()
{
    // A reference to the live table: a later loadDirectionCursors() changes what the caller sees.
    return table().cursors;
}

bool isDirectionCursorLoaded(qint32 index)
{
    // The range is tested before the array is read.
    return index >= 0 && index < DirectionCursorCount && table().loaded[index];
}

} // namespace ZxPicCtlsV3::modSubMain

void ShownPointer::showDirection(QWidget *w, qint32 direction)
{
    if (direction >= 0 && direction < ZxPicCtlsV3::modSubMain::DirectionCursorCount) {
        // Set before showPointer(), which reads it. A direction out of range leaves the last icon,
        // so a later vbCustom shows that one again.
        m_icon = direction;
        showPointer(w, ScreenPointer::vbCustom);
    } else {
        showPointer(w, ScreenPointer::vbDefault);
    }
}

void ShownPointer::showPointer(QWidget *w, qint32 pointer)
{
    // Stored even without a widget, so pointer() still reports the code.
    m_pointer = pointer;
    if (!w)
        return;
    // A custom pointer before any icon was chosen shows the default one.
    if (pointer == ScreenPointer::vbDefault || (pointer == ScreenPointer::vbCustom && m_icon < 0))
        w->unsetCursor();
    else if (pointer == ScreenPointer::vbCustom)
        w->setCursor(ZxPicCtlsV3::modSubMain::DirectionCursors()[m_icon]);
    else
        w->setCursor(QCursor(ScreenPointer::shapeOf(pointer)));
}
