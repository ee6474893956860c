// The wine window on a cellar of 10,000 wines, 40,000 vintages and 100,000
// stock rows (with 3,000 regions, 5,000 producers and 250 countries), opened
// by the real main window with all its pages: opening, 1,000 record moves
// through the whole refresh chain (and each painted), closing, painting 60 vintages of 5 bottle
// types each, and a recompute over 2,000 purchases and 2,000 consumptions.
// Moves and the recompute run at 1,000 and at 10,000 wines: they walk
// indexes only and must not grow with the tables. And the start of the
// program to its first window with 20,000 wines.
#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwlager.h"
#include "cellarbook/pages.h"
#include "cellarbook/registration.h"
#include "cellarbook/wwein.h"
#include "data/cellar/layouts.h"
#include "data/cellar/stockrules.h"
#include "data/reference/gebiet.h"
#include "data/reference/layouts.h"
#include "framework/regioncombobox.h"
#include "maintenance/catalogue.h"
#include "runtime/core/messages.h"
#include "runtime/dbf/table.h"
#include "runtime/gui/classregistry.h"
#include "shell/main/app.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/shellreg.h"
#include "tasting/layouts.h"

#include "bench/cellarbook/benchcellar.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

using rt::Symbol;
using rt::Value;

using benchcellar::fill;
using benchcellar::set;

struct Cellar {
  QTemporaryDir home, store, tree;
  QString data;
  std::unique_ptr<STARTWINDOW> main;
  rt::ScopedRecordingMessages boxes;

