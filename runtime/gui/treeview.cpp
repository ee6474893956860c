/*
 * A tree whose rows are addressed by name, trimmed and in upper case. index_ leads from a name to
 * its row, and pending_ holds the names whose children are supplied on demand. Opening a row,
 * EXPAND() and childNames() all end in fillChildren(), which runs the filler for a pending name;
 * rowOf() gives the resolver a chance to add an unknown name. Image numbers are kept in the rows,
 * so a new image list can redraw them.
 */
#include "runtime/gui/treeview.h"

#include "runtime/gui/menu.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QSignalBlocker>

namespace rt {

namespace {
constexpr int kNameRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kSelectedRole = Qt::UserRole + 3;  // invalid: none set
}  // namespace

TREEVIEW::TREEVIEW(QWidget* owner) : QTreeWidget(owner) {
  setHeaderHidden(true);
  setColumnCount(1);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformRowHeights(true);
  // Captions are shown whole: the column is as wide as the widest shown
  // item, and the pane scrolls sideways when it is narrower.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  // The user opens a pending item: its children come now.
  connect(this, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* row) { fillChildren(row->data(0, kNameRole).toString()); });
}

// Uses find() and not rowOf(), so an unknown name is ignored without asking the resolver. The
// indicator is forced on because a row without children would otherwise offer nothing to open.
void TREEVIEW::setChildrenPending(const QString& name) {
  const QString key = name.trimmed().toUpper();
  QTreeWidgetItem* row = find(key);
  if (!row) return;
  pending_.insert(key);
  row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
}

bool TREEVIEW::childrenPending(const QString& name) const { return pending_.contains(name.trimmed().toUpper()); }

bool TREEVIEW::fillChildren(const QString& name) {
  const QString key = name.trimmed().toUpper();
  // The mark goes before the filler runs. If the filler lists or expands the same item, the nested
  // call returns false here instead of filling again.
  if (!pending_.remove(key)) return false;
  QTreeWidgetItem* row = find(key);
  if (filler_) filler_(key);
  // An item that turned out to have no children stops offering to open.
  if (row) row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  return true;
}

QIcon TREEVIEW::iconFor(int image, std::optional<int> selected) {
  if (!images_) return {};
  // The image number takes the upper 32 bits, the selected number plus one the lower. Image 2
  // alone gives a lower half of 0, image 2 with selected 0 gives 1, so "none set" and picture 0
  // stay apart.
  const quint64 key = (quint64(quint32(image)) << 32) | (selected ? quint64(quint32(*selected) + 1) : 0);
  if (auto it = icons_.constFind(key); it != icons_.constEnd()) return *it;
  QPixmap normal = images_->pixmap(image);
  const QPixmap chosen = images_->pixmap(selected ? *selected : image);
  QIcon icon;
  // With neither picture the icon stays null, and that result is cached as well.
  if (!normal.isNull() || !chosen.isNull()) {
    // A row without a picture keeps its place free, so captions line up.
    if (normal.isNull()) {
      normal = QPixmap(images_->imageSize());
      normal.fill(Qt::transparent);
    }
    icon.addPixmap(normal, QIcon::Normal);
    if (!chosen.isNull()) {
      icon.addPixmap(chosen, QIcon::Selected);
    } else {
      // Without a picture for the selected state QIcon would derive one from the normal picture,
      // so an empty one is stored.
      QPixmap blank(images_->imageSize());
      blank.fill(Qt::transparent);
      icon.addPixmap(blank, QIcon::Selected);
    }
  }
  icons_.insert(key, icon);
  return icon;
}

bool TREEVIEW::ADDITEM(const QString& parent, const TREEVIEWITEM& item) {
  const QString name = item.NAMESYM.trimmed().toUpper();
  // Names are unique in the whole tree, not just under one parent. Both refusals, here and for an
  // unknown parent, come before a row is created.
  if (name.isEmpty() || index_.contains(name)) return false;
  QTreeWidgetItem* up = nullptr;
  if (!parent.isEmpty()) {
    // The parent must already be in the tree; the resolver is not asked for it.
    up = find(parent.trimmed().toUpper());
    if (!up) return false;
  }
  auto* row = new QTreeWidgetItem();
  row->setText(0, item.CAPTION);
  row->setData(0, kNameRole, name);
  row->setData(0, kImageRole, item.IMAGEINDEX);
  if (item.SELECTEDIMAGEINDEX) row->setData(0, kSelectedRole, *item.SELECTEDIMAGEINDEX);
  if (item.BOLD) {
    QFont f = font();
    f.setBold(true);
    row->setFont(0, f);
  }
  row->setIcon(0, iconFor(item.IMAGEINDEX, item.SELECTEDIMAGEINDEX));
  if (up)
    up->addChild(row);
  else
    addTopLevelItem(row);
  index_.insert(name, row);
  return true;
}

