/*
 * Converts between twips and pixels, separately for each axis. The dpi is looked up on each call,
 * so a new override takes effect at once.
 */
#include "platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/Conversions.h"

namespace Twips {
namespace {

double &dpiOverride()
{
    static double dpi = 0;
    return dpi;
}

double dpi(bool horizontal)
{
    if (dpiOverride() > 0)
        return dpiOverride();
    // Without a GUI application or a usable screen value 96 is taken, so perPixelX and perPixelY
    // do not divide by zero.
    if (const QScreen *s = qGuiApp ? QGuiApplication::primaryScreen() : nullptr) {
        const double d = horizontal ? s->logicalDotsPerInchX() : s->logicalDotsPerInchY();
        if (d > 0)
            return d;
    }
    return 96.0;
}

int round(double v)
{
    return int(Conv::roundHalfEven(v));
}

} // namespace

double perPixelX() { return perInch / dpi(true); }
double perPixelY() { return perInch / dpi(false); }
void setDpiOverride(double d) { dpiOverride() = d; }

int toPixelsX(double twips) { return round(twips / perPixelX()); }
int toPixelsY(double twips) { return round(twips / perPixelY()); }
double fromPixelsX(double pixels) { return pixels * perPixelX(); }
double fromPixelsY(double pixels) { return pixels * perPixelY(); }

QPoint toPixels(const QPointF &t) { return {toPixelsX(t.x()), toPixelsY(t.y())}; }
QRect toPixels(const QRectF &t)
{
    // Sizes are rounded apart from positions: at 96 dpi, x 7 and width 7 both give 0, though the
    // right edge at 14 would round to 1.
    return {toPixelsX(t.x()), toPixelsY(t.y()), toPixelsX(t.width()), toPixelsY(t.height())};
}
QPointF fromPixels(const QPoint &p) { return {fromPixelsX(p.x()), fromPixelsY(p.y())}; }
QRectF fromPixels(const QRect &p)
{
    return {fromPixelsX(p.x()), fromPixelsY(p.y()), fromPixelsX(p.width()), fromPixelsY(p.height())};
}

} // namespace Twips
