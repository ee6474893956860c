// The lists on a large cellar: 20,000 wines, 60,000 vintages, 100,000 stock
// rows, 200,000 purchases, 100,000 consumption rows, 120,000 barcodes,
// 50,000 tastings and 50,000 vintage assessments over 2,000 regions, made
// once by a deterministic generator (a tenth and three tenths of it for the
// growth). REP_INVENTAR, REP_INVENTARKURZ, REP_VERBRAUCH, REP_DEGURANGLISTE
// and REP_BEURTEILUNG as list export and as PDF preview, and every list of
// the menu on a cellar of 20,000 vintages and 27,000 stock rows.
#include "data/cellar/layouts.h"
#include "data/cellar/tableclass.h"
#include "data/reference/layouts.h"
#include "maintenance/catalogue.h"
#include "platform/outside/desktop.h"
#include "print/avreport.h"
#include "reports/listreport.h"
#include "print/dlgprintoption.h"
#include "print/pdf/kvpdf.h"
#include "reports/registration.h"
#include "runtime/core/date.h"
#include "tasting/layouts.h"
#include "runtime/core/messages.h"
#include "runtime/data/dbserver.h"
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/mainwindowdefaults.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <map>

namespace {

QApplication* app() {
  static int argc = 1;
  static char name[] = "bench_reports";
  static char* argv[] = {name, nullptr};
  static QApplication* a = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* made = new QApplication(argc, argv);
    // The barcode list prints its codes in the program's own font.
    rt::registerBarcodeFont(QStringLiteral(KELL_BINARY_DIR "/barcodes/") + rt::kBarcodeFontFile);
    return made;
  }();
  return a;
}

// The main window as the lists read it: an export folder and a recording
// printing device.
class BenchWindow : public MainWindowDefaults {
 public:
  QString exportDir;
  bool appMade = app() != nullptr;  // before the widget
  QWidget window;
  QWidget* widget() override { return &window; }
  QString DBSERVERPFAD() const override { return DATENPFAD; }
  QString DBPFAD() const override { return DATENPFAD; }
  QString EXPORTPFAD() const override { return exportDir; }
  QString WAEHRUNG() const override { return QStringLiteral("CHF"); }
  QString BARCODESCHRIFT() const override { return QStringLiteral("EAN-13 Half Height"); }
  void printOnVirtualPdf() { device_ = std::make_shared<rt::PRINTINGDEVICE>(rt::PRINTINGDEVICE::virtualPdfName()); }
};

// A fixed pseudo-random sequence (the same cellar on every run).
struct Sequence {
  quint64 state = 20240315;
  int next(int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return int((state >> 33) % quint64(n));
  }
};

void create(const QString& dir, const gen::TableDef& def) {
  QString error;
  rt::dbf::Table::create(dir + def.baseName() + ".DBF", def.dbfFields(), catalogueEntryFor(def.baseName())->tags, &error);
}

void fill(const QString& dir, const QString& base, int count, const std::function<FieldValues(int)>& row) {
  rt::DBSERVER server(dir + base + ".DBF", rt::Value(false), rt::Value(false));
  for (int i = 0; i < count; ++i) appendRecordWith(server, row(i));
  server.CLOSE();
}

