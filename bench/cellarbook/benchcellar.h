#pragma once
// What the cellar book's benchmarks share: tables made from their layouts
// and filled row by row, the program tree the main window checks at
// start-up, and the one offscreen application.
#include "data/cellar/tabledef.h"
#include "maintenance/catalogue.h"
#include "runtime/dbf/table.h"
#include "cellarbook/wwein.h"
#include "shell/main/startwindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace benchcellar {

// A table of the layout in `dir` with its catalogue tags and `rows` rows,
// each filled by `put`.
inline void fill(const QString& dir, const gen::TableDef& def, int rows,
                 const std::function<void(rt::dbf::Table&, int)>& put) {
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

inline void set(rt::dbf::Table& t, const char* field, const rt::Value& v) { t.fieldPut(t.fieldIndex(field), v); }

// The program tree `tree` (the program, a picture, a sound, the help, a
// label picture) and a stand-in for every table file of the program that
// `data` lacks (the memo files of tables without memo fields too: the
// start-up looks for them), a stand-in table with a stand-in index (the
// start-up rebuilds when a table lacks its index).
inline void makeProgramTree(const QString& tree, const QString& data) {
  for (const char* f :
       {"kell53", "BILDER/CH_GENF.BMP", "KLANG/KLING.WAV", "HILFE/KELLARIS.CHM", "LABELS/CRISTALLO.BMP"}) {
    QDir().mkpath(QFileInfo(tree + f).absolutePath());
    QFile file(tree + f);
    file.open(QIODevice::WriteOnly);
    file.write("x");
  }
  const auto standIn = [](const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("x");
  };
  for (const QString& f : STARTWINDOW::tableFileList())
    if (!QFileInfo::exists(data + f)) {
      standIn(data + f);
      if (f.endsWith(QLatin1String(".DBF"))) standIn(data + f.left(f.size() - 3) + "CDX");
    }
}

// The offscreen application, made once.
inline QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_cellarbook";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return a;
}

// The main window over the program tree `tree`, shown at a fixed size.
inline std::unique_ptr<STARTWINDOW> startMainWindow(const QString& tree) {
  StartEnvironment env;
  env.workingDirectory = tree;
  auto main = std::make_unique<STARTWINDOW>(env);
  main->resize(1200, 900);
  main->SHOW();
  return main;
}

// The wine window, opened as the menu opens it.
inline WWEIN* openWineWindow(STARTWINDOW& main) {
  main.OPENDATAWINDOW("WWEIN", "_WWEIN");
  return qobject_cast<WWEIN*>(main.IFCHILDWINDOW("_WWEIN"));
}

// What must go before the application does: the cellars with their main
// windows.
inline std::vector<std::function<void()>>& releasers() {
  static std::vector<std::function<void()>> list;
  return list;
}

// One cellar (and main window) at a time, made anew when the size changes;
// the benchmarks are registered grouped by size.
template <class Cellar>
Cellar& cellarOfSize(int size) {
  app();
  static std::unique_ptr<Cellar> current;
  static int made = 0;
  static const bool released = (releasers().push_back([] { current.reset(); }), true);
  (void)released;
  if (!current || made != size) {
    current.reset();
    current = std::make_unique<Cellar>(size);
    made = size;
  }
  return *current;
}

// The benchmarks' main: the windows and tables are gone before the
// application and Qt's own statics are.
inline int runBenchmarks(int argc, char** argv) {
  app();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const auto& release : releasers()) release();
  releasers().clear();
  delete app();
  return 0;
}

}  // namespace benchcellar
