#include "cards/carddialogs.h"

#include "cards/cards.h"
#include "framework/resources.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/mainwindow.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>

namespace {
// A control's hyperlabel; its description is the hover and status text.
template <class C>
C* describe(C* control, const QString& description) {
  if (!description.isEmpty()) {
    control->setToolTip(description);
    control->setStatusTip(description);
  }
  return control;
}

struct Box {
  int id;
  const char* name;
  const char* caption;
  const char* description;
  QRect dlu;
};

template <class Form>
QCheckBox* addBox(Form& form, const Box& b) {
  const QString caption = QString::fromUtf8(b.caption);
  const QString description = QString::fromUtf8(b.description);
  auto* box = form.addControl(new QCheckBox(caption, &form), b.id, QString::fromLatin1(b.name),
                              rt::HYPERLABEL(rt::Symbol(b.name), caption, description));
  form.placeDlu(box, b.dlu);
  return describe(box, description);
}

template <class Form>
QPushButton* addButton(Form& form, int id, const char* name, const QString& caption, const QRect& dlu) {
  auto* button = form.addControl(new QPushButton(caption, &form), id, QString::fromLatin1(name),
                                 rt::HYPERLABEL(rt::Symbol(name), caption));
  form.placeDlu(button, dlu);
  return button;
}

// The owner's printing device, when the owner is the main window (else the
// program's main window's).
std::shared_ptr<rt::PRINTINGDEVICE> deviceOf(QWidget* owner) {
  MainWindowAccess* main = dynamic_cast<MainWindowAccess*>(owner);
  if (!main) main = mainWindow();
  return main ? main->PRINTINGDEVICE() : nullptr;
}

// Prints a card, or hands it to the test recorder.
template <class Card, class... Ids>
void runCard(const QString& job, QWidget* owner, const std::vector<bool>& flags, int wineId, Ids... ids) {
  const std::shared_ptr<rt::PRINTINGDEVICE> device = deviceOf(owner);
  if (ScopedCardRecorder* recorder = ScopedCardRecorder::current()) {
    int tastingId = 0;
    ((tastingId = ids), ...);
    recorder->runs.push_back(CardRun{job, owner, device, wineId, tastingId, flags});
    return;
  }
  Card card(job, owner, device, wineId, ids..., flags);
  card.START();
}

int intArg(const QVariantList& args, int i) { return i < args.size() && args[i].isValid() ? args[i].toInt() : 0; }
}  // namespace

namespace gen {

WEINKARTENDIALOG::WEINKARTENDIALOG(QWidget* owner, const QVariant&) : ZIMODLGWINDOW(owner, true) {
  setFont(dialogFont());
  setDialogSize(246, 187);
  const QString caption = QStringLiteral("Welche Angaben möchten Sie gedruckt haben");
  setWindowTitle(caption);
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WEINKARTENDIALOG"), caption,
                                     QStringLiteral("Auswahl über die zu druckenden Daten")));
  setWindowIcon(ICOTECH().qicon());
  oDCTITEL = addBox(*this, {100, "TITEL", "Titel", "", QRect(26, 11, 96, 11)});
  oDCSTIL = addBox(*this, {101, "STIL", "Allgemeine Weindaten", "Hersteller, Typ, Auszeichnung", QRect(26, 25, 96, 11)});
  oDCORIGIN = addBox(*this, {102, "ORIGIN", "Herkunftsdaten", "Land, Gebiet, Lage", QRect(26, 40, 96, 11)});
  oDCGRAPE = addBox(*this, {103, "GRAPE", "Traubensatz", "Die verwendeten Traubensorten und deren Anteile",
                            QRect(26, 54, 96, 11)});
  oDCANMERK = addBox(*this, {104, "ANMERK", "Ihre Anmerkungen", "Ihre Bemerkungen zum Wein", QRect(26, 68, 96, 12)});
  oDCJAHR = addBox(*this, {105, "JAHR", "Jahrgangsdaten - Lagerbestände", "Trinkreife und Lagerbestände",
                           QRect(26, 83, 122, 11)});
  oDCBARCODE = addBox(*this, {106, "BARCODE", "mit Strichcoden", "mit Ausdruck der Strickcodes", QRect(162, 82, 76, 12)});
  oDCKAUF = addBox(*this, {107, "KAUF", "Einkäufe", "Ihre Einkäufe", QRect(26, 97, 96, 11)});
  oDCDEGU = addBox(*this, {108, "DEGU", "Degustationen", "Ihre Degustationsnotizen", QRect(26, 112, 96, 11)});
  oDCLABEL = addBox(*this, {109, "LABEL", "Bild der Etikette", "Das Bild der Etikette falls vorhanden",
                            QRect(26, 128, 96, 11)});
  oCCPB_PRINT = addButton(*this, 110, "PB_PRINT", QStringLiteral("Drucken"), QRect(41, 160, 53, 12));
  oCCPB_CANCEL = addButton(*this, 111, "PB_CANCEL", QStringLiteral("Abbrechen"), QRect(148, 160, 53, 12));
  oCCPB_PRINT->setDefault(true);
}

