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

// Device and inode: the key of the shared file states, the same for every
// name that leads to the file.
using FileId = std::pair<quint64, quint64>;

EngineSettings& engineSettings() {
  static EngineSettings settings;
  return settings;
}

// ---------------------------------------------------------------------------
// Paths

namespace {

// The position of the extension's dot in the file name part; -1 when none.
qsizetype extensionDot(const QString& path) {
  const qsizetype dot = path.lastIndexOf(u'.');
  return dot > path.lastIndexOf(u'/') + 1 ? dot : -1;
}

FileId fileIdentity(const struct stat& st) { return {quint64(st.st_dev), quint64(st.st_ino)}; }

// The identity of a regular file; {0, 0} when there is none at `path`.
FileId regularFileIdentity(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  return fileIdentity(st);
}

}  // namespace

QString resolveTablePath(const QString& name) {
  QString n = name.trimmed();
  if (n.isEmpty()) return n;
  if (extensionDot(n) < 0) {
    // "Einheit" means Einheit.DBF; a file that really has no extension wins.
    const QString bare = findFileCaseInsensitive(n);
    if (!bare.isEmpty() && QFileInfo(bare).isFile()) return bare;
    n += QStringLiteral(".DBF");
  }
  const QString found = findFileCaseInsensitive(n);
  return found.isEmpty() ? n : found;
}

namespace {

// `revalidate` false: right after the table's own lookup, whose folder
// listing was checked a moment ago.
QString companionIn(const QString& dbfPath, const QString& extension, bool revalidate, bool* exists = nullptr) {
  const qsizetype dot = extensionDot(dbfPath);
  const QString base = dot < 0 ? dbfPath : dbfPath.left(dot);
  const QString found = findFileCaseInsensitive(base + extension, revalidate);
  if (exists) *exists = !found.isEmpty();
  if (!found.isEmpty()) return found;
  const QString suffix = dot < 0 ? QString() : dbfPath.mid(dot + 1);
  const bool lower = !suffix.isEmpty() && suffix == suffix.toLower();
  return base + (lower ? extension.toLower() : extension.toUpper());
}

}  // namespace

QString companionPath(const QString& dbfPath, const QString& extension) { return companionIn(dbfPath, extension, true); }

// ---------------------------------------------------------------------------
// The shared file state

namespace {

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

void journal(const QString& line) {
  if (engineSettings().journal) engineSettings().journal(line);
}

void journalCompletedKeys(const QString& path, int records) {
  if (records > 0)
    journal(QStringLiteral("Tabelle %1: fehlende Indexschlüssel von %2 Sätzen ergänzt (ein Programm wurde beim "
                           "Anfügen beendet).")
                .arg(path)
                .arg(records));
}
// An exclusive session writes the record count at least this often.
constexpr quint32 kCountsEvery = 4096;

// Today's date for the header, looked up at most every few seconds: the C
// library reads the time zone file on every local-time conversion.
QDate headerDate() {
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  static QDate date;
  const Clock::time_point now = Clock::now();
  if (!date.isValid() || now - last > std::chrono::seconds(5)) {
    date = QDate::currentDate();
    last = now;
  }
  return date;
}

rt::Value toValue(const ExprValue& v) {
  switch (v.kind) {
    case ExprValue::Kind::String: return rt::Value(v.s);
    case ExprValue::Kind::Number: return rt::Value::number(v.n, v.decimals);
    case ExprValue::Kind::Date: return rt::Value(v.d);
    case ExprValue::Kind::Logic: return rt::Value(v.b);
    default: return rt::Value();
  }
}

}  // namespace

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

  bool beginWrite(QString* error);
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
  bool deadMark = false;  // a dead writer's mark is waiting for its repair
  bool wroteDbf = false;  // the DBF changed since the CDX got its time
  quint32 countsUnwritten = 0;  // appends since the count on disk was written (exclusive sessions)
  std::set<quint32> keysPending;  // appended records whose keys are not in the tags yet
  std::int64_t dbfSize = 0;  // kept up to date by our writes and resync()
  quint32 lastStoredRecno = 0;  // exclusive tables: the record last stored, 0 = none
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
};

