// The book-out window through the main window's menu item, its toolbar
// button and the barcode hub's entry, on a fixture cellar.
#include "operations/tests/opsfixture.h"

#include "data/cellar/stockrules.h"
#include "operations/bookout.h"
#include "operations/wlagaus.h"
#include "runtime/testsupport/tablefaults.h"
#include "shell/services/shellreg.h"

#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

namespace {

class BookOut : public Operations {
 protected:
  void SetUp() override {
    Operations::SetUp();
    addNamed("WEINTYP", "WT_ID", 1, "Weisswein");
    addNamed("WEINTYP", "WT_ID", 2, "Rotwein");
    addNamed("AUSZEICH", "A_ID", 1, "Goldmedaille");
    addNamed("FLASCHEN", "FT_ID", 1, "Flasche 0.75");
    addNamed("FLASCHEN", "FT_ID", 2, "Magnum");
    addWine(1, "Riesling Spätlese", {{"WT_ID", Value(1)}, {"A_ID", Value(1)}});
    addWine(2, "Barolo", {{"WT_ID", Value(2)}});
    addWine(3, "Chasselas");
    for (auto [wine, year] : {std::pair{1, 1999}, {1, 2001}, {2, 1999}, {2, 2003}}) addVintage(wine, year);
    addStock(1, 1999, 1, 5);
    addStock(1, 1999, 2, 0);
    addStock(1, 2001, 1, 3);
    addStock(2, 1999, 1, 4);
    addCode("7610000000011", 1, 1999, 1);
    addCode("7610000000028", 1, 1999, 2);
    addCode("7610000000035", 2, 2003, 1);  // no stock row
  }
  void addCode(const QString& code, int wine, int year, int type) {
    addRows("EAN", {{{"BARCODE", Value(code)}, {"W_ID", Value(wine)}, {"JAHR", Value(year)}, {"FT_ID", Value(type)}}});
  }

  WLAGAUS* window() {
    WLAGAUS* form = open<WLAGAUS>(16875, "WLAGAUS", "_WLAGAUS");
    EXPECT_NE(form, nullptr);
    if (form) {
      form->activateWindow();
      QApplication::processEvents();
    }
    return form;
  }
  static QLineEdit* edit(QWidget* f, const char* name) { return child<QLineEdit>(f, name); }
  static ZIMOSCOMBOBOX* box(QWidget* f, const char* name) { return child<ZIMOSCOMBOBOX>(f, name); }
  static QPushButton* buchen(QWidget* f) { return child<QPushButton>(f, "PB_BUCHEN"); }
  // Scans a code: its digits, then Enter.
  static void scan(WLAGAUS* f, const QString& code) {
    QLineEdit* e = edit(f, "BARCODE");
    e->setFocus();
    e->setText(code);
    QTest::keyClick(e, Qt::Key_Return);
    QApplication::processEvents();
  }
  // The shown position: wine, year, bottle, quantity.
  static QStringList shown(QWidget* f) {
    return {edit(f, "WEIN")->text(), edit(f, "JAHRGANG")->text(), edit(f, "FLASCHE")->text(),
            edit(f, "LAGERMENGE")->text()};
  }
  int lagerCount() { return int(std::count(heard.begin(), heard.end(), QStringLiteral("_WREC:LAGER"))); }
};

TEST_F(BookOut, TheWineListShowsNameTypeAndAwardInNameOrder) {
  const smart::ItemPairs entries = bookOutWineEntries();
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].first, "Barolo - Rotwein - ");
  EXPECT_EQ(entries[1].first, "Chasselas -  - ");
  EXPECT_EQ(entries[2].first, QString::fromUtf8("Riesling Spätlese - Weisswein - Goldmedaille"));
  EXPECT_EQ(entries[2].second, Value(1));
  EXPECT_EQ(bookOutWineText("A   ", "", "B  "), "A -  - B");
}

TEST_F(BookOut, TheMenuItemAndTheToolbarButtonOpenOneWindow) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->windowTitle(), "Lagerausgang verbuchen");
  EXPECT_EQ(box(form, "W_ID")->count(), 3);
  EXPECT_FALSE(buchen(form)->isEnabled());
  // The toolbar button of the same command fronts it.
  QAction* button = nullptr;
  for (QToolBar* bar : shell()->findChildren<QToolBar*>())
    for (QAction* a : bar->actions())
      if (a->toolTip() == "getrunkener Wein aus dem Lager ausbuchen") button = a;
  ASSERT_NE(button, nullptr);
  button->trigger();
  QApplication::processEvents();
  EXPECT_EQ(shell()->findChildren<WLAGAUS*>().size(), 1);
}

