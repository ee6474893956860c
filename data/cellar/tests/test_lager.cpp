// The stock table: its key, the mean purchase price, the printable barcode
// and the stock rules.
#include "barcodes/ean13.h"
#include "data/cellar/lager.h"
#include "data/cellar/stockrules.h"
#include "data/cellar/tests/cellarfixture.h"
#include "runtime/testsupport/tablefaults.h"

namespace {

class LagerTest : public CellarFixture {
 protected:
  void purchase(int w, int j, int ft, int count, double price) {
    addRows("KAUF", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FT_ID", Value(ft)}, {"MENGE", Value(count)},
                      {"PREIS", Value(price)}, {"V_ID", Value(1)}}});
  }
  void consumption(int w, int j, int ft, int count) {
    addRows("KONSUMAT", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FT_ID", Value(ft)}, {"MENGE", Value(count)}}});
  }
  void stock(int w, int j, int ft, int count, double price = 0) {
    addRows("LAGER", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FL_ID", Value(ft)}, {"MENGE", Value(count)},
                       {"AKTPREIS", Value(price)}}});
  }
  // The vintage's stock rows as (type, count, price) in tag order.
  std::vector<std::tuple<int, int, double>> stockOf(int w, int j) {
    std::vector<std::tuple<int, int, double>> out;
    for (const auto& r : rows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE", "AKTPREIS"}))
      if (intOf(r[0]) == w && intOf(r[1]) == j) out.emplace_back(intOf(r[2]), intOf(r[3]), r[4].toNumber());
    return out;
  }
};

TEST_F(LagerTest, StockKeyIsWineYearAndBottleTypeWithLeadingZeros) {
  EXPECT_EQ(stockKey(12, 1998, 3), "00012199803");
  EXPECT_EQ(vintageKey(12, 1998), "000121998");
  EXPECT_EQ(stockKey(0, 0, 0), "00000000000");
  // The stock tag finds a row by that key.
  stock(12, 1998, 3, 5);
  LAGER lager;
  ASSERT_TRUE(lager.SETORDER("W_IDJFT"));
  EXPECT_TRUE(lager.SEEK(Value("00012199803"), Value(false)));
  EXPECT_EQ(intOf(lager.MENGE()), 5);
}

TEST_F(LagerTest, MeanPurchasePriceCountsOnlyItsBottleType) {
  purchase(1, 2000, 1, 6, 10.00);
  purchase(1, 2000, 2, 12, 8.00);
  purchase(1, 2000, 1, 4, 15.00);
  purchase(1, 2001, 1, 100, 99.00);  // another vintage
  LAGER lager;
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(1, 2000, 1), 12.00);
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(1, 2000, 2), 8.00);
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(1, 2000, 3), 0.0);
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(2, 2000, 1), 0.0);
}

TEST_F(LagerTest, MeanPurchasePriceTakesTheCurrentRowWhenAnArgumentIsZero) {
  purchase(1, 2000, 2, 2, 5.00);
  purchase(12, 1998, 3, 3, 7.00);
  stock(1, 2000, 2, 2);
  LAGER lager;
  lager.GOTOP();
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(12, 1998, 0), 5.00);  // all three from the row
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(), 5.00);
  EXPECT_EQ(lager.RECNO(), 1);
}

TEST_F(LagerTest, MeanPurchasePriceWithZeroPriceAndNonPositiveTotals) {
  purchase(1, 2000, 1, 5, 10.00);
  purchase(1, 2000, 1, 5, 0.00);  // lowers the mean
  purchase(1, 2001, 1, 5, 10.00);
  purchase(1, 2001, 1, -5, 10.00);  // bottles add up to 0
  LAGER lager;
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(1, 2000, 1), 5.00);
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(1, 2001, 1), 0.0);
}

TEST_F(LagerTest, MeanPurchasePriceOfMoreThan65535Bottles) {
  // Ten rows of 9999 bottles: far beyond a 16-bit count.
  for (int i = 0; i < 10; ++i) purchase(3, 2005, 1, 9999, i < 5 ? 2.0 : 4.0);
  LAGER lager;
  EXPECT_DOUBLE_EQ(lager.GETEINKAUFSPREIS(3, 2005, 1), 3.0);
}

