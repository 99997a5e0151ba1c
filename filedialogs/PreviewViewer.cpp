#include "filedialogs/PreviewViewer.h"

#include <QMouseEvent>
#include <QPalette>

#include "filedialogs/basFileDialog.h"
#include "platform/RegularFile.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PictureCodec.h"

namespace {

// Enough of a file for the format tests of the dialog's own format list.
constexpr qint64 headSize = basFileDialog::formatHeadSize;

// Browsing a folder previews every file selected: no preview may cost more than this.
constexpr qint64 previewBudget = 256LL << 20;

// The reduction that keeps a JPEG at least as large as the target; 0 for other files or when the
// header can't be read (the load then reports what is wrong).
int reductionForFile(const QString &path, QSize target)
{
    PictureCodec::FileInfo info;
    if (PictureCodec::readHeader(path, 0, info) != 0)
        return 0;
    switch (info.format) {
    case PictureCodec::FormatJpeg:
    case PictureCodec::FormatJpegProgressive:
    case PictureCodec::FormatExifJpeg:
    case PictureCodec::FormatExifJpegProgressive:
        return JpegCodec::reductionFor(info.storedSize.width(), info.storedSize.height(), target.width(),
                                       target.height());
    default:
        return 0;
    }
}

} // namespace

PreviewViewer::PreviewViewer(QWidget *parent)
    : ImagingCtl(parent)
{
    setDecodeBudget(previewBudget);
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
    const QByteArray head = RegularFile::Reader(path).readHead(headSize);
    setLoadReduction(reductionForFile(path, m_target));
    if (!LoadFile(path))
        return LastError();
    m_stored = QSize(StoredWidth(), StoredHeight());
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
