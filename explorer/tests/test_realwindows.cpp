// Item editing against the program's own edit windows, registered as the
// program registers them, opened through the main window's openers.
#include "explorer_fixture.h"

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#ifdef KELL_HAVE_SUBSYSTEMS
#include "framework/grid.h"
#include "framework/regioncombobox.h"
#include "framework/tabwindow.h"
#include "shell/main/subsystems.h"

using namespace xtest;

namespace {

// The selected page, and inside it the selected nested page ("FWJAHRGANG/FWLAGER").
QString selectedPages(QObject* window) {
  auto* w = qobject_cast<ZIMODATATABWINDOW*>(window);
  if (!w || !w->ATABSYM()) return {};
  const int i = w->GETSELECTEDINDEX();
  if (i <= 0) return {};
  const QString page = w->ATABSYM()->at(i - 1);
  const QString nested = selectedPages(w->ATABPAGES().value(i - 1));
  return nested.isEmpty() ? page : page + "/" + nested;
}

QString tableOf(rt::DBSERVER* server) { return QFileInfo(server->FILESPEC()).baseName().toUpper(); }

// The grids the user sees in the window: "<table> <record of the grid's
// current row>", sorted.
QStringList visibleGrids(QWidget* window) {
  QStringList out;
  for (ZIMOBBROWSER* grid : window->findChildren<ZIMOBBROWSER*>()) {
    if (!grid->isVisible() || !grid->SERVER()) continue;
    const int row = grid->currentRow();
    out << tableOf(grid->SERVER()) + " " + (row < 0 ? QString("-") : QString::number(grid->recnoOfRow(row)));
  }
  out.sort();
  return out;
}

class RealWindowsTest : public ExplorerTest {
 public:
  QStringList registeredBefore;
  void SetUp() override {
    ExplorerTest::SetUp();
    registeredBefore = rt::ClassRegistry::instance().symbols();
    registerSubsystemClasses();
    // The tasting window's colour table and aroma palette.
    QDir().mkpath(U + "BILDER");
    QImage picture(16, 16, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (const char* name : {"KLA_AROM.BMP", "KLA_FARB.BMP"}) ASSERT_TRUE(picture.save(U + "BILDER/" + name, "BMP"));
  }
  void TearDown() override {
    if (main) main->CLOSEALLCHILDREN();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const QString& symbol : rt::ClassRegistry::instance().symbols())
      if (!registeredBefore.contains(symbol)) rt::ClassRegistry::instance().remove(symbol);
    CB_GEBIET::setTableFactory(nullptr);
    ExplorerTest::TearDown();
  }

  // Selects the node and the row (from 1), chooses "Bearbeiten".
  void edit(WEXPLORER* x, const QString& node, int row) {
    select(x, node);
    x->LISTVIEW()->clearSelection();
    x->LISTVIEW()->topLevelItem(row - 1)->setSelected(true);
    x->listMenu()->itemAction(27374)->trigger();
    QCoreApplication::processEvents();
  }
};

}  // namespace

