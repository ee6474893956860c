#include "runtime/gui/printingdevice.h"

#include "platform/outside/profile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace rt {

QStringList availablePrinters() {
  QStringList names = QPrinterInfo::availablePrinterNames();
  names << PRINTINGDEVICE::virtualPdfName();
  return names;
}

QString defaultPrinterName() {
  const QStringList installed = QPrinterInfo::availablePrinterNames();
  const QString fromProfile = platform::GetProfileString("windows", "Device").section(',', 0, 0).trimmed();
  if (!fromProfile.isEmpty() && (installed.contains(fromProfile) || fromProfile == PRINTINGDEVICE::virtualPdfName()))
    return fromProfile;
  const QString system = QPrinterInfo::defaultPrinterName();
  if (!system.isEmpty()) return system;
  if (!installed.isEmpty()) return installed.first();
  return PRINTINGDEVICE::virtualPdfName();
}

PRINTINGDEVICE::PRINTINGDEVICE() : PRINTINGDEVICE(defaultPrinterName()) {}

PRINTINGDEVICE::PRINTINGDEVICE(const QString& device) {
  device_ = availablePrinters().contains(device) ? device : defaultPrinterName();
  if (isVirtualPdf()) {
    driver_ = "pdf";
    port_ = "FILE:";
  } else {
    driver_ = "cups";
    port_ = device_ + ":";
  }
}

void PRINTINGDEVICE::setUp(QPrinter& printer, const QString& pdfFile) const {
  if (isVirtualPdf()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setOutputFileName(pdfFile);
  } else {
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(device_);
  }
}

}  // namespace rt
