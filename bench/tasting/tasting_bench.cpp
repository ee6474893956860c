// The tasting window on a journal of 50,000 tastings with 200,000 link rows
// (40,000 in each of the five link tables) over 10,000 wines, opened by the
// real main window: the opening, and 1,000 record moves, each refreshing the
// five page grids (selective relations) and the wine with its type and
// award (the display fields, the total, the slider).
#include "bench/cellarbook/benchcellar.h"
#include "data/cellar/layouts.h"
#include "data/reference/layouts.h"
#include "maintenance/catalogue.h"
#include "pictures/layouts.h"
#include "runtime/core/messages.h"
#include "runtime/dbf/table.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/shellreg.h"
#include "tasting/layouts.h"
#include "tasting/pages.h"
#include "tasting/registration.h"
#include "tasting/wdegu.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

namespace {

using rt::Value;

constexpr int kWines = 10000, kTastings = 50000, kLinksPerTable = 40000;

using benchcellar::fill;
using benchcellar::set;

struct Journal {
  QTemporaryDir home, store, tree;
  QString data;
  std::unique_ptr<STARTWINDOW> main;
  rt::ScopedRecordingMessages boxes;

  Journal() {
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    qputenv("KELL_SETTINGS_DIR", store.path().toUtf8());
    data = home.path() + "/Kellaris/DBF/";
    QDir().mkpath(data);
    fill(data, gen::WEINTYP_DEF(), 18, [](rt::dbf::Table& t, int r) {
      set(t, "WT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Typ %1").arg(r + 1));
    });
    fill(data, gen::AUSZEICH_DEF(), 30, [](rt::dbf::Table& t, int r) {
      set(t, "A_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Preis %1").arg(r + 1));
    });
    fill(data, gen::WEINSTAM_DEF(), kWines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "NAME", QStringLiteral("Wein %1").arg((r * 7919) % 100000, 5, 10, QChar('0')));
      set(t, "WT_ID", r % 18 + 1);
      set(t, "A_ID", r % 30 + 1);
    });
    fill(data, gen::DEGU_DEF(), kTastings, [](rt::dbf::Table& t, int r) {
      set(t, "D_ID", r + 1);
      set(t, "W_ID", r % kWines + 1);
      set(t, "JAHR", 1980 + r % 40);
      set(t, "I_WEIN", QStringLiteral("Wein %1").arg(((r % kWines) * 7919) % 100000, 5, 10, QChar('0')));
      set(t, "BOUQ_PUNKT", 12.5);
      set(t, "GRAD", r % 25);
    });
    fill(data, gen::BESCHREI_DEF(), 120, [](rt::dbf::Table& t, int r) {
      set(t, "B_ID", 216 + r);
      set(t, "BEZEICHNUN", QStringLiteral("Beschreibung %1").arg(r));
    });
    fill(data, gen::FARBE_DEF(), 48, [](rt::dbf::Table& t, int r) {
      set(t, "F_ID", 41 + r);
      set(t, "BEZEICHNUN", QStringLiteral("Farbe %1").arg(r));
    });
    fill(data, gen::SPEISEN_DEF(), 75, [](rt::dbf::Table& t, int r) {
      set(t, "S_ID", 124 + r);
      set(t, "BEZEICHNUN", QStringLiteral("Speise %1").arg(r));
    });
    // The link rows of the first 40,000 tastings spread over the file, one
    // per tasting in each table (links of one tasting are not adjacent).
    for (const gen::TableDef& def : {gen::BOUQUET_DEF(), gen::GESCHMA_DEF(), gen::ABGANG_DEF(), gen::AUSSEHEN_DEF(),
                                     gen::PASSEND_DEF()})
      fill(data, def, kLinksPerTable, [](rt::dbf::Table& t, int r) {
        set(t, "D_ID", (r * 7) % kLinksPerTable + 1);
        set(t, "ID", 216 + r % 100);
      });
    for (const gen::TableDef& def : {gen::ACTIVBMP_DEF(), gen::ACTIVBMD_DEF(), gen::JAHRGANG_DEF(), gen::HERSTELL_DEF()})
      fill(data, def, 0, [](rt::dbf::Table&, int) {});
    const QString w = tree.path() + "/";
    benchcellar::makeProgramTree(w, data);
    for (const char* f : {"BILDER/KLA_AROM.BMP", "BILDER/KLA_FARB.BMP"}) {
      QFile file(w + f);
      file.open(QIODevice::WriteOnly);
      file.write("x");
    }
    shellRegWriteString(REGKEYROOT + "Pfad", "BMPPFAD", w + "BILDER/");
    registerTastingClasses();
    StartEnvironment env;
    env.workingDirectory = w;
    main = std::make_unique<STARTWINDOW>(env);
    main->resize(1200, 900);
    main->SHOW();
  }
  WDEGU* open() {
    main->OPENDATAWINDOW("WDEGU", "_WDEGU");
    return qobject_cast<WDEGU*>(main->IFCHILDWINDOW("_WDEGU"));
  }
};

Journal& journal() {
  benchcellar::app();
  static Journal j;
  return j;
}

void BM_Open(benchmark::State& state) {
  Journal& j = journal();
  for (auto _ : state) {
    WDEGU* window = j.open();
    benchmark::DoNotOptimize(window);
    state.PauseTiming();
    window->ENDWINDOW();
    WAITWHILEWORKING();
    state.ResumeTiming();
  }
}

void BM_ThousandMoves(benchmark::State& state) {
  Journal& j = journal();
  WDEGU* window = j.open();
  int walks = 0;
  for (auto _ : state) {
    window->GOTO(1);
    for (int i = 0; i < 1000; ++i) window->SKIPNEXT();
  }
  for (int p : {1, 2, 3, 4, 6}) walks += window->descriptorPage(p)->OSFWDEGUDETAIL()->walks();
  state.counters["grid walks"] = walks;
  window->ENDWINDOW();
  WAITWHILEWORKING();
}

BENCHMARK(BM_Open)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandMoves)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return benchcellar::runBenchmarks(argc, argv); }
