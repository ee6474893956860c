#!/usr/bin/python3
"""Writes the expected list export files (.XLS) of the lists for the
fixture cellar in cellar.json, worked out here from the lists' definitions
(fields, filters, columns, sorts), independently of the program. Also writes
cases.tsv, the runs the tests make: file, list symbol, sort choice,
direction, check boxes, filter rows.

    /usr/bin/python3 make_golden.py        (run in this folder)
"""
import datetime
import functools
import json
import os
from decimal import Decimal, ROUND_HALF_UP

HERE = os.path.dirname(os.path.abspath(__file__))
DB = json.load(open(os.path.join(HERE, "cellar.json"), encoding="utf-8"))

# Field widths of the cellar tables that the lists read as text.
WIDTH = {("WEINSTAM", "NAME"): 50, ("WEINSTAM", "LAGE"): 30, ("LAND", "BEZEICHNUN"): 30, ("LAND", "KURZZ"): 3,
         ("GEBIET", "BEZEICHNUN"): 30, ("WEINTYP", "BEZEICHNUN"): 20, ("FLASCHEN", "BEZEICHNUN"): 30,
         ("HERSTELL", "NAME"): 30, ("AUSZEICH", "BEZEICHNUN"): 30, ("TRAUBEN", "NAME"): 30,
         ("JAHRGANG", "LAGERPLATZ"): 50, ("VERKAEUF", "NAME"): 30, ("VERKAEUF", "STRASSE"): 30,
         ("VERKAEUF", "PLZ"): 6, ("VERKAEUF", "ORT"): 30, ("KAUF", "BEMERKUNG"): 20, ("KONSUMAT", "BEMERKUNG"): 20,
         ("JAHRBEUR", "SKALA"): 5, ("EAN", "BARCODE"): 13}
# Date fields, given as ISO texts ("" the empty date, read as None).
DATES = {("KONSUMAT", "AUSGANG"), ("KAUF", "GEKAUFT"), ("DEGU", "DATUM")}


def row(table, r):
    """A row with every field read: texts cut to their width, numbers 0."""
    out = dict(r)
    for (t, f), w in WIDTH.items():
        if t == table:
            out[f] = out.get(f, "")[:w].rstrip()
    for (t, f) in DATES:
        if t == table:
            out[f] = datetime.date.fromisoformat(out[f]) if out.get(f) else None
    return out


def blank(table):
    return row(table, {})


class Blank(dict):
    def __missing__(self, key):
        return 0


def rows(table):
    return [Blank(row(table, r)) for r in DB[table]]


def by(table, *keys):
    """The rows in the order of an index on the keys (equal keys by record)."""
    return sorted(rows(table), key=lambda r: tuple(r[k] for k in keys))


def find(table, **key):
    for r in by(table, *key.keys()):
        if all(r[k] == v for k, v in key.items()):
            return r
    return Blank(blank(table))


def upper(s):
    return s.upper()


def passes_text(text, value):
    return not text.strip() or upper(value).startswith(upper(text))


def range_of(text):
    """A range filter row "from-to" ("6" alone: from 6)."""
    if not text:
        return (0, 0)
    a, _, b = text.partition("-")
    lo, hi = int(a or 0), int(b or 0)
    if lo and not hi:
        hi = lo
    return (lo, hi)


def passes_range(rng, value):
    lo, hi = rng
    return (lo == 0 and hi == 0) or lo <= value <= hi


def as_decimal(v, dec):
    """v rounded to dec places as the decimal it was worked out from (15 significant digits), halves away from
    zero: three bottles at 94.105 are 282.31499999999994 in binary and give 282.32."""
    return Decimal(format(float(v), ".15g")).quantize(Decimal(1).scaleb(-dec), rounding=ROUND_HALF_UP)


def rounded(v, dec):
    return float(as_decimal(v, dec))


def mean_price(wine, year, bottle):
    bottles, total = 0, 0.0
    for k in by("KAUF", "W_ID", "JAHR"):
        if k["W_ID"] == wine and k["JAHR"] == year and k["FT_ID"] == bottle:
            bottles += int(k["MENGE"])
            total += float(k["MENGE"]) * float(k["PREIS"])
    return total / bottles if bottles > 0 else 0.0


class Stock:
    def __init__(self):
        self.bottles, self.purchase, self.market = 0, 0.0, 0.0

    def add(self, st, wine):
        mean = mean_price(wine, st["JAHR"], st["FL_ID"])
        self.bottles += st["MENGE"]
        self.purchase += mean * st["MENGE"]
        self.market += float(st["AKTPREIS"]) * st["MENGE"]
        return mean


def climb(region):
    own, parent = region["BEZEICHNUN"], region["OG_ID"]
    if parent == 0:
        return own, ""
    seen, top = {region["G_ID"]}, own
    while parent != 0 and parent not in seen:
        r = find("GEBIET", G_ID=parent)
        if r["G_ID"] == 0:
            return "", own
        seen.add(parent)
        top, parent = r["BEZEICHNUN"], r["OG_ID"]
    return top, own


def main_grape(wine):
    best, largest = None, -1
    for r in by("TRAUSATZ", "W_ID"):
        if r["W_ID"] == wine and r["ANTEIL"] > largest:
            best, largest = r, r["ANTEIL"]
    if best is None or best["T_ID"] == 0:
        return ""
    g = find("TRAUBEN", T_ID=best["T_ID"])
    return g["NAME"]


