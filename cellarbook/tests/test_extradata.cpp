// The extra vintage data window: caption, modal mode, placement and tabs,
// the unit lists, broadcasts, OK and the close box, and the close of all
// windows while it is open.
#include "extradata_fixture.h"

#include "shell/services/nxreg.h"

#include <QMdiArea>

namespace {

TEST_F(ExtraData, TheCaptionNamesTheWineAndTheYearInFourPlaces) {
  for (const auto& [recno, caption] : {std::pair(1, "Detaildaten zum Jahrgang : Château Sud 1998"),
                                       std::pair(2, "Detaildaten zum Jahrgang : Château Sud  998")}) {
    WJAHRZU* extra = openExtra(recno);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->CAPTION(), QString::fromUtf8(caption));
    extra->PB_OK();
  }
}

TEST_F(ExtraData, ItIsModalOnTheGridsOwnRowWithTheFirstTabAndItsPlacement) {
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->SERVER(), grid->SERVER());
  EXPECT_EQ(extra->FOLDER1()->currentIndex(), 0);
  EXPECT_EQ(extra->FOLDER1()->tabText(1), "Kellterung");
  EXPECT_EQ(extra->FOLDER1()->tabToolTip(3), "analytische Werte");
  EXPECT_EQ(extra->HIGHLIGHTFOCUS(), w->FOCUSHIGHLIGHT());
  // The other child windows are disabled, the window itself is not; it has
  // no menu of its own, so no record command reaches its row.
  EXPECT_FALSE(wine->subWindow()->isEnabled());
  EXPECT_FALSE(listener->subWindow()->isEnabled());
  EXPECT_TRUE(extra->subWindow()->isEnabled());
  EXPECT_EQ(extra->menu(), nullptr);
  const int designed = extra->subWindow()->height();
  extra->subWindow()->setGeometry(30, 40, 640, designed + 120);
  extra->PB_OK();
  QCoreApplication::processEvents();
  EXPECT_TRUE(wine->subWindow()->isEnabled());
  EXPECT_TRUE(listener->subWindow()->isEnabled());
  EXPECT_EQ(w->IFCHILDWINDOW("_WJAHRZU"), nullptr);
  // The next opening stands where the last one was left, in its designed height.
  extra = openExtra();
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(extra->subWindow()->geometry(), QRect(30, 40, 640, designed));
  extra->PB_OK();
}

TEST_F(ExtraData, WithoutAVintageRowTheWindowDoesNotOpen) {
  wine = open();
  rt::DBSERVER* table = wine->vintagesPage()->SERVER();
  table->GOBOTTOM();
  table->SKIP(1);
  ASSERT_TRUE(table->EoF());
  QObject* made = rt::ClassRegistry::instance().create(
      "WJAHRZU", w.get(), {QVariant(), QVariant::fromValue(static_cast<void*>(table)), QVariant(),
                           QVariant::fromValue<QObject*>(wine)});
  EXPECT_EQ(made, nullptr);
  EXPECT_EQ(w->IFCHILDWINDOW("_WJAHRZU"), nullptr);
  EXPECT_TRUE(wine->subWindow()->isEnabled());
  EXPECT_TRUE(heard.isEmpty());
}

TEST_F(ExtraData, EachUnitListOffersTheUnitsOfItsTypeByName) {
  // A stored weight unit (no weight units exist) and a content unit in the
  // period list are not shown, and stay stored.
  rt::DBSERVER t(dbf("JAHRGANG"));
  t.GOTO(1);
  t.FIELDPUT(rt::Symbol("EINH_SCHW"), Value(12));
  t.FIELDPUT(rt::Symbol("EINH_LAGER"), Value(14));
  ASSERT_TRUE(t.CLOSE());
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  const QList<int> periods{4, 2, 3}, volumes{10, 9, 6}, contents{16, 18, 14};
  const struct {
    QWidget* page;
    const char* list;
    QList<int> ids;
    int shown;  // the stored unit's id, 0 for none shown
  } lists[] = {{extra->vineyardPage(), "EINH_REIFE", contents, 14}, {extra->vineyardPage(), "EINH_REIDA", periods, 4},
               {extra->storagePage(), "EINH_TANK", volumes, 0},     {extra->storagePage(), "EINH_SCHW", {}, 0},
               {extra->storagePage(), "EINH_LAGER", periods, 0},    {extra->analysisPage(), "EINH_REZU", contents, 0},
               {extra->analysisPage(), "EINH_SAUR", contents, 0},   {extra->analysisPage(), "EINH_EXTRA", contents, 0}};
  for (const auto& l : lists) {
    ZIMOSCOMBOBOX* b = box(l.page, l.list);
    EXPECT_EQ(ids(b), l.ids) << l.list;
    EXPECT_EQ(int(b->VALUE().toNumber()), l.shown) << l.list;
  }
  // The grape material in id order, the wood countries by name.
  EXPECT_EQ(box(extra->vineyardPage(), "TRAUBENGUT")->AITEMTEXT(), QStringList({"gesund", "vollreif", "edelfaul"}));
  EXPECT_EQ(box(extra->vineyardPage(), "TRAUBENGUT")->VALUE().toNumber(), 3);
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->AITEMTEXT(), QStringList({"Amerika", "Frankreich", "Ungarn"}));
  extra->PB_OK();
  EXPECT_EQ(stored(1998, "EINH_SCHW").toNumber(), 12);
  EXPECT_EQ(stored(1998, "EINH_LAGER").toNumber(), 14);
  EXPECT_EQ(stored(1998, "EINH_REIFE").toNumber(), 14);
}

