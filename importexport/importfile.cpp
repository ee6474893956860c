#include "importexport/importfile.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <QFileInfo>

#include <charconv>
#include <cmath>
#include <limits>

namespace {

constexpr qint64 kBlockSize = 64 * 1024;

// What a decoded character becomes in a line: TAB, CR and LF stay (they
// split the line), other control characters become blanks, a character
// Windows-1252 cannot hold becomes "?".
void appendSanitized(QString& out, QStringView text) {
  // (Written in place: a character never becomes more than one.)
  const qsizetype start = out.size();
  out.resize(start + text.size());
  char16_t* to = reinterpret_cast<char16_t*>(out.data()) + start;
  char16_t* const begin = to;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    if (c == u'\t' || c == u'\r' || c == u'\n') {
      *to++ = c;
    } else if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
      *to++ = u' ';
    } else if (QChar::isHighSurrogate(c)) {
      // One character outside the code page, however it is encoded.
      if (i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) ++i;
      *to++ = u'?';
    } else if (c >= 0x80 && rt::unicodeToAnsi(c) < 0) {
      *to++ = u'?';
    } else {
      *to++ = c;
    }
  }
  out.resize(start + (to - begin));
}

// The number a text starts with, as written: an optional sign, then digits
// and the marks "." and ","; empty when no digit comes.
QStringView leadingNumber(QStringView text) {
  qsizetype end = 0;
  if (end < text.size() && (text[end] == u'-' || text[end] == u'+')) ++end;
  bool digit = false;
  while (end < text.size()) {
    const QChar c = text[end];
    if (c >= u'0' && c <= u'9') digit = true;
    else if (c != u'.' && c != u',') break;
    ++end;
  }
  while (end > 0 && (text[end - 1] == u'.' || text[end - 1] == u',')) --end;
  return digit ? text.left(end) : QStringView();
}

// The shape nearly every column has, digits with at most one mark between
// them ("2001", "12,50"), read straight from the digits: the same correctly
// rounded value the general reading gives, without its text copies.
std::optional<double> plainNumber(QStringView number) {
  char digits[40];
  if (number.size() >= qsizetype(sizeof digits)) return std::nullopt;
  int n = 0;
  bool mark = false;
  for (const QChar c : number) {
    if (c >= u'0' && c <= u'9') {
      digits[n++] = char(c.unicode());
    } else if ((c == u'.' || c == u',') && !mark && n > 0) {
      mark = true;
      digits[n++] = '.';
    } else {
      return std::nullopt;
    }
  }
  double v = 0.0;
  const auto [end, error] = std::from_chars(digits, digits + n, v);
  if (error != std::errc() || end != digits + n) return std::nullopt;
  return v;
}

// The value of the number a text starts with: "." or "," as decimal mark,
// with both the last one is the mark. 0 without a number.
double leadingValue(QStringView text) {
  const QStringView number = leadingNumber(text);
  if (number.isEmpty()) return 0.0;
  if (const std::optional<double> v = plainNumber(number)) return *v;
  if (const std::optional<double> v = rt::ReadNumber(number)) return *v;
  // Marks that group no digits ("1,2,3", "1.23.4"): the number up to the
  // second mark.
  qsizetype marks = 0, end = 0;
  for (; end < number.size(); ++end)
    if ((number[end] == u'.' || number[end] == u',') && ++marks == 2) break;
  QString cut = number.left(end).toString();
  cut.replace(u',', u'.');
  return rt::Val(cut);
}

}  // namespace

// --- The file ------------------------------------------------------------------

bool ImportTextFile::open(const QString& path) {
  close();
  // A FIFO or a device would block the program at the first read, a
  // directory has no lines: only a regular file is opened.
  const QFileInfo info(path);
  if (path.isEmpty() || !info.isFile()) return false;
  file_.setFileName(path);
  if (!file_.open(QIODevice::ReadOnly)) return false;
  return true;
}

void ImportTextFile::close() {
  if (file_.isOpen()) file_.close();
  encoding_ = Encoding::Ansi;
  decoder_.reset();
  started_ = skipLf_ = atEnd_ = false;
  pending_.clear();
  at_ = 0;
}

bool ImportTextFile::fill() {
  if (atEnd_ || !file_.isOpen()) return false;
  QByteArray bytes = file_.read(kBlockSize);
  if (bytes.isEmpty()) {
    atEnd_ = true;
    return false;
  }
  if (!started_) {
    started_ = true;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
      encoding_ = Encoding::Utf8;
      bytes.remove(0, 3);
      decoder_ = std::make_unique<QStringDecoder>(QStringConverter::Utf8, QStringConverter::Flag::Default);
    } else if (bytes.startsWith("\xFF\xFE")) {
      encoding_ = Encoding::Utf16Le;
      bytes.remove(0, 2);
      decoder_ = std::make_unique<QStringDecoder>(QStringConverter::Utf16LE, QStringConverter::Flag::Default);
    } else if (bytes.startsWith("\xFE\xFF")) {
      encoding_ = Encoding::Utf16Be;
      bytes.remove(0, 2);
      decoder_ = std::make_unique<QStringDecoder>(QStringConverter::Utf16BE, QStringConverter::Flag::Default);
    }
  }
  const QString decoded = decoder_ ? decoder_->decode(bytes) : rt::fromAnsi(bytes);
  pending_.clear();
  at_ = 0;
  appendSanitized(pending_, decoded);
  return true;
}

