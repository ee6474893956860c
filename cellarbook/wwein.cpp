#include "cellarbook/wwein.h"

#include "cellarbook/fwjahrgang.h"
#include "cellarbook/fwlager.h"
#include "cellarbook/pages.h"
#include "cellarbook/wjahrzu.h"
#include "data/cellar/lager.h"
#include "data/cellar/tableclass.h"
#include "data/reference/auszeich.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/weinstil.h"
#include "data/reference/weintyp.h"
#include "framework/bitmapbutton.h"
#include "framework/busywindow.h"
#include "framework/dlgbmp.h"
#include "framework/guiindex.h"
#include "framework/picturecontrols.h"
#include "framework/regioncombobox.h"
#include "framework/resources.h"
#include "framework/smartcontrols.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/nxreg.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTabBar>
#include <QTabWidget>

using rt::Symbol;
using rt::Value;

namespace {

// The orders of the toolbar's order box (item number = position).
const std::vector<ZIMODATAWINDOW::OrderEntry>& wineOrders() {
  static const std::vector<ZIMODATAWINDOW::OrderEntry> orders{
      {QStringLiteral("Eröffnungsreihenf."), QStringLiteral("W_ID"), QStringLiteral("9")},
      {QStringLiteral("Name"), QStringLiteral("NAME"), QStringLiteral("X")},
      {QStringLiteral("Land+Gebiet"), QStringLiteral("I_LAND"), QStringLiteral("X")},
      {QStringLiteral("Wein-Typ"), QStringLiteral("I_TYP"), QStringLiteral("X")},
      {QStringLiteral("Hersteller"), QStringLiteral("I_HERST"), QStringLiteral("X")},
      {QStringLiteral("Traubensorte"), QStringLiteral("I_TRAUB"), QStringLiteral("X")},
      {QStringLiteral("Weinstil"), QStringLiteral("I_STIL"), QStringLiteral("X")}};
  return orders;
}

QString sortMemoryKey() {
  return (mainWindow() ? mainWindow()->REGKEY() : REGKEYROOT) + PRODUKTNAME;
}

bool emptyId(const Value& v) { return v.isNil() || (v.isNumber() && v.toNumber() == 0); }
int idOf(const Value& v) { return v.isNumber() ? int(v.toNumber()) : int(rt::Val(v.asString().trimmed())); }

template <class Table>
std::unique_ptr<rt::DBSERVER> readOnly() {
  return std::make_unique<Table>(QString(), Value(true), Value(true));
}

}  // namespace

