// The explorer window: refresh and broadcasts, context menus, column sets
// and their registry values, sizes, help and the end command.
#include "explorer_fixture.h"

#include <QAction>
#include <QDir>
#include <QSplitter>

using namespace xtest;

namespace {

QString setKey(const QString& explorerKey, const QString& set) { return explorerKey + "\\" + set; }

qint64 readStored(const QString& key, const QString& name) {
  NXREGKEY k(key);
  NXREGVALUE v(&k, rt::Value(name), rt::Value(0), rt::Value(4));
  v.READ();
  return v.ERRSTAT() == 0 ? qint64(v.DATA().toNumber()) : -1;
}

void storeDword(const QString& key, const QString& name, qint64 value) {
  NXREGKEY k(key);
  NXREGVALUE(&k, rt::Value(name), rt::Value(double(value)), rt::Value(4)).WRITE();
}

int widthOf(WEXPLORER* x, const char* column) {
  return x->LISTVIEW()->GETCOLUMN(x->LISTVIEW()->columnPosition(column)).WIDTH;
}

void setWidth(WEXPLORER* x, const char* column, int chars) {
  rt::LISTVIEW* list = x->LISTVIEW();
  list->setColumnWidth(list->columnPosition(column) - 1, list->columnPixels(chars));
}

}  // namespace

TEST(ExplorerTables, BroadcastsRefillTheListThatShowsTheTable) {
  const std::pair<const char*, const char*> cases[] = {
      {"LAGER", "JAHRGANG"},       {"KAUF", "JAHRGANG"},         {"KONSUMAT", "JAHRGANG"},
      {"TRAUSATZ", "TRAUBENSATZ"}, {"JAHRGANG", "WEIN"},         {"BOUQUET", "DEGUDET"},
      {"PASSEND", "DEGUDET"},      {"GESCHMA", "DEGUDET"},       {"AUSSEHEN", "DEGUDET"},
      {"ABGANG", "DEGUDET"},       {"AUSZEICH", "AUSZEICHNUNGEN"}, {"GEBIET", "GEBIETE"},
      {"LAND", "LAND"},            {"TRAUBEN", "TRAUBEN"},       {"TSYNONYM", "SYNONYME"},
      {"HERSTELL", "HERSTELLER"},  {"VERKAEUF", "VERKAEUFER"},   {"FLASCHEN", "FLASCHEN"},
      {"FARBE", "FARBE"},          {"BESCHREI", "BESCHREIBUNG"}, {"SPEISEN", "SPEISEN"},
      {"WEINTYP", "WEINTYP"},      {"WEINSTAM", "WEINKELLER"},   {"DEGU", "DEGU"},
      {"EINHEIT", ""},             {"", ""},
  };
  for (const auto& [symbol, type] : cases) EXPECT_EQ(nodeTypeRefreshedBy(symbol), QString(type)) << symbol;
}

TEST_F(ExplorerTest, ABroadcastRefillsTheListOnlyForTheNodeThatShowsTheTable) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  const struct {
    const char* node;
    const char* symbol;
    bool refilled;
  } cases[] = {
      {"JAHR_000122003", "LAGER", true},    {"JAHR_000122003", "KAUF", true},
      {"JAHR_000122003", "KONSUMAT", true}, {"JAHR_000122003", "JAHRGANG", false},
      {"WEIN_12", "JAHRGANG", true},        {"WEIN_12", "LAGER", false},
      {"TRAUSATZ_12", "TRAUSATZ", true},    {"BESCHREIBUNG", "BESCHREI", true},
      {"LAND_1", "GEBIET", true},           {"LAND", "LAND", true},
      {"LAND", "GEBIET", false},            {"DEGU", "DEGU", true},
      {"WDEG_000122003", "DEGU", true},     {"WEDE_345", "BOUQUET", true},
      {"WEDE_345", "GESCHMA", true},        {"WEDE_345", "ABGANG", true},
      {"WEDE_345", "AUSSEHEN", true},       {"WEDE_345", "PASSEND", true},
      {"WEDE_345", "DEGU", false},          {"TRAUBEN", "TRAUBEN", true},
      {"TRAUBEN_1", "TSYNONYM", true},      {"TRAUBEN_1", "TRAUBEN", false},
      {"HERSTELLER", "HERSTELL", true},     {"VERKAEUFER", "VERKAEUF", true},
      {"FLASCHEN", "FLASCHEN", true},       {"FARBE", "FARBE", true},
      {"SPEISEN", "SPEISEN", true},         {"WEINTYP", "WEINTYP", true},
      {"AUSZEICHNUNGEN", "AUSZEICH", true}, {"WEINKELLER", "WEINSTAM", true},
      {"WEINKELLER", "EINHEIT", false},
  };
  for (const auto& c : cases) {
    select(x, c.node);
    const int rows = x->LISTVIEW()->ITEMCOUNT();
    ASSERT_GT(rows, 0) << c.node;
    x->LISTVIEW()->DELETEALL();  // a refill brings the rows back
    main->BROADCASTMESSAGE(nullptr, c.symbol);
    EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), c.refilled ? rows : 0) << c.node << " " << c.symbol;
  }
  // The sender itself hears nothing.
  select(x, "WEINKELLER");
  x->LISTVIEW()->DELETEALL();
  main->BROADCASTMESSAGE(x, "WEINSTAM");
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 0);
}

