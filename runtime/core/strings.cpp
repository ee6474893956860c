/*
 * Cuts, pads, searches and wraps text, and turns numbers into text and back. The text functions
 * take views and return new strings, with out-of-range counts and positions clamped. All rounding
 * for output is decided in RoundUnits: fastNumber uses its whole units directly, while plainNumber
 * goes through Round, so both paths of Str show the same digits. StrZero and Transform build on
 * plainNumber, and RegionalStr rewrites what Str returns. The one setting that outlives a call is
 * the regional decimal separator, which lives in regionalSeparator and is read from the system
 * locale on first use.
 */
#include "runtime/core/strings.h"

#include "runtime/core/date.h"
#include "runtime/core/value.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace rt {

// --- Case ----------------------------------------------------------------------

QChar upperChar(QChar c) {
  // Works on one UTF-16 unit and returns one unit, so callers can convert in place without the
  // length changing. ASCII is settled first, then Latin-1, then the few Windows-1252 letters whose
  // partner lies outside Latin-1; the rest goes to Qt.
  char16_t u = c.unicode();
  if (u >= 'a' && u <= 'z') return QChar(char16_t(u - 32));
  if (u < 128) return c;
  // Latin-1 letters à..þ except the division sign; ß and ÿ have no partner there.
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return QChar(char16_t(u - 0x20));
  switch (u) {
    case 0xFF: return QChar(char16_t(0x178));  // ÿ -> Ÿ
    case 0x161: return QChar(char16_t(0x160));  // š -> Š
    case 0x153: return QChar(char16_t(0x152));  // œ -> Œ
    case 0x17E: return QChar(char16_t(0x17D));  // ž -> Ž
    case 0xDF: return c;                         // ß stays
    default: break;
  }
  // Stops the remaining Latin-1 characters before Qt sees them: QChar::toUpper would turn the
  // micro sign U+00B5 into the Greek capital U+039C, which is outside the code page.
  if (u < 0x100) return c;
  QChar up = c.toUpper();
  return up;
}

QChar lowerChar(QChar c) {
  char16_t u = c.unicode();
  if (u >= 'A' && u <= 'Z') return QChar(char16_t(u + 32));
  if (u < 128) return c;
  // À..Þ sit 0x20 below their small letters; 0xD7 in the middle of that range is the
  // multiplication sign and has no case.
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return QChar(char16_t(u + 0x20));
  switch (u) {
    case 0x178: return QChar(char16_t(0xFF));
    case 0x160: return QChar(char16_t(0x161));
    case 0x152: return QChar(char16_t(0x153));
    case 0x17D: return QChar(char16_t(0x17E));
    default: break;
  }
  if (u < 0x100) return c;
  return c.toLower();
}

// Goes character by character instead of using QString::toUpper, which would expand ß to "SS" and
// change the length. The result therefore has as many characters as the input, and the loop fills
// every one of the uninitialized places.
QString Upper(QStringView s) {
  QString r(s.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i) r[i] = upperChar(s[i]);
  return r;
}

QString Lower(QStringView s) {
  QString r(s.size(), Qt::Uninitialized);
  for (qsizetype i = 0; i < s.size(); ++i) r[i] = lowerChar(s[i]);
  return r;
}

// --- Trimming -----------------------------------------------------------------

QString RTrim(QStringView s) {
  qsizetype n = s.size();
  while (n > 0 && s[n - 1] == u' ') --n;
  return s.left(n).toString();
}

QString LTrim(QStringView s) {
  qsizetype i = 0;
  while (i < s.size() && s[i] == u' ') ++i;
  return s.mid(i).toString();
}

QString AllTrim(QStringView s) {
  // The second loop stops at b, so a text of blanks alone ends with b == e and gives an empty
  // string rather than a negative length.
  qsizetype b = 0, e = s.size();
  while (b < e && s[b] == u' ') ++b;
  while (e > b && s[e - 1] == u' ') --e;
  return s.mid(b, e - b).toString();
}

// --- Pieces -------------------------------------------------------------------

QString Left(QStringView s, int count) { return count <= 0 ? QString() : s.left(count).toString(); }

// The test for count <= 0 must come first, because QStringView::right returns the whole view for a
// negative length.
QString Right(QStringView s, int count) { return count <= 0 ? QString() : s.right(count).toString(); }

