#pragma once
// The cellar explorer: a split window with the cellar and the reference
// tables as a tree on the left and the records of the selected node as a
// sortable list on the right. It changes no table: it reads through its own
// read-only table instances and hands editing to the program's edit
// windows, which it finds by their names in the main window's child list.
//
// At most one explorer is open; the main window's opener finds it under
// its name _WEXPLORER. Its size, split position and column widths live in
// the registry under the product key's "\Explorer".
#include "explorer/explorertables.h"
#include "framework/listviews.h"
#include "framework/windowbase.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/explorerwindow.h"
#include "runtime/gui/menu.h"

#include <QRect>

#include <memory>
#include <vector>

class ExplorerTree;

class TVEXP : public rt::TREEVIEW {
  Q_OBJECT
 public:
  using TREEVIEW::TREEVIEW;
};

// The list pane: rows sorted by typed values (header clicks reach it
// through the explorer), texts in the explorer's text order, a double click
// opens the row's record.
class LVWEIN : public FASTSORTLISTVIEW {
  Q_OBJECT
 public:
  explicit LVWEIN(QWidget* owner);
  int SORTRULE(const QVariant& a, const QVariant& b) const override;
  // The base's double click, then the owner's LVITEMEDIT.
  void MOUSEBUTTONDOUBLECLICK(QMouseEvent* event);

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override { MOUSEBUTTONDOUBLECLICK(event); }

 private:
  QPointer<QWidget> owner_;
};

class LVEXPLORERMENU : public rt::MENU {
  Q_OBJECT
 public:
  explicit LVEXPLORERMENU(QObject* owner = nullptr);
};

class TVEXPLORERMENU : public rt::MENU {
  Q_OBJECT
 public:
  explicit TVEXPLORERMENU(QObject* owner = nullptr);
};

// The thin layer over the split window: help on F1 and staying inside the
// main window's canvas.
class AVEXPLORERWINDOW : public rt::EXPLORERWINDOW, public HelpTarget, public rt::FullVisible {
  Q_OBJECT
 public:
  AVEXPLORERWINDOW(rt::SHELLWINDOW* owner, bool labels, const QString& treeClass, const QString& listClass);

  // F1 (WM_HELP) goes to the HILFE of the owner of the widget it names: the
  // panes' owner is the explorer, the explorer's the main window.
  virtual qint64 DISPATCH(WinEvent& event);
  // The explorer's topic in the help file it took from its owner.
  void HILFE(const QString& context = {}) override;
  // Back into the canvas at (0, 0) when the window sticks out of it.
  void FULLVISIBLE() override;
  const QString& helpFile() const { return helpFile_; }

 protected:
  // Events of the window and its panes pass DISPATCH.
  void watchEvents(QWidget* widget);
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString helpFile_;
};

class WEXPLORER : public AVEXPLORERWINDOW, public rt::BroadcastReceiver {
  Q_OBJECT
 public:
  explicit WEXPLORER(rt::SHELLWINDOW* owner);
  ~WEXPLORER() override;

  // The tree: built at opening and again by TVREFRESH; the wines' nodes
  // and what lies below them and the tasting journal come when opened.
  void INITDATA();
  void BUILDTREEVIEWFIXITEMS();
  void BUILDTREEVIEWDATAITEMS();
  void TREEVIEWSELECTIONCHANGED(const rt::TreeViewSelectionEvent& event) override;
  static QString CHANGESYMMESSAGE(const QString& nodeName) { return ::CHANGESYMMESSAGE(nodeName); }
  const QString& SYMMESSAGE() const { return symMessage_; }
  const QString& selectedNodeName() const { return nodeName_; }

  // Column sets.
  void INITLISTVIEWCOLUMNS();
  void SHOWCOLUMNS(const QString& newType, const QString& oldType);
  std::vector<ColumnSet>& ALVCOL() { return columnSets_; }
  void COLWIDTHREAD();
  void COLWIDTHWRITE();

  // List contents.
  void LVREFRESH();
  void RECEIVEBROADCASTMESSAGE(const QString& tableSymbol) override;
  void TVREFRESH();
  void SHOWWEINITEMS();
  void SHOWJAHRGANGSITEMS(const QString& nodeName);
  void SHOWBESTANDESITEMS(const QString& nodeName);
  void SHOWTRAUSATZITEMS(const QString& nodeName);
  void SHOWDEGUITEMS(const QString& nodeName);
  void SHOWBESCHREIBUNGITEMS(const QString& nodeName);
  void SHOWGEBIETSITEMS(const QString& nodeName);
  void SHOWSYNONYMITEMS(const QString& nodeName);
  void SHOWDBSERVERITEMS(const QString& tableClass, const QString& order, const QStringList& fields);

  // Sorting and editing.
  void LISTVIEWCOLUMNCLICK(const rt::ListViewColumnClickEvent& event) override;
  std::optional<rt::LISTVIEWITEM> GETSELECTEDLVITEM() const;
  void LVITEMEDIT();

  void CLOSEAPPLICATION();

  LVWEIN* listPane() const;
  TVEXP* treePane() const;
  const rt::IMAGELIST& imageList() const { return *images_; }
  LVEXPLORERMENU* listMenu() const { return listMenu_; }
  TVEXPLORERMENU* treeMenu() const { return treeMenu_; }
  int iconOffset() const { return iconOffset_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Stores sizes and widths, releases the panes, leaves the child list.
  void CLOSE();

 private:
  QString explorerKey() const;
  QSize canvasSize() const;
  void addRows(const std::vector<rt::LISTVIEWITEM>& rows);
  bool eventFilter(QObject* watched, QEvent* event) override;

  std::unique_ptr<ExplorerTree> treeData_;
  std::vector<ColumnSet> columnSets_;
  QString symMessage_;
  QString nodeName_;
  int iconOffset_ = 0;
  std::unique_ptr<rt::IMAGELIST> images_;
  LVEXPLORERMENU* listMenu_ = nullptr;
  TVEXPLORERMENU* treeMenu_ = nullptr;
  QRect normalGeometry_;
  bool closed_ = false;
};
