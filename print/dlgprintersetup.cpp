#include "print/dlgprintersetup.h"

#include "print/dbdrucken.h"
#include "print/printabortdialog.h"
#include "platform/outside/desktop.h"
#include "platform/outside/profile.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/drawing.h"
#include "shell/meldungen/meldungen.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStandardPaths>

namespace {
PrinterCatalogue* installed = nullptr;
DLGPRINTERSETUP::Runner runner;

template <class W>
W* make(QWidget* parent, const QFont& font, const char* name, int x, int y, int w, int h, W* widget) {
  widget->setParent(parent);
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(dialogUnitsToPixels(font, x, y, w, h));
  return widget;
}
}  // namespace

PrinterCatalogue::~PrinterCatalogue() = default;

std::vector<PrinterCatalogue::Entry> CupsCatalogue::printers() const {
  std::vector<Entry> out;
  for (const QString& name : QPrinterInfo::availablePrinterNames()) {
    const rt::PRINTINGDEVICE d(name);
    out.push_back({d.DEVICE(), d.DRIVER(), d.PORT()});
  }
  if (out.empty()) {
    const rt::PRINTINGDEVICE pdf(rt::PRINTINGDEVICE::virtualPdfName());
    out.push_back({pdf.DEVICE(), pdf.DRIVER(), pdf.PORT()});
  }
  return out;
}

QString CupsCatalogue::defaultDevice() const {
  const QString fromProfile = platform::GetProfileString(QStringLiteral("windows"), QStringLiteral("Device"));
  if (!fromProfile.isEmpty()) return fromProfile;
  const rt::PRINTINGDEVICE d;
  return d.DEVICE() + QLatin1Char(',') + d.DRIVER() + QLatin1Char(',') + d.PORT();
}

void CupsCatalogue::setDefault(const Entry& p) {
  platform::WriteProfileString(QStringLiteral("windows"), QStringLiteral("Device"), p.name + ',' + p.driver + ',' + p.port);
  if (p.name == rt::PRINTINGDEVICE::virtualPdfName()) return;
  const QString lpoptions = QStandardPaths::findExecutable(QStringLiteral("lpoptions"));
  if (!lpoptions.isEmpty()) platform::desktop().startDetached(lpoptions, {QStringLiteral("-d"), p.name});
}

PrinterCatalogue& printerCatalogue() {
  static CupsCatalogue cups;
  return installed ? *installed : cups;
}

void setPrinterCatalogue(PrinterCatalogue* catalogue) { installed = catalogue; }

QString TOKEN(const QString& text, int index, const QString& delimiter) {
  QString t = text;
  for (int i = 1; i < index; ++i) {
    const qsizetype at = t.indexOf(delimiter);
    if (at < 0) break;
    t = t.mid(at + delimiter.size());
  }
  const qsizetype at = t.indexOf(delimiter);
  return at < 0 ? t : t.left(at);
}

namespace gen {
DLGPRINTERSETUP::DLGPRINTERSETUP(QWidget* owner) : QDialog(owner) {
  QFont f(rt::mapFontFace(QStringLiteral("MS Shell Dlg")));
  f.setPointSize(8);
  setFont(f);
  setModal(true);
  setWindowTitle(QStringLiteral("Druckereinrichtung"));
  setFixedSize(dialogUnitsToPixels(f, 0, 0, 272, 171).size());
  THEGROUPBOX1 = make(this, f, "THEGROUPBOX1", 8, 6, 196, 32, new QGroupBox(QStringLiteral("Standarddrucker")));
  THEGROUPBOX2 = make(this, f, "THEGROUPBOX2", 8, 44, 196, 92, new QGroupBox(QStringLiteral("verfügbare Drucker")));
  PB_OK_ = make(this, f, "PB_OK", 210, 12, 58, 13, new QPushButton(QStringLiteral("Abbrechen")));
  PB_OPTION_ = make(this, f, "PB_OPTION", 210, 34, 58, 14, new QPushButton(QStringLiteral("Optionen...")));
  ALLEDRUCKER = make(this, f, "ALLEDRUCKER", 18, 58, 173, 49, new QListWidget);
  PB_STANDARD_ = make(this, f, "PB_STANDARD", 21, 114, 161, 14, new QPushButton(QStringLiteral("Als Standarddrucker verwenden")));
  DRUCKER = make(this, f, "DRUCKER", 14, 17, 183, 16, new QLabel(QStringLiteral("Druckername")));
  HINWEIS = make(this, f, "HINWEIS", 7, 139, 235, 27, new QLabel(QStringLiteral("Ändern des Standarddruckers ...")));
  QFont hint(rt::mapFontFace(QStringLiteral("MS Sans Serif")));
  hint.setPointSize(8);
  HINWEIS->setFont(hint);
  HINWEIS->setWordWrap(true);
  THEGROUPBOX1->lower();
  THEGROUPBOX2->lower();
}
}  // namespace gen

