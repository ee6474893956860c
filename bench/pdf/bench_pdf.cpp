// A list report as PDF: 500 pages of rows of text cells with rules, a page
// footer and the closing of the document; and writing it to a file.
#include "print/pdf/kvpdf.h"

#include "runtime/core/messages.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <sys/resource.h>

namespace {

class ListPdf : public KVPDF {
 public:
  using KVPDF::KVPDF;
  void FOOTER() override {
    SETY(-15);
    SETFONT("Arial", "", 8);
    CELL(0, 5, QStringLiteral("Seite %1").arg(PAGENO()), 0, 0, "R", 0);
  }
};

constexpr int kPages = 500;
constexpr int kRowsPerPage = 50;

// Builds the document; returns its size in bytes.
qsizetype buildList(ListPdf& pdf) {
  pdf.SETTITLE(QString::fromUtf8("Bestandsliste"));
  pdf.OPEN();
  pdf.ADDPAGE();
  pdf.SETFONT("Arial", "", 9);
  for (int row = 0; row < kPages * kRowsPerPage; ++row) {
    const double y = pdf.GETY();
    pdf.CELL(12, 5, QString::number(row + 1), 0, 0, "R", 0);
    pdf.CELL(70, 5, QString::fromUtf8("Grüner Veltliner Federspiel Ried %1").arg(row % 97), 0, 0, "", 0);
    pdf.CELL(40, 5, QString::fromUtf8("Weingut Müller-Thurgau"), 0, 0, "", 0);
    pdf.CELL(15, 5, QString::number(1990 + row % 35), 0, 0, "C", 0);
    pdf.CELL(20, 5, QString::number((row % 500) / 4.0, 'f', 2), 0, 0, "R", 0);
    pdf.CELL(0, 5, QString::number(row % 24), 0, 1, "R", 0);
    pdf.LINE(10, y + 5, 200, y + 5);
    // A list report breaks its pages itself, by rows per page.
    if ((row + 1) % kRowsPerPage == 0 && row + 1 < kPages * kRowsPerPage) pdf.ADDPAGE();
  }
  pdf.CLOSE();
  return pdf.documentBytes().size();
}

long maxRssKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

void BM_List500Pages(benchmark::State& state) {
  rt::ScopedRecordingMessages boxes;
  qsizetype bytes = 0;
  int pages = 0;
  for (auto _ : state) {
    ListPdf pdf("P", "mm", QStringLiteral(KELL_FTB_DIR));
    bytes = buildList(pdf);
    pages = pdf.PAGENO();
    benchmark::DoNotOptimize(bytes);
  }
  state.counters["pages"] = pages;
  state.counters["MB"] = double(bytes) / 1e6;
  state.counters["maxRSS_MB"] = double(maxRssKb()) / 1024;
  state.counters["messages"] = double(boxes.shown.size());
}
BENCHMARK(BM_List500Pages)->Unit(benchmark::kMillisecond);

void BM_List500PagesToFile(benchmark::State& state) {
  rt::ScopedRecordingMessages boxes;
  QTemporaryDir dir;
  for (auto _ : state) {
    ListPdf pdf("P", "mm", QStringLiteral(KELL_FTB_DIR));
    buildList(pdf);
    benchmark::DoNotOptimize(pdf.OUTPUT(dir.filePath("liste.pdf")));
  }
  state.counters["maxRSS_MB"] = double(maxRssKb()) / 1024;
}
BENCHMARK(BM_List500PagesToFile)->Unit(benchmark::kMillisecond);

}  // namespace
