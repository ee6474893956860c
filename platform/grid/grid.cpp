#include "platform/grid/grid.h"

#include "platform/outside/textmetrics.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPalette>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace platform {

// ---------------------------------------------------------------------------
// Rows and columns

rt::Value GridRow::field(const QString& name) const {
  const int index = cursor_.fieldIndex(name);
  return index >= 0 ? cursor_.fieldGet(index) : rt::Value();
}

rt::Value GridRow::field(int position) const {
  return position >= 1 && position <= cursor_.fieldCount() ? cursor_.fieldGet(position - 1) : rt::Value();
}

BDATACOLUMN::BDATACOLUMN(rt::Symbol field) : field_(field), name_(field.name()) {}

BDATACOLUMN::BDATACOLUMN(std::function<rt::Value(const GridRow&)> compute, const QString& name)
    : field_(rt::Symbol(name)), name_(name.toUpper()), compute_(std::move(compute)) {}

rt::Value BDATACOLUMN::valueOf(const GridRow& row) const {
  if (compute_) return compute_(row);
  return row.field(field_.name());
}

QString BDATACOLUMN::textOf(const rt::Value& v) const {
  if (v.isNil()) return {};
  if (!picture_.isEmpty()) return rt::RTrim(rt::Transform(v, picture_));
  if (v.isString()) return rt::RTrim(v.toString());
  if (v.isDate()) return rt::DToC(v.toDate());
  if (v.isLogic()) return v.toLogic() ? QStringLiteral("T") : QStringLiteral("F");
  return rt::AllTrim(v.asString());
}

// ---------------------------------------------------------------------------
// The model: the visible rows' record numbers, walked once, and a row buffer

class GridModel : public QAbstractTableModel {
 public:
  explicit GridModel(BBROWSER* grid) : QAbstractTableModel(grid), grid_(grid), buffer_(256) {}

  struct Row {
    std::vector<rt::Value> values;
    std::vector<QColor> foreground;
    QColor background;
    rt::Value key;  // the row's key in the order when it was read
  };

  int rowCount(const QModelIndex& parent = {}) const override {
    if (parent.isValid()) return 0;
    // (The view asks during a reset of our own: that is no asking by code.)
    if (stale_ && !resetting_) grid_->walkIfStale();
    return int(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : int(grid_->columns_.size());
  }

  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
    return grid_->columns_[size_t(section)]->CAPTION();
  }

