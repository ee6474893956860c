#include "barcodes/ean13.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString grave = QString(QChar(u'`'));

struct Case {
  const char* given;
  const char* code;  // after the check-digit step
  int check;
  QString print;
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.given << '"'; }

class Ean13Cases : public ::testing::TestWithParam<Case> {};

TEST_P(Ean13Cases, CheckDigitAndPrintText) {
  const Case& c = GetParam();
  EAN13 ean(QString::fromLatin1(c.given));
  EXPECT_EQ(ean.CHECKSUM(), c.check);
  EXPECT_EQ(ean.BARCODE(), QString::fromLatin1(c.code));
  const QString print = ean.GETPRINTCODE();
  EXPECT_EQ(print, c.print);
  EXPECT_EQ(print.size(), 14);
  EXPECT_EQ(ean.PRINTERCODE(), c.print);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Ean13Cases,
    ::testing::Values(Case{"200000000001", "2000000000015", 5, "#" + grave + "0@@0@|PPPPQu"},
                      Case{"2000000000012", "2000000000015", 5, "#" + grave + "0@@0@|PPPPQu"},
                      Case{"590123412345", "5901234123457", 7, "&i@A23D|QRSTUw"},
                      Case{"400000000000", "4000000000006", 6, "%" + grave + "@00@@|PPPPPv"},
                      Case{"12345678901", "0123456789012", 2, "!a23456|WXYPQr"},
                      Case{"", "0000000000000", 0, "!" + grave + "00000|PPPPPp"},
                      // Seven characters: six zeros before them, the seventh in the check place.
                      Case{"2000001", "0000002000008", 8, "!" + grave + "00002|PPPPPx"},
                      // Blanks inside become zeros; a 13-wide field with 12 digits and a blank.
                      Case{"2 00000 0001", "2000000000015", 5, "#" + grave + "0@@0@|PPPPQu"},
                      Case{"200000000001 ", "2000000000015", 5, "#" + grave + "0@@0@|PPPPQu"},
                      // The highest in-house code.
                      Case{"200000099999", "2000000999999", 9, "#" + grave + "0@@0@|YYYYYy"}));

TEST(Ean13, CheckSumMultipleOfTenGivesZero) {
  // 1 + 3 * 3 = 10: the check digit is 0, not 10.
  EAN13 ean("130000000000");
  EXPECT_EQ(ean.CHECKSUM(), 0);
  EXPECT_EQ(ean.BARCODE(), "1300000000000");
}

TEST(Ean13, AShortCodeIsCompletedByThePrintText) {
  EAN13 ean("590123412345");
  EXPECT_EQ(ean.GETPRINTCODE(), "&i@A23D|QRSTUw");
  EXPECT_EQ(ean.BARCODE(), "5901234123457");
}

TEST(Ean13, TooLongTextGivesEmptyCode) {
  EAN13 ean("20000000000150");
  EXPECT_TRUE(ean.BARCODE().isEmpty());
  EXPECT_EQ(ean.CHECKSUM(), 0);
  EXPECT_TRUE(ean.BARCODE().isEmpty());
}

TEST(Ean13, LettersCountAsZero) {
  EAN13 ean("2000000000A1");
  EXPECT_EQ(ean.CHECKSUM(), 5);
  EXPECT_EQ(ean.BARCODE(), "2000000000A15");
  EXPECT_EQ(ean.GETPRINTCODE(), "#" + grave + "0@@0@|PPPPQu");
}

TEST(Ean13, PrintCodeKeepsAWrongCheckDigit) {
  EAN13 ean("2000000000012");
  EXPECT_EQ(ean.GETPRINTCODE(), "#" + grave + "0@@0@|PPPPQr");
  EXPECT_EQ(ean.BARCODE(), "2000000000012");
}

TEST(Ean13, AssignmentEmptiesThePrintText) {
  EAN13 ean("590123412345");
  ean.GETPRINTCODE();
  EXPECT_FALSE(ean.PRINTERCODE().isEmpty());
  ean.BARCODE("400000000000");
  EXPECT_TRUE(ean.PRINTERCODE().isEmpty());
}

TEST(Ean13, ChangeCharOutsideThePositionsIsEmpty) {
  EAN13 ean("");
  EXPECT_TRUE(ean.CHANGECHAR(0, 0, u'1').isEmpty());
  EXPECT_TRUE(ean.CHANGECHAR(0, 14, u'1').isEmpty());
  EXPECT_EQ(ean.CHANGECHAR(5, 3, u'0'), "@");
  EXPECT_EQ(ean.CHANGECHAR(5, 5, u'2'), "2");
}

}  // namespace
