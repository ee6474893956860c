#include "cellarbook/fwlager.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/wwein.h"
#include "data/cellar/lager.h"
#include "data/cellar/stockrules.h"
#include "data/cellar/tableclass.h"
#include "data/reference/flaschen.h"
#include "framework/smartcontrols.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <cmath>
#include <QPushButton>
#include <QScrollBar>

using rt::Symbol;
using rt::Value;

namespace {
constexpr int kMaxStock = 9999;
}

// --- The stock grid -------------------------------------------------------------------------

WLAGER2::WLAGER2(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* stock = new LAGER(QString(), Value(true), Value(false));
  stock->SETORDER(QStringLiteral("W_IDJAHR"));
  bottles_ = std::make_unique<FLASCHEN>(QString(), Value(true), Value(true));
  bottles_->SETORDER(QStringLiteral("FT_ID"));
  stock->SETRELATION(bottles_.get(), Value(Symbol("FL_ID")));
  USE(stock, true);
  // Rows change only through the page's edit row.
  setEDITABLE(false);
  setCAPTIONHEIGHT(32);
  ZIMOBBROWSER::Column type;
  type.length = 24;
  type.caption = QStringLiteral("Flaschentyp");
  type.name = QStringLiteral("FLASCHENTYP");
  type.compute = [this](const platform::GridRow& row) { return Value(bottleTypeOf(row)); };
  ZIMOADDCOLUMNS(type);
  ZIMOBBROWSER::Column price;
  price.length = 12;
  price.caption = QStringList{QStringLiteral("Aktueller"), QStringLiteral("Marktpreis")};
  price.field = Symbol("AKTPREIS");
  ZIMOADDCOLUMNS(price);
  ZIMOBBROWSER::Column count;
  count.length = 12;
  count.caption = QStringLiteral("Menge");
  count.field = Symbol("MENGE");
  ZIMOADDCOLUMNS(count);
  rowConditions().push_back({[](const platform::GridRow& row) { return row.field(QStringLiteral("MENGE")).toNumber() == 0; },
                             QColor(), FARBEHELLGRAU.qcolor()});
  REFRESH();
}

WLAGER2::~WLAGER2() {
  // The bottle types go first, then the grid with its stock table.
  if (SERVER()) SERVER()->CLEARRELATION();
  if (bottles_) bottles_->CLOSE();
  bottles_.reset();
}

FWLAGER* WLAGER2::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWLAGER*>(up)) return p;
  return nullptr;
}

QString WLAGER2::bottleTypeOf(const platform::GridRow& row) const {
  if (!bottles_ || !bottles_->USED()) return {};
  if (!bottles_->SEEK(row.field(QStringLiteral("FL_ID")), Value(false))) return {};
  return rt::RTrim(bottles_->FIELDGET(Symbol("BEZEICHNUN")).toString());
}

void WLAGER2::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (rt::symbolName(tableSymbol) != u"LAGER" || !SERVER()) return;
  SERVER()->GOTOP();
  REFRESH();
  NOTIFY(rt::NOTIFY_RECORDCHANGE, Value());
}

void WLAGER2::DBINMUTFELDER() {
  FWLAGER* p = page();
  if (!p || !SERVER()) return;
  p->AKTPREIS(SERVER()->FIELDGET(Symbol("AKTPREIS")));
  p->MENGE(SERVER()->FIELDGET(Symbol("MENGE")));
  // What the fields show now, read back as the OK reads them.
  loadedPrice_ = p->AKTPREIS();
  loadedQuantity_ = p->MENGE();
}

void WLAGER2::FILLERINMUTFELDER() {
  loadedPrice_ = loadedQuantity_ = Value();
  if (FWLAGER* p = page()) {
    p->AKTPREIS(Value(0));
    p->MENGE(Value(0));
  }
}

