// KVPDF: document, objects, pages, page state and graphics.
#include "print/pdf/kvpdf.h"

#include "print/pdf/kvpdf_format.h"

#include "runtime/core/date.h"
#include "runtime/core/messages.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <QCoreApplication>
#include <QSaveFile>

#include <cmath>

using kvpdf_detail::negated;

namespace {

QString& fontPathOverride() {
  static QString path;
  return path;
}

// The text of an integer as the file writes it.
QByteArray num(qint64 n) { return QByteArray::number(n); }

// PDFDocEncoding, the encoding of text strings outside page content: the
// code of a character, or -1 when it has none. Latin-1 and ASCII keep their
// codes; 0x18-0x1F and 0x80-0xA0 hold accents, typographic marks and the euro.
int pdfDocCode(char16_t c) {
  static const char16_t low[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
  static const char16_t high[33] = {0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039,
                                    0x203A, 0x2212, 0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A,
                                    0x2122, 0xFB01, 0xFB02, 0x0141, 0x0152, 0x0160, 0x0178, 0x017D, 0x0131,
                                    0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};
  if (c == 0x09 || c == 0x0A || c == 0x0D || (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFF && c != 0xAD))
    return c;
  for (int i = 0; i < 8; ++i)
    if (low[i] == c) return 0x18 + i;
  for (int i = 0; i < 33; ++i)
    if (high[i] == c && c != 0) return 0x80 + i;
  return -1;
}

// A text string of the document information: in PDFDocEncoding as a literal
// string, or, when a character has no code there, as UTF-16BE with its
// byte-order mark in a hexadecimal string.
QByteArray infoString(const QString& text) {
  QByteArray literal = "(";
  for (const QChar ch : text) {
    const int code = pdfDocCode(ch.unicode());
    if (code < 0) {
      QByteArray hex = "<FEFF";
      for (const QChar u : text) hex += QByteArray::number(u.unicode() | 0x10000, 16).mid(1).toUpper();
      return hex + ">";
    }
    if (code == '\\' || code == '(' || code == ')') literal += '\\';
    if (code == 0x0D)
      literal += "\\r";
    else
      literal += char(code);
  }
  return literal + ")";
}

}  // namespace

namespace {
// Any number as QString::number writes it rounded, trailing zeros dropped.
QString realText(double value, int decimals);
}  // namespace

void kvpdf_detail::appendReal(QByteArray& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  // A number of coordinate size (every number of a page's content) from its
  // whole units, as QString::number writes the rounded value: digits, the
  // point before the last `decimals`, trailing zeros and the point dropped.
  if (decimals >= 0 && decimals <= 9 && std::fabs(value) < 1e15) {
    const double units = rt::RoundUnits(value, decimals);
    if (std::fabs(units) < 1e15) {
      char digits[24];
      qint64 n = qint64(std::fabs(units));
      int len = 0;
      do {
        digits[len++] = char('0' + n % 10);
        n /= 10;
      } while (n > 0);
      while (len <= decimals) digits[len++] = '0';
      // digits hold the number backwards; the first `decimals` are the fraction.
      int from = 0;
      while (from < decimals && digits[from] == '0') ++from;
      // (Put together forwards and appended in one go.)
      char text[28];
      int size = 0;
      if (units < 0) text[size++] = '-';
      for (int i = len - 1; i >= decimals; --i) text[size++] = digits[i];
      if (from < decimals) {
        text[size++] = '.';
        for (int i = decimals - 1; i >= from; --i) text[size++] = digits[i];
      }
      out.append(text, size);
      return;
    }
  }
  out.append(realText(value, decimals).toLatin1());
}

QString FMTREAL_(double value, int decimals) {
  QByteArray out;
  kvpdf_detail::appendReal(out, value, decimals);
  return QString::fromLatin1(out);
}

namespace {
QString realText(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  // Beyond 1e15 a double holds no decimals worth rounding (and scaling it
  // could overflow); it is written in full.
  const double rounded = std::fabs(value) < 1e15 ? rt::Round(value, decimals) : value;
  QString s = QString::number(rounded, 'f', decimals);
  s.replace(QLatin1Char(','), QLatin1Char('.'));
  if (s.contains(QLatin1Char('.'))) {
    qsizetype n = s.size();
    while (n > 1 && s[n - 1] != QLatin1Char('.') && s[n - 1] == QLatin1Char('0')) --n;
    if (s[n - 1] == QLatin1Char('.')) --n;
    s.truncate(n);
  }
  if (s == QLatin1String("-0")) s = QStringLiteral("0");
  return s;
}
}  // namespace

KVPDF::KVPDF(const rt::Value& orientation, const rt::Value& unit, const rt::Value& fontPath,
             const rt::Value& imagePath) {
  const QString orient = orientation.isString() ? orientation.toString() : QStringLiteral("P");
  const QString unitText = unit.isString() ? unit.toString() : QStringLiteral("mm");
  OBJECTOFFSETS.assign(2, 0);
  if (fontPath.isString()) FONTPATH = fontPath.toString();
  if (imagePath.isString()) IMAGEPATH = imagePath.toString();

  const std::pair<const char*, const char*> core[] = {
      {"courier", "Courier"},
      {"courierB", "Courier-Bold"},
      {"courierI", "Courier-Oblique"},
      {"courierBI", "Courier-BoldOblique"},
      {"helvetica", "Helvetica"},
      {"helveticaB", "Helvetica-Bold"},
      {"helveticaI", "Helvetica-Oblique"},
      {"helveticaBI", "Helvetica-BoldOblique"},
      {"times", "Times-Roman"},
      {"timesB", "Times-Bold"},
      {"timesI", "Times-Italic"},
      {"timesBI", "Times-BoldItalic"},
      {"symbol", "Symbol"},
      {"zapfdingbats", "ZapfDingbats"},
  };
  for (const auto& [key, name] : core) ADDFONT_(QLatin1String(key), QLatin1String(name));

  const QString o = orient.toLower();
  if (o == QLatin1String("p") || o == QLatin1String("portrait")) {
    WIDTHPT = 595.3;
    HEIGHTPT = 841.9;
  } else if (o == QLatin1String("l") || o == QLatin1String("landscape")) {
    WIDTHPT = 841.9;
    HEIGHTPT = 595.3;
  } else {
    ERROR(QStringLiteral("Incorrect orientation: ") + o);
  }

  if (unitText == QLatin1String("pt"))
    SCALE = 1;
  else if (unitText == QLatin1String("mm"))
    SCALE = 72 / 25.4;
  else if (unitText == QLatin1String("cm"))
    SCALE = 72 / 2.54;
  else if (unitText == QLatin1String("in"))
    SCALE = 72;
  else
    ERROR(QStringLiteral("Incorrect unit: ") + unitText);  // SCALE stays 1 (points)

  WIDTH = rt::Round(WIDTHPT / SCALE, 2);
  HEIGHT = rt::Round(HEIGHTPT / SCALE, 2);
  LINEWIDTH = rt::Round(0.567 / SCALE, 3);
  const double margin = rt::Round(28.35 / SCALE, 2);
  SETMARGINS(margin, margin);
  CELLMARGIN = margin / 10;
  SETAUTOPAGEBREAK(true, 2 * margin);
  SETDISPLAYMODE(QStringLiteral("fullwidth"), 100);
}

KVPDF::~KVPDF() = default;

QString KVPDF::defaultFontPath() {
  if (!fontPathOverride().isEmpty()) return fontPathOverride();
  // Without an application object there is no program directory to ask for:
  // the working directory stands in.
  if (!QCoreApplication::instance()) return {};
  return QCoreApplication::applicationDirPath() + QLatin1Char('/');
}

void KVPDF::setDefaultFontPath(const QString& path) { fontPathOverride() = path; }

// --- Buffer and objects -------------------------------------------------------

void KVPDF::BUFOUT_(const QByteArray& text) {
  if (text.isEmpty()) return;
  DOC.append(text);
}

void KVPDF::OUT_(const QByteArray& text) {
  BUFOUT_(text);
  DOC.append('\n');
}

void KVPDF::OUT_(const QString& text) { OUT_(rt::toAnsi(text)); }

void KVPDF::NEWOBJ_() {
  ++OBJECTNUMBER;
  if (OBJECTOFFSETS.size() <= size_t(OBJECTNUMBER)) OBJECTOFFSETS.resize(OBJECTNUMBER + 1, 0);
  OBJECTOFFSETS[OBJECTNUMBER] = DOC.size();
  OUT_(num(OBJECTNUMBER) + " 0 obj");
}

void KVPDF::CLEANUP_() {
  DOC = QByteArray();
  for (FontRecord& f : FONTS) f.widths.reset();
}

void KVPDF::DESTROY() { CLEANUP_(); }

void KVPDF::ERROR(const QString& message) {
  rt::showMessage(QStringLiteral("KVPDF error: ") + message, QStringLiteral("PDF Error"),
                  rt::MsgIcon::None, rt::MsgButtons::Ok);
}

// --- Document -----------------------------------------------------------------

void KVPDF::BEGINDOC_() { OUT_(QByteArray("%PDF-1.3")); }

void KVPDF::OPEN() {
  BEGINDOC_();
  STATE = 1;
}

void KVPDF::SETTITLE(const QString& text) { TITLE = text; }
void KVPDF::SETSUBJECT(const QString& text) { SUBJECT = text; }
void KVPDF::SETAUTHOR(const QString& text) { AUTHOR = text; }
void KVPDF::SETKEYWORDS(const QString& text) { KEYWORDS = text; }
void KVPDF::SETCREATOR(const QString& text) { CREATOR = text; }

void KVPDF::SETDISPLAYMODE(const QString& zoom, int zoomPercent) {
  if (zoom == QLatin1String("fullpage") || zoom == QLatin1String("fullwidth") ||
      zoom == QLatin1String("real") || zoom == QLatin1String("default"))
    ZOOMMODE = zoom;
  else if (zoom == QLatin1String("zoom"))
    ZOOMMODE = QString::number(zoomPercent);
  else
    ERROR(QStringLiteral("Incorrect display mode: ") + zoom);
}

void KVPDF::BEGINPAGE_() {
  ++PAGE;
  X = LEFTMARGIN;
  Y = TOPMARGIN;
  LASTHEIGHT = 0;
  FONTFAMILY.clear();
  NEWOBJ_();
  OUT_(QByteArray("<< /Type /Page"));
  OUT_(QByteArray("/Parent 1 0 R"));
  OUT_("/Contents " + num(OBJECTNUMBER + 1) + " 0 R >>");
  OUT_(QByteArray("endobj"));
  NEWOBJ_();
  OUT_("<< /Length " + num(OBJECTNUMBER + 1) + " 0 R >>");
  OUT_(QByteArray("stream"));
  STREAMSTART = DOC.size();
  OUT_(FMTREAL_(SCALE, 6) + " 0 0 " + FMTREAL_(SCALE, 6) + " 0 " + FMTREAL_(HEIGHTPT, 4) + " cm");
}

void KVPDF::ENDPAGE_() {
  const qint64 length = DOC.size() - STREAMSTART;
  OUT_(QByteArray("endstream"));
  OUT_(QByteArray("endobj"));
  NEWOBJ_();
  OUT_(num(length));
  OUT_(QByteArray("endobj"));
}

void KVPDF::ADDPAGE() {
  const QString family = FONTFAMILY;
  const QString style = FONTSTYLE;
  const double size = FONTSIZEPT;
  const double lineWidth = LINEWIDTH;
  const QString drawColor = DRAWCOLOR;
  const QString fillColor = FILLCOLOR;
  const QString textColor = TEXTCOLOR;
  const bool colorFlag = COLORFLAG;
  if (PAGE > 0) {
    INFOOTER = true;
    FOOTER();
    INFOOTER = false;
    ENDPAGE_();
  }
  BEGINPAGE_();
  OUT_(QByteArray("2 J"));
  LINEWIDTH = lineWidth;
  OUT_(FMTREAL_(lineWidth, 4) + " w");
  if (!family.isEmpty()) SETFONT(family, style, size);
  DRAWCOLOR = drawColor;
  if (drawColor != QLatin1String("0 G")) OUT_(drawColor);
  FILLCOLOR = fillColor;
  if (fillColor != QLatin1String("0 g")) OUT_(fillColor);
  TEXTCOLOR = textColor;
  COLORFLAG = colorFlag;
  HEADER();
  if (LINEWIDTH != lineWidth) {
    LINEWIDTH = lineWidth;
    OUT_(FMTREAL_(lineWidth, 4) + " w");
  }
  if (!family.isEmpty()) SETFONT(family, style, size);
  if (DRAWCOLOR != drawColor) {
    DRAWCOLOR = drawColor;
    OUT_(drawColor);
  }
  if (FILLCOLOR != fillColor) {
    FILLCOLOR = fillColor;
    OUT_(fillColor);
  }
  TEXTCOLOR = textColor;
  COLORFLAG = colorFlag;
}

void KVPDF::CLOSE() {
  if (PAGE == 0) {
    // Without a page there is no PDF to finish: nothing more is written, and
    // OUTPUT leaves no file.
    ERROR(QStringLiteral("Document contains no page"));
    STATE = 0;
    return;
  }
  INFOOTER = true;
  FOOTER();
  INFOOTER = false;
  ENDPAGE_();
  ENDDOC_();
  STATE = 0;
  COMPLETE = true;
}

void KVPDF::ENDDOC_() {
  // Fonts.
  const int fontBase = OBJECTNUMBER;
  for (const FontRecord& f : FONTS) {
    NEWOBJ_();
    OUT_(QByteArray("<< /Type /Font"));
    OUT_(QByteArray("/Subtype /Type1"));
    OUT_(QStringLiteral("/BaseFont /") + f.name);
    if (f.name != QLatin1String("Symbol") && f.name != QLatin1String("ZapfDingbats"))
      OUT_(QByteArray("/Encoding /WinAnsiEncoding"));
    OUT_(QByteArray(" >>"));
    OUT_(QByteArray("endobj"));
  }

  // Pictures, each Indexed one followed by its palette.
  const int imageBase = OBJECTNUMBER;
  for (const ImageRecord& img : IMAGES) {
    NEWOBJ_();
    OUT_(QByteArray("<< /Type /XObject"));
    OUT_(QByteArray("/Subtype /Image"));
    OUT_("/Width " + num(img.width));
    OUT_("/Height " + num(img.height));
    const bool indexed = img.colorSpace == QLatin1String("Indexed");
    if (indexed)
      OUT_("/ColorSpace [/Indexed /DeviceRGB " + num(img.palette.size() / 3 - 1) + " " +
           num(OBJECTNUMBER + 1) + " 0 R]");
    else
      OUT_(QStringLiteral("/ColorSpace /") + img.colorSpace);
    OUT_("/BitsPerComponent " + num(img.bitsPerComponent));
    OUT_(QStringLiteral("/Filter /") + img.filter);
    if (img.invertedCmyk) OUT_(QByteArray("/Decode [1 0 1 0 1 0 1 0]"));
    if (!img.decodeParms.isEmpty()) OUT_(img.decodeParms);
    if (!img.mask.isEmpty()) OUT_(QStringLiteral("/Mask [") + img.mask + QLatin1Char(']'));
    OUT_("/Length " + num(img.data.size()) + " >>");
    OUT_(QByteArray("stream"));
    OUT_(img.data);
    OUT_(QByteArray("endstream"));
    OUT_(QByteArray("endobj"));
    if (indexed) {
      NEWOBJ_();
      OUT_("<< /Length " + num(img.palette.size()) + " >>");
      OUT_(QByteArray("stream"));
      OUT_(img.palette);
      OUT_(QByteArray("endstream"));
      OUT_(QByteArray("endobj"));
    }
  }

  // The page tree with the one resource dictionary of all pages.
  OBJECTOFFSETS[1] = DOC.size();
  OUT_(QByteArray("1 0 obj"));
  OUT_(QByteArray("<< /Type /Pages"));
  QByteArray kids("/Kids [");
  for (int i = 1; i <= PAGE; ++i) kids += num(3 * i - 1) + " 0 R ";
  OUT_(kids + "]");
  OUT_("/Count " + num(PAGE));
  OUT_(QStringLiteral("/MediaBox [0 0 ") + FMTREAL_(WIDTHPT, 4) + QLatin1Char(' ') +
       FMTREAL_(HEIGHTPT, 4) + QLatin1Char(']'));
  OUT_(QByteArray("/Resources << /ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"));
  OUT_(QByteArray("/Font <<"));
  for (const FontRecord& f : FONTS)
    OUT_("/F" + num(f.position) + " " + num(fontBase + f.position) + " 0 R");
  OUT_(QByteArray(">>"));
  OUT_(QByteArray("/XObject <<"));
  int indexedBefore = 0;
  for (const ImageRecord& img : IMAGES) {
    OUT_("/I" + num(img.number) + " " + num(imageBase + img.number + indexedBefore) + " 0 R");
    if (img.colorSpace == QLatin1String("Indexed")) ++indexedBefore;
  }
  OUT_(QByteArray(">> >> >>"));
  OUT_(QByteArray("endobj"));

  // Document information.
  NEWOBJ_();
  OUT_(QByteArray("<< /Producer (KVPDF 0.9)"));
  const std::pair<const char*, const QString*> info[] = {
      {"/Title ", &TITLE}, {"/Subject ", &SUBJECT}, {"/Author ", &AUTHOR},
      {"/Keywords ", &KEYWORDS}, {"/Creator ", &CREATOR}};
  for (const auto& [key, field] : info)
    if (!field->isEmpty()) OUT_(QByteArray(key) + infoString(*field));
  const rt::Date today = rt::today();
  OUT_("/CreationDate (D:" + rt::StrZero(today.year(), 4).toLatin1() +
       rt::StrZero(today.month(), 2).toLatin1() + rt::StrZero(today.day(), 2).toLatin1() +
       "120000) >>");
  OUT_(QByteArray("endobj"));

  // Catalog.
  NEWOBJ_();
  OUT_(QByteArray("<< /Type /Catalog"));
  if (ZOOMMODE == QLatin1String("fullpage"))
    OUT_(QByteArray("/OpenAction [2 0 R /Fit]"));
  else if (ZOOMMODE == QLatin1String("fullwidth"))
    OUT_(QByteArray("/OpenAction [2 0 R /FitH null]"));
  else if (ZOOMMODE == QLatin1String("real"))
    OUT_(QByteArray("/OpenAction [2 0 R /XYZ null null 1]"));
  else
    OUT_(QStringLiteral("/OpenAction [2 0 R /XYZ null null ") + FMTREAL_(rt::Val(ZOOMMODE) / 100, 1) +
         QLatin1Char(']'));
  OUT_(QByteArray("/Pages 1 0 R >>"));
  OUT_(QByteArray("endobj"));

  // Cross-reference table and trailer.
  const qint64 xref = DOC.size();
  OUT_(QByteArray("xref"));
  OUT_("0 " + num(OBJECTNUMBER + 1));
  OUT_(QByteArray("0000000000 65535 f "));
  for (int i = 1; i <= OBJECTNUMBER; ++i)
    OUT_(QByteArray::number(OBJECTOFFSETS[i]).rightJustified(10, '0') + " 00000 n ");
  OUT_(QByteArray("trailer"));
  OUT_("<< /Size " + num(OBJECTNUMBER + 1));
  OUT_("/Root " + num(OBJECTNUMBER) + " 0 R");
  OUT_("/Info " + num(OBJECTNUMBER - 1) + " 0 R >>");
  OUT_(QByteArray("startxref"));
  OUT_(num(xref));
  OUT_(QByteArray("%%EOF"));
}

QString KVPDF::OUTPUT(const QString& fileName) {
  if (STATE != 0) CLOSE();
  // Only a finished document is a PDF file.
  if (!COMPLETE) return {};
  // Each name is written whole or not at all (a temporary file renamed into
  // place), so a refused name leaves no half-written file behind.
  enum class Result { Written, Refused, WriteFailed };
  auto writeTo = [this](const QString& name) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly)) return Result::Refused;
    if (file.write(DOC) != DOC.size()) {
      file.cancelWriting();
      return Result::WriteFailed;
    }
    return file.commit() ? Result::Written : Result::Refused;
  };
  QString name = fileName;
  Result result = writeTo(name);
  if (result == Result::Refused) {
    name = fileName.left(qMax<qsizetype>(0, fileName.size() - 4)) + QStringLiteral("_1.PDF");
    result = writeTo(name);
  }
  if (result == Result::Refused) {
    name = name.left(qMax<qsizetype>(0, name.size() - 6)) + QStringLiteral("_2.PDF");
    result = writeTo(name);
  }
  if (result == Result::Refused) {
    ERROR(QStringLiteral("Unable to create output file: ") + name);
    return {};
  }
  if (result == Result::WriteFailed) {
    ERROR(QStringLiteral("Error writing output file"));
    return {};
  }
  return name;
}

