/*
 * Keeps the full-resolution size of a reduced picture as two dynamic properties on its control and
 * maps rectangles between the two scales. record writes the pair, and size decides whether it
 * still applies. The edits change the stored buffer first and record the new logical size only on
 * success, since the changed buffer may no longer match the old record.
 */
#include "app/engine/LogicalPicture.h"

#include "platform/imaging/ImagingCtl.h"

#include <QVariant>

#include <cmath>

namespace LogicalPicture {

namespace {
constexpr const char *kLogical = "pelmoraLogicalSize";
constexpr const char *kStored = "pelmoraStoredSize";

QSize stored(const ImagingCtl &ctl) { return {ctl.IWidth(), ctl.IHeight()}; }

void record(ImagingCtl &ctl, const QSize &logical)
{
    const QSize s = stored(ctl);
    // An empty logical size, or one equal to the buffer, clears both properties, so a reduced
    // control never has a zero stored size.
    const bool own = logical.isValid() && !logical.isEmpty() && logical != s && !s.isEmpty();
    ctl.setProperty(kLogical, own ? QVariant(logical) : QVariant());
    ctl.setProperty(kStored, own ? QVariant(s) : QVariant());
}

int mapped(int v, int storedLen, int logicalLen)
{
    return logicalLen > 0 ? int(std::lround(double(v) * storedLen / logicalLen)) : v;
}
} // namespace

QSize size(const ImagingCtl &ctl)
{
    const QSize s = stored(ctl);
    const QVariant l = ctl.property(kLogical);
    // The record counts only while the buffer still has the size it was made for; otherwise the
    // picture stands for itself.
    if (l.isValid() && ctl.property(kStored).toSize() == s)
        return l.toSize();
    return s;
}

void setLogicalSize(ImagingCtl &ctl, const QSize &logical) { record(ctl, logical); }

bool isReduced(const ImagingCtl &ctl) { return size(ctl) != stored(ctl); }

void copy(const ImagingCtl &from, ImagingCtl &to)
{
    const QSize logical = size(from);
    to.setPicture(from.Picture());
    record(to, logical);
}

void setPicture(ImagingCtl &ctl, const QImage &picture, const QSize &logical)
{
    ctl.setPicture(picture);
    record(ctl, logical);
}

QRect toStored(const ImagingCtl &ctl, const QRect &r) { return toStored(stored(ctl), size(ctl), r); }

QRect storedCrop(const QSize &s, const QSize &l, const QRect &r)
{
    return toStored(s, l, r).intersected(QRect(QPoint(0, 0), s));
}

QRect toStored(const QSize &s, const QSize &l, const QRect &r)
{
    if (s == l)
        return r;
    // Both edges are mapped and the width is taken between them, so neighbouring rectangles share
    // an edge. From 4000 to 1000 wide, left 10 and width 101 give edges 2.5 and 27.75, rounded to
    // 3 and 28: width 25.
    const int x0 = mapped(r.left(), s.width(), l.width());
    const int y0 = mapped(r.top(), s.height(), l.height());
    const int x1 = mapped(r.left() + r.width(), s.width(), l.width());
    const int y1 = mapped(r.top() + r.height(), s.height(), l.height());
    return QRect(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
}

bool crop(ImagingCtl &ctl, int left, int top, int width, int height, const QImage *made)
{
    const auto cut = [&](const QRect &r) {
        return made ? ctl.Crop(r.left(), r.top(), r.width(), r.height(), *made)
                    : ctl.Crop(r.left(), r.top(), r.width(), r.height());
    };
    if (!isReduced(ctl))
        return cut(QRect(left, top, width, height));
    const QSize l = size(ctl);
    // Outside the full-resolution picture is the same failure as on a full-size buffer.
    if (width < 1 || height < 1 || left < 0 || top < 0 || left + width > l.width() || top + height > l.height())
        return ctl.Crop(left, top, width, height);   // fails: outside the stored buffer too
    const bool ok = cut(storedCrop(stored(ctl), l, QRect(left, top, width, height)));
    if (ok)
        record(ctl, QSize(width, height));
    return ok;
}

bool resample(ImagingCtl &ctl, int width, int height, const QImage *made)
{
    const bool ok = made ? ctl.Resample(width, height, *made) : ctl.Resample(width, height);
    // Clearing matters even when the new buffer happens to have the recorded size, where size
    // would still accept the old record.
    if (ok)
        record(ctl, {});
    return ok;
}

bool rotate(ImagingCtl &ctl, double degrees, const QImage *made)
{
    const QSize l = size(ctl);
    const bool reduced = isReduced(ctl);
    const bool ok = made ? ctl.Rotate(degrees, *made) : ctl.Rotate(degrees);
    if (ok && reduced) {
        // Odd quarter turns swap the sides: 270 gives 3 % 2 = 1, 180 gives 0, and -90 gives -1,
        // which also counts as true.
        const int q = int(std::lround(degrees / 90.0)) % 2;
        record(ctl, q ? l.transposed() : l);
    }
    return ok;
}

bool autoCrop(ImagingCtl &ctl, float tolerance, int seedX, int seedY)
{
    if (!isReduced(ctl))
        return ctl.AutoCrop(tolerance, seedX, seedY);
    const QSize s = stored(ctl), l = size(ctl);
    const double fx = double(l.width()) / s.width(), fy = double(l.height()) / s.height();
    // Rounding can land one past the end: 3999 of 4000 maps to 999.75, rounded to 1000, and is
    // clamped to 999 in a buffer 1000 wide.
    const int sx = std::min(s.width() - 1, mapped(seedX, s.width(), l.width()));
    const int sy = std::min(s.height() - 1, mapped(seedY, s.height(), l.height()));
    const bool ok = ctl.AutoCrop(tolerance, sx, sy);
    if (ok)
        record(ctl, QSize(std::min(l.width(), int(std::lround(ctl.IWidth() * fx))),
                          std::min(l.height(), int(std::lround(ctl.IHeight() * fy)))));
    return ok;
}

} // namespace LogicalPicture
