#!/usr/bin/env python3
"""Draws the award, badge board and zone button pictures from simple shapes and
writes them as PNG files under assets/sprites/ (run from the repository root, or
pass the assets folder). Needs only the standard library: pixels are drawn with
4x4 supersampling for smooth edges and written with zlib.

    python3 scripts/make-award-sprites.py [assets-folder]
"""

import math
import os
import struct
import sys
import zlib

SIZE = 128
SAMPLES = 4  # per axis


def write_png(path, width, height, rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = bytearray()
    for y in range(height):
        raw.append(0)  # no filter
        raw.extend(rgba[y * width * 4:(y + 1) * width * 4])
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


class Canvas:
    """Shapes are tests on a point in a 0..1 square (y down); later shapes paint over earlier ones."""

    def __init__(self, size=SIZE):
        self.size = size
        self.shapes = []

    def add(self, inside, colour):
        self.shapes.append((inside, colour))
        return self

    def render(self):
        n = self.size
        out = bytearray(n * n * 4)
        step = 1.0 / (n * SAMPLES)
        for py in range(n):
            for px in range(n):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        x = (px * SAMPLES + sx + 0.5) * step
                        y = (py * SAMPLES + sy + 0.5) * step
                        colour = None
                        for inside, c in self.shapes:
                            if inside(x, y):
                                colour = c
                        if colour is not None:
                            a = colour[3] / 255.0
                            acc[0] += colour[0] * a
                            acc[1] += colour[1] * a
                            acc[2] += colour[2] * a
                            acc[3] += a
                total = SAMPLES * SAMPLES
                alpha = acc[3] / total
                i = (py * n + px) * 4
                if alpha > 0:
                    out[i] = round(acc[0] / acc[3])
                    out[i + 1] = round(acc[1] / acc[3])
                    out[i + 2] = round(acc[2] / acc[3])
                out[i + 3] = round(alpha * 255)
        return out


# --- shapes ---

def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star(cx, cy, outer, inner, turn=0.0):
    pts = []
    for k in range(10):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / 5 + turn
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def thick_line(x0, y0, x1, y1, w):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


# --- colours ---

WHITE = (255, 255, 255, 255)
INK = (40, 34, 28, 255)
BLUE = (44, 92, 160, 255)
BLUE_DARK = (26, 58, 110, 255)
GOLD = (226, 178, 52, 255)
GOLD_DARK = (160, 116, 24, 255)
SILVER = (196, 202, 210, 255)
SILVER_DARK = (122, 130, 142, 255)
BRONZE = (196, 124, 62, 255)
BRONZE_DARK = (128, 74, 32, 255)
WOOD = (150, 98, 52, 255)
STONE = (176, 170, 158, 255)
STONE_DARK = (110, 104, 94, 255)
CLAY = (196, 138, 88, 255)
GREEN = (86, 150, 70, 255)
GREY = (90, 90, 96, 230)
SHADE = (0, 0, 0, 60)


# --- pictures ---

def badge(stars):
    c = Canvas()
    c.add(circle(0.5, 0.5, 0.46), BLUE_DARK)
    c.add(circle(0.5, 0.5, 0.40), BLUE)
    c.add(ring(0.5, 0.5, 0.36, 0.02), GOLD)
    places = {1: [(0.5, 0.5)], 2: [(0.36, 0.52), (0.64, 0.52)], 3: [(0.5, 0.36), (0.33, 0.6), (0.67, 0.6)]}[stars]
    r = 0.17 if stars == 1 else 0.12
    for (x, y) in places:
        c.add(star(x, y, r, r * 0.45), WHITE)
    return c


def trophy(metal, dark):
    c = Canvas()
    c.add(ring(0.27, 0.34, 0.13, 0.04), dark)       # handles
    c.add(ring(0.73, 0.34, 0.13, 0.04), dark)
    c.add(polygon([(0.24, 0.16), (0.76, 0.16), (0.70, 0.42), (0.58, 0.56), (0.42, 0.56), (0.30, 0.42)]), metal)
    c.add(rect(0.24, 0.14, 0.76, 0.19), dark)          # rim
    c.add(rect(0.45, 0.55, 0.55, 0.72), metal)         # stem
    c.add(rect(0.32, 0.72, 0.68, 0.78), dark)          # foot
    c.add(rounded_rect(0.26, 0.78, 0.74, 0.88, 0.02), metal)
    c.add(star(0.5, 0.32, 0.09, 0.04), WHITE)
    return c


def button(fill, edge):
    # Sliced: the rounded corners keep their size however wide the button is.
    c = Canvas()
    c.add(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.25), edge)
    c.add(rounded_rect(0.04, 0.04, 0.96, 0.96, 0.22), fill)
    return c


