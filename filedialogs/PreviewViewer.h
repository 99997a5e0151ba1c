#pragma once
#include "zxfiledialogsv3_export.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

// The picture viewer of the open dialog's preview. It loads a file decoded no larger than it needs for
// the area it shows the picture in, reports what it read (sizes of the stored picture, format number,
// colour value, file size) and shows the picture fitted into itself or at actual size.
class ZXFILEDIALOGSV3_EXPORT PreviewViewer : public QWidget
{
    Q_OBJECT
public:
    enum SizingMode : qint32 { ActualSize = 1, Fit = 4 };

    explicit PreviewViewer(QWidget *parent = nullptr);

    qint32 sizingMode() const { return m_mode; }
    void setSizingMode(qint32 mode);
    // The smallest size worth decoding; larger pictures are decoded reduced, but never below it.
    void setDecodeTarget(QSize size) { m_target = size; }

    // Loads the file; returns 0 or a negative imaging error code, also kept as LastError.
    qint16 loadFile(const QString &path);
    qint16 LastError() const { return m_lastError; }
    bool hasPicture() const { return !m_image.isNull(); }
    void releasePicture();

    qint32 pictureWidth() const { return m_width; }
    qint32 pictureHeight() const { return m_height; }
    qint32 colorValue() const { return m_colors; }
    qint16 formatNumber() const { return m_format; }
    qint64 fileSize() const { return m_fileSize; }
    // The picture as shown (decoded size, with every mirror and turn applied).
    QImage picture() const { return m_image; }

    void mirror();
    void flip();
    // Turns the picture a quarter counter-clockwise.
    void rotate90();

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void pictureChanged();
    QImage m_image;
    QPixmap m_scaled;
    QSize m_target{160, 160};
    qint32 m_mode = Fit;
    qint16 m_lastError = 0;
    qint32 m_width = 0;
    qint32 m_height = 0;
    qint32 m_colors = 0;
    qint16 m_format = 0;
    qint64 m_fileSize = 0;
};
