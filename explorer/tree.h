#pragma once
// The explorer's tree as data: the root and the twelve fixed nodes, and the
// data nodes read from the tables (wines with their grape composition,
// vintages and tastings, every tasting again under the tasting journal,
// grape varieties and countries), each with the name of its parent, in the
// order they are added.
#include "runtime/gui/treeview.h"

#include <QHash>
#include <QTimer>

#include <memory>
#include <vector>

struct ExplorerNode {
  QString parent;  // empty for the root
  rt::TREEVIEWITEM item;
};

// Images are numbers into the explorer's image list; the selected image is
// the image plus this offset (the coloured form of the greyed icon).
inline constexpr int kIconOffset = 14;

std::vector<ExplorerNode> fixedNodes();
// Every data node at once. Opens its own shared, read-only tables and
// closes them again; a table that cannot be opened gives no nodes of its
// own (and a journal line).
std::vector<ExplorerNode> dataNodes();

// The same tree read as it is opened. A cellar's tree is large and most of
// it is never looked at: what the build reads is the wines in name order
// (the level below "Weinkeller", so that it shows the wines as they were at
// the build), the grapes and the countries; the nodes below a wine and the
// tasting journal are read when they are opened. Each branch comes out as
// dataNodes() has it.
class ExplorerTree {
 public:
  ExplorerTree();
  ~ExplorerTree();
  // Reads the wines, and gives the nodes added at once: grapes and countries.
  std::vector<ExplorerNode> build();
  // The fixed or data nodes whose children come on demand, at the build.
  QStringList pendingNodes() const;
  // The children of a node that fills on demand ("WEINKELLER", "DEGU",
  // "WEIN_…"), in order.
  std::vector<ExplorerNode> childrenOf(const QString& name) const;
  // The nodes to fill, outermost first, for `name` to be in the tree when
  // it is there at all.
  QStringList fillsFor(const QString& name) const;

 private:
  struct Wine {
    int id = 0;
    QString name;
  };
  struct Tables;
  // The tables of the branches, opened for a run of fills (opening all
  // branches at once fills every wine) and closed when the event loop runs.
  Tables* tables() const;
  mutable std::unique_ptr<Tables> tables_;
  std::unique_ptr<QTimer> closer_;
  std::vector<Wine> wines_;
  // The name of the first wine of an id (its node; later ones have none).
  QHash<int, QString> nameOf_;
  bool tastings_ = false;
};

// The tree pane's part: `tree` fills its pending nodes and finds the names
// it does not hold yet from `data`, which must outlive it.
void attachTree(rt::TREEVIEW& tree, ExplorerTree& data);
// Reads and adds what the build adds (the fixed nodes stay as they are).
void addDataNodes(rt::TREEVIEW& tree, ExplorerTree& data);
