/*
 * Holds one working picture and sends every change to it through replacePicture, or through
 * pictureEdited when the summed rotation must survive. Loads, edits and saves to memory build
 * their result apart and commit it only on success; succeed and fail record the outcome. The pixel
 * and file work is left to PixelOps and PictureCodec. Painting draws the picture at the current
 * zoom and may keep a shrunken copy, renewed when the picture or the shown size changes. Printing
 * scales the same picture to device pixels, and mouse events leave as signals in twips.
 */
#include "platform/imaging/ImagingCtl.h"

#include <algorithm>
#include <cmath>

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintDevice>

#include "platform/MouseCodes.h"
#include "platform/Twips.h"
#include "platform/imaging/PictureCodec.h"
#include "platform/imaging/PixelOps.h"

struct ImagingCtl::Private
{
    QImage picture;
    qint16 lastError = ImxError::Ok;
    int saveSystemError = 0;

    QString fileName;
    // Applies to one load only: both load functions take it and set it back to 0.
    int loadReduction = 0;
    qint64 budget = ImxError::DefaultBudget;
    PictureCodec::FileInfo info;

    QString saveFileName;
    int saveType = PictureCodec::SaveJpeg;
    bool toMemory = false;
    int lumFactor = 0;
    int chromFactor = 0;
    int subSampling = 2;
    bool progressive = false;
    // Replaced only by a successful save to memory, so a failed one leaves the earlier block
    // readable.
    QByteArray memory;

    double rotation = 0.0;

    int displayMode = ActualSize;
    int cropX = 0;
    int cropY = 0;
    float zoom = 1.0f;
    QColor backColor = Qt::white;
    int pointer = PointerDefault;
    QCursor icon;
    int quality = 10;
    bool autoRepaint = true;

    // The picture resampled for the view, so that a shrunken view is drawn without aliasing.
    QImage viewImage;
    // The cacheKey of the picture viewImage was made from; with viewSize it tells whether the copy
    // still fits.
    qint64 viewKey = 0;
    QSize viewSize;

    int printLeft = 0, printTop = 0, printWidth = 0, printHeight = 0;
    bool banding = false;
};

ImagingCtl::ImagingCtl(QWidget *parent) : QWidget(parent), d(std::make_unique<Private>())
{
    // Qt does not erase the widget before painting, so paintEvent must fill the whole rectangle
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves without a button pressed are reported too: callers choose the pointer from them.
    setMouseTracking(true);
}

// Defined here because unique_ptr can delete Private only where that type is complete.
ImagingCtl::~ImagingCtl() = default;

bool ImagingCtl::fail(qint16 code)
{
    // Gives back false so that an operation can record its error and leave in one statement.
    d->lastError = code;
    return false;
}

bool ImagingCtl::succeed()
{
    d->lastError = ImxError::Ok;
    return true;
}

void ImagingCtl::replacePicture(const QImage &picture)
{
    // The common end of loads, assignments and edits. It treats the picture as newly arrived, so
    // the rotation starts again at 0 and the shrunken view copy is dropped.
    d->picture = picture;
    d->rotation = 0.0;
    d->viewImage = QImage();
    // Keeps the pan offset on an existing pixel: an offset of 500 becomes 299 when the new picture
    // is 300 wide, and 0 when there is no picture.
    d->cropX = std::clamp(d->cropX, 0, std::max(0, picture.width() - 1));
    d->cropY = std::clamp(d->cropY, 0, std::max(0, picture.height() - 1));
    // Switching repaints off holds back only the update; PictureChanged is still emitted.
    if (d->autoRepaint)
        update();
    Q_EMIT PictureChanged();
}

void ImagingCtl::pictureEdited(const QImage &picture)
{
    // replacePicture sets the rotation to 0, so the sum is taken before the call and put back
    // after it.
    const double rotation = d->rotation;
    replacePicture(picture);
    d->rotation = rotation;
}

// ---- picture ----

int ImagingCtl::IWidth() const { return d->picture.width(); }
int ImagingCtl::IHeight() const { return d->picture.height(); }
bool ImagingCtl::HasPicture() const { return !d->picture.isNull(); }
QImage ImagingCtl::Picture() const { return d->picture; }
qint16 ImagingCtl::LastError() const { return d->lastError; }

