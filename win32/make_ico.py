#!/usr/bin/env python3
"""Writes leafwright.ico, the Windows program's icon, from the picture that
ui/make_icon.py draws (the window's MAINICON): 16, 24, 32, 48, 64 and 128
pixels square, each a 32-bit image with its transparency, and 256 pixels as a
PNG (as Windows keeps its largest icons), so that Explorer, the task bar, the
installer and the window's caption pick the size they show at any scale.

The other sizes are the 32-pixel drawing scaled by ui/make_icon.py, as the
desktop's icon theme gets them on Linux.
    python3 win32/make_ico.py OUT.ico
"""

import os
import runpy
import struct
import sys
import types

SIZES = (16, 24, 32, 48, 64, 128, 256)
# Images this large are kept as PNG.
PNG_SIZE = 256


def load_drawing():
    sys.dont_write_bytecode = True  # nothing written into ui/
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.join(here, "..", "ui", "make_icon.py")
    # The drawing's functions and constants, as attributes.
    return types.SimpleNamespace(**runpy.run_path(path, run_name="make_icon"))


def image(drawing, size):
    """One icon image: a BITMAPINFOHEADER, BGRA rows bottom up, the mask;
    or a PNG for the largest size."""
    pixels = drawing.draw()
    if size >= PNG_SIZE:
        return drawing.rgba_png_bytes(pixels, size)
    colours = drawing.rgba_rows(pixels, size)
    rows = b""
    mask = b""
    mask_stride = ((size + 31) // 32) * 4
    for y in reversed(range(size)):
        mask_row = bytearray(mask_stride)
        for x in range(size):
            red, green, blue, alpha = colours[y][x]
            rows += bytes((blue, green, red, alpha))
            if alpha == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(mask_row)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0,
                         len(rows) + len(mask), 0, 0, 0, 0)
    return header + rows + mask


def ico_bytes(drawing):
    images = [image(drawing, size) for size in SIZES]
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in zip(SIZES, images):
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32,
                           len(data), offset)
        offset += len(data)
    return out + b"".join(images)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_ico.py OUT.ico")
    with open(sys.argv[1], "wb") as out:
        out.write(ico_bytes(load_drawing()))


if __name__ == "__main__":
    main()