TEST_F(BookOut, TheScannerSettingPicksTheStartingWay) {
  for (const bool scanner : {true, false}) {
    SCOPED_TRACE(scanner);
    if (w) {
      w->CLOSEALLCHILDREN();
      w.reset();
    }
    shellRegWriteString(product(), "BARCODESCANNER", scanner ? "T" : "F");
    WLAGAUS* form = window();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(child<QRadioButton>(form, "RBBAR")->isChecked(), scanner);
    EXPECT_EQ(child<QRadioButton>(form, "RBWEIN")->isChecked(), !scanner);
    EXPECT_EQ(QApplication::focusWidget(), scanner ? static_cast<QWidget*>(edit(form, "BARCODE"))
                                                   : static_cast<QWidget*>(box(form, "W_ID")));
  }
}

TEST_F(BookOut, AScannedCodeShowsItsPositionAndAusbuchenBooksOneBottle) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  heard.clear();
  scan(form, "7610000000011");
  EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join("|").toStdString();
  EXPECT_EQ(edit(form, "ANZAHLGETRUNKEN")->text(), "1");
  EXPECT_EQ(shown(form), (QStringList{QString::fromUtf8("Riesling Spätlese"), "1999", "Flasche 0.75", "5"}));
  EXPECT_TRUE(buchen(form)->isEnabled());
  EXPECT_EQ(QApplication::focusWidget(), buchen(form));
  EXPECT_TRUE(buchen(form)->isDefault());
  // The Enter of the scan did not book.
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID"}).size(), 0);

  edit(form, "BEMERKUNG")->setText("Geburtstag");
  buchen(form)->click();
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID", "JAHR", "FT_ID", "MENGE", "AUSGANG", "BEMERKUNG"}),
            (QStringList{"1 1999 1 1 2024-05-15 Geburtstag"}));
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE"}).first(), "1 1999 1 4");
  EXPECT_EQ(edit(form, "LAGERMENGE")->text(), "4");
  EXPECT_EQ(edit(form, "BEMERKUNG")->text(), "");
  EXPECT_EQ(edit(form, "ANZAHLGETRUNKEN")->text(), "0");
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  // The button leaves its default look with the focus.
  edit(form, "BEMERKUNG")->setFocus();
  QApplication::processEvents();
  EXPECT_FALSE(buchen(form)->isDefault());
}

TEST_F(BookOut, CountsAgainstTheShownAndTheStoredQuantity) {
  const QString tooMany0 = "Es sind nur 0 am Lager, bitte\nreduzieren Sie getrunkene Menge.";
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  // A count equal to the quantity books down to 0; the position stays.
  ASSERT_TRUE(form->UPDATELAGERMENGE(1, 2001, 1));
  form->ANZAHLGETRUNKEN(3);
  EXPECT_TRUE(form->PB_BUCHEN());
  EXPECT_EQ(shown(form).last(), "0");
  EXPECT_TRUE(buchen(form)->isEnabled());
  form->ANZAHLGETRUNKEN(1);
  EXPECT_FALSE(form->PB_BUCHEN());
  EXPECT_EQ(boxes.texts(), QStringList{tooMany0});
  // A stock row of 0 bottles is offered, and every count refused.
  boxes.clear();
  choose(box(form, "W_ID"), Value(1));
  choose(box(form, "JAHR"), Value(1999));
  EXPECT_EQ(box(form, "FT_ID")->count(), 2);
  choose(box(form, "FT_ID"), Value(2));
  EXPECT_EQ(shown(form), (QStringList{QString::fromUtf8("Riesling Spätlese"), "1999", "Magnum", "0"}));
  for (int count : {1, 5}) {
    form->ANZAHLGETRUNKEN(count);
    EXPECT_FALSE(form->PB_BUCHEN());
  }
  EXPECT_EQ(boxes.texts(), (QStringList{tooMany0, tooMany0}));
  // Another table object lowers a shown row from 4 to 2: 3 is refused naming 2.
  boxes.clear();
  ASSERT_TRUE(form->UPDATELAGERMENGE(2, 1999, 1));
  {
    rt::DBSERVER lager(dbf("LAGER"));
    lager.SETORDER("W_IDJFT");
    ASSERT_TRUE(lager.SEEK(Value(stockKey(2, 1999, 1)), Value(false)));
    lager.FIELDPUT(Symbol("MENGE"), Value(2));
    ASSERT_TRUE(lager.COMMIT());
    lager.CLOSE();
  }
  form->ANZAHLGETRUNKEN(3);
  heard.clear();
  EXPECT_FALSE(form->PB_BUCHEN());
  EXPECT_EQ(boxes.texts(), QStringList{"Es sind nur 2 am Lager, bitte\nreduzieren Sie getrunkene Menge."});
  EXPECT_EQ(edit(form, "LAGERMENGE")->text(), "2");
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID", "MENGE"}), QStringList{"1 3"});
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE"}).last(), "2 1999 1 2");
}

