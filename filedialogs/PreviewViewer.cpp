#include "filedialogs/PreviewViewer.h"

#include <QFile>
#include <QMouseEvent>
#include <QPalette>

#include "platform/imaging/JpegCodec.h"

namespace {

// Enough of a JPEG to reach its frame header behind large Exif and colour-profile blocks.
constexpr qint64 jpegHeadSize = 256 * 1024;

// The reduction that keeps a JPEG at least as large as the target; 0 for other files or when the
// header can't be read (the load then reports what is wrong).
int reductionForFile(const QString &path, QSize target, QSize &stored)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray head = f.read(jpegHeadSize);
    const auto *data = reinterpret_cast<const uchar *>(head.constData());
    JpegCodec::Info info;
    if (!JpegCodec::looksLikeJpeg(data, std::size_t(head.size()))
        || JpegCodec::readInfo(data, std::size_t(head.size()), info) != 0)
        return 0;
    stored = QSize(info.width, info.height);
    return JpegCodec::reductionFor(info.width, info.height, target.width(), target.height());
}

} // namespace

PreviewViewer::PreviewViewer(QWidget *parent)
    : ImagingCtl(parent)
{
    setDisplayMode(Fit);
    // The band beside a fitted picture shows the frame it lies on.
    setBackColor(parent ? parent->palette().color(QPalette::Window) : palette().color(QPalette::Window));
}

void PreviewViewer::setSizingMode(qint32 mode)
{
    setDisplayMode(mode);
    fitToPicture();
}

void PreviewViewer::releasePicture()
{
    ReleasePicture();
    m_stored = QSize();
}

qint16 PreviewViewer::loadFile(const QString &path)
{
    releasePicture();
    QSize stored;
    const int reduction = reductionForFile(path, m_target, stored);
    setLoadReduction(reduction);
    if (!LoadFile(path))
        return LastError();
    m_stored = reduction > 0 ? stored : QSize(IWidth(), IHeight());
    fitToPicture();
    return 0;
}

qint32 PreviewViewer::colorValue() const
{
    const int depth = ColorDepth();
    if (depth <= 0)
        return 0;
    return depth >= 24 ? 16777216 : qint32(1) << depth;
}

void PreviewViewer::mirror()
{
    Mirror();
    fitToPicture();
}

void PreviewViewer::flip()
{
    Flip();
    fitToPicture();
}

void PreviewViewer::rotate90()
{
    Rotate(90);
    fitToPicture();
}

void PreviewViewer::fitToPicture()
{
    // At actual size the viewer is as large as the picture, so the dialog can centre it.
    if (DisplayMode() == ActualSize && HasPicture())
        resize(IWidth(), IHeight());
}

void PreviewViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    ImagingCtl::mouseDoubleClickEvent(event);
    event->accept();   // the frame behind must not see it a second time
}
