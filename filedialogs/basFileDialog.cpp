/*
 * Reports object errors of the dialogs in a message box and recognises picture formats from the
 * first bytes of a file. pictureFormatNumber compares signatures in turn and hands JPEG and TIFF
 * data to helpers that read further to find the variant; the number it returns indexes the list
 * from PictureFormatNames. The helpers read integers through rd16 and rd32, which check the
 * bounds, so a head that was cut short leads to a fallback number. colorValueOf stands apart and
 * works on a decoded image.
 */
#include "filedialogs/basFileDialog.h"

#include <QtEndian>

#include "platform/MessageBoxService.h"
#include "tools/modErrors.h"

using namespace Qt::StringLiterals;

namespace basFileDialog {

namespace {

// Gives 0 when the two bytes aren't all in the buffer. Callers build on that: a zero length ends
// the JPEG walk, a zero count skips the TIFF loop and a zero width fails the TGA test.
quint16 rd16(const QByteArray &b, qsizetype at, bool le)
{
    if (at < 0 || at + 2 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return le ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
}

quint32 rd32(const QByteArray &b, qsizetype at, bool le)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(b.constData() + at);
    return le ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
}

// Walks the markers up to the first frame header: progressive frames are SOF2, SOF6, SOF10 and SOF14;
// an APP1 segment that starts with "Exif" makes it an EXIF file.
qint16 jpegNumber(const QByteArray &b)
{
    bool exif = false;
    // Skips the two-byte start marker, which has no length field.
    qsizetype at = 2;
    while (at + 4 <= b.size()) {
        if (uchar(b[at]) != 0xFF)
            break;
        const uchar m = uchar(b[at + 1]);
        // A marker may be preceded by extra FF fill bytes; step one byte and look again.
        if (m == 0xFF) {
            ++at;
            continue;
        }
        const quint16 len = rd16(b, at + 2, false);
        if (m == 0xE1 && b.mid(at + 4, 6) == QByteArray("Exif\0\0", 6))
            exif = true;
        // C4, C8 and CC lie inside the frame header range but mark other segments, such as Huffman
        // tables.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            const bool progressive = m == 0xC2 || m == 0xC6 || m == 0xCA || m == 0xCE;
            if (exif)
                return progressive ? 28 : 27;
            return progressive ? 11 : 8;
        }
        // After the scan header comes compressed data that can't be walked by lengths. A length
        // below 2 is invalid, since it counts its own two bytes.
        if (m == 0xDA || len < 2)
            break;
        // A segment at 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
        at += 2 + len;
    }
    // No frame header within the bytes given: answer as for a baseline file.
    return exif ? 27 : 8;
}

qint16 tiffNumber(const QByteArray &b)
{
    const bool le = b.startsWith("II");
    const quint32 ifd = rd32(b, 4, le);
    const quint16 count = rd16(b, ifd, le);
    // Compression 1 means uncompressed and holds when the tag is absent; it ends in the default
    // case, 4.
    quint16 compression = 1;
    quint32 t4options = 0;
    for (quint16 i = 0; i < count; ++i) {
        // The directory is a two-byte count followed by 12-byte entries: with ifd 8, entry 1
        // starts at 8 + 2 + 12 = 22.
        const qsizetype e = qsizetype(ifd) + 2 + 12 * i;
        if (e + 12 > b.size())
            break;
        const quint16 tag = rd16(b, e, le);
        const quint16 type = rd16(b, e + 2, le);
        // A 16-bit value fills only the first half of the four-byte field. Read as 32 bits in a
        // big-endian file, 5 would come out as 327680.
        const quint32 value = type == 3 ? rd16(b, e + 8, le) : rd32(b, e + 8, le);
        if (tag == 259)
            compression = quint16(value);
        else if (tag == 292)
            t4options = value;
    }
    switch (compression) {
    case 2: return 13;
    // Bit 0 of the T4 options marks two-dimensional coding.
    case 3: return (t4options & 1) ? 26 : 14;
    case 4: return 15;
    case 5: return 16;
    case 6:
    case 7: return 18;
    case 8:
    case 32946: return 19;
    case 32773: return 17;
    default: return 4;
    }
}

// TGA has no signature at its start, so this asks whether the 18-byte header holds plausible
// values; width and height stand at 12 and 14.
bool looksLikeTga(const QByteArray &b)
{
    if (b.size() < 18)
        return false;
    const uchar colorMapType = uchar(b[1]);
    const uchar type = uchar(b[2]);
    const uchar bpp = uchar(b[16]);
    const bool typeOk = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
    const bool bppOk = bpp == 8 || bpp == 15 || bpp == 16 || bpp == 24 || bpp == 32;
    return colorMapType <= 1 && typeOk && bppOk && rd16(b, 12, true) > 0 && rd16(b, 14, true) > 0;
}

} // namespace