TEST_F(RealWindowsTest, EveryRowOpensItsRecordPageAndGridsInTheRealWindow) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  const struct {
    const char* node;
    int row;
    const char* window;
    qint64 record;     // of the window's table
    const char* field;  // a control showing the record
    const char* text;
    const char* page;  // selected page, nested page after "/"
    QStringList grids;  // the visible grids on their rows
  } cases[] = {
      {"WEINKELLER", 4, "_WWEIN", 1, "NAME", "Chianti", "FWJAHRGANG", {"WEINSTAM 1", "JAHRGANG 1"}},
      {"WEINKELLER", 9, "_WWEIN", 4, "NAME", "Rot|Weiss", "FWJAHRGANG", {"WEINSTAM 4", "JAHRGANG 4"}},  // "Rot|Weiss": its own record
      {"WEINKELLER", 2, "_WWEIN", 5, "NAME", "A|3 Sterne", "FWJAHRGANG", {"WEINSTAM 5", "JAHRGANG 5"}},  // "A|3 Sterne", not record 3
      {"WEIN_12", 2, "_WWEIN", 1, "NAME", "Chianti", "FWJAHRGANG", {"WEINSTAM 1", "JAHRGANG 2"}},
      {"JAHR_000122003", 2, "_WWEIN", 1, "NAME", "Chianti", "FWJAHRGANG/FWLAGER", {"WEINSTAM 1", "JAHRGANG 1", "LAGER 2"}},
      {"JAHR_000122003", 3, "_WWEIN", 1, "NAME", "Chianti", "FWJAHRGANG/FWKAEUFE", {"WEINSTAM 1", "JAHRGANG 1", "KAUF 1"}},
      {"JAHR_000122003", 4, "_WWEIN", 1, "NAME", "Chianti", "FWJAHRGANG/FWVERBRAUCH", {"WEINSTAM 1", "JAHRGANG 1", "KONSUMAT 1"}},
      {"TRAUSATZ_12", 3, "_WWEIN", 1, "NAME", "Chianti", "FWTRAUBENSATZ", {"WEINSTAM 1", "TRAUSATZ 3"}},
      {"DEGU", 1, "_WDEGU", 4, "ANLASS", "Fest", "FWAUSSEHEN", {"DEGU 4"}},
      {"DEGU", 2, "_WDEGU", 3, "ANLASS", "ohne Jahrgang", "FWAUSSEHEN", {"DEGU 3"}},  // no such vintage row
      {"DEGU", 5, "_WDEGU", 5, "ANLASS", "ohne Wein", "FWAUSSEHEN", {"DEGU 5"}},      // no such wine
      {"WDEG_000122003", 2, "_WDEGU", 2, "ANLASS", "Essen", "FWAUSSEHEN", {"DEGU 2"}},
      {"WEDE_345", 1, "_WDEGU", 1, "ANLASS", "Geburtstag", "FWAUSSEHEN", {"DEGU 1", "AUSSEHEN 1"}},
      {"WEDE_345", 3, "_WDEGU", 1, "ANLASS", "Geburtstag", "FWBOUQUET", {"DEGU 1", "BOUQUET 2"}},
      {"WEDE_345", 4, "_WDEGU", 1, "ANLASS", "Geburtstag", "FWGESCHMACK", {"DEGU 1", "GESCHMA 1"}},
      {"WEDE_345", 5, "_WDEGU", 1, "ANLASS", "Geburtstag", "FWABGANG", {"DEGU 1", "ABGANG 1"}},
      {"WEDE_345", 6, "_WDEGU", 1, "ANLASS", "Geburtstag", "FWPASSEND", {"DEGU 1", "PASSEND 1"}},
      {"AUSZEICHNUNGEN", 1, "_WAUSZEICH", 1, "BEZEICHNUN", "Gold", "", {"AUSZEICH 1"}},
      {"HERSTELLER", 1, "_WHERSTELLER", 1, "NAME", "Antinori", "", {"HERSTELL 1"}},
      {"VERKAEUFER", 1, "_WVERKAEUFER", 1, "NAME", "Weinhaus Berg", "", {"VERKAEUF 1"}},
      {"FLASCHEN", 2, "_WFLASCHEN", 2, "BEZEICHNUN", "Magnum", "", {"FLASCHEN 2"}},
      {"WEINTYP", 1, "_WWEINTYP", 3, "BEZEICHNUN", "Rot", "", {"WEINTYP 3"}},
      {"SPEISEN", 1, "_WSPEISEN", 1, "BEZEICHNUN", "Wild", "", {"SPEISEN 1"}},
      {"FARBE", 1, "_WFARBE", 1, "BEZEICHNUN", "Rubinrot", "", {"FARBE 1"}},
      {"BESCHREIBUNG", 3, "_WBESCHREIBUNG", 3, "BEZEICHNUN", "lang", "", {"BESCHREI 3"}},
      {"TRAUBEN", 3, "_WTRAUBEN", 1, "NAME", "Sangiovese", "", {"TRAUBEN 1"}},
      {"TRAUBEN_1", 1, "_WTRAUBEN", 1, "NAME", "Sangiovese", "FWSYNONYM", {"TRAUBEN 1", "TSYNONYM 2"}},
      {"LAND", 1, "_WLAND", 2, "BEZEICHNUN", "Frankreich", "", {"LAND 2"}},
      {"LAND_1", 2, "_WLAND", 1, "BEZEICHNUN", "Italien", "", {"LAND 1"}},  // the country, not the region
  };
  // Each case first on a window the edit opens, then on the window open
  // (and minimised) on whatever the case before left it.
  for (const bool fresh : {true, false}) {
    QMap<QString, QObject*> windows;
    for (const auto& c : cases) {
      const std::string at = std::string(fresh ? "new " : "open ") + c.node + " row " + std::to_string(c.row);
      if (fresh)
        if (auto* open = qobject_cast<ZIMODATAWINDOW*>(main->IFCHILDWINDOW(c.window))) {
          ASSERT_TRUE(open->ENDWINDOW()) << at;
          QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
      QMdiSubWindow* frame = nullptr;
      for (QMdiSubWindow* sub : main->mdiArea()->subWindowList())
        if (sub->widget() == qobject_cast<QWidget*>(main->IFCHILDWINDOW(c.window))) frame = sub;
      if (!fresh && frame) frame->showMinimized();  // the edit brings it back
      edit(x, c.node, c.row);
      QObject* window = main->IFCHILDWINDOW(c.window);
      if (frame) {
        EXPECT_FALSE(frame->isMinimized()) << at;
      }
      auto* form = qobject_cast<ZIMODATAWINDOW*>(window);
      ASSERT_TRUE(form) << at;
      if (!fresh) {
        if (!windows.contains(c.window)) windows[c.window] = window;
        EXPECT_EQ(window, windows[c.window]) << at << ": the open window is reused";
      }
      EXPECT_TRUE(form->isVisible()) << at;
      QMdiSubWindow* front = main->mdiArea()->activeSubWindow();
      EXPECT_TRUE(front && (front->widget() == form || front->widget()->isAncestorOf(form))) << at << ": in front";
      ASSERT_TRUE(form->SERVER()) << at;
      EXPECT_EQ(form->SERVER()->RECNO(), c.record) << at;
      EXPECT_EQ(form->FIELDGET(c.field).toString().trimmed(), c.text) << at;
      if (*c.page) {
        // A page with nested pages keeps its own choice among them.
        const QString pages = selectedPages(window);
        EXPECT_TRUE(pages == c.page || pages.startsWith(QString(c.page) + "/")) << at << ": " << pages.toStdString();
      }
      // The opening does not refill the explorer's list.
      EXPECT_TRUE(x->LISTVIEW()->topLevelItem(c.row - 1)->isSelected()) << at;
      const QStringList shown = visibleGrids(form);
      for (const QString& grid : c.grids)
        EXPECT_TRUE(shown.contains(grid)) << at << ": " << grid.toStdString() << " in " << shown.join(", ").toStdString();
    }
  }
  for (const auto& b : boxes.shown) ADD_FAILURE() << b.text.toStdString();
}