// The cellar for a number of stock rows and vintages (by default three
// fifths as many vintages): a third as many wines as vintages, twice as
// many purchases as stock rows.
QString cellar(int stockRows, int vintages = 0) {
  if (vintages <= 0) vintages = stockRows * 3 / 5;
  static QTemporaryDir root;
  static std::map<std::pair<int, int>, QString> made;
  if (auto it = made.find({stockRows, vintages}); it != made.end()) return it->second;
  const QString dir = root.filePath(QStringLiteral("%1_%2").arg(stockRows).arg(vintages)) + u'/';
  QDir().mkpath(dir);
  for (const gen::TableDef& def : {gen::WEINSTAM_DEF(), gen::JAHRGANG_DEF(), gen::KAUF_DEF(), gen::LAGER_DEF(),
                                   gen::LAND_DEF(), gen::GEBIET_DEF(), gen::WEINTYP_DEF(), gen::FLASCHEN_DEF(),
                                   gen::HERSTELL_DEF(), gen::AUSZEICH_DEF(), gen::TRAUSATZ_DEF(), gen::TRAUBEN_DEF(),
                                   gen::KONSUMAT_DEF(), gen::EAN_DEF(), gen::DEGU_DEF(), gen::JAHRBEUR_DEF(),
                                   gen::VERKAEUF_DEF()})
    create(dir, def);
  const int wines = vintages / 3;
  Sequence seq;
  fill(dir, "LAND", 30, [](int i) { return FieldValues{{"L_ID", i + 1}, {"BEZEICHNUN", QString("Land %1").arg(i + 1)}, {"KURZZ", QString("L%1").arg(i + 1)}}; });
  // The wines lie in the first 300 regions; the assessments cover all.
  const int regions = std::max(300, stockRows / 50);
  fill(dir, "GEBIET", regions, [](int i) {
    return FieldValues{{"G_ID", i + 1}, {"BEZEICHNUN", QString("Gebiet %1").arg(i + 1)}, {"L_ID", i % 30 + 1},
                       {"OG_ID", i < 60 ? 0 : (i % 60) + 1}};
  });
  fill(dir, "WEINTYP", 8, [](int i) { return FieldValues{{"WT_ID", i + 1}, {"BEZEICHNUN", QString("Typ %1").arg(i + 1)}}; });
  fill(dir, "FLASCHEN", 5, [](int i) { return FieldValues{{"FT_ID", i + 1}, {"BEZEICHNUN", QString("Flasche %1").arg(i + 1)}}; });
  fill(dir, "HERSTELL", 500, [](int i) { return FieldValues{{"H_ID", i + 1}, {"NAME", QString("Hersteller %1").arg(i + 1)}}; });
  fill(dir, "WEINSTAM", wines, [&](int i) {
    return FieldValues{{"W_ID", i + 1}, {"NAME", QString("Wein %1 %2").arg(seq.next(100000)).arg(i)}, {"L_ID", seq.next(30) + 1},
                       {"G_ID", seq.next(300) + 1}, {"WT_ID", seq.next(8) + 1}, {"H_ID", seq.next(500) + 1}};
  });
  // Three vintages per wine; the stock rows spread over them and the bottle types.
  fill(dir, "JAHRGANG", vintages, [&](int i) {
    return FieldValues{{"W_ID", i / 3 + 1}, {"JAHR", 1990 + i % 3 * 5}, {"LAGERPLATZ", QString("Regal %1").arg(seq.next(50))}};
  });
  fill(dir, "LAGER", stockRows, [&](int i) {
    const int vintage = i * vintages / stockRows;
    return FieldValues{{"W_ID", vintage / 3 + 1}, {"JAHR", 1990 + vintage % 3 * 5}, {"FL_ID", i % 5 + 1},
                       {"MENGE", seq.next(24)}, {"AKTPREIS", 5.0 + seq.next(9500) / 100.0}};
  });
  fill(dir, "KAUF", 2 * stockRows, [&](int i) {
    const int vintage = (i / 2) * vintages / stockRows;
    return FieldValues{{"W_ID", vintage / 3 + 1}, {"JAHR", 1990 + vintage % 3 * 5}, {"FT_ID", (i / 2) % 5 + 1},
                       {"MENGE", 1 + seq.next(12)}, {"PREIS", 3.0 + seq.next(8000) / 100.0}};
  });
  // As many consumption rows as stock rows, on dates from 2000 on.
  fill(dir, "KONSUMAT", stockRows, [&](int i) {
    const int vintage = seq.next(vintages);
    return FieldValues{{"W_ID", vintage / 3 + 1}, {"JAHR", 1990 + vintage % 3 * 5}, {"FT_ID", seq.next(5) + 1},
                       {"AUSGANG", rt::Date::fromYmd(2000, 1, 1).addDays(seq.next(9000))}, {"MENGE", 1 + seq.next(3)},
                       {"BEMERKUNG", QString("Anlass %1").arg(i % 40)}};
  });
  // A barcode per stock row and a second, in-store one for every fifth.
  fill(dir, "EAN", stockRows * 6 / 5, [&](int i) {
    const int stock = i < stockRows ? i : (i - stockRows) * 5;
    const int vintage = stock * vintages / stockRows;
    const QString code = i < stockRows ? QString("76%1").arg(i, 10, 10, QChar(u'0')) : QString("20%1").arg(i, 10, 10, QChar(u'0'));
    return FieldValues{{"W_ID", vintage / 3 + 1}, {"JAHR", 1990 + vintage % 3 * 5}, {"FT_ID", stock % 5 + 1}, {"BARCODE", code}};
  });
  fill(dir, "DEGU", stockRows / 2, [&](int i) {
    const int vintage = seq.next(vintages);
    FieldValues row{{"D_ID", i + 1}, {"W_ID", vintage / 3 + 1}, {"JAHR", 1990 + vintage % 3 * 5},
                    {"DATUM", rt::Date::fromYmd(2005, 1, 1).addDays(seq.next(6000))}, {"GRAD", 8 + seq.next(12)},
                    {"DEKANTIERT", seq.next(2) == 1}};
    for (const char* f : {"BOUQ_PUNKT", "GESC_PUNKT", "ABGA_PUNKT", "ALLG_PUNKT", "FARB_PUNKT"})
      row.emplace_back(f, rt::Value::number(seq.next(2001) / 100.0, 2));
    return row;
  });
  // 25 assessments per region at the full size: wine types and years.
  fill(dir, "JAHRBEUR", stockRows / 2, [&](int i) {
    const int region = i % (stockRows / 50), rest = i / (stockRows / 50);
    return FieldValues{{"G_ID", region + 1}, {"WT_ID", rest % 8 + 1}, {"JAHR", 1980 + rest / 8},
                       {"SKALA", QString("%1*").arg(1 + seq.next(5))}, {"TREIF_VON", 1985 + seq.next(20)},
                       {"TREIF_BIS", 2005 + seq.next(30)}};
  });
  made[{stockRows, vintages}] = dir;
  return dir;
}