  Qt::ItemFlags flags(const QModelIndex& index) const override {
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const BDATACOLUMN* c = column(index);
    if (grid_->editable_ && c && !c->computed()) f |= c->checkBox() ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable;
    return f;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    // (Asked by code: a shown grid is never out of date.)
    if (stale_) grid_->walkIfStale();
    const BDATACOLUMN* c = column(index);
    if (!c || index.row() >= int(rows_.size())) return {};
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(c->ALIGNMENT());
    const Row* row = fetch(index.row());
    if (!row) return {};
    const rt::Value& v = row->values[size_t(index.column())];
    switch (role) {
      case Qt::DisplayRole:
        return c->checkBox() ? QVariant() : QVariant(c->textOf(v));
      case Qt::EditRole: return c->textOf(v);
      case Qt::CheckStateRole:
        if (c->checkBox()) return v.toLogic() ? Qt::Checked : Qt::Unchecked;
        return {};
      case Qt::ForegroundRole: {
        const QColor& fg = row->foreground[size_t(index.column())];
        return fg.isValid() ? QVariant(QBrush(fg)) : QVariant();
      }
      case Qt::BackgroundRole:
        return row->background.isValid() ? QVariant(QBrush(row->background)) : QVariant();
      default: return {};
    }
  }

  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    const BDATACOLUMN* c = column(index);
    rt::DBSERVER* server = grid_->server_;
    if (!c || c->computed() || !server || index.row() >= int(rows_.size())) return false;
    const int pos = server->FIELDPOS(c->NAMESYM().name());
    if (pos <= 0) return false;
    const QString type = server->FIELDINFO(rt::FIELDINFO_TYPE, pos).toString();
    rt::Value v;
    if (role == Qt::CheckStateRole) v = rt::Value(value.toInt() == Qt::Checked);
    else if (type == QLatin1String("N")) v = rt::Value(rt::Val(value.toString()));
    else if (type == QLatin1String("D")) v = rt::Value(rt::CToD(value.toString()));
    else v = rt::Value(value.toString());
    if (server->RECNO() != rows_[size_t(index.row())] && !server->GOTO(rows_[size_t(index.row())])) return false;
    server->ASSIGN(c->NAMESYM(), v);
    const bool ok = server->COMMIT();
    sync();
    return ok;
  }

  // Catches up with writes to the file since the rows were read. A single
  // write of a shown row through the grid's own server that left the row's
  // key as it was re-reads that row alone; anything else (another table
  // object wrote, the row moved in the order, more than one write) walks
  // the rows again.
  void sync() {
    if (!cursor_ || stale_) return;
    const quint64 now = cursor_->changeCount();
    if (now == changeCount_) return;
    const int row = rowStillInPlace(now);
    if (row < 0) {
      grid_->REFRESH();
      return;
    }
    changeCount_ = now;
    buffer_.remove(row);
    emit dataChanged(index(row, 0), index(row, qMax(0, columnCount() - 1)));
  }

  // The rows are out of date; they are walked when needed.
  void markStale() { stale_ = true; }
  bool stale() const { return stale_; }

  // Walks the visible rows in the server's order and scope.
  void walk() {
    const Resetting r(*this);
    stale_ = false;
    rows_.clear();
    rowOf_.clear();
    buffer_.clear();
    rt::DBSERVER* server = grid_->server_;
    if (server && server->USED() && openCursor(*server)) {
      cursor_->setOrder(server->table().orderName());
      if (server->scopeTop() || server->scopeBottom()) cursor_->setScope(server->scopeTop(), server->scopeBottom());
      else cursor_->clearScope();
      rows_.reserve(size_t(qMax<qint64>(0, server->RECCOUNT())));
      for (bool ok = cursor_->goTop(); ok && !cursor_->eof(); ok = cursor_->skip(1)) rows_.push_back(cursor_->recNo());
      changeCount_ = cursor_->changeCount();
    }
    ++walks_;
  }

  void columnsChanged() {
    const Resetting r(*this);
    buffer_.clear();
  }

  int rowOf(quint32 recno) const {
    if (rowOf_.isEmpty() && !rows_.empty()) {
      rowOf_.reserve(qsizetype(rows_.size()));
      for (size_t i = 0; i < rows_.size(); ++i) rowOf_.insert(rows_[i], int(i));
    }
    return rowOf_.value(recno, -1);
  }

  quint32 recnoOf(int row) const { return row >= 0 && row < int(rows_.size()) ? rows_[size_t(row)] : 0; }
  int walks() const { return walks_; }
  int rowReads() const { return rowReads_; }
  void dropBuffer() { buffer_.clear(); }
  // At least one screen of rows stays buffered whatever is asked.
  void setBufferSize(qint32 rows) { buffer_.setMaxCost(qMax<qint32>(rows, 64)); }

 private:
  const BDATACOLUMN* column(const QModelIndex& index) const {
    if (!index.isValid() || index.column() >= int(grid_->columns_.size())) return nullptr;
    return grid_->columns_[size_t(index.column())].get();
  }

  // The row of the record the server's own last write changed, when that
  // write is the only change since `changeCount_` and the record kept its
  // place; -1 otherwise.
  int rowStillInPlace(quint64 now) const {
    const rt::DBSERVER* server = grid_->server_;
    if (!server || !server->USED() || server->FILESPEC() != cursorPath_) return -1;
    const rt::dbf::Table::OwnWrite& w = server->table().lastOwnWrite();
    if (w.before != changeCount_ || w.after != now || w.after != w.before + 1) return -1;
    const int row = rowOf(w.recno);
    if (row < 0) return -1;
    // A tag with a condition may drop the record whatever its key.
    if (const int order = cursor_->orderPosition(); order > 0) {
      const std::optional<rt::dbf::OrderInfo> info = cursor_->orderInfo(order);
      if (!info || !info->forCondition.trimmed().isEmpty()) return -1;
      const Row* cached = buffer_.object(row);
      if (!cached || !cursor_->goTo(w.recno) || !cursor_->orderKeyValue().exactlyEquals(cached->key)) return -1;
    }
    return row;
  }

  bool openCursor(const rt::DBSERVER& server) {
    const QString path = server.FILESPEC();
    if (cursor_ && cursor_->isOpen() && cursorPath_ == path) return true;
    cursor_ = std::make_unique<rt::dbf::Table>();
    cursorPath_ = path;
    if (cursor_->open(path, true, true)) return true;
    cursor_.reset();
    return false;
  }

  const Row* fetch(int row) const {
    if (!cursor_) return nullptr;
    if (cursor_->changeCount() != changeCount_ && !refreshQueued_) {
      // Someone wrote to the file: catch up once the paint is over.
      refreshQueued_ = true;
      QTimer::singleShot(0, grid_, [this] {
        refreshQueued_ = false;
        const_cast<GridModel*>(this)->sync();
      });
    }
    if (Row* cached = buffer_.object(row)) return cached;
    const quint32 recno = rows_[size_t(row)];
    if (!cursor_->goTo(recno)) return nullptr;
    ++rowReads_;
    auto r = std::make_unique<Row>();
    r->key = cursor_->orderKeyValue();
    const GridRow view(*cursor_, recno);
    const size_t n = grid_->columns_.size();
    r->values.reserve(n);
    r->foreground.resize(n);
    std::vector<QString> texts(n);
    for (size_t i = 0; i < n; ++i) {
      const BDATACOLUMN& c = *grid_->columns_[i];
      r->values.push_back(c.valueOf(view));
      if (!c.checkBox()) texts[i] = c.textOf(r->values.back());
      for (const BCOLORCONDITION& cc : c.COLORCONDITION())
        if (cc.test && cc.test(view)) {
          r->foreground[i] = cc.foreground;
          break;
        }
    }
    for (const BCOLORCONDITION& rc : grid_->rowConditions_)
      if (rc.test && rc.test(view)) {
        r->background = rc.background;
        break;
      }
    Row* raw = r.release();
    buffer_.insert(row, raw);
    grid_->noteShownTexts(texts);
    return raw;
  }

  BBROWSER* grid_;
  std::unique_ptr<rt::dbf::Table> cursor_;
  QString cursorPath_;
  std::vector<quint32> rows_;
  mutable QHash<quint32, int> rowOf_;
  mutable QCache<int, Row> buffer_;
  // A reset of the model, announced to the views around its scope.
  struct Resetting {
    explicit Resetting(GridModel& m) : m_(m) {
      m_.beginResetModel();
      m_.resetting_ = true;
    }
    ~Resetting() {
      m_.endResetModel();
      m_.resetting_ = false;
    }
    GridModel& m_;
  };
  quint64 changeCount_ = 0;
  bool stale_ = false;
  bool resetting_ = false;
  mutable bool refreshQueued_ = false;
  int walks_ = 0;
  mutable int rowReads_ = 0;
};