// The vinification page as built, telling what reaches it.
class ListeningVinification : public FWJKELLTERUNG {
 public:
  using FWJKELLTERUNG::FWJKELLTERUNG;
  void RECEIVEBROADCASTMESSAGE(const QString& s) override { pageLog() << "FWJKELLTERUNG:" + s; }
};

TEST_F(ExtraData, BroadcastsRefillOnlyTheirListsAndJahrgangRereadsTheRow) {
  rt::ScopedClassRegistration listening(
      "FWJKELLTERUNG", rt::OwnerOnlyFactory([](QWidget* owner) -> QObject* { return new ListeningVinification(owner); }));
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  ASSERT_NE(extra->vinificationPage(), nullptr);
  box(extra->storagePage(), "EINH_TANK")->VALUE(Value(9));
  box(extra->analysisPage(), "EINH_SAUR")->VALUE(Value(18));
  addRows("EINHEIT", {unit(5, "Jahre", "1"), unit(7, "Zentiliter", "2"), unit(19, "Milligramm je Liter", "4")});
  addRows("TRAUGUT", {{{"TG_ID", Value(4)}, {"BEZEICHNUN", Value("gefroren")}}});
  addRows("LAND", {{{"L_ID", Value(4)}, {"BEZEICHNUN", Value("Bulgarien")}}});
  pageLog().clear();

  w->BROADCASTMESSAGE(listener, "EINHEIT");
  EXPECT_EQ(ids(box(extra->vineyardPage(), "EINH_REIDA")), (QList<int>{5, 4, 2, 3}));
  EXPECT_EQ(ids(box(extra->storagePage(), "EINH_TANK")), (QList<int>{10, 9, 6, 7}));
  EXPECT_EQ(ids(box(extra->analysisPage(), "EINH_EXTRA")), (QList<int>{16, 18, 19, 14}));
  const struct {
    QWidget* page;
    const char* list;
    int chosen;
  } kept[] = {{extra->vineyardPage(), "EINH_REIDA", 4},  {extra->vineyardPage(), "EINH_REIFE", 14},
              {extra->storagePage(), "EINH_TANK", 9},    {extra->analysisPage(), "EINH_SAUR", 18}};
  for (const auto& k : kept) EXPECT_EQ(int(box(k.page, k.list)->VALUE().toNumber()), k.chosen) << k.list;
  EXPECT_EQ(box(extra->vineyardPage(), "TRAUBENGUT")->count(), 3);
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->count(), 3);

  w->BROADCASTMESSAGE(listener, "TRAUGUT");
  EXPECT_EQ(box(extra->vineyardPage(), "TRAUBENGUT")->count(), 4);
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->count(), 3);
  EXPECT_EQ(box(extra->vineyardPage(), "TRAUBENGUT")->VALUE().toNumber(), 3);
  w->BROADCASTMESSAGE(listener, "LAND");
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->AITEMTEXT().first(), "Amerika");
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->count(), 4);
  EXPECT_EQ(box(extra->storagePage(), "HOLZLAND")->VALUE().toNumber(), 3);

  // Another object writes the row: JAHRGANG reads it again.
  {
    rt::DBSERVER t(dbf("JAHRGANG"));
    t.GOTO(1);
    t.FIELDPUT(rt::Symbol("BEMERKUNG"), Value("von aussen"));
    ASSERT_TRUE(t.CLOSE());
  }
  // As the vintages page announces its rows: with the wine window as sender.
  w->BROADCASTMESSAGE(wine, "JAHRGANG");
  EXPECT_EQ(child<ZIMOSSLE>(extra, "BEMERKUNG")->text(), "von aussen");
  EXPECT_FALSE(pageLog().join(' ').contains("FWJKELLTERUNG")) << pageLog().join(' ').toStdString();
  extra->PB_OK();
}

struct CloseCase {
  const char* name;
  bool ok;  // OK, else the close box
};