TEST_F(ExplorerTest, RefreshOfTheListAndRebuildOfTheTree) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  select(x, "WEINKELLER");
  ASSERT_EQ(x->LISTVIEW()->ITEMCOUNT(), 10);
  add<WEINSTAM>({{"W_ID", V(60)}, {"NAME", V("Vernaccia")}});
  main->BROADCASTMESSAGE(nullptr, "WEINSTAM");  // the list shows the new wine at once
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 11);
  EXPECT_FALSE(x->TREEVIEW()->GETITEM("WEIN_60"));  // the tree not yet

  add<WEINSTAM>({{"W_ID", V(61)}, {"NAME", V("Lagrein")}});
  x->treeMenu()->itemAction(2065)->trigger();  // "Aktualisieren" of the tree
  EXPECT_TRUE(x->TREEVIEW()->GETITEM("WEIN_60"));
  EXPECT_TRUE(x->TREEVIEW()->GETITEM("WEIN_61"));
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 11);  // the list as it was
  EXPECT_EQ(x->SYMMESSAGE(), "WEINKELLER");
  EXPECT_EQ(x->selectedNodeName(), "WEINKELLER");
  EXPECT_FALSE(x->TREEVIEW()->currentItem());  // no node selected
  EXPECT_EQ(x->LISTVIEW()->COLUMNCOUNT(), 6);

  x->listMenu()->itemAction(27376)->trigger();  // "Aktualisieren" of the list
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 12);

  select(x, "MAIN");
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 0);
  EXPECT_EQ(x->LISTVIEW()->COLUMNCOUNT(), 6);  // the cellar columns stay
  x->listMenu()->itemAction(27376)->trigger();
  EXPECT_EQ(x->LISTVIEW()->ITEMCOUNT(), 0);
}

TEST_F(ExplorerTest, TheContextMenusOfBothPanes) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  EXPECT_EQ(x->listMenu()->dump(), (QStringList{"27373 > X", "  27374 LVITEMEDIT Bearbeiten", QString::fromUtf8("  —"),
                                                "  27376 LVREFRESH Aktualisieren"}));
  EXPECT_EQ(x->listMenu()->symbolOf(27373), "_X");
  EXPECT_EQ(x->treeMenu()->dump(), (QStringList{"2064 > X", "  2065 TVREFRESH Aktualisieren"}));
  EXPECT_EQ(x->treeMenu()->symbolOf(2064), "_X");
  EXPECT_EQ(x->treeMenu()->statusOf(2065), "Neu einlesen der Baumansicht");
  EXPECT_EQ(x->listMenu()->statusOf(27374), "");
  EXPECT_EQ(x->LISTVIEW()->CONTEXTMENU(), x->listMenu());
  EXPECT_EQ(x->TREEVIEW()->CONTEXTMENU(), x->treeMenu());
}