// ---------------------------------------------------------------------------
// BBROWSER

BBROWSER::BBROWSER(QWidget* parent) : QTableView(parent) {
  model_ = new GridModel(this);
  setModel(model_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
  horizontalHeader()->setHighlightSections(false);
  setWordWrap(false);
  // Tab leaves the grid for the form's next control; the arrow keys move
  // between rows and cells. (Left to the view, Tab would walk the cells and
  // wrap round, so the keyboard could never leave the grid.)
  setTabKeyNavigation(false);
}

BBROWSER::~BBROWSER() { USE(nullptr); }

void BBROWSER::USE(rt::DBSERVER* server, bool owned) {
  if (server_) {
    server_->UNREGISTERCLIENT(this);
    if (ownsServer_ && autoClose_) delete server_;
  }
  server_ = server;
  ownsServer_ = owned;
  if (server_) server_->REGISTERCLIENT(this);
  REFRESH();
}

int BBROWSER::columnIndex(const BDATACOLUMN* column) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i].get() == column) return int(i);
  return -1;
}

BDATACOLUMN* BBROWSER::ADDCOLUMN(std::unique_ptr<BDATACOLUMN> column) {
  if (!column) return nullptr;
  BDATACOLUMN* c = column.get();
  columns_.push_back(std::move(column));
  model_->columnsChanged();
  for (size_t i = 0; i < columns_.size(); ++i) setColumnHidden(int(i), !columns_[i]->open_);
  RECALCULATE();
  return c;
}

void BBROWSER::OPENCOLUMN(BDATACOLUMN* column) {
  const int i = columnIndex(column);
  if (i < 0) return;
  column->open_ = true;
  setColumnHidden(i, false);
  RECALCULATE();
}

void BBROWSER::CLOSECOLUMN(BDATACOLUMN* column) {
  const int i = columnIndex(column);
  if (i < 0) return;
  column->open_ = false;
  setColumnHidden(i, true);
}

bool BBROWSER::REMOVECOLUMN(int position) {
  if (position < 1 || position > COLUMNCOUNT()) return false;
  columns_.erase(columns_.begin() + (position - 1));
  model_->columnsChanged();
  for (size_t i = 0; i < columns_.size(); ++i) setColumnHidden(int(i), !columns_[i]->open_);
  RECALCULATE();
  return true;
}

