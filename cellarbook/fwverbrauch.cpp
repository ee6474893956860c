#include "cellarbook/fwverbrauch.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwlager.h"
#include "cellarbook/pagerules.h"
#include "cellarbook/vintagebooking.h"
#include "cellarbook/wwein.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/stockrules.h"
#include "data/cellar/tableclass.h"
#include "data/reference/flaschen.h"
#include "framework/smartcontrols.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "shell/services/shellboxes.h"

#include <QPushButton>

using rt::Symbol;
using rt::Value;

namespace {

QString missingDataText() {
  return QStringLiteral("Erfassen Sie zuerst alle Daten ") + u'\n' + QStringLiteral("Datum, Flaschentyp und Anzahl") +
         u'\n' + QStringLiteral("oder drücken Sie Abbrechen");
}

std::unique_ptr<FLASCHEN> bottleLookup() {
  auto t = std::make_unique<FLASCHEN>(QString(), Value(true), Value(true));
  t->SETORDER(QStringLiteral("FT_ID"));
  return t;
}

QString refusalText() { return QStringLiteral("Ein Wert passt nicht in sein Feld der Verbrauchstabelle."); }

}  // namespace

// --- The consumption grid ---------------------------------------------------------------

WVERBRAUCH::WVERBRAUCH(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* consumption = new KONSUMAT();
  consumption->SETORDER(QStringLiteral("W_IDJAHR"));
  bottles_ = bottleLookup();
  consumption->SETRELATION(bottles_.get(), Value(Symbol("FT_ID")));
  // The painted rows look their bottle type up here: the relation stands on
  // the current row only.
  bottleNames_ = bottleLookup();
  USE(consumption, true);
  setEDITABLE(false);
  ZIMOBBROWSER::Column date;
  date.length = 9;
  date.caption = QStringLiteral("Datum");
  date.field = Symbol("AUSGANG");
  ZIMOADDCOLUMNS(date);
  ZIMOBBROWSER::Column type;
  type.length = 19;
  type.caption = QStringLiteral("Flaschentyp");
  type.name = QStringLiteral("FLASCHENTYP");
  type.compute = [this](const platform::GridRow& row) { return Value(bottleTypeOf(row)); };
  ZIMOADDCOLUMNS(type);
  ZIMOBBROWSER::Column count;
  count.length = 8;
  count.caption = QStringLiteral("Menge");
  count.field = Symbol("MENGE");
  ZIMOADDCOLUMNS(count);
  ZIMOBBROWSER::Column remark;
  remark.length = 17;
  remark.caption = QStringLiteral("Bemerkung");
  remark.field = Symbol("BEMERKUNG");
  ZIMOADDCOLUMNS(remark);
  REFRESH();
}

WVERBRAUCH::~WVERBRAUCH() {
  if (SERVER()) SERVER()->CLEARRELATION();
  if (bottles_) bottles_->CLOSE();
  if (bottleNames_) bottleNames_->CLOSE();
}

FWVERBRAUCH* WVERBRAUCH::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWVERBRAUCH*>(up)) return p;
  return nullptr;
}

QString WVERBRAUCH::bottleTypeOf(const platform::GridRow& row) const {
  if (!bottleNames_ || !bottleNames_->USED() || !bottleNames_->SEEK(row.field(QStringLiteral("FT_ID")), Value(false)))
    return {};
  return rt::RTrim(bottleNames_->FIELDGET(Symbol("BEZEICHNUN")).toString());
}

void WVERBRAUCH::DBINMUTFELDER() {
  FWVERBRAUCH* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t) return;
  p->VERBRAUCHFLASCHE(t->FIELDGET(Symbol("FT_ID")));
  p->VERBRAUCHDATUM()->SELECTEDDATE(t->FIELDGET(Symbol("AUSGANG")).toDate());
  p->VERBRAUCHANZAHL(t->FIELDGET(Symbol("MENGE")));
  p->VERBRAUCHBEMERKUNG(Value(rt::RTrim(t->FIELDGET(Symbol("BEMERKUNG")).toString())));
}

