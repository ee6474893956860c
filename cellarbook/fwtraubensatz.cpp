#include "cellarbook/fwtraubensatz.h"

#include "cellarbook/pagerules.h"
#include "cellarbook/vintagebooking.h"
#include "cellarbook/wwein.h"
#include "data/cellar/tableclass.h"
#include "data/cellar/trausatz.h"
#include "data/reference/trauben.h"
#include "data/reference/weinstil.h"
#include "framework/dlgbmp.h"
#include "framework/smartcontrols.h"
#include "runtime/core/strings.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QPrinter>
#include <QPushButton>

using rt::Symbol;
using rt::Value;

namespace {

std::unique_ptr<TRAUBEN> grapeTable() {
  auto t = std::make_unique<TRAUBEN>(QString(), Value(true), Value(true));
  t->SETORDER(QStringLiteral("T_ID"));
  return t;
}

QString refusalText() { return QStringLiteral("Ein Wert passt nicht in sein Feld der Traubensatztabelle."); }

}  // namespace

// --- The composition grid ---------------------------------------------------------------

WTRAUBENSATZ::WTRAUBENSATZ(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* rows = new TRAUSATZ();
  rows->SETORDER(QStringLiteral("W_ID"));
  grapes_ = grapeTable();
  rows->SETRELATION(grapes_.get(), Value(Symbol("T_ID")));
  // The painted rows look their grape up here: the relation stands on the
  // current row only.
  grapeNames_ = grapeTable();
  USE(rows, true);
  setEDITABLE(false);
  ZIMOBBROWSER::Column id;
  id.length = 2;
  id.caption = QStringLiteral("T_ID");
  id.field = Symbol("T_ID");
  id.open = false;
  ZIMOADDCOLUMNS(id);
  ZIMOBBROWSER::Column grape;
  grape.length = 29;
  grape.caption = QStringLiteral("Traubensorte");
  grape.name = QStringLiteral("TRAUBENSORTE");
  grape.compute = relatedField(grapeNames_.get(), QStringLiteral("T_ID"), Symbol("NAME"));
  ZIMOADDCOLUMNS(grape);
  ZIMOBBROWSER::Column share;
  share.length = 7;
  share.caption = QStringLiteral("Anteil");
  share.field = Symbol("ANTEIL");
  ZIMOADDCOLUMNS(share);
  REFRESH();
}

WTRAUBENSATZ::~WTRAUBENSATZ() {
  if (SERVER()) SERVER()->CLEARRELATION();
  if (grapes_) grapes_->CLOSE();
  if (grapeNames_) grapeNames_->CLOSE();
}

FWTRAUBENSATZ* WTRAUBENSATZ::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWTRAUBENSATZ*>(up)) return p;
  return nullptr;
}

TRAUBEN* WTRAUBENSATZ::FREMDSCHLUESSELSERVER() const {
  rt::DBSERVER* t = SERVER();
  if (!t || !grapes_ || !grapes_->USED() || t->EoF() || t->DELETED()) return nullptr;
  return grapes_->SEEK(t->FIELDGET(Symbol("T_ID")), Value(false)) ? grapes_.get() : nullptr;
}

QString WTRAUBENSATZ::GETGRAFIKFILE() const {
  TRAUBEN* grape = FREMDSCHLUESSELSERVER();
  return grape ? rt::RTrim(grape->FIELDGET(Symbol("GRAFIKFILE")).toString()) : QString();
}

QString WTRAUBENSATZ::GETTRAUBENNAME() const {
  TRAUBEN* grape = FREMDSCHLUESSELSERVER();
  return grape ? grape->FIELDGET(Symbol("NAME")).toString() : QString();
}

void WTRAUBENSATZ::DBINMUTFELDER() {
  FWTRAUBENSATZ* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t) return;
  p->TRAUBENSORTE(Value(kGrapeCodeBase + intOf(t->FIELDGET(Symbol("T_ID")))));
  p->ANTEIL(t->FIELDGET(Symbol("ANTEIL")));
}

void WTRAUBENSATZ::FILLERINMUTFELDER() {
  if (FWTRAUBENSATZ* p = page()) {
    p->TRAUBENSORTE(Value());
    p->ANTEIL(Value(0));
  }
}

