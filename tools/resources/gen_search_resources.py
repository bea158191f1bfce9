#!/usr/bin/env python3
"""Paints the pictures of the document search window: the magnifier beside its
title, the check box of the held-orders filter and the drop-down arrow of the
batch combo. The scroll bar of its trees is the print centre's.

Standard library only; shares the drawing helpers of the shared dialogs. The
generated files are committed under resources/search/, so a build never needs
to run this:  python3 tools/resources/gen_search_resources.py
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "search")
TITLE_BLUE = (99, 168, 220)
GREEN = (47, 163, 105)
BORDER = (190, 190, 190)


def magnifier(size=28):
    """A lens ring with a handle, in the title's blue."""
    c = Canvas(size, size)
    cx = cy = size * 0.42
    r = size * 0.28
    c.fill_sdf(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - 1.5, TITLE_BLUE)
    d = r / math.sqrt(2)
    c.line(cx + d + 1, cy + d + 1, size - 3, size - 3, 3.0, TITLE_BLUE)
    return c


def check_box(checked, size=18):
    c = Canvas(size, size)
    if checked:
        c.rounded_rect(1, 1, size - 1, size - 1, 3, GREEN)
        c.line(4.5, 9.5, 7.5, 12.5, 2.0, (255, 255, 255))
        c.line(7.5, 12.5, 13.5, 5.5, 2.0, (255, 255, 255))
    else:
        c.rounded_rect(1, 1, size - 1, size - 1, 3, BORDER)
        c.rounded_rect(2, 2, size - 2, size - 2, 2, (255, 255, 255))
    return c


def drop_down(w=20, h=20):
    """A small chevron pointing down."""
    c = Canvas(w, h)
    c.line(6, 8, 10, 12, 1.8, (120, 120, 120))
    c.line(10, 12, 14, 8, 1.8, (120, 120, 120))
    return c


def main():
    write_png(os.path.join(OUT, "Other", "inquire.png"), magnifier())
    write_png(os.path.join(OUT, "Logistics", "check_normal.png"), check_box(False))
    write_png(os.path.join(OUT, "Logistics", "check_press.png"), check_box(True))
    write_png(os.path.join(OUT, "Logistics", "more.png"), drop_down())


if __name__ == "__main__":
    main()
