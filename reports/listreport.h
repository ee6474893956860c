#pragma once
// The list report frame. Every list of the "Listen drucken" submenu is a
// definition held as data (ListReportDef): its entry, the options dialog it
// shows, its report settings, the fields of its report data table, its
// columns, sort choices and totals, and one scan function that fills the
// report data table from the cellar tables. runListReport runs any such
// definition the same way:
//   dialog -> choices -> (landscape) -> report -> report data table -> scan
//   -> output -> settings -> START -> clean-up (table erased, orientation
//   put back on every path).
// A direct list builds no report data table: it opens its tables through
// the scan (`listed`), hands the listed one to the engine as its DB, and its
// columns read fields of that table and of the tables that follow it
// through relations; the tables stay open until the run is over.
//
// Adding a list: write its ListReportDef (a function in a file of its own,
// as inventory_*.cpp do, with the short forms of defhelpers.h), its scan over
// ReportScan, and add it to listReportDefinitions() (registration.cpp);
// registerReportClasses() then makes its symbol answer the menu.
#include "data/cellar/tableclass.h"
#include "reports/filters.h"
#include "runtime/core/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rt {
class DBSERVER;
class PRINTFONT;
using FontPtr = std::shared_ptr<PRINTFONT>;
}  // namespace rt

// What the user chose in the options dialog.
struct ReportChoices {
  int output = 2;     // 1 print, 2 preview, 3 export
  int order = 0;      // 1-based sort choice; 0 for a list without choices
  int direction = 0;  // 0 ascending, 1 descending
  std::vector<bool> boxes;
  std::vector<TextFilter> texts;    // per filter row (inactive for a range row)
  std::vector<RangeFilter> ranges;  // per filter row (inactive for a text row)

  bool box(int n) const { return n >= 1 && n <= int(boxes.size()) && boxes[size_t(n - 1)]; }
  const TextFilter& text(int row) const;
  const RangeFilter& range(int row) const;
};

// One field of the report data table: name, type letter ("C" or "N"),
// length (a numeric length counts the decimal point) and decimals.
struct ReportField {
  QString name;
  char type = 'C';
  int length = 0;
  int decimals = 0;
};

// One column (AFELDER entry). The source is a field of the report data
// table by number, in a direct list a field of one of its tables (by the
// table's class name), or a computed value that reads the row the engine is
// handling (the server it is given: the report data table, or in a direct
// list the named table); a computed text is cut to the column's width,
// which is what the engine stores and sorts.
struct ReportColumnDef {
  int field = 0;
  QString table;       // direct lists: the table class ("WEINSTAM")
  QString tableField;  // direct lists: its field ("NAME")
  std::function<rt::Value(const rt::DBSERVER& row)> computed;
  int line = 1;
  int x = 0;
  int width = 0;
  QString caption;
  bool inCaptionFont = false;  // values print in UEBERFONT
  // A font of the column's own, made anew for every run (registered with
  // the engine before it starts).
  std::function<rt::FontPtr()> font;
};

// One KUMMUL entry.
struct ReportTotalDef {
  int level = 99;
  int column = 1;
  QString caption;
  int x = 2;
};

// One sort choice, or the fixed sort of a list without choices: keys
// {column, direction}; a chosen sort gives every key the chosen direction.
struct ReportSortDef {
  QString caption;
  std::vector<std::pair<int, int>> keys;
  std::vector<std::vector<int>> groupBy;
  std::vector<int> pageBreaks;
};

// A filter row tested by the report's WHERE against a column's value.
struct ReportWhereDef {
  int filterRow = 1;
  int column = 1;
};

class ReportScan;

