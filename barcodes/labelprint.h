#pragma once
// LABELPRINT: one sheet of adhesive labels as one print job of one page. The
// page is divided into ZEILEN rows and SPALTEN columns of equal labels from
// the paper size less four margins in millimetres; every label carries
// TEXTZEILEN lines, line n in FONTS[n] on every label.
//
// The geometry reads the device's caps from the surface: PHYSICALWIDTH and
// PHYSICALHEIGHT are the paper, HORZRES and VERTRES the printable area,
// LOGPIXELSX/Y the resolution. The printable area counts as centred on the
// paper (half the difference of paper and printable size, by a shift right);
// with unequal borders the labels move by half the difference, which the
// entered margins calibrate. Millimetres become dots truncated.
#include "print/printer.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

#include <vector>

class QWidget;

class LABELPRINT : public rt::PRINTER {
 public:
  // [row][column] → the label's lines, all 0-based here.
  using Sheet = std::vector<std::vector<QStringList>>;

  // The job on `device`, by default a surface of the default printer. A
  // printer that is not ready says so ("Drucker nicht bereit !") and the
  // object prints nothing.
  LABELPRINT(const QString& jobName, QWidget* owner, std::shared_ptr<rt::PrintSurface> device = {});

  void LINKERRAND(int mm) { left_ = mm; }
  void RECHTERRAND(int mm) { right_ = mm; }
  void OBERERRAND(int mm) { top_ = mm; }
  void UNTERERRAND(int mm) { bottom_ = mm; }
  void ZEILEN(unsigned n) { rows_ = n; }
  unsigned ZEILEN() const { return rows_; }
  void SPALTEN(unsigned n) { columns_ = n; }
  unsigned SPALTEN() const { return columns_; }
  void TEXTZEILEN(unsigned n) { lines_ = n; }
  unsigned TEXTZEILEN() const { return lines_; }
  void LABELS(Sheet sheet) { labels_ = std::move(sheet); }
  // A run of several sheets as one job, a page per sheet: `next` gives each
  // sheet in turn (false when none is left); `count` is how many there are.
  using SheetSource = std::function<bool(Sheet& sheet)>;
  void SHEETS(SheetSource next, int count);
  int expectedPages() const override { return source_ ? sheetCount_ : 1; }
  void FONTS(std::vector<rt::FontPtr> fonts) { fonts_ = std::move(fonts); }

  // ZEILEN rows of SPALTEN labels of TEXTZEILEN empty lines.
  Sheet GETINITLABELARRAY() const;

  // Prints the sheet as one page (the sheets of SHEETS, a page each). Nothing
  // is printed by a failed object, for
  // a number of fonts other than the first label's lines ("Anzahl Fonts
  // ungleich Anzahl Zeilen auf der Etikette !"), for 0 rows or columns or an
  // empty sheet. True when the job ran.
  bool START(int fromPage = 0, int toPage = 0);
  // The geometry from the device's caps, the margins and the line heights.
  void GETPOINTSKOORDINATES();
  // The lower left corner of line `line` of the label at `row`, `column`
  // (all from 1) in the device's y-up coordinates.
  rt::POINT GETPRINTPOSITION(int row, int column, int line) const;
  bool PRINTEREXPOSE(int page) override;
  // Draws a text that is not empty (blanks only count as empty).
  void DRUCKETEXT(const QString& text, rt::POINT at, const rt::FontPtr& font);

  bool failed() const { return failed_; }
  // The computed geometry, in device units.
  int leftOffset() const { return leftOffset_; }
  int topOffset() const { return topOffset_; }
  int indent() const { return indent_; }
  int verticalOffset() const { return verticalOffset_; }
  int labelWidth() const { return labelWidth_; }
  int labelHeight() const { return labelHeight_; }
  int printableWidth() const { return printableWidth_; }
  int printableHeight() const { return printableHeight_; }
  const std::vector<int>& lineHeights() const { return lineHeights_; }

 private:
  int firstLabelLines() const;

  int left_ = 0, right_ = 0, top_ = 0, bottom_ = 0;
  int leftOffset_ = 0, topOffset_ = 0, indent_ = 0, verticalOffset_ = 0;
  int printableHeight_ = 0, printableWidth_ = 0;
  Sheet labels_;
  SheetSource source_;
  int sheetCount_ = 0;
  unsigned rows_ = 0, columns_ = 0, lines_ = 0;
  int labelHeight_ = 0, labelWidth_ = 0;
  std::vector<rt::FontPtr> fonts_;
  std::vector<int> lineHeights_;
  bool failed_ = false;
  QPointer<QWidget> owner_;
};
