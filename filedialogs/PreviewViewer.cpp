#include "filedialogs/PreviewViewer.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTransform>

#include "filedialogs/basFileDialog.h"
#include "platform/imaging/JpegCodec.h"

namespace {

// The imaging component's error codes the viewer reports.
constexpr qint16 errCantOpen = -1;
constexpr qint16 errUnsupported = -2;
constexpr qint16 errReadError = -6;

} // namespace

PreviewViewer::PreviewViewer(QWidget *parent)
    : QWidget(parent)
{
}

void PreviewViewer::setSizingMode(qint32 mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    pictureChanged();
}

void PreviewViewer::releasePicture()
{
    m_image = QImage();
    m_scaled = QPixmap();
    m_width = m_height = m_colors = 0;
    m_format = 0;
    m_fileSize = 0;
    update();
}

qint16 PreviewViewer::loadFile(const QString &path)
{
    releasePicture();
    QFile f(path);
    if (!QFileInfo(path).isFile() || !f.open(QIODevice::ReadOnly)) {
        m_lastError = errCantOpen;
        return m_lastError;
    }
    const QByteArray head = f.read(basFileDialog::formatHeadSize);
    const auto *data = reinterpret_cast<const uchar *>(head.constData());
    QImage img;
    QSize stored;
    qint32 colors = 0;
    if (JpegCodec::looksLikeJpeg(data, std::size_t(head.size()))) {
        // The imaging component decodes a JPEG already reduced to what the area needs.
        const QByteArray bytes = head + f.readAll();
        const auto *all = reinterpret_cast<const uchar *>(bytes.constData());
        JpegCodec::Info info;
        if (JpegCodec::readInfo(all, std::size_t(bytes.size()), info) != 0) {
            m_lastError = errReadError;
            return m_lastError;
        }
        const int reduction = JpegCodec::reductionFor(info.width, info.height, m_target.width(), m_target.height());
        const qint16 rc = JpegCodec::decode(all, std::size_t(bytes.size()), reduction, img, &info);
        if (rc != 0 || img.isNull()) {
            m_lastError = rc != 0 ? rc : errReadError;
            return m_lastError;
        }
        stored = QSize(info.width, info.height);
        colors = info.components == 1 ? 256 : 16777216;
    } else {
        f.seek(0);
        QImageReader reader(&f);
        reader.setDecideFormatFromContent(true);
        stored = reader.size();
        if (!reader.canRead() || !stored.isValid()) {
            m_lastError = reader.canRead() ? errReadError : errUnsupported;
            return m_lastError;
        }
        if (stored.width() > m_target.width() && stored.height() > m_target.height()
            && reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(stored.scaled(m_target, Qt::KeepAspectRatioByExpanding));
        img = reader.read();
        if (img.isNull()) {
            m_lastError = errReadError;
            return m_lastError;
        }
        colors = basFileDialog::colorValueOf(img);
    }
    m_image = img;
    m_width = stored.width();
    m_height = stored.height();
    m_colors = colors;
    m_format = basFileDialog::pictureFormatNumber(head);
    m_fileSize = f.size();
    m_lastError = 0;
    pictureChanged();
    return 0;
}

void PreviewViewer::mirror()
{
    m_image = m_image.mirrored(true, false);
    pictureChanged();
}

void PreviewViewer::flip()
{
    m_image = m_image.mirrored(false, true);
    pictureChanged();
}

void PreviewViewer::rotate90()
{
    m_image = m_image.transformed(QTransform().rotate(-90));
    pictureChanged();
}

void PreviewViewer::pictureChanged()
{
    m_scaled = QPixmap();
    if (m_mode == ActualSize && !m_image.isNull())
        resize(m_image.size());
    update();
}

void PreviewViewer::resizeEvent(QResizeEvent *event)
{
    m_scaled = QPixmap();
    QWidget::resizeEvent(event);
}

void PreviewViewer::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    if (m_mode != Fit) {
        p.drawImage(0, 0, m_image);
        return;
    }
    if (m_scaled.isNull() || (m_scaled.size() != m_image.size().scaled(size(), Qt::KeepAspectRatio)))
        m_scaled = QPixmap::fromImage(m_image.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    p.drawPixmap((width() - m_scaled.width()) / 2, (height() - m_scaled.height()) / 2, m_scaled);
}

void PreviewViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();   // the frame behind must not see it a second time
    Q_EMIT DblClick();
}
