#include "runtime/gui/printingdevice.h"

#include "platform/outside/profile.h"

#include "gui_app.h"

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
