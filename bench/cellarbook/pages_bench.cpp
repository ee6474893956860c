// The wine window's pages on large tables, opened by the real main window:
// 1,000 purchases saved one after another through the purchases page (each
// with its stock booking and messages) into a stock table of 10,000 and of
// 100,000 rows, which must cost the same per save (a booking is one seek);
// the grape list built from 2,000 grapes and 5,000 synonyms into its sorted
// box; and a wine with 2,000 tastings (opening the window, moving through
// the list with its notes).
#include "cellarbook/fwkaeufe.h"
#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwweindegu.h"
#include "cellarbook/pagerules.h"
#include "cellarbook/registration.h"
#include "cellarbook/wwein.h"
#include "data/cellar/layouts.h"
#include "data/reference/gebiet.h"
#include "data/reference/layouts.h"
#include "framework/regioncombobox.h"
#include "framework/smartcontrols.h"
#include "maintenance/catalogue.h"
#include "runtime/core/messages.h"
#include "runtime/core/strings.h"
#include "runtime/dbf/table.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "tasting/layouts.h"

#include "bench/cellarbook/benchcellar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using rt::Symbol;
using rt::Value;

using benchcellar::fill;
using benchcellar::set;

// A cellar of 1,000 wines with `stockRows` stock rows spread over them
// (wine 1 has one vintage, 2000, and no stock yet), 2,000 grapes with 5,000
// synonyms and 2,000 tastings of wine 1.
struct Cellar {
  QTemporaryDir home, store, tree;
  QString data;
  std::unique_ptr<STARTWINDOW> main;
  rt::ScopedRecordingMessages boxes;

  explicit Cellar(int stockRows) {
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("KELL_SETTINGS_DIR", store.path().toUtf8());
    data = home.path() + "/Kellaris/DBF/";
    QDir().mkpath(data);
    const int wines = 1000;
    fill(data, gen::FLASCHEN_DEF(), 12, [](rt::dbf::Table& t, int r) {
      set(t, "FT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Flasche %1").arg(r + 1));
    });
    fill(data, gen::VERKAEUF_DEF(), 200, [](rt::dbf::Table& t, int r) {
      set(t, "V_ID", r + 1);
      set(t, "NAME", QStringLiteral("Verkäufer %1").arg(r + 1));
    });
    fill(data, gen::WEINTYP_DEF(), 18, [](rt::dbf::Table& t, int r) {
      set(t, "WT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Typ %1").arg(r + 1));
    });
    fill(data, gen::TRAUBEN_DEF(), 2000, [](rt::dbf::Table& t, int r) {
      set(t, "T_ID", r + 1);
      set(t, "NAME", QStringLiteral("Traube %1").arg((r * 7919) % 10000, 4, 10, QChar('0')));
      set(t, "FUER_WT_ID", r % 18 + 1);
    });
    fill(data, gen::TSYNONYM_DEF(), 7000, [](rt::dbf::Table& t, int r) {
      // The 2,000 main-name copies, then 5,000 user synonyms.
      const bool copy = r < 2000;
      set(t, "T_ID", copy ? r + 1 : (r - 2000) % 2000 + 1);
      set(t, "SYNONYM", QStringLiteral("Synonym %1").arg((r * 104729) % 100000, 5, 10, QChar('0')));
      set(t, "HAUPTNAME", copy ? 1 : 2);
    });
    fill(data, gen::WEINSTAM_DEF(), wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "NAME", QStringLiteral("Wein %1").arg(r + 1, 4, 10, QChar('0')));
      set(t, "MINMENGE", 6);
    });
    fill(data, gen::JAHRGANG_DEF(), 4 * wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r / 4 + 1);
      set(t, "JAHR", 2000 + r % 4);
    });
    // No stock for wine 1; the rows spread over the other wines' vintages.
    fill(data, gen::LAGER_DEF(), stockRows, [stockRows, wines](rt::dbf::Table& t, int r) {
      const int perWine = stockRows / (wines - 1);
      set(t, "W_ID", r / perWine + 2);
      set(t, "JAHR", 2000 + r % 4);
      set(t, "FL_ID", (r / 4) % 12 + 1);
      set(t, "MENGE", 6);
    });
    fill(data, gen::DEGU_DEF(), 2000, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", 1);
      set(t, "D_ID", r + 1);
      set(t, "JAHR", 2000);
      set(t, "ANLASS", QStringLiteral("Anlass %1").arg(r + 1));
      set(t, "FARB_PUNKT", 3.5);
      set(t, "BESCHREIBU", QStringLiteral("Notizen der Degustation %1").arg(r + 1));
    });
    for (const gen::TableDef& def :
         {gen::KAUF_DEF(), gen::KONSUMAT_DEF(), gen::TRAUSATZ_DEF(), gen::LAND_DEF(), gen::GEBIET_DEF(),
          gen::HERSTELL_DEF(), gen::WEINSTIL_DEF(), gen::AUSZEICH_DEF(), gen::EAN_DEF(), gen::JAHRBEUR_DEF(),
          gen::BOUQUET_DEF(), gen::GESCHMA_DEF(), gen::ABGANG_DEF(), gen::AUSSEHEN_DEF(), gen::PASSEND_DEF()})
      fill(data, def, 0, [](rt::dbf::Table&, int) {});
    // The tree the main window checks at start-up.
    const QString w = tree.path() + "/";
    benchcellar::makeProgramTree(w, data);
    setGlobalColours();
    registerCellarbookClasses();
    CB_GEBIET::setTableFactory([] { return std::make_unique<GEBIET>(QString(), Value(true), Value(true)); });
    main = benchcellar::startMainWindow(w);
  }
  WWEIN* open() { return benchcellar::openWineWindow(*main); }
};