TEST(ExplorerTables, TheColumnSetsWithTheirDefaults) {
  const std::vector<ColumnSet> sets = defaultColumnSets();
  QStringList types, right;
  for (const ColumnSet& s : sets) {
    types << s.nodeType;
    for (const ExplorerColumn& c : s.columns)
      if (c.alignment == 1) right << s.nodeType + "." + c.caption;
  }
  EXPECT_EQ(types, (QStringList{"WEINKELLER", "JAHRGANG", "WEIN", "TRAUBENSATZ", "DEGU", "DEGUDET", "AUSZEICHNUNGEN",
                                "HERSTELLER", "VERKAEUFER", "FLASCHEN", "WEINTYP", "SPEISEN", "FARBE", "BESCHREIBUNG",
                                "LAND", "TRAUBEN", "SYNONYME", "GEBIETE"}));
  EXPECT_EQ(right, (QStringList{"WEINKELLER.Bestand", "JAHRGANG.Menge", "JAHRGANG.Preis", "JAHRGANG.Wert",
                                "WEIN.Bestand", "WEIN.Alkohol %", "TRAUBENSATZ.Anteil in %", "DEGU.Temperatur",
                                "DEGU.Punkte", "FLASCHEN.Inhalt"}));
  EXPECT_EQ(sets[2].columns[4], (ExplorerColumn{"STERNE", QString::fromUtf8("Qualität"), 7, 0}));
  EXPECT_EQ(sets[16].columns[0], (ExplorerColumn{"COL_1", "Synonyme-Bezeichnung", 30, 0}));
}

TEST_F(ExplorerTest, ColumnWidthsAreCopiedBackOnlyWhenTheirSetIsLeftAndStoredAtClosing) {
  // Stored widths are read at opening: 0 keeps the default, a huge one is cut.
  storeDword(setKey(explorerKey(), "WEINKELLER"), "LAND", 22);
  storeDword(setKey(explorerKey(), "WEINKELLER"), "WTYP", 0);
  storeDword(setKey(explorerKey(), "WEINKELLER"), "GEBIET", 5000);
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  select(x, "WEINKELLER");
  rt::LISTVIEW* list = x->LISTVIEW();
  QStringList shown;
  for (int i = 1; i <= list->COLUMNCOUNT(); ++i) {
    const rt::LISTVIEWCOLUMN c = list->GETCOLUMN(i);
    shown << QString("%1 %2 %3").arg(c.CAPTION).arg(c.WIDTH).arg(c.ALIGNMENT);
  }
  EXPECT_EQ(shown, (QStringList{"Weinname 18 0", "Typ 7 0", "Produzent 14 0", "Bestand 7 1", "Land 22 0",
                                "Gebiet 1000 0"}));
  EXPECT_EQ(list->topLevelItem(0)->textAlignment(3) & Qt::AlignRight, int(Qt::AlignRight));

  setWidth(x, "NAME", 25);
  select(x, "WEIN_12");
  setWidth(x, "TREIFVON", 12);
  select(x, "WEIN_7");  // the same set: nothing exchanged
  EXPECT_EQ(widthOf(x, "TREIFVON"), 12);
  select(x, "WEINKELLER");
  EXPECT_EQ(widthOf(x, "NAME"), 25);  // copied back when the set was left

  setWidth(x, "NAME", 30);
  select(x, "MAIN");  // keeps the columns over an empty list
  EXPECT_EQ(widthOf(x, "NAME"), 30);
  select(x, "WEIN_12");  // after the root: the cellar widths are dropped
  EXPECT_EQ(widthOf(x, "TREIFVON"), 12);
  select(x, "WEINKELLER");
  EXPECT_EQ(widthOf(x, "NAME"), 25);

  select(x, "JAHR_000122003");
  select(x, "WEIN_12");
  setWidth(x, "JAHRGANG", 20);  // the set shown at closing: not kept
  ASSERT_TRUE(x->ENDWINDOW());
  QCoreApplication::processEvents();
  EXPECT_FALSE(main->IFCHILDWINDOW("_WEXPLORER"));
  const QString cellar = setKey(explorerKey(), "WEINKELLER");
  EXPECT_EQ(readStored(cellar, "NAME"), 25);
  EXPECT_EQ(readStored(cellar, "WTYP"), 7);
  EXPECT_EQ(readStored(cellar, "HERSTELLER"), 14);
  EXPECT_EQ(readStored(cellar, "BESTAND"), 7);
  EXPECT_EQ(readStored(cellar, "LAND"), 22);
  EXPECT_EQ(readStored(cellar, "GEBIET"), 1000);
  EXPECT_EQ(readStored(setKey(explorerKey(), "WEIN"), "JAHRGANG"), 8);
  EXPECT_EQ(readStored(setKey(explorerKey(), "WEIN"), "TREIFVON"), 12);
  EXPECT_EQ(readStored(setKey(explorerKey(), "GEBIETE"), "COL_2"), 20);

  // The next explorer opens with them.
  x = openExplorer();
  ASSERT_TRUE(x);
  select(x, "WEINKELLER");
  EXPECT_EQ(widthOf(x, "NAME"), 25);
}