// Turns start into a 0-based offset and then cuts count to what is left. In "hello", start 2 gives
// offset 1, and start -3 gives 5 - 3 = 2, so the result is "llo".
QString SubStr(QStringView s, int start, int count) {
  qsizetype n = s.size();
  qsizetype from;
  if (start < 0) {
    from = n + start;
    // A negative start that reaches beyond the beginning means the first character; count is not
    // shortened for the part that was skipped.
    if (from < 0) from = 0;
  } else {
    // Start 0 is treated like start 1.
    from = start == 0 ? 0 : start - 1;
  }
  if (from >= n || count == 0) return QString();
  if (count < 0) return s.mid(from).toString();
  return s.mid(from, std::min<qsizetype>(count, n - from)).toString();
}

int At(QStringView needle, QStringView hay) {
  // indexOf finds an empty needle at offset 0, which would be reported as position 1. Without a
  // match it returns -1, and the + 1 below makes that 0.
  if (needle.isEmpty()) return 0;
  return int(hay.indexOf(needle)) + 1;
}

int RAt(QStringView needle, QStringView hay) {
  if (needle.isEmpty()) return 0;
  return int(hay.lastIndexOf(needle)) + 1;
}

QString PadR(QStringView s, int length, QChar fill) {
  if (length <= 0) return QString();
  QString r = s.left(length).toString();
  if (r.size() < length) r += QString(length - r.size(), fill);
  return r;
}

QString PadL(QStringView s, int length, QChar fill) {
  if (length <= 0) return QString();
  // A text that is too long keeps its left part here too, so callers that pad numbers must check
  // the length themselves before calling.
  if (s.size() >= length) return s.left(length).toString();
  return QString(length - s.size(), fill) + s.toString();
}

QString PadC(QStringView s, int length, QChar fill) {
  if (length <= 0) return QString();
  if (s.size() >= length) return s.left(length).toString();
  qsizetype total = length - s.size();
  // With an odd number of fill characters the extra one goes to the right: "ab" in 5 places has 3
  // to fill, 1 on the left and 2 on the right.
  qsizetype left = total / 2;
  return QString(left, fill) + s.toString() + QString(total - left, fill);
}

QString Space(int count) { return count <= 0 ? QString() : QString(count, QChar(u' ')); }

QString Replicate(QStringView s, int count) {
  if (count <= 0 || s.isEmpty()) return QString();
  return s.toString().repeated(count);
}

// --- Numbers ------------------------------------------------------------------

