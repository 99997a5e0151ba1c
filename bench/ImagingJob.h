#pragma once
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The work the program does for one picture: decode the input, crop it, fit it into the output
// box, encode the output JPEG and make the thumbnail. Shared by the benchmark and the
// command-line job that the bench script compares with other tools.
namespace ImagingJob {

struct Settings
{
    QSize outputBox{800, 600};
    QSize thumbBox{100, 100};
    double cropMargin = 0.05;     // fraction cut from each edge
    int lumFactor = 20;
    int chromFactor = 30;
    int subSampling = 2;
    bool scaledDecode = true;     // let the codec decode at 1/2, 1/4 or 1/8 when that still covers the output
    // The scaled decode keeps at least this many pixels per output pixel: the codec's 1/n decoding
    // is a box-like filter, and at 2 the result still matches a full Lanczos shrink within 0.6 dB.
    double decodeHeadroom = 2.0;
};

struct Result
{
    qint16 code = 0;
    QByteArray output;            // encoded output JPEG
    QByteArray thumbnail;         // encoded thumbnail JPEG
    QImage fitted;                // the output picture before encoding
};

// The size a picture of size src takes when fitted into box (aspect kept, halves to even).
QSize fitInto(const QSize &src, const QSize &box);

Result run(const QByteArray &jpeg, const Settings &settings);

// Only the full-size decode, on one thread as djpeg decodes: the floor against which the job is
// measured.
qint16 decodeOnly(const QByteArray &jpeg, QImage &out);

} // namespace ImagingJob