TEST_F(ExplorerTest, SizesAndSplitFromTheRegistry) {
  struct Case {
    qint64 breite, hoehe, tree;  // -1: not stored
    bool maximised;
    int widthPercent, heightPercent;
    int treePercent;  // 0: half of the first pane
  };
  const Case cases[] = {
      {-1, -1, -1, false, 70, 70, 0}, {100, 100, -1, true, 100, 70, 0}, {100, 90, -1, false, 100, 90, 0},
      {9, 50, -1, false, 70, 50, 0},  {50, 91, -1, false, 50, 70, 0},   {60, 60, 4, false, 60, 60, 0},
      {60, 60, 5, false, 60, 60, 5},  {60, 60, 95, false, 60, 60, 95},  {60, 60, 96, false, 60, 60, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(QString("%1/%2/%3").arg(c.breite).arg(c.hoehe).arg(c.tree).toStdString());
    for (const char* name : {"Breite", "Hoehe", "TREEVIEW"}) {
      NXREGKEY key(explorerKey());
      NXREGVALUE(&key, rt::Value(name)).REMOVE();
    }
    if (c.breite >= 0) storeDword(explorerKey(), "Breite", c.breite);
    if (c.hoehe >= 0) storeDword(explorerKey(), "Hoehe", c.hoehe);
    if (c.tree >= 0) storeDword(explorerKey(), "TREEVIEW", c.tree);
    WEXPLORER* x = openExplorer();
    ASSERT_TRUE(x);
    EXPECT_EQ(x->ISZOOMED(), c.maximised);
    if (c.maximised) x->RESTORE();
    QCoreApplication::processEvents();
    const QSize area = canvas();
    const int width = area.width() * c.widthPercent / 100;
    EXPECT_EQ(x->SIZE().width, width);
    EXPECT_EQ(x->SIZE().height, area.height() * c.heightPercent / 100);
    const int inner = x->subWindow()->contentsRect().width() - x->splitter()->handleWidth();
    if (!c.maximised) {
      EXPECT_EQ(x->GETPANESIZE(1).width, c.treePercent == 0 ? inner / 2 / 2 : std::min(width * c.treePercent / 100, inner - 1));
    }
    ASSERT_TRUE(x->ENDWINDOW());
    QCoreApplication::processEvents();
  }
}

// The percentages are stored to the nearest whole one: opening and closing
// without a resize keeps them, on every size of the main window.
TEST_F(ExplorerTest, OpeningAndClosingKeepsTheStoredSizes) {
  for (const QSize frame : {QSize(1200, 900), QSize(1013, 787), QSize(640, 480)}) {
    main->resize(frame);
    QCoreApplication::processEvents();
    SCOPED_TRACE(QString("%1x%2").arg(canvas().width()).arg(canvas().height()).toStdString());
    storeDword(explorerKey(), "Breite", 70);
    storeDword(explorerKey(), "Hoehe", 69);
    storeDword(explorerKey(), "TREEVIEW", 33);
    for (int round = 0; round < 3; ++round) {
      main->shellMenu()->itemAction(16941)->trigger();  // Wein-Explorer
      QCoreApplication::processEvents();
      auto* x = qobject_cast<WEXPLORER*>(main->IFCHILDWINDOW("_WEXPLORER"));
      ASSERT_TRUE(x);
      ASSERT_TRUE(x->subWindow()->close());  // its close box
      QCoreApplication::processEvents();
    }
    EXPECT_EQ(readStored(explorerKey(), "Breite"), 70);
    EXPECT_EQ(readStored(explorerKey(), "Hoehe"), 69);
    EXPECT_EQ(readStored(explorerKey(), "TREEVIEW"), 33);
  }
}

TEST_F(ExplorerTest, ClosingStoresTheSizesAndSplit) {
  storeDword(explorerKey(), "Breite", 50);
  storeDword(explorerKey(), "Hoehe", 60);
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  x->SETPANESIZE({200, 0}, 1);
  const QSize area = canvas();
  const rt::DIMENSION size = x->SIZE();
  ASSERT_TRUE(x->ENDWINDOW());
  EXPECT_EQ(readStored(explorerKey(), "Breite"), 50);
  EXPECT_EQ(readStored(explorerKey(), "Hoehe"), 60);
  EXPECT_EQ(readStored(explorerKey(), "TREEVIEW"), qRound(200 * 100.0 / size.width));

  // Maximised: 100 and 100 whatever the normal size.
  x = openExplorer();
  x->subWindow()->showMaximized();
  ASSERT_TRUE(x->ENDWINDOW());
  EXPECT_EQ(readStored(explorerKey(), "Breite"), 100);
  EXPECT_EQ(readStored(explorerKey(), "Hoehe"), 100);

  // Minimised: the sizes of its normal geometry.
  storeDword(explorerKey(), "Breite", 40);
  storeDword(explorerKey(), "Hoehe", 50);
  x = openExplorer();
  const rt::DIMENSION normal = x->SIZE();
  x->MINIMIZE();
  QCoreApplication::processEvents();
  ASSERT_TRUE(x->ENDWINDOW());
  EXPECT_EQ(readStored(explorerKey(), "Breite"), qRound(normal.width * 100.0 / area.width()));
  EXPECT_EQ(readStored(explorerKey(), "Hoehe"), qRound(normal.height * 100.0 / area.height()));
  EXPECT_EQ(readStored(explorerKey(), "Breite"), 40);
  EXPECT_EQ(readStored(explorerKey(), "Hoehe"), 50);
}

TEST_F(ExplorerTest, OneExplorerBroughtBackAndReopenedAtStart) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  x->MINIMIZE();
  QCoreApplication::processEvents();
  ASSERT_TRUE(x->ISICONIC());
  EXPECT_EQ(openExplorer(), x);  // no second explorer
  int explorers = 0;
  for (const QPointer<QObject>& w : main->GETCHILDWINDOWS()) explorers += qobject_cast<WEXPLORER*>(w.data()) ? 1 : 0;
  EXPECT_EQ(explorers, 1);
  EXPECT_FALSE(x->ISICONIC());
  EXPECT_EQ(main->mdiArea()->activeSubWindow(), x->subWindow());

  // Remembered at the end, reopened at the next start.
  main->setLASTOPEN(true);
  main->SAVELASTOPENWINDOWS();
  EXPECT_EQ(shellRegReadString(product(), "LASTOPEN"), "_WEXPLORER;");
  main.reset();
  main = start();
  main->SHOW();
  EXPECT_FALSE(main->IFCHILDWINDOW("_WEXPLORER"));
  main->RESTORELASTOPENWINDOWS();
  EXPECT_TRUE(qobject_cast<WEXPLORER*>(main->IFCHILDWINDOW("_WEXPLORER")));
}