using benchcellar::app;

Cellar& cellar(int stockRows) { return benchcellar::cellarOfSize<Cellar>(stockRows); }

void BM_ThousandPurchases(benchmark::State& state) {
  Cellar& c = cellar(int(state.range(0)));
  WWEIN* wine = c.open();
  wine->GOTO(1);
  FWJAHRGANG* vintages = wine->vintagesPage();
  vintages->SELECTTAB("FWKAEUFE");
  auto* page = qobject_cast<FWKAEUFE*>(vintages->OFWKAEUFE());
  auto* count = page->findChild<QLineEdit*>("KAUFANZAHL");
  auto* price = page->findChild<QLineEdit*>("KAUFPREIS");
  int saved = 0;
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) {
      page->PB_KAUFNEU();
      page->KAUFVERKAEUFER(Value(i % 200 + 1));
      page->KAUFFLASCHE(Value(i % 12 + 1));
      count->setText(QStringLiteral("1"));
      price->setText(QStringLiteral("12.50"));
      if (page->PB_KAUFOK()) ++saved;
    }
  }
  state.counters["saves"] = saved;
  state.counters["stock total"] = rt::Val(wine->MENGE().asString());
  wine->ENDWINDOW();
  WAITWHILEWORKING();
}

void BM_GrapeList(benchmark::State& state) {
  cellar(10000);
  ZIMOSCOMBOBOX box(nullptr);
  box.setSorted(true);
  for (auto _ : state) {
    const smart::ItemPairs items = grapeListItems();
    box.FILLUSING(items);
    benchmark::DoNotOptimize(box.count());
  }
  state.counters["items"] = box.count();
}

void BM_TwoThousandTastings(benchmark::State& state) {
  Cellar& c = cellar(10000);
  for (auto _ : state) {
    WWEIN* wine = c.open();
    wine->GOTO(1);
    wine->SELECTTAB("FWWEINDEGU");
    auto* page = wine->findChild<FWWEINDEGU*>();
    WWEINDEGU* grid = page->OSFWWEINDEGU();
    if (grid->rowCount() != 2000) state.SkipWithError("wine 1 should show 2,000 tastings");
    for (int i = 0; i < 200; ++i) grid->SERVER()->SKIP(10);
    benchmark::DoNotOptimize(page->BESCHREIBU());
    state.PauseTiming();
    wine->ENDWINDOW();
    WAITWHILEWORKING();
    state.ResumeTiming();
  }
}

BENCHMARK(BM_ThousandPurchases)->Arg(10000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GrapeList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoThousandTastings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandPurchases)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchcellar::runBenchmarks(argc, argv); }
