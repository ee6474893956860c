#include "runtime/core/textorder.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"

#include <algorithm>

namespace rt {
namespace {

// The weight of a code unit: its Windows-1252 byte, else after all bytes.
int weight(char16_t c) {
  const int b = unicodeToAnsi(c);
  return b >= 0 ? b : 256 + int(c);
}

}  // namespace

int compareTextOrder(QStringView a, QStringView b, bool ignoreCase) {
  QString ua, ub;
  if (ignoreCase) {
    ua = Upper(a);
    ub = Upper(b);
    a = ua;
    b = ub;
  }
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int x = weight(a[i].unicode()), y = weight(b[i].unicode());
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QByteArray textOrderKey(QStringView text, bool ignoreCase) {
  // Weights run up to 256 + 0xFFFF: three bytes each. (Upper-cased a
  // character at a time, as Upper() does.)
  QByteArray key(text.size() * 3, Qt::Uninitialized);
  char* out = key.data();
  for (const QChar c : text) {
    const int w = weight((ignoreCase ? upperChar(c) : c).unicode());
    *out++ = char(w >> 16);
    *out++ = char((w >> 8) & 0xFF);
    *out++ = char(w & 0xFF);
  }
  return key;
}

}  // namespace rt
