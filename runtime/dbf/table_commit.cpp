// The table engine: the commit path. The write lock, the shared writers'
// mark, storing a record with its memos and keys all or nothing, and the
// record buffer's commit and rollback.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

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

bool TableState::beginWrite(QString* error, bool wait) {
  if (writeDepth++ > 0) return true;
  committedInWrite = false;
  if (!exclusive) {
    if (!dbf.lock(kWriteLockOffset, RawFile::LockKind::Exclusive, wait)) {
      --writeDepth;
      if (error) *error = QStringLiteral("Die Tabelle kann nicht gesperrt werden (%1).").arg(dbf.lastError());
      return false;
    }
    ++writeSession;
    // One read of bytes 0-23 gives the count, the mark and the counter. As
    // our last write left them, nobody wrote since: every shared commit
    // raises the counter and every completion of keys clears the mark, and
    // a pack, zap or rebuild needs the table alone. Only the memo file's
    // header, whose root another writer may set, is read again then.
    char head[kCommitCounterOffset + 4];
    const bool headRead = dbf.readAt(0, head, sizeof head);
    if (headRead && writeHeadKnown && std::memcmp(head, writeHead, sizeof head) == 0) {
      if (memo) memo->refresh(nullptr);
    } else {
      resync();
    }
    writeHeadKnown = false;  // (until this write ends as it should)
    if (headRead) std::memcpy(writeHead, head, sizeof head);
    // (The mark and the commit counter of every shared table, with or
    // without index: its commits raise the counter.)
    if (dbf.writable()) {
      if (headRead) parseMark(head + kTransactionByte, kCommitCounterOffset + 4 - kTransactionByte);
      else readMark();
    }
    markAtBegin = mark;
    headTracked = headRead;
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
    writeHeadKnown = headTracked && !deadMark;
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
  mark = bytes[0];
  encryptionByte = bytes[1];
  markBase = le32At(bytes, 2);
  commitCounter = le32At(bytes, 6);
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
  const int length = counter != commitCounter || value == kMarkCommit ? int(sizeof bytes) : 6;
  if (!dbf.writeAt(kTransactionByte, bytes, length)) {
    headTracked = false;
    return false;
  }
  std::memcpy(writeHead + kTransactionByte, bytes, size_t(length));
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
  if (markAtBegin == 0 && !keysLockHeld) {
    // The mark was clear when this write took the lock: nobody else waits
    // for keys, and every record appended under the mark is this write's
    // own, with its keys.
    writeMark(0, 0);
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
  if (!commitIndex()) return failed();
  *added = int(completed.size());
  if (*added > 0) ++changes;
  return true;
}

bool TableState::commitIndex() {
  // A shared table's mark is on disk while its index is written (set
  // before the first change, cleared after the last), and a crash leaves
  // it: the index needs no mark of its own then.
  const bool marked = !exclusive && mark != 0;
  if (cdx->commit(marked)) return true;
  // An index left half written keeps the table's mark until it is rebuilt.
  if (marked && cdx->needsRebuild()) deadMark = true;
  return false;
}

bool TableState::tryRepair(const QString& why) {
  headTracked = false;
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
  if (::fstat(dbf.fd(), &st) == 0) cdx->setModifiedTime(st.st_mtim);
}

bool TableState::writeHeaderCounts(QString* error) {
  header.lastUpdate = headerDate();
  const quint32 all = header.recordCount;
  if (unwrittenRecno != 0) --header.recordCount;
  const QByteArray counts = buildDbfCountBytes(header);
  header.recordCount = all;
  if (!dbf.writeAt(1, counts)) {
    headTracked = false;
    if (error) *error = QStringLiteral("Der Tabellenkopf kann nicht geschrieben werden (%1).").arg(dbf.lastError());
    return false;
  }
  if (1 + counts.size() <= qsizetype(sizeof writeHead)) std::memcpy(writeHead + 1, counts.constData(), size_t(counts.size()));
  else headTracked = false;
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
    // Nobody else writes an exclusive table, nor a shared one while we
    // hold its write lock: the bytes we stored last are the record's bytes.
    if ((exclusive || lastStoredSession == writeSession) && lastStoredRecno == recno &&
        lastStored.size() == header.recordLength)
      old = lastStored;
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
  // An exclusive table without tags takes the mark with its first append,
  // so that its count on disk may lag as well (the open after a crash
  // counts the whole records).
  {
    bool marked = true;
    if (exclusive && !transactionMarked && (!tags.empty() || isAppend)) {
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
    newKey.reserve(kKeyPlanMaxLength);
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
  if (cdx && cdx->inUpdate() && !commitIndex()) {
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
  lastStoredRecno = target;
  lastStored = rec;
  lastStoredSession = writeSession;
  wroteDbf = true;
  committedInWrite = true;
  ++changes;
  return true;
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

bool Table::beginWrites(bool wait) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  QString error;
  if (!state_->beginWrite(&error, wait)) return fail(error);
  ++heldWrites_;
  return ok();
}

void Table::endWrites() {
  if (!state_ || heldWrites_ == 0) return;
  --heldWrites_;
  state_->endWrite();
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

}  // namespace rt::dbf