qint32 ReportDialogError(qint32 lErrNo, const QString &sFolder, const QString &sFile, const QString &sTitle,
                         const QString &currentDescription)
{
    const qint32 code = modErrors::GetErrorCode(lErrNo);
    const QString crlf2 = u"\r\n\r\n"_s;
    QString text;
    qint32 result = 2;
    switch (code) {
    case 1001: text = sFile + crlf2 + u"Unsupported image format."_s; break;
    case 1027: text = u"None of the items selected have supported formats."_s; break;
    // Returns without showing a message.
    case 1028: return 2;
    case 5001: text = sFolder + sFile + crlf2 + u"The path name exceed the 260 character limit."_s; break;
    default:
        text = currentDescription + u" ("_s + QString::number(code) + u')';
        result = 3;
        break;
    }
    MessageBoxService::msgBox(text, MsgBox::vbExclamation | MsgBox::vbOKOnly, sTitle);
    return result;
}

QStringList PictureFormatNames()
{
    static const QString names = u"Unknown Format|TGA-TrueVision Targa|PCX-ZSoft|GIF|TIF (Uncompressed)|"
                                 "BMP-Windows Bitmap|WPG-WordPerfect Bitmap|WMF-Windows Metafile|JPEG|"
                                 "Unknown Format|PNG-Portable Net Graphics|JPEG-Progressive JPEG|"
                                 "RLE-Run Length Encoded|TIF-CCITT RLE|TIF-CCITT Grp 3 Fax 1 Dim|"
                                 "TIF-CCITT Grp 4 Fax|TIF-LZW Compressed|TIF-Pack Bits Compressed|"
                                 "TIF-JPEG Compressed|TIF-Deflate Compressed|ICO-Windows Icon|"
                                 "PPM-Portable PixMap|PGM-Portable GrayMap|PBM-Portable Bitmap|"
                                 "DCX-ZSoft Multi Page|EPIC-Pagasus Enhanced Pic|TIF-CCITT Grp 3 Fax 2 Dim|"
                                 "EXIF-JPEG EXIF|EXIF-JPEG EXIF Progressive|LJP-Lossless JPEG"_s;
    const QStringList list = names.split(u'|');
    // The position of a name is its format number, so an entry added or lost would shift the names
    // after it; the caller then gets one empty name instead.
    if (list.size() != 30)
        return {QString()};
    return list;
}

qint16 pictureFormatNumber(const QByteArray &b)
{
    if (b.startsWith("\xFF\xD8\xFF"))
        return jpegNumber(b);
    if (b.startsWith("\x89PNG\r\n\x1A\n"))
        return 10;
    if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
        return 3;
    // The compression field covers bytes 30 to 33, hence the 34. Values 1 and 2 are the run-length
    // encodings.
    if (b.startsWith("BM") && b.size() >= 34) {
        const quint32 compression = rd32(b, 30, true);
        return (compression == 1 || compression == 2) ? 12 : 5;
    }
    // The lengths are given because the signatures contain zero bytes, at which a plain C string
    // would end.
    if (b.startsWith(QByteArray("II*\0", 4)) || b.startsWith(QByteArray("MM\0*", 4)))
        return tiffNumber(b);
    if (b.startsWith(QByteArray("\0\0\1\0", 4)))
        return 20;
    if (b.size() >= 3 && b[0] == 'P' && (b[2] == '\n' || b[2] == ' ' || b[2] == '\r' || b[2] == '\t')) {
        switch (b[1]) {
        case '1': case '4': return 23;
        case '2': case '5': return 22;
        case '3': case '6': return 21;
        default: break;
        }
    }
    // Tested last because it is the weakest test: data with a real signature must be claimed
    // before.
    if (looksLikeTga(b))
        return 1;
    return 0;
}

qint32 colorValueOf(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_Invalid: return 0;
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return 2;
    // Counts the colours in the table, so a 16-entry palette gives 16; an empty table counts as
    // 256.
    case QImage::Format_Indexed8: return image.colorCount() > 0 ? image.colorCount() : 256;
    case QImage::Format_Grayscale8:
    case QImage::Format_Alpha8: return 256;
    case QImage::Format_Grayscale16:
    case QImage::Format_RGB16: return 65536;
    case QImage::Format_RGB555:
    case QImage::Format_ARGB8555_Premultiplied: return 32768;
    case QImage::Format_RGB444:
    case QImage::Format_ARGB4444_Premultiplied: return 4096;
    // Deeper formats, such as those with 16 bits a channel, are also reported as 16777216.
    default: return 16777216;
    }
}

} // namespace basFileDialog
