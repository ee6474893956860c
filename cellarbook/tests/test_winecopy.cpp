// Copying a whole wine through the wine window's command "KOPIEREN": the
// dialog's states, the rows written for the new wine (read back with
// python3-dbf), the source wine left as it was, the failures.
#include "cellarbook_fixture.h"

#include "cellarbook/dlgkopie.h"
#include "data/reference/layouts.h"
#include "framework/yearcombobox.h"
#include "runtime/testsupport/tablefaults.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QProcess>

namespace {

const QStringList kTables{"WEINSTAM", "JAHRGANG", "TRAUSATZ", "KAUF", "LAGER", "KONSUMAT", "DEGU", "EAN"};

class WineCopy : public CellarBook {
 protected:
  void SetUp() override {
    CellarBook::SetUp();
    registerPageDoubles();
    addRows("LAND", {{{"L_ID", Value(1)}, {"BEZEICHNUN", Value("Frankreich")}}});
    addRows("GEBIET", {{{"G_ID", Value(1)}, {"BEZEICHNUN", Value("Bordeaux")}, {"L_ID", Value(1)}},
                       {{"G_ID", Value(2)}, {"BEZEICHNUN", Value("Médoc")}, {"L_ID", Value(1)}, {"OG_ID", Value(1)}}});
    addRows("WEINTYP", {{{"WT_ID", Value(1)}, {"BEZEICHNUN", Value("Rot")}}});
    addRows("HERSTELL", {{{"H_ID", Value(1)}, {"NAME", Value("Château X")}, {"L_ID", Value(1)}}});
    addRows("WEINSTIL", {{{"WS_ID", Value(1)}, {"BEZEICHNUN", Value("Klassisch")}}});
    // The source (id 3) is not the highest id; the table class keeps its sort texts.
    WEINSTAM wines;
    const auto wineRow = [&](int id, const QString& name, const FieldValues& more) {
      ASSERT_TRUE(wines.APPEND());
      wines.W_ID(Value(id));
      wines.NAME(Value(name));
      for (const auto& [field, value] : more) wines.ASSIGN(Symbol(field), value);
      ASSERT_TRUE(wines.COMMIT());
    };
    wineRow(3, "Château Quelle",
            {{"G_ID", Value(2)}, {"LAGE", Value("Hang")}, {"L_ID", Value(1)}, {"WT_ID", Value(1)}, {"H_ID", Value(1)},
             {"GRAFIKFILE", Value("QUELLE.JPG")}, {"NOTIZEN", Value("Eine Notiz")}, {"A_ID", Value(2)},
             {"MINMENGE", Value(6)}, {"WS_ID", Value(1)}, {"I_TRAUB", Value("Merlot")},
             {"CREATED", Value(rt::Date::fromQDate(QDate(2001, 2, 3)))}});
    wineRow(7, "Anderer", {});
    wineRow(5, "Ohne Jahrgänge", {});
    wines.CLOSE();
    addVintage(3, 1998, {{"TREIF_VON", Value(2003)}, {"TREIF_BIS", Value(2015)}, {"ALKOHOL", Value(13)},
                         {"LAGERPLATZ", Value("A1")}, {"STERNE", Value("***")}, {"BEMERKUNG", Value("alt")},
                         {"REIFEDAUER", Value(30)}});
    addVintage(7, 1998);
    addVintage(3, 2000, {{"ALKOHOL", Value(12.5)}});
    addVintage(3, 2005, {{"TREIF_VON", Value(2010)}});
    addRows("TRAUSATZ", {{{"W_ID", Value(3)}, {"T_ID", Value(10)}, {"ANTEIL", Value(60)}},
                         {{"W_ID", Value(7)}, {"T_ID", Value(10)}, {"ANTEIL", Value(100)}},
                         {{"W_ID", Value(3)}, {"T_ID", Value(11)}, {"ANTEIL", Value(40)}}});
    const auto buy = [](int wine, int year, int type, int bottles, double price) {
      return FieldValues{{"W_ID", Value(wine)},   {"JAHR", Value(year)},    {"FT_ID", Value(type)},
                         {"MENGE", Value(bottles)}, {"PREIS", Value(price)}, {"V_ID", Value(4)},
                         {"GEKAUFT", Value(rt::Date::fromQDate(QDate(2001, 3, year % 28 + 1)))},
                         {"BEMERKUNG", Value("Messe")}};
    };
    addRows("KAUF", {buy(3, 1998, 1, 6, 20), buy(7, 1998, 1, 5, 9), buy(3, 1998, 2, 3, 50), buy(3, 2000, 1, 4, 18),
                     buy(3, 1998, 1, 12, 22), buy(3, 2005, 1, 6000, 1), buy(3, 2005, 1, 6000, 1)});
    addRows("KONSUMAT", {{{"W_ID", Value(3)}, {"JAHR", Value(1998)}, {"FT_ID", Value(1)}, {"MENGE", Value(2)}}});
    addStock(3, 1998, 1, 16, 25);
    addStock(3, 1998, 2, 3, 55);
    addStock(7, 1998, 1, 5, 9);
    addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(3)}, {"JAHR", Value(1998)}}});
    addRows("EAN", {{{"W_ID", Value(3)}, {"JAHR", Value(1998)}, {"FT_ID", Value(1)}, {"BARCODE", Value("4006381333931")}}});
  }

  // Every row of the tables, read by python3-dbf: field (lower case) -> text.
  QJsonObject readBack() {
    QProcess py;
    py.start("/usr/bin/python3", QStringList{"-c", R"(
import dbf, sys, json
d = sys.argv[1]
out = {}
for n in sys.argv[2:]:
    t = dbf.Table(d + n + '.DBF'); t.open()
    rows = []
    for r in t:
        row = {f: ('' if r[f] is None else str(r[f]).strip()) for f in t.field_names}
        row['_deleted'] = str(dbf.is_deleted(r))
        rows.append(row)
    t.close()
    out[n] = rows
print(json.dumps(out))
)", U + "DBF/"} + kTables);
    EXPECT_TRUE(py.waitForFinished(30000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(py.readAllStandardOutput()).object();
  }
  static int idOf(const QJsonObject& row) { return int(row.value("w_id").toString().toDouble()); }
  // The rows of one wine, or of all others (`others`).
  static QList<QJsonObject> rowsOf(const QJsonObject& all, const QString& table, int wine, bool others = false) {
    QList<QJsonObject> out;
    for (const QJsonValue& v : all.value(table).toArray())
      if ((idOf(v.toObject()) == wine) != others) out << v.toObject();
    return out;
  }
  static QStringList texts(const QList<QJsonObject>& rows, const QStringList& fields) {
    QStringList out;
    for (const QJsonObject& r : rows) {
      QStringList cells;
      for (const QString& f : fields) cells << r.value(f).toString();
      out << cells.join('|');
    }
    return out;
  }
  // The wine window on the source wine (record 1).
  WWEIN* openOnSource(int recno = 1) {
    WWEIN* wine = open();
    EXPECT_NE(wine, nullptr);
    if (wine) wine->GOTO(recno);
    return wine;
  }
  // What the pages hosted by the wine window heard of the tables.
  static QStringList windowHeard() {
    QStringList out;
    for (const QString& e : pageLog())
      if (e.startsWith("FWTRAUBENSATZ:")) {
        const QString symbol = e.section(':', 1);
        if (QStringList{"JAHRGANG", "TRAUSATZ", "KAUF", "LAGER"}.contains(symbol)) out << symbol;
      }
    return out;
  }
};

// The dialog's controls driven as the user drives them.
void act(ZIMODLGWINDOW& d, const QString& step) {
  if (step == "J") d.findChild<QCheckBox*>("JAHRGANG")->click();
  else if (step == "E") d.findChild<QCheckBox*>("EINKAUF")->click();
  else if (step == "T") d.findChild<QCheckBox*>("TRAUBENSATZ")->click();
  else if (step.startsWith("y:")) {
    auto* list = d.findChild<QListWidget*>("JAHRE");
    const QList<QListWidgetItem*> items = list->findItems(step.mid(2), Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << step.toStdString();
    items[0]->setSelected(!items[0]->isSelected());
  } else if (step.startsWith("name:")) {
    d.findChild<QLineEdit*>("NAME")->setText(step.mid(5));
  } else if (step.startsWith("price:")) {
    d.findChild<QLineEdit*>("PREIS")->setText(step.mid(6));
  } else if (step.startsWith("type:")) {  // typed key by key
    auto* price = d.findChild<QLineEdit*>("PREIS");
    price->clear();
    QTest::keyClicks(price, step.mid(5));
  } else {
    FAIL() << step.toStdString();
  }
}

// --- The dialog's states ---------------------------------------------------------------------

struct StateCase {
  const char* name;
  QStringList steps;
  CopyDialogState expected;  // vintages, purchases, purchasesEnabled, yearsShown, priceShown
};
void PrintTo(const StateCase& c, std::ostream* os) { *os << c.name; }

class CopyDialogStates : public WineCopy, public ::testing::WithParamInterface<StateCase> {};

TEST_P(CopyDialogStates, TheControlsFollowTheTicksAndTheSelectedYears) {
  const StateCase& c = GetParam();
  openOnSource();
  CopyDialogState shown;
  scripts.script("DLGKOPIE", [&](ZIMODLGWINDOW& d) {
    for (const QString& s : c.steps) act(d, s);
    auto* purchases = d.findChild<QCheckBox*>("EINKAUF");
    shown = {d.findChild<QCheckBox*>("JAHRGANG")->isChecked(), purchases->isChecked(), purchases->isEnabled(),
             d.findChild<QListWidget*>("JAHRE")->isVisibleTo(&d), d.findChild<QLineEdit*>("PREIS")->isVisibleTo(&d)};
    EXPECT_EQ(d.findChild<QLabel*>("FTPREIS")->isVisibleTo(&d), shown.priceShown);
    EXPECT_TRUE(d.findChild<QCheckBox*>("WEINKELLER")->isChecked());
    EXPECT_FALSE(d.findChild<QCheckBox*>("WEINKELLER")->isEnabled());
    d.findChild<QPushButton*>("PB_CANCEL")->click();
  });
  w->dispatchCommand(11000, "KOPIEREN");
  EXPECT_EQ(scripts.shown(), QStringList{"DLGKOPIE"});
  EXPECT_EQ(shown, c.expected);
  EXPECT_EQ(count("WEINSTAM"), 3);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyDialogStates,
    ::testing::Values(
        StateCase{"atStart", {}, {false, false, false, false, false}},
        StateCase{"vintagesTicked", {"J"}, {true, false, true, true, false}},
        StateCase{"purchasesShowThePrice", {"J", "y:1998", "E"}, {true, true, true, true, true}},
        StateCase{"aSecondYearWithdrawsPurchases", {"J", "y:1998", "E", "y:2000"}, {true, false, false, true, false}},
        StateCase{"backToOneYearLeavesThemCleared", {"J", "y:1998", "E", "y:2000", "y:2000"},
                  {true, false, true, true, false}},
        StateCase{"vintagesTickedAgainOverSeveralYears", {"J", "y:1998", "y:2000", "J", "J"},
                  {true, false, true, true, false}},
        StateCase{"vintagesClearedClearPurchases", {"J", "y:1998", "E", "J"}, {false, false, false, false, false}},
        StateCase{"purchasesClearedHideThePrice", {"J", "y:1998", "E", "E"}, {true, false, true, true, false}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The copy --------------------------------------------------------------------------------

struct CopyCase {
  const char* name;
  QStringList steps;
  QString newName;
  QStringList vintages;   // JAHR TREIF_VON TREIF_BIS ALKOHOL LAGERPLATZ STERNE, then the other fields empty
  QStringList grapes;     // T_ID ANTEIL
  QStringList purchases;  // JAHR FT_ID MENGE PREIS V_ID BEMERKUNG
  QStringList stock;      // JAHR FL_ID MENGE AKTPREIS
  QStringList heard;      // the wine window's own reception
  int total;              // the wine window's stock total
};
void PrintTo(const CopyCase& c, std::ostream* os) { *os << c.name; }

class CopyingAWine : public WineCopy, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyingAWine, TheNewWineGetsWhatWasChosenAndTheSourceStaysAsItWas) {
  const CopyCase& c = GetParam();
  const QJsonObject before = readBack();
  WWEIN* wine = openOnSource();
  ASSERT_NE(wine, nullptr);
  scripts.script("DLGKOPIE", [&](ZIMODLGWINDOW& d) {
    EXPECT_EQ(d.findChild<QLineEdit*>("NAME")->text(), "Château Quelle");
    EXPECT_EQ(d.findChild<QListWidget*>("JAHRE")->count(), 3);
    for (const QString& s : c.steps) act(d, s);
    d.findChild<QPushButton*>("PB_KOPIE")->click();
  });
  pageLog().clear();
  heard.clear();
  w->dispatchCommand(11000, "KOPIEREN");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
  // The window shows the new wine and counts its bottles; only the commit
  // before the append was announced to other windows.
  EXPECT_EQ(intOf(wine->SERVER()->FIELDGET(Symbol("W_ID"))), 8);
  EXPECT_EQ(wine->NAME().asString().trimmed(), c.newName);
  EXPECT_EQ(wine->MENGE().asString().trimmed(), QString::number(c.total));
  EXPECT_EQ(windowHeard(), c.heard);
  EXPECT_EQ(heard, QStringList{"_WREC:WEINSTAM"});
  wine->SAVE();

  const QJsonObject after = readBack();
  for (const QString& t : kTables)
    EXPECT_EQ(rowsOf(after, t, 8, true), rowsOf(before, t, 8, true)) << t.toStdString();  // nothing else changed
  const QList<QJsonObject> made = rowsOf(after, "WEINSTAM", 8);
  ASSERT_EQ(made.size(), 1);
  const QJsonObject source = rowsOf(before, "WEINSTAM", 3).value(0);
  for (const char* f : {"g_id", "lage", "l_id", "wt_id", "h_id", "grafikfile", "notizen", "a_id", "minmenge", "i_land",
                        "i_herst"})
    EXPECT_EQ(made[0].value(f), source.value(f)) << f;
  EXPECT_EQ(made[0].value("name").toString(), c.newName);
  EXPECT_EQ(made[0].value("ws_id").toString(), "");  // left empty: no style
  EXPECT_EQ(made[0].value("i_traub").toString(), "");
  EXPECT_EQ(made[0].value("i_stil").toString(), "");
  EXPECT_EQ(made[0].value("i_typ").toString(), "Rot " + c.newName.left(16));
  EXPECT_EQ(made[0].value("i_land").toString(), "Frankreich Bordeaux Médoc");
  EXPECT_EQ(made[0].value("created").toString(), "2024-05-15");
  EXPECT_EQ(made[0].value("modified").toString(), "2024-05-15");
  EXPECT_EQ(texts(rowsOf(after, "JAHRGANG", 8),
                  {"jahr", "treif_von", "treif_bis", "alkohol", "lagerplatz", "sterne", "bemerkung", "reifedauer"}),
            c.vintages);
  EXPECT_EQ(texts(rowsOf(after, "TRAUSATZ", 8), {"t_id", "anteil"}), c.grapes);
  EXPECT_EQ(texts(rowsOf(after, "KAUF", 8), {"jahr", "ft_id", "menge", "preis", "v_id", "bemerkung"}), c.purchases);
  for (const QJsonObject& p : rowsOf(after, "KAUF", 8)) EXPECT_TRUE(p.value("gekauft").toString().startsWith("2001-03"));
  EXPECT_EQ(texts(rowsOf(after, "LAGER", 8), {"jahr", "fl_id", "menge", "aktpreis"}), c.stock);
  for (const char* t : {"KONSUMAT", "DEGU", "EAN"}) EXPECT_TRUE(rowsOf(after, t, 8).isEmpty()) << t;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CopyingAWine,
    ::testing::Values(
        CopyCase{"defaults", {}, "Château Quelle", {}, {}, {}, {}, {}, 0},
        CopyCase{"grapesAlone", {"T"}, "Château Quelle", {}, {"10|60", "11|40"}, {}, {}, {"TRAUSATZ"}, 0},
        CopyCase{"oneYearWithPurchasesAtTwelve",
                 {"name:Kopie", "T", "J", "y:1998", "E", "type:1x2,-"},
                 "Kopie",
                 {"1998|2003|2015|13.0|A1|***||"},
                 {"10|60", "11|40"},
                 {"1998|1|6|12.0|4|", "1998|2|3|12.0|4|", "1998|1|12|12.0|4|"},
                 {"1998|1|18|12.0", "1998|2|3|12.0"},
                 {"JAHRGANG", "TRAUSATZ", "KAUF", "LAGER"},
                 21},
        // The price is typed as prices are: a comma before the cents.
        CopyCase{"aPriceWithADecimalComma",
                 {"J", "y:1998", "E", "type:12,50"},
                 "Château Quelle",
                 {"1998|2003|2015|13.0|A1|***||"},
                 {},
                 {"1998|1|6|12.5|4|", "1998|2|3|12.5|4|", "1998|1|12|12.5|4|"},
                 {"1998|1|18|12.5", "1998|2|3|12.5"},
                 {"JAHRGANG", "KAUF", "LAGER"},
                 21},
        CopyCase{"severalYearsOneStockRowPerYearAndType",
                 {"J", "y:1998", "y:2000", "J", "J", "E", "price:7"},
                 "Château Quelle",
                 {"1998|2003|2015|13.0|A1|***||", "2000|0|0|12.5||||"},
                 {},
                 {"1998|1|6|7.0|4|", "1998|2|3|7.0|4|", "1998|1|12|7.0|4|", "2000|1|4|7.0|4|"},
                 {"1998|1|18|7.0", "1998|2|3|7.0", "2000|1|4|7.0"},
                 {"JAHRGANG", "KAUF", "LAGER"},
                 25},
        CopyCase{"aSumAbove9999IsKeptAt9999",
                 {"J", "y:2005", "E"},
                 "Château Quelle",
                 {"2005|2010|0|0.0||||"},
                 {},
                 {"2005|1|6000|0.0|4|", "2005|1|6000|0.0|4|"},
                 {"2005|1|9999|0.0"},
                 {"JAHRGANG", "KAUF", "LAGER"},
                 9999}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WineCopy, AWineWithoutVintagesNeedsNoYearUnlessVintagesAreTicked) {
  WWEIN* wine = openOnSource(3);
  ASSERT_NE(wine, nullptr);
  scripts.script("DLGKOPIE", [&](ZIMODLGWINDOW& d) {
    EXPECT_EQ(d.findChild<QListWidget*>("JAHRE")->count(), 0);
    act(d, "J");
    d.findChild<QPushButton*>("PB_KOPIE")->click();
    EXPECT_TRUE(d.isVisible());  // still open with every choice
    EXPECT_TRUE(d.findChild<QCheckBox*>("JAHRGANG")->isChecked());
    EXPECT_EQ(count("WEINSTAM"), 3);
    act(d, "J");
    d.findChild<QPushButton*>("PB_KOPIE")->click();
  });
  w->dispatchCommand(11000, "KOPIEREN");
  EXPECT_EQ(boxes.texts(), QStringList{"Mindestens einen Jahrgang müssen Sie auswählen !"});
  wine->SAVE();
  const QJsonObject after = readBack();
  ASSERT_EQ(rowsOf(after, "WEINSTAM", 8).size(), 1);
  EXPECT_EQ(rowsOf(after, "WEINSTAM", 8)[0].value("name").toString(), "Ohne Jahrgänge");
  EXPECT_TRUE(rowsOf(after, "JAHRGANG", 8).isEmpty());
}

TEST_F(WineCopy, WithoutAFreeWineIdNothingIsWritten) {
  addWine(99999, "Letzter");
  WWEIN* wine = openOnSource();
  ASSERT_NE(wine, nullptr);
  const QJsonObject before = readBack();
  scripts.script("DLGKOPIE", [](ZIMODLGWINDOW& d) {
    for (const char* s : {"T", "J", "y:1998", "E", "price:12"}) act(d, s);
    d.findChild<QPushButton*>("PB_KOPIE")->click();
  });
  w->dispatchCommand(11000, "KOPIEREN");
  EXPECT_EQ(boxes.texts(), QStringList{"Neuer Wein konnte nicht angelegt werden !"});
  EXPECT_EQ(intOf(wine->SERVER()->FIELDGET(Symbol("W_ID"))), 3);
  wine->SAVE();
  EXPECT_EQ(readBack(), before);
}

TEST_F(WineCopy, APriceThePurchasesCannotHoldKeepsTheDialogOpen) {
  openOnSource();
  scripts.script("DLGKOPIE", [this](ZIMODLGWINDOW& d) {
    for (const char* s : {"J", "y:1998", "E", "type:123456"}) act(d, s);
    d.findChild<QPushButton*>("PB_KOPIE")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(boxes.shown.size(), 1u);
    act(d, "type:99999");
    d.findChild<QPushButton*>("PB_KOPIE")->click();
  });
  w->dispatchCommand(11000, "KOPIEREN");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Preis: Die Zahl passt nicht in 8 Stellen.");
  EXPECT_EQ(count("WEINSTAM"), 4);
  EXPECT_EQ(rows("KAUF", {"PREIS"}).back()[0].toNumber(), 99999);
}

TEST_F(WineCopy, ARefusedVintageAppendStopsTheCopyAndTouchesNoOtherWine) {
  WWEIN* wine = openOnSource();
  ASSERT_NE(wine, nullptr);
  const QJsonObject before = readBack();
  scripts.script("DLGKOPIE", [](ZIMODLGWINDOW& d) {
    for (const char* s : {"T", "J", "y:1998", "E", "price:12"}) act(d, s);
    d.findChild<QPushButton*>("PB_KOPIE")->click();
  });
  pageLog().clear();
  {
    rt::testsupport::ScopedDiskFull full("JAHRGANG", rt::dbf::TableOperation::Append);
    w->dispatchCommand(11000, "KOPIEREN");
    EXPECT_TRUE(full.struck());
  }
  // The table's own text, nothing after it written; the new wine stays.
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text.contains("nicht geschrieben")) << boxes.shown[0].text.toStdString();
  EXPECT_EQ(windowHeard(), QStringList{"JAHRGANG"});
  wine->SAVE();
  const QJsonObject after = readBack();
  for (const QString& t : kTables) EXPECT_EQ(rowsOf(after, t, 8, true), rowsOf(before, t, 8, true)) << t.toStdString();
  EXPECT_EQ(rowsOf(after, "WEINSTAM", 8).size(), 1);
  for (const char* t : {"JAHRGANG", "TRAUSATZ", "KAUF", "LAGER"}) EXPECT_TRUE(rowsOf(after, t, 8).isEmpty()) << t;
}

}  // namespace
