/*
 * Resizes, crops, turns, recolours and measures QImage pixels in memory. Functions that read
 * pixels directly pass the picture through toWorking first, so their loops can treat a pixel as
 * one 32-bit RGB32 value. Resizing builds a table of fixed-point weights for each axis and runs a
 * horizontal pass, then a vertical one; whole quarter turns move pixels unchanged, while other
 * angles are sampled bilinearly. The heavy loops work on raw pointers taken beforehand and are
 * split by forRows into blocks of output rows, so no two threads write the same row. A null
 * picture gives a null image or an empty rectangle, and an output that can't be allocated comes
 * back as a null image.
 */
#include "platform/imaging/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include <QPainter>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace PixelOps {
namespace {

// Weights are stored as 16-bit integers with 14 fractional bits, so 1.0 is 16384. The spare range
// up to just under 2.0 is needed because the centre weight may exceed 1.0 when its neighbours are
// negative. kHalf is the start value of each sum, which turns the final right shift into rounding
// to nearest.
constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
constexpr int kHalf = 1 << (kWeightBits - 1);

// Clamping is needed since the filter's negative weights let a sum overshoot at sharp edges, below
// 0 or above 255; a plain cast would wrap it round.
inline uchar clampByte(int v) { return uchar(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Windowed sinc: sinc(x) * sinc(x / 3), zero from a distance of 3 on. It goes negative between 1
// and 2, for example about 0.61 at 0.5 but -0.14 at 1.5, which is what keeps edges sharp.
double lanczos3(double x)
{
    x = std::fabs(x);
    // The formula divides by x squared, so the centre gets its limit value directly.
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// For each output position: the first source index, the number of taps and their fixed-point
// weights (summing to exactly kOne, so flat areas stay flat). Tap counts are padded with zero
// weights to a multiple of four (moving the start left at the far edge), so the vector loop reads
// whole groups and never past the end of a line.
struct Contributions
{
    std::vector<int> start;
    std::vector<int> count;
    std::vector<int16_t> weights;   // output position * maxTaps + tap
    // Distance between the weights of neighbouring output positions, a multiple of four. It is the
    // upper bound of each count.
    int maxTaps = 0;
};

// Builds the weights for one axis; both lengths must be at least 1. Shrinking widens the filter by
// the reduction factor so that each source pixel still has its say, while enlarging keeps the
// plain width of 3 on both sides. Going from 4000 to 1000 gives stretch 4, support 12 and (12 * 2
// + 4) / 4 * 4 = 28 taps; any enlargement gives 8.
Contributions contributions(int srcLen, int dstLen)
{
    Contributions c;
    const double scale = double(dstLen) / srcLen;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = 3.0 * stretch;
    c.maxTaps = (int(std::ceil(support)) * 2 + 1 + 3) / 4 * 4;
    c.start.resize(dstLen);
    c.count.resize(dstLen);
    c.weights.assign(size_t(dstLen) * c.maxTaps, 0);
    std::vector<double> w(c.maxTaps);
    for (int i = 0; i < dstLen; ++i) {
        // Positions are measured between pixel edges, with the centre of pixel j at j + 0.5. At
        // half size, output 0 has its centre at 1.0, exactly between source pixels 0 and 1, so the
        // picture does not shift.
        const double center = (i + 0.5) / scale;
        // Near the borders the window is cut to the pixels that exist. Dividing by the sum of the
        // remaining weights makes up for the missing ones, so borders don't darken.
        int lo = std::max(0, int(std::floor(center - support)));
        int hi = std::min(srcLen, int(std::ceil(center + support)));
        hi = std::min(hi, lo + c.maxTaps);
        double sum = 0.0;
        for (int j = lo; j < hi; ++j) {
            w[j - lo] = lanczos3((j + 0.5 - center) / stretch);
            sum += w[j - lo];
        }
        // Drop taps of zero weight at both ends.
        while (hi - lo > 1 && w[0] == 0.0) {
            std::rotate(w.begin(), w.begin() + 1, w.begin() + (hi - lo));
            ++lo;
        }
        while (hi - lo > 1 && w[hi - lo - 1] == 0.0)
            --hi;
        int16_t *out = &c.weights[size_t(i) * c.maxTaps];
        int total = 0, biggest = 0;
        for (int k = 0; k < hi - lo; ++k) {
            out[k] = int16_t(std::lround(w[k] / sum * kOne));
            total += out[k];
            if (out[k] > out[biggest])
                biggest = k;
        }
        // Rounding each weight on its own can leave the total a few units off 16384. The largest
        // weight takes the difference, where it matters least.
        out[biggest] = int16_t(out[biggest] + (kOne - total));
        int count = hi - lo;
        const int padded = (count + 3) / 4 * 4;
        // Padding must stay inside the line. With srcLen 10, lo 5 and 5 taps, padded is 8 and
        // shift is 5 + 8 - 10 = 3, so the tap run starts at 2 with three zero weights and ends at
        // pixel 9. A line shorter than the padded count keeps its unpadded count, which is why the
        // filters also handle leftover taps.
        if (padded <= srcLen) {
            const int shift = std::max(0, lo + padded - srcLen);
            // The weights move right within the same buffer, so they are copied from the end to
            // keep overlapping ones from being overwritten before they are read.
            std::copy_backward(out, out + count, out + count + shift);
            std::fill(out, out + shift, int16_t(0));
            lo -= shift;
            count = padded;
        }
        c.start[i] = lo;
        c.count[i] = count;
    }
    return c;
}

// Takes channel sums that already include kHalf. The shift comes before the clamp, and alpha is
// set to opaque whatever the source held.
inline quint32 packPixel(int r, int g, int b)
{
    return 0xff000000u | (quint32(clampByte(r >> kWeightBits)) << 16) | (quint32(clampByte(g >> kWeightBits)) << 8)
           | clampByte(b >> kWeightBits);
}

// Scalar form of the horizontal filter, used when SSE2 is absent. It rounds and clamps like
// filterPixelSse2, so both give the same pixels.
[[maybe_unused]] quint32 filterPixel(const quint32 *p, const int16_t *w, int n)
{
    int r = kHalf, g = kHalf, b = kHalf;
    for (int k = 0; k < n; ++k) {
        const quint32 px = p[k];
        r += w[k] * int((px >> 16) & 0xff);
        g += w[k] * int((px >> 8) & 0xff);
        b += w[k] * int(px & 0xff);
    }
    return packPixel(r, g, b);
}

#if defined(__SSE2__)
// Two taps at a time: the bytes of two pixels are interleaved, widened to 16 bits and multiplied
// by the weight pair with one madd, which yields the four channel sums.
quint32 filterPixelSse2(const quint32 *p, const int16_t *w, int n)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_set1_epi32(kHalf);
    int k = 0;
    for (; k + 3 < n; k += 4) {
        // Four pixels; 16-bit halves re-paired so each channel of two pixels sits side by side.
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + k));
        const __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
        const __m128i p01 = _mm_unpacklo_epi16(lo, _mm_srli_si128(lo, 8));
        const __m128i p23 = _mm_unpacklo_epi16(hi, _mm_srli_si128(hi, 8));
        qint32 w01, w23;
        // Two adjacent 16-bit weights are read as one 32-bit value and repeated across the
        // register, so every channel pair is multiplied by the same two weights. The order matches
        // p01 and p23, first pixel in the low half.
        std::memcpy(&w01, w + k, 4);
        std::memcpy(&w23, w + k + 2, 4);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(p01, _mm_set1_epi32(w01)));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(p23, _mm_set1_epi32(w23)));
    }
    // Reached only with counts that are not a multiple of four, which happens when the source line
    // is too short for padding.
    for (; k + 1 < n; k += 2) {
        const __m128i pair = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[k])), _mm_cvtsi32_si128(int(p[k + 1])));
        const __m128i weights = _mm_set1_epi32(int(quint32(quint16(w[k])) | (quint32(quint16(w[k + 1])) << 16)));
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi8(pair, zero), weights));
    }
    if (k < n) {
        const __m128i one = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(p[k])), zero), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(one, _mm_set1_epi32(int(quint16(w[k])))));
    }
    // The two saturating packs do the work of clampByte: first to the signed 16-bit range, then to
    // 0..255. Alpha is summed along with the colours but then overwritten as opaque.
    sum = _mm_srai_epi32(sum, kWeightBits);
    sum = _mm_packs_epi32(sum, sum);
    return quint32(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum))) | 0xff000000u;
}
#endif