namespace {

std::map<FileId, std::weak_ptr<TableState>>& registry() {
  static std::map<FileId, std::weak_ptr<TableState>> r;
  return r;
}

// The states kept after their last table object closed (oldest first).
// Never destroyed: their files are settled when they are parked, and the
// descriptors go with the process.
constexpr std::size_t kMaxParked = 8;
// ... holding no more than this in read-ahead records and decoded index
// pages (the newest is kept whatever it holds).
constexpr std::int64_t kParkedBytes = 64LL << 20;
std::deque<std::shared_ptr<TableState>>& parkedStates() {
  static auto* parked = new std::deque<std::shared_ptr<TableState>>;
  return *parked;
}

// Lets a kept state of the table at this path go (closing its files).
void forgetKeptState(const QString& dbfPath) {
  std::erase_if(parkedStates(), [&](const auto& p) { return p->dbfPath == dbfPath; });
}

qint64 wallClockNs() {
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  return qint64(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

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

}  // namespace

bool TableState::settleWrites(bool indexWritten) {
  if (!dbf.writable()) return true;
  // The count before the mark goes: without the mark nobody would trust
  // the records past a lagging count.
  bool good = writeUnwritten(nullptr);
  if (countsUnwritten > 0) good = writeHeaderCounts(nullptr) && good;
  if (exclusive && transactionMarked && keysPending.empty() && indexWritten && !needsReindex && good) {
    const char zero = 0;
    good = dbf.writeAt(kTransactionByte, &zero, 1);
    transactionMarked = !good;
    wroteDbf = true;
  }
  if (wroteDbf) syncIndexTime();
  return good && !transactionMarked;
}

TableState::~TableState() {
  // The index first: the table's mark goes only when the index holds
  // everything the table holds.
  const bool indexWritten = !cdx || cdx->close();
  // (Shared tables settle their mark at the end of every write; records
  // that still wait for keys keep it set. Closing the file gives up the
  // open lock and the keys lock.)
  if (dbf.isOpen()) settleWrites(indexWritten);
  // (Only this state's entry: a state that failed to open never had one.)
  if (auto it = registry().find(canonical); it != registry().end() && it->second.expired()) registry().erase(it);
}

namespace {

// A pack swaps its new DBF and FPT in by two renames; a crash between them
// would leave a new table with the old memos. So the pack writes a marker
// beside the table before the first rename and removes it after the last,
// holding a lock on it meanwhile. Whoever opens the table and finds the
// marker without its lock completes the swap from the temporary files
// (which were complete before the marker was written).
QString swapMarkerPath(const QString& dbfPath) { return dbfPath + QStringLiteral(".tausch~"); }

bool renameFile(const QString& from, const QString& to) {
  return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void syncDirectory(const QString& file) {
  const int fd = ::open(QFile::encodeName(QFileInfo(file).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Completes a swap that a crashed pack left half done; false (with a
// message) while a pack is still at it.
bool completeSwap(const QString& dbfPath, QString* error) {
  const QString marker = swapMarkerPath(dbfPath);
  if (!fileListed(marker)) return true;
  RawFile m;
  if (!m.open(marker, true)) {
    *error = QStringLiteral("Die Tabelle %1 kann nicht fertig gepackt werden (%2).").arg(dbfPath, m.lastError());
    return false;
  }
  if (!m.lock(0, RawFile::LockKind::Exclusive, false)) {
    *error = QStringLiteral("Die Tabelle %1 wird gerade gepackt.").arg(dbfPath);
    return false;
  }
  bool okRead = false;
  const QByteArray text = m.readAt(0, std::min<std::int64_t>(m.size(), 4096), &okRead);
  const QString dir = QFileInfo(dbfPath).absolutePath();
  for (const QByteArray& line : text.split('\n')) {
    const QList<QByteArray> pair = line.split('\t');
    if (pair.size() != 2) continue;
    // Plain names in the table's folder only.
    const QString from = QFile::decodeName(pair[0]), to = QFile::decodeName(pair[1]);
    if (from.contains(u'/') || to.contains(u'/') || from.isEmpty() || to.isEmpty()) continue;
    const QString source = dir + u'/' + from;
    if (QFileInfo::exists(source) && !renameFile(source, dir + u'/' + to)) {
      *error = QStringLiteral("Die Tabelle %1 kann nicht fertig gepackt werden.").arg(dbfPath);
      return false;
    }
  }
  syncDirectory(dbfPath);
  QFile::remove(marker);
  syncDirectory(dbfPath);
  return true;
}

}  // namespace

void TableState::rekey() {
  struct stat st {};
  if (::fstat(dbf.fd(), &st) != 0) return;
  const FileId identity = fileIdentity(st);
  if (identity == canonical) return;
  auto& r = registry();
  std::weak_ptr<TableState> self;
  if (auto it = r.find(canonical); it != r.end()) {
    self = it->second;
    r.erase(it);
  }
  canonical = identity;
  r[canonical] = self;
}

bool TableState::isOpenAnywhere(const FileId& canonical) {
  auto it = registry().find(canonical);
  if (it == registry().end()) return false;
  const auto state = it->second.lock();
  return state && !state->parked;
}

void TableState::takeStamps(const FileStamp& dbfNow, const FileStamp& cdxNow) {
  dbfStamp = dbfNow;
  cdxStamp = cdxNow;
  dbfWritesAtStamp = dbf.writeStamp();
  memoWritesAtStamp = memo ? memo->file().writeStamp() : 0;
  cdxCounterAtStamp = cdx ? cdx->changeCounter() : 0;
  cdxReadsAtStamp = cdx ? cdx->readCount() : 0;
  stampsSeenNs = wallClockNs();
}

bool TableState::park() {
  if (!keep || !dbf.isOpen() || timeGrainNs < 0 || writeDepth != 0 || needsReindex || deadMark || !indexProblem.isEmpty() ||
      !keysPending.empty() || !spareFiles.empty() || (!exclusive && mark != 0) || dbfStamp.size < 0 ||
      (cdx && cdx->needsRebuild()))
    return false;
  for (const auto& t : tags)
    if (!t.error.isEmpty()) return false;
  const bool wrote = unwrittenRecno != 0 || countsUnwritten != 0 || transactionMarked || wroteDbf ||
                     dbf.writeStamp() != dbfWritesAtStamp || (memo && memo->file().writeStamp() != memoWritesAtStamp) ||
                     (cdx && (cdx->holdsWrites() || cdx->changeCounter() != cdxCounterAtStamp ||
                              cdx->readCount() != cdxReadsAtStamp));
  if (wrote) {
    // The files as this session leaves them. Only an exclusive session
    // knows them so (a shared one's writes came between other processes').
    if (!exclusive || (cdx && !cdx->flush()) || !settleWrites(true)) return false;
    bool read = false;
    const FileStamp dbfNow = dbf.stamp();
    const QByteArray head = dbf.readAt(0, header.headerLength, &read);
    const FileStamp cdxNow = cdx ? cdx->stamp() : FileStamp{};
    if (!read || dbfNow.size < 0 || (cdx && cdxNow.size < 0)) return false;
    headerImage = head;
    takeStamps(dbfNow, cdxNow);
  }
  // Nobody else could write an exclusive table until now.
  if (exclusive) stampsSeenNs = wallClockNs();
  dbf.unlockAll();
  keysLockHeld = false;
  lastStoredRecno = 0;
  parked = true;
  return true;
}

void TableState::release(std::shared_ptr<TableState> s) {
  if (!s || s.use_count() != 1 || !s->park()) return;  // (the state goes with `s`)
  auto& parked = parkedStates();
  parked.push_back(std::move(s));
  const auto held = [](const TableState& p) {
    // (A decoded page with its file image takes about three pages.)
    return p.cache.heldBytes() + (p.cdx ? std::int64_t(p.cdx->cachedPages()) * 3 * kCdxPageSize : 0);
  };
  std::int64_t total = 0;
  for (const auto& p : parked) total += held(*p);
  while (parked.size() > 1 && (parked.size() > kMaxParked || total > kParkedBytes)) {
    total -= held(*parked.front());
    parked.pop_front();
  }
}

bool TableState::namesAsListed(const QString& path) const {
  // (First: a listing taken too soon after a change is taken again here.)
  if (fileListed(swapMarkerPath(path))) return false;
  FileId id;
  if (!listedFileId(path, &id.first, &id.second) || id != canonical) return false;
  if (memo) {
    bool listed = false;
    const QString fpt = companionIn(path, QStringLiteral(".FPT"), false, &listed);
    if (!listed || fpt != fptPath || !listedFileId(fpt, &id.first, &id.second) || id != memo->file().fileId())
      return false;
  }
  bool listed = false;
  const QString index = companionIn(path, QStringLiteral(".CDX"), false, &listed);
  if (listed != bool(cdx)) return false;
  return !cdx || (index == cdxPath && listedFileId(index, &id.first, &id.second) && id == FileId{cdxStamp.dev, cdxStamp.ino});
}

TableState::Reopen TableState::unpark(const QString& path, bool shared, QString* error, bool namesChecked) {
  if (path != dbfPath) return Reopen::Stale;
  if (!namesChecked) {
    if (!namesAsListed(path)) return Reopen::Stale;
    namesVersion = listingVersion(path);
  }
  // The locks of an open; then the files must be as the state knows them.
  if (!dbf.lock(kOpenLockOffset, shared ? RawFile::LockKind::Shared : RawFile::LockKind::Exclusive, false)) {
    *error = shared ? QStringLiteral("Die Tabelle %1 wird von einem anderen Programm exklusiv benutzt.").arg(path)
                    : QStringLiteral("Die Tabelle %1 ist von einem anderen Programm geöffnet.").arg(path);
    return Reopen::Refused;
  }
  if (shared && !dbf.lock(kWriteLockOffset, RawFile::LockKind::Exclusive, true)) {
    dbf.unlockAll();
    *error = QStringLiteral("Die Tabelle %1 kann nicht gesperrt werden (%2).").arg(path, dbf.lastError());
    return Reopen::Refused;
  }
  const auto settled = [&](const FileStamp& f) {
    // (A time in whole seconds may come from a file system that keeps no
    // finer ones.)
    const qint64 grain = f.changedNs % 1000000000LL == 0 ? 1000000000LL + timeGrainNs : timeGrainNs;
    return stampsSeenNs - f.changedNs >= grain;
  };
  bool same = dbf.stamp() == dbfStamp && (!cdx || cdx->stamp() == cdxStamp);
  if (same && !(settled(dbfStamp) && (!cdx || settled(cdxStamp)))) {
    // Too soon after the last change for the times to vouch: the headers
    // must be as the state knows them, and what it read of the records is
    // read again.
    bool read = false;
    same = dbf.readAt(0, headerImage.size(), &read) == headerImage && read && (!cdx || cdx->headerUnchanged());
    cache.clear();
    deletedStamp = -1;
  }
  if (!same) {
    dbf.unlockAll();
    return Reopen::Stale;
  }
  parked = false;
  exclusive = !shared;
  // Memos are read from the file as it is; its header is read again
  // before the next write.
  if (memo) memo->headerMayHaveChanged();
  if (cdx) cdx->holdWrites(false);
  takeStamps(dbfStamp, cdxStamp);
  holdIndexWrites();
  if (shared) dbf.unlock(kWriteLockOffset);
  return Reopen::Taken;
}

std::shared_ptr<TableState> TableState::acquire(const QString& name, bool shared, QString* error, bool fromDisk) {
  // A kept state last opened under this name, while the folder lists what
  // that open found: the name leads to its files (one stat of the folder
  // instead of looking the name and its companions up).
  if (!fromDisk) {
    auto& parked = parkedStates();
    const auto at = std::find_if(parked.begin(), parked.end(), [&](const auto& p) { return p->openedAs == name; });
    if (at != parked.end() && (*at)->namesVersion != 0 && checkedListingVersion(name) == (*at)->namesVersion) {
      auto kept = std::move(*at);
      parked.erase(at);
      const Reopen reopened = kept->unpark(kept->dbfPath, shared, error, true);
      if (reopened == Reopen::Taken) return kept;
      if (reopened == Reopen::Refused) {
        parked.push_back(std::move(kept));
        return nullptr;
      }
      kept.reset();  // stale: its files close before this open takes their locks
    }
  }
  QString path = resolveTablePath(name);
  // The identity from the folder's listing where it can be trusted (checked
  // against the open file below), from the disk otherwise.
  FileId canonical;
  if (fromDisk || !listedFileId(path, &canonical.first, &canonical.second)) canonical = regularFileIdentity(path);
  if (canonical == FileId{} && !path.isEmpty()) {
    // The kept listing of the folder may be out of date.
    forgetDirectoryListing(path);
    path = resolveTablePath(name);
    canonical = regularFileIdentity(path);
  }
  if (canonical == FileId{}) {
    *error = QStringLiteral("Die Tabelle %1 wurde nicht gefunden.").arg(path.isEmpty() ? name : path);
    return nullptr;
  }
  if (auto it = registry().find(canonical); it != registry().end()) {
    auto existing = it->second.lock();
    if (existing && existing->parked) {
      auto& parked = parkedStates();
      if (auto at = std::find(parked.begin(), parked.end(), existing); at != parked.end()) parked.erase(at);
      const Reopen reopened = existing->unpark(path, shared, error, false);
      if (reopened == Reopen::Taken) {
        existing->openedAs = name;
        return existing;
      }
      if (reopened == Reopen::Refused) {
        parked.push_back(std::move(existing));
        return nullptr;
      }
      // Stale: its files close before this open takes their locks.
      existing.reset();
    }
    if (existing) {
      if (existing->exclusive || !shared) {
        *error = QStringLiteral("Die Tabelle %1 ist bereits geöffnet.").arg(path);
        return nullptr;
      }
      // A repair that could not be made at the first open is tried again.
      if (existing->deadMark && existing->writeDepth == 0) {
        QString ignored;
        if (existing->beginWrite(&ignored)) existing->endWrite();
      }
      return existing;
    }
  }
  // A kept state of an earlier file under this name (replaced since).
  forgetKeptState(path);
  if (!completeSwap(path, error)) return nullptr;
  auto s = std::shared_ptr<TableState>(new TableState);
  s->dbfPath = path;
  s->exclusive = !shared;
  if (!s->dbf.open(path, true) && !s->dbf.open(path, false)) {
    if (!fromDisk) return acquire(name, shared, error, true);  // the listing may be behind
    *error = QStringLiteral("Die Tabelle %1 kann nicht geöffnet werden (%2).").arg(path, s->dbf.lastError());
    return nullptr;
  }
  if (s->dbf.fileId() != canonical) {
    // The listing was behind. Should the file be open in this process
    // after all, its state keeps this descriptor: closing it would give up
    // that state's locks.
    forgetDirectoryListing(path);
    if (auto it = registry().find(s->dbf.fileId()); it != registry().end())
      if (auto existing = it->second.lock()) existing->spareFiles.push_back(std::move(s->dbf));
    return acquire(name, shared, error, true);
  }
  s->canonical = canonical;
  if (!s->dbf.writeBitsSet()) s->dbf.keepReadOnly();
  if (!s->dbf.lock(kOpenLockOffset, shared ? RawFile::LockKind::Shared : RawFile::LockKind::Exclusive, false)) {
    *error = shared ? QStringLiteral("Die Tabelle %1 wird von einem anderen Programm exklusiv benutzt.").arg(path)
                    : QStringLiteral("Die Tabelle %1 ist von einem anderen Programm geöffnet.").arg(path);
    return nullptr;
  }
  registry()[canonical] = s;
  // Everything the open reads (header, file size, record count, the index
  // header and the transaction mark) is read under the write lock, so that
  // another process's commit is seen completely or not at all.
  if (shared && !s->dbf.lock(kWriteLockOffset, RawFile::LockKind::Exclusive, true)) {
    *error = QStringLiteral("Die Tabelle %1 kann nicht gesperrt werden (%2).").arg(path, s->dbf.lastError());
    return nullptr;
  }
  s->writeDepth = 1;  // the open's own reads and writes nest inside this lock
  struct OpenLock {
    TableState* s;
    bool locked;
    ~OpenLock() {
      s->writeDepth = 0;
      if (locked) s->dbf.unlock(kWriteLockOffset);
    }
  } openLock{s.get(), shared};

  // Header: its usual size in one read, more when it says it has more.
  const FileStamp dbfNow = s->dbf.stamp();  // (after the locks: another writer may have appended)
  const std::int64_t size = dbfNow.size;
  bool okRead = false;
  // (On the stack: a heap block this size is slow to take and give back.)
  char headBytes[1000];
  const std::int64_t got = s->dbf.readUpTo(0, headBytes, std::min<std::int64_t>(size, sizeof headBytes));
  QByteArray head = QByteArray::fromRawData(headBytes, qsizetype(std::max<std::int64_t>(0, got)));
  int needed = 0;
  QString problem;
  auto h = parseDbfHeader(head, size, &problem, &needed);
  if (!h && needed > 0) {
    head = s->dbf.readAt(0, needed, &okRead);
    h = parseDbfHeader(head, size, &problem, &needed);
  }
  if (!h) {
    *error = QStringLiteral("%1 (%2)").arg(problem.isEmpty() ? QStringLiteral("Die Tabelle ist beschädigt.") : problem, path);
    return nullptr;
  }
  s->header = std::move(*h);
  s->dbfSize = size;
  {
    // The first record came with the header: the open stands on it. (Read
    // under the same lock as the header and its commit counter, so a shared
    // table's buffer starts from that counter.)
    const auto* b = reinterpret_cast<const quint8*>(head.constData());
    const std::int64_t end = std::int64_t(s->header.headerLength) + s->header.recordLength;
    if (s->header.recordCount >= 1 && end <= head.size() && head.at(kTransactionByte) != kMarkCommit) {
      s->cacheCounter = quint32(b[kCommitCounterOffset]) | (quint32(b[kCommitCounterOffset + 1]) << 8) |
                        (quint32(b[kCommitCounterOffset + 2]) << 16) | (quint32(b[kCommitCounterOffset + 3]) << 24);
      s->cache.seed(s->dbf, s->header.headerLength, s->header.recordLength, 1,
                    head.constData() + s->header.headerLength);
    }
  }
  // The version and the field descriptors as stored: what the compiled tags
  // depend on (see compiledTag).
  {
    const qsizetype fields =
        std::max<qsizetype>(0, std::min<qsizetype>(s->header.headerLength, head.size()) - kDbfFixedHeader);
    s->fieldsKey = QByteArray(fields + 2, Qt::Uninitialized);
    s->fieldsKey[0] = char(s->header.version);
    std::memcpy(s->fieldsKey.data() + 1, head.constData() + kDbfFixedHeader, size_t(fields));
    s->fieldsKey[fields + 1] = '\x01';
  }
  {
    // An exclusive session that ended without its close may have written
    // records past the count on disk; every whole record there was stored.
    const char flag = head.size() > kTransactionByte ? head.at(kTransactionByte) : 0;
    const std::int64_t fits = (size - s->header.headerLength) / std::max<int>(1, s->header.recordLength);
    if (flag == kMarkExclusive && fits > std::int64_t(s->header.recordCount) &&
        fits < std::int64_t(0xFFFFFFFFu)) {
      s->header.recordCount = quint32(fits);
      if (s->dbf.writable()) s->writeHeaderCounts(nullptr);
    }
  }

  // (The companions' names come from the folder listing the table's own
  // lookup has just checked; a name that turns out gone is looked for once
  // more on disk.)
  if (s->header.hasMemoFields()) {
    bool listed = false;
    s->fptPath = companionIn(path, QStringLiteral(".FPT"), false, &listed);
    s->memo = std::make_unique<MemoFile>();
    QString memoError;
    if (!listed || (!s->memo->open(s->fptPath, true, &memoError) && !s->memo->open(s->fptPath, false, &memoError))) {
      if (listed && !QFileInfo::exists(s->fptPath)) forgetDirectoryListing(path);
      *error = listed && QFileInfo::exists(s->fptPath) ? memoError : QStringLiteral("Die Memodatei %1 fehlt.").arg(s->fptPath);
      return nullptr;
    }
  }

  bool cdxListed = false;
  s->cdxPath = companionIn(path, QStringLiteral(".CDX"), false, &cdxListed);
  // (A table whose header names its index looks once more on disk.)
  if (!cdxListed && (s->header.tableFlags & kStructuralIndexFlag))
    s->cdxPath = companionIn(path, QStringLiteral(".CDX"), true, &cdxListed);
  if (cdxListed) {
    s->cdx = std::make_unique<CdxFile>();
    if (!s->cdx->open(s->cdxPath, false)) {
      if (QFileInfo::exists(s->cdxPath)) {
        s->needsReindex = true;
        s->indexProblem = s->cdx->errorString();
      } else {
        forgetDirectoryListing(path);  // gone since the listing
      }
      s->cdx.reset();
    }
  }

  if (!cdxListed && (s->header.tableFlags & kStructuralIndexFlag)) {
    // The header says the table has its index and there is none (a rebuild
    // or a restore that did not finish): its tags are to be made anew. As
    // with an index too damaged to name its tags, the natural order works
    // and writes are allowed.
    s->needsReindex = true;
    s->missingIndex = true;
    s->indexProblem = QStringLiteral("Die Indexdatei %1 fehlt.").arg(s->cdxPath);
  }

  s->timeGrainNs = localChangeTimeGrain(path);
  s->headerImage = QByteArray(head.constData(), std::min<qsizetype>(head.size(), s->header.headerLength));
  s->takeStamps(dbfNow, s->cdx ? s->cdx->stampAtRead() : FileStamp{});
  s->openedAs = name;
  s->namesVersion = s->namesAsListed(path) ? listingVersion(path) : 0;

  if (s->cdx) {
    // An unfinished write of this or another process (the mark in the
    // header) or an interrupted index update: the index may lag behind.
    s->parseMark(head.constData() + kTransactionByte, int(head.size()) - kTransactionByte);
    QString tagError;
    const bool tagsOk = s->loadTags(&tagError);
    bool writerAlive = false;
    if (s->mark == kMarkKeysWait && tagsOk && !s->cdx->needsRebuild()) {
      if (s->exclusive || s->dbf.lock(kKeysLockOffset, RawFile::LockKind::Exclusive, false)) {
        // The writers whose records waited for their keys are gone: add
        // what they left out and clear the mark.
        QString keysError;
        int added = 0;
        if (s->dbf.writable() && !s->cdx->readOnly() && s->completeKeys(&keysError, &added) && s->writeMark(0, 0)) {
          journalCompletedKeys(path, added);
          s->syncIndexTime();
        }
        if (!s->exclusive) s->dbf.unlock(kKeysLockOffset);
      } else {
        writerAlive = true;  // its records get their keys with its commits
      }
    }
    const bool marked = s->mark != 0 && !writerAlive;
    const bool lags = tagsOk && !marked && !writerAlive && !s->cdx->needsRebuild() && s->indexLags();
    if (marked || s->cdx->needsRebuild() || !tagsOk || lags) {
      s->needsReindex = true;
      s->indexProblem = !tagsOk ? tagError
                        : s->cdx->needsRebuild() && !s->cdx->errorString().isEmpty()
                            ? s->cdx->errorString()
                            : QStringLiteral("Der Index der Tabelle %1 ist nicht auf dem neuesten Stand.").arg(path);
      // Rebuilt from its own tag definitions when nobody else has the table
      // open; otherwise the table stays without orders and writes, and the
      // repair is tried again at the next open and write.
      if (tagsOk) {
        s->deadMark = marked;
        s->tryRepair(marked ? QStringLiteral("nach einem abgebrochenen Schreibvorgang")
                     : lags  ? QStringLiteral("wegen Sätzen ohne Indexschlüssel")
                             : QStringLiteral("wegen einer unterbrochenen Indexänderung"));
      }
    }
  }
  s->holdIndexWrites();
  return s;
}

namespace {

// The plan of a key, when it gives the key's type.
KeyPlan planFor(const QString& expression, char type, const DbfHeader& header) {
  KeyPlan plan = findKeyPlan(expression, header);
  const char planType = plan.kind == KeyPlan::Kind::Text     ? 'C'
                        : plan.kind == KeyPlan::Kind::Number ? 'N'
                        : plan.kind == KeyPlan::Kind::Date   ? 'D'
                                                             : '\0';
  return planType == type ? plan : KeyPlan{};
}

}  // namespace

namespace {

QByteArray fieldsSignature(const DbfHeader& header) {
  QByteArray s;
  for (const DbfField& f : header.fields) {
    s += f.name.toLatin1();
    s += char(f.type);
    s += char(f.length & 0xFF);
    s += char(f.length >> 8);
    s += char(f.decimals);
    s += char(f.binaryMemo ? 1 : 0);
    s += '\0';
  }
  return s;
}

// By the fields' signature, then by the definition.
using CompiledTags = std::unordered_map<QByteArray, CompiledTag>;
std::unordered_map<QByteArray, CompiledTags>& compiledTags() {
  static std::unordered_map<QByteArray, CompiledTags> cache;
  return cache;
}

}  // namespace

const CompiledTag& TableState::compiledTag(const CdxTagDef& def, CompiledTags* forFields) {
  if (!forFields) {
    if (fieldsKey.isEmpty()) fieldsKey = fieldsSignature(header) + '\x02';
    auto& all = compiledTags();
    if (all.size() > 64 && !all.count(fieldsKey)) all.clear();
    forFields = &all[fieldsKey];
  }
  CompiledTags& cache = *forFields;
  // The key, in a buffer kept for the process: a lookup that finds the tag
  // allocates nothing.
  static std::vector<char> scratch;
  const auto keyLen = std::size_t(def.keyExpression.size()), forLen = std::size_t(def.forExpression.size());
  scratch.resize(keyLen + forLen + 4);
  std::memcpy(scratch.data(), def.keyExpression.constData(), keyLen);
  scratch[keyLen] = '\0';
  std::memcpy(scratch.data() + keyLen + 1, def.forExpression.constData(), forLen);
  scratch[keyLen + 1 + forLen] = '\0';
  scratch[keyLen + 2 + forLen] = char(def.keyLength & 0xFF);
  scratch[keyLen + 3 + forLen] = char(def.keyLength >> 8);
  if (auto it = cache.find(QByteArray::fromRawData(scratch.data(), qsizetype(scratch.size()))); it != cache.end())
    return it->second;
  if (cache.size() > 64) cache.clear();
  QByteArray key(scratch.data(), qsizetype(scratch.size()));
  CompiledTag t;
  QString e;
  std::shared_ptr<Expr> compiled = Expr::compile(fromAnsi(def.keyExpression).trimmed(), *this, &e);
  if (compiled && !def.forExpression.trimmed().isEmpty()) {
    t.condition = Expr::compile(fromAnsi(def.forExpression).trimmed(), *this, &e);
    if (!t.condition) compiled.reset();
  }
  t.key = compiled;
  if (t.key) {
    const QByteArray blank = blankRecord(header);
    RecordContext ctx(*this, blank, 1);
    auto v = t.key->evaluate(ctx, &e);
    if (v) {
      switch (v->kind) {
        case ExprValue::Kind::String: t.type = 'C'; break;
        case ExprValue::Kind::Number: t.type = 'N'; break;
        case ExprValue::Kind::Date: t.type = 'D'; break;
        case ExprValue::Kind::Logic: t.type = 'L'; break;
        default: e = QStringLiteral("Der Schlüssel %1 hat keinen Wert.").arg(t.key->text());
      }
      if (t.condition) {
        auto c = t.condition->evaluate(ctx, &e);
        if (c && c->kind != ExprValue::Kind::Logic) e = QStringLiteral("Die Bedingung %1 ist nicht logisch.").arg(t.condition->text());
        if (!c && e.isEmpty()) e = QStringLiteral("Fehler in der Bedingung.");
      }
    }
    if (!v && e.isEmpty()) e = QStringLiteral("Fehler im Schlüssel.");
    if ((t.type == 'N' || t.type == 'D') && def.keyLength != 8)
      e = QStringLiteral("Die Schlüssellänge des Index %1 passt nicht zum Schlüssel.").arg(def.name);
    if (t.type == 'C' && v && toAnsi(v->s).size() > kCdxMaxKeyLength)
      e = QStringLiteral("Der Schlüssel %1 ist länger als ein Index erlaubt (%2 Zeichen).")
              .arg(t.key->text())
              .arg(kCdxMaxKeyLength);
    if (e.isEmpty()) {
      t.valueWidth = def.keyLength;
      const auto& used = t.key->fieldsUsed();
      if ((t.type == 'N' || t.type == 'D') && used.size() == 1 &&
          t.key->text().compare(header.fields[size_t(used[0])].name, Qt::CaseInsensitive) == 0)
        t.valueWidth = header.fields[size_t(used[0])].length;
      if (KeyPlan plan = planFor(t.key->text(), t.type, header); plan.kind != KeyPlan::Kind::None)
        t.plan = std::make_shared<const KeyPlan>(std::move(plan));
    }
  }
  if (!t.key && e.isEmpty()) e = QStringLiteral("Fehler im Schlüssel.");
  t.error = e;
  return cache.emplace(std::move(key), std::move(t)).first->second;
}

bool TableState::loadTags(QString* error) {
  tags.clear();
  if (!cdx) return true;
  bool allOk = true;
  tags.reserve(size_t(cdx->tagCount()));
  if (fieldsKey.isEmpty()) fieldsKey = fieldsSignature(header) + '\x02';
  auto& all = compiledTags();
  if (all.size() > 64 && !all.count(fieldsKey)) all.clear();
  CompiledTags* forFields = &all[fieldsKey];
  for (int i = 0; i < cdx->tagCount(); ++i) {
    TagRuntime t;
    t.tag = cdx->tag(i);
    if (!t.tag) continue;
    t.def = t.tag->definition();
    const CompiledTag& c = compiledTag(t.def, forFields);
    t.key = c.key;
    t.condition = c.condition;
    t.type = c.type;
    if (c.error.isEmpty()) {
      t.valueWidth = c.valueWidth;
      t.plan = c.plan;
      t.tag->setKeyType(t.type == 'L' ? 'C' : t.type);
    } else {
      t.error = QStringLiteral("Der Index %1 kann nicht benutzt werden: %2").arg(t.def.name, c.error);
      if (allOk && error) *error = t.error;
      allOk = false;
    }
    // Order n is the n-th tag created, not the n-th in the name directory.
    const auto at = std::upper_bound(tags.begin(), tags.end(), t.tag->headerOffset(),
                                     [](std::uint32_t offset, const TagRuntime& b) { return offset < b.tag->headerOffset(); });
    tags.insert(at, std::move(t));
  }
  return allOk;
}

std::vector<CdxTagDef> TableState::tagDefinitions() const {
  std::vector<CdxTagDef> defs;
  if (!cdx) return defs;
  defs = cdx->tagDefinitions();
  std::vector<std::pair<std::uint32_t, size_t>> order;
  for (int i = 0; i < cdx->tagCount(); ++i) order.emplace_back(cdx->tag(i)->headerOffset(), size_t(i));
  std::stable_sort(order.begin(), order.end());
  std::vector<CdxTagDef> sorted;
  for (const auto& [offset, i] : order)
    if (i < defs.size()) sorted.push_back(defs[i]);
  return sorted;
}

bool TableState::indexLags() {
  if (header.recordCount == 0) return false;
  // A verdict "in step" holds while the table's count and size and the
  // index's counter and size stay as they were at that check: records
  // another program appends change the count.
  struct Checked {
    quint32 records;
    std::int64_t dbfSize, cdxSize;
    std::uint32_t counter;
    bool operator==(const Checked&) const = default;
  };
  static std::map<FileId, Checked> inStep;
  const Checked now{header.recordCount, dbfSize, cdx->fileSize(), cdx->changeCounter()};
  if (auto it = inStep.find(canonical); it != inStep.end() && it->second == now) return false;
  if (inStep.size() > 256) inStep.clear();
  const bool lags = indexLagsNow();
  if (!lags) inStep[canonical] = now;
  return lags;
}

bool TableState::indexLagsNow() {
  for (const auto& t : tags) {
    if (t.condition || t.def.unique || !t.error.isEmpty()) continue;
    QByteArray rec, key;
    bool included = false;
    if (!readRecord(header.recordCount, rec, nullptr) ||
        !keyFor(t, rec, header.recordCount, &key, &included, nullptr))
      return false;
    if (t.tag->contains(key, header.recordCount)) return false;
    // Another writer may build keys its own way (its UPPER keeping the
    // umlauts): then any entry of the record will do.
    for (const auto& e : t.tag->entries())
      if (e.recno == header.recordCount) return false;
    return true;
  }
  return false;
}

const std::vector<quint32>& TableState::deletedRecords() {
  const std::int64_t stamp = dbf.changeStamp();
  if (deletedStamp == stamp && deletedChanges == changes) return deletedList;
  deletedList.clear();
  const int length = std::max<int>(1, header.recordLength);
  // The held appended record of an exclusive table is not on disk yet.
  const quint32 onDisk = unwrittenRecno != 0 ? std::min(header.recordCount, unwrittenRecno - 1) : header.recordCount;
  const quint32 perRead = std::max(1, (1 << 20) / length);
  for (quint32 r = 1; r <= onDisk;) {
    const quint32 n = std::min(perRead, onDisk - r + 1);
    bool okRead = false;
    const QByteArray chunk = dbf.readAt(recordOffset(r), std::int64_t(n) * length, &okRead);
    if (!okRead) break;
    for (quint32 i = 0; i < n; ++i)
      if (chunk.at(qsizetype(i) * length) == '*') deletedList.push_back(r + i);
    r += n;
  }
  if (unwrittenRecno != 0 && unwritten.startsWith('*')) deletedList.push_back(unwrittenRecno);
  deletedStamp = stamp;
  deletedChanges = changes;
  ++deletedGeneration;
  return deletedList;
}

const std::vector<CdxEntry>& TableState::deletedEntries(TagRuntime& t) {
  const std::vector<quint32>& deleted = deletedRecords();
  if (t.deletedGeneration == deletedGeneration) return t.deletedEntries;
  t.deletedEntries.clear();
  QByteArray rec, key;
  for (const quint32 r : deleted) {
    bool included = false;
    if (!readRecord(r, rec, nullptr) || !keyFor(t, rec, r, &key, &included, nullptr) || !included) continue;
    if (t.tag->contains(key, r)) t.deletedEntries.push_back({key, r});
  }
  std::sort(t.deletedEntries.begin(), t.deletedEntries.end(), [](const CdxEntry& a, const CdxEntry& b) {
    const int c = std::memcmp(a.key.constData(), b.key.constData(), size_t(std::min(a.key.size(), b.key.size())));
    return c < 0 || (c == 0 && a.recno < b.recno);
  });
  t.deletedGeneration = deletedGeneration;
  return t.deletedEntries;
}

bool TableState::indexUsable(QString* error) const {
  for (const auto& t : tags) {
    if (!t.error.isEmpty()) {
      *error = t.error;
      return false;
    }
  }
  if (needsReindex && cdx) {
    *error = QStringLiteral("Der Index der Tabelle muss neu aufgebaut werden.");
    return false;
  }
  return true;
}

ExprValue TableState::fieldValue(const QByteArray& record, int index) const {
  if (index < 0 || index >= int(header.fields.size())) return ExprValue{};
  const DbfField& f = header.fields[size_t(index)];
  switch (f.type) {
    case 'N': case 'F': case 'I': return ExprValue::num(readNumberField(record, f), f.decimals);
    case 'D': return ExprValue::date(rt::Date::fromQDate(readDateField(record, f)));
    case 'L': return ExprValue::logic(readLogicalField(record, f));
    case 'M': {
      const quint32 block = readMemoBlock(record, f);
      if (block == 0 || !memo) return ExprValue::str(QString());
      auto m = memo->read(block, nullptr);
      return ExprValue::str(m ? fromAnsi(m->data) : QString());
    }
    default: return ExprValue::str(readCharField(record, f));
  }
}

bool TableState::keyFor(const TagRuntime& t, const QByteArray& record, quint32 recno, QByteArray* key, bool* included,
                        QString* error) const {
  if (!t.condition && t.plan) {
    char bytes[kKeyPlanMaxLength];
    const int n = planKey(*t.plan, header, record.constData(), int(record.size()), bytes);
    if (n >= 0) {
      *included = true;
      // Padded (or cut) to the key length in place: no allocation when the
      // caller's key already has its size.
      const int kl = t.def.keyLength;
      key->resize(kl);
      std::memcpy(key->data(), bytes, size_t(std::min(n, kl)));
      if (n < kl) std::memset(key->data() + n, t.tag->padByte(), size_t(kl - n));
      return true;
    }
  }
  RecordContext ctx(*this, record, recno);
  *included = true;
  if (t.condition) {
    auto c = t.condition->evaluate(ctx, error);
    if (!c) return false;
    *included = c->kind == ExprValue::Kind::Logic && c->b;
  }
  auto v = t.key->evaluate(ctx, error);
  if (!v) return false;
  switch (t.type) {
    case 'C':
      if (v->kind != ExprValue::Kind::String) break;
      *key = t.tag->normalizeKey(toAnsi(v->s));
      return true;
    case 'N':
      if (v->kind != ExprValue::Kind::Number) break;
      *key = encodeNumericKey(v->n);
      return true;
    case 'D':
      if (v->kind != ExprValue::Kind::Date) break;
      *key = encodeDateKey(v->d.julian());
      return true;
    case 'L':
      if (v->kind != ExprValue::Kind::Logic) break;
      *key = t.tag->normalizeKey(v->b ? "T" : "F");
      return true;
  }
  if (error) *error = QStringLiteral("Der Schlüssel %1 liefert einen anderen Typ.").arg(t.key->text());
  return false;
}

bool TableState::readRecord(quint32 recno, QByteArray& out, QString* error, bool cached) {
  if (recno == 0 || recno > header.recordCount) {
    if (error) *error = QStringLiteral("Der Satz %1 existiert nicht.").arg(recno);
    return false;
  }
  if (recno == unwrittenRecno) {
    out = unwritten;
    return true;
  }
  out.resize(header.recordLength);
  if (cached) {
    if (const char* bytes = cachedRecord(recno)) {
      std::memcpy(out.data(), bytes, size_t(header.recordLength));
      return true;
    }
  }
  const std::int64_t offset = recordOffset(recno);
  if (!dbf.readAt(offset, out.data(), header.recordLength)) {
    if (error) *error = QStringLiteral("Der Satz %1 kann nicht gelesen werden (%2).").arg(recno).arg(dbf.lastError());
    return false;
  }
  return true;
}

const char* TableState::cachedRecord(quint32 recno) {
  if (recno == 0 || recno > header.recordCount || recno == unwrittenRecno || writeDepth > 0) return nullptr;
  if (!exclusive && !sharedCacheValid()) return nullptr;
  if (const char* bytes = cache.find(dbf, header.headerLength, header.recordLength, recno)) return bytes;
  // (The held appended record of an exclusive table is the last one, and
  // not on disk yet.)
  const quint32 onDisk = unwrittenRecno != 0 ? std::min(header.recordCount, unwrittenRecno - 1) : header.recordCount;
  const quint32 counterBefore = cacheCounter;
  const char* bytes = cache.fill(dbf, header.headerLength, header.recordLength, recno, onDisk);
  // Another process's commit during the fill (the mark set), or since the
  // buffer was last confirmed (the counter moved: the confirmation has
  // dropped the block `bytes` points into), may be in the block: the
  // record is read from the file instead.
  if (bytes && !exclusive && (!sharedCacheConfirmed() || cacheCounter != counterBefore)) {
    cache.clear();
    return nullptr;
  }
  return bytes;
}

bool TableState::sharedCacheValid() {
  if (checkedEpoch == readEpoch) return sharedReadsOk;
  checkedEpoch = readEpoch;
  sharedReadsOk = sharedCacheConfirmed();
  return sharedReadsOk;
}

bool TableState::sharedCacheConfirmed() {
  // A commit raises the counter before its first record byte and keeps the
  // mark set until its last: the mark clear and the counter unchanged (read
  // after the block) mean that no commit wrote while the block was read.
  char bytes[kCommitCounterOffset + 4 - kTransactionByte];
  if (!dbf.readAt(kTransactionByte, bytes, sizeof bytes)) {
    cache.clear();
    return false;
  }
  return confirmCache(bytes);
}

bool TableState::confirmCache(const char* bytes) {
  const auto* c = reinterpret_cast<const quint8*>(bytes + (kCommitCounterOffset - kTransactionByte));
  const quint32 counter = quint32(c[0]) | (quint32(c[1]) << 8) | (quint32(c[2]) << 16) | (quint32(c[3]) << 24);
  if (counter != cacheCounter) {
    cache.clear();
    cacheCounter = counter;
  }
  return bytes[0] != kMarkCommit;
}

std::optional<Memo> TableState::readMemo(quint32 block, QString* error) const {
  if (block == 0) return Memo{};
  if (!memo) {
    if (error) *error = QStringLiteral("Die Tabelle hat keine Memodatei.");
    return std::nullopt;
  }
  return memo->read(block, error);
}

void TableState::resync(bool forWrite) {
  // Another process may have appended records or changed the index.
  // Nobody else appends to an exclusive table, and its count on disk may lag.
  char head[kCommitCounterOffset + 4];
  if (exclusive || !dbf.readAt(0, head, sizeof head)) {
    dbfSize = dbf.size();
    return resyncIndex(forWrite);
  }
  quint32 count = quint32(quint8(head[4])) | (quint32(quint8(head[5])) << 8) | (quint32(quint8(head[6])) << 16) |
                  (quint32(quint8(head[7])) << 24);
  // A count as we know it needs no new look at the size (the file only
  // grows with a raised count); a write looks anyway, for its tail.
  if (forWrite || count != header.recordCount) {
    dbfSize = dbf.size();
    const std::int64_t fits = (dbfSize - header.headerLength) / std::max<int>(1, header.recordLength);
    if (std::int64_t(count) > fits) count = quint32(std::max<std::int64_t>(0, fits));
    if (count != header.recordCount) {
      header.recordCount = count;
      ++changes;
    }
  }
  // A move's read lock (see ReadScope): the same read of the header
  // confirms the read-ahead buffer for this move, as its first cached read
  // would (no commit can come in while the lock is held).
  if (!forWrite && writeDepth == 0) {
    checkedEpoch = readEpoch;
    sharedReadsOk = confirmCache(head + kTransactionByte);
  }
  resyncIndex(forWrite);
}

void TableState::resyncIndex(bool forWrite) {
  if (memo && forWrite) memo->refresh(nullptr);
  if (cdx && !cdx->inUpdate() && cdx->refreshIfChanged()) {
    ++changes;
    QString e;
    loadTags(&e);
  }
}

bool TableState::beginWrite(QString* error) {
  if (writeDepth++ > 0) return true;
  committedInWrite = false;
  if (!exclusive) {
    if (!dbf.lock(kWriteLockOffset, RawFile::LockKind::Exclusive, true)) {
      --writeDepth;
      if (error) *error = QStringLiteral("Die Tabelle kann nicht gesperrt werden (%1).").arg(dbf.lastError());
      return false;
    }
    resync();
    // (The mark and the commit counter of every shared table, with or
    // without index: its commits raise the counter.)
    if (dbf.writable()) readMark();
    if (dbf.writable() && cdx) {
      // Holding the write lock, a commit mark is a dead writer's.
      if (mark == kMarkCommit || mark == kMarkExclusive) deadMark = true;
      if (deadMark) {
        if (mark == 0 && tags.size() == cdx->tagDefinitions().size()) {
          deadMark = false;  // another process has repaired it
          needsReindex = false;
          indexProblem.clear();
        } else if (tryRepair()) {
          deadMark = false;
        } else {
          needsReindex = true;
          indexProblem = QStringLiteral("Der Index der Tabelle muss neu aufgebaut werden.");
        }
      }
    }
  }
  return true;
}

void TableState::endWrite() {
  if (--writeDepth > 0) return;
  if (!exclusive) {
    // (A dead writer's mark stays until the index is rebuilt.)
    if (mark != 0 && !deadMark && dbf.writable()) settleMark();
    if (wroteDbf && dbf.writable()) syncIndexTime();
    dbf.unlock(kWriteLockOffset);
  }
}

bool TableState::readMark() {
  char bytes[kCommitCounterOffset + 4 - kTransactionByte] = {};
  if (!dbf.readAt(kTransactionByte, bytes, sizeof bytes)) return false;
  return parseMark(bytes, int(sizeof bytes));
}

bool TableState::parseMark(const char* bytes, int length) {
  if (length < kCommitCounterOffset + 4 - kTransactionByte) return readMark();
  const auto* b = reinterpret_cast<const quint8*>(bytes);
  mark = bytes[0];
  encryptionByte = bytes[1];
  markBase = quint32(b[2]) | (quint32(b[3]) << 8) | (quint32(b[4]) << 16) | (quint32(b[5]) << 24);
  commitCounter = quint32(b[6]) | (quint32(b[7]) << 8) | (quint32(b[8]) << 16) | (quint32(b[9]) << 24);
  counterAtBegin = commitCounter;
  return true;
}

bool TableState::writeMark(char value, quint32 base) {
  if (value == 0) base = 0;
  // The mark and its record number in one write (byte 15 kept as it is),
  // with the raised commit counter when a commit begins.
  const quint32 counter = value == kMarkCommit ? commitCounter + 1 : committedInWrite ? commitCounter : counterAtBegin;
  const char bytes[kCommitCounterOffset + 4 - kTransactionByte] = {
      value,         encryptionByte,        char(base & 0xFF),        char((base >> 8) & 0xFF),
      char((base >> 16) & 0xFF), char(base >> 24), char(counter & 0xFF), char((counter >> 8) & 0xFF),
      char((counter >> 16) & 0xFF), char(counter >> 24)};
  if (!dbf.writeAt(kTransactionByte, bytes, counter != commitCounter || value == kMarkCommit ? sizeof bytes : 6))
    return false;
  mark = value;
  markBase = base;
  commitCounter = counter;
  wroteDbf = true;
  return true;
}

void TableState::settleMark() {
  if (!keysPending.empty()) {
    // Our appended records wait for their keys: the mark says so, and our
    // shared hold on the keys lock says that we are alive.
    if (!keysLockHeld) keysLockHeld = dbf.lock(kKeysLockOffset, RawFile::LockKind::Shared, false);
    if (mark != kMarkKeysWait) writeMark(kMarkKeysWait, markBase);
    return;
  }
  if (!dbf.lock(kKeysLockOffset, RawFile::LockKind::Exclusive, false)) {
    // Another process's appended records wait: it will clear the mark.
    if (mark != kMarkKeysWait) writeMark(kMarkKeysWait, markBase);
  } else {
    // Nobody waits any more: every record appended under the mark must
    // have its keys before the mark goes.
    QString error;
    int added = 0;
    if (completeKeys(&error, &added) && writeMark(0, 0)) journalCompletedKeys(dbfPath, added);
  }
  dbf.unlock(kKeysLockOffset);
  keysLockHeld = false;
}

bool TableState::completeKeys(QString* error, int* added) {
  *added = 0;
  if (!cdx || tags.empty() || markBase == 0 || markBase > header.recordCount) return true;
  for (const auto& t : tags)
    if (!t.error.isEmpty()) return false;
  std::set<quint32> completed;
  QByteArray rec, key;
  cdx->beginUpdate();
  auto failed = [&] {
    cdx->rollback();
    refreshTags();
    return false;
  };
  for (quint32 r = markBase; r <= header.recordCount; ++r) {
    if (keysPending.count(r)) continue;
    if (!readRecord(r, rec, error)) return failed();
    for (const auto& t : tags) {
      bool included = false;
      if (!keyFor(t, rec, r, &key, &included, error)) return failed();
      if (!included || t.tag->contains(key, r)) continue;
      if (t.def.unique) {
        bool found = false;
        t.tag->seek(key, CdxSeek::Exact, false, &found);
        if (found) continue;
      }
      if (!t.tag->insert(key, r)) return failed();
      completed.insert(r);
    }
  }
  if (!cdx->commit()) return failed();
  *added = int(completed.size());
  if (*added > 0) ++changes;
  return true;
}

bool TableState::tryRepair(const QString& why) {
  if (!dbf.writable() || !cdx || cdx->readOnly()) return false;
  // Only with nobody else on the table: upgrade the open lock for a moment.
  if (!exclusive && !dbf.lock(kOpenLockOffset, RawFile::LockKind::Exclusive, false)) return false;
  QString error;
  bool good = rebuildIndex(tagDefinitions(), &error);
  if (good) {
    if (exclusive) {
      const char zero = 0;
      good = dbf.writeAt(kTransactionByte, &zero, 1);
      transactionMarked = false;
    } else {
      good = writeMark(0, 0);
    }
  }
  if (!exclusive) dbf.lock(kOpenLockOffset, RawFile::LockKind::Shared, false);
  if (!good) return false;
  deadMark = false;
  needsReindex = false;
  indexProblem.clear();
  syncIndexTime();
  journal(QStringLiteral("Tabelle %1: Index %2 neu aufgebaut.").arg(dbfPath, why));
  return true;
}

void TableState::syncIndexTime() {
  wroteDbf = false;
  if (!cdx || cdxPath.isEmpty()) return;
  struct stat st {};
  if (::fstat(dbf.fd(), &st) != 0) return;
  const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
  ::utimensat(AT_FDCWD, QFile::encodeName(cdxPath).constData(), times, 0);
}

bool TableState::writeHeaderCounts(QString* error) {
  header.lastUpdate = headerDate();
  const quint32 all = header.recordCount;
  if (unwrittenRecno != 0) --header.recordCount;
  const QByteArray counts = buildDbfCountBytes(header);
  header.recordCount = all;
  if (!dbf.writeAt(1, counts)) {
    if (error) *error = QStringLiteral("Der Tabellenkopf kann nicht geschrieben werden (%1).").arg(dbf.lastError());
    return false;
  }
  countsUnwritten = 0;
  return true;
}

QByteArray TableState::tailFrom(std::int64_t offset) const {
  if (dbfSize <= offset) return {};
  if (dbfSize == offset + 1) return QByteArray(1, char(0x1A));
  bool okTail = false;
  return dbf.readAt(offset, std::min<std::int64_t>(dbfSize - offset, 1 << 16), &okTail);
}

void TableState::restoreTail(std::int64_t offset, std::int64_t sizeBefore, const QByteArray& tail) {
  dbf.truncate(sizeBefore);
  if (!tail.isEmpty()) dbf.writeAt(offset, tail);
}

bool TableState::writeUnwritten(QString* error) {
  if (unwrittenRecno == 0) return true;
  const std::int64_t offset = recordOffset(unwrittenRecno);
  const QByteArray tail = tailFrom(offset);
  QByteArray bytes = unwritten;
  bytes.append(char(0x1A));
  if (!dbf.writeAt(offset, bytes)) {
    if (error) *error = QStringLiteral("Der Satz kann nicht geschrieben werden (%1).").arg(dbf.lastError());
    restoreTail(offset, dbfSize, tail);
    return false;
  }
  unwrittenStored(offset + bytes.size());
  return true;
}

void TableState::unwrittenStored(std::int64_t end) {
  dbfSize = std::max<std::int64_t>(dbfSize, end);
  unwrittenRecno = 0;
  unwritten.clear();
  ++countsUnwritten;
}

bool TableState::storeRecord(quint32& recno, QByteArray& record, const std::vector<std::pair<int, Memo>>& memos,
                             QString* error, bool deferKeys, const std::vector<bool>* changedFields,
                             bool flagChanged) {
  if (!dbf.writable()) {
    *error = QStringLiteral("Die Tabelle ist schreibgeschützt.");
    return false;
  }
  // Every file the write will change must take it: checked before anything
  // is written, so a refused append leaves no blank record behind.
  if (cdx && !tags.empty() && cdx->readOnly()) {
    *error = QStringLiteral("Die Indexdatei %1 ist schreibgeschützt; es wurde nichts gespeichert.").arg(cdxPath);
    return false;
  }
  if (memo && (recno == 0 || !memos.empty()) && !memo->file().writable()) {
    *error = QStringLiteral("Die Memodatei %1 ist schreibgeschützt; es wurde nichts gespeichert.").arg(fptPath);
    return false;
  }
  if (!beginWrite(error)) return false;
  struct Guard {
    TableState* s;
    ~Guard() { s->endWrite(); }
  } guard{this};
  if (!indexUsable(error)) return false;

  const bool isAppend = recno == 0;
  // A held record goes to disk before anything else is written.
  if (unwrittenRecno != 0 && recno != unwrittenRecno && !writeUnwritten(error)) return false;
  // On disk, storing the held record is its append.
  const bool toEnd = isAppend || recno == unwrittenRecno;
  QByteArray old;
  if (!isAppend) {
    // Nobody else writes an exclusive table: the bytes we stored last are
    // the record's bytes.
    if (exclusive && lastStoredRecno == recno && lastStored.size() == header.recordLength) old = lastStored;
    else if (!readRecord(recno, old, error)) return false;
  }
  lastStoredRecno = 0;
  const quint32 target = isAppend ? header.recordCount + 1 : recno;
  if (isAppend && header.recordCount == 0xFFFFFFFEu) {
    *error = QStringLiteral("Die Tabelle ist voll.");
    return false;
  }

  // Mark the table: from here until the index is written, table and index
  // may disagree (a crash leaves the mark, and the next open rebuilds).
  {
    bool marked = true;
    if (exclusive && !transactionMarked && !tags.empty()) {
      marked = dbf.writeAt(kTransactionByte, &kMarkExclusive, 1);
      transactionMarked = marked;
    } else if (!exclusive && mark != kMarkCommit) {
      marked = writeMark(kMarkCommit, mark == 0 ? header.recordCount + 1 : markBase);
    }
    if (!marked) {
      *error = QStringLiteral("Die Tabelle kann nicht geschrieben werden (%1).").arg(dbf.lastError());
      return false;
    }
  }
  // (Only under the exclusive session's mark: the count on disk may lag.)
  const bool holdBack = isAppend && deferKeys && exclusive && transactionMarked && memos.empty();

  // The record as stored: the caller's fields over the bytes on disk.
  QByteArray rec = record;
  if (!isAppend && changedFields && old.size() == header.recordLength) {
    rec = old;
    for (size_t i = 0; i < header.fields.size() && i < changedFields->size(); ++i) {
      if (!(*changedFields)[i]) continue;
      const DbfField& f = header.fields[i];
      if (f.offset + f.length <= record.size()) std::memcpy(rec.data() + f.offset, record.constData() + f.offset, size_t(f.length));
    }
    if (flagChanged && !record.isEmpty()) rec[0] = record.at(0);
  }
  // New memos go to the end of the memo file, never over the old blocks, so
  // that a failure later on can give the file back as it was.
  std::optional<MemoFile::Snapshot> memoBefore;
  for (const auto& [index, m] : memos) {
    const DbfField& f = header.fields[size_t(index)];
    if (!memo) {
      *error = QStringLiteral("Die Tabelle hat keine Memodatei.");
      return false;
    }
    if (!memoBefore) memoBefore = memo->snapshot();
    auto block = memo->write(0, m, error);
    if (!block) {
      memo->restore(*memoBefore);
      return false;
    }
    writeMemoBlock(rec, f, *block);
  }
  auto undoMemo = [&] {
    if (memoBefore) memo->restore(*memoBefore);
  };

  // Index changes, collected in memory until the CDX commit. A record whose
  // keys were deferred has none in the tags yet.
  const bool keysWerePending = !isAppend && keysPending.count(target) > 0;
  const bool skipKeys = isAppend && deferKeys;
  if (cdx && !tags.empty() && !skipKeys) {
    cdx->beginUpdate();
    // (The keys' storage goes from tag to tag: keyFor() builds a key in
    // place. A key is only looked at when its tag includes the record.)
    QByteArray newKey, oldKey;
    for (const auto& t : tags) {
      bool newIn = false, oldIn = false;
      if (!keyFor(t, rec, target, &newKey, &newIn, error) ||
          (!isAppend && !keysWerePending && !keyFor(t, old, target, &oldKey, &oldIn, error))) {
        cdx->rollback();
        refreshTags();
        undoMemo();
        return false;
      }
      if (!isAppend && !keysWerePending && oldIn == newIn && oldKey == newKey) continue;
      bool good = true;
      if (!isAppend && !keysWerePending && oldIn) {
        if (t.tag->contains(oldKey, target)) {
          good = t.tag->remove(oldKey, target);
        } else if (!t.def.unique) {
          // (In a unique tag a missing entry is normal: another record holds
          // the key.) Another writer built the key differently (its UPPER
          // kept the umlauts, say): drop whatever entry the record has.
          for (const auto& e : t.tag->entries())
            if (e.recno == target) good = good && t.tag->remove(e.key, target);
        }
      }
      if (good && newIn) good = t.tag->insert(newKey, target);
      if (!good) {
        *error = cdx->errorString().isEmpty() ? QStringLiteral("Der Index kann nicht geändert werden.") : cdx->errorString();
        cdx->rollback();
        refreshTags();
        undoMemo();
        return false;
      }
    }
  }

  const std::int64_t offset = recordOffset(target);
  const std::int64_t sizeBefore = dbfSize;
  const QByteArray tail = toEnd && !holdBack ? tailFrom(offset) : QByteArray();
  auto undoDbf = [&] {
    if (holdBack) {
      unwrittenRecno = 0;
      unwritten.clear();
    } else if (toEnd) {
      restoreTail(offset, sizeBefore, tail);
    } else {
      dbf.writeAt(offset, old);
    }
  };
  bool written = false;
  if (holdBack) {
    unwrittenRecno = target;
    unwritten = rec;
    written = true;
  } else if (toEnd) {
    // The record and the end mark in one write (from a buffer kept for
    // the next append).
    endBytes.resize(rec.size() + 1);
    std::memcpy(endBytes.data(), rec.constData(), size_t(rec.size()));
    endBytes[rec.size()] = char(0x1A);
    written = dbf.writeAt(offset, endBytes.data(), std::int64_t(endBytes.size()));
  } else {
    written = dbf.writeAt(offset, rec);
  }
  if (!written) {
    *error = QStringLiteral("Der Satz kann nicht geschrieben werden (%1).").arg(dbf.lastError());
    if (cdx && cdx->inUpdate()) cdx->rollback();
    refreshTags();
    undoDbf();
    undoMemo();
    return false;
  }
  if (cdx && cdx->inUpdate() && !cdx->commit()) {
    *error = QStringLiteral("Der Index kann nicht geschrieben werden (%1).").arg(cdx->errorString());
    refreshTags();
    undoDbf();
    undoMemo();
    return false;
  }
  if (toEnd && !isAppend) unwrittenStored(offset + rec.size() + 1);
  if (isAppend) {
    ++header.recordCount;
    // An exclusive session's mark is on the table (see kMarkExclusive): the
    // count on disk may wait, which saves a disk write per append.
    const bool countWaits = exclusive && transactionMarked && ++countsUnwritten < kCountsEvery;
    if (!countWaits && !writeHeaderCounts(error)) {
      --header.recordCount;
      undoDbf();
      undoMemo();
      // The index already holds the new keys (unless they wait for the
      // commit): it has to be rebuilt.
      needsReindex = !tags.empty() && !skipKeys;
      return false;
    }
  } else if (header.lastUpdate != headerDate()) {
    writeHeaderCounts(nullptr);
  }
  if (isAppend && !holdBack) dbfSize = std::max<std::int64_t>(dbfSize, offset + rec.size() + 1);
  if (skipKeys && !tags.empty()) keysPending.insert(target);
  if (keysWerePending) keysPending.erase(target);
  record = rec;
  recno = target;
  if (exclusive) {
    lastStoredRecno = target;
    lastStored = rec;
  }
  wroteDbf = true;
  committedInWrite = true;
  ++changes;
  return true;
}

bool TableState::rebuildIndex(const std::vector<CdxTagDef>& defs, QString* error) {
  if (!cdx) {
    *error = QStringLiteral("Die Tabelle hat keinen Index.");
    return false;
  }
  // What is held of the old index and of the records goes first, so that
  // the rebuild's buffers take its memory.
  cache.clear();
  cdx->dropCachedPages();
  // Compile the definitions against this table first.
  std::vector<TagRuntime> runtimes;
  std::vector<CdxTagDef> fixed = defs;
  const QByteArray blank = blankRecord(header);
  for (auto& d : fixed) {
    TagRuntime t;
    QString e;
    t.key = Expr::compile(fromAnsi(d.keyExpression).trimmed(), *this, &e);
    if (t.key && !d.forExpression.trimmed().isEmpty()) {
      t.condition = Expr::compile(fromAnsi(d.forExpression).trimmed(), *this, &e);
      if (!t.condition) t.key.reset();
    }
    if (!t.key) {
      *error = e;
      return false;
    }
    RecordContext ctx(*this, blank, 1);
    auto v = t.key->evaluate(ctx, &e);
    if (!v) {
      *error = e;
      return false;
    }
    switch (v->kind) {
      case ExprValue::Kind::String: {
        t.type = 'C';
        const int len = int(toAnsi(v->s).size());
        if (len < 1 || len > kCdxMaxKeyLength) {
          *error = QStringLiteral("Der Schlüssel %1 hat eine ungültige Länge.").arg(t.key->text());
          return false;
        }
        d.keyLength = len;
        d.keyType = 'C';
        break;
      }
      case ExprValue::Kind::Number: t.type = 'N'; d.keyLength = 8; d.keyType = 'N'; break;
      case ExprValue::Kind::Date: t.type = 'D'; d.keyLength = 8; d.keyType = 'D'; break;
      case ExprValue::Kind::Logic: t.type = 'L'; d.keyLength = 1; d.keyType = 'C'; break;
      default:
        *error = QStringLiteral("Der Schlüssel %1 hat keinen Wert.").arg(t.key->text());
        return false;
    }
    runtimes.push_back(std::move(t));
  }
  // The keys of every tag straight from the record bytes where the key's
  // shape allows (see keyplan.h), the rest through the evaluator; records
  // read many at a time; each tag's keys side by side in one buffer.
  std::vector<CdxKeys> keys;
  std::vector<KeyPlan> plans;
  for (size_t i = 0; i < runtimes.size(); ++i) {
    keys.emplace_back(fixed[i].keyLength, fixed[i].keyType == 'C' ? ' ' : '\0');
    keys.back().reserve(header.recordCount);
    plans.push_back(runtimes[i].condition ? KeyPlan{} : planFor(runtimes[i].key->text(), runtimes[i].type, header));
  }
  const int length = std::max<int>(1, header.recordLength);
  const quint32 onDisk = unwrittenRecno != 0 ? std::min(header.recordCount, unwrittenRecno - 1) : header.recordCount;
  const quint32 perRead = quint32(std::max(1, (1 << 20) / length));
  std::vector<char> block(size_t(std::min(perRead, std::max<quint32>(1, onDisk))) * size_t(length));
  char bytes[kKeyPlanMaxLength];
  auto addKeys = [&](const char* record, quint32 r) {
    QByteArray rec;  // for the evaluator only; shares the bytes
    for (size_t i = 0; i < runtimes.size(); ++i) {
      const TagRuntime& t = runtimes[i];
      const int n = planKey(plans[i], header, record, length, bytes);
      if (n >= 0) {
        keys[i].add(bytes, n, r);
        continue;
      }
      if (rec.isNull()) rec = QByteArray::fromRawData(record, length);
      RecordContext ctx(*this, rec, r);
      if (t.condition) {
        auto c = t.condition->evaluate(ctx, error);
        if (!c) return false;
        if (!(c->kind == ExprValue::Kind::Logic && c->b)) continue;
      }
      auto v = t.key->evaluate(ctx, error);
      if (!v) return false;
      QByteArray key;
      switch (t.type) {
        case 'C':
          if (v->kind == ExprValue::Kind::String) key = toAnsi(v->s);
          break;
        case 'N':
          if (v->kind == ExprValue::Kind::Number) key = encodeNumericKey(v->n);
          break;
        case 'D':
          if (v->kind == ExprValue::Kind::Date) key = encodeDateKey(v->d.julian());
          break;
        case 'L':
          if (v->kind == ExprValue::Kind::Logic) key = v->b ? "T" : "F";
          break;
      }
      if (key.isEmpty() && !(t.type == 'C' && v->kind == ExprValue::Kind::String)) {
        *error = QStringLiteral("Der Schlüssel %1 liefert einen anderen Typ.").arg(t.key->text());
        return false;
      }
      keys[i].add(key.constData(), int(key.size()), r);
    }
    return true;
  };
  for (quint32 r = 1; r <= onDisk;) {
    const quint32 n = std::min(perRead, onDisk - r + 1);
    if (!dbf.readAt(recordOffset(r), block.data(), std::int64_t(n) * length)) {
      *error = QStringLiteral("Der Satz %1 kann nicht gelesen werden (%2).").arg(r).arg(dbf.lastError());
      return false;
    }
    for (quint32 i = 0; i < n; ++i)
      if (!addKeys(block.data() + size_t(i) * size_t(length), r + i)) return false;
    r += n;
  }
  if (unwrittenRecno != 0 && unwrittenRecno <= header.recordCount && unwritten.size() == length &&
      !addKeys(unwritten.constData(), unwrittenRecno))
    return false;
  if (!cdx->rebuildAllFromKeys(fixed, std::move(keys))) {
    *error = QStringLiteral("Der Index kann nicht neu aufgebaut werden (%1).").arg(cdx->errorString());
    return false;
  }
  ++changes;
  keysPending.clear();
  needsReindex = false;
  indexProblem.clear();
  missingIndex = false;
  // An exclusive session's whole rebuild also settles a mark it found at
  // the open (a crash's, which the open could not repair): it goes at the
  // close, with the session's own.
  if (exclusive && mark != 0) {
    transactionMarked = true;
    mark = 0;
  }
  if (!header.tableFlags && dbf.writable()) {
    header.tableFlags |= kStructuralIndexFlag;
    const char flag = char(header.tableFlags);
    dbf.writeAt(28, &flag, 1);
  }
  return loadTags(error);
}

bool TableState::replaceDbf(const std::function<bool(RawFile&)>& fill, QString* error) {
  if (!writeUnwritten(error)) return false;
  // The new table is written beside the old one and renamed over it, so
  // the old file stays whole until the new one is complete.
  const QString temp = dbfPath + QStringLiteral(".neu~");
  QFile::remove(temp);
  RawFile out;
  if (!out.open(temp, true, true)) {
    *error = QStringLiteral("Die Tabelle kann nicht neu geschrieben werden (%1).").arg(out.lastError());
    return false;
  }
  if (!fill(out) || !out.sync()) {
    if (error->isEmpty()) *error = QStringLiteral("Die Tabelle kann nicht neu geschrieben werden (%1).").arg(out.lastError());
    out.close();
    QFile::remove(temp);
    return false;
  }
  out.close();
  if (::rename(temp.toLocal8Bit().constData(), dbfPath.toLocal8Bit().constData()) != 0) {
    *error = QStringLiteral("Die Tabelle kann nicht ersetzt werden.");
    QFile::remove(temp);
    return false;
  }
  // The old descriptor (and its locks) belong to the replaced file.
  dbf.close();
  if (!dbf.open(dbfPath, true)) {
    *error = QStringLiteral("Die Tabelle kann nicht wieder geöffnet werden (%1).").arg(dbf.lastError());
    return false;
  }
  dbf.lock(kOpenLockOffset, RawFile::LockKind::Exclusive, false);
  rekey();
  dbfSize = dbf.size();
  transactionMarked = false;
  countsUnwritten = 0;
  lastStoredRecno = 0;
  ++changes;
  return true;
}

bool TableState::packFiles(QString* error) {
  if (!writeUnwritten(error)) return false;
  const QString tempDbf = dbfPath + QStringLiteral(".neu~");
  const QString tempFpt = memo ? fptPath + QStringLiteral(".neu~") : QString();
  auto cleanup = [&] {
    QFile::remove(tempDbf);
    if (!tempFpt.isEmpty()) QFile::remove(tempFpt);
  };
  cleanup();
  auto failed = [&](const QString& message) {
    if (error->isEmpty()) *error = message;
    cleanup();
    return false;
  };
  const QString writeError = QStringLiteral("Die Tabelle kann nicht gepackt werden (%1).");

  // The memos of the kept records go to a new memo file, one after another.
  std::unique_ptr<MemoFile> packedMemo;
  if (memo) {
    QString e;
    packedMemo = std::make_unique<MemoFile>();
    if (!MemoFile::create(tempFpt, memo->blockSize(), &e) || !packedMemo->open(tempFpt, true, &e))
      return failed(writeError.arg(e));
    if (auto root = memo->root(&e); root && !root->data.isEmpty() && !packedMemo->setRoot(*root, &e))
      return failed(writeError.arg(e));
  }
  RawFile out;
  if (!out.open(tempDbf, true, true)) return failed(writeError.arg(out.lastError()));
  bool okRead = false;
  QByteArray head = dbf.readAt(0, header.headerLength, &okRead);
  if (!okRead) return failed(writeError.arg(dbf.lastError()));
  // The index is rebuilt after the swap; until then the new table carries
  // the session's mark, so a crash in between is found at the next open.
  head[kTransactionByte] = cdx && !tags.empty() ? kMarkExclusive : char(0);
  head.replace(kMarkBaseOffset, 4, QByteArray(4, '\0'));
  if (!out.writeAt(0, head)) return failed(writeError.arg(out.lastError()));
  quint32 kept = 0;
  std::int64_t offset = header.headerLength;
  QByteArray rec, chunk;
  for (quint32 r = 1; r <= header.recordCount; ++r) {
    if (!readRecord(r, rec, error)) return failed(QString());
    if (rec.at(0) == '*') continue;
    if (packedMemo) {
      for (const DbfField& f : header.fields) {
        if (f.type != 'M') continue;
        const quint32 block = readMemoBlock(rec, f);
        if (block == 0) continue;
        QString e;
        const std::optional<Memo> m = memo->read(block, &e);
        if (!m)
          return failed(QStringLiteral("Die Tabelle kann nicht gepackt werden: das Memo %1 im Satz %2 ist nicht lesbar (%3).")
                            .arg(f.name)
                            .arg(r)
                            .arg(e));
        const std::optional<quint32> moved = packedMemo->write(0, *m, &e);
        if (!moved) return failed(writeError.arg(e));
        writeMemoBlock(rec, f, *moved);
      }
    }
    chunk += rec;
    ++kept;
    if (chunk.size() >= 1 << 20) {
      if (!out.writeAt(offset, chunk)) return failed(writeError.arg(out.lastError()));
      offset += chunk.size();
      chunk.clear();
    }
  }
  chunk.append(char(0x1A));
  DbfHeader counted = header;
  counted.recordCount = kept;
  counted.lastUpdate = headerDate();
  if (!out.writeAt(offset, chunk) || !out.writeAt(1, buildDbfCountBytes(counted)) || !out.sync())
    return failed(writeError.arg(out.lastError()));
  out.close();
  if (packedMemo && !packedMemo->file().sync()) return failed(writeError.arg(packedMemo->file().lastError()));
  packedMemo.reset();

  // The swap: marker, two renames, marker gone.
  const QString marker = swapMarkerPath(dbfPath);
  RawFile m;
  QFile::remove(marker);
  QByteArray pairs = QFile::encodeName(QFileInfo(tempDbf).fileName()) + '\t' +
                     QFile::encodeName(QFileInfo(dbfPath).fileName()) + '\n';
  if (!tempFpt.isEmpty())
    pairs += QFile::encodeName(QFileInfo(tempFpt).fileName()) + '\t' + QFile::encodeName(QFileInfo(fptPath).fileName()) + '\n';
  if (!m.open(marker, true, true) || !m.lock(0, RawFile::LockKind::Exclusive, false) || !m.writeAt(0, pairs) ||
      !m.sync()) {
    const QString e = m.lastError();
    m.close();
    QFile::remove(marker);
    return failed(writeError.arg(e));
  }
  syncDirectory(dbfPath);
  // (A crash from here on is completed at the next open.)
  for (const auto& [from, to] : {std::pair{tempDbf, dbfPath}, std::pair{tempFpt, fptPath}}) {
    if (from.isEmpty()) continue;
    if (faults::failWrite() || !renameFile(from, to)) {
      *error = QStringLiteral("Die Tabelle %1 kann nicht fertig gepackt werden; das geschieht beim nächsten Öffnen.")
                   .arg(dbfPath);
      return false;
    }
  }
  syncDirectory(dbfPath);
  QFile::remove(marker);
  m.close();
  syncDirectory(dbfPath);

  // The old descriptors (and their locks) belong to the replaced files.
  dbf.close();
  if (!dbf.open(dbfPath, true)) {
    *error = QStringLiteral("Die Tabelle kann nicht wieder geöffnet werden (%1).").arg(dbf.lastError());
    return false;
  }
  dbf.lock(kOpenLockOffset, RawFile::LockKind::Exclusive, false);
  rekey();
  if (memo) {
    QString e;
    memo->close();
    if (!memo->open(fptPath, true, &e)) {
      *error = e;
      return false;
    }
  }
  header.recordCount = kept;
  header.lastUpdate = counted.lastUpdate;
  dbfSize = dbf.size();
  transactionMarked = cdx && !tags.empty();
  if (transactionMarked) {
    // The index still names the old record numbers: until it is rebuilt
    // the table's mark stays (also at the close), so the next open repairs it.
    needsReindex = true;
    indexProblem = QStringLiteral("Der Index der Tabelle %1 ist nicht auf dem neuesten Stand.").arg(dbfPath);
  }
  countsUnwritten = 0;
  lastStoredRecno = 0;
  wroteDbf = true;
  ++changes;
  return true;
}

// ---------------------------------------------------------------------------
// The table object

struct Table::Cursor {
  CdxCursor at;
  quint64 changes = 0;
};

Table::Table() : cursor_(std::make_unique<Cursor>()) {}

Table::~Table() { close(); }

bool Table::fail(const QString& message) const {
  status_ = message;
  return false;
}

bool Table::ok() const {
  status_.clear();
  return true;
}

bool Table::open(const QString& name, bool shared, bool readOnly) {
  close();
  QString error;
  auto s = TableState::acquire(name, shared, &error);
  if (!s) return fail(error);
  state_ = std::move(s);
  shared_ = shared;
  readOnly_ = readOnly || !state_->dbf.writable();
  if (state_->missingIndex && !readOnly_) {
    // Told once per table and run (a check that only reads does not count).
    static std::set<FileId> told;
    if (told.insert(state_->canonical).second)
      journal(QStringLiteral("Tabelle %1: %2").arg(state_->dbfPath, state_->indexProblem));
  }
  order_ = -1;
  scopeTop_.reset();
  scopeBottom_.reset();
  if (!goTop()) return false;
  return ok();
}

bool Table::isOpen() const { return state_ != nullptr; }

QString Table::path() const { return state_ ? state_->dbfPath : QString(); }

bool Table::close() {
  if (!state_) return true;
  bool good = flushPending();
  // The last object on the file writes what the index holds back.
  if (state_.use_count() == 1 && state_->cdx && !state_->cdx->flush()) {
    good = false;
    status_ = QStringLiteral("Der Index kann nicht geschrieben werden (%1).").arg(state_->cdx->errorString());
  }
  if (good) TableState::release(std::move(state_));
  state_.reset();
  record_.clear();
  pendingMemos_.clear();
  dirty_ = false;
  recno_ = 1;
  eof_ = bof_ = true;
  return good;
}

bool Table::inUse(const QString& name) {
  const QString path = resolveTablePath(name);
  const FileId identity = regularFileIdentity(path);
  if (identity == FileId{}) return false;
  // Checked first: the probe's close below would drop this process's own
  // locks on the file.
  if (TableState::isOpenAnywhere(identity)) return true;
  RawFile probe;
  return probe.open(path, true) && !probe.lock(kOpenLockOffset, RawFile::LockKind::Exclusive, false);
}

void releaseIdleTables() { parkedStates().clear(); }

bool Table::create(const QString& name, const std::vector<DbfField>& fields, const std::vector<TagSpec>& tags,
                   QString* error) {
  QString dummy;
  QString& err = error ? *error : dummy;
  const QString path = resolveTablePath(name);
  if (path.isEmpty()) {
    err = QStringLiteral("Kein Tabellenname angegeben.");
    return false;
  }
  if (const FileId identity = regularFileIdentity(path); identity != FileId{} && TableState::isOpenAnywhere(identity)) {
    err = QStringLiteral("Die Tabelle %1 ist geöffnet und kann nicht neu angelegt werden.").arg(path);
    return false;
  }
  if (QFileInfo::exists(path)) {
    // Another program may hold the old table open: leave it alone then.
    RawFile old;
    if (old.open(path, true) && !old.lock(kOpenLockOffset, RawFile::LockKind::Exclusive, false)) {
      err = QStringLiteral("Die Tabelle %1 ist von einem anderen Programm geöffnet und kann nicht neu angelegt werden.").arg(path);
      return false;
    }
  }
  auto header = makeDbfHeader(fields, !tags.empty(), &err);
  if (!header) return false;
  // Write every file under a temporary name first, then rename: a failure
  // leaves any old table as it was.
  const QString fpt = companionPath(path, QStringLiteral(".FPT"));
  const QString cdxPath = companionPath(path, QStringLiteral(".CDX"));
  const QString tmpDbf = path + QStringLiteral(".neu~");
  const QString tmpFpt = fpt + QStringLiteral(".neu~");
  const QString tmpCdx = cdxPath + QStringLiteral(".neu~");
  for (const QString& t : {tmpDbf, tmpFpt, tmpCdx}) QFile::remove(t);
  auto cleanup = [&] {
    for (const QString& t : {tmpDbf, tmpFpt, tmpCdx}) QFile::remove(t);
  };
  {
    RawFile f;
    QByteArray bytes = buildDbfHeader(*header);
    bytes.append(char(0x1A));
    if (!f.open(tmpDbf, true, true) || !f.writeAt(0, bytes)) {
      err = QStringLiteral("Die Tabelle %1 kann nicht angelegt werden (%2).").arg(path, f.lastError());
      cleanup();
      return false;
    }
  }
  if (header->hasMemoFields() && !MemoFile::create(tmpFpt, MemoFile::kDefaultBlockSize, &err)) {
    cleanup();
    return false;
  }
  if (!tags.empty()) {
    CdxFile cdx;
    if (!cdx.create(tmpCdx)) {
      err = QStringLiteral("Der Index %1 kann nicht angelegt werden (%2).").arg(cdxPath, cdx.errorString());
      cleanup();
      return false;
    }
    cdx.close();
  }
  auto move = [&](const QString& from, const QString& to) {
    return ::rename(from.toLocal8Bit().constData(), to.toLocal8Bit().constData()) == 0;
  };
  if (!move(tmpDbf, path) || (header->hasMemoFields() && !move(tmpFpt, fpt)) ||
      (tags.empty() ? (QFile::remove(cdxPath), false) : !move(tmpCdx, cdxPath))) {
    err = QStringLiteral("Die Tabelle %1 kann nicht angelegt werden.").arg(path);
    cleanup();
    return false;
  }
  if (!tags.empty()) {
    Table t;
    if (!t.open(path, false, false) || !t.createIndex(tags)) {
      err = t.status();
      return false;
    }
    // The new files are not kept open after this: whoever makes a table
    // may well replace or remove it next.
    t.state_->keep = false;
  }
  return true;
}

int Table::fieldCount() const { return state_ ? int(state_->header.fields.size()) : 0; }

const std::vector<DbfField>& Table::fields() const {
  static const std::vector<DbfField> none;
  return state_ ? state_->header.fields : none;
}

const DbfField& Table::field(int index) const {
  static const DbfField none;
  const auto& all = fields();
  return index >= 0 && size_t(index) < all.size() ? all[size_t(index)] : none;
}

int Table::fieldIndex(const QString& name) const { return state_ ? state_->header.fieldIndex(name) : -1; }

quint32 Table::recCount() const { return state_ ? state_->header.recordCount : 0; }

quint64 Table::changeCount() const { return state_ ? state_->changes : 0; }

void Table::toPhantom() {
  recno_ = recCount() + 1;
  eof_ = true;
  bof_ = recCount() == 0;
  record_ = state_ ? blankRecord(state_->header) : QByteArray();
  clearChanges();
  cursor_->at = CdxCursor{};
}

bool Table::loadRecord(quint32 recno) {
  QString error;
  if (!state_->readRecord(recno, record_, &error, true)) {
    toPhantom();
    return fail(error);
  }
  recordChanges_ = state_->changes;
  recno_ = recno;
  eof_ = bof_ = false;
  clearChanges();
  return true;
}

void Table::clearChanges() {
  dirty_ = false;
  flagChanged_ = false;
  changed_.assign(state_ ? state_->header.fields.size() : 0, false);
  pendingMemos_.clear();
}

void Table::syncRecord() const {
  if (!state_ || eof_ || recordChanges_ == state_->changes) return;
  recordChanges_ = state_->changes;
  QByteArray fresh;
  if (!state_->readRecord(recno_, fresh, nullptr) || fresh.size() != record_.size()) return;
  if (dirty_) {
    for (size_t i = 0; i < changed_.size() && i < state_->header.fields.size(); ++i) {
      if (!changed_[i]) continue;
      const DbfField& f = state_->header.fields[i];
      std::memcpy(fresh.data() + f.offset, record_.constData() + f.offset, size_t(f.length));
    }
    if (flagChanged_) fresh[0] = record_.at(0);
  }
  record_ = std::move(fresh);
}

bool Table::visible(quint32 recno, const QByteArray* record) const {
  if (recno == 0 || recno > recCount()) return false;
  if (!engineSettings().hideDeleted) return true;
  if (record) return record->at(0) != '*';
  if (recno == state_->unwrittenRecno) return state_->unwritten.at(0) != '*';
  if (const char* bytes = state_->cachedRecord(recno)) return bytes[0] != '*';
  char flag = 0;
  return state_->dbf.readAt(state_->recordOffset(recno), &flag, 1) && flag != '*';
}

bool Table::flushPending() {
  if (!state_) return true;
  // Every move begins here: a shared table's read-ahead buffer is checked
  // again against the file before it serves this move (a run's walk keeps
  // the last check while it passed; its fills are checked all the same).
  if (!runWalk_ || !state_->sharedReadsOk) ++state_->readEpoch;
  // Another process may have rebuilt the index with other tags.
  if (order_ >= 0 && !hasOrder()) {
    order_ = -1;
    scopeTop_.reset();
    scopeBottom_.reset();
    cursor_->at = CdxCursor{};
  }
  if (dirty_) return commit();
  if (pendingAppend_ && !eof_ && state_->keysPending.count(recno_)) {
    // Leaving an appended record that was never changed: its (empty) keys
    // go into the tags now.
    QString error;
    quint32 recno = recno_;
    QByteArray rec = record_;
    if (!state_->storeRecord(recno, rec, {}, &error, false, &changed_)) return fail(error);
    record_ = rec;
    recordChanges_ = state_->changes;
  }
  pendingAppend_ = false;
  return true;
}

bool Table::goTop() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  std::optional<TableState::ReadScope> readLock;
  if (shared_) readLock.emplace(state_.get());
  found_ = false;
  if (order_ >= 0) {
    if (!orderedTop()) return false;
  } else {
    toPhantom();
    for (quint32 r = 1; r <= recCount(); ++r) {
      if (visible(r)) {
        if (!loadRecord(r)) return false;
        break;
      }
    }
  }
  if (eof_) bof_ = true;
  return ok();
}

bool Table::goBottom() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  std::optional<TableState::ReadScope> readLock;
  if (shared_) readLock.emplace(state_.get());
  found_ = false;
  if (order_ >= 0) {
    if (!orderedBottom()) return false;
  } else {
    toPhantom();
    for (quint32 r = recCount(); r >= 1; --r) {
      if (visible(r)) {
        if (!loadRecord(r)) return false;
        break;
      }
    }
  }
  if (eof_) bof_ = true;
  return ok();
}

bool Table::goTo(quint32 recno) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  if (recno == 0 || recno > recCount()) {
    toPhantom();
    return ok();
  }
  if (!loadRecord(recno)) return false;
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::skip(qint64 count) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  if (count == 0) {
    if (eof_) {
      toPhantom();
      return ok();
    }
    const bool wasBof = bof_;
    if (!loadRecord(recno_)) return false;
    bof_ = wasBof;
    return ok();
  }
  if (order_ >= 0) {
    if (!orderedSkip(count)) return false;
    return ok();
  }
  quint32 r = recno_;
  if (count > 0) {
    if (eof_) return ok();
    while (count > 0) {
      ++r;
      while (r <= recCount() && !visible(r)) ++r;
      if (r > recCount()) {
        toPhantom();
        return ok();
      }
      --count;
    }
    if (!loadRecord(r)) return false;
    return ok();
  }
  if (eof_) r = recCount() + 1;
  while (count < 0) {
    if (r == 0) break;
    --r;
    while (r >= 1 && !visible(r)) --r;
    if (r == 0) break;
    ++count;
  }
  if (r == 0) {
    // Before the first record: stand on the first one, BOF.
    if (!goTop()) return false;
    bof_ = true;
    return ok();
  }
  if (!loadRecord(r)) return false;
  return ok();
}

bool Table::refresh() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  clearChanges();
  ++state_->readEpoch;
  TableState::ReadScope readLock(state_.get());
  if (eof_ || recno_ > recCount()) {
    const bool wasBof = bof_;
    toPhantom();
    bof_ = wasBof && recCount() == 0;
    return ok();
  }
  const bool wasBof = bof_;
  if (!loadRecord(recno_)) return false;
  bof_ = wasBof;
  cursor_->at = CdxCursor{};
  return ok();
}

// --- ordered navigation -----------------------------------------------------------

namespace {

// Compares the beginning of `key` (as long as `bound`) with `bound`.
int comparePrefix(const QByteArray& key, const QByteArray& bound) {
  const int n = int(std::min(key.size(), bound.size()));
  const int c = std::memcmp(key.constData(), bound.constData(), size_t(n));
  if (c != 0) return c < 0 ? -1 : 1;
  return key.size() < bound.size() ? -1 : 0;
}

}  // namespace

bool Table::inScope(const QByteArray& key) const {
  const bool desc = state_->tags[size_t(order_)].def.descending;
  if (scopeTop_) {
    const int c = comparePrefix(key, *scopeTop_);
    if (desc ? c > 0 : c < 0) return false;
  }
  if (scopeBottom_) {
    const int c = comparePrefix(key, *scopeBottom_);
    if (desc ? c < 0 : c > 0) return false;
  }
  return true;
}

bool Table::positionFromCursor(bool forward) {
  CdxTag* tag = state_->tags[size_t(order_)].tag;
  CdxCursor& c = cursor_->at;
  while (c.valid && !visible(c.recno)) tag->step(c, forward);
  if (!c.valid || !inScope(c.key)) {
    toPhantom();
    if (state_->cdx && state_->cdx->damaged()) return fail(state_->cdx->errorString());
    return true;
  }
  if (!loadRecord(c.recno)) return false;
  cursor_->changes = state_->changes;
  return true;
}

bool Table::orderedTop() {
  CdxTag* tag = state_->tags[size_t(order_)].tag;
  cursor_->at = scopeTop_ ? tag->seek(*scopeTop_, CdxSeek::Prefix, true) : tag->first();
  return positionFromCursor(true);
}

bool Table::orderedBottom() {
  CdxTag* tag = state_->tags[size_t(order_)].tag;
  if (!scopeBottom_) {
    cursor_->at = tag->last();
    return positionFromCursor(false);
  }
  // The last key that still begins with (or sorts before) the bottom value:
  // the first key past it, one step back.
  const bool desc = state_->tags[size_t(order_)].def.descending;
  QByteArray bound = *scopeBottom_;
  bound.append(QByteArray(std::max<qsizetype>(0, tag->keyLength() - bound.size()), desc ? '\0' : '\xFF'));
  CdxCursor c = tag->seek(bound, CdxSeek::Exact, true);
  while (c.valid && comparePrefix(c.key, *scopeBottom_) == 0) c = tag->next(c);
  cursor_->at = c.valid ? tag->prev(c) : tag->last();
  return positionFromCursor(false);
}

bool Table::orderedSkip(qint64 count) {
  const TagRuntime& t = state_->tags[size_t(order_)];
  CdxTag* tag = t.tag;
  if (eof_) {
    if (count > 0) return true;
    if (!orderedBottom()) return false;
    if (eof_) {
      bof_ = true;
      return true;
    }
    ++count;
    if (count == 0) return true;
  }
  // The cursor of the current record, found again by its key when the file
  // changed since it was taken. (Stepped in place: a failure below leaves
  // the phantom, which clears it.)
  CdxCursor& c = cursor_->at;
  if (!c.valid || cursor_->changes != state_->changes || c.recno != recno_) {
    QByteArray key;
    bool included = false;
    QString error;
    if (!state_->keyFor(t, record_, recno_, &key, &included, &error)) return fail(error);
    c = CdxCursor{};
    c.valid = true;
    c.key = key;
    c.recno = recno_;
    c.page = 0xFFFFFFFFu;
    c.index = -1;
    c.version = ~std::uint64_t(0);
  }
  while (count > 0) {
    tag->step(c, true);
    while (c.valid && !visible(c.recno)) tag->step(c, true);
    if (!c.valid || !inScope(c.key)) {
      toPhantom();
      return true;
    }
    --count;
  }
  while (count < 0) {
    tag->step(c, false);
    while (c.valid && !visible(c.recno)) tag->step(c, false);
    if (!c.valid || !inScope(c.key)) {
      if (!orderedTop()) return false;
      bof_ = true;
      return true;
    }
    ++count;
  }
  if (!loadRecord(c.recno)) return false;
  cursor_->changes = state_->changes;
  return true;
}

int Table::orderCount() const { return state_ ? int(state_->tags.size()) : 0; }

QStringList Table::orderNames() const {
  QStringList names;
  if (state_)
    for (const auto& t : state_->tags) names << t.def.name;
  return names;
}

bool Table::setOrder(int position) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (position < 0 || position > orderCount()) return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(position));
  if (!flushPending()) return false;
  if (position > 0) {
    QString error;
    if (!state_->indexUsable(&error)) return fail(error);
  }
  order_ = position - 1;
  scopeTop_.reset();
  scopeBottom_.reset();
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::setOrder(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return setOrder(0);
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  const QString key = n.left(kCdxTagNameLength);
  for (int i = 0; i < orderCount(); ++i)
    if (state_->tags[size_t(i)].def.name.compare(key, Qt::CaseInsensitive) == 0) return setOrder(i + 1);
  return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(n));
}

QString Table::orderName() const { return hasOrder() ? state_->tags[size_t(order_)].def.name : QString(); }

bool Table::hasOrder() const {
  return state_ && order_ >= 0 && order_ < int(state_->tags.size()) && state_->tags[size_t(order_)].tag &&
         state_->tags[size_t(order_)].error.isEmpty();
}

std::optional<OrderInfo> Table::orderInfo(int position) const {
  if (!state_ || position < 1 || position > orderCount()) return std::nullopt;
  const TagRuntime& t = state_->tags[size_t(position - 1)];
  OrderInfo info;
  info.name = t.def.name;
  info.key = fromAnsi(t.def.keyExpression).trimmed();
  info.forCondition = fromAnsi(t.def.forExpression).trimmed();
  info.keyType = t.type;
  info.keyLength = t.def.keyLength;
  info.valueWidth = t.valueWidth ? t.valueWidth : t.def.keyLength;
  info.unique = t.def.unique;
  info.descending = t.def.descending;
  return info;
}

rt::Value Table::orderKeyValue() const {
  if (!hasOrder() || eof_) return rt::Value();
  syncRecord();
  const TagRuntime& t = state_->tags[size_t(order_)];
  if (!t.key) return rt::Value();
  RecordContext ctx(*state_, record_, recno_);
  auto v = t.key->evaluate(ctx, &status_);
  return v ? toValue(*v) : rt::Value();
}

namespace {

// Entries in file order: key bytes, then record number.
int compareEntries(const QByteArray& ak, quint32 ar, const QByteArray& bk, quint32 br) {
  const int c = std::memcmp(ak.constData(), bk.constData(), size_t(std::min(ak.size(), bk.size())));
  if (c != 0) return c < 0 ? -1 : 1;
  return ar < br ? -1 : (ar > br ? 1 : 0);
}

}  // namespace

// Positions count the visible records: with deleted records hidden, the
// deleted entries between the two ends are left out.
qint64 Table::orderKeyNo() const {
  if (!state_ || eof_) return 0;
  const bool hide = engineSettings().hideDeleted;
  if (order_ < 0) {
    if (!hide) return recno_;
    const auto& deleted = state_->deletedRecords();
    return qint64(recno_) - (std::upper_bound(deleted.begin(), deleted.end(), recno_) - deleted.begin());
  }
  if (!hasOrder()) return 0;
  syncRecord();
  TagRuntime& t = state_->tags[size_t(order_)];
  QByteArray key;
  bool included = false;
  QString error;
  if (!state_->keyFor(t, record_, recno_, &key, &included, &error) || !included) return 0;
  const qint64 pos = t.tag->position(key, recno_);
  if (pos <= 0) return pos;
  CdxCursor first = scopeTop_ ? t.tag->seek(*scopeTop_, CdxSeek::Prefix, true) : t.tag->first();
  if (!first.valid) return 0;
  const qint64 position = pos - t.tag->position(first.key, first.recno) + 1;
  if (!hide) return position;
  return position - deletedBetween(first.key, first.recno, key, recno_);
}

qint64 Table::deletedBetween(const QByteArray& firstKey, quint32 firstRecno, const QByteArray& lastKey,
                             quint32 lastRecno) const {
  TagRuntime& t = state_->tags[size_t(order_)];
  const auto& deleted = state_->deletedEntries(t);
  if (deleted.empty()) return 0;
  // In file order a descending tag's ends change places.
  const QByteArray& loKey = t.def.descending ? lastKey : firstKey;
  const QByteArray& hiKey = t.def.descending ? firstKey : lastKey;
  const quint32 loRec = t.def.descending ? lastRecno : firstRecno;
  const quint32 hiRec = t.def.descending ? firstRecno : lastRecno;
  qint64 n = 0;
  for (const CdxEntry& e : deleted)
    if (compareEntries(e.key, e.recno, loKey, loRec) >= 0 && compareEntries(e.key, e.recno, hiKey, hiRec) <= 0) ++n;
  return n;
}

qint64 Table::orderKeyCount() const {
  if (!state_) return 0;
  const bool hide = engineSettings().hideDeleted;
  if (order_ < 0) return hide ? qint64(recCount()) - qint64(state_->deletedRecords().size()) : recCount();
  if (!hasOrder()) return 0;
  const TagRuntime& t = state_->tags[size_t(order_)];
  if (!scopeTop_ && !scopeBottom_ && (!hide || state_->deletedRecords().empty())) return t.tag->keyCount();
  CdxCursor first = scopeTop_ ? t.tag->seek(*scopeTop_, CdxSeek::Prefix, true) : t.tag->first();
  if (!first.valid || !inScope(first.key)) return 0;
  CdxCursor last;
  if (scopeBottom_) {
    QByteArray bound = *scopeBottom_;
    bound.append(QByteArray(std::max<qsizetype>(0, t.tag->keyLength() - bound.size()), t.def.descending ? '\0' : '\xFF'));
    CdxCursor c = t.tag->seek(bound, CdxSeek::Exact, true);
    while (c.valid && comparePrefix(c.key, *scopeBottom_) == 0) c = t.tag->next(c);
    last = c.valid ? t.tag->prev(c) : t.tag->last();
  } else {
    last = t.tag->last();
  }
  if (!last.valid) return 0;
  const qint64 a = t.tag->position(first.key, first.recno), b = t.tag->position(last.key, last.recno);
  if (b < a) return 0;
  const qint64 count = b - a + 1;
  return hide ? count - deletedBetween(first.key, first.recno, last.key, last.recno) : count;
}

std::optional<QByteArray> Table::seekBytes(const rt::Value& value, bool* prefix) const {
  const TagRuntime& t = state_->tags[size_t(order_)];
  *prefix = false;
  switch (t.type) {
    case 'C':
      if (!value.isString()) break;
      *prefix = true;
      return toAnsi(value.toString()).left(t.def.keyLength);
    case 'N':
      if (!value.isNumber()) break;
      return encodeNumericKey(value.toNumber());
    case 'D':
      if (!value.isDate()) break;
      return encodeDateKey(value.toDate().julian());
    case 'L':
      if (!value.isLogic()) break;
      return QByteArray(value.toLogic() ? "T" : "F");
  }
  status_ = QStringLiteral("Der Suchbegriff passt nicht zum Typ der Sortierung %1.").arg(t.def.name);
  return std::nullopt;
}

bool Table::seek(const rt::Value& key, bool soft) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  if (order_ < 0) {
    toPhantom();
    return fail(QStringLiteral("Suchen braucht eine Sortierung."));
  }
  std::optional<TableState::ReadScope> readLock;
  if (shared_) readLock.emplace(state_.get());
  if (!hasOrder()) {
    toPhantom();
    return fail(QStringLiteral("Die Sortierung gibt es nicht mehr."));
  }
  bool prefix = false;
  auto bytes = seekBytes(key, &prefix);
  if (!bytes) {
    toPhantom();
    return false;
  }
  const TagRuntime& t = state_->tags[size_t(order_)];
  const QByteArray wanted = prefix ? *bytes : t.tag->normalizeKey(*bytes);
  CdxCursor c = t.tag->seek(wanted, prefix ? CdxSeek::Prefix : CdxSeek::Exact, true);
  while (c.valid && !visible(c.recno)) c = t.tag->next(c);
  const bool match = c.valid && (prefix ? c.key.startsWith(wanted) : c.key == wanted);
  if (match && inScope(c.key)) {
    if (!loadRecord(c.recno)) return false;
    cursor_->at = c;
    cursor_->changes = state_->changes;
    found_ = true;
    ok();
    return true;
  }
  if (soft && c.valid) {
    const bool desc = t.def.descending;
    if (scopeTop_) {
      const int ct = comparePrefix(c.key, *scopeTop_);
      if (desc ? ct > 0 : ct < 0) {
        if (!orderedTop()) return false;
        ok();
        return false;
      }
    }
    cursor_->at = c;
    if (!positionFromCursor(true)) return false;
    ok();
    return false;
  }
  toPhantom();
  ok();
  return false;
}

