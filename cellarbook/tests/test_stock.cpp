// The stock page: its grid, the edit of a row with the quantity scroll bar,
// the recompute from purchases and consumption, the barcode window, help,
// refused writes, and the stored tables read by python3-dbf.
#include "cellarbook_fixture.h"

#include "runtime/testsupport/tablefaults.h"

#include <QProcess>

namespace {

class Stock : public CellarBook {
 protected:
  void SetUp() override {
    CellarBook::SetUp();
    registerPageDoubles();
    addRows("FLASCHEN", {{{"FT_ID", Value(1)}, {"BEZEICHNUN", Value("Bordeaux 0.75")}},
                         {{"FT_ID", Value(2)}, {"BEZEICHNUN", Value("Magnum")}},
                         {{"FT_ID", Value(3)}, {"BEZEICHNUN", Value("Halbe")}}});
    addWine(1, "Erster", 4);
    addVintage(1, 2001);
    addVintage(1, 2002);
    addStock(1, 2001, 1, 5, 30.5);
    addStock(1, 2001, 3, 2, 12);
    addStock(1, 2002, 1, 1);
  }
  struct Page {
    WWEIN* wine;
    FWJAHRGANG* vintages;
    FWLAGER* page;
    WLAGER2* grid;
  };
  Page openPage() {
    WWEIN* wine = open();
    EXPECT_NE(wine, nullptr);
    FWJAHRGANG* vintages = wine ? wine->vintagesPage() : nullptr;
    FWLAGER* page = vintages ? vintages->OFWLAGER() : nullptr;
    EXPECT_NE(page, nullptr);
    return {wine, vintages, page, page ? page->OFWLAGER() : nullptr};
  }
  void addPurchase(int year, int type, int bottles) {
    addRows("KAUF", {{{"W_ID", Value(1)}, {"JAHR", Value(year)}, {"FT_ID", Value(type)}, {"MENGE", Value(bottles)}}});
  }
  void addConsumption(int year, int type, int bottles) {
    addRows("KONSUMAT", {{{"W_ID", Value(1)}, {"JAHR", Value(year)}, {"FT_ID", Value(type)}, {"MENGE", Value(bottles)}}});
  }
  // The stock rows of a vintage: {FL_ID, MENGE, AKTPREIS}.
  std::vector<std::vector<double>> stockOf(int year) {
    std::vector<std::vector<double>> out;
    for (const auto& r : rows("LAGER", {"JAHR", "FL_ID", "MENGE", "AKTPREIS"}))
      if (r[0].toNumber() == year) out.push_back({r[1].toNumber(), r[2].toNumber(), r[3].toNumber()});
    return out;
  }
  static QLineEdit* field(FWLAGER* page, const char* name) {
    return qobject_cast<QLineEdit*>(page->control(QString::fromLatin1(name)));
  }
  void recompute(FWLAGER* page) {
    boxes.answers.push_back(rt::MsgResult::Yes);
    click(page, "PB_ERRECHNEN");
  }
};

TEST_F(Stock, TheGridShowsTheVintagesRowsWithTheirBottleTypes) {
  Page p = openPage();
  ASSERT_EQ(p.grid->rowCount(), 2);
  QAbstractItemModel* m = p.grid->model();
  EXPECT_EQ(m->data(m->index(0, 0)).toString(), "Bordeaux 0.75");
  EXPECT_EQ(m->data(m->index(1, 0)).toString(), "Halbe");
  EXPECT_EQ(m->headerData(1, Qt::Horizontal).toString(), "Aktueller\nMarktpreis");
  EXPECT_EQ(m->data(m->index(1, 2)).toString().trimmed(), "2");
  p.vintages->SERVER()->SKIP(1);  // the next vintage's rows
  EXPECT_EQ(p.grid->rowCount(), 1);
}

TEST_F(Stock, AnEditWritesTheRowItBeganOnAndAnnouncesIt) {
  Page p = openPage();
  EXPECT_TRUE(field(p.page, "AKTPREIS")->isHidden());
  click(p.page, "PB_MUT");
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_FALSE(p.grid->isEnabled());
  EXPECT_EQ(p.page->SCROLLBARMENGE()->value(), 5);  // the thumb at the quantity
  EXPECT_EQ(field(p.page, "MENGE")->text(), "5");
  field(p.page, "MENGE")->setText("9");
  field(p.page, "AKTPREIS")->setText("31.25");
  heard.clear();
  pageLog().clear();
  auto* quantity = p.page->control("MENGE");
  quantity->setFocus();
  QTest::keyClick(quantity, Qt::Key_Return);  // Enter saves
  EXPECT_FALSE(p.page->LEDITMODUS());
  EXPECT_EQ(stockOf(2001)[0], (std::vector<double>{1, 9, 31.25}));
  // Both windows hear it: the recording window and, through the wine window, its pages.
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  EXPECT_TRUE(pageLog().contains("FWTRAUBENSATZ:LAGER"));
  EXPECT_EQ(p.wine->MENGE().asString(), "12");
  EXPECT_EQ(p.grid->SERVER()->RECNO(), 1);  // back on the first row
  EXPECT_EQ(field(p.page, "MENGE")->text(), "0");
}

TEST_F(Stock, TheScrollBarStepsTheQuantityByOneWithinItsRange) {
  Page p = openPage();
  p.grid->SERVER()->SKIP(1);
  click(p.page, "PB_MUT");
  QScrollBar* bar = p.page->SCROLLBARMENGE();
  EXPECT_EQ(bar->value(), 2);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(field(p.page, "MENGE")->text(), "4");
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(field(p.page, "MENGE")->text(), "3");
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);  // a page step is one bottle too
  EXPECT_EQ(field(p.page, "MENGE")->text(), "4");
  EXPECT_EQ(bar->value(), 4);
  bar->setSliderDown(true);  // a long drag
  for (int at = 10; at < 5000; at += 250) bar->setSliderPosition(at);
  bar->setSliderDown(false);
  EXPECT_EQ(field(p.page, "MENGE")->text(), "5");
  EXPECT_EQ(bar->value(), 5);
  // At the ends a step changes nothing.
  field(p.page, "MENGE")->setText("0");
  bar->setValue(0);
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(field(p.page, "MENGE")->text(), "0");
  field(p.page, "MENGE")->setText("9999");
  bar->setValue(9998);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(field(p.page, "MENGE")->text(), "9999");
  click(p.page, "PB_CANCEL");
  EXPECT_EQ(stockOf(2001)[1], (std::vector<double>{3, 2, 12}));
}

