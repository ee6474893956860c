// The descriptor pages and the notes page of the tasting window: modes,
// links, the descriptor of a picture click, broadcasts and help.
#include "tasting/tests/tasting_fixture.h"

#include "data/reference/beschrei.h"
#include "data/reference/farbe.h"
#include "framework/smartcontrols.h"
#include "platform/outside/desktop.h"
#include "runtime/testsupport/tablefaults.h"

namespace {

constexpr int kAussehen = 1, kBouquet = 2, kGeschmack = 3, kAbgang = 4, kPassend = 6;

class Pages : public Tasting {
 protected:
  WDEGU* window = nullptr;
  void SetUp() override {
    Tasting::SetUp();
    addCellar();
    addTasting(1, 3, 2004);
    addTasting(2, 4, 2011);
    window = open();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(intOf(window->SERVER()->FIELDGET(Symbol("D_ID"))), 1);
    journal::resetForTests();
  }
  FWDEGUDETAIL* pageAt(int position) { return window->descriptorPage(position); }
  // The names the page's grid lists.
  static QStringList listed(FWDEGUDETAIL* page) {
    QStringList out;
    WDEGUDETAIL* grid = page->OSFWDEGUDETAIL();
    for (int row = 0; row < grid->rowCount(); ++row) out << grid->model()->index(row, 0).data().toString().trimmed();
    return out;
  }
  static void choose(FWDEGUDETAIL* page, int id) { page->BEZ(Value(id)); }
  static bool shownInEdit(FWDEGUDETAIL* page) { return page->descriptorList()->isVisibleTo(page); }
};

TEST_F(Pages, TheModeTableThroughTheFiveButtons) {
  FWDEGUDETAIL* page = pageAt(kBouquet);
  window->SELECTTABINDEX(kBouquet);
  auto state = [&] {
    QString s;
    for (const char* b : {"PB_NEU", "PB_MUT", "PB_DEL", "PB_OK", "PB_CANCEL"})
      s += child<QPushButton>(page, b)->isEnabled() ? '1' : '0';
    s += shownInEdit(page) ? " list" : " -";
    s += page->OSFWDEGUDETAIL()->isEnabled() ? " grid" : " -";
    return s + (page->LEDITMODUS() ? " edit" : " browse") + (page->LNEUMODUS() ? " new" : "");
  };
  EXPECT_EQ(state(), "11100 - grid browse");
  EXPECT_EQ(page->mode(), PageMode::Browse);
  click(page, "PB_NEU");
  EXPECT_EQ(state(), "00011 list - edit new");
  EXPECT_EQ(page->mode(), PageMode::New);
  click(page, "PB_CANCEL");
  EXPECT_EQ(state(), "11100 - grid browse");
  EXPECT_TRUE(links("BOUQUET").empty());
  click(page, "PB_NEU");
  choose(page, 217);
  click(page, "PB_OK");
  EXPECT_EQ(state(), "11100 - grid browse");
  EXPECT_EQ(links("BOUQUET"), (std::vector<std::pair<int, int>>{{1, 217}}));
  EXPECT_EQ(listed(page), QStringList({"Birne"}));
  click(page, "PB_MUT");
  EXPECT_EQ(state(), "00011 list - edit");
  EXPECT_EQ(page->BEZ().toNumber(), 217);  // the list shows the row's descriptor
  choose(page, 216);
  click(page, "PB_OK");
  EXPECT_EQ(links("BOUQUET"), (std::vector<std::pair<int, int>>{{1, 216}}));
  EXPECT_EQ(listed(page), QStringList({"Apfel"}));
  click(page, "PB_DEL");  // no question
  EXPECT_EQ(state(), "11100 - grid browse");
  EXPECT_TRUE(links("BOUQUET").empty());
  EXPECT_TRUE(listed(page).isEmpty());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
  // The same modes as a plain table.
  struct Step {
    PageMode from;
    PageButton button;
    PageMode to;
  } steps[] = {{PageMode::Browse, PageButton::Neu, PageMode::New},        {PageMode::Browse, PageButton::Aendern, PageMode::Change},
               {PageMode::Browse, PageButton::Ok, PageMode::Browse},      {PageMode::Browse, PageButton::Loeschen, PageMode::Browse},
               {PageMode::New, PageButton::Ok, PageMode::Browse},         {PageMode::New, PageButton::Abbrechen, PageMode::Browse},
               {PageMode::New, PageButton::Loeschen, PageMode::New},      {PageMode::Change, PageButton::Neu, PageMode::Change},
               {PageMode::Change, PageButton::Abbrechen, PageMode::Browse}};
  for (const Step& s : steps) EXPECT_EQ(pageModeAfter(s.from, s.button), s.to) << int(s.from) << " " << int(s.button);
}

TEST_F(Pages, EnterIsOkOnlyInEditModeAndTheEmptyChoiceIsRefused) {
  FWDEGUDETAIL* page = pageAt(kGeschmack);
  window->SELECTTABINDEX(kGeschmack);
  auto* points = page->pointControl();
  ASSERT_NE(points, nullptr);
  QTest::keyClick(points, Qt::Key_Return);
  EXPECT_FALSE(page->LEDITMODUS());
  EXPECT_TRUE(links("GESCHMA").empty());
  EXPECT_TRUE(boxes.shown.empty());
  page->PB_NEU();
  QTest::keyClick(page->descriptorList(), Qt::Key_Return);  // nothing chosen
  EXPECT_EQ(boxes.texts(), QStringList({"Das Kurzzeichen ist obligatorisch"}));
  EXPECT_TRUE(page->LEDITMODUS());
  choose(page, 218);
  QTest::keyClick(page->descriptorList(), Qt::Key_Return);
  EXPECT_FALSE(page->LEDITMODUS());
  EXPECT_EQ(links("GESCHMA"), (std::vector<std::pair<int, int>>{{1, 218}}));
  // The journal names the link table of a new link.
  EXPECT_TRUE(journalText().contains("GESCHMA")) << journalText().toStdString();
}

TEST_F(Pages, TheSameDescriptorTwiceShowsTwiceAndFollowsTheTasting) {
  FWDEGUDETAIL* page = pageAt(kAbgang);
  for (int i = 0; i < 2; ++i) {
    page->PB_NEU();
    choose(page, 216);
    ASSERT_TRUE(page->PB_OK());
  }
  EXPECT_EQ(listed(page), QStringList({"Apfel", "Apfel"}));
  window->SERVER()->SKIP(1);
  EXPECT_TRUE(listed(page).isEmpty());
  window->SERVER()->SKIP(-1);
  EXPECT_EQ(listed(page), QStringList({"Apfel", "Apfel"}));
}

TEST_F(Pages, ATabChangeDuringAnEditCancelsItAndWritesNothing) {
  FWDEGUDETAIL* page = pageAt(kAussehen);
  window->SELECTTABINDEX(kAussehen);
  page->PB_NEU();
  choose(page, 41);
  window->SELECTTABINDEX(kBouquet);
  EXPECT_FALSE(page->LEDITMODUS());
  EXPECT_TRUE(links("AUSSEHEN").empty());
  // A move cancels the edit of the page shown.
  FWDEGUDETAIL* bouquet = pageAt(kBouquet);
  bouquet->PB_NEU();
  window->SERVER()->SKIP(1);
  EXPECT_FALSE(bouquet->LEDITMODUS());
  // The notes page is never cancelled: its typing stays.
  window->SELECTTABINDEX(5);
  auto* memo = child<QPlainTextEdit>(window->notesPage(), "BESCHREIBU");
  memo->setPlainText("offen");
  window->SELECTTABINDEX(kPassend);
  EXPECT_EQ(memo->toPlainText(), "offen");
}

TEST_F(Pages, TheDishesPageHasNoPointsAndLeavesThePointsAlone) {
  FWDEGUDETAIL* dishes = pageAt(kPassend);
  EXPECT_EQ(dishes->pointControl(), nullptr);
  EXPECT_FALSE(child<QLabel>(dishes, "THEFIXEDTEXT1")->isVisibleTo(dishes));
  EXPECT_EQ(dishes->SERVER(), nullptr);
  dishes->PB_NEU();
  choose(dishes, 124);
  ASSERT_TRUE(dishes->PB_OK());
  EXPECT_EQ(links("PASSEND"), (std::vector<std::pair<int, int>>{{1, 124}}));
  EXPECT_EQ(listed(dishes), QStringList({"Sauerbraten"}));
  window->SERVER()->COMMIT();
  for (const QString& f : pointFields()) EXPECT_EQ(field("DEGU", 1, f).toNumber(), 0) << f.toStdString();
  // The other pages' point fields carry their names.
  EXPECT_EQ(pageAt(kAussehen)->pointControl()->objectName(), "FARB_PUNKT");
  EXPECT_EQ(pageAt(kAbgang)->pointControl()->objectName(), "ABGA_PUNKT");
}

TEST_F(Pages, WithoutATastingNoLinkIsWritten) {
  window->SERVER()->GOBOTTOM();
  window->SERVER()->SKIP(1);
  FWDEGUDETAIL* page = pageAt(kBouquet);
  page->PB_NEU();
  choose(page, 216);
  EXPECT_FALSE(page->PB_OK());
  EXPECT_EQ(boxes.texts(), QStringList({"Es wird keine Degustation angezeigt. Eröffnen Sie zuerst eine Degustation !"}));
  EXPECT_FALSE(page->APPENDFROMBMP(216, QString()));
  EXPECT_TRUE(links("BOUQUET").empty());
}

TEST_F(Pages, AFailedLinkAppendWritesNothingAndThePageKeepsItsMode) {
  FWDEGUDETAIL* page = pageAt(kBouquet);
  page->PB_NEU();
  choose(page, 216);
  {
    rt::testsupport::ScopedDiskFull full("BOUQUET", rt::dbf::TableOperation::Append);
    EXPECT_FALSE(page->PB_OK());
  }
  EXPECT_TRUE(page->LEDITMODUS());
  EXPECT_TRUE(links("BOUQUET").empty());
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.texts()[0].startsWith("Die Beschreibung konnte nicht gespeichert werden."));
  EXPECT_TRUE(page->PB_OK());
  EXPECT_EQ(links("BOUQUET"), (std::vector<std::pair<int, int>>{{1, 216}}));
}

