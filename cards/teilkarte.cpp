#include "cards/teilkarte.h"

#include "cards/cardprinter.h"
#include "runtime/core/strings.h"
#include "runtime/gui/drawobjects.h"

#include <algorithm>
#include <cstdlib>

namespace {
// The sample of running text whose fitting prefix gives a column's line length.
const QString kWrapSample = QStringLiteral(
    "ABCDEFGHIJKLMNOPQRSTUVWXYZAaBbDdEeeeFfGgHhilkMmmNnnoSsssutw"
    "abcdefghijklmnopqrstuvwxyzaaabbdeeeffgghhiilkmmmnnnossssutw");
}  // namespace

int shareOf(int x, int permille) {
  const long long product = static_cast<long long>(x) * permille;
  const long long magnitude = (std::llabs(product) + 500) / 1000;
  return static_cast<int>(product < 0 ? -magnitude : magnitude);
}

QString cardNumber(const rt::Value& value, int width, int decimals) {
  return rt::Str(numberOf(value), width, decimals);
}

double numberOf(const rt::Value& value) { return value.isNumber() ? value.toNumber() : 0.0; }

bool seekExact(rt::DBSERVER& table, const rt::Value& key) { return table.SEEK(key, rt::Value(false)); }

// --- TKSPALTE ------------------------------------------------------------------------

TKSPALTE::TKSPALTE(TEILKARTE* owner, rt::POINT start, int width, int mode, const rt::FontPtr& font,
                   int rowHeight)
    : owner_(owner) {
  if (font) FONT(font);
  if (rowHeight != 0) rowHeight_ = rowHeight;
  start_ = start;
  maxWidth_ = width;
  mode_ = mode;
}

CardPrinter& TKSPALTE::printer() const { return *owner_->OWNER(); }

TKSPALTE& TKSPALTE::DESTROY() {
  lines_.clear();
  return *this;
}

const rt::FontPtr& TKSPALTE::FONT(const rt::FontPtr& font) {
  font_ = font;
  printer().FONT(font);
  rowHeight_ = printer().SIZETEXT(QStringLiteral("2")).height;
  return font_;
}

const QStringList& TKSPALTE::AWERTE(QStringList lines) {
  lines_ = std::move(lines);
  overallHeight_ = int(lines_.size()) * rowHeight_;
  return lines_;
}

QString TKSPALTE::CHECKLENGHT(const QString& text) const {
  int width = printer().SIZETEXT(text).width;
  QString current = text;
  qsizetype previous = 99;
  while (width > maxWidth_ && previous > 1) {
    previous = current.size();
    current = text.left(previous - 1);
    width = printer().SIZETEXT(current).width;
  }
  return current;
}

TKSPALTE& TKSPALTE::WRITE() {
  printer().FONT(font_);
  if (mode_ != 1) return *this;
  int y = start_.y;
  for (const QString& line : lines_) {
    // A line below the canvas' lower edge cannot appear, nor any after it.
    if (y < 0) break;
    printer().TEXTPRINT(CHECKLENGHT(line), rt::POINT{start_.x, y});
    y -= rowHeight_;
  }
  return *this;
}

// --- TEILKARTE -----------------------------------------------------------------------

TEILKARTE::TEILKARTE(CardPrinter* owner, rt::POINT start, rt::DIMENSION size, const rt::FontPtr& font)
    : owner_(owner), start_(start), size_(size), end_{start.x + size.width, 0}, font_(font) {
  owner_->FONT(font_);
  pageHeight_ = owner_->PHPAGEHEIGHT();
  pageWidth_ = owner_->PHPAGEWIDTH();
  textHeight_ = owner_->SIZETEXT(QStringLiteral("E")).height;
}

TEILKARTE::TEILKARTE(CardPrinter* owner, rt::POINT start, rt::DIMENSION size, Bare)
    : owner_(owner), start_(start), size_(size), end_{start.x + size.width, 0}, hasColumnList_(false) {}

TEILKARTE::~TEILKARTE() = default;

TEILKARTE& TEILKARTE::DESTROY() {
  for (auto& column : columns_) column->DESTROY();
  columns_.clear();
  return *this;
}

int TEILKARTE::GETCENTERPOSX(const QString& text) const {
  const int free = pageWidth_ - owner_->SIZETEXT(text).width;
  return std::max(0, shareOf(free, 500));
}

int TEILKARTE::GETRIGHTPOSX(const QString& text) const { return pageWidth_ - owner_->SIZETEXT(text).width; }

