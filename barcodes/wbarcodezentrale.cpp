/*
 * Takes a scanned EAN-13 code, finds the stock position it belongs to and offers the actions that
 * fit. The scan field hands the code to the hub on Enter, and BARCODECHANGE looks it up, checks it
 * and switches the buttons: a known code enables show, print, book out and book in, an unknown but
 * valid one enables new wine and assign. The position found stays in the hub's members, from which
 * the button handlers build keys and record numbers before they steer another window. Getting the
 * focus back clears the code, so each round starts with a new scan.
 */
#include "barcodes/wbarcodezentrale.h"

#include "barcodes/ean13.h"
#include "barcodes/wbarcodezuordnen.h"
#include "barcodes/wbareti.h"
#include "data/cellar/ean.h"
#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/lager.h"
#include "data/cellar/weinstam.h"
#include "data/reference/flaschen.h"
#include "framework/resources.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/drawing.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "shell/services/wlagausaccess.h"
#include "shell/services/wweinaccess.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <utility>

using rt::Symbol;
using rt::Value;

namespace {

// Runs the main window's opener, finds the window by its form symbol, lets
// the pending events run so that it is drawn; null when it is not there.
QObject* openWindow(const QString& method, const QString& nameSym) {
  MainWindowAccess* main = mainWindow();
  if (!main) return nullptr;
  main->callMethod(method);
  auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget());
  // Held in a QPointer because the wait below runs events, and one of them may close the window;
  // the caller then gets null and no dangling pointer.
  QPointer<QObject> window = host ? host->IFCHILDWINDOW(nameSym) : nullptr;
  WAITWHILEWORKING();
  return window.data();
}

// 0 stands for "no row", the same value FILLRECNO starts from.
quint32 recnoOf(const rt::DBSERVER& table) { return table.EoF() ? 0 : quint32(table.RECNO()); }

}  // namespace

// --- The scan field --------------------------------------------------------------------------

WBARCODEZENTRALESLE::WBARCODEZENTRALESLE(QWidget* owner, int controlId) : QLineEdit(owner), owner_(owner) {
  setProperty("kellControlId", controlId);
}

// Null unless the owner is a complete hub. While the gen base class is being built or destroyed
// the cast fails too, so callers have to test the result.
WBARCODEZENTRALE* WBARCODEZENTRALESLE::hub() const { return dynamic_cast<WBARCODEZENTRALE*>(owner_.data()); }

namespace {
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }
}  // namespace

void WBARCODEZENTRALESLE::keyPressEvent(QKeyEvent* event) {
  QLineEdit::keyPressEvent(event);
  // Enter belongs to the field (the scanner's end of a code), not to the
  // dialog's default button.
  if (isEnter(event)) {
    // A repeat never sets the flag, it only keeps it. An Enter held down since a message box
    // therefore does not count as pressed here.
    enterPressed_ = !event->isAutoRepeat() || enterPressed_;
    event->accept();
  }
}

void WBARCODEZENTRALESLE::keyReleaseEvent(QKeyEvent* event) {
  QLineEdit::keyReleaseEvent(event);
  // Only an Enter pressed here takes the code: the one that closed a box
  // was pressed in the box.
  if (!isEnter(event) || event->isAutoRepeat() || !std::exchange(enterPressed_, false) || text().isEmpty()) return;
  if (WBARCODEZENTRALE* h = hub()) {
    // BARCODECHANGE works on the code stored in the hub, so the code has to be handed over first.
    h->BARCODE(text());
    h->BARCODECHANGE();
    // The hub shows the code; the next scan types over it.
    selectAll();
  }
}

void WBARCODEZENTRALESLE::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  if (WBARCODEZENTRALE* h = hub()) h->FOCUSBARCODE();
}

// Forgets a half-finished Enter, so that a release arriving after the focus returns takes no code.
// The lookup then runs on the code the hub holds, not on the text in the field.
void WBARCODEZENTRALESLE::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  enterPressed_ = false;
  if (WBARCODEZENTRALE* h = hub()) h->BARCODECHANGE();
}

// --- The layout ---------------------------------------------------------------------------------

