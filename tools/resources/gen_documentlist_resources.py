#!/usr/bin/env python3
"""Paints the title icons of the invoice list (a scale-like receipt) and the
outbound-order print list (a box leaving through a door).

Standard library only; the drawing primitives are those of the shared
dialogs' generator. The generated files are committed under
resources/documentlists/; run this again after changing a drawing:
    python3 tools/resources/gen_documentlist_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_widget_resources import Canvas, ROOT, write_png  # noqa: E402

OUT = os.path.join(ROOT, "resources", "documentlists")
BLUE = (99, 168, 220)
WHITE = (255, 255, 255)


def invoice_icon(size=36):
    """A receipt with a torn foot and three text lines."""
    c = Canvas(size, size)
    c.rounded_rect(7, 3, 29, 33, 3, BLUE)
    c.rounded_rect(9.5, 5.5, 26.5, 30.5, 2, WHITE)
    for y in (11, 16, 21):
        c.line(12.5, y, 23.5, y, 1.8, BLUE)
    c.line(12.5, 26, 18, 26, 1.8, BLUE)
    return c


def outbound_icon(size=36):
    """A parcel with an arrow pointing out to the right."""
    c = Canvas(size, size)
    c.rounded_rect(3, 10, 21, 30, 2, BLUE)
    c.line(3, 16, 21, 16, 1.6, WHITE)
    c.line(12, 10, 12, 16, 1.6, WHITE)
    c.line(22, 20, 33, 20, 2.6, BLUE)
    c.line(33, 20, 28, 15, 2.6, BLUE)
    c.line(33, 20, 28, 25, 2.6, BLUE)
    return c


def main():
    write_png(os.path.join(OUT, "Other", "chengzhong.png"), invoice_icon())
    write_png(os.path.join(OUT, "Other", "chukudan.png"), outbound_icon())


if __name__ == "__main__":
    main()
