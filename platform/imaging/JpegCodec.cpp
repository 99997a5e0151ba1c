#include "platform/imaging/JpegCodec.h"

#include "platform/imaging/JpegScans.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <sys/mman.h>

#include <QColorSpace>
#include <QIODevice>

#include <jpeglib.h>
#include <jerror.h>

#include "platform/imaging/ExifOrientation.h"
#include "platform/imaging/ImxErrors.h"
#include "platform/imaging/PixelOps.h"

namespace JpegCodec {
namespace {

// The two example tables of the JPEG standard, natural order.
constexpr unsigned int kLuminance[64] = {
    16, 11, 10, 16, 24, 40, 51, 61,      12, 12, 14, 19, 26, 58, 60, 55,
    14, 13, 16, 24, 40, 57, 69, 56,      14, 17, 22, 29, 51, 87, 80, 62,
    18, 22, 37, 56, 68, 109, 103, 77,    24, 35, 55, 64, 81, 104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101,  72, 92, 95, 98, 112, 100, 103, 99};
constexpr unsigned int kChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99,  18, 21, 26, 66, 99, 99, 99, 99,
    24, 26, 56, 99, 99, 99, 99, 99,  47, 66, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99,  99, 99, 99, 99, 99, 99, 99, 99};

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_BGRX;   // RGB32 is 0xffRRGGBB in a 32-bit word
#else
constexpr J_COLOR_SPACE kRgb32Space = JCS_EXT_XRGB;
#endif

int percentScale(int factor) { return std::max(1, 2 * std::clamp(factor, 0, 255)); }

// ---- The parts below run between setjmp and libjpeg: plain C data only, no destructors. ----

struct ErrorMgr
{
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    int code;
};

int codeForMessage(int msgCode)
{
    switch (msgCode) {
    case JERR_SOF_UNSUPPORTED:
    case JERR_BAD_PRECISION:
    case JERR_ARITH_NOTIMPL:
    case JERR_CONVERSION_NOTIMPL:
    case JERR_NOT_COMPILED:
    case JERR_NO_SOI:
        return ImxError::Unsupported;
    case JERR_OUT_OF_MEMORY:
    case JERR_NO_BACKING_STORE:   // more than the memory budget
    case JERR_IMAGE_TOO_BIG:
    case JERR_WIDTH_OVERFLOW:
        return ImxError::TooLarge;
    default:
        return ImxError::ReadError;
    }
}

extern "C" void onError(j_common_ptr cinfo)
{
    auto *err = reinterpret_cast<ErrorMgr *>(cinfo->err);
    if (err->code == 0)
        err->code = codeForMessage(err->pub.msg_code);
    std::longjmp(err->jump, 1);
}

// A truncated or cut-off stream only warns in libjpeg (it pads with grey); here it is damage.
extern "C" void onMessage(j_common_ptr cinfo, int level)
{
    auto *err = reinterpret_cast<ErrorMgr *>(cinfo->err);
    if (level < 0 && (err->pub.msg_code == JWRN_JPEG_EOF || err->pub.msg_code == JWRN_HIT_MARKER)) {
        err->code = ImxError::ReadError;
        std::longjmp(err->jump, 1);
    }
}

void initErrors(ErrorMgr &err)
{
    jpeg_std_error(&err.pub);
    err.pub.error_exit = onError;
    err.pub.emit_message = onMessage;
    err.code = 0;
}

// The decoder's source over a block in memory. It hands the data out as libjpeg's memory source
// does, but for arithmetic-coded data (watchScans) it cuts the data before every marker other than
// a restart marker, so that it sees when a scan's data ends. libjpeg's arithmetic decoder, on
// meeting a marker inside a scan, would feed itself zeros to the end of the picture without a
// word: a sound encoder leaves out only the zero bytes at the very end of a scan, so here the
// zeros are handed out one at a time and counted, and more than the scan may leave out
// (zeroAllowance) is damage.
struct DataSource
{
    jpeg_source_mgr pub;
    const uchar *data;
    std::size_t size;
    std::size_t next;            // offset of the first byte not yet handed out
    bool watchScans;
    std::size_t zeros;
    std::size_t zeroAllowance;
    JOCTET zero;
};

const JOCTET kFakeEoi[2] = {0xFF, JPEG_EOI};

// As libjpeg's memory source does: the end of the data is a warning (damage here) and an EOI.
boolean endOfData(j_decompress_ptr cinfo)
{
    WARNMS(cinfo, JWRN_JPEG_EOF);
    cinfo->src->next_input_byte = kFakeEoi;
    cinfo->src->bytes_in_buffer = 2;
    return TRUE;
}

// The offset of the first marker at or after from that can end a scan (not a stuffed zero, not a
// restart marker), or size.
std::size_t scanEndFrom(const uchar *data, std::size_t from, std::size_t size)
{
    while (from < size) {
        const auto *ff = static_cast<const uchar *>(std::memchr(data + from, 0xFF, size - from));
        if (!ff)
            return size;
        std::size_t code = std::size_t(ff - data) + 1;
        while (code < size && data[code] == 0xFF)
            ++code;
        if (code >= size)
            return size;
        if (data[code] != 0 && (data[code] < JPEG_RST0 || data[code] > JPEG_RST0 + 7))
            return std::size_t(ff - data);
        from = code + 1;
    }
    return size;
}

// The zero bytes a sound scan may leave out at its end: the coder's last register, a few bits per
// thousand blocks coded alike, and in refinement scans one bit per block, which they code at even
// odds.
std::size_t zeroAllowance(j_decompress_ptr cinfo)
{
    std::size_t blocks = 0;
    for (int c = 0; c < cinfo->comps_in_scan; ++c)
        blocks += std::size_t(cinfo->cur_comp_info[c]->width_in_blocks) * cinfo->cur_comp_info[c]->height_in_blocks;
    return 64 + blocks / 1024 + (cinfo->Ah > 0 ? blocks / 8 : 0);
}

extern "C" void dataInit(j_decompress_ptr) {}
extern "C" void dataTerm(j_decompress_ptr) {}

extern "C" boolean dataFill(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<DataSource *>(cinfo->src);
    if (src->next >= src->size)
        return endOfData(cinfo);
    if (src->watchScans && cinfo->input_iMCU_row < cinfo->total_iMCU_rows) {
        // The scan still has rows to decode and its data has run out at a marker.
        if (src->zeros == 0)
            src->zeroAllowance = zeroAllowance(cinfo);
        if (++src->zeros > src->zeroAllowance)
            ERREXIT(cinfo, JERR_INPUT_EOF);
        src->zero = 0;
        src->pub.next_input_byte = &src->zero;
        src->pub.bytes_in_buffer = 1;
        return TRUE;
    }
    src->zeros = 0;
    const std::size_t end = src->watchScans ? scanEndFrom(src->data, src->next + 1, src->size) : src->size;
    src->pub.next_input_byte = src->data + src->next;
    src->pub.bytes_in_buffer = end - src->next;
    src->next = end;
    return TRUE;
}

extern "C" void dataSkip(j_decompress_ptr cinfo, long count)
{
    auto *src = reinterpret_cast<DataSource *>(cinfo->src);
    if (count <= 0)
        return;
    std::size_t n = std::size_t(count);
    if (n <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= n;
        return;
    }
    n -= src->pub.bytes_in_buffer;
    src->pub.bytes_in_buffer = 0;
    src->next = n >= src->size - src->next ? src->size : src->next + n;
}

void initSource(jpeg_source_mgr &pub, boolean (*fill)(j_decompress_ptr), void (*skip)(j_decompress_ptr, long))
{
    pub.init_source = dataInit;
    pub.fill_input_buffer = fill;
    pub.skip_input_data = skip;
    pub.resync_to_restart = jpeg_resync_to_restart;
    pub.term_source = dataTerm;
    pub.next_input_byte = nullptr;
    pub.bytes_in_buffer = 0;
}

void initDataSource(DataSource &src, const uchar *data, std::size_t size)
{
    initSource(src.pub, dataFill, dataSkip);
    src.data = data;
    src.size = size;
    src.next = 0;
    src.watchScans = false;
    src.zeros = 0;
    src.zeroAllowance = 0;
}

// From here on the data of the first scan is read: cut it at its end.
void watchScans(DataSource &src)
{
    const std::size_t at = std::size_t(src.pub.next_input_byte - src.data);
    const std::size_t end = scanEndFrom(src.data, at, src.size);
    src.pub.bytes_in_buffer = end - at;
    src.next = end;
    src.watchScans = true;
}

// The decoder's source over a device, for reading headers: segments libjpeg does not keep are
// skipped by seeking, so megabytes of metadata before the frame header cost no reading. The
// device is reached through two plain functions so that no C++ frame is live when libjpeg jumps.
struct DeviceSource
{
    jpeg_source_mgr pub;
    void *device;
    qint64 (*read)(void *device, char *buffer, qint64 max);
    bool (*skip)(void *device, qint64 count);
    JOCTET buffer[16 * 1024];
};

extern "C" boolean deviceFill(j_decompress_ptr cinfo)
{
    auto *src = reinterpret_cast<DeviceSource *>(cinfo->src);
    const qint64 n = src->read(src->device, reinterpret_cast<char *>(src->buffer), qint64(sizeof src->buffer));
    if (n <= 0)
        return endOfData(cinfo);
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = std::size_t(n);
    return TRUE;
}

extern "C" void deviceSkip(j_decompress_ptr cinfo, long count)
{
    auto *src = reinterpret_cast<DeviceSource *>(cinfo->src);
    if (count <= 0)
        return;
    if (std::size_t(count) <= src->pub.bytes_in_buffer) {
        src->pub.next_input_byte += count;
        src->pub.bytes_in_buffer -= std::size_t(count);
        return;
    }
    const qint64 rest = qint64(count) - qint64(src->pub.bytes_in_buffer);
    src->pub.bytes_in_buffer = 0;
    src->skip(src->device, rest);   // a failed skip ends in the end-of-data warning of the next fill
}


using AllocateFn = uchar *(*)(void *ctx, int width, int height, qsizetype *bytesPerLine);

struct DecodeJob
{
    const uchar *data;
    std::size_t size;
    DeviceSource *device;    // instead of data, for headers
    int reduction;           // -1: header only
    qint64 budget;
    AllocateFn allocate;
    void *ctx;
    int width, height, components, colorSpace, orientation;
    bool progressive, exif, adobe;
    JOCTET *icc;             // malloc'd by libjpeg; the caller frees it on both paths
    unsigned int iccSize;
    qint64 stripPixels;      // decoded pixels from which the rows may be left to strips; < 0 never
    bool inStrips;           // the header is read and the picture allocated, its rows not decoded
    uchar *bits;             // the picture's rows, for the strips
    qsizetype bytesPerLine;
    int outHeight;
    int rowsPerImcu;         // decoded rows per row of MCUs
    qint64 scanPixels;       // stored pixels of a progressive file from which JpegScans decodes it; < 0 never
    bool inScans;            // the header is read and the picture allocated, for JpegScans
    int outWidth;
};

// One horizontal strip of a decode: rows [first, end) of the decoded picture, decoded by a
// decompressor of its own over the same data.
struct StripJob
{
    const uchar *data;
    std::size_t size;
    int reduction;
    qint64 budget;
    uchar *bits;
    qsizetype bytesPerLine;
    int first, end;
    bool last;               // reads on to the end of the data, as a whole decode does
};

void cmykRowToRgb32(const JSAMPLE *in, uchar *out, int width, bool inverted)
{
    auto *px = reinterpret_cast<quint32 *>(out);
    for (int x = 0; x < width; ++x, in += 4) {
        // Adobe writes inverted CMYK, so the stored values are already 255 - ink.
        unsigned c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c; m = 255 - m; y = 255 - y; k = 255 - k;
        }
        const unsigned r = (c * k + 127) / 255, g = (m * k + 127) / 255, b = (y * k + 127) / 255;
        px[x] = 0xff000000u | (r << 16) | (g << 8) | b;
    }
}