int WTRAUBENSATZ::SYNONYM2HAUPTNAME() {
  FWTRAUBENSATZ* p = page();
  const std::optional<GrapeCode> code = p ? grapeCodeOf(p->TRAUBENSORTE()) : std::nullopt;
  if (!code) return 0;
  ACHTUNGWIN(synonymMessage(p->ODCTRAUBENSORTE()->currentText(), grapeName(code->grapeId).value_or(QString())));
  return code->grapeId;
}

int WTRAUBENSATZ::grapeIdOfEntry() {
  FWTRAUBENSATZ* p = page();
  const std::optional<GrapeCode> code = p ? grapeCodeOf(p->TRAUBENSORTE()) : std::nullopt;
  if (!code) return 0;
  return code->synonym ? SYNONYM2HAUPTNAME() : code->grapeId;
}

qint64 WTRAUBENSATZ::MUTFELDERINDB(QString* error) {
  FWTRAUBENSATZ* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t || t->EoF() || t->DELETED()) return 0;
  const int grape = grapeIdOfEntry();
  return writeEditValues(t, {{QStringLiteral("T_ID"), Value(grape)}, {QStringLiteral("ANTEIL"), p->ANTEIL()}},
                         refusalText(), error);
}

qint64 WTRAUBENSATZ::APPENDTRAUBENSATZ(QString* error) {
  FWTRAUBENSATZ* p = page();
  WWEIN* wine = p ? p->OWNERWIN() : nullptr;
  if (!wine || !wine->SERVER() || wine->SERVER()->EoF()) return 0;
  const FieldValues values{{QStringLiteral("W_ID"), wine->SERVER()->FIELDGET(Symbol("W_ID"))},
                           {QStringLiteral("T_ID"), Value(grapeIdOfEntry())},
                           {QStringLiteral("ANTEIL"), p->ANTEIL()}};
  TRAUSATZ second;
  return appendEditValues(second, SERVER(), values, refusalText(), error);
}

Value WTRAUBENSATZ::NOTIFY(int code, const Value& description) {
  const Value result = ZIMOBBROWSER::NOTIFY(code, description);
  if (code > rt::NOTIFY_INTENTTOMOVE && code <= rt::NOTIFY_FILECHANGE)
    if (FWTRAUBENSATZ* p = page()) p->BILDPUT(GETGRAFIKFILE());
  return result;
}

void WTRAUBENSATZ::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (!SERVER()) return;
  if (symbol == u"TRAUSATZ") {
    REREAD();
    // A grid that stood behind its last row (a wine without rows) or on a
    // row that is gone goes to the wine's first row.
    if (SERVER()->EoF() || SERVER()->DELETED()) SERVER()->GOTOP();
    viewport()->update();
  } else if (symbol == u"TRAUBEN") {
    grapes_->REFRESH();
    grapeNames_->REFRESH();
    viewport()->update();
  }
}

// --- The page -------------------------------------------------------------------------------