WWEIN::WWEIN(QWidget* owner, rt::DBSERVER* table) : gen::WWEIN(owner) {
  addCommand(QStringLiteral("APPEND"), [this] { APPEND(); });
  addCommand(QStringLiteral("DELETE"), [this] { DELETE(); });
  addCommands<WWEIN>(this, {{"PRINT", &WWEIN::PRINT},
                            {"PB_SHOWHERSTELLER", &WWEIN::PB_SHOWHERSTELLER},
                            {"PB_SHOWLAND", &WWEIN::PB_SHOWLAND},
                            {"PB_SHOWWEINTYP", &WWEIN::PB_SHOWWEINTYP},
                            {"PB_SHOWWEINSTIL", &WWEIN::PB_SHOWWEINSTIL},
                            {"PB_SHOWAUSZEICHNUNG", &WWEIN::PB_SHOWAUSZEICHNUNG},
                            {"PB_SHOWGEBIET", &WWEIN::PB_SHOWGEBIET},
                            {"KOPIEREN", &WWEIN::KOPIEREN}});

  // 1. The busy window, six steps.
  QWidget* busyOwner = owner ? owner : this;
  QPointer<BESCHAEFTIGT> busy = new BESCHAEFTIGT(busyOwner, QStringLiteral("Die Weinkellerverwaltung wird geöffnet !"));
  busy->AKTIVATEPROGRESSBAR(6);
  // 2. The stock and region tables for the window's whole life.
  stock_ = std::make_unique<LAGER>(QString(), Value(true), Value(true));
  stock_->SETORDER(QStringLiteral("W_ID"));
  regions_ = std::make_unique<GEBIET>(QString(), Value(true), Value(true));
  regions_->SETORDER(QStringLiteral("G_ID"));
  // 3. The busy window paints.
  WAITWHILEWORKING();
  // 4. The layout's table and post-initialisation.
  initLayout(table);
  if (busy) busy->MOVEPROGRESSBAR(1);
  // 5. The pages, one step each.
  ADDFOLDERS(busy);
  // 6. Every region into the region box.
  oDCG_ID->LOADALLGEBIET();
  // 7. The lookup boxes.
  UPDATECOMBOBOXHERSTELLER();
  UPDATECOMBOBOXLAND();
  UPDATECOMBOBOXWEINTYP();
  UPDATECOMBOBOXWEINSTIL();
  UPDATECOMBOBOXAUSZEICHNUNG();
  // The boxes were empty when the table was attached: they show the record
  // now, so that the first move does not take their emptiness for an edit.
  UPDATE();
  // 8. The pages follow the wine.
  for (int position : {2, 1, 4})
    if (auto* p = dynamic_cast<CELLARPAGE*>(page(position))) p->RELATION();
  // 9. The country flags.
  GETLAENDERBUFFER();
  // 10. The notes page works on the window's own wine table.
  if (auto* notes = qobject_cast<ZIMODATAWINDOW*>(page(3))) notes->USE(SERVER());
  // 11. The three traffic lights, in the size of their control.
  const TrafficLight order[] = {TrafficLight::Red, TrafficLight::Orange, TrafficLight::Green};
  for (size_t i = 0; i < 3; ++i)
    lights_[i] = BITMAP(trafficLightResource(order[i])).pixmap().scaled(oDCAMPEL->size(), Qt::IgnoreAspectRatio);
  // 12.
  if (busy) busy->MOVEPROGRESSBAR(5);
  // 13. A failure of the table is shown; the window opens all the same.
  if (SERVER() && SERVER()->STATUS()) {
    const rt::HYPERLABEL& s = *SERVER()->STATUS();
    FEHLERWIN(s.CAPTION() + u'\n' + s.DESCRIPTION() + u'\n' + s.NAMESYM().name() + u'\n' + s.HELPCONTEXT());
  }
  // 14.
  if (SERVER()) SERVER()->GOTOP();
  // 15.
  if (busy) busy->ENDDIALOG(0);
  delete busy.data();
  SHOW();
  ready_ = true;
  // 16.
  SELECTTAB(QStringLiteral("FWJAHRGANG"));
  // 17. to 19. The order of the last close.
  NXREGKEY key(sortMemoryKey());
  NXREGVALUE stored(&key, Value(QStringLiteral("WEINORDER")), Value(0), Value(4));
  stored.READ();
  const int item = stored.DATA().isNumber() ? int(stored.DATA().toNumber()) : 0;
  key.CLOSE();
  INDEX(true, wineOrders());
  if (item >= 1 && item <= int(wineOrders().size()) && orderBox()) {
    orderBox()->setCurrentIndex(item - 1);
    SERVERSETORDER(wineOrders()[size_t(item - 1)].tag);
  }
  // 20.
  SUCHE(true);
  // 21. The record list.
  oDCGINDEX->SERVER(SERVER());
  oDCGINDEX->FELD(Symbol("NAME"));
  // 22.
  SHOW();
  if (SERVER()) SERVER()->GOTOP();
}

// Gone without its close: an extra data window lets go of the vintage table
// before the vintages page takes it along.
WWEIN::~WWEIN() { releaseExtraData(); }

// --- Pages ---------------------------------------------------------------------------------

void WWEIN::ADDFOLDERS(BESCHAEFTIGT* busy) {
  ADDTABPAGES(oDCFOLDERCONTROL1,
              {{QStringLiteral("FWJAHRGANG"), QStringLiteral("Jahrgänge"), 0, QStringLiteral("Jahrgänge am Lager")},
               {QStringLiteral("FWTRAUBENSATZ"), QStringLiteral("Traubensatz"), 0, QStringLiteral("Zusammensetzung")},
               {QStringLiteral("FWRESTWEIN"), QStringLiteral("weitere Felder"), 0,
                QStringLiteral("Weitere Daten wie Bild, ..")},
               {QStringLiteral("FWWEINDEGU"), QStringLiteral("Degustationen"), 0,
                QStringLiteral("Eigene Degustationsjournale")}},
              busy);
}

QWidget* WWEIN::page(int position) const {
  if (closing_) return nullptr;
  const QList<QWidget*> pages = ATABPAGES();
  return position >= 1 && position <= pages.size() ? pages[position - 1] : nullptr;
}

