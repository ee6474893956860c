#pragma once
// The data server: one cursor over one table (rt::dbf::Table) with what
// forms, grids, lists and trees need on top of it: field access by name with
// data fields and an assign hook, orders and seeks, scopes, relations to
// child servers, and notifications to attached clients.
//
// Opening. INIT(file, shared, readOnly, driver): an empty file opens the
// class's own table, CDBFPATH() + CNAME() (by default the data directory of
// dataDefaults() and no name). shared and readOnly take a logic value, the
// symbols SHARED / EXCLUSIVE / READONLY, or NIL (shared unless
// dataDefaults().exclusive is set; writable). The driver may be empty or
// "DBFCDX". After a failed open STATUS() holds a label whose description
// says why; every other call then fails quietly. After a successful open the
// server stands on the first record in the natural order.
//
// Notifications. Clients (windows, grids, lists, trees) attach with
// REGISTERCLIENT and get NOTIFY(code, description):
//   NOTIFY_INTENTTOMOVE   2  before the record pointer leaves the record
//                            (the record buffer can still be written); a
//                            client that answers a logic false stops the move
//   NOTIFY_FIELDCHANGE   -1  after a FIELDPUT, the description is the field's symbol
//   NOTIFY_RECORDCHANGE   3  after SKIP, GOTO, SEEK, REFRESH, ROLLBACK
//   NOTIFY_GOBOTTOM       4  after GOBOTTOM
//   NOTIFY_GOTOP          5  after GOTOP
//   NOTIFY_DELETE         6  after DELETE
//   NOTIFY_APPEND         7  after APPEND
//   NOTIFY_FILECHANGE    10  after SETORDER, ZAP, PACK, REINDEX
//   NOTIFY_RELATIONCHANGE 20 to the clients of a child server after its
//                            parent moved and the child followed (re-read rows)
// Order of one move: code 2 to the clients, then code 2 to the clients of
// every relation child (and of their children in turn), since the move takes
// them off their records too; a false answer anywhere stops the move as the
// server's own client's would. Then the move, the relation children follow
// (and notify their own clients: 20 for a selective relation, 3 otherwise),
// then the move's code to the clients. SUSPENDNOTIFICATION /
// RESETNOTIFICATION nest (a count): while suspended this server's clients
// hear nothing and are asked nothing; its relation children still follow
// and, unless suspended themselves, ask and notify their own clients.
//
// Relations. SETRELATION(child, key): after every move of this server the
// child seeks the key (a field symbol of this server, or a key expression
// over its fields such as "2" + StrZero(T_ID,5)) in the child's current order
// (a text key may be a prefix of the child's keys). SETSELECTIVERELATION
// also limits the child to the records whose key matches (a scope), standing
// on the first of them or at end of file when there is none; an empty text
// key matches the children with an empty key (not every child). A child's own
// relations follow in turn; a child that changes its order takes the
// parent's key again in the new order. CLEARRELATION drops every relation of this
// server (and the scopes it set on selective children).
#include "runtime/core/symbol.h"
#include "runtime/core/value.h"
#include "runtime/data/fieldspec.h"
#include "runtime/data/hyperlabel.h"
#include "runtime/dbf/table.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace rt {

// Process-wide defaults, set once by the application at start-up.
struct DataDefaults {
  QString dataDirectory;   // the data directory with a trailing "/" ("" = working directory)
  bool exclusive = false;  // tables open exclusively when the caller does not say
};
DataDefaults& dataDefaults();
// Deleted records hidden from navigation (default on); returns the old setting.
bool SETDELETED(bool hide);
// The soft-seek default of SEEK (default off); returns the old setting.
bool SETSOFTSEEK(bool soft);
// Switches soft seek for its lifetime and restores the previous setting.
class ScopedSoftSeek {
 public:
  explicit ScopedSoftSeek(bool soft) : old_(SETSOFTSEEK(soft)) {}
  ~ScopedSoftSeek() { SETSOFTSEEK(old_); }
  ScopedSoftSeek(const ScopedSoftSeek&) = delete;
  ScopedSoftSeek& operator=(const ScopedSoftSeek&) = delete;

 private:
  bool old_;
};

