#include "platform/imaging/PictureCodec.h"

#include <climits>
#include <mutex>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PixelOps.h"

namespace PictureCodec {
namespace {

void raiseAllocationLimit()
{
    // Qt refuses pictures above 256 MB by default; allow what a 32767 x 32767 RGB32 picture needs.
    static std::once_flag once;
    std::call_once(once, [] { QImageReader::setAllocationLimit(4096); });
}

struct ReaderFormat
{
    const char *name;
    int number;
};

constexpr ReaderFormat kReaderFormats[] = {
    {"png", FormatPng},  {"bmp", FormatBmp},  {"gif", FormatGif}, {"tif", FormatTiff},
    {"tiff", FormatTiff}, {"tga", FormatTga}, {"ppm", FormatPpm}, {"pgm", FormatPgm},
    {"pbm", FormatPbm},  {"webp", FormatOther}, {"ico", FormatIco},
};

int readerFormatNumber(const QByteArray &format)
{
    for (const ReaderFormat &f : kReaderFormats)
        if (format == f.name)
            return f.number;
    return FormatUnknown;
}

int storedDepth(QImage::Format format, const QImage &image)
{
    switch (format) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return 1;
    case QImage::Format_Indexed8: {
        const int colours = image.colorCount();
        return colours <= 2 ? 1 : (colours <= 16 ? 4 : 8);
    }
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8:
        return 8;
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
    case QImage::Format_RGBX8888:
        return 24;
    default:
        return image.hasAlphaChannel() ? 32 : qMin(24, image.depth());
    }
}

QImage reduce(const QImage &image, int reduction)
{
    if (reduction == 0)
        return image;
    const int d = 1 << reduction;
    return PixelOps::resample(image, (image.width() + d - 1) / d, (image.height() + d - 1) / d);
}

qint16 decodeJpeg(const QByteArray &data, int reduction, QImage &out, FileInfo &info)
{
    JpegCodec::Info jinfo;
    QImage decoded;
    const qint16 code = JpegCodec::decode(reinterpret_cast<const uchar *>(data.constData()),
                                          std::size_t(data.size()), reduction, decoded, &jinfo);
    if (code != 0)
        return code;
    info.format = jinfo.exif ? (jinfo.progressive ? FormatExifJpegProgressive : FormatExifJpeg)
                             : (jinfo.progressive ? FormatJpegProgressive : FormatJpeg);
    info.colorDepth = jinfo.components * 8;
    info.storedSize = QSize(jinfo.width, jinfo.height);
    out = std::move(decoded);
    return ImxError::Ok;
}

qint16 decodeOther(const QByteArray &data, int reduction, int page, const QByteArray &formatHint, QImage &out,
                   FileInfo &info)
{
    raiseAllocationLimit();
    QByteArray bytes = data;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    // TGA has no signature (Qt would take it for WBMP), so a file named .tga is tried as TGA first.
    bool tga = false;
    if (formatHint == "tga") {
        QImageReader probe(&buffer, formatHint);
        tga = probe.canRead();
        buffer.seek(0);
    }
    QImageReader reader(&buffer, tga ? formatHint : QByteArray());
    reader.setDecideFormatFromContent(!tga);
    const int number = readerFormatNumber(reader.format());
    if (number == FormatUnknown)
        return ImxError::Unsupported;
    const QSize size = reader.size();
    if (size.width() > ImxError::MaxSide || size.height() > ImxError::MaxSide)
        return ImxError::TooLarge;
    if (page > 0 && !reader.jumpToImage(page))
        return ImxError::InvalidArgument;
    const QImage::Format storedFormat = reader.imageFormat();
    QImage image;
    if (!reader.read(&image) || image.isNull()) {
        if (reader.error() == QImageReader::UnsupportedFormatError)
            return ImxError::Unsupported;
        if (size.isValid() && qint64(size.width()) * size.height() > 256LL * 1024 * 1024)
            return ImxError::TooLarge;
        return ImxError::ReadError;
    }
    if (image.width() > ImxError::MaxSide || image.height() > ImxError::MaxSide)
        return ImxError::TooLarge;
    QImage working = reduce(PixelOps::toWorking(image), reduction);
    if (working.isNull())
        return ImxError::TooLarge;
    info.format = number;
    info.colorDepth = storedDepth(storedFormat == QImage::Format_Invalid ? image.format() : storedFormat, image);
    // Qt hands GIF frames over as true colour; the file's palette size tells its depth.
    if (number == FormatGif && data.size() > 10 && (quint8(data[10]) & 0x80))
        info.colorDepth = (quint8(data[10]) & 7) + 1;
    if (number == FormatTga && data.size() > 16)   // Qt reads every TGA as ARGB
        info.colorDepth = quint8(data[16]);
    info.storedSize = image.size();
    out = std::move(working);
    return ImxError::Ok;
}

qint16 decodeBytes(const QByteArray &data, int reduction, int page, const QByteArray &formatHint, QImage &out,
                   FileInfo &info)
{
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    if (data.isEmpty())
        return ImxError::ReadError;
    FileInfo found;
    QImage decoded;
    const auto *bytes = reinterpret_cast<const uchar *>(data.constData());
    const qint16 code = JpegCodec::looksLikeJpeg(bytes, std::size_t(data.size()))
                            ? decodeJpeg(data, reduction, decoded, found)
                            : decodeOther(data, reduction, page, formatHint, decoded, found);
    if (code != ImxError::Ok)
        return code;
    found.fileSize = data.size();
    info = found;
    out = std::move(decoded);
    return ImxError::Ok;
}

} // namespace

qint16 checkFileName(const QString &path)
{
    if (path.isEmpty() || path.contains(QChar(u'\0')) || path.toLocal8Bit().size() >= PATH_MAX)
        return ImxError::BadFileName;
    return ImxError::Ok;
}

qint16 loadFile(const QString &path, int reduction, int page, QImage &out, FileInfo &info)
{
    if (const qint16 code = checkFileName(path))
        return code;
    if (reduction < 0 || reduction > 3 || page < 0)
        return ImxError::InvalidArgument;
    const QFileInfo fi(path);
    if (!fi.exists() || fi.isDir())
        return ImxError::CantOpen;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ImxError::CantOpen;
    // Read rather than map: a file cut short while mapped would kill the process.
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return ImxError::ReadError;
    return decodeBytes(data, reduction, page, fi.suffix().toLower().toLatin1(), out, info);
}

qint16 loadData(const QByteArray &data, int reduction, int page, QImage &out, FileInfo &info)
{
    return decodeBytes(data, reduction, page, QByteArray(), out, info);
}

qint16 encode(const QImage &picture, int type, const JpegCodec::EncodeParams &params, QByteArray &out)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (type == SaveJpeg)
        return JpegCodec::encode(picture, params, out);
    if (type != SaveLossless)
        return ImxError::Unsupported;
    const bool huge = qint64(picture.width()) * picture.height() > LosslessBmpAbovePixels;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, huge ? "bmp" : "png");
    if (!huge)
        writer.setCompression(1);
    if (!writer.write(picture))
        return ImxError::WriteError;
    out = std::move(bytes);
    return ImxError::Ok;
}

qint16 saveFile(const QImage &picture, const QString &path, int type, const JpegCodec::EncodeParams &params)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (const qint16 code = checkFileName(path))
        return code;
    QByteArray bytes;
    if (const qint16 code = encode(picture, type, params, bytes))
        return code;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return ImxError::CantCreate;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return ImxError::WriteError;
    }
    if (!file.commit())
        return ImxError::WriteError;
    return ImxError::Ok;
}

} // namespace PictureCodec
