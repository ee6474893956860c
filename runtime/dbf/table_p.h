// The table engine's private parts, shared by its source files (table_*.cpp):
// the shared file state of an open table, its tags and the header's marks.

#pragma once

#include "runtime/dbf/table.h"

#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "runtime/dbf/cdx.h"
#include "runtime/dbf/expr.h"
#include "runtime/dbf/faults.h"
#include "runtime/dbf/filenames.h"
#include "runtime/dbf/keyplan.h"
#include "runtime/dbf/recordcache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>

namespace rt::dbf {

// A little-endian 32-bit number at `offset` of header bytes.
inline quint32 le32At(const char* bytes, int offset) {
  const auto* c = reinterpret_cast<const quint8*>(bytes + offset);
  return quint32(c[0]) | (quint32(c[1]) << 8) | (quint32(c[2]) << 16) | (quint32(c[3]) << 24);
}

// Device and inode: the key of the shared file states, the same for every
// name that leads to the file.
using FileId = std::pair<quint64, quint64>;


constexpr int kTransactionByte = 14;  // set while index and table may disagree
constexpr unsigned char kStructuralIndexFlag = 0x01;  // header byte 28: the table has a structural CDX
// The mark's values:
//  1  a shared writer's commit is under way. It is set and cleared under
//     the write lock, so whoever finds it while holding that lock knows the
//     writer died inside its commit: the index may disagree anywhere and is
//     rebuilt (when nobody else has the table open; otherwise the table
//     stays without orders and writes until then).
//  2  an exclusive session, whose record count on disk may lag behind the
//     records it wrote (an open that finds it counts the whole records the
//     file holds, and rebuilds the index).
//  3  records appended by shared writers wait for their keys (an append's
//     keys go into the tags with its commit). Every such writer holds the
//     keys lock (kKeysLockOffset) shared while its records wait, so a
//     writer that finds the mark and can take that lock exclusively knows
//     the waiting writers are gone. Whoever clears the mark first checks
//     that every record appended under it (from the record number kept at
//     kMarkBaseOffset on) has its keys, and adds those a dead writer left
//     without; while anyone still waits the mark stays.
constexpr char kMarkCommit = 1;
constexpr char kMarkExclusive = 2;
constexpr char kMarkKeysWait = 3;
// Header bytes 16-19 (reserved space other writers leave zero): the first
// record that may lack its keys while the mark is set.
constexpr int kMarkBaseOffset = 16;
// Header bytes 20-23 (reserved as well; other programs ignore them): the
// shared writers' commit counter, little-endian, raised in the same write
// that sets the commit mark, before the first record byte of the commit is
// written. A reader of another process that finds the mark clear and the
// counter as it was knows that no commit touched the records since; this
// is what lets a shared table serve its walks from read-ahead buffers.
constexpr int kCommitCounterOffset = 20;
static_assert(kCommitCounterOffset == kMarkBaseOffset + 4);


void journal(const QString& line);
void journalCompletedKeys(const QString& path, int records);
// An exclusive session writes the record count at least this often.
constexpr quint32 kCountsEvery = 4096;
QDate headerDate();

inline rt::Value toValue(const ExprValue& v) {
  switch (v.kind) {
    case ExprValue::Kind::String: return rt::Value(v.s);
    case ExprValue::Kind::Number: return rt::Value::number(v.n, v.decimals);
    case ExprValue::Kind::Date: return rt::Value(v.d);
    case ExprValue::Kind::Logic: return rt::Value(v.b);
    default: return rt::Value();
  }
}

// Swapping in a pack's new files (table_open.cpp).
QString swapMarkerPath(const QString& dbfPath);
bool renameFile(const QString& from, const QString& to);
void syncDirectory(const QString& file);
bool completeSwap(const QString& dbfPath, QString* error);

KeyPlan planFor(const QString& expression, char type, const DbfHeader& header);

struct TagRuntime {
  CdxTag* tag = nullptr;
  CdxTagDef def;
  std::shared_ptr<const KeyPlan> plan;  // the key straight from the record bytes, where it can be
  std::shared_ptr<const Expr> key;
  std::shared_ptr<const Expr> condition;
  char type = 'C';
  int valueWidth = 0;
  QString error;  // non-empty: the tag cannot be used or kept up to date
  // The tag's entries of deleted records in file order (key, then record
  // number), for visible positions; valid for TableState::deletedFor.
  std::vector<CdxEntry> deletedEntries;
  quint64 deletedGeneration = 0;
};

// What a tag definition gives over a table's fields: the compiled key and
// condition, the key type, the plan, or why the tag cannot be used. It
// depends on the fields and the definition only, so it is kept for the
// process (compiled expressions are never changed, only evaluated).
struct CompiledTag {
  std::shared_ptr<const Expr> key, condition;
  char type = 'C';
  int valueWidth = 0;
  std::shared_ptr<const KeyPlan> plan;  // null: the evaluator builds the keys
  QString error;  // the reason alone ("" = usable)
};

class TableState : public ExprFields {
 public:
  ~TableState() override;

