// Two windows on one record: the wine window beside the explorer and the
// booking-out window, an edit in one while another moves or refreshes it.
#include "sweep_fixture.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwkaeufe.h"
#include "cellarbook/fwlager.h"
#include "cellarbook/wwein.h"
#include "runtime/gui/menu.h"
#include "shell/services/wweinpages.h"
#include "tasting/wdegu.h"
#include "runtime/gui/treeview.h"

namespace {

using rt::Value;

// Holds the wine window and the explorer open over the same rows. Each test leaves something
// unsaved in one window, acts in another, then compares what the windows show with what pythonRows
// reads from the tables, so a value kept only on screen does not pass. The two pointers are found
// by window name in SetUp and are not deleted here; the shell closes the windows in TearDown.
class TwoWindows : public SweepFixture {
 protected:
  WWEIN* wine = nullptr;
  WEXPLORER* explorer = nullptr;

  // Two wines with a vintage each; twelve bottles of the first in stock.
  void SetUp() override {
    SweepFixture::SetUp();
    start();
    // The rows go in before the windows open, so that the wine window comes up on the first wine;
    // the last assertion of SetUp holds it to that.
    addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}},
                         {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(6)}}});
    addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}, {{"W_ID", Value(2)}, {"JAHR", Value(2001)}}});
    // The bottle number 12 stands in FL_ID here but in FT_ID in KAUF. bookOut reaches this row by
    // wine, year and bottle, so the three must stay in step with its choices.
    addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)},
                       {"AKTPREIS", Value(9.5)}}});
    addRows("VERKAEUF", {{{"V_ID", Value(1)}, {"NAME", Value("Weinhandlung Sweep")}}});
    addRows("KAUF", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FT_ID", Value(12)}, {"V_ID", Value(1)},
                      {"MENGE", Value(12)}, {"PREIS", Value(9.5)}}});
    w->dispatchCommand(16941, "WEXPLORER");
    w->dispatchCommand(16873, "WWEIN");
    settle();
    explorer = qobject_cast<WEXPLORER*>(w->IFCHILDWINDOW("_WEXPLORER"));
    wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
    ASSERT_TRUE(explorer && wine);
    ASSERT_EQ(wine->NAME().toString().trimmed(), "Erster");
  }
  void TearDown() override {
    // TearDown also runs when a fatal assertion ended SetUp early, so the main window may not
    // exist yet.
    if (w) {
      w->CLOSEALLCHILDREN();
      settle();
      EXPECT_TRUE(openWindows().isEmpty()) << openWindows();
    }
    EXPECT_TRUE(modalWatch->caught.isEmpty()) << modalWatch->caught;
    SweepFixture::TearDown();
  }
  // The explorer's edit command on a row of a node's list.
  void editFromExplorer(const QString& node, int row) {
    // A fatal assertion in this helper returns from the helper only; the calling test goes on and
    // fails at its own checks.
    ASSERT_TRUE(explorer->TREEVIEW()->SELECTITEM(node)) << node.toStdString();
    settle();
    // The command acts on the selection, so a row left selected from before must not take part.
    explorer->LISTVIEW()->clearSelection();
    // Rows count from 1: row 2 is item 1 and needs a list of at least two.
    ASSERT_LT(row - 1, explorer->LISTVIEW()->topLevelItemCount());
    explorer->LISTVIEW()->topLevelItem(row - 1)->setSelected(true);
    explorer->listMenu()->itemAction(27374)->trigger();
    settle();
  }
  // Books bottles out in the booking-out window.
  void bookOut(const char* wineName, int bottles) {
    // Year and bottle are fixed, so only a wine with a 2001 vintage in that bottle fits. The
    // helper does not close the booking window, which is why callers activate the wine window
    // again before they go on there.
    w->dispatchCommand(16875, "WLAGAUS");
    settle();
    QWidget* out = qobject_cast<QWidget*>(w->IFCHILDWINDOW("_WLAGAUS"));
    ASSERT_TRUE(out) << openWindows();
    choose(out, "W_ID", wineName);
    choose(out, "JAHR", "2001");
    choose(out, "FT_ID", "Flasche 0,75 l");
    type(out, "ANZAHLGETRUNKEN", QString::number(bottles));
    click(out, "PB_BUCHEN");
  }
};

