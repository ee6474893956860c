// The upper part of the wine window: stock total and traffic light, top
// region, country flag, the reactions of the lookup boxes to the user's
// choices, the reference windows, new, delete, print and the change stamp.
#include "cellarbook_fixture.h"

#include "framework/bitmapbutton.h"
#include "framework/dlgbmp.h"
#include "framework/regioncombobox.h"
#include "framework/smartcontrols.h"

#include <QApplication>
#include <QImage>
#include <QProcess>

namespace {

// --- Plain code -------------------------------------------------------------------------------

struct LightCase {
  Value stock, minimum;
  std::optional<TrafficLight> light;
};

TEST(TrafficLight, SmallerRedEqualOrangeGreaterGreen) {
  const LightCase cases[] = {{Value(5), Value(6), TrafficLight::Red},   {Value(6), Value(6), TrafficLight::Orange},
                             {Value(7), Value(6), TrafficLight::Green}, {Value(0), Value(0), TrafficLight::Orange},
                             {Value(), Value(6), std::nullopt},         {Value(3), Value(QString()), std::nullopt}};
  for (const LightCase& c : cases) EXPECT_EQ(trafficLight(c.stock, c.minimum), c.light) << c.stock.asString().toStdString();
  EXPECT_EQ(trafficLightResource(TrafficLight::Orange), "RES_AMPELORANGE");
}

class MasterData : public CellarBook {
 protected:
  void SetUp() override {
    CellarBook::SetUp();
    registerPageDoubles();
    addRows("LAND", {{{"L_ID", Value(1)}, {"BEZEICHNUN", Value("Frankreich")}, {"FLAGGE", Value("FR.BMP")}},
                     {{"L_ID", Value(2)}, {"BEZEICHNUN", Value("Spanien")}, {"FLAGGE", Value("")}},
                     {{"L_ID", Value(3)}, {"BEZEICHNUN", Value("Schweiz")}, {"FLAGGE", Value("CH.BMP")}}});
    // Bordeaux > Médoc > Pauillac; a broken link; a circle of three; Rioja in Spain.
    addRows("GEBIET", {{{"G_ID", Value(1)}, {"BEZEICHNUN", Value("Bordeaux")}, {"L_ID", Value(1)}, {"OG_ID", Value(0)}},
                       {{"G_ID", Value(2)}, {"BEZEICHNUN", Value("Médoc")}, {"L_ID", Value(1)}, {"OG_ID", Value(1)}},
                       {{"G_ID", Value(3)}, {"BEZEICHNUN", Value("Pauillac")}, {"L_ID", Value(1)}, {"OG_ID", Value(2)},
                        {"GRAFIK", Value("PAUILLAC.BMP")}},
                       {{"G_ID", Value(4)}, {"BEZEICHNUN", Value("Lose")}, {"L_ID", Value(1)}, {"OG_ID", Value(99)}},
                       {{"G_ID", Value(5)}, {"BEZEICHNUN", Value("Kreis A")}, {"L_ID", Value(1)}, {"OG_ID", Value(7)}},
                       {{"G_ID", Value(6)}, {"BEZEICHNUN", Value("Kreis B")}, {"L_ID", Value(1)}, {"OG_ID", Value(5)}},
                       {{"G_ID", Value(7)}, {"BEZEICHNUN", Value("Kreis C")}, {"L_ID", Value(1)}, {"OG_ID", Value(6)}},
                       {{"G_ID", Value(8)}, {"BEZEICHNUN", Value("Rioja")}, {"L_ID", Value(2)}, {"OG_ID", Value(0)},
                        {"GRAFIK", Value("rioja.bmp")}}});
    addRows("HERSTELL", {{{"H_ID", Value(1)}, {"NAME", Value("Château Eins")}, {"L_ID", Value(1)}, {"G_ID", Value(3)}},
                         {{"H_ID", Value(2)}, {"NAME", Value("Bodega Zwei")}, {"L_ID", Value(2)}, {"G_ID", Value(0)}}});
    addRows("WEINSTIL", {{{"WS_ID", Value(1)}, {"BEZEICHNUN", Value("Ohne Gebiet")}, {"G_ID", Value(0)}},
                         {{"WS_ID", Value(2)}, {"BEZEICHNUN", Value("Rioja-Stil")}, {"G_ID", Value(8)}}});
    addWine(1, "Erster", 6);
    addWine(2, "Zweiter", 0, {{"G_ID", Value(3)}, {"L_ID", Value(1)}});
    addWine(3, "Dritter", 0, {{"G_ID", Value(4)}});
    addWine(4, "Vierter", 0, {{"G_ID", Value(6)}});
    addWine(5, "Fünfter", 0, {{"G_ID", Value(1)}, {"L_ID", Value(3)}});
  }
  static void choose(ZIMOSCOMBOBOX* box, const Value& value) {
    box->VALUE(value);
    emit box->activated(box->currentIndex());
  }
  template <class T = ZIMOSCOMBOBOX>
  static T* box(WWEIN* wine, const char* name) {
    return qobject_cast<T*>(wine->control(QString::fromLatin1(name)));
  }
  int wineOf(WWEIN* wine) { return int(wine->SERVER()->FIELDGET(Symbol("W_ID")).toNumber()); }
  Value stored(int id, const char* field) {
    for (const auto& r : rows("WEINSTAM", {"W_ID", field}))
      if (r[0].toNumber() == id) return r[1];
    return {};
  }
};

TEST_F(MasterData, TheStockTotalCountsEveryVintageAndBottleTypeAndTheLightFollows) {
  addStock(1, 2001, 1, 3);
  addStock(1, 2001, 2, 4);
  addStock(1, 2003, 1, 5);
  addStock(2, 2001, 1, 9999);
  addStock(2, 2002, 1, 5);
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  EXPECT_EQ(wine->MENGE().asString(), "12");
  EXPECT_EQ(wine->ampelShown(), TrafficLight::Green);  // 12 against 6
  // What is typed into the minimum counts at once.
  auto* minimum = wine->control("MINMENGE");
  qobject_cast<QLineEdit*>(minimum)->clear();
  QTest::keyClicks(minimum, "12");
  EXPECT_EQ(wine->ampelShown(), TrafficLight::Orange);
  QTest::keyClicks(minimum, "0");
  EXPECT_EQ(wine->ampelShown(), TrafficLight::Red);
  // The sum is shown whole, past the stock field's 9999.
  wine->SKIPNEXT();
  EXPECT_EQ(wine->MENGE().asString(), "10004");
  EXPECT_EQ(qobject_cast<QLineEdit*>(wine->control("MENGE"))->text(), "10004");
  // No stock rows and a minimum of 0: orange.
  wine->SKIPNEXT();
  EXPECT_EQ(wine->MENGE().asString(), "0");
  EXPECT_EQ(wine->ampelShown(), TrafficLight::Orange);
  EXPECT_EQ(rows("WEINSTAM", {"MINMENGE"})[0][0].toNumber(), 120);  // the move wrote the typed minimum
}

TEST_F(MasterData, TheTopRegionIsTheTopmostOfTheChainOrEmpty) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  const struct {
    int recno;
    const char* top;
  } cases[] = {{1, ""}, {2, "Bordeaux"}, {3, ""}, {4, ""}, {5, ""}};
  for (const auto& c : cases) {
    wine->GOTO(c.recno);
    EXPECT_EQ(wine->OBERGEBIET().asString().trimmed(), c.top) << c.recno;
  }
}