int WWEIN::positionOf(QWidget* p) const {
  const QList<QWidget*> pages = ATABPAGES();
  const int at = p ? int(pages.indexOf(p)) : -1;
  return at < 0 ? 0 : at + 1;
}

FWJAHRGANG* WWEIN::vintagesPage() const { return qobject_cast<FWJAHRGANG*>(page(1)); }
QWidget* WWEIN::OFWJAHRGANG() const { return page(1); }
QWidget* WWEIN::OFWTRAUBENSATZ() const { return page(2); }
rt::DBSERVER* WWEIN::LAGERSERVER() const { return stock_ && stock_->USED() ? stock_.get() : nullptr; }
Value WWEIN::WEINSTIL() const { return WS_ID(); }

void WWEIN::SELECTTAB(const QString& pageSymbol) {
  const QString symbol = rt::symbolName(pageSymbol);
  if (symbol == u"FWKAEUFE" || symbol == u"FWVERBRAUCH" || symbol == u"FWLAGER") {
    if (FWJAHRGANG* vintages = vintagesPage()) vintages->SELECTTAB(symbol);
    return;
  }
  ZIMODATATABWINDOW::SELECTTAB(symbol);
}

void WWEIN::cancelEditOn(int position) {
  if (position == 1) {
    if (FWJAHRGANG* vintages = vintagesPage()) {
      if (vintages->LEDITMODUS()) vintages->PB_CANCEL();
      vintages->TABEDITMODUSCANCEL();
    }
  } else if (position == 2) {
    if (auto* grapes = dynamic_cast<CELLARPAGE*>(page(2)); grapes && grapes->LEDITMODUS()) grapes->CANCELEDIT();
  }
}

void WWEIN::TABEDITCANCLE() {
  if (closing_ || !oDCFOLDERCONTROL1) return;
  cancelEditOn(positionOf(oDCFOLDERCONTROL1->currentWidget()));
}

bool WWEIN::TABSELECTIONCHANGING(QWidget* tabControl, int leaving) {
  const bool go = gen::WWEIN::TABSELECTIONCHANGING(tabControl, leaving);
  // The tab control has switched already: the page being left is named by
  // its index, not by the current tab.
  if (tabControl == oDCFOLDERCONTROL1) cancelEditOn(positionOf(oDCFOLDERCONTROL1->widget(leaving)));
  return go;
}

void WWEIN::notesPageWrites() {
  if (auto* notes = qobject_cast<ZIMODATAWINDOW*>(page(3)); notes && notes->SERVER()) notes->writeControls();
}

int WWEIN::wineId() const { return SERVER() && !SERVER()->EoF() ? intOf(SERVER()->FIELDGET(Symbol("W_ID"))) : 0; }

// --- Entry points -------------------------------------------------------------------------

void WWEIN::GOTOKAUF(qint64 wineRecno, qint64 vintageRecno, qint64 purchaseRecno, bool newPurchase) {
  if (wineRecno == 0) return;
  SELECTTAB(QStringLiteral("FWJAHRGANG"));
  GOTO(wineRecno);
  if (vintageRecno == 0) return;
  FWJAHRGANG* vintages = vintagesPage();
  if (!vintages) return;
  vintages->SELECTTAB(QStringLiteral("FWKAEUFE"));
  if (rt::DBSERVER* table = vintages->SERVER()) table->GOTO(vintageRecno);
  auto* purchases = dynamic_cast<PURCHASESPAGE*>(vintages->OFWKAEUFE());
  if (!purchases) return;
  // A vintage without any purchase still gets its new purchase.
  if (purchaseRecno != 0)
    if (ZIMOBBROWSER* grid = purchases->OFWKAEUFE()) grid->GOTO(purchaseRecno);
  if (newPurchase) purchases->PB_KAUFNEU();
}

void WWEIN::GOTOLAGER(qint64 wineRecno, qint64 vintageRecno, qint64 stockRecno) {
  if (wineRecno == 0) return;
  SELECTTAB(QStringLiteral("FWJAHRGANG"));
  GOTO(wineRecno);
  if (vintageRecno == 0) return;
  FWJAHRGANG* vintages = vintagesPage();
  if (!vintages) return;
  vintages->SELECTTAB(QStringLiteral("FWLAGER"));
  if (rt::DBSERVER* table = vintages->SERVER()) table->GOTO(vintageRecno);
  if (stockRecno == 0) return;
  if (FWLAGER* stockPage = vintages->OFWLAGER()) stockPage->OFWLAGER()->GOTO(stockRecno);
}