// --- Page state and graphics ----------------------------------------------------

void KVPDF::SETMARGINS(double left, double top) {
  LEFTMARGIN = left;
  TOPMARGIN = top;
}

void KVPDF::SETAUTOPAGEBREAK(bool autoBreak, double margin) {
  AUTOPAGEBREAK = autoBreak;
  PAGEBREAKTRIGGER = HEIGHT - margin;
}

void KVPDF::HEADER() {}
void KVPDF::FOOTER() {}
int KVPDF::PAGENO() const { return PAGE; }
double KVPDF::GETX() const { return X; }
double KVPDF::GETY() const { return Y; }

double KVPDF::SETX(double x) {
  X = x >= 0 ? x : WIDTH + x;
  return X;
}

double KVPDF::SETY(double y) {
  X = LEFTMARGIN;
  Y = y >= 0 ? y : HEIGHT + y;
  return Y;
}

void KVPDF::SETXY(double x, double y) {
  SETY(y);
  SETX(x);
}

void KVPDF::LN(std::optional<double> h) {
  X = LEFTMARGIN;
  Y += h ? *h : LASTHEIGHT;
}

QString KVPDF::colorText(int r, int g, int b, const char* greyOp, const char* rgbOp) const {
  if ((r == 0 && g == 0 && b == 0) || g == -1)
    return FMTREAL_(r / 255.0, 3) + QLatin1String(greyOp);
  return FMTREAL_(r / 255.0, 3) + QLatin1Char(' ') + FMTREAL_(g / 255.0, 3) + QLatin1Char(' ') +
         FMTREAL_(b / 255.0, 3) + QLatin1String(rgbOp);
}

