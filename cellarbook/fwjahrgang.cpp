#include "cellarbook/fwjahrgang.h"

#include "cellarbook/fwlager.h"
#include "cellarbook/winerules.h"
#include "cellarbook/wwein.h"
#include "data/cellar/jahrgang.h"
#include "data/cellar/tableclass.h"
#include "framework/smartcontrols.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/drawing.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using rt::Symbol;
using rt::Value;

namespace {

int currentYear() { return rt::today().year(); }

QColor red() { return rt::COLOR(rt::COLORRED).qcolor(); }

ZIMOBBROWSER::Column column(int length, const QString& caption, const char* field) {
  ZIMOBBROWSER::Column c;
  c.length = length;
  c.caption = caption;
  c.field = Symbol(field);
  return c;
}

// Our text for a value refused before it reached the table.
QString refusalOf(const rt::DBSERVER& table, const FieldValues& values) {
  for (const auto& [name, value] : values)
    if (!fitsField(table, name, value))
      return QStringLiteral("Der Wert %1 passt nicht in das Feld %2.").arg(value.asString().trimmed(), name);
  return {};
}

// Tells the main window's other windows that a table changed, with the wine
// window as sender.
void broadcastFrom(QObject* sender, const QString& symbol) {
  MainWindowAccess* main = mainWindow();
  if (auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr)
    host->BROADCASTMESSAGE(sender, symbol);
}

}  // namespace

// --- The vintage grid ---------------------------------------------------------------------

WJAHRGANG::WJAHRGANG(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* vintages = new JAHRGANG();
  vintages->SETORDER(QStringLiteral("W_ID"));
  USE(vintages, true);
  // Rows change only through the page's edit row.
  setEDITABLE(false);
  ZIMOADDCOLUMNS(column(7, QStringLiteral("Jahrgang"), "JAHR"));
  ZIMOBBROWSER::Column from = column(9, QStringLiteral("Trinkreif ab"), "TREIF_VON");
  from.color = platform::BCOLORCONDITION{
      [](const platform::GridRow& row) { return row.field(QStringLiteral("TREIF_VON")).toNumber() > currentYear(); },
      red(), QColor()};
  ZIMOADDCOLUMNS(from);
  ZIMOBBROWSER::Column until = column(9, QStringLiteral("Trinkreif bis"), "TREIF_BIS");
  until.color = platform::BCOLORCONDITION{
      [](const platform::GridRow& row) { return row.field(QStringLiteral("TREIF_BIS")).toNumber() < currentYear(); },
      red(), QColor()};
  ZIMOADDCOLUMNS(until);
  ZIMOADDCOLUMNS(column(8, QStringLiteral("% Alkohol"), "ALKOHOL"));
  ZIMOADDCOLUMNS(column(15, QStringLiteral("Lagerplatz"), "LAGERPLATZ"));
  ZIMOADDCOLUMNS(column(9, QStringLiteral("Bewertung"), "STERNE"));
  ZIMOBBROWSER::Column stock;
  stock.length = 7;
  stock.caption = QStringLiteral("Bestand");
  stock.name = QStringLiteral("BESTAND");
  stock.compute = [this](const platform::GridRow& row) { return Value(GETLAGERBESTAND(row)); };
  ZIMOADDCOLUMNS(stock);
  rowConditions().push_back(
      {[this](const platform::GridRow& row) { return GETLAGERBESTAND(row) == 0; }, QColor(), FARBEHELLGRAU.qcolor()});
  REFRESH();
}

FWJAHRGANG* WJAHRGANG::page() const {
  for (QObject* up = parent(); up; up = up->parent())
    if (auto* p = qobject_cast<FWJAHRGANG*>(up)) return p;
  return nullptr;
}

qint64 WJAHRGANG::GETLAGERBESTAND(const platform::GridRow& row) const {
  return GETLAGERBESTAND(intOf(row.field(QStringLiteral("W_ID"))), intOf(row.field(QStringLiteral("JAHR"))));
}

