#pragma once
// The building blocks of the printed cards: a section (TEILKARTE) is a band
// of fixed width at a start point, filled with text columns (TKSPALTE) that
// stand side by side and are read top-down. Everything is in the card
// printer's device units, origin at the lower left corner of the printable
// canvas, y up; a text printed at a point stands on it.
//
// Positions are signed: a section placed below the canvas' lower edge keeps
// its negative y, so the card's page-fit test sends what follows to a new
// page instead of a wrapped coordinate printing off the sheet. Nothing is
// drawn below the lower edge: a column stops at its first line below it and
// a frame is cut there.
#include "data/cellar/tableclass.h"
#include "runtime/gui/geometry.h"
#include "runtime/gui/printsurface.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <vector>

class CardPrinter;
class TEILKARTE;

// `x` times `permille`/1000 as a whole number, halves rounded away from zero
// (0.3 of a width is 300 permille).
int shareOf(int x, int permille);
// A number right-aligned in `width` characters with `decimals` decimals: N(w,d).
QString cardNumber(const rt::Value& value, int width, int decimals);
// A number read from a field: 0 for anything that is not a number.
double numberOf(const rt::Value& value);

class TKSPALTE {
 public:
  // Mode 1 prints the lines left-aligned at the start point's x (the only
  // mode the cards use). A font selects itself on the printer and gives the
  // row height of "2"; a row height other than 0 replaces that.
  TKSPALTE(TEILKARTE* owner, rt::POINT start, int width, int mode, const rt::FontPtr& font = {},
           int rowHeight = 0);

  TKSPALTE& DESTROY();
  // Prints the lines from the start line downwards, each fitted to the
  // width, while they stand at 0 or above.
  TKSPALTE& WRITE();
  // The text shortened from its end, one character at a time, until it is
  // no wider than MAXWIDTH in the printer's current font; "" when even its
  // first character is wider.
  QString CHECKLENGHT(const QString& text) const;

  TEILKARTE* OWNER() const { return owner_; }
  const rt::FontPtr& FONT(const rt::FontPtr& font);
  const rt::FontPtr& FONT() const { return font_; }
  const QStringList& AWERTE() const { return lines_; }
  const QStringList& AWERTE(QStringList lines);
  // The first line anew at y (a section going on on a further page).
  void moveTo(int y) { start_.y = y; }
  int OVERALLHEIGHT() const { return overallHeight_; }
  int ROWHEIGHT() const { return rowHeight_; }
  // The first lines that stand again at the top of every further page of a
  // section that goes on there (headings, a caption); 0 by default.
  int REPEATLINES() const { return repeatLines_; }
  void REPEATLINES(int lines) { repeatLines_ = std::max(0, lines); }
  rt::POINT STARTPOINT() const { return start_; }
  int MAXWIDTH() const { return maxWidth_; }
  int MODE() const { return mode_; }

 private:
  CardPrinter& printer() const;
  TEILKARTE* owner_;
  rt::FontPtr font_;
  int rowHeight_ = 0;
  rt::POINT start_;
  int maxWidth_ = 0;
  int mode_ = 1;
  QStringList lines_;
  int overallHeight_ = 0;
  int repeatLines_ = 0;
};

class TEILKARTE {
 public:
  // Selects the font on the printer and measures "E" in it (TEXTHEIGHT).
  TEILKARTE(CardPrinter* owner, rt::POINT start, rt::DIMENSION size, const rt::FontPtr& font);
  virtual ~TEILKARTE();
  TEILKARTE(const TEILKARTE&) = delete;
  TEILKARTE& operator=(const TEILKARTE&) = delete;

