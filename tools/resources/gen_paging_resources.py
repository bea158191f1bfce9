#!/usr/bin/env python3
"""Paints the four paging-button pictures (first, previous, next, last).

Standard library only. The generated files are committed under
resources/paging/, so a build never needs to run this; run it again after
changing a drawing:  python3 tools/resources/gen_paging_resources.py
"""
import os
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "paging")
SIZE = 16
COLOUR = (90, 90, 90)


def chevron_alpha(x, y, tip_x, pointing_left):
    """Coverage of a 2-pixel chevron whose tip is at (tip_x, 8)."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            px, py = x + (sx + 0.5) / 4, y + (sy + 0.5) / 4
            dy = abs(py - SIZE / 2)
            if dy > 5:
                continue
            edge = tip_x + dy if pointing_left else tip_x - dy
            if abs(px - edge) <= 1.1:
                hits += 1
    return hits / 16


def bar_alpha(x, y, bar_x):
    if 3 <= y < 13 and bar_x <= x < bar_x + 2:
        return 1.0
    return 0.0


def paint(pointing_left, with_bar):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            tip = 4 if pointing_left else 11
            if with_bar:
                tip = 6 if pointing_left else 9
            a = chevron_alpha(x, y, tip, pointing_left)
            if with_bar:
                a = max(a, bar_alpha(x, y, 2 if pointing_left else 12))
            row += bytes(COLOUR) + bytes([int(round(255 * min(1.0, a)))])
        rows.append(bytes(row))
    return png(SIZE, SIZE, b"".join(rows))


def png(w, h, raw):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "first.png": paint(True, True),
        "previous.png": paint(True, False),
        "next.png": paint(False, False),
        "last.png": paint(False, True),
    }
    for name, data in pictures.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
