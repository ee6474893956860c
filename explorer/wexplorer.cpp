#include "explorer/wexplorer.h"

#include "explorer/fillers.h"
#include "explorer/textorder.h"
#include "explorer/tree.h"
#include "framework/resources.h"
#include "runtime/data/hyperlabel.h"
#include "runtime/gui/shellwindow.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/nxreg.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSignalBlocker>

// --- LVWEIN ------------------------------------------------------------------

LVWEIN::LVWEIN(QWidget* owner) : FASTSORTLISTVIEW(owner, false, false), owner_(owner) {}

int LVWEIN::SORTRULE(const QVariant& a, const QVariant& b) const {
  if (a.typeId() == QMetaType::QString && b.typeId() == QMetaType::QString) {
    const int c = compareSortTexts(a.toString(), b.toString());
    return LDESCEND() ? -c : c;
  }
  return FASTSORTLISTVIEW::SORTRULE(a, b);
}

void LVWEIN::MOUSEBUTTONDOUBLECLICK(QMouseEvent* event) {
  FASTSORTLISTVIEW::mouseDoubleClickEvent(event);
  if (auto* target = dynamic_cast<rt::CommandTarget*>(owner_.data())) target->runCommand(QStringLiteral("LVITEMEDIT"));
}

// --- Context menus -----------------------------------------------------------

LVEXPLORERMENU::LVEXPLORERMENU(QObject* owner) : rt::MENU(owner) {
  using rt::MenuNode;
  build({MenuNode::popup(27373, "X",
                         {MenuNode::item(27374, "LVITEMEDIT", "Bearbeiten"), MenuNode::separator(),
                          MenuNode::item(27376, "LVREFRESH", "Aktualisieren")})});
  REGISTERITEM(27373, "_X", "X");
  REGISTERITEM(27374, "LVITEMEDIT", "Bearbeiten");
  REGISTERITEM(27376, "LVREFRESH", "Aktualisieren");
}

TVEXPLORERMENU::TVEXPLORERMENU(QObject* owner) : rt::MENU(owner) {
  using rt::MenuNode;
  build({MenuNode::popup(2064, "X", {MenuNode::item(2065, "TVREFRESH", "Aktualisieren")})});
  REGISTERITEM(2064, "_X", "X");
  REGISTERITEM(2065, "TVREFRESH", "Aktualisieren", "Neu einlesen der Baumansicht");
}

// --- AVEXPLORERWINDOW --------------------------------------------------------

AVEXPLORERWINDOW::AVEXPLORERWINDOW(rt::SHELLWINDOW* owner, bool labels, const QString& treeClass,
                                   const QString& listClass)
    : rt::EXPLORERWINDOW(owner, labels, treeClass, listClass) {
  // The owner's help display; without one the program's main help file.
  if (auto* main = dynamic_cast<MainWindowAccess*>(owner))
    helpFile_ = main->HELPFILENAME();
  else if (MainWindowAccess* main = mainWindow())
    helpFile_ = main->HELPFILENAME();
  watchEvents(this);
  if (TREEVIEW()) watchEvents(TREEVIEW());
  if (LISTVIEW()) watchEvents(LISTVIEW());
}

void AVEXPLORERWINDOW::watchEvents(QWidget* widget) { widget->installEventFilter(this); }

bool AVEXPLORERWINDOW::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  WinEvent w = winEventOf(watched, event);
  if (w.message == 0) return false;
  const qint64 result = DISPATCH(w);
  // F1 is answered once, where it was pressed; it does not travel on.
  return w.message == wm::HELP || result != 0;
}

qint64 AVEXPLORERWINDOW::DISPATCH(WinEvent& event) {
  if (event.message == wm::HELP) {
    QWidget* target = event.target;
    if (target == this) {
      // The explorer's owner, the main window, shows its own help.
      rt::SHELLWINDOW* owner = OWNER();
      if (owner && owner->hasCommand(QStringLiteral("HILFE")))
        owner->runCommand(QStringLiteral("HILFE"));
      else
        HILFE();
    } else {
      // The panes (and whatever else lies inside) belong to the explorer.
      HILFE();
    }
  }
  return 0;
}

