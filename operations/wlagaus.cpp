#include "operations/wlagaus.h"

#include "data/cellar/stockrules.h"
#include "operations/bookout.h"
#include "operations/opstables.h"
#include "runtime/gui/capabilities.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QFocusEvent>
#include <QRadioButton>

// --- The barcode edit and the button ---------------------------------------------------------

WLAGAUSBARCODESLE::WLAGAUSBARCODESLE(QWidget* owner, int controlId) : ZIMOSSLE(owner, controlId) {}

namespace {
WLAGAUS* windowOf(const QWidget* control) { return qobject_cast<WLAGAUS*>(smart::ownerWindowOf(control)); }
}  // namespace

qint64 WLAGAUSBARCODESLE::DISPATCH(WinEvent& event) {
  // The focus goes to a box or another window: the user did not leave the
  // field for another of this window, so no code is looked up (a box of the
  // lookup itself would otherwise start the next one).
  const auto* focus = event.message == wm::KILLFOCUS ? static_cast<QFocusEvent*>(event.qtEvent) : nullptr;
  awayFromWindow_ =
      focus && (focus->reason() == Qt::ActiveWindowFocusReason || focus->reason() == Qt::PopupFocusReason);
  const qint64 result = ZIMOSSLE::DISPATCH(event);
  awayFromWindow_ = false;
  if (result == 0 && event.message == wm::KEYUP) KEYUP(int(event.wParam));
  return result;
}

void WLAGAUSBARCODESLE::KEYUP(int keyCode) {
  WLAGAUS* window = windowOf(this);
  if (keyCode != 13 || text().trimmed().isEmpty() || !window) return;
  window->BARCODE(text());
  window->ANZAHLGETRUNKEN(1);
  // A refused code leaves the focus here for the next scan.
  if (window->BARCODECHANGE()) window->ENTERVONSCANNER();
}

void WLAGAUSBARCODESLE::FOCUSCHANGE(bool gotFocus) {
  ZIMOSSLE::FOCUSCHANGE(gotFocus);
  WLAGAUS* window = windowOf(this);
  if (!window) return;
  if (gotFocus) window->FOCUSBARCODE();
  else if (!awayFromWindow_) window->BARCODECHANGE();
}

void WLAGAUSPUSHBUTTON::focusInEvent(QFocusEvent* e) {
  QPushButton::focusInEvent(e);
  FOCUSCHANGE(true);
}

void WLAGAUSPUSHBUTTON::focusOutEvent(QFocusEvent* e) {
  QPushButton::focusOutEvent(e);
  FOCUSCHANGE(false);
}

// --- The window ---------------------------------------------------------------------------------

WLAGAUS::WLAGAUS(QWidget* owner, rt::DBSERVER* server) : gen::WLAGAUS(owner, server) {
  addCommand(QStringLiteral("PB_BUCHEN"), [this] { PB_BUCHEN(); });
  addCommand(QStringLiteral("PB_CLOSE"), [this] { PB_CLOSE(); });
  UPDATECOMBOBOXWEIN();
  oCCPB_BUCHEN->setEnabled(false);
}

void WLAGAUS::SHOW() {
  gen::WLAGAUS::SHOW();
  if (mainWindow() && mainWindow()->SCANNER()) {
    FOCUSBARCODE();
    oDCBARCODE->setFocus();
  } else {
    FOCUSTASTATUR();
    oDCW_ID->setFocus();
  }
}

void WLAGAUS::UPDATECOMBOBOXWEIN() {
  const rt::Value noted = oDCW_ID->VALUE();
  oDCW_ID->FILLUSING(bookOutWineEntries());
  if (ops::chosen(noted)) oDCW_ID->VALUE(noted);
}

void WLAGAUS::UPDATECOMBOBOXJAHR() {
  const rt::Value noted = oDCJAHR->VALUE();
  oDCJAHR->FILLUSING(bookOutVintageEntries(intOf(W_ID())));
  if (ops::chosen(noted)) oDCJAHR->VALUE(noted);
}

void WLAGAUS::UPDATECOMBOBOXFLASCHEN() {
  const rt::Value noted = oDCFT_ID->VALUE();
  oDCFT_ID->FILLUSING(bookOutBottleEntries(intOf(W_ID()), intOf(JAHR())));
  if (ops::chosen(noted)) oDCFT_ID->VALUE(noted);
}

void WLAGAUS::LISTBOXSELECT(QWidget* control) {
  gen::WLAGAUS::LISTBOXSELECT(control);
  if (control == oDCW_ID) {
    if (!ops::chosen(W_ID())) {
      oDCJAHR->FILLUSING({});
      JAHR(rt::Value());
      oDCFT_ID->FILLUSING({});
      FT_ID(rt::Value());
    } else {
      UPDATECOMBOBOXJAHR();
    }
    CLEARLAGERMENGE();
  } else if (control == oDCJAHR) {
    if (!ops::chosen(JAHR())) {
      oDCFT_ID->FILLUSING({});
      FT_ID(rt::Value());
    } else {
      UPDATECOMBOBOXFLASCHEN();
    }
    CLEARLAGERMENGE();
  } else if (control == oDCFT_ID) {
    if (!ops::chosen(FT_ID())) CLEARLAGERMENGE();
    else UPDATELAGERMENGE(intOf(W_ID()), intOf(JAHR()), intOf(FT_ID()));
  } else {
    return;
  }
  FOCUSTASTATUR();
}

