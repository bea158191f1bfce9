#!/usr/bin/env python3
"""Paints the pictures of the pick-list dialogs: the scanning icon of their
title, the picking icon of the picking stations' titles and the on/off switch.

Standard library only; shares the drawing helpers of the shared dialogs. The
generated files are committed under resources/picking/, so a build never
needs to run this:  python3 tools/resources/gen_picking_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "picking")
TITLE_BLUE = (99, 168, 220)
SCAN_RED = (234, 100, 77)
ON_GREEN = (47, 163, 105)
OFF_GREY = (200, 200, 206)
WHITE = (255, 255, 255)


def scanning_icon(size=36):
    """Scanner corners around a barcode, crossed by a red scan line."""
    c = Canvas(size, size)
    s = size / 36.0
    w = 2.6 * s
    for (x, y, dx, dy) in ((3, 3, 1, 1), (33, 3, -1, 1), (3, 33, 1, -1), (33, 33, -1, -1)):
        c.line(x * s, y * s, (x + 8 * dx) * s, y * s, w, TITLE_BLUE)
        c.line(x * s, y * s, x * s, (y + 8 * dy) * s, w, TITLE_BLUE)
    bars = ((9, 1.6), (12, 0.8), (14.5, 2.2), (18, 0.8), (20.5, 1.6), (23.5, 0.8), (26, 2.0))
    for x, bw in bars:
        c.rounded_rect(x * s, 10 * s, (x + bw) * s, 26 * s, 0, TITLE_BLUE)
    c.line(6 * s, 18 * s, 30 * s, 18 * s, 1.6 * s, SCAN_RED)
    return c


def picking_icon(size=40):
    """A hand-cart basket holding two boxes: the picking stations' title icon."""
    c = Canvas(size, size)
    s = size / 40.0
    w = 2.8 * s
    # boxes in the basket
    c.rounded_rect(10 * s, 9 * s, 20 * s, 19 * s, 1.5 * s, SCAN_RED)
    c.rounded_rect(21 * s, 5 * s, 32 * s, 19 * s, 1.5 * s, TITLE_BLUE)
    c.line(26.5 * s, 5 * s, 26.5 * s, 10 * s, 1.4 * s, WHITE)
    # basket and handle
    c.line(3 * s, 6 * s, 7 * s, 6 * s, w, TITLE_BLUE)
    c.line(7 * s, 6 * s, 10 * s, 26 * s, w, TITLE_BLUE)
    c.line(8 * s, 20 * s, 35 * s, 20 * s, w, TITLE_BLUE)
    c.line(35 * s, 20 * s, 33 * s, 26 * s, w, TITLE_BLUE)
    c.line(10 * s, 26 * s, 33 * s, 26 * s, w, TITLE_BLUE)
    # wheels
    c.circle(13 * s, 32 * s, 3.2 * s, TITLE_BLUE)
    c.circle(30 * s, 32 * s, 3.2 * s, TITLE_BLUE)
    return c


def switch(on, w=52, h=26):
    """A rounded track with its knob at the right (on) or the left (off)."""
    c = Canvas(w, h)
    c.rounded_rect(1, 1, w - 1, h - 1, (h - 2) / 2, ON_GREEN if on else OFF_GREY)
    r = (h - 6) / 2
    cx = w - 3 - r if on else 3 + r
    for k in range(3, 0, -1):  # soft shadow under the knob
        c.circle(cx, h / 2 + 1, r + k * 0.5, (0, 0, 0), 0.05)
    c.circle(cx, h / 2, r, WHITE)
    return c


def main():
    write_png(os.path.join(OUT, "Scan", "scanning.png"), scanning_icon())
    write_png(os.path.join(OUT, "Other", "picking.png"), picking_icon())
    write_png(os.path.join(OUT, "Other", "open.png"), switch(True))
    write_png(os.path.join(OUT, "Other", "close.png"), switch(False))


if __name__ == "__main__":
    main()