int TEILKARTE::GETHEIGHT() {
  if (!hasColumnList_) return 0;
  int height = 0, rowHeight = 0;
  for (const auto& column : columns_) {
    if (column->OVERALLHEIGHT() > height) {
      height = column->OVERALLHEIGHT();
      rowHeight = column->ROWHEIGHT();
    }
  }
  end_ = rt::POINT{end_.x, start_.y - height + rowHeight};
  size_ = rt::DIMENSION{size_.width, height};
  return height;
}

rt::POINT TEILKARTE::ENDPOINT() {
  if (end_.y == 0) GETHEIGHT();
  return end_;
}

TEILKARTE& TEILKARTE::PAINTFRAME() {
  GETHEIGHT();
  rt::POINT origin{start_.x, end_.y};
  rt::DIMENSION size = size_;
  if (start_.x - 5 >= 0) {
    origin = rt::POINT{start_.x - 5, end_.y - 5};
    size = rt::DIMENSION{size_.width + 5, size_.height + 10};
  }
  const rt::PEN pen(rt::COLOR(rt::COLORBLACK), 1, rt::PENSOLID);
  const int top = origin.y + size.height;
  if (origin.y >= 0) {
    owner_->DRAW(rt::RECTANGLEOBJECT(origin, size, pen, rt::BRUSH::hollow()));
  } else if (top > 0) {
    // Cut at the canvas' lower edge: the sides and the top line show.
    const int right = origin.x + size.width;
    owner_->DRAW(rt::LINEOBJECT(rt::POINT{origin.x, 0}, rt::POINT{origin.x, top}, pen));
    owner_->DRAW(rt::LINEOBJECT(rt::POINT{origin.x, top}, rt::POINT{right, top}, pen));
    owner_->DRAW(rt::LINEOBJECT(rt::POINT{right, 0}, rt::POINT{right, top}, pen));
  }
  return *this;
}

TEILKARTE& TEILKARTE::WRITE() {
  for (auto& column : columns_) column->WRITE();
  return *this;
}

TEILKARTE& TEILKARTE::CREATEWERTE(int) { return *this; }

int TEILKARTE::rowHeight() const {
  int height = 0, rowHeight = 0;
  for (const auto& column : columns_)
    if (column->OVERALLHEIGHT() > height) {
      height = column->OVERALLHEIGHT();
      rowHeight = column->ROWHEIGHT();
    }
  return rowHeight;
}

int TEILKARTE::rowsFitting() const {
  const int rh = rowHeight();
  return rh > 0 && start_.y > 0 ? start_.y / rh : 0;
}

bool TEILKARTE::hasRowsAfter(int rows) const {
  return std::any_of(columns_.begin(), columns_.end(),
                     [rows](const auto& column) { return column->AWERTE().size() > rows; });
}

int TEILKARTE::repeatedRows() const {
  int most = 0;
  for (const auto& column : columns_) most = std::max(most, std::min<int>(column->REPEATLINES(), column->AWERTE().size()));
  return most;
}

std::vector<QStringList> TEILKARTE::splitAfter(int rows) {
  std::vector<QStringList> rest;
  for (auto& column : columns_) {
    const QStringList& lines = column->AWERTE();
    const int repeated = std::min<int>(column->REPEATLINES(), lines.size());
    rest.push_back(lines.mid(0, repeated) + lines.mid(std::max(rows, repeated)));
    column->AWERTE(lines.mid(0, rows));
  }
  end_ = rt::POINT{end_.x, 0};
  return rest;
}

void TEILKARTE::restartAt(int y, std::vector<QStringList> lines) {
  start_.y = y;
  end_ = rt::POINT{start_.x + size_.width, 0};
  size_ = rt::DIMENSION{size_.width, 0};
  for (size_t i = 0; i < columns_.size(); ++i) {
    columns_[i]->moveTo(y);
    columns_[i]->AWERTE(i < lines.size() ? std::move(lines[i]) : QStringList());
  }
}

std::unique_ptr<TKSPALTE> TEILKARTE::newColumn(int offset, int width) const {
  return std::make_unique<TKSPALTE>(const_cast<TEILKARTE*>(this), rt::POINT{start_.x + offset, start_.y}, width, 1,
                                    font_, textHeight_);
}

TKSPALTE& TEILKARTE::addColumn(int offset, int width, QStringList lines) {
  auto column = newColumn(offset, width);
  column->AWERTE(std::move(lines));
  return append(std::move(column));
}

TKSPALTE& TEILKARTE::append(std::unique_ptr<TKSPALTE> column) {
  columns_.push_back(std::move(column));
  return *columns_.back();
}

int TEILKARTE::wrapLength(const TKSPALTE& column) {
  return std::max<int>(1, int(column.CHECKLENGHT(kWrapSample).size()));
}

void TEILKARTE::tableFailed(const TableClass& table) const { owner_->tableFailed(table.CNAME(), table.statusText()); }
