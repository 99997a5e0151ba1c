#!/usr/bin/env python3
"""Draws the library's cursors and icons as small PNG files (run once; the PNGs are committed)."""
import math, struct, zlib, os

def png(path, w, h, px):
    raw = b''.join(b'\0' + b''.join(bytes(px(x, y)) for x in range(w)) for y in range(h))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

CLEAR, BLACK, WHITE = (0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)

def splitter(vertical):
    # Two bars through the middle with an arrow on each side; a white rim keeps it visible on black.
    ink = set()
    for t in range(4, 28):
        for b in (13, 17):
            ink.add((b, t))
    for t in range(5, 26):
        if t <= 11 or t >= 19:
            ink.add((t, 15))
    for d in range(4):
        for k in range(-d, d + 1):
            ink.add((4 + d, 15 + k))
            ink.add((26 - d, 15 + k))
    if not vertical:
        ink = {(y, x) for (x, y) in ink}
    rim = {(x + dx, y + dy) for (x, y) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - ink
    return lambda x, y: BLACK if (x, y) in ink else WHITE if (x, y) in rim else CLEAR

def exclamation(n):
    s = n / 32.0
    def px(x, y):
        cx, top, bot = 15.5 * s, 1.5 * s, 30 * s
        half = (y - top) / (bot - top) * 15 * s
        if y < top or y > bot or abs(x + 0.5 - cx - 0.5) > half:
            return CLEAR
        if abs(x + 0.5 - cx - 0.5) > half - 1.5 * s or y > bot - 1.5 * s:
            return BLACK
        if abs(x - cx + 0.5) < 1.6 * s and (9 * s <= y <= 21 * s or 24 * s <= y <= 27 * s):
            return BLACK
        return (255, 221, 0, 255)
    return px

def critical(n):
    s = n / 32.0
    def px(x, y):
        cx = cy = 15.5 * s
        r = math.hypot(x - cx, y - cy)
        if r > 15 * s:
            return CLEAR
        if r > 13.8 * s:
            return (96, 0, 0, 255)
        if abs(abs(x - cx) - abs(y - cy)) < 1.8 * s and abs(x - cx) < 7.5 * s:
            return WHITE
        return (208, 16, 16, 255)
    return px

here = os.path.dirname(os.path.abspath(__file__))
png(os.path.join(here, 'VSPLITTER.png'), 32, 32, splitter(True))
png(os.path.join(here, 'HSPLITTER.png'), 32, 32, splitter(False))
for n in (32, 16):
    png(os.path.join(here, 'EXCLAMATION_%d.png' % n), n, n, exclamation(n))
    png(os.path.join(here, 'CRITICAL_%d.png' % n), n, n, critical(n))
