#pragma once
// The table object: one cursor over one DBF table with its FPT memo file and
// its structural CDX index. The data server (runtime/data) builds on it.
//
// Files. "WEINSTAM.DBF", "weinstam.dbf", "Label.dbf " (trailing blank) and
// "Einheit" (no extension: ".DBF" is added) all find the same file; the FPT
// and CDX beside it are found by the same base name in any letter case.
// Text crosses this boundary as QString; inside the files it is
// Windows-1252: fieldPut() refuses a text with characters that code page
// cannot hold (the message names them); nothing is stored as "?".
// Field lengths are bytes of that code page.
//
// Shared state. Every Table on the same file in one process uses one shared
// file state (one set of open files, one index object); each Table has its
// own record pointer, order, scope and record buffer. A commit through one
// object is on disk and in every tag when commit() returns, so the others
// see it on their next move or refresh(). Other processes are kept apart
// with fcntl locks on the DBF: a shared open holds a shared lock, an
// exclusive open an exclusive one (so it fails while anyone else has the
// file open, in this process or another), and every write holds a write
// lock during which the header, the memo file header and the index are
// re-read when another process changed them. A shared open and every move
// of a shared table (goTop, goBottom, seek, refresh) read under a read
// lock, so another process's commit is seen completely or not at all.
// Moves read records through a read-ahead buffer of the file state (many
// records per read; the deleted flag comes from the same bytes). Every write
// through any object of this process drops it. A shared table's buffer
// serves a move only while the header says that no other process committed
// since it was filled: every shared commit raises a counter in header
// bytes 20-23 (reserved bytes that other programs leave alone and ignore)
// in the same write that sets the commit mark, before its first record
// byte; the mark stays until its last. Mark and counter are read once per
// move and after each fill; otherwise the record is read from the file.
// A table opened exclusively has no other readers: its commits write the
// DBF record and the memos at once, while the index pages wait in memory
// (seen by every object of this process) and are written at the close, at
// a rebuild, or once many are waiting. Both files keep their "update in
// progress" marks until then, so after a crash the next open finds the
// index lagging and rebuilds it (committed records are all in the DBF).
//
// Closing. When the last object on a file closes it, the file state is kept
// for the next open in this process (a shared session only when it wrote
// nothing): its files stay open, without any lock, so other processes can
// take the table (exclusively too) meanwhile. The next open takes it again
// only when the folder still names the same files and the DBF and the CDX
// show the size and change time they had when the state last knew them;
// when those times were too recent then to vouch (they move in clock
// ticks), the headers must be unchanged as well and the records are read
// again. Otherwise the kept state goes and the table is opened afresh. The
// memo file's header is read again before the next memo write. Only on
// local file systems. releaseIdleTables() closes the kept files.
//
// Positions. Records are numbered from 1 to recCount() (physical count,
// deleted records included). The position after the last record is the
// "phantom" record recCount()+1: eof() is true there, recNo() gives
// recCount()+1, every field reads as the empty value of its type (blanks of
// the field's width for texts, 0, the empty date, false, "" for memos) and
// fieldPut() fails there.
//   goTop()/goBottom(): the first/last visible record of the current order
//     (within the scope); on an empty table (or scope) both go to the
//     phantom with eof() and bof() true.
//   skip(n): n > 0 moves forward over visible records; past the last one it
//     stops on the phantom (eof()). n < 0 moves back; before the first it
//     stays on the first visible record with bof() true (on an empty table:
//     the phantom, eof() and bof()). skip(-1) from the phantom reaches the
//     last record. skip(0) re-reads the current record.
//   goTo(n): any record 1..recCount(), deleted or not (bof/eof false);
//     0 or a number past the end goes to the phantom (eof()).
//   On an empty table bof() and eof() are both true wherever a move goes.
//   Every move first commits pending changes of the record buffer; when
//   that commit fails the move is not made, the call returns false and the
//   buffer keeps the changes (status() says why; rollback() drops them).
// Visible: with engineSettings().hideDeleted (the process default, on)
// deleted records are skipped by goTop/goBottom/skip/seek; otherwise every
// record is visible. Index entries of records past recCount() (a table cut
// short by another writer) are never visible.
//
// Orders. Order 0 is the natural (record number) order; orders 1..n are the
// CDX tags in the order they were created (the order of their header pages
// in the file, which createIndex() and every rebuild keep), so order 1 is
// the first tag a table's definition names. setOrder by
// name accepts any letter case, and a name longer than 10 characters is
// found by its first 10 ("GIDWTIDJAHR" finds "GIDWTIDJAH"). Changing the
// order keeps the current record.
// Seek. seek(value, soft) in the current order (fails in the natural order):
//   a text finds the first key that begins with it (texts are compared as
//   Windows-1252 bytes, shorter than the key = prefix search); a number is
//   sought on a numeric tag, a date on a date tag, a logic value on a
//   logic tag. Found: the record, found() true. Not found: with soft (the
//   caller passes engineSettings().softSeek or its own choice) the record
//   with the next greater key in the order (eof() when none), otherwise the
//   phantom. A value of the wrong type for the tag, NIL, or a seek in the
//   natural order: false, phantom, status() says why.
// Scopes. setScope(top, bottom) limits the current order to the keys from
// top to bottom (each an optional value like a seek value, a text compared
// as prefix); goTop/goBottom/skip/seek stay inside it; clearScope() lifts
// it. A scope belongs to the object and is cleared when the order changes.
//
// Writes. fieldPut() changes the record buffer only. commit() writes the
// fields this object changed (and, for deleteRecord()/recall(), only the
// deleted flag) into the record as it is on disk at that moment, read under
// the write lock, with new memos in the FPT and every tag of the CDX, all
// or nothing: when any part fails, every file is left as it was, commit()
// returns false and status() holds a German message. So two objects (or
// processes) changing different fields of one record both keep their
// change; on the same field the later commit wins. After a commit the
// buffer holds the stored record; any other object of this process that
// stands on the record reads the stored values at its next read of a field
// (its own uncommitted changes stay on top). append() adds an
// empty record to the DBF at once and stands on it; its keys go into the
// tags with its first commit (or when the object leaves the record), as
// xBase drivers do, so until then index walks of other objects do not show
// it. deleteRecord() and recall() set the deleted flag and commit. zap(),
// pack() and reindex() need the table opened exclusively. A number that
// does not fit its field (width and decimals) is refused by fieldPut()
// (false, status(), the buffer keeps the old value); nothing is ever stored
// as asterisks. A changed memo is written to new blocks at the end of the
// FPT (the old blocks are never overwritten, so a failed or interrupted
// write cannot damage the memo the table still points to). pack() writes
// the kept records into a new DBF and their memos into a new, compact FPT
// under temporary names and then swaps both in; a marker file beside the
// table ("<name>.DBF.tausch~") records the swap, so an open after a crash
// in the middle completes it: a crash leaves the old pair or the new one.
// The packed table keeps its mark (byte 14) until its index is rebuilt, so
// an index that could not be rebuilt after the swap (a full disk) is
// repaired at the next open; an index damaged before the pack does not fail
// it and stays to be rebuilt. createIndex() and every rebuild write the new
// index under a temporary name and rename it over the old one: at every
// moment the table has its old index or its new one.
//
// Index health. An index whose last update did not finish (the CDX's own
// mark, or the table's mark for a write between table and index: byte 14 of
// the DBF header, set while the two may disagree), that lags behind records
// another program appended, or that is damaged, is rebuilt from its own tag
// definitions at the open when nobody else has the table open (in any
// process; a journal line tells, see EngineSettings::journal); otherwise
// the table opens with needsReindex() true, setOrder() to a tag fails,
// writes are refused, the natural order still works, and the repair is
// tried again at the next open and write. The mark tells a live writer from
// a dead one: a shared writer whose appended record waits for its commit
// keeps the mark set and holds a lock that dies with its process, so other
// processes work on meanwhile; records a killed writer appended get their
// missing keys from the next writer (or opener), and the mark is cleared
// only when every record appended under it has its keys. A CDX too damaged
// to read its tag definitions leaves the table without orders
// (needsReindex() true; writes are allowed then, and createIndex() makes a
// new index).
// Every write of the DBF gives the CDX the DBF's modification time (shared
// tables at each commit, exclusive ones at the close), so a start-up check
// comparing the two does not take a memo edit for an outside change.
// A file whose write permission bits are all off is used read-only (also
// by root); a write that would need such a file (the CDX, or the FPT for an
// append or a memo) is refused before anything is written.
// A table without CDX has only the natural order. When its header still
// names its structural index (byte 28), the index is missing (a rebuild or a
// restore that did not finish): the table opens with needsReindex() true,
// writes are allowed, createIndex() makes the index, and the first open for
// writing in a run tells the journal.
//
// Failure reporting. Calls return false (or an empty value) and set
// status() to a German message; a successful call clears it. Bad input
// (damaged files, bad values) never crashes and never writes half a record.
// Nothing here shows a message box: the caller decides.
#include "runtime/core/value.h"
#include "runtime/dbf/dbf.h"
#include "runtime/dbf/fpt.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt::dbf {

