#pragma once
// Dates of the runtime: a Julian day number, or the empty date. Texts are
// German, day.month.year with a four-digit year ("24.12.2024"). The clock goes
// through a seam so tests can fix "today" and the time of day.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <compare>
#include <functional>

namespace rt {

class Date {
 public:
  // The empty date.
  Date() = default;
  // An invalid day, month or year (outside 1..9999) gives the empty date.
  static Date fromYmd(int year, int month, int day);
  static Date fromJulian(qint64 julianDay);
  static Date fromQDate(const QDate& d);

  bool isEmpty() const { return jd_ == 0; }
  // 0 for the empty date.
  qint64 julian() const { return jd_; }
  QDate toQDate() const;  // an invalid QDate for the empty date
  // 0 for the empty date.
  int year() const;
  int month() const;
  int day() const;
  // 1 = Sunday ... 7 = Saturday, 0 for the empty date (the runtime's DoW).
  int dayOfWeek() const;

  // Adding to the empty date keeps it empty.
  Date addDays(qint64 days) const;
  // Days between two dates; 0 when either is empty.
  friend qint64 operator-(Date a, Date b) { return a.isEmpty() || b.isEmpty() ? 0 : a.jd_ - b.jd_; }

  // The empty date sorts before every other.
  friend auto operator<=>(Date a, Date b) = default;
  friend bool operator==(Date a, Date b) = default;

 private:
  qint64 jd_ = 0;
};

// "dd.mm.yyyy"; the empty date is "  .  .    ".
QString DToC(Date d);
// Reads day.month.year; the parts may be separated by ".", "/" or "-".
// A two-digit year yy means 19yy when yy >= 30, else 20yy. A text that is no
// valid date (blank, "31.02.2024", letters) gives the empty date.
Date CToD(QStringView text);
// "yyyymmdd"; the empty date is eight blanks.
QString DToS(Date d);
// Reads "yyyymmdd"; anything else gives the empty date.
Date SToD(QStringView text);
inline int Year(Date d) { return d.year(); }
inline int Month(Date d) { return d.month(); }
inline int Day(Date d) { return d.day(); }
inline int DoW(Date d) { return d.dayOfWeek(); }

// --- The clock seam -------------------------------------------------------
using ClockFunction = std::function<QDateTime()>;
// Installs a clock (tests); an empty function restores the system clock.
void setClockForTests(ClockFunction clock);

// The current local date and time from the installed clock.
QDateTime now();
Date today();
inline Date Today() { return today(); }
// Seconds since midnight with hundredths (the runtime's Seconds()).
double secondsSinceMidnight();
// The time of day as "hh:mm:ss" (the runtime's Time()).
QString timeOfDay();

// A fixed, settable clock installed for the lifetime of the object (tests).
class ScopedTestClock {
 public:
  explicit ScopedTestClock(QDateTime start);
  ~ScopedTestClock();
  ScopedTestClock(const ScopedTestClock&) = delete;
  ScopedTestClock& operator=(const ScopedTestClock&) = delete;
  void set(QDateTime t) { now_ = t; }
  void advanceMs(qint64 ms) { now_ = now_.addMSecs(ms); }
  QDateTime current() const { return now_; }

 private:
  QDateTime now_;
};

}  // namespace rt
