#include "platform/outside/textmetrics.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QStyleOptionHeader>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStyle>
#include <QTableView>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
const QString& letters() {
  static const QString s = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  return s;
}
}  // namespace

int textWidth(const QFont& font, const QString& text) {
  return int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

double averageCharWidth(const QFont& font) {
  return std::max(1.0, QFontMetrics(font).horizontalAdvance(letters()) / 52.0);
}

QSizeF dialogBaseUnits(const QFont& font) {
  const QFontMetrics fm(font);
  return QSizeF((fm.horizontalAdvance(letters()) / 26.0 + 1) / 2.0, fm.height());
}

QRect dialogUnitsToPixels(const QRect& dlu, const QFont& font) {
  const QSizeF base = dialogBaseUnits(font);
  auto x = [&base](int v) { return int(v * base.width() / 4.0 + 0.5); };
  auto y = [&base](int v) { return int(v * base.height() / 8.0 + 0.5); };
  return QRect(x(dlu.x()), y(dlu.y()), x(dlu.width()), y(dlu.height()));
}

int itemTextPadding(const QAbstractItemView& view) {
  // The styles draw a cell's text inside a margin of the focus frame's
  // width plus one on either side.
  const int margin = view.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &view) + 1;
  const auto* table = qobject_cast<const QTableView*>(&view);
  return 2 * margin + (table && table->showGrid() ? 1 : 0);
}

int headerSectionNeed(const QHeaderView& header, const QString& caption) {
  // As the header measures its sections, but in the font the section is
  // painted in (the header reserves a bold one for highlighted sections).
  QStyleOptionHeader option;
  option.initFrom(&header);
  option.orientation = header.orientation();
  option.text = caption;
  QFont font = header.font();
  if (header.highlightSections()) font.setBold(true);
  option.fontMetrics = QFontMetrics(font);
  if (header.isSortIndicatorShown()) option.sortIndicator = QStyleOptionHeader::SortDown;
  return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header).width();
}

}  // namespace platform