bool Table::setScope(const std::optional<rt::Value>& top, const std::optional<rt::Value>& bottom) {
  if (!flushPending()) return false;
  if (!hasOrder()) return fail(QStringLiteral("Ein Bereich braucht eine Sortierung."));
  bool prefix = false;
  std::optional<QByteArray> t, b;
  if (top && !top->isNil()) {
    t = seekBytes(*top, &prefix);
    if (!t) return false;
  }
  if (bottom && !bottom->isNil()) {
    b = seekBytes(*bottom, &prefix);
    if (!b) return false;
  }
  scopeTop_ = t;
  scopeBottom_ = b;
  cursor_->at = CdxCursor{};
  return ok();
}

void Table::clearScope() {
  scopeTop_.reset();
  scopeBottom_.reset();
}

bool Table::needsReindex() const {
  if (!state_) return false;
  if (state_->needsReindex) return true;
  for (const auto& t : state_->tags)
    if (!t.error.isEmpty()) return true;
  return false;
}

bool Table::reindex() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  if (!state_->exclusive || readOnly_) return fail(QStringLiteral("Der Index kann nur bei exklusiv geöffneter Tabelle neu aufgebaut werden."));
  if (!state_->cdx) {
    if (state_->needsReindex) return fail(state_->indexProblem);
    return ok();
  }
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Index);
  QString error;
  if (!state_->rebuildIndex(state_->tagDefinitions(), &error)) return fail(error);
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::createIndex(const std::vector<TagSpec>& specs) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  if (!state_->exclusive || readOnly_) return fail(QStringLiteral("Der Index kann nur bei exklusiv geöffneter Tabelle angelegt werden."));
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Index);
  std::vector<CdxTagDef> defs;
  for (const auto& s : specs) {
    CdxTagDef d;
    d.name = s.name.trimmed().toUpper().left(kCdxTagNameLength);
    d.keyExpression = toAnsi(s.key);
    d.forExpression = toAnsi(s.forCondition);
    d.unique = s.unique;
    d.descending = s.descending;
    defs.push_back(d);
  }
  QString error;
  if (!state_->cdx) {
    // A first index (or one in place of a file too damaged to open) is made
    // whole under a temporary name and then renamed into its place: until
    // then the table keeps what it had, never an empty or half-made index.
    const QString temp = state_->cdxPath + QStringLiteral(".neu~");
    QFile::remove(temp);
    auto fresh = std::make_unique<CdxFile>();
    if (!fresh->create(temp))
      return fail(QStringLiteral("Der Index kann nicht angelegt werden (%1).").arg(fresh->errorString()));
    state_->cdx = std::move(fresh);
    const bool wasFlagged = state_->needsReindex, wasMissing = state_->missingIndex;
    const QString problem = state_->indexProblem;
    if (!state_->rebuildIndex(defs, &error) || !state_->cdx->moveTo(state_->cdxPath)) {
      if (error.isEmpty()) error = QStringLiteral("Der Index kann nicht angelegt werden (%1).").arg(state_->cdx->errorString());
      state_->cdx.reset();
      state_->tags.clear();
      QFile::remove(temp);
      state_->needsReindex = wasFlagged;
      state_->missingIndex = wasMissing;
      state_->indexProblem = problem;
      return fail(error);
    }
    state_->holdIndexWrites();
  } else if (!state_->rebuildIndex(defs, &error)) {
    return fail(error);
  }
  order_ = -1;
  scopeTop_.reset();
  scopeBottom_.reset();
  cursor_->at = CdxCursor{};
  return ok();
}