def wine_rows(w):
    return (find("LAND", L_ID=w["L_ID"]), find("GEBIET", G_ID=w["G_ID"]), find("WEINTYP", WT_ID=w["WT_ID"]),
            find("AUSZEICH", A_ID=w["A_ID"]), find("HERSTELL", H_ID=w["H_ID"]))


# --- The lists: report data table rows -------------------------------------------------

def inventar(c):
    out = []
    for st in by("LAGER", "W_ID"):
        if not c.box(1) and st["MENGE"] <= 0:
            continue
        w = find("WEINSTAM", W_ID=st["W_ID"])
        land, geb, typ, _, _ = wine_rows(w)
        top, reg = climb(geb)
        s = Stock()
        s.add(st, w["W_ID"])
        out.append([land["BEZEICHNUN"], top, reg, w["NAME"][:30], typ["BEZEICHNUN"], st["JAHR"],
                    find("FLASCHEN", FT_ID=st["FL_ID"])["BEZEICHNUN"], s.bottles, s.purchase, s.market])
    return out


def inventar_ort(c):
    out = []
    for st in by("LAGER", "W_ID"):
        jg = find("JAHRGANG", W_ID=st["W_ID"], JAHR=st["JAHR"])
        if not passes_text(c.text(1), jg["LAGERPLATZ"]):
            continue
        if not c.box(1) and st["MENGE"] <= 0:
            continue
        w = find("WEINSTAM", W_ID=st["W_ID"])
        land, _, typ, _, hst = wine_rows(w)
        s = Stock()
        s.add(st, w["W_ID"])
        out.append([land["KURZZ"], hst["NAME"], w["NAME"][:30], typ["BEZEICHNUN"][:4], st["JAHR"],
                    find("FLASCHEN", FT_ID=st["FL_ID"])["BEZEICHNUN"], s.bottles, s.purchase, jg["LAGERPLATZ"],
                    s.market])
    return out


def vintage_stock(wine, year):
    s = Stock()
    for st in by("LAGER", "W_ID", "JAHR"):
        if st["W_ID"] == wine and st["JAHR"] == year:
            s.add(st, wine)
    return s


def short(c, with_region):
    out = []
    years = c.range(3) if with_region else c.range(4)
    for jg in by("JAHRGANG", "W_ID", "JAHR"):
        w = find("WEINSTAM", W_ID=jg["W_ID"])
        land, geb, typ, _, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), typ["BEZEICHNUN"])
                and passes_range(years, jg["JAHR"])
                and (with_region or passes_text(c.text(3), jg["LAGERPLATZ"]))):
            continue
        s = vintage_stock(w["W_ID"], jg["JAHR"])
        if not c.box(1) and s.bottles == 0:
            continue
        if with_region and not passes_range(c.range(4), s.bottles):
            continue
        place = geb["BEZEICHNUN"][:30] if with_region else jg["LAGERPLATZ"][:30]
        out.append([jg["JAHR"], w["NAME"][:30], typ["BEZEICHNUN"][:5], land["KURZZ"], place, s.bottles, s.purchase,
                    s.market])
    return out


def stock_passing(c):
    """The stock rows that pass the filters of name, wine type, storage place and years and the zero-stock
    box, with the wine, vintage, country, region, wine type and award."""
    for st in by("LAGER", "W_ID", "JAHR"):
        w = find("WEINSTAM", W_ID=st["W_ID"])
        jg = find("JAHRGANG", W_ID=st["W_ID"], JAHR=st["JAHR"])
        land, geb, typ, ausz, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), typ["BEZEICHNUN"])
                and passes_text(c.text(3), jg["LAGERPLATZ"]) and passes_range(c.range(4), jg["JAHR"])):
            continue
        if not c.box(1) and st["MENGE"] == 0:
            continue
        yield st, w, jg, land, geb, typ, ausz


def quer(c):
    out = []
    for st, w, jg, land, geb, typ, ausz in stock_passing(c):
        s = Stock()
        mean = s.add(st, w["W_ID"])
        out.append([jg["JAHR"], w["NAME"][:30], typ["BEZEICHNUN"][:15], land["KURZZ"], geb["BEZEICHNUN"][:20],
                    s.bottles, s.purchase, s.market, ausz["BEZEICHNUN"][:15], jg["LAGERPLATZ"],
                    find("FLASCHEN", FT_ID=st["FL_ID"])["BEZEICHNUN"][:15],
                    float(st["AKTPREIS"]) if c.box(2) else mean, jg["TREIF_BIS"]])
    return out


def kompakt_quer(c):
    out = []
    for jg in by("JAHRGANG", "W_ID", "JAHR"):
        w = find("WEINSTAM", W_ID=jg["W_ID"])
        land, geb, typ, ausz, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), typ["BEZEICHNUN"])
                and passes_text(c.text(3), jg["LAGERPLATZ"]) and passes_range(c.range(4), jg["JAHR"])):
            continue
        grape = main_grape(w["W_ID"])[:20]
        s = vintage_stock(w["W_ID"], jg["JAHR"])
        if not c.box(1) and s.bottles == 0:
            continue
        out.append([jg["JAHR"], w["NAME"][:30], typ["BEZEICHNUN"][:5], land["KURZZ"], geb["BEZEICHNUN"][:20],
                    s.bottles, s.purchase, s.market, ausz["BEZEICHNUN"][:15], jg["LAGERPLATZ"], grape])
    return out


def span(lo, hi):
    return "%4d" % lo if lo == hi else "%4d-%4d" % (lo, hi)


