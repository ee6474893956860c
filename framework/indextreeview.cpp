#include "framework/indextreeview.h"

#include "runtime/gui/commands.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr int kRecnoRole = Qt::UserRole + 7;

struct MenuEntry {
  int id;
  const char* caption;
  const char* symbol;
  const char* status;
};
const MenuEntry kMenu[] = {
    {9764, "zum ersten Datensatz", "GOTOP", "springt an den Anfang"},
    {9765, "zum letzten Datensatz", "GOBOTTOM", "springt an den Schluss"},
    {0, nullptr, nullptr, nullptr},
    {9767, "Neu", "APPEND", "Neuer Datensatz erfassen"},
    {9768, "Löschen", "DELETE", "Datensatz entfernen"},
    {9769, "Drucken", "PRINT", "druckt alle Datensätze aus"},
    {0, nullptr, nullptr, nullptr},
    {9771, "Hilfe", "HILFE", "ruft die Hilfe auf"},
};

}  // namespace

INDEXTREEVIEW::INDEXTREEVIEW(QWidget* owner, int, const QFont* sharedFont) : QTreeWidget(owner) {
  setHeaderHidden(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  if (sharedFont) {
    setFont(*sharedFont);
  } else {
    QFont small(QStringLiteral("Small Fonts"));
    small.setPointSize(7);
    setFont(small);
    ownFont_ = true;
  }
  setIndentation(0);
  menu_ = std::make_unique<QMenu>();
  for (const MenuEntry& e : kMenu) {
    if (!e.id) {
      menu_->addSeparator();
      continue;
    }
    QAction* a = menu_->addAction(QString::fromUtf8(e.caption));
    a->setData(QString::fromLatin1(e.symbol));
    a->setStatusTip(QString::fromUtf8(e.status));
    a->setProperty("itemId", e.id);
  }
  connect(menu_.get(), &QMenu::triggered, this, [this](QAction* a) {
    if (auto* target = dynamic_cast<rt::CommandTarget*>(parentWidget())) target->runCommand(a->data().toString());
  });
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { userSelection(); });
}

INDEXTREEVIEW::~INDEXTREEVIEW() {
  if (server_) server_->UNREGISTERCLIENT(this);
}

void INDEXTREEVIEW::setSERVER(rt::DBSERVER* server) {
  if (server_) server_->UNREGISTERCLIENT(this);
  server_ = server;
  if (server_) server_->REGISTERCLIENT(this);
}

void INDEXTREEVIEW::SETROOT(const QString& rootText, const QIcon& icon1, const QIcon& icon2) {
  rootText_ = rootText;
  if (!icon1.isNull()) {
    icon1_ = icon1;
    icon2_ = icon2.isNull() ? icon1 : icon2;
    setIconSize(QSize(16, 16));
    pictureFlag_ = 1;
  } else {
    pictureFlag_ = 0;
  }
}

qint64 INDEXTREEVIEW::recnoOf(const QTreeWidgetItem* item) {
  return item ? item->data(0, kRecnoRole).toLongLong() : 0;
}

QTreeWidgetItem* INDEXTREEVIEW::itemOf(qint64 recno) const {
  if (!root_) return nullptr;
  for (int i = 0; i < root_->childCount(); ++i)
    if (recnoOf(root_->child(i)) == recno) return root_->child(i);
  return nullptr;
}

QString INDEXTREEVIEW::label() const { return server_->FIELDGET(field_).toString().trimmed(); }

QTreeWidgetItem* INDEXTREEVIEW::newItem(qint64 recno, const QString& text, bool pictures) {
  auto* item = new QTreeWidgetItem(QStringList{text});
  item->setData(0, kRecnoRole, recno);
  if (pictures && pictureFlag_ == 1) item->setIcon(0, icon1_);
  return item;
}

void INDEXTREEVIEW::CREATETREE() {
  if (!server_ || field_.isNull() || rootText_.isEmpty()) return;
  programmatic_ = true;
  clear();
  root_ = new QTreeWidgetItem(QStringList{rootText_});
  root_->setData(0, kRecnoRole, 0);
  if (pictureFlag_ == 1) root_->setIcon(0, icon1_);
  addTopLevelItem(root_);
  programmatic_ = false;
  QApplication::processEvents();
  INITDATA();
  root_->setExpanded(true);
  ready_ = true;
  ACTIVATEITEM(server_->RECNO());
}

