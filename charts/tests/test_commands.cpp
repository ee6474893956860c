// The seven chart commands, each run by its menu item through the real main
// window on a fixture cellar: what the chart gets, its title, and the
// message when there is nothing to show.
#include "chartfixture.h"

#include <QDateTime>

namespace {

class Commands : public ChartFixture {
 protected:
  // Three countries (Spain only with zero stock), two wine types, two bottle
  // types; the French wines 1 and 3 lie apart in record order.
  void cellar() {
    country(1, "Frankreich");
    country(2, "Italien");
    country(3, "Spanien");
    wineType(1, "Rotwein");
    wineType(2, "Weisswein");
    bottle(1, 0.75);
    bottle(2, 1.5);
    wine(1, 1, 1);
    wine(2, 2, 2);
    wine(3, 1, 2);
    wine(4, 3, 1);
    stock(1, 2018, 1, 6, 10);
    stock(1, 2019, 2, 2, 30);
    stock(2, 2020, 1, 12, 8);
    stock(3, 2017, 1, 3, 0);
    stock(4, 2015, 1, 0, 20);
    purchase(1, 2018, 1, 12, 9);
    purchase(1, 2018, 1, 6, 12);
    purchase(1, 2018, 2, 5, 100);  // another bottle type: not this stock row's price
    purchase(1, 2019, 2, 2, 25);
    purchase(2, 2020, 1, 12, 7.5);
    purchase(4, 2015, 1, 6, 20);
  }
};

struct PieCase {
  int item;
  const char* symbol;
  QStringList labels;
  std::vector<double> values;
  QString title;
};

}  // namespace

TEST_F(Commands, EachPieCommandSumsItsQuantityPerGroupInKeyOrder) {
  cellar();
  const PieCase cases[] = {
      {16951, "GFLASCHENPROLAND", {"Frankreich", "Italien"}, {11, 12}, "Flaschen pro Land"},
      {16952, "GVOLUMENPROLAND", {"Frankreich", "Italien"}, {9.75, 9}, "Weine pro Land in Liter"},
      {16953, "GFLASCHENPROTYP", {"Rotwein", "Weisswein"}, {8, 15}, "Anzahl Flaschen pro Typ"},
      // Wine 1 of 2018 at the mean price 10 of its own bottle type, 2019 at
      // 25; wine 3 without a purchase adds nothing; Spain's stock is 0.
      {16954, "GWERTPROLAND", {"Frankreich", "Italien"}, {110, 90},
       "Wert der Weine  pro Land in CHF zu Einkaufspreisen"},
      {16955, "GAKTWERTPROLAND", {"Frankreich", "Italien"}, {120, 96}, "Wert der Weine  pro Land in CHF zu Marktpreisen"},
  };
  for (const PieCase& c : cases) {
    SCOPED_TRACE(c.symbol);
    PIECHART* chart = open<PIECHART>(c.item, c.symbol);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->BEZEICHNUNGEN(), c.labels);
    EXPECT_EQ(pieValues(*chart), c.values);
    ASSERT_NE(chart->TITEL(), nullptr);
    EXPECT_EQ(chart->TITEL()->CTEXT(), c.title);
    EXPECT_TRUE(chart->LSHOW());
    EXPECT_TRUE(chart->ISZOOMED());
    EXPECT_EQ(chart->LABEL(), c.item == 16953 ? PIELABELPERCENT : PIELABELVALUE);
  }
  EXPECT_TRUE(boxes.shown.empty());
  // Every call opens a new window.
  open<PIECHART>(16951, "GFLASCHENPROLAND");
  EXPECT_EQ(charts<PIECHART>().size(), 6);
}

