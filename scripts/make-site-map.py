#!/usr/bin/env python3
"""Draws the site plan used as the map image (assets/sprites/siteMap.png).

Top-down, north up, east right, 20 pixels per metre, from the site frame:
the courtyard x -22.5..22.5, z -11.25..11.25 with its gate on the east, the
tent x -13.5..0, z -2.25..2.25 with the veil at x = -9, the bronze altar and
the basin. Standard library only: the PNG is written with zlib.
"""
import struct
import sys
import zlib

SCALE = 20  # pixels per metre
WIDTH, HEIGHT = 60 * SCALE, 30 * SCALE  # x -30..30, z -15..15


def to_pixel(x, z):
    return int((x + 30) * SCALE), int((15 - z) * SCALE)


def main(path):
    sand, linen, bronze, gold, wood, veil, gate = (
        (214, 196, 156), (240, 236, 222), (176, 112, 56), (222, 184, 64), (120, 84, 48), (70, 60, 140), (140, 40, 60))
    image = [[sand] * WIDTH for _ in range(HEIGHT)]

    def rect(x0, z0, x1, z1, colour):
        px0, py1 = to_pixel(x0, z0)
        px1, py0 = to_pixel(x1, z1)
        for y in range(max(py0, 0), min(py1, HEIGHT)):
            row = image[y]
            for x in range(max(px0, 0), min(px1, WIDTH)):
                row[x] = colour

    rect(-22.5, -11.25, 22.5, 11.25, linen)  # courtyard
    for x0, z0, x1, z1 in ((-22.5, 11.0, 22.5, 11.25), (-22.5, -11.25, 22.5, -11.0), (-22.5, -11.25, -22.25, 11.25),
                           (22.25, -11.25, 22.5, -4.5), (22.25, 4.5, 22.5, 11.25)):
        rect(x0, z0, x1, z1, wood)  # hangings
    rect(22.25, -4.5, 22.5, 4.5, gate)  # the gate screen
    rect(-13.5, -2.25, 0, 2.25, wood)  # tent
    rect(-13.3, -2.05, -0.2, 2.05, gold)
    rect(-9.1, -2.05, -8.9, 2.05, veil)  # the veil
    rect(-11.8, -0.35, -10.7, 0.35, bronze)  # ark
    rect(10.1, -1.15, 12.4, 1.15, bronze)  # altar
    rect(5.1, -0.5, 6.1, 0.5, bronze)  # basin

    raw = b"".join(b"\x00" + bytes(c for pixel in row for c in pixel) for row in image)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/sprites/siteMap.png")