std::optional<QString> ImportTextFile::readLine() {
  QString line;
  bool any = false;
  for (;;) {
    if (at_ >= pending_.size()) {
      if (!fill()) break;
      continue;
    }
    if (skipLf_) {
      skipLf_ = false;
      if (pending_[at_] == u'\n') {
        ++at_;
        continue;
      }
    }
    qsizetype end = at_;
    while (end < pending_.size() && pending_[end] != u'\r' && pending_[end] != u'\n') ++end;
    if (end > at_) {
      any = true;
      const qsizetype room = kLineLimit - line.size();
      if (room > 0) line += QStringView(pending_).mid(at_, std::min(room, end - at_));
    }
    at_ = end;
    if (end < pending_.size()) {
      skipLf_ = pending_[end] == u'\r';
      ++at_;
      return line;
    }
  }
  if (any) return line;
  return std::nullopt;
}

// --- Reading columns -----------------------------------------------------------

std::optional<quint32> importWholeNumber(QStringView text) {
  const double v = leadingValue(text);
  if (!std::isfinite(v) || v < 0.0) return std::nullopt;
  const double whole = std::trunc(v);
  if (whole > double(std::numeric_limits<quint32>::max())) return std::nullopt;
  return quint32(whole);
}

double importDecimalNumber(QStringView text) { return leadingValue(text); }

rt::Date importDate(QStringView text) { return rt::CToD(text); }

bool isImportHeader(QStringView line) { return rt::Upper(line.left(9)) == u"WEIN-NAME"; }

// --- The record ------------------------------------------------------------------

WEINIMPREC& WEINIMPREC::CLEAR() {
  const bool weinNeu = LWEINNEU, jahrNeu = LJAHRNEU, lagerNeu = LLAGERNEU;
  const quint32 recno = DWLAGERRECNO;
  *this = WEINIMPREC();
  LWEINNEU = weinNeu;
  LJAHRNEU = jahrNeu;
  LLAGERNEU = lagerNeu;
  DWLAGERRECNO = recno;
  return *this;
}

WEINIMPREC& WEINIMPREC::MOVETOSTRUCT(QStringView line) {
  CLEAR();
  auto text = [](QStringView column, int width) { return rt::AllTrim(rt::AllTrim(column).left(width)); };
  auto whole = [this](QStringView column, int number, quint32& target) {
    const QString trimmed = rt::AllTrim(column);
    const std::optional<quint32> v = importWholeNumber(trimmed);
    if (v) target = *v;
    else if (!fault) fault = ImportLineFault{number, trimmed};
  };
  auto decimal = [this](QStringView column, int number, double& target) {
    const QString trimmed = rt::AllTrim(column);
    const double v = importDecimalNumber(trimmed);
    if (std::isfinite(v)) target = v;
    else if (!fault) fault = ImportLineFault{number, trimmed};
  };

  qsizetype start = 0;
  for (int column = 1; column <= kColumns; ++column) {
    const qsizetype tab = line.indexOf(u'\t', start);
    const QStringView part = tab >= 0 ? line.mid(start, tab - start) : line.mid(start).left(kLastColumnLimit);
    switch (column) {
      case 1: NAME = text(part, 50); break;
      case 2: TYP = text(part, 20); break;
      case 3: HERSTELLER = text(part, 30); break;
      case 4: LAND = text(part, 30); break;
      case 5: GEBIET = text(part, 30); break;
      case 6: LAGE = text(part, 30); break;
      case 7: TRAUBE1 = text(part, 30); break;
      case 8: whole(part, column, ANTEIL1); break;
      case 9: TRAUBE2 = text(part, 30); break;
      case 10: whole(part, column, ANTEIL2); break;
      case 11: AUSZEICHNUNG = text(part, 30); break;
      case 12: whole(part, column, JAHR); break;
      case 13: whole(part, column, TREIF_VON); break;
      case 14: whole(part, column, TREIF_BIS); break;
      case 15: decimal(part, column, ALK); break;
      case 16: BEWERTUNG = text(part, 5); break;
      case 17: LAGERORT = text(part, 30); break;
      case 18: VERKAEUFER = text(part, 30); break;
      case 19: FLASCHE = text(part, 30); break;
      case 20: KAUFDAT = importDate(rt::AllTrim(part)); break;
      case 21: decimal(part, column, KPREIS); break;
      case 22: decimal(part, column, APREIS); break;
      case 23: whole(part, column, MENGE); break;
    }
    if (tab < 0) break;
    start = tab + 1;
  }
  return *this;
}
