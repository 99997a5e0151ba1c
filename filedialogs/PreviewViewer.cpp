#include "filedialogs/PreviewViewer.h"

#include <QFile>
#include <QMouseEvent>
#include <QPalette>

#include <algorithm>

#include "filedialogs/basFileDialog.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PictureCodec.h"

namespace {

// Enough of a file to reach a JPEG's frame header behind large Exif and colour-profile blocks.
constexpr qint64 headSize = std::max<qint64>(256 * 1024, basFileDialog::formatHeadSize);

// The reduction that keeps a JPEG at least as large as the target; 0 for other files or when the
// header can't be read (the load then reports what is wrong).
int reductionForHead(const QByteArray &head, QSize target, QSize &stored)
{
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
    m_format = 0;
}

qint16 PreviewViewer::loadFile(const QString &path)
{
    releasePicture();
    QByteArray head;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        head = f.read(headSize);
    f.close();
    QSize stored;
    const int reduction = reductionForHead(head, m_target, stored);
    setLoadReduction(reduction);
    if (!LoadFile(path))
        return LastError();
    m_stored = reduction > 0 ? stored : QSize(IWidth(), IHeight());
    m_format = qint16(PictureFormat());
    // The control names every BMP alike; the header tells a run-length compressed one apart.
    if (m_format == PictureCodec::FormatBmp) {
        if (const qint16 refined = basFileDialog::pictureFormatNumber(head); refined > 0)
            m_format = refined;
    }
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
