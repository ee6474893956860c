#include "runtime/gui/shellwindow.h"

#include "runtime/gui/accelerators.h"
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/statusbar.h"
#include "runtime/gui/toolbar.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>

namespace rt {

namespace {
const char* kWindowListEntry = "rtWindowListEntry";
}

SHELLWINDOW::SHELLWINDOW(QWidget* parent) : QMainWindow(parent) {
  area_ = new QMdiArea(this);
  area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(area_);
  status_ = new STATUSBAR(this);
  setStatusBar(status_);
  new AcceleratorFilter(this);
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow*) { updateActiveMenu(); });
  addCommands<SHELLWINDOW>(this, {{"WINDOWCASCADE", &SHELLWINDOW::WINDOWCASCADE},
                                  {"WINDOWTILE", &SHELLWINDOW::WINDOWTILE},
                                  {"ARRANGEICONS", &SHELLWINDOW::ARRANGEICONS}});
}

SHELLWINDOW::~SHELLWINDOW() {
  // Children go first, so that none of them reaches a half-destroyed frame.
  // That includes windows already closed whose deletion is still pending:
  // the area's window list no longer holds them, its viewport still does.
  for (QMdiSubWindow* sub : area_->viewport()->findChildren<QMdiSubWindow*>(Qt::FindDirectChildrenOnly))
    delete sub;
}

void SHELLWINDOW::setShellMenu(MENU* menu) {
  MENU* old = menu_;
  menu_ = menu;
  if (menu_) {
    menu_->setParent(this);
    connect(menu_, &MENU::command, this, &SHELLWINDOW::dispatchCommand);
  }
  updateActiveMenu();
  if (old && old != menu_) releaseMenu(old, this);
}

void SHELLWINDOW::ENABLETOOLBAR(bool on) {
  toolbarEnabled_ = on;
  if (shown_ == menu_ && shownToolBar_) shownToolBar_->setVisible(on && menu_->toolBarVisible());
}

void SHELLWINDOW::showMenu(MENU* menu) {
  if (shown_ == menu && menu) return;
  menuBar()->clear();
  if (shownToolBar_) {
    removeToolBar(shownToolBar_);
    shownToolBar_ = nullptr;
  }
  shown_ = menu;
  if (!menu) return;
  for (QAction* entry : menu->barActions()) menuBar()->addAction(entry);
  if (QMenu* list = menu->popupAt(menu->windowListPosition())) {
    disconnect(list, &QMenu::aboutToShow, this, nullptr);
    connect(list, &QMenu::aboutToShow, this, [this, list] { fillWindowList(list); });
  }
  if (TOOLBAR* tb = menu->toolBar()) {
    addToolBar(Qt::TopToolBarArea, tb);
    shownToolBar_ = tb;
    tb->setVisible(menu->toolBarVisible() && (menu != menu_ || toolbarEnabled_));
  }
}

void SHELLWINDOW::updateActiveMenu() {
  CHILDAPPWINDOW* child = activeChild();
  showMenu(child && child->menu() ? child->menu() : menu_);
}

void SHELLWINDOW::childMenuChanged(CHILDAPPWINDOW* child) {
  if (child == activeChild()) {
    shown_ = nullptr;
    updateActiveMenu();
  }
}

QList<CHILDAPPWINDOW*> SHELLWINDOW::childAppWindows() const {
  QList<CHILDAPPWINDOW*> out;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (auto* c = qobject_cast<CHILDAPPWINDOW*>(sub->widget())) out << c;
  return out;
}

CHILDAPPWINDOW* SHELLWINDOW::activeChild() const {
  QMdiSubWindow* sub = area_->currentSubWindow();
  return sub ? qobject_cast<CHILDAPPWINDOW*>(sub->widget()) : nullptr;
}

void SHELLWINDOW::WINDOWCASCADE() { area_->cascadeSubWindows(); }
void SHELLWINDOW::WINDOWTILE() { area_->tileSubWindows(); }

void SHELLWINDOW::ARRANGEICONS() {
  // Minimised children line up along the lower edge of the client area.
  int x = 0;
  const int h = area_->viewport()->height();
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
    if (!sub->isMinimized()) continue;
    sub->move(x, h - sub->height());
    x += sub->width();
  }
}

void SHELLWINDOW::RESTOREMINIMISED() {
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    if (sub->isMinimized()) sub->showNormal();
}

QStringList SHELLWINDOW::windowListEntries() const {
  QStringList out;
  int n = 0;
  for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder))
    out << QString("&%1 %2").arg(++n).arg(sub->windowTitle());
  return out;
}

void SHELLWINDOW::fillWindowList(QMenu* popup) {
  for (QAction* a : popup->actions())
    if (a->property(kWindowListEntry).toBool()) {
      popup->removeAction(a);
      a->deleteLater();
    }
  const auto subs = area_->subWindowList(QMdiArea::CreationOrder);
  if (subs.isEmpty()) return;
  QAction* sep = popup->addSeparator();
  sep->setProperty(kWindowListEntry, true);
  int n = 0;
  for (QMdiSubWindow* sub : subs) {
    QAction* a = popup->addAction(QString("&%1 %2").arg(++n).arg(sub->windowTitle()));
    a->setProperty(kWindowListEntry, true);
    a->setCheckable(true);
    a->setChecked(sub == area_->currentSubWindow());
    QPointer<QMdiSubWindow> target(sub);
    connect(a, &QAction::triggered, this, [this, target] {
      if (!target) return;
      if (target->isMinimized()) target->showNormal();
      area_->setActiveSubWindow(target);
    });
  }
}

void SHELLWINDOW::dispatchCommand(int itemId, const QString& symbol) {
  const QString sym = symbolName(symbol);
  if (!sym.isEmpty()) {
    if (CHILDAPPWINDOW* child = activeChild(); child && child->runCommand(sym)) {
      emit commandRouted(sym, "child");
      return;
    }
    if (runCommand(sym)) {
      emit commandRouted(sym, "frame");
      return;
    }
    // A registered class answers the command whatever its factory hands
    // back: services do their work in the factory and return no object.
    const bool registered = ClassRegistry::instance().has(sym);
    if (createByClassSymbol(sym) || registered) {
      emit commandRouted(sym, "class");
      return;
    }
  }
  emit commandRouted(sym, "menucommand");
  MENUCOMMAND(MenuCommandEvent{itemId, sym});
}

QObject* SHELLWINDOW::createByClassSymbol(const QString& symbol) {
  return ClassRegistry::instance().create(symbol, this);
}

void SHELLWINDOW::MENUCOMMAND(const MenuCommandEvent&) {}

}  // namespace rt
