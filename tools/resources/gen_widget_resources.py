#!/usr/bin/env python3
"""Paints the pictures and synthesises the sounds of the shared dialogs.

Standard library only. The generated files are committed under
resources/widgets/, so a build never needs to run this; run it again after
changing a drawing:  python3 tools/resources/gen_widget_resources.py
"""
import math
import os
import struct
import wave
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "resources", "widgets")


# ---------------------------------------------------------------- raster ---

class Canvas:
    """RGBA float canvas with coverage-based (anti-aliased) shape filling."""

    def __init__(self, w, h, bg=(0, 0, 0, 0)):
        self.w, self.h = w, h
        self.px = [list(bg) for _ in range(w * h)]

    def blend(self, x, y, rgb, alpha):
        if alpha <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        p = self.px[y * self.w + x]
        a = min(1.0, alpha)
        out_a = a + p[3] * (1 - a)
        if out_a <= 0:
            return
        for i in range(3):
            p[i] = (rgb[i] * a + p[i] * p[3] * (1 - a)) / out_a
        p[3] = out_a

    def fill_sdf(self, sdf, rgb, alpha=1.0, box=None):
        """Fills where the signed distance (pixels) is negative, 4x4 samples."""
        x0, y0, x1, y1 = box or (0, 0, self.w, self.h)
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                hits = 0
                for sy in range(4):
                    for sx in range(4):
                        if sdf(x + (sx + 0.5) / 4, y + (sy + 0.5) / 4) < 0:
                            hits += 1
                if hits:
                    self.blend(x, y, rgb, alpha * hits / 16)

    def circle(self, cx, cy, r, rgb, alpha=1.0):
        self.fill_sdf(lambda x, y: math.hypot(x - cx, y - cy) - r, rgb, alpha,
                      (int(cx - r - 1), int(cy - r - 1), int(cx + r + 2), int(cy + r + 2)))

    def line(self, ax, ay, bx, by, width, rgb, alpha=1.0):
        def sdf(x, y):
            dx, dy = bx - ax, by - ay
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)))
            return math.hypot(x - ax - t * dx, y - ay - t * dy) - width / 2
        pad = width + 2
        self.fill_sdf(sdf, rgb, alpha, (int(min(ax, bx) - pad), int(min(ay, by) - pad),
                                        int(max(ax, bx) + pad), int(max(ay, by) + pad)))

    def rounded_rect(self, x0, y0, x1, y1, r, rgb, alpha=1.0):
        def sdf(x, y):
            qx = max(x0 + r - x, 0, x - (x1 - r))
            qy = max(y0 + r - y, 0, y - (y1 - r))
            if qx == 0 and qy == 0:
                return -min(x - x0, x1 - x, y - y0, y1 - y)
            return math.hypot(qx, qy) - r
        self.fill_sdf(sdf, rgb, alpha, (int(x0) - 1, int(y0) - 1, int(x1) + 2, int(y1) + 2))

    def rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            out += bytes(max(0, min(255, round(v * 255 if i == 3 else v))) for i, v in enumerate(p))
        return bytes(out)


def write_png(path, canvas):
    raw = canvas.rgba_bytes()
    rows = b"".join(b"\x00" + raw[y * canvas.w * 4:(y + 1) * canvas.w * 4] for y in range(canvas.h))

    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", canvas.w, canvas.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9))
    png += chunk(b"IEND", b"")
    save(path, png)


# ------------------------------------------------------------------- gif ---

def lzw_encode(indices, min_code_size):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    code_size = min_code_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += code_size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    prefix = ()
    for idx in indices:
        cand = prefix + (idx,)
        if cand in table:
            prefix = cand
            continue
        emit(table[prefix])
        if next_code < 4096:
            table[cand] = next_code
            next_code += 1
            if next_code - 1 == (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code = end + 1
            code_size = min_code_size + 1
        prefix = (idx,)
    if prefix:
        emit(table[prefix])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, w, h, palette, frames, delay_cs):
    """frames: lists of palette indices; index 0 is transparent."""
    data = bytearray(b"GIF89a")
    data += struct.pack("<HHBBB", w, h, 0xF7, 0, 0)  # global table of 256 colours
    for rgb in palette + [(0, 0, 0)] * (256 - len(palette)):
        data += bytes(rgb)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop forever
    for frame in frames:
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", 0x09, delay_cs, 0, 0)  # restore bg, transparent 0
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data += b"\x08"
        body = lzw_encode(frame, 8)
        for i in range(0, len(body), 255):
            part = body[i:i + 255]
            data += bytes([len(part)]) + part
        data += b"\x00"
    data += b"\x3B"
    save(path, bytes(data))


