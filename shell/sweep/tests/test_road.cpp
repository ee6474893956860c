// The road of one request across the subsystems: a purchase entered in the
// wine window books the stock, and every window that shows stock follows,
// all of them open at the same time in the real main window.
#include "sweep_fixture.h"

#include "barcodes/wbareti.h"
#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwkaeufe.h"
#include "cellarbook/fwverbrauch.h"
#include "cellarbook/wwein.h"
#include "data/cellar/lager.h"
#include "explorer/wexplorer.h"
#include "framework/smartcontrols.h"
#include "runtime/data/dbserver.h"
#include "runtime/gui/explorerwindow.h"
#include "runtime/gui/listview.h"
#include "runtime/gui/treeview.h"

#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

using rt::Symbol;
using rt::Value;

class Road : public SweepFixture {
 protected:
  static QStringList labelList(WBARETI* sheet) {
    QStringList out;
    auto* list = sheet->findChild<QListWidget*>("W_ID");
    if (list)
      for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
};

TEST_F(Road, APurchaseBooksTheStockAndEveryWindowShowingStockFollows) {
  start();
  addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value("Weinhandlung Sweep")}}});  // as the sellers' window stores one
  // The explorer and the label sheet stand open beside the wine window.
  w->dispatchCommand(16941, "WEXPLORER");
  w->dispatchCommand(16897, "WBARETI");
  settle();
  auto* explorer = qobject_cast<WEXPLORER*>(w->IFCHILDWINDOW("_WEXPLORER"));
  auto* sheet = qobject_cast<WBARETI*>(w->IFCHILDWINDOW("_WBARETI"));
  ASSERT_TRUE(explorer && sheet) << openWindows().join(",").toStdString();

  // Ctrl+W opens the wine window.
  w->activateWindow();
  QTest::keyClick(w.get(), Qt::Key_W, Qt::ControlModifier);
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine) << openWindows().join(",").toStdString();

  // A new wine through the menu, its name and type typed and chosen, saved.
  w->dispatchCommand(16935, "APPEND");
  type(wine, "NAME", "Sweep Riesling");
  choose(wine, "WT_ID", "Weiss");
  type(wine, "MINMENGE", "6");
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME", "MINMENGE"}), QStringList{"1 Sweep Riesling 6"});
  // A vintage through the vintages page.
  FWJAHRGANG* vintages = wine->vintagesPage();
  ASSERT_TRUE(vintages);
  click(vintages, "PB_NEU");
  auto* year = vintages->findChild<ZIMOSYEARCOMBOBOX*>("JAHR");
  ASSERT_TRUE(year);
  year->VALUE(Value(2001));
  ASSERT_TRUE(vintages->PB_OK()) << boxTexts().join("\n").toStdString();
  EXPECT_EQ(pythonRows("JAHRGANG", {"W_ID", "JAHR"}), QStringList{"1 2001"});

  // The explorer on the vintage's node (the tree shows what was added
  // elsewhere after its "Aktualisieren").
  explorer->TVREFRESH();
  ASSERT_TRUE(explorer->TREEVIEW()->SELECTITEM("JAHR_000012001")) << "vintage node";
  settle();
  EXPECT_TRUE(explorerRows(explorer).isEmpty()) << explorerRows(explorer);

  // The purchases page: "Neu", the fields, "OK".
  vintages->SELECTTAB("FWKAEUFE");
  settle();
  auto* purchases = qobject_cast<FWKAEUFE*>(vintages->OFWKAEUFE());
  ASSERT_TRUE(purchases);
  click(purchases, "PB_KAUFNEU");
  choose(purchases, "KAUFVERKAEUFER", "Weinhandlung Sweep");
  choose(purchases, "KAUFFLASCHE", "Flasche 0,75 l");
  type(purchases, "KAUFANZAHL", "12");
  type(purchases, "KAUFPREIS", "9.50");
  boxes.clear();
  ASSERT_TRUE(purchases->PB_KAUFOK()) << boxTexts().join("\n").toStdString();
  settle();
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();

  // The files: the purchase and the stock row it booked, found by its tag.
  EXPECT_EQ(pythonRows("KAUF", {"W_ID", "JAHR", "FT_ID", "V_ID", "MENGE", "PREIS"}), QStringList{"1 2001 12 1 12 9.5"});
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE", "AKTPREIS"}), QStringList{"1 2001 12 12 9.5"});
  {
    LAGER lager(w->DBSERVERPFAD(), Value(true), Value(true));
    lager.SETORDER("W_IDJFT");
    EXPECT_TRUE(lager.SEEK(Value("00001200112"), Value(false)));
  }
  // The windows that show stock followed the broadcast.
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "12");
  EXPECT_EQ(wine->ampelShown(), std::optional(TrafficLight::Green));
  const QStringList stockShown = explorerRows(explorer);
  ASSERT_EQ(stockShown.size(), 2) << stockShown;
  EXPECT_TRUE(stockShown[0].startsWith("Lager | Flasche 0,75 l")) << stockShown;
  EXPECT_TRUE(stockShown[0].contains("|   12 |")) << stockShown;
  EXPECT_TRUE(labelList(sheet).isEmpty()) << labelList(sheet);  // no code yet

  // Codes for every stock position: the label sheet lists the new one.
  w->createClass("WCREATEFULLBARCODES");
  settle();
  QWidget* dialog = nullptr;
  for (QWidget* t : QApplication::topLevelWidgets())
    if (t->isVisible() && QString(t->metaObject()->className()) == "WCREATEFULLBARCODES") dialog = t;
  ASSERT_TRUE(dialog);
  click(dialog, "PB_ACTION");
  EXPECT_EQ(pythonRows("EAN", {"W_ID", "JAHR", "FT_ID"}), QStringList{"1 2001 12"});
  click(dialog, "PB_ACTION");  // "Schliessen"
  EXPECT_EQ(labelList(sheet), QStringList{"Sweep Riesling -  -  - Weisswein - 2001 - Flasche 0,75 l\t0"}) << boxTexts();

  // All twelve drunk on the consumption page: the position leaves the
  // sheet, the light turns red, the explorer shows the stock of 0.
  vintages->SELECTTAB("FWVERBRAUCH");
  settle();
  auto* consumption = vintages->OSFWVERBRAUCH();
  ASSERT_TRUE(consumption);
  click(consumption, "PB_VERBRAUCHNEU");
  choose(consumption, "VERBRAUCHFLASCHE", "Flasche 0,75 l");
  type(consumption, "VERBRAUCHANZAHL", "12");
  boxes.clear();
  ASSERT_TRUE(qobject_cast<FWVERBRAUCH*>(consumption)->PB_VERBRAUCHOK()) << boxTexts();
  settle();
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "JAHR", "FL_ID", "MENGE"}), QStringList{"1 2001 12 0"});
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "0");
  EXPECT_EQ(wine->ampelShown(), std::optional(TrafficLight::Red));
  EXPECT_TRUE(labelList(sheet).isEmpty()) << labelList(sheet);
  const QStringList afterDrinking = explorerRows(explorer);
  ASSERT_FALSE(afterDrinking.isEmpty());
  EXPECT_TRUE(afterDrinking[0].contains("|    0 |")) << afterDrinking;

  w->CLOSEALLCHILDREN();
  settle();
  EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME", "MINMENGE"}), QStringList{"1 Sweep Riesling 6"});
  EXPECT_TRUE(modalWatch->caught.isEmpty()) << modalWatch->caught;
}

}  // namespace
