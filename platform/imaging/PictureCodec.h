#pragma once
#include "imaging_export.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/imaging/JpegCodec.h"

// Reading and writing picture files and memory blocks in every format the imaging control knows.
// Functions return an ImxError code, never throw, and leave their outputs unchanged on failure.
// Loaded pictures are QImage::Format_RGB32.
namespace PictureCodec {

// Picture-format numbers as the file dialogs name them (index into their format-name list).
enum FormatNumber : int {
    FormatUnknown = 0,
    FormatTga = 1,
    FormatGif = 3,
    FormatTiff = 4,           // uncompressed; the other TIFF kinds have numbers of their own
    FormatBmp = 5,
    FormatJpeg = 8,
    FormatOther = 9,          // readable here but without a name of its own in the list (WebP)
    FormatPng = 10,
    FormatJpegProgressive = 11,
    FormatTiffCcittRle = 13,
    FormatTiffFax3 = 14,
    FormatTiffFax4 = 15,
    FormatTiffLzw = 16,
    FormatTiffPackBits = 17,
    FormatTiffJpeg = 18,
    FormatTiffDeflate = 19,
    FormatIco = 20,
    FormatPpm = 21,
    FormatPgm = 22,
    FormatPbm = 23,
    FormatTiffFax3TwoDim = 26,
    FormatExifJpeg = 27,
    FormatExifJpegProgressive = 28,
};

// Save types.
enum SaveType : int {
    SaveLossless = 5,         // temporary inputs: PNG at a fast level, BMP for very large pictures
    SaveJpeg = 8,
};

struct FileInfo
{
    int format = FormatUnknown;
    int colorDepth = 0;       // bits per pixel of the stored picture: 1, 4, 8, 24, 32
    qint64 fileSize = 0;      // bytes of the file or memory block
    QSize storedSize;         // before any load reduction
};

// ImxError::BadFileName for an empty name, one with a NUL character or longer than the path limit.
IMAGING_EXPORT qint16 checkFileName(const QString &path);

// Loads a file. reduction 0-3 loads at 1/2^reduction (JPEG through the codec's scaled decoding,
// other formats by shrinking after decoding); page picks a picture of a multi-picture file.
IMAGING_EXPORT qint16 loadFile(const QString &path, int reduction, int page, QImage &out, FileInfo &info);
IMAGING_EXPORT qint16 loadData(const QByteArray &data, int reduction, int page, QImage &out, FileInfo &info);

// Encodes into memory: type SaveJpeg with params, or SaveLossless.
IMAGING_EXPORT qint16 encode(const QImage &picture, int type, const JpegCodec::EncodeParams &params,
                             QByteArray &out);

// Encodes and writes a file. The file is replaced only when it was written completely, so a
// failure never leaves a truncated output or destroys the previous file. CantCreate when the file
// can't be created, WriteError when writing fails.
IMAGING_EXPORT qint16 saveFile(const QImage &picture, const QString &path, int type,
                               const JpegCodec::EncodeParams &params);

// Pictures with more pixels than this are saved losslessly as BMP (PNG would take too long).
constexpr qint64 LosslessBmpAbovePixels = 4096LL * 4096LL;

} // namespace PictureCodec
