// The wine import run on real tables: new wines into a cellar of 5,000
// wines (the wine lookup of every line), files of 2,000 to 20,000 lines
// whose references are all known (no question), each line a new wine with
// its grape row, vintage, stock row and purchase, and a collector's file of
// 100,000 purchases of ten wines (after the first ten lines each line finds
// its wine, vintage and stock row, adds to the stock and writes a purchase).
#include "bench/tablebytes.h"
#include "data/cellar/layouts.h"
#include "data/cellar/tableclass.h"
#include "data/reference/layouts.h"
#include "importexport/importrun.h"
#include "maintenance/catalogue.h"
#include "runtime/core/messages.h"
#include "runtime/core/win1252.h"
#include "shell/services/globals.h"
#include "tasting/layouts.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using V = rt::Value;

struct Silent : ImportAsker {
  ImportAnswer ask(const ImportQuestion&) override { return {}; }
};

void create(const QString& dir) {
  for (const gen::TableDef& def :
       {gen::WEINSTAM_DEF(), gen::JAHRGANG_DEF(), gen::KAUF_DEF(), gen::KONSUMAT_DEF(), gen::LAGER_DEF(),
        gen::EAN_DEF(), gen::TRAUSATZ_DEF(), gen::LAND_DEF(), gen::GEBIET_DEF(), gen::WEINTYP_DEF(),
        gen::AUSZEICH_DEF(), gen::FLASCHEN_DEF(), gen::HERSTELL_DEF(), gen::VERKAEUF_DEF(), gen::TRAUBEN_DEF(),
        gen::WEINSTIL_DEF(), gen::DEGU_DEF()}) {
    QString error;
    if (!rt::dbf::Table::create(dir + def.baseName().toUpper() + ".DBF", def.dbfFields(),
                                catalogueEntryFor(def.baseName())->tags, &error))
      std::fprintf(stderr, "%s\n", qPrintable(error));
  }
  auto add = [&](const char* table, const std::vector<FieldValues>& rows) {
    rt::DBSERVER server(dir + table + ".DBF", V(false));
    for (const FieldValues& row : rows) appendRecordWith(server, row);
  };
  add("LAND", {{{"L_ID", V(1)}, {"BEZEICHNUN", V("Frankreich")}}});
  add("GEBIET", {{{"G_ID", V(1)}, {"BEZEICHNUN", V("Bordeaux")}, {"L_ID", V(1)}}});
  add("WEINTYP", {{{"WT_ID", V(1)}, {"BEZEICHNUN", V("Rotwein")}}});
  add("AUSZEICH", {{{"A_ID", V(1)}, {"BEZEICHNUN", V("Gold")}}});
  add("TRAUBEN", {{{"T_ID", V(1)}, {"NAME", V("Merlot")}}});
  add("FLASCHEN", {{{"FT_ID", V(1)}, {"BEZEICHNUN", V("0,75 l")}}, {{"FT_ID", V(2)}, {"BEZEICHNUN", V("0,5 l")}}});
  add("HERSTELL", {{{"H_ID", V(1)}, {"NAME", V("Weingut Sonnhalde")}}});
  add("VERKAEUF", {{{"V_ID", V(1)}, {"NAME", V("Weinhandel Kurz")}}});
}

void addWines(const QString& dir, int wines) {
  rt::DBSERVER server(dir + "WEINSTAM.DBF", V(false));
  for (int i = 1; i <= wines; ++i)
    appendRecordWith(server, {{"W_ID", V(i)}, {"NAME", V(QStringLiteral("Bestand %1").arg(i))}, {"WT_ID", V(1)}});
}

// One data line; every reference known but `seller` and `bottle` as given.
QByteArray importLine(const QString& wine, int year = 2001, const QString& bottle = "0,75 l",
                      const QString& seller = "Weinhandel Kurz") {
  return rt::toAnsi(QStringLiteral("%1\tRotwein\tWeingut Sonnhalde\tFrankreich\tBordeaux\tHang\tMerlot\t100\t\t\t"
                                   "Gold\t%2\t2004\t2010\t12,5\t***\tRegal\t%3\t%4\t15.03.05\t12,50\t15,00\t6\r\n")
                        .arg(wine)
                        .arg(year)
                        .arg(seller, bottle));
}

QString writeFile(const QString& path, const QByteArray& lines) {
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write("WEIN-NAME\tTYP\r\n" + lines);
  return path;
}