TEST_F(Pages, BroadcastsRefillWhatShowsTheirTable) {
  // A descriptor, colour and dish added meanwhile by another window.
  addRows("BESCHREI", {{{"B_ID", Value(300)}, {"BEZEICHNUN", Value("Quitte")}}});
  addRows("FARBE", {{{"F_ID", Value(60)}, {"BEZEICHNUN", Value("rubinrot")}}});
  addRows("SPEISEN", {{{"S_ID", Value(130)}, {"BEZEICHNUN", Value("Backhendl")}}});
  auto texts = [&](int position) { return pageAt(position)->descriptorList()->AITEMTEXT(); };
  EXPECT_FALSE(texts(kAussehen).contains("rubinrot"));
  window->RECEIVEBROADCASTMESSAGE("FARBE");
  window->RECEIVEBROADCASTMESSAGE("SPEISEN");
  EXPECT_FALSE(texts(kAussehen).contains("rubinrot"));
  EXPECT_FALSE(texts(kPassend).contains("Backhendl"));
  EXPECT_FALSE(texts(kBouquet).contains("Quitte"));
  // BESCHREI refills all five lists; a chosen descriptor stays chosen.
  FWDEGUDETAIL* bouquet = pageAt(kBouquet);
  bouquet->PB_NEU();
  choose(bouquet, 217);
  window->RECEIVEBROADCASTMESSAGE("BESCHREI");
  EXPECT_TRUE(texts(kAussehen).contains("rubinrot"));
  EXPECT_TRUE(texts(kPassend).contains("Backhendl"));
  for (int p : {kBouquet, kGeschmack, kAbgang}) EXPECT_TRUE(texts(p).contains("Quitte")) << p;
  EXPECT_EQ(texts(kBouquet), QStringList({"Apfel", "Birne", "Quitte", "Zitrone"}));  // sorted
  EXPECT_EQ(bouquet->BEZ().toNumber(), 217);
  bouquet->PB_CANCEL();
  // A link table's symbol reaches only the grid of that table.
  addRows("BOUQUET", {{{"D_ID", Value(1)}, {"ID", Value(216)}}});
  addRows("ABGANG", {{{"D_ID", Value(1)}, {"ID", Value(216)}}});
  const int walksBefore = pageAt(kAbgang)->OSFWDEGUDETAIL()->walks();
  window->RECEIVEBROADCASTMESSAGE("BOUQUET");
  EXPECT_EQ(listed(bouquet), QStringList({"Apfel"}));
  EXPECT_EQ(pageAt(kAbgang)->OSFWDEGUDETAIL()->walks(), walksBefore);
  // WEINSTAM, WEINTYP and AUSZEICH refill the display fields.
  {
    rt::DBSERVER wines(dbf("WEINSTAM"));
    wines.GOTO(1);
    wines.FIELDPUT(Symbol("NAME"), Value("Riesling Auslese"));
    wines.CLOSE();
    rt::DBSERVER types(dbf("WEINTYP"));
    types.FIELDPUT(Symbol("BEZEICHNUN"), Value("Weiss"));
    types.CLOSE();
    rt::DBSERVER awards(dbf("AUSZEICH"));
    awards.FIELDPUT(Symbol("BEZEICHNUN"), Value("Spätlese"));
    awards.CLOSE();
  }
  window->RECEIVEBROADCASTMESSAGE("WEINSTAM");
  EXPECT_EQ(window->WEINNAME().asString(), "Riesling Auslese");
  window->RECEIVEBROADCASTMESSAGE("WEINTYP");
  EXPECT_EQ(window->WEINTYP().asString(), "Weiss");
  window->RECEIVEBROADCASTMESSAGE("AUSZEICH");
  EXPECT_EQ(window->AUSZEICHNUNG().asString(), "Spätlese");
}

