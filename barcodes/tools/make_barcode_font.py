#!/usr/bin/python3
"""Writes the barcode font "EAN-13 Half Height", a TrueType font that draws
the 14-character print text of an EAN-13 code as its bars.

One module (the narrowest bar) is 1/32 em (32 of 1024 units per em), so a
pixel size that is a multiple of 32 puts every bar edge on a whole device
dot; a print text of 113 modules is 3.53 em wide. At 28 pt and 600 dpi a
module is 7 dots (0.30 mm), above the smallest module a scanner is made for.
Glyphs ("1" = bar):
  "0"-"9"       set A (left-hand, odd parity) of the digit, 7 modules
  "@", "A"-"I"  set B (left-hand, even parity: set C reversed), 7 modules
  "P"-"Y"       set C (right-hand: set A inverted), 7 modules
  "|"           the centre guard 01010, 5 modules
  "`", "a"-"i"  the start guard 101 and set A of the digit, 10 modules
  "p"-"y"       set C of the digit, the end guard 101 and the right quiet
                zone of 7 modules, 17 modules
  "!"-"*"       the left quiet zone of 11 modules with only the readable
                first digit
Every other character of Basic Latin and Latin-1 is an empty glyph of 7
modules. Each digit glyph carries its readable digit under the bars, drawn
as a seven-segment figure of whole modules.

usage: make_barcode_font.py OUT_FILE
"""
import sys

from fontTools.agl import UV2AGL
from fontTools.fontBuilder import FontBuilder
from fontTools.misc.timeTools import timestampFromString
from fontTools.pens.ttGlyphPen import TTGlyphPen

FAMILY = "EAN-13 Half Height"
PS_NAME = "EAN-13HalfHeight"
MODULES_PER_EM = 32
M = 32  # one module in font units: a power of two, so the scale to whole dots is exact
UPEM = MODULES_PER_EM * M

# Vertical layout in modules from the baseline: the readable digits 0..7,
# the data bars 8..32, the guard bars 4..32; a text is 34 modules (1.06 em) high.
DIGIT_BOTTOM, DIGIT_TOP = 0, 7
DATA_BOTTOM, BAR_TOP = 8, 32
GUARD_BOTTOM = 4
ASCENT, DESCENT = 33, 1  # one module of margin above the bars and below the digits

SET_A = ["0001101", "0011001", "0010011", "0111101", "0100011",
         "0110001", "0101111", "0111011", "0110111", "0001011"]
SET_C = ["".join("1" if b == "0" else "0" for b in p) for p in SET_A]
SET_B = [p[::-1] for p in SET_C]
GUARD = "101"
CENTRE = "01010"

# Seven-segment figures: segments a (top), b (upper right), c (lower right),
# d (bottom), e (lower left), f (upper left), g (middle).
SEGMENTS = ["abcdef", "bc", "abged", "abgcd", "fgbc", "afgcd", "afgedc", "abc", "abcdefg", "abcdfg"]


def rect(pen, x0, y0, x1, y1):
    """A filled rectangle in modules, drawn clockwise as TrueType wants."""
    pen.moveTo((x0 * M, y0 * M))
    pen.lineTo((x0 * M, y1 * M))
    pen.lineTo((x1 * M, y1 * M))
    pen.lineTo((x1 * M, y0 * M))
    pen.closePath()


def bars(pen, pattern, start, bottom):
    """The bars of a module pattern from module `start`, each run one rectangle."""
    i = 0
    while i < len(pattern):
        if pattern[i] == "1":
            j = i
            while j < len(pattern) and pattern[j] == "1":
                j += 1
            rect(pen, start + i, bottom, start + j, BAR_TOP)
            i = j
        else:
            i += 1


def digit(pen, d, x):
    """The readable digit d, 5 modules wide and 7 high, from module x."""
    y0, y1, mid = DIGIT_BOTTOM, DIGIT_TOP, DIGIT_BOTTOM + 3
    parts = {
        "a": (x, y1 - 1, x + 5, y1),
        "g": (x, mid, x + 5, mid + 1),
        "d": (x, y0, x + 5, y0 + 1),
        "f": (x, mid, x + 1, y1),
        "b": (x + 4, mid, x + 5, y1),
        "e": (x, y0, x + 1, mid + 1),
        "c": (x + 4, y0, x + 5, mid + 1),
    }
    for s in SEGMENTS[d]:
        rect(pen, *parts[s])