namespace {

// 10 to the power of `decimals`: the usual few from a table (the same
// exact values std::pow gives), every other through std::pow.
double powerOfTen(int decimals) {
  static constexpr double table[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
  return decimals >= 0 && decimals <= 10 ? table[decimals] : std::pow(10.0, decimals);
}

}  // namespace

double Round(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  // Negative decimals round before the point: for 1234 and -2 the units are 12 (from 12.34), and
  // dividing by 0.01 gives 1200.
  return RoundUnits(x, decimals) / powerOfTen(decimals);
}

double RoundUnits(double x, int decimals) {
  if (!std::isfinite(x)) return x;
  double p = powerOfTen(decimals);
  double y = x * p;
  double t = std::trunc(y);
  double frac = std::fabs(y - t);
  double r;
  // A half that the binary representation misses by a hair (2.675 * 100 =
  // 267.49999...) still rounds away from zero. The allowance grows with the
  // magnitude but stays well below a half, so large whole numbers (whose
  // fraction is 0) are never taken for halves.
  const double allowance = std::min(1e-13 * std::max(1.0, std::fabs(y)), 0.25);
  // For 2.675 and two decimals, t is 267 and frac is a hair under 0.5, so r becomes 268. For -2.5
  // and none, t is -2 and the step of -1 gives -3.
  if (std::fabs(frac - 0.5) < allowance)
    r = t + (y < 0 ? -1.0 : 1.0);
  else
    r = std::round(y);
  return r;
}

namespace {

// The number of decimals when the caller names neither width nor decimals: 12 is written as "12"
// and 12.5 as "12.50".
int defaultDecimals(double x) { return x == std::trunc(x) ? 0 : 2; }

// The plain digits of |x| rounded, with a leading minus when negative.
QString plainNumber(double x, int decimals) {
  // Rounds before formatting because QString::number works from the exact binary value and would
  // write 2.675 with two decimals as "2.67".
  double r = Round(x, decimals);
  // -0.004 with two decimals rounds to negative zero, which compares equal to 0 and is replaced by
  // the positive one.
  if (r == 0) r = 0;  // no "-0"
  return QString::number(r, 'f', decimals);
}

}  // namespace

namespace {

// The same digits as plainNumber for a number of everyday size, written
// from its rounded whole units (as QString::number writes the rounded
// value: a double that near a number of `decimals` decimals shows that
// number), right-aligned in `width` characters; false when it does not fit
// or the number is out of that range.
bool fastNumber(double x, int width, int decimals, QString* out) {
  // These limits also protect the digits buffer: units below 1e15 have at most 15 digits, and up
  // to 9 decimals need at most 10 after zero filling, so 24 places are enough. A negative width,
  // meaning the default width, is turned away here as well.
  if (decimals > 9 || width <= 0 || width > 64 || !std::isfinite(x) || std::fabs(x) >= 1e15) return false;
  // Example for x = -1.5, width 6, decimals 2: units is -150, digits holds "051", size is 3 + 1 +
  // 1 = 5, and the result is " -1.50".
  const double units = RoundUnits(x, decimals);
  if (std::fabs(units) >= 1e15) return false;
  char16_t digits[24];
  qint64 n = qint64(std::fabs(units));
  int len = 0;
  // Runs at least once so that 0 still gets a digit. The loop after it adds zeros until one digit
  // stands before the point: 0.05 with two decimals has units 5, which becomes "500" backwards and
  // prints as "0.05".
  do {
    digits[len++] = char16_t(u'0' + n % 10);
    n /= 10;
  } while (n > 0);
  while (len <= decimals) digits[len++] = u'0';
  // (digits hold the number backwards; the first `decimals` are the fraction.)
  const int size = len + (decimals > 0 ? 1 : 0) + (units < 0 ? 1 : 0);
  // Leaves the asterisks to Str, which formats the number again and finds it too long.
  if (size > width) return false;
  *out = QString(width, Qt::Uninitialized);
  char16_t* d = reinterpret_cast<char16_t*>(out->data());
  for (int i = size; i < width; ++i) *d++ = u' ';
  // A negative zero is not below 0, so no "-0" appears, in agreement with plainNumber.
  if (units < 0) *d++ = u'-';
  for (int i = len - 1; i >= decimals; --i) *d++ = digits[i];
  if (decimals > 0) {
    *d++ = u'.';
    for (int i = decimals - 1; i >= 0; --i) *d++ = digits[i];
  }
  return true;
}

}  // namespace

QString Str(double x, int width, int decimals) {
  // A width without decimals means no decimals (Str(123.45, 4) = " 123").
  if (decimals < 0) decimals = width < 0 ? defaultDecimals(x) : 0;
  if (QString fast; fastNumber(x, width, decimals, &fast)) return fast;
  QString s = plainNumber(x, decimals);
  // Only the default width grows with the number: 12.5 gives "12.50" with five blanks before it,
  // while a text longer than ten characters is returned whole.
  if (width < 0) return PadL(s, std::max<int>(10, int(s.size())));
  if (width == 0) return QString();
  // Must come before PadL, which would cut digits off the right end and show a different number.
  if (s.size() > width) return QString(width, QChar(u'*'));
  return PadL(s, width);
}

QString StrZero(double x, int width, int decimals) {
  if (decimals < 0) decimals = 0;
  QString s = plainNumber(x, decimals);
  if (width <= 0) return QString();
  if (s.size() > width) return QString(width, QChar(u'*'));
  // The sign is taken off so that the zeros go between it and the digits: -5 in width 3 becomes
  // "5", then "05", then "-05". The length was checked with the sign included, so PadL has nothing
  // to cut.
  bool negative = s.startsWith(u'-');
  if (negative) s.remove(0, 1);
  s = PadL(s, width - (negative ? 1 : 0), u'0');
  return negative ? u'-' + s : s;
}

double Val(QStringView s, int* decimals) {
  qsizetype i = 0, n = s.size();
  while (i < n && s[i] == u' ') ++i;
  qsizetype start = i;
  if (i < n && (s[i] == u'-' || s[i] == u'+')) ++i;
  qsizetype intStart = i;
  while (i < n && s[i] >= u'0' && s[i] <= u'9') ++i;
  bool haveDigits = i > intStart;
  int dec = 0;
  if (i < n && s[i] == u'.') {
    qsizetype fracStart = i + 1;
    qsizetype j = fracStart;
    while (j < n && s[j] >= u'0' && s[j] <= u'9') ++j;
    // A point counts only when a digit follows it. "5." is read as 5 with no decimals, while ".5"
    // counts as a number although it has no whole part.
    if (j > fracStart) {
      dec = int(j - fracStart);
      haveDigits = true;
      i = j;
    }
  }
  if (decimals) *decimals = haveDigits ? dec : 0;
  if (!haveDigits) return 0.0;
  return s.mid(start, i - start).toString().toDouble();
}

std::optional<double> ReadNumber(QStringView text) {
  QString t = text.trimmed().toString();
  if (t.isEmpty()) return std::nullopt;
  QString sign;
  // The sign is kept apart so that blanks may follow it: "- 3" is read as -3.
  if (t[0] == u'-' || t[0] == u'+') {
    sign = t[0] == u'-' ? QStringLiteral("-") : QString();
    t = t.mid(1).trimmed();
  }
  if (t.isEmpty()) return std::nullopt;
  // isDigit also accepts the digits of other scripts, hence the extra test for ASCII.
  for (const QChar c : t)
    if (!(c.isDigit() && c.unicode() < 128) && c != u'.' && c != u',' && c != u' ') return std::nullopt;
  const qsizetype lastComma = t.lastIndexOf(u','), lastDot = t.lastIndexOf(u'.');
  const int commas = int(t.count(u',')), dots = int(t.count(u'.'));
  // Which character separates the decimals, and which groups thousands.
  QChar decimal, group;
  // In "1.234,50" the comma comes last, so it is the decimal separator and the point groups. The
  // decimal separator may occur only once, which rejects "1.234,5,6".
  if (commas > 0 && dots > 0) {
    decimal = lastComma > lastDot ? u',' : u'.';
    group = decimal == u',' ? u'.' : u',';
    if ((decimal == u',' ? commas : dots) != 1) return std::nullopt;
  } else if (commas > 0) {
    if (commas != 1) return std::nullopt;
    decimal = u',';
  } else if (dots == 1) {
    // A single point is never taken for grouping: "1.234" is a little over one, whereas
    // "1.234.567" is over a million.
    decimal = u'.';
  } else if (dots > 1) {
    group = u'.';
  }
  // A default QChar is null and marks that no decimal separator was found; the whole text is then
  // the integer part.
  const qsizetype at = decimal.isNull() ? -1 : t.lastIndexOf(decimal);
  QString whole = at < 0 ? t : t.left(at);
  const QString fraction = at < 0 ? QString() : t.mid(at + 1);
  if (fraction.contains(u' ') || fraction.contains(u'.') || fraction.contains(u',')) return std::nullopt;
  // Groups: one to three digits, then groups of exactly three.
  const bool grouped = (!group.isNull() && whole.contains(group)) || whole.contains(u' ');
  if (grouped) {
    // Two separators in a row, or a blank right before the decimal separator, leave an empty
    // piece, which the length test rejects. "1.23.4" fails because its second piece has two
    // digits.
    const QStringList parts = whole.split(QRegularExpression(QStringLiteral("[ .,]")));
    for (qsizetype i = 0; i < parts.size(); ++i) {
      const qsizetype n = parts[i].size();
      if (n == 0 || n > 3 || (i > 0 && n != 3)) return std::nullopt;
    }
    whole = parts.join(QString());
  }
  if (whole.contains(u'.') || whole.contains(u',') || whole.contains(u' ')) return std::nullopt;
  // Reached by a lone separator such as ",", which has digits on neither side.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  bool ok = false;
  // Rebuilds the number with a point and a digit on both sides, so ",5" is converted as "0.5" and
  // "12," as "12.0".
  const double v = (sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + u'.' +
                    (fraction.isEmpty() ? QStringLiteral("0") : fraction))
                       .toDouble(&ok);
  if (!ok) return std::nullopt;
  return v;
}

std::optional<double> ReadTypedNumber(QStringView text, int* decimals) {
  const QStringView t = text.trimmed();
  qsizetype i = 0;
  const bool negative = i < t.size() && t[i] == u'-';
  if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
  QString digits;
  // Also serves as the flag for the separator: once it is 0 or more, a second comma or point ends
  // in nullopt, so "1.234,5" is refused here although ReadNumber accepts it.
  int places = -1;  // -1 until the separator
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c >= u'0' && c <= u'9') {
      digits += c;
      if (places >= 0) ++places;
    } else if ((c == u',' || c == u'.') && places < 0) {
      digits += u'.';
      places = 0;
    } else {
      return std::nullopt;
    }
  }
  if (digits.isEmpty() || digits == QLatin1String(".")) return std::nullopt;
  if (digits.startsWith(u'.')) digits.prepend(u'0');
  if (digits.endsWith(u'.')) digits.append(u'0');
  bool ok = false;
  const double v = digits.toDouble(&ok);
  if (!ok) return std::nullopt;
  // Written only on success; after nullopt the caller's variable keeps its old value.
  if (decimals) *decimals = std::max(0, places);
  // The sign is applied last and not to zero, so "-0" gives a plain 0.
  return negative && v != 0 ? -v : v;
}

