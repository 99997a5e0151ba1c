#pragma once
#include <QtGlobal>

// Last-error codes of the imaging control and its codecs: 0 success, one negative code per kind of
// failure. The numbers are fixed; the image engine maps them to its own error details.
namespace ImxError {

enum Code : qint16 {
    Ok = 0,
    CantOpen = -1,           // the file is missing, a folder, or can't be opened for reading
    Unsupported = -2,        // unknown or unsupported picture format, or unknown save type
    InvalidArgument = -4,    // a size of 0, a level out of range, a pixel outside the picture
    ReadError = -6,          // damaged or truncated picture data
    NoPicture = -7,          // the operation needs a picture and the control holds none
    CantCreate = -9,         // the output file can't be created, or the written file can't be read
    WriteError = -10,        // writing the output failed, or the written file is empty
    TooLarge = -19,          // a side over 32767 pixels, over the memory budget, or out of memory
    BadFileName = -34,       // empty name, embedded NUL, longer than the path limit or than its folder allows
    CantCrop = -40,          // crop rectangle empty or not inside the picture
    PrintCantShrink = -500,  // the printer can't scale the picture into the print rectangle
    PrintOutside = -501,     // the print rectangle is empty or lies outside the printable area
};

// Pictures are addressed with 16-bit sizes.
constexpr int MaxSide = 32767;

// The memory a load may use for its picture unless the caller sets less: a 100 MP photograph
// takes 400 MB, and twice that while it is turned upright.
constexpr qint64 DefaultBudget = qint64(1) << 30;

} // namespace ImxError
