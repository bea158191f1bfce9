#!/usr/bin/env python3
"""Paints the pictures of the putaway dialogs: the shelf icon of the station's
title, the scanner of the distribution dialog's title, the drop-down arrow of
the locator boxes and the add and remove buttons of a line. The station's
count panel, box and scanning pictures are the outbound stations' own
(gen_station_resources.py).

Standard library only; shares the drawing helpers of the shared dialogs. The
generated files are committed under resources/putaway/, so a build never
needs to run this:  python3 tools/resources/gen_putaway_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "putaway")
BLUE = (99, 168, 220)
GREEN = (47, 163, 105)
RED = (234, 100, 77)
GREY = (120, 120, 128)


def scanner(size=40):
    """A hand scanner sending its red beam onto a barcode."""
    c = Canvas(size, size)
    for i, x in enumerate(range(4, 20, 2)):
        c.rounded_rect(x, 6, x + (1.6 if i % 3 else 1.0), 20, 0, BLUE)
    c.line(12, 24, 12, 20, 1.2, RED)
    c.rounded_rect(6, 24, 30, 31, 3, BLUE)
    c.rounded_rect(22, 29, 29, 38, 2.5, BLUE)
    c.rounded_rect(9, 26, 20, 29, 1, (255, 255, 255), 0.8)
    return c


def shelf(size=40):
    """A box lifted onto a shelf: goods going to their locator."""
    c = Canvas(size, size)
    c.line(5, 6, 5, 36, 2, BLUE)
    c.line(35, 6, 35, 36, 2, BLUE)
    c.line(5, 14, 35, 14, 2, BLUE)
    c.line(5, 35, 35, 35, 2, BLUE)
    c.rounded_rect(9, 4, 20, 13, 1.5, RED)
    c.rounded_rect(13, 22, 27, 34, 2, BLUE)
    c.line(20, 22, 20, 34, 1.2, (255, 255, 255))
    c.line(26, 21, 30, 17, 1.6, GREEN)
    c.line(30, 17, 30, 21, 1.6, GREEN)
    c.line(30, 17, 26, 17, 1.6, GREEN)
    return c


def arrow_down(w=14, h=10):
    c = Canvas(w, h)
    c.line(2, 3, 7, 8, 1.8, GREY)
    c.line(7, 8, 12, 3, 1.8, GREY)
    return c


def round_button(rgb, plus, size=28):
    c = Canvas(size, size)
    mid = size / 2
    c.circle(mid, mid, size / 2 - 1, rgb)
    c.line(mid - 6.5, mid, mid + 6.5, mid, 2.4, (255, 255, 255))
    if plus:
        c.line(mid, mid - 6.5, mid, mid + 6.5, 2.4, (255, 255, 255))
    return c


def main():
    write_png(os.path.join(OUT, "shangjia.png"), shelf())
    write_png(os.path.join(OUT, "scanning.png"), scanner())
    write_png(os.path.join(OUT, "more.png"), arrow_down())
    write_png(os.path.join(OUT, "add.png"), round_button(GREEN, True))
    write_png(os.path.join(OUT, "cut.png"), round_button(RED, False))


if __name__ == "__main__":
    main()