// The coefficients a multi-scan file keeps for the whole picture, at full size whatever the
// reduction.
qint64 coefficientBytes(const jpeg_decompress_struct &cinfo)
{
    if (!jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo)))
        return 0;
    qint64 bytes = 0;
    for (int c = 0; c < cinfo.num_components; ++c) {
        const jpeg_component_info &comp = cinfo.comp_info[c];
        const qint64 h = comp.h_samp_factor, v = comp.v_samp_factor;
        bytes += (qint64(comp.width_in_blocks) + h - 1) / h * h * ((qint64(comp.height_in_blocks) + v - 1) / v * v)
                 * qint64(sizeof(JBLOCK));
    }
    return bytes;
}

// The output every decompressor of a picture uses: strips must decode exactly as one does.
void setOutput(jpeg_decompress_struct &cinfo, int reduction)
{
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1u << reduction;
    cinfo.dct_method = JDCT_ISLOW;
}

// Strips skip to their first row: the rows above are entropy-decoded only (plus the row of MCUs
// before, for the upsampling's context). That gives the same pixels as one decoder for a single
// scan of grey or of YCbCr sampled 4:4:4, 4:2:2 or 4:2:0, the layouts checked against one decoder.
// Arithmetic-coded data needs its scans watched (see watchScans) and is left to one decoder.
bool stripsFit(const jpeg_decompress_struct &cinfo, qint64 minPixels, std::size_t dataSize)
{
    const qint64 pixels = qint64(cinfo.output_width) * cinfo.output_height;
    if (minPixels < 0 || cinfo.arith_code || jpeg_has_multiple_scans(const_cast<j_decompress_ptr>(&cinfo))
        || pixels < minPixels)
        return false;
    // Every strip repeats the entropy decoding of the data above it (some 10 ns a byte), so strips
    // only pay where the rows' own work (some 2 ns a decoded pixel) is a fair share beside it: not
    // for a strongly reduced decode of a dense file.
    if (minPixels > 0 && pixels * 2 < qint64(dataSize))
        return false;
    const jpeg_component_info *c = cinfo.comp_info;
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        return cinfo.num_components == 1 && c[0].h_samp_factor == 1 && c[0].v_samp_factor == 1;
    if (cinfo.jpeg_color_space != JCS_YCbCr || cinfo.num_components != 3 || cinfo.out_color_space != kRgb32Space)
        return false;
    for (int i = 1; i < 3; ++i)
        if (c[i].h_samp_factor != 1 || c[i].v_samp_factor != 1)
            return false;
    const int h = c[0].h_samp_factor, v = c[0].v_samp_factor;
    return (h == 1 && v == 1) || (h == 2 && v == 1) || (h == 2 && v == 2);
}

