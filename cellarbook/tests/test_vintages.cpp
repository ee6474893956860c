// The vintages page: its year lists, the checks of a vintage row, the grid's
// colours and stock, new and changed vintages, the drinking-window
// proposal, delete, "Mehr ..." and a refused append.
#include "cellarbook_fixture.h"

#include "framework/smartcontrols.h"
#include "runtime/testsupport/tablefaults.h"

namespace {

// --- Plain code -------------------------------------------------------------------------------

struct CheckCase {
  const char* name;
  int year, from, until;
  QStringList errors;
};

class VintageChecks : public CellarBook, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(VintageChecks, EachFailedRuleHasItsMessageInOrder) {
  const CheckCase& c = GetParam();
  EXPECT_EQ(vintageErrors(false, 1, c.year, c.from, c.until), c.errors);
}

const QString kOrder = "Trinkreif von muss kleiner oder gleich Trinkreif bis sein !";
const QString kEarly = "Jahre müssen grösser als 1850 sein, oder aber 0";
const QString kBefore = "Trinkreif von muss grösser oder gleich dem Jahrgang sein !";

INSTANTIATE_TEST_SUITE_P(
    Cases, VintageChecks,
    ::testing::Values(CheckCase{"allZero", 0, 0, 0, {}}, CheckCase{"year1849", 1849, 0, 0, {kEarly}},
                      CheckCase{"from1849", 0, 1849, 0, {kEarly}}, CheckCase{"until1849", 0, 0, 1849, {kEarly}},
                      CheckCase{"year1850", 1850, 0, 0, {}}, CheckCase{"twoEarlyOneBox", 1849, 0, 1700, {kEarly}},
                      CheckCase{"orderThenBefore", 1995, 1990, 1980, {kOrder, kBefore}},
                      CheckCase{"fromWithoutUntil", 2000, 2010, 0, {}}, CheckCase{"noFrom", 2005, 0, 2003, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VintageRow, TheThreeStatesOfTheEditRow) {
  EXPECT_EQ(vintageRowState(false, false), (VintageRowState{false, false, true, false, true}));
  EXPECT_EQ(vintageRowState(true, true), (VintageRowState{true, true, false, true, false}));
  EXPECT_EQ(vintageRowState(true, false), (VintageRowState{true, false, false, true, false}));
}

// --- The page in the wine window ---------------------------------------------------------------

class Vintages : public CellarBook {
 protected:
  void SetUp() override {
    CellarBook::SetUp();
    registerPageDoubles();
    addRows("GEBIET", {{{"G_ID", Value(1)}, {"BEZEICHNUN", Value("Bordeaux")}, {"L_ID", Value(1)}, {"OG_ID", Value(0)}},
                       {{"G_ID", Value(2)}, {"BEZEICHNUN", Value("Médoc")}, {"L_ID", Value(1)}, {"OG_ID", Value(1)}}});
    addRows("JAHRBEUR", {{{"JAHR", Value(2000)}, {"G_ID", Value(1)}, {"WT_ID", Value(1)}, {"SKALA", Value("****")},
                          {"TREIF_VON", Value(2005)}, {"TREIF_BIS", Value(2030)}}});
    addRows("WEINTYP", {{{"WT_ID", Value(1)}, {"BEZEICHNUN", Value("Rot")}}});
    addWine(1, "Erster", 0, {{"G_ID", Value(2)}, {"WT_ID", Value(1)}});
    addWine(2, "Zweiter");
    addVintage(1, 2001, {{"TREIF_VON", Value(2025)}, {"TREIF_BIS", Value(0)}, {"LAGERPLATZ", Value("Keller A")},
                         {"STERNE", Value("**")}});
    addVintage(1, 1990, {{"TREIF_VON", Value(0)}, {"TREIF_BIS", Value(2024)}});
    addVintage(1, 1995);
    addStock(1, 2001, 1, 6);
    addStock(1, 2001, 2, 0);
    addStock(1, 1995, 1, 0);
    addStock(1, 1990, 1, 2);
  }
  struct Page {
    WWEIN* wine;
    FWJAHRGANG* page;
    WJAHRGANG* grid;
  };
  Page openPage() {
    WWEIN* wine = open();
    EXPECT_NE(wine, nullptr);
    FWJAHRGANG* page = wine ? wine->vintagesPage() : nullptr;
    EXPECT_NE(page, nullptr);
    return {wine, page, page ? page->OFWJAHRGANG() : nullptr};
  }
  static ZIMOSYEARCOMBOBOX* year(FWJAHRGANG* page, const char* name) {
    return qobject_cast<ZIMOSYEARCOMBOBOX*>(page->control(QString::fromLatin1(name)));
  }
  static QString nestedTab(FWJAHRGANG* page) {
    auto* tabs = child<QTabWidget>(page, "TABCONTROL1");
    return tabs->tabText(tabs->currentIndex());
  }
  std::vector<std::vector<Value>> vintagesOf(int wine) {
    std::vector<std::vector<Value>> out;
    for (const auto& r : rows("JAHRGANG", {"W_ID", "JAHR", "TREIF_VON", "TREIF_BIS", "ALKOHOL", "LAGERPLATZ", "STERNE"}))
      if (r[0].toNumber() == wine) out.push_back(r);
    return out;
  }
};

TEST_F(Vintages, TheYearListsFollowTheClock) {
  Page p = openPage();
  const struct {
    const char* box;
    int first, last, preset;
  } lists[] = {{"JAHR", 1925, 2024, 2023}, {"TRVON", 1945, 2044, 2024}, {"TRBIS", 1975, 2074, 2026}};
  for (const auto& l : lists) {
    ZIMOSYEARCOMBOBOX* box = year(p.page, l.box);
    ASSERT_EQ(box->count(), 100) << l.box;
    EXPECT_EQ(box->itemText(0), QString::number(l.first));
    EXPECT_EQ(box->itemText(99), QString::number(l.last));
    EXPECT_EQ(int(box->DEFAULTYEAR()), l.preset);
  }
}

TEST_F(Vintages, TheGridListsTheWinesVintagesInEntryOrderWithTheirStockAndColours) {
  Page p = openPage();
  ASSERT_EQ(p.grid->rowCount(), 3);
  QAbstractItemModel* m = p.grid->model();
  const auto cell = [m](int row, int column, int role = Qt::DisplayRole) { return m->data(m->index(row, column), role); };
  EXPECT_EQ(cell(0, 0).toString().trimmed(), "2001");
  EXPECT_EQ(cell(1, 0).toString().trimmed(), "1990");  // entered after 2001, listed below it
  EXPECT_EQ(m->headerData(6, Qt::Horizontal).toString(), "Bestand");
  // Stock per vintage, all bottle types, other years not counted; grey at 0.
  const struct {
    int row;
    const char* stock;
    bool grey;
  } rowsShown[] = {{0, "6", false}, {1, "2", false}, {2, "0", true}};
  for (const auto& r : rowsShown) {
    EXPECT_EQ(cell(r.row, 6).toString().trimmed(), r.stock) << r.row;
    const QVariant background = cell(r.row, 3, Qt::BackgroundRole);
    EXPECT_EQ(background.isValid() && background.value<QBrush>().color() == QColor(210, 210, 210), r.grey) << r.row;
  }
  // Red drinking windows at a clock of 2024: from 2025 (not yet) and until 0
  // (over); until 2024 (this year) and from 0 stay black.
  const auto red = [&](int row, int column) {
    const QVariant fg = cell(row, column, Qt::ForegroundRole);
    return fg.isValid() && fg.value<QBrush>().color() == rt::COLOR(rt::COLORRED).qcolor();
  };
  EXPECT_TRUE(red(0, 1));
  EXPECT_TRUE(red(0, 2));
  EXPECT_FALSE(red(1, 1));
  EXPECT_FALSE(red(1, 2));
  EXPECT_FALSE(p.grid->EDITABLE());
}

TEST_F(Vintages, ANewVintageIsStoredAnnouncedAndTheGridStandsOnIt) {
  Page p = openPage();
  click(p.page, "PB_NEU");
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_TRUE(p.page->LJAHRGANGNEU());
  EXPECT_TRUE(year(p.page, "JAHR")->isEnabled());
  EXPECT_TRUE(year(p.page, "JAHR")->isVisibleTo(p.page));
  EXPECT_FALSE(p.grid->isEnabled());
  year(p.page, "JAHR")->setFocus();
  QTest::keyClicks(year(p.page, "JAHR"), "1820");  // a typed year outside the list
  EXPECT_EQ(year(p.page, "JAHR")->VALUE(), 1820);
  EXPECT_FALSE(p.page->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{kEarly});
  EXPECT_TRUE(p.page->LEDITMODUS());
  year(p.page, "JAHR")->VALUE(Value(2010));
  qobject_cast<QLineEdit*>(p.page->control("ALKOHOL"))->setText("13.5");
  heard.clear();
  pageLog().clear();
  EXPECT_TRUE(p.page->PB_OK());
  EXPECT_FALSE(p.page->LEDITMODUS());
  EXPECT_EQ(heard, QStringList{"_WREC:JAHRGANG"});
  EXPECT_FALSE(pageLog().contains("FWTRAUBENSATZ:JAHRGANG"));  // the wine window is not called back
  EXPECT_EQ(nestedTab(p.page), "Käufe");
  EXPECT_EQ(p.grid->SERVER()->FIELDGET(Symbol("JAHR")).toNumber(), 2010);
  EXPECT_EQ(p.grid->rowCount(), 4);
  EXPECT_EQ(p.wine->SERVER()->FIELDGET(Symbol("MODIFIED")).toDate(), rt::today());
  const auto stored = vintagesOf(1);
  ASSERT_EQ(stored.size(), 4u);
  EXPECT_EQ(stored[3][4].toNumber(), 13.5);
  // A second vintage with the same year is refused.
  click(p.page, "PB_NEU");
  year(p.page, "JAHR")->VALUE(Value(2010));
  boxes.clear();
  EXPECT_FALSE(p.page->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Jahrgang ist für diesen Wein schon vorhanden"});
  click(p.page, "PB_CANCEL");
  EXPECT_EQ(vintagesOf(1).size(), 4u);
}

TEST_F(Vintages, AnEmptyYearIsStoredAsZeroOnceAndEnterActsAsOk) {
  Page p = openPage();
  click(p.page, "PB_NEU");
  auto* place = p.page->control("LAGERPLATZ");
  place->setFocus();
  QTest::keyClicks(place, QString(35, u'x'));  // 30 characters at most
  QTest::keyClick(place, Qt::Key_Return);
  EXPECT_FALSE(p.page->LEDITMODUS());
  ASSERT_EQ(vintagesOf(1).size(), 4u);
  EXPECT_EQ(vintagesOf(1)[3][1].toNumber(), 0);
  EXPECT_EQ(vintagesOf(1)[3][5].toString().trimmed(), QString(30, u'x'));
  click(p.page, "PB_NEU");
  EXPECT_FALSE(p.page->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList{"Jahrgang ist für diesen Wein schon vorhanden"});
}

TEST_F(Vintages, AChangeLoadsTheRowTrimmedKeepsTheYearAndTheNestedTab) {
  Page p = openPage();
  p.grid->GOTO(1);
  click(p.page, "PB_MUT");
  EXPECT_FALSE(year(p.page, "JAHR")->isEnabled());
  EXPECT_EQ(p.page->LAGERPLATZ().toString(), "Keller A");
  EXPECT_EQ(p.page->STERNE().toString(), "**");
  EXPECT_EQ(p.page->TRVON().toNumber(), 2025);
  year(p.page, "TRBIS")->VALUE(Value(2040));
  EXPECT_TRUE(p.page->PB_OK());
  EXPECT_EQ(nestedTab(p.page), "Lager");
  EXPECT_EQ(vintagesOf(1)[0][3].toNumber(), 2040);
  EXPECT_EQ(vintagesOf(1)[0][1].toNumber(), 2001);
  EXPECT_EQ(p.grid->SERVER()->RECNO(), 1);
}

TEST_F(Vintages, TheProposalTakesTheAssessmentOfTheRegionOrOfARegionAboveIt) {
  Page p = openPage();
  click(p.page, "PB_NEU");
  // Médoc has none for 2000; Bordeaux above it has.
  QTest::keyClicks(year(p.page, "JAHR"), "2000");
  p.page->EDITFOCUSCHANGE(year(p.page, "JAHR"), false);  // leaving the year field
  EXPECT_EQ(p.page->TRVON().toNumber(), 2005);
  EXPECT_EQ(p.page->TRBIS().toNumber(), 2030);
  EXPECT_EQ(p.page->STERNE().toString(), "****");
  EXPECT_TRUE(boxes.shown.empty());
  // No assessment: silent on leaving, the warning on the button.
  year(p.page, "JAHR")->VALUE(Value(1999));
  p.page->EDITFOCUSCHANGE(year(p.page, "JAHR"), false);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(p.page->focusWidget(), p.page->control("TRVON"));
  click(p.page, "PB_VORSCHLAG");
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Achtung");
  EXPECT_EQ(boxes.shown[0].text.toUtf8(),
            QByteArray("Für das Jahr 1999 sind zum angegebenen\nGebiet keine Vorschläge betr. Trinkfähigkeit  "
                       "vorhanden.\nBitte fragen Sie Ihren Verkäufer oder nehmen sie Literatur\n zur Hilfe"));
  // An empty year or "0" does nothing.
  year(p.page, "JAHR")->VALUE(Value(0));
  click(p.page, "PB_VORSCHLAG");
  year(p.page, "JAHR")->setEditText("0");
  click(p.page, "PB_VORSCHLAG");
  EXPECT_EQ(boxes.shown.size(), 1u);
}

TEST_F(Vintages, MoreStoresAnOpenEditAndOpensTheExtraDataModal) {
  registerWindowDouble("WJAHRZU", "_WJAHRZU");
  Page p = openPage();
  p.grid->GOTO(2);
  click(p.page, "PB_MUT");
  year(p.page, "TRVON")->VALUE(Value(1991));
  click(p.page, "PB_ZUSATZ");
  EXPECT_FALSE(p.page->LEDITMODUS());
  EXPECT_EQ(vintagesOf(1)[1][2].toNumber(), 1991);
  ASSERT_EQ(made.size(), 1);
  RecordingWindow* extra = made[0];
  auto* table = static_cast<rt::DBSERVER*>(extra->arguments.value(1).value<void*>());
  EXPECT_EQ(table, p.grid->SERVER());
  EXPECT_EQ(table->RECNO(), 2);
  EXPECT_EQ(extra->arguments.value(3).value<QObject*>(), p.wine);
  EXPECT_TRUE(extra->isModal());
  EXPECT_TRUE(extra->highlight);
  extra->SETMODAL(false);
  // An invalid edit opens nothing.
  click(p.page, "PB_MUT");
  year(p.page, "TRVON")->VALUE(Value(1800));
  click(p.page, "PB_ZUSATZ");
  EXPECT_EQ(made.size(), 1);
  EXPECT_TRUE(p.page->LEDITMODUS());
}

TEST_F(Vintages, WithoutAVintageNothingIsWrittenOrOpened) {
  registerWindowDouble("WJAHRZU", "_WJAHRZU");
  Page p = openPage();
  p.wine->GOTO(2);  // no vintages
  ASSERT_TRUE(p.grid->SERVER()->EoF());
  click(p.page, "PB_MUT");
  EXPECT_FALSE(p.page->LEDITMODUS());
  click(p.page, "PB_ZUSATZ");
  EXPECT_TRUE(made.isEmpty());
  boxes.answers = {rt::MsgResult::Yes, rt::MsgResult::Yes};
  click(p.page, "PB_DEL");
  p.page->DELETE();
  EXPECT_EQ(boxes.shown.size(), 2u);  // asked, nothing deleted
  EXPECT_EQ(count("JAHRGANG"), 3);
}

TEST_F(Vintages, ANewVintageNeedsAWine) {
  emptyTable("WEINSTAM");
  Page p = openPage();
  click(p.page, "PB_NEU");
  EXPECT_EQ(boxes.texts(), QStringList{"Erfassen Sie zuerst einen Wein !"});
  EXPECT_FALSE(p.page->LEDITMODUS());
}

TEST_F(Vintages, DeletingAVintageAnnouncesItAndTheWineCountsNoDeletedBottle) {
  Page p = openPage();
  EXPECT_EQ(p.wine->MENGE().asString(), "8");
  heard.clear();
  boxes.answers = {rt::MsgResult::No};
  click(p.page, "PB_DEL");
  EXPECT_EQ(boxes.shown[0].caption, "Jahrgang Löschen");
  EXPECT_EQ(boxes.shown[0].text, "Wollen Sie den Jahrgang mit allen Käufen, Lager und Verbräuchen löschen ?");
  EXPECT_EQ(boxes.shown[0].owner.data(), p.wine);
  EXPECT_EQ(count("JAHRGANG"), 3);
  pageLog().clear();
  boxes.answers = {rt::MsgResult::Yes};
  click(p.page, "PB_DEL");
  EXPECT_EQ(heard, QStringList({"_WREC:JAHRGANG", "_WREC:KAUF", "_WREC:KONSUMAT", "_WREC:LAGER", "_WREC:DEGU", "_WREC:EAN"}));
  EXPECT_EQ(p.wine->MENGE().asString(), "2");  // 6 bottles went with the vintage
  EXPECT_TRUE(pageLog().contains("FWWEINDEGU:DEGU"));
  EXPECT_EQ(count("JAHRGANG"), 2);
  EXPECT_EQ(count("LAGER"), 2);
  // The grid stands on the next vintage: a change writes that one.
  EXPECT_EQ(p.grid->SERVER()->FIELDGET(Symbol("JAHR")).toNumber(), 1990);
  click(p.page, "PB_MUT");
  EXPECT_TRUE(p.page->PB_OK());
  EXPECT_EQ(count("JAHRGANG"), 2);
  // The record command, with its own question.
  heard.clear();
  boxes.answers = {rt::MsgResult::Yes};
  EXPECT_TRUE(p.page->DELETE());
  EXPECT_EQ(boxes.shown.back().text,
            "Wollen Sie den Jahrgang inkl. aller\nLagerbestände, Einkäufe, Verbräuche\nund Degustationsjournale wirklich löschen ?");
  EXPECT_EQ(heard, QStringList({"_WREC:JAHRGANG", "_WREC:KAUF", "_WREC:KONSUMAT", "_WREC:LAGER", "_WREC:DEGU", "_WREC:EAN"}));
  EXPECT_EQ(p.wine->MENGE().asString(), "0");
  EXPECT_EQ(count("JAHRGANG"), 1);
}

TEST_F(Vintages, ARefusedAppendShowsTheTablesTextAndKeepsTheEdit) {
  Page p = openPage();
  click(p.page, "PB_NEU");
  year(p.page, "JAHR")->VALUE(Value(2011));
  qobject_cast<QLineEdit*>(p.page->control("LAGERPLATZ"))->setText("Regal 3");
  heard.clear();
  {
    rt::testsupport::ScopedDiskFull full("JAHRGANG", rt::dbf::TableOperation::Append);
    EXPECT_FALSE(p.page->PB_OK());
    EXPECT_TRUE(full.struck());
  }
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  EXPECT_FALSE(boxes.shown[0].text.isEmpty());
  EXPECT_TRUE(heard.isEmpty());
  EXPECT_TRUE(p.page->LEDITMODUS());
  EXPECT_EQ(p.page->JAHR().toNumber(), 2011);
  EXPECT_EQ(p.page->LAGERPLATZ().toString(), "Regal 3");
  EXPECT_EQ(vintagesOf(1).size(), 3u);
  EXPECT_TRUE(p.page->PB_OK());  // the disk has room again
  EXPECT_EQ(vintagesOf(1).size(), 4u);
}

}  // namespace
