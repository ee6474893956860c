#include "runtime/core/date.h"

#include <QTime>

#include <cmath>
#include <utility>

namespace rt {

Date Date::fromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999) return {};
  QDate q(year, month, day);
  return fromQDate(q);
}

Date Date::fromJulian(qint64 julianDay) {
  Date d;
  QDate q = QDate::fromJulianDay(julianDay);
  if (julianDay > 0 && q.isValid() && q.year() >= 1 && q.year() <= 9999) d.jd_ = julianDay;
  return d;
}

Date Date::fromQDate(const QDate& q) {
  if (!q.isValid() || q.year() < 1 || q.year() > 9999) return {};
  Date d;
  d.jd_ = q.toJulianDay();
  return d;
}

QDate Date::toQDate() const { return isEmpty() ? QDate() : QDate::fromJulianDay(jd_); }
int Date::year() const { return isEmpty() ? 0 : toQDate().year(); }
int Date::month() const { return isEmpty() ? 0 : toQDate().month(); }
int Date::day() const { return isEmpty() ? 0 : toQDate().day(); }
int Date::dayOfWeek() const { return isEmpty() ? 0 : toQDate().dayOfWeek() % 7 + 1; }

Date Date::addDays(qint64 days) const { return isEmpty() ? Date() : fromJulian(jd_ + days); }

QString DToC(Date d) {
  if (d.isEmpty()) return QStringLiteral("  .  .    ");
  const int day = d.day(), month = d.month(), year = d.year();
  if (day >= 0 && day <= 99 && month >= 0 && month <= 99 && year >= 0 && year <= 9999) {
    // (Every date of a list goes through here: written in place.)
    QString text(10, Qt::Uninitialized);
    char16_t* c = reinterpret_cast<char16_t*>(text.data());
    const auto digit = [](int n) { return char16_t(u'0' + n); };
    c[0] = digit(day / 10);
    c[1] = digit(day % 10);
    c[2] = u'.';
    c[3] = digit(month / 10);
    c[4] = digit(month % 10);
    c[5] = u'.';
    c[6] = digit(year / 1000);
    c[7] = digit(year / 100 % 10);
    c[8] = digit(year / 10 % 10);
    c[9] = digit(year % 10);
    return text;
  }
  return QStringLiteral("%1.%2.%3")
      .arg(d.day(), 2, 10, QChar('0'))
      .arg(d.month(), 2, 10, QChar('0'))
      .arg(d.year(), 4, 10, QChar('0'));
}

Date CToD(QStringView text) {
  QStringView t = text.trimmed();
  int parts[3] = {0, 0, 0};
  int digits[3] = {0, 0, 0};
  int part = 0;
  for (QChar c : t) {
    if (c.isDigit() && c.unicode() < 128) {
      if (digits[part] >= 4) return {};
      parts[part] = parts[part] * 10 + (c.unicode() - '0');
      ++digits[part];
    } else if (c == u'.' || c == u'/' || c == u'-') {
      if (digits[part] == 0 || part == 2) return {};
      ++part;
    } else {
      return {};
    }
  }
  if (part != 2 || digits[2] == 0 || digits[0] > 2 || digits[1] > 2) return {};
  int year = parts[2];
  if (digits[2] <= 2) year += year >= 30 ? 1900 : 2000;
  return Date::fromYmd(year, parts[1], parts[0]);
}

QString DToS(Date d) {
  if (d.isEmpty()) return QString(8, QChar(' '));
  return QStringLiteral("%1%2%3")
      .arg(d.year(), 4, 10, QChar('0'))
      .arg(d.month(), 2, 10, QChar('0'))
      .arg(d.day(), 2, 10, QChar('0'));
}

Date SToD(QStringView text) {
  if (text.size() != 8) return {};
  for (QChar c : text)
    if (c.unicode() < '0' || c.unicode() > '9') return {};
  return Date::fromYmd(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
}

namespace {
ClockFunction& clockSlot() {
  static ClockFunction clock;
  return clock;
}
}  // namespace

void setClockForTests(ClockFunction clock) { clockSlot() = std::move(clock); }

QDateTime now() {
  const ClockFunction& c = clockSlot();
  return c ? c() : QDateTime::currentDateTime();
}

Date today() { return Date::fromQDate(now().date()); }

double secondsSinceMidnight() {
  QTime t = now().time();
  // Hundredths, as the runtime's clock gives them.
  return std::floor(t.msecsSinceStartOfDay() / 10.0) / 100.0;
}

QString timeOfDay() { return now().time().toString(QStringLiteral("HH:mm:ss")); }

ScopedTestClock::ScopedTestClock(QDateTime start) : now_(std::move(start)) {
  setClockForTests([this] { return now_; });
}

ScopedTestClock::~ScopedTestClock() { setClockForTests({}); }

}  // namespace rt