TEST_F(MasterData, TheFlagIsFoundInThePictureDirectoryWithoutRegardToCase) {
  WWEIN* wine = open();
  touchFile(w->GRAFIKPFAD() + "ch.bmp");
  ASSERT_NE(wine, nullptr);
  auto* flag = qobject_cast<ZIMOBITMAPBUTTON*>(wine->control("PB_SHOWLAND"));
  wine->GOTO(5);  // Schweiz: "CH.BMP"
  EXPECT_EQ(flag->BMPFILE(), w->GRAFIKPFAD() + "ch.bmp");
  wine->GOTO(2);  // Frankreich: "FR.BMP" is missing, so no picture shows
  EXPECT_FALSE(flag->pictureShown());
  choose(box(wine, "L_ID"), Value(2));  // Spanien: no flag file name
  EXPECT_EQ(flag->BMPFILE(), "");
  EXPECT_EQ(flagFileOf(wine->countryFlags(), 9, w->GRAFIKPFAD()), "");
}

TEST_F(MasterData, ChoosingARegionTakesItsCountryAndClearingItEmptiesTheCountry) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(5);  // Bordeaux in Schweiz, a mistake
  auto* region = box<CB_GEBIET>(wine, "G_ID");
  choose(region, Value(8));
  EXPECT_EQ(wine->L_ID().toNumber(), 2);
  EXPECT_TRUE(region->allShown());  // the list stays as it was
  EXPECT_EQ(wine->OBERGEBIET().asString(), "");
  choose(region, Value(3));
  EXPECT_EQ(wine->L_ID().toNumber(), 1);
  EXPECT_EQ(wine->OBERGEBIET().asString(), "Bordeaux");
  region->setFocus();
  QTest::keyClick(region, Qt::Key_Delete);
  EXPECT_TRUE(wine->G_ID().isNil());
  EXPECT_TRUE(wine->L_ID().isNil());
  wine->SKIPPREVIOUS();
  EXPECT_EQ(stored(5, "L_ID").toNumber(), 0);
  EXPECT_EQ(stored(5, "G_ID").toNumber(), 0);
}

