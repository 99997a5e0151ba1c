/*
 * Finds the orientation entry by walking the first TIFF directory in the byte order the block
 * declares.
 */
#include "platform/imaging/ExifOrientation.h"

#include <cstring>

namespace ExifOrientation {

int fromApp1(const uchar *segment, std::size_t size)
{
    constexpr std::size_t kExifHeader = 6;
    // Six header bytes plus eight of TIFF header, so the reads up to tiff[7] below stay inside.
    if (!segment || size < kExifHeader + 8 || std::memcmp(segment, "Exif\0\0", kExifHeader) != 0)
        return 1;
    const uchar *tiff = segment + kExifHeader;
    const std::size_t length = size - kExifHeader;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I'))
        return 1;
    // Neither reader checks bounds; callers test the offset against length first.
    auto u16 = [&](std::size_t at) -> quint32 {
        return big ? quint32(tiff[at]) << 8 | tiff[at + 1] : quint32(tiff[at + 1]) << 8 | tiff[at];
    };
    auto u32 = [&](std::size_t at) -> quint32 { return big ? u16(at) << 16 | u16(at + 2) : u16(at + 2) << 16 | u16(at); };
    if (u16(2) != 42)
        return 1;
    // IFD0 carries the orientation; offsets count from the start of the TIFF block.
    const quint32 ifd = u32(4);
    if (ifd < 8 || std::size_t(ifd) + 2 > length)
        return 1;
    const quint32 entries = u16(ifd);
    for (quint32 i = 0; i < entries; ++i) {
        // Entries take 12 bytes after a two-byte count: with ifd 8, entry 1 starts at 22.
        const std::size_t at = std::size_t(ifd) + 2 + std::size_t(i) * 12;
        if (at + 12 > length)
            break;
        constexpr quint32 kOrientationTag = 0x0112, kShort = 3;
        if (u16(at) != kOrientationTag)
            continue;
        if (u16(at + 2) != kShort || u32(at + 4) != 1)
            return 1;
        // A single short fills the first two bytes of the value field in either byte order.
        const quint32 value = u16(at + 8);
        return value >= 1 && value <= 8 ? int(value) : 1;
    }
    return 1;
}

} // namespace ExifOrientation