def mikro(c):
    out = []
    for w in by("WEINSTAM", "W_ID"):
        land, geb, typ, ausz, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), typ["BEZEICHNUN"])
                and passes_text(c.text(3), land["BEZEICHNUN"])):
            continue
        stock = [st for st in by("LAGER", "W_ID") if st["W_ID"] == w["W_ID"]]
        if not stock:
            continue
        s = Stock()
        for st in stock:
            s.add(st, w["W_ID"])
        years = [st["JAHR"] for st in stock]
        if not c.box(1) and s.bottles == 0:
            continue
        out.append([land["KURZZ"], geb["BEZEICHNUN"][:20], w["NAME"][:30], typ["BEZEICHNUN"][:4],
                    span(min(years), max(years)), s.bottles, s.purchase, s.market, ausz["BEZEICHNUN"][:15]])
    return out


def hersteller(c):
    out = []
    for st in by("LAGER", "W_ID"):
        w = find("WEINSTAM", W_ID=st["W_ID"])
        land, _, typ, _, hst = wine_rows(w)
        if not passes_text(c.text(1), hst["NAME"]):
            continue
        if not c.box(1) and st["MENGE"] <= 0:
            continue
        s = Stock()
        s.add(st, w["W_ID"])
        out.append([land["KURZZ"], hst["NAME"], w["NAME"][:30], typ["BEZEICHNUN"][:4], st["JAHR"],
                    find("FLASCHEN", FT_ID=st["FL_ID"])["BEZEICHNUN"], s.bottles, s.purchase, w["LAGE"]])
    return out


# --- Definitions: fields, columns, sorts ----------------------------------------------------

def C(n):
    return ("C", n, 0)


def N(n, d=0):
    return ("N", n, d)


# --- The lists beyond the inventory: report data table rows -----------------------------

def wine_stock(wine):
    """Bottles and year span over every stock row of a wine; None without any."""
    stock = [st for st in by("LAGER", "W_ID") if st["W_ID"] == wine]
    if not stock:
        return None
    years = [st["JAHR"] for st in stock]
    return sum(st["MENGE"] for st in stock), span(min(years), max(years))


def traubensatz(c):
    out = []
    for ts in DB["TRAUSATZ"]:
        ts = Blank(row("TRAUSATZ", ts))
        ws = wine_stock(ts["W_ID"])
        if ws is None:
            continue
        w = find("WEINSTAM", W_ID=ts["W_ID"])
        land, geb, typ, _, _ = wine_rows(w)
        if not c.box(1) and ws[0] == 0:
            continue
        out.append([land["KURZZ"], geb["BEZEICHNUN"][:20], w["NAME"], typ["BEZEICHNUN"][:4], ws[1], ws[0],
                    find("TRAUBEN", T_ID=ts["T_ID"])["NAME"], "%3d%%" % ts["ANTEIL"]])
    return out


def mindestbestand(c):
    out = []
    for w in by("WEINSTAM", "W_ID"):
        land, _, typ, ausz, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), typ["BEZEICHNUN"])
                and passes_text(c.text(3), land["BEZEICHNUN"])):
            continue
        ws = wine_stock(w["W_ID"])
        if ws is None or ws[0] >= w["MINMENGE"]:
            continue
        out.append([land["KURZZ"], "", w["NAME"], typ["BEZEICHNUN"][:4], ws[1], ws[0], ws[0] - w["MINMENGE"],
                    ausz["BEZEICHNUN"][:15], w["MINMENGE"]])
    return out


def date_bound(text, otherwise):
    """A typed date d.m.yyyy; empty or no valid date: `otherwise`."""
    try:
        d, m, y = (int(x) for x in text.strip().split("."))
        return datetime.date(y, m, d)
    except ValueError:
        return otherwise


def verbrauch(c):
    lo = date_bound(c.text(3), datetime.date(1970, 1, 1))
    hi = date_bound(c.text(4), datetime.date(3999, 12, 31))
    out = []
    for k in by("KONSUMAT", "W_ID", "JAHR"):
        w = find("WEINSTAM", W_ID=k["W_ID"])
        land, geb, typ, ausz, _ = wine_rows(w)
        if not (passes_text(c.text(1), w["NAME"]) and passes_text(c.text(2), k["BEMERKUNG"])):
            continue
        if k["AUSGANG"] is None or not lo <= k["AUSGANG"] <= hi:
            continue
        ep = ap = 0.0
        for st in by("LAGER", "W_ID", "JAHR"):
            if st["W_ID"] == w["W_ID"] and st["JAHR"] == k["JAHR"]:
                ep += mean_price(w["W_ID"], k["JAHR"], st["FL_ID"]) * k["MENGE"]
                ap += float(st["AKTPREIS"]) * k["MENGE"]
        out.append([k["JAHR"], w["NAME"], typ["BEZEICHNUN"][:5], land["KURZZ"], geb["BEZEICHNUN"][:30], k["MENGE"],
                    ep, ap, k["AUSGANG"], ausz["BEZEICHNUN"][:15],
                    find("FLASCHEN", FT_ID=k["FT_ID"])["BEZEICHNUN"][:15], k["BEMERKUNG"]])
    return out


# --- EAN-13: the check digit (GS1) and the print text of the barcode font --------------

# First digit -> parity of positions 3 to 7 (A odd, B even), GS1's table.
PARITY = ["AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB", "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"]
# The font's character sets: first digit, second digit, left half A and B,
# right half, check digit.
SET_BASE = {"F": "!", "S": "`", "A": "0", "B": "@", "C": "P", "K": "p"}


def check_digit(code):
    digits = [int(ch) for ch in code[:12]]
    total = 3 * sum(digits[1::2]) + sum(digits[0::2])
    return (10 - total % 10) % 10