// `wines` distinct wines, line after line; 0: every line a wine of its own.
QString importFile(const QString& dir, int lines, int wines = 0) {
  QByteArray bytes;
  for (int n = 0; n < lines; ++n) bytes += importLine(QStringLiteral("Neu %1").arg(wines > 0 ? n % wines : n));
  return writeFile(dir + "import.txt", bytes);
}

QString prepareTables(int existingWines) {
  static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
  dirs.push_back(std::make_unique<QTemporaryDir>());
  const QString source = dirs.back()->path() + "/";
  create(source);
  addWines(source, existingWines);
  return source;
}

QString copyTables(const QTemporaryDir& work, const QString& source) {
  const QString dir = work.path() + "/";
  for (const QString& f : QDir(source).entryList(QDir::Files)) QFile::copy(source + f, dir + f);
  return dir;
}

bool importInto(const QString& dir, const QString& file) {
  DBINIT(dir);
  Silent silent;
  ImportRun run(&silent, nullptr);
  const bool done = run.START(file, false);
  run.CLOSEDB();
  DBINIT(QString());
  return done;
}

// What the run keeps from line to line (the reference names, the wines,
// vintages and stock rows it found or wrote) gives what the tables give: a
// mixed file imported in one run writes the same bytes as its lines
// imported one run each, where every lookup reads the tables afresh. The
// file has repeated wines, new vintages and bottle types of known wines,
// new wines and a seller no table knows. Empty when equal, else why not;
// `digest` receives a digest of the tables written.
std::string sameAsLineByLine(QString* digest) {
  QTemporaryDir files;
  std::vector<QByteArray> lines;
  QByteArray all;
  for (int n = 0; n < 300; ++n) {
    lines.push_back(n % 25 == 24 ? importLine(QStringLiteral("Einzel %1").arg(n))
                                 : importLine(QStringLiteral("Neu %1").arg(n % 12), 2001 + (n / 50) % 3,
                                              n % 7 == 3 ? "0,5 l" : "0,75 l",
                                              n % 11 == 5 ? "Unbekannt" : "Weinhandel Kurz"));
    all += lines.back();
  }
  const QString source = prepareTables(40);
  QTemporaryDir whole, single;
  const QString wholeDir = copyTables(whole, source), singleDir = copyTables(single, source);
  if (!importInto(wholeDir, writeFile(files.filePath("all.txt"), all)))
    return "the import did not run";
  for (size_t i = 0; i < lines.size(); ++i)
    if (!importInto(singleDir, writeFile(files.filePath(QStringLiteral("line%1.txt").arg(i)), lines[i])))
      return "a line's import did not run";
  *digest = QString::fromStdString(bench::tableDigest(wholeDir));
  if (bench::tableBytes(wholeDir) != bench::tableBytes(singleDir))
    return "the run wrote other bytes than its lines one by one";
  return {};
}

// One run per iteration on a fresh copy of the prepared tables, after the
// check that the run writes what its lines one by one write.
void runImport(benchmark::State& state, int existingWines, int lines, int wines = 0) {
  rt::ScopedRecordingMessages boxes;
  static QString digest;
  static const std::string unequal = sameAsLineByLine(&digest);
  if (!unequal.empty()) {
    state.SkipWithError(unequal.c_str());
    return;
  }
  const QString source = prepareTables(existingWines);
  const QString file = importFile(source, lines, wines);
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir work;
    const QString dir = copyTables(work, source);
    DBINIT(dir);
    Silent silent;
    state.ResumeTiming();
    ImportRun run(&silent, nullptr);
    run.START(file, false);
    run.CLOSEDB();
    state.PauseTiming();
    if (run.counts().purchases != quint32(lines)) state.SkipWithError("not every line was written");
    // Digests to compare builds by: the mixed file's tables and this run's.
    state.SetLabel("tables " + digest.toStdString() + " run " + bench::tableDigest(dir));
    DBINIT(QString());
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void BM_NewWinesIntoACellarOf5000(benchmark::State& state) { runImport(state, 5000, 2000); }
BENCHMARK(BM_NewWinesIntoACellarOf5000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LinesWithKnownReferences(benchmark::State& state) { runImport(state, 0, int(state.range(0))); }
BENCHMARK(BM_LinesWithKnownReferences)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_TenWinesRepeated(benchmark::State& state) { runImport(state, 0, 100000, 10); }
BENCHMARK(BM_TenWinesRepeated)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