void AVEXPLORERWINDOW::HILFE(const QString& argument) {
  QString context = argument.isEmpty() ? hyperLabelOf(this).HELPCONTEXT() : argument;
  if (context.isEmpty() && OWNER() && hasHyperLabel(OWNER())) context = hyperLabelOf(OWNER()).HELPCONTEXT();
  if (context.isEmpty()) return;
  AVHTMLHELP(this, helpFile_, HH_HELP_CONTEXT, helpTopicOf(context));
}

void AVEXPLORERWINDOW::FULLVISIBLE() {
  rt::SHELLWINDOW* shell = OWNER();
  if (!shell) return;
  const QSize canvas = shell->mdiArea()->viewport()->size();
  const rt::POINT o = ORIGIN();
  const rt::DIMENSION s = SIZE();
  if (o.x + s.width > canvas.width() || o.y + s.height > canvas.height()) setORIGIN(rt::POINT{0, 0});
}

// --- WEXPLORER: opening and closing ---------------------------------------------

namespace {

// The registry's DWORD of a value; 0 when absent.
qint64 readDword(NXREGKEY& key, const QString& name) {
  NXREGVALUE value(&key, rt::Value(name), rt::Value(0), rt::Value(4));
  value.READ();
  return qint64(value.DATA().toNumber());
}

void writeDword(NXREGKEY& key, const QString& name, qint64 data) {
  NXREGVALUE value(&key, rt::Value(name), rt::Value(double(std::max<qint64>(0, data))), rt::Value(4));
  value.WRITE();
}

const char* const kIcons[] = {"ICOKELLARIS_DIS", "ICOAUSZ_DIS",        "ICODEGU_DIS",       "ICOTRAUBEN_DIS",
                              "ICOJAHRGANG_DIS", "ICODEGU_DIS",        "ICOHERSTELLER_DIS", "ICOVERKAEUFER_DIS",
                              "ICOFLASCHEN_DIS", "ICOWEINTYP_DIS",     "ICOSPEISEN_DIS",    "ICOFARBE_DIS",
                              "ICOBESCHREIBUNG_DIS", "ICOLAND_DIS"};

}  // namespace

