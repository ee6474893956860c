#pragma once
// The runtime's list view in report view: columns named by a symbol, with a
// caption, a width in average character widths of the list's font and an
// alignment; rows holding a text and a value per column symbol and an image
// from an image list; one selected row at a time when asked for.
//
// A column shows the text set for it; where a row has only a value for a
// column, the column shows the value as text. Values are QVariants (invalid
// for "no value", QString, numbers, QDate, bool); sorting by them is the
// framework's (FASTSORTLISTVIEW).
#include "runtime/gui/menu.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QSize>
#include <QString>
#include <QTreeWidget>
#include <QVariant>

#include <QPointer>

#include <optional>
#include <vector>

namespace rt {

// Widths in average character widths of a font and pixels. Pixels are
// characters times the font's average character width (that of its
// letters, platform/outside/textmetrics.h), rounded; reading back rounds to
// the nearest character, so a width that was set and not changed reads
// back as it was. Widths are taken as 0 to kMaxColumnChars.
inline constexpr int kMaxColumnChars = 1000;
int charsToPixels(qint64 chars, const QFont& font);
int pixelsToChars(int pixels, const QFont& font);

// Images numbered from 1 in the order they are added, all of one size.
class IMAGELIST {
 public:
  explicit IMAGELIST(int capacity, QSize size = QSize(16, 16));
  // Adds an image; its number.
  int ADD(const QIcon& icon);
  // The image of a number; a null icon outside 1 .. count.
  QIcon IMAGE(int number) const;
  QPixmap pixmap(int number) const;
  int count() const { return int(images_.size()); }
  int capacity() const { return capacity_; }
  QSize imageSize() const { return size_; }

 private:
  int capacity_;
  QSize size_;
  QList<QPixmap> images_;
};

struct LISTVIEWCOLUMN {
  QString NAMESYM;
  QString CAPTION;
  int WIDTH = 0;      // average character widths
  int ALIGNMENT = 0;  // 0 left, 1 right
  friend bool operator==(const LISTVIEWCOLUMN&, const LISTVIEWCOLUMN&) = default;
};

// One row: per column symbol (any case) a text and a value, and an image.
class LISTVIEWITEM {
 public:
  void SETTEXT(const QString& column, const QString& text);
  void SETVALUE(const QString& column, const QVariant& value);
  // The text set for the column, if any.
  std::optional<QString> TEXT(const QString& column) const;
  // The value; invalid when none was set.
  QVariant VALUE(const QString& column) const;
  // What the column shows: its text, else its value as text, else "".
  QString shownText(const QString& column) const;
  int IMAGEINDEX() const { return image_; }
  void setIMAGEINDEX(int image) { image_ = image; }
  // The column symbols that have a text or a value.
  QStringList columns() const;

 private:
  // A row has a handful of cells: kept in the order their columns were
  // first set, found by the column's upper-case symbol.
  struct Cell {
    QString column;
    std::optional<QString> text;
    QVariant value;
  };
  friend class LISTVIEW;
  const Cell* find(const QString& column) const;
  Cell& cellOf(const QString& column);
  std::vector<Cell> cells_;
  int image_ = 0;
};

// A value as a column shows it: texts as they are, dates day.month.year,
// numbers as decimal text, logic values "T"/"F".
QString valueText(const QVariant& value);

class LISTVIEW : public QTreeWidget {
  Q_OBJECT
 public:
  explicit LISTVIEW(QWidget* owner);

  // --- Columns (positions count from 1) ---
  // A column shows its width in characters and the cell's padding beside
  // them; one whose caption or texts need more is as wide as they need.
  void ADDCOLUMN(const LISTVIEWCOLUMN& column);
  bool DELETECOLUMN(int position);
  int COLUMNCOUNT() const { return int(columns_.size()); }
  // The column as it is now: the width it was given while the user has not
  // resized it (so a column shown wider for its texts keeps its width),
  // else the user's width read back from the header.
  LISTVIEWCOLUMN GETCOLUMN(int position) const;
  // The pixels of a column of `chars` characters (the cell's padding
  // included) and the characters of a column of `pixels`.
  int columnPixels(int chars) const;
  int columnChars(int pixels) const;
  // The position of a column symbol; 0 when the list has none.
  int columnPosition(const QString& symbol) const;
  // Every new column object gets a new serial number, so a column that was
  // deleted and added again is another column.
  quint64 columnSerial(int position) const;

  // --- Rows ---
  QTreeWidgetItem* ADDITEM(const LISTVIEWITEM& item);
  // The rows one after another, as ADDITEM adds each, in one insertion.
  void ADDITEMS(const std::vector<LISTVIEWITEM>& items);
  void DELETEALL();
  int ITEMCOUNT() const { return topLevelItemCount(); }
  // The row at a position in the shown order (from 1), as its item.
  std::optional<LISTVIEWITEM> GETITEM(int position) const;
  // The first selected row from the top; none when no row is selected.
  std::optional<LISTVIEWITEM> GETSELECTEDITEM() const;
  // A row's value in a column (1-based), invalid when none.
  QVariant value(const QTreeWidgetItem* row, int column) const;
  // The place of a row in the order rows were added (from 0).
  int addedIndex(const QTreeWidgetItem* row) const;

  // One selected row at a time.
  void setSingleSelection();
  // The small image list (not owned; it must outlive the list).
  void SETSMALLIMAGELIST(const IMAGELIST* images);
  const IMAGELIST* smallImageList() const { return images_; }
  // The context menu (not owned): its first popup opens on a right click.
  void setCONTEXTMENU(MENU* menu) { contextMenu_ = menu; }
  MENU* CONTEXTMENU() const { return contextMenu_; }

  // A cell as it is painted: a column narrower than its text widens once
  // the paint is over. (Measured when shown, not when added: a list of
  // thousands of rows shows a few of them.)
  void noteShownCell(const QModelIndex& index);

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  // A row from shown texts and values by position (rows of lists without
  // named columns).
  QTreeWidgetItem* appendRow(const QStringList& texts, const QVariantList& values);
  // Called after columns were added or deleted.
  virtual void columnsChanged() {}
  void changeEvent(QEvent* event) override;

 private:
  struct Column {
    LISTVIEWCOLUMN column;
    quint64 serial = 0;
    int content = 0;   // pixels the widest text shown since the last fill needs
    int applied = -1;  // the width the list gave the column last
  };
  // A new row for an item (not yet in the list), the place it was added at.
  QTreeWidgetItem* makeRow(const LISTVIEWITEM& item, int added) const;
  // The user resized the column: it is shown as the user left it.
  bool userSized(int index) const;
  void applyColumns();
  // Gives column `index` its width: the user's, else the larger of its
  // characters' and what its caption and texts need.
  void fitColumn(int index);
  void fitColumns();
  // Pixels a row's text needs in column `index`.
  int textNeed(int index, const QString& text, bool withImage) const;
  void fitToShownCells();
  bool fitQueued_ = false;
  QList<Column> columns_;
  quint64 nextSerial_ = 1;
  int added_ = 0;
  const IMAGELIST* images_ = nullptr;
  QPointer<MENU> contextMenu_;
};

}  // namespace rt