struct ListReportDef {
  // Entry.
  QString symbol;
  int menuId = 0;
  QString menuCaption;
  QString statusText;
  // Options dialog: check boxes {caption, initial state}, sort choices with
  // the preselected one, filter rows {caption, range flag}.
  std::vector<std::pair<QString, bool>> checkBoxes;
  std::vector<ReportSortDef> sortChoices;
  int preselectedSort = 1;
  std::vector<std::pair<QString, bool>> filterRows;
  // Report.
  QString jobName;
  QString title;
  bool titleWithCurrency = false;
  QString exportFile;
  bool landscape = false;
  // Output choices: print, preview and export (the second preselected), or
  // without a preview only print and export (the first preselected; the
  // dialog's second choice is then the export).
  bool withPreview = true;
  // Rows shaded as the main window's ZEBRAPRINT says, or never.
  bool zebra = true;
  // A question asked after the dialog; false ends the run as "Abbrechen".
  std::function<bool()> question;
  // Report data table and the scan that fills it.
  std::vector<ReportField> fields;
  std::function<bool(ReportScan&)> scan;
  // A direct list instead: opens and relates its tables through the scan
  // and gives the listed table (null when one did not open).
  std::function<rt::DBSERVER*(ReportScan&)> listed;
  // Columns, the fixed sort (lists without choices), totals.
  std::vector<ReportColumnDef> columns;
  ReportSortDef fixedSort;
  std::vector<ReportTotalDef> totals;
  std::vector<ReportWhereDef> where;
  // A rule of the report's WHERE beside the filter rows, always set: it
  // reads the row through the column list (`column(n)`, 1-based).
  std::function<bool(const std::function<rt::Value(int)>& column)> rule;
  // UEBERFONT and NORMALFONT: standard font numbers (9 or 10).
  int captionFont = 10;
  int normalFont = 9;
  // Changes columns and totals by the choices (values by check box).
  std::function<void(std::vector<ReportColumnDef>&, std::vector<ReportTotalDef>&, const ReportChoices&)> tailor;
};

// The shortcuts of a scan: a related table stays on its row while its key
// stays the same, and the purchases of a vintage are read once for all its
// bottle types. The list comes out the same with them off (the plain way,
// which checks compare with).
void setScanShortcuts(bool on);
bool scanShortcuts();

// What a scan works with: the choices, the tables it opens (new instances,
// shared and read-only, closed when the scan is over, for a direct list when
// the run is over) and the report data table it appends to (none for a
// direct list).
class ReportScan {
 public:
  ReportScan(const ListReportDef& def, const ReportChoices& choices, rt::DBSERVER* data);
  ~ReportScan();
  ReportScan(const ReportScan&) = delete;
  ReportScan& operator=(const ReportScan&) = delete;

  const ReportChoices& choices() const { return choices_; }
  bool box(int n) const { return choices_.box(n); }
  const TextFilter& text(int row) const { return choices_.text(row); }
  const RangeFilter& range(int row) const { return choices_.range(row); }

  // A new instance of a table class over its standard file, shared and
  // read-only, in the order `tag`; null (the scan must stop) when it does
  // not open.
  template <class T>
  T* open(const QString& tag) {
    auto table = std::make_unique<T>(QString(), rt::Value(true), rt::Value(true));
    T* raw = table.get();
    return adopt(std::move(table), tag) ? raw : nullptr;
  }
  // The child follows the parent's current row: a field name of the parent
  // or a key expression over its fields ("STRZERO(W_ID,5)+STRZERO(JAHR,4)").
  bool relate(rt::DBSERVER& parent, rt::DBSERVER& child, const QString& key);
  // An opened table by its class name ("LAGER"); null when none.
  rt::DBSERVER* table(const QString& className) const;

  // Appends a row to the report data table. Every value is checked against
  // its field first; one that does not fit stops the scan (false) with an
  // error naming the list and the field, and nothing of the row is written.
  bool append(const FieldValues& values);
  // Stops the scan with an error (false).
  bool fail(const QString& message);
  const QString& error() const { return error_; }
  void closeTables();

 private:
  bool adopt(std::unique_ptr<TableClass> table, const QString& tag);
  // A field of the report data table by name: its position (0 when there
  // is none) and whether a number fits it.
  struct DataField {
    int position = 0;
    bool numeric = false;
    int length = 0;
    int decimals = 0;
  };
  DataField dataField(const QString& name);
  bool fits(const DataField& field, const rt::Value& value) const;
  const ListReportDef& def_;
  const ReportChoices& choices_;
  rt::DBSERVER* data_;
  QHash<QString, DataField> dataFields_;
  std::vector<DataField> rowFields_;
  std::vector<std::unique_ptr<TableClass>> tables_;
  QString error_;
};

// Runs a list: the whole frame, from the dialog to the clean-up. Needs the
// main window (mainWindow()); does nothing without it.
void runListReport(const ListReportDef& def);

// The title of a list as the report prints it (with the currency where
// the definition says so).
QString reportTitle(const ListReportDef& def);

// The texts of the output choices (of a list without preview: print and
// export).
QStringList reportOutputCaptions(bool withPreview = true);
// The program's version text in the page header and the PDF's author.
inline const char* const kReportSoftwareVersion = "Kellaris 5.30";