TEST_F(MasterData, AProducerFillsCountryAndRegionOnlyWhileNoCountryIsChosen) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);
  choose(box(wine, "H_ID"), Value(1));
  EXPECT_EQ(wine->L_ID().toNumber(), 1);
  EXPECT_EQ(wine->G_ID().toNumber(), 3);
  EXPECT_FALSE(box<CB_GEBIET>(wine, "G_ID")->allShown());  // narrowed to the country
  choose(box(wine, "H_ID"), Value(2));  // a country is chosen now
  EXPECT_EQ(wine->L_ID().toNumber(), 1);
  EXPECT_EQ(wine->G_ID().toNumber(), 3);
}

TEST_F(MasterData, AStyleWithoutRegionEmptiesTheCountryWhileNoRegionIsChosen) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);
  choose(box(wine, "L_ID"), Value(3));
  choose(box(wine, "WS_ID"), Value(1));
  EXPECT_TRUE(wine->L_ID().isNil());
  choose(box(wine, "WS_ID"), Value(2));
  EXPECT_EQ(wine->G_ID().toNumber(), 8);
  EXPECT_EQ(wine->L_ID().toNumber(), 2);
  wine->GOTO(2);  // a region is chosen: the style changes nothing else
  choose(box(wine, "WS_ID"), Value(1));
  EXPECT_EQ(wine->G_ID().toNumber(), 3);
  EXPECT_EQ(wine->L_ID().toNumber(), 1);
}

TEST_F(MasterData, NeitherAMoveNorTheEntryPointsRunTheReactions) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);
  WWEINACCESS* access = dynamic_cast<WWEINACCESS*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_NE(access, nullptr);
  access->SETHERSTELLER(1);  // no country and region taken from the producer
  EXPECT_EQ(wine->H_ID().toNumber(), 1);
  EXPECT_TRUE(wine->L_ID().isNil());
  access->SETLAND(0);
  access->SETGEBIET(-1);
  EXPECT_TRUE(wine->L_ID().isNil());
  access->SETGEBIET(3);  // no country taken from the region
  EXPECT_TRUE(wine->L_ID().isNil());
  access->SETLAND(1);
  EXPECT_TRUE(box<CB_GEBIET>(wine, "G_ID")->allShown());
  access->LAND_CHANGED();
  EXPECT_FALSE(box<CB_GEBIET>(wine, "G_ID")->allShown());
  access->SETVERKAEUFER(4);  // no purchase is being edited
  EXPECT_FALSE(pageLog().join(' ').contains("VERKAEUFER 4"));
  wine->SKIPNEXT();
  wine->SKIPPREVIOUS();
  EXPECT_EQ(stored(1, "H_ID").toNumber(), 1);
  EXPECT_EQ(stored(1, "G_ID").toNumber(), 3);
  EXPECT_EQ(stored(1, "L_ID").toNumber(), 1);
  EXPECT_EQ(stored(2, "L_ID").toNumber(), 1);  // moving past wine 2 changed nothing
  EXPECT_TRUE(box<CB_GEBIET>(wine, "G_ID")->allShown());
}