// Plain views of the pixels, taken once on the calling thread: QImage::scanLine() bumps a
// counter on every call and must not run on several threads at once.
struct SourceRows
{
    const uchar *bits;
    qsizetype stride;
    const uchar *row(int y) const { return bits + y * stride; }
};
struct TargetRows
{
    uchar *bits;
    qsizetype stride;
    int width;
    uchar *row(int y) const { return bits + y * stride; }
};

// Runs rows [0, rows) in blocks on up to eight threads when the work (multiply-adds) is large
// enough to pay for them; every row is computed the same way, so the result does not depend on
// the split.
template <typename Fn>
void forRows(int rows, qint64 work, Fn fn)
{
    // Work below twice this amount stays on the calling thread. Work of 100 million asks for 3
    // threads, given enough cores; 100 rows then split into 0-34, 34-68 and 68-100.
    constexpr qint64 kWorkPerThread = 32'000'000;
    const int hw = int(std::max(1u, std::thread::hardware_concurrency()));
    const int threads = int(std::clamp<qint64>(work / kWorkPerThread, 1, std::min({8, hw, rows})));
    if (threads <= 1) {
        fn(0, rows);
        return;
    }
    std::vector<std::thread> pool;
    pool.reserve(size_t(threads - 1));
    const int block = (rows + threads - 1) / threads;
    for (int t = 1; t < threads; ++t) {
        // The block size is rounded up, so the last ranges may be short or empty: 9 rows on 8
        // threads give blocks of 2, and from the sixth block on both ends are 9.
        const int y0 = std::min(rows, t * block), y1 = std::min(rows, (t + 1) * block);
        try {
            pool.emplace_back(fn, y0, y1);
        } catch (const std::system_error &) {
            fn(y0, y1);   // no thread to be had: this block runs here
        }
    }
    // The calling thread takes the first block itself. The joins below must come before returning,
    // because the callers' lambdas refer to local variables of theirs.
    fn(0, std::min(rows, block));
    for (std::thread &th : pool)
        th.join();
}