namespace gen {

// Builds the controls in dialog units, converted to pixels with the dialog font. The button names
// given here return as the command names in the hub's constructor, so rename them in both places.
WBARCODEZENTRALE::WBARCODEZENTRALE(QWidget* owner) : ZIMODLGWINDOW(owner, false) {
  setHyperLabel(this, rt::HYPERLABEL(Symbol("_WBARCODEZENTRALE"), QStringLiteral("Strichcode-Zentrale"),
                                     QStringLiteral("Scannen Sie den Strichcode auf Ihrer Weinflasche")));
  setWindowTitle(QStringLiteral("Strichcode-Zentrale"));
  setWindowIcon(ICOEAN().qicon());
  setDialogSize(238, 118);
  move(dluToPixels(QRect(18, 28, 1, 1), dialogFont()).topLeft());
  auto button = [this](const QString& caption, int id, const char* name, const QRect& dlu, const QString& status) {
    auto* b = addControl(new QPushButton(caption), id, QString::fromLatin1(name),
                         rt::HYPERLABEL(Symbol(QString::fromLatin1(name)), caption, status));
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // one while the user is scanning.
    b->setAutoDefault(false);
    placeDlu(b, dlu);
    return b;
  };
  oCCPB_ENDE = button(QStringLiteral("Ende"), 100, "PB_ENDE", QRect(121, 100, 111, 12),
                      QStringLiteral("beendet dieses Fenster"));
  auto* label = addControl(new QLabel(QStringLiteral("Strichcode :")), 101, "FIXEDTEXT1");
  QFont nine(QStringLiteral("Liberation Sans"));
  nine.setPointSize(9);
  label->setFont(nine);
  placeDlu(label, QRect(9, 8, 53, 11));
  oDCBARCODE = addControl(new WBARCODEZENTRALESLE(this, 102), 102, "BARCODE",
                          rt::HYPERLABEL(Symbol("BARCODE"), QString(),
                                         QStringLiteral("Scannen Sie den Strichcode auf der Flasche")));
  // The length of an EAN-13 code; whatever a scanner sends beyond it is dropped.
  oDCBARCODE->setMaxLength(13);
  placeDlu(oDCBARCODE, QRect(65, 6, 70, 15));
  oDCSTRICHE = addControl(new QLabel(QStringLiteral("123")), 103, "STRICHE");
  placeDlu(oDCSTRICHE, QRect(140, 7, 86, 21));
  oCCPB_SHOW = button(QStringLiteral("Wein anzeigen"), 104, "PB_SHOW", QRect(4, 50, 111, 12),
                      QString::fromUtf8("öffnet den Weinkeller und zeigt den Wein an"));
  oCCPB_NEU = button(QStringLiteral("Wein neu erfassen"), 105, "PB_NEU", QRect(4, 67, 111, 12),
                     QString::fromUtf8("öffnet den Weinkeller und erzeugt einen neuen Wein"));
  oCCPB_VERKNUEPFEN = button(QStringLiteral("Strichcode zu Wein erfassen"), 106, "PB_VERKNUEPFEN",
                             QRect(4, 83, 111, 13), QString::fromUtf8("ordnet diesen Strichcode einem bestehenden Wein zu"));
  oCCPB_PRINT = button(QStringLiteral("Etiketten drucken"), 107, "PB_PRINT", QRect(4, 100, 111, 12),
                       QString::fromUtf8("Druck Etiketten mit Strichcode für diesen Wein"));
  oCCPB_AUSBUCHEN = button(QStringLiteral("getrunkenen Wein ausbuchen"), 108, "PB_AUSBUCHEN", QRect(121, 50, 111, 12),
                           QStringLiteral("öffnet den 'Ausbuchen' Dialog um den Bestand zu reduzieren"));
  oCCPB_EINBUCHEN = button(QStringLiteral("gekauften Wein einbuchen"), 109, "PB_EINBUCHEN", QRect(121, 67, 111, 12),
                           QString::fromUtf8("öffnet den 'Einbuchen' Dialog um einen Kauf zu erfassen"));
  oDCWEIN = addControl(new QLineEdit, 110, "WEIN");
  oDCWEIN->setReadOnly(true);
  oDCWEIN->setAlignment(Qt::AlignHCenter);
  // Display only: tabbing or clicking must not move the focus here, since leaving the scan field
  // starts a lookup.
  oDCWEIN->setFocusPolicy(Qt::NoFocus);
  placeDlu(oDCWEIN, QRect(4, 31, 228, 15));
  // The text put into STRICHE is a print code that becomes bars only in the barcode font; the
  // fixed name serves when there is no main window.
  const QString face = mainWindow() ? mainWindow()->BARCODESCHRIFT() : QStringLiteral("EAN-13 Half Height");
  oDCSTRICHE->setFont(rt::FONT(rt::FONTANY, 28, face).qfont());
}

}  // namespace gen