void WWEIN::SETHERSTELLER(int producerId) {
  if (producerId > 0) H_ID(Value(producerId));
}

void WWEIN::SETLAND(int countryId) {
  if (countryId > 0) L_ID(Value(countryId));
}

void WWEIN::SETGEBIET(int regionId) {
  if (regionId > 0) G_ID(Value(regionId));
}

void WWEIN::SETVERKAEUFER(int sellerId) {
  if (sellerId <= 0) return;
  FWJAHRGANG* vintages = vintagesPage();
  auto* purchases = vintages ? dynamic_cast<PURCHASESPAGE*>(vintages->OFWKAEUFE()) : nullptr;
  auto* editing = vintages ? dynamic_cast<CELLARPAGE*>(vintages->OFWKAEUFE()) : nullptr;
  if (purchases && editing && editing->LEDITMODUS()) purchases->KAUFVERKAEUFER(sellerId);
}

void WWEIN::LAND_CHANGED() {
  oDCG_ID->LOADLAND(idOf(L_ID()));
  FLAGGEPUT();
}

// --- Record flow and broadcasts ---------------------------------------------------------

Value WWEIN::NOTIFY(int code, const Value& description) {
  if (code == rt::NOTIFY_INTENTTOMOVE && ISSHOW() && !closing_) CHECKMUTATION();
  const Value result = gen::WWEIN::NOTIFY(code, description);
  if (code > rt::NOTIFY_INTENTTOMOVE && code <= rt::NOTIFY_FILECHANGE && ISSHOW() && !closing_) {
    oDCG_ID->SHOWALLGEBIET();
    GETLAGERBESTAND();
    SETAMPEL();
    TABEDITCANCLE();
    GETOBERGEBIET();
    FLAGGEPUT();
  }
  return result;
}

void WWEIN::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (closing_) return;
  gen::WWEIN::RECEIVEBROADCASTMESSAGE(tableSymbol);
  const QString symbol = rt::symbolName(tableSymbol);
  if (symbol == u"LAND") {
    UPDATECOMBOBOXLAND();
    GETLAENDERBUFFER();
  } else if (symbol == u"GEBIET") {
    oDCG_ID->LOADALLGEBIET();
  } else if (symbol == u"HERSTELL") {
    UPDATECOMBOBOXHERSTELLER();
  } else if (symbol == u"WEINTYP") {
    UPDATECOMBOBOXWEINTYP();
  } else if (symbol == u"AUSZEICH") {
    UPDATECOMBOBOXAUSZEICHNUNG();
  } else if (symbol == u"WEINSTIL") {
    UPDATECOMBOBOXWEINSTIL();
  } else if (symbol == u"LAGER") {
    GETLAGERBESTAND();
    SETAMPEL();
  }
  // The grape-composition, vintages and tastings pages, never the notes page.
  for (int position : {2, 1, 4})
    if (auto* p = qobject_cast<ZIMODATAWINDOW*>(page(position))) p->RECEIVEBROADCASTMESSAGE(symbol);
}

void WWEIN::LISTBOXSELECT(QWidget* c) {
  gen::WWEIN::LISTBOXSELECT(c);
  if (c == oDCG_ID) {
    if (oDCG_ID->CURRENTITEMNO() == 0) {
      oDCL_ID->CLEAR();
    } else {
      L_ID(Value(oDCG_ID->AKTUELLESLAND()));
      FLAGGEPUT();
    }
    GETOBERGEBIET();
  } else if (c == oDCL_ID) {
    if (oDCL_ID->CURRENTITEMNO() > 0) LAND_CHANGED();
  } else if (c == oDCH_ID) {
    if (emptyId(H_ID()) || !emptyId(L_ID())) return;
    HERSTELL producers(QString(), Value(true), Value(true));
    producers.SETORDER(QStringLiteral("H_ID"));
    if (producers.SEEK(Value(idOf(H_ID())), Value(false))) {
      const Value country = producers.L_ID();
      const Value region = producers.G_ID();
      if (!emptyId(country)) {
        L_ID(country);
        LAND_CHANGED();
        if (!emptyId(region)) G_ID(region);
      }
    }
    producers.CLOSE();
  } else if (c == oDCWS_ID) {
    if (emptyId(WS_ID()) || !emptyId(G_ID())) return;
    ::WEINSTIL styles(QString(), Value(true), Value(true));
    styles.SETORDER(QStringLiteral("WS_ID"));
    if (styles.SEEK(Value(idOf(WS_ID())), Value(false))) {
      G_ID(Value(intOf(styles.G_ID())));
      L_ID(Value(oDCG_ID->AKTUELLESLAND()));
      FLAGGEPUT();
    }
    styles.CLOSE();
  }
}