DEGUKARTENDIALOG::DEGUKARTENDIALOG(QWidget* owner, const QVariant&) : ZIMODLGWINDOW(owner, true) {
  setFont(dialogFont());
  setDialogSize(231, 261);
  const QString caption = QStringLiteral("Drucken des aktuellen Degustationsjournal's");
  setWindowTitle(caption);
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_DEGUKARTENDIALOG"), caption,
                                     QStringLiteral("Drucken der aktuellen Degustation")));
  setWindowIcon(ICOTECH().qicon());
  oDCTITEL = addBox(*this, {100, "TITEL", "Titel", "", QRect(30, 11, 96, 11)});
  oDCSTIL = addBox(*this, {101, "STIL", "Allgemeine Weindaten", "Hersteller, Typ, Auszeichnung", QRect(30, 35, 96, 11)});
  oDCORIGIN = addBox(*this, {102, "ORIGIN", "Herkunftsdaten", "Land, Gebiet, Lage", QRect(30, 49, 96, 11)});
  oDCGRAPE = addBox(*this, {103, "GRAPE", "Traubensatz", "Die verwendeten Traubensorten und deren Anteile",
                            QRect(30, 63, 96, 11)});
  oDCANMERK = addBox(*this, {104, "ANMERK", "Ihre Anmerkungen", "Ihre Bemerkungen zum Wein", QRect(30, 78, 96, 11)});
  oDCLABEL = addBox(*this, {105, "LABEL", "Bild der Etikette", "Das Bild der Etikette falls vorhanden",
                            QRect(30, 93, 96, 11)});
  oDCGROUPBOX1 = addControl(new QGroupBox(QStringLiteral("Wein bezogene Daten"), this), 106, QStringLiteral("GROUPBOX1"),
                            rt::HYPERLABEL(rt::Symbol("GROUPBOX1"), QStringLiteral("Wein bezogene Daten")));
  placeDlu(oDCGROUPBOX1, QRect(15, 23, 185, 85));
  oDCDETAIL = addBox(*this, {107, "DETAIL", "Übersichtsdaten", "Datum, Total Punkte, Temperatur, ..",
                             QRect(30, 128, 96, 11)});
  oDCALLG = addBox(*this, {108, "ALLG", "Allgemeine Notizen", "Freie Beschreibung", QRect(30, 142, 96, 11)});
  oDCAUSSEHEN = addBox(*this, {109, "AUSSEHEN", "Aussehen", "Optische Merkmale", QRect(30, 155, 96, 11)});
  oDCBOUQUET = addBox(*this, {110, "BOUQUET", "Bouquet", "Geruch", QRect(30, 169, 96, 11)});
  oDCGESCHMACK = addBox(*this, {111, "GESCHMACK", "Geschmack", "Geschmack im Mund", QRect(30, 183, 96, 11)});
  oDCABGANG = addBox(*this, {112, "ABGANG", "Abgang", "Nachgeschmack", QRect(30, 197, 96, 11)});
  oDCPASSEND = addBox(*this, {113, "PASSEND", "Passende Speisen", "Zu was der Wein am besten schmeckt",
                              QRect(30, 211, 96, 11)});
  oDCGROUPBOX2 = addControl(new QGroupBox(QStringLiteral("Degustations bezogene Daten"), this), 114,
                            QStringLiteral("GROUPBOX2"),
                            rt::HYPERLABEL(rt::Symbol("GROUPBOX2"), QStringLiteral("Degustations bezogene Daten")));
  placeDlu(oDCGROUPBOX2, QRect(15, 115, 185, 111));
  oCCPB_PRINT = addButton(*this, 115, "PB_PRINT", QStringLiteral("Drucken"), QRect(26, 238, 54, 13));
  oCCPB_CANCEL = addButton(*this, 116, "PB_CANCEL", QStringLiteral("Abbrechen"), QRect(145, 238, 53, 13));
  oCCPB_PRINT->setDefault(true);
  // The frames lie behind the boxes they hold.
  oDCGROUPBOX1->lower();
  oDCGROUPBOX2->lower();
}

}  // namespace gen

