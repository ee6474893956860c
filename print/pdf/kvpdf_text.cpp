// KVPDF: text at a point, cells and wrapped blocks of cells.
#include "print/pdf/kvpdf.h"

#include "print/pdf/kvpdf_format.h"
#include "runtime/core/win1252.h"

using kvpdf_detail::negated;

QByteArray KVPDF::ESCAPE_(const QByteArray& text) {
  QByteArray s = text;
  s.replace("\\", "\\\\");
  s.replace(")", "\\)");
  s.replace("(", "\\(");
  return s;
}

void KVPDF::DRAWTEXT(double x, double y, const QString& text) {
  // (Every text of a list goes through here: the line is put together in
  // place, at the document's end.)
  if (COLORFLAG) DOC += "q " + TEXTCOLOR.toLatin1() + ' ';
  DOC += "BT ";
  kvpdf_detail::appendReal(DOC, x, 5);
  DOC += ' ';
  kvpdf_detail::appendNegated(DOC, y, 5);
  DOC += " Td (";
  const qsizetype start = DOC.size();
  DOC.resize(start + text.size() * 2);
  char* out = DOC.data() + start;
  for (const QChar ch : text) {
    const char16_t u = ch.unicode();
    const int b = u < 0x80 ? int(u) : rt::unicodeToAnsi(u);
    const char c = b < 0 ? '?' : char(b);
    if (c == '\\' || c == '(' || c == ')') *out++ = '\\';
    *out++ = c;
  }
  DOC.resize(out - DOC.constData());
  DOC += COLORFLAG ? ") Tj ET Q\n" : ") Tj ET\n";
}

void KVPDF::CELL(double w, double h, const QString& text, int border, int ln,
                 const QString& align, int fill) {
  cellBytes(w, h, rt::toAnsi(text), border, ln, align, fill);
}

void KVPDF::cellBytes(double w, double h, const QByteArray& text, int border, int ln,
                      const QString& align, int fill) {
  if (Y + h > PAGEBREAKTRIGGER && AUTOPAGEBREAK && !INFOOTER) {
    const double x = X;
    ADDPAGE();
    X = x;
    if (WORDSPACING > 0) OUT_(FMTREAL_(WORDSPACING, 4) + QStringLiteral(" Tw"));
  }
  if (w == 0) w = WIDTH - LEFTMARGIN - X;
  QByteArray s;
  if (fill == 1 || border == 1) {
    s = FMTREAL_(X, 4).toLatin1() + " " + negated(Y, 4).toLatin1() + " " + FMTREAL_(w, 4).toLatin1() +
        " " + negated(h, 4).toLatin1() + " re ";
    s += fill == 1 ? (border == 1 ? "B " : "f ") : "S ";
  }
  if (!text.isEmpty()) {
    const WidthTable* table = currentWidthTable();
    const double width = table ? GETSTRINGWIDTH_(text, *table) : 0;
    double dx = CELLMARGIN;
    if (align == QLatin1String("R"))
      dx = w - CELLMARGIN - width;
    else if (align == QLatin1String("C"))
      dx = (w - width) / 2;
    if (COLORFLAG) s += "q " + TEXTCOLOR.toLatin1() + " ";
    s += "BT " + FMTREAL_(X + dx, 5).toLatin1() + " " +
         negated(Y + 0.5 * h + 0.3 * FONTSIZE, 5).toLatin1() + " Td (" + ESCAPE_(text) + ") Tj ET";
    if (COLORFLAG) s += " Q";
  }
  if (!s.isEmpty()) OUT_(s);
  LASTHEIGHT = h;
  if (ln == 1) {
    X = LEFTMARGIN;
    Y += h;
  } else {
    X += w;
  }
}

void KVPDF::MULTICELL(double w, double h, const QString& text, int border, const QString& align,
                      int fill) {
  const WidthTable* table = currentWidthTable();
  if (!table) return;
  MULTICELL_(w, h, rt::toAnsi(text), border, align, fill, *table);
}

void KVPDF::MULTICELL_(double w, double h, const QByteArray& text, int border,
                       const QString& align, int fill, const WidthTable& table) {
  const double x = X;
  if (w == 0) w = WIDTH - LEFTMARGIN - x;
  const double wmax = (w - 2 * CELLMARGIN) * 1000 / FONTSIZE;
  QByteArray s = text;
  s.replace("\n", "");
  qsizetype n = s.size();
  if (n > 0 && s[n - 1] == '\r') --n;
  const bool justify = align == QLatin1String("J");

  enum class Edge { Forced, Wrapped };
  int nl = 1;
  auto edges = [&](Edge kind) {
    if (border <= 0) return;
    const double y1 = Y - h;
    const QString xs = FMTREAL_(x, 5), xw = FMTREAL_(x + w, 5);
    const QString top = negated(y1, 5), bottom = negated(Y, 5);
    if (nl == 1) OUT_(xs + QLatin1Char(' ') + top + " m " + xw + QLatin1Char(' ') + top + " l");
    if (kind == Edge::Forced)
      OUT_(xs + QLatin1Char(' ') + top + " m " + xs + QLatin1Char(' ') + bottom + " l " + xw +
           QLatin1Char(' ') + top + " m " + xw + QLatin1Char(' ') + bottom + " l S");
    else
      OUT_(xs + QLatin1Char(' ') + top + " m " + xs + QLatin1Char(' ') + bottom + " l " + xw +
           QLatin1Char(' ') + bottom + " l " + xw + QLatin1Char(' ') + top + " l S");
  };
  auto noSpacing = [&]() {
    if (!justify) return;
    WORDSPACING = 0;
    OUT_(QByteArray("0 Tw"));
  };

  qsizetype sep = -1, i = 0, j = 0, ns = 0;
  long long l = 0, ls = 0;
  while (i < n) {
    const char c = s[i];
    if (c == '\r') {
      noSpacing();
      cellBytes(w, h, s.mid(j, i - j), 0, 1, align, fill);
      ++i;
      X = x;
      sep = -1;
      j = i;
      l = 0;
      ns = 0;
      edges(Edge::Forced);
      ++nl;
      continue;
    }
    if (c == ' ') {
      sep = i;
      ls = l;
      ++ns;
    }
    l += table[static_cast<unsigned char>(c)];
    if (l > wmax) {
      if (sep == -1) {
        if (i == j) ++i;
        noSpacing();
        cellBytes(w, h, s.mid(j, i - j), 0, 1, align, fill);
      } else {
        if (justify) {
          WORDSPACING = ns > 1 ? (wmax - double(ls)) / 1000 * FONTSIZE / double(ns - 1) : 0;
          OUT_(FMTREAL_(WORDSPACING, 6) + QStringLiteral(" Tw"));
        }
        cellBytes(w, h, s.mid(j, sep - j), 0, 1, align, fill);
        i = sep + 1;
      }
      X = x;
      sep = -1;
      j = i;
      l = 0;
      ns = 0;
      edges(Edge::Wrapped);
      ++nl;
    } else {
      ++i;
    }
  }
  noSpacing();
  cellBytes(w, h, s.mid(j, i - j), 0, 1, align, fill);
  edges(Edge::Wrapped);
}