def print_code(stored):
    """The 14 characters the barcode font draws for a stored 12- or 13-digit code, with the check digit
    completed or corrected."""
    code = stored.rstrip()
    if not code:
        return ""
    code = code[:12] + str(check_digit(code))
    first = int(code[0])
    out = ""
    for pos, ch in enumerate(code, start=1):
        kind = "F" if pos == 1 else "S" if pos == 2 else PARITY[first][pos - 3] if pos <= 7 else "C" if pos <= 12 else "K"
        out += chr(ord(SET_BASE[kind]) + int(ch))
        if pos == 7:
            out += "|"
    return out


def barcode_of(st):
    """The first barcode of the stock position, or a later in-store one ("20..."), the last such."""
    code = printed = ""
    for e in by("EAN", "W_ID", "JAHR", "FT_ID"):
        if (e["W_ID"], e["JAHR"], e["FT_ID"]) != (st["W_ID"], st["JAHR"], st["FL_ID"]):
            continue
        if not code or e["BARCODE"].startswith("20"):
            p = print_code(e["BARCODE"])
            if p:
                code, printed = e["BARCODE"], p
    return code, printed


def barcodes(c):
    out = []
    for st, w, jg, land, geb, typ, ausz in stock_passing(c):
        code, printed = barcode_of(st)
        if c.box(3) and not code:
            continue
        out.append([jg["JAHR"], w["NAME"][:30], typ["BEZEICHNUN"][:5], land["KURZZ"][:4], geb["BEZEICHNUN"][:20],
                    st["MENGE"], code, printed, ausz["BEZEICHNUN"][:15], jg["LAGERPLATZ"],
                    find("FLASCHEN", FT_ID=st["FL_ID"])["BEZEICHNUN"][:15]])
    return out


# --- Direct lists: the cells of the listed rows -----------------------------------------

# Type, length and decimals of the fields the direct lists show.
FIELD = {("WEINSTAM", "NAME"): C(50), ("WEINTYP", "BEZEICHNUN"): C(20), ("FLASCHEN", "BEZEICHNUN"): C(30),
         ("LAGER", "JAHR"): N(4), ("LAGER", "MENGE"): N(4), ("JAHRGANG", "TREIF_VON"): N(4),
         ("JAHRGANG", "TREIF_BIS"): N(4), ("JAHRGANG", "LAGERPLATZ"): C(50), ("JAHRGANG", "JAHR"): N(4),
         ("AUSZEICH", "BEZEICHNUN"): C(30), ("DEGU", "DATUM"): ("D", 8, 0), ("LAND", "BEZEICHNUN"): C(30),
         ("GEBIET", "BEZEICHNUN"): C(30), ("JAHRBEUR", "JAHR"): N(4), ("JAHRBEUR", "SKALA"): C(5),
         ("JAHRBEUR", "TREIF_VON"): N(4), ("JAHRBEUR", "TREIF_BIS"): N(4), ("VERKAEUF", "NAME"): C(30),
         ("VERKAEUF", "STRASSE"): C(30), ("VERKAEUF", "PLZ"): C(6), ("VERKAEUF", "ORT"): C(30),
         ("LAND", "KURZZ"): C(3), ("KAUF", "JAHR"): N(4), ("KAUF", "GEKAUFT"): ("D", 8, 0),
         ("KAUF", "MENGE"): N(4), ("KAUF", "PREIS"): N(8, 2), ("KAUF", "BEMERKUNG"): C(20)}


def f(rows_by_table, table, field):
    t, n, d = FIELD[(table, field)]
    v = rows_by_table[table][field]
    if t == "D" and v == 0:
        v = None
    return (v, t, n, d)


def computed_text(text, width):
    return (text[:width].rstrip(), "C", width, 0)


def computed_number(v, width):
    return (rounded(v, 2), "N", width, 2)


def stock_rows():
    for st in by("LAGER", "W_ID"):
        w = find("WEINSTAM", W_ID=st["W_ID"])
        yield {"LAGER": st, "WEINSTAM": w, "WEINTYP": find("WEINTYP", WT_ID=w["WT_ID"]),
               "FLASCHEN": find("FLASCHEN", FT_ID=st["FL_ID"]),
               "JAHRGANG": find("JAHRGANG", W_ID=st["W_ID"], JAHR=st["JAHR"])}


NOW_YEAR = 2024   # the tests' clock: 15.03.2024


def maturity(kind):
    def cells(c):
        out = []
        for r in stock_rows():
            a, b, n = r["JAHRGANG"]["TREIF_VON"], r["JAHRGANG"]["TREIF_BIS"], r["LAGER"]["MENGE"]
            keep = {"alt": b < NOW_YEAR, "jung": a > NOW_YEAR, "reif": a <= NOW_YEAR <= b}[kind] and n > 0
            if not keep:
                continue
            lead = [f(r, "WEINSTAM", "NAME"), f(r, "WEINTYP", "BEZEICHNUN"), f(r, "FLASCHEN", "BEZEICHNUN"),
                    f(r, "LAGER", "JAHR")]
            window = {"alt": [f(r, "JAHRGANG", "TREIF_BIS")], "jung": [f(r, "JAHRGANG", "TREIF_VON")],
                      "reif": [f(r, "JAHRGANG", "TREIF_VON"), f(r, "JAHRGANG", "TREIF_BIS")]}[kind]
            out.append(lead + window + [f(r, "LAGER", "MENGE"), f(r, "JAHRGANG", "LAGERPLATZ")])
        return out
    return cells


