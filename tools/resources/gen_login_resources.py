#!/usr/bin/env python3
"""Paints the pictures of the login dialog: background, panel, wordmark,
password icon, check box marks, login button and logo.

Uses the canvas of gen_widget_resources.py. The generated files are committed
under resources/login/; run again after changing a drawing:
  python3 tools/resources/gen_login_resources.py
"""
import math
import os

from gen_widget_resources import Canvas, ROOT, write_png

OUT = os.path.join(ROOT, "resources", "login")
ORANGE = (240, 173, 78)
ORANGE_DARK = (214, 145, 52)
BLUE = (52, 120, 186)
GREY = (150, 150, 150)
WHITE = (255, 255, 255)


def ring(c, cx, cy, r, width, rgb, keep=lambda x, y: True):
    def sdf(x, y):
        if not keep(x, y):
            return 1.0
        return abs(math.hypot(x - cx, y - cy) - r) - width / 2
    pad = r + width
    c.fill_sdf(sdf, rgb, 1.0, (int(cx - pad - 1), int(cy - pad - 1), int(cx + pad + 2), int(cy + pad + 2)))


def background():
    # Night-blue to teal, with faint racking lines of a warehouse hall; the
    # dialog stretches it over the whole window.
    w, h = 480, 360
    c = Canvas(w, h)
    top, bottom = (24, 44, 72), (28, 98, 116)
    for y in range(h):
        t = y / (h - 1)
        rgb = [top[i] + (bottom[i] - top[i]) * t for i in range(3)]
        for x in range(w):
            c.px[y * w + x] = [rgb[0], rgb[1], rgb[2], 1.0]
    for k in range(1, 6):
        y = h * k / 6
        for x in range(w):
            c.blend(x, int(y), WHITE, 0.05)
    for k in range(1, 12):
        x = w * k / 12
        for y in range(h):
            c.blend(int(x), y, WHITE, 0.03)
    return c


def panel():
    # The white card behind the fields, 400 x 429 like the widget it fills.
    w, h = 400, 429
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 10, WHITE, 0.97)
    for x in range(40, w - 40):
        c.blend(x, 110, (225, 225, 225), 1.0)
    return c


def wordmark():
    # "VARO" in strokes, 137 x 29.
    c = Canvas(137, 29)
    s = 3.2
    # V
    c.line(8, 4, 19, 25, s, BLUE)
    c.line(19, 25, 30, 4, s, BLUE)
    # A
    c.line(38, 25, 49, 4, s, BLUE)
    c.line(49, 4, 60, 25, s, BLUE)
    c.line(42.5, 17, 55.5, 17, s * 0.8, BLUE)
    # R
    c.line(70, 4, 70, 25, s, BLUE)
    c.line(70, 4, 79, 4, s, BLUE)
    c.line(70, 15, 79, 15, s, BLUE)
    ring(c, 79, 9.5, 5.5, s, BLUE, keep=lambda x, y: x >= 79)
    c.line(77, 15, 87, 25, s, BLUE)
    # O
    ring(c, 106, 14.5, 9.5, s, BLUE)
    return c


def password_icon():
    # A padlock, 19 x 25.
    c = Canvas(19, 25)
    ring(c, 9.5, 9, 5, 2.2, GREY, keep=lambda x, y: y <= 9)
    c.line(4.5, 9, 4.5, 12, 2.2, GREY)
    c.line(14.5, 9, 14.5, 12, 2.2, GREY)
    c.rounded_rect(2, 11.5, 17, 23.5, 2, GREY)
    c.circle(9.5, 16.5, 1.6, WHITE)
    c.line(9.5, 17, 9.5, 20, 1.4, WHITE)
    return c


def box_unchecked():
    c = Canvas(16, 16)
    c.rounded_rect(1, 1, 15, 15, 3, (190, 190, 190))
    c.rounded_rect(2.3, 2.3, 13.7, 13.7, 2, WHITE)
    return c


def box_checked():
    c = Canvas(16, 16)
    c.rounded_rect(1, 1, 15, 15, 3, ORANGE)
    c.line(4, 8.2, 7, 11, 1.8, WHITE)
    c.line(7, 11, 12, 5, 1.8, WHITE)
    return c


def login_button(rgb):
    # 302 x 42: the button carries no caption, so the picture says "go in":
    # an arrow entering a door frame.
    w, h = 302, 42
    c = Canvas(w, h)
    c.rounded_rect(0, 0, w, h, 5, rgb)
    cx, cy = w / 2, h / 2
    c.line(cx - 14, cy, cx + 4, cy, 2.6, WHITE)
    c.line(cx - 2, cy - 6, cx + 4, cy, 2.6, WHITE)
    c.line(cx - 2, cy + 6, cx + 4, cy, 2.6, WHITE)
    c.line(cx + 2, cy - 11, cx + 13, cy - 11, 2.4, WHITE)
    c.line(cx + 13, cy - 11, cx + 13, cy + 11, 2.4, WHITE)
    c.line(cx + 13, cy + 11, cx + 2, cy + 11, 2.4, WHITE)
    return c


def logo():
    # A parcel, 50 high; shown above the sign line where an edition uses it.
    c = Canvas(60, 50)
    c.line(30, 6, 50, 15, 2.4, WHITE)
    c.line(50, 15, 30, 24, 2.4, WHITE)
    c.line(30, 24, 10, 15, 2.4, WHITE)
    c.line(10, 15, 30, 6, 2.4, WHITE)
    c.line(10, 15, 10, 34, 2.4, WHITE)
    c.line(50, 15, 50, 34, 2.4, WHITE)
    c.line(30, 24, 30, 44, 2.4, WHITE)
    c.line(10, 34, 30, 44, 2.4, WHITE)
    c.line(50, 34, 30, 44, 2.4, WHITE)
    return c


def main():
    write_png(os.path.join(OUT, "background.png"), background())
    write_png(os.path.join(OUT, "back.png"), panel())
    write_png(os.path.join(OUT, "word.png"), wordmark())
    write_png(os.path.join(OUT, "password.png"), password_icon())
    write_png(os.path.join(OUT, "notchoose.png"), box_unchecked())
    write_png(os.path.join(OUT, "choose.png"), box_checked())
    write_png(os.path.join(OUT, "login.png"), login_button(ORANGE))
    write_png(os.path.join(OUT, "login-click.png"), login_button(ORANGE_DARK))
    write_png(os.path.join(OUT, "logo.png"), logo())


if __name__ == "__main__":
    main()