// --- The hub --------------------------------------------------------------------------------------

WBARCODEZENTRALE::WBARCODEZENTRALE(QWidget* owner) : gen::WBARCODEZENTRALE(owner) {
  addCommands<WBARCODEZENTRALE>(this, {{"PB_SHOW", &WBARCODEZENTRALE::PB_SHOW},
                                       {"PB_NEU", &WBARCODEZENTRALE::PB_NEU},
                                       {"PB_VERKNUEPFEN", &WBARCODEZENTRALE::PB_VERKNUEPFEN},
                                       {"PB_PRINT", &WBARCODEZENTRALE::PB_PRINT},
                                       {"PB_AUSBUCHEN", &WBARCODEZENTRALE::PB_AUSBUCHEN},
                                       {"PB_EINBUCHEN", &WBARCODEZENTRALE::PB_EINBUCHEN},
                                       {"PB_ENDE", &WBARCODEZENTRALE::PB_ENDE}});
  // The window deletes itself when closed, so it must be created with new, and no one may keep a
  // plain pointer to it.
  setAttribute(Qt::WA_DeleteOnClose);
  oDCSTRICHE->setText(QString());
  show();
  ALLBUTTONDISABLE();
  oDCBARCODE->setFocus();
}

// The leading :: reaches the free helper, which this method's name hides. Wine 1, year 2004,
// bottle type 3 gives 00001200403.
QString WBARCODEZENTRALE::stockKey() const { return ::stockKey(int(wineId_), int(year_), int(bottleType_)); }

// Sorts the stored code into four outcomes: empty, known, unknown but valid, and refused. Empty
// and refused both end with the action buttons off.
void WBARCODEZENTRALE::BARCODECHANGE() {
  // A box shown here takes the focus from the scan field: that is no new
  // request.
  if (changing_) return;
  changing_ = true;
  if (cBarcode_.isEmpty()) {
    ALLBUTTONDISABLE();
  } else {
    EAN codes(QString(), Value(true), Value(true));
    codes.SETORDER(QStringLiteral("BARCODE"));
    if (codes.SEEK(Value(cBarcode_), Value(false))) {
      // Read while the table still stands on the row found.
      const int w = intOf(codes.FIELDGET(Symbol("W_ID"))), j = intOf(codes.FIELDGET(Symbol("JAHR"))),
                f = intOf(codes.FIELDGET(Symbol("FT_ID")));
      // A code from the table is checked as well: the check also draws the bars, and a stored code
      // with a wrong check digit gets no actions.
      if (BARCODEPRUEFEN()) {
        BESTEHENDERBARCODE(w, j, f);
        // Clamped before the cast, as a negative number would wrap: -1 would become 4294967295.
        // These members keep the last known position after an unknown or refused code; that does
        // no harm, because the buttons that read them are then disabled.
        wineId_ = quint32(std::max(0, w));
        year_ = quint32(std::max(0, j));
        bottleType_ = quint32(std::max(0, f));
      } else {
        ALLBUTTONDISABLE();
      }
    } else if (BARCODEPRUEFEN()) {
      UNBEKANNTERBARCODE();
    } else {
      ALLBUTTONDISABLE();
    }
    codes.CLOSE();
  }
  changing_ = false;
}