TEST_F(MasterData, TheShowButtonsOpenTheReferenceWindowForANewOrTheWinesEntry) {
  registerWindowDouble("WHERSTELLER", "_WHERSTELLER");
  registerWindowDouble("WLAND", "_WLAND");
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);  // no producer
  boxes.answers = {rt::MsgResult::Yes, rt::MsgResult::No};
  click(wine, "PB_SHOWHERSTELLER");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Neueröffnung");
  EXPECT_EQ(boxes.shown[0].text, "Möchten Sie einen neuen Datensatz erfassen ?");
  click(wine, "PB_SHOWHERSTELLER");  // the same window, answered no
  EXPECT_EQ(made.size(), 1);
  wine->GOTO(2);  // country 1: no question
  click(wine, "PB_SHOWLAND");
  EXPECT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(pageLog().filter("_W"), QStringList({"_WHERSTELLER:APPEND", "_WHERSTELLER:SEEKPERORDER 0 H_ID",
                                                 "_WLAND:SEEKPERORDER 1 L_ID"}));
  // A window that is not built: the opener's journal line, nothing else.
  click(wine, "PB_SHOWWEINTYP");
  EXPECT_EQ(boxes.shown.size(), 2u);
}

TEST_F(MasterData, TheRegionPictureNamesWhatIsMissing) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);
  click(wine, "PB_SHOWGEBIET");  // no region
  wine->GOTO(2);
  click(wine, "PB_SHOWGEBIET");  // Pauillac: PAUILLAC.BMP is missing
  EXPECT_EQ(boxes.texts(), QStringList({"Für dieses Gebiet existiert keine Grafik !",
                                        "Das File : " + w->GRAFIKPFAD() + "PAUILLAC.BMP existiert nicht !"}));
  // Rioja: RIOJA.BMP found as rioja.bmp and shown.
  QImage map(20, 10, QImage::Format_RGB32);
  map.fill(Qt::red);
  ASSERT_TRUE(map.save(w->GRAFIKPFAD() + "RIOJA.BMP", "BMP"));
  choose(box<CB_GEBIET>(wine, "G_ID"), Value(8));
  click(wine, "PB_SHOWGEBIET");
  auto* dialog = wine->findChild<DLGBMP*>();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), "Gebietsgrafik von : Rioja");
  EXPECT_TRUE(dialog->loaded());
  dialog->close();
}

TEST_F(MasterData, ANewWineGetsTheNextIdAndTodayAndPast99999NothingIsAppended) {
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  EXPECT_TRUE(wine->APPEND());
  EXPECT_EQ(wine->SERVER()->FIELDGET(Symbol("W_ID")).toNumber(), 6);
  EXPECT_EQ(wine->SERVER()->FIELDGET(Symbol("CREATED")).toDate(), rt::today());
  EXPECT_EQ(wine->focusWidget(), wine->control("NAME"));
  addWine(99999, "Letzter");
  const qint64 before = count("WEINSTAM");
  w->dispatchCommand(0, "APPEND");  // the menu's "&Neu"
  EXPECT_EQ(boxes.texts().last(), "Neuer Wein konnte nicht angelegt werden !");
  EXPECT_EQ(count("WEINSTAM"), before);
}

TEST_F(MasterData, ANewWineInAnEmptyTableIsNumberOne) {
  emptyTable("WEINSTAM");
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  EXPECT_TRUE(wine->APPEND());
  EXPECT_EQ(wine->SERVER()->FIELDGET(Symbol("W_ID")).toNumber(), 1);
}