def points(d):
    total = Decimal(0)
    for k in ("BOUQ_PUNKT", "GESC_PUNKT", "ABGA_PUNKT", "ALLG_PUNKT", "FARB_PUNKT"):
        total += Decimal(repr(float(d[k])))
    return float(total)


def rangliste(c):
    out = []
    for d in by("DEGU", "D_ID"):
        w = find("WEINSTAM", W_ID=d["W_ID"])
        r = {"DEGU": d, "WEINSTAM": w, "AUSZEICH": find("AUSZEICH", A_ID=w["A_ID"]),
             "WEINTYP": find("WEINTYP", WT_ID=w["WT_ID"]), "JAHRGANG": find("JAHRGANG", W_ID=d["W_ID"], JAHR=d["JAHR"])}
        if not passes_text(c.text(1), w["NAME"]):
            continue
        out.append([f(r, "WEINSTAM", "NAME"), f(r, "AUSZEICH", "BEZEICHNUN"), f(r, "WEINTYP", "BEZEICHNUN"),
                    f(r, "JAHRGANG", "JAHR"), f(r, "DEGU", "DATUM"), computed_text("%2d C" % d["GRAD"], 4),
                    computed_text("Ja" if d["DEKANTIERT"] else "Nein", 6), computed_number(points(d), 6)])
    return out


def beurteilung(c):
    out = []
    for b in by("JAHRBEUR", "G_ID", "WT_ID", "JAHR"):
        g = find("GEBIET", G_ID=b["G_ID"])
        r = {"JAHRBEUR": b, "GEBIET": g, "LAND": find("LAND", L_ID=g["L_ID"]), "WEINTYP": find("WEINTYP", WT_ID=b["WT_ID"])}
        if not passes_text(c.text(1), r["LAND"]["BEZEICHNUN"]):
            continue
        out.append([f(r, "LAND", "BEZEICHNUN"), f(r, "GEBIET", "BEZEICHNUN"), f(r, "JAHRBEUR", "JAHR"),
                    f(r, "WEINTYP", "BEZEICHNUN"), f(r, "JAHRBEUR", "SKALA"), f(r, "JAHRBEUR", "TREIF_VON"),
                    f(r, "JAHRBEUR", "TREIF_BIS")])
    return out


def einkaeufe(c):
    out = []
    for k in by("KAUF", "W_ID", "JAHR"):
        w = find("WEINSTAM", W_ID=k["W_ID"])
        r = {"KAUF": k, "WEINSTAM": w, "VERKAEUF": find("VERKAEUF", V_ID=k["V_ID"]), "LAND": find("LAND", L_ID=w["L_ID"]),
             "WEINTYP": find("WEINTYP", WT_ID=w["WT_ID"]), "FLASCHEN": find("FLASCHEN", FT_ID=k["FT_ID"])}
        if not passes_text(c.text(1), r["VERKAEUF"]["NAME"]):
            continue
        out.append([f(r, "VERKAEUF", "NAME"), f(r, "VERKAEUF", "STRASSE"), f(r, "VERKAEUF", "PLZ"),
                    f(r, "VERKAEUF", "ORT"), f(r, "WEINSTAM", "NAME"), f(r, "WEINTYP", "BEZEICHNUN"),
                    f(r, "LAND", "KURZZ"), f(r, "KAUF", "JAHR"), f(r, "KAUF", "GEKAUFT"),
                    f(r, "FLASCHEN", "BEZEICHNUN"), f(r, "KAUF", "MENGE"), f(r, "KAUF", "PREIS"),
                    computed_number(k["MENGE"] * float(k["PREIS"]), 12), f(r, "KAUF", "BEMERKUNG")])
    return out


class Direct:
    """A list over a cellar table: `cells` gives its listed rows' cells (value, type, length, decimals);
    `sorts` the sort keys per choice, each a column or (column, 1) for a fixed descending key."""
    def __init__(self, symbol, file, captions, cells, sorts):
        self.symbol, self.file, self.captions, self.cells, self.sorts = symbol, file, captions, cells, sorts


class List:
    def __init__(self, symbol, file, fields, scan, columns, sorts, where=None):
        self.symbol, self.file, self.fields, self.scan = symbol, file, fields, scan
        self.columns, self.sorts, self.where = columns, sorts, where


def placeholder(field, text):
    return ("computed", field, text)


VALUE = "value"   # the value column, chosen by check boxes 2 and 3

