#pragma once
#include "platform_export.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Twips and the other units of measure. 1440 twips make an inch; at 96 dots per inch a pixel is 15
// twips. The pixel size follows the primary screen's logical dpi; tests pin 96 dpi.
namespace Twips {

constexpr double perInch = 1440.0;
constexpr double perCentimetre = 1440.0 / 2.54;
constexpr double perPoint = 20.0;
constexpr double himetricPerInch = 2540.0;

// Twips per pixel horizontally and vertically (15 at 96 dpi).
PLATFORM_EXPORT double perPixelX();
PLATFORM_EXPORT double perPixelY();
// Overrides the screen's dpi (0 restores it); for tests and printing previews.
PLATFORM_EXPORT void setDpiOverride(double dpi);

// Pixels round to the nearest whole pixel, halves to even.
PLATFORM_EXPORT int toPixelsX(double twips);
PLATFORM_EXPORT int toPixelsY(double twips);
PLATFORM_EXPORT double fromPixelsX(double pixels);
PLATFORM_EXPORT double fromPixelsY(double pixels);
PLATFORM_EXPORT QPoint toPixels(const QPointF &twips);
PLATFORM_EXPORT QRect toPixels(const QRectF &twips);
PLATFORM_EXPORT QPointF fromPixels(const QPoint &pixels);
PLATFORM_EXPORT QRectF fromPixels(const QRect &pixels);

// HIMETRIC (hundredths of a millimetre) as the pictures measure themselves.
inline double himetricToTwips(double h) { return h * perInch / himetricPerInch; }
inline double twipsToHimetric(double t) { return t * himetricPerInch / perInch; }

inline double inchesToTwips(double in) { return in * perInch; }
inline double twipsToInches(double t) { return t / perInch; }
inline double centimetresToTwips(double cm) { return cm * perCentimetre; }
inline double twipsToCentimetres(double t) { return t / perCentimetre; }
inline double pointsToTwips(double pt) { return pt * perPoint; }
inline double twipsToPoints(double t) { return t / perPoint; }

} // namespace Twips