def card():
    c = Canvas()
    c.add(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.2), GOLD_DARK)
    c.add(rounded_rect(0.03, 0.03, 0.97, 0.97, 0.18), (250, 244, 228, 255))
    return c


def ark():
    c = Canvas()
    c.add(thick_line(0.04, 0.62, 0.96, 0.62, 0.04), WOOD)      # poles
    c.add(rect(0.20, 0.42, 0.80, 0.78), GOLD)                   # chest
    c.add(rect(0.20, 0.42, 0.80, 0.46), GOLD_DARK)
    c.add(rect(0.16, 0.38, 0.84, 0.43), GOLD_DARK)              # cover
    c.add(polygon([(0.24, 0.38), (0.30, 0.16), (0.46, 0.30), (0.44, 0.38)]), GOLD)   # wings
    c.add(polygon([(0.76, 0.38), (0.70, 0.16), (0.54, 0.30), (0.56, 0.38)]), GOLD)
    c.add(rect(0.22, 0.78, 0.28, 0.86), GOLD_DARK)              # feet
    c.add(rect(0.72, 0.78, 0.78, 0.86), GOLD_DARK)
    return c


def jar():
    c = Canvas()
    c.add(ellipse(0.5, 0.58, 0.26, 0.28), GOLD)
    c.add(rect(0.38, 0.18, 0.62, 0.36), GOLD)
    c.add(rounded_rect(0.33, 0.14, 0.67, 0.21, 0.02), GOLD_DARK)
    c.add(rect(0.30, 0.84, 0.70, 0.88), GOLD_DARK)
    c.add(ellipse(0.42, 0.52, 0.05, 0.10), (255, 236, 170, 200))
    return c


def rod():
    c = Canvas()
    c.add(thick_line(0.30, 0.90, 0.66, 0.10, 0.07), WOOD)
    for (x, y) in [(0.42, 0.62), (0.52, 0.40), (0.60, 0.24)]:
        c.add(ellipse(x + 0.08, y, 0.07, 0.04), GREEN)
        c.add(circle(x - 0.05, y - 0.02, 0.045), (250, 240, 245, 255))   # almond blossoms
        c.add(circle(x - 0.05, y - 0.02, 0.018), (230, 170, 190, 255))
    return c


def tablets():
    c = Canvas()
    for x0 in (0.10, 0.52):
        c.add(polygon([(x0, 0.88), (x0, 0.30), (x0 + 0.19, 0.12), (x0 + 0.38, 0.30), (x0 + 0.38, 0.88)]), STONE_DARK)
        c.add(circle(x0 + 0.19, 0.32, 0.17), STONE_DARK)
        c.add(rect(x0 + 0.025, 0.32, x0 + 0.355, 0.86), STONE)
        c.add(circle(x0 + 0.19, 0.33, 0.145), STONE)
        for k in range(5):
            y = 0.40 + k * 0.09
            c.add(rect(x0 + 0.07, y, x0 + 0.31, y + 0.025), STONE_DARK)
    return c


def lock_cover():
    c = Canvas()
    c.add(rounded_rect(0.0, 0.0, 1.0, 1.0, 0.2), GREY)
    return c