qint64 WJAHRGANG::GETLAGERBESTAND(int wineId, int year) const {
  FWJAHRGANG* p = page();
  WWEIN* wine = p ? p->OWNERWIN() : nullptr;
  return vintageStock(wine ? wine->LAGERSERVER() : nullptr, wineId, year);
}

void WJAHRGANG::DBINMUTFELDER() {
  FWJAHRGANG* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t) return;
  p->JAHR(t->FIELDGET(Symbol("JAHR")));
  p->TRVON(t->FIELDGET(Symbol("TREIF_VON")));
  p->TRBIS(t->FIELDGET(Symbol("TREIF_BIS")));
  p->ALKOHOL(t->FIELDGET(Symbol("ALKOHOL")));
  p->LAGERPLATZ(Value(rt::RTrim(t->FIELDGET(Symbol("LAGERPLATZ")).toString())));
  p->STERNE(Value(rt::RTrim(t->FIELDGET(Symbol("STERNE")).toString())));
}

void WJAHRGANG::FILLERINMUTFELDER() {
  FWJAHRGANG* p = page();
  if (!p) return;
  p->JAHR(Value(0));
  p->TRVON(Value());
  p->TRBIS(Value());
  p->ALKOHOL(Value(0));
  p->LAGERPLATZ(Value(QString()));
  p->STERNE(Value(QString()));
}

namespace {
FieldValues editRow(FWJAHRGANG& p) {
  return {{QStringLiteral("JAHR"), p.JAHR()},          {QStringLiteral("TREIF_VON"), p.TRVON()},
          {QStringLiteral("TREIF_BIS"), p.TRBIS()},    {QStringLiteral("ALKOHOL"), p.ALKOHOL()},
          {QStringLiteral("LAGERPLATZ"), p.LAGERPLATZ()}, {QStringLiteral("STERNE"), p.STERNE()}};
}
}  // namespace

qint64 WJAHRGANG::MUTFELDERINDB() { return MUTFELDERINDB(nullptr); }

qint64 WJAHRGANG::MUTFELDERINDB(QString* error) {
  FWJAHRGANG* p = page();
  rt::DBSERVER* t = SERVER();
  if (!p || !t || t->EoF() || t->DELETED()) return 0;
  const FieldValues values = editRow(*p);
  for (const auto& [name, value] : values)
    if (t->ASSIGN(Symbol(name), value).isNil()) {
      // The row stays as it was.
      if (error) *error = t->statusText();
      t->ROLLBACK();
      return 0;
    }
  return t->RECNO();
}

qint64 WJAHRGANG::APPENDJAHRGANG(QString* error) {
  FWJAHRGANG* p = page();
  WWEIN* wine = p ? p->OWNERWIN() : nullptr;
  if (!p || !wine || !wine->SERVER()) return 0;
  FieldValues values = editRow(*p);
  values.insert(values.begin(), {QStringLiteral("W_ID"), wine->SERVER()->FIELDGET(Symbol("W_ID"))});
  JAHRGANG second;
  QString refusal;
  const qint64 recno = appendThroughSecondObject(
      second,
      [&](rt::DBSERVER& t) {
        refusal = refusalOf(t, values);
        return refusal.isEmpty() && appendRecordWith(t, values);
      },
      error);
  if (recno == 0) {
    if (error && !refusal.isEmpty()) *error = refusal;
    return 0;
  }
  if (SERVER()) SERVER()->REFRESH();
  return recno;
}

void WJAHRGANG::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString symbol = rt::symbolName(tableSymbol);
  rt::DBSERVER* t = SERVER();
  if (!t || (symbol != u"JAHRGANG" && symbol != u"LAGER")) return;
  const qint64 before = t->RECNO();
  const bool wasAtEnd = t->EoF();
  rereading_ = true;
  REREAD();
  rereading_ = false;
  if (t->RECNO() != before || t->EoF() != wasAtEnd || t->DELETED())
    if (FWJAHRGANG* p = page()) p->NOTIFY(rt::NOTIFY_RECORDCHANGE, Value());
  viewport()->update();
}

