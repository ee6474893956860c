// Printouts take the orientation, paper, copies and job name of the printing
// device they are made on; checked in the PDF file with pdfinfo.
#include "print/printer.h"

#include "fixture.h"
#include "pdfcheck.h"

#include "runtime/gui/printingdevice.h"

#include <QFile>
#include <QPageSize>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
// One page with one line of text.
class OnePage : public rt::PRINTER {
 public:
  using PRINTER::PRINTER;
  bool PRINTEREXPOSE(int) override {
    TEXTPRINT(QStringLiteral("Seite eins"), rt::POINT{100, CANVASAREA().height - 300});
    return false;
  }
};

struct PdfPage {
  double width = 0, height = 0;
  QString title;
};

// Page size (points) and title as pdfinfo reports them.
PdfPage pdfPage(const QString& file) {
  PdfPage page;
  const QString info = runTool("pdfinfo", {file});
  const QRegularExpression size(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)");
  const auto m = size.match(info);
  if (m.hasMatch()) {
    page.width = m.captured(1).toDouble();
    page.height = m.captured(2).toDouble();
  }
  const QRegularExpression title(R"(Title:\s+(.*))");
  const auto t = title.match(info);
  if (t.hasMatch()) page.title = t.captured(1).trimmed();
  return page;
}

PdfPage printOn(const rt::PRINTINGDEVICE& device, const QString& dir, const QString& job = "Test") {
  OnePage printout(job, rt::surfaceFor(device, dir));
  EXPECT_TRUE(printout.START());
  const QString file = dir + "/Druck.pdf";
  EXPECT_TRUE(qpdfCheck(file));
  EXPECT_TRUE(pdfText(file).contains("Seite eins"));
  return pdfPage(file);
}
}  // namespace

TEST(DeviceOutput, OrientationAndPaperOfTheDevice) {
  testApp();
  QTemporaryDir dir;
  struct Case {
    int orientation, paperWidth, paperHeight;
    double pdfWidth, pdfHeight;  // points
  };
  const Case cases[] = {
      {1, 2100, 2970, 595.3, 841.9},  // A4
      {2, 2100, 2970, 841.9, 595.3},  // A4 landscape
      {1, 1480, 2100, 419.5, 595.3},  // A5
      {2, 1480, 2100, 595.3, 419.5},  // A5 landscape
  };
  for (const Case& c : cases) {
    rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
    device.ORIENTATION(c.orientation);
    device.PAPERWIDTH(c.paperWidth);
    device.PAPERHEIGHT(c.paperHeight);
    const PdfPage page = printOn(device, dir.path());
    EXPECT_NEAR(page.width, c.pdfWidth, 1.0) << c.orientation << " " << c.paperWidth;
    EXPECT_NEAR(page.height, c.pdfHeight, 1.0) << c.orientation << " " << c.paperWidth;
  }
}

TEST(DeviceOutput, SurfaceIsASnapshotWithCopiesAndJobName) {
  testApp();
  QTemporaryDir dir;
  rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  device.COPIES(3);
  auto surface = rt::surfaceFor(device, dir.path());
  // Changes to the device after the surface was made do not reach it.
  device.ORIENTATION(2);
  EXPECT_LT(surface->canvas().width(), surface->canvas().height());
  OnePage printout("Weinliste", surface);
  EXPECT_EQ(printout.COPIES(), 3);
  ASSERT_TRUE(printout.START());
  EXPECT_EQ(pdfPage(dir.filePath("Druck.pdf")).title, "Weinliste");
}

TEST(DeviceOutput, SetupOnTheDeviceReachesALaterPrintout) {
  testApp();
  QTemporaryDir dir;
  rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  {
    rt::ScopedSetupRunner script([](QPrinter& printer, QWidget*) {
      printer.setPageSize(QPageSize(QPageSize::A5));
      printer.setPageOrientation(QPageLayout::Landscape);
      return true;
    });
    ASSERT_TRUE(device.SETUP());
  }
  device.UPDATEDEVMODE();
  const PdfPage page = printOn(device, dir.path());
  EXPECT_NEAR(page.width, 595.3, 1.0);
  EXPECT_NEAR(page.height, 419.5, 1.0);
}

TEST(DeviceOutput, CancelledJobPutsNothingMoreOnThePrinter) {
  testApp();
  QTemporaryDir dir;
  class Cancelled : public rt::PRINTER {
   public:
    using PRINTER::PRINTER;
    bool PRINTEREXPOSE(int page) override {
      TEXTPRINT(QStringLiteral("Vorher %1").arg(page), rt::POINT{100, 1000});
      if (page == 2) {
        ABORT();
        TEXTPRINT(QStringLiteral("Nachher"), rt::POINT{100, 500});
      }
      return page < 3;
    }
  };
  const rt::PRINTINGDEVICE device(rt::PRINTINGDEVICE::virtualPdfName());
  Cancelled printout("Abbruch", rt::surfaceFor(device, dir.path()));
  EXPECT_TRUE(printout.START());
  EXPECT_TRUE(printout.aborted());
  EXPECT_EQ(printout.currentPage(), 2);
  // What a cancelled job left behind holds nothing drawn after the cancel.
  const QString file = dir.filePath("Druck.pdf");
  ASSERT_TRUE(QFile::exists(file));
  const QString text = pdfText(file);
  EXPECT_FALSE(text.contains("Nachher"));
  EXPECT_FALSE(text.contains("Vorher 3"));
}