void KVPDF::SETDRAWCOLOR(int r, int g, int b) {
  DRAWCOLOR = colorText(r, g, b, " G", " RG");
  if (PAGE > 0) OUT_(DRAWCOLOR);
}

void KVPDF::SETFILLCOLOR(int r, int g, int b) {
  FILLCOLOR = colorText(r, g, b, " g", " rg");
  COLORFLAG = FILLCOLOR != TEXTCOLOR;
  if (PAGE > 0) OUT_(FILLCOLOR);
}

void KVPDF::SETTEXTCOLOR(int r, int g, int b) {
  TEXTCOLOR = colorText(r, g, b, " g", " rg");
  COLORFLAG = FILLCOLOR != TEXTCOLOR;
}

void KVPDF::SETLINEWIDTH(double width) {
  LINEWIDTH = width;
  if (PAGE > 0) OUT_(FMTREAL_(width, 4) + " w");
}

QString kvpdf_detail::negated(double value, int decimals) {
  return value >= 0 ? QLatin1Char('-') + FMTREAL_(value, decimals) : FMTREAL_(-value, decimals);
}

void kvpdf_detail::appendNegated(QByteArray& out, double value, int decimals) {
  if (value >= 0) {
    out.append('-');
    appendReal(out, value, decimals);
  } else {
    appendReal(out, -value, decimals);
  }
}

void KVPDF::LINE(double x1, double y1, double x2, double y2) {
  OUT_(FMTREAL_(x1, 4) + QLatin1Char(' ') + negated(y1, 4) + " m " + FMTREAL_(x2, 4) +
       QLatin1Char(' ') + negated(y2, 4) + " l S");
}

void KVPDF::RECT(double x, double y, double w, double h, const QString& style) {
  const char* op = "S";
  if (style == QLatin1String("F"))
    op = "f";
  else if (style == QLatin1String("FD") || style == QLatin1String("DF"))
    op = "B";
  OUT_(FMTREAL_(x, 4) + QLatin1Char(' ') + negated(y, 4) + QLatin1Char(' ') + FMTREAL_(w, 4) +
       QLatin1Char(' ') + negated(h, 4) + " re " + QLatin1String(op));
}