void WWEIN::EDITCHANGE(QWidget* c) {
  gen::WWEIN::EDITCHANGE(c);
  if (c == oDCMINMENGE) SETAMPEL();
}

// --- Master data --------------------------------------------------------------------------

void WWEIN::UPDATECOMBOBOXHERSTELLER() {
  UPDATECOMBOBOX(readOnly<HERSTELL>(), QStringLiteral("NAME"), oDCH_ID, Symbol("NAME"), Symbol("H_ID"));
}
void WWEIN::UPDATECOMBOBOXLAND() {
  UPDATECOMBOBOX(readOnly<LAND>(), QStringLiteral("BEZ"), oDCL_ID, Symbol("BEZEICHNUN"), Symbol("L_ID"));
}
void WWEIN::UPDATECOMBOBOXWEINTYP() {
  UPDATECOMBOBOX(readOnly<WEINTYP>(), QStringLiteral("WT_ID"), oDCWT_ID, Symbol("BEZEICHNUN"), Symbol("WT_ID"));
}
void WWEIN::UPDATECOMBOBOXWEINSTIL() {
  UPDATECOMBOBOX(readOnly<::WEINSTIL>(), QStringLiteral("BEZ"), oDCWS_ID, Symbol("BEZEICHNUN"), Symbol("WS_ID"));
}
void WWEIN::UPDATECOMBOBOXAUSZEICHNUNG() {
  UPDATECOMBOBOX(readOnly<AUSZEICH>(), QStringLiteral("BEZ"), oDCA_ID, Symbol("BEZEICHNUN"), Symbol("A_ID"));
}

void WWEIN::GETOBERGEBIET() {
  if (closing_ || !regions_) return;
  OBERGEBIET(Value(topRegionName(*regions_, idOf(G_ID()))));
}

void WWEIN::GETLAENDERBUFFER() { flags_ = readCountryFlags(); }

void WWEIN::FLAGGEPUT() {
  const QString dir = mainWindow() ? mainWindow()->GRAFIKPFAD() : QString();
  oCCPB_SHOWLAND->setBMPFILE(flagFileOf(flags_, idOf(L_ID()), dir));
}

void WWEIN::showReference(const QString& opener, const QString& nameSym, const QString& field, const QString& tag) {
  MainWindowAccess* main = mainWindow();
  auto* host = dynamic_cast<rt::ChildWindowHost*>(ownerWidget());
  if (!main || !host) return;
  main->callMethod(opener);
  QObject* window = host->IFCHILDWINDOW(nameSym);
  if (!window) return;  // the opener wrote its journal line
  const Value value = accessOf(field);
  const bool fresh =
      emptyId(value) && FRAGEJNBOX(this, QStringLiteral("Neueröffnung"),
                                   QStringLiteral("Möchten Sie einen neuen Datensatz erfassen ?"));
  if (fresh) {
    if (auto* target = dynamic_cast<rt::CommandTarget*>(window)) target->runCommand(QStringLiteral("APPEND"));
  } else if (auto* form = qobject_cast<ZIMODATAWINDOW*>(window)) {
    form->SEEKPERORDER(Value(idOf(value)), tag);
  }
}

