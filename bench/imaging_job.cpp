// Runs the per-picture job over files and prints the time it took, for scripts/bench-imaging.sh.
//   pelmora-imaging-job job OUTDIR FILE...      output and thumbnail JPEGs into OUTDIR
//   pelmora-imaging-job fit OUTDIR FILE...      only the fit into 800 x 600 (no crop), as PNG
//   pelmora-imaging-job decode FILE...          bare full-size decode
//   pelmora-imaging-job encode OUT LUM CHROM SUB PROGRESSIVE FILE
//                                               FILE re-encoded with those JPEG settings
#include <chrono>
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "ImagingJob.h"
#include "platform/imaging/JpegCodec.h"

using namespace Qt::StringLiterals;

namespace {

// Takes a mode and file names from the command line and runs the matching imaging step on each
// file in turn. The encode mode handles one file, prints no time and returns early; the other
// modes share one timed loop that counts failures and carries on with the next file. Files are
// read whole into memory, and one that cannot be opened gives the same empty array as an empty
// file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a short
    // write leaves an existing file as it was.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s job|fit OUTDIR FILE... | decode FILE...\n", argv[0]);
        return 2;
    }
    const QString mode = args.takeFirst();
    if (mode == u"encode"_s) {
        if (args.size() != 6)
            return 2;
        QImage picture;
        JpegCodec::EncodeParams p;
        p.lumFactor = args[1].toInt();
        p.chromFactor = args[2].toInt();
        p.subSampling = args[3].toInt();
        p.progressive = args[4].toInt() != 0;
        QByteArray out;
        // Both calls return nonzero on failure, and the short circuit keeps encode from running
        // without a decoded picture.
        if (ImagingJob::decodeOnly(readAll(args[5]), picture) || JpegCodec::encode(picture, p, out))
            return 1;
        return writeAll(args[0], out) ? 0 : 1;
    }
    // decode has no OUTDIR; taking an argument there would swallow the first picture.
    const QString outDir = mode == u"decode"_s ? QString() : args.takeFirst();
    // The measured time includes reading and writing the files, but not the start of the
    // application.
    const auto start = std::chrono::steady_clock::now();
    int failures = 0;
    for (const QString &file : args) {
        const QByteArray jpeg = readAll(file);
        const QString base = QFileInfo(file).completeBaseName();
        if (mode == u"decode"_s) {
            QImage img;
            failures += ImagingJob::decodeOnly(jpeg, img) != 0;
            continue;
        }
        ImagingJob::Settings s;
        if (mode == u"fit"_s)
            s.cropMargin = 0.0;
        if (const QByteArray h = qgetenv("PELMORA_DECODE_HEADROOM"); !h.isEmpty())
            s.decodeHeadroom = h.toDouble();
        const ImagingJob::Result r = ImagingJob::run(jpeg, s);
        if (r.code) {
            std::fprintf(stderr, "%s: error %d\n", qPrintable(file), r.code);
            ++failures;
            continue;
        }
        if (mode == u"fit"_s) {
            failures += !r.fitted.save(QDir(outDir).filePath(base + u".png"_s));
        } else {
            // "a.b.jpg" has the base "a.b" and gives "a.b.jpg" and "a.b_tn.jpg". Each failed write
            // counts, so one picture can add two failures.
            failures += !writeAll(QDir(outDir).filePath(base + u".jpg"_s), r.output);
            failures += !writeAll(QDir(outDir).filePath(base + u"_tn.jpg"_s), r.thumbnail);
        }
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%.3f\n", seconds);
    return failures ? 1 : 0;
}