void WVERBRAUCH::FILLERINMUTFELDER() {
  FWVERBRAUCH* p = page();
  if (!p) return;
  p->VERBRAUCHFLASCHE(Value());
  p->VERBRAUCHDATUM()->SELECTEDDATE(rt::today());
  p->VERBRAUCHANZAHL(Value(1));
  p->VERBRAUCHBEMERKUNG(Value(QString()));
}

namespace {
FieldValues editRow(FWVERBRAUCH& p) {
  return {{QStringLiteral("AUSGANG"), Value(p.VERBRAUCHDATUM()->SELECTEDDATE())},
          {QStringLiteral("MENGE"), p.VERBRAUCHANZAHL()},
          {QStringLiteral("FT_ID"), p.VERBRAUCHFLASCHE()},
          {QStringLiteral("BEMERKUNG"), p.VERBRAUCHBEMERKUNG()}};
}
}  // namespace

qint64 WVERBRAUCH::MUTFELDERINDB(QString* error) {
  FWVERBRAUCH* p = page();
  return p ? writeEditValues(SERVER(), editRow(*p), refusalText(), error) : 0;
}

qint64 WVERBRAUCH::APPENDKAUF(QString* error) {
  FWVERBRAUCH* p = page();
  const VintageRow vintage = currentVintage(p ? p->OWNERWIN() : nullptr);
  if (!p || vintage.wineId <= 0) return 0;
  FieldValues values = editRow(*p);
  values.insert(values.begin(), {{QStringLiteral("W_ID"), Value(vintage.wineId)}, {QStringLiteral("JAHR"), Value(vintage.year)}});
  KONSUMAT second;
  return appendEditValues(second, SERVER(), values, refusalText(), error);
}

void WVERBRAUCH::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (!SERVER()) return;
  if (symbol == u"KONSUMAT") {
    SERVER()->GOTOP();
    REFRESH();
    NOTIFY(rt::NOTIFY_RECORDCHANGE, Value());
  } else if (symbol == u"FLASCHEN") {
    bottles_->REFRESH();
    bottleNames_->REFRESH();
    viewport()->update();
  }
}

// --- The page -------------------------------------------------------------------------------

FWVERBRAUCH::FWVERBRAUCH(QWidget* owner) : gen::FWVERBRAUCH(owner) {
  ownerWin_ = qobject_cast<FWJAHRGANG*>(owner);
  addCommands<FWVERBRAUCH>(this, {{"PB_VERBRAUCHNEU", &FWVERBRAUCH::PB_VERBRAUCHNEU},
                                  {"PB_VERBRAUCHMUT", &FWVERBRAUCH::PB_VERBRAUCHMUT},
                                  {"PB_VERBRAUCHDEL", &FWVERBRAUCH::PB_VERBRAUCHDEL},
                                  {"PB_VERBRAUCHCANCEL", &FWVERBRAUCH::PB_VERBRAUCHCANCEL}});
  addCommand(QStringLiteral("PB_VERBRAUCHOK"), [this] { PB_VERBRAUCHOK(); });
  setRowEditLayout({{oDCVERBRAUCHDATUM, oDCVERBRAUCHFLASCHE, oDCVERBRAUCHANZAHL, oDCVERBRAUCHBEMERKUNG},
                    {oCCPB_VERBRAUCHNEU, oCCPB_VERBRAUCHMUT, oCCPB_VERBRAUCHDEL},
                    {oCCPB_VERBRAUCHOK, oCCPB_VERBRAUCHCANCEL},
                    oDCWVERBRAUCH});
  setNewRow(false);
  enterRunsOk(*this, [this] { PB_VERBRAUCHOK(); });
  escapeRunsCancel(*this, [this] { PB_VERBRAUCHCANCEL(); });
  ZIMODATETIMEPICKER* date = oDCVERBRAUCHDATUM;
  oDCVERBRAUCHDATUM->SETKEY(113, [date](QObject*) { date->SELECTEDDATE(rt::today()); });
  oDCVERBRAUCHDATUM->NORMALDATARANGE();
  VERBRAUCHEDITMODUS(false);
}

