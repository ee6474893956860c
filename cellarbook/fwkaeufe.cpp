#include "cellarbook/fwkaeufe.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/vintagebooking.h"
#include "cellarbook/wwein.h"
#include "data/cellar/kauf.h"
#include "data/cellar/stockrules.h"
#include "data/cellar/tableclass.h"
#include "data/reference/flaschen.h"
#include "data/reference/verkaeuf.h"
#include "framework/smartcontrols.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QPushButton>

using rt::Symbol;
using rt::Value;

namespace {

bool emptyId(const Value& v) { return intOf(v) == 0; }

ZIMOBBROWSER::Column column(int length, const char* caption, const char* field) {
  ZIMOBBROWSER::Column c;
  c.length = length;
  c.caption = QString::fromUtf8(caption);
  c.field = Symbol(field);
  return c;
}

template <class Table>
std::unique_ptr<Table> lookup(const char* order) {
  auto t = std::make_unique<Table>(QString(), Value(true), Value(true));
  t->SETORDER(QString::fromLatin1(order));
  return t;
}

QString nameIn(rt::DBSERVER* table, const Value& key, const char* field) {
  if (!table || !table->USED() || !table->SEEK(key, Value(false))) return {};
  return rt::RTrim(table->FIELDGET(Symbol(field)).toString());
}

QString missingDataText() {
  return QStringLiteral("Erfassen Sie zuerst alle Daten ") + u'\n' +
         QStringLiteral("Verkäufer, Flaschentyp, Kaufdatum und Menge") + u'\n' +
         QStringLiteral("oder drücken Sie Abbrechen");
}

}  // namespace

// --- The purchases grid -----------------------------------------------------------------

WKAEUFE::WKAEUFE(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* purchases = new KAUF();
  purchases->SETORDER(QStringLiteral("W_IDJAHR"));
  sellers_ = lookup<VERKAEUF>("V_ID");
  purchases->SETRELATION(sellers_.get(), Value(Symbol("V_ID")));
  bottles_ = lookup<FLASCHEN>("FT_ID");
  purchases->SETRELATION(bottles_.get(), Value(Symbol("FT_ID")));
  // The painted rows look their names up here: the relations stand on the
  // current row only.
  sellerNames_ = lookup<VERKAEUF>("V_ID");
  bottleNames_ = lookup<FLASCHEN>("FT_ID");
  USE(purchases, true);
  // Rows change only through the page's edit row.
  setEDITABLE(false);
  ZIMOADDCOLUMNS(column(8, "Datum", "GEKAUFT"));
  ZIMOBBROWSER::Column seller;
  seller.length = 17;
  seller.caption = QStringLiteral("Verkäufer");
  seller.name = QStringLiteral("VERKAEUFER");
  seller.compute = [this](const platform::GridRow& row) { return Value(sellerOf(row)); };
  ZIMOADDCOLUMNS(seller);
  ZIMOBBROWSER::Column bottle;
  bottle.length = 12;
  bottle.caption = QStringLiteral("Flaschen");
  bottle.name = QStringLiteral("FLASCHEN");
  bottle.compute = [this](const platform::GridRow& row) { return Value(bottleTypeOf(row)); };
  ZIMOADDCOLUMNS(bottle);
  ZIMOADDCOLUMNS(column(7, "Anzahl", "MENGE"));
  ZIMOADDCOLUMNS(column(8, "Preis", "PREIS"));
  ZIMOADDCOLUMNS(column(10, "Bemerkung", "BEMERKUNG"));
  REFRESH();
}

WKAEUFE::~WKAEUFE() {
  // The relation tables go first, then the grid with its purchases table.
  if (SERVER()) SERVER()->CLEARRELATION();
  for (auto* t : {static_cast<rt::DBSERVER*>(sellers_.get()), static_cast<rt::DBSERVER*>(sellerNames_.get()),
                  static_cast<rt::DBSERVER*>(bottles_.get()), static_cast<rt::DBSERVER*>(bottleNames_.get())})
    if (t) t->CLOSE();
}

FWKAEUFE* WKAEUFE::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWKAEUFE*>(up)) return p;
  return nullptr;
}

QString WKAEUFE::sellerOf(const platform::GridRow& row) const {
  return nameIn(sellerNames_.get(), row.field(QStringLiteral("V_ID")), "NAME");
}

QString WKAEUFE::bottleTypeOf(const platform::GridRow& row) const {
  return nameIn(bottleNames_.get(), row.field(QStringLiteral("FT_ID")), "BEZEICHNUN");
}

