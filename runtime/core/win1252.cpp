#include "runtime/core/win1252.h"

#include <array>

namespace rt {
namespace {

// 0x80..0x9F; the rest of the code page equals Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

QChar ansiToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return QChar(kHigh[byte - 0x80]);
  return QChar(char16_t(byte));
}

int unicodeToAnsi(char16_t ch) {
  if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) return ch;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == ch) return 0x80 + i;
  return -1;
}

QString fromAnsi(QByteArrayView bytes) {
  // (Inline: tables and keys convert millions of bytes in a walk.)
  QString out(bytes.size(), Qt::Uninitialized);
  char16_t* d = reinterpret_cast<char16_t*>(out.data());
  const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    const unsigned char b = s[i];
    d[i] = (b & 0xE0) == 0x80 ? kHigh[b - 0x80] : char16_t(b);
  }
  return out;
}

QByteArray toAnsi(QStringView text, char replacement) {
  QByteArray out;
  out.resize(text.size());
  char* d = out.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t ch = text[i].unicode();
    if (ch < 0x80) {
      d[i] = static_cast<char>(ch);
      continue;
    }
    int b = unicodeToAnsi(ch);
    d[i] = b < 0 ? replacement : static_cast<char>(b);
  }
  return out;
}

bool isAnsiEncodable(QStringView text) {
  // (Every text a table stores passes here: Latin-1 is answered inline.)
  for (QChar c : text) {
    const char16_t ch = c.unicode();
    if (ch <= 0xFF && (ch < 0x80 || ch >= 0xA0)) continue;
    if (unicodeToAnsi(ch) < 0) return false;
  }
  return true;
}

}  // namespace rt