// Process-wide switches (set once by the application; the find dialog
// switches softSeek for a while and restores it).
struct EngineSettings {
  bool hideDeleted = true;  // deleted records are skipped by navigation
  bool softSeek = false;    // the default the data server passes to seek()
  // Where the engine reports repairs it made on its own (an index rebuilt
  // after a crash, missing keys added); the application points it at its
  // journal. Empty: not reported.
  std::function<void(const QString&)> journal;
};
EngineSettings& engineSettings();

// A tag to create: key expression, optional FOR condition, flags.
struct TagSpec {
  QString name;  // up to 10 characters are stored
  QString key;
  QString forCondition;
  bool unique = false;
  bool descending = false;
};

struct OrderInfo {
  QString name;
  QString key;           // the key expression as stored
  QString forCondition;  // empty when none
  char keyType = 'C';    // 'C', 'N', 'D' or 'L'
  int keyLength = 0;     // bytes of the key in the index (8 for N and D)
  // The width of the value the key is built from: for a numeric or date key
  // that is one field, the field's width; otherwise keyLength.
  int valueWidth = 0;
  bool unique = false;
  bool descending = false;
};

// The table file a name denotes (see the file comment): the existing file
// in any letter case, or, when there is none, the name with ".DBF" added
// where it has no extension.
QString resolveTablePath(const QString& name);
// The companion file (".FPT", ".CDX") beside a DBF, in the letter case found
// on disk; upper case when none exists.
QString companionPath(const QString& dbfPath, const QString& extension);