void WWEIN::PB_SHOWHERSTELLER() {
  showReference(QStringLiteral("WHERSTELLER"), QStringLiteral("_WHERSTELLER"), QStringLiteral("H_ID"),
                QStringLiteral("H_ID"));
}
void WWEIN::PB_SHOWLAND() {
  showReference(QStringLiteral("WLAND"), QStringLiteral("_WLAND"), QStringLiteral("L_ID"), QStringLiteral("L_ID"));
}
void WWEIN::PB_SHOWWEINTYP() {
  showReference(QStringLiteral("WWEINTYP"), QStringLiteral("_WWEINTYP"), QStringLiteral("WT_ID"),
                QStringLiteral("WT_ID"));
}
void WWEIN::PB_SHOWWEINSTIL() {
  showReference(QStringLiteral("WWEINSTIL"), QStringLiteral("_WWEINSTIL"), QStringLiteral("WS_ID"),
                QStringLiteral("WS_ID"));
}
void WWEIN::PB_SHOWAUSZEICHNUNG() {
  showReference(QStringLiteral("WAUSZEICH"), QStringLiteral("_WAUSZEICH"), QStringLiteral("A_ID"),
                QStringLiteral("A_ID"));
}

void WWEIN::PB_SHOWGEBIET() {
  GEBIET regions(QString(), Value(true), Value(true));
  regions.SETORDER(QStringLiteral("G_ID"));
  const bool found = regions.SEEK(Value(idOf(G_ID())), Value(false));
  const QString picture = found ? rt::RTrim(regions.GRAFIK().toString()) : QString();
  const QString name = found ? rt::RTrim(regions.BEZEICHNUN().toString()) : QString();
  regions.CLOSE();
  if (picture.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für dieses Gebiet existiert keine Grafik !"));
    return;
  }
  MainWindowAccess* main = mainWindow();
  const QString dir = main ? main->GRAFIKPFAD() : QString();
  const QString file = resolveCI(dir, picture);
  if (!QFileInfo(file).isFile()) {
    FEHLERWIN(QStringLiteral("Das File : ") + dir + picture + QStringLiteral(" existiert nicht !"));
    return;
  }
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  if (main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), std::nullopt, QStringLiteral("Gebietsgrafik von : ") + name);
}

bool WWEIN::APPEND() {
  notesPageWrites();
  const bool ok = CREATEKEYAPPEND(QStringLiteral("W_ID"), QStringLiteral("W_ID"));
  if (ok) {
    SERVER()->ASSIGN(Symbol("CREATED"), Value(rt::today()));
    SERVER()->ASSIGN(Symbol("MODIFIED"), Value(rt::today()));
  } else {
    ACHTUNGWIN(QStringLiteral("Neuer Wein konnte nicht angelegt werden !"));
  }
  oDCNAME->setFocus();
  return ok;
}

bool WWEIN::DELETE() {
  const QString text = QStringLiteral("Wollen Sie den Wein,") + u'\n' +
                       QStringLiteral("inkl. aller Jährgänge, Traubensätze, Käufe") + u'\n' +
                       QStringLiteral("und Degustationsjournale wirklich löschen ?");
  if (!FRAGEJNBOX(this, QStringLiteral("Wein Löschen"), text)) return false;
  if (!gen::WWEIN::DELETE()) return false;
  // The deletion took the wine's rows of these tables along: the windows
  // that show them (a tasting, bottles to book out, labels) let them go.
  if (auto* host = dynamic_cast<rt::ChildWindowHost*>(ownerWidget()))
    for (const char* symbol : {"TRAUSATZ", "JAHRGANG", "KAUF", "KONSUMAT", "LAGER", "DEGU", "EAN"})
      host->BROADCASTMESSAGE(this, QString::fromLatin1(symbol));
  return true;
}

bool WWEIN::storeWine() {
  // The code 2 goes to this window only: it stamps a pending change and
  // writes the window's edits; the notes page writes its own.
  NOTIFY(rt::NOTIFY_INTENTTOMOVE, Value());
  notesPageWrites();
  if (!COMMIT()) return false;
  if (SERVER()) SERVER()->COMMIT();
  return true;
}

void WWEIN::PRINT() {
  if (!storeWine()) return;
  WAITWHILEWORKING();
  QWidget* main = mainWindow() ? mainWindow()->widget() : nullptr;
  QObject* dialog = rt::ClassRegistry::instance().create(QStringLiteral("WEINKARTENDIALOG"), main,
                                                         {QVariant(), QVariant(wineId())});
  if (!dialog) WRITEDEBUGLOG(QStringLiteral("WWEIN:PRINT: die Klasse WEINKARTENDIALOG gibt es nicht"));
}