// --- Numbers for the region ---------------------------------------------------

namespace {

// Returns a reference so that the getter and the setter share one variable. The system locale is
// read at the first call, even when that call is the setter, which then overwrites the value.
QChar& regionalSeparator() {
  static QChar separator = decimalSeparatorOf(QLocale::system());
  return separator;
}

}  // namespace

QChar decimalSeparatorOf(const QLocale& locale) {
  const QString point = locale.decimalPoint();
  // A separator that is not exactly one character long falls back to the point, because the
  // setting holds a single QChar.
  return point.size() == 1 ? point[0] : QChar(u'.');
}

QChar regionalDecimalSeparator() { return regionalSeparator(); }

void setRegionalDecimalSeparator(QChar separator) { regionalSeparator() = separator; }

QString RegionalStr(double x, int width, int decimals) {
  QString s = Str(x, width, decimals);
  const QChar sep = regionalDecimalSeparator();
  // One character replaces another, so the width and alignment from Str stay as they were.
  if (sep != u'.') s.replace(u'.', sep);
  return s;
}

// Negative decimals are raised to 0 so that Str does not choose its own number of places. Trimming
// removes the blanks of the default width.
QString RegionalNumber(double x, int decimals) { return RegionalStr(x, -1, std::max(0, decimals)).trimmed(); }