// A progressive file JpegScans decodes with libjpeg's pixels: Huffman-coded grey or YCbCr of 8
// bits in memory, large enough for its threads to pay. It refuses the rest itself (restart
// markers, smoothed blocks, damage), and libjpeg decodes those.
bool scansFit(const jpeg_decompress_struct &cinfo, const DecodeJob &job)
{
    if (job.scanPixels < 0 || job.device || !JpegScans::supported() || !cinfo.progressive_mode || cinfo.arith_code
        || cinfo.data_precision != 8 || cinfo.restart_interval != 0 || cinfo.out_color_space != JCS_EXT_BGRX
        || qint64(cinfo.image_width) * cinfo.image_height < job.scanPixels)
        return false;
    return (cinfo.jpeg_color_space == JCS_YCbCr && cinfo.num_components == 3)
        || (cinfo.jpeg_color_space == JCS_GRAYSCALE && cinfo.num_components == 1);
}

// Decoded rows straight into the picture, up to row end.
void readRows(jpeg_decompress_struct &cinfo, uchar *bits, qsizetype bytesPerLine, unsigned end)
{
    JSAMPROW rows[16];
    while (cinfo.output_scanline < end) {
        const unsigned left = std::min(16u, end - cinfo.output_scanline);
        for (unsigned i = 0; i < left; ++i)
            rows[i] = bits + qsizetype(cinfo.output_scanline + i) * bytesPerLine;
        jpeg_read_scanlines(&cinfo, rows, left);
    }
}

// Reads the header and notes on the job what it tells: the sides, the colours, the Exif
// orientation. The markers a decode needs (the colour profile) are kept too.
void readHeader(jpeg_decompress_struct &cinfo, DataSource &memory, DecodeJob *job)
{
    jpeg_create_decompress(&cinfo);
    if (job->device) {
        cinfo.src = &job->device->pub;
    } else {
        initDataSource(memory, job->data, job->size);
        cinfo.src = &memory.pub;
    }
    jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xFFFF);
    if (job->reduction >= 0)
        jpeg_save_markers(&cinfo, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&cinfo, TRUE);

    job->width = static_cast<int>(cinfo.image_width);
    job->height = static_cast<int>(cinfo.image_height);
    job->components = cinfo.num_components;
    job->colorSpace = cinfo.jpeg_color_space;
    job->progressive = jpeg_has_multiple_scans(&cinfo);
    job->adobe = cinfo.saw_Adobe_marker;
    job->exif = false;
    job->orientation = 1;
    for (jpeg_saved_marker_ptr m = cinfo.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            job->exif = true;
            job->orientation = ExifOrientation::fromApp1(m->data, m->data_length);
            break;
        }
}