void WWEIN::CHECKMUTATION() {
  if (!ready_) return;
  static const QStringList watched{"NAME", "WT_ID", "WS_ID", "H_ID", "MINMENGE", "L_ID", "G_ID", "A_ID", "LAGE"};
  for (QWidget* c : ACONTROLS())
    if (watched.contains(c->objectName()) && VALUECHANGED(c)) {
      UPDATEMODIFIED();
      break;
    }
  if (auto* notes = dynamic_cast<NOTESPAGE*>(page(3)); notes && notes->CHECKMUTATION()) UPDATEMODIFIED();
}

void WWEIN::UPDATEMODIFIED() {
  if (SERVER() && !SERVER()->EoF()) SERVER()->ASSIGN(Symbol("MODIFIED"), Value(rt::today()));
}

void WWEIN::GETLAGERBESTAND() {
  if (closing_) return;
  MENGE(Value(wineStock(LAGERSERVER(), wineId())));
}

void WWEIN::SETAMPEL() {
  if (closing_) return;
  // What is typed into the minimum counts at once, before it is written.
  const QString minimum = oDCMINMENGE->text().trimmed();
  const QString total = oDCMENGE->text().trimmed();
  const std::optional<TrafficLight> light =
      minimum.isEmpty() || total.isEmpty() ? std::nullopt : trafficLight(Value(rt::Val(total)), Value(rt::Val(minimum)));
  if (!light) return;
  ampelShown_ = light;
  oDCAMPEL->BILDPUT(QVariant(ampelPicture(*light)));
}

QPixmap WWEIN::ampelPicture(TrafficLight light) const {
  switch (light) {
    case TrafficLight::Red: return lights_[0];
    case TrafficLight::Orange: return lights_[1];
    case TrafficLight::Green: break;
  }
  return lights_[2];
}

// --- Closing --------------------------------------------------------------------------------

QList<WJAHRZU*> WWEIN::extraDataWindows() const {
  // Not through page(): the window may be closing.
  const QList<QWidget*> pages = ATABPAGES();
  auto* vintages = pages.isEmpty() ? nullptr : qobject_cast<FWJAHRGANG*>(pages.first());
  rt::DBSERVER* table = vintages ? vintages->SERVER() : nullptr;
  QList<WJAHRZU*> out;
  if (!table) return out;
  for (const QPointer<WJAHRZU>& extra : extras_)
    if (extra && extra->SERVER() == table && !extra->isClosed()) out << extra.data();
  return out;
}

void WWEIN::noteExtraDataWindow(WJAHRZU* window) {
  extras_.removeAll(nullptr);
  extras_ << window;
}

bool WWEIN::closeExtraData() {
  for (WJAHRZU* extra : extraDataWindows())
    if (!extra->ENDWINDOW()) return false;
  return true;
}

void WWEIN::releaseExtraData() {
  for (WJAHRZU* extra : extraDataWindows()) {
    extra->releaseTable();
    extra->ENDWINDOW();
  }
}

bool WWEIN::canClose() { return closeExtraData() && gen::WWEIN::canClose(); }

void WWEIN::CLOSE() {
  if (!closeExtraData()) releaseExtraData();
  // The close sends no code 2: a change is stamped here, and the notes page
  // writes its fields while it is still there, before the commit below.
  CHECKMUTATION();
  notesPageWrites();
  // 1. The order for the next opening.
  {
    NXREGKEY key(sortMemoryKey());
    NXREGVALUE(&key, Value(QStringLiteral("WEINORDER")), Value(orderBox() ? orderBox()->currentIndex() + 1 : 0),
               Value(4))
        .WRITE();
    key.CLOSE();
  }
  // 2. From here on nothing refreshes.
  const QList<QWidget*> pages = ATABPAGES();
  closing_ = true;
  if (stock_) stock_->CLOSE();
  if (regions_) regions_->CLOSE();
  // 3.
  flags_.clear();
  // 4. The pages end (each closes its grids' tables) and let go of the
  // window's table before the commit.
  for (int position : {1, 2, 4, 3}) {
    QWidget* p = position <= pages.size() ? pages[position - 1] : nullptr;
    if (auto* form = qobject_cast<ZIMODATAWINDOW*>(p)) {
      form->USE(nullptr);
      form->ENDWINDOW();
    }
  }
  // 5. Commit, child list, placement; the pages are destroyed.
  gen::WWEIN::CLOSE();
  // 6.
  for (QPixmap& light : lights_) light = QPixmap();
  COLLECTING();
  // 7.
  if (MainWindowAccess* main = mainWindow()) main->widget()->setFocus();
}