// A table whose last object closed keeps its files open (without locks)
// for a quick next open; this closes them. For whoever asks which files
// the process has open.
void releaseIdleTables();

class TableState;

class Table {
 public:
  Table();
  ~Table();  // closes (pending changes are committed)
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // --- Opening and creating -----------------------------------------------
  // Opens the table with its FPT and CDX. shared = false opens exclusively.
  // The table then stands on its first visible record in the natural order.
  bool open(const QString& name, bool shared = true, bool readOnly = false);
  // Creates (or replaces) a table with its memo file (when it has memo
  // fields) and a CDX with the tags (when there are any); the table is not
  // opened. Fails (leaving any old table as it was) when the file is open
  // in this process or in another program.
  static bool create(const QString& name, const std::vector<DbfField>& fields, const std::vector<TagSpec>& tags,
                     QString* error);
  // Whether the table file is open, in this process or in another program
  // (false for a missing file). Tells a table that is held from one that
  // cannot be opened because it is damaged.
  static bool inUse(const QString& name);
  // Commits pending changes, then closes. False when that commit failed
  // (the table is closed anyway).
  bool close();
  bool isOpen() const;
  // The message of the last failure; empty after a successful call.
  const QString& status() const { return status_; }
  QString path() const;  // the DBF path in use
  bool shared() const { return shared_; }
  bool readOnly() const { return readOnly_; }

  // --- Structure -------------------------------------------------------------
  int fieldCount() const;
  const std::vector<DbfField>& fields() const;
  const DbfField& field(int index) const;  // 0-based; an empty field when out of range
  int fieldIndex(const QString& name) const;  // any case; -1 when absent

