#include "runtime/gui/listview.h"

#include "platform/outside/textmetrics.h"
#include "runtime/core/date.h"
#include "runtime/gui/menu.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QDate>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace rt {

namespace {

// Per cell: its value, and whether a text of its own was set.
constexpr int kValueRole = Qt::UserRole + 1;
constexpr int kTextSetRole = Qt::UserRole + 3;
// Per row (column 0): the place in the order rows were added, the image.
constexpr int kAddedRole = Qt::UserRole + 2;
constexpr int kImageRole = Qt::UserRole + 4;

// A row of the list. Its own roles live beside the texts in one place
// instead of one entry per cell and role, which a list of tens of
// thousands of rows makes and destroys at every fill; everything else is
// the tree item's.
class ListRow : public QTreeWidgetItem {
 public:
  explicit ListRow(const QStringList& texts) : QTreeWidgetItem(texts) {}

  QVariant data(int column, int role) const override {
    switch (role) {
      case kValueRole: return column >= 0 && size_t(column) < values_.size() ? values_[size_t(column)] : QVariant();
      case kTextSetRole:
        if (column >= 0 && column < 64) return (textSet_ >> column) & 1 ? QVariant(true) : QVariant();
        break;
      case kAddedRole:
        if (column == 0) return added_ ? QVariant(*added_) : QVariant();
        break;
      case kImageRole:
        if (column == 0) return image_ ? QVariant(*image_) : QVariant();
        break;
      default: break;
    }
    return QTreeWidgetItem::data(column, role);
  }

  void setData(int column, int role, const QVariant& value) override {
    if (!store(column, role, value)) return QTreeWidgetItem::setData(column, role, value);
    if (treeWidget()) emitDataChanged();
  }

  // Sets one of the row's own roles before the row is shown; false for any other.
  bool store(int column, int role, const QVariant& value) {
    if (column < 0) return false;
    switch (role) {
      case kValueRole:
        if (values_.size() <= size_t(column)) values_.resize(size_t(column) + 1);
        values_[size_t(column)] = value;
        return true;
      case kTextSetRole:
        if (column >= 64) return false;
        textSet_ = value.toBool() ? textSet_ | (quint64(1) << column) : textSet_ & ~(quint64(1) << column);
        return true;
      case kAddedRole:
      case kImageRole:
        if (column != 0) return false;
        (role == kAddedRole ? added_ : image_) = value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
        return true;
      default: return false;
    }
  }

 private:
  std::vector<QVariant> values_;
  quint64 textSet_ = 0;
  std::optional<int> added_, image_;
};

}  // namespace

int charsToPixels(qint64 chars, const QFont& font) {
  chars = std::clamp<qint64>(chars, 0, kMaxColumnChars);
  return int(std::lround(double(chars) * platform::averageCharWidth(font)));
}

int pixelsToChars(int pixels, const QFont& font) {
  const double chars = std::max(0, pixels) / platform::averageCharWidth(font);
  return int(std::clamp<long>(std::lround(chars), 0, kMaxColumnChars));
}

// --- IMAGELIST ---------------------------------------------------------------

IMAGELIST::IMAGELIST(int capacity, QSize size) : capacity_(capacity), size_(size) {}

int IMAGELIST::ADD(const QIcon& icon) {
  images_.append(icon.isNull() ? QPixmap() : icon.pixmap(size_));
  return int(images_.size());
}

QPixmap IMAGELIST::pixmap(int number) const {
  if (number < 1 || number > images_.size()) return {};
  return images_[number - 1];
}

QIcon IMAGELIST::IMAGE(int number) const {
  const QPixmap p = pixmap(number);
  return p.isNull() ? QIcon() : QIcon(p);
}

// --- LISTVIEWITEM ------------------------------------------------------------

const LISTVIEWITEM::Cell* LISTVIEWITEM::find(const QString& column) const {
  for (const Cell& c : cells_)
    if (c.column == column) return &c;
  // Another spelling of the symbol (toUpper shares a text that is upper-case already).
  const QString upper = column.toUpper();
  if (upper.isSharedWith(column) || upper == column) return nullptr;
  for (const Cell& c : cells_)
    if (c.column == upper) return &c;
  return nullptr;
}