void ImagingCtl::setPicture(const QImage &picture)
{
    // A null result from a non-null picture means the conversion failed. That is tested before
    // anything is cleared, so the current picture, its name and its facts stay.
    QImage working = PixelOps::toWorking(picture);
    if (!picture.isNull() && working.isNull()) {
        fail(ImxError::TooLarge);
        return;
    }
    d->fileName.clear();
    d->info = PictureCodec::FileInfo();
    // An assigned picture has no file behind it, so its depth and stored size are filled in here;
    // with a null picture the facts stay at their defaults.
    if (!working.isNull()) {
        d->info.colorDepth = 24;
        d->info.storedSize = working.size();
    }
    replacePicture(working);
    succeed();
}

// Takes the ordinary path with a null image, so the file name and facts are cleared and
// PictureChanged is emitted as for any other assignment.
void ImagingCtl::ReleasePicture() { setPicture(QImage()); }

// ---- loading ----

bool ImagingCtl::LoadFile(const QString &path)
{
    // The reduction is taken and cleared before decoding, so a failed load uses it up as well and
    // the following load runs at full size.
    const int reduction = d->loadReduction;
    d->loadReduction = 0;
    // Decoding fills these locals; a failure returns before the control's picture, facts or name
    // are touched.
    QImage picture;
    PictureCodec::FileInfo info;
    // The first picture of a multi-picture file.
    if (const qint16 code = PictureCodec::loadFile(path, reduction, 0, picture, info, d->budget))
        return fail(code);
    // Facts and name are set before replacePicture, because it emits PictureChanged and a listener
    // may read them at once.
    d->info = info;
    d->fileName = path;
    replacePicture(picture);
    return succeed();
}

QString ImagingCtl::FileName() const { return d->fileName; }

bool ImagingCtl::LoadFromMemory(const QByteArray &block)
{
    const int reduction = d->loadReduction;
    d->loadReduction = 0;
    QImage picture;
    PictureCodec::FileInfo info;
    if (const qint16 code = PictureCodec::loadData(block, reduction, 0, picture, info, d->budget))
        return fail(code);
    d->info = info;
    // A memory block has no path, so the name of an earlier file must not remain.
    d->fileName.clear();
    replacePicture(picture);
    return succeed();
}

int ImagingCtl::LoadReduction() const { return d->loadReduction; }

void ImagingCtl::setLoadReduction(int reduction)
{
    // Values out of range are refused, not clamped, and a reduction set earlier stays pending.
    if (reduction < 0 || reduction > 3) {
        fail(ImxError::InvalidArgument);
        return;
    }
    d->loadReduction = reduction;
    succeed();
}

qint64 ImagingCtl::DecodeBudget() const { return d->budget; }

void ImagingCtl::setDecodeBudget(qint64 bytes)
{
    if (bytes > 0)
        d->budget = bytes;
}

int ImagingCtl::ColorDepth() const { return d->info.colorDepth; }
int ImagingCtl::PictureFormat() const { return d->info.format; }
qint64 ImagingCtl::FileSize() const { return d->info.fileSize; }
// A default QSize is -1 by -1; the lower bound turns that into 0.
int ImagingCtl::StoredWidth() const { return std::max(0, d->info.storedSize.width()); }
int ImagingCtl::StoredHeight() const { return std::max(0, d->info.storedSize.height()); }

// ---- saving ----

void ImagingCtl::setSaveFileName(const QString &path) { d->saveFileName = path; }
int ImagingCtl::SaveFileType() const { return d->saveType; }
void ImagingCtl::setSaveFileType(int type) { d->saveType = type; }
bool ImagingCtl::SaveToMemory() const { return d->toMemory; }
void ImagingCtl::setSaveToMemory(bool v) { d->toMemory = v; }
int ImagingCtl::LumFactor() const { return d->lumFactor; }
void ImagingCtl::setLumFactor(int factor) { d->lumFactor = std::clamp(factor, 0, 255); }