void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }

class ClosingExtra : public ExtraData, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(ClosingExtra, EveryCloseStoresTheBoundFieldsAndAnnouncesTheRowOnce) {
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  child<ZIMOSSLE>(extra, "BEMERKUNG")->setText("Sehr gut");
  select(extra, 1);
  radio(extra->vinificationPage(), "FLASCHEN")->click();
  radio(extra->vinificationPage(), "FULL")->click();
  child<ZIMOSSLE>(extra->vinificationPage(), "KELLERMEI")->setText("Martin");
  select(extra, 2);
  radio(extra->storagePage(), "BARRI")->click();
  radio(extra->storagePage(), "NEU")->click();
  radio(extra->storagePage(), "STARK")->click();
  select(extra, 3);
  child<ZIMOSSLE>(extra->analysisPage(), "ALKOHOL")->setText("13.5");
  heard.clear();
  if (GetParam().ok)
    child<QPushButton>(extra, "PB_OK")->click();
  else
    extra->subWindow()->close();
  QCoreApplication::processEvents();
  EXPECT_EQ(w->IFCHILDWINDOW("_WJAHRZU"), nullptr);
  EXPECT_EQ(heard, QStringList{"_WREC:JAHRGANG"});
  EXPECT_EQ(stored(1998, "BEMERKUNG").toString().trimmed(), "Sehr gut");
  EXPECT_EQ(stored(1998, "KELLERMEI").toString().trimmed(), "Martin");
  EXPECT_EQ(stored(1998, "ALKOHOL").toNumber(), 13.5);
  // The groups are stored by OK only: fermentation, acid reduction, ageing,
  // barrel state and toasting.
  const QList<double> groups = GetParam().ok ? QList<double>{4, 2, 2, 1, 3} : QList<double>{0, 0, 0, 0, 0};
  QList<double> got;
  for (const char* field : {"GAEHRUNG", "BIOSAEURE", "AUSBAU", "BARRIQUE", "TOASTUNG"}) got << stored(1998, field).toNumber();
  EXPECT_EQ(got, groups);
  // The grid goes on with its table object and shows the alcohol.
  ASSERT_TRUE(grid->SERVER()->USED());
  EXPECT_EQ(grid->SERVER()->FIELDGET(rt::Symbol("ALKOHOL")).toNumber(), 13.5);
  QAbstractItemModel* m = grid->model();
  EXPECT_EQ(m->data(m->index(0, 3)).toString().trimmed(), "13.5");
  grid->GOTO(2);
  EXPECT_EQ(grid->SERVER()->FIELDGET(rt::Symbol("JAHR")).toNumber(), 998);
}

INSTANTIATE_TEST_SUITE_P(Cases, ClosingExtra, ::testing::Values(CloseCase{"ok", true}, CloseCase{"closeBox", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Closing every window (the program's end, the index rebuild, the take-over)
// closes the wine window first: the extra data window on its vintage table
// closes before the vintages page takes the table along.
TEST_F(ExtraData, ClosingAllWindowsStoresTheOpenExtraDataFirst) {
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  child<ZIMOSSLE>(extra, "BEMERKUNG")->setText("vor dem Ende");
  select(extra, 3);
  child<ZIMOSSLE>(extra->analysisPage(), "ALKOHOL")->setText("11.0");
  heard.clear();
  w->CLOSEALLCHILDREN();
  QCoreApplication::processEvents();
  EXPECT_EQ(stored(1998, "BEMERKUNG").toString().trimmed(), "vor dem Ende");
  EXPECT_EQ(stored(1998, "ALKOHOL").toNumber(), 11);
  EXPECT_TRUE(heard.isEmpty() || heard == QStringList{"_WREC:JAHRGANG"}) << heard.join(' ').toStdString();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join('|').toStdString();
}

// A value the row refuses keeps the extra data window open; the wine window
// then goes all the same (the shell destroys what does not close) and the
// extra window lets go of the table first, writing nothing.
TEST_F(ExtraData, ARefusedValueAtTheEndLosesNoOtherRowAndTouchesNoClosedTable) {
  WJAHRZU* extra = openExtra();
  ASSERT_NE(extra, nullptr);
  child<ZIMOSSLE>(extra->vineyardPage(), "REIFEDAUER")->setText("12345");
  w->CLOSEALLCHILDREN();
  QCoreApplication::processEvents();
  EXPECT_FALSE(boxes.shown.empty());
  EXPECT_EQ(stored(1998, "REIFEDAUER").toNumber(), 0);
  EXPECT_EQ(stored(1998, "ALKOHOL").toNumber(), 12.5);
  EXPECT_EQ(w->IFCHILDWINDOW("_WJAHRZU"), nullptr);
}

}  // namespace