// Source and target have the same height here, so row y is made from source row y alone and only
// the width changes.
void horizontalPass(SourceRows src, TargetRows dst, const Contributions &c, int y0, int y1)
{
    const int width = dst.width;
    for (int y = y0; y < y1; ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(src.row(y));
        auto *out = reinterpret_cast<quint32 *>(dst.row(y));
        for (int x = 0; x < width; ++x) {
            const int16_t *w = &c.weights[size_t(x) * c.maxTaps];
#if defined(__SSE2__)
            out[x] = filterPixelSse2(in + c.start[x], w, c.count[x]);
#else
            out[x] = filterPixel(in + c.start[x], w, c.count[x]);
#endif
        }
    }
}

// Mixes whole source rows into one output row, byte by byte and without regard to channels, as all
// bytes of a row share the same weights. Alpha is filtered too and stays 255 when every source
// alpha is 255, because the weights add up to exactly one.
void verticalPass(SourceRows src, TargetRows dst, const Contributions &c, int y0, int y1)
{
    const int bytes = dst.width * 4;
    for (int y = y0; y < y1; ++y) {
        const int16_t *w = &c.weights[size_t(y) * c.maxTaps];
        const int n = c.count[y];
        const uchar *first = src.row(c.start[y]);
        const qsizetype stride = src.stride;
        uchar *out = dst.row(y);
        int i = 0;
#if defined(__SSE2__)
        // Sixteen bytes across all taps in registers; rows are taken two at a time.
        const __m128i zero = _mm_setzero_si128();
        // The bound keeps loads and stores within the row's pixels; the remaining bytes, fewer
        // than 16, go through the scalar loop below with the same rounding.
        for (; i + 16 <= bytes; i += 16) {
            __m128i s0 = _mm_set1_epi32(kHalf), s1 = s0, s2 = s0, s3 = s0;
            int k = 0;
            for (; k < n; k += 2) {
                const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + k * stride + i));
                const __m128i b = k + 1 < n ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(first + (k + 1) * stride + i))
                                            : zero;
                // With an odd number of taps the last row is paired with zeros and a zero weight,
                // so no row beyond the last tap is read.
                const int wb = k + 1 < n ? w[k + 1] : 0;
                const __m128i weights = _mm_set1_epi32(int(quint32(quint16(w[k])) | (quint32(quint16(wb)) << 16)));
                const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);
                s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), weights));
                s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), weights));
                s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), weights));
                s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), weights));
            }
            const __m128i l = _mm_packs_epi32(_mm_srai_epi32(s0, kWeightBits), _mm_srai_epi32(s1, kWeightBits));
            const __m128i h = _mm_packs_epi32(_mm_srai_epi32(s2, kWeightBits), _mm_srai_epi32(s3, kWeightBits));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_packus_epi16(l, h));
        }