  // --- Position ----------------------------------------------------------------
  quint32 recCount() const;
  quint32 recNo() const { return recno_; }
  bool eof() const { return eof_; }
  bool bof() const { return bof_; }
  bool found() const { return found_; }
  bool goTop();
  bool goBottom();
  bool skip(qint64 count = 1);
  bool goTo(quint32 recno);
  // Drops uncommitted changes and re-reads the current record and the
  // header (another object's or process's commits become visible).
  bool refresh();
  // For a walk that reads a shared table for one run and writes nothing (a
  // list being built): its moves take records from the read-ahead buffer
  // while the block they lie in passed the check against other processes'
  // commits when it was filled, without reading the header again at every
  // move. A record it reads is whole and as new as its block's fill; the
  // first block filled after another process's commit drops the older
  // ones. Its seeks and moves to the top or bottom take no read lock while
  // the header shows that nobody wrote since its last locked move (read
  // before and after the move; else the move is made again under the lock),
  // so they see every commit finished before they began. Forms never set
  // it: their every move reads the header.
  void setRunWalk(bool on) { runWalk_ = on; }
  // For an exclusive table that is a run's own file and goes with it (a
  // list's report data table): its writes are gathered in memory and reach
  // the file in large pieces, before any read of it and at the close (see
  // RawFile::setWriteBehind). A crash loses what was gathered, the file
  // with it. Shared tables ignore it.
  void setWriteBehind(bool on);

  // --- The record buffer ---------------------------------------------------------
  // A field of the current record: text (full width, trailing blanks kept),
  // number with the field's decimals, rt::Date, logic, memo text (a binary
  // memo as bytes). Out of range: NIL.
  rt::Value fieldGet(int index) const;
  // Writes into the buffer. Texts longer than the field are cut; memo
  // fields take a text (stored as text) or bytes (stored as binary); NIL
  // stores the empty value. False (with status()) for a value of the wrong
  // type, a number too wide for the field, a text with characters outside
  // Windows-1252, the phantom record, a read-only table, or an index out of
  // range.
  bool fieldPut(int index, const rt::Value& value);
  // A memo with its type (text or binary); nullopt when the memo file is
  // damaged there (status()).
  std::optional<Memo> memoGet(int index) const;
  bool memoPut(int index, const Memo& memo);
  bool isDirty() const { return dirty_; }
  // The record buffer as it would be stored: the deleted flag and every
  // field's bytes (a memo field's block number; a memo written since the
  // last commit is not in it). Empty on the phantom record.
  QByteArray recordBytes() const;
  bool isDeleted() const;
  bool commit();
  bool rollback();
  // Holds the write lock of a shared table from beginWrites() to
  // endWrites() (calls nest; close() ends what is left): the commits in
  // between take it no more, and other processes, whose reads and writes
  // wait for the lock, see them together. For the writes of a moment (a
  // few rows), never across a wait for the user. `wait` false: fails at
  // once when another process holds the lock (so that a caller holding
  // other tables' locks never waits while it holds them).
  bool beginWrites(bool wait = true);
  void endWrites();

  bool append();
  // Appends a record whose numeric `keyField` holds the next key of tag
  // `tagName`: the highest key in the tag (deleted records included, they
  // keep their key until a pack) plus one as an unsigned 32-bit number, 1
  // when that gives 0 or the tag is empty. Key and append happen under the
  // write lock, so two objects or processes never get the same key. A key
  // that does not fit the field is refused before anything is appended.
  // The record is written with its key; `key` receives it. A `floor` (a
  // key another table still names) makes the key at least floor + 1.
  bool appendWithNextKey(int keyField, const QString& tagName, quint32* key = nullptr, quint32 floor = 0);
  bool deleteRecord();
  // Deletes every record named, as deleteRecord() on each would (the
  // record pointer stays where it was). A table held exclusively whose
  // tags never look at the deleted flag (keys of fields, no FOR) has the
  // flags written many records at a time: its index does not change.
  bool deleteRecords(std::vector<quint32> recnos);
  bool recall();
  bool zap();
  // `rebuildIndex` false: the index is left for the createIndex() the
  // caller makes next (a rebuild with new tags); until then it is flagged
  // (needsReindex() and the table's mark, repaired at the next open).
  bool pack(bool rebuildIndex = true);