Value WJAHRGANG::NOTIFY(int code, const Value& description) {
  const Value result = ZIMOBBROWSER::NOTIFY(code, description);
  if (code >= rt::NOTIFY_RECORDCHANGE && code <= rt::NOTIFY_FILECHANGE && !rereading_)
    if (FWJAHRGANG* p = page()) p->NOTIFY(code, description);
  return result;
}

// --- The page -------------------------------------------------------------------------------

FWJAHRGANG::FWJAHRGANG(QWidget* owner) : gen::FWJAHRGANG(owner) {
  // 1.
  ownerWin_ = qobject_cast<WWEIN*>(owner);
  addCommands<FWJAHRGANG>(this, {{"PB_NEU", &FWJAHRGANG::PB_NEU},
                                 {"PB_MUT", &FWJAHRGANG::PB_MUT},
                                 {"PB_CANCEL", &FWJAHRGANG::PB_CANCEL},
                                 {"PB_DEL", &FWJAHRGANG::PB_DEL},
                                 {"PB_ZUSATZ", &FWJAHRGANG::PB_ZUSATZ}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  addCommand(QStringLiteral("PB_VORSCHLAG"), [this] { PB_VORSCHLAG(); });
  addCommand(QStringLiteral("DELETE"), [this] { DELETE(); });
  // 2.
  setRowEditLayout({{oDCJAHR, oDCTRVON, oDCTRBIS, oDCALKOHOL, oDCLAGERPLATZ, oDCSTERNE},
                    {oCCPB_NEU, oCCPB_MUT, oCCPB_DEL},
                    {oCCPB_OK, oCCPB_CANCEL, oCCPB_VORSCHLAG},
                    oDCWJAHRGANG});
  setNewRow(false);
  EDITMODUS(false, false);
  // 3.
  enterRunsOk(*this, [this] { PB_OK(); });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  // 4. The year lists, fixed for the page's life.
  const int y = currentYear();
  oDCJAHR->DEFAULTYEAR(unsigned(y - 1));
  oDCJAHR->YEARRANGE({y - 99, y});
  oDCTRVON->DEFAULTYEAR(unsigned(y));
  oDCTRVON->YEARRANGE({y - 79, y + 20});
  oDCTRBIS->DEFAULTYEAR(unsigned(y + 2));
  oDCTRBIS->YEARRANGE({y - 49, y + 50});
  // 5. and 6.
  ADDFOLDERS();
  if (auto* purchases = nested(2)) {
    if (auto* p = dynamic_cast<CELLARPAGE*>(purchases)) p->RELATION();
    if (auto* p = dynamic_cast<PURCHASESPAGE*>(purchases)) {
      p->UPDATECOMOBOXFLASCHE();
      p->UPDATECOMOBOXVERKAEUFER();
    }
  }
  if (auto* consumption = nested(3)) {
    if (auto* p = dynamic_cast<CELLARPAGE*>(consumption)) p->RELATION();
    if (auto* p = dynamic_cast<CONSUMPTIONPAGE*>(consumption)) p->UPDATECOMOBOXFLASCHE();
  }
  if (auto* p = dynamic_cast<CELLARPAGE*>(nested(1))) p->RELATION();
}

FWJAHRGANG::~FWJAHRGANG() = default;

void FWJAHRGANG::ADDFOLDERS() {
  ADDTABPAGES(oDCTABCONTROL1, {{QStringLiteral("FWLAGER"), QStringLiteral("Lager"), 0, QStringLiteral("Lagerbestand")},
                               {QStringLiteral("FWKAEUFE"), QStringLiteral("Käufe"), 0, QStringLiteral("Ihre Einkäufe")},
                               {QStringLiteral("FWVERBRAUCH"), QStringLiteral("Verbrauch"), 0,
                                QStringLiteral("Ihre getrunkenen Weine")}});
}

QWidget* FWJAHRGANG::nested(int position) const {
  if (ended_) return nullptr;
  const QList<QWidget*> pages = ATABPAGES();
  return position >= 1 && position <= pages.size() ? pages[position - 1] : nullptr;
}

rt::DBSERVER* FWJAHRGANG::SERVER() const { return oDCWJAHRGANG ? oDCWJAHRGANG->SERVER() : nullptr; }
FWLAGER* FWJAHRGANG::OFWLAGER() const { return qobject_cast<FWLAGER*>(nested(1)); }
QWidget* FWJAHRGANG::OFWKAEUFE() const { return nested(2); }
QWidget* FWJAHRGANG::OSFWVERBRAUCH() const { return nested(3); }

bool FWJAHRGANG::hasVintage() const { return SERVER() && !SERVER()->EoF() && !SERVER()->DELETED(); }

void FWJAHRGANG::RELATION() {
  if (ownerWin_ && ownerWin_->SERVER() && SERVER())
    ownerWin_->SERVER()->SETSELECTIVERELATION(SERVER(), Value(Symbol("W_ID")));
}

bool FWJAHRGANG::SETSELECTIVERELATION(rt::DBSERVER* child, const Value& key) {
  return oDCWJAHRGANG && oDCWJAHRGANG->SETSELECTIVERELATION(child, key);
}

void FWJAHRGANG::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (ended_) return;
  if (oDCWJAHRGANG) oDCWJAHRGANG->RECEIVEBROADCASTMESSAGE(tableSymbol);
  for (int position : {2, 3, 1})
    if (auto* p = qobject_cast<ZIMODATAWINDOW*>(nested(position))) p->RECEIVEBROADCASTMESSAGE(tableSymbol);
}

Value FWJAHRGANG::NOTIFY(int code, const Value&) {
  if (code >= rt::NOTIFY_RECORDCHANGE && code <= rt::NOTIFY_FILECHANGE) TABEDITMODUSCANCEL();
  return Value(true);
}

void FWJAHRGANG::TABEDITMODUSCANCEL() {
  if (ended_ || !oDCTABCONTROL1) return;
  if (auto* p = dynamic_cast<CELLARPAGE*>(oDCTABCONTROL1->currentWidget()); p && p->LEDITMODUS()) p->CANCELEDIT();
}

bool FWJAHRGANG::TABSELECTIONCHANGING(QWidget* tabControl, int leaving) {
  const bool go = gen::FWJAHRGANG::TABSELECTIONCHANGING(tabControl, leaving);
  if (tabControl == oDCTABCONTROL1)
    if (auto* p = dynamic_cast<CELLARPAGE*>(oDCTABCONTROL1->widget(leaving)); p && p->LEDITMODUS()) p->CANCELEDIT();
  return go;
}

void FWJAHRGANG::EDITFOCUSCHANGE(QWidget* control, bool gained) {
  gen::FWJAHRGANG::EDITFOCUSCHANGE(control, gained);
  if (control == oDCJAHR && !gained) PB_VORSCHLAG(QStringLiteral("FC"));
}

void FWJAHRGANG::EDITMODUS(bool on, bool isNew) {
  if (on) {
    TABEDITMODUSCANCEL();
    oDCJAHR->setEnabled(isNew);
    setRowEditMode(true, isNew ? static_cast<QWidget*>(oDCJAHR) : oDCTRVON);
  } else {
    oDCJAHR->setEnabled(false);
    setRowEditMode(false);
  }
}

void FWJAHRGANG::PB_NEU() {
  // A vintage needs its wine: on an empty wine table it would belong to no
  // wine and vanish with the next index rebuild.
  if (!ownerWin_ || !ownerWin_->SERVER() || ownerWin_->SERVER()->EoF()) {
    ACHTUNGWIN(QStringLiteral("Erfassen Sie zuerst einen Wein !"));
    return;
  }
  oDCWJAHRGANG->FILLERINMUTFELDER();
  EDITMODUS(true, true);
  setNewRow(true);
}

void FWJAHRGANG::PB_MUT() {
  if (!hasVintage()) return;
  editRecno_ = SERVER()->RECNO();
  oDCWJAHRGANG->DBINMUTFELDER();
  EDITMODUS(true, false);
}

void FWJAHRGANG::PB_CANCEL() {
  oDCWJAHRGANG->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
}

bool FWJAHRGANG::VALIDATEJAHRGANG(bool isNew) {
  const int wine = ownerWin_ && ownerWin_->SERVER() ? intOf(ownerWin_->SERVER()->FIELDGET(Symbol("W_ID"))) : 0;
  const QStringList errors =
      vintageErrors(isNew, wine, intOf(JAHR()), intOf(TRVON()), intOf(TRBIS()));
  for (const QString& e : errors) FEHLERWIN(e);
  return errors.isEmpty();
}

bool FWJAHRGANG::PB_OK() {
  if (!LEDITMODUS()) return false;
  const bool isNew = newRow();
  if (!VALIDATEJAHRGANG(isNew)) {
    oDCTRVON->setFocus();
    return false;
  }
  // A typed alcohol its field cannot take (no number, too many decimals) is
  // refused with its field's message before anything is stored.
  if (rt::FIELDSPEC* spec = fieldSpecFor(oDCALKOHOL))
    if (const std::optional<QString> message = spec->check(FIELDGET(oDCALKOHOL->objectName()))) {
      if (!message->isEmpty()) FEHLERWIN(*message);
      oDCALKOHOL->setFocus();
      return false;
    }
  QString error;
  qint64 recno = 0;
  if (isNew) {
    recno = oDCWJAHRGANG->APPENDJAHRGANG(&error);
    if (recno != 0) SELECTTAB(QStringLiteral("FWKAEUFE"));
  } else {
    // The row on which the edit began, whatever moved the table since.
    if (SERVER() && editRecno_ != 0 && SERVER()->RECNO() != editRecno_) SERVER()->GOTO(editRecno_);
    recno = oDCWJAHRGANG->MUTFELDERINDB(&error);
    if (recno != 0 && !oDCWJAHRGANG->COMMIT()) {
      error = SERVER()->statusText();
      SERVER()->ROLLBACK();
      recno = 0;
    }
  }
  if (recno == 0) {
    // Nothing was stored: the edit stays open with its values.
    FEHLERWIN(error.isEmpty() ? QStringLiteral("Der Jahrgang konnte nicht gespeichert werden.") : error);
    return false;
  }
  broadcastFrom(ownerWin_, QStringLiteral("JAHRGANG"));
  oDCWJAHRGANG->RECEIVEBROADCASTMESSAGE(QStringLiteral("JAHRGANG"));
  oDCWJAHRGANG->FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  if (ownerWin_) ownerWin_->UPDATEMODIFIED();
  oDCWJAHRGANG->GOTO(recno);
  return true;
}

void FWJAHRGANG::PB_VORSCHLAG(const QString& mode) {
  const QString yearText = oDCJAHR->TEXTVALUE().trimmed();
  if (yearText.isEmpty() || yearText == u"0") return;
  // The wine's type and region as its record holds them.
  rt::DBSERVER* wine = ownerWin_ ? ownerWin_->SERVER() : nullptr;
  const int wineType = wine ? intOf(wine->FIELDGET(Symbol("WT_ID"))) : 0;
  const int region = wine ? intOf(wine->FIELDGET(Symbol("G_ID"))) : 0;
  if (const std::optional<DrinkingWindow> proposal = proposeDrinkingWindow(oDCJAHR->VALUE(), wineType, region)) {
    TRVON(proposal->from);
    TRBIS(proposal->until);
    STERNE(Value(proposal->rating));
    return;
  }
  if (mode != u"FC") ACHTUNGWIN(noProposalText(oDCJAHR->TEXTVALUE()));
  oDCTRVON->setFocus();
}

void FWJAHRGANG::announceDelete() {
  for (const char* symbol : {"JAHRGANG", "KAUF", "KONSUMAT", "LAGER", "DEGU", "EAN"})
    broadcastFrom(ownerWin_, QString::fromLatin1(symbol));
  // The broadcasts leave out the wine window: its stock total, its light and
  // the tastings page hear of the deleted bottles and tastings here.
  if (ownerWin_) {
    ownerWin_->RECEIVEBROADCASTMESSAGE(QStringLiteral("LAGER"));
    ownerWin_->RECEIVEBROADCASTMESSAGE(QStringLiteral("DEGU"));
  }
}

void FWJAHRGANG::PB_DEL() {
  if (!FRAGEJNBOX(ownerWin_ ? static_cast<QObject*>(ownerWin_) : this, QStringLiteral("Jahrgang Löschen"),
                  QStringLiteral("Wollen Sie den Jahrgang mit allen Käufen, Lager und Verbräuchen löschen ?")))
    return;
  if (!hasVintage() || !oDCWJAHRGANG->DELETE()) return;
  announceDelete();
  oDCWJAHRGANG->RECEIVEBROADCASTMESSAGE(QStringLiteral("JAHRGANG"));
}

bool FWJAHRGANG::DELETE() {
  const QString text = QStringLiteral("Wollen Sie den Jahrgang inkl. aller") + u'\n' +
                       QStringLiteral("Lagerbestände, Einkäufe, Verbräuche") + u'\n' +
                       QStringLiteral("und Degustationsjournale wirklich löschen ?");
  if (!FRAGEJNBOX(this, QStringLiteral("Jahrgang Löschen"), text)) return false;
  if (!hasVintage() || !oDCWJAHRGANG->DELETE()) return false;
  announceDelete();
  return true;
}

void FWJAHRGANG::PB_ZUSATZ() {
  if (LEDITMODUS() && !PB_OK()) return;
  if (!hasVintage()) return;
  MainWindowAccess* main = mainWindow();
  QWidget* owner = main ? main->widget() : nullptr;
  QObject* window = rt::ClassRegistry::instance().create(
      QStringLiteral("WJAHRZU"), owner,
      {QVariant(), QVariant::fromValue(static_cast<void*>(SERVER())), QVariant(),
       QVariant::fromValue<QObject*>(ownerWin_)});
  if (!window) {
    WRITEDEBUGLOG(QStringLiteral("FWJAHRGANG:PB_ZUSATZ: die Klasse WJAHRZU gibt es nicht"));
    return;
  }
  if (auto* highlight = dynamic_cast<rt::FocusHighlightable*>(window))
    highlight->HIGHLIGHTFOCUS(main && main->FOCUSHIGHLIGHT());
  if (auto* form = qobject_cast<ZIMODATAWINDOW*>(window)) form->SETMODAL(true);
}

void FWJAHRGANG::CLOSE() {
  // The nested pages end first (their grids follow this grid's table),
  // then the vintage table closes with the grid's release of it.
  const QList<QWidget*> pages = ATABPAGES();
  ended_ = true;
  for (QWidget* p : pages)
    if (auto* form = qobject_cast<ZIMODATAWINDOW*>(p)) {
      form->USE(nullptr);
      form->ENDWINDOW();
    }
  if (oDCWJAHRGANG) oDCWJAHRGANG->USE(nullptr);
  gen::FWJAHRGANG::CLOSE();
  COLLECTING();
}
