// The table engine: finding a table and its companion files, the shared file
// state of each open file (acquired, parked for the next open, released),
// and the table object's open, close and create.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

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
  // (A write-behind session ends here, everything on disk.)
  good = dbf.flushWrites() && good;
  dbf.setWriteBehind(false);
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
  dbf.setWriteBehind(false);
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
    const std::int64_t end = std::int64_t(s->header.headerLength) + s->header.recordLength;
    if (s->header.recordCount >= 1 && end <= head.size() && head.at(kTransactionByte) != kMarkCommit) {
      s->cacheCounter = le32At(head.constData(), kCommitCounterOffset);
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

// ---------------------------------------------------------------------------
// The table object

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
  while (heldWrites_ > 0) endWrites();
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

}  // namespace rt::dbf