def spinner_gif(path, rgb, panel=(51, 51, 51), size=80, dots=12, frames=12):
    """A ring of dots whose brightness runs round, on the busy panel's colour."""
    # Palette: 0 transparent, 1..255 a ramp from the panel colour to the dot colour.
    palette = [(0, 0, 0)] + [tuple(round(panel[i] + (rgb[i] - panel[i]) * k / 254) for i in range(3))
                             for k in range(255)]
    out = []
    for f in range(frames):
        c = Canvas(size, size)
        for d in range(dots):
            ang = 2 * math.pi * d / dots - math.pi / 2
            age = (f - d) % dots
            strength = max(0.18, 1.0 - age / dots)
            cx = size / 2 + math.cos(ang) * size * 0.36
            cy = size / 2 + math.sin(ang) * size * 0.36
            c.circle(cx, cy, size * 0.065, (strength, 0, 0))
        idx = []
        for p in c.px:
            cover = p[3] * p[0]
            idx.append(0 if p[3] < 0.08 else 1 + round(254 * cover))
        out.append(idx)
    write_gif(path, size, size, palette, out, 8)


# ----------------------------------------------------------------- sound ---

def write_tone(path, notes, rate=22050, volume=0.45, shape="sine"):
    """notes: (frequency Hz or 0 for silence, seconds). Short attack and decay."""
    samples = []
    for freq, secs in notes:
        n = int(rate * secs)
        for i in range(n):
            t = i / rate
            env = min(1.0, i / (rate * 0.008)) * math.exp(-3.0 * t / secs)
            if freq == 0:
                v = 0.0
            elif shape == "square":
                v = 0.6 * (1 if math.sin(2 * math.pi * freq * t) >= 0 else -1)
                v = 0.5 * v + 0.5 * math.sin(2 * math.pi * freq * t)
            else:
                v = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
                v /= 1.25
            samples.append(int(max(-1.0, min(1.0, v * env * volume)) * 32767))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(struct.pack("<%dh" % len(samples), *samples))


# ---------------------------------------------------------------- images ---

WHITE = (255, 255, 255)
BLUE = (45, 105, 242)


def save(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def cross(size, rgb, width, inset, bg=None):
    c = Canvas(size, size)
    if bg:
        c.circle(size / 2, size / 2, size / 2 - 0.5, bg[0], bg[1])
    c.line(inset, inset, size - inset, size - inset, width, rgb)
    c.line(size - inset, inset, inset, size - inset, width, rgb)
    return c


def message_panel():
    # White card with a soft shadow; the button row is drawn by the dialog.
    w, h = 330, 285
    c = Canvas(w, h)
    for k in range(6, 0, -1):
        c.rounded_rect(6 - k, 8 - k, w - 6 + k, h - 4 + k, 8 + k, (0, 0, 0), 0.035)
    c.rounded_rect(6, 6, w - 6, h - 6, 8, WHITE)
    c.rounded_rect(6, 6, w - 6, 12, 3, BLUE)  # thin accent strip on top
    c.rounded_rect(6, 9, w - 6, 16, 0, WHITE)
    return c


def minimise_icon():
    c = Canvas(24, 24)
    c.line(5, 16, 19, 16, 2.2, WHITE)
    return c


def home_icon():
    c = Canvas(24, 24)
    c.line(3.5, 12, 12, 4, 2.0, WHITE)
    c.line(12, 4, 20.5, 12, 2.0, WHITE)
    c.line(6.5, 11, 6.5, 20, 2.0, WHITE)
    c.line(17.5, 11, 17.5, 20, 2.0, WHITE)
    c.line(6.5, 20, 17.5, 20, 2.0, WHITE)
    c.rounded_rect(10, 14, 14, 20, 0.5, WHITE)
    return c


def main():
    other = os.path.join(OUT, "Other")
    mainf = os.path.join(OUT, "main")
    write_png(os.path.join(other, "close_normal.png"), cross(24, WHITE, 2.2, 7, ((255, 255, 255), 0.0)))
    write_png(os.path.join(other, "close_click.png"), cross(24, WHITE, 2.2, 7, ((240, 173, 78), 1.0)))
    dot = Canvas(12, 12)
    dot.circle(6, 6, 5.2, BLUE)
    write_png(os.path.join(other, "round-blue.png"), dot)
    write_png(os.path.join(other, "tishi.png"), message_panel())
    write_png(os.path.join(mainf, "btn_min_normal.png"), minimise_icon())
    write_png(os.path.join(mainf, "application.png"), home_icon())
    write_png(os.path.join(mainf, "close.png"), cross(24, WHITE, 2.2, 6))
    spinner_gif(os.path.join(other, "commit.gif"), (56, 173, 255))
    spinner_gif(os.path.join(other, "commit_castova.gif"), (76, 200, 120))
    spinner_gif(os.path.join(other, "commit_belmira.gif"), (240, 173, 78))
    spinner_gif(os.path.join(other, "commit_duranza.gif"), (230, 90, 90))
    music = os.path.join(OUT, "Music")
    write_tone(os.path.join(music, "success.wav"), [(880, 0.11), (1318.5, 0.22)])
    write_tone(os.path.join(music, "error.wav"), [(233, 0.16), (0, 0.05), (196, 0.30)], shape="square")


if __name__ == "__main__":
    main()