TEST_F(BookOut, APositionDeletedMeanwhileIsForgottenAndNothingIsWritten) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->UPDATELAGERMENGE(2, 1999, 1));
  // The wine window deletes the vintage with its stock row.
  {
    rt::DBSERVER lager(dbf("LAGER"));
    lager.SETORDER("W_IDJFT");
    ASSERT_TRUE(lager.SEEK(Value(stockKey(2, 1999, 1)), Value(false)));
    ASSERT_TRUE(lager.DELETE());
    lager.CLOSE();
  }
  form->ANZAHLGETRUNKEN(1);
  heard.clear();
  EXPECT_FALSE(form->PB_BUCHEN());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
  EXPECT_FALSE(buchen(form)->isEnabled());
  EXPECT_EQ(edit(form, "LAGERMENGE")->text(), "0");
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  EXPECT_TRUE(pythonRows("KONSUMAT", {"W_ID"}).isEmpty());
}

TEST_F(BookOut, MissingCountOrDateWarnsWritesNothingAndAnnouncesOnce) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->UPDATELAGERMENGE(1, 1999, 1));
  auto* picker = child<ZIMODATETIMEPICKER>(form, "DATUM");
  EXPECT_EQ(picker->SELECTEDDATE(), rt::Date::fromYmd(2024, 5, 15));
  for (const bool noDate : {false, true}) {
    SCOPED_TRACE(noDate);
    boxes.clear();
    heard.clear();
    form->ANZAHLGETRUNKEN(noDate ? 2 : 0);
    if (noDate) picker->SELECTEDDATE(rt::Date());
    EXPECT_FALSE(form->PB_BUCHEN());
    EXPECT_EQ(boxes.texts(),
              QStringList{"Erfassen Sie zuerst die Menge getrunkener Flaschen und das Trinkdatum !"});
    EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  }
  EXPECT_EQ(pythonRows("KONSUMAT", {"W_ID"}).size(), 0);
}

TEST_F(BookOut, UnknownCodesAndCodesWithoutStockRowAreRefused) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  for (const QString code : {"4000000000000", "7610000000035"}) {
    SCOPED_TRACE(code.toStdString());
    boxes.clear();
    scan(form, code);
    ASSERT_FALSE(boxes.texts().isEmpty());
    for (const QString& t : boxes.texts()) EXPECT_EQ(t, "Dieser Barcode, " + code + ", ist unbekannt !");
    EXPECT_EQ(edit(form, "BARCODE")->text(), "");
    EXPECT_EQ(edit(form, "ANZAHLGETRUNKEN")->text(), "1");
    EXPECT_EQ(form->positionWine(), 0);
    EXPECT_FALSE(buchen(form)->isEnabled());
  }
  // A prefix finds the first code that begins with it; a blank edit looks nothing up.
  boxes.clear();
  scan(form, "761000000001");
  EXPECT_EQ(form->positionBottle(), 1);
  scan(form, "   ");
  EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(BookOut, AFailedStockCommitTakesTheConsumptionRowBack) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->UPDATELAGERMENGE(1, 1999, 1));
  form->ANZAHLGETRUNKEN(2);
  heard.clear();
  {
    rt::testsupport::ScopedDiskFull full("LAGER", rt::dbf::TableOperation::Commit);
    EXPECT_FALSE(form->PB_BUCHEN());
    EXPECT_TRUE(full.struck());
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].icon, rt::MsgIcon::Error);
  EXPECT_TRUE(boxes.texts()[0].startsWith("Die Tabelle LAGER konnte nicht geschrieben werden.\n"));
  EXPECT_GT(boxes.texts()[0].size(), QString("Die Tabelle LAGER konnte nicht geschrieben werden.\n").size());
  int deleted = 0;
  EXPECT_TRUE(pythonRows("KONSUMAT", {"W_ID"}, &deleted).isEmpty());
  EXPECT_LE(deleted, 1);
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE"}).first(), "1 1999 1 5");
  EXPECT_EQ(edit(form, "LAGERMENGE")->text(), "5");
  EXPECT_EQ(edit(form, "ANZAHLGETRUNKEN")->text(), "2");
  EXPECT_EQ(form->positionWine(), 1);
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
}