// Trims the stored code, checks it and shows its bars, or opens a box and clears them. An empty
// code fails without a box.
bool WBARCODEZENTRALE::BARCODEPRUEFEN() {
  if (cBarcode_.isEmpty()) return false;
  cBarcode_ = rt::AllTrim(cBarcode_);
  bool valid = false;
  if (cBarcode_.size() == 13 && ISSTRINGNUMERIC(cBarcode_)) {
    // The check digit is worked out again and the result compared with the input. For 123456789012
    // it is 8, so 1234567890125 is refused here, not corrected as in the position's own barcode
    // window.
    EAN13 ean(cBarcode_);
    ean.CHECKSUM();
    cPrintCode_ = ean.GETPRINTCODE();
    if (ean.BARCODE() == cBarcode_)
      valid = true;
    else
      FEHLERWIN(QStringLiteral("Der eingegebene Strichcode ist ungültig"));
  } else {
    FEHLERWIN("Dies ist kein von " + PRODUKTNAME + QString::fromUtf8(" unterstützter Strichcode-Typ") + QChar(10) +
              "Erzeugen Sie einen eigenen Code !");
  }
  oDCSTRICHE->setText(valid ? cPrintCode_ : QString());
  return valid;
}

// PB_ENDE is left out, so the window can be closed at any time. Only the display is reset; the
// stored code and position stay.
void WBARCODEZENTRALE::ALLBUTTONDISABLE() {
  for (QPushButton* b : {oCCPB_SHOW, oCCPB_NEU, oCCPB_VERKNUEPFEN, oCCPB_PRINT, oCCPB_AUSBUCHEN, oCCPB_EINBUCHEN})
    b->setEnabled(false);
  oDCWEIN->setText(QString());
  oDCSTRICHE->setText(QString());
}

// Sets all six action buttons, the exact reverse of UNBEKANNTERBARCODE, so the state before does
// not matter.
void WBARCODEZENTRALE::BESTEHENDERBARCODE(int wineId, int year, int bottleType) {
  oCCPB_SHOW->setEnabled(true);
  oCCPB_NEU->setEnabled(false);
  oCCPB_VERKNUEPFEN->setEnabled(false);
  oCCPB_PRINT->setEnabled(true);
  oCCPB_AUSBUCHEN->setEnabled(true);
  oCCPB_EINBUCHEN->setEnabled(true);
  QString text;
  // The text grows as far as the tables allow: name and year, then the bottle type. If the wine is
  // not found it stays empty, but the buttons remain enabled.
  if (wineId != 0) {
    WEINSTAM wines(QString(), Value(true), Value(true));
    wines.SETORDER(QStringLiteral("W_ID"));
    if (wines.SEEK(Value(wineId), Value(false))) {
      text = rt::RTrim(wines.FIELDGET(Symbol("NAME")).toString()) + " - " + rt::Str(year, 4);
      if (bottleType != 0) {
        FLASCHEN bottles(QString(), Value(true), Value(true));
        bottles.SETORDER(QStringLiteral("FT_ID"));
        if (bottles.SEEK(Value(bottleType), Value(false)))
          text += " - " + rt::RTrim(bottles.FIELDGET(Symbol("BEZEICHNUN")).toString());
      }
    }
  }
  oDCWEIN->setText(text);
}

// Leaves STRICHE alone, because BARCODEPRUEFEN has just put the bars of the new code there.
void WBARCODEZENTRALE::UNBEKANNTERBARCODE() {
  oCCPB_SHOW->setEnabled(false);
  oCCPB_NEU->setEnabled(true);
  oCCPB_VERKNUEPFEN->setEnabled(true);
  oCCPB_PRINT->setEnabled(false);
  oCCPB_AUSBUCHEN->setEnabled(false);
  oCCPB_EINBUCHEN->setEnabled(false);
  oDCWEIN->setText(QString());
}

// Runs whenever the scan field gets the focus. Leaving it again without a scan then finds an empty
// code and keeps the buttons off.
void WBARCODEZENTRALE::FOCUSBARCODE() {
  ALLBUTTONDISABLE();
  cBarcode_.clear();
}