void ImagingCtl::setLumFactor(qint16 &factor)
{
    // The cast selects the int overload. Passing factor itself would bind to this reference form
    // again and recurse without end.
    setLumFactor(int(factor));
    // The caller sees the value in use: 300 comes back as 255, -5 as 0.
    factor = qint16(d->lumFactor);
}

int ImagingCtl::ChromFactor() const { return d->chromFactor; }
void ImagingCtl::setChromFactor(int factor) { d->chromFactor = std::clamp(factor, 0, 255); }

void ImagingCtl::setChromFactor(qint16 &factor)
{
    // As in setLumFactor, the cast keeps this call from selecting the reference form again.
    setChromFactor(int(factor));
    factor = qint16(d->chromFactor);
}

int ImagingCtl::SubSampling() const { return d->subSampling; }
void ImagingCtl::setSubSampling(int v) { d->subSampling = std::clamp(v, 0, 2); }
bool ImagingCtl::Progressive() const { return d->progressive; }
void ImagingCtl::setProgressive(bool v) { d->progressive = v; }

bool ImagingCtl::Save()
{
    // Cleared before the first check, so that a save refused for lack of a picture does not show
    // the errno of an earlier one.
    d->saveSystemError = 0;
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    JpegCodec::EncodeParams params;
    params.lumFactor = d->lumFactor;
    params.chromFactor = d->chromFactor;
    params.subSampling = d->subSampling;
    params.progressive = d->progressive;
    if (d->toMemory) {
        // Encoding goes to a local block, which becomes the control's memory only after success.
        QByteArray block;
        if (const qint16 code = PictureCodec::encode(d->picture, d->saveType, params, block))
            return fail(code);
        d->memory = std::move(block);
        return succeed();
    }
    if (const qint16 code = PictureCodec::saveFile(d->picture, d->saveFileName, d->saveType, params,
                                                   &d->saveSystemError))
        return fail(code);
    return succeed();
}

int ImagingCtl::SaveSystemError() const { return d->saveSystemError; }

bool ImagingCtl::SaveAndReload()
{
    d->saveSystemError = 0;
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    // The one-pass route covers only JPEG to memory at full size. A pending reduction needs
    // LoadFromMemory, which applies it and resets it; && skips the load when the save failed.
    if (!d->toMemory || d->saveType != PictureCodec::SaveJpeg || d->loadReduction != 0)
        return Save() && LoadFromMemory(MemoryHandle());
    JpegCodec::EncodeParams params;
    params.lumFactor = d->lumFactor;
    params.chromFactor = d->chromFactor;
    params.subSampling = d->subSampling;
    params.progressive = d->progressive;
    // Block, picture and facts are committed together after the call succeeds; on failure the
    // previous memory block and picture both remain.
    QByteArray block;
    QImage picture;
    PictureCodec::FileInfo info;
    if (const qint16 code = PictureCodec::encodeAndLoad(d->picture, d->saveType, params, block, picture, info, d->budget))
        return fail(code);
    d->memory = std::move(block);
    d->info = info;
    d->fileName.clear();
    replacePicture(picture);
    return succeed();
}

// QByteArray shares its data by reference count, so a block handed out here stays valid after
// FreeMemory or a later save.
QByteArray ImagingCtl::MemoryHandle() const { return d->memory; }
qint64 ImagingCtl::MemorySize() const { return d->memory.size(); }
void ImagingCtl::FreeMemory() { d->memory = QByteArray(); }

// ---- edits ----

bool ImagingCtl::Crop(int left, int top, int width, int height)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    const QRect rect(left, top, width, height);
    // The sides are tested apart from the containment. In a picture 100 wide, left 90 with width
    // 10 passes, as its last column is 99; width 11 gives CantCrop.
    if (width < 1 || height < 1 || !d->picture.rect().contains(rect))
        return fail(ImxError::CantCrop);
    const QImage cropped = PixelOps::crop(d->picture, rect);
    if (cropped.isNull())
        return fail(ImxError::TooLarge);
    // Cropping to the full rectangle succeeds but changes nothing, so no PictureChanged is
    // emitted.
    if (rect != d->picture.rect())
        pictureEdited(cropped);
    return succeed();
}