WEXPLORER::WEXPLORER(rt::SHELLWINDOW* owner)
    : AVEXPLORERWINDOW(owner, false, "TVEXP", "LVWEIN"), treeData_(std::make_unique<ExplorerTree>()) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_WEXPLORER"), QStringLiteral("Wein-Explorer"),
                                     QStringLiteral("Navigiert durch Ihren Weinkeller"),
                                     QStringLiteral("IDH_Explorer__31")));
  setNAMESYM(QStringLiteral("_WEXPLORER"));
  if (auto* host = dynamic_cast<rt::ChildWindowHost*>(owner)) host->ADDCHILDWINDOW(this);
  const QIcon icon = ICOEXPLORER().qicon();
  setWindowIcon(icon);
  if (subWindow()) subWindow()->setWindowIcon(icon);
  if (LISTVIEW()) LISTVIEW()->setSingleSelection();
  setCAPTION(PRODUKTNAME + QStringLiteral(" Explorer"));
  INITLISTVIEWCOLUMNS();
  listMenu_ = new LVEXPLORERMENU(this);
  treeMenu_ = new TVEXPLORERMENU(this);
  for (rt::MENU* menu : {static_cast<rt::MENU*>(listMenu_), static_cast<rt::MENU*>(treeMenu_)})
    connect(menu, &rt::MENU::command, this, [this](int, const QString& symbol) { runCommand(symbol); });
  if (LISTVIEW()) LISTVIEW()->setCONTEXTMENU(listMenu_);
  if (TREEVIEW()) TREEVIEW()->setCONTEXTMENU(treeMenu_);
  addCommands<WEXPLORER>(this, {{"LVITEMEDIT", &WEXPLORER::LVITEMEDIT},
                                {"LVREFRESH", &WEXPLORER::LVREFRESH},
                                {"TVREFRESH", &WEXPLORER::TVREFRESH},
                                {"CLOSEAPPLICATION", &WEXPLORER::CLOSEAPPLICATION}});

  iconOffset_ = kIconOffset;
  images_ = std::make_unique<rt::IMAGELIST>(2 * iconOffset_, QSize(16, 16));
  for (const char* name : kIcons) images_->ADD(ICON(QString::fromLatin1(name)).qicon());
  for (const char* name : kIcons) images_->ADD(ICON(QString::fromLatin1(name).chopped(4)).qicon());
  if (TREEVIEW()) TREEVIEW()->SETIMAGELIST(images_.get());
  if (LISTVIEW()) LISTVIEW()->SETSMALLIMAGELIST(images_.get());

  NXREGKEY key(explorerKey());
  key.OPEN();
  qint64 breite = readDword(key, "Breite"), hoehe = readDword(key, "Hoehe");
  const bool maximised = breite == 100 && hoehe == 100;
  if (breite < 10 || breite > 100) breite = 70;
  if (hoehe < 10 || hoehe > 90) hoehe = 70;
  const QSize canvas = canvasSize();
  const int width = int(qint64(canvas.width()) * breite / 100), height = int(qint64(canvas.height()) * hoehe / 100);
  setSIZE(rt::DIMENSION{width, height});
  rt::DIMENSION pane = GETPANESIZE(1);
  const qint64 tree = readDword(key, "TREEVIEW");
  key.CLOSE();
  pane.width = tree < 5 || tree > 95 ? pane.width / 2 : int(qint64(width) * tree / 100);
  SETPANESIZE(pane, 1);
  if (subWindow()) {
    normalGeometry_ = subWindow()->geometry();
    subWindow()->installEventFilter(this);
  }

  if (rt::TREEVIEW* tree = TREEVIEW()) attachTree(*tree, *treeData_);
  INITDATA();
  if (maximised && subWindow()) {
    subWindow()->showMaximized();
    show();
  } else {
    SHOW();
    FULLVISIBLE();
  }
}

WEXPLORER::~WEXPLORER() = default;

QString WEXPLORER::explorerKey() const { return REGKEYROOT + PRODUKTNAME + QStringLiteral("\\Explorer"); }

QSize WEXPLORER::canvasSize() const {
  rt::SHELLWINDOW* shell = OWNER();
  return shell ? shell->mdiArea()->viewport()->size() : QSize();
}

bool WEXPLORER::eventFilter(QObject* watched, QEvent* event) {
  if (watched == subWindow()) {
    // The normal geometry, which a minimised or maximised window stores.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) &&
        !(subWindow()->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)))
      normalGeometry_ = subWindow()->geometry();
    return false;
  }
  return AVEXPLORERWINDOW::eventFilter(watched, event);
}

void WEXPLORER::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    CLOSE();
  }
  AVEXPLORERWINDOW::closeEvent(event);
}

void WEXPLORER::CLOSE() {
  NXREGKEY key(explorerKey());
  key.CREATE();
  const bool maximised = ISZOOMED();
  const bool normal = !maximised && !ISICONIC();
  const rt::DIMENSION size = normal || maximised ? SIZE() : rt::DIMENSION{normalGeometry_.width(), normalGeometry_.height()};
  // Percentages to the nearest whole one: the opening made the pixels of
  // the stored ones rounded down, so rounding down again here would shrink
  // the window by one percent at every opening and closing. A zero width or
  // height divides nothing: that value stays as stored.
  const auto percent = [](qint64 part, qint64 whole) { return (part * 200 + whole) / (2 * whole); };
  if (size.width > 0) writeDword(key, "TREEVIEW", percent(GETPANESIZE(1).width, size.width));
  if (maximised) {
    writeDword(key, "Breite", 100);
    writeDword(key, "Hoehe", 100);
  } else {
    const QSize canvas = canvasSize();
    if (canvas.width() > 0) writeDword(key, "Breite", percent(size.width, canvas.width()));
    if (canvas.height() > 0) writeDword(key, "Hoehe", percent(size.height, canvas.height()));
  }
  key.CLOSE();
  COLWIDTHWRITE();
  destroyTreeView();
  destroyListView();
  if (auto* host = dynamic_cast<rt::ChildWindowHost*>(OWNER())) host->DELETECHILDWINDOW(this);
}

