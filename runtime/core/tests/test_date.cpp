#include "runtime/core/date.h"

#include <gtest/gtest.h>

using rt::Date;

TEST(Date, CToDCases) {
  struct Case {
    const char* text;
    int y, m, d;  // 0,0,0 = empty date
  } cases[] = {
      {"24.12.2024", 2024, 12, 24}, {"01.01.30", 1930, 1, 1}, {"01.01.29", 2029, 1, 1},
      {"1.2.99", 1999, 2, 1},       {"29.02.2024", 2024, 2, 29}, {"31.02.2024", 0, 0, 0},
      {"29.02.2023", 0, 0, 0},      {"", 0, 0, 0},             {"  .  .    ", 0, 0, 0},
      {"32.01.2020", 0, 0, 0},      {"ab.cd.efgh", 0, 0, 0},   {" 05.06.2007 ", 2007, 6, 5},
      {"05/06/07", 2007, 6, 5},     {"5.6", 0, 0, 0},          {"00.01.2020", 0, 0, 0},
  };
  for (const auto& c : cases) {
    Date d = rt::CToD(QString::fromUtf8(c.text));
    if (c.y == 0) {
      EXPECT_TRUE(d.isEmpty()) << c.text;
    } else {
      EXPECT_EQ(d.year(), c.y) << c.text;
      EXPECT_EQ(d.month(), c.m) << c.text;
      EXPECT_EQ(d.day(), c.d) << c.text;
    }
  }
}

TEST(Date, TextFormsRoundTrip) {
  Date d = Date::fromYmd(2007, 6, 5);
  EXPECT_EQ(rt::DToC(d), "05.06.2007");
  EXPECT_EQ(rt::DToS(d), "20070605");
  EXPECT_EQ(rt::SToD(u"20070605"), d);
  EXPECT_EQ(rt::DToC(Date()), "  .  .    ");
  EXPECT_EQ(rt::DToS(Date()), "        ");
  EXPECT_TRUE(rt::SToD(u"        ").isEmpty());
  EXPECT_TRUE(rt::SToD(u"20070231").isEmpty());
  EXPECT_EQ(rt::Year(d), 2007);
  EXPECT_EQ(rt::Month(d), 6);
  EXPECT_EQ(rt::Day(d), 5);
  EXPECT_EQ(rt::DoW(Date::fromYmd(2024, 12, 22)), 1);  // a Sunday
  EXPECT_EQ(rt::Year(Date()), 0);
}

TEST(Date, ArithmeticAndOrder) {
  Date a = Date::fromYmd(2024, 2, 28);
  EXPECT_EQ(a.addDays(1), Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(a.addDays(2) - a, 2);
  EXPECT_TRUE(Date() < a);
  EXPECT_TRUE(Date().addDays(5).isEmpty());
}

TEST(Date, ClockSeam) {
  rt::ScopedTestClock clock(QDateTime(QDate(2026, 3, 4), QTime(13, 5, 7, 250)));
  EXPECT_EQ(rt::today(), Date::fromYmd(2026, 3, 4));
  EXPECT_EQ(rt::timeOfDay(), "13:05:07");
  EXPECT_DOUBLE_EQ(rt::secondsSinceMidnight(), 13 * 3600 + 5 * 60 + 7.25);
  clock.advanceMs(1000);
  EXPECT_EQ(rt::timeOfDay(), "13:05:08");
}