bool ImagingCtl::Crop(int left, int top, int width, int height, const QImage &made)
{
    const QRect rect(left, top, width, height);
    // Whatever does not fit goes to the plain Crop, which sets the proper error or does the work
    // itself. Only the size of made can be checked; that its pixels are right is up to the caller.
    if (!HasPicture() || width < 1 || height < 1 || !d->picture.rect().contains(rect) || rect == d->picture.rect()
        || made.size() != rect.size())
        return Crop(left, top, width, height);
    pictureEdited(made);
    return succeed();
}

bool ImagingCtl::Resample(int width, int height)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    if (width < 1 || height < 1 || width > ImxError::MaxSide || height > ImxError::MaxSide)
        return fail(ImxError::InvalidArgument);
    // An unchanged size is a success without new pixels and without PictureChanged.
    if (width == IWidth() && height == IHeight())
        return succeed();
    const QImage scaled = PixelOps::resample(d->picture, width, height);
    if (scaled.isNull())
        return fail(ImxError::TooLarge);
    pictureEdited(scaled);
    return succeed();
}

bool ImagingCtl::Resample(int width, int height, const QImage &made)
{
    if (!HasPicture() || made.size() != QSize(width, height) || (width == IWidth() && height == IHeight()))
        return Resample(width, height);
    pictureEdited(made);
    return succeed();
}

bool ImagingCtl::Rotate(double degrees)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    if (!std::isfinite(degrees))
        return fail(ImxError::InvalidArgument);
    // fmod keeps the sign: -450 becomes -90, and 720 becomes 0, which leaves the picture alone.
    const double turn = std::fmod(degrees, 360.0);
    if (turn == 0.0)
        return succeed();
    // The size of the rotated bounding box is worked out first, so an oversized result is refused
    // before any pixels are made.
    const QSize size = PixelOps::rotatedSize(d->picture.size(), turn);
    if (size.width() > ImxError::MaxSide || size.height() > ImxError::MaxSide)
        return fail(ImxError::TooLarge);
    const QImage rotated = PixelOps::rotate(d->picture, turn, d->backColor.rgb());
    if (rotated.isNull())
        return fail(ImxError::TooLarge);
    // Adding 360 keeps the sum positive, since turn lies between -360 and 360: from 0 a turn of
    // -90 gives 270, and from 270 a turn of 180 gives 90.
    const double angle = std::fmod(d->rotation + turn + 360.0, 360.0);
    pictureEdited(rotated);
    // Must follow pictureEdited, which puts the old sum back.
    d->rotation = angle;
    return succeed();
}

bool ImagingCtl::Rotate(double degrees, const QImage &made)
{
    // The size is compared with what this angle would produce; on a mismatch, or for an angle that
    // is not finite or a full turn, the plain Rotate decides the outcome.
    if (!HasPicture() || !std::isfinite(degrees) || std::fmod(degrees, 360.0) == 0.0
        || made.size() != PixelOps::rotatedSize(d->picture.size(), std::fmod(degrees, 360.0)))
        return Rotate(degrees);
    const double angle = std::fmod(d->rotation + std::fmod(degrees, 360.0) + 360.0, 360.0);
    pictureEdited(made);
    d->rotation = angle;
    return succeed();
}

double ImagingCtl::RotationAngle() const { return d->rotation; }

bool ImagingCtl::Mirror()
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    pictureEdited(PixelOps::mirrored(d->picture));
    return succeed();
}

bool ImagingCtl::Flip()
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    pictureEdited(PixelOps::flipped(d->picture));
    return succeed();
}

bool ImagingCtl::Mirror(const QImage &made)
{
    // A null made has size 0 by 0, which never equals that of a held picture, so it too leads to
    // the plain Mirror.
    if (!HasPicture() || made.size() != d->picture.size())
        return Mirror();
    pictureEdited(made);
    return succeed();
}

bool ImagingCtl::Flip(const QImage &made)
{
    if (!HasPicture() || made.size() != d->picture.size())
        return Flip();
    pictureEdited(made);
    return succeed();
}