LISTS = [
    List("REP_INVENTAR", "INVLIST_Gross.XLS",
         [C(30), C(30), C(30), C(30), C(20), N(4), C(30), N(4), N(12, 2), N(12, 2)], inventar,
         [(1, "Land"), (2, "Obergebiet"), (3, "Gebiet"), (4, "Wein"), (5, "Typ"), (6, "Jahr"), (7, "Flaschen"),
          (8, "Anz."), (9, "Eink. Wert "), (10, "Akt. Wert")],
         [[1, 2, 3, 4, 5]], where=(1, 1)),
    List("REP_INVENTARORT", "INVLIST_GrossOrt.XLS",
         [C(3), C(30), C(30), C(4), N(4), C(30), N(4), N(12, 2), C(50), N(12, 2)], inventar_ort,
         [(placeholder(9, "Kein Lagerplatz"), "Lagerplatz", 50), (3, "Name"), (4, "Typ"), (5, "Jahr"), (1, "Land"),
          (2, "Hersteller"), (6, "Flaschen"), (7, "Anz."), (8, "Eink. Wert"), (10, "Akt. Wert")],
         [[1, 2]]),
    List("REP_INVENTARKURZ", "INVLIST_Normal.XLS",
         [N(4), C(30), C(5), C(4), C(30), N(4), N(12, 2), N(12, 2)], lambda c: short(c, True),
         [(2, "Name"), (3, "Typ"), (1, "Jahr"), (4, "Land"), (5, "Gebiet"), (6, "Anz."), (7, "Eink. Wert"),
          (8, "Akt. Wert")],
         [[1, 2, 3], [4, 5, 1, 2, 3], [3, 1]]),
    List("REP_INVENTARALPHA", "INVLIST_GrossLager.XLS",
         [N(4), C(30), C(5), C(4), C(50), N(4), N(12, 2), N(12, 2)], lambda c: short(c, False),
         [(2, "Name"), (5, "Lagerplatz"), (3, "Typ"), (1, "Jahr"), (4, "Land"), (6, "Anz."), (7, "Eink. Wert"),
          (8, "Akt. Wert")],
         [[1, 3], [2, 1], [5, 1], [4, 2, 1], [3, 2, 4]]),
    List("REP_INVENTARQUER", "INVLIST_GrossQ.XLS",
         [N(4), C(30), C(15), C(4), C(20), N(4), N(12, 2), N(12, 2), C(15), C(50), C(15), N(8, 2), N(4)], quer,
         [(2, "Name"), (9, "Auszeichnung"), (3, "Typ"), (4, "Land"), (5, "Gebiet"), (1, "Jahr"), (13, "T.reif-bis"),
          (10, "Lagerplatz"), (11, "Flasche"), (6, "Anz."), VALUE],
         [[1, 3, 6], [3, 8], [6, 3, 1], [8, 1, 6], [7, 1]]),
    List("REP_INVENTARKOMPAKTQUER", "INVLIST_kompaktQ.XLS",
         [N(4), C(30), C(5), C(4), C(20), N(4), N(12, 2), N(12, 2), C(15), C(50), C(20)], kompakt_quer,
         [(2, "Name"), (9, "Auszeichnung"), (3, "Typ"), (4, "Land"), (5, "Gebiet"), (11, "Haupt-Traubensorte"),
          (1, "Jahr"), (10, "Lagerplatz"), (6, "Anz."), VALUE],
         [[1, 3, 7], [3, 8], [7, 3, 1], [8, 1, 7], [9, 1]]),
    List("REP_INVENTARMIKRO", "INVLIST_Klein.XLS",
         [C(3), C(20), C(30), C(4), C(9), N(5), N(12, 2), N(12, 2), C(15)], mikro,
         [(3, "Wein"), (9, "Auszeichnung"), (4, "Typ"), (1, "Land"), (2, "Gebiet"), (5, "Jahrgang"), (6, "Anz.Fl."),
          VALUE],
         [[1, 3], [3, 1], [4, 5, 1], [7], [8]]),
    List("REP_HERSTELLER", "INVLIST_Hesrteller.XLS",
         [C(3), C(30), C(30), C(4), N(4), C(30), N(4), N(12, 2), C(30)], hersteller,
         [(placeholder(2, "Kein Hersteller"), "Hersteller", 25), (3, "Name"), (4, "Typ"), (5, "Jahr"), (1, "Land"),
          (9, "Lage"), (6, "Flasch."), (7, "Anz."), (8, "Wert in CHF")],
         [[1, 2, 3, 4]]),
    List("REP_TRAUBENSATZ", "Traubensatz.XLS",
         [C(3), C(20), C(30), C(4), C(9), N(5), C(30), C(4)], traubensatz,
         [(7, "Traubensorte"), (3, "Wein"), (4, "Typ"), (1, "Land"), (2, "Gebiet"), (5, "Jahrgang"), (6, "Anz.Fl."),
          (8, "Traubensatz-Anteil")],
         [[1, 2, 3]], where=(1, 1)),
    List("REP_MINDESTBESTAND", "Warnliste.XLS",
         [C(3), C(20), C(30), C(4), C(9), N(5), N(5), C(15), N(5)], mindestbestand,
         [(3, "Wein"), (8, "Auszeichnung"), (4, "Typ"), (1, "Land"), (5, "Jahrgang"), (6, "Am Lager"),
          (9, "min.Menge"), (7, "Fehlmenge")],
         [[1, 3], [3, 1], [4, 5, 1], [6], [7]]),
    List("REP_VERBRAUCH", "Verbrauch.XLS",
         [N(4), C(50), C(5), C(3), C(30), N(4), N(12, 2), N(12, 2), ("D", 8, 0), C(15), C(15), C(20)], verbrauch,
         [(9, "getrunken"), (2, "Name"), (10, "Auszeich."), (3, "Typ"), (1, "Jahr"), (4, "Land"), (5, "Gebiet"),
          (6, "Anz."), (11, "Flasche"), (7, "Eink. Wert"), (8, "Akt. Wert"), (12, "Bemerkung")],
         [[2, 3, 4], [1, 2], [6, 7, 2], [5, 2], [4, 1]]),
    List("REP_BARCODE_QUER", "INVLIST_DEGURANG.XLS",
         [N(4), C(30), C(5), C(4), C(20), N(4), C(13), C(14), C(15), C(50), C(15)], barcodes,
         [(2, "Name"), (9, "Auszeichnung"), (3, "Typ"), (4, "Land"), (5, "Gebiet"), (1, "Jahr"), (10, "Lagerplatz"),
          (11, "Flasche"), (6, "Anz."), (8, "Barcode")],
         [[1, 3, 6], [3, 7], [6, 3, 1], [7, 1, 6]]),
]