TEST_F(Stock, TheRecomputeRebuildsTheVintageFromPurchasesAndConsumption) {
  addPurchase(2001, 1, 6);
  addPurchase(2001, 2, 6000);
  addPurchase(2001, 1, 6);
  addConsumption(2001, 1, 4);
  addPurchase(2001, 2, 6000);
  addConsumption(2001, 4, 3);  // consumed only: a row of 0
  addPurchase(2001, 5, 1);
  addConsumption(2001, 5, 2);  // more drunk than bought: 0
  Page p = openPage();
  boxes.answers = {rt::MsgResult::No};
  click(p.page, "PB_ERRECHNEN");
  EXPECT_EQ(boxes.shown[0].caption, "Lagerbestand errechnen");
  EXPECT_EQ(boxes.shown[0].text, "Soll der Bestand für diesen Jahrgang anhand von Käufen und Verbrauch neu errechnet werden ?");
  EXPECT_EQ(stockOf(2001).size(), 2u);
  heard.clear();
  recompute(p.page);
  // Purchase types in the order of their first row, then types of consumption
  // only; type 1 keeps its price, type 3 (no bookings) is gone.
  EXPECT_EQ(stockOf(2001), (std::vector<std::vector<double>>{{1, 8, 30.5}, {2, 9999, 0}, {5, 0, 0}, {4, 0, 0}}));
  EXPECT_EQ(stockOf(2002).size(), 1u);  // another vintage untouched
  EXPECT_EQ(heard, QStringList{"_WREC:LAGER"});
  EXPECT_EQ(p.wine->MENGE().asString(), "10008");
  EXPECT_EQ(p.grid->SERVER()->RECNO(), p.grid->recnoOfRow(0));
  QAbstractItemModel* m = p.grid->model();
  EXPECT_TRUE(m->data(m->index(3, 0), Qt::BackgroundRole).isValid());  // 0 bottles: grey
}

