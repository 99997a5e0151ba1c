#pragma once
#include <QByteArray>

// Small files that claim huge pictures, made at test time: each stands for a kind of file that
// once loaded with gigabytes of memory.
namespace PictureBombs {

// A one-bit grey PNG of side x side, all black: about 130 KB at 32767 (deflate of zero rows).
QByteArray oneBitPng(int side);

// The same as a deflate-compressed TIFF in one strip.
QByteArray deflateTiff(int side);

// A GIF with one 1 x 1 frame at (frameX, frameY) on a logical screen of the given size; a side of
// 0 lets the frame's extent decide that side of the canvas.
QByteArray gif(int screenWidth, int screenHeight, int frameX = 0, int frameY = 0);

// An arithmetic-coded JPEG of noise whose frame header claims width x height: about 100 KB of
// data for a picture of any size, the rest of which the decoder would have to make up.
QByteArray arithmeticJpeg(int width, int height, bool progressive = false);

// A Huffman-coded JPEG of 16 x 16 whose frame header claims width x height.
QByteArray jpeg(int width, int height, bool progressive = false);

} // namespace PictureBombs