TEST_F(BookOut, TheHubsCodeLeavesTheCountAndFocusesIt) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  form->ANZAHLGETRUNKEN(4);
  auto* hub = dynamic_cast<WLAGAUSACCESS*>(shell()->IFCHILDWINDOW("_WLAGAUS"));
  ASSERT_NE(hub, nullptr);
  hub->REMOTESCAN("7610000000011");
  QApplication::processEvents();
  EXPECT_EQ(edit(form, "ANZAHLGETRUNKEN")->text(), "4");
  EXPECT_EQ(QApplication::focusWidget(), edit(form, "ANZAHLGETRUNKEN"));
  EXPECT_EQ(shown(form).last(), "5");
}

TEST_F(BookOut, AnotherWineKeepsTheYearLeavesTheBottlesAndForgetsThePosition) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  choose(box(form, "W_ID"), Value(1));
  EXPECT_EQ(box(form, "JAHR")->count(), 2);
  EXPECT_EQ(box(form, "JAHR")->itemText(0), "1999");
  choose(box(form, "JAHR"), Value(1999));
  choose(box(form, "FT_ID"), Value(1));
  edit(form, "BEMERKUNG")->setText("Notiz");
  ASSERT_EQ(form->positionWine(), 1);
  choose(box(form, "W_ID"), Value(2));
  EXPECT_EQ(box(form, "JAHR")->VALUE(), Value(1999));
  EXPECT_EQ(box(form, "FT_ID")->count(), 2);  // untouched
  EXPECT_EQ(form->positionWine(), 0);
  EXPECT_EQ(edit(form, "BEMERKUNG")->text(), "");
  EXPECT_EQ(shown(form), (QStringList{"", "0", "", "0"}));
  EXPECT_TRUE(child<QRadioButton>(form, "RBWEIN")->isChecked());
  // The bottle list then shows the new wine's stock row.
  choose(box(form, "FT_ID"), Value(1));
  EXPECT_EQ(shown(form), (QStringList{"Barolo", "1999", "Flasche 0.75", "4"}));
  // A wine of no choice empties both lists.
  choose(box(form, "W_ID"), Value());
  EXPECT_EQ(box(form, "JAHR")->count(), 0);
  EXPECT_EQ(box(form, "FT_ID")->count(), 0);
}

TEST_F(BookOut, RefillingTheListsCallsNoChoiceHandler) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  choose(box(form, "W_ID"), Value(1));
  choose(box(form, "JAHR"), Value(1999));
  choose(box(form, "FT_ID"), Value(1));
  edit(form, "BEMERKUNG")->setText("bleibt");
  // A handler run by a refill would forget the position and the remark.
  form->UPDATECOMBOBOXWEIN();
  form->UPDATECOMBOBOXJAHR();
  form->UPDATECOMBOBOXFLASCHEN();
  EXPECT_EQ(form->positionWine(), 1);
  EXPECT_EQ(edit(form, "BEMERKUNG")->text(), "bleibt");
  EXPECT_EQ(box(form, "W_ID")->VALUE(), Value(1));
  EXPECT_EQ(box(form, "FT_ID")->VALUE(), Value(1));
}

TEST_F(BookOut, Screenshot) {
  WLAGAUS* form = window();
  ASSERT_NE(form, nullptr);
  scan(form, "7610000000011");
  edit(form, "BEMERKUNG")->setText("Zum Geburtstag");
  EXPECT_TRUE(saveScreenshot(form, "lagerausgang.png"));
}

}  // namespace
