// The viewer of received notes, opened by the main window's menu command on
// exchange tables made here with the engine's tags: the help page of the
// first openings, the order memory, the captions, the buttons and the
// picture, the search window and an emptied table.
#include "exchange_fixture.h"

#include "exchange/noterules.h"
#include "framework/dlgbmp.h"
#include "runtime/gui/toolbar.h"
#include "exchange/wdeguex.h"
#include "framework/searchwindow.h"
#include "platform/grid/grid.h"
#include "shell/services/shellreg.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using xt::day;
using xt::V;

namespace {

class ViewerTest : public ExchangeShell {
 protected:
  void SetUp() override {
    ExchangeShell::SetUp();
    rt::setRegionalDecimalSeparator(u',');
  }
  void TearDown() override {
    rt::setRegionalDecimalSeparator(QChar());
    ExchangeShell::TearDown();
  }

  void writeNotes() {
    makeNotes({{{"DE_ID", V(1)},         {"NAME", V("Barolo")},     {"LAND", V("Italien")},
                {"GEBIET", V("Piemont")}, {"LAGE", V("Cannubi")},   {"TYP", V("Rotwein")},
                {"JAHR", V(2010)},        {"TR_1", V("Nebbiolo")},  {"TR_1ANT", V(100)},
                {"TR_2", V("Barbera")},   {"TR_2ANT", V(5)},        {"TREIF_VON", V(2015)},
                {"TREIF_BIS", V(2030)},   {"DEG_DAT", day(2021, 3, 4)}, {"DEG_TEMP", V(18)},
                {"DEKANT", V(false)},     {"OWNER", V("Anna")},      {"V_NAME", V("Zeller")},
                {"V_ADR", V("Gasse 2")},  {"V_ORT", V("8000  Zürich")}, {"V_LAND", V("Schweiz")},
                {"V_TEL", V("044 1")},    {"V_FAX", V("044 2")},     {"V_EMAIL", V("info@weingut.example")},
                {"V_HOME", V("http://weingut.example/")}, {"PREIS", V(25.5)}, {"PREIS_DAT", day(2020, 1, 2)},
                {"WAEHRUNG", V("CHF")},   {"HERSTELL", V("Prod A")}, {"H_HOME", V("www.weingut.example")},
                {"FLASCHE", V("Bordeaux")}, {"AUSZEICH", V("Gold")}, {"GRAFIK", V("DE1.BMP")},
                {"AUSSEHEN", V("Rubinrot\r\nGranat")}, {"EINDRUCK", V("Gut.")}},
               {{"DE_ID", V(2)}, {"NAME", V("Amarone")}, {"OWNER", V("Bert")}, {"HERSTELL", V("Prod B")}},
               {{"DE_ID", V(3)}, {"NAME", V("Chianti")}, {"JAHR", V(2015)}, {"OWNER", V("Cora")},
                {"HERSTELL", V("Prod C")}, {"GRAFIK", V("DE3.JPG")}}});
    makePicture(exchangePictures + "DE1.BMP", QSize(300, 400));
    makePicture(exchangePictures + "DE3.JPG", QSize(600, 400));
  }

  WDEGUEX* viewer() const { return dynamic_cast<WDEGUEX*>(main->IFCHILDWINDOW("_WDEGUEX")); }
  WDEGUEX* open() {
    main->dispatchCommand(16946, "WDEGUEX");
    return viewer();
  }
  void close(WDEGUEX* w) {
    w->ENDWINDOW();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Character fields are shown as stored; their trailing blanks are not compared.
  static QString caption(WDEGUEX* w, const char* name) {
    return rt::RTrim(w->fixedText(QString::fromLatin1(name))->text());
  }
  int helpCalls() const {
    int n = 0;
    for (const auto& c : desktop.calls) n += c.what == "help" && c.page.endsWith("#30");
    return n;
  }
};

TEST_F(ViewerTest, TheHelpPageOpensOnTheFirstThreeOpenings) {
  writeNotes();
  for (int opening = 1; opening <= 4; ++opening) {
    WDEGUEX* w = open();
    ASSERT_NE(w, nullptr) << opening;
    EXPECT_EQ(helpCalls(), std::min(opening, 3)) << opening;
    EXPECT_EQ(shellRegReadDword(REGKEYROOT + "Counters", "DEGUEX"), quint32(std::min(opening, 3)));
    close(w);
  }
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(ViewerTest, TheStoredOrderAndTheQuickSearch) {
  writeNotes();
  shellRegWriteDword(product(), "DEGUEXORDER", 4);
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->orderBox()->currentText(), "Jahrgang");
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "JAHR");
  EXPECT_EQ(w->nameEdit()->text(), "Amarone");  // year 0 first
  EXPECT_EQ(w->GUIINDEX()->SERVER(), w->SERVER());
  QTest::keyClicks(w->searchField(), "x2015");  // a number only
  EXPECT_EQ(w->searchField()->text(), "2015");
  EXPECT_EQ(w->nameEdit()->text(), "Chianti");
  w->orderBox()->setCurrentIndex(7);
  emit w->orderBox()->activated(7);
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "HERSTELL");
  close(w);
  EXPECT_EQ(shellRegReadDword(product(), "DEGUEXORDER"), 8u);
  // Outside 1 to 8 the opening order stays.
  shellRegWriteDword(product(), "DEGUEXORDER", 9);
  w = open();
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "");
  EXPECT_EQ(w->nameEdit()->text(), "Barolo");
  EXPECT_EQ(w->orderBox()->currentIndex(), -1);  // no entry: 0 is stored
  close(w);
  EXPECT_EQ(shellRegReadDword(product(), "DEGUEXORDER"), 0u);
}