bool ImagingCtl::AutoCrop(float tolerance, int seedX, int seedY)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    if (!d->picture.rect().contains(seedX, seedY) || !std::isfinite(tolerance))
        return fail(ImxError::InvalidArgument);
    // The trimming is an ordinary crop: an empty rectangle would give CantCrop, and one covering
    // the whole picture changes nothing.
    const QRect keep = PixelOps::autoCropRect(d->picture, tolerance, QPoint(seedX, seedY));
    return Crop(keep.x(), keep.y(), keep.width(), keep.height());
}

bool ImagingCtl::applyLevels(const PixelOps::Levels &levels)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    // All five levels are checked before any pixel is touched, so one bad value refuses the whole
    // adjustment.
    for (int level : {levels.red, levels.green, levels.blue, levels.contrast, levels.brightness})
        if (level < -100 || level > 100)
            return fail(ImxError::InvalidArgument);
    // Levels that change nothing count as success, without a new picture or PictureChanged.
    if (!levels.isIdentity())
        pictureEdited(PixelOps::adjust(d->picture, levels));
    return succeed();
}

bool ImagingCtl::ColorBalance(int, int red, int green, int blue)
{
    PixelOps::Levels levels;
    levels.red = red;
    levels.green = green;
    levels.blue = blue;
    return applyLevels(levels);
}

bool ImagingCtl::Contrast(int level)
{
    PixelOps::Levels levels;
    levels.contrast = level;
    return applyLevels(levels);
}

bool ImagingCtl::Brightness(int level)
{
    PixelOps::Levels levels;
    levels.brightness = level;
    return applyLevels(levels);
}

QColor ImagingCtl::PixelColor(int x, int y)
{
    if (!HasPicture()) {
        fail(ImxError::NoPicture);
        return {};
    }
    if (!d->picture.rect().contains(x, y)) {
        fail(ImxError::InvalidArgument);
        return {};
    }
    succeed();
    // Reading the line as QRgb relies on the 32-bit working format, so pictures passed in as made
    // must have it too. This QColor constructor ignores alpha, so the colour is opaque.
    return QColor(reinterpret_cast<const QRgb *>(d->picture.constScanLine(y))[x]);
}

bool ImagingCtl::CopyToClipboard()
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    QGuiApplication::clipboard()->setImage(d->picture);
    return succeed();
}

// ---- display ----

int ImagingCtl::DisplayMode() const { return d->displayMode; }

void ImagingCtl::setDisplayMode(int mode)
{
    if (mode != ActualSize && mode != FitToControl && mode != ActualSizePanned) {
        fail(ImxError::InvalidArgument);
        return;
    }
    // Set before the comparison, so that choosing the current mode again also clears an earlier
    // error.
    succeed();
    if (mode == d->displayMode)
        return;
    d->displayMode = mode;
    update();
}

int ImagingCtl::CropX() const { return d->cropX; }

void ImagingCtl::setCropX(int x)
{
    // Limited to the last column, or 0 without a picture; an offset out of range is corrected
    // without touching LastError.
    x = std::clamp(x, 0, std::max(0, IWidth() - 1));
    if (x == d->cropX)
        return;
    d->cropX = x;
    update();
}

int ImagingCtl::CropY() const { return d->cropY; }

void ImagingCtl::setCropY(int y)
{
    y = std::clamp(y, 0, std::max(0, IHeight() - 1));
    if (y == d->cropY)
        return;
    d->cropY = y;
    update();
}

float ImagingCtl::ZoomFactor() const
{
    if (d->displayMode != FitToControl || !HasPicture() || width() < 1 || height() < 1)
        return d->zoom;
    // The tighter side decides: an 800 by 400 picture in a 400 by 300 control gives 0.5 and 0.75,
    // so 0.5 is used and the whole picture fits.
    return float(std::min(double(width()) / IWidth(), double(height()) / IHeight()));
}

void ImagingCtl::Zoom(float factor)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused along
    // with 0 and negative factors.
    if (!(factor > 0.0f) || !std::isfinite(factor)) {
        fail(ImxError::InvalidArgument);
        return;
    }
    succeed();
    if (factor == d->zoom)
        return;
    d->zoom = factor;
    update();
}

QColor ImagingCtl::BackColor() const { return d->backColor; }