void INDEXTREEVIEW::INITDATA() {
  server_->SUSPENDNOTIFICATION();
  server_->GOTOP();
  while (!server_->EoF()) {
    root_->addChild(newItem(server_->RECNO(), label(), true));
    server_->SKIP(1);
  }
  server_->GOTOP();
  server_->RESETNOTIFICATION();
}

void INDEXTREEVIEW::ACTIVATEITEM(qint64 recno) {
  QTreeWidgetItem* item = itemOf(recno);
  if (!item) return;
  programmatic_ = true;
  setCurrentItem(item);
  scrollToItem(item);
  programmatic_ = false;
}

QTreeWidgetItem* INDEXTREEVIEW::GETSELECTEDITEM() const {
  const auto items = selectedItems();
  return items.isEmpty() ? nullptr : items.first();
}

void INDEXTREEVIEW::userSelection() {
  if (!ready_ || programmatic_ || !server_) return;
  const qint64 recno = recnoOf(GETSELECTEDITEM());
  // The root stands for no record: the table stays where it is.
  if (recno > 0) server_->GOTO(recno);
}

void INDEXTREEVIEW::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton && ready_ && server_) {
    QTreeWidgetItem* hit = itemAt(event->position().toPoint());
    if (hit && recnoOf(hit) > 0) server_->GOTO(recnoOf(hit));
  }
  QTreeWidget::mousePressEvent(event);
}

void INDEXTREEVIEW::contextMenuEvent(QContextMenuEvent* event) { menu_->popup(event->globalPos()); }

void INDEXTREEVIEW::REGISTERCONTEXTMENUITEM(const QString& caption, const QString& commandSymbol) {
  QAction* help = nullptr;
  for (QAction* a : menu_->actions())
    if (a->property("itemId").toInt() == 9771) help = a;
  auto* a = new QAction(caption, menu_.get());
  a->setData(rt::symbolName(commandSymbol));
  a->setProperty("itemId", 10050);
  menu_->insertAction(help, a);
}

void INDEXTREEVIEW::replaceCurrent() {
  const qint64 recno = server_->RECNO();
  QTreeWidgetItem* fresh = newItem(recno, label(), true);
  programmatic_ = true;
  delete itemOf(recno);
  server_->SUSPENDNOTIFICATION();
  server_->SKIP(-1);
  QTreeWidgetItem* after = server_->BoF() ? nullptr : itemOf(server_->RECNO());
  server_->GOTO(recno);
  server_->RESETNOTIFICATION();
  root_->insertChild(after ? root_->indexOfChild(after) + 1 : 0, fresh);
  programmatic_ = false;
  ACTIVATEITEM(recno);
}

rt::Value INDEXTREEVIEW::NOTIFY(int code, const rt::Value& description) {
  if (code == rt::NOTIFY_INTENTTOMOVE) return rt::Value(true);
  if (!ready_ || !server_) return {};
  switch (code) {
    case 3:
    case 4:
    case 5:
      ACTIVATEITEM(server_->RECNO());
      break;
    case 6:
      programmatic_ = true;
      delete itemOf(server_->RECNO());
      programmatic_ = false;
      break;
    case 7: {
      programmatic_ = true;
      root_->addChild(newItem(server_->RECNO(), QString(), false));
      programmatic_ = false;
      ACTIVATEITEM(server_->RECNO());
      break;
    }
    case -1: {
      const rt::Symbol changed = description.toSymbol();
      const rt::Symbol key(server_->ORDERINFO(rt::ORDERINFO_EXPRESSION).toString().trimmed());
      if (changed == field_ || changed == key) replaceCurrent();
      break;
    }
    case 10:
      ready_ = false;
      programmatic_ = true;
      clear();
      root_ = nullptr;
      programmatic_ = false;
      CREATETREE();
      break;
    default:
      break;
  }
  return {};
}
