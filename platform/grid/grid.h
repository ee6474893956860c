#pragma once
// The grid: a table view over a data server in its current order, scope and
// selective relation.
//
// Rows are read through a cursor of the grid's own on the same table file
// (the engine shares one file state per path), never through the server's
// record pointer: painting neither moves the table's current record nor
// fires a notification, and pending edits in the server's record buffer stay
// untouched. The visible rows (their record numbers in order) are walked
// once and kept; the walk is redone on the server's notifications 6, 7, 10
// and 20 and on REFRESH. A grid that is not shown (a page behind another,
// a window not yet shown) only notes that its rows are out of date and walks
// them when it is shown or asked for them (rowCount, currentRow, a row's
// data, a move of its server). A write to the file is caught up with on the next
// paint, move notification or SYNC: a commit of one shown row through the
// grid's own server that kept the row's key re-reads that row only; any
// other change (another table object wrote, the row moved in the order)
// walks the rows again. A row buffer of read rows keeps scrolling cheap.
//
// The current row follows the server's record (notifications 3, 4, 5), and
// choosing a row moves the server there (GOTO).
#include "runtime/data/dbserver.h"

#include <QBrush>
#include <QCache>
#include <QColor>
#include <QFont>
#include <QHash>
#include <QTableView>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class BBROWSER;

// One row as columns and conditions see it.
class GridRow {
 public:
  GridRow(const rt::dbf::Table& cursor, quint32 recno) : cursor_(cursor), recno_(recno) {}
  rt::Value field(const QString& name) const;
  rt::Value field(int position) const;  // 1-based
  quint32 recno() const { return recno_; }

 private:
  const rt::dbf::Table& cursor_;
  quint32 recno_;
};

// A text-colour condition of a column, or a background condition of a row.
struct BCOLORCONDITION {
  std::function<bool(const GridRow&)> test;
  QColor foreground;  // invalid = unchanged
  QColor background;  // invalid = unchanged
};

class BDATACOLUMN {
 public:
  // A field of the grid's table.
  explicit BDATACOLUMN(rt::Symbol field);
  // A computed column.
  explicit BDATACOLUMN(std::function<rt::Value(const GridRow&)> compute, const QString& name = {});

  rt::Symbol NAMESYM() const { return field_; }
  QString name() const { return name_; }
  bool computed() const { return bool(compute_); }

  // One or two lines ("Trinkreif\nab").
  QString CAPTION() const { return caption_; }
  void setCAPTION(const QString& c) { caption_ = c; }
  // Width in characters (0 = the field's width); pixel width overrides it.
  // A column of characters is never narrower than its caption and the
  // texts it shows (see BBROWSER::CALCULATEWIDTH); one given in pixels is
  // as wide as given.
  int LENGTH() const { return length_; }
  void setLENGTH(int chars) { length_ = chars; }
  int widthPixels() const { return widthPixels_; }
  void setWidthPixels(int w) { widthPixels_ = w; }
  QString PICTURE() const { return picture_; }
  void setPICTURE(const QString& p) { picture_ = p; }
  Qt::Alignment ALIGNMENT() const { return alignment_; }
  void setALIGNMENT(Qt::Alignment a) { alignment_ = a; }
  // Logic values as check boxes.
  bool checkBox() const { return checkBox_; }
  void setCheckBox(bool on) { checkBox_ = on; }
  std::vector<BCOLORCONDITION>& COLORCONDITION() { return colors_; }
  const std::vector<BCOLORCONDITION>& COLORCONDITION() const { return colors_; }
  bool isOpen() const { return open_; }

  rt::Value valueOf(const GridRow& row) const;
  QString textOf(const rt::Value& v) const;

 private:
  friend class BBROWSER;
  rt::Symbol field_;
  QString name_;
  std::function<rt::Value(const GridRow&)> compute_;
  QString caption_;
  int length_ = 0;
  int widthPixels_ = 0;
  int content_ = 0;  // pixels the widest text shown so far needs
  QString picture_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
  bool checkBox_ = false;
  std::vector<BCOLORCONDITION> colors_;
  bool open_ = false;
  bool widthSet_ = false;
};

class GridModel;

