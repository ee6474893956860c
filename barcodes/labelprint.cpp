#include "barcodes/labelprint.h"

#include "print/printabortdialog.h"
#include "shell/meldungen/meldungen.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <memory>

LABELPRINT::LABELPRINT(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device)
    : PRINTER(jobName, device ? std::move(device) : rt::makeDefaultSurface()), owner_(owner) {
  if (!ISVALID()) {
    meldungen::FEHLERWIN(QStringLiteral("Drucker nicht bereit !"));
    failed_ = true;
  }
}

LABELPRINT::Sheet LABELPRINT::GETINITLABELARRAY() const {
  return Sheet(rows_, std::vector<QStringList>(columns_, QStringList(qsizetype(lines_), QString())));
}

int LABELPRINT::firstLabelLines() const {
  if (labels_.empty() || labels_.front().empty()) return 0;
  return int(labels_.front().front().size());
}

void LABELPRINT::SHEETS(SheetSource next, int count) {
  source_ = std::move(next);
  sheetCount_ = count;
}

bool LABELPRINT::START(int fromPage, int toPage) {
  if (failed_ || rows_ == 0 || columns_ == 0) return false;
  if (source_ && !source_(labels_)) return false;
  // The paper is divided by the rows and columns; a sheet without labels
  // has nothing to print.
  if (labels_.empty() || labels_.front().empty()) return false;
  if (int(fonts_.size()) != firstLabelLines()) {
    meldungen::FEHLERWIN(QStringLiteral("Anzahl Fonts ungleich Anzahl Zeilen auf der Etikette !"));
    failed_ = true;
    return false;
  }
  IDLE();
  GETPOINTSKOORDINATES();
  std::unique_ptr<PRINTABORTDIALOG> abortDialog;
  if (qobject_cast<QApplication*>(QCoreApplication::instance()))
    abortDialog = std::make_unique<PRINTABORTDIALOG>(owner_.data(), this);
  const bool ran = PRINTER::START(fromPage, toPage);
  if (abortDialog) abortDialog->ENDDIALOG();
  return ran;
}

void LABELPRINT::GETPOINTSKOORDINATES() {
  if (right_ == 0) right_ = left_;
  if (bottom_ == 0) bottom_ = top_;
  if (lines_ == 0) lines_ = unsigned(firstLabelLines());
  const rt::PaperGeometry g = paperGeometry();
  const int physicalWidth = g.paper.width, physicalHeight = g.paper.height;
  const int horzRes = g.printable.width, vertRes = g.printable.height;
  const int dpi = g.dpi;
  auto dots = [dpi](int mm) { return int(double(qint64(mm) * dpi) / 25.4); };
  const int left = dots(left_), right = dots(right_), top = dots(top_), bottom = dots(bottom_);
  const int horizontalOffset = (physicalWidth - horzRes) >> 1;
  const int verticalOffset = (physicalHeight - vertRes) >> 1;
  leftOffset_ = std::max(0, left - horizontalOffset);
  topOffset_ = std::max(0, top - verticalOffset);
  labelWidth_ = columns_ ? int((physicalWidth - left - right) / int(columns_)) : 0;
  labelHeight_ = rows_ ? int((physicalHeight - top - bottom) / int(rows_)) : 0;
  printableWidth_ = horzRes;
  printableHeight_ = vertRes;
  lineHeights_.clear();
  int block = 0;
  for (unsigned line = 0; line < lines_; ++line) {
    if (line < fonts_.size()) FONT(fonts_[line]);
    const int h = SIZETEXT(QStringLiteral("E")).height;
    lineHeights_.push_back(h);
    block += h;
  }
  verticalOffset_ = std::max(0, int((labelHeight_ - block) * 0.7));
  indent_ = int(labelWidth_ * 0.08);
}

rt::POINT LABELPRINT::GETPRINTPOSITION(int row, int column, int line) const {
  int above = 0;
  for (int i = 0; i < line && i < int(lineHeights_.size()); ++i) above += lineHeights_[size_t(i)];
  const int x = leftOffset_ + (column - 1) * labelWidth_ + indent_;
  const int y = printableHeight_ - topOffset_ - (row - 1) * labelHeight_ - verticalOffset_ - above;
  return rt::POINT{std::max(0, x), std::max(0, y)};
}

bool LABELPRINT::PRINTEREXPOSE(int) {
  for (unsigned row = 0; row < rows_ && row < labels_.size(); ++row)
    for (unsigned column = 0; column < columns_ && column < labels_[row].size(); ++column) {
      const QStringList& label = labels_[row][column];
      for (unsigned line = 0; line < lines_ && line < unsigned(label.size()) && line < fonts_.size(); ++line)
        DRUCKETEXT(label[line], GETPRINTPOSITION(int(row) + 1, int(column) + 1, int(line) + 1), fonts_[line]);
    }
  // The next sheet of a run is the next page.
  return source_ && source_(labels_);
}

void LABELPRINT::DRUCKETEXT(const QString& text, rt::POINT at, const rt::FontPtr& font) {
  if (text.trimmed().isEmpty()) return;
  FONT(font);
  TEXTPRINT(text, at);
}
