// Deleting in one window while others show what goes with it: the wine
// deleted in the wine window while the tasting window shows its tasting with
// a typed edit, the booking-out window has its bottles chosen and the
// explorer lists it.
#include "sweep_fixture.h"

#include "cellarbook/wwein.h"
#include "tasting/wdegu.h"
#include "runtime/gui/treeview.h"

namespace {

using rt::Value;

class Deletes : public SweepRoad {};

TEST_F(Deletes, AWineDeletedInTheWineWindowLeavesNoGhostInTheOtherWindows) {
  start();
  addRows("WEINSTAM", {{{"W_ID", Value(1)}, {"NAME", Value("Erster")}, {"MINMENGE", Value(6)}},
                       {{"W_ID", Value(2)}, {"NAME", Value("Zweiter")}, {"MINMENGE", Value(6)}}});
  addRows("JAHRGANG", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}}, {{"W_ID", Value(2)}, {"JAHR", Value(2001)}}});
  addRows("LAGER", {{{"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"FL_ID", Value(12)}, {"MENGE", Value(12)}}});
  addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"JAHR", Value(2001)}, {"ANLASS", Value("Erste Probe")}},
                   {{"D_ID", Value(2)}, {"W_ID", Value(2)}, {"JAHR", Value(2001)}, {"ANLASS", Value("Zweite Probe")}}});
  w->dispatchCommand(16941, "WEXPLORER");
  w->dispatchCommand(16874, "WDEGU");
  w->dispatchCommand(16875, "WLAGAUS");
  w->dispatchCommand(16873, "WWEIN");
  settle();
  auto* wine = qobject_cast<WWEIN*>(w->IFCHILDWINDOW("_WWEIN"));
  auto* tasting = qobject_cast<WDEGU*>(w->IFCHILDWINDOW("_WDEGU"));
  auto* explorer = qobject_cast<WEXPLORER*>(w->IFCHILDWINDOW("_WEXPLORER"));
  QWidget* out = qobject_cast<QWidget*>(w->IFCHILDWINDOW("_WLAGAUS"));
  ASSERT_TRUE(wine && tasting && explorer && out) << openWindows();
  ASSERT_TRUE(explorer->TREEVIEW()->SELECTITEM("WEINKELLER"));
  settle();
  ASSERT_EQ(explorerRows(explorer).size(), 2);
  ASSERT_EQ(tasting->FIELDGET("ANLASS").toString().trimmed(), "Erste Probe");
  type(tasting, "ANLASS", "Getippt");
  choose(out, "W_ID", "Erster");
  choose(out, "JAHR", "2001");
  choose(out, "FT_ID", "Flasche 0,75 l");
  type(out, "ANZAHLGETRUNKEN", "2");

  w->mdiArea()->setActiveSubWindow(wine->subWindow());
  ASSERT_EQ(wine->NAME().toString().trimmed(), "Erster");
  boxes.answers = {rt::MsgResult::Yes};
  w->dispatchCommand(16936, "DELETE");
  settle();
  ASSERT_EQ(boxes.shown.size(), 1u) << boxTexts();
  EXPECT_EQ(boxes.shown[0].caption, "Wein Löschen");
  EXPECT_EQ(wine->NAME().toString().trimmed(), "Zweiter");
  // The tasting window went on to the remaining tasting.
  EXPECT_EQ(tasting->FIELDGET("ANLASS").toString().trimmed(), "Zweite Probe");
  EXPECT_EQ(tasting->WEINNAME().toString().trimmed(), "Zweiter");
  const QStringList listed = explorerRows(explorer);
  ASSERT_EQ(listed.size(), 1) << listed;
  EXPECT_TRUE(listed[0].startsWith("Zweiter |")) << listed;
  // "Ausbuchen" of the deleted bottles writes nothing and forgets them.
  auto* book = out->findChild<QPushButton*>("PB_BUCHEN");
  ASSERT_TRUE(book);
  book->click();
  settle();
  EXPECT_FALSE(book->isEnabled());
  // Storing in the tasting window writes nothing over the deleted tasting.
  w->mdiArea()->setActiveSubWindow(tasting->subWindow());
  w->dispatchCommand(16877, "SAVE");
  settle();
  EXPECT_EQ(pythonRows("WEINSTAM", {"W_ID", "NAME"}), QStringList{"2 Zweiter"});
  EXPECT_EQ(pythonRows("DEGU", {"D_ID", "ANLASS"}), QStringList{"2 Zweite Probe"});
  EXPECT_TRUE(pythonRows("LAGER", {"W_ID"}).isEmpty());
  EXPECT_TRUE(pythonRows("KONSUMAT", {"W_ID"}).isEmpty());
  EXPECT_EQ(boxes.shown.size(), 1u) << boxTexts();
}

}  // namespace