// Sets the decoded colours and size and checks them against the limits: Ok, or the error the
// decode ends with.
int chooseOutput(jpeg_decompress_struct &cinfo, const DecodeJob *job, bool cmyk)
{
    if (cmyk)
        cinfo.out_color_space = JCS_CMYK;
    else if (cinfo.jpeg_color_space == JCS_GRAYSCALE || cinfo.jpeg_color_space == JCS_YCbCr
             || cinfo.jpeg_color_space == JCS_RGB)
        cinfo.out_color_space = kRgb32Space;
    else
        return ImxError::Unsupported;
    // The stored sides count, not the reduced ones: a side is addressed with 16 bits wherever
    // the picture goes later.
    if (cinfo.image_width > unsigned(ImxError::MaxSide) || cinfo.image_height > unsigned(ImxError::MaxSide))
        return ImxError::TooLarge;
    setOutput(cinfo, job->reduction);
    jpeg_calc_output_dimensions(&cinfo);
    const qint64 pictureBytes = qint64(cinfo.output_width) * cinfo.output_height * 4;
    const qint64 turnBytes = ExifOrientation::swapsSides(job->orientation) ? pictureBytes : 0;
    const qint64 coefficients = coefficientBytes(cinfo);
    if (pictureBytes + std::max(coefficients, turnBytes) > job->budget)
        return ImxError::TooLarge;
    cinfo.mem->max_memory_to_use = long(std::min<qint64>(job->budget, LONG_MAX));
    return ImxError::Ok;
}

// Decodes every row into the picture.
void readPicture(jpeg_decompress_struct &cinfo, uchar *bits, qsizetype bpl, bool cmyk)
{
    jpeg_start_decompress(&cinfo);
    const int width = int(cinfo.output_width);
    if (cmyk) {
        JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                    cinfo.output_width * 4, 1);
        while (cinfo.output_scanline < cinfo.output_height) {
            uchar *out = bits + qsizetype(cinfo.output_scanline) * bpl;
            jpeg_read_scanlines(&cinfo, row, 1);
            cmykRowToRgb32(row[0], out, width, cinfo.saw_Adobe_marker);
        }
    } else {
        readRows(cinfo, bits, bpl, cinfo.output_height);
    }
    jpeg_finish_decompress(&cinfo);
}

// The steps share one error handler: libjpeg's errors jump back here from any of them, so the
// steps hold nothing that needs destroying.
int runDecode(DecodeJob *job)
{
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    DataSource memory;
    cinfo.err = nullptr;
    initErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return err.code ? err.code : ImxError::ReadError;
    }
    readHeader(cinfo, memory, job);
    if (job->reduction < 0) {
        jpeg_destroy_decompress(&cinfo);
        return ImxError::Ok;
    }

    const bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    if (const int code = chooseOutput(cinfo, job, cmyk); code != ImxError::Ok) {
        jpeg_destroy_decompress(&cinfo);
        return code;
    }
    if (cinfo.num_components == 3 && !cmyk) {
        unsigned int iccSize = 0;
        if (jpeg_read_icc_profile(&cinfo, &job->icc, &iccSize))
            job->iccSize = iccSize;
    }
    if (cinfo.arith_code && !job->device)
        watchScans(memory);
    qsizetype bpl = 0;
    uchar *bits = job->allocate(job->ctx, int(cinfo.output_width), int(cinfo.output_height), &bpl);
    if (!bits) {
        jpeg_destroy_decompress(&cinfo);
        return ImxError::TooLarge;
    }
    if (scansFit(cinfo, *job)) {
        job->inScans = true;
        job->bits = bits;
        job->bytesPerLine = bpl;
        job->outWidth = int(cinfo.output_width);
        job->outHeight = int(cinfo.output_height);
        jpeg_destroy_decompress(&cinfo);
        return ImxError::Ok;
    }
    if (stripsFit(cinfo, job->stripPixels, job->size)) {
        job->inStrips = true;
        job->bits = bits;
        job->bytesPerLine = bpl;
        job->outHeight = int(cinfo.output_height);
        job->rowsPerImcu = cinfo.max_v_samp_factor * cinfo.min_DCT_scaled_size;
        jpeg_destroy_decompress(&cinfo);
        return ImxError::Ok;
    }
    readPicture(cinfo, bits, bpl, cmyk);
    jpeg_destroy_decompress(&cinfo);
    return err.code;
}

// Every strip reads the header again; only its own rows are written. A strip other than the last
// stops after its rows: the data below them is the later strips' (the last one sees all of it, so
// all the damage a whole decode meets).
int runStrip(StripJob *job)
{
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    DataSource memory;
    initErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return err.code ? err.code : ImxError::ReadError;
    }
    jpeg_create_decompress(&cinfo);
    initDataSource(memory, job->data, job->size);
    cinfo.src = &memory.pub;
    jpeg_read_header(&cinfo, TRUE);
    cinfo.out_color_space = kRgb32Space;
    setOutput(cinfo, job->reduction);
    cinfo.mem->max_memory_to_use = long(std::min<qint64>(job->budget, LONG_MAX));
    jpeg_start_decompress(&cinfo);
    if (job->first > 0 && jpeg_skip_scanlines(&cinfo, JDIMENSION(job->first)) != JDIMENSION(job->first)) {
        jpeg_destroy_decompress(&cinfo);
        return ImxError::ReadError;
    }
    readRows(cinfo, job->bits, job->bytesPerLine, unsigned(job->end));
    if (job->last)
        jpeg_finish_decompress(&cinfo);
    else
        jpeg_abort_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return err.code;
}

struct MemoryDest
{
    jpeg_destination_mgr pub;
    unsigned char *buffer;   // malloc'd; the caller frees it on both paths
    std::size_t capacity;
};

extern "C" void destInit(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDest *>(cinfo->dest);
    d->pub.next_output_byte = d->buffer;
    d->pub.free_in_buffer = d->capacity;
}

extern "C" boolean destGrow(j_compress_ptr cinfo)
{
    auto *d = reinterpret_cast<MemoryDest *>(cinfo->dest);
    const std::size_t used = d->capacity;
    const std::size_t bigger = d->capacity * 2;
    auto *grown = static_cast<unsigned char *>(std::realloc(d->buffer, bigger));
    if (!grown)
        ERREXIT1(cinfo, JERR_OUT_OF_MEMORY, 99);
    d->buffer = grown;
    d->capacity = bigger;
    d->pub.next_output_byte = grown + used;
    d->pub.free_in_buffer = bigger - used;
    return TRUE;
}

