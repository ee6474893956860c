#include "runtime/gui/menu.h"

#include "runtime/gui/commands.h"
#include "runtime/gui/toolbar.h"

#include <QAction>
#include <QMenu>

namespace rt {

MenuNode MenuNode::item(int id, const QString& symbol, const QString& text, const QString& status) {
  MenuNode n;
  n.kind = Item;
  n.id = id;
  n.symbol = symbolName(symbol);
  n.text = text;
  n.status = status;
  return n;
}

MenuNode MenuNode::separator(int id) {
  MenuNode n;
  n.kind = Separator;
  n.id = id;
  return n;
}

MenuNode MenuNode::popup(int id, const QString& text, QList<MenuNode> children, const QString& status) {
  MenuNode n;
  n.kind = Popup;
  n.id = id;
  n.text = text;
  n.status = status;
  n.children = std::move(children);
  return n;
}

MENU::MENU(QObject* owner) : QObject(owner) {}

MENU::~MENU() { delete toolbar_.data(); }

void MENU::build(const QList<MenuNode>& bar) {
  for (const MenuNode& node : bar) {
    if (node.kind == MenuNode::Separator) continue;
    if (node.kind == MenuNode::Item) {  // an item of the bar itself
      QAction* a = makeAction(node.id, node.text, node.symbol, node.status, nullptr);
      a->setParent(this);
      barActions_ << a;
      continue;
    }
    auto menu = std::make_unique<QMenu>(node.text);
    menu->menuAction()->setStatusTip(node.status);
    Entry e;
    e.action = menu->menuAction();
    e.popup = menu.get();
    e.status = node.status;
    if (node.id) entries_.insert(node.id, e);
    for (const MenuNode& child : node.children) addNode(menu.get(), child);
    barActions_ << menu->menuAction();
    bar_.push_back(std::move(menu));
  }
}

QAction* MENU::makeAction(int id, const QString& text, const QString& symbol, const QString& status,
                          QMenu* parent) {
  auto* a = new QAction(text, parent);
  a->setStatusTip(status);
  a->setData(id);
  connect(a, &QAction::triggered, this, [this, a] {
    const int itemId = a->data().toInt();
    emit command(itemId, symbolOf(itemId));
  });
  Entry e;
  e.action = a;
  e.parent = parent;
  e.symbol = symbolName(symbol);
  e.status = status;
  entries_.insert(id, e);
  return a;
}

void MENU::addNode(QMenu* parent, const MenuNode& node) {
  switch (node.kind) {
    case MenuNode::Separator: {
      QAction* s = parent->addSeparator();
      if (node.id) {
        Entry e;
        e.action = s;
        e.parent = parent;
        entries_.insert(node.id, e);
      }
      break;
    }
    case MenuNode::Item:
      parent->addAction(makeAction(node.id, node.text, node.symbol, node.status, parent));
      break;
    case MenuNode::Popup: {
      auto* sub = new QMenu(node.text, parent);
      sub->menuAction()->setStatusTip(node.status);
      Entry e;
      e.action = sub->menuAction();
      e.popup = sub;
      e.parent = parent;
      e.status = node.status;
      if (node.id) entries_.insert(node.id, e);
      parent->addMenu(sub);
      for (const MenuNode& child : node.children) addNode(sub, child);
      break;
    }
  }
}

QList<QMenu*> MENU::popups() const {
  QList<QMenu*> out;
  for (const auto& m : bar_) out << m.get();
  return out;
}

QMenu* MENU::popupAt(int position) const {
  return position >= 0 && position < int(bar_.size()) ? bar_[size_t(position)].get() : nullptr;
}

QMenu* MENU::popupById(int id) const {
  auto it = entries_.constFind(id);
  return it == entries_.constEnd() ? nullptr : it->popup;
}

QAction* MENU::itemAction(int id) const {
  auto it = entries_.constFind(id);
  return it == entries_.constEnd() ? nullptr : it->action;
}

bool MENU::hasItem(int id) const { return entries_.contains(id); }

QString MENU::symbolOf(int id) const {
  auto it = entries_.constFind(id);
  return it == entries_.constEnd() ? QString() : it->symbol;
}

QString MENU::statusOf(int id) const {
  auto it = entries_.constFind(id);
  return it == entries_.constEnd() ? QString() : it->status;
}

int MENU::idOf(const QString& symbol) const {
  const QString s = symbolName(symbol);
  int best = 0;
  for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
    if (it->symbol == s && (best == 0 || it.key() < best)) best = it.key();
  return best;
}

QList<QAction*> MENU::allActions() const {
  QList<QAction*> out;
  for (const auto& e : entries_)
    if (!e.popup && e.action && !e.action->isSeparator()) out << e.action;
  return out;
}

void MENU::ENABLEITEM(int id) {
  if (QAction* a = itemAction(id)) a->setEnabled(true);
}

void MENU::DISABLEITEM(int id) {
  if (QAction* a = itemAction(id)) a->setEnabled(false);
}

bool MENU::isItemEnabled(int id) const {
  QAction* a = itemAction(id);
  return a && a->isEnabled();
}

void MENU::DELETEITEM(int id) {
  if (toolbar_) toolbar_->removeItem(id);
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  Entry e = it.value();
  entries_.erase(it);
  if (e.parent) {
    e.parent->removeAction(e.action);
    if (e.popup) {
      delete e.popup;
    } else {
      delete e.action;
    }
  } else {
    barActions_.removeAll(e.action);
    if (!e.popup) delete e.action;
    for (auto b = bar_.begin(); b != bar_.end(); ++b)
      if (b->get() == e.popup) {
        bar_.erase(b);
        break;
      }
  }
}

void MENU::CHECKITEM(int id) {
  if (QAction* a = itemAction(id)) {
    a->setCheckable(true);
    a->setChecked(true);
  }
}

void MENU::UNCHECKITEM(int id) {
  if (QAction* a = itemAction(id)) a->setChecked(false);
}

bool MENU::isItemChecked(int id) const {
  QAction* a = itemAction(id);
  return a && a->isChecked();
}

bool MENU::INSERTITEM(int id, const QString& text, int beforeId, const QString& symbol, const QString& status) {
  auto it = entries_.constFind(beforeId);
  if (it == entries_.constEnd() || !it->parent || entries_.contains(id)) return false;
  QMenu* parent = it->parent;
  QAction* before = it->action;
  parent->insertAction(before, makeAction(id, text, symbol, status, parent));
  return true;
}

void MENU::REGISTERITEM(int id, const QString& symbol, const QString& caption, const QString& status) {
  auto it = entries_.find(id);
  if (it == entries_.end()) return;
  it->symbol = symbolName(symbol);
  it->status = status;
  if (it->action) {
    if (!caption.isEmpty()) it->action->setToolTip(caption);
    it->action->setStatusTip(status);
  }
}

void MENU::setAccelerators(const QList<Accelerator>& table) {
  accelerators_ = table;
  QList<QKeySequence> taken;
  for (const Accelerator& acc : table) {
    if (taken.contains(acc.key)) continue;
    taken << acc.key;
    if (QAction* a = itemAction(acc.itemId)) {
      a->setShortcut(acc.key);
      a->setShortcutContext(Qt::WindowShortcut);
    }
  }
}

int MENU::itemForKey(const QKeySequence& key) const {
  for (const Accelerator& acc : accelerators_)
    if (acc.key == key) return acc.itemId;
  return 0;
}

void MENU::setToolBar(TOOLBAR* toolbar) {
  if (toolbar_ == toolbar) return;
  delete toolbar_.data();
  toolbar_ = toolbar;
  if (toolbar_) connect(toolbar_, &TOOLBAR::command, this, &MENU::command);
}

int MENU::idOfAction(const QAction* a) const {
  for (auto it = entries_.constBegin(); it != entries_.constEnd(); ++it)
    if (it->action == a) return it.key();
  return 0;
}

void MENU::dumpMenu(QMenu* menu, int depth, QStringList& out) const {
  const QString indent(depth * 2, QLatin1Char(' '));
  for (QAction* a : menu->actions()) {
    if (a->isSeparator()) {
      out << indent + QString::fromUtf8("—");
      continue;
    }
    const int id = idOfAction(a);
    if (QMenu* sub = a->menu()) {
      out << indent + QString::number(id) + " > " + a->text();
      dumpMenu(sub, depth + 1, out);
      continue;
    }
    QString line = indent + QString::number(id) + " " + symbolOf(id) + " " + a->text();
    if (!a->isEnabled()) line += " [aus]";
    out << line;
  }
}

void releaseMenu(MENU* menu, QObject* keeper) {
  if (!menu) return;
  // Nothing of it reaches a window any more.
  QObject::disconnect(menu, &MENU::command, nullptr, nullptr);
  if (!keeper) {
    delete menu;
    return;
  }
  menu->setParent(keeper);
  menu->deleteLater();
}

QStringList MENU::dump() const {
  QStringList out;
  for (QAction* a : barActions_) {
    const int id = idOfAction(a);
    if (QMenu* m = a->menu()) {
      out << QString::number(id) + " > " + m->title();
      dumpMenu(m, 1, out);
    } else {
      out << QString::number(id) + " " + symbolOf(id) + " " + a->text() + (a->isEnabled() ? "" : " [aus]");
    }
  }
  return out;
}

}  // namespace rt