  explicit Cellar(int wines, bool withMainWindow = true) {
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("KELL_SETTINGS_DIR", store.path().toUtf8());
    data = home.path() + "/Kellaris/DBF/";
    QDir().mkpath(data);
    const int vintages = 4 * wines, stock = 10 * wines;
    fill(data, gen::LAND_DEF(), 250, [](rt::dbf::Table& t, int r) {
      set(t, "L_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Land %1").arg(r + 1));
      set(t, "FLAGGE", QStringLiteral("L%1.BMP").arg(r + 1));
    });
    fill(data, gen::GEBIET_DEF(), 3000, [](rt::dbf::Table& t, int r) {
      set(t, "G_ID", r + 1);
      set(t, "L_ID", r % 250 + 1);
      set(t, "OG_ID", r < 250 ? 0 : r - 249);
      set(t, "BEZEICHNUN", QStringLiteral("Gebiet %1").arg(r + 1));
    });
    fill(data, gen::HERSTELL_DEF(), 5000, [](rt::dbf::Table& t, int r) {
      set(t, "H_ID", r + 1);
      set(t, "NAME", QStringLiteral("Produzent %1").arg(r + 1));
      set(t, "L_ID", r % 250 + 1);
    });
    fill(data, gen::WEINTYP_DEF(), 18, [](rt::dbf::Table& t, int r) {
      set(t, "WT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Typ %1").arg(r + 1));
    });
    fill(data, gen::WEINSTIL_DEF(), 40, [](rt::dbf::Table& t, int r) {
      set(t, "WS_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Stil %1").arg(r + 1));
    });
    fill(data, gen::AUSZEICH_DEF(), 30, [](rt::dbf::Table& t, int r) {
      set(t, "A_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Preis %1").arg(r + 1));
    });
    fill(data, gen::FLASCHEN_DEF(), 12, [](rt::dbf::Table& t, int r) {
      set(t, "FT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Flasche %1").arg(r + 1));
    });
    fill(data, gen::WEINSTAM_DEF(), wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "NAME", QStringLiteral("Wein %1").arg((r * 7919) % 100000, 5, 10, QChar('0')));
      set(t, "L_ID", r % 250 + 1);
      set(t, "G_ID", r % 3000 + 1);
      set(t, "H_ID", r % 5000 + 1);
      set(t, "WT_ID", r % 18 + 1);
      set(t, "MINMENGE", r % 12);
    });
    // Wine 1 has 60 vintages (the painting); the others four each.
    fill(data, gen::JAHRGANG_DEF(), vintages, [](rt::dbf::Table& t, int r) {
      const bool first = r < 60;
      set(t, "W_ID", first ? 1 : (r - 60) / 4 + 2);
      set(t, "JAHR", first ? 1950 + r : 1990 + r % 4);
      set(t, "TREIF_VON", 2000);
      set(t, "TREIF_BIS", 2030);
    });
    // Five bottle types on each of wine 1's 60 vintages, then ten rows of
    // each other wine over its vintages.
    fill(data, gen::LAGER_DEF(), stock, [](rt::dbf::Table& t, int r) {
      const bool first = r < 300;
      set(t, "W_ID", first ? 1 : (r - 300) / 10 + 2);
      set(t, "JAHR", first ? 1950 + r / 5 : 1990 + r % 4);
      set(t, "FL_ID", first ? r % 5 + 1 : r % 10 + 1);
      set(t, "MENGE", r % 7);
    });
    // The recompute's vintage (wine 2, 1990): 2,000 purchases and 2,000
    // consumptions; one purchase and one consumption for every other vintage.
    fill(data, gen::KAUF_DEF(), vintages + 2000, [vintages](rt::dbf::Table& t, int r) {
      const bool heavy = r >= vintages;
      set(t, "W_ID", heavy ? 2 : r / 4 + 1);
      set(t, "JAHR", heavy ? 1990 : 1990 + r % 4);
      set(t, "FT_ID", heavy ? r % 5 + 1 : 1);
      set(t, "MENGE", 6);
    });
    fill(data, gen::KONSUMAT_DEF(), vintages + 2000, [vintages](rt::dbf::Table& t, int r) {
      const bool heavy = r >= vintages;
      set(t, "W_ID", heavy ? 2 : r / 4 + 1);
      set(t, "JAHR", heavy ? 1990 : 1990 + r % 4);
      set(t, "FT_ID", heavy ? r % 5 + 1 : 1);
      set(t, "MENGE", 1);
    });
    fill(data, gen::TRAUSATZ_DEF(), 2 * wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r / 2 + 1);
      set(t, "T_ID", r % 2 + 1);
    });
    fill(data, gen::DEGU_DEF(), wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "JAHR", 1990);
      set(t, "D_ID", r + 1);
    });
    fill(data, gen::TRAUBEN_DEF(), 200, [](rt::dbf::Table& t, int r) {
      set(t, "T_ID", r + 1);
      set(t, "NAME", QStringLiteral("Traube %1").arg(r + 1, 3, 10, QChar('0')));
      set(t, "FARBE", r % 3);
    });
    fill(data, gen::TSYNONYM_DEF(), 200, [](rt::dbf::Table& t, int r) {
      set(t, "T_ID", r + 1);
      set(t, "SYNONYM", QStringLiteral("Traube %1").arg(r + 1, 3, 10, QChar('0')));
      set(t, "HAUPTNAME", 1);
    });
    fill(data, gen::VERKAEUF_DEF(), 200, [](rt::dbf::Table& t, int r) {
      set(t, "V_ID", r + 1);
      set(t, "NAME", QStringLiteral("Verkäufer %1").arg(r + 1));
    });
    for (const gen::TableDef& def : {gen::EAN_DEF(), gen::JAHRBEUR_DEF(), gen::BOUQUET_DEF(), gen::GESCHMA_DEF(),
                                     gen::ABGANG_DEF(), gen::AUSSEHEN_DEF(), gen::PASSEND_DEF()})
      fill(data, def, 0, [](rt::dbf::Table&, int) {});
    // The tree the main window checks at start-up.
    const QString w = tree.path() + "/";
    benchcellar::makeProgramTree(w, data);
    setGlobalColours();
    registerCellarbookClasses();
    CB_GEBIET::setTableFactory([] { return std::make_unique<GEBIET>(QString(), Value(true), Value(true)); });
    if (withMainWindow) main = benchcellar::startMainWindow(w);
  }
  WWEIN* open() { return benchcellar::openWineWindow(*main); }
};

using benchcellar::app;

Cellar& cellar(int wines) { return benchcellar::cellarOfSize<Cellar>(wines); }

// The window must open as it does for the user: without a message.
bool quietly(benchmark::State& state, Cellar& c) {
  if (c.boxes.texts().isEmpty()) return true;
  state.SkipWithError(qPrintable("a message: " + c.boxes.texts().join(" // ")));
  return false;
}

