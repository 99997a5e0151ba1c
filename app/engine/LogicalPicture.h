#pragma once
#include <QImage>
#include <QRect>
#include <QSize>

class ImagingCtl;

// The logical size of a working control's picture. After a reduced build the control holds a picture
// decoded at 1/2^n, while the engine's geometry (margins, manual sizes, the recorded input size)
// stays in full-resolution pixels. These functions answer and take full-resolution pixels and map
// them onto the stored buffer; a resample gives the size it asks for, so after the final resample
// logical and stored size agree. A picture that reached the control another way (its stored size no
// longer the one recorded) has no logical size of its own: its stored size is its logical size.
namespace LogicalPicture {

QSize size(const ImagingCtl &ctl);
inline int width(const ImagingCtl &ctl) { return size(ctl).width(); }
inline int height(const ImagingCtl &ctl) { return size(ctl).height(); }
// The control's picture stands for a picture of logical (its stored one when empty).
void setLogicalSize(ImagingCtl &ctl, const QSize &logical);
// true when the stored picture is smaller than its logical size.
bool isReduced(const ImagingCtl &ctl);

// The picture and its logical size to another control (shared pixels, no copy).
void copy(const ImagingCtl &from, ImagingCtl &to);
void setPicture(ImagingCtl &ctl, const QImage &picture, const QSize &logical = {});

// ImagingCtl's edits with full-resolution arguments; each returns the control's success and leaves
// its LastError.
// made: what the same edit gave this very picture elsewhere (a worker ahead), taken instead of
// editing again.
bool crop(ImagingCtl &ctl, int left, int top, int width, int height, const QImage *made = nullptr);
bool resample(ImagingCtl &ctl, int width, int height, const QImage *made = nullptr);
bool rotate(ImagingCtl &ctl, double degrees, const QImage *made = nullptr);
bool autoCrop(ImagingCtl &ctl, float tolerance, int seedX, int seedY);
// The stored-pixel rectangle of a full-resolution one.
QRect toStored(const ImagingCtl &ctl, const QRect &logical);
// The same for a picture of the stored size standing for one of the logical size.
QRect toStored(const QSize &stored, const QSize &logical, const QRect &r);
// The buffer rectangle a crop of the full-resolution rectangle cuts from a reduced picture (one
// that lies inside the logical picture).
QRect storedCrop(const QSize &stored, const QSize &logical, const QRect &r);

} // namespace LogicalPicture
