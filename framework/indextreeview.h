#pragma once
// INDEXTREEVIEW: every record of one table under a single root item, in the
// table's current order, each item labelled with one field. The tree follows
// the table: a user's selection or right click moves the table, and the
// table's notifications move the selection, add, remove, re-label and
// re-place items or rebuild the tree. A context menu offers the record
// commands of the owning window (a rt::CommandTarget), by symbol.
#include "runtime/data/dbserver.h"

#include <QFont>
#include <QIcon>
#include <QTreeWidget>

#include <memory>

class QMenu;

class INDEXTREEVIEW : public QTreeWidget, public rt::DataClient {
  Q_OBJECT
 public:
  // `sharedFont`: the main window's index-tree font (never freed here);
  // without one the tree uses its own 7-point "Small Fonts".
  INDEXTREEVIEW(QWidget* owner, int controlId, const QFont* sharedFont = nullptr);
  ~INDEXTREEVIEW() override;

  void setSERVER(rt::DBSERVER* server);
  void setFELD(const QString& field) { field_ = rt::Symbol(field); }
  void SETROOT(const QString& rootText, const QIcon& icon1 = {}, const QIcon& icon2 = {});
  void CREATETREE();
  void INITDATA();
  // Selects the record's item (no table move), highlights and shows it.
  void ACTIVATEITEM(qint64 recno);
  void REGISTERCONTEXTMENUITEM(const QString& caption, const QString& commandSymbol);
  rt::Value NOTIFY(int code, const rt::Value& description) override;

  bool ready() const { return ready_; }
  bool ownFont() const { return ownFont_; }
  QTreeWidgetItem* rootItem() const { return root_; }
  QTreeWidgetItem* itemOf(qint64 recno) const;
  // The record number an item stands for (0 for the root).
  static qint64 recnoOf(const QTreeWidgetItem* item);
  QMenu* contextMenu() const { return menu_.get(); }
  // The selected item, or null.
  QTreeWidgetItem* GETSELECTEDITEM() const;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QTreeWidgetItem* newItem(qint64 recno, const QString& text, bool pictures);
  QString label() const;
  void replaceCurrent();
  void userSelection();

  rt::DBSERVER* server_ = nullptr;
  rt::Symbol field_;
  bool ready_ = false;
  int pictureFlag_ = 0;
  QIcon icon1_, icon2_;
  QString rootText_;
  QTreeWidgetItem* root_ = nullptr;
  bool ownFont_ = false;
  bool programmatic_ = false;
  std::unique_ptr<QMenu> menu_;
};