// --- the record buffer ---------------------------------------------------------------

rt::Value Table::fieldGet(int index) const {
  if (!state_ || index < 0 || index >= fieldCount()) return rt::Value();
  syncRecord();
  const DbfField& f = state_->header.fields[size_t(index)];
  if (f.type == 'M') {
    auto m = memoGet(index);
    if (!m) return rt::Value(QString());
    if (m->type == MemoType::Binary) return rt::Value(m->data);
    return rt::Value(fromAnsi(m->data));
  }
  return toValue(state_->fieldValue(record_, index));
}

std::optional<Memo> Table::memoGet(int index) const {
  if (!state_ || index < 0 || index >= fieldCount()) return std::nullopt;
  const DbfField& f = state_->header.fields[size_t(index)];
  if (f.type != 'M') return std::nullopt;
  for (const auto& [i, m] : pendingMemos_)
    if (i == index) return m;
  if (eof_) return Memo{};
  syncRecord();
  QString error;
  auto m = state_->readMemo(readMemoBlock(record_, f), &error);
  if (!m) status_ = error;
  return m;
}

bool Table::memoPut(int index, const Memo& memo) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (index < 0 || index >= fieldCount() || state_->header.fields[size_t(index)].type != 'M')
    return fail(QStringLiteral("Das Feld %1 ist kein Memofeld.").arg(index + 1));
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (eof_) return fail(QStringLiteral("Am Tabellenende kann nichts geschrieben werden."));
  for (auto& [i, m] : pendingMemos_) {
    if (i == index) {
      m = memo;
      dirty_ = true;
      return ok();
    }
  }
  pendingMemos_.emplace_back(index, memo);
  dirty_ = true;
  return ok();
}