TEST_F(ViewerTest, TheCaptionsButtonsAndPictureFollowTheRecord) {
  writeNotes();
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->CAPTION(), "Degustationsnotizen, von anderen Kellaris Benutzern bereit gestellt");
  const std::pair<const char*, const char*> first[] = {
      {"JAHR", "2010"},        {"TR_1ANT", "100%"},        {"TR_2ANT", "  5%"},    {"TR_3ANT", ""},
      {"DEKANT", "Nein"},      {"PREIS", "   25,50"},     {"PREIS_DAT", "02.01.2020"}, {"DEG_DAT", "04.03.2021"},
      {"DEG_TEMP", "18"},      {"TREIF_VON", "2015"},      {"PRODUZENT", "Prod A"}, {"VERKAEUFER", "Zeller"},
      {"ORT", "8000  Zürich"}, {"AUSZEICHNUNG", "Gold"},   {"TEL", "044 1"},       {"WAEHRUNG", "CHF"},
      {"V_HOME", "http://weingut.example/"}};
  for (const auto& [name, text] : first) EXPECT_EQ(caption(w, name), QString::fromUtf8(text)) << name;
  EXPECT_EQ(w->nameEdit()->text(), "Barolo");
  EXPECT_EQ(qobject_cast<QPlainTextEdit*>(w->control("AUSSEHEN"))->toPlainText(), "Rubinrot\nGranat");
  EXPECT_EQ(w->nameEdit()->palette().color(QPalette::Text), QColor(250, 50, 50));
  EXPECT_EQ(w->fixedText("JAHR")->palette().color(QPalette::WindowText), QColor(0, 128, 0));
  EXPECT_EQ(w->fixedText("JAHR")->palette().color(QPalette::Window), QColor(192, 192, 192));
  for (const char* b : {"PB_V_EMAIL", "PB_V_WWWBROWSER", "PB_H_WWWBROWSER"}) EXPECT_FALSE(w->button(b)->isHidden()) << b;
  EXPECT_FALSE(w->pictureControl()->isHidden());
  EXPECT_LE(w->pictureControl()->width(), w->pictureControl()->height());  // portrait, fitted
  QWidget* sub = w->subWindow() ? static_cast<QWidget*>(w->subWindow()) : w;
  sub->resize(1100, 700);
  QCoreApplication::processEvents();
  ASSERT_TRUE(w->grab().save(screenshotPath("wdeguex.png")));

  w->SKIPNEXT();
  EXPECT_EQ(w->nameEdit()->text(), "Amarone");
  for (const char* name : {"TR_1ANT", "PREIS_DAT", "V_EMAIL", "TYP"}) EXPECT_EQ(caption(w, name), "") << name;
  EXPECT_EQ(caption(w, "JAHR"), "   0");
  EXPECT_EQ(caption(w, "PREIS"), "    0,00");
  for (const char* b : {"PB_V_EMAIL", "PB_V_WWWBROWSER", "PB_H_WWWBROWSER"}) EXPECT_TRUE(w->button(b)->isHidden()) << b;
  EXPECT_TRUE(w->pictureControl()->isHidden());
  // A click where the picture was does nothing without a picture name.
  QTest::mouseClick(w, Qt::LeftButton, {}, w->pictureControl()->geometry().center());
  EXPECT_TRUE(desktop.calls.size() <= 3u);

  w->SKIPPREVIOUS();
  EXPECT_FALSE(w->pictureControl()->isHidden());
  for (const char* b : {"PB_V_EMAIL", "PB_V_WWWBROWSER", "PB_H_WWWBROWSER"}) EXPECT_FALSE(w->button(b)->isHidden()) << b;
  // Previews off: hidden on every note, read anew at the next move.
  main->setGRAFIKVORSCHAU(false);
  w->GOTOP();
  EXPECT_TRUE(w->pictureControl()->isHidden());
  // The hit test opens the picture where the hidden control stands.
  {
    ScopedPictureLoads loads;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->pictureControl()->geometry().center());
    EXPECT_EQ(loads.paths, QStringList{exchangePictures + "DE1.BMP"});
    QTest::mouseClick(w, Qt::RightButton, {}, w->pictureControl()->geometry().center());
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(loads.paths.size(), 1);
  }
  main->setGRAFIKVORSCHAU(true);
  w->GOTOP();
  EXPECT_FALSE(w->pictureControl()->isHidden());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(ViewerTest, TheSearchWindowMovesTheViewersTable) {
  writeNotes();
  shellRegWriteDword(product(), "DEGUEXORDER", 8);
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  main->dispatchCommand(0, "FIND");
  auto* search = qobject_cast<WSEARCHCOMFORT*>(w->searchWindow());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(w->SERVER()->ORDERINFO(rt::ORDERINFO_NAME).toString(), "NAME");
  EXPECT_EQ(search->orderBox()->count(), 5);
  EXPECT_EQ(search->searchEdit()->maxLength(), 30);
  QStringList captions;
  const platform::BBROWSER* browser = search->BROWSER();
  for (int c = 0; c < browser->model()->columnCount(); ++c)
    captions << browser->model()->headerData(c, Qt::Horizontal).toString();
  EXPECT_EQ(captions, QStringList({"Name", "Weintyp", "Land", "Gebiet", "Jahr", "Gegustierender"}));
  QTest::keyClicks(search->searchEdit(), "Chi");
  EXPECT_EQ(w->nameEdit()->text(), "Chianti");
  search->PB_OK();
  EXPECT_EQ(w->nameEdit()->text(), "Chianti");
  EXPECT_EQ(w->orderBox()->currentText(), "Produzent");
  close(w);
  EXPECT_EQ(shellRegReadDword(product(), "DEGUEXORDER"), 8u);
}

