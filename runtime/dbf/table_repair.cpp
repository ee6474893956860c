// The table engine: index rebuild and reindex, new index tags, pack and zap,
// and the deletes of many records at once.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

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

namespace {

// The state after a pack, in place or by the copy (`counted`: its header's
// count and date).
void packed(TableState& s, const DbfHeader& counted) {
  s.header.recordCount = counted.recordCount;
  s.header.lastUpdate = counted.lastUpdate;
  s.dbfSize = s.dbf.size();
  s.transactionMarked = s.cdx && !s.tags.empty();
  if (s.transactionMarked) {
    // The index may name old record numbers: until it is rebuilt the
    // table's mark stays (also at the close), so the next open repairs it.
    s.needsReindex = true;
    s.indexProblem = QStringLiteral("Der Index der Tabelle %1 ist nicht auf dem neuesten Stand.").arg(s.dbfPath);
  }
  s.countsUnwritten = 0;
  s.lastStoredRecno = 0;
  s.wroteDbf = true;
  ++s.changes;
}

}  // namespace

bool TableState::packInPlace(bool* done, QString* error) {
  *done = false;
  if (memo || !deletedRecords().empty()) return true;
  // The copy ends with the end mark right after the last record.
  const std::int64_t end = std::int64_t(header.headerLength) + std::int64_t(header.recordCount) * header.recordLength;
  char last = 0;
  if (dbf.size() != end + 1 || !dbf.readAt(end, &last, 1) || last != char(0x1A)) return true;
  bool okRead = false;
  QByteArray head = dbf.readAt(0, header.headerLength, &okRead);
  if (!okRead) return true;
  // The header as the copy has it: the session's mark while the index is
  // to be rebuilt (see packFiles), the mark's base cleared, the count and
  // today's date.
  const bool marked = cdx && !tags.empty();
  const QByteArray before = head;
  head[kTransactionByte] = marked ? kMarkExclusive : char(0);
  head.replace(kMarkBaseOffset, 4, QByteArray(4, '\0'));
  DbfHeader counted = header;
  counted.lastUpdate = headerDate();
  const QByteArray counts = buildDbfCountBytes(counted);
  head.replace(1, counts.size(), counts);
  if (head != before && !dbf.writeAt(0, head)) {
    *error = QStringLiteral("Die Tabelle kann nicht gepackt werden (%1).").arg(dbf.lastError());
    return false;
  }
  packed(*this, counted);
  *done = true;
  return true;
}

