#!/usr/bin/env python3
"""Draws the add-in's icons into resources/: an icon folder per command id
(16x16.png, 32x32.png, 64x64.png) and the dialog images icon.png,
iconSearch.png and IconMat.png.

Standard library only (the PNGs are written with zlib and struct), so the
pictures can be redrawn on any machine:

    /usr/bin/python3 tools/make_icons.py

Every picture is a list of filled shapes in a unit square (x to the right,
y downwards), painted in order and anti-aliased by supersampling.
"""

import math
import struct
import zlib
from pathlib import Path

RESOURCES = Path(__file__).resolve().parent.parent / "resources"
ICON_SIZES = (16, 32, 64)
IMAGE_SIZE = 128
SAMPLES = 4  # per pixel and axis

# -- shapes: each answers whether a point of the unit square lies inside -------


def polygon(*points):
    def inside(x, y):
        crossings = False
        for (x1, y1), (x2, y2) in zip(points, points[1:] + points[:1]):
            if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
                crossings = not crossings
        return crossings
    return inside


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0


def ring(cx, cy, outer, inner):
    return lambda x, y: inner ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= outer ** 2


def stroke(x1, y1, x2, y2, width):
    """A thick line with round ends."""
    dx, dy = x2 - x1, y2 - y1
    length_squared = dx * dx + dy * dy

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x1) * dx + (y - y1) * dy) / length_squared))
        return (x - x1 - t * dx) ** 2 + (y - y1 - t * dy) ** 2 <= (width / 2) ** 2
    return inside


def clipped(shape, clip):
    return lambda x, y: shape(x, y) and clip(x, y)


def gear(cx, cy, outer, root, teeth):
    points = []
    for tooth in range(teeth):
        for step, radius in ((0.0, root), (0.15, outer), (0.5, outer), (0.65, root)):
            angle = 2 * math.pi * (tooth + step) / teeth
            points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return polygon(*points)


# -- colours (RGBA) -------------------------------------------------------------

STEEL = (176, 186, 196, 255)
STEEL_DARK = (96, 108, 122, 255)
GOLD = (222, 168, 52, 255)
GOLD_DARK = (150, 104, 22, 255)
HOLE = (34, 40, 52, 255)
HOLE_RIM = (70, 80, 96, 255)
GLASS = (150, 205, 240, 150)
HANDLE = (60, 44, 30, 255)
BLOCK_TOP = (214, 222, 230, 255)
BLOCK_LEFT = (150, 162, 176, 255)
BLOCK_RIGHT = (108, 122, 138, 255)
EDGE = (48, 56, 68, 255)

# -- the pictures ---------------------------------------------------------------


def plate_with_hole(cy=0.78):
    """A plate seen slightly from above, with a drilled hole in it."""
    return [
        (polygon((0.06, cy - 0.06), (0.94, cy - 0.06), (0.94, cy + 0.16), (0.06, cy + 0.16)), STEEL_DARK),
        (polygon((0.06, cy - 0.14), (0.94, cy - 0.14), (0.94, cy + 0.08), (0.06, cy + 0.08)), STEEL),
        (ellipse(0.5, cy - 0.03, 0.22, 0.085), HOLE_RIM),
        (ellipse(0.5, cy - 0.02, 0.18, 0.065), HOLE),
    ]


def drill_over_hole():
    flutes = polygon((0.42, 0.22), (0.58, 0.22), (0.58, 0.56), (0.42, 0.56))
    shapes = plate_with_hole() + [
        (polygon((0.44, 0.02), (0.56, 0.02), (0.56, 0.24), (0.44, 0.24)), STEEL_DARK),  # shank
        (flutes, GOLD),
        (polygon((0.42, 0.56), (0.58, 0.56), (0.5, 0.68)), GOLD),  # point
    ]
    for offset in (0.0, 0.11, 0.22):
        band = polygon((0.42, 0.25 + offset), (0.58, 0.19 + offset), (0.58, 0.24 + offset), (0.42, 0.30 + offset))
        shapes.append((clipped(band, flutes), GOLD_DARK))
    shapes.append((polygon((0.5, 0.56), (0.58, 0.56), (0.5, 0.68)), GOLD_DARK))
    return shapes