void BM_Open(benchmark::State& state) {
  Cellar& c = cellar(int(state.range(0)));
  for (auto _ : state) {
    WWEIN* wine = c.open();
    benchmark::DoNotOptimize(wine);
    state.PauseTiming();
    if (!wine) state.SkipWithError("the wine window did not open");
    else wine->ENDWINDOW();
    WAITWHILEWORKING();
    state.ResumeTiming();
  }
  quietly(state, c);
}

void BM_Close(benchmark::State& state) {
  Cellar& c = cellar(int(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    WWEIN* wine = c.open();
    if (!wine) {
      state.SkipWithError("the wine window did not open");
      break;
    }
    state.ResumeTiming();
    wine->ENDWINDOW();
    WAITWHILEWORKING();
  }
  quietly(state, c);
}

// 1,000 moves: the move itself (the records and pages brought up to the
// new wine), and with `painted` the window's paint after each, as the user
// sees every move.
void thousandMoves(benchmark::State& state, bool painted) {
  Cellar& c = cellar(int(state.range(0)));
  WWEIN* wine = c.open();
  if (!wine) {
    state.SkipWithError("the wine window did not open");
    return;
  }
  QCoreApplication::processEvents();
  for (auto _ : state) {
    wine->GOTO(2);
    for (int i = 0; i < 1000; ++i) {
      wine->SKIPNEXT();
      if (painted) QCoreApplication::processEvents();
    }
  }
  state.counters["grid walks"] = wine->vintagesPage()->OFWJAHRGANG()->walks();
  wine->ENDWINDOW();
  WAITWHILEWORKING();
  quietly(state, c);
}
void BM_ThousandMoves(benchmark::State& s) { thousandMoves(s, false); }
void BM_ThousandMovesPainted(benchmark::State& s) { thousandMoves(s, true); }

// The cellar of the start-up: no main window yet.
struct StartCellar : Cellar {
  explicit StartCellar(int wines) : Cellar(wines, false) {}
};

// The start of the program up to its first window on the screen: the main
// window built and shown, the start-up checks, the tip, the windows of the
// last session (none), the first paint. Not a first start: an owner is
// known. The first iteration is the process's first window (it runs before
// the other benchmarks); the others start again in the same process.
void BM_StartUp(benchmark::State& state) {
  Cellar& c = benchcellar::cellarOfSize<StartCellar>(int(state.range(0)));
  shellRegWriteString(REGKEYROOT + "User", "NAME", "Bench");
  for (auto _ : state) {
    state.PauseTiming();
    c.main.reset();
    WAITWHILEWORKING();
    StartEnvironment env;
    env.workingDirectory = c.tree.path() + "/";
    state.ResumeTiming();
    c.main = std::make_unique<STARTWINDOW>(env);
    RUNSTARTSEQUENCE(*c.main, {});
    QCoreApplication::processEvents();
  }
  quietly(state, c);
  c.main.reset();
}

void BM_PaintSixtyVintages(benchmark::State& state) {
  Cellar& c = cellar(10000);
  WWEIN* wine = c.open();
  wine->GOTO(1);
  WJAHRGANG* grid = wine->vintagesPage()->OFWJAHRGANG();
  QAbstractItemModel* m = grid->model();
  if (m->rowCount() != 60) state.SkipWithError("wine 1 should show 60 vintages");
  for (auto _ : state) {
    grid->REFRESH();  // every row read again: the stock of each row twice
    qint64 sum = 0;
    for (int r = 0; r < m->rowCount(); ++r) {
      sum += m->data(m->index(r, 6)).toString().toLongLong();
      benchmark::DoNotOptimize(m->data(m->index(r, 0), Qt::BackgroundRole));
    }
    benchmark::DoNotOptimize(sum);
  }
  wine->ENDWINDOW();
  WAITWHILEWORKING();
}

void BM_Recompute(benchmark::State& state) {
  cellar(int(state.range(0)));
  for (auto _ : state)
    if (!recomputeVintageStock(2, 1990)) state.SkipWithError(qPrintable(lastStockRuleError()));
}

BENCHMARK(BM_StartUp)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ThousandMoves)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recompute)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Open)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Close)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandMoves)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandMovesPainted)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintSixtyVintages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recompute)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchcellar::runBenchmarks(argc, argv); }
