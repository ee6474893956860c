// The cases of the grape, minimum-stock, consumption, maturity, ranking,
// assessment and purchase lists, each on a small cellar of its own, checked
// in the export file (and in the printout where it differs).
#include "reports/tests/reportfixture.h"
#include "runtime/core/win1252.h"

#include <QRegularExpression>

namespace {

// Chosen cells of every row, joined by "|".
QStringList picked(const std::vector<QStringList>& rows, std::initializer_list<int> columns) {
  QStringList out;
  for (const QStringList& r : rows) {
    QStringList cells;
    for (int c : columns) cells << r.value(c - 1);
    out << cells.join(u'|');
  }
  return out;
}

}  // namespace

class ListCases : public ReportTest {
 protected:
  // The printer's surface follows the device's orientation.
  rt::ScopedSurfaceHook hook_{[](const rt::PRINTINGDEVICE& d) { return rt::recordingSurfaceFor(d); }};
  // Exports a list and returns its rows.
  std::vector<QStringList> exported(const QString& symbol, DialogScript s = {}) {
    s.output = listReportDefinition(symbol)->withPreview ? 3 : 2;
    if (s.order == 0 && !listReportDefinition(symbol)->sortChoices.empty()) s.order = 1;
    QFile::remove(exportPath(symbol));
    run(symbol, s);
    return exportCells(exportPath(symbol));
  }
  static DialogScript filtered(QStringList filters, const QString& boxes = {}, int order = 0) {
    DialogScript s;
    s.filters = std::move(filters);
    s.boxes = boxes;
    s.order = order;
    return s;
  }
};

TEST_F(ListCases, GrapeComposition) {
  CellarBuilder()
      .add("TRAUBEN", {{"T_ID", 1}, {"NAME", "Merlot"}})
      .add("TRAUBEN", {{"T_ID", 2}, {"NAME", "Cabernet-Merlot"}})
      .add("TRAUBEN", {{"T_ID", 3}, {"NAME", "Syrah"}})
      .wine(1, "Ohne Lager")
      .wine(2, "Leer")
      .wine(3, "Spanne")
      .wine(4, "Einzeln")
      .add("TRAUSATZ", {{"W_ID", 1}, {"T_ID", 1}, {"ANTEIL", 100}})
      .add("TRAUSATZ", {{"W_ID", 2}, {"T_ID", 3}, {"ANTEIL", 100}})
      .add("TRAUSATZ", {{"W_ID", 3}, {"T_ID", 1}, {"ANTEIL", 95}})
      .add("TRAUSATZ", {{"W_ID", 3}, {"T_ID", 2}, {"ANTEIL", 5}})
      .add("TRAUSATZ", {{"W_ID", 4}, {"T_ID", 3}, {"ANTEIL", 60}})
      .stock(2, 2000, 1, 0)
      .stock(2, 2001, 1, 0)
      .stock(3, 2003, 1, 2)
      .stock(3, 1998, 2, 0)
      .stock(4, 2010, 1, 4)
      .write();
  const struct {
    DialogScript script;
    QStringList rows;  // grape | wine | span | bottles | share
  } cases[] = {
      {{}, {"Cabernet-Merlot|Spanne|1998-2003|2|5%", "Merlot|Spanne|1998-2003|2|95%", "Syrah|Einzeln|2010|4|60%"}},
      {filtered({}, "1"),
       {"Cabernet-Merlot|Spanne|1998-2003|2|5%", "Merlot|Spanne|1998-2003|2|95%", "Syrah|Einzeln|2010|4|60%",
        "Syrah|Leer|2000-2001|0|100%"}},
      {filtered({"mer"}, "1"), {"Merlot|Spanne|1998-2003|2|95%"}},
      {filtered({"cab"}), {"Cabernet-Merlot|Spanne|1998-2003|2|5%"}},
  };
  for (const auto& c : cases) EXPECT_EQ(picked(exported("REP_TRAUBENSATZ", c.script), {1, 2, 6, 7, 8}), c.rows);
  // The share in 3 characters and "%": two blanks before a share of 5.
  const QByteArray file = readAll(exportPath("REP_TRAUBENSATZ"));
  EXPECT_TRUE(file.contains("\t  5%\t")) << file.toStdString();
  exported("REP_TRAUBENSATZ", filtered({}, "1"));
  EXPECT_TRUE(readAll(exportPath("REP_TRAUBENSATZ")).contains("\t100%\t"));
}

