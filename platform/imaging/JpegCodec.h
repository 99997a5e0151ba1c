#pragma once
#include "imaging_export.h"

#include <QByteArray>
#include <QImage>

#include "platform/imaging/ImxErrors.h"

class QIODevice;

#include <array>
#include <cstddef>
#include <functional>

// JPEG decoding and encoding through libjpeg. Every function returns an ImxError code and never
// throws; damaged data gives ImxError::ReadError and never crashes. Decoded pictures are
// QImage::Format_RGB32, upright (the Exif orientation applied) and in sRGB (an embedded colour
// profile converted from).
namespace JpegCodec {

struct Info
{
    int width = 0;           // size of the full picture (not reduced) as it stands upright: the
    int height = 0;          // stored sides, swapped when the orientation turns it a quarter
    int components = 0;      // 1 grey, 3 colour, 4 CMYK or YCCK
    bool progressive = false;
    bool exif = false;       // carries an Exif APP1 segment
    int orientation = 1;     // Exif orientation of the stored pixels (ExifOrientation.h)
};

struct EncodeParams
{
    int lumFactor = 0;       // 0-255: the standard luminance table scaled by max(1, 2 x factor) percent
    int chromFactor = 0;     // 0-255: the same for the standard chrominance table
    int subSampling = 2;     // 0 4:4:4, 1 4:2:2, 2 4:2:0
    bool progressive = false;
};

// True when the bytes begin with a JPEG start-of-image marker.
IMAGING_EXPORT bool looksLikeJpeg(const uchar *data, std::size_t size);

// Reads the header only (cheap): size, components, progressive, Exif and its orientation.
IMAGING_EXPORT qint16 readInfo(const uchar *data, std::size_t size, Info &info);
// The same from a device, read from its current position up to the frame header however much
// metadata comes first; segments that are not needed are skipped by seeking.
IMAGING_EXPORT qint16 readInfo(QIODevice &device, Info &info);

// Decodes at 1/2^reduction (reduction 0-3) with the codec's scaled decoding. Grey, RGB, YCbCr,
// CMYK and YCCK pictures all come out as RGB32. On failure out is left unchanged.
// budget: the bytes the decode may hold at its peak (the picture, the coefficients of a
// multi-scan file, the copy a quarter turn makes), judged from the header before anything is
// allocated; more gives ImxError::TooLarge, as does a stored side over ImxError::MaxSide.
// Arithmetic-coded data that ends before the picture does is damaged (ReadError), as it is for
// Huffman-coded data.
// A single-scan Huffman-coded grey or YCbCr picture of a megapixel or more as decoded, with at
// least a decoded pixel for every two bytes of data, is decoded in horizontal strips on up to four
// threads, joined before this returns; the pixels and codes are those of one thread's decode.
IMAGING_EXPORT qint16 decode(const uchar *data, std::size_t size, int reduction, QImage &out,
                             Info *info = nullptr, qint64 budget = ImxError::DefaultBudget);

// While one lives, decode on the calling thread leaves pictures of minPixels decoded pixels or
// more to strips where they pay (0: every picture strips can decode, paying or not; -1: none), so
// that tests and benchmarks can set the two ways beside each other. Guards nest.
class IMAGING_EXPORT StripDecoding
{
public:
    explicit StripDecoding(qint64 minPixels);
    ~StripDecoding();
    StripDecoding(const StripDecoding &) = delete;
    StripDecoding &operator=(const StripDecoding &) = delete;

private:
    qint64 m_saved;
};

// While one lives, decode on the calling thread decodes progressive pictures of minPixels stored
// pixels or more with JpegScans, on the cores free (-1: none), so that tests and benchmarks can
// set the two ways beside each other. Guards nest.
class IMAGING_EXPORT ScanDecoding
{
public:
    explicit ScanDecoding(qint64 minPixels);
    ~ScanDecoding();
    ScanDecoding(const ScanDecoding &) = delete;
    ScanDecoding &operator=(const ScanDecoding &) = delete;

private:
    qint64 m_saved;
};

// Runs work with the calling thread counted as a core busy with a decode (a worker preparing
// pictures ahead), so that decodes split into strips only on the cores left.
IMAGING_EXPORT void onBusyCore(const std::function<void()> &work);

// The largest reduction 0-3 whose decoded picture is still at least minWidth x minHeight. The
// codec's scaled decoding filters like a box; asking for twice the final size keeps a following
// Lanczos shrink within about half a dB of one from the full-size picture.
IMAGING_EXPORT int reductionFor(int width, int height, int minWidth, int minHeight);

// Encodes an RGB32/ARGB32 picture (other formats are converted first). out receives exactly the
// encoded bytes; on failure out is left unchanged. A baseline picture of a megapixel or more is
// encoded in horizontal strips on up to eight threads (joined before this returns), each strip
// one restart interval of the file.
IMAGING_EXPORT qint16 encode(const QImage &picture, const EncodeParams &params, QByteArray &out);

// encode followed by decode of its result at full size (with the budget), out and decoded as
// those give them; the strips of a large 4:4:4 or 4:2:2 picture are decoded on the threads that
// encoded them (joined before this returns). On failure (the encoder's code first) both are left
// unchanged.
IMAGING_EXPORT qint16 encodeAndDecode(const QImage &picture, const EncodeParams &params, QByteArray &out,
                                      QImage &decoded, Info *info = nullptr,
                                      qint64 budget = ImxError::DefaultBudget);

// The quantisation table (natural order) that a factor gives, as the encoder installs it.
IMAGING_EXPORT std::array<quint16, 64> quantTable(bool chrominance, int factor);

} // namespace JpegCodec