struct Setup {
  BenchWindow window;
  QTemporaryDir exports;
  platform::RecordingDesktop desktop;
  rt::RecordingMessageService boxes;
  Setup() {
    app();
    window.exportDir = exports.path() + u'/';
    setMainWindow(&window);
    platform::setDesktop(&desktop);
    rt::setMessageService(&boxes);
    desktop.executables[QStringLiteral("DUMMY.PDF")] = QStringLiteral("/bin/true");
    KVPDF::setDefaultFontPath(QStringLiteral(KELL_REPORT_PROGRAM_DIR));
  }
  ~Setup() {
    setMainWindow(nullptr);
    platform::setDesktop(nullptr);
    rt::setMessageService(nullptr);
  }
};

QByteArray contentOf(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The plain way of a run: the scan without its shortcuts, the sorted rows
// through a sort table on disk.
void takeThePlainWay(bool plain) {
  setScanShortcuts(!plain);
  AVREPORT::setSortInMemory(!plain);
}

// Output 1 prints on the virtual PDF device, 2 is the preview, 3 the export.
// The export and the preview's PDF are compared byte for byte with those of
// the plain way, made once per list, output and cellar before the clock runs.
void runList(benchmark::State& state, const ListReportDef& list, int output, int stockRows, int vintages = 0) {
  const QString dir = cellar(stockRows, vintages);
  Setup setup;
  DBINIT(dir);
  const ListReportDef* def = &list;
  if (output == 1) setup.window.printOnVirtualPdf();
  // A list without preview offers the export second.
  QRadioButton* DLGPRINTOPTION::*button = output == 1   ? &DLGPRINTOPTION::PRINT1
                                          : output == 2 ? &DLGPRINTOPTION::PRINT2
                                          : def->withPreview ? &DLGPRINTOPTION::PRINT3
                                                             : &DLGPRINTOPTION::PRINT2;
  DLGPRINTOPTION::setRunner([button](DLGPRINTOPTION& dlg) {
    (dlg.*button)->setChecked(true);
    dlg.PB_OK();
  });
  const QString file = output == 3   ? setup.window.exportDir + def->exportFile
                       : output == 2 ? setup.window.exportDir + pdfFileTitle(reportTitle(*def)) + ".pdf"
                                     : QString();
  QByteArray plain;
  if (!file.isEmpty()) {
    takeThePlainWay(true);
    runListReport(*def);
    takeThePlainWay(false);
    plain = contentOf(file);
    QFile::remove(file);
  }
  for (auto _ : state) runListReport(*def);
  DLGPRINTOPTION::setRunner({});
  // (A list that cannot run writes nothing, either way.)
  if (!file.isEmpty() && contentOf(file) != plain) state.SkipWithError("the output differs from the plain way's");
  state.counters["stock_rows"] = stockRows;
  DBINIT(QString());
}

void runList(benchmark::State& state, const char* symbol, int output) {
  runList(state, *listReportDefinition(QString::fromLatin1(symbol)), output, int(state.range(0)));
}

void BM_InventarExport(benchmark::State& s) { runList(s, "REP_INVENTAR", 3); }
void BM_InventarPdf(benchmark::State& s) { runList(s, "REP_INVENTAR", 2); }
void BM_InventarKurzExport(benchmark::State& s) { runList(s, "REP_INVENTARKURZ", 3); }
void BM_InventarKurzPdf(benchmark::State& s) { runList(s, "REP_INVENTARKURZ", 2); }
// A stock and a purchase seek per consumption row.
void BM_VerbrauchExport(benchmark::State& s) { runList(s, "REP_VERBRAUCH", 3); }
void BM_VerbrauchPdf(benchmark::State& s) { runList(s, "REP_VERBRAUCH", 2); }
void BM_DeguRanglisteExport(benchmark::State& s) { runList(s, "REP_DEGURANGLISTE", 3); }
void BM_DeguRanglistePdf(benchmark::State& s) { runList(s, "REP_DEGURANGLISTE", 2); }
// A page per region.
void BM_BeurteilungExport(benchmark::State& s) { runList(s, "REP_BEURTEILUNG", 3); }
void BM_BeurteilungPdf(benchmark::State& s) { runList(s, "REP_BEURTEILUNG", 2); }
// A barcode seek per stock row; no preview, printed on the PDF device.
void BM_BarcodeExport(benchmark::State& s) { runList(s, "REP_BARCODE_QUER", 3); }
void BM_BarcodePrint(benchmark::State& s) { runList(s, "REP_BARCODE_QUER", 1); }

}  // namespace

BENCHMARK(BM_InventarExport)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InventarPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InventarKurzExport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InventarKurzPdf)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_InventarExport)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerbrauchExport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_VerbrauchPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeguRanglisteExport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DeguRanglistePdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BeurteilungExport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BeurteilungPdf)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BarcodeExport)->Arg(10000)->Arg(30000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BarcodePrint)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Every list of the menu on a cellar of 20,000 vintages and 27,000 stock
// rows, as the dialog offers it first: the preview, or printed on the PDF
// device for a list without one.
void registerMenuLists() {
  for (const ListReportDef& list : listReportDefinitions()) {
    const ListReportDef* def = &list;
    benchmark::RegisterBenchmark(("BM_MenuList/" + list.symbol).toStdString().c_str(),
                                 [def](benchmark::State& s) { runList(s, *def, def->withPreview ? 2 : 1, 27000, 20000); })
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1);
  }
}

int main(int argc, char** argv) {
  registerMenuLists();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