bool Table::fieldPut(int index, const rt::Value& value) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (index < 0 || index >= fieldCount()) return fail(QStringLiteral("Das Feld %1 gibt es nicht.").arg(index + 1));
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (eof_) return fail(QStringLiteral("Am Tabellenende kann nichts geschrieben werden."));
  syncRecord();
  const DbfField& f = state_->header.fields[size_t(index)];
  auto wrongType = [&](const char* what) {
    return fail(QStringLiteral("Das Feld %1 erwartet %2.").arg(f.name, QLatin1String(what)));
  };
  // The table's code page cannot hold every character: such a text is
  // refused, never stored with question marks.
  if (value.isString() && (f.type == 'C' || f.type == 'M') && !rt::isAnsiEncodable(value.toString())) {
    QString foreign;
    for (const char32_t cp : value.toString().toUcs4()) {
      const QString one = QString::fromUcs4(&cp, 1);
      if ((cp > 0xFFFF || rt::unicodeToAnsi(char16_t(cp)) < 0) && !foreign.contains(one)) foreign += one;
    }
    return fail(QStringLiteral("Das Feld %1 kann die Zeichen „%2“ nicht speichern: der Zeichensatz der Tabelle "
                               "(Windows-1252) kennt sie nicht.")
                    .arg(f.name, foreign));
  }
  switch (f.type) {
    case 'C':
      if (value.isNil()) writeCharField(record_, f, QByteArray());
      else if (value.isString()) writeCharField(record_, f, toAnsi(value.toString()));
      else return wrongType("einen Text");
      break;
    case 'N': case 'F': case 'I':
      if (value.isNil()) {
        std::memset(record_.data() + f.offset, f.type == 'I' ? 0 : ' ', size_t(f.length));
      } else if (value.isNumber()) {
        if (!writeNumberField(record_, f, value.toNumber()))
          return fail(QStringLiteral("Die Zahl %1 passt nicht in das Feld %2 (%3 Stellen, %4 Dezimalstellen).")
                          .arg(value.asString(), f.name)
                          .arg(f.length)
                          .arg(f.decimals));
      } else {
        return wrongType("eine Zahl");
      }
      break;
    case 'D':
      if (value.isNil()) writeDateField(record_, f, QDate());
      else if (value.isDate()) writeDateField(record_, f, value.toDate().toQDate());
      else return wrongType("ein Datum");
      break;
    case 'L':
      if (value.isNil()) writeLogicalField(record_, f, false);
      else if (value.isLogic()) writeLogicalField(record_, f, value.toLogic());
      else return wrongType("einen logischen Wert");
      break;
    case 'M':
      if (value.isNil()) return memoPut(index, Memo{});
      if (value.isString()) return memoPut(index, Memo{MemoType::Text, toAnsi(value.toString())});
      if (value.isBytes()) return memoPut(index, Memo{MemoType::Binary, value.toBytes()});
      return wrongType("einen Text");
    default:
      return fail(QStringLiteral("Das Feld %1 kann nicht geschrieben werden.").arg(f.name));
  }
  if (size_t(index) < changed_.size()) changed_[size_t(index)] = true;
  dirty_ = true;
  return ok();
}