void WEXPLORER::CLOSEAPPLICATION() {
  if (rt::SHELLWINDOW* owner = OWNER()) owner->runCommand(QStringLiteral("ENDWINDOW"));
}

LVWEIN* WEXPLORER::listPane() const { return qobject_cast<LVWEIN*>(LISTVIEW()); }
TVEXP* WEXPLORER::treePane() const { return qobject_cast<TVEXP*>(TREEVIEW()); }

// --- The tree ------------------------------------------------------------------

void WEXPLORER::INITDATA() {
  BUILDTREEVIEWFIXITEMS();
  BUILDTREEVIEWDATAITEMS();
}

void WEXPLORER::BUILDTREEVIEWFIXITEMS() {
  rt::TREEVIEW* tree = TREEVIEW();
  if (!tree) return;
  for (const ExplorerNode& n : fixedNodes()) tree->ADDITEM(n.parent, n.item);
  tree->EXPAND(QStringLiteral("MAIN"));
}

void WEXPLORER::BUILDTREEVIEWDATAITEMS() {
  // The wines are read now; their nodes and the branches below them come
  // when they are opened (or looked for).
  if (rt::TREEVIEW* tree = TREEVIEW()) addDataNodes(*tree, *treeData_);
}

void WEXPLORER::TREEVIEWSELECTIONCHANGED(const rt::TreeViewSelectionEvent& event) {
  AVEXPLORERWINDOW::TREEVIEWSELECTIONCHANGED(event);
  // The rebuild of the tree reports nothing; an event without a new node
  // changes nothing either.
  if (!event.newItem) return;
  if (rt::LISTVIEW* list = LISTVIEW(); list && list->ITEMCOUNT() > 0) list->DELETEALL();
  const QString name = event.newItem->NAMESYM;
  QString type;
  if (!name.isEmpty()) {
    type = CHANGESYMMESSAGE(name);
    const QString oldType = event.oldItem ? CHANGESYMMESSAGE(event.oldItem->NAMESYM) : QString();
    if (type != oldType) SHOWCOLUMNS(type, oldType);
  }
  symMessage_ = type;
  nodeName_ = name;
  LVREFRESH();
}

void WEXPLORER::TVREFRESH() {
  rt::TREEVIEW* tree = TREEVIEW();
  if (!tree) return;
  const QSignalBlocker block(tree);
  tree->DELETEALL();
  BUILDTREEVIEWFIXITEMS();
  BUILDTREEVIEWDATAITEMS();
}

// --- Column sets ---------------------------------------------------------------

void WEXPLORER::INITLISTVIEWCOLUMNS() {
  columnSets_ = defaultColumnSets();
  COLWIDTHREAD();
}

void WEXPLORER::COLWIDTHREAD() {
  for (ColumnSet& set : columnSets_) {
    NXREGKEY key(explorerKey() + u'\\' + set.nodeType);
    key.OPEN();
    for (ExplorerColumn& column : set.columns) {
      const qint64 stored = readDword(key, column.symbol);
      if (stored != 0) column.width = int(std::min<qint64>(stored, rt::kMaxColumnChars));
    }
    key.CLOSE();
  }
}

void WEXPLORER::COLWIDTHWRITE() {
  for (const ColumnSet& set : columnSets_) {
    NXREGKEY key(explorerKey() + u'\\' + set.nodeType);
    key.CREATE();
    for (const ExplorerColumn& column : set.columns) writeDword(key, column.symbol, column.width);
    key.CLOSE();
  }
}