TEST_F(Pages, AWineSavedElsewhereKeepsTheTypedOccasionAndThePageInEditMode) {
  auto* occasion = child<QLineEdit>(window, "ANLASS");
  occasion->setText("Geburtstag");
  emit occasion->textEdited("Geburtstag");
  window->SELECTTABINDEX(kBouquet);
  FWDEGUDETAIL* bouquet = pageAt(kBouquet);
  bouquet->PB_NEU();
  choose(bouquet, 217);
  // The wine window stores a new name of the tasting's wine.
  {
    rt::DBSERVER wines(dbf("WEINSTAM"));
    wines.GOTO(1);
    wines.FIELDPUT(Symbol("NAME"), Value("Riesling Auslese"));
    wines.CLOSE();
  }
  window->RECEIVEBROADCASTMESSAGE("WEINSTAM");
  EXPECT_EQ(window->WEINNAME().asString(), "Riesling Auslese");
  EXPECT_EQ(occasion->text(), "Geburtstag");
  EXPECT_TRUE(bouquet->LEDITMODUS());
  EXPECT_EQ(bouquet->BEZ().toNumber(), 217);
  EXPECT_TRUE(bouquet->PB_OK());
  EXPECT_EQ(links("BOUQUET"), (std::vector<std::pair<int, int>>{{1, 217}}));
  window->SERVER()->SKIP(1);  // the move stores the occasion
  std::vector<QString> stored;
  for (const auto& r : rows("DEGU", {"D_ID", "ANLASS"})) stored.push_back(r[0].asString() + " " + r[1].toString().trimmed());
  EXPECT_EQ(stored, (std::vector<QString>{"1 Geburtstag", "2 "}));
}

