// Speed of the imaging layer on a 24 MP photograph-like picture (or the JPEG named by
// PELMORA_BENCH_JPEG). Run: build/bin/bench_imaging
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include <QFile>
#include <QImage>

#include "ImagingJob.h"
#include "platform/imaging/JpegCodec.h"
#include "platform/imaging/PictureCodec.h"
#include "platform/imaging/PixelOps.h"

namespace {

// Smooth colour fields with fine noise, so that the JPEG costs about what a camera picture does.
QImage syntheticPhoto(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // The fixed seed gives the same noise on each run, so timings from two runs compare the same
    // picture.
    std::mt19937 rng(7);
    std::normal_distribution<double> noise(0.0, 6.0);
    for (int y = 0; y < h; ++y) {
        // Format_RGB32 keeps one 32-bit word per pixel, which is what makes the cast to QRgb
        // valid.
        auto *line = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const double fx = double(x) / w, fy = double(y) / h;
            // One sample serves all three channels, so the noise shifts brightness more than hue.
            // The clamp is needed because red can reach 227 before noise, and a rare sample above
            // 28 would overflow a byte.
            const double n = noise(rng);
            auto c = [&](double v) { return std::clamp(int(v + n), 0, 255); };
            line[x] = qRgb(c(127 + 100 * std::sin(fx * 19.0) * std::cos(fy * 7.0)),
                           c(127 + 90 * std::sin((fx + fy) * 13.0)), c(127 + 80 * std::cos(fx * 5.0 - fy * 23.0)));
        }
    }
    return img;
}

const QByteArray &largeJpeg()
{
    // Built on the first call and kept for the whole run, so the benchmarks share the same bytes.
    // An unset variable or a file that won't open falls through to the synthetic picture.
    static const QByteArray bytes = [] {
        if (const char *path = std::getenv("PELMORA_BENCH_JPEG")) {
            QFile f(QString::fromLocal8Bit(path));
            if (f.open(QIODevice::ReadOnly))
                return f.readAll();
        }
        JpegCodec::EncodeParams p;
        p.lumFactor = 8;
        p.chromFactor = 10;
        p.subSampling = 2;
        QByteArray out;
        JpegCodec::encode(syntheticPhoto(6000, 4000), p, out);
        return out;
    }();
    return bytes;
}

const QImage &largePicture()
{
    // Decoded once from the shared JPEG, so the pixel benchmarks work on what a decoder yields,
    // compression losses included.
    static const QImage img = [] {
        QImage out;
        ImagingJob::decodeOnly(largeJpeg(), out);
        return out;
    }();
    return img;
}

// The pointer stays valid because the static array behind it is const and lives until the program
// exits.
const uchar *data() { return reinterpret_cast<const uchar *>(largeJpeg().constData()); }
size_t size() { return size_t(largeJpeg().size()); }

void BM_DecodeFull(benchmark::State &state)
{
    // Builds the JPEG before the timed loop starts; otherwise the first iteration would pay for
    // synthesis and encoding.
    largeJpeg();
    for (auto _ : state) {
        QImage out;
        benchmark::DoNotOptimize(JpegCodec::decode(data(), size(), int(state.range(0)), out));
    }
    state.SetLabel(std::to_string(largeJpeg().size() / 1024) + " KB");
}
BENCHMARK(BM_DecodeFull)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The same on one thread, as djpeg decodes: beside the strips of the decode above.
void BM_DecodeOneThread(benchmark::State &state)
{
    // Must be a named object that outlives the loop: an unnamed temporary would be destroyed at
    // the end of this statement, before any decode ran.
    const JpegCodec::StripDecoding oneThread(-1);
    largeJpeg();
    for (auto _ : state) {
        QImage out;
        benchmark::DoNotOptimize(JpegCodec::decode(data(), size(), int(state.range(0)), out));
    }
}
BENCHMARK(BM_DecodeOneThread)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ResampleShrinkFromFull(benchmark::State &state)
{
    const QImage &src = largePicture();
    // For the synthetic 3:2 picture the width is the limit: 4000 * 800 / 6000 gives a height of
    // about 533.
    const QSize out = ImagingJob::fitInto(src.size(), {800, 600});
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::resample(src, out.width(), out.height()));
}
BENCHMARK(BM_ResampleShrinkFromFull)->Unit(benchmark::kMillisecond);

void BM_ResampleShrinkFromQuarter(benchmark::State &state)
{
    // A quarter of 6000 x 4000 on each side, prepared outside the timing. The timed shrink is then
    // 1500 / 800, about 1.9 times, against 7.5 times from the full picture.
    const QImage src = PixelOps::resample(largePicture(), 1500, 1000);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::resample(src, 800, 533));
}
BENCHMARK(BM_ResampleShrinkFromQuarter)->Unit(benchmark::kMillisecond);

void BM_ResampleEnlarge(benchmark::State &state)
{
    // Enlarges about four times on each side, from 400 to 1600 and from 267 to 1067.
    const QImage src = PixelOps::resample(largePicture(), 400, 267);
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::resample(src, 1600, 1067));
}
BENCHMARK(BM_ResampleEnlarge)->Unit(benchmark::kMillisecond);

void BM_EncodeOutput(benchmark::State &state)
{
    const QImage src = PixelOps::resample(largePicture(), 800, 533);
    JpegCodec::EncodeParams p;
    p.lumFactor = 20;
    p.chromFactor = 30;
    p.progressive = state.range(0) != 0;
    for (auto _ : state) {
        // A fresh array for each pass, so no pass reuses the buffer of the one before.
        QByteArray out;
        benchmark::DoNotOptimize(JpegCodec::encode(src, p, out));
    }
}
BENCHMARK(BM_EncodeOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_QuarterTurn(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::rotateQuarters(largePicture(), 1));
}
BENCHMARK(BM_QuarterTurn)->Unit(benchmark::kMillisecond);

void BM_FreeRotation(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::rotate(largePicture(), 7.5, 0xffffff));
}
BENCHMARK(BM_FreeRotation)->Unit(benchmark::kMillisecond);

void BM_Levels(benchmark::State &state)
{
    PixelOps::Levels levels;
    levels.red = 10;
    levels.contrast = 20;
    levels.brightness = -5;
    for (auto _ : state)
        benchmark::DoNotOptimize(PixelOps::adjust(largePicture(), levels));
}
BENCHMARK(BM_Levels)->Unit(benchmark::kMillisecond);

// The temporary input that a free rotation writes: PNG at a fast level, BMP above 16 MP.
void BM_SaveLossless(benchmark::State &state)
{
    // Argument 0 gives 4000 x 2667, about 10.7 MP and so under the 16 MP limit; argument 1 takes
    // the synthetic picture's full 24 MP, which is over it.
    const QImage src = state.range(0) ? largePicture() : PixelOps::resample(largePicture(), 4000, 2667);
    for (auto _ : state) {
        QByteArray out;
        benchmark::DoNotOptimize(PictureCodec::encode(src, PictureCodec::SaveLossless, {}, out));
    }
}
BENCHMARK(BM_SaveLossless)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_PerPictureJob(benchmark::State &state)
{
    ImagingJob::Settings s;
    // The job starts from the compressed bytes, not from largePicture(), so the two arguments
    // compare it with and without scaled decoding.
    s.scaledDecode = state.range(0) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(ImagingJob::run(largeJpeg(), s));
}
BENCHMARK(BM_PerPictureJob)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace

// The BENCHMARK lines register their functions during static initialisation, before this main runs
// them. The shared pictures are built on first use, so a filtered run makes only those it needs.
BENCHMARK_MAIN();
