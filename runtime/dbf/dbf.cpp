#include "runtime/dbf/dbf.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>

namespace rt::dbf {
namespace {

quint16 le16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 le32(const char* p) {
  return quint32(quint8(p[0])) | (quint32(quint8(p[1])) << 8) | (quint32(quint8(p[2])) << 16) |
         (quint32(quint8(p[3])) << 24);
}
void put16(char* p, quint16 v) {
  p[0] = char(v & 0xFF);
  p[1] = char(v >> 8);
}
void put32(char* p, quint32 v) {
  for (int i = 0; i < 4; ++i) p[i] = char((v >> (8 * i)) & 0xFF);
}

bool knownVersion(unsigned char v) {
  switch (v) {
    case 0x02: case 0x03: case 0x30: case 0x31: case 0x32: case 0x83: case 0x8B:
    case 0xCB: case 0xF5: case 0xFB:
      return true;
    default:
      return false;
  }
}

QString damaged(const QString& what) { return QStringLiteral("Die Tabelle ist beschädigt: %1.").arg(what); }

}  // namespace

bool DbfHeader::hasMemoFields() const {
  for (const auto& f : fields)
    if (f.type == 'M') return true;
  return false;
}

int DbfHeader::fieldIndex(const QString& name) const {
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

std::optional<DbfHeader> parseDbfHeader(const QByteArray& head, qint64 fileSize, QString* error, int* needed) {
  auto fail = [&](const QString& m) {
    if (error) *error = m;
    return std::optional<DbfHeader>();
  };
  if (needed) *needed = 0;
  if (fileSize < kDbfFixedHeader + 1 || head.size() < kDbfFixedHeader)
    return fail(damaged(QStringLiteral("der Dateikopf ist unvollständig")));
  const char* p = head.constData();
  DbfHeader h;
  h.version = quint8(p[0]);
  if (!knownVersion(h.version)) return fail(QStringLiteral("Die Datei ist keine bekannte DBF-Tabelle."));
  int year = quint8(p[1]);
  year += year >= 100 ? 1900 : (year < 80 ? 2000 : 1900);
  h.lastUpdate = QDate(year, quint8(p[2]), quint8(p[3]));  // invalid dates stay null
  h.recordCount = le32(p + 4);
  h.headerLength = le16(p + 8);
  h.recordLength = le16(p + 10);
  h.tableFlags = quint8(p[28]);
  h.codePage = quint8(p[29]);
  const int minHeader = kDbfFixedHeader + 1 + (h.visualFoxPro() ? kVfpBacklink : 0);
  if (h.headerLength < kDbfFixedHeader + 1 || h.headerLength > fileSize)
    return fail(damaged(QStringLiteral("die Kopflänge passt nicht zur Datei")));
  if (head.size() < h.headerLength) {
    if (needed) *needed = h.headerLength;
    return fail(QString());
  }
  if (h.recordLength < 2) return fail(damaged(QStringLiteral("die Satzlänge ist ungültig")));
  if (qint64(h.headerLength) + qint64(h.recordCount) * h.recordLength > fileSize)
    return fail(damaged(QStringLiteral("die Satzanzahl ist größer als die Datei")));

  int offset = 1;
  int pos = kDbfFixedHeader;
  h.fields.reserve(size_t((h.headerLength - kDbfFixedHeader) / 32));
  for (;;) {
    if (pos >= h.headerLength) return fail(damaged(QStringLiteral("das Ende der Feldliste fehlt")));
    if (p[pos] == 0x0D) break;
    if (pos + 32 > h.headerLength) return fail(damaged(QStringLiteral("die Feldliste ist abgeschnitten")));
    const char* d = p + pos;
    DbfField f;
    int n = 0;
    while (n < 11 && d[n] != 0) ++n;
    {
      // Plain ASCII names (the rule) are trimmed and upper-cased as bytes.
      char name[11];
      int b = 0, e = n;
      bool plain = true;
      while (b < e && d[b] == ' ') ++b;
      while (e > b && d[e - 1] == ' ') --e;
      for (int i = b; i < e; ++i) {
        const char c = d[i];
        if (quint8(c) >= 0x80 || quint8(c) < 0x21) plain = false;
        name[i - b] = c >= 'a' && c <= 'z' ? char(c - 32) : c;
      }
      f.name = plain ? QString::fromLatin1(name, e - b) : QString::fromLatin1(d, n).trimmed().toUpper();
    }
    f.type = char(std::toupper(quint8(d[11])));
    f.length = quint8(d[16]);
    f.decimals = quint8(d[17]);
    if (f.type == 'C' && h.version != 0x03 && h.version != 0x83) {
      // FoxPro stores character lengths above 255 in the decimals byte.
      f.length = quint8(d[16]) | (quint8(d[17]) << 8);
      f.decimals = 0;
    }
    if (f.name.isEmpty() || f.length <= 0) return fail(damaged(QStringLiteral("eine Feldbeschreibung ist ungültig")));
    if ((f.type == 'N' || f.type == 'F') && (f.length > 20 || f.decimals >= f.length))
      return fail(damaged(QStringLiteral("das Feld %1 hat eine ungültige Länge").arg(f.name)));
    if (f.type == 'D' && f.length != 8) return fail(damaged(QStringLiteral("das Datumsfeld %1 ist ungültig").arg(f.name)));
    if (f.type == 'L' && f.length != 1) return fail(damaged(QStringLiteral("das logische Feld %1 ist ungültig").arg(f.name)));
    if (f.type == 'M') {
      if (f.length == 4) f.binaryMemo = true;
      else if (f.length != 10) return fail(damaged(QStringLiteral("das Memofeld %1 ist ungültig").arg(f.name)));
    }
    if (f.type == 'I' && f.length != 4) return fail(damaged(QStringLiteral("das Feld %1 ist ungültig").arg(f.name)));
    f.offset = offset;
    offset += f.length;
    if (offset > h.recordLength) return fail(damaged(QStringLiteral("die Felder sind länger als der Satz")));
    h.fields.push_back(f);
    pos += 32;
  }
  if (pos + 1 + (h.visualFoxPro() ? kVfpBacklink : 0) > h.headerLength && pos + 1 > h.headerLength)
    return fail(damaged(QStringLiteral("der Dateikopf ist zu kurz")));
  (void)minHeader;
  if (h.fields.empty()) return fail(damaged(QStringLiteral("die Tabelle hat keine Felder")));
  if (offset != h.recordLength) return fail(damaged(QStringLiteral("die Satzlänge passt nicht zu den Feldern")));
  return h;
}

std::optional<DbfHeader> makeDbfHeader(std::vector<DbfField> fields, bool structuralIndex, QString* error) {
  auto fail = [&](const QString& m) {
    if (error) *error = m;
    return std::optional<DbfHeader>();
  };
  DbfHeader h;
  if (fields.empty()) return fail(QStringLiteral("Eine Tabelle braucht mindestens ein Feld."));
  if (fields.size() > 254) return fail(QStringLiteral("Eine Tabelle kann höchstens 254 Felder haben."));
  int offset = 1;
  for (auto& f : fields) {
    f.name = f.name.trimmed().toUpper();
    f.type = char(std::toupper(quint8(f.type)));
    if (f.name.isEmpty() || f.name.size() > 10)
      return fail(QStringLiteral("Der Feldname \"%1\" ist ungültig.").arg(f.name));
    for (QChar c : f.name)
      if (!(c.isLetterOrNumber() || c == u'_') || c.unicode() > 0x7F)
        return fail(QStringLiteral("Der Feldname \"%1\" ist ungültig.").arg(f.name));
    if (h.fieldIndex(f.name) >= 0) return fail(QStringLiteral("Der Feldname \"%1\" kommt doppelt vor.").arg(f.name));
    switch (f.type) {
      case 'C':
        if (f.length < 1 || f.length > 254) return fail(QStringLiteral("Das Feld %1 hat eine ungültige Länge.").arg(f.name));
        f.decimals = 0;
        break;
      case 'N':
      case 'F':
        if (f.length < 1 || f.length > 20 || f.decimals < 0 || (f.decimals > 0 && f.decimals > f.length - 2))
          return fail(QStringLiteral("Das Feld %1 hat eine ungültige Länge.").arg(f.name));
        break;
      case 'D': f.length = 8; f.decimals = 0; break;
      case 'L': f.length = 1; f.decimals = 0; break;
      case 'M': f.length = 10; f.decimals = 0; f.binaryMemo = false; break;
      default: return fail(QStringLiteral("Der Feldtyp \"%1\" ist unbekannt.").arg(QChar(f.type)));
    }
    f.offset = offset;
    offset += f.length;
    h.fields.push_back(f);
  }
  if (offset > 65535) return fail(QStringLiteral("Die Sätze der Tabelle sind zu lang."));
  h.version = h.hasMemoFields() ? 0xF5 : 0x03;
  h.lastUpdate = QDate::currentDate();
  h.recordLength = quint16(offset);
  h.headerLength = quint16(kDbfFixedHeader + 32 * h.fields.size() + 1);
  h.tableFlags = structuralIndex ? 0x01 : 0x00;
  h.codePage = 0x03;
  return h;
}

QByteArray buildDbfCountBytes(const DbfHeader& h) {
  QByteArray out(7, '\0');
  const QDate d = h.lastUpdate.isValid() ? h.lastUpdate : QDate::currentDate();
  out[0] = char(d.year() % 100);
  out[1] = char(d.month());
  out[2] = char(d.day());
  put32(out.data() + 3, h.recordCount);
  return out;
}

QByteArray buildDbfHeader(const DbfHeader& h) {
  QByteArray out(h.headerLength, '\0');
  char* p = out.data();
  p[0] = char(h.version);
  const QByteArray counts = buildDbfCountBytes(h);
  std::memcpy(p + 1, counts.constData(), 7);
  put16(p + 8, h.headerLength);
  put16(p + 10, h.recordLength);
  p[28] = char(h.tableFlags);
  p[29] = char(h.codePage);
  int pos = kDbfFixedHeader;
  for (const auto& f : h.fields) {
    char* d = p + pos;
    const QByteArray name = f.name.toLatin1().left(10);
    std::memcpy(d, name.constData(), size_t(name.size()));
    d[11] = f.type;
    put32(d + 12, quint32(f.offset));
    if (f.type == 'C' && f.length > 255) {
      d[16] = char(f.length & 0xFF);
      d[17] = char(f.length >> 8);
    } else {
      d[16] = char(f.length);
      d[17] = char(f.decimals);
    }
    pos += 32;
  }
  if (pos < out.size()) p[pos] = 0x0D;
  return out;
}

QByteArray fieldBytes(const QByteArray& record, const DbfField& f) { return record.mid(f.offset, f.length); }

QString readCharField(const QByteArray& record, const DbfField& f) {
  return fromAnsi(QByteArrayView(record.constData() + f.offset, f.length));
}

double readNumberField(const QByteArray& record, const DbfField& f) {
  if (f.type == 'I') return double(qint32(le32(record.constData() + f.offset)));
  const char* b = record.constData() + f.offset;
  const char* e = b + f.length;
  while (b < e && (*b == ' ' || *b == '\0')) ++b;
  while (e > b && (e[-1] == ' ' || e[-1] == '\0')) --e;
  if (b == e) return 0.0;
  {
    // The common case at once: a sign, up to 15 digits and one decimal
    // point. Digits and scale are exact doubles, so the quotient is the
    // correctly rounded value from_chars would give.
    const char* q = b;
    const bool negative = *q == '-';
    if (*q == '-' || *q == '+') ++q;
    std::int64_t digits = 0;
    int count = 0, scale = -1;
    for (; q < e; ++q) {
      if (*q >= '0' && *q <= '9') {
        digits = digits * 10 + (*q - '0');
        ++count;
        if (scale >= 0) ++scale;
      } else if ((*q == '.' || *q == ',') && scale < 0) {
        scale = 0;
      } else {
        break;
      }
    }
    if (q == e && count > 0 && count <= 15) {
      static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      const double v = scale > 0 ? double(digits) / kPowers[scale] : double(digits);
      return negative ? -v : v;
    }
  }
  // Accept a decimal comma some writers leave behind.
  char buf[32];
  int n = 0;
  for (const char* q = b; q < e && n < 31; ++q) buf[n++] = (*q == ',') ? '.' : *q;
  buf[n] = 0;
  double v = 0;
  const char* start = buf[0] == '+' ? buf + 1 : buf;
  auto [ptr, ec] = std::from_chars(start, buf + n, v);
  if (ec != std::errc() || ptr != buf + n || !std::isfinite(v)) return 0.0;
  return v;
}

QDate readDateField(const QByteArray& record, const DbfField& f) {
  const char* p = record.constData() + f.offset;
  int y = 0, m = 0, d = 0;
  for (int i = 0; i < 8; ++i) {
    if (p[i] < '0' || p[i] > '9') return QDate();
    const int digit = p[i] - '0';
    if (i < 4) y = y * 10 + digit;
    else if (i < 6) m = m * 10 + digit;
    else d = d * 10 + digit;
  }
  return QDate(y, m, d);
}

bool readLogicalField(const QByteArray& record, const DbfField& f) {
  const char c = record.at(f.offset);
  return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

quint32 readMemoBlock(const QByteArray& record, const DbfField& f) {
  const char* p = record.constData() + f.offset;
  if (f.binaryMemo) return le32(p);
  quint64 v = 0;
  bool any = false;
  for (int i = 0; i < f.length; ++i) {
    if (p[i] == ' ' || p[i] == '\0') {
      if (any) break;
      continue;
    }
    if (p[i] < '0' || p[i] > '9') return 0;
    v = v * 10 + quint64(p[i] - '0');
    any = true;
    if (v > 0xFFFFFFFFULL) return 0;
  }
  return quint32(v);
}

namespace {

// Writes `value` right-aligned into the `length` bytes at `out`; false (and
// nothing written) when it does not fit or is no number.
bool formatNumberTo(char* out, double value, int length, int decimals) {
  if (!std::isfinite(value) || length <= 0 || decimals < 0) return false;
  // A number with at most `decimals` places (whole numbers, prices) is an
  // exact whole number once scaled: no rounding to do. (Below 10^15 two
  // texts with `decimals` places never read back as the same double, so
  // the scaled number is the text the user sees.)
  static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (decimals <= 15) {
    // A computed value stands for the decimal it was worked out from: three
    // bottles at 94.105 are 282.31499999999994 in binary, which is still
    // half a cent and goes up, as the same value typed in does.
    // (A value that has no more places is left as it is: rounding would
    // not change it.)
    const double scale = kPow10[decimals];
    double scaled = std::nearbyint(value * scale);
    if (!(scaled / scale == value)) {
      value = rt::Round(value, decimals);
      scaled = std::nearbyint(value * scale);
    }
    if (std::fabs(scaled) < 1e15 && scaled / scale == value) {
      char digits[24];
      const auto whole = static_cast<long long>(std::fabs(scaled));
      const int n = int(std::to_chars(digits, digits + sizeof digits, whole).ptr - digits);
      const int intDigits = std::max(1, n - decimals);
      const bool negative = whole != 0 && value < 0;
      const int size = int(negative) + intDigits + (decimals > 0 ? 1 + decimals : 0);
      if (size > length) return false;
      char* p = out + (length - size);
      std::memset(out, ' ', std::size_t(length - size));
      if (negative) *p++ = '-';
      // The digits, zero-padded on the left to intDigits + decimals places,
      // with the point before the last `decimals` of them.
      const int pad = intDigits + decimals - n;
      for (int k = 0; k < intDigits + decimals; ++k) {
        if (k == intDigits) *p++ = '.';
        *p++ = k < pad ? '0' : digits[k - pad];
      }
      return true;
    }
  }
  // The shortest decimal text that reads back as `value`: rounding works on
  // the digits the user sees, so 2.675 rounds to 2.68, not to 2.67.
  char buf[400];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed);
  if (res.ec != std::errc()) return false;
  const char* dot = std::find(buf, res.ptr, '.');
  const int intLen = int(dot - buf);
  const int fracLen = dot == res.ptr ? 0 : int(res.ptr - dot - 1);
  // All digits, the integer part with `decimals` digits of the fraction,
  // behind one spare place for a carry.
  std::string all(std::size_t(1 + intLen + decimals), '0');
  std::memcpy(all.data() + 1, buf, std::size_t(intLen));
  std::memcpy(all.data() + 1 + intLen, dot + 1, std::size_t(std::min(fracLen, decimals)));
  if (fracLen > decimals && dot[1 + decimals] >= '5') {
    int i = int(all.size()) - 1;
    while (all[std::size_t(i)] == '9') all[std::size_t(i--)] = '0';
    ++all[std::size_t(i)];
  }
  const bool zero = all.find_first_not_of('0') == std::string::npos;
  const int intDigits = int(all.size()) - decimals;
  int first = 0;  // leading zeros of the integer part go, one digit stays
  while (first < intDigits - 1 && all[std::size_t(first)] == '0') ++first;
  std::string text;
  text.reserve(all.size() + 2);
  if (value < 0 && !zero) text += '-';
  text.append(all, std::size_t(first), std::size_t(intDigits - first));
  if (decimals > 0) {
    text += '.';
    text.append(all, std::size_t(intDigits), std::size_t(decimals));
  }
  if (int(text.size()) > length) return false;
  std::memset(out, ' ', std::size_t(length - int(text.size())));
  std::memcpy(out + (length - int(text.size())), text.data(), text.size());
  return true;
}

}  // namespace

std::optional<QByteArray> formatNumber(double value, int length, int decimals) {
  if (length <= 0) return std::nullopt;
  QByteArray out(length, ' ');
  if (!formatNumberTo(out.data(), value, length, decimals)) return std::nullopt;
  return out;
}

void writeCharField(QByteArray& record, const DbfField& f, const QByteArray& ansi) {
  char* p = record.data() + f.offset;
  const int n = std::min<int>(int(ansi.size()), f.length);
  std::memcpy(p, ansi.constData(), size_t(n));
  std::memset(p + n, ' ', size_t(f.length - n));
}

bool writeNumberField(QByteArray& record, const DbfField& f, double value) {
  if (f.type == 'I') {
    if (!(value >= -2147483648.0 && value <= 2147483647.0)) return false;
    put32(record.data() + f.offset, quint32(qint32(std::llround(value))));
    return true;
  }
  return formatNumberTo(record.data() + f.offset, value, f.length, f.decimals);
}

void writeDateField(QByteArray& record, const DbfField& f, const QDate& date) {
  char* p = record.data() + f.offset;
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
    std::memset(p, ' ', 8);
    return;
  }
  // YYYYMMDD, digit by digit (a date format would be parsed on every call).
  const int digits[3][2] = {{date.year(), 4}, {date.month(), 2}, {date.day(), 2}};
  for (const auto& [value, width] : digits) {
    int v = value;
    for (int i = width - 1; i >= 0; --i, v /= 10) p[i] = char('0' + v % 10);
    p += width;
  }
}

void writeLogicalField(QByteArray& record, const DbfField& f, bool value) { record[f.offset] = value ? 'T' : 'F'; }

void writeMemoBlock(QByteArray& record, const DbfField& f, quint32 block) {
  char* p = record.data() + f.offset;
  if (f.binaryMemo) {
    put32(p, block);
    return;
  }
  if (block == 0) {
    std::memset(p, ' ', size_t(f.length));
    return;
  }
  const QByteArray t = QByteArray::number(block).rightJustified(f.length, ' ');
  std::memcpy(p, t.constData(), size_t(f.length));
}

QByteArray blankRecord(const DbfHeader& h) {
  QByteArray r(h.recordLength, ' ');
  for (const auto& f : h.fields)
    if (f.binaryMemo || f.type == 'I' || f.type == '0') std::memset(r.data() + f.offset, 0, size_t(f.length));
  return r;
}

}  // namespace rt::dbf