LISTVIEWITEM::Cell& LISTVIEWITEM::cellOf(const QString& column) {
  if (const Cell* c = find(column)) return const_cast<Cell&>(*c);
  if (cells_.empty()) cells_.reserve(8);  // (a row has a handful)
  cells_.push_back(Cell{column.toUpper(), std::nullopt, QVariant()});
  return cells_.back();
}

void LISTVIEWITEM::SETTEXT(const QString& column, const QString& text) { cellOf(column).text = text; }

void LISTVIEWITEM::SETVALUE(const QString& column, const QVariant& value) { cellOf(column).value = value; }

std::optional<QString> LISTVIEWITEM::TEXT(const QString& column) const {
  const Cell* c = find(column);
  return c ? c->text : std::nullopt;
}

QVariant LISTVIEWITEM::VALUE(const QString& column) const {
  const Cell* c = find(column);
  return c ? c->value : QVariant();
}

QString LISTVIEWITEM::shownText(const QString& column) const {
  const Cell* c = find(column);
  if (!c) return {};
  return c->text ? *c->text : valueText(c->value);
}

QStringList LISTVIEWITEM::columns() const {
  QStringList out;
  for (const Cell& c : cells_) out << c.column;
  return out;
}

QString valueText(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  switch (value.typeId()) {
    case QMetaType::QString: return value.toString();
    case QMetaType::QDate: {
      return DToC(Date::fromQDate(value.toDate()));
    }
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default: return QString::number(value.toDouble(), 'g', 15);
  }
}

// --- LISTVIEW ----------------------------------------------------------------

namespace {
// Paints as the style does and tells the list what each cell needed.
class MeasuringDelegate : public QStyledItemDelegate {
 public:
  explicit MeasuringDelegate(LISTVIEW* list) : QStyledItemDelegate(list), list_(list) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyledItemDelegate::paint(painter, option, index);
    list_->noteShownCell(index);
  }

 private:
  LISTVIEW* list_;
};
}  // namespace

LISTVIEW::LISTVIEW(QWidget* owner) : QTreeWidget(owner) {
  setItemDelegate(new MeasuringDelegate(this));
  setRootIsDecorated(false);
  setSortingEnabled(false);
  setUniformRowHeights(true);
  setColumnCount(0);
  header()->setStretchLastSection(false);
  header()->setMinimumSectionSize(1);
  header()->setSectionsMovable(false);
}

bool LISTVIEW::userSized(int index) const { return columnWidth(index) != columns_[index].applied; }

int LISTVIEW::columnPixels(int chars) const {
  return charsToPixels(chars, font()) + platform::itemTextPadding(*this);
}

int LISTVIEW::columnChars(int pixels) const {
  return pixelsToChars(pixels - platform::itemTextPadding(*this), font());
}

int LISTVIEW::textNeed(int index, const QString& text, bool withImage) const {
  if (text.isEmpty()) return 0;
  const int padding = platform::itemTextPadding(*this);
  int need = platform::textWidth(font(), text) + padding;
  // The image stands before the text in the first column, in a margin of its own.
  if (index == 0 && withImage) need += iconSize().width() + padding;
  return need;
}

void LISTVIEW::noteShownCell(const QModelIndex& index) {
  const int column = index.column();
  if (column < 0 || column >= columns_.size()) return;
  const bool withImage = column == 0 && !index.data(Qt::DecorationRole).value<QIcon>().isNull();
  const int need = textNeed(column, index.data(Qt::DisplayRole).toString(), withImage);
  if (need <= columns_[column].content) return;
  columns_[column].content = need;
  if (need > columnWidth(column) && !fitQueued_) {
    // Not while the view paints the row.
    fitQueued_ = true;
    QTimer::singleShot(0, this, [this] { fitToShownCells(); });
  }
}