void TREEVIEW::DELETEALL() {
  // Clearing can change the current row and the selection. Blocked, neither is reported while
  // index_ still points to deleted rows. The icon cache stays, since it depends on the image list
  // alone.
  const QSignalBlocker block(this);
  const QSignalBlocker blockSelection(selectionModel());
  clear();
  index_.clear();
  pending_.clear();
}

bool TREEVIEW::EXPAND(const QString& name) {
  QTreeWidgetItem* row = rowOf(name);
  if (!row) return false;
  // Filled first, so the children are there when the row opens. The itemExpanded signal then calls
  // fillChildren() again, which finds no mark and does nothing.
  fillChildren(name);
  row->setExpanded(true);
  return true;
}

bool TREEVIEW::SELECTITEM(const QString& name) {
  QTreeWidgetItem* row = rowOf(name);
  if (!row) return false;
  setCurrentItem(row);
  row->setSelected(true);
  return true;
}

QTreeWidgetItem* TREEVIEW::rowOf(const QString& name) const {
  const QString key = name.trimmed().toUpper();
  if (QTreeWidgetItem* row = find(key)) return row;
  // resolving_ stops recursion: a lookup of an unknown name from within the resolver gets null
  // instead of starting it again.
  if (!resolver_ || resolving_ || key.isEmpty()) return nullptr;
  // (The resolver adds items: the tree's contents, not its state, change.)
  auto* self = const_cast<TREEVIEW*>(this);
  self->resolving_ = true;
  resolver_(key);
  self->resolving_ = false;
  // Looked up afresh, because the resolver may have added nothing; the result is then still null.
  return find(key);
}

std::optional<TREEVIEWITEM> TREEVIEW::itemOf(const QTreeWidgetItem* row) const {
  if (!row) return std::nullopt;
  TREEVIEWITEM item;
  item.NAMESYM = row->data(0, kNameRole).toString();
  item.CAPTION = row->text(0);
  item.BOLD = row->font(0).bold();
  item.IMAGEINDEX = row->data(0, kImageRole).toInt();
  const QVariant sel = row->data(0, kSelectedRole);
  if (sel.isValid()) item.SELECTEDIMAGEINDEX = sel.toInt();
  return item;
}

std::optional<TREEVIEWITEM> TREEVIEW::GETITEM(const QString& name) const { return itemOf(rowOf(name)); }

QStringList TREEVIEW::childNames(const QString& name) const {
  QStringList out;
  // An empty name stands for the root and lists the top level.
  if (name.isEmpty()) {
    for (int i = 0; i < topLevelItemCount(); ++i) out << topLevelItem(i)->data(0, kNameRole).toString();
    return out;
  }
  if (const QTreeWidgetItem* row = rowOf(name)) {
    // Pending children are fetched first, so the list is complete even for a row that was never
    // opened.
    const_cast<TREEVIEW*>(this)->fillChildren(name);
    for (int i = 0; i < row->childCount(); ++i) out << row->child(i)->data(0, kNameRole).toString();
  }
  return out;
}

QString TREEVIEW::parentName(const QString& name) const {
  const QTreeWidgetItem* row = rowOf(name);
  // An empty result means either a top-level item or an unknown name.
  return row && row->parent() ? row->parent()->data(0, kNameRole).toString() : QString();
}

void TREEVIEW::SETIMAGELIST(const IMAGELIST* images) {
  images_ = images;
  // The cached icons come from the previous list and are keyed by number alone, so they must go
  // before the rows below ask iconFor() again. A null list leaves the rows without icons.
  icons_.clear();
  if (images_) setIconSize(images_->imageSize());
  for (QTreeWidgetItem* row : std::as_const(index_)) {
    const QVariant sel = row->data(0, kSelectedRole);
    row->setIcon(0, iconFor(row->data(0, kImageRole).toInt(),
                            sel.isValid() ? std::optional<int>(sel.toInt()) : std::nullopt));
  }
}

void TREEVIEW::contextMenuEvent(QContextMenuEvent* event) {
  // Without a menu, or without a first popup in it, the click has no effect. popup() returns at
  // once and does not wait for a choice.
  if (QMenu* popup = contextMenu_ ? contextMenu_->popupAt(0) : nullptr) popup->popup(event->globalPos());
}

}  // namespace rt
