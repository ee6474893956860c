#include "referencewindows/wland.h"

#include "data/cellar/tableclass.h"
#include "data/reference/gebiet.h"
#include "data/reference/land.h"
#include "framework/bitmapbutton.h"
#include "framework/dlgbmp.h"
#include "framework/smartcontrols.h"
#include "referencewindows/regiontree.h"
#include "referencewindows/wlandflagge.h"
#include "runtime/core/strings.h"
#include "runtime/gui/printingdevice.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPushButton>

using rt::Symbol;
using rt::Value;

namespace {

int idOf(const Value& v) { return v.isNumber() ? int(v.toNumber()) : 0; }

void broadcastFrom(QObject* sender, const QString& symbol) {
  MainWindowAccess* main = mainWindow();
  if (auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr)
    host->BROADCASTMESSAGE(sender, symbol);
}

// The countries-and-regions list: one row per region, with its country and
// its parent, in one of two layouts; the country prints once per run.
ReferenceList countryList() {
  ReferenceList list;
  list.jobName = QStringLiteral("Länder");
  list.title = QStringLiteral("Länder und Gebiete");
  list.filterCaption = QStringLiteral("Nur Länder die beginnen mit:");
  list.exportFile = QStringLiteral("STAMM_L.XLS");
  list.pdfClass.clear();  // the engine's own writer
  enum { Regions, Parents, Countries };
  list.tables = {{readOnlyTable<GEBIET>(), QStringLiteral("L_IDBEZ")},
                 {readOnlyTable<GEBIET>(), QStringLiteral("G_ID")},
                 {readOnlyTable<::LAND>(), QStringLiteral("L_ID")}};
  list.relations = {{Regions, Countries, Symbol("L_ID")}, {Regions, Parents, Symbol("OG_ID")}};
  const ListColumn country{Countries, Symbol("BEZEICHNUN"), 0, 2, 30, QStringLiteral("Land")};
  const auto parent = [](int x) {
    return ListColumn{Parents, Symbol("BEZEICHNUN"), 1, x, 30, QStringLiteral("übergeordnetes Gebiet")};
  };
  const auto region = [](int x) { return ListColumn{Regions, Symbol("BEZEICHNUN"), 1, x, 30, QStringLiteral("Gebiet")}; };
  list.sortChoices = {{QStringLiteral("Land, übergeordnetes Gebiet"), {country, parent(12), region(47)}, {1, 2, 3}, {{1}}},
                      {QStringLiteral("Land, Gebiet"), {country, region(12), parent(47)}, {1, 2, 3}, {{1}}}};
  list.preselectedSort = 1;
  return list;
}

ReferenceFrame countriesFrame() {
  ReferenceFrame f;
  f.classSymbol = QStringLiteral("WLAND");
  f.keyField = f.keyTag = QStringLiteral("L_ID");
  f.orders = keyAndNameOrders(QStringLiteral("L_ID"), QStringLiteral("Land"));
  f.list = countryList();
  return f;
}

}  // namespace

// --- The region grid --------------------------------------------------------------------

WLAND_GEBIET::WLAND_GEBIET(QWidget* owner, int controlId) : ZIMOBBROWSER(owner, controlId) {
  auto* regions = new GEBIET(QString(), Value(true), Value(false));
  regions->SETORDER(QStringLiteral("L_IDBEZ"));
  parents_ = std::make_unique<GEBIET>(QString(), Value(true), Value(true));
  parents_->SETORDER(QStringLiteral("G_ID"));
  setAUTOCLOSE(true);
  USE(regions, true);
  // Rows change only through the window's edit row.
  setEDITABLE(false);
  Column name;
  name.length = 20;
  name.caption = QStringLiteral("Gebiet");
  name.field = Symbol("BEZEICHNUN");
  ZIMOADDCOLUMNS(name);
  // The grid paints through its own cursor: the parent is looked up for
  // every painted row, not followed through a relation.
  Column parent;
  parent.length = 18;
  parent.caption = QStringLiteral("Obergebiet");
  parent.name = QStringLiteral("OBERGEBIET");
  parent.compute = relatedField(parents_.get(), QStringLiteral("OG_ID"), Symbol("BEZEICHNUN"));
  ZIMOADDCOLUMNS(parent);
  Column picture;
  picture.length = 12;
  picture.caption = QStringLiteral("Bilddatei");
  picture.field = Symbol("GRAFIK");
  ZIMOADDCOLUMNS(picture);
  REFRESH();
}

