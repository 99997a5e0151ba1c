#include "platform/imaging/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <QPainter>

namespace PixelOps {
namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
constexpr int kHalf = 1 << (kWeightBits - 1);

inline uchar clampByte(int v) { return uchar(v < 0 ? 0 : (v > 255 ? 255 : v)); }

double lanczos3(double x)
{
    x = std::fabs(x);
    if (x < 1e-9)
        return 1.0;
    if (x >= 3.0)
        return 0.0;
    const double px = M_PI * x;
    return 3.0 * std::sin(px) * std::sin(px / 3.0) / (px * px);
}

// For each output position: the first source index, the number of taps and their fixed-point
// weights (summing to exactly kOne, so flat areas stay flat).
struct Contributions
{
    std::vector<int> start;
    std::vector<int> count;
    std::vector<int16_t> weights;   // output position * maxTaps + tap
    int maxTaps = 0;
};

Contributions contributions(int srcLen, int dstLen)
{
    Contributions c;
    const double scale = double(dstLen) / srcLen;
    const double stretch = scale < 1.0 ? 1.0 / scale : 1.0;
    const double support = 3.0 * stretch;
    c.maxTaps = int(std::ceil(support)) * 2 + 1;
    c.start.resize(dstLen);
    c.count.resize(dstLen);
    c.weights.assign(size_t(dstLen) * c.maxTaps, 0);
    std::vector<double> w(c.maxTaps);
    for (int i = 0; i < dstLen; ++i) {
        const double center = (i + 0.5) / scale;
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
        out[biggest] = int16_t(out[biggest] + (kOne - total));
        c.start[i] = lo;
        c.count[i] = hi - lo;
    }
    return c;
}

void horizontalPass(const QImage &src, QImage &dst, const Contributions &c)
{
    const int width = dst.width();
    for (int y = 0; y < src.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(src.constScanLine(y));
        auto *out = reinterpret_cast<quint32 *>(dst.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int16_t *w = &c.weights[size_t(x) * c.maxTaps];
            const quint32 *p = in + c.start[x];
            int r = kHalf, g = kHalf, b = kHalf;
            for (int k = 0, n = c.count[x]; k < n; ++k) {
                const quint32 px = p[k];
                r += w[k] * int((px >> 16) & 0xff);
                g += w[k] * int((px >> 8) & 0xff);
                b += w[k] * int(px & 0xff);
            }
            out[x] = 0xff000000u | (quint32(clampByte(r >> kWeightBits)) << 16)
                     | (quint32(clampByte(g >> kWeightBits)) << 8) | clampByte(b >> kWeightBits);
        }
    }
}

void verticalPass(const QImage &src, QImage &dst, const Contributions &c)
{
    const int bytes = dst.width() * 4;
    std::vector<int32_t> acc(static_cast<size_t>(bytes));
    for (int y = 0; y < dst.height(); ++y) {
        std::fill(acc.begin(), acc.end(), kHalf);
        const int16_t *w = &c.weights[size_t(y) * c.maxTaps];
        for (int k = 0, n = c.count[y]; k < n; ++k) {
            const uchar *row = src.constScanLine(c.start[y] + k);
            const int32_t wk = w[k];
            int32_t *a = acc.data();
            for (int i = 0; i < bytes; ++i)
                a[i] += wk * row[i];
        }
        uchar *out = dst.scanLine(y);
        for (int i = 0; i < bytes; ++i)
            out[i] = clampByte(acc[i] >> kWeightBits);
    }
}

} // namespace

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
        horizontalPass(src, tmp, contributions(src.width(), width));
        src = std::move(tmp);
    }
    if (height != src.height()) {
        QImage tmp(src.width(), height, QImage::Format_RGB32);
        if (tmp.isNull())
            return tmp;
        verticalPass(src, tmp, contributions(src.height(), height));
        src = std::move(tmp);
    }
    return src;
}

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
    auto *keep = new QImage(picture);
    const uchar *origin = keep->constBits() + qsizetype(rect.y()) * keep->bytesPerLine() + rect.x() * 4;
    return QImage(origin, rect.width(), rect.height(), keep->bytesPerLine(), keep->format(),
                  [](void *info) { delete static_cast<QImage *>(info); }, keep);
}

