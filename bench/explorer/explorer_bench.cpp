// The explorer over a cellar of 5,000 wines with 15,000 vintages (one stock
// row each) and 10,000 tastings (argument 1), and four times that (argument
// 4, 220,000 nodes in the tree): the tree as it opens (its branches filled
// when opened: "Weinkeller", the tasting journal, a wine, and every branch),
// the cellar list filled and added to the list pane (both should grow
// linearly), and 20,000 rows sorted by "Weinname" and by "Bestand".
#include "data/cellar/layouts.h"
#include "data/reference/layouts.h"
#include "explorer/explorertables.h"
#include "explorer/fillers.h"
#include "explorer/tree.h"
#include "explorer/wexplorer.h"
#include "maintenance/catalogue.h"
#include "runtime/core/messages.h"
#include "runtime/dbf/table.h"
#include "shell/services/globals.h"
#include "tasting/layouts.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

void fill(const QString& dir, const gen::TableDef& def, int rows, const std::function<void(rt::dbf::Table&, int)>& put) {
  const QString path = dir + def.baseName() + ".DBF";
  QString error;
  const CatalogueEntry* entry = catalogueEntryFor(def.baseName());
  if (!rt::dbf::Table::create(path, def.dbfFields(), entry ? entry->tags : std::vector<rt::dbf::TagSpec>{}, &error))
    std::fprintf(stderr, "%s\n", qPrintable(error));
  rt::dbf::Table t;
  t.open(path, false);
  for (int r = 0; r < rows; ++r) {
    t.append();
    put(t, r);
  }
  t.close();
}

void set(rt::dbf::Table& t, const char* field, const rt::Value& v) { t.fieldPut(t.fieldIndex(field), v); }

// A cellar of `scale` times 5,000 wines; every table the explorer reads.
struct Cellar {
  QTemporaryDir dir;
  explicit Cellar(int scale) {
    const QString d = dir.path() + "/";
    const int wines = 5000 * scale, vintages = 3 * wines, tastings = 2 * wines;
    fill(d, gen::LAND_DEF(), 60, [](rt::dbf::Table& t, int r) {
      set(t, "L_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Land %1").arg(r + 1));
    });
    fill(d, gen::GEBIET_DEF(), 600, [](rt::dbf::Table& t, int r) {
      set(t, "G_ID", r + 1);
      set(t, "L_ID", r % 60 + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Gebiet %1").arg(r + 1));
    });
    fill(d, gen::WEINTYP_DEF(), 18, [](rt::dbf::Table& t, int r) {
      set(t, "WT_ID", r + 1);
      set(t, "BEZEICHNUN", QStringLiteral("Typ %1").arg(r + 1));
    });
    fill(d, gen::HERSTELL_DEF(), 500, [](rt::dbf::Table& t, int r) {
      set(t, "H_ID", r + 1);
      set(t, "NAME", QStringLiteral("Produzent %1").arg(r + 1));
    });
    fill(d, gen::TRAUBEN_DEF(), 200, [](rt::dbf::Table& t, int r) {
      set(t, "T_ID", r + 1);
      set(t, "NAME", QStringLiteral("Traube %1").arg(r + 1));
      set(t, "FARBE", r % 3);
    });
    fill(d, gen::WEINSTAM_DEF(), wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "NAME", QStringLiteral("Wein %1").arg((r * 7919) % 100000, 5, 10, QChar('0')));
      set(t, "L_ID", r % 60 + 1);
      set(t, "G_ID", r % 600 + 1);
      set(t, "WT_ID", r % 18 + 1);
      set(t, "H_ID", r % 500 + 1);
    });
    fill(d, gen::TRAUSATZ_DEF(), wines, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r + 1);
      set(t, "T_ID", r % 200 + 1);
      set(t, "ANTEIL", 100);
    });
    fill(d, gen::JAHRGANG_DEF(), vintages, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r / 3 + 1);
      set(t, "JAHR", 2000 + r % 3);
    });
    fill(d, gen::LAGER_DEF(), vintages, [](rt::dbf::Table& t, int r) {
      set(t, "W_ID", r / 3 + 1);
      set(t, "JAHR", 2000 + r % 3);
      set(t, "FL_ID", 1);
      set(t, "MENGE", r % 12);
      set(t, "AKTPREIS", rt::Value::number(10 + r % 40, 2));
    });
    fill(d, gen::DEGU_DEF(), tastings, [](rt::dbf::Table& t, int r) {
      set(t, "D_ID", r + 1);
      set(t, "W_ID", r / 2 + 1);
      set(t, "JAHR", 2000 + r % 3);
    });
  }
};

Cellar& cellar(int scale) {
  static std::map<int, std::unique_ptr<Cellar>> made;
  auto& c = made[scale];
  if (!c) c = std::make_unique<Cellar>(scale);
  DBINIT(c->dir.path() + "/");
  return *c;
}

std::vector<rt::LISTVIEWCOLUMN> cellarColumns() {
  std::vector<rt::LISTVIEWCOLUMN> out;
  const std::vector<ColumnSet> sets = defaultColumnSets();
  for (const ExplorerColumn& c : sets.front().columns) out.push_back(listColumnOf(c));
  return out;
}