def magnifier_over_hole():
    return plate_with_hole(0.8) + [
        (stroke(0.62, 0.52, 0.86, 0.78, 0.12), HANDLE),
        (ellipse(0.42, 0.36, 0.25, 0.25), GLASS),
        (ring(0.42, 0.36, 0.29, 0.23), STEEL_DARK),
        (ellipse(0.42, 0.42, 0.12, 0.05), HOLE),  # the hole, enlarged behind the glass
    ]


def material_block():
    top = polygon((0.5, 0.08), (0.92, 0.28), (0.5, 0.48), (0.08, 0.28))
    left = polygon((0.08, 0.28), (0.5, 0.48), (0.5, 0.92), (0.08, 0.72))
    right = polygon((0.5, 0.48), (0.92, 0.28), (0.92, 0.72), (0.5, 0.92))
    return [
        (top, BLOCK_TOP), (left, BLOCK_LEFT), (right, BLOCK_RIGHT),
        (stroke(0.08, 0.28, 0.5, 0.48, 0.025), EDGE),
        (stroke(0.5, 0.48, 0.92, 0.28, 0.025), EDGE),
        (stroke(0.5, 0.48, 0.5, 0.92, 0.025), EDGE),
    ]


def settings_gear():
    return [
        (gear(0.5, 0.5, 0.46, 0.34, 8), STEEL_DARK),
        (ellipse(0.5, 0.5, 0.3, 0.3), STEEL),
        (ellipse(0.5, 0.5, 0.13, 0.13), (0, 0, 0, 0)),
    ]


COMMAND_ICONS = {
    "VantrelTools_Drill_v1": drill_over_hole,
    "VantrelTools_Search_v1": magnifier_over_hole,
    "VantrelTools_Material_v1": material_block,
    "VantrelTools_Settings_v1": settings_gear,
}

DIALOG_IMAGES = {
    "icon.png": drill_over_hole,
    "iconSearch.png": magnifier_over_hole,
    "IconMat.png": material_block,
}

# -- painting and PNG -----------------------------------------------------------


def paint(shapes, size):
    """RGBA rows of the picture at size x size pixels."""
    rows = []
    offsets = [(i + 0.5) / SAMPLES for i in range(SAMPLES)]
    for py in range(size):
        row = bytearray()
        for px in range(size):
            total = [0.0, 0.0, 0.0, 0.0]
            for oy in offsets:
                for ox in offsets:
                    x, y = (px + ox) / size, (py + oy) / size
                    colour = (0, 0, 0, 0)
                    for shape, fill in shapes:
                        if shape(x, y):
                            colour = fill if fill[3] in (0, 255) else _over(fill, colour)
                    alpha = colour[3] / 255
                    for channel in range(3):
                        total[channel] += colour[channel] * alpha
                    total[3] += alpha
            samples = SAMPLES * SAMPLES
            alpha = total[3] / samples
            if alpha > 0:
                row += bytes(round(total[c] / total[3]) for c in range(3)) + bytes([round(alpha * 255)])
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def _over(top, bottom):
    a = top[3] / 255
    b = bottom[3] / 255
    out = a + b * (1 - a)
    if out == 0:
        return (0, 0, 0, 0)
    mixed = tuple(round((top[c] * a + bottom[c] * b * (1 - a)) / out) for c in range(3))
    return mixed + (round(out * 255),)


def png_bytes(rows, size):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_png(path, picture, size):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png_bytes(paint(picture(), size), size))


def main():
    for command_id, picture in COMMAND_ICONS.items():
        for size in ICON_SIZES:
            write_png(RESOURCES / command_id / f"{size}x{size}.png", picture, size)
    for name, picture in DIALOG_IMAGES.items():
        write_png(RESOURCES / name, picture, IMAGE_SIZE)


if __name__ == "__main__":
    main()