class BBROWSER : public QTableView, public rt::DataClient {
  Q_OBJECT
 public:
  explicit BBROWSER(QWidget* parent = nullptr);
  ~BBROWSER() override;

  // Attaches a server (null detaches). With AUTOCLOSE the grid deletes the
  // server when it goes (`owned` says whether it may).
  void USE(rt::DBSERVER* server, bool owned = false);
  rt::DBSERVER* SERVER() const { return server_; }
  bool AUTOCLOSE() const { return autoClose_; }
  void setAUTOCLOSE(bool on) { autoClose_ = on; }

  // Columns: added hidden; OPENCOLUMN shows them.
  BDATACOLUMN* ADDCOLUMN(std::unique_ptr<BDATACOLUMN> column);
  void OPENCOLUMN(BDATACOLUMN* column);
  void CLOSECOLUMN(BDATACOLUMN* column);
  bool REMOVECOLUMN(int position);  // 1-based, of all columns
  BDATACOLUMN* GETCOLUMN(int position) const;
  BDATACOLUMN* GETCOLUMN(const QString& name) const;
  int COLUMNCOUNT() const { return int(columns_.size()); }
  // Width of a column from its length: the characters of the grid's font
  // and the cell's padding, at least what its caption needs and, for a
  // date or number field, what its values need. Texts wider than that
  // widen the column when they are shown, as long as the user has not
  // resized it.
  void CALCULATEWIDTH(BDATACOLUMN* column);
  void setColumnPixelWidth(BDATACOLUMN* column, int width);
  // Re-lays out the columns.
  void RECALCULATE();
  // Walks the rows again and repaints (a grid not shown: when it is shown
  // or asked for them).
  void REFRESH();

  std::vector<BCOLORCONDITION>& rowConditions() { return rowConditions_; }

  bool EDITABLE() const { return editable_; }
  void setEDITABLE(bool on);
  void setROWHEIGHT(int pixels);
  int ROWHEIGHT() const;
  void setSELECTEDBACKGROUND(const QBrush& brush);
  void setBACKGROUND(const QBrush& brush);
  void setGRIDFONT(const QFont& font);
  void setCAPTIONHEIGHT(int pixels);  // 0 = no header line
  void setHORIZONTALSCROLLBAR(bool on);

  // The row buffer's size and the rows read per step (stored as given).
  qint32 AVENHANCED_BUFFERMAXIMUM(qint32 rows);
  qint32 AVENHANCED_BUFFERGRANULARITY(qint32 rows);
  qint32 bufferMaximum() const { return bufferMaximum_; }
  qint32 bufferGranularity() const { return bufferGranularity_; }

  // Rows in the view and the row of the server's record (-1 none).
  int rowCount() const;
  int currentRow() const;
  quint32 recnoOfRow(int row) const;
  // How often the rows were walked and single rows read (tests and benchmarks).
  int walks() const;
  int rowReads() const;
  // Catches up with writes to the file at once (see the file comment).
  void SYNC();

  rt::Value NOTIFY(int code, const rt::Value& description) override;

 signals:
  void rowChosen(int row);

 protected:
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void showEvent(QShowEvent* event) override;

 private:
  friend class GridModel;
  // Walks rows that are out of date now.
  void walkIfStale(bool scroll = true) const;
  void followServer(bool scroll = true);
  int columnIndex(const BDATACOLUMN* column) const;
  // Pixels the values of a date or number field need; 0 for other columns.
  int valueFormNeed(const BDATACOLUMN& column) const;
  // A shown row's texts (one per column): columns of characters that are
  // narrower widen once the paint is over.
  void noteShownTexts(const std::vector<QString>& texts);
  void fitToShownTexts();

  rt::DBSERVER* server_ = nullptr;
  bool ownsServer_ = false;
  bool autoClose_ = false;
  bool editable_ = true;
  bool following_ = false;
  qint32 bufferMaximum_ = 256;
  qint32 bufferGranularity_ = 32;
  bool fitQueued_ = false;
  std::vector<std::unique_ptr<BDATACOLUMN>> columns_;
  std::vector<BCOLORCONDITION> rowConditions_;
  GridModel* model_ = nullptr;
};

}  // namespace platform