BDATACOLUMN* BBROWSER::GETCOLUMN(int position) const {
  return position >= 1 && position <= COLUMNCOUNT() ? columns_[size_t(position - 1)].get() : nullptr;
}

BDATACOLUMN* BBROWSER::GETCOLUMN(const QString& name) const {
  for (const auto& c : columns_)
    if (c->name().compare(name, Qt::CaseInsensitive) == 0) return c.get();
  return nullptr;
}

int BBROWSER::valueFormNeed(const BDATACOLUMN& column) const {
  if (!server_ || column.computed()) return 0;
  const int pos = server_->FIELDPOS(column.NAMESYM().name());
  if (pos <= 0) return 0;
  const QString type = server_->FIELDINFO(rt::FIELDINFO_TYPE, pos).toString();
  QString widest;
  if (type == QLatin1String("D")) {
    widest = rt::DToC(rt::Date::fromYmd(2000, 10, 30));
  } else if (type == QLatin1String("N")) {
    const int length = int(server_->FIELDINFO(rt::FIELDINFO_LENGTH, pos).toNumber());
    const int decimals = int(server_->FIELDINFO(rt::FIELDINFO_DECIMALS, pos).toNumber());
    widest = decimals > 0 ? QString(std::max(1, length - decimals - 1), u'0') + u'.' + QString(decimals, u'0')
                          : QString(std::max(1, length), u'0');
  } else {
    return 0;
  }
  // Every digit as wide as the widest of them.
  QChar widestDigit = u'0';
  const QFontMetricsF fm(font());
  for (char16_t d = u'1'; d <= u'9'; ++d)
    if (fm.horizontalAdvance(QChar(d)) > fm.horizontalAdvance(widestDigit)) widestDigit = QChar(d);
  widest.replace(u'0', widestDigit);
  return textWidth(font(), widest) + itemTextPadding(*this);
}

void BBROWSER::CALCULATEWIDTH(BDATACOLUMN* column) {
  if (!column) return;
  int chars = column->LENGTH();
  if (chars <= 0 && server_ && !column->computed()) {
    const int pos = server_->FIELDPOS(column->NAMESYM().name());
    if (pos > 0) chars = server_->FIELDINFO(rt::FIELDINFO_LENGTH, pos).toNumber();
  }
  if (chars <= 0) chars = 10;
  const int i = columnIndex(column);
  int width = int(std::lround(chars * averageCharWidth(font()))) + itemTextPadding(*this);
  width = std::max({width, headerSectionNeed(*horizontalHeader(), column->CAPTION()), valueFormNeed(*column),
                    column->content_});
  column->widthPixels_ = width;
  column->widthSet_ = false;
  if (i >= 0) setColumnWidth(i, width);
}

void BBROWSER::setColumnPixelWidth(BDATACOLUMN* column, int width) {
  if (!column) return;
  column->widthPixels_ = width;
  column->widthSet_ = true;
  const int i = columnIndex(column);
  if (i >= 0) setColumnWidth(i, width);
}

void BBROWSER::noteShownTexts(const std::vector<QString>& texts) {
  const int padding = itemTextPadding(*this);
  for (size_t i = 0; i < texts.size() && i < columns_.size(); ++i) {
    BDATACOLUMN& c = *columns_[i];
    if (texts[i].isEmpty() || c.widthSet_) continue;
    const QString line = texts[i].section(u'\n', 0, 0);
    const int need = textWidth(font(), line) + padding;
    if (need <= c.content_) continue;
    c.content_ = need;
    if (need > c.widthPixels_ && !fitQueued_) {
      // Not while the view paints the row.
      fitQueued_ = true;
      QTimer::singleShot(0, this, [this] { fitToShownTexts(); });
    }
  }
}

void BBROWSER::fitToShownTexts() {
  fitQueued_ = false;
  for (size_t i = 0; i < columns_.size(); ++i) {
    BDATACOLUMN& c = *columns_[i];
    // A column the user resized stays as the user left it; a hidden one
    // keeps the width for when it is shown.
    if (c.widthSet_ || c.content_ <= c.widthPixels_ || (!isColumnHidden(int(i)) && columnWidth(int(i)) != c.widthPixels_))
      continue;
    c.widthPixels_ = c.content_;
    setColumnWidth(int(i), c.content_);
  }
}

void BBROWSER::RECALCULATE() {
  for (size_t i = 0; i < columns_.size(); ++i) {
    if (columns_[i]->widthPixels_ <= 0) CALCULATEWIDTH(columns_[i].get());
    setColumnWidth(int(i), columns_[i]->widthPixels_);
  }
}