void WEXPLORER::SHOWCOLUMNS(const QString& newType, const QString& oldType) {
  auto setOf = [this](const QString& type) -> ColumnSet* {
    for (ColumnSet& set : columnSets_)
      if (set.nodeType == type) return &set;
    return nullptr;
  };
  ColumnSet* shown = setOf(newType);
  rt::LISTVIEW* list = LISTVIEW();
  if (!shown || !list) return;
  ColumnSet* left = setOf(oldType);
  for (int n = list->COLUMNCOUNT(); n >= 1; --n) {
    if (left && n <= int(left->columns.size())) left->columns[size_t(n - 1)].width = list->GETCOLUMN(n).WIDTH;
    list->DELETECOLUMN(n);
  }
  for (const ExplorerColumn& column : shown->columns) list->ADDCOLUMN(listColumnOf(column));
}

// --- List contents ---------------------------------------------------------------

void WEXPLORER::addRows(const std::vector<rt::LISTVIEWITEM>& rows) {
  rt::LISTVIEW* list = LISTVIEW();
  if (!list) return;
  list->setUpdatesEnabled(false);
  list->ADDITEMS(rows);
  list->setUpdatesEnabled(true);
}

void WEXPLORER::LVREFRESH() {
  rt::LISTVIEW* list = LISTVIEW();
  if (!list) return;
  if (list->ITEMCOUNT() > 0) list->DELETEALL();
  const ListSource source = listSourceFor(symMessage_);
  switch (source.kind) {
    case ListSource::Wines: SHOWWEINITEMS(); break;
    case ListSource::Vintages: SHOWJAHRGANGSITEMS(nodeName_); break;
    case ListSource::Stock: SHOWBESTANDESITEMS(nodeName_); break;
    case ListSource::Composition: SHOWTRAUSATZITEMS(nodeName_); break;
    case ListSource::Tastings: SHOWDEGUITEMS(nodeName_); break;
    case ListSource::Descriptions: SHOWBESCHREIBUNGITEMS(nodeName_); break;
    case ListSource::Reference: SHOWDBSERVERITEMS(source.table, source.order, source.fields); break;
    case ListSource::Synonyms: SHOWSYNONYMITEMS(nodeName_); break;
    case ListSource::Regions: SHOWGEBIETSITEMS(nodeName_); break;
    case ListSource::None: break;
  }
}

void WEXPLORER::RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) {
  const QString type = nodeTypeRefreshedBy(tableSymbol);
  if (!type.isEmpty() && type == symMessage_) LVREFRESH();
}

void WEXPLORER::SHOWWEINITEMS() { addRows(weinItems()); }
void WEXPLORER::SHOWJAHRGANGSITEMS(const QString& nodeName) { addRows(jahrgangsItems(nodeName)); }
void WEXPLORER::SHOWBESTANDESITEMS(const QString& nodeName) { addRows(bestandesItems(nodeName)); }
void WEXPLORER::SHOWTRAUSATZITEMS(const QString& nodeName) { addRows(trausatzItems(nodeName)); }
void WEXPLORER::SHOWDEGUITEMS(const QString& nodeName) { addRows(deguItems(nodeName)); }
void WEXPLORER::SHOWBESCHREIBUNGITEMS(const QString& nodeName) { addRows(beschreibungItems(nodeName)); }
void WEXPLORER::SHOWGEBIETSITEMS(const QString& nodeName) { addRows(gebietsItems(nodeName)); }
void WEXPLORER::SHOWSYNONYMITEMS(const QString& nodeName) { addRows(synonymItems(nodeName)); }
void WEXPLORER::SHOWDBSERVERITEMS(const QString& tableClass, const QString& order, const QStringList& fields) {
  addRows(dbServerItems(tableClass, order, fields));
}

// --- Sorting -----------------------------------------------------------------------

void WEXPLORER::LISTVIEWCOLUMNCLICK(const rt::ListViewColumnClickEvent& event) {
  AVEXPLORERWINDOW::LISTVIEWCOLUMNCLICK(event);
  if (LVWEIN* list = listPane()) list->SORTBYCOLUMN(event.position);
}

std::optional<rt::LISTVIEWITEM> WEXPLORER::GETSELECTEDLVITEM() const {
  rt::LISTVIEW* list = LISTVIEW();
  return list ? list->GETSELECTEDITEM() : std::nullopt;
}
