#!/usr/bin/env python3
"""Writes a one-image .ico file: a 32-bit BGRA image with its AND mask.

    make-icon.py OUTPUT --color RRGGBB [--shape square|circle|ring|cross]
                 [--size 32]

The shape is drawn in the colour on a transparent background (square fills
the whole image), so a test that reads a pixel back from the loaded icon can
tell which file or icon group it got. Standard library only.
"""

import argparse
import struct
import sys


def inside(shape, x, y, size):
    # Pixel centres, measured from the middle of the image.
    cx = x + 0.5 - size / 2
    cy = y + 0.5 - size / 2
    r2 = cx * cx + cy * cy
    outer = (size / 2) ** 2
    if shape == "square":
        return True
    if shape == "circle":
        return r2 <= outer
    if shape == "ring":
        return (size / 4) ** 2 <= r2 <= outer
    if shape == "cross":
        return abs(cx) < size / 6 or abs(cy) < size / 6
    raise ValueError(shape)


def icon_bytes(color, shape, size):
    red, green, blue = color
    rows = []
    mask_rows = []
    mask_stride = ((size + 31) // 32) * 4
    # DIB rows run bottom-up.
    for y in reversed(range(size)):
        row = bytearray()
        mask = bytearray(mask_stride)
        for x in range(size):
            if inside(shape, x, y, size):
                row += bytes((blue, green, red, 255))
            else:
                row += bytes((0, 0, 0, 0))
                mask[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(row))
        mask_rows.append(bytes(mask))
    pixels = b"".join(rows) + b"".join(mask_rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels),
                         0, 0, 0, 0)
    image = header + pixels
    side = size if size < 256 else 0
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def main(argv):
    parser = argparse.ArgumentParser(description="Write a one-image .ico file.")
    parser.add_argument("output")
    parser.add_argument("--color", required=True, help="RRGGBB in hexadecimal")
    parser.add_argument("--shape", default="square",
                        choices=("square", "circle", "ring", "cross"))
    parser.add_argument("--size", type=int, default=32)
    args = parser.parse_args(argv)
    text = args.color.lstrip("#")
    if len(text) != 6:
        parser.error("--color takes six hexadecimal digits")
    color = tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))
    if not 1 <= args.size <= 256:
        parser.error("--size must lie between 1 and 256")
    with open(args.output, "wb") as out:
        out.write(icon_bytes(color, args.shape, args.size))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