bool Table::isDeleted() const {
  if (eof_) return false;
  syncRecord();
  return !record_.isEmpty() && record_.at(0) == '*';
}

bool Table::commit() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Commit);
  if (!dirty_) return flushPending() ? ok() : false;  // an unchanged new record's keys
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (eof_) {
    dirty_ = false;
    return ok();
  }
  QString error;
  quint32 recno = recno_;
  QByteArray rec = record_;
  const quint64 before = state_->changes;
  if (!state_->storeRecord(recno, rec, pendingMemos_, &error, false, &changed_, flagChanged_)) return fail(error);
  ownWrite_ = OwnWrite{recno, before, state_->changes};
  record_ = rec;
  recordChanges_ = state_->changes;
  clearChanges();
  pendingAppend_ = false;
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::rollback() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  clearChanges();
  if (eof_) return ok();
  const bool wasBof = bof_;
  if (!loadRecord(recno_)) return false;
  bof_ = wasBof;
  return ok();
}

bool Table::append() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Append);
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  QString error;
  quint32 recno = 0;
  QByteArray rec = blankRecord(state_->header);
  if (!state_->storeRecord(recno, rec, {}, &error, true)) return fail(error);
  record_ = rec;
  recordChanges_ = state_->changes;
  recno_ = recno;
  eof_ = bof_ = false;
  found_ = false;
  clearChanges();
  pendingAppend_ = true;
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::appendWithNextKey(int keyField, const QString& tagName, quint32* keyOut, quint32 floor) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Append);
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (keyField < 0 || keyField >= fieldCount()) return fail(QStringLiteral("Das Schlüsselfeld gibt es nicht."));
  const DbfField& f = state_->header.fields[size_t(keyField)];
  if (f.type != 'N' && f.type != 'F' && f.type != 'I') return fail(QStringLiteral("Das Schlüsselfeld %1 ist nicht numerisch.").arg(f.name));
  QString error;
  if (!state_->beginWrite(&error)) return fail(error);
  struct Guard {
    TableState* s;
    ~Guard() { s->endWrite(); }
  } guard{state_.get()};

  const QString wanted = tagName.trimmed().left(kCdxTagNameLength);
  const TagRuntime* tag = nullptr;
  for (const auto& t : state_->tags)
    if (t.def.name.compare(wanted, Qt::CaseInsensitive) == 0) tag = &t;
  if (!tag) return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(tagName));
  if (!state_->indexUsable(&error)) return fail(error);

  // The highest key in the tag, deleted records included (they hold their
  // key until a pack).
  double last = 0;
  CdxCursor c = tag->def.descending ? tag->tag->first() : tag->tag->last();
  if (c.valid) {
    if (tag->type == 'N') last = decodeNumericKey(c.key);
    else if (tag->type == 'C') last = rt::Val(fromAnsi(c.key));
    else return fail(QStringLiteral("Die Sortierung %1 ordnet nicht nach Zahlen.").arg(tagName));
  } else if (state_->cdx && state_->cdx->damaged()) {
    return fail(state_->cdx->errorString());
  }
  // An exclusive table has this one object and no other writer: there the
  // record's keys wait for its commit, as with append() (the record before
  // got its keys when this call left it). A shared table's record goes into
  // the tags at once, under the write lock, so other processes see its key.
  const bool deferKeys = state_->exclusive;
  const qint64 next = std::max<qint64>(std::llround(std::floor(last)), floor) + 1;
  quint32 key = quint32(std::uint64_t(next) & 0xFFFFFFFFu);
  if (key == 0) key = 1;
  QByteArray rec = blankRecord(state_->header);
  if (!writeNumberField(rec, f, double(key)))
    return fail(QStringLiteral("Der nächste Schlüssel %1 passt nicht in das Feld %2.").arg(key).arg(f.name));
  quint32 recno = 0;
  if (!state_->storeRecord(recno, rec, {}, &error, deferKeys)) return fail(error);
  record_ = rec;
  recordChanges_ = state_->changes;
  recno_ = recno;
  eof_ = bof_ = false;
  found_ = false;
  clearChanges();
  pendingAppend_ = deferKeys;
  cursor_->at = CdxCursor{};
  if (keyOut) *keyOut = key;
  return ok();
}

