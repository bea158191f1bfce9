#!/usr/bin/env python3
"""Paints the pictures of the picking and putaway print lists: the icons
beside their titles and the four page arrows of the paging bar. The switch,
check boxes, drop-down arrow and scroll bar are the other windows' pictures,
listed again in resources/printlists.qrc under the paths these forms use.

Standard library only; shares the drawing helpers of the shared dialogs. The
generated files are committed under resources/printlists/, so a build never
needs to run this:  python3 tools/resources/gen_printlist_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "printlists")
TITLE_BLUE = (99, 168, 220)
ARROW_BLUE = (109, 181, 224)


def pick_icon(size=32):
    """A clipboard with ticked lines: the pick list."""
    c = Canvas(size, size)
    s = size / 32.0
    c.rounded_rect(5 * s, 4 * s, 27 * s, 30 * s, 3 * s, TITLE_BLUE)
    c.rounded_rect(7 * s, 6 * s, 25 * s, 28 * s, 2 * s, (255, 255, 255))
    c.rounded_rect(11 * s, 2 * s, 21 * s, 7 * s, 2 * s, TITLE_BLUE)
    for y in (12, 18, 24):
        c.line(9.5 * s, y * s, 11 * s, (y + 1.5) * s, 1.6 * s, TITLE_BLUE)
        c.line(11 * s, (y + 1.5) * s, 13.5 * s, (y - 1.5) * s, 1.6 * s, TITLE_BLUE)
        c.line(15.5 * s, y * s, 22.5 * s, y * s, 1.8 * s, TITLE_BLUE)
    return c


def shelf_icon(size=32):
    """A shelf with a box being put onto it: the putaway list."""
    c = Canvas(size, size)
    s = size / 32.0
    for x in (4, 28):
        c.line(x * s, 4 * s, x * s, 30 * s, 2.2 * s, TITLE_BLUE)
    for y in (12, 22, 30):
        c.line(4 * s, y * s, 28 * s, y * s, 2.2 * s, TITLE_BLUE)
    c.rounded_rect(8 * s, 14 * s, 16 * s, 21 * s, 1 * s, TITLE_BLUE)
    c.rounded_rect(18 * s, 4 * s, 25 * s, 11 * s, 1 * s, TITLE_BLUE)
    return c


def arrow(direction, bar, size=30):
    """A chevron left or right, with a stop bar for first and last page."""
    c = Canvas(size, size)
    m = size / 2.0
    d = 1 if direction == "right" else -1
    tip = m + 3 * d
    c.line(tip - 6 * d, m - 6, tip, m, 2.2, ARROW_BLUE)
    c.line(tip, m, tip - 6 * d, m + 6, 2.2, ARROW_BLUE)
    if bar:
        x = tip + 3 * d
        c.line(x, m - 6, x, m + 6, 2.2, ARROW_BLUE)
    return c


def main():
    write_png(os.path.join(OUT, "Other", "pick.png"), pick_icon())
    write_png(os.path.join(OUT, "Other", "logistics.png"), shelf_icon())
    write_png(os.path.join(OUT, "Logistics", "first.png"), arrow("left", True))
    write_png(os.path.join(OUT, "Logistics", "previous.png"), arrow("left", False))
    write_png(os.path.join(OUT, "Logistics", "next.png"), arrow("right", False))
    write_png(os.path.join(OUT, "Logistics", "last.png"), arrow("right", True))


if __name__ == "__main__":
    main()
