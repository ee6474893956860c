#pragma once
// The import run: reads the wine import file line by line, finds or records
// the reference values each line names (asking the user through an
// ImportAsker when a value is unknown), finds or creates wine, vintage and
// stock row and writes them with the purchase. The import window drives it;
// tests call it directly.
//
// Every line is checked whole before anything of it is written: a line
// whose numbers cannot be read, or with a value that does not fit its
// field, writes nothing and is named in the summary. A write that fails all
// the same (a full disk) ends the run: the rows its line wrote are taken
// back, a box names the line and the engine's message, and the summary
// names that line and the ones not read after it.
#include "data/cellar/stockrules.h"
#include "data/cellar/tableclass.h"
#include "importexport/importfile.h"
#include "runtime/core/symbol.h"
#include "runtime/core/value.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

class QObject;
class TableClass;
namespace rt {
class DBSERVER;
namespace dbf {
class Table;
}
}

// One question to the user about one value of the file.
struct ImportQuestion {
  enum class Mode { Lookup, Correction };
  Mode mode = Mode::Lookup;
  QString question;  // the question text (holds a line feed)
  QString label;     // the field label
  QString value;     // the value from the file, as text
  // Lookup mode: the list offers every row of `table` (a new shared,
  // read-only instance) by `display`, handing back `valueField`; with
  // `byCountry` only the regions of `countryId`.
  std::function<std::unique_ptr<rt::DBSERVER>()> table;
  QString order;
  rt::Symbol display, valueField;
  bool byCountry = false;
  quint32 countryId = 0;
};

// The user's answer: RESULTTXT, RESULTNUM and the value field's text as the
// user left it. An empty text and 0 are no answer.
struct ImportAnswer {
  QString text;
  quint32 number = 0;
  QString valueText;
};

class ImportAsker {
 public:
  virtual ~ImportAsker() = default;
  virtual ImportAnswer ask(const ImportQuestion& question) = 0;
};

// RESULTNUM from a number typed into the dialog: the whole part; a negative
// number or one beyond 2^32 - 1 stays an answer no field can hold.
quint32 resultNumberOf(double number);

class ImportRun {
 public:
  // The fourteen tables in the order OPENDB opens them.
  enum Table {
    LAND_,
    GEBIET_,
    WEINTYP_,
    AUSZEICH_,
    FLASCHEN_,
    HERSTELL_,
    VERKAEUF_,
    WEINSTAM_,
    JAHRGANG_,
    LAGER_,
    KAUF_,
    KONSUMAT_,
    TRAUBEN_,
    TRAUSATZ_,
    kTableCount
  };
  struct Counts {
    quint32 wines = 0, vintages = 0, grapes = 0, purchases = 0, stock = 0;
  };
  // One entry of the answer memory ANTWORTEN.
  struct Answer {
    QString kind;  // "LND", "GEB", "WTY", "AUS", "TRA", "FLA", "HER", "VER"
    quint32 id = 0;
    QString value;
  };

  // `asker` answers the questions; `owner` owns the boxes (the main window).
  ImportRun(ImportAsker* asker, QObject* owner);
  ~ImportRun();
  ImportRun(const ImportRun&) = delete;
  ImportRun& operator=(const ImportRun&) = delete;

  // The whole run: opens the file (false, after its warning, when it cannot
  // be read; nothing else happens then), empties the cellar first when
  // `zap` is set and the user agrees, handles every line, closes the file
  // and shows the summary. True when the run took place.
  bool START(const QString& path, bool zap);

  // --- Reading ---------------------------------------------------------------------------
  bool OPENINPUTFILE(const QString& path);
  // True at the end of the data; false when a line was read into RECORD().
  bool GETNEXTINPUTRECORD();
  void closeInput() { input_.close(); }
  WEINIMPREC& RECORD() { return record_; }
  // The progress bar: from 1 to progressEnd(), at readCount().
  qint64 progressEnd() const { return progressEnd_; }
  qint64 readCount() const { return readCount_; }
  // Told after the range is set and after every line.
  std::function<void()> progressChanged;
  // The file line of the record (the header is line 1).
  int lineNumber() const { return lineNumber_; }
  // Ends the run after the line it is on (the window's "Abbrechen"); the
  // rows written so far stay and are counted.
  void cancel() { cancelled_ = true; }
  bool cancelled() const { return cancelled_; }

  // --- Tables --------------------------------------------------------------------------------
  bool OPENDB(bool shared);
  void CLOSEDB();
  bool ZAPDB();
  TableClass* table(Table t) const { return tables_[t].get(); }

  // --- Lookups --------------------------------------------------------------------------------
  void GETLAND();
  void GETGEBIET();
  void GETTYP();
  void GETAUSZEICHNUNG();
  void GETTRAUBE();
  void GETFLASCHE();
  void GETHERSTELLER();
  void GETVERKAEUFER();
  // Appends a record with the next key of the id tag (deleted records
  // counted) to an open table; true when it stands on the new record.
  bool CREATENEWRECORD(rt::DBSERVER& table, rt::Symbol idField, const QString& idTag);
  const std::vector<Answer>& ANTWORTEN() const { return answers_; }

