#include "runtime/gui/printingdevice.h"

#include "platform/outside/profile.h"

#include "gui_app.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(PrintingDevice, DefaultsAndTheVirtualPdfDevice) {
  testApp();
  QTemporaryDir dir;
  qputenv("KELL_SETTINGS_DIR", dir.path().toUtf8());
  EXPECT_EQ(rt::availablePrinters().last(), "PDF-Datei");
  // The profile's default wins when it names a known device.
  platform::WriteProfileString("windows", "Device", "PDF-Datei,pdf,FILE:");
  EXPECT_EQ(rt::defaultPrinterName(), "PDF-Datei");
  rt::PRINTINGDEVICE pdf;
  EXPECT_TRUE(pdf.isVirtualPdf());
  EXPECT_EQ(pdf.DRIVER(), "pdf");
  EXPECT_EQ(pdf.PORT(), "FILE:");
  QPrinter printer;
  pdf.setUp(printer, dir.filePath("out.pdf"));
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), dir.filePath("out.pdf"));
  // An unknown name falls back to the default.
  platform::WriteProfileString("windows", "Device", "Gibt es nicht,x,y");
  rt::PRINTINGDEVICE fallback("Gibt es nicht");
  EXPECT_EQ(fallback.DEVICE(), rt::defaultPrinterName());
  if (QPrinterInfo::availablePrinterNames().isEmpty()) {
    EXPECT_EQ(fallback.DEVICE(), "PDF-Datei");
  }
  qunsetenv("KELL_SETTINGS_DIR");
}

namespace {
// The profile (and so the default printer) in a directory of the test's own.
struct ScopedProfile {
  QTemporaryDir dir;
  ScopedProfile() { qputenv("KELL_SETTINGS_DIR", dir.path().toUtf8()); }
  ~ScopedProfile() { qunsetenv("KELL_SETTINGS_DIR"); }
};

QPageSize::PageSizeId pageId(const QPrinter& printer) { return printer.pageLayout().pageSize().id(); }
}  // namespace

TEST(PrintingDevice, DeviceModeDefaultsAndAssignments) {
  testApp();
  ScopedProfile profile;
  rt::PRINTINGDEVICE d("PDF-Datei,pdf,FILE:");  // the text form names the same device
  EXPECT_EQ(d.DEVICE(), "PDF-Datei");
  EXPECT_TRUE(d.ISVALID());
  EXPECT_EQ(d.ORIENTATION(), 1);
  EXPECT_EQ(d.PAPERWIDTH(), 2100);
  EXPECT_EQ(d.PAPERHEIGHT(), 2970);
  EXPECT_EQ(d.COPIES(), 1);
  // Values outside the device's range leave it as it is; no copies is one.
  d.ORIENTATION(3);
  d.PAPERWIDTH(0);
  d.PAPERHEIGHT(-5);
  d.COPIES(0);
  EXPECT_EQ(d.devMode(), rt::DeviceMode{});
  d.ORIENTATION(2);
  d.PAPERWIDTH(1480);
  d.PAPERHEIGHT(2100);
  d.COPIES(3);
  QPrinter printer;
  d.setUp(printer, profile.dir.filePath("a5.pdf"));
  EXPECT_EQ(pageId(printer), QPageSize::A5);
  EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
  EXPECT_EQ(printer.copyCount(), 3);
  // A device made from another keeps its own mode.
  rt::PRINTINGDEVICE other(d.DEVICE() + "," + d.DRIVER() + "," + d.PORT());
  EXPECT_EQ(other.ORIENTATION(), 1);
}

TEST(PrintingDevice, SetupChoosesAndUpdateDevModeTakesTheChoice) {
  testApp();
  ScopedProfile profile;
  rt::PRINTINGDEVICE d("PDF-Datei");
  d.ORIENTATION(2);
  struct Case {
    bool confirm;
    rt::DeviceMode expected;
  };
  const Case cases[] = {{false, {2, 2100, 2970, 1}}, {true, {1, 1480, 2100, 2}}};
  for (const Case& c : cases) {
    QPageSize::PageSizeId seenPage = QPageSize::Custom;
    QPageLayout::Orientation seenOrientation = QPageLayout::Portrait;
    rt::ScopedSetupRunner script([&](QPrinter& printer, QWidget*) {
      // The dialog starts from the device's settings.
      seenPage = pageId(printer);
      seenOrientation = printer.pageLayout().orientation();
      printer.setPageSize(QPageSize(QPageSize::A5));
      printer.setPageOrientation(QPageLayout::Portrait);
      printer.setCopyCount(2);
      return c.confirm;
    });
    EXPECT_EQ(d.SETUP(), c.confirm);
    EXPECT_EQ(seenPage, QPageSize::A4);
    EXPECT_EQ(seenOrientation, QPageLayout::Landscape);
    // The choice waits for UPDATEDEVMODE; a cancelled dialog changes nothing.
    EXPECT_EQ(d.ORIENTATION(), 2);
    d.UPDATEDEVMODE();
    EXPECT_EQ(d.devMode(), c.expected) << "confirm " << c.confirm;
  }
  // An assignment between SETUP and UPDATEDEVMODE is not undone by it.
  rt::ScopedSetupRunner cancel([](QPrinter&, QWidget*) { return false; });
  d.SETUP();
  d.ORIENTATION(2);
  d.UPDATEDEVMODE();
  EXPECT_EQ(d.ORIENTATION(), 2);
}