WLAND_GEBIET::~WLAND_GEBIET() {
  // The columns' lookups read the parents: the grid lets go of its rows first.
  USE(nullptr);
}

rt::DBSERVER* WLAND_GEBIET::LINKSERVER1() const { return parents_.get(); }

WLAND* WLAND_GEBIET::window() const { return dynamic_cast<WLAND*>(parentWidget()); }

bool WLAND_GEBIET::APPENDGEBIET() {
  WLAND* w = window();
  const int country = w ? w->currentCountry() : 0;
  if (!w || country <= 0) return false;
  const FieldValues values{{QStringLiteral("L_ID"), Value(country)},
                           {QStringLiteral("BEZEICHNUN"), Value(w->GEBIETBEZ().asString())},
                           {QStringLiteral("GRAFIK"), Value(w->GRAFIK().asString())},
                           {QStringLiteral("OG_ID"), Value(idOf(w->OG_ID()))}};
  GEBIET second(QString(), Value(true), Value(false));
  const qint64 recno = appendThroughSecondObject(second, [&](rt::DBSERVER& t) {
    for (const auto& [name, value] : values)
      if (!fitsField(t, name, value)) return false;
    if (!static_cast<GEBIET&>(t).CREATEKEYAPPEND(Symbol("G_ID"), QStringLiteral("G_ID"))) return false;
    for (const auto& [name, value] : values)
      if (t.FIELDPUT(Symbol(name), value).isNil()) return false;
    return true;
  });
  if (recno == 0) return false;
  // The grid's table sees the new row; its record stays.
  if (rt::DBSERVER* table = SERVER()) {
    const qint64 at = table->RECNO();
    table->REFRESH();
    table->GOTO(at);
  }
  return true;
}

void WLAND_GEBIET::DBINMUTFELDER() {
  WLAND* w = window();
  rt::DBSERVER* t = SERVER();
  if (!w || !t) return;
  w->GEBIETBEZ(t->FIELDGET(Symbol("BEZEICHNUN")));
  w->OG_ID(Value(idOf(t->FIELDGET(Symbol("OG_ID")))));
  w->GRAFIK(t->FIELDGET(Symbol("GRAFIK")));
}

void WLAND_GEBIET::FILLERINMUTFELDER() {
  WLAND* w = window();
  if (!w) return;
  w->OG_ID(Value());
  w->GEBIETBEZ(Value(QString()));
  w->GRAFIK(Value(QString()));
}

qint64 WLAND_GEBIET::MUTFELDERINDB() {
  WLAND* w = window();
  rt::DBSERVER* t = SERVER();
  if (!w || !t || t->EoF()) return 0;
  // A parent choice cleared with the Delete key makes a top region.
  const FieldValues values{{QStringLiteral("BEZEICHNUN"), Value(w->GEBIETBEZ().asString())},
                           {QStringLiteral("OG_ID"), Value(idOf(w->OG_ID()))},
                           {QStringLiteral("GRAFIK"), Value(w->GRAFIK().asString())}};
  for (const auto& [name, value] : values)
    if (!fitsField(*t, name, value)) return 0;
  for (const auto& [name, value] : values)
    if (t->FIELDPUT(Symbol(name), value).isNil()) return 0;
  return t->RECNO();
}

Value WLAND_GEBIET::NOTIFY(int code, const Value& description) {
  const Value result = ZIMOBBROWSER::NOTIFY(code, description);
  // A move of its own and one its country's relation made (20).
  if ((code >= 3 && code <= 10) || code == rt::NOTIFY_RELATIONCHANGE)
    if (WLAND* w = window()) {
      rt::DBSERVER* t = SERVER();
      w->BILDPUT(t && !t->EoF() ? rt::RTrim(t->FIELDGET(Symbol("GRAFIK")).toString()) : QString());
    }
  return result;
}

