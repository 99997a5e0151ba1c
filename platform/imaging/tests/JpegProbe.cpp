/*
 * Reads the header facts of a JPEG through libjpeg, and builds small JPEGs in memory with chosen
 * coding, sampling, restart and metadata properties. The encoders fill a Coding and go through
 * encodeInto, which returns a malloc'ed buffer that its caller copies into a QByteArray and frees.
 * A libjpeg error jumps back into the function that set up the codec, which then returns false, so
 * callers see a header that is not ok or an empty array. The last functions work on finished JPEG
 * bytes without libjpeg.
 */
#include "JpegProbe.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace JpegProbe {
namespace {

struct Err
{
    // Must stay the first member: libjpeg only holds a pointer to pub, and bail casts that pointer
    // back to Err.
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// libjpeg requires that error_exit never returns, hence the jump to the setjmp of the running
// call.
extern "C" void bail(j_common_ptr c) { std::longjmp(reinterpret_cast<Err *>(c->err)->jump, 1); }

bool readInto(const QByteArray *jpeg, Header *h)
{
    jpeg_decompress_struct cinfo;
    Err err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bail;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char *>(jpeg->constData()), jpeg->size());
    // TRUE makes a stream with tables but no image an error, so h is written only after a real
    // frame header was read.
    jpeg_read_header(&cinfo, TRUE);
    h->width = int(cinfo.image_width);
    h->height = int(cinfo.image_height);
    h->components = cinfo.num_components;
    // At most three components are recorded, so a CMYK file keeps the factors of its first three.
    for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
        h->samp[c][0] = cinfo.comp_info[c].h_samp_factor;
        h->samp[c][1] = cinfo.comp_info[c].v_samp_factor;
    }
    h->progressive = jpeg_has_multiple_scans(&cinfo);
    // A table slot the file doesn't define leaves its part of h->quant as it was. libjpeg holds
    // the values in natural order, not the file's zigzag order.
    for (int t = 0; t < 2; ++t)
        if (cinfo.quant_tbl_ptrs[t])
            for (int i = 0; i < 64; ++i)
                h->quant[t][i] = cinfo.quant_tbl_ptrs[t]->quantval[i];
    jpeg_destroy_decompress(&cinfo);
    return true;
}

struct Coding
{
    bool arithmetic = false;
    bool progressive = false;
    int lumH = 0, lumV = 0;   // 0: libjpeg's default sampling
    int restartRows = 0;
};