TEST_F(LagerTest, PrintableBarcodeOfAStockPosition) {
  struct Case {
    std::vector<QString> codes;
    QString expectedCode;  // empty: no print text
  };
  const std::vector<Case> cases = {
      {{"4006381333931", "2000000000015", "2000000000022"}, "2000000000022"},
      {{"4006381333931"}, "4006381333931"},
      {{}, ""},
      {{"2000000000010"}, "2000000000015"},  // wrong check digit printed right
  };
  int wine = 1;
  for (const Case& c : cases) {
    for (const QString& code : c.codes)
      addRows("EAN", {{{"W_ID", Value(wine)}, {"JAHR", Value(2000)}, {"FT_ID", Value(1)}, {"BARCODE", Value(code)}}});
    LAGER lager;
    const QString expected = c.expectedCode.isEmpty() ? QString() : ean13PrintCode(c.expectedCode);
    EXPECT_EQ(lager.GETEAN(wine, 2000, 1), expected) << wine;
    ++wine;
  }
  // The table keeps the stored code.
  EXPECT_EQ(rows("EAN", {"BARCODE"}).back()[0].toString(), "2000000000010");
}

TEST(StockRules, CountsStayWithinTheirRange) {
  EXPECT_EQ(clampStockCount(10003), 9999);
  EXPECT_EQ(clampStockCount(-1), 0);
  EXPECT_EQ(clampStockCount(42), 42);
}

TEST(StockRules, BookingsOfEachEvent) {
  using E = StockEvent;
  struct Case {
    E event;
    int oldType;
    qint64 oldCount;
    int newType;
    qint64 newCount;
    std::vector<StockBooking> expected;
  };
  const std::vector<Case> cases = {
      {E::NewPurchase, 0, 0, 2, 6, {{2, 6, true, true}}},
      {E::PurchaseChanged, 2, 6, 2, 10, {{2, 4, true, false}}},
      {E::PurchaseChanged, 1, 6, 2, 10, {{1, -6, false, false}, {2, 10, true, false}}},
      {E::PurchaseDeleted, 0, 0, 2, 6, {{2, -6, true, false}}},
      {E::NewConsumption, 0, 0, 2, 3, {{2, -3, true, false}}},
      {E::ConsumptionChanged, 2, 3, 2, 5, {{2, -2, true, false}}},
      {E::ConsumptionChanged, 1, 3, 2, 5, {{1, 3, false, false}, {2, -5, true, false}}},
      {E::ConsumptionDeleted, 0, 0, 2, 3, {{2, 3, true, false}}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stockBookingsFor(c.event, c.oldType, c.oldCount, c.newType, c.newCount), c.expected) << int(c.event);
}

TEST_F(LagerTest, PurchaseBookingAppendsWithMarketPriceOnlyWhenTheOptionIsOn) {
  ASSERT_TRUE(bookStockEvent(1, 2000, StockEvent::NewPurchase, 0, 0, 1, 6, 12.50, true));
  ASSERT_TRUE(bookStockEvent(1, 2000, StockEvent::NewPurchase, 0, 0, 1, 4, 14.00, true));
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 10, 12.50}}));
  ASSERT_TRUE(bookStockEvent(2, 2000, StockEvent::NewPurchase, 0, 0, 1, 6, 12.50, false));
  EXPECT_EQ(stockOf(2, 2000), (std::vector<std::tuple<int, int, double>>{{1, 6, 0.0}}));
  // Without a price the market price stays 0 whatever the option says.
  ASSERT_TRUE(bookStock(3, 2000, 1, 6, std::nullopt, true));
  EXPECT_EQ(stockOf(3, 2000), (std::vector<std::tuple<int, int, double>>{{1, 6, 0.0}}));
}