FWTRAUBENSATZ::FWTRAUBENSATZ(QWidget* owner) : gen::FWTRAUBENSATZ(owner) {
  ownerWin_ = qobject_cast<WWEIN*>(owner);
  addCommands<FWTRAUBENSATZ>(this, {{"PB_NEU", &FWTRAUBENSATZ::PB_NEU},
                                    {"PB_MUT", &FWTRAUBENSATZ::PB_MUT},
                                    {"PB_CANCEL", &FWTRAUBENSATZ::PB_CANCEL},
                                    {"PB_DEL", &FWTRAUBENSATZ::PB_DEL},
                                    {"PB_SHOWTRAUBEN", &FWTRAUBENSATZ::PB_SHOWTRAUBEN},
                                    {"PB_INFO", &FWTRAUBENSATZ::PB_INFO}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  setRowEditLayout({{oDCTRAUBENSORTE, oDCANTEIL},
                    {oCCPB_NEU, oCCPB_MUT, oCCPB_DEL, oCCPB_INFO},
                    {oCCPB_OK, oCCPB_CANCEL},
                    oDCWTRAUBENSATZ});
  UPDATECOMBOBOXTRAUBEN();
  setNewRow(false);
  MainWindowAccess* main = mainWindow();
  preview_ = main && main->GRAFIKVORSCHAU();
  oDCGRAFIKVORSCHAU->setMAXDIM(oDCGRAFIKVORSCHAU->SIZE());
  if (oDCWTRAUBENSATZ->SERVER()) oDCWTRAUBENSATZ->SERVER()->GOTOP();
  EDITMODUS(false);
  enterRunsOk(*this, [this] { PB_OK(); });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  // A grape chosen in the open list: its share is typed next.
  connect(oDCTRAUBENSORTE, &ZIMOSCOMBOBOX::chosenInList, this, [this] {
    if (LEDITMODUS()) oDCANTEIL->setFocus(Qt::OtherFocusReason);
  });
}

FWTRAUBENSATZ::~FWTRAUBENSATZ() = default;

int FWTRAUBENSATZ::wineId() const {
  rt::DBSERVER* wine = ownerWin_ ? ownerWin_->SERVER() : nullptr;
  return wine && !wine->EoF() ? intOf(wine->FIELDGET(Symbol("W_ID"))) : 0;
}

void FWTRAUBENSATZ::RELATION() {
  if (ownerWin_ && ownerWin_->SERVER() && oDCWTRAUBENSATZ->SERVER())
    ownerWin_->SERVER()->SETSELECTIVERELATION(oDCWTRAUBENSATZ->SERVER(), Value(Symbol("W_ID")));
}

void FWTRAUBENSATZ::UPDATECOMBOBOXTRAUBEN() {
  const Value chosen = oDCTRAUBENSORTE->VALUE();
  oDCTRAUBENSORTE->FILLUSING(grapeListItems());
  if (!chosen.isNil()) oDCTRAUBENSORTE->VALUE(chosen);
}

void FWTRAUBENSATZ::EDITMODUS(bool on) { setRowEditMode(on, oDCTRAUBENSORTE); }

void FWTRAUBENSATZ::PB_NEU() {
  // A row needs its wine: on an empty wine table it would belong to no wine
  // and vanish with the next index rebuild.
  if (!ownerWin_ || !ownerWin_->SERVER() || ownerWin_->SERVER()->EoF()) {
    ACHTUNGWIN(QStringLiteral("Erfassen Sie zuerst einen Wein !"));
    return;
  }
  oDCWTRAUBENSATZ->FILLERINMUTFELDER();
  EDITMODUS(true);
  setNewRow(true);
  editRecno_ = 0;
  // The first grape of a wine: the one its wine style names.
  const Value style = ownerWin_->WEINSTIL();
  if (oDCWTRAUBENSATZ->rowCount() != 0 || intOf(style) == 0) return;
  ::WEINSTIL styles(QString(), Value(true), Value(true));
  styles.SETORDER(QStringLiteral("WS_ID"));
  if (styles.SEEK(Value(intOf(style)), Value(false)))
    TRAUBENSORTE(Value(kGrapeCodeBase + intOf(styles.FIELDGET(Symbol("T_ID")))));
  styles.CLOSE();
}

void FWTRAUBENSATZ::PB_MUT() {
  // Without a row there is nothing to change.
  if (!gridHasRow(*oDCWTRAUBENSATZ)) return;
  editRecno_ = oDCWTRAUBENSATZ->SERVER()->RECNO();
  oDCWTRAUBENSATZ->DBINMUTFELDER();
  EDITMODUS(true);
}

bool FWTRAUBENSATZ::PB_OK() {
  if (!LEDITMODUS()) return false;
  // 1. and 2.
  if (TRAUBENSORTE().isNil()) {
    FEHLERWIN(QStringLiteral("Traubensorte muss zuerst ausgewählt werden"));
    oDCTRAUBENSORTE->setFocus();
    return false;
  }
  if (ANTEIL().toNumber() > 100) {
    FEHLERWIN(QStringLiteral("Anteil darf nicht mehr als 100% sein"));
    oDCANTEIL->setFocus();
    return false;
  }
  if (rt::FIELDSPEC* spec = fieldSpecFor(oDCANTEIL))
    if (std::optional<QString> message = spec->check(ANTEIL())) {
      if (!message->isEmpty()) FEHLERWIN(*message);
      oDCANTEIL->setFocus();
      return false;
    }
  // 3. A row that is not stored announces nothing; the edit stays open.
  const std::optional<StoredRow> stored = storeEditRow(
      *oDCWTRAUBENSATZ, newRow(), editRecno_, [this](QString* e) { return oDCWTRAUBENSATZ->APPENDTRAUBENSATZ(e); },
      [this](QString* e) { return oDCWTRAUBENSATZ->MUTFELDERINDB(e); },
      QStringLiteral("Der Traubensatz konnte nicht gespeichert werden."));
  if (!stored) return false;
  // 4. to 6.
  broadcastFrom(ownerWin_, QStringLiteral("TRAUSATZ"));
  oDCWTRAUBENSATZ->RECEIVEBROADCASTMESSAGE(QStringLiteral("TRAUSATZ"));
  oDCWTRAUBENSATZ->FILLERINMUTFELDER();
  SETWEINSTAMINDEXTRAUBENSORTE();
  EDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
  if (ownerWin_) ownerWin_->UPDATEMODIFIED();
  return true;
}

void FWTRAUBENSATZ::PB_CANCEL() {
  oDCWTRAUBENSATZ->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
}

void FWTRAUBENSATZ::PB_DEL() {
  if (LEDITMODUS() || !gridHasRow(*oDCWTRAUBENSATZ) || !oDCWTRAUBENSATZ->DELETE()) return;
  SETWEINSTAMINDEXTRAUBENSORTE();
  broadcastFrom(ownerWin_, QStringLiteral("TRAUSATZ"));
  oDCWTRAUBENSATZ->RECEIVEBROADCASTMESSAGE(QStringLiteral("TRAUSATZ"));
}

void FWTRAUBENSATZ::SETWEINSTAMINDEXTRAUBENSORTE() {
  rt::DBSERVER* wine = ownerWin_ ? ownerWin_->SERVER() : nullptr;
  if (!wine || wine->EoF()) return;
  const std::optional<QString> sortText = mainGrapeSortText(wineId());
  if (sortText && rt::RTrim(wine->FIELDGET(Symbol("I_TRAUB")).toString()) != rt::RTrim(*sortText))
    wine->ASSIGN(Symbol("I_TRAUB"), Value(*sortText));
}

void FWTRAUBENSATZ::BILDPUT(const QString& fileName) {
  MainWindowAccess* main = mainWindow();
  const QString file = main ? pictureFileIn(main->GRAFIKPFAD(), fileName) : QString();
  if (!preview_ || file.isEmpty()) {
    oDCGRAFIKVORSCHAU->hide();
    return;
  }
  oDCGRAFIKVORSCHAU->show();
  oDCGRAFIKVORSCHAU->BILDPUT(file);
}

void FWTRAUBENSATZ::PB_SHOWTRAUBEN() {
  const QString name = oDCWTRAUBENSATZ->GETGRAFIKFILE();
  if (name.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für diese Traubensorte ist kein Grafikfile vorhanden !"));
    return;
  }
  MainWindowAccess* main = mainWindow();
  const QString dir = main ? main->GRAFIKPFAD() : QString();
  const QString file = pictureFileIn(dir, name);
  if (file.isEmpty()) {
    FEHLERWIN(QStringLiteral("Das File : ") + dir + name + QStringLiteral(" existiert nicht !"));
    return;
  }
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  if (main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), std::nullopt,
             QStringLiteral("Traubensorte  : ") + oDCWTRAUBENSATZ->GETTRAUBENNAME());
}

void FWTRAUBENSATZ::ZIMOIMAGEWINDOWCONTROLCLICKED(int) { PB_SHOWTRAUBEN(); }

void FWTRAUBENSATZ::PB_INFO() {
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  if (!host) return;
  main->callMethod(QStringLiteral("WTRAUBEN"));
  QPointer<QObject> window = host->IFCHILDWINDOW(QStringLiteral("_WTRAUBEN"));
  if (!window) return;  // the opener wrote its journal line
  // Without a row (or with a grape that is gone) the window stays where it is.
  TRAUBEN* grape = oDCWTRAUBENSATZ->FREMDSCHLUESSELSERVER();
  const qint64 recno = grape ? grape->RECNO() : 0;
  WAITWHILEWORKING();
  if (auto* form = qobject_cast<ZIMODATAWINDOW*>(window.data()); form && recno != 0) form->GOTO(recno);
}

void FWTRAUBENSATZ::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  if (symbol == u"TRAUBEN") UPDATECOMBOBOXTRAUBEN();
  oDCWTRAUBENSATZ->RECEIVEBROADCASTMESSAGE(symbol);
}

void FWTRAUBENSATZ::CLOSE() {
  oDCWTRAUBENSATZ->USE(nullptr);
  gen::FWTRAUBENSATZ::CLOSE();
}