TEST_F(ListCases, MinimumStock) {
  CellarBuilder b;
  const struct {
    int id;
    const char* name;
    int minimum;
    std::vector<int> stock;  // bottles per vintage; none: no stock row
  } wines[] = {{1, "Genau", 6, {6}}, {2, "Knapp", 6, {5}}, {3, "Ohne Lager", 6, {}}, {4, "Leer", 4, {0, 0}},
               {5, "Verteilt", 6, {3, 4}}, {6, "Ohne Minimum", 0, {0}}};
  for (const auto& w : wines) {
    b.add("WEINSTAM", {{"W_ID", w.id}, {"NAME", w.name}, {"MINMENGE", w.minimum}});
    for (size_t i = 0; i < w.stock.size(); ++i) b.stock(w.id, 2000 + int(i), 1, w.stock[i]);
  }
  b.write();
  // Sort choice 5 (preset) orders by the minimum: Leer (4) before Knapp (6).
  EXPECT_EQ(picked(exported("REP_MINDESTBESTAND", filtered({}, {}, 5)), {1, 5, 6, 7, 8}),
            (QStringList{"Leer|2000-2001|0|4|-4", "Knapp|2000|5|6|-1"}));
}

TEST_F(ListCases, MinimumStockFiltersAndTotal) {
  // The three filters together: name, wine type and country, case ignored.
  CellarBuilder c;
  c.add("LAND", {{"L_ID", 1}, {"BEZEICHNUN", "Frankreich"}, {"KURZZ", "F"}})
      .add("LAND", {{"L_ID", 2}, {"BEZEICHNUN", "Italien"}, {"KURZZ", "I"}})
      .add("WEINTYP", {{"WT_ID", 1}, {"BEZEICHNUN", "Rotwein"}})
      .add("WEINTYP", {{"WT_ID", 2}, {"BEZEICHNUN", "Weisswein"}});
  const struct {
    int id;
    const char* name;
    int country, type;
  } more[] = {{1, "Château A", 1, 1}, {2, "Château B", 1, 2}, {3, "Chianti", 2, 1}, {4, "Margaux", 1, 1}};
  for (const auto& w : more) {
    c.add("WEINSTAM", {{"W_ID", w.id}, {"NAME", w.name}, {"MINMENGE", 6}, {"L_ID", w.country}, {"WT_ID", w.type}});
    c.stock(w.id, 2000, 1, 1);
  }
  c.write();
  EXPECT_EQ(picked(exported("REP_MINDESTBESTAND", filtered({"ch", "rot", "fr"})), {1}), QStringList{"Château A"});
  // The total is the (negative) sum of the deficits.
  withViewer();
  DialogScript s;
  s.output = 2;
  s.order = 5;
  run("REP_MINDESTBESTAND", s);
  const QStringList lines = pdfText(pdfPath("REP_MINDESTBESTAND")).split(u'\n');
  EXPECT_TRUE(lines.filter("Total fehlende Flaschen").value(0).contains("-20")) << lines.join('\n').toStdString();
}