void LISTVIEW::fitToShownCells() {
  fitQueued_ = false;
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].content > columnWidth(i)) fitColumn(i);
}

void LISTVIEW::fitColumn(int index) {
  Column& c = columns_[index];
  if (c.applied >= 0 && userSized(index)) return;
  const int width =
      std::max({columnPixels(c.column.WIDTH), c.content, platform::headerSectionNeed(*header(), c.column.CAPTION)});
  c.applied = width;
  if (width != columnWidth(index)) setColumnWidth(index, width);
}

void LISTVIEW::fitColumns() {
  for (int i = 0; i < columns_.size(); ++i) fitColumn(i);
}

void LISTVIEW::changeEvent(QEvent* event) {
  QTreeWidget::changeEvent(event);
  if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
    // The shown cells are measured again as they are painted.
    for (Column& c : columns_) c.content = 0;
    fitColumns();
  }
}

void LISTVIEW::applyColumns() {
  const int n = int(columns_.size());
  setColumnCount(n);
  auto* head = headerItem();
  for (int i = 0; i < n; ++i) {
    const LISTVIEWCOLUMN& c = columns_[i].column;
    head->setText(i, c.CAPTION);
    head->setTextAlignment(i, (c.ALIGNMENT == 1 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
  }
}

void LISTVIEW::ADDCOLUMN(const LISTVIEWCOLUMN& column) {
  LISTVIEWCOLUMN c = column;
  c.NAMESYM = c.NAMESYM.toUpper();
  columns_.append({c, nextSerial_++});
  applyColumns();
  fitColumn(int(columns_.size()) - 1);
  columnsChanged();
}

bool LISTVIEW::DELETECOLUMN(int position) {
  if (position < 1 || position > columns_.size()) return false;
  // The header keeps the widths of the remaining sections by position.
  QList<int> widths;
  for (int i = 0; i < columns_.size(); ++i)
    if (i != position - 1) widths.append(columnWidth(i));
  columns_.removeAt(position - 1);
  for (int r = 0; r < topLevelItemCount(); ++r) {
    QTreeWidgetItem* row = topLevelItem(r);
    for (int i = position - 1; i < columns_.size(); ++i) {
      row->setText(i, row->text(i + 1));
      row->setData(i, kValueRole, row->data(i + 1, kValueRole));
      row->setData(i, kTextSetRole, row->data(i + 1, kTextSetRole));
      row->setTextAlignment(i, Qt::Alignment(row->textAlignment(i + 1)));
    }
  }
  applyColumns();
  for (int i = 0; i < widths.size(); ++i) setColumnWidth(i, widths[i]);
  columnsChanged();
  return true;
}

LISTVIEWCOLUMN LISTVIEW::GETCOLUMN(int position) const {
  if (position < 1 || position > columns_.size()) return {};
  const Column& column = columns_[position - 1];
  LISTVIEWCOLUMN c = column.column;
  if (userSized(position - 1)) c.WIDTH = columnChars(columnWidth(position - 1));
  return c;
}

int LISTVIEW::columnPosition(const QString& symbol) const {
  const QString s = symbol.trimmed().toUpper();
  for (int i = 0; i < columns_.size(); ++i)
    if (columns_[i].column.NAMESYM == s) return i + 1;
  return 0;
}

quint64 LISTVIEW::columnSerial(int position) const {
  return position >= 1 && position <= columns_.size() ? columns_[position - 1].serial : 0;
}

QTreeWidgetItem* LISTVIEW::appendRow(const QStringList& texts, const QVariantList& values) {
  if (topLevelItemCount() == 0) added_ = 0;
  auto* row = new ListRow(texts);
  row->store(0, kAddedRole, added_++);
  for (int i = 0; i < values.size(); ++i) row->store(i, kValueRole, values[i]);
  for (int i = 0; i < texts.size(); ++i) row->store(i, kTextSetRole, true);
  addTopLevelItem(row);
  return row;
}

QTreeWidgetItem* LISTVIEW::makeRow(const LISTVIEWITEM& item, int added) const {
  const int n = int(columns_.size());
  QStringList texts;
  texts.reserve(n);
  std::vector<const LISTVIEWITEM::Cell*> cells(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const LISTVIEWITEM::Cell* c = cells[size_t(i)] = item.find(columns_[i].column.NAMESYM);
    texts.append(!c ? QString() : c->text ? *c->text : valueText(c->value));
  }
  auto* row = new ListRow(texts);
  row->store(0, kAddedRole, added);
  for (int i = 0; i < n; ++i) {
    if (const LISTVIEWITEM::Cell* c = cells[size_t(i)]) {
      if (c->value.isValid()) row->store(i, kValueRole, c->value);
      if (c->text && !row->store(i, kTextSetRole, true)) row->setData(i, kTextSetRole, true);
    }
    if (columns_[i].column.ALIGNMENT == 1) row->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
  }
  if (item.IMAGEINDEX() > 0) {
    row->store(0, kImageRole, item.IMAGEINDEX());
    if (images_) row->setIcon(0, images_->IMAGE(item.IMAGEINDEX()));
  }
  return row;
}

QTreeWidgetItem* LISTVIEW::ADDITEM(const LISTVIEWITEM& item) {
  if (topLevelItemCount() == 0) added_ = 0;
  QTreeWidgetItem* row = makeRow(item, added_++);
  addTopLevelItem(row);
  return row;
}

void LISTVIEW::ADDITEMS(const std::vector<LISTVIEWITEM>& items) {
  if (topLevelItemCount() == 0) added_ = 0;
  QList<QTreeWidgetItem*> rows;
  rows.reserve(qsizetype(items.size()));
  for (const LISTVIEWITEM& item : items) rows.append(makeRow(item, added_++));
  addTopLevelItems(rows);
}

void LISTVIEW::DELETEALL() {
  clear();
  added_ = 0;
  // The next rows' texts decide again how wide their columns are shown.
  for (Column& c : columns_) c.content = 0;
  fitColumns();
}

namespace {
LISTVIEWITEM itemOf(const QTreeWidgetItem* row, const QList<LISTVIEWCOLUMN>& columns) {
  LISTVIEWITEM item;
  for (int i = 0; i < columns.size(); ++i) {
    if (row->data(i, kTextSetRole).toBool()) item.SETTEXT(columns[i].NAMESYM, row->text(i));
    const QVariant v = row->data(i, kValueRole);
    if (v.isValid()) item.SETVALUE(columns[i].NAMESYM, v);
  }
  item.setIMAGEINDEX(row->data(0, kImageRole).toInt());
  return item;
}
}  // namespace

std::optional<LISTVIEWITEM> LISTVIEW::GETITEM(int position) const {
  if (position < 1 || position > topLevelItemCount()) return std::nullopt;
  QList<LISTVIEWCOLUMN> cols;
  for (const Column& c : columns_) cols.append(c.column);
  return itemOf(topLevelItem(position - 1), cols);
}

std::optional<LISTVIEWITEM> LISTVIEW::GETSELECTEDITEM() const {
  for (int i = 0; i < topLevelItemCount(); ++i)
    if (topLevelItem(i)->isSelected()) return GETITEM(i + 1);
  return std::nullopt;
}

QVariant LISTVIEW::value(const QTreeWidgetItem* row, int column) const {
  return row ? row->data(column - 1, kValueRole) : QVariant();
}

int LISTVIEW::addedIndex(const QTreeWidgetItem* row) const { return row ? row->data(0, kAddedRole).toInt() : -1; }

void LISTVIEW::setSingleSelection() { setSelectionMode(QAbstractItemView::SingleSelection); }

void LISTVIEW::SETSMALLIMAGELIST(const IMAGELIST* images) {
  images_ = images;
  if (images_) setIconSize(images_->imageSize());
}

void LISTVIEW::contextMenuEvent(QContextMenuEvent* event) {
  if (QMenu* popup = contextMenu_ ? contextMenu_->popupAt(0) : nullptr) popup->popup(event->globalPos());
}

}  // namespace rt
