#!/usr/bin/python3
"""Builds the Code 39 barcode font (family "C39HrP36DmTt") that the barcode
painters draw with.

Every Code 39 character is nine elements, bar first, alternating bar and
space, three of them wide. A glyph here is those nine elements plus a narrow
gap that separates it from the next character. Letters, digits and the
signs - . space $ / + % * are mapped; nothing else is, so text outside the
symbology is visibly not a barcode.

Usage: make-code39-font.py OUTPUT.ttf
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "C39HrP36DmTt"
STYLE = "Regular"

# n = narrow, w = wide; elements in drawing order, starting with a bar.
PATTERNS = {
    "0": "nnnwwnwnn", "1": "wnnwnnnnw", "2": "nnwwnnnnw", "3": "wnwwnnnnn",
    "4": "nnnwwnnnw", "5": "wnnwwnnnn", "6": "nnwwwnnnn", "7": "nnnwnnwnw",
    "8": "wnnwnnwnn", "9": "nnwwnnwnn", "A": "wnnnnwnnw", "B": "nnwnnwnnw",
    "C": "wnwnnwnnn", "D": "nnnnwwnnw", "E": "wnnnwwnnn", "F": "nnwnwwnnn",
    "G": "nnnnnwwnw", "H": "wnnnnwwnn", "I": "nnwnnwwnn", "J": "nnnnwwwnn",
    "K": "wnnnnnnww", "L": "nnwnnnnww", "M": "wnwnnnnwn", "N": "nnnnwnnww",
    "O": "wnnnwnnwn", "P": "nnwnwnnwn", "Q": "nnnnnnwww", "R": "wnnnnnwwn",
    "S": "nnwnnnwwn", "T": "nnnnwnwwn", "U": "wwnnnnnnw", "V": "nwwnnnnnw",
    "W": "wwwnnnnnn", "X": "nwnnwnnnw", "Y": "wwnnwnnnn", "Z": "nwwnwnnnn",
    "-": "nwnnnnwnw", ".": "wwnnnnwnn", " ": "nwwnnnwnn", "*": "nwnnwnwnn",
    "$": "nwnwnwnnn", "/": "nwnwnnnwn", "+": "nwnnnwnwn", "%": "nnnwnwnwn",
}

UNITS_PER_EM = 2048
NARROW = 40                 # a glyph is 16 narrow units: 0.3125 em
WIDE = 3 * NARROW
ASCENT = 1640
DESCENT = 408
BAR_BOTTOM = -DESCENT + 100  # a little white below each line of bars
BAR_TOP = ASCENT


def glyph_name(char):
    return "uni%04X" % ord(char)


def draw(pattern):
    pen = TTGlyphPen(None)
    x = 0
    for index, element in enumerate(pattern):
        width = WIDE if element == "w" else NARROW
        if index % 2 == 0:
            # Clockwise outline, as TrueType expects for filled contours.
            pen.moveTo((x, BAR_BOTTOM))
            pen.lineTo((x, BAR_TOP))
            pen.lineTo((x + width, BAR_TOP))
            pen.lineTo((x + width, BAR_BOTTOM))
            pen.closePath()
        x += width
    return pen.glyph(), x + NARROW


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    for char, pattern in PATTERNS.items():
        assert len(pattern) == 9 and pattern.count("w") == 3, char

    order = [".notdef"] + [glyph_name(c) for c in PATTERNS]
    glyphs = {".notdef": TTGlyphPen(None).glyph()}
    metrics = {".notdef": (16 * NARROW, 0)}
    for char, pattern in PATTERNS.items():
        glyph, advance = draw(pattern)
        glyphs[glyph_name(char)] = glyph
        metrics[glyph_name(char)] = (advance, 0)

    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder(order)
    builder.setupCharacterMap({ord(c): glyph_name(c) for c in PATTERNS})
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics(metrics)
    builder.setupHorizontalHeader(ascent=ASCENT, descent=-DESCENT)
    builder.setupNameTable({
        "familyName": FAMILY,
        "styleName": STYLE,
        "uniqueFontIdentifier": FAMILY + " " + STYLE + " 1.000",
        "fullName": FAMILY,
        "psName": FAMILY + "-" + STYLE,
        "version": "Version 1.000",
    })
    builder.setupOS2(sTypoAscender=ASCENT, sTypoDescender=-DESCENT, sTypoLineGap=0,
                     usWinAscent=ASCENT, usWinDescent=DESCENT, fsType=0,
                     achVendID="VARO")
    builder.setupPost()
    builder.font["head"].created = builder.font["head"].modified = 0
    builder.save(sys.argv[1])


if __name__ == "__main__":
    main()
