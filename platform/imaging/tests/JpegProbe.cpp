#include "JpegProbe.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace JpegProbe {
namespace {

struct Err
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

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
    jpeg_read_header(&cinfo, TRUE);
    h->width = int(cinfo.image_width);
    h->height = int(cinfo.image_height);
    h->components = cinfo.num_components;
    for (int c = 0; c < cinfo.num_components && c < 3; ++c) {
        h->samp[c][0] = cinfo.comp_info[c].h_samp_factor;
        h->samp[c][1] = cinfo.comp_info[c].v_samp_factor;
    }
    h->progressive = jpeg_has_multiple_scans(&cinfo);
    for (int t = 0; t < 2; ++t)
        if (cinfo.quant_tbl_ptrs[t])
            for (int i = 0; i < 64; ++i)
                h->quant[t][i] = cinfo.quant_tbl_ptrs[t]->quantval[i];
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool encodeInto(int components, bool ycck, const std::array<int, 4> *c, int width, int height,
                unsigned char **out, unsigned long *size)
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
    cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    if (components == 4)
        jpeg_set_colorspace(&cinfo, ycck ? JCS_YCCK : JCS_CMYK);
    jpeg_set_quality(&cinfo, 95, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row(size_t(width) * components);
    for (int x = 0; x < width; ++x)
        for (int k = 0; k < components; ++k)
            row[size_t(x) * components + k] = (unsigned char)(*c)[k];
    while (cinfo.next_scanline < cinfo.image_height) {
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
    if (encodeInto(components, ycck, &c, width, height, &buf, &size))
        result = QByteArray(reinterpret_cast<const char *>(buf), qsizetype(size));
    std::free(buf);
    return result;
}

} // namespace JpegProbe
