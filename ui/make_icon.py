#!/usr/bin/env python3
"""Draws Leafwright's application icon: leafwright.png, 32 x 32, 16 colours,
and the same picture at any other size and as SVG, for the desktop's icon
theme (hicolor) and the Windows icon.

Two sheets of a book, the front one with lines of text, and a green leaf
across its lower corner.  The picture is drawn here pixel by pixel and written
as an indexed PNG (4 bits a pixel), so it needs nothing beyond the standard
library.  Run it from any folder; it writes the PNG beside itself.
    python3 ui/make_icon.py [--preview SCALE OUT.png]
    python3 ui/make_icon.py --png SIZE OUT.png   # SIZE x SIZE, with alpha
    python3 ui/make_icon.py --svg OUT.svg        # the pixels as squares

At another size than 32 each pixel of the result is the area-weighted mean
of the drawing's pixels it covers (alpha weighted): whole multiples of 32
stay crisp, smaller sizes keep the thin outlines as a lighter line rather
than dropping them.
"""

import math
import os
import struct
import sys
import zlib

SIZE = 32

PALETTE = [
    (0, 0, 0),        # 0 transparent
    (40, 44, 64),     # 1 sheet outline
    (252, 249, 238),  # 2 front sheet
    (218, 212, 194),  # 3 back sheet
    (140, 146, 168),  # 4 lines of text
    (132, 206, 98),   # 5 leaf, light side
    (76, 164, 64),    # 6 leaf, shaded side
    (36, 108, 44),    # 7 leaf, midrib and stem
    (22, 72, 30),     # 8 leaf outline
    (166, 202, 240),  # 9 sky blue
    (153, 191, 255),  # 10 panel blue
    (52, 84, 152),    # 11 heading
    (255, 255, 255),  # 12 highlight
    (236, 200, 84),   # 13 unused
    (120, 84, 44),    # 14 unused
    (108, 110, 122),  # 15 back sheet outline
]
TRANSPARENT = 0


def blank():
    return [[TRANSPARENT] * SIZE for _ in range(SIZE)]


def sheet(pixels, left, top, right, bottom, fill, outline):
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            edge = x in (left, right) or y in (top, bottom)
            pixels[y][x] = outline if edge else fill


def text_lines(pixels, left, top, right, bottom):
    pixels_per_line = 3
    for y in range(top, bottom + 1, pixels_per_line):
        width = right - left - (4 if (y // pixels_per_line) % 3 == 2 else 0)
        for x in range(left, left + width + 1):
            pixels[y][x] = 4
    for x in range(left, right - 5):  # a heading above the text
        pixels[top - 3][x] = 11


def in_leaf(x, y):
    """Distance along and across the leaf, and whether (x, y) is inside."""
    cx, cy, half_length, half_width = 20.5, 20.5, 12.0, 5.6
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)  # tip towards upper right
    dx, dy = x + 0.5 - cx, y + 0.5 - cy
    along = dx * ux + dy * uy
    across = dx * -uy + dy * ux
    if abs(along) >= half_length:
        return along, across, False
    limit = half_width * (1 - (along / half_length) ** 2)
    return along, across, abs(across) < limit


def leaf(pixels):
    inside = [[in_leaf(x, y)[2] for x in range(SIZE)] for y in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if not inside[y][x]:
                continue
            along, across, _ = in_leaf(x, y)
            neighbours = [(x + 1, y), (x - 1, y), (x, y + 1), (x, y - 1)]
            if any(not inside[ny][nx] for nx, ny in neighbours):
                pixels[y][x] = 8
            elif abs(across) < 0.75:
                pixels[y][x] = 7
            else:
                pixels[y][x] = 5 if across < 0 else 6
    for step in range(4):  # the stem, out of the lower left end
        pixels[28 + step // 2][12 - step] = 7


def draw():
    pixels = blank()
    sheet(pixels, 9, 1, 28, 24, 3, 15)
    sheet(pixels, 3, 5, 22, 29, 2, 1)
    text_lines(pixels, 6, 11, 19, 26)
    leaf(pixels)
    return pixels


def chunk(kind, data):
    body = kind + data
    return (struct.pack(">I", len(data)) + body +
            struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))


def png_bytes(pixels, scale=1):
    size = SIZE * scale
    rows = b""
    for y in range(size):
        row = [pixels[y // scale][x // scale] for x in range(size)]
        packed = bytes((row[i] << 4) | row[i + 1] for i in range(0, size, 2))
        rows += b"\x00" + packed
    header = struct.pack(">IIBBBBB", size, size, 4, 3, 0, 0, 0)
    palette = b"".join(bytes(colour) for colour in PALETTE)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"PLTE", palette) + chunk(b"tRNS", b"\x00") +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def rgba_rows(pixels, size):
    """The drawing at size x size: rows of (red, green, blue, alpha)."""
    scale = SIZE / size
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            row.append(mean_colour(pixels, x * scale, y * scale, scale))
        rows.append(row)
    return rows


def mean_colour(pixels, left, top, width):
    """Area- and alpha-weighted mean of the square (left, top, width)."""
    sums = [0.0, 0.0, 0.0]
    alpha = 0.0
    for sy, height in overlaps(top, width):
        for sx, share in overlaps(left, width):
            index = pixels[sy][sx]
            if index == TRANSPARENT:
                continue
            weight = height * share
            alpha += weight
            for channel in range(3):
                sums[channel] += PALETTE[index][channel] * weight
    if alpha == 0:
        return (0, 0, 0, 0)
    colour = tuple(round(total / alpha) for total in sums)
    return colour + (round(255 * alpha / (width * width)),)


def overlaps(start, width):
    """The source pixels that [start, start + width) covers, with how much."""
    first = int(start)
    end = start + width
    result = []
    index = first
    while index < end - 1e-9 and index < SIZE:
        covered = min(end, index + 1) - max(start, index)
        if covered > 1e-9:
            result.append((index, covered))
        index += 1
    return result


def rgba_png_bytes(pixels, size):
    rows = b""
    for row in rgba_rows(pixels, size):
        rows += b"\x00" + b"".join(bytes(colour) for colour in row)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))


def svg_text(pixels):
    """One square per run of equal pixels in a row, crisp at any size."""
    shapes = []
    for y in range(SIZE):
        x = 0
        while x < SIZE:
            index = pixels[y][x]
            run = 1
            while x + run < SIZE and pixels[y][x + run] == index:
                run += 1
            if index != TRANSPARENT:
                colour = "#%02x%02x%02x" % PALETTE[index]
                shapes.append('<rect x="%d" y="%d" width="%d" height="1" '
                              'fill="%s"/>' % (x, y, run, colour))
            x += run
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
            'viewBox="0 0 %d %d" shape-rendering="crispEdges">\n'
            '<title>Leafwright</title>\n%s\n</svg>\n'
            % (SIZE, SIZE, SIZE, SIZE, "\n".join(shapes)))


def main():
    pixels = draw()
    if len(sys.argv) == 4 and sys.argv[1] == "--png":
        with open(sys.argv[3], "wb") as out:
            out.write(rgba_png_bytes(pixels, int(sys.argv[2])))
        return
    if len(sys.argv) == 3 and sys.argv[1] == "--svg":
        with open(sys.argv[2], "w", encoding="utf-8") as out:
            out.write(svg_text(pixels))
        return
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "leafwright.png"), "wb") as out:
        out.write(png_bytes(pixels))
    if len(sys.argv) == 4 and sys.argv[1] == "--preview":
        with open(sys.argv[3], "wb") as out:
            out.write(png_bytes(pixels, int(sys.argv[2])))


if __name__ == "__main__":
    main()