  int fieldIndex(const QString& name) const override { return header.fieldIndex(name); }

  // `fromDisk`: identities from stat() alone (a second try after the
  // folder's listing turned out behind).
  static std::shared_ptr<TableState> acquire(const QString& name, bool shared, QString* error, bool fromDisk = false);
  static bool isOpenAnywhere(const FileId& canonical);
  // The last table object on the file let go of it: the state is kept for
  // the next open (see park()) or goes, closing its files.
  static void release(std::shared_ptr<TableState> s);
  // A closed table keeps its open files, parsed header, tags and read
  // pages for the next open, without any lock (so other processes can
  // take the table). Only a sound state that this process did not write
  // since its files were checked is kept.
  bool park();
  enum class Reopen { Taken, Stale, Refused };
  // Takes a parked state again when the folder still names the same files
  // and none of them changed since the state knew them (Stale: the caller
  // opens afresh; Refused: the table cannot be opened now, `error` says
  // why).
  // `namesChecked`: the caller found the folder's listing as the state was
  // opened under (namesVersion).
  Reopen unpark(const QString& path, bool shared, QString* error, bool namesChecked);
  // Whether the folder's listing names this state's files (the table and
  // its companions at the same paths with the same inodes) and no pack to
  // complete.
  bool namesAsListed(const QString& path) const;
  // The file's identity is the key of the shared states: after the DBF was
  // replaced (pack, zap) the key follows the new file.
  void rekey();

  // `cached`: a move's read, which the read-ahead buffer may serve (see
  // cachedRecord); writes and checks read the file.
  bool readRecord(quint32 recno, QByteArray& out, QString* error, bool cached = false);
  // The record's bytes from the read-ahead buffer (filled on a miss), or
  // nullptr when it has to be read from the file. A shared table's buffer
  // serves only while the header tells that no other process committed
  // since it was filled: the header is read once per move of a table
  // object (readEpoch), and again after each fill.
  const char* cachedRecord(quint32 recno);
  bool sharedCacheValid();
  bool sharedCacheConfirmed();
  // The same from the header's bytes 14..23, read already.
  bool confirmCache(const char* bytes);
  std::int64_t recordOffset(quint32 recno) const {
    return std::int64_t(header.headerLength) + std::int64_t(recno - 1) * header.recordLength;
  }
  std::optional<Memo> readMemo(quint32 block, QString* error) const;
  // The key of `record` in a tag and whether the record belongs to it (FOR).
  bool keyFor(const TagRuntime& t, const QByteArray& record, quint32 recno, QByteArray* key, bool* included,
              QString* error) const;
  ExprValue fieldValue(const QByteArray& record, int index) const;