TEST_F(MasterData, AnEditStampsTheChangeDateWhenTheWineIsWritten) {
  rt::ScopedTestClock later(QDateTime(QDate(2024, 6, 1), QTime(9, 0)));
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  const rt::Date day = rt::Date::fromYmd(2024, 6, 1);
  // The site, then a move.
  wine->GOTO(1);
  QTest::keyClicks(wine->control("LAGE"), "Hang");
  wine->SKIPNEXT();
  EXPECT_EQ(stored(1, "MODIFIED").toDate(), day);
  EXPECT_EQ(stored(1, "LAGE").toString().trimmed(), "Hang");
  EXPECT_NE(stored(2, "MODIFIED").toDate(), day);  // a move alone stamps nothing
  // The notes, then printing: the card dialog gets the wine's id.
  registerWindowDouble("WEINKARTENDIALOG", "_WEINKARTE");
  static_cast<RecordingPage*>(wine->ATABPAGES()[2])->changed = true;
  w->dispatchCommand(0, "PRINT");
  static_cast<RecordingPage*>(wine->ATABPAGES()[2])->changed = false;
  EXPECT_EQ(stored(2, "MODIFIED").toDate(), day);
  ASSERT_EQ(made.size(), 1);
  EXPECT_EQ(made[0]->arguments.value(1).toInt(), 2);
  // The site, then closing: the close stamps the change before it commits.
  wine->GOTO(3);
  QTest::keyClicks(wine->control("LAGE"), "Tal");
  ASSERT_TRUE(wine->ENDWINDOW());
  WAITWHILEWORKING();
  EXPECT_EQ(stored(3, "MODIFIED").toDate(), day);
  EXPECT_EQ(stored(3, "LAGE").toString().trimmed(), "Tal");
}

TEST_F(MasterData, DeletingAWineAsksAndTakesAllThatHangsOnIt) {
  addVintage(1, 2001);
  addVintage(2, 2001);
  addStock(1, 2001, 1, 6);
  addStock(2, 2001, 1, 3);
  addRows("KAUF", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(1)}, {"MENGE", Value(6)}}});
  addRows("KONSUMAT", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(1)}, {"MENGE", Value(1)}}});
  addRows("TRAUSATZ", {{{"W_ID", Value(1)}, {"T_ID", Value(3)}}});
  addRows("DEGU", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"D_ID", Value(7)}}});
  addRows("BOUQUET", {{{"D_ID", Value(7)}}});
  addRows("EAN", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(1)}, {"BARCODE", Value("7610000000001")}},
                  {{"W_ID", Value(2)}, {"JAHR", Value(2001)}, {"FT_ID", Value(1)}, {"BARCODE", Value("7610000000002")}}});
  WWEIN* wine = open();
  ASSERT_NE(wine, nullptr);
  wine->GOTO(1);
  boxes.answers = {rt::MsgResult::No};
  w->dispatchCommand(0, "DELETE");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Wein Löschen");
  EXPECT_EQ(boxes.shown[0].text, "Wollen Sie den Wein,\ninkl. aller Jährgänge, Traubensätze, Käufe\nund "
                                 "Degustationsjournale wirklich löschen ?");
  EXPECT_EQ(count("WEINSTAM"), 5);
  EXPECT_EQ(count("LAGER"), 2);
  heard.clear();
  boxes.answers = {rt::MsgResult::Yes};
  w->dispatchCommand(0, "DELETE");
  // The wine and every table its deletion took rows of.
  EXPECT_EQ(heard, QStringList({"_WREC:WEINSTAM", "_WREC:TRAUSATZ", "_WREC:JAHRGANG", "_WREC:KAUF", "_WREC:KONSUMAT",
                                "_WREC:LAGER", "_WREC:DEGU", "_WREC:EAN"}));
  EXPECT_EQ(wineOf(wine), 2);
  // The deleted rows, read by python3-dbf: marked deleted, the other wine's kept.
  QProcess py;
  py.start("/usr/bin/python3", {"-c", R"(
import dbf, sys
d = sys.argv[1]
def marks(name):
    t = dbf.Table(d + name); t.open()
    out = [(int(r.w_id) if 'w_id' in t.field_names else int(r.d_id), dbf.is_deleted(r)) for r in t]
    t.close()
    return out
for n in ['WEINSTAM', 'JAHRGANG', 'KAUF', 'KONSUMAT', 'LAGER', 'TRAUSATZ', 'DEGU', 'BOUQUET', 'EAN']:
    print(n, marks(n + '.DBF'))
)", U + "DBF/"});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString out = QString::fromUtf8(py.readAllStandardOutput());
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  for (const char* line : {"WEINSTAM [(1, True), (2, False), (3, False), (4, False), (5, False)]",
                           "JAHRGANG [(1, True), (2, False)]", "KAUF [(1, True)]", "KONSUMAT [(1, True)]",
                           "LAGER [(1, True), (2, False)]", "TRAUSATZ [(1, True)]", "DEGU [(1, True)]",
                           "BOUQUET [(7, True)]", "EAN [(1, True), (2, False)]"})
    EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
}

}  // namespace
