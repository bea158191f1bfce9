#!/usr/bin/env python3
"""Paints the pictures of the outbound stations and of the pending list.

Standard library only; reuses the canvas of gen_widget_resources. The
generated files are committed under resources/stations/, so a build never
needs to run this:  python3 tools/resources/gen_station_resources.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from gen_widget_resources import Canvas, cross, write_png  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "stations")

BLUE = (99, 168, 220)
GREEN = (47, 163, 105)
GREY = (190, 190, 190)
WHITE = (255, 255, 255)
ORANGE = (234, 100, 77)
DARK = (80, 80, 80)


def switch(on):
    """The 52 x 26 switch: a pill with its knob left (off) or right (on)."""
    c = Canvas(52, 26)
    c.rounded_rect(1, 1, 51, 25, 12, GREEN if on else GREY)
    c.circle(38 if on else 14, 13, 10, WHITE)
    return c


def count_panel():
    """The 227 x 162 panel behind a station's pending count."""
    c = Canvas(227, 162)
    c.rounded_rect(4, 4, 223, 158, 14, (225, 232, 245))
    c.rounded_rect(8, 8, 219, 154, 12, WHITE)
    return c


def box_icon():
    c = Canvas(24, 24)
    c.rounded_rect(3, 7, 21, 21, 2, ORANGE)
    c.line(3, 7, 12, 3, 2, ORANGE)
    c.line(21, 7, 12, 3, 2, ORANGE)
    c.line(12, 7, 12, 21, 1.5, WHITE)
    return c


def search_icon():
    c = Canvas(18, 38)
    c.circle(8, 17, 6, DARK)
    c.circle(8, 17, 4, WHITE)
    c.line(12, 21, 16, 26, 2.5, DARK)
    return c


def scanner(size):
    """A scanner gun over a barcode, the picture of a waiting station."""
    c = Canvas(size, size)
    s = size / 100.0
    for i, w in enumerate([3, 1, 2, 1, 3, 2, 1, 1, 3, 1, 2]):
        x = 20 + i * 6
        c.rounded_rect(int(x * s), int(60 * s), int((x + w) * s) + 1, int(90 * s), 0, DARK)
    c.rounded_rect(int(30 * s), int(10 * s), int(85 * s), int(35 * s), int(6 * s), BLUE)
    c.rounded_rect(int(60 * s), int(30 * s), int(75 * s), int(55 * s), int(4 * s), BLUE)
    c.line(30 * s, 22 * s, 15 * s, 70 * s, max(1.0, 2 * s), (255, 54, 7), 0.8)
    return c


def scale_icon():
    """The weighing station's title picture: a parcel on a scale."""
    c = Canvas(36, 36)
    c.rounded_rect(11, 5, 25, 17, 2, ORANGE)
    c.line(18, 5, 18, 17, 1.5, WHITE)
    c.rounded_rect(5, 19, 31, 23, 2, BLUE)
    c.rounded_rect(9, 23, 27, 32, 3, BLUE)
    c.circle(18, 27.5, 2.5, WHITE)
    return c


def truck_icon():
    """The shipping station's title picture: a delivery truck."""
    c = Canvas(36, 36)
    c.rounded_rect(3, 9, 22, 25, 2, BLUE)
    c.rounded_rect(22, 14, 33, 25, 3, BLUE)
    c.rounded_rect(25, 16, 31, 20, 1, WHITE)
    for x in (10, 27):
        c.circle(x, 27, 4, DARK)
        c.circle(x, 27, 1.5, WHITE)
    return c


def arrow(double, right):
    """Paging buttons: one or two chevrons."""
    c = Canvas(24, 24)
    xs = [9, 15] if double else [12]
    for x in xs:
        d = 4 if right else -4
        c.line(x - d, 6, x + d, 12, 2.5, DARK)
        c.line(x + d, 12, x - d, 18, 2.5, DARK)
    return c


def main():
    files = {
        "Other/close.png": switch(False),
        "Other/open.png": switch(True),
        "Other/picture.png": count_panel(),
        "Other/box.png": box_icon(),
        "Other/search.png": search_icon(),
        "Other/chengzhong.png": scale_icon(),
        "Other/fahuo.png": truck_icon(),
        "Other/scanning.png": scanner(160),
        # The delete button of a packing accessory row.
        "Other/close2.png": cross(20, WHITE, 2.0, 6, ((220, 69, 0), 1.0)),
        "Scan/scanning.png": scanner(32),
        "Logistics/front-01.png": arrow(True, False),
        "Logistics/front.png": arrow(False, False),
        "Logistics/after.png": arrow(False, True),
        "Logistics/after-02.png": arrow(True, True),
    }
    for name, canvas in files.items():
        path = os.path.join(OUT, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        write_png(path, canvas)
        print(path)


if __name__ == "__main__":
    main()