void WKAEUFE::DBINMUTFELDER() {
  FWKAEUFE* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t) return;
  p->KAUFVERKAEUFER(t->FIELDGET(Symbol("V_ID")));
  p->KAUFFLASCHE(t->FIELDGET(Symbol("FT_ID")));
  p->KAUFDATUM()->SELECTEDDATE(t->FIELDGET(Symbol("GEKAUFT")).toDate());
  p->KAUFPREIS(t->FIELDGET(Symbol("PREIS")));
  p->KAUFANZAHL(t->FIELDGET(Symbol("MENGE")));
  p->KAUFBEMERKUNG(Value(rt::RTrim(t->FIELDGET(Symbol("BEMERKUNG")).toString())));
}

void WKAEUFE::FILLERINMUTFELDER() {
  FWKAEUFE* p = page();
  if (!p) return;
  p->KAUFVERKAEUFER(Value());
  p->KAUFFLASCHE(Value());
  p->KAUFDATUM()->SELECTEDDATE(rt::today());
  p->KAUFPREIS(Value(0));
  p->KAUFANZAHL(Value(0));
  p->KAUFBEMERKUNG(Value(QString()));
}

namespace {
FieldValues editRow(FWKAEUFE& p) {
  return {{QStringLiteral("V_ID"), p.KAUFVERKAEUFER()},
          {QStringLiteral("FT_ID"), p.KAUFFLASCHE()},
          {QStringLiteral("GEKAUFT"), Value(p.KAUFDATUM()->SELECTEDDATE())},
          {QStringLiteral("PREIS"), p.KAUFPREIS()},
          {QStringLiteral("MENGE"), p.KAUFANZAHL()},
          {QStringLiteral("BEMERKUNG"), p.KAUFBEMERKUNG()}};
}

QString refusalText() { return QStringLiteral("Ein Wert passt nicht in sein Feld der Einkaufstabelle."); }
}  // namespace

qint64 WKAEUFE::MUTFELDERINDB(QString* error) {
  FWKAEUFE* p = page();
  return p ? writeEditValues(SERVER(), editRow(*p), refusalText(), error) : 0;
}

qint64 WKAEUFE::APPENDKAUF(QString* error) {
  FWKAEUFE* p = page();
  const VintageRow vintage = currentVintage(p ? p->OWNERWIN() : nullptr);
  if (!p || vintage.wineId <= 0) return 0;
  FieldValues values = editRow(*p);
  values.insert(values.begin(), {{QStringLiteral("W_ID"), Value(vintage.wineId)}, {QStringLiteral("JAHR"), Value(vintage.year)}});
  KAUF second;
  return appendEditValues(second, SERVER(), values, refusalText(), error);
}

void WKAEUFE::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (!SERVER()) return;
  if (symbol == u"KAUF") {
    SERVER()->GOTOP();
    REFRESH();
    NOTIFY(rt::NOTIFY_RECORDCHANGE, Value());
  } else if (symbol == u"VERKAEUF") {
    sellers_->REFRESH();
    sellerNames_->REFRESH();
    viewport()->update();
  } else if (symbol == u"FLASCHEN") {
    bottles_->REFRESH();
    bottleNames_->REFRESH();
    viewport()->update();
  }
}

// --- The page -------------------------------------------------------------------------------

FWKAEUFE::FWKAEUFE(QWidget* owner) : gen::FWKAEUFE(owner) {
  // 1.
  ownerWin_ = qobject_cast<FWJAHRGANG*>(owner);
  addCommands<FWKAEUFE>(this, {{"PB_KAUFNEU", &FWKAEUFE::PB_KAUFNEU},
                               {"PB_KAUFMUT", &FWKAEUFE::PB_KAUFMUT},
                               {"PB_KAUFDEL", &FWKAEUFE::PB_KAUFDEL},
                               {"PB_KAUFCANCEL", &FWKAEUFE::PB_KAUFCANCEL},
                               {"PB_SHOWVERKAEUFER", &FWKAEUFE::PB_SHOWVERKAEUFER}});
  addCommand(QStringLiteral("PB_KAUFOK"), [this] { PB_KAUFOK(); });
  setRowEditLayout({{oDCKAUFDATUM, oDCKAUFVERKAEUFER, oCCPB_SHOWVERKAEUFER, oDCKAUFFLASCHE, oDCKAUFANZAHL,
                     oDCKAUFPREIS, oDCKAUFBEMERKUNG},
                    {oCCPB_KAUFNEU, oCCPB_KAUFMUT, oCCPB_KAUFDEL},
                    {oCCPB_KAUFOK, oCCPB_KAUFCANCEL},
                    oDCWKAEUFE});
  // 3.
  setNewRow(false);
  // 4. Enter saves; F2 in the date puts today in.
  enterRunsOk(*this, [this] { PB_KAUFOK(); });
  escapeRunsCancel(*this, [this] { PB_KAUFCANCEL(); });
  ZIMODATETIMEPICKER* date = oDCKAUFDATUM;
  oDCKAUFDATUM->SETKEY(113, [date](QObject*) { date->SELECTEDDATE(rt::today()); });
  // 5.
  oDCKAUFDATUM->NORMALDATARANGE();
  // 6.
  KAUFEDITMODUS(false);
}

