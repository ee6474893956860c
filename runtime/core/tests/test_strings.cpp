#include "runtime/core/strings.h"

#include "runtime/core/value.h"

#include <gtest/gtest.h>

using namespace rt;

TEST(Strings, StrZero) {
  struct {
    double x;
    int w, d;
    const char* want;
  } cases[] = {{5, 3, 0, "005"},   {12345, 5, 0, "12345"}, {123456, 5, 0, "*****"}, {-5, 3, 0, "-05"},
               {0, 4, 0, "0000"},  {3.14159, 6, 2, "003.14"}, {2.5, 2, 0, "03"},   {1, 1, 0, "1"}};
  for (const auto& c : cases) EXPECT_EQ(StrZero(c.x, c.w, c.d), c.want) << c.x;
}

TEST(Strings, Str) {
  struct {
    double x;
    int w, d;
    const char* want;
  } cases[] = {{6, -1, -1, "         6"},   {75, -1, 2, "     75.00"},  {1.5, -1, -1, "      1.50"},
               {-12, -1, -1, "       -12"}, {123, 2, 0, "**"},           {2.345, 6, 2, "  2.35"},
               {12345678901.0, -1, 0, "12345678901"}, {0, 3, 0, "  0"}, {-0.001, 5, 2, " 0.00"},
               // a width without decimals: no decimals, as in xBase
               {123.45, 4, -1, " 123"}, {3.14159, 5, -1, "    3"}, {2.5, 3, -1, "  3"}};
  for (const auto& c : cases) EXPECT_EQ(Str(c.x, c.w, c.d), c.want) << c.x;
  EXPECT_EQ(Str(Value::number(12.5, 1)), "      12.5");
}

TEST(Strings, Val) {
  struct {
    const char* s;
    double want;
    int decimals;
  } cases[] = {{"12", 12, 0},    {"  12abc", 12, 0}, {"-3.5x", -3.5, 1}, {"abc", 0, 0},
               {"", 0, 0},       {"+7", 7, 0},       {"1.250", 1.25, 3}, {".5", 0.5, 1},
               {"9 9", 9, 0},    {"-", 0, 0},        {"1,5", 1, 0},      {"  0031", 31, 0}};
  for (const auto& c : cases) {
    int dec = -1;
    EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.s), &dec), c.want) << c.s;
    EXPECT_EQ(dec, c.decimals) << c.s;
  }
}

TEST(Strings, Round) {
  EXPECT_DOUBLE_EQ(Round(2.5, 0), 3);
  EXPECT_DOUBLE_EQ(Round(-2.5, 0), -3);
  EXPECT_DOUBLE_EQ(Round(2.675, 2), 2.68);
  EXPECT_DOUBLE_EQ(Round(1.005, 2), 1.01);
  EXPECT_DOUBLE_EQ(Round(2.4999, 0), 2);
  EXPECT_DOUBLE_EQ(Round(1234.5, -1), 1230);
  // Large whole numbers stay as they are; large halves still round away.
  EXPECT_DOUBLE_EQ(Round(99999999999999.0, 0), 99999999999999.0);
  EXPECT_DOUBLE_EQ(Round(5e12, 0), 5e12);
  EXPECT_DOUBLE_EQ(Round(-7e13, 0), -7e13);
  EXPECT_DOUBLE_EQ(Round(1e12 + 0.5, 0), 1e12 + 1);
  EXPECT_EQ(StrZero(99999999999999.0, 20), QString("00000099999999999999"));
}

TEST(Strings, CaseOverWindows1252) {
  EXPECT_EQ(Upper(u"äöüß"), u"ÄÖÜß");
  EXPECT_EQ(Lower(u"ÄÖÜß"), u"äöüß");
  EXPECT_EQ(Upper(u"straße éàç œšžÿ"), u"STRAßE ÉÀÇ ŒŠŽŸ");
  EXPECT_EQ(Lower(u"ŒŠŽŸ ABC"), u"œšžÿ abc");
  EXPECT_EQ(Upper(u"1€×÷"), u"1€×÷");
}