qint64 WLAGER2::MUTFELDERINDB(QString* error) {
  FWLAGER* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t || t->EoF() || t->DELETED()) return 0;
  const auto changed = [](const Value& now, const Value& loaded) {
    return loaded.isNil() || std::abs(now.toNumber() - loaded.toNumber()) > 1e-9;
  };
  const std::pair<Symbol, Value> fields[] = {{Symbol("AKTPREIS"), p->AKTPREIS()}, {Symbol("MENGE"), p->MENGE()}};
  const Value loaded[] = {loadedPrice_, loadedQuantity_};
  for (int i = 0; i < 2; ++i)
    if (changed(fields[i].second, loaded[i]) && t->ASSIGN(fields[i].first, fields[i].second).isNil()) {
      if (error) *error = t->statusText();
      t->ROLLBACK();
      return 0;
    }
  return t->RECNO();
}

// --- The page -------------------------------------------------------------------------------

FWLAGER::FWLAGER(QWidget* owner) : gen::FWLAGER(owner) {
  ownerWin_ = qobject_cast<FWJAHRGANG*>(owner);
  addCommands<FWLAGER>(this, {{"PB_MUT", &FWLAGER::PB_MUT},
                              {"PB_CANCEL", &FWLAGER::PB_CANCEL},
                              {"PB_ERRECHNEN", &FWLAGER::PB_ERRECHNEN},
                              {"PB_EAN", &FWLAGER::PB_EAN}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  setRowEditLayout({{oDCAKTPREIS, oDCMENGE, oDCSCROLLBARMENGE},
                    {oCCPB_MUT, oCCPB_ERRECHNEN},
                    {oCCPB_OK, oCCPB_CANCEL},
                    oDCWLAGER2});
  enterRunsOk(*this, [this] { PB_OK(); });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  EDITMODUS(false);
}

QWidget* FWLAGER::wineWindow() const { return ownerWin_ ? ownerWin_->OWNERWIN() : nullptr; }

bool FWLAGER::hasStockRow() const {
  rt::DBSERVER* t = oDCWLAGER2->SERVER();
  return t && !t->EoF() && !t->DELETED() && intOf(t->FIELDGET(Symbol("W_ID"))) != 0;
}

void FWLAGER::RELATION() {
  if (ownerWin_ && oDCWLAGER2->SERVER())
    ownerWin_->SETSELECTIVERELATION(oDCWLAGER2->SERVER(), Value(QStringLiteral("StrZero(W_ID,5)+StrZero(JAHR,4)")));
}

void FWLAGER::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) { oDCWLAGER2->RECEIVEBROADCASTMESSAGE(tableSymbol); }

void FWLAGER::EDITMODUS(bool on) {
  // Another page's open edit goes first (before this page counts as editing).
  if (on)
    if (auto* wine = qobject_cast<WWEIN*>(wineWindow())) wine->TABEDITCANCLE();
  setRowEditMode(on, oDCAKTPREIS);
}

void FWLAGER::PB_MUT() {
  if (!hasStockRow()) {
    ACHTUNGWIN(QStringLiteral("Keine Käufe vorhanden, ändern nicht möglich"));
    return;
  }
  // OK writes this row, whatever moves the table meanwhile.
  editRecno_ = oDCWLAGER2->SERVER()->RECNO();
  oDCWLAGER2->DBINMUTFELDER();
  oDCSCROLLBARMENGE->setValue(intOf(MENGE()));
  EDITMODUS(true);
}

bool FWLAGER::PB_OK() {
  if (!LEDITMODUS()) return false;
  rt::DBSERVER* t = oDCWLAGER2->SERVER();
  // The field rules first: a refused value keeps the edit open.
  for (ZIMOSSLE* field : {oDCAKTPREIS, oDCMENGE})
    if (rt::FIELDSPEC* spec = fieldSpecFor(field))
      if (std::optional<QString> message = spec->check(FIELDGET(field->objectName()))) {
        if (!message->isEmpty()) FEHLERWIN(*message);
        field->setFocus();
        return false;
      }
  if (t && editRecno_ != 0 && t->RECNO() != editRecno_) t->GOTO(editRecno_);
  QString error;
  qint64 written = oDCWLAGER2->MUTFELDERINDB(&error);
  if (written != 0 && !oDCWLAGER2->COMMIT()) {
    error = t->statusText();
    t->ROLLBACK();
    written = 0;
  }
  if (written == 0) {
    FEHLERWIN(error.isEmpty() ? QStringLiteral("Der Lagerbestand konnte nicht gespeichert werden.") : error);
    return false;
  }
  if (MainWindowAccess* main = mainWindow())
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget())) host->BROADCASTMESSAGE(ownerWin_, QStringLiteral("LAGER"));
  oDCWLAGER2->RECEIVEBROADCASTMESSAGE(QStringLiteral("LAGER"));
  oDCWLAGER2->FILLERINMUTFELDER();
  EDITMODUS(false);
  editRecno_ = 0;
  return true;
}

