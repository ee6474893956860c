// The plain pieces of the lists: the filters, the stock values, the region
// climb, the vintage span and the main grape.
#include "data/cellar/kauf.h"
#include "data/cellar/lager.h"
#include "data/cellar/trausatz.h"
#include "data/reference/gebiet.h"
#include "data/reference/trauben.h"
#include "reports/filters.h"
#include "reports/stockvalues.h"
#include "reports/tests/reportfixture.h"
#include "runtime/core/strings.h"

#include <cmath>

TEST(TextFilter, CasesOfTheTypedText) {
  const struct {
    const char* typed;
    const char* value;
    bool passes;
  } cases[] = {
      {"rot", "Rotwein", true},        {"rot", "Rosé", false},          {"ROT", "rotwein", true},
      {"österreich", "Österreich", true}, {"fr", "Frankreich", true},   {"fr", "Deutschland", false},
      {"", "Deutschland", true},       {"   ", "Deutschland", true},    {"rot ", "Rot       ", true},
      {"rot ", "Rotwein", false},      {"keller", "KELLER 2", true},    {"keller", "Weinkeller", false},
      {"keller", "", false},
  };
  for (const auto& c : cases) {
    const TextFilter f{QString::fromUtf8(c.typed)};
    EXPECT_EQ(f.passes(QString::fromUtf8(c.value)), c.passes) << c.typed << " / " << c.value;
    EXPECT_EQ(f.active(), !QString::fromUtf8(c.typed).trimmed().isEmpty()) << c.typed;
  }
}

