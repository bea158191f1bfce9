#!/usr/bin/env python3
"""Paints the pictures of the print centre window: its top bar, the return
arrow and the scroll bar of its lists.

Standard library only; shares the drawing helpers of the shared dialogs. The
generated files are committed under resources/printcentre/, so a build never
needs to run this:  python3 tools/resources/gen_printcentre_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "printcentre")
BLUE = (45, 105, 242)


def top_bar(w=8, h=40):
    """White fading to a light grey, with a hairline at the bottom."""
    c = Canvas(w, h)
    for y in range(h):
        shade = 255 - round(9 * y / (h - 1))
        for x in range(w):
            c.blend(x, y, (shade, shade, shade + 4 if shade < 252 else 255), 1.0)
    for x in range(w):
        c.blend(x, h - 1, (220, 220, 220), 1.0)
    return c


def return_arrow(size=20):
    c = Canvas(size, size)
    c.line(6, 10, 15, 10, 2.0, BLUE)
    c.line(6, 10, 10.5, 5.5, 2.0, BLUE)
    c.line(6, 10, 10.5, 14.5, 2.0, BLUE)
    return c


def scrollbar_groove(w=16, h=16):
    c = Canvas(w, h)
    c.rounded_rect(4, 0, 12, h, 0, (236, 236, 240))
    return c


def scrollbar_handle(w=16, h=40):
    c = Canvas(w, h)
    c.rounded_rect(4, 1, 12, h - 1, 4, (190, 190, 198))
    return c


def main():
    write_png(os.path.join(OUT, "main", "top.png"), top_bar())
    write_png(os.path.join(OUT, "Other", "return.png"), return_arrow())
    write_png(os.path.join(OUT, "Other", "scrollbar_bg.png"), scrollbar_groove())
    write_png(os.path.join(OUT, "Other", "scrollbar_normal.png"), scrollbar_handle())


if __name__ == "__main__":
    main()