// --- Wine card dialog ----------------------------------------------------------------

WEINKARTENDIALOG::WEINKARTENDIALOG(QWidget* owner, const QVariant& extra, int wineId)
    : gen::WEINKARTENDIALOG(owner, extra), wineId_(wineId) {
  addCommand(QStringLiteral("PB_PRINT"), [this] { PB_PRINT(); });
  addCommand(QStringLiteral("PB_CANCEL"), [this] { PB_CANCEL(); });
  for (QCheckBox* box : {oDCTITEL, oDCSTIL, oDCORIGIN, oDCGRAPE, oDCJAHR, oDCANMERK}) box->setChecked(true);
  // The title is always printed.
  oDCTITEL->setEnabled(false);
  SHOWDIALOG();
}

void WEINKARTENDIALOG::PB_PRINT() {
  std::vector<bool> flags;
  for (QCheckBox* box : {oDCSTIL, oDCORIGIN, oDCGRAPE, oDCANMERK, oDCJAHR, oDCBARCODE, oDCKAUF, oDCDEGU, oDCLABEL})
    flags.push_back(box->isChecked());
  // The dialog is gone from the screen before the card prints.
  hide();
  runCard<WEINKARTE>(QStringLiteral("Weinkarte"), ownerWidget(), flags, wineId_);
  ENDDIALOG(0);
}

void WEINKARTENDIALOG::PB_CANCEL() { ENDDIALOG(0); }

// --- Tasting card dialog -------------------------------------------------------------

DEGUKARTENDIALOG::DEGUKARTENDIALOG(QWidget* owner, const QVariant& extra, int wineId, int tastingId)
    : gen::DEGUKARTENDIALOG(owner, extra), wineId_(wineId), tastingId_(tastingId) {
  addCommand(QStringLiteral("PB_PRINT"), [this] { PB_PRINT(); });
  addCommand(QStringLiteral("PB_CANCEL"), [this] { PB_CANCEL(); });
  for (QCheckBox* box : {oDCTITEL, oDCSTIL, oDCORIGIN, oDCDETAIL, oDCALLG, oDCAUSSEHEN, oDCBOUQUET, oDCGESCHMACK,
                         oDCABGANG, oDCPASSEND})
    box->setChecked(true);
  // The title is always printed and the overview always chosen.
  oDCTITEL->setEnabled(false);
  oDCDETAIL->setEnabled(false);
  SHOWDIALOG();
}

void DEGUKARTENDIALOG::PB_PRINT() {
  std::vector<bool> flags;
  for (QCheckBox* box : {oDCSTIL, oDCORIGIN, oDCGRAPE, oDCANMERK, oDCLABEL, oDCDETAIL, oDCALLG, oDCAUSSEHEN, oDCBOUQUET,
                         oDCGESCHMACK, oDCABGANG, oDCPASSEND})
    flags.push_back(box->isChecked());
  hide();
  runCard<DEGUKARTE>(QStringLiteral("Degukarte"), ownerWidget(), flags, wineId_, tastingId_);
  ENDDIALOG(0);
}

void DEGUKARTENDIALOG::PB_CANCEL() { ENDDIALOG(0); }

// --- Registration --------------------------------------------------------------------

void registerCardClasses() {
  // The dialogs run modally while they are made; the object is released
  // once the caller's event loop runs again.
  rt::registerClass(QStringLiteral("WEINKARTENDIALOG"),
                    rt::ClassFactory([](QWidget* owner, const QVariantList& args) -> QObject* {
                      auto* dialog = new WEINKARTENDIALOG(owner, args.value(0), intArg(args, 1));
                      dialog->deleteLater();
                      return dialog;
                    }));
  rt::registerClass(QStringLiteral("DEGUKARTENDIALOG"),
                    rt::ClassFactory([](QWidget* owner, const QVariantList& args) -> QObject* {
                      auto* dialog = new DEGUKARTENDIALOG(owner, args.value(0), intArg(args, 1), intArg(args, 2));
                      dialog->deleteLater();
                      return dialog;
                    }));
}
