#pragma once
#include "imaging_export.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include "platform/imaging/JpegCodec.h"

// Reading and writing picture files and memory blocks in every format the imaging control knows.
// Functions return an ImxError code, never throw, and leave their outputs unchanged on failure.
// Loaded pictures are QImage::Format_RGB32, upright (the Exif or TIFF orientation applied) and
// in sRGB (an embedded colour profile converted from; pictures without one are taken as sRGB and
// left alone). The format is told by the content, never by the file name.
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
    QSize storedSize;         // the full picture, before any load reduction, as it stands upright
    int orientation = 1;      // how the stored pixels were turned (ExifOrientation.h); applied on load
};

// ImxError::BadFileName for an empty name, one with a NUL character or longer than the path limit.
IMAGING_EXPORT qint16 checkFileName(const QString &path);

// Loads a file. reduction 0-3 loads at 1/2^reduction (JPEG through the codec's scaled decoding,
// other formats by shrinking after decoding); page picks a picture of a multi-picture file.
// budget: the bytes the load may hold for the picture at its peak, judged from the header before
// anything is allocated (JPEG: the reduced picture, see JpegCodec::decode; other formats are
// decoded at full size: the reader's picture and its RGB32 copy). More, or a stored side over
// ImxError::MaxSide, gives ImxError::TooLarge. Qt's own allocation limit is set to the budget.
IMAGING_EXPORT qint16 loadFile(const QString &path, int reduction, int page, QImage &out, FileInfo &info,
                               qint64 budget = ImxError::DefaultBudget);
IMAGING_EXPORT qint16 loadData(const QByteArray &data, int reduction, int page, QImage &out, FileInfo &info,
                               qint64 budget = ImxError::DefaultBudget);

// What a load of the file would report in info, read from the header without decoding: a JPEG is
// read up to its frame header however much metadata comes first, other formats as far as their
// reader needs. The depth of a palette picture is its stored bits (a load may report fewer, from
// the colours the palette holds). Errors as for loadFile; a picture over the budget or the side
// limit still has its header read.
IMAGING_EXPORT qint16 readHeader(const QString &path, int page, FileInfo &info);

// Encodes into memory: type SaveJpeg with params, or SaveLossless.
IMAGING_EXPORT qint16 encode(const QImage &picture, int type, const JpegCodec::EncodeParams &params,
                             QByteArray &out);

// encode followed by loadData of the result (full size, page 0), with the same outputs; a JPEG is
// decoded while it is being encoded (JpegCodec::encodeAndDecode). On failure nothing is changed.
IMAGING_EXPORT qint16 encodeAndLoad(const QImage &picture, int type, const JpegCodec::EncodeParams &params,
                                    QByteArray &out, QImage &loaded, FileInfo &info,
                                    qint64 budget = ImxError::DefaultBudget);

// Encodes and writes a file (AtomicFile). The file is replaced only when it was written completely
// and flushed, so a failure (a full disk included) never leaves a truncated output or destroys the
// previous file. CantCreate when the file can't be created, WriteError when writing fails,
// BadFileName when the name is too long for its folder. systemError, when given, receives the errno
// of a failing file call (0 for success and for failures of the picture).
IMAGING_EXPORT qint16 saveFile(const QImage &picture, const QString &path, int type,
                               const JpegCodec::EncodeParams &params, int *systemError = nullptr);
// Writes a file already encoded (by encode), as saveFile writes it.
IMAGING_EXPORT qint16 saveEncoded(const QByteArray &bytes, const QString &path, int *systemError = nullptr);

// Pictures with more pixels than this are saved losslessly as BMP (PNG would take too long).
constexpr qint64 LosslessBmpAbovePixels = 4096LL * 4096LL;

} // namespace PictureCodec