enum NotifyCode : int {
  NOTIFY_FIELDCHANGE = -1,
  NOTIFY_INTENTTOMOVE = 2,
  NOTIFY_RECORDCHANGE = 3,
  NOTIFY_GOBOTTOM = 4,
  NOTIFY_GOTOP = 5,
  NOTIFY_DELETE = 6,
  NOTIFY_APPEND = 7,
  NOTIFY_FILECHANGE = 10,
  NOTIFY_RELATIONCHANGE = 20,
};

// Order information requests (ORDERINFO).
enum OrderInfoRequest : int {
  ORDERINFO_EXPRESSION = 2,
  ORDERINFO_NAME = 5,
  ORDERINFO_KEYTYPE = 24,  // the runtime's type number: 3 numeric, 7 text, 2 date, 8 logic
  ORDERINFO_KEYSIZE = 25,  // the key's width (a numeric or date field: the field's width)
};
// Field information requests (FIELDINFO).
enum FieldInfoRequest : int {
  FIELDINFO_TYPE = 2,   // "C", "N", "D", "L", "M"
  FIELDINFO_LENGTH = 3,
  FIELDINFO_DECIMALS = 4,
  FIELDINFO_ALIAS = 5,  // the name the field is reached by (settable)
};
// Ends of a scope (ORDERSCOPE).
enum ScopeEnd : int { SCOPE_TOP = 0, SCOPE_BOTTOM = 1 };

class DBSERVER;

// A window, grid, list or tree that follows a server. Detaches itself from
// every server when destroyed; a server detaches its clients when it goes.
class DataClient {
 public:
  DataClient() = default;
  virtual ~DataClient();
  DataClient(const DataClient&) = delete;
  DataClient& operator=(const DataClient&) = delete;
  // Answer code 2 with a logic false to keep the pointer where it is.
  virtual Value NOTIFY(int code, const Value& description) = 0;

 private:
  friend class DBSERVER;
  std::vector<DBSERVER*> servers_;
};

// One entry of DBSTRUCT.
struct DbStructEntry {
  QString name;
  QString type;  // "C", "N", "D", "L", "M"
  int length = 0;
  int decimals = 0;
};

// A tag to create with a new table: its name, key expression and flags.
using OrderSpec = dbf::TagSpec;

class DBSERVER {
 public:
  DBSERVER();
  // Opens at once (see INIT).
  explicit DBSERVER(const QString& file, const Value& shared = {}, const Value& readOnly = {},
                    const Value& driver = {});
  virtual ~DBSERVER();  // closes
  DBSERVER(const DBSERVER&) = delete;
  DBSERVER& operator=(const DBSERVER&) = delete;

  // --- Opening ---------------------------------------------------------------
  bool INIT(const QString& file, const Value& shared = {}, const Value& readOnly = {}, const Value& driver = {});
  // The directory and file name of the class's own table (used for an empty
  // file in INIT). Table classes override them.
  virtual QString CDBFPATH() const;
  virtual QString CNAME() const;
  // Commits pending changes and closes; false when the commit failed.
  bool CLOSE();
  bool USED() const { return table_.isOpen(); }
  // The last failure (description = German message); nullopt when the last
  // call succeeded.
  const std::optional<rt::HYPERLABEL>& STATUS() const { return status_; }
  QString statusText() const { return status_ ? status_->DESCRIPTION() : QString(); }
  QString FILESPEC() const;  // the DBF path in use
  bool SHARED() const { return table_.shared(); }
  bool READONLY() const { return table_.readOnly(); }

  // The table's label and symbol (broadcast after changes). Without a label
  // the name symbol is the file's base name. (These members hide the class
  // names inside derived classes: write rt::HYPERLABEL / rt::DATAFIELD there.)
  const rt::HYPERLABEL& HYPERLABEL() const { return label_; }
  void HYPERLABEL(const rt::HYPERLABEL& label) { label_ = label; }
  Symbol NAMESYM() const;

  // --- Structure ---------------------------------------------------------------
  int FCOUNT() const;
  int FIELDPOS(const QString& name) const;  // 1-based, any case; 0 when absent
  QString FIELDNAME(int position) const;
  Symbol FIELDSYM(int position) const;
  std::vector<DbStructEntry> DBSTRUCT() const;
  Value FIELDINFO(int request, int position) const;
  bool FIELDINFO(int request, int position, const Value& value);  // only FIELDINFO_ALIAS
  // Data fields: every field has one (made from the structure at open);
  // SETDATAFIELD replaces it. nullptr for an unknown field.
  bool SETDATAFIELD(int position, rt::DATAFIELD field);
  const rt::DATAFIELD* DATAFIELD(int position) const;
  const rt::DATAFIELD* DATAFIELD(Symbol field) const;