TEST(Strings, TrimAndPieces) {
  EXPECT_EQ(AllTrim(u"  a b  "), "a b");
  EXPECT_EQ(RTrim(u"  a  "), "  a");
  EXPECT_EQ(LTrim(u"  a  "), "a  ");
  EXPECT_EQ(Left(u"Weinkeller", 4), "Wein");
  EXPECT_EQ(Right(u"Weinkeller", 6), "keller");
  EXPECT_EQ(Left(u"ab", 5), "ab");
  EXPECT_EQ(SubStr(u"Weinkeller", 5), "keller");
  EXPECT_EQ(SubStr(u"Weinkeller", 5, 3), "kel");
  EXPECT_EQ(SubStr(u"Weinkeller", -3), "ler");
  EXPECT_EQ(SubStr(u"Weinkeller", 20), "");
  EXPECT_EQ(At(u"__", u"IDH_Suche__999"), 10);
  EXPECT_EQ(At(u"x", u"abc"), 0);
  EXPECT_EQ(At(u"", u"abc"), 0);
  EXPECT_EQ(RAt(u"a", u"abca"), 4);
  EXPECT_EQ(PadR(u"ab", 4), "ab  ");
  EXPECT_EQ(PadR(u"abcdef", 4), "abcd");
  EXPECT_EQ(PadL(u"ab", 4, u'0'), "00ab");
  EXPECT_EQ(PadC(u"ab", 5), " ab  ");
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(Replicate(u"ab", 3), "ababab");
  EXPECT_EQ(Len(u"äb"), 2);
}

TEST(Strings, TransformPictures) {
  struct {
    Value v;
    const char* pic;
    const char* want;
  } cases[] = {
      {Value(1998), "9999", "1998"},
      {Value(5), "9999", "   5"},
      {Value(12345), "9999", "****"},
      {Value::number(12.5, 1), "99.9", "12.5"},
      {Value(7.25), "99.9", " 7.3"},
      {Value(0.5), "99.9", " 0.5"},
      {Value::number(75, 2), "99999.99", "   75.00"},
      {Value(1234.567), "99999.99", " 1234.57"},
      {Value(-3.5), "99999.99", "   -3.50"},
      {Value(0.75), "99.999", " 0.750"},
      {Value(5), "!!!", "  5"},
      {Value(123), "!!!", "123"},
      {Value("deu"), "!!!", "DEU"},
      {Value("äbcd"), "!!!", "ÄBC"},
      {Value("a"), "!!!", "A  "},
      {Value(5), "@B 9999", "5   "},
      {Value(5), "@B9999", "5   "},
      {Value(12.5), "@B 99.9", "12.5"},
      {Value(0), "@Z 9999", "    "},
      {Value(1234567), "9,999,999", "1,234,567"},
      {Value(1234), "9,999,999", "    1,234"},
      {Value("abc"), "@!", "ABC"},
      {Value(Date::fromYmd(2024, 1, 2)), "", "02.01.2024"},
      {Value(true), "", "T"},
      {Value(false), "Y", "N"},
      {Value(), "9999", ""},
      {Value(42), "", "        42"},
  };
  for (const auto& c : cases) EXPECT_EQ(Transform(c.v, QString::fromUtf8(c.pic)), QString::fromUtf8(c.want)) << c.pic << " " << c.v.debugString().toStdString();
}

TEST(Strings, MemoLineWrapping) {
  struct {
    const char* text;
    int len, tab;
    QStringList want;
  } cases[] = {
      {"", 10, 4, {}},
      {"kurz", 10, 4, {"kurz"}},
      {"ein langer Satz mit Worten", 10, 4, {"ein langer", "Satz mit", "Worten"}},
      {"Donaudampfschiff", 10, 4, {"Donaudampf", "schiff"}},
      {"a\r\nb\r\n\r\nc", 10, 4, {"a", "b", "", "c"}},
      {"a\nb", 10, 4, {"a", "b"}},
      {"\tx", 10, 2, {"  x"}},
      {"ab\tx", 10, 4, {"ab  x"}},
      {"abcde fghij", 5, 4, {"abcde", "fghij"}},
      {"zeile\r\n", 10, 4, {"zeile"}},
  };
  for (const auto& c : cases) {
    QString text = QString::fromUtf8(c.text);
    EXPECT_EQ(memoLines(text, c.len, c.tab), c.want) << c.text;
    EXPECT_EQ(MLCount(text, c.len, c.tab), c.want.size()) << c.text;
  }
  EXPECT_EQ(MemoLine(u"ein langer Satz mit Worten", 10, 2, 4), "Satz mit  ");
  EXPECT_EQ(MemoLine(u"ein langer Satz", 10, 5, 4), "");
  // Without word wrap the line is cut at its length.
  EXPECT_EQ(memoLines(u"ein langer Satz", 10, 4, false), QStringList({"ein langer", " Satz"}));
}