QWidget* FWVERBRAUCH::wineWindow() const { return ownerWin_ ? ownerWin_->OWNERWIN() : nullptr; }

void FWVERBRAUCH::RELATION() {
  if (ownerWin_ && oDCWVERBRAUCH->SERVER())
    ownerWin_->SETSELECTIVERELATION(oDCWVERBRAUCH->SERVER(),
                                    Value(QStringLiteral("StrZero(W_ID,5)+StrZero(JAHR,4)")));
}

void FWVERBRAUCH::UPDATECOMOBOXFLASCHE() {
  const VintageRow vintage = currentVintage(ownerWin_);
  const Value chosen = oDCVERBRAUCHFLASCHE->VALUE();
  oDCVERBRAUCHFLASCHE->FILLUSING(stockedBottleTypes(vintage.wineId, vintage.year));
  oDCVERBRAUCHFLASCHE->VALUE(intOf(chosen) != 0 ? chosen : Value());
}

void FWVERBRAUCH::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (symbol == u"FLASCHEN") UPDATECOMOBOXFLASCHE();
  oDCWVERBRAUCH->RECEIVEBROADCASTMESSAGE(symbol);
}

void FWVERBRAUCH::VERBRAUCHEDITMODUS(bool on) {
  if (on)
    if (auto* wine = qobject_cast<WWEIN*>(wineWindow())) wine->TABEDITCANCLE();
  setRowEditMode(on, oDCVERBRAUCHDATUM);
}

void FWVERBRAUCH::PB_VERBRAUCHNEU() {
  FWLAGER* stockPage = ownerWin_ ? ownerWin_->OFWLAGER() : nullptr;
  rt::DBSERVER* stock = stockPage ? stockPage->OFWLAGER()->SERVER() : nullptr;
  if (!stock || stock->EoF()) {
    ACHTUNGWIN(QStringLiteral("Sie müssen zuerst Käufe erfassen bevor Sie Verbrauche eingeben können"));
    return;
  }
  UPDATECOMOBOXFLASCHE();
  oDCWVERBRAUCH->FILLERINMUTFELDER();
  if (oDCVERBRAUCHFLASCHE->count() == 1) oDCVERBRAUCHFLASCHE->CURRENTITEMNO(1);
  VERBRAUCHEDITMODUS(true);
  setNewRow(true);
  editRecno_ = 0;
}

void FWVERBRAUCH::PB_VERBRAUCHMUT() {
  if (!gridHasRow(*oDCWVERBRAUCH)) {
    ACHTUNGWIN(QStringLiteral("Keine Verbrauche vorhanden, ändern nicht möglich"));
    return;
  }
  editRecno_ = oDCWVERBRAUCH->SERVER()->RECNO();
  UPDATECOMOBOXFLASCHE();
  oDCWVERBRAUCH->DBINMUTFELDER();
  VERBRAUCHEDITMODUS(true);
}

