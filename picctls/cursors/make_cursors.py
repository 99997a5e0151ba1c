#!/usr/bin/env python3
"""Draws the fourteen direction cursors as 32x32 monochrome PNG files (run once; the PNGs are committed).

Black ink with a one-pixel white rim on a clear ground, so every cursor shows on dark and light pictures."""
import os, struct, zlib

def png(path, px):
    raw = b''.join(b'\0' + b''.join(bytes(px(x, y)) for x in range(32)) for y in range(32))
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    data = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 32, 32, 8, 6, 0, 0, 0)) \
        + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    open(path, 'wb').write(data)

CLEAR, BLACK, WHITE = (0, 0, 0, 0), (0, 0, 0, 255), (255, 255, 255, 255)

def line(ink, x0, y0, x1, y1):
    n = max(abs(x1 - x0), abs(y1 - y0))
    for i in range(n + 1):
        ink.add((round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n)))

def head(ink, tx, ty, dx, dy, size=5):
    size = size if not (dx and dy) else size + 1
    # A filled arrow head with its tip at (tx, ty) pointing along (dx, dy) (each -1, 0 or 1).
    for d in range(size):
        bx, by = tx - dx * d, ty - dy * d
        if dx and dy:       # diagonal: the right-angled triangle whose corner is the tip
            for k in range(size + 2 - d):
                ink.add((tx - dx * d, ty - dy * k))
        elif dx:
            for k in range(-d, d + 1):
                ink.add((bx, ty + k))
        else:
            for k in range(-d, d + 1):
                ink.add((tx + k, by))

def arrow(ink, ends, both, size=5):
    (x0, y0), (x1, y1) = ends
    line(ink, x0, y0, x1, y1)
    sx = (x1 > x0) - (x1 < x0); sy = (y1 > y0) - (y1 < y0)
    head(ink, x1, y1, sx, sy, size)
    if both:
        head(ink, x0, y0, -sx, -sy, size)

def bar(ink, x, y, horizontal):
    for k in range(-4, 5):
        ink.add((x + k, y) if horizontal else (x, y + k))

def pointer(ink):
    # The standard arrow pointer, tip at 0, 0.
    for y in range(17):
        for x in range(y // 1 + 1):
            if x <= y * 0.62:
                ink.add((x, y))
    line(ink, 6, 12, 10, 20); line(ink, 7, 12, 11, 20)

def fill_rim(ink):
    rim = {(x + dx, y + dy) for (x, y) in ink for dx in (-1, 0, 1) for dy in (-1, 0, 1)} - ink
    return lambda x, y: BLACK if (x, y) in ink else WHITE if (x, y) in rim else CLEAR

def cursor(name):
    ink = set()
    c = 15
    diag = {'NORTHEAST': ((8, 22), (22, 8), False), 'SOUTHWEST': ((22, 8), (8, 22), False),
            'SOUTHWESTNORTHEAST': ((8, 22), (22, 8), True), 'NORTHWEST': ((22, 22), (8, 8), False),
            'SOUTHEAST': ((8, 8), (22, 22), False), 'NORTHWESTSOUTHEAST': ((8, 8), (22, 22), True)}
    if name in diag:
        a, b, both = diag[name]
        arrow(ink, (a, b), both)
    elif name == 'EAST':
        bar(ink, 5, c, False); arrow(ink, ((5, c), (25, c)), False)
    elif name == 'WEST':
        bar(ink, 25, c, False); arrow(ink, ((25, c), (5, c)), False)
    elif name == 'EASTWEST':
        arrow(ink, ((4, c), (26, c)), True)
    elif name == 'NORTH':
        bar(ink, c, 25, True); arrow(ink, ((c, 25), (c, 5)), False)
    elif name == 'SOUTH':
        bar(ink, c, 5, True); arrow(ink, ((c, 5), (c, 25)), False)
    elif name == 'NORTHSOUTH':
        arrow(ink, ((c, 4), (c, 26)), True)
    elif name == 'MOVE':
        pointer(ink)
        cx, cy = 23, 23
        arrow(ink, ((cx - 7, cy), (cx + 7, cy)), True, 3)
        arrow(ink, ((cx, cy - 7), (cx, cy + 7)), True, 3)
    elif name == 'LOCK':
        pointer(ink)
        for x in range(17, 28):
            for y in range(22, 30):
                ink.add((x, y))
        for x in (19, 25):
            line(ink, x, 17, x, 21)
        line(ink, 19, 17, 25, 17)
    ink = {(x, y) for (x, y) in ink if 0 <= x < 32 and 0 <= y < 32}
    return fill_rim(ink)

NAMES = ['MOVE', 'NORTHEAST', 'SOUTHWEST', 'SOUTHWESTNORTHEAST', 'NORTHWEST', 'SOUTHEAST',
         'NORTHWESTSOUTHEAST', 'EAST', 'WEST', 'EASTWEST', 'NORTH', 'SOUTH', 'NORTHSOUTH', 'LOCK']

here = os.path.dirname(os.path.abspath(__file__))
for n in NAMES:
    png(os.path.join(here, n + '.png'), cursor(n))