TEST(RangeFilter, LoneBoundsAndReversedRange) {
  const struct {
    double from, to, value;
    bool passes;
  } cases[] = {
      {1990, 0, 1990, true},  {1990, 0, 1991, false}, {1990, 0, 1989, false}, {0, 1990, 1900, true},
      {0, 1990, 1990, true},  {0, 1990, 1991, false}, {2000, 1990, 1995, false}, {2000, 1990, 2000, false},
      {0, 0, 1234, true},     {6, 12, 9, true},       {6, 12, 13, false},     {6.9, 0, 6, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RangeFilter(c.from, c.to).passes(c.value), c.passes) << c.from << "-" << c.to << " " << c.value;
  EXPECT_FALSE(RangeFilter(0, 0).active());
  EXPECT_EQ(RangeFilter(1990, 0).to(), 1990);
}

TEST(VintageSpan, OneYearOrTwo) {
  EXPECT_EQ(vintageSpan(1995, 2001), "1995-2001");
  EXPECT_EQ(vintageSpan(2012, 2012), "2012");
  EXPECT_EQ(vintageSpan(995, 995), " 995");
  EXPECT_EQ(vintageSpan(0, 2001), "   0-2001");
}

class StockValues : public ReportTest {};

TEST_F(StockValues, MeanPriceOfTheBottleTypeAsTheStockRowGivesIt) {
  CellarBuilder()
      .purchase(1, 1995, 1, 6, 10.00)
      .purchase(1, 1995, 2, 2, 99.00)
      .purchase(1, 1995, 1, 12, 13.00)
      .purchase(1, 1996, 1, 1, 500.00)
      .purchase(-1, 1995, 1, 2, 7.00)  // an id below zero is an id like any other
      .stock(1, 1995, 1, 6, 20.00)
      .stock(1, 1997, 1, 4, 20.00)
      .write();
  KAUF kauf({}, rt::Value(true), rt::Value(true));
  ASSERT_TRUE(kauf.SETORDER("W_IDJAHR"));
  PurchasePrices prices(kauf);
  EXPECT_DOUBLE_EQ(prices.meanPrice(1, 1995, 1), 12.00);
  EXPECT_DOUBLE_EQ(prices.meanPrice(1, 1995, 2), 99.00);
  EXPECT_DOUBLE_EQ(prices.meanPrice(1, 1997, 1), 0.0);  // never bought
  EXPECT_DOUBLE_EQ(prices.meanPrice(2, 1995, 1), 0.0);
  EXPECT_DOUBLE_EQ(PurchasePrices(kauf).meanPrice(-1, 1995, 1), 7.00);
  LAGER lager({}, rt::Value(true), rt::Value(true));
  ASSERT_TRUE(lager.SETORDER("W_IDJAHR"));
  StockSum sum;
  for (lager.GOTOP(); !lager.EoF(); lager.SKIP(1)) {
    const double mean = prices.addStockRow(sum, lager, 1);
    EXPECT_DOUBLE_EQ(mean, lager.GETEINKAUFSPREIS());
  }
  EXPECT_EQ(sum.bottles, 10);
  EXPECT_DOUBLE_EQ(sum.purchase, 72.00);
  EXPECT_DOUBLE_EQ(sum.market, 200.00);
}

TEST_F(StockValues, RegionClimb) {
  CellarBuilder b;
  for (const auto& [id, name, parent] : std::vector<std::tuple<int, QString, int>>{
           {1, "Bordeaux", 0}, {2, "Haut-Médoc", 1}, {3, "Pauillac", 2}, {5, "Zyklus A", 6}, {6, "Zyklus B", 5},
           {7, "Selbst", 7}, {10, "Waise", 99}})
    b.add("GEBIET", {{"G_ID", id}, {"BEZEICHNUN", name}, {"OG_ID", parent}});
  b.write();
  GEBIET region({}, rt::Value(true), rt::Value(true)), climber({}, rt::Value(true), rt::Value(true));
  ASSERT_TRUE(region.SETORDER("G_ID") && climber.SETORDER("G_ID"));
  const struct {
    int region;
    const char* top;
    const char* own;
  } cases[] = {{3, "Bordeaux", "Pauillac"}, {1, "Bordeaux", ""},      {5, "Zyklus B", "Zyklus A"},
               {6, "Zyklus A", "Zyklus B"}, {7, "Selbst", "Selbst"},  {10, "", "Waise"},
               {4, "", ""}};
  for (const auto& c : cases) {
    region.SEEK(rt::Value(c.region), rt::Value(false));
    const RegionNames names = climbRegions(region, climber);
    EXPECT_EQ(rt::RTrim(names.top), QString::fromUtf8(c.top)) << c.region;
    EXPECT_EQ(rt::RTrim(names.region), QString::fromUtf8(c.own)) << c.region;
  }
}

TEST_F(StockValues, MainGrape) {
  CellarBuilder b;
  for (const auto& [id, name] : std::vector<std::pair<int, QString>>{{1, "Cabernet Sauvignon"}, {2, "Merlot"},
                                                                      {4, "Sangiovese"}})
    b.add("TRAUBEN", {{"T_ID", id}, {"NAME", name}});
  for (const auto& [wine, grape, share] : std::vector<std::tuple<int, int, int>>{
           {1, 1, 60}, {1, 2, 40}, {2, 2, 50}, {2, 1, 50}, {5, 4, 0}, {7, 0, 80}, {7, 4, 20}, {8, 3, 100}})
    b.add("TRAUSATZ", {{"W_ID", wine}, {"T_ID", grape}, {"ANTEIL", share}});
  b.write();
  TRAUSATZ composition({}, rt::Value(true), rt::Value(true));
  TRAUBEN grapes({}, rt::Value(true), rt::Value(true));
  ASSERT_TRUE(composition.SETORDER("W_ID") && grapes.SETORDER("T_ID"));
  const struct {
    int wine;
    const char* grape;
  } cases[] = {{1, "Cabernet Sauvignon"}, {2, "Merlot"}, {5, "Sangiovese"}, {7, ""}, {8, ""}, {9, ""}};
  for (const auto& c : cases)
    EXPECT_EQ(rt::RTrim(mainGrapeName(composition, grapes, c.wine)), QString::fromUtf8(c.grape)) << c.wine;
}