  virtual TEILKARTE& DESTROY();
  // The x at which the text (in the printer's current font) stands centred
  // on the whole page width; 0 for a text wider than the page.
  int GETCENTERPOSX(const QString& text) const;
  // The x at which the text ends at the right edge of the canvas.
  int GETRIGHTPOSX(const QString& text) const;
  // Frames the section: 5 units left, below its last row and above its
  // first row, when it stands at least 5 units from the left edge; else
  // exactly around it. Black, 1 unit, hollow.
  TEILKARTE& PAINTFRAME();
  // The height of the tallest column (the first of equally tall ones); also
  // sets SIZE's height and the end point on its last row's line.
  int GETHEIGHT();
  virtual TEILKARTE& WRITE();
  // Reads the record and fills the columns; nothing in the base.
  virtual TEILKARTE& CREATEWERTE(int id);

  // A section taller than the room below its start goes on over further
  // pages (CardPrinter::writeAcrossPages) in these steps.
  // The height of one row (that of the tallest column); 0 without columns.
  int rowHeight() const;
  // How many rows stand at least one row height above the canvas' lower
  // edge: the rows that fit on this page.
  int rowsFitting() const;
  // Whether any column has lines after its first `rows`.
  bool hasRowsAfter(int rows) const;
  // The most lines a column repeats on a further page.
  int repeatedRows() const;
  // Keeps the first `rows` lines of every column for this page and gives
  // what goes on, per column: its repeated lines, then its lines after them.
  std::vector<QStringList> splitAfter(int rows);
  // The section anew at line y (a further page) with these lines per column.
  void restartAt(int y, std::vector<QStringList> lines);

  rt::DIMENSION SIZE() const { return size_; }
  // The end point, computed first while its y is 0.
  rt::POINT ENDPOINT();
  CardPrinter* OWNER() const { return owner_; }
  rt::POINT STARTPOINT() const { return start_; }
  int TEXTHEIGHT() const { return textHeight_; }
  int PAGEHEIGHT() const { return pageHeight_; }
  int PAGEWIDTH() const { return pageWidth_; }
  const rt::FontPtr& TKFONT() const { return font_; }
  const std::vector<std::unique_ptr<TKSPALTE>>& ASPALTEN() const { return columns_; }

 protected:
  // A section without the base's set-up: no column list, font, page size
  // or text height, and the printer's font is left as it is.
  struct Bare {};
  TEILKARTE(CardPrinter* owner, rt::POINT start, rt::DIMENSION size, Bare);

  // A column of the section at `offset` from its left edge on its first
  // line, in the section font with TEXTHEIGHT as row height.
  std::unique_ptr<TKSPALTE> newColumn(int offset, int width) const;
  // The same with the lines, appended.
  TKSPALTE& addColumn(int offset, int width, QStringList lines);
  TKSPALTE& append(std::unique_ptr<TKSPALTE> column);
  // The length of the sample line a column keeps (at least 1): the number of
  // characters its wrapped lines may have.
  static int wrapLength(const TKSPALTE& column);
  // A table for CREATEWERTE, shared and read-only in `order`; null (and the
  // card told) when it does not open.
  template <class T>
  std::unique_ptr<T> openTable(const char* order) const;
  void tableFailed(const TableClass& table) const;

  void setTextHeight(int height) { textHeight_ = height; }

 private:
  CardPrinter* owner_;
  rt::POINT start_;
  rt::DIMENSION size_;
  rt::POINT end_;
  std::vector<std::unique_ptr<TKSPALTE>> columns_;
  bool hasColumnList_ = true;
  rt::FontPtr font_;
  int pageHeight_ = 0;
  int pageWidth_ = 0;
  int textHeight_ = 0;
};

template <class T>
std::unique_ptr<T> TEILKARTE::openTable(const char* order) const {
  auto table = std::make_unique<T>(QString(), rt::Value(true), rt::Value(true));
  if (!table->isOpen() || !table->SETORDER(QString::fromLatin1(order))) {
    tableFailed(*table);
    return nullptr;
  }
  return table;
}

// An exact seek: true when found; otherwise the table stands at its end,
// where every field reads blank.
bool seekExact(rt::DBSERVER& table, const rt::Value& key);