bool FWVERBRAUCH::PB_VERBRAUCHOK() {
  if (!LEDITMODUS()) return false;
  // 1. A bottle type of 0 (a stock row whose type is gone) counts as none.
  if (oDCVERBRAUCHDATUM->SELECTEDDATE().isEmpty() || intOf(VERBRAUCHFLASCHE()) == 0 ||
      VERBRAUCHANZAHL().toNumber() == 0) {
    ACHTUNGWIN(missingDataText());
    oDCVERBRAUCHDATUM->setFocus();
    return false;
  }
  if (rt::FIELDSPEC* spec = fieldSpecFor(oDCVERBRAUCHANZAHL))
    if (std::optional<QString> message = spec->check(VERBRAUCHANZAHL())) {
      if (!message->isEmpty()) FEHLERWIN(*message);
      oDCVERBRAUCHANZAHL->setFocus();
      return false;
    }
  // Everything the save needs is read before its first booking, whose
  // message cancels this edit through the vintage grid's re-read.
  const bool isNew = newRow();
  const int type = intOf(VERBRAUCHFLASCHE());
  const qint64 count = qint64(VERBRAUCHANZAHL().toNumber());
  // 2. and 3.3: the row is stored before anything is booked for it.
  const std::optional<StoredRow> old = storeEditRow(
      *oDCWVERBRAUCH, isNew, editRecno_, [this](QString* e) { return oDCWVERBRAUCH->APPENDKAUF(e); },
      [this](QString* e) { return oDCWVERBRAUCH->MUTFELDERINDB(e); },
      QStringLiteral("Der Verbrauch konnte nicht gespeichert werden."));
  if (!old) return false;
  // 3.1, 3.2 and 3.4: a move to another bottle type puts the old bottles
  // back quietly before the new type is booked out.
  for (const StockBooking& b :
       isNew ? stockBookingsFor(StockEvent::NewConsumption, 0, 0, type, count)
             : stockBookingsFor(StockEvent::ConsumptionChanged, old->bottleType, old->count, type, count))
    LAGERNACHFUEHREN(b.delta, b.bottleType, b.announce);
  // 4. and 5.
  broadcastFrom(ownerWin_, QStringLiteral("KONSUMAT"));
  oDCWVERBRAUCH->RECEIVEBROADCASTMESSAGE(QStringLiteral("KONSUMAT"));
  oDCWVERBRAUCH->FILLERINMUTFELDER();
  VERBRAUCHEDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
  return true;
}

void FWVERBRAUCH::PB_VERBRAUCHDEL() {
  // No consumption: nothing to delete and nothing to book.
  if (LEDITMODUS() || !gridHasRow(*oDCWVERBRAUCH)) return;
  rt::DBSERVER* t = oDCWVERBRAUCH->SERVER();
  const int type = intOf(t->FIELDGET(Symbol("FT_ID")));
  const qint64 count = qint64(t->FIELDGET(Symbol("MENGE")).toNumber());
  if (!oDCWVERBRAUCH->DELETE()) return;
  for (const StockBooking& b : stockBookingsFor(StockEvent::ConsumptionDeleted, 0, 0, type, count))
    LAGERNACHFUEHREN(b.delta, b.bottleType, b.announce);
  broadcastFrom(ownerWin_, QStringLiteral("KONSUMAT"));
  oDCWVERBRAUCH->RECEIVEBROADCASTMESSAGE(QStringLiteral("KONSUMAT"));
}

void FWVERBRAUCH::PB_VERBRAUCHCANCEL() {
  oDCWVERBRAUCH->FILLERINMUTFELDER();
  VERBRAUCHEDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
}

bool FWVERBRAUCH::LAGERNACHFUEHREN(qint64 delta, std::optional<int> bottleType, bool broadcast) {
  const int type = bottleType ? *bottleType : intOf(VERBRAUCHFLASCHE());
  return bookVintageStock(ownerWin_, type, delta, std::nullopt, broadcast);
}

qint64 FWVERBRAUCH::DISPATCH(WinEvent& event) {
  if (event.message == wm::HELP) {
    HELPREQUEST();
    return 1;
  }
  return gen::FWVERBRAUCH::DISPATCH(event);
}

void FWVERBRAUCH::HELPREQUEST() {
  if (ownerWin_) ownerWin_->HILFE(hyperLabelOf(this).HELPCONTEXT());
}

void FWVERBRAUCH::CLOSE() {
  oDCWVERBRAUCH->USE(nullptr);
  gen::FWVERBRAUCH::CLOSE();
}
