// The table engine: reading records (through the read-ahead buffer and
// the shared writers' commit counter) and taking in other processes' changes.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

namespace {

// The record count and the commit counter in header bytes read from byte 0 on.
quint32 countOf(const char* head) { return le32At(head, 4); }
quint32 counterOf(const char* head) { return le32At(head, kCommitCounterOffset); }

}  // namespace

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
  // Read under our write lock: the record stays so until we write it.
  if (!exclusive && writeDepth > 0) {
    lastStoredRecno = recno;
    lastStored = out;
    lastStoredSession = writeSession;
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
  const quint32 counter = le32At(bytes, kCommitCounterOffset - kTransactionByte);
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
    quietKnown = false;
    dbfSize = dbf.size();
    return resyncIndex(forWrite);
  }
  quint32 count = countOf(head);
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
    quietKnown = head[kTransactionByte] == 0 && count == header.recordCount;
    quietCounter = counterOf(head);
  }
  resyncIndex(forWrite);
}

bool TableState::stillQuiet() {
  if (!quietKnown || exclusive || writeDepth > 0 || readDepth > 0) return false;
  char head[kCommitCounterOffset + 4];
  if (!dbf.readAt(0, head, sizeof head)) return false;
  return head[kTransactionByte] == 0 && counterOf(head) == quietCounter && countOf(head) == header.recordCount;
}

void TableState::resyncIndex(bool forWrite) {
  if (memo && forWrite) memo->refresh(nullptr);
  if (cdx && !cdx->inUpdate() && cdx->refreshIfChanged()) {
    ++changes;
    QString e;
    loadTags(&e);
  }
}

}  // namespace rt::dbf