// The whole tree, one line per node (depth first: name, caption, images),
// its pending nodes filled as they are reached.
void dump(rt::TREEVIEW& tree, const QString& name, QByteArray& out) {
  const rt::TREEVIEWITEM item = *tree.GETITEM(name);
  out += (item.NAMESYM + u'|' + item.CAPTION + u'|' + QString::number(item.IMAGEINDEX) + u'|' +
          QString::number(item.SELECTEDIMAGEINDEX.value_or(-1)) + u'\n')
             .toUtf8();
  for (const QString& child : tree.childNames(name)) dump(tree, child, out);
}

// The tree as the explorer builds it when it opens.
struct OpenedTree {
  rt::TREEVIEW tree{nullptr};
  ExplorerTree data;
  OpenedTree() {
    attachTree(tree, data);
    for (const ExplorerNode& n : fixedNodes()) tree.ADDITEM(n.parent, n.item);
    addDataNodes(tree, data);
  }
};

// Set-up: the tree filled branch by branch holds, node for node, what the
// plain build of every node at once holds.
bool sameAsThePlainBuild() {
  rt::TREEVIEW plain(nullptr);
  for (const ExplorerNode& n : fixedNodes()) plain.ADDITEM(n.parent, n.item);
  for (const ExplorerNode& n : dataNodes()) plain.ADDITEM(n.parent, n.item);
  QByteArray expected, filled;
  dump(plain, "MAIN", expected);
  OpenedTree opened;
  dump(opened.tree, "MAIN", filled);
  return !expected.isEmpty() && filled == expected;
}

// The opening: the fixed nodes, the wines read, grapes and countries.
void BM_TreeBuild(benchmark::State& state) {
  cellar(int(state.range(0)));
  if (!sameAsThePlainBuild()) state.SkipWithError("the tree differs from the plain build");
  size_t nodes = 0;
  for (auto _ : state) {
    OpenedTree opened;
    nodes = size_t(opened.tree.itemCount());
  }
  state.counters["nodes"] = double(nodes);
}

// The largest branches opened: "Weinkeller" with its wines, the tasting
// journal with every tasting, and a wine.
void BM_TreeOpenBranch(benchmark::State& state, const char* branch) {
  cellar(int(state.range(0)));
  size_t nodes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto opened = std::make_unique<OpenedTree>();
    if (QString(branch).startsWith("WEIN_")) opened->tree.EXPAND("WEINKELLER");
    const int before = opened->tree.itemCount();
    state.ResumeTiming();
    opened->tree.EXPAND(branch);
    nodes = size_t(opened->tree.itemCount() - before);
    state.PauseTiming();
    opened.reset();
    state.ResumeTiming();
  }
  state.counters["nodes"] = double(nodes);
}
void BM_TreeOpenCellar(benchmark::State& s) { BM_TreeOpenBranch(s, "WEINKELLER"); }
void BM_TreeOpenJournal(benchmark::State& s) { BM_TreeOpenBranch(s, "DEGU"); }
void BM_TreeOpenWine(benchmark::State& s) { BM_TreeOpenBranch(s, "WEIN_2"); }

// Every node of the tree, each branch opened.
void BM_TreeWhole(benchmark::State& state) {
  cellar(int(state.range(0)));
  size_t nodes = 0;
  for (auto _ : state) {
    OpenedTree opened;
    QByteArray out;
    dump(opened.tree, "MAIN", out);
    nodes = size_t(opened.tree.itemCount());
  }
  state.counters["nodes"] = double(nodes);
}

void BM_CellarList(benchmark::State& state) {
  cellar(int(state.range(0)));
  size_t rows = 0;
  for (auto _ : state) {
    rt::LISTVIEW list(nullptr);
    for (const rt::LISTVIEWCOLUMN& c : cellarColumns()) list.ADDCOLUMN(c);
    list.ADDITEMS(weinItems());
    rows = size_t(list.ITEMCOUNT());
  }
  state.counters["rows"] = double(rows);
}

// 20,000 rows of the cellar list, sorted by a column (each iteration turns
// the direction).
void sortBy(benchmark::State& state, int column) {
  cellar(4);
  LVWEIN list(nullptr);
  for (const rt::LISTVIEWCOLUMN& c : cellarColumns()) list.ADDCOLUMN(c);
  for (const rt::LISTVIEWITEM& row : weinItems()) list.ADDITEM(row);
  for (auto _ : state) list.SORTBYCOLUMN(column);
  state.counters["rows"] = double(list.ITEMCOUNT());
}
void BM_SortByName(benchmark::State& state) { sortBy(state, 1); }
void BM_SortByStock(benchmark::State& state) { sortBy(state, 4); }

BENCHMARK(BM_TreeBuild)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeOpenCellar)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeOpenJournal)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeOpenWine)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TreeWhole)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CellarList)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SortByName)->Unit(benchmark::kMillisecond)->Iterations(4);
BENCHMARK(BM_SortByStock)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  rt::RecordingMessageService boxes;
  rt::setMessageService(&boxes);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  rt::setMessageService(nullptr);
  return 0;
}