TEST_F(ExplorerTest, F1InEitherPaneShowsTheExplorersTopic) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  for (QWidget* pane : {static_cast<QWidget*>(x->TREEVIEW()), static_cast<QWidget*>(x->LISTVIEW())}) {
    desktop.calls.clear();
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_F1);
    ASSERT_EQ(desktop.calls.size(), 1);
    EXPECT_EQ(desktop.calls[0].what, "help");
    EXPECT_TRUE(desktop.calls[0].target.endsWith("KELLARIS.CHM"));
    EXPECT_EQ(desktop.calls[0].arguments, (QStringList{"15", "31"}));
  }
  // F1 on the explorer itself goes to its owner, the main window.
  desktop.calls.clear();
  QTest::keyClick(x, Qt::Key_F1);
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].arguments, (QStringList{"0", "0"}));
}

TEST_F(ExplorerTest, TheEndCommandWhileTheExplorerIsActiveAsksFirst) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  main->mdiArea()->setActiveSubWindow(x->subWindow());
  boxes.answers = {rt::MsgResult::No};
  main->dispatchCommand(16924, "CLOSEAPPLICATION");
  ASSERT_EQ(boxes.texts(), QStringList{"Wollen Sie Kellaris wirklich beenden ?"});
  EXPECT_EQ(main->IFCHILDWINDOW("_WEXPLORER"), x);  // nothing ended
  EXPECT_TRUE(main->isVisible());
}
