// The list report over N rows x 8 columns with two group levels and totals:
// laid out on the recording device, written to the spool file, and written
// as a PDF through the PDF writer.
#include "print/avreport.h"
#include "platform/outside/desktop.h"
#include "runtime/data/dbserver.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_print";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return a;
}

QTemporaryDir& dir() {
  static QTemporaryDir d;
  return d;
}

// One table per row count, made once.
QString table(int rows) {
  static std::map<int, QString> made;
  if (auto it = made.find(rows); it != made.end()) return it->second;
  const QString path = dir().filePath(QString("B%1.DBF").arg(rows));
  rt::DBSERVER::CREATETABLE(path, {{"G1", "C", 4, 0}, {"G2", "C", 4, 0}, {"NAME", "C", 20, 0}, {"A", "N", 8, 2},
                                   {"B", "N", 8, 2}, {"C", "N", 6, 0}, {"D", "C", 10, 0}, {"E", "D", 8, 0}});
  rt::DBSERVER db(path, rt::Value(false), rt::Value(false));
  for (int i = 0; i < rows; ++i) {
    db.APPEND();
    db.FIELDPUT(1, rt::Value(QString("G%1").arg(i / 500)));
    db.FIELDPUT(2, rt::Value(QString("H%1").arg(i / 50)));
    db.FIELDPUT(3, rt::Value(QString("Wein Nummer %1").arg(i)));
    db.FIELDPUT(4, rt::Value::number(i * 0.5, 2));
    db.FIELDPUT(5, rt::Value::number(i % 97, 2));
    db.FIELDPUT(6, rt::Value(i % 13));
    db.FIELDPUT(7, rt::Value(QString("Ort %1").arg(i % 7)));
    db.FIELDPUT(8, rt::Value(rt::Date::fromYmd(2020, 1 + i % 12, 1 + i % 28)));
  }
  db.COMMIT();
  made[rows] = path;
  return path;
}

enum class Road { Device, Spool, Pdf };

void runList(int rows, Road road) {
  rt::DBSERVER db(table(rows), rt::Value(true), rt::Value(true));
  db.GOTOP();
  if (db.RECCOUNT() != rows) qFatal("bench table: %lld rows, %s", db.RECCOUNT(), qPrintable(db.statusText()));
  auto surface = std::make_shared<rt::RecordingSurface>();
  AVREPORT report("Bench", nullptr, surface);
  report.DB(&db);
  const char* names[] = {"G1", "G2", "NAME", "A", "B", "C", "D", "E"};
  const int xs[] = {0, 6, 12, 34, 44, 54, 62, 74};
  const int widths[] = {4, 4, 20, 8, 8, 6, 10, 10};
  for (int i = 0; i < 8; ++i) {
    ReportColumn c;
    c.field = rt::Symbol(names[i]);
    c.server = &db;
    c.x = xs[i];
    c.width = widths[i];
    c.caption = names[i];
    report.AFELDER.push_back(c);
  }
  report.GROUPBY({{1}, {2}});
  report.KUMMUL({ReportTotal{2, 4, "Summe", 12}, ReportTotal{1, 4, "Summe", 12}, ReportTotal{99, 4, "Gesamt", 12},
                 ReportTotal{99, 5, "Gesamt B", 12}});
  report.ZEBRA(true);
  report.TITEL("Weinliste");
  if (road == Road::Pdf) {
    report.ACROBATREADER("/nonexistent/viewer");
    report.SPOOL(true);
  }
  if (road == Road::Spool) {
    report.SPOOL(true);
    report.NOPDF(true);
  }
  report.START();
  if (road == Road::Device && surface->ops.size() < size_t(rows)) qFatal("bench: only %zu drawing operations", surface->ops.size());
}

void BM_List(benchmark::State& state, Road road) {
  app();
  KVPDF::setDefaultFontPath(KELL_FTB_DIR);
  AVREPORT::setSpoolDirectory(dir().path());
  platform::RecordingDesktop desktop;  // no viewer is started
  platform::setDesktop(&desktop);
  AVREPORT::setPreviewHandler([](SpoolResult r) { QFile::remove(r.file); });
  const int rows = int(state.range(0));
  table(rows);
  for (auto _ : state) runList(rows, road);
  state.SetItemsProcessed(state.iterations() * rows);
  AVREPORT::setPreviewHandler({});
  platform::setDesktop(nullptr);
}

}  // namespace

BENCHMARK_CAPTURE(BM_List, device, Road::Device)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List, spool, Road::Spool)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_List, pdf, Road::Pdf)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