TEST_F(ListCases, ConsumptionDatesAndValues) {
  CellarBuilder b;
  b.wine(1, "Ein Typ").wine(2, "Zwei Typen").wine(3, "Kein Lager").wine(4, "Kein Kauf");
  b.stock(1, 2000, 1, 10, 15.0).purchase(1, 2000, 1, 6, 10.0).purchase(1, 2000, 1, 6, 14.0);
  b.stock(2, 2000, 1, 10, 15.0).purchase(2, 2000, 1, 6, 10.0).purchase(2, 2000, 1, 6, 14.0);
  b.stock(2, 2000, 2, 1, 30.0);
  b.stock(4, 2000, 1, 3, 20.0).purchase(4, 2000, 2, 6, 99.0);
  const struct {
    int wine;
    const char* date;
    int bottles;
    const char* remark;
  } drunk[] = {{1, "2024-01-01", 2, "Erster"},  {2, "2024-01-31", 2, "Letzter"}, {3, "2024-01-15", 1, "Fest"},
               {4, "2024-01-20", 3, "fest"},    {1, "1969-12-31", 1, "Alt"},     {1, "", 1, "Ohne"},
               {1, "2023-12-31", 1, "Vorher"},  {1, "2024-02-01", 1, "Nachher"}};
  for (const auto& d : drunk)
    b.add("KONSUMAT",
          {{"W_ID", d.wine}, {"JAHR", 2000}, {"AUSGANG", d.date}, {"FT_ID", 1}, {"MENGE", d.bottles}, {"BEMERKUNG", d.remark}});
  b.write();
  const QStringList all{"01.01.2024|Ein Typ|24.00|30.00", "31.01.2024|Zwei Typen|24.00|90.00",
                        "15.01.2024|Kein Lager|0.00|0.00",  "20.01.2024|Kein Kauf|0.00|60.00",
                        "31.12.2023|Ein Typ|12.00|15.00",   "01.02.2024|Ein Typ|12.00|15.00"};
  const struct {
    QStringList filters;  // name, remark, from, to
    QStringList remarks;  // of the listed rows, sorted by date (choice 2)
  } cases[] = {
      {{}, {"Vorher", "Erster", "Fest", "fest", "Letzter", "Nachher"}},
      {{"", "", "01.01.2024", "31.01.2024"}, {"Erster", "Fest", "fest", "Letzter"}},
      {{"", "", "abc", "31.01.2024"}, {"Vorher", "Erster", "Fest", "fest", "Letzter"}},
      {{"", "", "31.02.2024", "31.12.2023"}, {"Vorher"}},
      {{"", "", "01.02.2024", "lauter Text"}, {"Nachher"}},
      {{"", "fest"}, {"Fest", "fest"}},
      {{"zwei"}, {"Letzter"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(picked(exported("REP_VERBRAUCH", filtered(c.filters, {}, 2)), {12}), c.remarks) << c.filters.join(',').toStdString();
  // Values: the bottles drunk at every stock row of the vintage, whatever its
  // bottle type (24.00 and 90.00 with a second type at 30.00).
  QStringList values = picked(exported("REP_VERBRAUCH", filtered({}, {}, 2)), {1, 2, 10, 11});
  for (const QString& row : all) EXPECT_TRUE(values.contains(row)) << row.toStdString() << "\n" << values.join('\n').toStdString();
  // With choice 2 a day's date prints once.
  CellarBuilder().add("KONSUMAT", {{"W_ID", 3}, {"JAHR", 2000}, {"AUSGANG", "2024-01-15"}, {"FT_ID", 1}, {"MENGE", 1},
                                   {"BEMERKUNG", "Gleicher Tag"}}).write();
  withViewer();
  DialogScript s;
  s.output = 2;
  s.order = 2;
  run("REP_VERBRAUCH", s);
  const QString text = pdfText(pdfPath("REP_VERBRAUCH"));
  EXPECT_EQ(text.count("15.01.2024"), 1) << text.toStdString();
  EXPECT_TRUE(text.contains("Gleicher Tag")) << text.toStdString();
}

TEST_F(ListCases, DrinkingMaturityAtTheClocksYear) {
  // The clock stands at 15.03.2024.
  const struct {
    int wine;
    const char* name;
    int from, to;  // drinking window; -1: no vintage row
    int bottles;
    const char* lists;  // A over-aged, J too young, R ready
  } rows[] = {
      {1, "Leer", 2000, 2010, 0, ""},        {2, "Bis jetzt", 2020, 2024, 3, "R"}, {3, "Ab jetzt", 2024, 2030, 4, "R"},
      {4, "Bis leer", 2020, 0, 5, "A"},       {5, "Ab leer", 0, 2026, 6, "R"},    {6, "Ohne Jahrgang", -1, -1, 7, "A"},
      {7, "Verkehrt", 2026, 2022, 8, "AJ"},   {8, "Jung", 2025, 2030, 9, "J"},   {9, "Alt", 2000, 2023, 1, "A"},
  };
  CellarBuilder b;
  for (const auto& r : rows) {
    b.wine(r.wine, r.name);
    if (r.from >= 0) b.add("JAHRGANG", {{"W_ID", r.wine}, {"JAHR", 2000}, {"TREIF_VON", r.from}, {"TREIF_BIS", r.to}});
    b.stock(r.wine, 2000, 1, r.bottles);
  }
  // Two bottle types of one vintage: two lines, both in the total.
  b.stock(3, 2000, 2, 10);
  b.write();
  const struct {
    const char* symbol;
    char list;
    int total;
  } lists[] = {{"REP_UEBERALTERTE", 'A', 5 + 7 + 8 + 1}, {"REP_ZUJUNGE", 'J', 8 + 9}, {"REP_TRINKREIFE", 'R', 3 + 4 + 10 + 6}};
  for (const auto& l : lists) {
    QStringList want;
    for (const auto& r : rows)
      if (QByteArray(r.lists).contains(l.list)) want << QString::fromUtf8(r.name);
    if (l.list == 'R') want << "Ab jetzt";
    want.sort();
    QStringList got = picked(exported(l.symbol, filtered({}, {}, 2)), {1});
    EXPECT_EQ(got, want) << l.symbol;
    withViewer();
    DialogScript s;
    s.output = 2;
    s.order = 2;
    run(l.symbol, s);
    const QStringList lines = pdfText(pdfPath(l.symbol)).split(u'\n');
    EXPECT_TRUE(lines.filter("Total").value(0).trimmed().endsWith(u' ' + QString::number(l.total)))
        << l.symbol << lines.join('\n').toStdString();
  }
  // The year is read from the clock each time: a year later "Bis jetzt" is over.
  clock.set(QDateTime(QDate(2025, 1, 2), QTime(9, 0)));
  EXPECT_TRUE(picked(exported("REP_UEBERALTERTE", filtered({}, {}, 2)), {1}).contains("Bis jetzt"));
  EXPECT_FALSE(picked(exported("REP_TRINKREIFE", filtered({}, {}, 2)), {1}).contains("Bis jetzt"));
}

TEST_F(ListCases, TastingRanking) {
  CellarBuilder b;
  b.wine(1, "Alpha").wine(2, "Beta").wine(3, "beta klein");
  const struct {
    int id, wine, year, grad;
    std::vector<double> points;  // none: empty point fields
    bool decanted;
  } tastings[] = {{1, 1, 2001, 18, {15, 15, 15, 15, 15}, true},          {2, 2, 2000, 0, {}, false},
                  {3, 1, 1999, 12, {20, 20, 20, 20, 20}, false},          {4, 2, 2005, 9, {99.99, 99.99, 99.99, 99.99, 99.99}, true},
                  {5, 3, 2003, 10, {16.5, 16.25, 16.5, 16.5, 16.5}, false}, {6, 1, 1998, 7, {15, 15, 15, 15, 15}, false}};
  for (const auto& t : tastings) {
    FieldValues row{{"D_ID", t.id}, {"W_ID", t.wine}, {"JAHR", t.year}, {"GRAD", t.grad}, {"DEKANTIERT", t.decanted}};
    const char* fields[] = {"BOUQ_PUNKT", "GESC_PUNKT", "ABGA_PUNKT", "ALLG_PUNKT", "FARB_PUNKT"};
    for (size_t i = 0; i < t.points.size(); ++i) row.emplace_back(fields[i], rt::Value::number(t.points[i], 2));
    b.add("DEGU", row);
    b.vintage(t.wine, t.year);
  }
  b.write();
  // The first row's whole total (75.00) leaves the others their decimals;
  // 100.00 and more are stored, printed and ranked whole.
  EXPECT_EQ(picked(exported("REP_DEGURANGLISTE"), {1, 4, 6, 7, 8}),
            (QStringList{"Beta|2000|0 C|Nein|0.00", "Alpha|1998|7 C|Nein|75.00", "Alpha|2001|18 C|Ja|75.00",
                         "beta klein|2003|10 C|Nein|82.25", "Alpha|1999|12 C|Nein|100.00", "Beta|2005|9 C|Ja|499.95"}));
  DialogScript desc;
  desc.descending = true;
  EXPECT_EQ(picked(exported("REP_DEGURANGLISTE", desc), {8}),
            (QStringList{"499.95", "100.00", "82.25", "75.00", "75.00", "0.00"}));
  EXPECT_EQ(picked(exported("REP_DEGURANGLISTE", desc), {4}).mid(3, 2), (QStringList{"2001", "1998"}));
  // The temperature as two characters and " C".
  const QByteArray file = readAll(exportPath("REP_DEGURANGLISTE"));
  EXPECT_TRUE(file.contains("\t 0 C\t") && file.contains("\t18 C\t")) << file.toStdString();
  EXPECT_EQ(picked(exported("REP_DEGURANGLISTE", filtered({"beta"})), {1}), (QStringList{"Beta", "beta klein", "Beta"}));
}

TEST_F(ListCases, AssessmentQuestionAndCountryFilter) {
  CellarBuilder()
      .add("LAND", {{"L_ID", 1}, {"BEZEICHNUN", "Frankreich"}})
      .add("GEBIET", {{"G_ID", 1}, {"BEZEICHNUN", "Bordeaux"}, {"L_ID", 1}})
      .add("GEBIET", {{"G_ID", 2}, {"BEZEICHNUN", "Ohne Land"}, {"L_ID", 9}})
      .add("JAHRBEUR", {{"JAHR", 2015}, {"G_ID", 1}, {"SKALA", "5*"}})
      .add("JAHRBEUR", {{"JAHR", 2016}, {"G_ID", 2}, {"SKALA", "3*"}})
      .add("JAHRBEUR", {{"JAHR", 2017}, {"G_ID", 7}, {"SKALA", "1*"}})
      .write();
  EXPECT_EQ(picked(exported("REP_BEURTEILUNG"), {1, 2, 3}),
            (QStringList{"||2017", "|Ohne Land|2016", "Frankreich|Bordeaux|2015"}));
  EXPECT_EQ(picked(exported("REP_BEURTEILUNG", filtered({"fr"})), {1, 2, 3}), QStringList{"Frankreich|Bordeaux|2015"});

  // The question after the dialog, owned by the main window; No leaves
  // nothing behind, for every output.
  withViewer();
  int reports = 0;  // report objects made on the device
  rt::ScopedSurfaceHook hook{[&](const rt::PRINTINGDEVICE& d) {
    ++reports;
    return rt::recordingSurfaceFor(d);
  }};
  QFile::remove(exportPath("REP_BEURTEILUNG"));
  const QStringList before = tempFiles();
  for (int output : {1, 2, 3}) {
    messages_.clear();
    messages_.answers = {rt::MsgResult::No};
    spooled.clear();
    DialogScript s;
    s.output = output;
    run("REP_BEURTEILUNG", s);
    ASSERT_EQ(messages_.shown.size(), 1u) << output;
    EXPECT_EQ(messages_.shown[0].caption, "Jahrgangbeurteilungen drucken");
    EXPECT_EQ(messages_.shown[0].text, QStringLiteral("Das Drucken kann einige Minuten dauern,") + QChar(10) +
                                           "da sehr viele Daten vorhanden sind." + QChar(10) +
                                           "Möchten Sie wirklich drucken?");
    EXPECT_EQ(messages_.shown[0].buttons, rt::MsgButtons::YesNo);
    EXPECT_EQ(messages_.shown[0].owner, &shell);
    EXPECT_FALSE(QFile::exists(exportPath("REP_BEURTEILUNG")));
    EXPECT_FALSE(QFile::exists(pdfPath("REP_BEURTEILUNG")));
    EXPECT_TRUE(spooled.empty());
    EXPECT_TRUE(desktop.calls.isEmpty());
    EXPECT_EQ(tempFiles(), before);
    EXPECT_EQ(reports, 0);
  }
  // Yes prints.
  messages_.clear();
  messages_.answers = {rt::MsgResult::Yes};
  DialogScript s;
  s.output = 2;
  run("REP_BEURTEILUNG", s);
  EXPECT_TRUE(QFile::exists(pdfPath("REP_BEURTEILUNG")));
}

TEST_F(ListCases, RankingAndAssessmentsShareTheirExportFile) {
  CellarBuilder()
      .wine(1, "Verkostet")
      .add("DEGU", {{"D_ID", 1}, {"W_ID", 1}, {"JAHR", 2000}})
      .add("GEBIET", {{"G_ID", 1}, {"BEZEICHNUN", "Bordeaux"}})
      .add("JAHRBEUR", {{"JAHR", 2015}, {"G_ID", 1}})
      .write();
  EXPECT_EQ(exportPath("REP_DEGURANGLISTE"), exportPath("REP_BEURTEILUNG"));
  EXPECT_EQ(picked(exported("REP_DEGURANGLISTE"), {1}), QStringList{"Verkostet"});
  run("REP_BEURTEILUNG", DialogScript{});
  const QString text = rt::fromAnsi(readAll(exportPath("REP_BEURTEILUNG")));
  EXPECT_TRUE(text.startsWith("Land\tGebiet\tJahrgang\t")) << text.toStdString();
  EXPECT_TRUE(text.contains("Bordeaux"));
  EXPECT_FALSE(text.contains("Verkostet"));
}

TEST_F(ListCases, PurchasesBySeller) {
  CellarBuilder()
      .add("LAND", {{"L_ID", 1}, {"BEZEICHNUN", "Frankreich"}, {"KURZZ", "F"}})
      .add("LAND", {{"L_ID", 2}, {"BEZEICHNUN", "Schweiz"}, {"KURZZ", "CH"}})
      .add("VERKAEUF", {{"V_ID", 1}, {"NAME", "Vinothek"}, {"ORT", "Bern"}, {"L_ID", 2}})
      .add("VERKAEUF", {{"V_ID", 2}, {"NAME", "Vinothek"}, {"ORT", "Bern"}, {"L_ID", 2}})
      .add("VERKAEUF", {{"V_ID", 3}, {"NAME", "Weinbau"}, {"ORT", "Sion"}, {"L_ID", 2}})
      .wine(1, "Bordeaux", 1)
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2000}, {"V_ID", 1}, {"GEKAUFT", "2021-05-01"}, {"MENGE", 6}, {"PREIS", 10.0}})
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2000}, {"V_ID", 2}, {"GEKAUFT", "2020-05-01"}, {"MENGE", 0}, {"PREIS", 12.5}})
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2000}, {"V_ID", 0}, {"GEKAUFT", "2019-05-01"}, {"MENGE", 2}, {"PREIS", 7.25}})
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2000}, {"V_ID", 3}, {"GEKAUFT", "2018-05-01"}, {"MENGE", 3}, {"PREIS", 20.0}})
      .write();
  shell.device->ORIENTATION(rt::DeviceMode::PORTRAIT);
  // Seller | place | country of the wine | date | bottles | line value.
  EXPECT_EQ(picked(exported("REP_VERKAEUFER"), {1, 4, 7, 9, 11, 13}),
            (QStringList{"||F|01.05.2019|2|14.50", "Vinothek|Bern|F|01.05.2020|0|0.00", "Vinothek|Bern|F|01.05.2021|6|60.00",
                         "Weinbau|Sion|F|01.05.2018|3|60.00"}));
  EXPECT_EQ(picked(exported("REP_VERKAEUFER", filtered({"vin"})), {1, 13}),
            (QStringList{"Vinothek|0.00", "Vinothek|60.00"}));
  // Two sellers equal in all four columns make one group with one total;
  // the totals cover the listed purchases.
  for (const QString& filter : {QString(), QStringLiteral("vin")}) {
    withViewer();
    DialogScript s;
    s.output = 2;
    s.filters = {filter};
    run("REP_VERKAEUFER", s);
    const QStringList lines = pdfText(pdfPath("REP_VERKAEUFER")).split(u'\n');
    const QStringList perSeller = lines.filter("Total pro Verkäufer");
    const QStringList all = lines.filter("Total aller Einkäufe");
    if (filter.isEmpty()) {
      EXPECT_EQ(perSeller.size(), 3) << lines.join('\n').toStdString();
      EXPECT_TRUE(all.value(0).trimmed().endsWith(" 11"));
      EXPECT_EQ(lines.value(lines.indexOf(all.value(0)) + 1).trimmed(), "134.50") << lines.join('\n').toStdString();
    } else {
      EXPECT_EQ(perSeller.size(), 1) << lines.join('\n').toStdString();
      EXPECT_TRUE(perSeller.value(0).trimmed().endsWith(" 6"));
      EXPECT_EQ(lines.value(lines.indexOf(all.value(0)) + 1).trimmed(), "60.00");
    }
    EXPECT_EQ(shell.device->ORIENTATION(), rt::DeviceMode::PORTRAIT);
  }
}

