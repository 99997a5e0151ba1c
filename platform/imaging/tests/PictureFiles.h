#pragma once
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QTemporaryDir>

#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/JpegCodec.h"
#include "testsupport/ImageMakers.h"

// Files the picture tests write and read back.
namespace PictureFiles {

inline QString writeBytes(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// The picture in a format Qt writes, with the turn a reader is to apply; empty when Qt can't.
inline QByteArray encodeWithQt(const QImage &img, const char *format, QImageIOHandler::Transformations turn = {})
{
    return TestImages::encoded(img, format, {.turn = turn});
}

// The picture as the program's own encoder writes it with those parameters; the test fails when it
// cannot.
inline QByteArray jpegOf(const QImage &img, const JpegCodec::EncodeParams &p)
{
    QByteArray out;
    EXPECT_EQ(JpegCodec::encode(img, p, out), ImxError::Ok);
    return out;
}

// The same, baseline or progressive.
inline QByteArray jpegOf(const QImage &img, bool progressive = false)
{
    JpegCodec::EncodeParams p;
    p.progressive = progressive;
    return jpegOf(img, p);
}

} // namespace PictureFiles