TEST_F(Stock, AnEmptyListOnlyWarns) {
  registerWindowDouble("WEAN", "_WEAN");
  Page p = openPage();
  addVintage(1, 2003);  // without stock rows
  p.wine->RECEIVEBROADCASTMESSAGE("JAHRGANG");
  p.vintages->SERVER()->GOTO(3);
  ASSERT_EQ(p.grid->rowCount(), 0);
  click(p.page, "PB_MUT");
  click(p.page, "PB_EAN");
  EXPECT_EQ(boxes.texts(), QStringList({"Keine Käufe vorhanden, ändern nicht möglich",
                                        "Erfassen Sie zuerst einen Einkauf, damit Sie Lagerbestand bekommen !"}));
  EXPECT_FALSE(p.page->LEDITMODUS());
  EXPECT_TRUE(made.isEmpty());
}

TEST_F(Stock, TheBarcodeWindowOpensModalOnTheRowAfterTheEditIsSaved) {
  registerWindowDouble("WEAN", "_WEAN");
  Page p = openPage();
  p.grid->SERVER()->SKIP(1);
  click(p.page, "PB_MUT");
  field(p.page, "MENGE")->setText("7");
  click(p.page, "PB_EAN");
  EXPECT_FALSE(p.page->LEDITMODUS());
  EXPECT_EQ(stockOf(2001)[1][1], 7);
  ASSERT_EQ(made.size(), 1);
  RecordingWindow* ean = made[0];
  EXPECT_EQ(ean->ownerWidget(), w.get());
  ASSERT_EQ(ean->arguments.size(), 5);  // with the owner, six
  EXPECT_FALSE(ean->arguments[0].isValid());
  EXPECT_FALSE(ean->arguments[2].isValid());
  auto* table = static_cast<rt::DBSERVER*>(ean->arguments[3].value<void*>());
  ASSERT_EQ(table, p.grid->SERVER());
  EXPECT_EQ(table->FIELDGET(Symbol("FL_ID")).toNumber(), 1);  // the first row after the save
  EXPECT_EQ(ean->arguments[4].value<QObject*>(), p.wine);
  EXPECT_TRUE(ean->isModal());
  EXPECT_TRUE(ean->highlight);
  ean->SETMODAL(false);
}

TEST_F(Stock, F1ShowsTheStockPagesHelpTopic) {
  Page p = openPage();
  p.vintages->SELECTTAB("FWLAGER");
  desktop.calls.clear();
  QTest::keyClick(p.grid, Qt::Key_F1);
  ASSERT_FALSE(desktop.calls.isEmpty());
  EXPECT_EQ(desktop.calls.last().what, "help");
  EXPECT_TRUE(desktop.calls.last().target.endsWith("HILFE/KELLARIS.CHM"));
  EXPECT_EQ(desktop.calls.last().arguments, QStringList({"15", "26"}));  // topic 26
}

TEST_F(Stock, ANestedTabChangeCancelsTheEditAnotherWindowsStockKeepsIt) {
  Page p = openPage();
  click(p.page, "PB_MUT");
  field(p.page, "MENGE")->setText("50");
  p.vintages->SELECTTAB("FWKAEUFE");
  EXPECT_FALSE(p.page->LEDITMODUS());
  p.vintages->SELECTTAB("FWLAGER");
  click(p.page, "PB_MUT");
  field(p.page, "MENGE")->setText("50");
  // Another window's stock write leaves the grid on the same vintage: the
  // typed quantity stays in the open edit, written only by "OK".
  w->BROADCASTMESSAGE(listener, "LAGER");
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_EQ(field(p.page, "MENGE")->text(), "50");
  EXPECT_EQ(stockOf(2001)[0][1], 5);
  EXPECT_TRUE(p.page->PB_OK());
  EXPECT_EQ(stockOf(2001)[0][1], 50);
}

