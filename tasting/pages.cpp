#include "tasting/pages.h"

#include "data/cellar/tableclass.h"
#include "data/reference/beschrei.h"
#include "data/reference/farbe.h"
#include "data/reference/speisen.h"
#include "framework/helpdisplay.h"
#include "framework/smartcontrols.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"
#include "tasting/deguactivebmp.h"
#include "tasting/linktables.h"
#include "tasting/wdegu.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

using rt::Symbol;
using rt::Value;

std::unique_ptr<TableClass> newTastingTable(const QString& symbol, bool readOnly) {
  const QString s = rt::symbolName(symbol);
  const Value shared(true), ro(readOnly);
  if (s == u"BESCHREI") return std::make_unique<BESCHREI>(QString(), shared, ro);
  if (s == u"FARBE") return std::make_unique<FARBE>(QString(), shared, ro);
  if (s == u"SPEISEN") return std::make_unique<SPEISEN>(QString(), shared, ro);
  if (s == u"BOUQUET") return std::make_unique<BOUQUET>(QString(), shared, ro);
  if (s == u"GESCHMA") return std::make_unique<GESCHMA>(QString(), shared, ro);
  if (s == u"ABGANG") return std::make_unique<ABGANG>(QString(), shared, ro);
  if (s == u"AUSSEHEN") return std::make_unique<AUSSEHEN>(QString(), shared, ro);
  if (s == u"PASSEND") return std::make_unique<PASSEND>(QString(), shared, ro);
  return nullptr;
}

namespace {

bool noChoice(const Value& v) { return v.isNil() || v.isEmpty() || (v.isNumber() && v.toNumber() == 0); }

void broadcastFrom(QWidget* sender, const QString& symbol) {
  if (MainWindowAccess* main = mainWindow())
    if (auto* host = dynamic_cast<rt::ChildWindowHost*>(main->widget())) host->BROADCASTMESSAGE(sender, symbol);
}

}  // namespace

// --- The grid --------------------------------------------------------------------------------

WDEGUDETAIL::WDEGUDETAIL(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  // Rows change only through the page's buttons and the pictures.
  setEDITABLE(false);
}

WDEGUDETAIL::~WDEGUDETAIL() {
  if (lookup_) lookup_->CLOSE();
  lookup_.reset();
}

FWDEGUDETAIL* WDEGUDETAIL::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWDEGUDETAIL*>(up)) return p;
  return nullptr;
}

QString WDEGUDETAIL::linkSymbol() const { return SERVER() ? tableSymbolOf(*SERVER()) : QString(); }

void WDEGUDETAIL::LINKBROWSERFELDER() {
  FWDEGUDETAIL* p = page();
  if (!p) return;
  lookup_ = newTastingTable(p->SYMFREMDSCHLUESSEL(), true);
  if (lookup_) lookup_->SETORDER(lookup_->FIELDNAME(1));
  ZIMOBBROWSER::Column name;
  name.length = 35;
  name.caption = QStringLiteral("Beschreibung");
  name.name = QStringLiteral("BEZEICHNUN");
  name.compute = [this](const platform::GridRow& row) { return Value(descriptorOf(row)); };
  ZIMOADDCOLUMNS(name);
  REFRESH();
}

QString WDEGUDETAIL::descriptorOf(const platform::GridRow& row) const {
  if (!lookup_ || !lookup_->USED()) return {};
  if (!lookup_->SEEK(row.field(QStringLiteral("ID")), Value(false))) return {};
  return rt::RTrim(lookup_->FIELDGET(Symbol("BEZEICHNUN")).asString());
}

void WDEGUDETAIL::DBINMUTFELDER() {
  FWDEGUDETAIL* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p) return;
  p->BEZ(t && !t->EoF() ? t->FIELDGET(Symbol("ID")) : Value());
}

void WDEGUDETAIL::FILLERINMUTFELDER() {
  if (FWDEGUDETAIL* p = page()) p->BEZ(Value());
}

qint64 WDEGUDETAIL::MUTFELDERINDB() {
  FWDEGUDETAIL* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t || t->EoF() || t->DELETED()) return 0;
  if (t->ASSIGN(Symbol("ID"), p->BEZ()).isNil()) {
    t->ROLLBACK();
    return 0;
  }
  return t->RECNO();
}