// Turns the stored position into record numbers, from the wine to the vintage and on to stock and
// purchase. All four start at 0, so after an early return the numbers not reached say "not found"
// and hold nothing from an earlier call.
void WBARCODEZENTRALE::FILLRECNO() {
  recWein_ = recJahrgang_ = recKauf_ = recLager_ = 0;
  WEINSTAM wines(QString(), Value(true), Value(true));
  wines.SETORDER(QStringLiteral("W_ID"));
  if (!wines.SEEK(Value(int(wineId_)), Value(false))) return;
  recWein_ = recnoOf(wines);
  const QString vintage = vintageKey(int(wineId_), int(year_));
  JAHRGANG vintages(QString(), Value(true), Value(true));
  vintages.SETORDER(QStringLiteral("W_IDJAHR"));
  if (!vintages.SEEK(Value(vintage), Value(false))) return;
  recJahrgang_ = recnoOf(vintages);
  {
    // A missing stock row does not end the search; the purchase is still looked up.
    LAGER stock(QString(), Value(true), Value(true));
    stock.SETORDER(QStringLiteral("W_IDJFT"));
    if (stock.SEEK(Value(stockKey()), Value(false))) recLager_ = recnoOf(stock);
  }
  KAUF purchases(QString(), Value(true), Value(true));
  purchases.SETORDER(QStringLiteral("W_IDJAHR"));
  // The key has only wine and year, so the purchase found may be of another bottle type than the
  // one scanned.
  if (purchases.SEEK(Value(vintage), Value(false))) recKauf_ = recnoOf(purchases);
}

void WBARCODEZENTRALE::PB_SHOW() {
  auto* wine = dynamic_cast<WWEINACCESS*>(openWindow(QStringLiteral("WWEIN"), QStringLiteral("_WWEIN")));
  if (!wine) return;
  // Looked up only once the window is there; parts not found are passed on as 0.
  FILLRECNO();
  wine->GOTOLAGER(recWein_, recJahrgang_, recLager_);
}

void WBARCODEZENTRALE::PB_EINBUCHEN() {
  auto* wine = dynamic_cast<WWEINACCESS*>(openWindow(QStringLiteral("WWEIN"), QStringLiteral("_WWEIN")));
  if (!wine) return;
  FILLRECNO();
  wine->GOTOKAUF(recWein_, recJahrgang_, recKauf_, true);
}

// Passes the code itself, not the position: the book-out window treats it like a scan of its own.
void WBARCODEZENTRALE::PB_AUSBUCHEN() {
  if (auto* bookOut = dynamic_cast<WLAGAUSACCESS*>(openWindow(QStringLiteral("WLAGAUS"), QStringLiteral("_WLAGAUS"))))
    bookOut->REMOTESCAN(cBarcode_);
}

void WBARCODEZENTRALE::PB_PRINT() {
  if (auto* labels = qobject_cast<WBARETI*>(openWindow(QStringLiteral("WBARETI"), QStringLiteral("_WBARETI"))))
    labels->ACTIVATEW_ID(stockKey());
}

void WBARCODEZENTRALE::PB_NEU() {
  QObject* window = openWindow(QStringLiteral("WWEIN"), QStringLiteral("_WWEIN"));
  if (!window) return;
  // The code travels by clipboard, marked with BZ so that it can be told from other text. It has
  // to be there before APPEND starts the new entry, and it is written only after the window has
  // opened, so a failed opening leaves the user's clipboard alone.
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(cBarcode_ + QStringLiteral("BZ"));
  if (auto* target = dynamic_cast<rt::CommandTarget*>(window)) target->runCommand(QStringLiteral("APPEND"));
}

void WBARCODEZENTRALE::PB_VERKNUEPFEN() {
  {
    // The block destroys the dialog before the buttons are reset. They go off whether or not a
    // wine was assigned, since "unknown" may no longer be true; the next scan decides anew.
    WBARCODEZUORDNEN dialog(this, cBarcode_);
    dialog.SHOWDIALOG();
  }
  ALLBUTTONDISABLE();
}