// --- Pictures -----------------------------------------------------------------

namespace {

struct Picture {
  QString functions;  // upper-case function letters after "@"
  QString tmpl;
};

Picture parsePicture(QStringView picture) {
  Picture p;
  if (!picture.startsWith(u'@')) {
    p.tmpl = picture.toString();
    return p;
  }
  qsizetype i = 1;
  static const QString kFunctionChars = QStringLiteral("BCDEKRXZ!(S0123456789");
  // In "@B9999" the first 9 follows a B, so it ends the functions and the template is "9999"; in
  // "@S10" the digits stay with the S.
  while (i < picture.size() && picture[i] != u' ' && kFunctionChars.contains(upperChar(picture[i]))) {
    // Digits belong only to "S" (@S10); elsewhere they begin the template.
    if (picture[i].isDigit() && !p.functions.endsWith(u'S') &&
        !(p.functions.size() > 0 && p.functions.back().isDigit()))
      break;
    p.functions += upperChar(picture[i]);
    ++i;
  }
  // Drops one blank only; further blanks belong to the template.
  if (i < picture.size() && picture[i] == u' ') ++i;
  p.tmpl = picture.mid(i).toString();
  return p;
}

bool isNumberPlaceholder(QChar c) { return c == u'9' || c == u'#' || c == u'!' || c == u'*' || c == u'$'; }

// Fits a number into the template: counts the places before and after the first point, rounds to
// the latter, then fills the whole part from right to left and the fraction from left to right.
// 1234.5 in "99,999.99" gives " 1,234.50".
QString transformNumber(double x, int decimalsHint, const Picture& p) {
  QString out;
  if (p.tmpl.isEmpty()) {
    out = Str(x, -1, decimalsHint);
  } else {
    const QString& t = p.tmpl;
    qsizetype point = t.indexOf(u'.');
    qsizetype intEnd = point < 0 ? t.size() : point;
    int intPlaces = 0, decPlaces = 0;
    for (qsizetype i = 0; i < intEnd; ++i)
      if (isNumberPlaceholder(t[i])) ++intPlaces;
    for (qsizetype i = intEnd; i < t.size(); ++i)
      if (isNumberPlaceholder(t[i])) ++decPlaces;
    QString digits = plainNumber(x, decPlaces);
    QString intPart = digits, fracPart;
    qsizetype dot = digits.indexOf(u'.');
    if (dot >= 0) {
      intPart = digits.left(dot);
      fracPart = digits.mid(dot + 1);
    }
    // A template without places before the point, such as ".99", shows 0.5 as ".50" instead of
    // overflowing.
    if (intPart == u"0" && intPlaces == 0) intPart.clear();
    // With a single place the zero gives way to the sign, so -0.5 in "9.9" becomes "-.5".
    if (intPart == u"-0" && intPlaces < 2) intPart = QStringLiteral("-");
    out = t;
    // The minus sign needs a place too. On overflow only the placeholders change: 1000 in "99.9"
    // gives "**.*".
    if (intPart.size() > intPlaces) {
      for (qsizetype i = 0; i < out.size(); ++i)
        if (isNumberPlaceholder(out[i])) out[i] = u'*';
    } else {
      qsizetype k = intPart.size();
      for (qsizetype i = intEnd - 1; i >= 0; --i) {
        QChar c = t[i];
        if (isNumberPlaceholder(c)) {
          // Places left of the number become blank, except "*" and "$", which stay as fill
          // characters.
          out[i] = k > 0 ? intPart[--k] : (c == u'*' || c == u'$' ? c : QChar(u' '));
        } else if (c == u',') {
          // A comma is kept only when a digit still follows on its left: 12 in "99,999" has a
          // blank there.
          out[i] = k > 0 && intPart[k - 1] != u'-' ? QChar(u',') : QChar(u' ');
        }
      }
      qsizetype f = 0;
      for (qsizetype i = intEnd; i < t.size(); ++i)
        if (isNumberPlaceholder(t[i])) out[i] = f < fracPart.size() ? fracPart[f++] : QChar(u'0');
    }
  }
  // Looks at the value, not at the digits shown: 0.001 with "@Z 99.9" still prints " 0.0".
  if (p.functions.contains(u'Z') && Round(x, 10) == 0) return QString(out.size(), QChar(u' '));
  // Moves the leading blanks to the end and keeps the length.
  if (p.functions.contains(u'B')) out = PadR(LTrim(out), int(out.size()));
  return out;
}

QString transformText(const QString& s, const Picture& p) {
  QString out;
  if (p.tmpl.isEmpty()) {
    out = s;
  } else {
    static const QString kPlaceholders = QStringLiteral("9#ANXLY!");
    qsizetype k = 0;
    for (QChar c : p.tmpl) {
      QChar uc = upperChar(c);
      if (kPlaceholders.contains(uc)) {
        QChar d = k < s.size() ? s[k] : QChar(u' ');
        // Only placeholders consume the text, so "1234" in "99-99" gives "12-34". Missing
        // characters become blanks, and text beyond the last placeholder is dropped.
        ++k;
        out += uc == u'!' ? upperChar(d) : d;
      } else {
        out += c;
      }
    }
  }
  if (p.functions.contains(u'!')) out = Upper(out);
  if (p.functions.contains(u'B')) out = PadR(LTrim(out), int(out.size()));
  return out;
}

}  // namespace