  // `wait` false: fails at once when another process holds the lock.
  bool beginWrite(QString* error, bool wait = true);
  void endWrite();
  // The shared writers' mark (see kMarkCommit): read and written under the
  // write lock.
  bool readMark();
  // The same from header bytes read already (from byte 14 on).
  bool parseMark(const char* bytes, int length);
  // Writes the mark with its record number; kMarkCommit raises the commit
  // counter in the same write.
  bool writeMark(char value, quint32 base);
  // At the end of a shared write: the mark that fits what still waits.
  void settleMark();
  // Adds the keys missing for the records appended under the mark (whose
  // writers are gone); `added` receives how many records needed some.
  bool completeKeys(QString* error, int* added);
  // The CDX commit of a write (see CdxFile::commit's markedByTable).
  bool commitIndex();
  // Rebuilds the index (after a dead writer's mark, or one that lags) when
  // nobody else has the table open, with a journal line giving `why`; true
  // when done.
  bool tryRepair(const QString& why = QStringLiteral("nach einem abgebrochenen Schreibvorgang"));
  // Gives the CDX the DBF's modification time, so the two agree after
  // every write (the start-up compares them).
  void syncIndexTime();
  // A read lock for a move of a shared table: another process's commit is
  // then never seen half-way (its header, its index pages). Takes in that
  // process's changes first (resync). Outside writes only: a read lock
  // taken inside our own write would weaken the write lock.
  class ReadScope {
   public:
    explicit ReadScope(TableState* s) : s_(s) {
      locked_ = !s_->exclusive && s_->writeDepth == 0 && s_->readDepth == 0 &&
                s_->dbf.lock(kWriteLockOffset, RawFile::LockKind::Shared, true);
      ++s_->readDepth;
      s_->resync(false);
      if (!locked_) s_->quietKnown = false;
    }
    ~ReadScope() {
      --s_->readDepth;
      if (locked_ && s_->writeDepth == 0) s_->dbf.unlock(kWriteLockOffset);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

   private:
    TableState* s_;
    bool locked_ = false;
  };
  // Takes in what other processes changed: the record count, the index
  // (and, before a write, the memo file's header).
  void resync(bool forWrite = true);
  void resyncIndex(bool forWrite);  // resync's part for the memo file and the index
  // Writes one record (an update of `recno`, or an append when recno is 0)
  // with its new memos and keys, all or nothing. `record` receives the
  // stored bytes (memo pointers), `recno` the new number of an append.
  // `deferKeys` (appends only): the record's keys go into the tags with its
  // first commit, as xBase drivers do, instead of empty keys now and the
  // real ones a moment later; until then the record is in keysPending.
  // `changedFields` (updates only): only these fields of `record` (and its
  // deleted flag with `flagChanged`) are written, into the record as it is
  // on disk under the write lock; without it the whole record is written.
  bool storeRecord(quint32& recno, QByteArray& record, const std::vector<std::pair<int, Memo>>& memos,
                   QString* error, bool deferKeys = false, const std::vector<bool>* changedFields = nullptr,
                   bool flagChanged = false);
  bool rebuildIndex(const std::vector<CdxTagDef>& defs, QString* error);
  // The index's tag definitions in the order the tags were created (their
  // header pages in the file): the order of the table's orders 1..n, which
  // a rebuild keeps.
  std::vector<CdxTagDef> tagDefinitions() const;
  bool loadTags(QString* error);
  // The compiled form of a tag definition over this table's fields (kept
  // for the process, see CompiledTag).
  // `forFields`: this table's entries of the cache, when looked up already.
  const CompiledTag& compiledTag(const CdxTagDef& def, std::unordered_map<QByteArray, CompiledTag>* forFields = nullptr);
  QByteArray fieldsKey;  // the fields' signature, for compiledTag
  bool replaceDbf(const std::function<bool(RawFile&)>& fill, QString* error);
  // Writes the records that are not deleted into a new DBF and their memos
  // into a new, compact FPT, both under temporary names, then swaps both in
  // (see completeSwap). The old pair stays whole until the swap.
  bool packFiles(QString* error);
  // The pack of a table without memos that keeps every record, as a clean
  // close left it: its copy would hold the same bytes but for the header,
  // so only the header is written (see packFiles). False with `done` false
  // when the table needs its copy.
  bool packInPlace(bool* done, QString* error);
  bool writeHeaderCounts(QString* error);
  // Writes the held appended record (see unwrittenRecno); true when none.
  bool writeUnwritten(QString* error);
  // The held record is on disk now, up to `end`; the close writes the count
  // with it.
  void unwrittenStored(std::int64_t end);
  // A write at the end overwrites the end mark (and whatever else followed
  // the last record); these give those bytes back when it has to be undone.
  QByteArray tailFrom(std::int64_t offset) const;
  void restoreTail(std::int64_t offset, std::int64_t sizeBefore, const QByteArray& tail);
  bool indexUsable(QString* error) const;
  // A cheap test at open whether another program added records without
  // keeping the index: the last record must be in a tag that holds every
  // record (no FOR condition, not unique).
  bool indexLags();
  bool indexLagsNow();  // the check itself
  // After a failed index update the index object may have re-read its tags:
  // take them again, so no stale tag is used.
  void refreshTags() {
    QString e;
    if (!loadTags(&e)) needsReindex = true;
  }
  // The deleted records, by number, as the file holds them now (kept while
  // the file and our change count stay as they were).
  const std::vector<quint32>& deletedRecords();
  // The entries of deleted records in tag `t`, in file order.
  const std::vector<CdxEntry>& deletedEntries(TagRuntime& t);
  // Nobody else reads or writes the files of an exclusive table, so its
  // index pages are written at the flush points (close, rebuild, and when
  // many are waiting) instead of on every commit; the table's mark and the
  // index's own mark stay set until then, so a crash is found at the next
  // open.
  void holdIndexWrites() {
    if (cdx && exclusive && dbf.writable()) cdx->holdWrites(true);
  }