TEST_F(Stock, ARefusedPriceOrWriteShowsWhyAndKeepsTheEdit) {
  Page p = openPage();
  click(p.page, "PB_MUT");
  field(p.page, "AKTPREIS")->setFocus();
  field(p.page, "AKTPREIS")->selectAll();
  QTest::keyClicks(field(p.page, "AKTPREIS"), "123456789");  // eight characters at most
  EXPECT_EQ(field(p.page, "AKTPREIS")->text(), "12345678");
  heard.clear();
  EXPECT_FALSE(p.page->PB_OK());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Aktueller Preis: Die Zahl passt nicht in 8 Stellen.");
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_EQ(field(p.page, "AKTPREIS")->text(), "12345678");
  EXPECT_EQ(stockOf(2001)[0], (std::vector<double>{1, 5, 30.5}));
  // A quantity out of the field rule's range is refused too.
  field(p.page, "AKTPREIS")->setText("1");
  field(p.page, "MENGE")->setText("-3");
  EXPECT_FALSE(p.page->PB_OK());
  EXPECT_EQ(stockOf(2001)[0][1], 5);
  // A commit the table refuses: its text, no announcement, the edit open.
  field(p.page, "MENGE")->setText("8");
  boxes.clear();
  {
    rt::testsupport::ScopedDiskFull full("LAGER", rt::dbf::TableOperation::Commit);
    EXPECT_FALSE(p.page->PB_OK());
    EXPECT_TRUE(full.struck());
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  EXPECT_FALSE(boxes.shown[0].text.isEmpty());
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_EQ(field(p.page, "MENGE")->text(), "8");
  EXPECT_EQ(stockOf(2001)[0][1], 5);
  EXPECT_TRUE(p.page->PB_OK());
  EXPECT_EQ(stockOf(2001)[0][1], 8);
}

TEST_F(Stock, AFailedRewriteIsShownAndTheNextRecomputeRebuilds) {
  addPurchase(2001, 1, 6);
  addPurchase(2001, 3, 4);
  Page p = openPage();
  heard.clear();
  {
    rt::testsupport::ScopedDiskFull full("LAGER", rt::dbf::TableOperation::Append);
    recompute(p.page);
    EXPECT_TRUE(full.struck());
  }
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_EQ(boxes.shown[1].caption, "Fehler");
  EXPECT_FALSE(boxes.shown[1].text.isEmpty());
  EXPECT_TRUE(heard.isEmpty());
  // The rows went before the rewrite failed: the counts come back, the
  // market prices start at 0.
  recompute(p.page);
  EXPECT_EQ(stockOf(2001), (std::vector<std::vector<double>>{{1, 6, 0}, {3, 4, 0}}));
}

TEST_F(Stock, TheStoredTablesHoldOneRowPerStockKey) {
  addPurchase(2001, 1, 6);
  addPurchase(2001, 2, 3);
  addConsumption(2001, 1, 1);
  Page p = openPage();
  recompute(p.page);
  recompute(p.page);
  click(p.page, "PB_MUT");
  field(p.page, "MENGE")->setText("4");
  EXPECT_TRUE(p.page->PB_OK());
  click(p.vintages, "PB_NEU");
  qobject_cast<ZIMOSYEARCOMBOBOX*>(p.vintages->control("JAHR"))->VALUE(Value(2005));
  EXPECT_TRUE(p.vintages->PB_OK());
  ASSERT_TRUE(p.wine->ENDWINDOW());
  WAITWHILEWORKING();
  QProcess py;
  py.start("/usr/bin/python3", {"-c", R"(
import dbf, sys
d = sys.argv[1]
def live(name, fields):
    t = dbf.Table(d + name); t.open()
    out = [tuple(int(r[f]) if not isinstance(r[f], str) else r[f].strip() for f in fields) for r in t if not dbf.is_deleted(r)]
    t.close()
    return out
stock = live('LAGER.DBF', ['w_id', 'jahr', 'fl_id', 'menge'])
keys = [s[:3] for s in stock]
print('LAGER', sorted(stock))
print('UNIQUE', len(keys) == len(set(keys)))
print('JAHRGANG', sorted(live('JAHRGANG.DBF', ['w_id', 'jahr'])))
print('WEINSTAM', live('WEINSTAM.DBF', ['w_id', 'name']))
)", U + "DBF/"});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString out = QString::fromUtf8(py.readAllStandardOutput());
  EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardError().toStdString();
  for (const char* line : {"LAGER [(1, 2001, 1, 4), (1, 2001, 2, 3), (1, 2002, 1, 1)]", "UNIQUE True",
                           "JAHRGANG [(1, 2001), (1, 2002), (1, 2005)]", "WEINSTAM [(1, 'Erster')]"})
    EXPECT_TRUE(out.contains(line)) << line << "\n" << out.toStdString();
}

}  // namespace
