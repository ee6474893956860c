#!/usr/bin/python3
"""Writes the fourteen font width tables (.ftb) of the PDF writer's core fonts
from AFM metric files.

The text fonts are indexed by Windows-1252 code through the glyph names of the
PDF WinAnsiEncoding; Symbol and ZapfDingbats by the codes of their own AFM
files. Each table is one entry per line, "chr(<code>)=><width>", widths in
thousandths of the font size.

usage: make_ftb.py AFM_DIR OUT_DIR
"""
import os
import sys

from fontTools import agl

# Core font (table file stem) -> AFM file of the metric-compatible free font.
FONTS = {
    "courier": "NimbusMonoPS-Regular",
    "courierb": "NimbusMonoPS-Bold",
    "courieri": "NimbusMonoPS-Italic",
    "courierbi": "NimbusMonoPS-BoldItalic",
    "helvetica": "NimbusSans-Regular",
    "helveticab": "NimbusSans-Bold",
    "helveticai": "NimbusSans-Italic",
    "helveticabi": "NimbusSans-BoldItalic",
    "times": "NimbusRoman-Regular",
    "timesb": "NimbusRoman-Bold",
    "timesi": "NimbusRoman-Italic",
    "timesbi": "NimbusRoman-BoldItalic",
    "symbol": "StandardSymbolsPS",
    "zapfdingbats": "D050000L",
}
SYMBOLIC = {"symbol", "zapfdingbats"}

# WinAnsiEncoding names the glyph list does not give for these characters;
# the codes Windows-1252 leaves undefined (and DEL) show a bullet in PDF.
WINANSI_OVERRIDES = {
    0x7F: "bullet", 0x81: "bullet", 0x8D: "bullet", 0x8F: "bullet", 0x90: "bullet",
    0x9D: "bullet", 0xA0: "space", 0xAD: "hyphen", 0xB2: "twosuperior",
    0xB3: "threesuperior", 0xB9: "onesuperior",
}


def winansi_names():
    names = {}
    for code in range(32, 256):
        if code in WINANSI_OVERRIDES:
            names[code] = WINANSI_OVERRIDES[code]
            continue
        char = bytes([code]).decode("cp1252")
        names[code] = agl.UV2AGL[ord(char)]
    return names


def read_afm(path):
    """Returns ({glyph name: width}, {code: width}) of an AFM file."""
    by_name, by_code = {}, {}
    with open(path, encoding="latin-1") as afm:
        in_metrics = False
        for line in afm:
            line = line.strip()
            if line.startswith("StartCharMetrics"):
                in_metrics = True
                continue
            if line.startswith("EndCharMetrics"):
                break
            if not in_metrics:
                continue
            fields = {}
            for part in line.split(";"):
                words = part.split()
                if len(words) >= 2:
                    fields[words[0]] = words[1]
            if "WX" not in fields:
                continue
            width = int(round(float(fields["WX"])))
            if "N" in fields:
                by_name[fields["N"]] = width
            code = int(fields.get("C", "-1"))
            if 0 <= code <= 255:
                by_code[code] = width
    return by_name, by_code


def table_for(stem, afm_dir, names):
    by_name, by_code = read_afm(os.path.join(afm_dir, FONTS[stem] + ".afm"))
    if stem in SYMBOLIC:
        return dict(sorted(by_code.items()))
    table = {}
    for code, name in names.items():
        if name not in by_name:
            raise SystemExit(f"{FONTS[stem]}: no glyph {name} for code {code}")
        table[code] = by_name[name]
    return table


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    afm_dir, out_dir = sys.argv[1], sys.argv[2]
    os.makedirs(out_dir, exist_ok=True)
    names = winansi_names()
    for stem in FONTS:
        table = table_for(stem, afm_dir, names)
        text = "".join(f"chr({code})=>{width}\n" for code, width in table.items())
        target = os.path.join(out_dir, stem + ".ftb")
        with open(target + ".tmp", "w", encoding="ascii", newline="\n") as out:
            out.write(text)
        os.replace(target + ".tmp", target)


if __name__ == "__main__":
    main()