extern "C" void destTerm(j_compress_ptr) {}

struct EncodeJob
{
    const uchar *bits;
    int width, height;
    qsizetype bytesPerLine;
    int lumScale, chromScale, subSampling;
    bool progressive;
    MemoryDest dest;
    std::size_t encodedSize;
};

int runEncode(EncodeJob *job)
{
    jpeg_compress_struct cinfo;
    ErrorMgr err;
    initErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return err.code == ImxError::TooLarge ? ImxError::TooLarge : ImxError::WriteError;
    }
    jpeg_create_compress(&cinfo);
    job->dest.pub.init_destination = destInit;
    job->dest.pub.empty_output_buffer = destGrow;
    job->dest.pub.term_destination = destTerm;
    cinfo.dest = &job->dest.pub;

    cinfo.image_width = JDIMENSION(job->width);
    cinfo.image_height = JDIMENSION(job->height);
    cinfo.input_components = 4;
    cinfo.in_color_space = kRgb32Space;
    jpeg_set_defaults(&cinfo);
    jpeg_add_quant_table(&cinfo, 0, kLuminance, job->lumScale, TRUE);
    jpeg_add_quant_table(&cinfo, 1, kChrominance, job->chromScale, TRUE);
    static const int kSampling[3][2] = {{1, 1}, {2, 1}, {2, 2}};
    cinfo.comp_info[0].h_samp_factor = kSampling[job->subSampling][0];
    cinfo.comp_info[0].v_samp_factor = kSampling[job->subSampling][1];
    for (int c = 1; c < 3; ++c)
        cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
    if (job->progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(job->bits + qsizetype(cinfo.next_scanline) * job->bytesPerLine);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    job->encodedSize = job->dest.capacity - job->dest.pub.free_in_buffer;
    jpeg_destroy_compress(&cinfo);
    return ImxError::Ok;
}



// ---- end of the C-style part ----

void freePixels(void *pixels) { std::free(pixels); }

// Large pictures go into memory that may use huge pages: a 24 MP picture otherwise takes some
// 25,000 page faults, a third of the time of its decoding.
uchar *allocateRgb32(void *ctx, int width, int height, qsizetype *bytesPerLine)
{
    auto *image = static_cast<QImage *>(ctx);
    const qsizetype bpl = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bpl) * std::size_t(height);
    constexpr std::size_t kHuge = 2u << 20;
    if (bytes < 4 * kHuge) {
        *image = QImage(width, height, QImage::Format_RGB32);
        if (image->isNull())
            return nullptr;
        *bytesPerLine = image->bytesPerLine();
        return image->bits();
    }
    void *pixels = std::aligned_alloc(kHuge, (bytes + kHuge - 1) / kHuge * kHuge);
    if (!pixels)
        return nullptr;
#ifdef MADV_HUGEPAGE
    madvise(pixels, bytes, MADV_HUGEPAGE);
#endif
    *image = QImage(static_cast<uchar *>(pixels), width, height, bpl, QImage::Format_RGB32, freePixels, pixels);
    if (image->isNull()) {
        std::free(pixels);
        return nullptr;
    }
    *bytesPerLine = bpl;
    return static_cast<uchar *>(pixels);
}

// Below this many decoded pixels one thread is as quick: the strips' share of the work, all
// but the entropy decoding, is too small to pay for their threads.
constexpr qint64 kDecodeStripPixels = 1'000'000;
thread_local qint64 tDecodeStripPixels = kDecodeStripPixels;
// Below this many stored pixels libjpeg alone is as quick: the scans' threads and the strips'
// files cost a few milliseconds.
constexpr qint64 kScanPixels = 4'000'000;
thread_local qint64 tScanPixels = kScanPixels;

DecodeJob makeJob(const uchar *data, std::size_t size, int reduction)
{
    DecodeJob job{};
    job.data = data;
    job.size = size;
    job.reduction = reduction;
    job.allocate = allocateRgb32;
    job.stripPixels = -1;
    job.scanPixels = -1;
    return job;
}

void fillInfo(const DecodeJob &job, Info &info)
{
    const bool swap = ExifOrientation::swapsSides(job.orientation);
    info.width = swap ? job.height : job.width;
    info.height = swap ? job.width : job.height;
    info.components = job.components;
    info.progressive = job.progressive;
    info.exif = job.exif;
    info.orientation = job.orientation;
}

qint64 readDevice(void *device, char *buffer, qint64 max) { return static_cast<QIODevice *>(device)->read(buffer, max); }

bool skipDevice(void *device, qint64 count)
{
    auto *d = static_cast<QIODevice *>(device);
    return d->isSequential() ? d->skip(count) == count : d->seek(d->pos() + count);
}

} // namespace

