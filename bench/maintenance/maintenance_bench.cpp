// The index rebuild of a whole data set: 20,000 wines, 60,000 vintages,
// 100,000 stock rows and 100,000 purchases, every other catalogue table
// small; each iteration packs every table and creates all 86 tags.
#include "bench/tablebytes.h"
#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/repair.h"
#include "runtime/core/messages.h"

#include <benchmark/benchmark.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <string>

namespace {

using Fields = std::vector<rt::dbf::DbfField>;
rt::dbf::DbfField C(const char* n, int l) { return {n, 'C', l, 0, 0, false}; }
rt::dbf::DbfField N(const char* n, int l, int d = 0) { return {n, 'N', l, d, 0, false}; }

// A table's fields as its keys need them (numbers in StrZero, else text).
Fields fieldsFromKeys(const CatalogueEntry& entry) {
  Fields fields;
  auto add = [&](const QString& name, char type, int length) {
    for (const auto& f : fields)
      if (f.name.compare(name, Qt::CaseInsensitive) == 0) return;
    fields.push_back({name.toUpper(), type, length, 0, 0, false});
  };
  static const QRegularExpression strZero(R"(StrZero\((\w+),(\d+)\))", QRegularExpression::CaseInsensitiveOption);
  for (const auto& tag : entry.tags)
    for (auto it = strZero.globalMatch(tag.key); it.hasNext();) {
      const auto m = it.next();
      add(m.captured(1), 'N', m.captured(2).toInt());
    }
  for (const auto& tag : entry.tags) {
    QString key = tag.key;
    key.remove(strZero);
    for (const QString& part : key.split('+', Qt::SkipEmptyParts)) add(part.trimmed(), 'C', 30);
  }
  return fields;
}

const std::map<QString, Fields>& bigTables() {
  static const std::map<QString, Fields> t = {
      {"WEINSTAM", {N("W_ID", 5), C("NAME", 50), N("L_ID", 3), N("G_ID", 5), N("WT_ID", 2), N("H_ID", 5),
                    C("I_LAND", 50), C("I_HERST", 30), C("I_TYP", 20), C("I_STIL", 25), C("I_TRAUB", 30)}},
      {"JAHRGANG", {N("W_ID", 5), N("JAHR", 4), N("STERNE", 1), N("RESTZUCKER", 5, 1)}},
      {"LAGER", {N("W_ID", 5), N("JAHR", 4), N("FL_ID", 2), N("MENGE", 5), N("AKTPREIS", 8, 2)}},
      {"KAUF", {N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2), N("V_ID", 5), N("PREIS", 8, 2)}},
  };
  return t;
}

void fill(const QString& path, const Fields& fields, int rows, int wines) {
  QString error;
  if (!rt::dbf::Table::create(path, fields, {}, &error)) std::fprintf(stderr, "%s\n", qPrintable(error));
  rt::dbf::Table t;
  t.open(path, false);
  quint32 seed = 12345;
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  for (int r = 0; r < rows; ++r) {
    t.append();
    for (int f = 0; f < int(fields.size()); ++f) {
      const auto& field = fields[f];
      if (field.type == 'N') {
        double v = double(next() % 90 + 1);
        if (field.name == "W_ID")
          v = (fields[0].name == "W_ID" && path.endsWith("WEINSTAM.DBF")) ? r + 1 : next() % quint32(wines) + 1;
        if (field.name == "JAHR") v = 1950 + next() % 70;
        t.fieldPut(f, rt::Value(v));
      } else {
        t.fieldPut(f, rt::Value(QStringLiteral("Text %1 %2").arg(next() % 100000).arg(r)));
      }
    }
  }
  t.close();
}

// The big tables at full size, or at a tenth of it.
struct DataSet {
  QTemporaryDir dir;
  explicit DataSet(int divisor = 1) {
    const int wines = 20000 / divisor;
    const std::map<QString, int> counts = {
        {"WEINSTAM", wines}, {"JAHRGANG", 3 * wines}, {"LAGER", 5 * wines}, {"KAUF", 5 * wines}};
    for (const CatalogueEntry& entry : tableCatalogue()) {
      const auto big = bigTables().find(entry.table);
      const auto count = counts.find(entry.table);
      fill(dir.path() + "/" + entry.table + ".DBF", big != bigTables().end() ? big->second : fieldsFromKeys(entry),
           count != counts.end() ? count->second : 50, wines);
    }
  }
  QString path() const { return dir.path() + "/"; }
};

// The pass writes the same whether it has its tables to itself (opened
// exclusively) or shares them, as when another program has one open: a
// tenth of the data set repaired both ways, compared byte for byte. Empty
// when equal, else why not.
std::string exclusiveAsShared() {
  DataSet alone(10), shared(10);
  for (const auto& [data, sharedTables] : {std::pair{&alone, false}, std::pair{&shared, true}}) {
    INDEX index(data->path());
    RepairSettings settings;
    settings.sharedTables = sharedTables;
    index.setRepairSettings(settings);
    if (!index.run()) return "the rebuild failed";
  }
  if (bench::tableBytes(alone.path()) != bench::tableBytes(shared.path()))
    return "the pass wrote other bytes on shared tables";
  return {};
}

// A table that keeps all its rows is packed in place; one with a row to
// delete is copied: a tenth of the data set rebuilt both ways (the second
// with one more row, deleted, in every table), compared byte for byte.
// Empty when equal, else why not.
std::string inPlaceAsCopied() {
  DataSet kept(10), copied(10);
  for (const CatalogueEntry& entry : tableCatalogue()) {
    rt::dbf::Table t;
    if (!t.open(copied.path() + entry.table, false) || !t.append() || !t.deleteRecord()) return "no row to delete";
  }
  for (const DataSet* data : {&kept, &copied}) {
    INDEX index(data->path());
    index.setRepairPass(false);
    if (!index.run()) return "the rebuild failed";
  }
  if (bench::tableBytes(kept.path()) != bench::tableBytes(copied.path()))
    return "the pack in place wrote other bytes than the copy";
  return {};
}

void BM_RebuildAllTags(benchmark::State& state) {
  rt::RecordingMessageService boxes;
  rt::setMessageService(&boxes);
  if (const std::string unequal = inPlaceAsCopied(); !unequal.empty()) {
    rt::setMessageService(nullptr);
    state.SkipWithError(unequal.c_str());
    return;
  }
  static DataSet data;
  for (auto _ : state) {
    INDEX index(data.dir.path() + "/");
    index.setRepairPass(false);
    benchmark::DoNotOptimize(index.run());
  }
  rt::setMessageService(nullptr);
  if (!boxes.shown.empty()) state.SkipWithError(qPrintable(boxes.texts().join("; ")));
  state.SetLabel("tables " + bench::tableDigest(data.dir.path() + "/"));
}
BENCHMARK(BM_RebuildAllTags)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RebuildWithRepairPass(benchmark::State& state) {
  rt::RecordingMessageService boxes;
  rt::setMessageService(&boxes);
  if (const std::string unequal = exclusiveAsShared(); !unequal.empty()) {
    rt::setMessageService(nullptr);
    state.SkipWithError(unequal.c_str());
    return;
  }
  static DataSet data;
  for (auto _ : state) {
    INDEX index(data.dir.path() + "/");
    benchmark::DoNotOptimize(index.run());
  }
  rt::setMessageService(nullptr);
  state.SetLabel("tables " + bench::tableDigest(data.dir.path() + "/"));
}
BENCHMARK(BM_RebuildWithRepairPass)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
