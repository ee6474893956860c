#include "explorer/tree.h"

#include "data/cellar/jahrgang.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/land.h"
#include "data/reference/trauben.h"
#include "explorer/readtables.h"
#include "runtime/core/strings.h"
#include "shell/services/globals.h"
#include "tasting/degu.h"

#include <memory>
#include <optional>

namespace {

using namespace explorerread;

ExplorerNode node(const QString& parent, const QString& name, const QString& caption, int image) {
  return {parent, {name, caption, false, image, image + kIconOffset}};
}

}  // namespace

std::vector<ExplorerNode> fixedNodes() {
  std::vector<ExplorerNode> nodes;
  nodes.push_back({QString(), {"MAIN", PRODUKTNAME, true, 0, kIconOffset}});
  const struct {
    const char* name;
    const char* caption;
    int image;
  } fixed[] = {
      {"WEINKELLER", "Weinkeller", 1},          {"DEGU", "Degustationsjournal", 3},
      {"TRAUBEN", "Trauben", 4},                {"LAND", "Land", 14},
      {"FLASCHEN", "Flaschen-Typen", 9},        {"AUSZEICHNUNGEN", "Auszeichnungen", 2},
      {"HERSTELLER", "Hersteller", 7},          {"VERKAEUFER", "Verkäufer", 8},
      {"WEINTYP", "Wein-Typen", 10},            {"FARBE", "Farbe/Aussehen", 12},
      {"BESCHREIBUNG", "Beschreibungen", 13},   {"SPEISEN", "Speisen", 11},
  };
  for (const auto& f : fixed)
    nodes.push_back(node("MAIN", QString::fromLatin1(f.name), QString::fromUtf8(f.caption), f.image));
  return nodes;
}

namespace {

// The tables of a wine's branch and its journal tastings.
struct BranchTables {
  std::unique_ptr<TRAUSATZ> satz = openTable<TRAUSATZ>("W_ID");
  std::unique_ptr<JAHRGANG> jahrgang = openTable<JAHRGANG>("W_ID");
  std::unique_ptr<DEGU> degu = openTable<DEGU>("W_IDJAHR");
  bool open() const { return satz && jahrgang && degu; }
};

QString wineNodeName(int id) { return "WEIN_" + QString::number(id); }

QString tastingCaption(const QString& wineName, int year) { return wineName + u'/' + rt::Str(year, 4); }

// The nodes below a wine's node: its composition, its vintages with their
// tastings.
void addWineBranch(BranchTables& t, int id, const QString& wineName, std::vector<ExplorerNode>& nodes) {
  const QString wineNode = wineNodeName(id);
  if (seekExact(*t.satz, rt::Value(id)) && whole(*t.satz, "W_ID") == id)
    nodes.push_back(node(wineNode, "TRAUSATZ_" + QString::number(id), "Traubensatz", 4));
  if (!seekExact(*t.jahrgang, rt::Value(id))) return;
  DEGU& degu = *t.degu;
  for (; !t.jahrgang->EoF() && whole(*t.jahrgang, "W_ID") == id; t.jahrgang->SKIP()) {
    const int year = whole(*t.jahrgang, "JAHR");
    const QString key = vintageKey(id, year);
    nodes.push_back(node(wineNode, "JAHR_" + key, QString::number(year), 5));
    if (!seekExact(degu, rt::Value(key))) continue;
    nodes.push_back(node("JAHR_" + key, "WDEG_" + key, "Degustation", 6));
    for (; !degu.EoF() && whole(degu, "W_ID") == id && whole(degu, "JAHR") == year; degu.SKIP())
      nodes.push_back(node("WDEG_" + key, "WEDE_" + QString::number(whole(degu, "D_ID")),
                           tastingCaption(wineName, year), 6));
  }
}

// A wine's tastings under the tasting journal.
void addJournal(DEGU& degu, int id, const QString& wineName, std::vector<ExplorerNode>& nodes) {
  degu.SEEK(rt::Value(rt::StrZero(id, 5)), rt::Value(true));
  for (; !degu.EoF() && whole(degu, "W_ID") == id; degu.SKIP())
    nodes.push_back(node("DEGU", "DEGU_" + QString::number(whole(degu, "D_ID")),
                         tastingCaption(wineName, whole(degu, "JAHR")), 6));
}

void addGrapesAndCountries(std::vector<ExplorerNode>& nodes) {
  if (auto trauben = openTable<TRAUBEN>("NAME"))
    for (trauben->GOTOP(); !trauben->EoF(); trauben->SKIP())
      nodes.push_back({"TRAUBEN",
                       {"TRAUBEN_" + QString::number(whole(*trauben, "T_ID")), rt::RTrim(text(*trauben, "NAME")),
                        false, whole(*trauben, "FARBE") == 1 ? 18 : 4, std::nullopt}});
  if (auto land = openTable<LAND>("BEZ"))
    for (land->GOTOP(); !land->EoF(); land->SKIP())
      nodes.push_back(node("LAND", "LAND_" + QString::number(whole(*land, "L_ID")),
                           rt::RTrim(text(*land, "BEZEICHNUN")), 14));
}

// The number in a node name after its prefix, from `position` (1-based) on,
// `length` characters (-1: to the end); nullopt when it is none.
std::optional<int> idIn(const QString& name, int position, int length = -1) {
  bool ok = false;
  const int id = name.mid(position - 1, length).toInt(&ok);
  return ok ? std::optional<int>(id) : std::nullopt;
}

}  // namespace