QString Transform(const Value& value, QStringView picture) {
  Picture p = parsePicture(picture);
  switch (value.type()) {
    case Value::Type::Number: return transformNumber(value.toNumber(), value.decimals(), p);
    case Value::Type::String: return transformText(value.toString(), p);
    case Value::Type::Date: return DToC(value.toDate());
    case Value::Type::Logic:
      // The null character stands in for an empty template, whose first character must not be
      // read.
      if (upperChar(p.tmpl.isEmpty() ? QChar() : p.tmpl[0]) == u'Y') return value.toLogic() ? "Y" : "N";
      return value.toLogic() ? "T" : "F";
    case Value::Type::Symbol: return transformText(value.toSymbol().name(), p);
    default: return QString();
  }
}

// --- Memo lines ---------------------------------------------------------------

QStringList memoLines(QStringView text, int lineLength, int tabSize, bool wordWrap) {
  QStringList lines;
  if (lineLength <= 0) lineLength = 1;
  if (tabSize <= 0) tabSize = 1;
  QString cur;
  bool pending = false;  // a line has been started (possibly empty)
  // Moves full lines out of cur until the rest fits. With length 5, "abc de" is cut at its blank
  // into "abc" and "de". Offset 0 is not tried, since a cut there would produce an empty line.
  auto flushOverflow = [&]() {
    // A loop, because one tab can add more characters than a line holds.
    while (cur.size() > lineLength) {
      qsizetype cut = -1;
      if (wordWrap) {
        // The last blank within the line, or just after it.
        for (qsizetype i = lineLength; i > 0; --i)
          if (cur[i] == u' ') {
            cut = i;
            break;
          }
      }
      if (cut > 0) {
        lines << cur.left(cut);
        cur.remove(0, cut + 1);
      } else {
        lines << cur.left(lineLength);
        cur.remove(0, lineLength);
      }
    }
  };
  for (qsizetype i = 0; i < text.size(); ++i) {
    QChar c = text[i];
    if (c == u'\r' || c == u'\n') {
      // Skips the LF of a CR LF pair, which would otherwise add an empty line.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      lines << cur;
      cur.clear();
      pending = false;
      continue;
    }
    if (c.unicode() == 0x8D && i + 1 < text.size() && text[i + 1] == u'\n') {
      // A soft line break left by an editor's word wrap: only a word boundary.
      ++i;
      c = u' ';
    }
    pending = true;
    if (c == u'\t') {
      // Counts from the start of the current wrapped line: at column 2 with tab size 4 it adds 2
      // blanks, at column 4 it adds 4.
      int spaces = tabSize - int(cur.size() % tabSize);
      cur += QString(spaces, QChar(u' '));
    } else {
      cur += c;
    }
    // Runs after every character, so cur is never longer than lineLength when the next one
    // arrives.
    flushOverflow();
  }
  // A final line break leaves cur empty, so "a\n" is one line and not two.
  if (pending && !cur.isEmpty()) lines << cur;
  return lines;
}