QImage rotateQuarters(const QImage &picture, int quarters)
{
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
    const qsizetype sstride = src.bytesPerLine() / 4;
    const auto *in = reinterpret_cast<const quint32 *>(src.constBits());
    const qsizetype dstride = out.bytesPerLine() / 4;
    auto *o = reinterpret_cast<quint32 *>(out.bits());
    constexpr int kTile = 64;
    // Counter-clockwise: the top-right corner comes to the top left.
    for (int ty = 0; ty < w; ty += kTile)
        for (int tx = 0; tx < h; tx += kTile)
            for (int y = ty; y < std::min(w, ty + kTile); ++y)
                for (int x = tx; x < std::min(h, tx + kTile); ++x)
                    o[y * dstride + x] = quarters == 1 ? in[qsizetype(x) * sstride + (w - 1 - y)]
                                                       : in[qsizetype(h - 1 - x) * sstride + y];
    return out;
}

QSize rotatedSize(const QSize &size, double degrees)
{
    const double a = degrees * M_PI / 180.0;
    const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
    // Tiny slack so that float noise does not add a column.
    const int w = int(std::ceil(size.width() * c + size.height() * s - 1e-6));
    const int h = int(std::ceil(size.width() * s + size.height() * c - 1e-6));
    return {std::max(1, w), std::max(1, h)};
}

QImage rotate(const QImage &picture, double degrees, QRgb background)
{
    if (picture.isNull())
        return picture;
    const double turns = degrees / 90.0;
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
    for (int y = 0; y < size.height(); ++y) {
        auto *o = reinterpret_cast<quint32 *>(out.scanLine(y));
        const double dy = y + 0.5 - dcy, dx0 = 0.5 - dcx;
        qint64 fx = std::llround((dx0 * cs - dy * sn + scx - 0.5) * kScale);
        qint64 fy = std::llround((dx0 * sn + dy * cs + scy - 0.5) * kScale);
        for (int x = 0; x < size.width(); ++x, fx += stepX, fy += stepY) {
            const int ix = int(fx >> kFrac), iy = int(fy >> kFrac);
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
                const int top = int((p00 >> shift) & 0xff) * (256 - ax) + int((p10 >> shift) & 0xff) * ax;
                const int bottom = int((p01 >> shift) & 0xff) * (256 - ax) + int((p11 >> shift) & 0xff) * ax;
                const int v = (top * (256 - ay) + bottom * ay + (1 << 15)) >> 16;
                result |= quint32(v) << shift;
            }
            o[x] = result;
        }
    }
    return out;
}

QImage mirrored(const QImage &picture) { return picture.isNull() ? picture : picture.mirrored(true, false); }

QImage flipped(const QImage &picture) { return picture.isNull() ? picture : picture.mirrored(false, true); }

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
    while (left < right && columnIsBorder(left, top, bottom))
        ++left;
    while (right - 1 > left && columnIsBorder(right - 1, top, bottom))
        --right;
    return QRect(left, top, right - left, bottom - top);
}

QImage adjust(const QImage &picture, const Levels &levels)
{
    if (picture.isNull() || levels.isIdentity())
        return picture;
    const int balance[3] = {levels.red, levels.green, levels.blue};
    const double c = std::clamp(levels.contrast, -100, 100) * 2.55;
    const double factor = (259.0 * (c + 255.0)) / (255.0 * (259.0 - c));
    const int shift = int(std::lround(std::clamp(levels.brightness, -100, 100) * 2.55));
    uchar table[3][256];
    for (int ch = 0; ch < 3; ++ch) {
        const int add = int(std::lround(std::clamp(balance[ch], -100, 100) * 2.55));
        for (int v = 0; v < 256; ++v) {
            double x = std::clamp(v + add, 0, 255);
            if (levels.contrast)
                x = std::clamp((x - 128.0) * factor + 128.0, 0.0, 255.0);
            table[ch][v] = clampByte(int(std::lround(x)) + shift);
        }
    }
    QImage out = toWorking(picture);   // written below, so a shared picture detaches here
    if (out.isNull())
        return out;
    for (int y = 0; y < out.height(); ++y) {
        auto *p = reinterpret_cast<quint32 *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            const quint32 px = p[x];
            p[x] = 0xff000000u | (quint32(table[0][(px >> 16) & 0xff]) << 16)
                   | (quint32(table[1][(px >> 8) & 0xff]) << 8) | table[2][px & 0xff];
        }
    }
    return out;
}

} // namespace PixelOps