void FWLAGER::PB_CANCEL() {
  oDCWLAGER2->FILLERINMUTFELDER();
  EDITMODUS(false);
  editRecno_ = 0;
}

void FWLAGER::PB_ERRECHNEN() {
  if (!FRAGEJNBOX(this, QStringLiteral("Lagerbestand errechnen"),
                  QStringLiteral("Soll der Bestand für diesen Jahrgang anhand von Käufen und Verbrauch neu errechnet werden ?")))
    return;
  rt::DBSERVER* vintage = ownerWin_ ? ownerWin_->SERVER() : nullptr;
  if (!vintage || vintage->EoF()) return;
  const int wine = intOf(vintage->FIELDGET(Symbol("W_ID")));
  const int year = intOf(vintage->FIELDGET(Symbol("JAHR")));
  if (!recomputeVintageStock(wine, year)) {
    FEHLERWIN(lastStockRuleError());
    oDCWLAGER2->RECEIVEBROADCASTMESSAGE(QStringLiteral("LAGER"));
    return;
  }
  if (MainWindowAccess* main = mainWindow())
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget())) host->BROADCASTMESSAGE(ownerWin_, QStringLiteral("LAGER"));
  oDCWLAGER2->RECEIVEBROADCASTMESSAGE(QStringLiteral("LAGER"));
}

void FWLAGER::VERTICALSCROLL(QWidget* control, int oldPosition, int newPosition) {
  if (!control || control->objectName() != u"SCROLLBARMENGE") return;
  const int count = intOf(MENGE());
  const int next = newPosition > oldPosition ? count + 1 : newPosition < oldPosition ? count - 1 : count;
  // A step out of 0 to 9999 changes nothing.
  if (next >= 0 && next <= kMaxStock) MENGE(Value(next));
  oDCSCROLLBARMENGE->setValue(intOf(MENGE()));
}

void FWLAGER::PB_EAN() {
  if (!hasStockRow()) {
    ACHTUNGWIN(QStringLiteral("Erfassen Sie zuerst einen Einkauf, damit Sie Lagerbestand bekommen !"));
    return;
  }
  if (LEDITMODUS() && !PB_OK()) return;
  MainWindowAccess* main = mainWindow();
  QWidget* owner = main ? main->widget() : nullptr;
  QObject* window = rt::ClassRegistry::instance().create(
      QStringLiteral("WEAN"), owner,
      {QVariant(), QVariant(), QVariant(), QVariant::fromValue(static_cast<void*>(oDCWLAGER2->SERVER())),
       QVariant::fromValue<QObject*>(wineWindow())});
  if (!window) {
    WRITEDEBUGLOG(QStringLiteral("FWLAGER:PB_EAN: die Klasse WEAN gibt es nicht"));
    return;
  }
  if (auto* highlight = dynamic_cast<rt::FocusHighlightable*>(window))
    highlight->HIGHLIGHTFOCUS(main && main->FOCUSHIGHLIGHT());
  if (auto* form = qobject_cast<ZIMODATAWINDOW*>(window)) form->SETMODAL(true);
}

qint64 FWLAGER::DISPATCH(WinEvent& event) {
  if (event.message == wm::HELP) {
    HELPREQUEST();
    return 1;
  }
  return gen::FWLAGER::DISPATCH(event);
}

void FWLAGER::HELPREQUEST() {
  if (ownerWin_) ownerWin_->HILFE(hyperLabelOf(this).HELPCONTEXT());
}

void FWLAGER::CLOSE() {
  oDCWLAGER2->USE(nullptr);
  gen::FWLAGER::CLOSE();
}