TEST_F(ListCases, AWinesBottlesTooManyForTheirFieldStopTheList) {
  // Eleven vintages of 9999 bottles: 109989 do not fit the N 5 "Menge".
  CellarBuilder b;
  b.add("WEINSTAM", {{"W_ID", 1}, {"NAME", "Riesenlager"}, {"MINMENGE", 999}});
  b.add("TRAUSATZ", {{"W_ID", 1}, {"T_ID", 1}, {"ANTEIL", 100}});
  for (int i = 0; i < 11; ++i) b.stock(1, 1990 + i, 1, 9999);
  b.write();
  const QStringList before = tempFiles();
  exported("REP_TRAUBENSATZ");
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_TRUE(messages_.shown[0].text.contains("109989") && messages_.shown[0].text.contains("„Menge“"))
      << messages_.shown[0].text.toStdString();
  EXPECT_FALSE(QFile::exists(exportPath("REP_TRAUBENSATZ")));
  EXPECT_EQ(tempFiles(), before);
  // The minimum-stock list never lists so many bottles: they reach any
  // minimum (at most 999), so the wine is left out before it is written.
  messages_.clear();
  EXPECT_TRUE(exported("REP_MINDESTBESTAND").empty());
  EXPECT_EQ(messages_.shown.size(), 1u);  // the export's notice only
}