bool looksLikeJpeg(const uchar *data, std::size_t size)
{
    return size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

qint16 readInfo(const uchar *data, std::size_t size, Info &info)
{
    if (!data || size == 0)
        return ImxError::ReadError;
    DecodeJob job = makeJob(data, size, -1);
    const int code = runDecode(&job);
    if (code == ImxError::Ok)
        fillInfo(job, info);
    return qint16(code);
}

qint16 readInfo(QIODevice &device, Info &info)
{
    if (!device.isReadable())
        return ImxError::CantOpen;
    auto source = std::make_unique<DeviceSource>();
    initSource(source->pub, deviceFill, deviceSkip);
    source->device = &device;
    source->read = readDevice;
    source->skip = skipDevice;
    DecodeJob job = makeJob(nullptr, 0, -1);
    job.device = source.get();
    const int code = runDecode(&job);
    if (code == ImxError::Ok)
        fillInfo(job, info);
    return qint16(code);
}

namespace {
// Runs one(0) .. one(count - 1), each but the first on a thread of its own; all joined on return.
// Work no thread could be had for runs here.
template <typename One> void onThreads(int count, One one)
{
    std::vector<std::thread> workers;
    int started = 1;
    try {
        for (; started < count; ++started)
            workers.emplace_back(one, started);
    } catch (const std::system_error &) {
    }
    one(0);
    for (int i = started; i < count; ++i)
        one(i);
    for (std::thread &w : workers)
        w.join();
}

// Where each strip of a decode ends (decoded rows; strips start on rows of MCUs). A strip
// entropy-decodes all the data above its end, which costs about as much as all the rest of
// decoding its own rows: so each strip gets about half the rows of the one above it, and all of
// them end at about the same time.
std::vector<int> stripEnds(int height, int rowsPerImcu, int threads)
{
    const int imcuRows = (height + rowsPerImcu - 1) / rowsPerImcu;
    const int count = std::min(threads, imcuRows);
    std::vector<int> ends;
    double whole = 0;
    for (int k = 0; k < count; ++k)
        whole += std::ldexp(1.0, -k);
    double share = 0;
    int end = 0;
    for (int k = 0; k < count; ++k) {
        share += std::ldexp(1.0, -k);
        const int rows = int(std::lround(share / whole * imcuRows));
        end = std::clamp(rows, end + 1, imcuRows - (count - 1 - k));
        ends.push_back(std::min(end * rowsPerImcu, height));
    }
    return ends;
}

// A decode's strips end together at about the time of the last strip's entropy decoding of the
// whole data, whatever their number; each further strip costs another pass over the data above it.
// Four come within a few percent of eight at half the processor time.
constexpr int kDecodeStrips = 4;

// The threads the strips of all decodes hold at once stay within the cores: inputs are decoded
// ahead side by side, and a strip beyond the cores only slows the others down.
std::atomic<int> gStripThreads{0};

// Threads for one decode, counted against the cores while it lives: as many of the cores free as
// it can use (most), and never fewer than least. One thread is the calling thread, not held.
class CoreThreads
{
public:
    CoreThreads(int most, int least)
    {
        const int cores = std::max(1, int(std::thread::hardware_concurrency()));
        int busy = gStripThreads.load();
        do {
            m_count = std::clamp(cores - busy, std::min(least, most), most);
            if (m_count < 2)
                return;
        } while (!gStripThreads.compare_exchange_weak(busy, busy + m_count));
        m_held = true;
    }
    ~CoreThreads()
    {
        if (m_held)
            gStripThreads -= m_count;
    }
    CoreThreads(const CoreThreads &) = delete;
    CoreThreads &operator=(const CoreThreads &) = delete;
    int count() const { return m_count; }

private:
    int m_count = 1;
    bool m_held = false;
};

// The rows of a picture runDecode left to strips, decoded on the threads to be had (one strip on
// this thread is a whole decode). Every strip decodes the same data as far as its end, so the last
// one meets the first damage a single decoder would: its code is the decode's.
int decodeInStrips(const DecodeJob &job)
{
    // Up to kDecodeStrips (the calling thread counted), or one when fewer than two are free.
    const CoreThreads threads(kDecodeStrips, 1);
    const std::vector<int> ends = stripEnds(job.outHeight, job.rowsPerImcu, threads.count());
    const int count = int(ends.size());
    std::vector<int> codes(ends.size(), ImxError::Ok);
    auto one = [&](int k) {
        StripJob strip{job.data, job.size, job.reduction, job.budget, job.bits, job.bytesPerLine,
                       k == 0 ? 0 : ends[std::size_t(k) - 1], ends[std::size_t(k)], k == count - 1};
        codes[std::size_t(k)] = runStrip(&strip);
    };
    onThreads(count, one);
    if (codes.back() != ImxError::Ok)
        return codes.back();
    for (int c : codes)   // what only one strip meets: its own memory
        if (c != ImxError::Ok)
            return c;
    return ImxError::Ok;
}

// A decode's scans take up to twelve of the cores free, and at least six (or the cores there are)
// even when others are busy. Such a picture is the longest job of a run, so it is worth the
// others' waiting a little; and even one thread decodes the scans faster than libjpeg.
constexpr int kScanThreads = 12, kScanThreadsAtLeast = 6;

// The picture runDecode left to JpegScans; when it does not take it, the file is decoded again by
// libjpeg, which also reports any damage as before.
int decodeInScans(DecodeJob &job)
{
    {
        const CoreThreads threads(kScanThreads, kScanThreadsAtLeast);
        if (JpegScans::decodeInto(job.data, job.size, job.reduction, job.bits, job.bytesPerLine, job.outWidth,
                                     job.outHeight, threads.count()))
            return ImxError::Ok;
    }
    std::free(job.icc);
    job.icc = nullptr;
    job.iccSize = 0;
    job.inScans = false;
    job.scanPixels = -1;
    int code = runDecode(&job);
    if (code == ImxError::Ok && job.inStrips)
        code = decodeInStrips(job);
    return code;
}

// After runDecode: the embedded profile converted from and the orientation applied, as decode gives.
qint16 finishDecode(int code, DecodeJob &job, QImage &decoded, QImage &out, Info *info)
{
    const std::unique_ptr<JOCTET, decltype(&std::free)> icc(job.icc, &std::free);
    if (code != ImxError::Ok)
        return qint16(code);
    if (icc)
        PixelOps::convertToSrgb(decoded, QColorSpace::fromIccProfile(
                                             QByteArray(reinterpret_cast<const char *>(icc.get()), qsizetype(job.iccSize))));
    if (job.orientation != 1) {
        decoded = PixelOps::upright(std::move(decoded), job.orientation);
        if (decoded.isNull())
            return ImxError::TooLarge;
    }
    if (info)
        fillInfo(job, *info);
    out = std::move(decoded);
    return ImxError::Ok;
}
} // namespace

qint16 decode(const uchar *data, std::size_t size, int reduction, QImage &out, Info *info, qint64 budget)
{
    if (!data || size == 0)
        return ImxError::ReadError;
    if (reduction < 0 || reduction > 3)
        return ImxError::InvalidArgument;
    QImage decoded;
    DecodeJob job = makeJob(data, size, reduction);
    job.budget = budget;
    job.ctx = &decoded;
    job.stripPixels = std::thread::hardware_concurrency() >= 2 ? tDecodeStripPixels : -1;
    job.scanPixels = tScanPixels;
    int code = runDecode(&job);
    if (code == ImxError::Ok && job.inScans)
        code = decodeInScans(job);
    else if (code == ImxError::Ok && job.inStrips)
        code = decodeInStrips(job);
    return finishDecode(code, job, decoded, out, info);
}

StripDecoding::StripDecoding(qint64 minPixels) : m_saved(tDecodeStripPixels) { tDecodeStripPixels = minPixels; }

ScanDecoding::ScanDecoding(qint64 minPixels) : m_saved(tScanPixels) { tScanPixels = minPixels; }

ScanDecoding::~ScanDecoding() { tScanPixels = m_saved; }

StripDecoding::~StripDecoding() { tDecodeStripPixels = m_saved; }

void onBusyCore(const std::function<void()> &work)
{
    ++gStripThreads;
    try {
        work();
    } catch (...) {
        --gStripThreads;
        throw;
    }
    --gStripThreads;
}

int reductionFor(int width, int height, int minWidth, int minHeight)
{
    int r = 0;
    // Reduced sides round up in the codec, so compare the rounded-up sizes.
    while (r < 3) {
        const int d = 2 << r;
        if ((width + d - 1) / d < minWidth || (height + d - 1) / d < minHeight)
            break;
        ++r;
    }
    return r;
}

namespace {
// The encoder's job for a picture (rgb keeps the pixels it points at).
qint16 prepareEncode(const QImage &picture, const EncodeParams &params, QImage &rgb, EncodeJob &job)
{
    if (picture.isNull())
        return ImxError::NoPicture;
    if (params.subSampling < 0 || params.subSampling > 2)
        return ImxError::InvalidArgument;
    rgb = picture;
    if (rgb.format() != QImage::Format_RGB32 && rgb.format() != QImage::Format_ARGB32)
        rgb = rgb.convertToFormat(QImage::Format_RGB32);
    if (rgb.isNull())
        return ImxError::TooLarge;
    job = EncodeJob{};
    job.bits = rgb.constBits();
    job.width = rgb.width();
    job.height = rgb.height();
    job.bytesPerLine = rgb.bytesPerLine();
    job.lumScale = percentScale(params.lumFactor);
    job.chromScale = percentScale(params.chromFactor);
    job.subSampling = params.subSampling;
    job.progressive = params.progressive;
    return ImxError::Ok;
}
} // namespace

namespace {
// One encoder run into memory (job prepared; its destination is set up here).
qint16 encodeJob(EncodeJob job, QByteArray &out)
{
    job.dest.capacity = std::max<std::size_t>(64 * 1024, std::size_t(job.width) * std::size_t(job.height) / 4);
    job.dest.buffer = static_cast<unsigned char *>(std::malloc(job.dest.capacity));
    if (!job.dest.buffer)
        return ImxError::TooLarge;
    const int code = runEncode(&job);
    if (code == ImxError::Ok)
        out = QByteArray(reinterpret_cast<const char *>(job.dest.buffer), qsizetype(job.encodedSize));
    std::free(job.dest.buffer);
    return qint16(code);
}

// Large baseline pictures are encoded in horizontal strips on several threads, each strip one
// restart interval of the file: a strip's encoder starts its DC predictions at zero and pads its
// last byte as a restart does, so the strips' data joined with restart markers is the file.
struct Strips
{
    int rows = 0;            // picture rows per strip (whole MCU rows; the last strip may have fewer)
    int count = 0;
    int restartMcus = 0;     // MCUs per strip
};

constexpr qint64 kStripPixels = 1 << 20;   // below this one thread is quicker

Strips planStrips(const EncodeJob &job)
{
    Strips plan;
    const unsigned threads = std::min(8u, std::thread::hardware_concurrency());
    if (job.progressive || threads < 2 || qint64(job.width) * job.height < kStripPixels)
        return plan;
    const int mcuH = job.subSampling == 2 ? 16 : 8, mcuW = job.subSampling == 0 ? 8 : 16;
    const int mcuRows = (job.height + mcuH - 1) / mcuH, perRow = (job.width + mcuW - 1) / mcuW;
    const int rowsPerStrip = std::min((mcuRows + int(threads) - 1) / int(threads), 65535 / perRow);
    if (rowsPerStrip < 1 || mcuRows < 2)
        return plan;
    plan.rows = rowsPerStrip * mcuH;
    plan.count = (job.height + plan.rows - 1) / plan.rows;
    plan.restartMcus = rowsPerStrip * perRow;
    return plan;
}

// Where a libjpeg-written file's frame header and scan header start and its entropy data begins.
bool findSegments(const QByteArray &jpeg, qsizetype &sof, qsizetype &sos, qsizetype &data)
{
    const auto *b = reinterpret_cast<const uchar *>(jpeg.constData());
    qsizetype at = 2;
    sof = -1;
    while (at + 4 <= jpeg.size() && b[at] == 0xFF) {
        const int marker = b[at + 1], length = (b[at + 2] << 8) | b[at + 3];
        if (marker == 0xC0 || marker == 0xC1)   // baseline or extended sequential frame
            sof = at;
        if (marker == 0xDA) {   // start of scan
            sos = at;
            data = at + 2 + length;
            return sof >= 0 && data + 2 <= jpeg.size() && jpeg.endsWith("\xff\xd9");
        }
        at += 2 + length;
    }
    return false;
}

qint16 joinStrips(const std::vector<QByteArray> &parts, const Strips &plan, int height, QByteArray &out)
{
    qsizetype sof = 0, sos = 0, data = 0;
    if (!findSegments(parts[0], sof, sos, data))
        return ImxError::WriteError;
    QByteArray joined = parts[0].left(sos);
    joined[sof + 5] = char(height >> 8);
    joined[sof + 6] = char(height & 0xFF);
    // The restart interval, before the scan.
    const char dri[] = {char(0xFF), char(0xDD), 0, 4, char(plan.restartMcus >> 8), char(plan.restartMcus & 0xFF)};
    joined.append(dri, sizeof dri);
    joined.append(parts[0].mid(sos, data - sos));
    for (std::size_t i = 0; i < parts.size(); ++i) {
        qsizetype s = 0, d = 0, f = 0;
        if (!findSegments(parts[i], f, s, d))
            return ImxError::WriteError;
        joined.append(parts[i].constData() + d, parts[i].size() - 2 - d);
        if (i + 1 < parts.size()) {
            const char rst[] = {char(0xFF), char(JPEG_RST0 + int(i % 8))};
            joined.append(rst, 2);
        }
    }
    joined.append("\xff\xd9", 2);
    out = std::move(joined);
    return ImxError::Ok;
}

// Encodes the strips, each on a thread of its own (the first on this one); all are joined here.
qint16 encodeStrips(const EncodeJob &job, const Strips &plan, std::vector<QByteArray> &parts)
{
    parts.assign(std::size_t(plan.count), QByteArray());
    std::vector<qint16> codes(std::size_t(plan.count), ImxError::Ok);
    auto one = [&](int i) {
        EncodeJob strip = job;
        const int y0 = i * plan.rows;
        strip.bits = job.bits + qsizetype(y0) * job.bytesPerLine;
        strip.height = std::min(plan.rows, job.height - y0);
        codes[std::size_t(i)] = encodeJob(strip, parts[std::size_t(i)]);
    };
    onThreads(plan.count, one);
    for (qint16 c : codes)
        if (c != ImxError::Ok)
            return c;
    return ImxError::Ok;
}

// Decodes each strip's own file into its rows of one picture, on several threads. Only for
// pictures whose chroma is not shared between rows (4:4:4, 4:2:2): there a strip decodes to
// exactly the rows of the whole file.
struct RowsTarget
{
    uchar *bits;
    qsizetype bytesPerLine;
    int width, height;
};

uchar *allocateRows(void *ctx, int width, int height, qsizetype *bytesPerLine)
{
    auto *t = static_cast<RowsTarget *>(ctx);
    if (width != t->width || height != t->height)
        return nullptr;
    *bytesPerLine = t->bytesPerLine;
    return t->bits;
}

qint16 decodeStrips(const std::vector<QByteArray> &parts, const Strips &plan, int width, int height,
                    qint64 budget, QImage &out)
{
    QImage picture;
    qsizetype bpl = 0;
    if (qint64(width) * height * 4 > budget)
        return ImxError::TooLarge;
    uchar *bits = allocateRgb32(&picture, width, height, &bpl);
    if (!bits)
        return ImxError::TooLarge;
    std::vector<int> codes(parts.size(), ImxError::Ok);
    auto one = [&](int strip) {
        const auto i = std::size_t(strip);
        const int y0 = strip * plan.rows;
        RowsTarget target{bits + qsizetype(y0) * bpl, bpl, width, std::min(plan.rows, height - y0)};
        DecodeJob job = makeJob(reinterpret_cast<const uchar *>(parts[i].constData()), std::size_t(parts[i].size()), 0);
        job.budget = budget;
        job.allocate = allocateRows;
        job.ctx = &target;
        codes[i] = runDecode(&job);
        std::free(job.icc);
    };
    onThreads(int(parts.size()), one);
    for (int c : codes)
        if (c != ImxError::Ok)
            return qint16(c);
    out = std::move(picture);
    return ImxError::Ok;
}
} // namespace

qint16 encode(const QImage &picture, const EncodeParams &params, QByteArray &out)
{
    QImage rgb;
    EncodeJob job;
    if (const qint16 code = prepareEncode(picture, params, rgb, job))
        return code;
    const Strips plan = planStrips(job);
    if (plan.count < 2)
        return encodeJob(job, out);
    std::vector<QByteArray> parts;
    if (const qint16 code = encodeStrips(job, plan, parts))
        return code;
    return joinStrips(parts, plan, job.height, out);
}

qint16 encodeAndDecode(const QImage &picture, const EncodeParams &params, QByteArray &out, QImage &decoded,
                       Info *info, qint64 budget)
{
    QImage rgb;
    EncodeJob job;
    if (const qint16 code = prepareEncode(picture, params, rgb, job))
        return code;
    const Strips plan = planStrips(job);
    if (plan.count >= 2) {
        std::vector<QByteArray> parts;
        QByteArray bytes;
        QImage back;
        if (const qint16 code = encodeStrips(job, plan, parts))
            return code;
        if (const qint16 code = joinStrips(parts, plan, job.height, bytes))
            return code;
        Info header;
        const qint16 code = job.subSampling == 2
                                ? decode(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), 0, back, &header, budget)
                                : decodeStrips(parts, plan, job.width, job.height, budget, back);
        if (code != ImxError::Ok)
            return code;
        if (info && job.subSampling != 2 && readInfo(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), header) != ImxError::Ok)
            return ImxError::ReadError;
        if (info)
            *info = header;
        out = std::move(bytes);
        decoded = std::move(back);
        return ImxError::Ok;
    }
    QByteArray bytes;
    if (const qint16 code = encodeJob(job, bytes))
        return code;
    if (const qint16 code = decode(reinterpret_cast<const uchar *>(bytes.constData()), std::size_t(bytes.size()), 0, decoded, info, budget))
        return code;
    out = std::move(bytes);
    return ImxError::Ok;
}

std::array<quint16, 64> quantTable(bool chrominance, int factor)
{
    const unsigned int *basic = chrominance ? kChrominance : kLuminance;
    const long scale = percentScale(factor);
    std::array<quint16, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[i] = quint16(std::clamp((long(basic[i]) * scale + 50L) / 100L, 1L, 255L));
    return table;
}

} // namespace JpegCodec