bool Table::deleteRecord() { return setDeletedFlag(true); }

bool Table::recall() { return setDeletedFlag(false); }

bool Table::setDeletedFlag(bool deleted) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (eof_)
    return fail(deleted ? QStringLiteral("Am Tabellenende gibt es nichts zu löschen.")
                        : QStringLiteral("Am Tabellenende gibt es nichts zurückzuholen."));
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (!flushPending()) return false;
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Delete);
  syncRecord();
  if ((record_.at(0) == '*') == deleted) return ok();
  const char before = record_.at(0);
  record_[0] = deleted ? '*' : ' ';
  dirty_ = true;
  flagChanged_ = true;
  if (!commit()) {
    record_[0] = before;
    dirty_ = false;
    flagChanged_ = false;
    return false;
  }
  return true;
}

bool Table::zap() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  if (!state_->exclusive || readOnly_) return fail(QStringLiteral("Die Tabelle kann nur exklusiv geleert werden."));
  QString error;
  DbfHeader h = state_->header;
  h.recordCount = 0;
  h.lastUpdate = headerDate();
  const bool good = state_->replaceDbf(
      [&](RawFile& out) {
        QByteArray bytes = buildDbfHeader(h);
        // Keep the descriptor bytes of the old header (other writers' extras).
        bool okRead = false;
        QByteArray old = state_->dbf.readAt(0, h.headerLength, &okRead);
        if (okRead) {
          old.replace(1, 7, buildDbfCountBytes(h));
          old[kTransactionByte] = 0;
          bytes = old;
        }
        bytes.append(char(0x1A));
        return out.writeAt(0, bytes);
      },
      &error);
  if (!good) return fail(error);
  state_->header = h;
  if (state_->memo) {
    // No record points into the memo file any more: start a fresh one.
    const QString temp = state_->fptPath + QStringLiteral(".neu~");
    QFile::remove(temp);
    if (MemoFile::create(temp, state_->memo->blockSize(), nullptr) &&
        ::rename(temp.toLocal8Bit().constData(), state_->fptPath.toLocal8Bit().constData()) == 0) {
      state_->memo->open(state_->fptPath, true, &error);
    }
  }
  if (state_->cdx && !state_->rebuildIndex(state_->tagDefinitions(), &error)) return fail(error);
  toPhantom();
  bof_ = true;
  return ok();
}