TEST_F(TwoWindows, ANameTypedInTheWineWindowIsKeptWhenTheExplorerMovesIt) {
  type(wine, "NAME", "Erster neu");
  // The explorer's list of the cellar, its edit command on the second wine.
  editFromExplorer("WEINKELLER", 2);
  // Nothing was saved by command: the move itself has to store the typed name before the second
  // wine is loaded.
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Zweiter");
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster neu", "2 Zweiter"}));
  // The explorer's list shows it after its "Aktualisieren" (the move wrote
  // the edit without a broadcast).
  explorer->LVREFRESH();
  settle();
  EXPECT_TRUE(explorerRows(explorer).join("\n").contains("Erster neu")) << explorerRows(explorer);
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(TwoWindows, ABookingOutElsewhereKeepsTheWineWindowsTypedNameAndUpdatesItsTotal) {
  type(wine, "NAME", "Erster neu");
  bookOut("Erster", 2);
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE"}), QStringList{"1 10"});
  // 12 in stock less 2 booked out gives 10. The total must follow while the unsaved name beside it
  // stays, so a plain reload of the record would fail one of these two checks.
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "10");
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Erster neu");
  wine->setFocus();
  // SAVE is dispatched to the main window without naming a target, so the wine window has to be
  // the active one first.
  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster neu", "2 Zweiter"}));
  // Checked again after the save: writing back the 12 loaded earlier would undo the booking.
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE"}), QStringList{"1 10"});
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(TwoWindows, AStockRowInEditWhileBottlesAreBookedOutElsewhereKeepsTheBooking) {
  FWJAHRGANG* vintages = wine->vintagesPage();
  ASSERT_TRUE(vintages);
  vintages->SELECTTAB("FWLAGER");
  settle();
  auto* stock = vintages->findChild<FWLAGER*>();
  ASSERT_TRUE(stock);
  // The edit starts while the stock is still 12, so the form opens on a count that the booking
  // then makes stale.
  click(stock, "PB_MUT");
  bookOut("Erster", 2);
  EXPECT_TRUE(stock->LEDITMODUS());  // the same vintage: the edit stays open
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE", "AKTPREIS"}), QStringList{"1 10 9.5"});
  // Back in the wine window the user changes the market price only.
  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  type(stock, "AKTPREIS", "15.00");
  click(stock, "PB_OK");
  // The 10 comes from the booking and the 15 from this form. A form that stored its whole loaded
  // row would give "1 12 15".
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE", "AKTPREIS"}), QStringList{"1 10 15"}) << boxTexts();
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "10");
}

TEST_F(TwoWindows, APurchaseBeingEnteredWhileBottlesAreBookedOutElsewhereIsStoredWhole) {
  FWJAHRGANG* vintages = wine->vintagesPage();
  ASSERT_TRUE(vintages);
  vintages->SELECTTAB("FWKAEUFE");
  settle();
  auto* purchases = qobject_cast<FWKAEUFE*>(vintages->OFWKAEUFE());
  ASSERT_TRUE(purchases);
  click(purchases, "PB_KAUFNEU");
  choose(purchases, "KAUFVERKAEUFER", "Weinhandlung Sweep");
  choose(purchases, "KAUFFLASCHE", "Flasche 0,75 l");
  type(purchases, "KAUFANZAHL", "6");
  type(purchases, "KAUFPREIS", "11.00");
  bookOut("Erster", 2);
  EXPECT_TRUE(purchases->LEDITMODUS());
  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  // Called directly instead of clicked, so that its result tells whether the purchase was stored.
  ASSERT_TRUE(purchases->PB_KAUFOK()) << boxTexts();
  EXPECT_EQ(pythonRows("KAUF", {"W_ID", "MENGE", "PREIS"}), QStringList({"1 12 9.5", "1 6 11"}));
  // 12 less 2 booked out plus 6 bought gives 16; either change lost would show as 18 or 10.
  EXPECT_EQ(pythonRows("LAGER", {"W_ID", "MENGE"}), QStringList{"1 16"});
  EXPECT_EQ(wine->MENGE().toString().trimmed(), "16");
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

TEST_F(TwoWindows, AnOccasionTypedInTheTastingWindowIsKeptWhenTheWineWindowStoresTheWine) {
  // Added before the tasting window opens, so that the window finds this tasting.
  addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"ANLASS", Value("Alt")}}});
  w->dispatchCommand(16874, "WDEGU");
  settle();
  auto* tasting = qobject_cast<WDEGU*>(w->IFCHILDWINDOW("_WDEGU"));
  ASSERT_TRUE(tasting) << openWindows();
  type(tasting, "ANLASS", "Geburtstag");
  // The user renames the wine in the wine window and stores it.
  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  type(wine, "NAME", "Erster neu");
  w->dispatchCommand(16877, "SAVE");
  settle();
  // The tasting window must take over the new wine name and still keep its own unsaved occasion.
  EXPECT_EQ(tasting->WEINNAME().toString().trimmed(), "Erster neu");
  EXPECT_EQ(tasting->FIELDGET("ANLASS").toString().trimmed(), "Geburtstag");
  // Back in the tasting window the occasion is stored.
  w->mdiArea()->setActiveSubWindow(tasting->subWindow());
  w->dispatchCommand(16877, "SAVE");
  settle();
  // The table held "Alt" until this second SAVE, which went to the tasting window because it was
  // active.
  EXPECT_EQ(pythonRows("DEGU", {"D_ID", "ANLASS"}), QStringList{"1 Geburtstag"});
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList({"1 Erster neu", "2 Zweiter"}));
  EXPECT_TRUE(boxes.shown.empty()) << boxTexts();
}

}  // namespace