  FileId canonical;  // the file's identity
  bool parked = false;
  bool keep = true;  // false: not kept after the last object closes it
  // The DBF and the CDX as fstat() showed them when this state was read
  // from them, and a moment (wall clock) up to which no other process can
  // have written them since: for an exclusive session its end, for a shared
  // one the check at its open under the write lock. Change times move in
  // clock ticks, so a write right after a change might keep the time; the
  // stamps vouch for the files only once that moment lies a grain past
  // their change times.
  FileStamp dbfStamp, cdxStamp;
  qint64 stampsSeenNs = 0;
  // The name of the last open and the version of the folder's listing it
  // was resolved in (0: none that vouches): while the folder lists the
  // same, that name leads to these files.
  QString openedAs;
  quint64 namesVersion = 0;
  qint64 timeGrainNs = -1;  // -1: the folder's times cannot vouch (not kept)
  // Writes through this state since the stamps were taken are seen here.
  std::uint64_t dbfWritesAtStamp = 0, memoWritesAtStamp = 0;
  std::uint32_t cdxCounterAtStamp = 0;
  // The header's bytes as the stamps saw them.
  QByteArray headerImage;
  std::uint64_t cdxReadsAtStamp = 0;
  void takeStamps(const FileStamp& dbfNow, const FileStamp& cdxNow);
  // What a close writes of a session: the held record, the count, the
  // end of the exclusive session's mark, the index's time. False when any
  // of it failed (or the mark has to stay).
  bool settleWrites(bool indexWritten);
  // Descriptors of this file opened by mistake through another name; kept
  // until the state closes (closing one would give up the locks).
  std::vector<RawFile> spareFiles;
  QString dbfPath, fptPath, cdxPath;
  RawFile dbf;
  std::unique_ptr<MemoFile> memo;
  std::unique_ptr<CdxFile> cdx;
  DbfHeader header;
  bool exclusive = false;
  bool needsReindex = false;
  bool missingIndex = false;  // the header names an index that is not there
  QString indexProblem;
  std::vector<TagRuntime> tags;
  quint64 changes = 0;
  int writeDepth = 0;
  int readDepth = 0;
  bool transactionMarked = false;  // exclusive sessions: the mark is on the table
  char mark = 0;                   // shared tables: the mark as last read or written
  quint32 markBase = 0;
  quint32 commitCounter = 0;       // shared tables: as last read or written
  // The counter before this write raised it, and whether the write
  // committed anything: a write that fails gives the counter back with the
  // mark, so the file is as it was.
  quint32 counterAtBegin = 0;
  bool committedInWrite = false;
  char encryptionByte = 0;         // header byte 15, written back with the mark
  bool keysLockHeld = false;
  // Shared tables: the DBF's bytes 0-23 as this state's last write left
  // them (writeHeadKnown), kept up to date by the write's own header
  // writes. A write that finds them unchanged knows that no other writer
  // came in since (every commit raises the counter, and the mark changes
  // whenever keys are completed): the count, the size and the index are
  // as this state knows them.
  char writeHead[kCommitCounterOffset + 4] = {};
  bool writeHeadKnown = false;
  bool headTracked = false;    // this write's header writes all went into writeHead
  char markAtBegin = 0;        // the mark when the write lock was taken
  quint64 writeSession = 0;    // raised whenever the write lock is taken
  quint64 lastStoredSession = 0;  // shared tables: the session lastStored is from
  bool deadMark = false;  // a dead writer's mark is waiting for its repair
  bool wroteDbf = false;  // the DBF changed since the CDX got its time
  quint32 countsUnwritten = 0;  // appends since the count on disk was written (exclusive sessions)
  std::set<quint32> keysPending;  // appended records whose keys are not in the tags yet
  std::int64_t dbfSize = 0;  // kept up to date by our writes and resync()
  // The record last stored (0 = none): an exclusive table's, or a shared
  // table's stored or read within the same hold of the write lock.
  quint32 lastStoredRecno = 0;
  QByteArray lastStored;
  std::vector<char> endBytes;  // storeRecord's buffer for a record written at the end
  // Exclusive tables: a record just appended and not yet committed is held
  // here instead of on disk, since its commit would write it again at once.
  // It goes to disk with its commit, before any other write and at the
  // close; until then the count on disk leaves it out. (0 = none held.)
  quint32 unwrittenRecno = 0;
  QByteArray unwritten;
  std::vector<quint32> deletedList;
  std::int64_t deletedStamp = -1;  // the file's change stamp with our change count, -1: not taken
  quint64 deletedChanges = 0;
  quint64 deletedGeneration = 0;  // raised whenever deletedList is taken anew
  RecordCache cache;
  quint64 readEpoch = 0;  // raised by every move of a table object
  quint64 checkedEpoch = ~quint64(0);
  bool sharedReadsOk = false;
  quint32 cacheCounter = 0;  // the commit counter the buffer was filled under
  // A run's moves that look in the index (see Table::setRunWalk): the last
  // move under the read lock found no mark set and this commit counter
  // (quietKnown), and took in the index and the count as they were then.
  // While the header still shows no mark, that counter and that count, no
  // other process has written since: every writer sets the commit mark and
  // raises the counter before its first byte, and a keys-wait mark (whose
  // clearing may add keys without a new count) comes only after a raise.
  bool quietKnown = false;
  quint32 quietCounter = 0;
  // One read of the header: whether it still shows that (false inside a
  // write or a locked read, and for exclusive tables).
  bool stillQuiet();
};

class RecordContext : public ExprContext {
 public:
  RecordContext(const TableState& s, const QByteArray& r, quint32 n) : state_(s), record_(r), recno_(n) {}
  ExprValue field(int index) const override { return state_.fieldValue(record_, index); }
  bool deleted() const override { return record_.at(0) == '*'; }
  quint32 recNo() const override { return recno_; }

 private:
  const TableState& state_;
  const QByteArray& record_;
  quint32 recno_;
};

struct Table::Cursor {
  CdxCursor at;
  quint64 changes = 0;
};

}  // namespace rt::dbf