LEAD = ["Wein", "Typ", "Flaschen", "Jahr"]
DIRECT = [
    Direct("REP_UEBERALTERTE", "ZuAlt.XLS", LEAD + ["T.Reif bis", "Anzahl", "Lagerplatz"], maturity("alt"),
           [[7, 1], [1, 4], [4, 1], [5, 1]]),
    Direct("REP_ZUJUNGE", "ZuJung.XLS", LEAD + ["T.Reif ab", "Anzahl", "Lagerplatz"], maturity("jung"),
           [[7, 1], [1, 4], [4, 1], [5, 1]]),
    Direct("REP_TRINKREIFE", "Trinkreif.XLS", LEAD + ["T.Reif ab", "T.Reif bis", "Anzahl", "Lagerplatz"],
           maturity("reif"), [[8, 1], [1, 4], [4, 1], [5, 1], [6, 1]]),
    Direct("REP_DEGURANGLISTE", "INVLIST_DEGURANG.XLS",
           ["Wein", "Auszeichnung", "Typ", "Jahrg.", "Deg.-Datum", "Temp.", "Dekant", "Punkte"], rangliste,
           [[8, 1, 4], [1, 3, 2, 4, 5], [4, 1], [5, 1]]),
    Direct("REP_BEURTEILUNG", "INVLIST_DEGURANG.XLS",
           ["Land", "Gebiet", "Jahrgang", "Weintyp", "Bewertung", "Trinkreif ab", "Trinkreif bis"], beurteilung,
           [[1, 2, (3, 1), 4]]),
    Direct("REP_VERKAEUFER", "Einkaeufe.XLS",
           ["Verkäufer", "Adresse", "PLZ", "Ort", "Wein", "Typ", "Land", "Jahr", "Datum", "Flaschen", "Anz.",
            "     Preis", "       Total", "Bemerkung"], einkaeufe, [[1, 5, 8, 9]]),
]


class Choices:
    def __init__(self, order=1, desc=False, boxes="", filters=("", "", "", "")):
        self.order, self.desc, self.boxes, self.filters = order, desc, boxes, list(filters) + [""] * 4

    def box(self, n):
        return len(self.boxes) >= n and self.boxes[n - 1] == "1"

    def text(self, n):
        return self.filters[n - 1]

    def range(self, n):
        return range_of(self.filters[n - 1])


def value_column(lst, c):
    if lst.symbol == "REP_INVENTARQUER" and c.box(3):
        return (12, "Akt.Preis p.Fl." if c.box(2) else "Eink.Preis p.Fl.")
    return (8, "Akt. Wert") if c.box(2) else (7, "Eink. Wert")


def export(lst, c):
    stored = []
    for r in lst.scan(c):
        out = []
        for v, (t, n, d) in zip(r, lst.fields):
            out.append(rounded(v, d) if t == "N" else v if t == "D" else str(v)[:n].rstrip())
        stored.append(out)
    columns = [value_column(lst, c) if col == VALUE else col for col in lst.columns]

    def cell(r, col):
        src = col[0]
        if isinstance(src, tuple):
            text = r[src[1] - 1]
            return (text if text.strip() else src[2])[:col[2]].rstrip(), "C", 0, 0
        t, n, d = lst.fields[src - 1]
        return r[src - 1], t, n, d

    table = [[cell(r, col) for col in columns] for r in stored]
    if lst.where:
        row_no, col_no = lst.where
        table = [t for t in table if passes_text(c.text(row_no), t[col_no - 1][0])]
    keys = lst.sorts[c.order - 1] if len(lst.sorts) > 1 else lst.sorts[0]
    desc = c.desc and len(lst.sorts) > 1

    def sort_key(t):
        return tuple(sortable(t[k - 1][0], t[k - 1][1]) for k in keys)

    table.sort(key=sort_key, reverse=desc)
    return written([col[1] for col in columns], table)


def sortable(v, typ):
    if typ == "C":
        return upper(v)
    if typ == "D":
        return v.toordinal() if v else 0
    return v


def formatted(v, typ, n, d):
    if typ == "N":
        text = str(as_decimal(v, d))
        if text.lstrip("-0.") == "":
            text = text.lstrip("-")
        return text.rjust(n)
    if typ == "D":
        return v.strftime("%d.%m.%Y") if v else ""
    return v


def written(captions, table):
    lines = ["".join(caption.rstrip() + "\t" for caption in captions)]
    for t in table:
        lines.append("".join(formatted(*cell) + "\t" for cell in t))
    return "".join(line + "\r\n" for line in lines).encode("cp1252")


def export_direct(lst, c):
    """Rows in the listed table's order, sorted stably by the chosen keys (each in the chosen direction, a
    fixed key in its own)."""
    table = lst.cells(c)
    keys = lst.sorts[c.order - 1] if len(lst.sorts) > 1 else lst.sorts[0]

    def compare(a, b):
        for k in keys:
            col, direction = (k, 1 if c.desc else 0) if isinstance(k, int) else k
            x, y = sortable(a[col - 1][0], a[col - 1][1]), sortable(b[col - 1][0], b[col - 1][1])
            if x != y:
                r = -1 if x < y else 1
                return r if direction == 0 else -r
        return 0

    table.sort(key=functools.cmp_to_key(compare))
    return written(lst.captions, table)


CASES = []


def case(symbol, tag, **kw):
    CASES.append((symbol, tag, Choices(**kw)))


for s in ("REP_INVENTAR", "REP_INVENTARORT", "REP_HERSTELLER"):
    case(s, "std")
    case(s, "zero", boxes="1")
