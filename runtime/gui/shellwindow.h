#pragma once
// The MDI frame: a main window whose client area holds the child windows,
// with the menu and toolbar of the active child (or its own when none is
// active), a status bar, the window list and the arrange commands. Commands
// are routed by symbol: active child → frame → class by symbol → MENUCOMMAND.
#include "runtime/gui/commands.h"
#include "runtime/gui/menu.h"

#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

namespace rt {

class CHILDAPPWINDOW;
class STATUSBAR;

class SHELLWINDOW : public QMainWindow, public CommandTarget {
  Q_OBJECT
 public:
  explicit SHELLWINDOW(QWidget* parent = nullptr);
  ~SHELLWINDOW() override;

  QMdiArea* mdiArea() const { return area_; }
  STATUSBAR* STATUSBAR_() const { return status_; }

  // The frame's own menu (owned); shown while no child with a menu is active.
  void setShellMenu(MENU* menu);
  MENU* shellMenu() const { return menu_; }
  // The menu on show now.
  MENU* currentMenu() const { return shown_; }

  // Shows or hides the toolbar of the frame's own menu.
  void ENABLETOOLBAR(bool on);
  bool toolbarEnabled() const { return toolbarEnabled_; }

  // Children in creation order and the active one.
  QList<CHILDAPPWINDOW*> childAppWindows() const;
  CHILDAPPWINDOW* activeChild() const;

  void WINDOWCASCADE();
  void WINDOWTILE();
  void ARRANGEICONS();
  // Restores every minimised child.
  void RESTOREMINIMISED();

  // The entries the window-list popup shows after its own items.
  QStringList windowListEntries() const;

  // Routes a command, as a chosen item does.
  void dispatchCommand(int itemId, const QString& symbol);

  // The last stop of a command that no method or class answered.
  virtual void MENUCOMMAND(const MenuCommandEvent& event);
  // Creates a class by symbol (the third stop); null when none is registered.
  virtual QObject* createByClassSymbol(const QString& symbol);

  // The frame uses this menu while `child` is active (called by the child).
  void childMenuChanged(CHILDAPPWINDOW* child);

 signals:
  void commandRouted(const QString& symbol, const QString& target);

 private:
  void showMenu(MENU* menu);
  void updateActiveMenu();
  void fillWindowList(QMenu* popup);

  QMdiArea* area_ = nullptr;
  STATUSBAR* status_ = nullptr;
  MENU* menu_ = nullptr;
  QPointer<MENU> shown_;
  QPointer<QToolBar> shownToolBar_;
  QList<QAction*> windowListActions_;
  bool toolbarEnabled_ = true;
  friend class CHILDAPPWINDOW;
};

}  // namespace rt