  // --- Position ------------------------------------------------------------------
  bool GOTOP();
  bool GOBOTTOM();
  bool SKIP(qint64 count = 1);
  bool GOTO(qint64 recno);
  bool EoF() const { return table_.eof(); }
  bool BoF() const { return table_.bof(); }
  bool FOUND() const { return table_.found(); }
  qint64 RECNO() const { return table_.recNo(); }
  qint64 RECCOUNT() const { return table_.recCount(); }  // deleted records included
  qint64 LASTREC() const { return RECCOUNT(); }
  qint64 ORDERKEYNO() const { return table_.orderKeyNo(); }
  qint64 ORDERKEYCOUNT() const { return table_.orderKeyCount(); }
  bool DELETED() const { return table_.isDeleted(); }
  // Drops uncommitted changes and re-reads the record (others' commits show).
  bool REFRESH();

  // --- Orders ------------------------------------------------------------------------
  bool SETORDER(const QString& name);  // "" = natural order
  bool SETORDER(int position);         // 0 = natural order
  QStringList orderNames() const;
  // ORDERINFO(request) for the current order, or for the named order.
  Value ORDERINFO(int request, const QString& order = {}) const;
  Value ORDERKEYVAL() const;
  // soft: NIL = the process default (SETSOFTSEEK).
  bool SEEK(const Value& key, const Value& soft = {});
  // One end of a scope; NIL clears that end.
  bool ORDERSCOPE(int end, const Value& value = {});
  void CLEARSCOPE();
  // The ends of the scope in force (set by ORDERSCOPE or a selective
  // relation); nullopt is an open end. Grids walk the same rows with a cursor
  // of their own.
  const std::optional<Value>& scopeTop() const { return scopeTop_; }
  const std::optional<Value>& scopeBottom() const { return scopeBottom_; }

  // --- Relations -----------------------------------------------------------------------
  // key: a field symbol (Value of type Symbol), or an expression text.
  bool SETRELATION(DBSERVER* child, const Value& key);
  bool SETSELECTIVERELATION(DBSERVER* child, const Value& key);
  void CLEARRELATION();
  // A child that only reads (a list's own instance) may stay on its row
  // when its parent moves to a row of the same key: it stands where the
  // seek would put it, without the seek (and without notifying its clients
  // or moving its own children). Anything that moved it meanwhile, or a
  // changed scope or order, makes it follow as usual.
  // Such a child also goes straight to the record a selective relation
  // found for a key met before in the same order (the first row of the
  // key's scope), without looking for it in the index again.
  void setStaysOnSameKey(bool on) {
    staysOnSameKey_ = on;
    followed_.reset();
    firstOfKey_.clear();
  }

  // --- Fields ------------------------------------------------------------------------------
  Value FIELDGET(int position) const;  // 1-based; NIL when out of range
  Value FIELDGET(Symbol field) const;
  // The raw write into the record buffer: the value written, or NIL when the
  // write was refused (STATUS() says why). Notifies -1 with the field symbol.
  Value FIELDPUT(int position, const Value& value);
  Value FIELDPUT(Symbol field, const Value& value);
  // Reading and writing by name, as the data window, the grid and a table
  // class's callers do: a table class overrides them for fields with own
  // rules (and calls FIELDPUT itself); by default they are FIELDGET/FIELDPUT.
  virtual Value ACCESS(Symbol field);
  virtual Value ASSIGN(Symbol field, const Value& value);
  // The field shown through its data field's picture.
  QString FIELDGETFORMATTED(int position) const;

  // --- Records --------------------------------------------------------------------------------
  // Appends a blank record and stands on it. Table classes override it (and
  // call the base).
  virtual bool APPEND();
  virtual bool DELETE();
  bool RECALL();
  bool COMMIT();
  bool ROLLBACK();
  bool ZAP();
  bool PACK();
  bool REINDEX();
  bool CREATEINDEX(const std::vector<OrderSpec>& orders);
  bool ISDIRTY() const { return table_.isDirty(); }