TEST_F(LagerTest, BookingsKeepCountsInRangeAndAppendMissingRows) {
  stock(1, 2000, 1, 9998);
  stock(1, 2000, 2, 2);
  ASSERT_TRUE(bookStock(1, 2000, 1, 5));
  ASSERT_TRUE(bookStock(1, 2000, 2, -3));
  // A deleted purchase whose stock row is gone appends a row with 0.
  ASSERT_TRUE(bookStockEvent(1, 2000, StockEvent::PurchaseDeleted, 0, 0, 3, 4));
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 9999, 0.0}, {2, 0, 0.0}, {3, 0, 0.0}}));
  // A purchase moved to another bottle type.
  ASSERT_TRUE(bookStockEvent(1, 2000, StockEvent::PurchaseChanged, 1, 9999, 2, 7));
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 0, 0.0}, {2, 7, 0.0}, {3, 0, 0.0}}));
}

TEST_F(LagerTest, KeysThatDoNotFitAreRefusedBeforeTheAppend) {
  EXPECT_FALSE(bookStock(100000, 2000, 1, 5));
  EXPECT_FALSE(bookStock(1, 2000, 100, 5));
  EXPECT_FALSE(bookStock(1, 2000, 1, 5, 100000.0, true));
  EXPECT_FALSE(importStock(1, 2000, 1, 5, 1e6, true));
  EXPECT_FALSE(appendCopiedStock(100000, {{2000, 1, 5}}, 1.0));
  EXPECT_EQ(count("LAGER"), 0);
}

TEST_F(LagerTest, BookOutChecksInputAndStock) {
  stock(1, 2000, 1, 2);
  const rt::Date day = rt::Date::fromYmd(2024, 5, 1);
  const BookOutOutcome missing = bookOut(1, 2000, 1, 0, day, {}, 2);
  EXPECT_EQ(missing.result, BookOutResult::MissingInput);
  EXPECT_EQ(missing.message, "Erfassen Sie zuerst die Menge getrunkener Flaschen und das Trinkdatum !");
  EXPECT_EQ(bookOut(1, 2000, 1, 1, rt::Date(), {}, 2).result, BookOutResult::MissingInput);
  const BookOutOutcome tooMany = bookOut(1, 2000, 1, 3, day, {}, 2);
  EXPECT_EQ(tooMany.result, BookOutResult::TooMany);
  EXPECT_EQ(tooMany.message, "Es sind nur 2 am Lager, bitte\nreduzieren Sie getrunkene Menge.");
  EXPECT_EQ(bookOut(1, 2000, 2, 1, day, {}, 2).result, BookOutResult::NoStockRow);
  EXPECT_EQ(count("KONSUMAT"), 0);

  const BookOutOutcome booked = bookOut(1, 2000, 1, 2, day, "Geburtstag", 2);
  EXPECT_EQ(booked.result, BookOutResult::Booked);
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 0, 0.0}}));
  const auto drunk = rows("KONSUMAT", {"W_ID", "JAHR", "FT_ID", "MENGE", "AUSGANG", "BEMERKUNG"});
  ASSERT_EQ(drunk.size(), 1u);
  EXPECT_EQ(intOf(drunk[0][3]), 2);
  EXPECT_EQ(drunk[0][4].toDate(), day);
  EXPECT_EQ(drunk[0][5].toString().trimmed(), "Geburtstag");
}

TEST_F(LagerTest, BookOutChecksTheQuantityReadAtTheBooking) {
  stock(1, 2000, 1, 2);
  const rt::Date day = rt::Date::fromYmd(2024, 5, 1);
  // The window still shows 5; the row holds 2.
  const BookOutOutcome refused = bookOut(1, 2000, 1, 3, day, {}, 5);
  EXPECT_EQ(refused.result, BookOutResult::TooMany);
  EXPECT_EQ(refused.message, "Es sind nur 2 am Lager, bitte\nreduzieren Sie getrunkene Menge.");
  EXPECT_EQ(refused.stock, 2);
  EXPECT_EQ(count("KONSUMAT"), 0);
  const BookOutOutcome booked = bookOut(1, 2000, 1, 2, day, {}, 5);
  EXPECT_EQ(booked.result, BookOutResult::Booked);
  EXPECT_EQ(booked.stock, 0);
}

