#include "print/avreport.h"

#include "fixture.h"
#include "pdfcheck.h"

#include "platform/outside/desktop.h"
#include "runtime/core/messages.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

ReportColumn col(const char* field, rt::DBSERVER* db, int line, int x, int width, const QString& caption) {
  ReportColumn c;
  c.field = rt::Symbol(field);
  c.server = db;
  c.line = line;
  c.x = x;
  c.width = width;
  c.caption = caption;
  return c;
}

std::vector<Row> rows(int n) {
  std::vector<Row> r;
  for (int i = 1; i <= n; ++i) r.push_back({QString("Wein %1").arg(i), i % 2 ? "ROT" : "WEISS", double(i), {}});
  return r;
}

}  // namespace

TEST(PdfPreview, ListWrittenThroughThePdfWriter) {
  testApp();
  KVPDF::setDefaultFontPath(KELL_FTB_DIR);
  QTemporaryDir dir;
  rt::ScopedRecordingMessages boxes;
  platform::ScopedRecordingDesktop desktop;
  auto db = makeTable(dir.path(), rows(70));
  AVREPORT::setSpoolDirectory(dir.path());
  auto report = std::make_unique<AVREPORT>("Vorschau", nullptr, std::make_shared<rt::RecordingSurface>());
  report->ACROBATREADER("/bin/true");
  report->SPOOL(true);
  EXPECT_TRUE(report->PDFAUSGABE());
  report->DB(db.get());
  report->AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name"), col("MENGE", db.get(), 0, 22, 10, "Menge")};
  report->TITEL("Rot/Weiß\tListe");
  report->ZEBRA(true);
  report->KUMMUL({ReportTotal{99, 2, "Gesamt", 0}});
  report->START();
  const QString pdf = report->pdfFile();
  AVREPORT::setSpoolDirectory({});
  ASSERT_FALSE(pdf.isEmpty());
  EXPECT_TRUE(qpdfCheck(pdf));
  EXPECT_EQ(pdfPages(pdf), 2);
  const QString text = pdfText(pdf);
  EXPECT_TRUE(text.contains("Rot/WeißListe")) << text.toStdString();
  EXPECT_TRUE(text.contains("Wein 58"));
  EXPECT_TRUE(text.contains("Seite : 2"));
  EXPECT_TRUE(text.contains("Ende der Liste"));
  EXPECT_TRUE(text.contains("2485.00"));
  // The viewer got the file as its one argument; the spool file is gone.
  ASSERT_EQ(desktop.calls.size(), 1);
  EXPECT_EQ(desktop.calls[0].target, "/bin/true");
  EXPECT_EQ(desktop.calls[0].arguments, QStringList{pdf});
  EXPECT_EQ(QDir(dir.path()).entryList({"*.TMP"}, QDir::Files), QStringList{});
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("|").toStdString();
  QFile::remove(pdf);
}

TEST(PdfPreview, NoViewerStartsNothing) {
  testApp();
  KVPDF::setDefaultFontPath(KELL_FTB_DIR);
  QTemporaryDir dir;
  platform::ScopedRecordingDesktop desktop;
  auto db = makeTable(dir.path(), rows(3));
  AVREPORT::setSpoolDirectory(dir.path());
  AVREPORT report("Vorschau", nullptr, std::make_shared<rt::RecordingSurface>());
  report.SPOOL(true);
  EXPECT_FALSE(report.PDFAUSGABE());  // no viewer: the spool road
  report.NOPDF(false);
  EXPECT_TRUE(report.PDFAUSGABE());
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  report.TITEL("Liste");
  report.START();
  AVREPORT::setSpoolDirectory({});
  EXPECT_TRUE(desktop.calls.isEmpty());
  EXPECT_TRUE(qpdfCheck(report.pdfFile()));
}

TEST(PrinterDevice, ListOnAPdfModeQPrinter) {
  testApp();
  QTemporaryDir dir;
  auto db = makeTable(dir.path(), rows(80));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPageSize(QPageSize(QPageSize::A4));
  const QString file = dir.filePath("liste.pdf");
  printer.setOutputFileName(file);
  auto surface = std::make_shared<rt::QPrinterSurface>(&printer);
  AVREPORT report("Liste", nullptr, surface);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name"), col("GRUPPE", db.get(), 0, 22, 6, "Gruppe")};
  report.TITEL("Weinliste");
  report.START();
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(qpdfCheck(file));
  EXPECT_GE(pdfPages(file), 2);
  const QString text = pdfText(file);
  EXPECT_TRUE(text.contains("Weinliste"));
  EXPECT_TRUE(text.contains("Wein 1 "));
  EXPECT_TRUE(text.contains("Wein 80"));
  EXPECT_TRUE(text.contains("Ende der Liste"));
  // Header above the rows: the title line comes before the first row.
  EXPECT_LT(text.indexOf("Weinliste"), text.indexOf("Wein 1 "));
}

TEST(PdfPreview, TitleAsFileName) {
  EXPECT_EQ(pdfFileTitle("Rot/Weiß\\Liste\t1\n"), "Rot_Weiß_Liste_1_");
  EXPECT_EQ(pdfFileTitle("../../etc"), ".._.._etc");
  EXPECT_EQ(pdfFileTitle(""), "");
}

#include "runtime/gui/printingdevice.h"

TEST(PrinterDevice, VirtualPdfDeviceLandscape) {
  testApp();
  QTemporaryDir dir;
  rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  auto portrait = rt::surfaceFor(device, dir.path());
  device.ORIENTATION(2);
  auto landscape = rt::surfaceFor(device, dir.path());
  // A4 at 600 dpi: the printable area fits the spool's 16-bit coordinates.
  EXPECT_LT(portrait->canvas().width(), portrait->canvas().height());
  EXPECT_GT(landscape->canvas().width(), landscape->canvas().height());
  EXPECT_LT(portrait->canvas().height(), 32767);
  EXPECT_GT(portrait->canvas().height(), 6000);
  auto db = makeTable(dir.path(), rows(5));
  AVREPORT report("Liste", nullptr, landscape);
  report.DB(db.get());
  report.AFELDER = {col("NAME", db.get(), 0, 0, 20, "Name")};
  report.TITEL("Quer");
  report.START();
  const QString file = onlyPdfIn(dir.path());
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_TRUE(qpdfCheck(file));
  EXPECT_TRUE(pdfText(file).contains("Wein 5"));
  EXPECT_TRUE(runTool("pdfinfo", {file}).contains("landscape") || runTool("pdfinfo", {file}).contains("842 x 595"));
}