TEST_F(Pages, HelpByTopicAndByKeyword) {
  const QString help = w->HELPFILENAME();
  ASSERT_TRUE(QFileInfo(help).isFile()) << help.toStdString();
  // F1 on a descriptor page's control: topic 16; on the notes page: 28.
  window->SELECTTABINDEX(kBouquet);
  desktop.calls.clear();
  QTest::keyClick(pageAt(kBouquet)->pointControl(), Qt::Key_F1);
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].what, "help");
  EXPECT_EQ(desktop.calls[0].arguments, QStringList({"15", "16"}));
  window->SELECTTABINDEX(5);
  QTest::keyClick(child<QPlainTextEdit>(window->notesPage(), "BESCHREIBU"), Qt::Key_F1);
  ASSERT_EQ(desktop.calls.size(), 2);
  EXPECT_EQ(desktop.calls[1].arguments, QStringList({"15", "28"}));
  // A help request passes the page's keyword; the notes page its context.
  desktop.calls.clear();
  const struct {
    int position;
    const char* keyword;
  } keywords[] = {{kAussehen, "Aussehen"}, {kBouquet, "Bouquet"}, {kGeschmack, "Geschmack"}, {kAbgang, "Abgang"},
                  {kPassend, "Passende Speisen"}};
  for (const auto& k : keywords) pageAt(k.position)->HELPREQUEST();
  ASSERT_EQ(desktop.calls.size(), 5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(desktop.calls[i].what, "keyword");
    EXPECT_EQ(desktop.calls[i].target, help);
    EXPECT_EQ(desktop.calls[i].arguments, QStringList({keywords[i].keyword}));
  }
  window->notesPage()->HELPREQUEST();
  ASSERT_EQ(desktop.calls.size(), 6);
  EXPECT_EQ(desktop.calls[5].what, "help");
  EXPECT_EQ(desktop.calls[5].arguments, QStringList({"15", "28"}));
  // Without a help file nothing opens.
  QFile::remove(help);
  desktop.calls.clear();
  pageAt(kBouquet)->HELPREQUEST();
  EXPECT_TRUE(desktop.calls.isEmpty());
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
}

