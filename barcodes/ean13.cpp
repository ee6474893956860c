#include "barcodes/ean13.h"

namespace {

int digitAt(const QString& code, int position) {  // position from 1
  if (position < 1 || position > code.size()) return 0;
  const QChar c = code.at(position - 1);
  return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0;
}

int digitOf(QChar c) { return (c >= u'0' && c <= u'9') ? c.unicode() - u'0' : 0; }

// Left-half encodings of positions 3 to 7 by first digit (GS1): 'A' odd, 'B' even parity.
constexpr const char* kParity[10] = {"AAAAA", "ABABB", "ABBAB", "ABBBA", "BAABB",
                                     "BBAAB", "BBBAA", "BABAB", "BABBA", "BBABA"};

}  // namespace

QString ean13Normalise(const QString& text) {
  const qsizetype n = text.size();
  if (n >= 14) return QString();
  QString code = text;
  while (!code.isEmpty() && code.back() == u' ') code.chop(1);
  code.replace(u' ', u'0');
  if (n == 7)
    code = code.rightJustified(13, u'0');
  else if (n < 12)
    code = code.rightJustified(12, u'0');
  return code;
}

int ean13CheckDigit(const QString& code) {
  int sum = 0;
  for (int p = 2; p <= 12; p += 2) sum += digitAt(code, p);
  sum *= 3;
  for (int p = 1; p <= 11; p += 2) sum += digitAt(code, p);
  return (10 - sum % 10) % 10;
}

QString ean13WithCheckDigit(const QString& code) {
  const int check = ean13CheckDigit(code);
  const QChar checkChar(u'0' + check);
  if (code.size() == 12) return code + checkChar;
  if (digitAt(code, 13) != check) return code.left(12) + checkChar;
  return code;
}

QString ean13PrintChar(int firstDigit, int position, QChar c) {
  if (position < 1 || position > 13) return QString();
  char set;
  if (position == 1)
    set = 'F';
  else if (position == 2)
    set = 'S';
  else if (position <= 7)
    set = kParity[(firstDigit >= 0 && firstDigit <= 9) ? firstDigit : 0][position - 3];
  else if (position <= 12)
    set = 'C';
  else
    set = 'K';
  int base = 0;
  switch (set) {
    case 'A': base = '0'; break;
    case 'B': base = '@'; break;
    case 'C': base = 'P'; break;
    case 'F': base = '!'; break;
    case 'S': base = '`'; break;
    default: base = 'p'; break;
  }
  return QString(QChar(base + digitOf(c)));
}

QString ean13PrintCode(const QString& code) {
  const QString full = code.size() < 13 ? ean13WithCheckDigit(code) : code;
  const int first = digitAt(full, 1);
  QString out;
  for (int p = 1; p <= 13; ++p) {
    out += ean13PrintChar(first, p, p <= full.size() ? full.at(p - 1) : QChar(u'0'));
    if (p == 7) out += u'|';
  }
  return out;
}

const QString& EAN13::BARCODE(const QString& code) {
  code_ = ean13Normalise(code);
  printCode_.clear();
  return code_;
}

int EAN13::CHECKSUM() {
  const int check = ean13CheckDigit(code_);
  code_ = ean13WithCheckDigit(code_);
  return check;
}

QString EAN13::GETPRINTCODE() {
  if (code_.size() < 13) CHECKSUM();
  printCode_ = ean13PrintCode(code_);
  return printCode_;
}