QWidget* FWKAEUFE::wineWindow() const { return ownerWin_ ? ownerWin_->OWNERWIN() : nullptr; }

bool FWKAEUFE::hasPurchase() const { return gridHasRow(*oDCWKAEUFE); }

void FWKAEUFE::RELATION() {
  if (ownerWin_ && oDCWKAEUFE->SERVER())
    ownerWin_->SETSELECTIVERELATION(oDCWKAEUFE->SERVER(), Value(QStringLiteral("StrZero(W_ID,5)+StrZero(JAHR,4)")));
}

void FWKAEUFE::UPDATECOMOBOXVERKAEUFER() {
  UPDATECOMBOBOX(std::make_unique<VERKAEUF>(QString(), Value(true), Value(true)), QStringLiteral("NAME"),
                 oDCKAUFVERKAEUFER, Symbol("NAME"), Symbol("V_ID"));
}

void FWKAEUFE::UPDATECOMOBOXFLASCHE() {
  UPDATECOMBOBOX(std::make_unique<FLASCHEN>(QString(), Value(true), Value(true)), QStringLiteral("FT_ID"),
                 oDCKAUFFLASCHE, Symbol("BEZEICHNUN"), Symbol("FT_ID"));
}

void FWKAEUFE::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (symbol == u"VERKAEUF") UPDATECOMOBOXVERKAEUFER();
  else if (symbol == u"FLASCHEN") UPDATECOMOBOXFLASCHE();
  oDCWKAEUFE->RECEIVEBROADCASTMESSAGE(symbol);
}

void FWKAEUFE::KAUFEDITMODUS(bool on) {
  // Another page's open edit goes first (before this page counts as editing).
  if (on)
    if (auto* wine = qobject_cast<WWEIN*>(wineWindow())) wine->TABEDITCANCLE();
  setRowEditMode(on, oDCKAUFDATUM);
}

void FWKAEUFE::PB_KAUFNEU() {
  if (currentVintage(ownerWin_).wineId <= 0) {
    ACHTUNGWIN(QStringLiteral("Erfassen Sie zuerst mindestens einen Jahrgang !"));
    return;
  }
  oDCWKAEUFE->FILLERINMUTFELDER();
  KAUFEDITMODUS(true);
  setNewRow(true);
  editRecno_ = 0;
}

void FWKAEUFE::PB_KAUFMUT() {
  if (!hasPurchase()) {
    ACHTUNGWIN(QStringLiteral("Keine Käufe vorhanden, ändern nicht möglich"));
    return;
  }
  // OK writes this row, whatever moves the table meanwhile.
  editRecno_ = oDCWKAEUFE->SERVER()->RECNO();
  oDCWKAEUFE->DBINMUTFELDER();
  KAUFEDITMODUS(true);
}