void ImagingCtl::setBackColor(const QColor &c)
{
    if (c == d->backColor)
        return;
    d->backColor = c;
    update();
}

int ImagingCtl::MousePointer() const { return d->pointer; }

void ImagingCtl::setMousePointer(int pointer)
{
    // Any number is stored as given; applyCursor shows the arrow for those it does not know.
    d->pointer = pointer;
    applyCursor();
}

QCursor ImagingCtl::MouseIcon() const { return d->icon; }

void ImagingCtl::setMouseIcon(const QCursor &cursor)
{
    d->icon = cursor;
    // The new icon becomes visible at once only if the pointer is already PointerCustom.
    applyCursor();
}

void ImagingCtl::applyCursor()
{
    switch (d->pointer) {
    // Unsetting differs from choosing the arrow: the widget then shows its parent's cursor.
    case PointerDefault: unsetCursor(); break;
    case PointerHourglass: setCursor(Qt::WaitCursor); break;
    case PointerHand: setCursor(Qt::PointingHandCursor); break;
    case PointerCross: setCursor(Qt::CrossCursor); break;
    case PointerMove: setCursor(Qt::SizeAllCursor); break;
    case PointerCustom: setCursor(d->icon); break;
    default: setCursor(Qt::ArrowCursor); break;
    }
}


void ImagingCtl::setDisplayQuality(int quality)
{
    quality = std::clamp(quality, 0, 10);
    if (quality == d->quality)
        return;
    d->quality = quality;
    d->viewImage = QImage();
    update();
}

bool ImagingCtl::AutoRepaint() const { return d->autoRepaint; }

void ImagingCtl::setAutoRepaint(bool v)
{
    if (v == d->autoRepaint)
        return;
    d->autoRepaint = v;
    // Picture changes made while repainting was off requested no update, so one is requested now.
    if (v)
        update();
}

void ImagingCtl::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), d->backColor);
    if (!HasPicture())
        return;
    const double zoom = ZoomFactor();
    // Each side is at least one pixel: a picture 3000 by 2 at zoom 0.1 rounds to 300 by 0 and is
    // drawn as 300 by 1.
    const QSize shown(std::max(1, int(std::lround(IWidth() * zoom))), std::max(1, int(std::lround(IHeight() * zoom))));
    // The fitted picture is centred: 400 by 200 in a 400 by 300 control starts at y 50. Otherwise
    // the pan offset, counted in picture pixels, is scaled: CropX 100 at zoom 2 starts at -200.
    QPointF origin;
    if (d->displayMode == FitToControl)
        origin = QPointF((width() - shown.width()) / 2.0, (height() - shown.height()) / 2.0);
    else
        origin = QPointF(-d->cropX * zoom, -d->cropY * zoom);
    const bool smooth = d->quality >= 5;
    if (shown == d->picture.size()) {
        p.drawImage(origin, d->picture);
    } else if (smooth && zoom < 1.0) {
        // The resampled copy serves repeated paints. cacheKey changes with the picture's contents,
        // so an edit is noticed even when the size stays the same.
        if (d->viewKey != d->picture.cacheKey() || d->viewSize != shown || d->viewImage.isNull()) {
            d->viewImage = PixelOps::resample(d->picture, shown.width(), shown.height());
            d->viewKey = d->picture.cacheKey();
            d->viewSize = shown;
        }
        p.drawImage(origin, d->viewImage);
    } else {
        // Enlarged views, and shrunken ones at quality below 5, are scaled by the painter
        // directly, without a second image in memory.
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.drawImage(QRectF(origin, QSizeF(shown)), d->picture);
    }
}

void ImagingCtl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Only the fitted size depends on the control; in the other modes the copy remains usable
    // after a resize.
    if (d->displayMode == FitToControl)
        d->viewImage = QImage();
}

