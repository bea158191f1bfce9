#!/usr/bin/env python3
"""Paints the pictures of the login's account box (user icon, row delete).

Uses the canvas of gen_widget_resources.py. The generated files are committed
under resources/accountbox/; run again after changing a drawing:
  python3 tools/resources/gen_accountbox_resources.py
"""
import os

from gen_widget_resources import Canvas, ROOT, cross, write_png

OUT = os.path.join(ROOT, "resources", "accountbox")
GREY = (170, 170, 170)
ORANGE = (240, 173, 78)
RED = (220, 80, 70)


def user_icon(rgb):
    # Head and shoulders, centred in the 40 x 38 button.
    c = Canvas(40, 38)
    c.circle(20, 14, 5.5, rgb)
    c.rounded_rect(11, 21, 29, 30, 6, rgb)
    return c


def delete_icon(rgb, ring_alpha):
    # A small cross in a ring, centred in the 50 x 54 row button.
    c = Canvas(50, 54)
    mark = cross(20, rgb, 2.0, 6, (rgb, ring_alpha))
    for y in range(mark.h):
        for x in range(mark.w):
            p = mark.px[y * mark.w + x]
            c.blend(15 + x, 17 + y, p[:3], p[3])
    return c


def main():
    write_png(os.path.join(OUT, "user_normal.png"), user_icon(GREY))
    write_png(os.path.join(OUT, "user_selected.png"), user_icon(ORANGE))
    write_png(os.path.join(OUT, "delete_normal.png"), delete_icon(GREY, 0.0))
    write_png(os.path.join(OUT, "delete_click.png"), delete_icon(RED, 0.15))


if __name__ == "__main__":
    main()