def padlock():
    c = Canvas()
    c.add(ring(0.5, 0.36, 0.2, 0.07), WHITE)
    c.add(rect(0.30, 0.36, 0.37, 0.5), WHITE)
    c.add(rect(0.63, 0.36, 0.70, 0.5), WHITE)
    c.add(rounded_rect(0.2, 0.46, 0.8, 0.88, 0.06), WHITE)
    c.add(circle(0.5, 0.62, 0.06), GREY)
    c.add(rect(0.475, 0.62, 0.525, 0.76), GREY)
    return c


def collected():
    c = Canvas()
    c.add(circle(0.5, 0.5, 0.46), (60, 140, 70, 255))
    c.add(thick_line(0.28, 0.52, 0.44, 0.68, 0.09), WHITE)
    c.add(thick_line(0.44, 0.68, 0.74, 0.34, 0.09), WHITE)
    return c


def board_slot():
    c = Canvas()
    c.add(circle(0.5, 0.5, 0.47), (250, 244, 228, 255))
    c.add(ring(0.5, 0.5, 0.47, 0.04), GOLD_DARK)
    return c


def zone_marker(number):
    c = Canvas()
    c.add(circle(0.5, 0.5, 0.46), INK)
    c.add(circle(0.5, 0.5, 0.40), (214, 196, 150, 255))
    # the zone's number as bars: one bar per zone
    width = 0.07
    gap = 0.05
    total = number * width + (number - 1) * gap
    x = 0.5 - total / 2
    for _ in range(number):
        c.add(rect(x, 0.30, x + width, 0.70), INK)
        x += width + gap
    return c


def map_pin():
    c = Canvas()
    c.add(polygon([(0.28, 0.46), (0.5, 0.94), (0.72, 0.46)]), BRONZE_DARK)
    c.add(circle(0.5, 0.38, 0.26), BRONZE)
    c.add(circle(0.5, 0.38, 0.10), WHITE)
    return c


def main():
    assets = sys.argv[1] if len(sys.argv) > 1 else "assets"
    pictures = {
        "awards/badge1.png": badge(1),
        "awards/badge2.png": badge(2),
        "awards/badge3.png": badge(3),
        "awards/bronze.png": trophy(BRONZE, BRONZE_DARK),
        "awards/silver.png": trophy(SILVER, SILVER_DARK),
        "awards/gold.png": trophy(GOLD, GOLD_DARK),
        "awards/buttonWhiteLabel.png": button(BLUE, BLUE_DARK),
        "awards/buttonBlackLabel.png": button(GOLD, GOLD_DARK),
        # An artifact's picture is named after the artifact: the panel finds it by name.
        "artifacts/Ark of the Covenant.png": ark(),
        "artifacts/Jar of Manna.png": jar(),
        "artifacts/Rod of Aaron.png": rod(),
        "artifacts/Ten Commandments.png": tablets(),
        "board/lockCover.png": lock_cover(),
        "board/padlock.png": padlock(),
        "board/collected.png": collected(),
        "board/slot.png": board_slot(),
        "board/card.png": card(),
        "zones/zone2.png": zone_marker(2),
        "zones/zone3.png": zone_marker(3),
        "zones/zone4.png": zone_marker(4),
        "zones/mapPin.png": map_pin(),
    }
    # Sliced pictures: edges in pixels (left, bottom, right, top) that keep their size.
    borders = {
        "awards/buttonWhiteLabel.png": 32,
        "awards/buttonBlackLabel.png": 32,
        "board/card.png": 26,
        "board/lockCover.png": 26,
    }
    for name, canvas in pictures.items():
        path = os.path.join(assets, "sprites", name)
        write_png(path, canvas.size, canvas.size, canvas.render())
        if name in borders:
            b = borders[name]
            with open(path[:-len(".png")] + ".sprite.json", "w") as f:
                f.write('{"border": [%d, %d, %d, %d]}\n' % (b, b, b, b))
        print(path)


if __name__ == "__main__":
    main()
