/*
 * Turns one JPEG held in memory into a fitted output JPEG and a thumbnail JPEG, and offers a bare
 * decode to compare with. Each codec call yields a code, zero for success; the first nonzero one
 * ends the job and leaves the later result fields empty. The thumbnail is resampled from the
 * fitted picture, so the input is decoded only once.
 */
#include "ImagingJob.h"

#include <algorithm>
#include <cmath>

#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PixelOps.h"

namespace ImagingJob {

QSize fitInto(const QSize &src, const QSize &box)
{
    // The smaller ratio lets both sides fit: 5400 x 3600 into 800 x 600 gives 800 x 533. Both
    // sides of src must be nonzero.
    const double scale = std::min(double(box.width()) / src.width(), double(box.height()) / src.height());
    return {std::max(1, int(std::nearbyint(src.width() * scale))), std::max(1, int(std::nearbyint(src.height() * scale)))};
}

qint16 decodeOnly(const QByteArray &jpeg, QImage &out)
{
    const JpegCodec::StripDecoding oneThread(-1);
    return JpegCodec::decode(reinterpret_cast<const uchar *>(jpeg.constData()), size_t(jpeg.size()), 0, out);
}

Result run(const QByteArray &jpeg, const Settings &s)
{
    Result r;
    const auto *bytes = reinterpret_cast<const uchar *>(jpeg.constData());
    JpegCodec::Info info;
    if ((r.code = JpegCodec::readInfo(bytes, size_t(jpeg.size()), info)))
        return r;
    const int mx = int(info.width * s.cropMargin), my = int(info.height * s.cropMargin);
    const QRect crop(mx, my, info.width - 2 * mx, info.height - 2 * my);
    const QSize out = fitInto(crop.size(), s.outputBox);
    const int reduction = s.scaledDecode ? JpegCodec::reductionFor(crop.width(), crop.height(),
                                                                   int(std::ceil(out.width() * s.decodeHeadroom)),
                                                                   int(std::ceil(out.height() * s.decodeHeadroom)))
                                         : 0;

    QImage picture;
    if ((r.code = JpegCodec::decode(bytes, size_t(jpeg.size()), reduction, picture)))
        return r;
    // The reduction is an exponent: 1 halves each side, so a crop 5400 wide becomes 2700. The
    // intersection keeps the rounded crop inside the decoded picture.
    const int d = 1 << reduction;
    const QRect scaledCrop = QRect(crop.x() / d, crop.y() / d, crop.width() / d, crop.height() / d) & picture.rect();
    const QImage cropped = PixelOps::crop(picture, scaledCrop);
    r.fitted = PixelOps::resample(cropped, out.width(), out.height());

    JpegCodec::EncodeParams p;
    p.lumFactor = s.lumFactor;
    p.chromFactor = s.chromFactor;
    p.subSampling = s.subSampling;
    if ((r.code = JpegCodec::encode(r.fitted, p, r.output)))
        return r;
    const QSize thumb = fitInto(cropped.size(), s.thumbBox);
    r.code = JpegCodec::encode(PixelOps::resample(r.fitted, thumb.width(), thumb.height()), p, r.thumbnail);
    return r;
}

} // namespace ImagingJob