TEST(Strings, TokenCases) {
  struct {
    const char* s;
    const char* delims;
    int index;
    const char* want;
  } cases[] = {
      {"\\A\\\\B\\", "\\", 1, "A"}, {"\\A\\\\B\\", "\\", 2, "B"}, {"\\A\\\\B\\", "\\", 3, ""},
      {"\\A\\\\B\\", "\\", 0, "B"}, {"", "\\", 1, ""},            {"", "\\", 0, ""},
      {"A\\B", "\\", 2, "B"},       {"A\\B", "\\", 3, ""},         {"A,B;C", ",;", 3, "C"},
      {"HKEY_CURRENT_USER\\SOFTWARE", "\\", 1, "HKEY_CURRENT_USER"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TOKEN(QString::fromUtf8(c.s), QString::fromUtf8(c.delims), c.index), c.want)
        << c.s << " " << c.index;
}

TEST(Strings, String2ArrayCases) {
  EXPECT_EQ(STRING2ARRAY(u"A,B"), QStringList({"A", "B"}));
  EXPECT_EQ(STRING2ARRAY(u""), QStringList({""}));
  EXPECT_EQ(STRING2ARRAY(u"_WWEIN;_WLAND;", u";"), QStringList({"_WWEIN", "_WLAND", ""}));
  EXPECT_EQ(STRING2ARRAY(u"abc", u";"), QStringList({"abc"}));
  EXPECT_EQ(STRING2ARRAY(u";a;;b", u";"), QStringList({"", "a", "", "b"}));
  EXPECT_EQ(STRING2ARRAY(QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QString(QChar(0))), QStringList({"a", "b"}));
}

TEST(Strings, ReadNumberTakesDecimalCommasAndSaysWhatIsNoNumber) {
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"12,50", 12.5}, {"1.234,50", 1234.5}, {"12.50", 12.5}, {" -3 ", -3.0}, {"+1 234,5", 1234.5},
           {"1.234.567", 1234567.0}, {"1,234.50", 1234.5}, {",5", 0.5}, {"0", 0.0}, {"", std::nullopt},
           {"12a", std::nullopt}, {"1,2,3", std::nullopt}, {"1.23.4", std::nullopt}, {".", std::nullopt},
           {"1.234,5,0", std::nullopt}, {"--1", std::nullopt}, {"12 ,5", std::nullopt}, {"1e5", std::nullopt}}) {
    const std::optional<double> got = ReadNumber(QString::fromUtf8(c.text));
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(got.value_or(-99), c.want.value_or(-99)) << c.text;
  }
  EXPECT_EQ(Val(u"12,50"), 12.0);  // Val stays as xBase has it
}

TEST(Strings, ATypedNumberHasOneDecimalSeparatorACommaOrAPoint) {
  struct Case {
    const char* text;
    std::optional<double> want;
    int decimals;
  };
  for (const Case& c : std::initializer_list<Case>{
           {"8,5", 8.5, 1}, {"8.5", 8.5, 1}, {" 14,90 ", 14.9, 2}, {"-3", -3.0, 0}, {"+2,25", 2.25, 2},
           {",5", 0.5, 1}, {"12.", 12.0, 0}, {"0", 0.0, 0}, {"-0", 0.0, 0}, {"8,5,1", std::nullopt, 0},
           {"1.234,50", std::nullopt, 0}, {"1 000", std::nullopt, 0}, {"12a", std::nullopt, 0},
           {"acht", std::nullopt, 0}, {",", std::nullopt, 0}, {"", std::nullopt, 0}, {"--1", std::nullopt, 0},
           {"1e5", std::nullopt, 0}}) {
    int decimals = -1;
    const std::optional<double> got = ReadTypedNumber(QString::fromUtf8(c.text), &decimals);
    EXPECT_EQ(got.has_value(), c.want.has_value()) << c.text;
    EXPECT_DOUBLE_EQ(got.value_or(-99), c.want.value_or(-99)) << c.text;
    if (got) EXPECT_EQ(decimals, c.decimals) << c.text;
  }
}

TEST(Strings, RegionalNumbersUseTheRegionsSeparatorOnly) {
  EXPECT_EQ(decimalSeparatorOf(QLocale(QLocale::German, QLocale::Germany)), QChar(u','));
  EXPECT_EQ(decimalSeparatorOf(QLocale::c()), QChar(u'.'));
  const QChar before = regionalDecimalSeparator();
  setRegionalDecimalSeparator(u',');
  EXPECT_EQ(RegionalNumber(12.5, 2), "12,50");
  EXPECT_EQ(RegionalNumber(-3, 0), "-3");
  EXPECT_EQ(RegionalStr(1234.5, 10, 2), "   1234,50");
  EXPECT_EQ(Str(12.5, 6, 2), " 12.50");  // Str keeps the point
  EXPECT_EQ(Transform(Value(12.5), u"99.99"), "12.50");
  setRegionalDecimalSeparator(u'.');
  EXPECT_EQ(RegionalNumber(12.5, 2), "12.50");
  setRegionalDecimalSeparator(before);
}
