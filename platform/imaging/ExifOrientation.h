#pragma once
#include "imaging_export.h"

#include <QtGlobal>

#include <cstddef>

// The Exif orientation of a picture: how its stored pixels must be turned and mirrored to stand
// upright. 1 upright, 2 mirrored, 3 turned half, 4 flipped, 5 mirrored and turned a quarter
// counter-clockwise (transposed), 6 turned a quarter clockwise, 7 mirrored and turned a quarter
// clockwise, 8 turned a quarter counter-clockwise.
namespace ExifOrientation {

// The orientation in a JPEG's APP1 segment payload ("Exif\0\0" and a TIFF block). Anything else,
// damaged data and values outside 1-8 give 1. Every offset is checked against size.
IMAGING_EXPORT int fromApp1(const uchar *segment, std::size_t size);

// True for 5 to 8, whose upright picture has width and height swapped.
inline bool swapsSides(int orientation) { return orientation >= 5 && orientation <= 8; }

} // namespace ExifOrientation