void WLAND_GEBIET::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  if (rt::symbolName(tableSymbol) != u"GEBIET" || !SERVER()) return;
  REREAD();
}

// --- The window --------------------------------------------------------------------------

WLAND::WLAND(QWidget* owner, rt::DBSERVER* table) : REFERENCEWINDOW(countriesFrame(), owner, table) {
  addCommands<WLAND>(this, {{"PB_NEU", &WLAND::PB_NEU},
                            {"PB_MUT", &WLAND::PB_MUT},
                            {"PB_DEL", &WLAND::PB_DEL},
                            {"PB_CANCEL", &WLAND::PB_CANCEL},
                            {"PB_OPENFILE", &WLAND::PB_OPENFILE},
                            {"PB_SHOWBMP", &WLAND::PB_SHOWBMP},
                            {"PB_FLAGGE", &WLAND::PB_FLAGGE}});
  addCommand(QStringLiteral("PB_OK"), [this] { PB_OK(); });
  setRowEditLayout({{oDCOG_ID, oDCGRAFIK, oDCGEBIETBEZ, oCCPB_OPENFILE},
                    {oCCPB_NEU, oCCPB_MUT, oCCPB_DEL},
                    {oCCPB_OK, oCCPB_CANCEL},
                    oDCWLAND_GEBIET});
  enterRunsOk(*this, [this] {
    if (LEDITMODUS()) PB_OK();
  });
  escapeRunsCancel(*this, [this] { PB_CANCEL(); });
  OpenSteps steps;
  steps.beforeFirstRecord = [this] {
    MainWindowAccess* main = mainWindow();
    pictureDir_ = main ? main->GRAFIKPFAD() : QString();
    // The grid shows the regions of the current country, by name.
    if (SERVER() && oDCWLAND_GEBIET->SERVER())
      SERVER()->SETSELECTIVERELATION(oDCWLAND_GEBIET->SERVER(), Value(QStringLiteral("StrZero(L_ID,3)")));
    preview_ = main && main->GRAFIKVORSCHAU();
    oDCGEBIETVORSCHAU->setMAXDIM(oDCGEBIETVORSCHAU->SIZE());
    if (!preview_) oDCGEBIETVORSCHAU->hide();
  };
  OPENREFERENCE(steps);
  setNewRow(false);
  EDITMODUS(false);
  FLAGGEPUT();
  if (rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER())
    BILDPUT(regions->EoF() ? QString() : rt::RTrim(regions->FIELDGET(Symbol("GRAFIK")).toString()));
}

WLAND::~WLAND() = default;

int WLAND::currentCountry() const {
  rt::DBSERVER* t = SERVER();
  return t && !t->EoF() ? idOf(t->FIELDGET(Symbol("L_ID"))) : 0;
}

QString WLAND::LAND() const { return oDCBEZEICHNUN->text(); }

bool WLAND::DELETE() {
  if (!FRAGEJNBOX(this, QStringLiteral("Land Löschen"),
                  QStringLiteral("Wollen Sie das Land,") + QChar(10) + QStringLiteral(" inkl. aller Gebiete wirklich löschen ?")))
    return false;
  // The table's own delete takes the country's regions with it.
  return ZIMODATAWINDOW::DELETE();
}

void WLAND::PRINT() { printReferenceList(this, frame().list); }

Value WLAND::NOTIFY(int code, const Value& description) {
  const Value result = REFERENCEWINDOW::NOTIFY(code, description);
  if (code >= 3 && code <= 10) {
    FLAGGEPUT();
    // Another country: an open region edit is dropped.
    if (LEDITMODUS()) PB_CANCEL();
  }
  return result;
}

void WLAND::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  REFERENCEWINDOW::RECEIVEBROADCASTMESSAGE(tableSymbol);
  if (rt::symbolName(tableSymbol) == u"GEBIET") oDCWLAND_GEBIET->RECEIVEBROADCASTMESSAGE(tableSymbol);
}