  // Memos: a file's bytes into a memo as binary data, a memo into a file.
  bool BLOBIMPORT(int position, const QString& file);
  bool BLOBEXPORT(int position, const QString& file);
  // The root value of the memo file; NIL when none is stored.
  Value BLOBROOTGET() const;
  bool BLOBROOTPUT(const Value& value);

  // --- Bulk reads ------------------------------------------------------------------------------
  // From the current record on in the current order, at most `limit` records
  // (0 = no limit): pairs {display field, value field} / one field's values.
  // The record pointer is where it was afterwards.
  std::vector<std::pair<Value, Value>> GETLOOKUPTABLE(qint64 limit, Symbol display, Symbol value);
  std::vector<Value> GETARRAY(qint64 limit, Symbol field);

  // --- New tables ---------------------------------------------------------------------------------
  // An empty table with this table's structure (no index).
  bool COPYSTRUCTURE(const QString& file);
  // A table from a structure list with the given tags; error text in `error`.
  static bool CREATETABLE(const QString& file, const std::vector<DbStructEntry>& structure,
                          const std::vector<OrderSpec>& orders = {}, QString* error = nullptr);

  // --- Notifications ------------------------------------------------------------------------------
  void REGISTERCLIENT(DataClient* client);
  void UNREGISTERCLIENT(DataClient* client);
  const std::vector<DataClient*>& clients() const { return clients_; }
  void SUSPENDNOTIFICATION();
  void RESETNOTIFICATION();
  bool notificationsSuspended() const { return suspend_ > 0; }
  // Tells every client (unless suspended). For code 2 the result is a logic
  // value: false when a client answered false; otherwise NIL.
  Value NOTIFY(int code, const Value& description = {});

  // The engine's table, for the layers that need more (grid models, maintenance).
  dbf::Table& table() { return table_; }
  const dbf::Table& table() const { return table_; }

 protected:
  // Appends through the engine: a plain blank record, or, while a key
  // append is armed (armKeyAppend), one whose key field holds the next key.
  bool appendRecord();
  // Arms the next appendRecord() to give `keyField` the next key of `order`
  // (atomically under the file lock, deleted records counted), at least
  // floor + 1. keyOut receives it.
  void armKeyAppend(int keyField, const QString& order, quint32* keyOut, quint32 floor = 0);
  void disarmKeyAppend();
  bool fail(const QString& message) const;
  bool succeed() const;
  bool failFromTable() const;

 private:
  struct Relation;
  bool intentToMove();
  void afterMove(int code);
  void followParent(const Relation& relation, DBSERVER& parent);
  std::optional<Value> relationKey(const Relation& relation) const;
  bool addRelation(DBSERVER* child, const Value& key, bool selective);
  void detachChild(DBSERVER* child);
  void orderChanged();
  int positionOf(Symbol field) const;  // 1-based, 0 when absent
  bool checkOpen() const;
  void resetFields();

  dbf::Table table_;
  rt::HYPERLABEL label_;
  std::vector<rt::DATAFIELD> dataFields_;
  std::vector<QString> aliases_;
  // positionOf's answers by symbol id, until the fields or aliases change.
  mutable std::vector<std::pair<unsigned, int>> positions_;
  std::vector<DataClient*> clients_;
  int suspend_ = 0;
  std::vector<std::unique_ptr<Relation>> relations_;
  std::vector<DBSERVER*> parents_;
  std::optional<Value> scopeTop_, scopeBottom_;
  // Where the last relation put this child (setStaysOnSameKey).
  struct Followed {
    Value key;
    quint32 recno = 0;
    int order = 0;
    bool selective = false;
  };
  bool staysOnSameKey_ = false;
  std::optional<Followed> followed_;
  // The first record of each key's scope met so far, in the order
  // firstOfKeyOrder_ (setStaysOnSameKey).
  QHash<QString, quint32> firstOfKey_;
  int firstOfKeyOrder_ = 0;
  bool keyArmed_ = false;
  int keyField_ = -1;
  QString keyOrder_;
  quint32* keyOut_ = nullptr;
  quint32 keyFloor_ = 0;
  mutable std::optional<rt::HYPERLABEL> status_;
};

}  // namespace rt