#endif
        for (; i < bytes; ++i) {
            int acc = kHalf;
            for (int k = 0; k < n; ++k)
                acc += w[k] * first[k * stride + i];
            out[i] = clampByte(acc >> kWeightBits);
        }
    }
}

} // namespace

// Gives the RGB32 form the pixel loops rely on. A picture already in that format is returned as a
// shared copy, so callers must only read from it. Transparent areas are painted over white; a
// plain conversion would drop the alpha and expose whatever colour lies beneath it.
QImage toWorking(const QImage &picture)
{
    if (picture.isNull() || picture.format() == QImage::Format_RGB32)
        return picture;
    if (!picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage out(picture.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

// Scales each axis on its own and skips an axis whose length stays the same. A picture already of
// the requested size is returned as it is, in its own format; otherwise the result is RGB32. For
// 4000x3000 to 1000x750 the first pass counts 3000 * 1000 * 28 = 84 million operations, enough for
// two threads, and the second 21 million, which stays on one.
QImage resample(const QImage &picture, int width, int height)
{
    if (picture.isNull() || width < 1 || height < 1)
        return {};
    if (width == picture.width() && height == picture.height())
        return picture;
    QImage src = toWorking(picture);
    if (width != src.width()) {
        QImage tmp(width, src.height(), QImage::Format_RGB32);
        if (tmp.isNull())
            return tmp;
        const Contributions c = contributions(src.width(), width);
        const SourceRows in{src.constBits(), src.bytesPerLine()};
        const TargetRows out{tmp.bits(), tmp.bytesPerLine(), width};
        forRows(src.height(), qint64(src.height()) * width * c.maxTaps,
                [&](int y0, int y1) { horizontalPass(in, out, c, y0, y1); });
        // The narrowed picture becomes the source of the vertical pass, which therefore handles
        // only the new width.
        src = std::move(tmp);
    }
    if (height != src.height()) {
        QImage tmp(src.width(), height, QImage::Format_RGB32);
        if (tmp.isNull())
            return tmp;
        const Contributions c = contributions(src.height(), height);
        const SourceRows in{src.constBits(), src.bytesPerLine()};
        const TargetRows out{tmp.bits(), tmp.bytesPerLine(), src.width()};
        forRows(height, qint64(height) * src.width() * c.maxTaps,
                [&](int y0, int y1) { verticalPass(in, out, c, y0, y1); });
        src = std::move(tmp);
    }
    return src;
}

// The rectangle must lie wholly inside the picture, otherwise the result is null. Parts under half
// the area are copied: from 100x100, a 70x70 part (9800 < 10000 after doubling) is copied and a
// 71x71 part shares the pixels. Depths other than 32 are copied too, as the shared view steps 4
// bytes per pixel.
QImage crop(const QImage &picture, const QRect &rect)
{
    if (picture.isNull() || rect.isEmpty() || !picture.rect().contains(rect))
        return {};
    if (rect == picture.rect())
        return picture;
    // A small part is copied, so it does not keep the whole picture alive.
    if (qint64(rect.width()) * rect.height() * 2 < qint64(picture.width()) * picture.height()
        || picture.depth() != 32)
        return picture.copy(rect);
    // This heap-held QImage keeps the pixel data referenced for as long as the view exists; the
    // cleanup function deletes it when the view's data is released. The view keeps the full
    // picture's line stride, so its rows must be stepped by bytesPerLine, not by width * 4.
    auto *keep = new QImage(picture);
    const uchar *origin = keep->constBits() + qsizetype(rect.y()) * keep->bytesPerLine() + rect.x() * 4;
    return QImage(origin, rect.width(), rect.height(), keep->bytesPerLine(), keep->format(),
                  [](void *info) { delete static_cast<QImage *>(info); }, keep);
}

QImage rotateQuarters(const QImage &picture, int quarters)
{
    // Brings negative and large counts into 0..3, since % keeps the sign in C++: -1 becomes 3, one
    // clockwise quarter.
    quarters = ((quarters % 4) + 4) % 4;
    if (picture.isNull() || quarters == 0)
        return picture;
    const QImage src = toWorking(picture);
    if (quarters == 2)
        return src.mirrored(true, true);
    const int w = src.width(), h = src.height();
    QImage out(h, w, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    // Strides are counted in pixels here, not bytes, as the pointers are to 32-bit values.
    const qsizetype sstride = src.bytesPerLine() / 4;
    const auto *in = reinterpret_cast<const quint32 *>(src.constBits());
    const qsizetype dstride = out.bytesPerLine() / 4;
    auto *o = reinterpret_cast<quint32 *>(out.bits());
    constexpr int kTile = 64;
    // Tiles keep both the rows read and the rows written in cache. Counter-clockwise, the
    // top-right corner comes to the top left: out(x, y) = in(w - 1 - y, x); clockwise
    // out(x, y) = in(y, h - 1 - x).
    const int tileRows = (w + kTile - 1) / kTile;
    // Work is shared out in rows of tiles, so b0 and b1 count tiles and not pixels. With w = 100
    // there are two: output rows 0-63 and 64-99. The output has w rows and h columns, hence the
    // swapped limits.
    forRows(tileRows, qint64(w) * h * 4, [&](int b0, int b1) {
        for (int ty = b0 * kTile; ty < std::min(w, b1 * kTile); ty += kTile) {
            const int yEnd = std::min(w, ty + kTile);
            for (int tx = 0; tx < h; tx += kTile) {
                const int xEnd = std::min(h, tx + kTile);
                for (int y = ty; y < yEnd; ++y) {
                    quint32 *row = o + y * dstride;
                    if (quarters == 1) {
                        // An output row is a source column, so reading steps one whole source line
                        // for each x.
                        const quint32 *column = in + (w - 1 - y);
                        for (int x = tx; x < xEnd; ++x)
                            row[x] = column[qsizetype(x) * sstride];
                    } else {
                        const quint32 *column = in + y;
                        for (int x = tx; x < xEnd; ++x)
                            row[x] = column[qsizetype(h - 1 - x) * sstride];
                    }
                }
            }
        }
    });
    return out;
}

// Size of the upright box that holds the turned picture. For 100x50 at 30 degrees the width is
// 86.6 + 25 = 111.6, so 112, and the height 50 + 43.3 = 93.3, so 94.
QSize rotatedSize(const QSize &size, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Tiny slack so that float noise does not add a column.
    const int w = int(std::ceil(size.width() * c + size.height() * s - 1e-6));
    const int h = int(std::ceil(size.width() * s + size.height() * c - 1e-6));
    return {std::max(1, w), std::max(1, h)};
}

// Positive angles turn counter-clockwise, as in rotateQuarters. The result grows to rotatedSize,
// and what the picture doesn't cover is filled with background, made opaque.
QImage rotate(const QImage &picture, double degrees, QRgb background)
{
    if (picture.isNull())
        return picture;
    const double turns = degrees / 90.0;
    // Multiples of 90 degrees are moved without loss instead of being interpolated. fmod brings
    // the count within -3..3 before the cast, so a huge angle can't overflow the int: 450 degrees
    // gives 5 turns, then 1.
    if (std::fabs(turns - std::round(turns)) < 1e-9)
        return rotateQuarters(picture, int(std::lround(std::fmod(std::round(turns), 4.0))));
    const QImage src = toWorking(picture);
    const QSize size = rotatedSize(src.size(), degrees);
    QImage out(size, QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const double a = degrees * M_PI / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const int w = src.width(), h = src.height();
    const double scx = w / 2.0, scy = h / 2.0, dcx = size.width() / 2.0, dcy = size.height() / 2.0;
    const quint32 bg = 0xff000000u | background;
    const auto *in = reinterpret_cast<const quint32 *>(src.constBits());
    const qsizetype stride = src.bytesPerLine() / 4;
    auto fetch = [&](int x, int y) -> quint32 {
        return (x < 0 || y < 0 || x >= w || y >= h) ? bg : in[qsizetype(y) * stride + x];
    };
    constexpr int kFrac = 16;
    constexpr double kScale = 1 << kFrac;
    // Source position (in pixel-centre coordinates shifted by half a pixel) of each output pixel:
    // the output rotated back by the angle.
    const auto stepX = qint64(std::llround(cs * kScale)), stepY = qint64(std::llround(sn * kScale));
    uchar *outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    forRows(size.height(), qint64(size.width()) * size.height() * 8, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            auto *o = reinterpret_cast<quint32 *>(outBits + y * outStride);
            const double dy = y + 0.5 - dcy, dx0 = 0.5 - dcx;
            // Each row computes its start afresh in floating point and then only adds fixed-point
            // steps. Rounding errors can't build up from row to row, and the result doesn't depend
            // on how the rows are split.
            qint64 fx = std::llround((dx0 * cs - dy * sn + scx - 0.5) * kScale);
            qint64 fy = std::llround((dx0 * sn + dy * cs + scy - 0.5) * kScale);
            for (int x = 0; x < size.width(); ++x, fx += stepX, fy += stepY) {
                // The right shift rounds down for negative values as well: -0.25 gives pixel -1
                // with fraction 192/256, measured towards pixel 0.
                const int ix = int(fx >> kFrac), iy = int(fy >> kFrac);
                // Index -1 and the last column or row are let through, because one of their
                // neighbours may be inside. fetch supplies the background for those outside, which
                // blends the picture's edge into it.
                if (ix < -1 || iy < -1 || ix >= w || iy >= h) {
                    o[x] = bg;
                    continue;
                }
                const int ax = int((fx >> (kFrac - 8)) & 0xff), ay = int((fy >> (kFrac - 8)) & 0xff);
                quint32 p00, p10, p01, p11;
                if (ix >= 0 && iy >= 0 && ix + 1 < w && iy + 1 < h) {
                    const quint32 *p = in + qsizetype(iy) * stride + ix;
                    p00 = p[0]; p10 = p[1]; p01 = p[stride]; p11 = p[stride + 1];
                } else {
                    p00 = fetch(ix, iy); p10 = fetch(ix + 1, iy); p01 = fetch(ix, iy + 1); p11 = fetch(ix + 1, iy + 1);
                }
                quint32 result = 0xff000000u;
                for (int shift = 0; shift < 24; shift += 8) {
                    // The four weights add up to 65536, so the rounded result can't exceed 255 and
                    // needs no clamp. With values 100 and 200, ax = 64 and ay = 0, top is 100 *
                    // 192 + 200 * 64 = 32000 and v is 125.
                    const int top = int((p00 >> shift) & 0xff) * (256 - ax) + int((p10 >> shift) & 0xff) * ax;
                    const int bottom = int((p01 >> shift) & 0xff) * (256 - ax) + int((p11 >> shift) & 0xff) * ax;
                    const int v = (top * (256 - ay) + bottom * ay + (1 << 15)) >> 16;
                    result |= quint32(v) << shift;
                }
                o[x] = result;
            }
        }
    });
    return out;
}

QImage mirrored(const QImage &picture) { return picture.isNull() ? picture : picture.mirrored(true, false); }

QImage flipped(const QImage &picture) { return picture.isNull() ? picture : picture.mirrored(false, true); }

// Undoes a stored orientation of 2 to 8; any other value returns the picture unchanged. For 5 and
// 7 the quarter turn must come before the mirroring, as the reverse order would swap the two
// results.
QImage upright(QImage picture, int orientation)
{
    if (picture.isNull())
        return picture;
    // rotateQuarters counts counter-clockwise: -1 is the clockwise quarter of 6, 5 and 7.
    switch (orientation) {
    case 2: return std::move(picture).mirrored(true, false);
    case 3: return std::move(picture).mirrored(true, true);
    case 4: return std::move(picture).mirrored(false, true);
    case 5: return rotateQuarters(picture, -1).mirrored(true, false);
    case 6: return rotateQuarters(picture, -1);
    case 7: return rotateQuarters(picture, -1).mirrored(false, true);
    case 8: return rotateQuarters(picture, 1);
    default: return picture;
    }
}

// The space argument decides whether pixels are converted, not a colour space the picture already
// carries. An invalid space or sRGB itself leaves the pixels alone. In each case a non-null
// picture ends without a colour space attached.
void convertToSrgb(QImage &picture, const QColorSpace &space)
{
    static const QColorSpace srgb(QColorSpace::SRgb);
    if (picture.isNull())
        return;
    if (space.isValid() && space != srgb) {
        picture.setColorSpace(space);
        picture.convertToColorSpace(srgb);
    }
    if (picture.colorSpace().isValid())
        picture.setColorSpace(QColorSpace());
}

// Finds the part left after trimming edge rows and columns that match the colour at seed.
// Tolerance runs from 0 to 1 and applies to each channel separately, so 0.2 allows a difference of
// 51. In a white 10x8 picture with a black 3x2 block at (4, 3), top stops at 3, bottom at 5, left
// at 4 and right at 7. A seed outside the picture gives an empty rectangle.
QRect autoCropRect(const QImage &picture, float tolerance, QPoint seed)
{
    if (picture.isNull() || !picture.rect().contains(seed))
        return {};
    const QImage src = toWorking(picture);
    const int tol = int(std::lround(std::clamp(double(tolerance), 0.0, 1.0) * 255.0));
    const quint32 key = reinterpret_cast<const quint32 *>(src.constScanLine(seed.y()))[seed.x()];
    auto near = [&](quint32 px) {
        for (int shift = 0; shift < 24; shift += 8)
            if (std::abs(int((px >> shift) & 0xff) - int((key >> shift) & 0xff)) > tol)
                return false;
        return true;
    };
    auto rowIsBorder = [&](int y, int x0, int x1) {
        const auto *p = reinterpret_cast<const quint32 *>(src.constScanLine(y));
        for (int x = x0; x < x1; ++x)
            if (!near(p[x]))
                return false;
        return true;
    };
    auto columnIsBorder = [&](int x, int y0, int y1) {
        for (int y = y0; y < y1; ++y)
            if (!near(reinterpret_cast<const quint32 *>(src.constScanLine(y))[x]))
                return false;
        return true;
    };
    int top = 0, bottom = src.height(), left = 0, right = src.width();
    while (top < bottom && rowIsBorder(top, left, right))
        ++top;
    if (top == bottom)
        return src.rect();   // all border: nothing to keep apart from it
    while (bottom - 1 > top && rowIsBorder(bottom - 1, left, right))
        --bottom;
    // Columns are tested only within the rows that remain. Row top is known to hold a pixel unlike
    // the seed colour, so this loop stops before right and the result is never empty.
    while (left < right && columnIsBorder(left, top, bottom))
        ++left;
    while (right - 1 > left && columnIsBorder(right - 1, top, bottom))
        --right;
    return QRect(left, top, right - left, bottom - top);
}

QImage adjust(const QImage &picture, const Levels &levels)
{
    return adjust(picture, levels, QImage());
}

// Builds one 256-entry table per channel and maps every pixel through it. reuse is taken over as
// the output only when it fits; otherwise it is left untouched and a new image is allocated.
// Identity levels return the picture itself without using reuse.
QImage adjust(const QImage &picture, const Levels &levels, QImage &&reuse)
{
    if (picture.isNull() || levels.isIdentity())
        return picture;
    const int balance[3] = {levels.red, levels.green, levels.blue};
    const double c = std::clamp(levels.contrast, -100, 100) * 2.55;
    // The factor is 1 at contrast 0, 0 at -100, where everything becomes mid-grey 128, and 129.5
    // at 100. Clamping contrast to 100 keeps the divisor 259 - c at 4 or more.
    const double factor = (259.0 * (c + 255.0)) / (255.0 * (259.0 - c));
    const int shift = int(std::lround(std::clamp(levels.brightness, -100, 100) * 2.55));
    uchar table[3][256];
    for (int ch = 0; ch < 3; ++ch) {
        const int add = int(std::lround(std::clamp(balance[ch], -100, 100) * 2.55));
        for (int v = 0; v < 256; ++v) {
            // The order is balance, contrast, brightness, with clamping in between, so detail cut
            // off by one step is not brought back by the next. With contrast 20 the factor is
            // about 1.49: 148 becomes 158, and brightness 20 then adds 51 to give 209.
            double x = std::clamp(v + add, 0, 255);
            if (levels.contrast)
                x = std::clamp((x - 128.0) * factor + 128.0, 0.0, 255.0);
            table[ch][v] = clampByte(int(std::lround(x)) + shift);
        }
    }
    const QImage src = toWorking(picture);
    // Writing into a shared picture would detach it (a copy) or change its other holders.
    const bool reusable = !reuse.isNull() && reuse.isDetached() && reuse.size() == src.size()
        && reuse.format() == QImage::Format_RGB32 && reuse.constBits() != src.constBits();
    QImage out = reusable ? std::move(reuse) : QImage(src.size(), QImage::Format_RGB32);
    if (out.isNull())
        return out;
    const SourceRows in{src.constBits(), src.bytesPerLine()};
    const TargetRows dst{out.bits(), out.bytesPerLine(), out.width()};
    forRows(src.height(), qint64(src.width()) * src.height() * 4, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(in.row(y));
            auto *p = reinterpret_cast<quint32 *>(dst.row(y));
            for (int x = 0; x < dst.width; ++x) {
                const quint32 px = line[x];
                p[x] = 0xff000000u | (quint32(table[0][(px >> 16) & 0xff]) << 16)
                       | (quint32(table[1][(px >> 8) & 0xff]) << 8) | table[2][px & 0xff];
            }
        }
    });
    return out;
}

} // namespace PixelOps