bool WLAGAUS::UPDATELAGERMENGE(int wineId, int year, int bottleType) {
  const std::optional<StockPosition> position = stockPosition(wineId, year, bottleType);
  if (!position) {
    CLEARLAGERMENGE();
    return false;
  }
  LAGERMENGE(position->quantity);
  WEIN(position->wine);
  JAHRGANG(position->year);
  FLASCHE(position->bottle);
  wine_ = position->wineId;
  year_ = position->year;
  bottle_ = position->bottleType;
  oCCPB_BUCHEN->setEnabled(true);
  return true;
}

void WLAGAUS::CLEARLAGERMENGE() {
  LAGERMENGE(0);
  JAHRGANG(0);
  WEIN(QString());
  FLASCHE(QString());
  BEMERKUNG(QString());
  wine_ = year_ = bottle_ = 0;
  oCCPB_BUCHEN->setEnabled(false);
}

bool WLAGAUS::SEARCHBARCODE() {
  const std::optional<StockPosition> position = barcodePosition(BARCODE());
  return position && UPDATELAGERMENGE(position->wineId, position->year, position->bottleType);
}

bool WLAGAUS::BARCODECHANGE() {
  // One code, one lookup: the box below takes the focus from the edit.
  if (!ISSHOW() || lookingUp_) return false;
  FOCUSBARCODE();
  const QString code = BARCODE();
  if (code.trimmed().isEmpty()) return false;
  if (SEARCHBARCODE()) return true;
  lookingUp_ = true;
  CLEARLAGERMENGE();
  BARCODE(QString());
  ACHTUNGWIN(QStringLiteral("Dieser Barcode, ") + code + QStringLiteral(", ist unbekannt !"));
  lookingUp_ = false;
  // The next scan goes where this one went.
  oDCBARCODE->setFocus();
  return false;
}

bool WLAGAUS::PB_BUCHEN() {
  const BookOutOutcome outcome = bookOut(wine_, year_, bottle_, ANZAHLGETRUNKEN(), oDCDATUM->SELECTEDDATE(),
                                         BEMERKUNG(), LAGERMENGE());
  switch (outcome.result) {
    case BookOutResult::MissingInput:
      ACHTUNGWIN(outcome.message);
      break;
    case BookOutResult::TooMany:
      FEHLERWIN(outcome.message);
      // The quantity read at the booking, when another window lowered it.
      if (outcome.stock >= 0) LAGERMENGE(outcome.stock);
      break;
    case BookOutResult::NoStockRow:
      // Deleted meanwhile (with its vintage or wine): the position is gone.
      CLEARLAGERMENGE();
      break;
    case BookOutResult::Failed:
      FEHLERWIN(outcome.message);
      break;
    case BookOutResult::Booked:
      LAGERMENGE(outcome.stock);
      ANZAHLGETRUNKEN(0);
      BEMERKUNG(QString());
      break;
  }
  announceStock();
  // Bottle after bottle by scanner: the next code goes over this one.
  if (oDCRBBAR->isChecked()) {
    oDCBARCODE->setFocus();
    oDCBARCODE->selectAll();
  }
  return outcome.result == BookOutResult::Booked;
}

void WLAGAUS::announceStock() {
  if (auto* host = dynamic_cast<rt::ChildWindowHost*>(ownerWidget())) host->BROADCASTMESSAGE(this, QStringLiteral("LAGER"));
}

void WLAGAUS::PB_CLOSE() {
  BARCODE(QString());
  ENDWINDOW();
}

void WLAGAUS::CLOSE() {
  BARCODE(QString());
  gen::WLAGAUS::CLOSE();
}

void WLAGAUS::BUTTONCLICK(QWidget* control) {
  gen::WLAGAUS::BUTTONCLICK(control);
  if (control == oDCRBBAR) oDCBARCODE->setFocus();
  else if (control == oDCRBWEIN) oDCW_ID->setFocus();
}

void WLAGAUS::ENTERVONSCANNER() { oCCPB_BUCHEN->setFocus(); }

void WLAGAUS::FOCUSBARCODE() {
  oDCRBBAR->setChecked(true);
  oDCRBWEIN->setChecked(false);
}

void WLAGAUS::FOCUSTASTATUR() {
  oDCRBWEIN->setChecked(true);
  oDCRBBAR->setChecked(false);
}

void WLAGAUS::REMOTESCAN(const QString& barcode) {
  BARCODE(barcode);
  BARCODECHANGE();
  oDCANZAHLGETRUNKEN->setFocus();
}