void ImagingCtl::emitMouse(int which, QMouseEvent *event)
{
    // In a move event button() is empty, so the held buttons are read instead. Press and release
    // report the one button that changed, which on release is no longer among buttons().
    const int button = MouseCodes::button(which == 1 ? event->buttons() : Qt::MouseButtons(event->button()));
    const int shift = MouseCodes::shift(event->modifiers());
    const float x = float(event->position().x() * Twips::perPixelX());
    const float y = float(event->position().y() * Twips::perPixelY());
    switch (which) {
    case 0: Q_EMIT MouseDown(button, shift, x, y); break;
    case 1: Q_EMIT MouseMove(button, shift, x, y); break;
    default: Q_EMIT MouseUp(button, shift, x, y); break;
    }
}

void ImagingCtl::mousePressEvent(QMouseEvent *event) { emitMouse(0, event); }
void ImagingCtl::mouseMoveEvent(QMouseEvent *event) { emitMouse(1, event); }
void ImagingCtl::mouseReleaseEvent(QMouseEvent *event) { emitMouse(2, event); }

void ImagingCtl::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt delivers the second press of a double click as this event, so MouseDown is emitted here
    // to pair with the MouseUp that follows. The base handler is not called, as it would invoke
    // mousePressEvent and emit MouseDown twice.
    emitMouse(0, event);
    Q_EMIT DblClick();
}

// ---- printing ----

int ImagingCtl::PrintLeft() const { return d->printLeft; }
void ImagingCtl::setPrintLeft(int twips) { d->printLeft = twips; }
int ImagingCtl::PrintTop() const { return d->printTop; }
void ImagingCtl::setPrintTop(int twips) { d->printTop = twips; }
int ImagingCtl::PrintWidth() const { return d->printWidth; }
void ImagingCtl::setPrintWidth(int twips) { d->printWidth = twips; }
int ImagingCtl::PrintHeight() const { return d->printHeight; }
void ImagingCtl::setPrintHeight(int twips) { d->printHeight = twips; }
bool ImagingCtl::PrinterBanding() const { return d->banding; }
void ImagingCtl::setPrinterBanding(bool v) { d->banding = v; }

bool ImagingCtl::PrintPicture(QPainter *painter)
{
    if (!HasPicture())
        return fail(ImxError::NoPicture);
    if (!painter || !painter->isActive() || !painter->device())
        return fail(ImxError::InvalidArgument);
    const QPaintDevice *device = painter->device();
    // Device pixels per twip, separately for each axis: at 600 dots per inch, 2880 twips become
    // 1200 pixels.
    const double sx = device->logicalDpiX() / Twips::perInch, sy = device->logicalDpiY() / Twips::perInch;
    const QRectF target(d->printLeft * sx, d->printTop * sy, d->printWidth * sx, d->printHeight * sy);
    const QRectF page(0, 0, device->width(), device->height());
    // Half a device pixel of slack for the rounding of twips.
    if (target.width() < 1.0 || target.height() < 1.0 || !page.adjusted(-0.5, -0.5, 0.5, 0.5).contains(target))
        return fail(ImxError::PrintOutside);

    QImage source = d->picture;
    const QSize devicePixels(std::max(1, int(std::lround(target.width()))), std::max(1, int(std::lround(target.height()))));
    // Resampling beforehand is done only when both sides shrink; otherwise the painter scales the
    // picture. A failure here returns before the painter's state has been touched.
    if (devicePixels.width() < source.width() && devicePixels.height() < source.height()) {
        source = PixelOps::resample(source, devicePixels.width(), devicePixels.height());
        if (source.isNull())
            return fail(ImxError::TooLarge);
    }
    // The target is in device pixels, so the caller's transform must not apply; save and restore
    // give the caller's settings back afterwards.
    painter->save();
    painter->resetTransform();
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!d->banding) {
        painter->drawImage(target, source);
    } else {
        constexpr int kBandRows = 256;
        // Device pixels per source row. Each band's top is computed from y, not added up from
        // earlier bands, so rounding does not accumulate.
        const double scaleY = target.height() / source.height();
        for (int y = 0; y < source.height(); y += kBandRows) {
            // The last band takes what is left: 600 rows are drawn as 256, 256 and 88.
            const int rows = std::min(kBandRows, source.height() - y);
            painter->drawImage(QRectF(target.x(), target.y() + y * scaleY, target.width(), rows * scaleY),
                               source, QRectF(0, y, source.width(), rows));
        }
    }
    painter->restore();
    return succeed();
}
