#pragma once
// The printing device: one printer by name with its driver and port. Made
// from the user's default printer; on a machine without any printer the
// virtual A4 device "PDF-Datei" (printing into a PDF file) stands in.
#include <QString>
#include <QStringList>

#include <memory>

class QPrinter;

namespace rt {

class PRINTINGDEVICE {
 public:
  // The default printer.
  PRINTINGDEVICE();
  // A printer by name; an unknown name gives the default printer.
  explicit PRINTINGDEVICE(const QString& device);

  QString DEVICE() const { return device_; }
  QString DRIVER() const { return driver_; }
  QString PORT() const { return port_; }
  bool isVirtualPdf() const { return device_ == virtualPdfName(); }
  static QString virtualPdfName() { return QStringLiteral("PDF-Datei"); }

  // Points a QPrinter at this device (a PDF file for the virtual device).
  void setUp(QPrinter& printer, const QString& pdfFile = {}) const;

 private:
  QString device_, driver_, port_;
};

// Names of the installed printers, the virtual PDF device last.
QStringList availablePrinters();
// The default printer: the profile's [windows] Device (its name before the
// first comma) when that printer exists, else the system's default, else
// the first printer, else the virtual PDF device.
QString defaultPrinterName();

// The printer setup dialog of the print engine, as the main window calls it.
class PrinterSetupDialog {
 public:
  virtual ~PrinterSetupDialog() = default;
  // Shows the dialog modally, starting from `device`; returns when closed.
  virtual void runModal(std::shared_ptr<rt::PRINTINGDEVICE> device) = 0;
  // The device to use afterwards (the one passed in, or a new one).
  virtual std::shared_ptr<rt::PRINTINGDEVICE> resultDevice() const = 0;
};

}  // namespace rt