TEST_F(Commands, PercentLabelsOfTheBottlesPerTypeAndValueLabelsOfTheOthers) {
  cellar();
  PIECHART* types = open<PIECHART>(16953, "GFLASCHENPROTYP");
  ASSERT_NE(types, nullptr);
  types->grab();  // the first painting builds the pie
  QStringList texts;
  for (const auto& t : types->ALABEL()) texts << t.CTEXT();
  EXPECT_EQ(texts, (QStringList{"35%", "65%"}));
  PIECHART* litres = open<PIECHART>(16952, "GVOLUMENPROLAND");
  litres->grab();
  texts.clear();
  for (const auto& t : litres->ALABEL()) texts << t.CTEXT();
  EXPECT_EQ(texts, (QStringList{"9.75", "9.00"}));
}

TEST_F(Commands, AnEmptyCellarGivesEachCommandsMessageAndNoWindow) {
  const std::pair<int, const char*> commands[] = {{16951, "GFLASCHENPROLAND"}, {16952, "GVOLUMENPROLAND"},
                                                  {16953, "GFLASCHENPROTYP"},  {16954, "GWERTPROLAND"},
                                                  {16955, "GAKTWERTPROLAND"},  {16956, "GALTERSSTRUKTUR"},
                                                  {16957, "GVERBRAUCH"}};
  for (const auto& [item, symbol] : commands) w->dispatchCommand(item, symbol);
  const QString none = QString::fromUtf8("Es sind keine gewünschten Daten vorhanden !");
  EXPECT_EQ(boxes.texts(), (QStringList{none, none, none, none,
                                        "Es sind keine Weine erfasst die einen aktuellen Marktwert haben", none, none}));
  for (const auto& box : boxes.shown) EXPECT_EQ(box.caption, "Achtung");
  EXPECT_TRUE(charts().isEmpty());
}

TEST_F(Commands, ConsumptionPerMonthRunsBackFromJanuaryIntoTheYearBefore) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 1, 15), QTime(10, 0)));
  wineType(1, "Rotwein");
  wineType(2, "Weisswein");
  bottle(1, 0.75);
  bottle(2, 1.5);
  wine(1, 1, 1);
  wine(2, 1, 2);
  wine(3, 1, 7);  // a wine type without a reference row: no series
  drunk(1, 2018, 1, 2, QDate(2025, 1, 10));
  drunk(1, 2018, 2, 1, QDate(2024, 12, 3));
  drunk(1, 2019, 1, 1, QDate(2025, 2, 1));  // after the current month: nowhere
  drunk(2, 2020, 1, 4, QDate(2023, 8, 1));
  drunk(2, 2020, 1, 9, QDate(2023, 7, 31));  // 18 months back: nowhere
  drunk(3, 2020, 1, 5, QDate(2025, 1, 2));
  drunk(1, 2018, 1, 3, QDate());  // without a date: nowhere
  XYCHART* chart = open<XYCHART>(16957, "GVERBRAUCH");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->BEZEICHNUNGEN(), (QStringList{"Rotwein", "Weisswein"}));
  ASSERT_EQ(chart->WERTE().size(), 18u);
  ChartValues expected(18, std::vector<double>{0, 0});
  expected[0] = {1.5, 0};
  expected[1] = {1.5, 0};
  expected[17] = {0, 3};
  EXPECT_EQ(chart->WERTE(), expected);
  const QStringList markers{"1.25",  "12.24", "11.24", "10.24", "9.24", "8.24", "7.24", "6.24", "5.24",
                            "4.24",  "3.24",  "2.24",  "1.24",  "12.23", "11.23", "10.23", "9.23", "8.23"};
  ASSERT_NE(chart->koordinaten(), nullptr);
  EXPECT_EQ(chart->koordinaten()->XACHSENMARKER(), markers);
  EXPECT_EQ(chart->TITEL()->CTEXT(), "getrunkenes Volumen");
}