bool TableState::packFiles(QString* error) {
  if (!writeUnwritten(error)) return false;
  bool inPlace = false;
  if (!packInPlace(&inPlace, error)) return false;
  if (inPlace) return true;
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
  // A kept record's memos into the new memo file (`rec` then names them).
  auto moveMemos = [&](quint32 r) {
    for (const DbfField& f : header.fields) {
      if (f.type != 'M') continue;
      const quint32 memoBlock = readMemoBlock(rec, f);
      if (memoBlock == 0) continue;
      QString e;
      const std::optional<Memo> m = memo->read(memoBlock, &e);
      if (!m)
        return failed(QStringLiteral("Die Tabelle kann nicht gepackt werden: das Memo %1 im Satz %2 ist nicht lesbar (%3).")
                          .arg(f.name)
                          .arg(r)
                          .arg(e));
      const std::optional<quint32> moved = packedMemo->write(0, *m, &e);
      if (!moved) return failed(writeError.arg(e));
      writeMemoBlock(rec, f, *moved);
    }
    return true;
  };
  // The records are read many at a time; a block that cannot be read whole
  // is read record by record, for the message that names the record.
  const int length = std::max<int>(1, header.recordLength);
  const quint32 perRead = quint32(std::max(1, (1 << 20) / length));
  std::vector<char> block;
  for (std::uint64_t from = 1; from <= header.recordCount; from += perRead) {
    const quint32 first = quint32(from), n = std::min(perRead, header.recordCount - first + 1);
    block.resize(size_t(n) * size_t(length));
    if (!dbf.readAt(recordOffset(first), block.data(), std::int64_t(block.size()))) {
      for (quint32 r = first; r < first + n; ++r)
        if (!readRecord(r, rec, error)) return failed(QString());
      return failed(QStringLiteral("Die Sätze ab %1 können nicht gelesen werden (%2).").arg(first).arg(dbf.lastError()));
    }
    for (quint32 i = 0; i < n; ++i) {
      const char* bytes = block.data() + size_t(i) * size_t(length);
      if (bytes[0] == '*') continue;
      if (!packedMemo) {
        chunk.append(bytes, length);
      } else {
        rec = QByteArray(bytes, length);
        if (!moveMemos(first + i)) return false;
        chunk += rec;
      }
      ++kept;
      if (chunk.size() >= 1 << 20) {
        if (!out.writeAt(offset, chunk)) return failed(writeError.arg(out.lastError()));
        offset += chunk.size();
        chunk.clear();
      }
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
  packed(*this, counted);
  return true;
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

bool Table::deleteRecords(std::vector<quint32> recnos) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  if (!flushPending()) return false;
  std::sort(recnos.begin(), recnos.end());
  recnos.erase(std::unique(recnos.begin(), recnos.end()), recnos.end());
  std::erase_if(recnos, [this](quint32 r) { return r == 0 || r > recCount(); });
  if (recnos.empty()) return ok();
  TableState& s = *state_;
  // Keys built from fields alone never change with the flag (no FOR
  // condition, no DELETED() in a key); a shared table's writes go one by
  // one between other programs' (their marks and counters).
  const bool keysStay = std::all_of(s.tags.begin(), s.tags.end(), [](const TagRuntime& t) {
    return !t.condition && t.plan && t.plan->kind != KeyPlan::Kind::None;
  });
  if (!s.exclusive || !keysStay || !s.keysPending.empty()) {
    const quint32 at = eof_ ? 0 : recno_;
    for (quint32 r : recnos)
      if (!goTo(r) || !deleteRecord()) return false;
    return at != 0 ? goTo(at) : goTo(recCount() + 1);
  }
  faults::OperationScope faultScope(s.dbfPath, TableOperation::Delete);
  QString error;
  if (!s.beginWrite(&error)) return fail(error);
  struct Guard {
    TableState& s;
    ~Guard() { s.endWrite(); }
  } guard{s};
  if (!s.indexUsable(&error) || !s.writeUnwritten(&error)) return fail(error);
  // The session's mark, as for every write of the table (see storeRecord).
  if (!s.transactionMarked && !s.tags.empty()) {
    if (!s.dbf.writeAt(kTransactionByte, &kMarkExclusive, 1))
      return fail(QStringLiteral("Die Tabelle kann nicht geschrieben werden (%1).").arg(s.dbf.lastError()));
    s.transactionMarked = true;
  }
  // The flags block by block: the records from the first to the last one
  // named in a block are read, flagged and written back.
  const int length = std::max<int>(1, s.header.recordLength);
  const quint32 perBlock = quint32(std::max(1, (1 << 20) / length));
  std::vector<char> bytes;
  bool wrote = false;
  for (size_t i = 0; i < recnos.size();) {
    const quint32 first = recnos[i];
    size_t j = i;
    while (j < recnos.size() && recnos[j] - first < perBlock) ++j;
    const quint32 last = recnos[j - 1];
    bytes.resize(size_t(last - first + 1) * size_t(length));
    if (!s.dbf.readAt(s.recordOffset(first), bytes.data(), std::int64_t(bytes.size())))
      return fail(QStringLiteral("Der Satz %1 kann nicht gelesen werden (%2).").arg(first).arg(s.dbf.lastError()));
    bool changed = false;
    for (; i < j; ++i) {
      char& flag = bytes[size_t(recnos[i] - first) * size_t(length)];
      changed = changed || flag != '*';
      flag = '*';
    }
    if (!changed) continue;
    if (!s.dbf.writeAt(s.recordOffset(first), bytes.data(), std::int64_t(bytes.size())))
      return fail(QStringLiteral("Der Satz kann nicht geschrieben werden (%1).").arg(s.dbf.lastError()));
    wrote = true;
  }
  if (!wrote) return ok();
  if (s.header.lastUpdate != headerDate()) s.writeHeaderCounts(nullptr);
  s.lastStoredRecno = 0;
  s.wroteDbf = true;
  s.committedInWrite = true;
  ++s.changes;
  cursor_->at = CdxCursor{};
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

}  // namespace rt::dbf