bool WDEGUDETAIL::appendLink(int tasting, int id, QString* error) {
  std::unique_ptr<TableClass> second = newTastingTable(linkSymbol(), false);
  if (!second) {
    if (error) *error = QStringLiteral("Die Tabelle %1 gibt es nicht.").arg(linkSymbol());
    return false;
  }
  const qint64 written = appendThroughSecondObject(
      *second,
      [&](rt::DBSERVER& t) { return appendRecordWith(t, {{"D_ID", Value(tasting)}, {"ID", Value(id)}}); }, error);
  if (written == 0) return false;
  WRITELOG(linkSymbol());
  return true;
}

void WDEGUDETAIL::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  rt::DBSERVER* t = SERVER();
  if (!t || rt::symbolName(tableSymbol) != rt::symbolName(linkSymbol())) return;
  // A list that was empty stands on its first row once it has one.
  if (t->EoF()) t->GOTOP();
  else t->REFRESH();
  REFRESH();
}

// --- The descriptor page ---------------------------------------------------------------------

FWDEGUDETAIL::FWDEGUDETAIL(QWidget* owner, Kind kind) : gen::FWDEGUDETAIL(owner), kind_(std::move(kind)) {
  ownerWin_ = qobject_cast<WDEGU*>(owner);
  addCommands<FWDEGUDETAIL>(this, {{"PB_NEU", &FWDEGUDETAIL::PB_NEU},
                                   {"PB_MUT", &FWDEGUDETAIL::PB_MUT},
                                   {"PB_CANCEL", &FWDEGUDETAIL::PB_CANCEL},
                                   {"PB_DEL", &FWDEGUDETAIL::PB_DEL}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  setRowEditLayout({{oDCBEZ}, {oCCPB_NEU, oCCPB_MUT, oCCPB_DEL}, {oCCPB_OK, oCCPB_CANCEL}, oDCWDEGUDETAIL});
  UPDATECOMBOBOX();
  EDITMODUS(false);
  // Enter gives the page the focus and is "Ok" (PB_OK does nothing while
  // browsing).
  enterRunsOk(*this, [this] { PB_OK(); });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  if (kind_.pointField.isEmpty()) {
    oDCPUNKTE->hide();
    oDCTHEFIXEDTEXT1->hide();
    // Unnamed, so that it is bound to nothing should a table be attached.
    oDCPUNKTE->setObjectName(QString());
  } else {
    oDCPUNKTE->setObjectName(kind_.pointField);
    setHyperLabel(oDCPUNKTE, rt::HYPERLABEL(Symbol(kind_.pointField)));
    oDCPUNKTE->setToolTip(QString());
  }
  oDCTITEL->setText(kind_.title);
}

QWidget* FWDEGUDETAIL::pointControl() const { return kind_.pointField.isEmpty() ? nullptr : oDCPUNKTE; }

PageMode FWDEGUDETAIL::mode() const {
  if (!LEDITMODUS()) return PageMode::Browse;
  return LNEUMODUS() ? PageMode::New : PageMode::Change;
}

std::optional<int> FWDEGUDETAIL::tasting() const { return ownerWin_ ? ownerWin_->currentTasting() : std::nullopt; }

void FWDEGUDETAIL::LINKSUBWINDOW(TableClass* linkTable) {
  if (!linkTable) return;
  linkTable->SETORDER(QStringLiteral("D_ID"));
  oDCWDEGUDETAIL->USE(linkTable, true);
  oDCWDEGUDETAIL->setAUTOCLOSE(true);
  oDCWDEGUDETAIL->LINKBROWSERFELDER();
}

void FWDEGUDETAIL::RELATION() {
  rt::DBSERVER* tastings = ownerWin_ ? ownerWin_->SERVER() : nullptr;
  if (tastings && oDCWDEGUDETAIL->SERVER())
    tastings->SETSELECTIVERELATION(oDCWDEGUDETAIL->SERVER(), Value(Symbol("D_ID")));
}

void FWDEGUDETAIL::UPDATECOMBOBOX() {
  std::unique_ptr<TableClass> lookup = newTastingTable(kind_.lookup, true);
  if (!lookup) return;
  const QString idField = lookup->FIELDNAME(1);
  ZIMODATAWINDOW::UPDATECOMBOBOX(std::move(lookup), idField, oDCBEZ, Symbol("BEZEICHNUN"), Symbol(idField));
}

void FWDEGUDETAIL::EDITMODUS(bool edit) { setRowEditMode(edit, oDCBEZ); }

void FWDEGUDETAIL::PB_NEU() {
  if (LEDITMODUS()) return;
  oDCWDEGUDETAIL->FILLERINMUTFELDER();
  EDITMODUS(true);
  setNewRow(true);
}

void FWDEGUDETAIL::PB_MUT() {
  if (LEDITMODUS()) return;
  oDCWDEGUDETAIL->DBINMUTFELDER();
  EDITMODUS(true);
  setNewRow(false);
}

void FWDEGUDETAIL::PB_CANCEL() {
  oDCWDEGUDETAIL->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
}

bool FWDEGUDETAIL::PB_OK() {
  if (!LEDITMODUS()) return false;
  const Value choice = BEZ();
  if (noChoice(choice)) {
    FEHLERWIN(QStringLiteral("Das Kurzzeichen ist obligatorisch"));
    oDCBEZ->setFocus();
    return false;
  }
  if (LNEUMODUS()) {
    const std::optional<int> current = tasting();
    if (!current) {
      ACHTUNGWIN(QStringLiteral("Es wird keine Degustation angezeigt. Eröffnen Sie zuerst eine Degustation !"));
      return false;
    }
    QString error;
    if (!oDCWDEGUDETAIL->appendLink(*current, intOf(choice), &error)) {
      FEHLERWIN(QStringLiteral("Die Beschreibung konnte nicht gespeichert werden.") +
                (error.isEmpty() ? QString() : u'\n' + error));
      return false;
    }
  } else if (rt::DBSERVER* links = oDCWDEGUDETAIL->SERVER(); links && !links->EoF()) {
    const qint64 recno = oDCWDEGUDETAIL->MUTFELDERINDB();
    if (recno == 0 || !oDCWDEGUDETAIL->COMMIT()) {
      const QString error = links->statusText();
      links->ROLLBACK();
      FEHLERWIN(QStringLiteral("Die Beschreibung konnte nicht gespeichert werden.") +
                (error.isEmpty() ? QString() : u'\n' + error));
      return false;
    }
    if (ownerWin_) ownerWin_->UPDATEMODIFIED();
    oDCWDEGUDETAIL->GOTO(recno);
  }
  broadcastLink();
  oDCWDEGUDETAIL->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  return true;
}

void FWDEGUDETAIL::PB_DEL() {
  if (LEDITMODUS()) return;
  rt::DBSERVER* links = oDCWDEGUDETAIL->SERVER();
  if (!links || links->EoF()) return;
  if (!oDCWDEGUDETAIL->DELETE()) return;
  broadcastLink();
}

void FWDEGUDETAIL::broadcastLink() {
  const QString symbol = oDCWDEGUDETAIL->linkSymbol();
  broadcastFrom(ownerWin_, symbol);
  oDCWDEGUDETAIL->RECEIVEBROADCASTMESSAGE(symbol);
}

bool FWDEGUDETAIL::APPENDFROMBMP(int id, const QString& name) {
  const std::optional<int> current = tasting();
  if (!current) return false;
  std::optional<int> descriptor;
  if (std::unique_ptr<TableClass> lookup = newTastingTable(kind_.lookup, true)) {
    descriptor = resolveDescriptor(*lookup, id, name);
    lookup->CLOSE();
  }
  if (!descriptor) return false;
  QString error;
  if (!oDCWDEGUDETAIL->appendLink(*current, *descriptor, &error)) {
    FEHLERWIN(QStringLiteral("Die Beschreibung konnte nicht gespeichert werden.") +
              (error.isEmpty() ? QString() : u'\n' + error));
    return false;
  }
  const QString symbol = oDCWDEGUDETAIL->linkSymbol();
  broadcastFrom(ownerWin_, symbol);
  if (ownerWin_) ownerWin_->RECEIVEBROADCASTMESSAGE(symbol);
  return true;
}

void FWDEGUDETAIL::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (rt::symbolName(tableSymbol) == u"BESCHREI") UPDATECOMBOBOX();
  oDCWDEGUDETAIL->RECEIVEBROADCASTMESSAGE(tableSymbol);
}

void FWDEGUDETAIL::HELPREQUEST() {
  if (const HELPDISPLAY* help = ownerWin_ ? ownerWin_->helpDisplay() : nullptr) help->SHOW(kind_.keyword);
}

void FWDEGUDETAIL::CLOSE() {
  // The grid closes its link table with itself; the tasting table is the
  // window's.
  USE(nullptr);
  gen::FWDEGUDETAIL::CLOSE();
}

FWAUSSEHEN::FWAUSSEHEN(QWidget* owner)
    : FWDEGUDETAIL(owner, {QStringLiteral("FWAUSSEHEN"), QStringLiteral("FARBE"), QStringLiteral("FARB_PUNKT"),
                           QStringLiteral("Beschreibung des Aussehens und der Farbe"), QStringLiteral("Aussehen")}) {}

FWBOUQUET::FWBOUQUET(QWidget* owner)
    : FWDEGUDETAIL(owner, {QStringLiteral("FWBOUQUET"), QStringLiteral("BESCHREI"), QStringLiteral("BOUQ_PUNKT"),
                           QStringLiteral("Bouquet"), QStringLiteral("Bouquet")}) {}

FWGESCHMACK::FWGESCHMACK(QWidget* owner)
    : FWDEGUDETAIL(owner, {QStringLiteral("FWGESCHMACK"), QStringLiteral("BESCHREI"), QStringLiteral("GESC_PUNKT"),
                           QStringLiteral("Geschmack"), QStringLiteral("Geschmack")}) {}

FWABGANG::FWABGANG(QWidget* owner)
    : FWDEGUDETAIL(owner, {QStringLiteral("FWABGANG"), QStringLiteral("BESCHREI"), QStringLiteral("ABGA_PUNKT"),
                           QStringLiteral("Beschreibung des Abganges"), QStringLiteral("Abgang")}) {}

FWPASSEND::FWPASSEND(QWidget* owner)
    : FWDEGUDETAIL(owner, {QStringLiteral("FWPASSEND"), QStringLiteral("SPEISEN"), QString(),
                           QStringLiteral("Zu welchem Essen der Wein passen würde"), QStringLiteral("Passende Speisen")}) {}

// --- The notes page ---------------------------------------------------------------------------

FWBESCHREIBUNG::FWBESCHREIBUNG(QWidget* owner) : gen::FWBESCHREIBUNG(owner) {
  ownerWin_ = qobject_cast<WDEGU*>(owner);
  oDCPUNKTE->setObjectName(QStringLiteral("ALLG_PUNKT"));
  setHyperLabel(oDCPUNKTE, rt::HYPERLABEL(Symbol("ALLG_PUNKT")));
  oDCPUNKTE->setToolTip(QString());
}

bool FWBESCHREIBUNG::CHECKMUTATION() const {
  return anyChanged(*this, {QStringLiteral("BESCHREIBU"), QStringLiteral("ALLG_PUNKT")});
}

void FWBESCHREIBUNG::HELPREQUEST() {
  if (const HELPDISPLAY* help = ownerWin_ ? ownerWin_->helpDisplay() : nullptr)
    help->SHOW(hyperLabelOf(this).HELPCONTEXT());
}

void FWBESCHREIBUNG::showEvent(QShowEvent* event) {
  gen::FWBESCHREIBUNG::showEvent(event);
  if (event->spontaneous() || !ownerWin_ || !ownerWin_->BMPAKTIV()) return;
  if (DEGUACTIVEBMP* picture = ownerWin_->ACTBMP()) picture->ENDDIALOG(0);
  ownerWin_->ACTBMP(nullptr);
}

void registerTastingPages() {
  auto page = [](const char* symbol, auto make) {
    rt::registerClass(QString::fromLatin1(symbol), rt::OwnerOnlyFactory([make](QWidget* owner) -> QObject* { return make(owner); }));
  };
  page("FWAUSSEHEN", [](QWidget* o) { return new FWAUSSEHEN(o); });
  page("FWBOUQUET", [](QWidget* o) { return new FWBOUQUET(o); });
  page("FWGESCHMACK", [](QWidget* o) { return new FWGESCHMACK(o); });
  page("FWABGANG", [](QWidget* o) { return new FWABGANG(o); });
  page("FWPASSEND", [](QWidget* o) { return new FWPASSEND(o); });
  page("FWBESCHREIBUNG", [](QWidget* o) { return new FWBESCHREIBUNG(o); });
}