void DLGPRINTERSETUP::setRunner(Runner r) { runner = std::move(r); }

DLGPRINTERSETUP::DLGPRINTERSETUP(QWidget* owner, std::shared_ptr<rt::PRINTINGDEVICE> device)
    : gen::DLGPRINTERSETUP(owner) {
  connect(PB_OK_, &QPushButton::clicked, this, [this] { PB_OK(); });
  connect(PB_OPTION_, &QPushButton::clicked, this, [this] { PB_OPTION(); });
  connect(PB_STANDARD_, &QPushButton::clicked, this, [this] { PB_STANDARD(); });
  connect(ALLEDRUCKER, &QListWidget::itemClicked, this, [this] { LISTBOXCLICK(); });
  fill(std::move(device));
}

void DLGPRINTERSETUP::fill(std::shared_ptr<rt::PRINTINGDEVICE> device) {
  printers_ = printerCatalogue().printers();
  ALLEDRUCKER->clear();
  for (const auto& p : printers_) ALLEDRUCKER->addItem(p.name + QStringLiteral(" on ") + p.port);
  const QString def = printerCatalogue().defaultDevice();
  DRUCKER->setText(TOKEN(def, 3).isEmpty() ? QStringLiteral("(Kein)") : TOKEN(def, 1) + QStringLiteral(" an ") + TOKEN(def, 3));
  // The default printer by its name; without one the first entry.
  const QString name = TOKEN(def, 1);
  druckerNr_ = printers_.empty() ? 0 : 1;
  for (size_t i = 0; i < printers_.size(); ++i)
    if (!name.isEmpty() && printers_[i].name == name) {
      druckerNr_ = int(i) + 1;
      break;
    }
  ALLEDRUCKER->setCurrentRow(druckerNr_ - 1);
  device_ = device ? std::move(device) : std::make_shared<rt::PRINTINGDEVICE>();
  HINWEIS->setText(QStringLiteral("Ändern des Druckers oder der Optionen ändert die Einstellungen für alle Windows Applikationen"));
}

void DLGPRINTERSETUP::runModal(std::shared_ptr<rt::PRINTINGDEVICE> device) {
  fill(std::move(device));
  if (runner)
    runner(*this);
  else
    exec();
}

bool DLGPRINTERSETUP::isPrinter(const rt::PRINTINGDEVICE& d, int n) const {
  if (n < 1 || n > int(printers_.size())) return false;
  const auto& p = printers_[size_t(n - 1)];
  return d.DEVICE() == p.name && d.DRIVER() == p.driver && d.PORT() == p.port;
}

void DLGPRINTERSETUP::PB_OK() { done(0); }

void DLGPRINTERSETUP::PB_OPTION() {
  const int n = ALLEDRUCKER->currentRow() + 1;
  if (n < 1 || n > int(printers_.size())) return;
  std::shared_ptr<rt::PRINTINGDEVICE> d =
      device_ && isPrinter(*device_, n) ? device_ : std::make_shared<rt::PRINTINGDEVICE>(printers_[size_t(n - 1)].name);
  // The driver's settings stay on the device, so the printouts made on it
  // afterwards use them.
  if (!isPrinter(*d, n) || !d->ISVALID()) {
    meldungen::ACHTUNGWIN(QStringLiteral("Drucker kann nicht bearbeitet werden."));
    return;
  }
  d->SETUP(this);
  d->UPDATEDEVMODE();
  device_ = d;
  ALLEDRUCKER->setFocus();
  PB_OK_->setText(QStringLiteral("Schliessen"));
}

void DLGPRINTERSETUP::PB_STANDARD() {
  const int n = ALLEDRUCKER->currentRow() + 1;
  if (n < 1 || n > int(printers_.size())) return;
  druckerNr_ = n;
  const auto& p = printers_[size_t(n - 1)];
  printerCatalogue().setDefault(p);
  DRUCKER->setText(p.name + QStringLiteral(" an ") + p.port);
  if (!device_ || !isPrinter(*device_, n)) device_ = std::make_shared<rt::PRINTINGDEVICE>(p.name);
  PB_OK_->setText(QStringLiteral("Schliessen"));
  PB_OK_->setFocus();
}

void DLGPRINTERSETUP::LISTBOXCLICK() { PB_STANDARD(); }

QString DLGPRINTERSETUP::PRINTER() const { return druckerNr_ ? printers_[size_t(druckerNr_ - 1)].name : QString(); }
QString DLGPRINTERSETUP::DRIVER() const { return druckerNr_ ? printers_[size_t(druckerNr_ - 1)].driver : QString(); }
QString DLGPRINTERSETUP::DEVICE() const { return druckerNr_ ? printers_[size_t(druckerNr_ - 1)].port : QString(); }