TEST_F(RealWindowsTest, WhatTheUserTypedInTheOpenWindowIsKeptWhenAnEditMovesIt) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  const struct {
    const char* node;
    int row;
    const char* window;
    const char* field;
    int nextRow;  // another record of the same node
    const char* stored;
  } cases[] = {
      {"LAND_1", 2, "_WLAND", "BEZEICHNUN", 1, "Italien X"},  // LAND node, row 1: Frankreich
      {"WEINKELLER", 4, "_WWEIN", "NAME", 5, "Chianti X"},
      {"DEGU", 1, "_WDEGU", "ANLASS", 2, "Fest X"},
      {"TRAUBEN", 3, "_WTRAUBEN", "NAME", 1, "Sangiovese X"},
  };
  for (const auto& c : cases) {
    edit(x, c.node, c.row);
    auto* form = qobject_cast<ZIMODATAWINDOW*>(main->IFCHILDWINDOW(c.window));
    ASSERT_TRUE(form) << c.window;
    auto* line = form->findChild<QLineEdit*>(c.field);
    ASSERT_TRUE(line) << c.window;
    const qint64 typedOn = form->SERVER()->RECNO();
    line->setFocus();
    line->end(false);
    QTest::keyClicks(line, " X");
    // The explorer brings the open window to the front and moves it on.
    edit(x, c.node == QString("LAND_1") ? "LAND" : c.node, c.nextRow);
    EXPECT_NE(form->SERVER()->RECNO(), typedOn) << c.window;
    rt::DBSERVER file(form->SERVER()->FILESPEC());
    ASSERT_TRUE(file.GOTO(typedOn));
    EXPECT_EQ(file.FIELDGET(c.field).toString().trimmed(), c.stored) << c.window;
  }
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("; ").toStdString();
}

// Writes made in the windows an edit opened come back to the explorer's list.
TEST_F(RealWindowsTest, TheListFollowsWritesInTheOpenedWindows) {
  WEXPLORER* x = openExplorer();
  ASSERT_TRUE(x);
  auto cell = [&](int row, const char* column) { return x->LISTVIEW()->GETITEM(row)->TEXT(column).value_or(QString()); };

  // A country renamed and saved in the countries window.
  edit(x, "LAND", 1);
  auto* countries = qobject_cast<ZIMODATAWINDOW*>(main->IFCHILDWINDOW("_WLAND"));
  ASSERT_TRUE(countries);
  auto* name = countries->findChild<QLineEdit*>("BEZEICHNUN");
  ASSERT_TRUE(name);
  name->setFocus();
  name->end(false);
  QTest::keyClicks(name, " Nord");
  ASSERT_TRUE(countries->COMMIT());
  EXPECT_EQ(cell(1, "COL_1").trimmed(), "Frankreich Nord");

  // A stock quantity changed in the stock page nested in the vintages page.
  edit(x, "JAHR_000122003", 2);
  auto* wine = qobject_cast<QWidget*>(main->IFCHILDWINDOW("_WWEIN"));
  ASSERT_TRUE(wine);
  ZIMODATAWINDOW* stock = nullptr;
  for (ZIMODATAWINDOW* w : wine->findChildren<ZIMODATAWINDOW*>())
    if (w->metaObject()->className() == QByteArray("FWLAGER")) stock = w;
  ASSERT_TRUE(stock);
  auto button = [&](const char* name) {
    auto* b = stock->findChild<QPushButton*>(name);
    EXPECT_TRUE(b) << name;
    if (b) b->click();
  };
  button("PB_MUT");
  auto* quantity = stock->findChild<QLineEdit*>("MENGE");
  ASSERT_TRUE(quantity);
  quantity->setText("5");
  button("PB_OK");
  EXPECT_EQ(cell(2, "MENGE").trimmed(), "5");
  EXPECT_EQ(cell(2, "WERT").trimmed(), "200.00");
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("; ").toStdString();
}
#endif
