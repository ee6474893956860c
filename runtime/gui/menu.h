#pragma once
// A window's menu, built from an item table: numbered items with a command
// symbol, a text (a tab before the shortcut shown at the right), a status
// text, nested popups and separators; items are enabled, disabled, removed and
// inserted by number. A menu may bring a toolbar and an accelerator table.
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include "runtime/gui/toolbar.h"

#include <memory>
#include <vector>

class QAction;
class QMenu;

namespace rt {



struct MenuNode {
  enum Kind { Item, Separator, Popup };
  Kind kind = Item;
  int id = 0;
  QString symbol;
  QString text;
  QString status;
  QList<MenuNode> children;

  static MenuNode item(int id, const QString& symbol, const QString& text, const QString& status = {});
  static MenuNode separator(int id = 0);
  static MenuNode popup(int id, const QString& text, QList<MenuNode> children, const QString& status = {});
};

struct Accelerator {
  QKeySequence key;
  int itemId = 0;
};

// The event a chosen item sends when nothing else answers its symbol.
struct MenuCommandEvent {
  int itemId = 0;
  QString nameSym;
};

class MENU : public QObject {
  Q_OBJECT
 public:
  explicit MENU(QObject* owner = nullptr);
  ~MENU() override;

  void build(const QList<MenuNode>& bar);

  // The popups of the menu bar, in order.
  QList<QMenu*> popups() const;
  // What the menu bar shows, in order: its popups and its own items.
  QList<QAction*> barActions() const { return barActions_; }
  QMenu* popupAt(int position) const;
  QMenu* popupById(int id) const;
  QAction* itemAction(int id) const;
  bool hasItem(int id) const;
  QString symbolOf(int id) const;
  QString statusOf(int id) const;
  // Number of the first item whose symbol is `symbol`, 0 when none.
  int idOf(const QString& symbol) const;
  QList<QAction*> allActions() const;

  void ENABLEITEM(int id);
  void DISABLEITEM(int id);
  bool isItemEnabled(int id) const;
  // The check mark beside an item.
  void CHECKITEM(int id);
  void UNCHECKITEM(int id);
  bool isItemChecked(int id) const;
  // Removes the item (or popup) from the menu, and the toolbar's buttons
  // that send the item: a window offers no command its menu has dropped.
  void DELETEITEM(int id);
  // Inserts an item before the item `beforeId` (in that item's popup).
  bool INSERTITEM(int id, const QString& text, int beforeId, const QString& symbol = {},
                  const QString& status = {});
  // Registers the hyperlabel (symbol, caption, status) of an item.
  void REGISTERITEM(int id, const QString& symbol, const QString& caption, const QString& status = {});

  // The first entry with a given key wins, as Windows matches accelerators.
  void setAccelerators(const QList<Accelerator>& table);
  QList<Accelerator> accelerators() const { return accelerators_; }
  // Number of the item that a key sends, 0 when none.
  int itemForKey(const QKeySequence& key) const;

  // The popup position that lists the frame's open child windows; -1 none.
  void setWindowListPosition(int position) { windowListPosition_ = position; }
  int windowListPosition() const { return windowListPosition_; }

  // The menu's toolbar (owned); hidden toolbars are not shown by the frame.
  void setToolBar(TOOLBAR* toolbar);
  TOOLBAR* toolBar() const { return toolbar_; }
  void setToolBarVisible(bool on) { toolbarVisible_ = on; }
  bool toolBarVisible() const { return toolbarVisible_; }

  // One line per entry: indentation by depth, then "id symbol text", a
  // trailing " [aus]" for disabled items; separators as "—".
  QStringList dump() const;

 signals:
  // An item was chosen (menu, accelerator or toolbar button).
  void command(int id, const QString& symbol);

 private:
  struct Entry {
    QAction* action = nullptr;
    QMenu* popup = nullptr;   // for popups
    QMenu* parent = nullptr;  // null for the popups of the bar
    QString symbol;
    QString status;
  };
  void addNode(QMenu* parent, const MenuNode& node);
  QAction* makeAction(int id, const QString& text, const QString& symbol, const QString& status, QMenu* parent);
  void dumpMenu(QMenu* menu, int depth, QStringList& out) const;
  int idOfAction(const QAction* a) const;

  std::vector<std::unique_ptr<QMenu>> bar_;
  QList<QAction*> barActions_;
  QHash<int, Entry> entries_;
  QList<Accelerator> accelerators_;
  int windowListPosition_ = -1;
  QPointer<TOOLBAR> toolbar_;
  bool toolbarVisible_ = true;
};

// Lets a menu go once the event being handled now is over: the command of
// one of its own items may be the one that closes its window (or replaces
// it), and the menu's popup and item are still at work until that command
// has returned. The menu is handed to `keeper`, which deletes it at the
// latest when it goes itself; without a keeper it is deleted at once.
void releaseMenu(MENU* menu, QObject* keeper);

}  // namespace rt
