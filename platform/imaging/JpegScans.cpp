/*
 * Decodes a JPEG into the caller's pixel buffer on several threads: the arguments are checked, the
 * file is parsed, and its coefficients are decoded and rendered in strips. A refusal or an
 * exception comes back as false, and a success adds one to a count shared by the whole process.
 */
#include "platform/imaging/JpegScans.h"

#include "platform/imaging/scans/ScanStrips.h"

#include <atomic>

namespace JpegScans {
namespace {
std::atomic<int> gDecoded{0};
} // namespace

int decoded() { return gDecoded.load(); }

bool supported()
{
    static const bool ok = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2")
        && __builtin_cpu_supports("popcnt");
    return ok;
}

bool decodeInto(const uchar *data, std::size_t size, int reduction, uchar *bits, qsizetype bytesPerLine, int width,
                int height, int threads)
{
    if (!supported() || !data || !bits || bytesPerLine != qsizetype(width) * 4 || reduction < 0 || reduction > 3
        || threads < 1)
        return false;
    try {
        // Sides round up, as 1001 at reduction 1 gives 501; a mismatch would render outside bits.
        const pdec::Frame frame = pdec::parse(data, size);
        // The strips refuse a file libjpeg would smooth.
        if ((frame.X + (1 << reduction) - 1) >> reduction != width
            || (frame.Y + (1 << reduction) - 1) >> reduction != height)
            return false;
        pdec::Coefs coefs;
        // Frees the coefficients when decode_render throws too.
        struct Release
        {
            pdec::Coefs &coefs;
            ~Release() { coefs.release(); }
        } release{coefs};
        strips::decode_render(data, size, frame, coefs, 1 << reduction, 16, threads, bits);
        ++gDecoded;
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace JpegScans