  // --- Wine, vintage, stock, purchase -------------------------------------------------
  void GETWEIN();
  void GETJAHR();
  void GETLAGER();
  bool PUTWEIN();
  bool PUTTRAUBE();
  bool PUTJAHR();
  bool PUTLAGER();
  bool PUTKAUF();
  // The wine a name and type name, found by walking WEINSTAM in its NAME
  // order (what GETWEIN's index answers); 0 when none.
  quint32 findWineByWalk(const QString& name, quint32 typeId);
  // Why the current line cannot be written (a value that does not fit its
  // field); empty when it can.
  QString lineMisfit();

  // --- Result ----------------------------------------------------------------------------------
  const Counts& counts() const { return counts_; }
  // The file lines not taken over: refused before writing, the line whose
  // write failed, and the lines a failure or a cancel left unread.
  const std::vector<int>& notTakenLines() const { return notTaken_; }
  // The file lines whose stock sum was cut to 9999.
  const std::vector<int>& cutStockLines() const { return cutStock_; }
  // The engine's message of the write that ended the run; empty when none failed.
  const QString& writeFailure() const { return failure_; }
  // The tables the run wrote to or emptied (base names in upper case), for
  // the open windows that show them.
  const QStringList& changedTables() const { return changed_; }
  QString summaryText() const;

  // Handles the current record as one line of the run (lookups, checks,
  // writers). Needs the tables open (OPENDB) and prepareLines() done.
  // Within START the write locks of the tables written stay held over a few
  // lines (see holdWrites); otherwise they are given back with the line.
  void handleLine();
  // Reads what the wine ids must stay above and builds the wine index.
  void prepareLines();

  // One reference lookup's table, fields and texts.
  struct Member;

 private:
  quint32 lookup(const Member& member, const QString& value);
  // The id a seek in the member's name order finds for `text`: from the
  // run's copy of that order; nullopt when the copy has no such name.
  std::optional<quint32> knownName(const Member& member, const QString& text);
  quint32 recordNew(const Member& member, const QString& text);
  quint32 nextWineId();
  // The highest id of a table by its id tag, deleted rows counted; the
  // table is left in `order`.
  static quint32 highestKey(TableClass& t, const QString& idTag, const QString& order);
  void correct(quint32& value, const QString& label, const QString& sentence);
  void correctAlcohol();
  void refuse(const QString& reason);
  void failLine();
  void takeBackLine();
  bool appendRow(Table t, const std::vector<std::pair<QString, double>>& numbers,
                 const std::vector<std::pair<QString, rt::Value>>& others = {});
  QString question(const QString& sentence) const;

  ImportAsker* asker_;
  QObject* owner_;
  ImportTextFile input_;
  WEINIMPREC record_;
  qint64 progressEnd_ = 0;
  qint64 readCount_ = 0;
  int lineNumber_ = 1;
  std::array<std::unique_ptr<TableClass>, kTableCount> tables_;
  std::vector<Table> open_;
  std::vector<Answer> answers_;
  Counts counts_;
  std::vector<int> notTaken_;
  std::vector<int> cutStock_;
  QString failure_;
  bool cancelled_ = false;
  // What the current line wrote, for taking it back: rows appended (table,
  // record number) and the stock booking.
  std::vector<std::pair<Table, qint64>> lineRows_;
  ImportedStock lineStock_;
  QStringList changed_;
  void noteChanged(const rt::DBSERVER& table);
  void noteChanged(const QString& name);
  // The failing table's message becomes the run's failure.
  void noteFailure(const rt::DBSERVER& table);
  // Wine ids stay above the ids the tasting journal and the barcodes name.
  quint32 wineIdFloor_ = 0;
  // The highest W_ID of the wine table (deleted rows counted), once read.
  std::optional<quint32> highestWine_;
  // A reference table's name order as the run read it (visible rows in
  // order): the key as the tag holds it, the name without trailing blanks
  // and the id. Read at the first lookup, read again after a row was
  // recorded; a name it lacks is sought in the table all the same.
  struct NameRow {
    QByteArray key;
    QString name;
    quint32 id = 0;
  };
  struct NameOrder {
    int keyLength = 0;
    std::vector<NameRow> rows;
    std::optional<std::pair<QString, std::optional<quint32>>> last;  // the text searched last, its answer
  };
  std::array<std::optional<NameOrder>, kTableCount> names_;
  // The vintages (wine, year) the run found or wrote.
  std::set<std::pair<quint32, quint32>> vintages_;
  // The stock rows of a vintage as a walk of its rows found them (bottle
  // type -> the last row of that type), with the rows the run appended
  // since; a vintage not walked yet has no entry.
  std::map<std::pair<quint32, quint32>, std::map<quint32, qint64>> stockRows_;
  // (upper-cased name without trailing blanks, wine type) -> the first wine
  // in NAME order.
  std::map<std::pair<QString, quint32>, quint32> wines_;
  // lineMisfit's fields, one for each of its checks.
  std::vector<FieldFit> fieldFits_;
  // The write locks the run holds (see rt::dbf::Table::beginWrites): a
  // table's is taken at its first write and kept for the next lines, so
  // that a line's writes take no lock of their own; all are given back
  // after a few lines (other programs wait for them meanwhile), before
  // every question and box, when the tables close and at the run's end.
  void handleLineWrites();
  void holdWrites(rt::DBSERVER& server);
  void releaseWrites();
  static constexpr int kLinesPerHold = 50;
  std::vector<rt::dbf::Table*> heldWrites_;
  int linesHeld_ = 0;
  int linesInHold_ = 1;
};