std::vector<ExplorerNode> dataNodes() {
  std::vector<ExplorerNode> nodes;
  {
    auto wein = openTable<WEINSTAM>("NAME");
    BranchTables t;
    if (wein && t.open()) {
      for (wein->GOTOP(); !wein->EoF(); wein->SKIP()) {
        const int id = whole(*wein, "W_ID");
        const QString wineName = rt::RTrim(text(*wein, "NAME"));
        nodes.push_back({"WEINKELLER", {wineNodeName(id), wineName, false, 0, kIconOffset}});
        addWineBranch(t, id, wineName, nodes);
        addJournal(*t.degu, id, wineName, nodes);
      }
    }
  }
  addGrapesAndCountries(nodes);
  return nodes;
}

// --- ExplorerTree -------------------------------------------------------------------

struct ExplorerTree::Tables : BranchTables {};

ExplorerTree::ExplorerTree() : closer_(std::make_unique<QTimer>()) {
  closer_->setSingleShot(true);
  closer_->setInterval(0);
  QObject::connect(closer_.get(), &QTimer::timeout, [this] { tables_.reset(); });
}

ExplorerTree::~ExplorerTree() = default;

ExplorerTree::Tables* ExplorerTree::tables() const {
  if (!tables_) {
    auto t = std::make_unique<Tables>();
    if (!t->open()) return nullptr;
    tables_ = std::move(t);
  }
  closer_->start();
  return tables_.get();
}

std::vector<ExplorerNode> ExplorerTree::build() {
  wines_.clear();
  nameOf_.clear();
  tastings_ = false;
  {
    auto wein = openTable<WEINSTAM>("NAME");
    BranchTables t;
    if (wein && t.open()) {
      for (wein->GOTOP(); !wein->EoF(); wein->SKIP()) {
        Wine w{whole(*wein, "W_ID"), rt::RTrim(text(*wein, "NAME"))};
        if (!nameOf_.contains(w.id)) nameOf_.insert(w.id, w.name);
        wines_.push_back(std::move(w));
      }
      t.degu->GOTOP();
      tastings_ = !t.degu->EoF();
    }
  }
  std::vector<ExplorerNode> nodes;
  addGrapesAndCountries(nodes);
  return nodes;
}

QStringList ExplorerTree::pendingNodes() const {
  QStringList out;
  if (!wines_.empty()) out << QStringLiteral("WEINKELLER");
  if (!wines_.empty() && tastings_) out << QStringLiteral("DEGU");
  return out;
}

std::vector<ExplorerNode> ExplorerTree::childrenOf(const QString& name) const {
  std::vector<ExplorerNode> nodes;
  if (name == u"WEINKELLER") {
    for (const Wine& w : wines_) nodes.push_back({"WEINKELLER", {wineNodeName(w.id), w.name, false, 0, kIconOffset}});
    return nodes;
  }
  Tables* t = tables();
  if (!t) return nodes;
  if (name == u"DEGU") {
    for (const Wine& w : wines_) addJournal(*t->degu, w.id, w.name, nodes);
  } else if (name.startsWith(u"WEIN_")) {
    const std::optional<int> id = idIn(name, 6);
    if (id && nameOf_.contains(*id)) addWineBranch(*t, *id, nameOf_.value(*id), nodes);
  }
  return nodes;
}

QStringList ExplorerTree::fillsFor(const QString& name) const {
  auto wine = [](std::optional<int> id) {
    return id ? QStringList{QStringLiteral("WEINKELLER"), wineNodeName(*id)} : QStringList();
  };
  if (name.startsWith(u"WEIN_")) return {QStringLiteral("WEINKELLER")};
  if (name.startsWith(u"DEGU_")) return {QStringLiteral("DEGU")};
  if (name.startsWith(u"TRAUSATZ_")) return wine(idIn(name, 10));
  if (name.startsWith(u"JAHR_") || name.startsWith(u"WDEG_")) return wine(idIn(name, 6, 5));
  if (name.startsWith(u"WEDE_")) {
    // Under the wine of that tasting.
    const std::optional<int> tasting = idIn(name, 6);
    auto degu = openTable<DEGU>("D_ID");
    if (!tasting || !degu || !seekExact(*degu, rt::Value(*tasting))) return {};
    return wine(whole(*degu, "W_ID"));
  }
  return {};
}

// --- On the tree pane ---------------------------------------------------------------

void addDataNodes(rt::TREEVIEW& tree, ExplorerTree& data) {
  const std::vector<ExplorerNode> nodes = data.build();
  tree.setUpdatesEnabled(false);
  for (const ExplorerNode& n : nodes) tree.ADDITEM(n.parent, n.item);
  for (const QString& name : data.pendingNodes()) tree.setChildrenPending(name);
  tree.setUpdatesEnabled(true);
}

void attachTree(rt::TREEVIEW& tree, ExplorerTree& data) {
  tree.setFiller([&tree, &data](const QString& name) {
    const std::vector<ExplorerNode> nodes = data.childrenOf(name);
    tree.setUpdatesEnabled(false);
    // A wine's branch comes when the wine is opened.
    for (const ExplorerNode& n : nodes)
      if (tree.ADDITEM(n.parent, n.item) && n.parent == u"WEINKELLER") tree.setChildrenPending(n.item.NAMESYM);
    tree.setUpdatesEnabled(true);
  });
  tree.setResolver([&tree, &data](const QString& name) {
    for (const QString& node : data.fillsFor(name)) tree.fillChildren(node);
  });
}
