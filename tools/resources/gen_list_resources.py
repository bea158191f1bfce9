#!/usr/bin/env python3
"""Paints the pictures of the print lists: the waybill list's logo, the row
check box and collection star (each unchecked and checked), the combo arrow,
the four page buttons, the printed/unprinted switch and the "more filters"
triangles.

Standard library only; the drawing primitives are those of the shared
dialogs' generator. The generated files are committed under resources/lists/;
run this again after changing a drawing:
    python3 tools/resources/gen_list_resources.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "lists")

WHITE = (255, 255, 255)
BLUE = (81, 153, 233)
GREY = (150, 150, 150)
GOLD = (245, 176, 35)
GREEN = (47, 163, 105)


def polygon(c, pts, rgb):
    """Fills a convex polygon (points clockwise or anticlockwise)."""
    n = len(pts)

    def sdf(x, y):
        inside = -1e9
        sign = None
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            ex, ey = bx - ax, by - ay
            cross = ex * (y - ay) - ey * (x - ax)
            length = math.hypot(ex, ey)
            d = cross / length
            if sign is None:
                # Orientation from the polygon's own winding.
                area = sum(pts[j][0] * pts[(j + 1) % n][1] - pts[(j + 1) % n][0] * pts[j][1] for j in range(n))
                sign = 1 if area > 0 else -1
            inside = max(inside, -d * sign)
        return inside
    c.fill_sdf(sdf, rgb)


def star(c, cx, cy, r_out, r_in, rgb):
    # Five triangles and the inner pentagon: each is convex.
    outer = [(cx + r_out * math.sin(2 * math.pi * k / 5), cy - r_out * math.cos(2 * math.pi * k / 5)) for k in range(5)]
    inner = [(cx + r_in * math.sin(2 * math.pi * (k + 0.5) / 5), cy - r_in * math.cos(2 * math.pi * (k + 0.5) / 5))
             for k in range(5)]
    polygon(c, inner, rgb)
    for k in range(5):
        polygon(c, [inner[k - 1], outer[k], inner[k]], rgb)


def check_box(checked):
    c = Canvas(20, 20)
    if checked:
        c.rounded_rect(1, 1, 19, 19, 3, BLUE)
        c.line(5, 10, 8.5, 14, 2.2, WHITE)
        c.line(8.5, 14, 15, 6, 2.2, WHITE)
    else:
        c.rounded_rect(1, 1, 19, 19, 3, GREY)
        c.rounded_rect(2.5, 2.5, 17.5, 17.5, 2, WHITE)
    return c


def collection(checked):
    c = Canvas(16, 16)
    star(c, 8, 8.6, 7.5, 3.2, GOLD if checked else (200, 200, 200))
    return c


def logo():
    c = Canvas(40, 37)
    c.rounded_rect(2, 10, 24, 30, 2, (99, 168, 220))
    polygon(c, [(24, 15), (32, 15), (38, 22), (38, 30), (24, 30)], (99, 168, 220))
    c.circle(9, 31, 4, (60, 120, 180))
    c.circle(31, 31, 4, (60, 120, 180))
    return c


def arrow_down(size, rgb, w=None):
    c = Canvas(size, size)
    m = size / 2
    polygon(c, [(m - size * 0.3, m - size * 0.15), (m + size * 0.3, m - size * 0.15), (m, m + size * 0.2)], rgb)
    return c


def triangle(up):
    c = Canvas(16, 16)
    if up:
        polygon(c, [(3, 11), (13, 11), (8, 5)], WHITE)
    else:
        polygon(c, [(3, 5), (13, 5), (8, 11)], WHITE)
    return c


def page_button(direction, bar):
    """direction -1 backwards, +1 forwards; bar adds the stop line."""
    c = Canvas(20, 20)
    if direction < 0:
        polygon(c, [(13, 4), (13, 16), (5, 10)], (90, 90, 90))
        if bar:
            c.line(4, 4, 4, 16, 2, (90, 90, 90))
    else:
        polygon(c, [(7, 4), (7, 16), (15, 10)], (90, 90, 90))
        if bar:
            c.line(16, 4, 16, 16, 2, (90, 90, 90))
    return c


def switch(on):
    c = Canvas(52, 26)
    c.rounded_rect(1, 1, 51, 25, 12, GREEN if on else (190, 190, 190))
    c.circle(38 if on else 14, 13, 10, WHITE)
    return c


def main():
    pictures = {
        "打印物流单/logistics.png": logo(),
        "打印物流单/more.png": arrow_down(16, (120, 120, 120)),
        "打印物流单/check_normal.png": check_box(False),
        "打印物流单/check_press.png": check_box(True),
        "打印物流单/icon_collection_unchecked.png": collection(False),
        "打印物流单/icon_collection_checked.png": collection(True),
        "打印物流单/front—01.png": page_button(-1, True),
        "打印物流单/front.png": page_button(-1, False),
        "打印物流单/after.png": page_button(1, False),
        "打印物流单/after-02.png": page_button(1, True),
        "Other/close.png": switch(False),
        "Other/open.png": switch(True),
        "main/Triangle.png": triangle(False),
        "main/Triangleup.png": triangle(True),
    }
    for name, canvas in pictures.items():
        write_png(os.path.join(OUT, name), canvas)


if __name__ == "__main__":
    main()
