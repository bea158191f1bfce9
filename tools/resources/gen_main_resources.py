#!/usr/bin/env python3
"""Paints the pictures of the main window: the station buttons (normal and
disabled), the refresh, search and settings icons, the grid lines behind the
buttons and the count badge.

Standard library only; the drawing primitives are those of the shared
dialogs' generator. The generated files are committed under
resources/mainwindow/; run this again after changing a drawing:
    python3 tools/resources/gen_main_resources.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "mainwindow")

WHITE = (255, 255, 255)
BLUE = (109, 181, 224)
TEAL = (140, 194, 183)
GREY = (196, 198, 204)
TEXT_GREY = (115, 115, 115)
LINE = (222, 224, 236)
RED = (236, 92, 84)

W, H = 200, 170
CX, CY, R = 100, 66, 44   # the round icon above the caption


# Pictograms: white strokes inside the icon circle, coordinates relative to
# its centre.

def stroke(c, pts, width=4.0, rgb=WHITE, closed=False):
    seq = list(pts) + ([pts[0]] if closed else [])
    for (ax, ay), (bx, by) in zip(seq, seq[1:]):
        c.line(CX + ax, CY + ay, CX + bx, CY + by, width, rgb)


def box(c, x0, y0, x1, y1, width=4.0):
    stroke(c, [(x0, y0), (x1, y0), (x1, y1), (x0, y1)], width, closed=True)


def document(c):
    stroke(c, [(-14, -22), (8, -22), (16, -14), (16, 22), (-16, 22), (-16, -22)], 3.6)


def printer(c):
    box(c, -22, -6, 22, 14)
    box(c, -12, -20, 12, -6, 3.4)
    c.rounded_rect(CX - 12, CY + 6, CX + 12, CY + 24, 1, WHITE)
    c.circle(CX + 15, CY + 1, 2.4, WHITE)


def pick_list(c):
    document(c)
    for y in (-10, 0, 10):
        c.circle(CX - 8, CY + y, 2.2, WHITE)
        stroke(c, [(-2, y), (9, y)], 3.0)


def check(c, dx=0, dy=0, size=1.0):
    stroke(c, [(dx - 16 * size, dy), (dx - 5 * size, dy + 11 * size), (dx + 17 * size, dy - 12 * size)], 5.0)


def second_sort(c):
    for x in (-20, 0):
        for y in (-20, 0):
            box(c, x, y, x + 16, y + 16, 3.0)
    check(c, 12, 8, 0.7)


def barcode(c):
    x = -22
    for w in (3, 2, 5, 2, 3, 6, 2, 3, 4, 2, 3):
        c.rounded_rect(CX + x, CY - 18, CX + x + w, CY + 18, 0.3, WHITE)
        x += w + 2
    stroke(c, [(-28, 0), (28, 0)], 2.0, RED)


def parcel(c):
    stroke(c, [(-22, -8), (0, -20), (22, -8), (0, 4)], 3.6, closed=True)
    stroke(c, [(-22, -8), (-22, 14), (0, 26), (22, 14), (22, -8)], 3.6)
    stroke(c, [(0, 4), (0, 26)], 3.6)


def scale(c):
    stroke(c, [(-24, 20), (24, 20), (18, -2), (-18, -2)], 3.6, closed=True)
    stroke(c, [(0, -2), (0, -12)], 3.6)
    stroke(c, [(-16, -14), (16, -14)], 3.6)
    stroke(c, [(-5, 10), (5, 4)], 3.0)


def truck(c):
    box(c, -26, -14, 6, 10)
    stroke(c, [(6, -6), (18, -6), (26, 3), (26, 10), (6, 10)], 3.6)
    c.circle(CX - 14, CY + 15, 5.5, WHITE)
    c.circle(CX + 16, CY + 15, 5.5, WHITE)


def invoice(c):
    document(c)
    stroke(c, [(-7, -12), (0, -3), (7, -12)], 3.0)
    stroke(c, [(0, -3), (0, 12)], 3.0)
    stroke(c, [(-7, 1), (7, 1)], 3.0)
    stroke(c, [(-7, 7), (7, 7)], 3.0)


def outbound_order(c):
    document(c)
    stroke(c, [(-9, 6), (9, 6)], 3.4)
    stroke(c, [(3, 0), (9, 6), (3, 12)], 3.4)
    stroke(c, [(-9, -10), (6, -10)], 3.0)


def putaway_order(c):
    document(c)
    stroke(c, [(0, 13), (0, -8)], 3.4)
    stroke(c, [(-7, -1), (0, -8), (7, -1)], 3.4)


def shelves(c):
    stroke(c, [(-24, -22), (-24, 24)], 3.6)
    stroke(c, [(24, -22), (24, 24)], 3.6)
    for y in (-6, 10):
        stroke(c, [(-24, y), (24, y)], 3.4)
    c.rounded_rect(CX - 16, CY - 2, CX - 4, CY + 8, 1, WHITE)
    stroke(c, [(10, 6), (10, -18)], 3.4)
    stroke(c, [(4, -12), (10, -18), (16, -12)], 3.4)


STATIONS = {
    "btn_printFreightOrder": (printer, BLUE),
    "btn_printPickOrder": (pick_list, BLUE),
    "btn_confirmPick": (lambda c: check(c), BLUE),
    "btn_confirmPickSecond": (second_sort, BLUE),
    "btn_scan": (barcode, BLUE),
    "btn_pack": (parcel, BLUE),
    "btn_weight": (scale, BLUE),
    "btn_outbound": (truck, BLUE),
    "btn_printInvoice": (invoice, BLUE),
    "btn_printOutboundOrder": (outbound_order, BLUE),
    "btn_printPutawayOrder": (putaway_order, TEAL),
    "btn_putaway": (shelves, TEAL),
}


def station_image(draw, rgb):
    c = Canvas(W, H)
    for k in range(4, 0, -1):  # soft shadow under the disc
        c.circle(CX, CY + 3, R + k, (0, 0, 0), 0.03)
    c.circle(CX, CY, R, rgb)
    draw(c)
    return c


def refresh_icon():
    c = Canvas(22, 22)
    steps = 40
    pts = [(11 + 7 * math.cos(a), 11 + 7 * math.sin(a))
           for a in (math.radians(-60 + 290 * i / steps) for i in range(steps + 1))]
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        c.line(ax, ay, bx, by, 2.2, TEXT_GREY)
    ex, ey = pts[0]
    c.line(ex, ey, ex + 5, ey - 1, 2.2, TEXT_GREY)
    c.line(ex, ey, ex + 1, ey + 5, 2.2, TEXT_GREY)
    return c


def search_icon():
    c = Canvas(22, 22)
    c.circle(9, 9, 6.5, TEXT_GREY)
    c.circle(9, 9, 4.3, (246, 246, 252))
    c.line(13.5, 13.5, 19, 19, 2.8, TEXT_GREY)
    return c


def settings_icon():
    c = Canvas(22, 22)
    for i in range(8):
        a = math.pi * 2 * i / 8
        c.line(11 + 5 * math.cos(a), 11 + 5 * math.sin(a), 11 + 9 * math.cos(a), 11 + 9 * math.sin(a), 3.2, TEXT_GREY)
    c.circle(11, 11, 6.8, TEXT_GREY)
    c.circle(11, 11, 2.8, (246, 246, 252))
    return c


def grid_lines():
    # Thin separators between the 3 x 4 cells of 200 x 170.
    c = Canvas(800, 510)
    for col in (1, 2, 3):
        c.line(col * 200, 12, col * 200, 498, 1.0, LINE)
    for row in (1, 2):
        c.line(12, row * 170, 788, row * 170, 1.0, LINE)
    return c


def badge():
    c = Canvas(28, 28)
    c.circle(14, 14, 13, RED)
    return c


def main():
    for name, (draw, rgb) in STATIONS.items():
        write_png(os.path.join(OUT, name + "_normal.png"), station_image(draw, rgb))
        write_png(os.path.join(OUT, name + "_disabled.png"), station_image(draw, GREY))
    write_png(os.path.join(OUT, "btn_refresh_normal.png"), refresh_icon())
    write_png(os.path.join(OUT, "btn_search_normal.png"), search_icon())
    write_png(os.path.join(OUT, "set_normal.png"), settings_icon())
    write_png(os.path.join(OUT, "line.png"), grid_lines())
    write_png(os.path.join(OUT, "number.png"), badge())


if __name__ == "__main__":
    main()