  // --- Orders -------------------------------------------------------------------
  int orderCount() const;        // tags, without the natural order
  QStringList orderNames() const;
  bool setOrder(int position);   // 0 = natural order
  bool setOrder(const QString& name);  // "" = natural order
  int orderPosition() const { return order_ + 1; }
  QString orderName() const;     // "" in the natural order
  std::optional<OrderInfo> orderInfo(int position) const;  // 1..orderCount()
  // The key value of the current record in the current order (text, number,
  // date or logic value); NIL in the natural order or at the phantom.
  rt::Value orderKeyValue() const;
  // 1-based position of the current record among the visible records of
  // the current order (counted from the start of the scope; deleted records
  // left out while engineSettings().hideDeleted is on); 0 at the phantom.
  // In the natural order: the record number less the deleted records before
  // it. orderKeyCount(): the visible records of the order (within the
  // scope); in the natural order recCount() less the deleted records.
  qint64 orderKeyNo() const;
  qint64 orderKeyCount() const;
  bool seek(const rt::Value& key, bool soft);
  bool setScope(const std::optional<rt::Value>& top, const std::optional<rt::Value>& bottom);
  void clearScope();
  bool needsReindex() const;
  // Rebuilds every tag from its definition (exclusive open only).
  bool reindex();
  // Replaces the index by these tags (exclusive open only).
  bool createIndex(const std::vector<TagSpec>& tags);

  // --- Memo file root value --------------------------------------------------------
  std::optional<Memo> memoRoot() const;
  bool setMemoRoot(const Memo& memo);

  // Raised by every write through any object on the same file in this
  // process (cheap test whether anything changed).
  quint64 changeCount() const;
  // This object's last record write (a commit, also one a move made): the
  // record and the change count just before and after it. A view of the
  // file tells from it whether a change was that one write alone.
  struct OwnWrite {
    quint32 recno = 0;
    quint64 before = 0;
    quint64 after = 0;
  };
  const OwnWrite& lastOwnWrite() const { return ownWrite_; }

 private:
  // Sets or clears the deleted flag of the current record and commits.
  bool setDeletedFlag(bool deleted);
  friend class TableState;
  bool fail(const QString& message) const;
  bool ok() const;
  bool hasOrder() const;
  bool flushPending();
  bool loadRecord(quint32 recno);
  // Takes in what other objects of this process stored in the current
  // record since it was read (this object's own changes stay on top).
  void syncRecord() const;
  void clearChanges();
  void toPhantom();
  // Makes a record just stored by an append the current one; `pending`:
  // its keys wait for its commit.
  void toAppended(quint32 recno, const QByteArray& record, bool pending);
  bool visible(quint32 recno, const QByteArray* record = nullptr) const;
  bool writeRecord(quint32 recno, const QByteArray& record, bool isAppend);
  bool orderedTop();
  bool orderedBottom();
  bool orderedSkip(qint64 count);
  bool positionFromCursor(bool forward);
  bool inScope(const QByteArray& key) const;
  // Deleted entries of the current order between two entries (in its order).
  qint64 deletedBetween(const QByteArray& firstKey, quint32 firstRecno, const QByteArray& lastKey,
                        quint32 lastRecno) const;
  std::optional<QByteArray> seekBytes(const rt::Value& value, bool* prefix) const;

  std::shared_ptr<TableState> state_;
  bool shared_ = true;
  bool readOnly_ = false;
  bool runWalk_ = false;
  quint32 recno_ = 1;
  bool eof_ = true;
  bool bof_ = true;
  bool found_ = false;
  mutable QByteArray record_;
  mutable quint64 recordChanges_ = 0;  // the file state's change count when record_ was read
  bool dirty_ = false;
  // What this object changed in the buffer: a commit writes only these
  // fields (and the deleted flag) into the record as it is on disk.
  std::vector<bool> changed_;
  bool flagChanged_ = false;
  OwnWrite ownWrite_;
  bool pendingAppend_ = false;  // this object appended the current record
  int heldWrites_ = 0;          // beginWrites() not yet ended
  std::vector<std::pair<int, Memo>> pendingMemos_;
  int order_ = -1;  // index into the tags, -1 = natural
  std::optional<QByteArray> scopeTop_, scopeBottom_;
  struct Cursor;
  std::unique_ptr<Cursor> cursor_;
  mutable QString status_;
};

}  // namespace rt::dbf