// A write that fails on the way leaves consumption and stock as they were.
TEST_F(LagerTest, BookOutWritesBothTablesOrNeither) {
  using rt::dbf::TableOperation;
  const rt::Date day = rt::Date::fromYmd(2024, 5, 1);
  stock(1, 2000, 1, 5);
  const struct {
    const char* table;
    TableOperation operation;
  } faults[] = {{"KONSUMAT", TableOperation::Append},
                {"KONSUMAT", TableOperation::Commit},
                {"LAGER", TableOperation::Commit}};
  for (const auto& f : faults) {
    SCOPED_TRACE(f.table);
    rt::testsupport::ScopedDiskFull full(f.table, f.operation);
    const BookOutOutcome outcome = bookOut(1, 2000, 1, 2, day, "Fest", 5);
    EXPECT_TRUE(full.struck());
    EXPECT_EQ(outcome.result, BookOutResult::Failed);
    EXPECT_FALSE(lastStockRuleError().isEmpty());
    EXPECT_EQ(count("KONSUMAT"), 0);
    EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 5, 0.0}}));
  }
  EXPECT_EQ(bookOut(1, 2000, 1, 2, day, "Fest", 5).result, BookOutResult::Booked);
  EXPECT_EQ(count("KONSUMAT"), 1);
}

TEST_F(LagerTest, RecomputeFromPurchasesAndConsumption) {
  purchase(1, 2000, 1, 12, 10.0);
  purchase(1, 2000, 1, 6, 10.0);
  consumption(1, 2000, 1, 5);
  consumption(1, 2000, 2, 3);
  stock(1, 2000, 1, 99, 15.0);
  stock(1, 2000, 3, 4, 20.0);
  stock(1, 2001, 1, 7, 1.0);  // another vintage stays
  ASSERT_TRUE(recomputeVintageStock(1, 2000));
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 13, 15.0}, {2, 0, 0.0}}));
  EXPECT_EQ(stockOf(1, 2001), (std::vector<std::tuple<int, int, double>>{{1, 7, 1.0}}));
}

TEST_F(LagerTest, ImportAddsToTheLastRowOfItsTypeOrAppends) {
  stock(1, 2000, 1, 5, 3.0);
  ImportedStock added, other, fresh;
  ASSERT_TRUE(importStock(1, 2000, 1, 9998, 9.0, false, &added));
  ASSERT_TRUE(importStock(1, 2000, 2, 4, 9.0, false, &other));
  ASSERT_TRUE(importStock(2, 2000, 1, 4, 8.0, true, &fresh));
  // What was booked: the row, whether it is new, and the sum it was to hold.
  auto booked = [](const ImportedStock& s) { return std::tuple(s.recNo, s.appended, s.before, s.wanted); };
  EXPECT_EQ(booked(added), std::tuple(qint64(1), false, qint64(5), qint64(10003)));
  EXPECT_EQ(booked(other), std::tuple(qint64(2), true, qint64(0), qint64(4)));
  EXPECT_EQ(booked(fresh), std::tuple(qint64(3), true, qint64(0), qint64(4)));
  EXPECT_EQ(stockOf(1, 2000), (std::vector<std::tuple<int, int, double>>{{1, 9999, 3.0}, {2, 4, 9.0}}));
  EXPECT_EQ(stockOf(2, 2000), (std::vector<std::tuple<int, int, double>>{{1, 4, 8.0}}));
}

TEST_F(LagerTest, CopiedWineGetsOneRowPerYearAndBottleType) {
  ASSERT_TRUE(appendCopiedStock(7, {{2000, 1, 6}, {2000, 1, 4}, {2001, 1, 3}, {2000, 2, 1}}, 11.0));
  EXPECT_EQ(stockOf(7, 2000), (std::vector<std::tuple<int, int, double>>{{1, 10, 11.0}, {2, 1, 11.0}}));
  EXPECT_EQ(stockOf(7, 2001), (std::vector<std::tuple<int, int, double>>{{1, 3, 11.0}}));
}

}  // namespace