TEST_F(ViewerTest, OneClickOnThePictureOpensOneDialog) {
  writeNotes();
  main->shellMenu()->itemAction(16946)->trigger();  // Weinbewertungen anderer Kellaris Benutzer
  WDEGUEX* w = viewer();
  ASSERT_NE(w, nullptr);
  ASSERT_FALSE(w->pictureControl()->isHidden());
  ScopedPictureLoads loads;
  QTest::mouseClick(w->pictureControl(), Qt::LeftButton, {}, w->pictureControl()->rect().center());
  EXPECT_EQ(w->findChildren<DLGBMP*>().size(), 1);
  EXPECT_EQ(loads.paths, QStringList{exchangePictures + "DE1.BMP"});
}

// The viewer's table is read-only: its toolbar offers the moves, print,
// help and close, and no command the table would refuse.
TEST_F(ViewerTest, TheToolbarOffersNothingTheReadOnlyTableRefuses) {
  writeNotes();
  main->shellMenu()->itemAction(16946)->trigger();
  WDEGUEX* w = viewer();
  ASSERT_NE(w, nullptr);
  rt::TOOLBAR* bar = w->menu()->toolBar();
  ASSERT_TRUE(bar);
  QList<int> items;
  // Its buttons of menu items, beside the window's own controls on it.
  for (QAction* a : bar->actions())
    if (!a->isSeparator() && a->property("menuItemId").isValid()) items << a->property("menuItemId").toInt();
  EXPECT_EQ(items, (QList<int>{16878, 16930, 16931, 16932, 16933, 16880, 16972}));
  for (int item : {16933, 16931, 16930, 16932}) {
    QTest::mouseClick(bar->widgetForAction(bar->buttonByMenuItem(item)), Qt::LeftButton);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(w->nameEdit()->text(), "Amarone");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

TEST_F(ViewerTest, EveryRowDeletedShowsAnEmptyRecord) {
  writeNotes();
  {
    rt::DBSERVER t(data + "DEGUEXCH.DBF");
    for (t.GOTOP(); !t.EoF(); t.GOTOP()) ASSERT_TRUE(t.DELETE());
  }
  WDEGUEX* w = open();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->SERVER()->EoF());
  EXPECT_EQ(w->nameEdit()->text(), "");
  EXPECT_EQ(caption(w, "JAHR"), "   0");
  EXPECT_EQ(caption(w, "DEKANT"), "Nein");
  EXPECT_EQ(caption(w, "DEG_DAT"), "");
  EXPECT_TRUE(w->pictureControl()->isHidden());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

}  // namespace