void BBROWSER::REFRESH() {
  if (!isVisible()) {
    model_->markStale();
    return;
  }
  model_->walk();
  followServer();
}

void BBROWSER::walkIfStale(bool scroll) const {
  if (!model_->stale()) return;
  auto* self = const_cast<BBROWSER*>(this);
  self->model_->walk();
  self->followServer(scroll);
}

void BBROWSER::showEvent(QShowEvent* event) {
  // As rows walked while hidden: the current row is set, the view stays
  // where it was.
  walkIfStale(false);
  QTableView::showEvent(event);
}

void BBROWSER::setEDITABLE(bool on) {
  editable_ = on;
  setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                     : QAbstractItemView::NoEditTriggers);
}

void BBROWSER::setROWHEIGHT(int pixels) { verticalHeader()->setDefaultSectionSize(pixels); }
int BBROWSER::ROWHEIGHT() const { return verticalHeader()->defaultSectionSize(); }

void BBROWSER::setSELECTEDBACKGROUND(const QBrush& brush) {
  QPalette p = palette();
  p.setBrush(QPalette::Highlight, brush);
  p.setBrush(QPalette::Inactive, QPalette::Highlight, brush);
  setPalette(p);
}

void BBROWSER::setBACKGROUND(const QBrush& brush) {
  QPalette p = palette();
  p.setBrush(QPalette::Base, brush);
  setPalette(p);
}

void BBROWSER::setGRIDFONT(const QFont& f) {
  setFont(f);
  model_->dropBuffer();
}

void BBROWSER::setCAPTIONHEIGHT(int pixels) {
  if (pixels <= 0) {
    horizontalHeader()->hide();
  } else {
    horizontalHeader()->show();
    horizontalHeader()->setFixedHeight(pixels);
  }
}

void BBROWSER::setHORIZONTALSCROLLBAR(bool on) {
  setHorizontalScrollBarPolicy(on ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
}

qint32 BBROWSER::AVENHANCED_BUFFERMAXIMUM(qint32 rows) {
  bufferMaximum_ = rows;
  model_->setBufferSize(rows);
  return rows;
}

qint32 BBROWSER::AVENHANCED_BUFFERGRANULARITY(qint32 rows) {
  bufferGranularity_ = rows;
  return rows;
}

int BBROWSER::rowCount() const {
  walkIfStale();
  return model_->rowCount();
}
int BBROWSER::walks() const { return model_->walks(); }
int BBROWSER::rowReads() const { return model_->rowReads(); }
void BBROWSER::SYNC() { model_->sync(); }
quint32 BBROWSER::recnoOfRow(int row) const {
  walkIfStale();
  return model_->recnoOf(row);
}

int BBROWSER::currentRow() const {
  walkIfStale();
  if (!server_ || server_->EoF()) return -1;
  return model_->rowOf(quint32(server_->RECNO()));
}

void BBROWSER::followServer(bool scroll) {
  if (model_->stale()) model_->walk();  // the server moved: its row is wanted now
  const int row = currentRow();
  following_ = true;
  if (row < 0) {
    clearSelection();
    setCurrentIndex(QModelIndex());
  } else {
    int column = 0;
    while (column < COLUMNCOUNT() && isColumnHidden(column)) ++column;
    const QModelIndex index = model_->index(row, qMin(column, qMax(0, COLUMNCOUNT() - 1)));
    setCurrentIndex(index);
    selectRow(row);
    if (scroll) scrollTo(index);
  }
  following_ = false;
}

void BBROWSER::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QTableView::currentChanged(current, previous);
  if (following_ || !current.isValid() || !server_) return;
  if (current.row() == previous.row() && previous.isValid()) return;
  const quint32 recno = model_->recnoOf(current.row());
  if (recno && quint32(server_->RECNO()) != recno && !server_->GOTO(recno)) {
    // A client kept the record (a refused edit): the row goes back to it.
    QTimer::singleShot(0, this, [this] { followServer(); });
    return;
  }
  emit rowChosen(current.row());
}

rt::Value BBROWSER::NOTIFY(int code, const rt::Value&) {
  switch (code) {
    case rt::NOTIFY_RECORDCHANGE:
    case rt::NOTIFY_GOTOP:
    case rt::NOTIFY_GOBOTTOM:
      // A move may have written the record it left.
      model_->sync();
      followServer();
      break;
    case rt::NOTIFY_DELETE:
    case rt::NOTIFY_APPEND:
    case rt::NOTIFY_FILECHANGE:
    case rt::NOTIFY_RELATIONCHANGE: REFRESH(); break;
    default: break;
  }
  return {};
}

}  // namespace platform