TEST_F(Commands, StockPerVintageCountsOlderYearsInTheFirstColumnAndNothingAfterThisYear) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
  wineType(1, "Rotwein");
  wineType(2, "Weisswein");
  wine(1, 1, 1);
  wine(2, 1, 2);
  wine(3, 1, 8);  // its type has no reference row: "diverse"
  stock(1, 1990, 1, 2);
  stock(1, 2006, 1, 3);
  stock(1, 0, 1, 1);
  stock(1, 2025, 1, 4);
  stock(1, 2010, 1, 0);     // no bottles: passed over
  stock(2, 2026, 1, 5);     // not counted, but Weisswein becomes a series
  stock(3, 2020, 1, 6);
  ENHANCEDBARCHART* chart = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->BEZEICHNUNGEN(), (QStringList{"Rotwein", "Weisswein", "diverse"}));
  ChartValues expected(20, std::vector<double>(20, 0.0));
  expected[0][0] = 6;
  expected[19][0] = 4;
  expected[14][2] = 6;
  EXPECT_EQ(chart->WERTE(), expected);
  QStringList markers{" ", "<06"};
  for (int y = 7; y <= 25; ++y) markers << QString("%1").arg(y, 2, 10, QChar('0'));
  markers << " ";
  EXPECT_EQ(chart->koordinaten()->XACHSENMARKER(), markers);
  EXPECT_EQ(chart->TITEL()->CTEXT(), "gelagerte Flaschen pro Jahrgang");
}

TEST_F(Commands, WineTypeNinetyNineIsASeriesOfItsOwnBesideDiverse) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
  wineType(99, "Typ 99");
  wine(1, 1, 0);   // no wine type: "diverse"
  wine(2, 1, 99);
  wine(3, 1, 98);  // no reference row: "diverse"
  stock(1, 2020, 1, 1);
  stock(2, 2020, 1, 2);
  stock(3, 2020, 1, 4);
  ENHANCEDBARCHART* chart = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->BEZEICHNUNGEN(), (QStringList{"diverse", "Typ 99"}));
  EXPECT_EQ(chart->WERTE()[14][0], 1 + 4);
  EXPECT_EQ(chart->WERTE()[14][1], 2);
}

TEST_F(Commands, TwentyFiveWineTypesInStockGiveNineteenSeriesAndDiverse) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
  for (int t = 1; t <= 25; ++t) {
    wineType(t, QString("Typ %1").arg(t));
    wine(t, 1, 26 - t);  // the stock walk meets type 25 first
    stock(t, 2020, 1, t);
  }
  ENHANCEDBARCHART* chart = open<ENHANCEDBARCHART>(16956, "GALTERSSTRUKTUR");
  ASSERT_NE(chart, nullptr);
  QStringList labels;
  for (int t = 25; t >= 7; --t) labels << QString("Typ %1").arg(t);
  labels << "diverse";
  EXPECT_EQ(chart->BEZEICHNUNGEN(), labels);
  // Wines 20 to 25 (types 6 to 1) under "diverse".
  EXPECT_EQ(chart->WERTE()[14][19], 20 + 21 + 22 + 23 + 24 + 25);
  EXPECT_EQ(chart->WERTE()[14][0], 1);
}

TEST_F(Commands, TwentyOneWineTypesInTheConsumptionAreRefusedAndOpenNoWindow) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 3, 1), QTime(10, 0)));
  bottle(1, 0.75);
  for (int t = 1; t <= 21; ++t) {
    wineType(t, QString("Typ %1").arg(t));
    wine(t, 1, t);
    drunk(t, 2020, 1, 1, QDate(2025, 2, 1));
  }
  EXPECT_EQ(open(16957, "GVERBRAUCH"), nullptr);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("Darstellung nicht möglich, zuviele Werte in der Palette"));
  EXPECT_EQ(boxes.shown[0].caption, "Achtung");
  EXPECT_EQ(boxes.shown[0].owner, nullptr);
  WAITWHILEWORKING();
  EXPECT_TRUE(w->mdiArea()->subWindowList().isEmpty());
}
