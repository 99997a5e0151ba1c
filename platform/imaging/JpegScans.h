#pragma once
#include "imaging_export.h"

#include <QtGlobal>

#include <cstddef>

// Large progressive JPEG files decoded faster than libjpeg alone decodes them, with its pixels:
// the scans' entropy decoding, which libjpeg does one scan after another, is done here on several
// threads, and libjpeg makes the pixels from the coefficients, strip by strip side by side.
namespace JpegScans {

// Whether this processor runs the decoding (AVX2 and BMI2).
IMAGING_EXPORT bool supported();

// The file's pixels at 1/2^reduction into bits (width x height RGB32 rows, 4 x width bytes
// each), on up to threads threads. False when the file is not one this takes or meets damage:
// then nothing is promised about bits, and the caller decodes the file with libjpeg.
bool decodeInto(const uchar *data, std::size_t size, int reduction, uchar *bits, qsizetype bytesPerLine, int width,
                int height, int threads);

// The pictures decodeInto has decoded, for tests and benchmarks.
IMAGING_EXPORT int decoded();

} // namespace JpegScans