// The descriptor a picture click names.
class Resolution : public Tasting {
 protected:
  void SetUp() override {
    Tasting::SetUp();
    addRows("BESCHREI", {{{"B_ID", Value(216)}, {"BEZEICHNUN", Value("Apfel")}},
                         {{"B_ID", Value(240)}, {"BEZEICHNUN", Value("Heidelbeere")}},
                         {{"B_ID", Value(99999)}, {"BEZEICHNUN", Value("Letzte")}}});
  }
};

TEST_F(Resolution, IdFirstThenTheNameInEitherCase) {
  const struct {
    int id;
    const char* name;
    std::optional<int> found;
  } cases[] = {{216, "", 216},          {216, "APFEL", 216},        {216, " apfel ", 216},
               {216, "Heidelbeere", 240}, {216, "Birne", std::nullopt}, {500, "", std::nullopt},
               {500, "Heidelbeere", 240}, {500, "heidelbeere", std::nullopt}, {99999, "", 99999}};
  for (const auto& c : cases) {
    BESCHREI lookup(QString(), Value(true), Value(true));
    ASSERT_TRUE(lookup.isOpen());
    EXPECT_EQ(resolveDescriptor(lookup, c.id, QString::fromUtf8(c.name)), c.found) << c.id << " " << c.name;
  }
}

}  // namespace

namespace {

// How the wine window's tastings page and the explorer reach the window:
// by its name and its roles.
TEST_F(Pages, OtherSubsystemsReachTheWindowThroughItsRoles) {
  addRows("AUSSEHEN", {{{"D_ID", Value(2)}, {"ID", Value(41)}}, {{"D_ID", Value(2)}, {"ID", Value(42)}}});
  auto* role = dynamic_cast<WDEGUACCESS*>(w->IFCHILDWINDOW("_WDEGU"));
  ASSERT_NE(role, nullptr);
  role->SELECTTAB("FWAUSSEHEN");
  EXPECT_EQ(window->GETSELECTEDINDEX(), 1);
  auto* form = qobject_cast<ZIMODATAWINDOW*>(w->IFCHILDWINDOW("_WDEGU"));
  ASSERT_TRUE(form->GOTO(2));
  auto* page = dynamic_cast<FWDEGUDETAILACCESS*>(role->OFWAUSSEHEN());
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(page->fwDeguDetail()->GOTO(2));
  EXPECT_EQ(intOf(page->fwDeguDetail()->SERVER()->FIELDGET(Symbol("ID"))), 42);
  for (QWidget* p : {role->OFWBOUQUET(), role->OFWGESCHMACK(), role->OFWABGANG(), role->OFWPASSEND()})
    EXPECT_NE(dynamic_cast<FWDEGUDETAILACCESS*>(p), nullptr);
  role->APPEND2(4, 2011);
  EXPECT_EQ(column("DEGU", "D_ID"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(intOf(form->SERVER()->FIELDGET(Symbol("D_ID"))), 3);
}

}  // namespace