def glyph_for(kind, d):
    """(outline, advance in modules) of one print character."""
    pen = TTGlyphPen(None)
    if kind == "A" or kind == "B" or kind == "C":
        pattern = {"A": SET_A, "B": SET_B, "C": SET_C}[kind][d]
        bars(pen, pattern, 0, DATA_BOTTOM)
        digit(pen, d, 1)
        width = 7
    elif kind == "F":  # left quiet zone with the first digit
        digit(pen, d, 4)
        width = 11
    elif kind == "S":  # start guard and the second digit in set A
        bars(pen, GUARD, 0, GUARD_BOTTOM)
        bars(pen, SET_A[d], 3, DATA_BOTTOM)
        digit(pen, d, 4)
        width = 10
    elif kind == "K":  # last digit in set C, end guard, right quiet zone
        bars(pen, SET_C[d], 0, DATA_BOTTOM)
        digit(pen, d, 1)
        bars(pen, GUARD, 7, GUARD_BOTTOM)
        width = 17
    elif kind == "|":
        bars(pen, CENTRE, 0, GUARD_BOTTOM)
        width = 5
    else:
        width = 7
    return pen.glyph(), width * M


def glyph_name(code):
    return UV2AGL.get(code, "uni%04X" % code)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_barcode_font.py OUT_FILE")
    out = sys.argv[1]

    # The print characters: first character of each set plus the digit.
    chars = {}
    for d in range(10):
        chars[0x30 + d] = ("A", d)
        chars[0x40 + d] = ("B", d)
        chars[0x50 + d] = ("C", d)
        chars[0x21 + d] = ("F", d)
        chars[0x60 + d] = ("S", d)
        chars[0x70 + d] = ("K", d)
    chars[ord("|")] = ("|", 0)

    order = [".notdef", "space"]
    glyphs = {}
    metrics = {}
    for name in order:
        g, w = glyph_for("empty", 0)
        glyphs[name], metrics[name] = g, w
    cmap = {}
    for code in sorted(chars):
        name = glyph_name(code)
        g, w = glyph_for(*chars[code])
        order.append(name)
        glyphs[name], metrics[name] = g, w
        cmap[code] = name
    # Every other character a text may bring draws nothing (no fallback face).
    for code in list(range(0x20, 0x7F)) + list(range(0xA0, 0x100)):
        cmap.setdefault(code, "space")

    fb = FontBuilder(UPEM, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap(cmap)
    fb.setupGlyf(glyphs)
    glyf = fb.font["glyf"]
    hmtx = {}
    for name in order:
        g = glyf[name]
        g.recalcBounds(glyf)
        # The left side bearing is the outline's xMin, or a rasterizer moves
        # the glyph (the digits of sets A and B begin with a space).
        lsb = g.xMin if g.numberOfContours else 0
        hmtx[name] = (metrics[name], lsb)
    fb.setupHorizontalMetrics(hmtx)
    fb.setupHorizontalHeader(ascent=ASCENT * M, descent=-DESCENT * M)
    fb.setupNameTable({
        "familyName": FAMILY,
        "styleName": "Regular",
        "uniqueFontIdentifier": PS_NAME + "-1.0",
        "fullName": FAMILY,
        "psName": PS_NAME,
        "version": "Version 1.000",
    })
    fb.setupOS2(
        version=4,
        fsType=0,  # installable: PDF output embeds it
        usWeightClass=400,
        achVendID="KELL",
        sTypoAscender=ASCENT * M,
        sTypoDescender=-DESCENT * M,
        sTypoLineGap=0,
        usWinAscent=ASCENT * M,
        usWinDescent=DESCENT * M,
        sxHeight=DIGIT_TOP * M,
        sCapHeight=BAR_TOP * M,
        fsSelection=0x40 | 0x80,  # regular, typo metrics used
        ulUnicodeRange1=1,  # Basic Latin
        ulCodePageRange1=1,  # Latin 1
    )
    fb.setupPost(isFixedPitch=0)
    # A fixed date: the same script makes the same file.
    stamp = timestampFromString("Mon Jan  1 00:00:00 2024")
    fb.setupHead(unitsPerEm=UPEM, fontRevision=1.0, created=stamp, modified=stamp)
    fb.save(out)


if __name__ == "__main__":
    main()
