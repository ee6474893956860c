#pragma once
// The runtime's tree view: items named by a symbol unique in the tree, with
// a caption, bold or not, an image and a selected image from an image list
// (numbers from 1; 0 shows no picture). A selected item shows its selected
// image; one without a selected image of its own shows its image.
//
// Large trees are filled on demand: an item whose children are pending
// shows that it can be opened, and the filler adds them when the item is
// expanded or its children are asked for. A name the tree does not hold
// (yet) goes to the resolver, which may add it, with what lies above it,
// before the tree looks again.
#include "runtime/gui/listview.h"
#include "runtime/gui/menu.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace rt {

struct TREEVIEWITEM {
  QString NAMESYM;
  QString CAPTION;
  bool BOLD = false;
  int IMAGEINDEX = 0;
  // The selected image; nullopt when none is set.
  std::optional<int> SELECTEDIMAGEINDEX;
  friend bool operator==(const TREEVIEWITEM&, const TREEVIEWITEM&) = default;
};

class TREEVIEW : public QTreeWidget {
  Q_OBJECT
 public:
  explicit TREEVIEW(QWidget* owner);

  // Adds an item below the item named `parent` (empty: at the top level), as
  // its last child. False when the name is taken or the parent is missing.
  bool ADDITEM(const QString& parent, const TREEVIEWITEM& item);

  // --- Filling on demand ---
  using Filler = std::function<void(const QString& name)>;
  // Adds the children of a pending item (by ADDITEM); it is asked once.
  void setFiller(Filler filler) { filler_ = std::move(filler); }
  // Makes an unknown name known (by filling what lies above it).
  void setResolver(Filler resolver) { resolver_ = std::move(resolver); }
  // The item's children come from the filler; until then it shows that it
  // can be opened.
  void setChildrenPending(const QString& name);
  bool childrenPending(const QString& name) const;
  // Runs the filler for a pending item; false when it was not pending.
  bool fillChildren(const QString& name);
  // Deletes every item (no selection change is reported meanwhile).
  void DELETEALL();
  // Fills a pending item first.
  bool EXPAND(const QString& name);
  // Selects the item (and makes it the current one); false when missing.
  bool SELECTITEM(const QString& name);

  std::optional<TREEVIEWITEM> GETITEM(const QString& name) const;
  // The item of a widget row; nullopt for null.
  std::optional<TREEVIEWITEM> itemOf(const QTreeWidgetItem* row) const;
  // The item of a name (asking the resolver for one not held yet); null
  // when there is none.
  QTreeWidgetItem* rowOf(const QString& name) const;
  // The names of an item's children in order (empty name: the top level);
  // a pending item is filled first.
  QStringList childNames(const QString& name) const;
  // The parent's name; empty at the top level or for a missing item.
  QString parentName(const QString& name) const;
  // The items added so far.
  int itemCount() const { return int(index_.size()); }

  // The image list (not owned; it must outlive the tree).
  void SETIMAGELIST(const IMAGELIST* images);
  const IMAGELIST* imageList() const { return images_; }
  // The context menu (not owned): its first popup opens on a right click.
  void setCONTEXTMENU(MENU* menu) { contextMenu_ = menu; }
  MENU* CONTEXTMENU() const { return contextMenu_; }

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QIcon iconFor(int image, std::optional<int> selected);
  QTreeWidgetItem* find(const QString& key) const { return index_.value(key); }
  QHash<QString, QTreeWidgetItem*> index_;
  QSet<QString> pending_;
  Filler filler_, resolver_;
  bool resolving_ = false;
  QHash<quint64, QIcon> icons_;
  const IMAGELIST* images_ = nullptr;
  QPointer<MENU> contextMenu_;
};

}  // namespace rt
