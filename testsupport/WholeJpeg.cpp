/*
 * Decodes a JPEG file in memory from header to last row and throws the pixels away, keeping only
 * whether libjpeg complained. Fatal errors leave the codec by longjmp, warnings are counted, and
 * both leave their text in the shared Errors object.
 */
#include "testsupport/WholeJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <QFile>

#include <jpeglib.h>

namespace WholeJpeg {
namespace {

// mgr must stay the first member: libjpeg hands the handlers a pointer to it, which they cast back
// to the whole Errors.
struct Errors
{
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    int warnings = 0;
    char message[JMSG_LENGTH_MAX] = {};
};

void onError(j_common_ptr info)
{
    Errors *e = reinterpret_cast<Errors *>(info->err);
    (*info->err->format_message)(info, e->message);
    // libjpeg requires that error_exit does not return, so control jumps back to the setjmp in
    // decode().
    std::longjmp(e->jump, 1);
}

void onMessage(j_common_ptr info, int level)
{
    Errors *e = reinterpret_cast<Errors *>(info->err);
    // Negative levels are warnings, the others mere trace output. The first warning's text is
    // kept; a later fatal error overwrites it.
    if (level < 0) {
        if (e->warnings++ == 0)
            (*info->err->format_message)(info, e->message);
    }
}

// Nothing with a destructor lives between setjmp and the codec's calls.
bool decode(const unsigned char *data, unsigned long size, unsigned char *row, Errors &errors)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = onError;
    errors.mgr.emit_message = onMessage;
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, size);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The row buffer holds 262144 bytes; 65500 pixels of 4 components need 262000 and fit. A wider
    // row is refused before anything is written, with no message.
    if (info.output_width * info.output_components > 65536 * 4) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    JSAMPROW rows[1] = {row};
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, rows, 1);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return errors.warnings == 0;
}

} // namespace

bool decodesCleanly(const QString &path, QString *why)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        if (why)
            *why = f.errorString();
        return false;
    }
    const QByteArray bytes = f.readAll();
    // Owned here and not in decode(), so that it is freed normally even after a longjmp.
    std::vector<unsigned char> row(65536 * 4);
    Errors errors;
    const bool ok = !bytes.isEmpty()
        && decode(reinterpret_cast<const unsigned char *>(bytes.constData()), (unsigned long)bytes.size(), row.data(),
                  errors);
    if (why)
        *why = bytes.isEmpty() ? QStringLiteral("the file is empty") : QString::fromLocal8Bit(errors.message);
    return ok;
}

} // namespace WholeJpeg
