#pragma once
#include "zxfiledialogsv3_export.h"

#include <QImage>

#include "platform/imaging/ImagingCtl.h"

// The picture viewer of the open dialog's preview: an imaging control that loads a file decoded no
// larger than it needs for the area it shows the picture in, reports what it read (sizes of the stored
// picture, format number, colour value, file size) and shows the picture fitted into itself or at
// actual size. Loading, damage detection and drawing are the imaging control's; a load may take
// at most 256 MB, so that browsing a folder of pictures never costs more.
class ZXFILEDIALOGSV3_EXPORT PreviewViewer : public ImagingCtl
{
    Q_OBJECT
public:
    enum SizingMode : qint32 { ActualSize = ImagingCtl::ActualSize, Fit = ImagingCtl::FitToControl };

    explicit PreviewViewer(QWidget *parent = nullptr);

    qint32 sizingMode() const { return DisplayMode(); }
    void setSizingMode(qint32 mode);
    // The smallest size worth decoding; larger pictures are decoded reduced, but never below it.
    void setDecodeTarget(QSize size) { m_target = size; }

    // Loads the file; returns 0 or a negative imaging error code, also kept as LastError.
    // A failed load leaves no picture behind.
    qint16 loadFile(const QString &path);
    bool hasPicture() const { return HasPicture(); }
    void releasePicture();

    qint32 pictureWidth() const { return m_stored.width(); }
    qint32 pictureHeight() const { return m_stored.height(); }
    // How many colours the stored pixels can hold (2, 16, 256, 65536, 16777216).
    qint32 colorValue() const;
    qint16 formatNumber() const { return m_format; }
    qint64 fileSize() const { return FileSize(); }
    // The picture as shown (decoded size, with every mirror and turn applied).
    QImage picture() const { return Picture(); }

    void mirror();
    void flip();
    // Turns the picture a quarter counter-clockwise.
    void rotate90();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void fitToPicture();
    QSize m_target{160, 160};
    QSize m_stored;
    qint16 m_format = 0;
};