void WLAND::EDITMODUS(bool on) {
  // Leaving the edit row does not put the focus into the grid.
  setRowEditMode(on, oDCGEBIETBEZ, false);
}

void WLAND::FILLERINMUTFELDER() { oDCWLAND_GEBIET->FILLERINMUTFELDER(); }

void WLAND::PB_NEU() {
  // Without a country the region would belong to none.
  if (LEDITMODUS() || currentCountry() <= 0) return;
  FILLERINMUTFELDER();
  setNewRow(true);
  editRecno_ = 0;
  COMBOBOXOBERGEBIET();
  EDITMODUS(true);
}

void WLAND::PB_MUT() {
  rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER();
  if (LEDITMODUS() || !regions || regions->EoF()) return;
  editRecno_ = regions->RECNO();
  setNewRow(false);
  oDCWLAND_GEBIET->DBINMUTFELDER();
  COMBOBOXOBERGEBIET();
  EDITMODUS(true);
}

void WLAND::PB_CANCEL() {
  FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
}

void WLAND::PB_DEL() {
  rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER();
  if (LEDITMODUS() || !regions || regions->EoF()) return;
  // No question; the regions below it and the wines that name it stay.
  if (!oDCWLAND_GEBIET->DELETE()) return;
  oDCWLAND_GEBIET->REFRESH();
  broadcastFrom(this, QStringLiteral("GEBIET"));
  oDCWLAND_GEBIET->RECEIVEBROADCASTMESSAGE(QStringLiteral("GEBIET"));
}

bool WLAND::GEBIETCHECK() {
  MainWindowAccess* main = mainWindow();
  const QString dir = main ? main->GRAFIKPFAD() : pictureDir_;
  const QString name = rt::RTrim(GRAFIK().asString());
  if (!name.isEmpty() && pictureFileIn(dir, name).isEmpty()) {
    FEHLERWIN(QStringLiteral("Die Datei: ") + name + QStringLiteral(" existiert nicht im Pfad:") + dir);
    return false;
  }
  return true;
}

bool WLAND::PB_OK() {
  if (!LEDITMODUS()) return false;
  if (rt::AllTrim(GEBIETBEZ().asString()).isEmpty()) {
    FEHLERWIN(QStringLiteral("Geben Sie zuerst eine Gebietsbezeichnung ein"));
    oDCGEBIETBEZ->setFocus();
    return false;
  }
  if (!GEBIETCHECK()) {
    oDCGEBIETBEZ->setFocus();
    return false;
  }
  rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER();
  if (newRow()) {
    if (!oDCWLAND_GEBIET->APPENDGEBIET()) {
      FEHLERWIN(appendFailedText());
      return false;
    }
  } else {
    if (!regions || !regions->GOTO(editRecno_) || regions->EoF()) return false;
    // The tree may have changed behind the window: the chosen parent is
    // checked on the table as it stands.
    const int region = idOf(regions->FIELDGET(Symbol("G_ID")));
    GEBIET tree(QString(), Value(true), Value(true));
    if (closesCycle(tree, region, idOf(OG_ID()))) {
      FEHLERWIN(QStringLiteral("Ein Gebiet kann nicht einem seiner Untergebiete untergeordnet werden !"));
      return false;
    }
    if (oDCWLAND_GEBIET->MUTFELDERINDB() == 0 || !oDCWLAND_GEBIET->COMMIT()) {
      const QString why = regions->statusText();
      regions->ROLLBACK();
      FEHLERWIN(why.isEmpty() ? QStringLiteral("Das Gebiet konnte nicht gespeichert werden !") : why);
      return false;
    }
  }
  broadcastFrom(this, QStringLiteral("GEBIET"));
  // The main window sends nothing back to its sender.
  oDCWLAND_GEBIET->RECEIVEBROADCASTMESSAGE(QStringLiteral("GEBIET"));
  FILLERINMUTFELDER();
  EDITMODUS(false);
  setNewRow(false);
  editRecno_ = 0;
  return true;
}

