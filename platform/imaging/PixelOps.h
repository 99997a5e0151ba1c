#pragma once
#include "imaging_export.h"

#include <QColorSpace>
#include <QImage>
#include <QPoint>
#include <QRect>

// The pixel work of the imaging control, apart from any widget. Every function takes and returns
// pictures in QImage::Format_RGB32 (toWorking converts anything else once) and leaves its input
// untouched; results share the input's pixels where nothing changes. A null result means out of
// memory. Large pictures are worked on by a few threads that are joined before the call returns,
// so callers see plain synchronous functions that are safe to call from any one thread.
namespace PixelOps {

// RGB32 copy of any picture; transparent parts are laid over white.
IMAGING_EXPORT QImage toWorking(const QImage &picture);

// Resamples to width x height (each >= 1) with a Lanczos-3 filter whose support widens with the
// shrink factor, so shrinking does not alias and enlarging is not blocky.
IMAGING_EXPORT QImage resample(const QImage &picture, int width, int height);

// The part inside rect, which must lie inside the picture. It shares the picture's pixels until
// one side is written, so cropping costs no copy.
IMAGING_EXPORT QImage crop(const QImage &picture, const QRect &rect);

// Exact quarter turns; positive counts turn counter-clockwise.
IMAGING_EXPORT QImage rotateQuarters(const QImage &picture, int quarters);

// Free rotation by degrees (positive = counter-clockwise) into the rotated bounding box, bilinear,
// the uncovered corners in background. Multiples of 90 degrees are exact quarter turns.
IMAGING_EXPORT QImage rotate(const QImage &picture, double degrees, QRgb background);

// Size of the bounding box that rotate() gives.
IMAGING_EXPORT QSize rotatedSize(const QSize &size, double degrees);

IMAGING_EXPORT QImage mirrored(const QImage &picture);   // left and right swapped
IMAGING_EXPORT QImage flipped(const QImage &picture);    // top and bottom swapped

// The picture stood upright from its Exif orientation (ExifOrientation.h; 1 and values outside
// 1-8 return it as it is). Mirrors and the half turn work in place when the picture is not
// shared; the other turns make one new picture. Null when out of memory.
IMAGING_EXPORT QImage upright(QImage picture, int orientation);

// Converts a picture in place from the colour space it was made in to sRGB. Pictures whose space
// is invalid or already sRGB keep their pixels, so untagged pictures cost nothing. The result
// carries no colour space: every picture here is sRGB. An unshared picture is never copied.
IMAGING_EXPORT void convertToSrgb(QImage &picture, const QColorSpace &space);

// The rectangle left after trimming every edge row and column whose pixels all lie within
// tolerance (a fraction: 0.01 = 1 % of full scale per channel) of the colour at seed. A seed
// outside the picture gives an empty rectangle; a uniform picture gives the whole picture.
IMAGING_EXPORT QRect autoCropRect(const QImage &picture, float tolerance, QPoint seed);

// Levels -100..100 each; 0 changes nothing. Applied in this order: colour balance, contrast,
// brightness, through one table per channel.
struct Levels
{
    int red = 0, green = 0, blue = 0;
    int contrast = 0;
    int brightness = 0;
    bool isIdentity() const { return !red && !green && !blue && !contrast && !brightness; }
};
IMAGING_EXPORT QImage adjust(const QImage &picture, const Levels &levels);
// The same, written into `reuse` when it is a picture of the same size and format that nothing else
// shares (a preview's previous result), so that repeated previews need no fresh memory.
IMAGING_EXPORT QImage adjust(const QImage &picture, const Levels &levels, QImage &&reuse);

} // namespace PixelOps