bool Table::pack(bool rebuildIndex) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  if (!state_->exclusive || readOnly_) return fail(QStringLiteral("Die Tabelle kann nur exklusiv gepackt werden."));
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Pack);
  // A sound index is rebuilt over the packed records (unless the caller
  // replaces it next); one that was damaged already stays flagged (see
  // packFiles) for createIndex() or the next open's repair, and does not
  // fail the pack. Until it is rebuilt the table stands in the natural order.
  const bool rebuilt = rebuildIndex && state_->cdx && !needsReindex();
  QString error;
  if (!state_->packFiles(&error)) return fail(error);
  if (rebuilt && !state_->rebuildIndex(state_->tagDefinitions(), &error)) return fail(error);
  order_ = rebuilt && order_ < orderCount() ? order_ : -1;
  return goTop();
}

std::optional<Memo> Table::memoRoot() const {
  if (!state_ || !state_->memo) return std::nullopt;
  return state_->memo->root(&status_);
}

bool Table::setMemoRoot(const Memo& memo) {
  if (!state_ || !state_->memo) return fail(QStringLiteral("Die Tabelle hat keine Memodatei."));
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  QString error;
  if (!state_->beginWrite(&error)) return fail(error);
  const bool good = state_->memo->setRoot(memo, &error);
  state_->endWrite();
  return good ? ok() : fail(error);
}

}  // namespace rt::dbf