bool FWKAEUFE::PB_KAUFOK() {
  if (!LEDITMODUS()) return false;
  // 1. Every required value.
  const rt::Date date = oDCKAUFDATUM->SELECTEDDATE();
  if (emptyId(KAUFVERKAEUFER()) || emptyId(KAUFFLASCHE()) || date.isEmpty() || KAUFANZAHL().toNumber() == 0) {
    ACHTUNGWIN(missingDataText());
    oDCKAUFDATUM->setFocus();
    return false;
  }
  // 2.
  if (KAUFPREIS().isNil()) KAUFPREIS(Value(0));
  for (ZIMOSSLE* field : {oDCKAUFANZAHL, oDCKAUFPREIS})
    if (rt::FIELDSPEC* spec = fieldSpecFor(field))
      if (std::optional<QString> message = spec->check(FIELDGET(field->objectName()))) {
        if (!message->isEmpty()) FEHLERWIN(*message);
        field->setFocus();
        return false;
      }
  // Everything the save needs is read before its first booking: the
  // booking's message reaches the vintage grid, whose re-read cancels this
  // edit and empties its fields while the save goes on.
  const bool isNew = newRow();
  const int type = intOf(KAUFFLASCHE());
  const qint64 count = qint64(KAUFANZAHL().toNumber());
  const double price = KAUFPREIS().toNumber();
  // 3.1 and 4.3: the row is stored before anything is booked for it, so a
  // refused row books nothing.
  const std::optional<StoredRow> old = storeEditRow(
      *oDCWKAEUFE, isNew, editRecno_, [this](QString* e) { return oDCWKAEUFE->APPENDKAUF(e); },
      [this](QString* e) { return oDCWKAEUFE->MUTFELDERINDB(e); },
      QStringLiteral("Der Einkauf konnte nicht gespeichert werden."));
  if (!old) return false;
  const std::vector<StockBooking> bookings =
      isNew ? stockBookingsFor(StockEvent::NewPurchase, 0, 0, type, count)
            : stockBookingsFor(StockEvent::PurchaseChanged, old->bottleType, old->count, type, count);
  // 3.2 and 4.1 to 4.4: a move to another bottle type books the old bottles
  // out quietly, then the consumption page may offer the new type.
  for (const StockBooking& b : bookings) {
    LAGERNACHFUEHREN(b.delta, b.bottleType, b.passPrice ? std::optional<double>(price) : std::nullopt, b.announce);
    if (!b.announce) refillConsumptionBox();
  }
  if (isNew) refillConsumptionBox();
  // 5. to 7.
  broadcastFrom(ownerWin_, QStringLiteral("KAUF"));
  oDCWKAEUFE->RECEIVEBROADCASTMESSAGE(QStringLiteral("KAUF"));
  oDCWKAEUFE->FILLERINMUTFELDER();
  KAUFEDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
  return true;
}

void FWKAEUFE::PB_KAUFDEL() {
  // No purchase: nothing to delete and nothing to book.
  if (LEDITMODUS() || !hasPurchase()) return;
  rt::DBSERVER* t = oDCWKAEUFE->SERVER();
  const int type = intOf(t->FIELDGET(Symbol("FT_ID")));
  const qint64 count = qint64(t->FIELDGET(Symbol("MENGE")).toNumber());
  if (!oDCWKAEUFE->DELETE()) return;
  for (const StockBooking& b : stockBookingsFor(StockEvent::PurchaseDeleted, 0, 0, type, count))
    LAGERNACHFUEHREN(b.delta, b.bottleType, std::nullopt, b.announce);
  broadcastFrom(ownerWin_, QStringLiteral("KAUF"));
  oDCWKAEUFE->RECEIVEBROADCASTMESSAGE(QStringLiteral("KAUF"));
}

void FWKAEUFE::PB_KAUFCANCEL() {
  oDCWKAEUFE->FILLERINMUTFELDER();
  KAUFEDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
}

bool FWKAEUFE::LAGERNACHFUEHREN(qint64 delta, std::optional<int> bottleType, std::optional<double> price,
                                bool broadcast) {
  const int type = bottleType ? *bottleType : intOf(KAUFFLASCHE());
  return bookVintageStock(ownerWin_, type, delta, price, broadcast);
}

void FWKAEUFE::refillConsumptionBox() {
  if (auto* consumption = dynamic_cast<CONSUMPTIONPAGE*>(ownerWin_ ? ownerWin_->OSFWVERBRAUCH() : nullptr))
    consumption->UPDATECOMOBOXFLASCHE();
}

void FWKAEUFE::PB_SHOWVERKAEUFER() {
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  if (!host) return;
  main->callMethod(QStringLiteral("WVERKAEUFER"));
  QObject* window = host->IFCHILDWINDOW(QStringLiteral("_WVERKAEUFER"));
  if (!window) return;  // the opener wrote its journal line
  const Value seller = KAUFVERKAEUFER();
  const bool fresh = emptyId(seller) && FRAGEJNBOX(this, QStringLiteral("Neueröffnung"),
                                                   QStringLiteral("Möchten Sie einen neuen Datensatz erfassen ?"));
  if (fresh) {
    if (auto* target = dynamic_cast<rt::CommandTarget*>(window)) target->runCommand(QStringLiteral("APPEND"));
  } else if (auto* form = qobject_cast<ZIMODATAWINDOW*>(window)) {
    form->SEEKPERORDER(Value(intOf(seller)), QStringLiteral("V_ID"));
  }
}

qint64 FWKAEUFE::DISPATCH(WinEvent& event) {
  if (event.message == wm::HELP) {
    HELPREQUEST();
    return 1;
  }
  return gen::FWKAEUFE::DISPATCH(event);
}

void FWKAEUFE::HELPREQUEST() {
  if (ownerWin_) ownerWin_->HILFE(hyperLabelOf(this).HELPCONTEXT());
}

void FWKAEUFE::CLOSE() {
  oDCWKAEUFE->USE(nullptr);
  gen::FWKAEUFE::CLOSE();
}