int MLCount(QStringView text, int lineLength, int tabSize, bool wordWrap) {
  return int(memoLines(text, lineLength, tabSize, wordWrap).size());
}

QString MemoLine(QStringView text, int lineLength, int lineNumber, int tabSize, bool wordWrap) {
  // Wraps the whole text on each call; code that walks through all lines is better served by one
  // call of memoLines. Using the same wrapping as MLCount keeps the line numbers consistent.
  QStringList lines = memoLines(text, lineLength, tabSize, wordWrap);
  if (lineNumber < 1 || lineNumber > lines.size()) return QString();
  return PadR(lines[lineNumber - 1], lineLength);
}

// --- Tokens -------------------------------------------------------------------

QString TOKEN(QStringView s, QStringView delimiters, int index) {
  int count = 0;
  QString token;
  bool inToken = false;
  for (QChar c : s) {
    if (delimiters.contains(c)) {
      if (inToken) {
        inToken = false;
        // Index 0 cannot match here, as count is at least 1 inside a token; it runs on to the end
        // of the text.
        if (count == index) return token;
      }
    } else {
      if (!inToken) {
        inToken = true;
        ++count;
        // Cleared when a token starts, not when it ends, so the last token survives trailing
        // delimiters: "a;b;" with index 0 gives "b".
        token.clear();
      }
      token += c;
    }
  }
  if (count < index) return QString();
  if (!inToken && index != 0) return QString();
  return token;
}

QStringList STRING2ARRAY(QStringView s, QStringView delimiter) {
  QStringList pieces;
  // An empty delimiter would be found at pos again and again without moving forward, and the loop
  // would not end.
  if (delimiter.isEmpty()) return {s.toString()};
  qsizetype pos = 0;
  for (;;) {
    // The delimiter is matched as a whole string, unlike in TOKEN, where each of its characters
    // separates.
    qsizetype next = s.indexOf(delimiter, pos);
    if (next < 0) break;
    pieces << s.mid(pos, next - pos).toString();
    pos = next + delimiter.size();
  }
  pieces << s.mid(pos).toString();
  return pieces;
}

}  // namespace rt