case("REP_INVENTAR", "fr", filters=("fr",))
case("REP_INVENTARORT", "keller", filters=("keller",))
case("REP_HERSTELLER", "dom", filters=("dom",))
for s, n in (("REP_INVENTARKURZ", 3), ("REP_INVENTARALPHA", 5), ("REP_INVENTARQUER", 5),
             ("REP_INVENTARKOMPAKTQUER", 5), ("REP_INVENTARMIKRO", 5)):
    for o in range(1, n + 1):
        case(s, "o%d" % o, order=o)
        case(s, "o%d_desc" % o, order=o, desc=True)
    case(s, "zero", boxes="1")
for s in ("REP_INVENTARQUER", "REP_INVENTARKOMPAKTQUER", "REP_INVENTARMIKRO"):
    case(s, "market", boxes="01")
case("REP_INVENTARQUER", "perbottle", boxes="001")
case("REP_INVENTARQUER", "perbottle_market", boxes="011")
case("REP_INVENTARQUER", "from1990", filters=("", "", "", "1990"))
case("REP_INVENTARKURZ", "bottles6to12", filters=("", "", "", "6-12"))
case("REP_INVENTARKURZ", "bottles6", filters=("", "", "", "6"))
case("REP_INVENTARKURZ", "bottles6to12_zero", boxes="1", filters=("", "", "", "6-12"))
case("REP_INVENTARKURZ", "rot", filters=("", "rot"))
case("REP_INVENTARKURZ", "to1998", filters=("", "", "-1998"))
case("REP_INVENTARKURZ", "2000to1990", filters=("", "", "2000-1990"))
case("REP_INVENTARALPHA", "keller", filters=("", "", "keller"))
case("REP_INVENTARMIKRO", "oesterreich", filters=("", "", "österreich"))
case("REP_INVENTARKOMPAKTQUER", "from2015", filters=("", "", "", "2015"))

case("REP_TRAUBENSATZ", "std")
case("REP_TRAUBENSATZ", "zero", boxes="1")
case("REP_TRAUBENSATZ", "mer", filters=("mer",))
for s, n in (("REP_MINDESTBESTAND", 5), ("REP_VERBRAUCH", 5), ("REP_UEBERALTERTE", 4), ("REP_ZUJUNGE", 4),
             ("REP_TRINKREIFE", 5), ("REP_DEGURANGLISTE", 4)):
    for o in range(1, n + 1):
        case(s, "o%d" % o, order=o)
        case(s, "o%d_desc" % o, order=o, desc=True)
case("REP_MINDESTBESTAND", "ch_rot_fr", order=5, filters=("ch", "rot", "fr"))
case("REP_MINDESTBESTAND", "weiss", order=5, filters=("", "weiss"))
case("REP_VERBRAUCH", "2024", order=2, filters=("", "", "01.01.2024", "15.03.2024"))
case("REP_VERBRAUCH", "letters", order=2, filters=("", "", "abc", "10.01.2024"))
case("REP_VERBRAUCH", "feb31", order=2, filters=("", "", "31.02.2024"))
case("REP_VERBRAUCH", "to2023", order=2, filters=("", "", "", "31.12.2023"))
case("REP_VERBRAUCH", "geburt", order=2, filters=("", "geburt"))
case("REP_VERBRAUCH", "ch", order=1, filters=("ch",))
case("REP_DEGURANGLISTE", "gru", order=1, filters=("grü",))
case("REP_BEURTEILUNG", "std")
case("REP_BEURTEILUNG", "fr", filters=("fr",))
case("REP_BEURTEILUNG", "oe", filters=("ö",))
for o in range(1, 5):
    case("REP_BARCODE_QUER", "o%d" % o, order=o, boxes="001")
    case("REP_BARCODE_QUER", "o%d_desc" % o, order=o, desc=True, boxes="001")
case("REP_BARCODE_QUER", "all", boxes="000")
case("REP_BARCODE_QUER", "zero", boxes="101")
case("REP_BARCODE_QUER", "large", boxes="011")
case("REP_BARCODE_QUER", "1995to2000", boxes="001", filters=("", "", "", "1995-2000"))
case("REP_BARCODE_QUER", "from1998", boxes="000", filters=("", "", "", "1998"))
case("REP_BARCODE_QUER", "to2000", boxes="000", filters=("", "", "", "-2000"))
case("REP_BARCODE_QUER", "filters", boxes="000", filters=("ch", "rot", "keller"))
case("REP_VERKAEUFER", "std")
case("REP_VERKAEUFER", "vin", filters=("vin",))


def main():
    by_symbol = {lst.symbol: lst for lst in LISTS + DIRECT}
    manifest = []
    for symbol, tag, c in CASES:
        lst = by_symbol[symbol]
        name = lst.file[:-4] + "_" + tag + ".XLS"
        if symbol == "REP_BEURTEILUNG":
            name = "INVLIST_JGBEUR_" + tag + ".XLS"
        if symbol == "REP_BARCODE_QUER":
            name = "INVLIST_BARCODE_" + tag + ".XLS"
        with open(os.path.join(HERE, name), "wb") as out:
            out.write(export_direct(lst, c) if isinstance(lst, Direct) else export(lst, c))
        manifest.append("\t".join([name, symbol, str(c.order if len(lst.sorts) > 1 else 0),
                                   "1" if c.desc else "0", c.boxes] + c.filters[:4]))
    with open(os.path.join(HERE, "cases.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(manifest) + "\n")


if __name__ == "__main__":
    main()
