#pragma once
// The modal dialog "Druckereinrichtung": the default printer, the installed
// printers, making one the default and opening its driver settings. The
// printers come from a catalogue (CUPS on this platform; tests use a fake).
#include "runtime/gui/printingdevice.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

// The installed printers and the default one.
class PrinterCatalogue {
 public:
  struct Entry {
    QString name, driver, port;
  };
  virtual ~PrinterCatalogue();
  virtual std::vector<Entry> printers() const = 0;
  // The default as "name,driver,port"; empty when there is none.
  virtual QString defaultDevice() const = 0;
  virtual void setDefault(const Entry& printer) = 0;
};

// CUPS through QPrinterInfo; the default is the profile's device when set,
// else the system's; setting it writes the profile and the CUPS user
// default (lpoptions -d, started with an argument list). Without any
// installed printer the virtual "PDF-Datei" device is the one entry.
class CupsCatalogue : public PrinterCatalogue {
 public:
  std::vector<Entry> printers() const override;
  QString defaultDevice() const override;
  void setDefault(const Entry& printer) override;
};

// The catalogue in use (CUPS unless a test installed another; not owned).
PrinterCatalogue& printerCatalogue();
void setPrinterCatalogue(PrinterCatalogue* catalogue);

// The printer setup's own token function: the index-th comma piece, the last
// piece for an index beyond them, the whole text without a delimiter.
QString TOKEN(const QString& text, int index, const QString& delimiter = QStringLiteral(","));

namespace gen {
class DLGPRINTERSETUP : public QDialog {
 public:
  explicit DLGPRINTERSETUP(QWidget* owner);
  QPushButton *PB_OK_, *PB_OPTION_, *PB_STANDARD_;
  QListWidget* ALLEDRUCKER;
  QGroupBox *THEGROUPBOX1, *THEGROUPBOX2;
  QLabel *DRUCKER, *HINWEIS;
};
}  // namespace gen

class DLGPRINTERSETUP : public gen::DLGPRINTERSETUP, public rt::PrinterSetupDialog {
 public:
  DLGPRINTERSETUP(QWidget* owner, std::shared_ptr<rt::PRINTINGDEVICE> device = {});

  void runModal(std::shared_ptr<rt::PRINTINGDEVICE> device) override;
  std::shared_ptr<rt::PRINTINGDEVICE> resultDevice() const override { return device_; }

  void PB_OK();
  void PB_OPTION();
  void PB_STANDARD();
  void LISTBOXCLICK();
  QString PRINTER() const;
  QString DRIVER() const;
  QString DEVICE() const;
  const std::shared_ptr<rt::PRINTINGDEVICE>& PRINTINGDEVICE() const { return device_; }
  int DRUCKERNR() const { return druckerNr_; }

  // "Optionen..." runs the device's SETUP; tests script it with
  // rt::ScopedSetupRunner.
  // How runModal shows the dialog (tests script it).
  using Runner = std::function<void(DLGPRINTERSETUP&)>;
  static void setRunner(Runner runner);

 private:
  void fill(std::shared_ptr<rt::PRINTINGDEVICE> device);
  bool isPrinter(const rt::PRINTINGDEVICE& device, int n) const;
  std::vector<PrinterCatalogue::Entry> printers_;
  int druckerNr_ = 0;
  std::shared_ptr<rt::PRINTINGDEVICE> device_;
};