void WLAND::COMBOBOXOBERGEBIET() {
  rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER();
  const int current = regions && !regions->EoF() ? idOf(regions->FIELDGET(Symbol("G_ID"))) : 0;
  GEBIET table(QString(), Value(true), Value(true));
  const std::vector<RegionRow> rows = regionsOfCountry(table, currentCountry());
  table.CLOSE();
  // "Neu" may not hang the new region below the region under the cursor or
  // its children; "Ändern" leaves out the region's whole branch, so no
  // choice closes a cycle.
  const std::vector<RegionRow> choices = parentChoices(rows, current, !newRow());
  smart::ItemPairs items;
  items.reserve(choices.size());
  for (const RegionRow& r : choices) items.push_back({r.name, Value(r.id)});
  // The value the edit fields were given, also when the box did not hold it yet.
  const Value kept = oDCOG_ID->VALUE().isNil() ? ogIdCopy_ : oDCOG_ID->VALUE();
  oDCOG_ID->FILLUSING(items);
  if (!kept.isNil() && idOf(kept) != 0) oDCOG_ID->VALUE(kept);
  else oDCOG_ID->CLEAR();
}

void WLAND::PB_OPENFILE() {
  MainWindowAccess* main = mainWindow();
  const QString dir = main ? main->GRAFIKPFAD() : pictureDir_;
  const QString name = choosePictureFile(main ? main->widget() : this, dir, QStringLiteral("Bilddatei auswählen"),
                                         pictureFilters(), 50);
  if (!name.isEmpty()) GRAFIK(Value(name));
}

void WLAND::BILDPUT(const QString& fileName) {
  if (!oDCGEBIETVORSCHAU) return;
  const QString name = rt::RTrim(fileName);
  if (preview_ && !name.isEmpty()) {
    oDCGEBIETVORSCHAU->show();
    const QString file = pictureFileIn(pictureDir_, name);
    oDCGEBIETVORSCHAU->BILDPUT(file.isEmpty() ? pictureDir_ + name : file);
  } else {
    oDCGEBIETVORSCHAU->hide();
  }
}

void WLAND::PB_SHOWBMP() {
  rt::DBSERVER* regions = oDCWLAND_GEBIET->SERVER();
  const bool atRegion = regions && !regions->EoF();
  const QString picture = atRegion ? rt::RTrim(regions->FIELDGET(Symbol("GRAFIK")).toString()) : QString();
  if (picture.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Für dieses Gebiet existiert keine Grafik !"));
    return;
  }
  const QString path = pictureDir_ + picture;
  const QString file = pictureFileIn(pictureDir_, picture);
  if (file.isEmpty()) {
    ACHTUNGWIN(QStringLiteral("Das File : ") + path + QStringLiteral(" existiert nicht !"));
    return;
  }
  if (!printer_) printer_ = std::make_unique<QPrinter>();
  if (MainWindowAccess* main = mainWindow(); main && main->PRINTINGDEVICE()) main->PRINTINGDEVICE()->setUp(*printer_);
  new DLGBMP(this, file, printer_.get(), true,
             QStringLiteral("Bild von : ") + rt::RTrim(regions->FIELDGET(Symbol("BEZEICHNUN")).toString()));
}

void WLAND::ZIMOIMAGEWINDOWCONTROLCLICKED(int) { PB_SHOWBMP(); }

void WLAND::FLAGGEPUT() {
  rt::DBSERVER* t = SERVER();
  const QString flag = t && !t->EoF() ? rt::RTrim(t->FIELDGET(Symbol("FLAGGE")).toString()) : QString();
  // The flag as the file is named in the picture directory; none for an
  // empty name or a missing file.
  oCCPB_FLAGGE->setBMPFILE(pictureFileIn(pictureDir_, flag));
}

void WLAND::PB_FLAGGE() {
  rt::DBSERVER* t = SERVER();
  if (!t || t->EoF()) return;
  WLAND_FLAGGE dialog(this, Value(), rt::RTrim(t->FIELDGET(Symbol("FLAGGE")).toString()), pictureDir_);
  dialog.SHOWDIALOG();
  FLAGGEPUT();
}
