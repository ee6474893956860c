#include "charts/axischart.h"

#include "runtime/core/strings.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

int digitsOf(long long n) {
  int d = 1;
  while (n >= 10) {
    n /= 10;
    ++d;
  }
  return d;
}

long long power10(int exponent) {
  long long p = 1;
  while (exponent-- > 0) p *= 10;
  return p;
}

// A multiple of `unit` by rounding x / unit, halves away from zero.
long long roundedMultiple(double x, long long unit) { return std::llround(x / double(unit)) * unit; }

long long upperBound(long long max) {
  switch (digitsOf(max)) {
    case 1: return max > 8 ? 12 : max > 6 ? 8 : max > 4 ? 6 : max > 2 ? 4 : 2;
    case 2: return max > 80 ? 120 : max > 60 ? 80 : max > 40 ? 60 : max > 20 ? 40 : 20;
    case 3:
      return max > 800 ? 1000 : max > 600 ? 800 : max > 400 ? 600 : max > 300 ? 400 : max > 200 ? 300 : max > 150 ? 200
                                                                                                           : 160;
    default: {
      const long long unit = power10(digitsOf(max) - 2);
      return roundedMultiple(double(max) + double(unit / 2), unit);
    }
  }
}

long long lowerBound(long long min, bool negative) {
  const int digits = digitsOf(min);
  if (digits == 1) return negative ? 10 : 0;
  if (digits == 2) return negative ? 100 : 0;
  const long long unit = power10(digits - 1);
  return negative ? roundedMultiple(double(min) + double(unit / 2), unit)
                  : roundedMultiple(double(min) - double(unit / 2) - 1, unit);
}

}  // namespace

Scale scaleOf(const ChartValues& values, bool xyChart) {
  // What is stored into the stack and the largest value is made whole
  // upward, into the smallest value downward, so the scale covers them.
  long long max = -10'000'000, min = INT_MAX;
  bool any = false;
  for (const auto& entry : values) {
    long long s = 0;
    for (double v : entry) {
      any = true;
      if (xyChart) {
        if (double(s) < v) s = (long long)std::ceil(v);
      } else {
        s = (long long)std::ceil(double(s) + v);
      }
      if (v < double(min)) min = (long long)std::floor(v);
    }
    if (max < s) max = s;
  }
  if (!any) max = min = 0;
  const bool upperNegative = max < 0, lowerNegative = min < 0;
  max = std::llabs(max);
  min = std::llabs(min);
  // A negative largest value: the scale ends at 0, above every value.
  const long long upper = upperNegative ? 0 : upperBound(max);
  const long long lower = lowerBound(min, lowerNegative) * (lowerNegative ? -1 : 1);
  return Scale{int(std::clamp<long long>(lower, INT_MIN, INT_MAX)), int(std::clamp<long long>(upper, INT_MIN, INT_MAX))};
}

QStringList scaleTexts(const Scale& scale) {
  // A quarter of a whole range is whole or ends in .25, .5 or .75: each
  // tick shows its amount exactly, with a decimal comma, and no zeros after
  // its last digit ("0", "0,5", "1", "1,5", "2").
  const qint64 range = qint64(scale.upper) - scale.lower;
  const int decimals = range % 4 == 0 ? 0 : range % 2 == 0 ? 1 : 2;
  QStringList out;
  for (int k = 0; k <= 4; ++k) {
    QString text = QString::number(double(scale.lower) + double(range) * k / 4, 'f', decimals);
    if (decimals > 0) {
      while (text.endsWith(u'0')) text.chop(1);
      if (text.endsWith(u'.')) text.chop(1);
    }
    out << text.replace(u'.', u',').rightJustified(10);
  }
  return out;
}

int valueHeight(double value, const Scale& scale, int axisLength) {
  if (scale.upper == scale.lower) return 0;
  return roundHalfAway((value - scale.lower) * axisLength / (double(scale.upper) - scale.lower));
}

// --- KOORDINATENGRAFIK --------------------------------------------------------------

KOORDINATENGRAFIK::KOORDINATENGRAFIK(rt::SHELLWINDOW* owner, std::shared_ptr<rt::PRINTINGDEVICE> device)
    : WGRAFIK(owner, std::move(device)) {}

KOORDINATENGRAFIK::~KOORDINATENGRAFIK() = default;

void KOORDINATENGRAFIK::setWERTE(ChartValues values) {
  WGRAFIK::setWERTE(std::move(values));
  if (!ended()) KOORDINATENEINTEILEN();
}

bool KOORDINATENGRAFIK::moreSeriesThanColours(const ChartValues& values) const {
  for (const auto& entry : values)
    if (int(entry.size()) > ANZAHLFARBEN()) return true;
  return false;
}

void KOORDINATENGRAFIK::setSeriesValues(ChartValues values) {
  if (ended()) return;
  if (moreSeriesThanColours(values)) {
    refuse(QStringLiteral("Darstellung nicht möglich, zuviele Werte in der Palette"));
    return;
  }
  KOORDINATENGRAFIK::setWERTE(std::move(values));
}

void KOORDINATENGRAFIK::KOORDINATENEINTEILEN() {
  scale_ = SKALADEFINITION();
  koord_ = std::make_unique<KOORDINATENSYSTEM>(*this, QStringLiteral(" "), QStringLiteral(" "), QStringList(),
                                               scaleTexts(scale_));
}

KOORDINATENSYSTEM& KOORDINATENGRAFIK::koordinatenSystem() {
  if (!koord_) koord_ = std::make_unique<KOORDINATENSYSTEM>(*this);
  return *koord_;
}

int KOORDINATENGRAFIK::heightOf(double value) const {
  const ACHSE* y = koord_ ? koord_->YACHSE() : nullptr;
  return y ? valueHeight(value, scale_, y->end().y - y->start().y) : 0;
}

void KOORDINATENGRAFIK::EXPOSE() {
  if (koord_) koord_->DRAW([this](const rt::DRAWOBJECT& o) { DRAW(o); });
  WGRAFIK::EXPOSE();
}

void KOORDINATENGRAFIK::RESIZE() {
  WGRAFIK::RESIZE();
  if (koord_ && LSHOW()) koord_->ACHSENERZEUGEN();
}

void KOORDINATENGRAFIK::PRINTELEMENTS() {
  WGRAFIK::PRINTELEMENTS();
  if (!koord_) return;
  if (!koord_->XACHSE()) koord_->ACHSENERZEUGEN();
  koord_->PRINTELEMENTS(*this);
}