bool encodeInto(int components, bool ycck, const std::array<int, 4> *c, int width, int height,
                const QImage *img, const Coding *coding, unsigned char **out, unsigned long *size)
{
    jpeg_compress_struct cinfo;
    Err err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = bail;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, size);
    cinfo.image_width = width;
    cinfo.image_height = height;
    cinfo.input_components = components;
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    // Has to follow jpeg_set_defaults, which picks a colour space itself. The input stays CMYK in
    // both cases; for YCCK libjpeg converts it.
    if (components == 4)
        jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&cinfo, 95, TRUE);
    cinfo.arith_code = coding->arithmetic;
    // Set after the colour space calls, since those reset the sampling factors. Only the first
    // component changes and chroma stays at 1x1, so 2 and 1 give 4:2:2.
    if (coding->lumH) {
        cinfo.comp_info[0].h_samp_factor = coding->lumH;
        cinfo.comp_info[0].v_samp_factor = coding->lumV;
    }
    cinfo.restart_in_rows = coding->restartRows;
    // The scan script is built from the component count and colour space, so both must be final
    // here.
    if (coding->progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * components);
    // A flat colour fills the row once, and the same row is then written for every line.
    for (int x = 0; c && x < width; ++x)
        for (int k = 0; k < components; ++k)
            row[size_t(x) * components + k] = (unsigned char)(*c)[k];
    while (cinfo.next_scanline < cinfo.image_height) {
        if (img) {
            const auto *px = reinterpret_cast<const QRgb *>(img->constScanLine(int(cinfo.next_scanline)));
            for (int x = 0; components == 1 && x < width; ++x)
                row[size_t(x)] = (unsigned char)qGray(px[x]);
            for (int x = 0; components == 3 && x < width; ++x) {
                row[size_t(x) * 3] = (unsigned char)qRed(px[x]);
                row[size_t(x) * 3 + 1] = (unsigned char)qGreen(px[x]);
                row[size_t(x) * 3 + 2] = (unsigned char)qBlue(px[x]);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

Header read(const QByteArray &jpeg)
{
    Header h;
    h.ok = readInto(&jpeg, &h);
    return h;
}

QByteArray encodeRaw(int components, bool ycck, const std::array<int, 4> &c, int width, int height)
{
    unsigned char *buf = nullptr;
    unsigned long size = 0;
    QByteArray result;
    const Coding coding;
    if (encodeInto(components, ycck, &c, width, height, nullptr, &coding, &buf, &size))
        result = QByteArray(reinterpret_cast<const char *>(buf), qsizetype(size));
    // jpeg_mem_dest allocated the buffer with malloc because it was given a null pointer; the
    // result already holds its own copy.
    std::free(buf);
    return result;
}

namespace {
QByteArray encodePicture(const QImage &img, int components, const Coding &coding)
{
    // RGB32 guarantees that each scan line can be read as an array of QRgb.
    const QImage rgb = img.convertToFormat(QImage::Format_RGB32);
    unsigned char *buf = nullptr;
    unsigned long size = 0;
    QByteArray result;
    if (encodeInto(components, false, nullptr, rgb.width(), rgb.height(), &rgb, &coding, &buf, &size))
        result = QByteArray(reinterpret_cast<const char *>(buf), qsizetype(size));
    std::free(buf);
    return result;
}
} // namespace

QByteArray encodeArithmetic(const QImage &img, bool progressive)
{
    Coding coding;
    coding.arithmetic = true;
    coding.progressive = progressive;
    return encodePicture(img, 3, coding);
}

QByteArray encodeSampled(const QImage &img, int lumH, int lumV, int restartRows)
{
    Coding coding;
    coding.lumH = lumH;
    coding.lumV = lumV;
    coding.restartRows = restartRows;
    // A lumH of 0 selects grayscale, and lumV is then ignored.
    return encodePicture(img, lumH ? 3 : 1, coding);
}

QByteArray encodeProgressive(const QImage &img, int lumH, int lumV, int restartRows)
{
    Coding coding;
    coding.progressive = true;
    coding.lumH = lumH;
    coding.lumV = lumV;
    coding.restartRows = restartRows;
    return encodePicture(img, lumH ? 3 : 1, coding);
}

QByteArray withSegment(const QByteArray &jpeg, int marker, const QByteArray &payload)
{
    // The length field counts its own two bytes but not the marker: a 3-byte payload gives 00 05.
    // The payload can be at most 65533 bytes.
    const int length = int(payload.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF)).append(char(marker)).append(char(length >> 8)).append(char(length & 0xFF));
    // The first two bytes are the SOI marker, which must stay in front.
    return jpeg.left(2) + segment + payload + jpeg.mid(2);
}

QByteArray exifPayload(int orientation, bool bigEndian)
{
    auto u16 = [&](int v) {
        const char hi = char((v >> 8) & 0xFF), lo = char(v & 0xFF);
        return bigEndian ? QByteArray(1, hi) + lo : QByteArray(1, lo) + hi;
    };
    auto u32 = [&](int v) { return bigEndian ? u16(v >> 16) + u16(v & 0xFFFF) : u16(v & 0xFFFF) + u16(v >> 16); };
    // The explicit 6 keeps the two NUL bytes. Offset 8 puts the directory right after the TIFF
    // header, and its one entry is the orientation. A SHORT sits at the start of its four-byte
    // value field, so 6 becomes 00 06 00 00 or 06 00 00 00.
    return QByteArray("Exif\0\0", 6) + QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(8) + u16(1)
           + u16(0x0112) + u16(3) + u32(1) + u16(orientation) + u16(0) + u32(0);
}

QByteArray withSides(QByteArray jpeg, int width, int height)
{
    // Walk the segments to the first frame header: SOF0-SOF15 but DHT (C4), JPG (C8) and DAC (CC).
    for (qsizetype i = 2; i + 9 < jpeg.size() && quint8(jpeg[i]) == 0xFF;) {
        const quint8 m = quint8(jpeg[i + 1]);
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            // Marker, length and precision take five bytes, then come height and width, high byte
            // first: 300 is stored as 01 2C. The coded data is left alone.
            jpeg[i + 5] = char(height >> 8);
            jpeg[i + 6] = char(height & 0xFF);
            jpeg[i + 7] = char(width >> 8);
            jpeg[i + 8] = char(width & 0xFF);
            break;
        }
        // The length excludes the two marker bytes: a segment at 2 with length 16 leads to 20.
        i += 2 + (qsizetype(quint8(jpeg[i + 2])) << 8 | quint8(jpeg[i + 3]));
    }
    return jpeg;
}

} // namespace JpegProbe