// Half a cent goes up, as the decimal it was worked out from, in the
// printed list and in its export: three bottles at the mean of 94.10 and
// 94.11 are 282.315 (282.31499999999994 in binary), at the mean of 88.06
// and 88.07 264.195. An empty date is an empty cell in the purchases list
// and the ranking, printed and exported.
TEST_F(ListCases, HalfCentsGoUpAndEmptyDatesStayEmpty) {
  CellarBuilder()
      .wine(1, "Alpha")
      .wine(2, "Beta")
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2001}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 94.10}, {"GEKAUFT", "2020-01-01"}})
      .add("KAUF", {{"W_ID", 1}, {"JAHR", 2001}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 94.11}, {"GEKAUFT", "2020-01-02"}})
      .stock(1, 2001, 1, 3)
      .add("KAUF", {{"W_ID", 2}, {"JAHR", 2002}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 88.06}, {"GEKAUFT", "2020-01-03"}})
      .add("KAUF", {{"W_ID", 2}, {"JAHR", 2002}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 88.07}, {"GEKAUFT", "2020-01-04"}})
      .stock(2, 2002, 1, 3)
      .add("KAUF", {{"W_ID", 2}, {"JAHR", 2003}, {"FT_ID", 1}, {"MENGE", 1}, {"PREIS", 5.0}})
      .add("DEGU", {{"D_ID", 1}, {"W_ID", 1}, {"JAHR", 2001}, {"GRAD", 12}})
      .vintage(1, 2001)
      .write();
  std::shared_ptr<rt::RecordingSurface> printed;
  rt::ScopedSurfaceHook keep([&printed](const rt::PRINTINGDEVICE& d) {
    printed = rt::recordingSurfaceFor(d);
    return printed;
  });
  auto printedCells = [&](const QString& symbol) {
    DialogScript s;
    s.output = 1;
    if (!listReportDefinition(symbol)->sortChoices.empty()) s.order = 1;
    printed.reset();
    run(symbol, s);
    QStringList cells;
    if (printed)
      for (const auto& t : printed->texts()) cells << t.text.trimmed();
    return cells;
  };
  const std::vector<QStringList> rows = exported("REP_INVENTAR");
  QStringList values;
  for (const QStringList& r : rows) values << r.filter(QRegularExpression("^\\d+\\.\\d\\d$"));
  EXPECT_TRUE(values.contains("282.32")) << values.join(' ').toStdString();
  EXPECT_TRUE(values.contains("264.20")) << values.join(' ').toStdString();
  EXPECT_FALSE(values.contains("282.31")) << values.join(' ').toStdString();
  const QStringList onPaper = printedCells("REP_INVENTAR");
  EXPECT_TRUE(onPaper.contains("282.32")) << onPaper.join(' ').toStdString();
  EXPECT_TRUE(onPaper.contains("264.20")) << onPaper.join(' ').toStdString();
  EXPECT_TRUE(onPaper.contains("546.52")) << onPaper.join(' ').toStdString();  // the total of both
  EXPECT_FALSE(onPaper.contains("282.31"));

  // The purchase without a date: its date cell empty; the others dated.
  const std::vector<QStringList> purchases = exported("REP_VERKAEUFER");
  ASSERT_EQ(purchases.size(), 5u);
  QStringList dates;
  for (const QStringList& r : purchases) dates << r.value(8);
  EXPECT_EQ(dates.count(QString()), 1) << dates.join('|').toStdString();
  EXPECT_FALSE(readAll(exportPath("REP_VERKAEUFER")).contains("  .  ."));
  EXPECT_FALSE(printedCells("REP_VERKAEUFER").join(' ').contains("  .  ."));
  const std::vector<QStringList> ranking = exported("REP_DEGURANGLISTE");
  ASSERT_EQ(ranking.size(), 1u);
  EXPECT_EQ(ranking[0].value(4), QString());
  EXPECT_FALSE(readAll(exportPath("REP_DEGURANGLISTE")).contains("  .  ."));
  EXPECT_FALSE(printedCells("REP_DEGURANGLISTE").contains("  .  ."));
}
