// The table engine: the record buffer's fields and memos, appends (with
// the next key), delete and recall, and the memo root.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

// --- the record buffer ---------------------------------------------------------------

rt::Value Table::fieldGet(int index) const {
  if (!state_ || index < 0 || index >= fieldCount()) return rt::Value();
  syncRecord();
  const DbfField& f = state_->header.fields[size_t(index)];
  if (f.type == 'M') {
    // A memo put but not yet stored is read back here, since memoGet looks at the pending ones
    // first. A failed read gives an empty text, with the reason left in status_.
    auto m = memoGet(index);
    if (!m) return rt::Value(QString());
    // Binary memos come back as raw bytes, others as text decoded from the table's code page;
    // fieldPut makes the same split the other way round.
    if (m->type == MemoType::Binary) return rt::Value(m->data);
    return rt::Value(fromAnsi(m->data));
  }
  return toValue(state_->fieldValue(record_, index));
}

QByteArray Table::recordBytes() const {
  if (!state_ || eof_) return {};
  syncRecord();
  return record_;
}

std::optional<Memo> Table::memoGet(int index) const {
  if (!state_ || index < 0 || index >= fieldCount()) return std::nullopt;
  const DbfField& f = state_->header.fields[size_t(index)];
  if (f.type != 'M') return std::nullopt;
  // Pending memos come before the record: memoPut leaves record_ as it is, so the block number
  // there still names the old memo.
  for (const auto& [i, m] : pendingMemos_)
    if (i == index) return m;
  // An empty memo, not nullopt: nullopt is kept for a wrong index or field type and for a failed
  // read.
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
  // A second put to the same field replaces the first, so the list holds at most one memo per
  // field and memoGet may stop at its first match.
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

// Changes the record buffer only; nothing is written to the table here. A case that refuses the
// value returns before the field is marked as changed.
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
    // Collects each character that cannot be stored once, so the message names them without
    // repeats.
    QString foreign;
    for (const char32_t cp : value.toString().toUcs4()) {
      const QString one = QString::fromUcs4(&cp, 1);
      // The range test must come first: the cast to char16_t would cut U+10041 to U+0041, and it
      // would pass as the letter A.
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
        // An 'I' field holds a binary number, so nil becomes zero bytes; 'N' and 'F' hold digits
        // as text, so nil becomes blanks.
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
      // The field gets no third state here: nil is stored the same as false.
      if (value.isNil()) writeLogicalField(record_, f, false);
      else if (value.isLogic()) writeLogicalField(record_, f, value.toLogic());
      else return wrongType("einen logischen Wert");
      break;
    case 'M':
      // Memo values leave through memoPut, which sets dirty_ itself. The field is not marked in
      // changed_, since its bytes in record_ have not changed yet.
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

void Table::setWriteBehind(bool on) {
  if (state_ && state_->exclusive) state_->dbf.setWriteBehind(on);
}

bool Table::append() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  // toAppended replaces the buffer and clears its change marks, so waiting changes have to go out
  // first; if that fails, nothing is appended.
  if (!flushPending()) return false;
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Append);
  if (readOnly_) return fail(QStringLiteral("Die Tabelle ist schreibgeschützt."));
  QString error;
  // Record number 0 asks storeRecord for an append, which puts the new number in here.
  quint32 recno = 0;
  QByteArray rec = blankRecord(state_->header);
  if (!state_->storeRecord(recno, rec, {}, &error, true)) return fail(error);
  toAppended(recno, rec, true);
  return ok();
}

// Makes a record that storeRecord has just appended the current one. `pending` must match the
// deferKeys given to storeRecord: it tells that the record's keys still wait for its first commit.
void Table::toAppended(quint32 recno, const QByteArray& record, bool pending) {
  record_ = record;
  recordChanges_ = state_->changes;
  recno_ = recno;
  eof_ = bof_ = false;
  found_ = false;
  clearChanges();
  pendingAppend_ = pending;
  // The old index position belongs to the record just left, so it must not serve for the new one.
  cursor_->at = CdxCursor{};
}

// Takes the highest key from the tag, adds one and appends a record with it. The write lock is
// held from reading the key until the record is stored, so no other writer can draw the same key
// in between.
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
  // Built only after beginWrite succeeded, so every return below ends the write exactly once.
  struct Guard {
    TableState* s;
    ~Guard() { s->endWrite(); }
  } guard{state_.get()};

  const QString wanted = tagName.trimmed().left(kCdxTagNameLength);
  // Points into the state's tags, which loadTags may replace; it is not used after storeRecord.
  const TagRuntime* tag = nullptr;
  for (const auto& t : state_->tags)
    if (t.def.name.compare(wanted, Qt::CaseInsensitive) == 0) tag = &t;
  if (!tag) return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(tagName));
  if (!state_->indexUsable(&error)) return fail(error);

  // The highest key in the tag, deleted records included (they hold their
  // key until a pack).
  double last = 0;
  // A descending tag has its highest key at the front.
  CdxCursor c = tag->def.descending ? tag->tag->first() : tag->tag->last();
  if (c.valid) {
    if (tag->type == 'N') last = decodeNumericKey(c.key);
    else if (tag->type == 'C') last = rt::Val(fromAnsi(c.key));
    else return fail(QStringLiteral("Die Sortierung %1 ordnet nicht nach Zahlen.").arg(tagName));
  } else if (state_->cdx && state_->cdx->damaged()) {
    // No entry normally means an empty tag, and `last` stays 0. In a damaged index it proves
    // nothing, and numbering would start again from `floor`.
    return fail(state_->cdx->errorString());
  }
  // An exclusive table has this one object and no other writer: there the
  // record's keys wait for its commit, as with append() (the record before
  // got its keys when this call left it). A shared table's record goes into
  // the tags at once, under the write lock, so other processes see its key.
  const bool deferKeys = state_->exclusive;
  // A highest key of 41.7 with floor 0 gives 42; a highest key of 41 with floor 100 gives 101.
  const qint64 next = std::max<qint64>(std::llround(std::floor(last)), floor) + 1;
  quint32 key = quint32(std::uint64_t(next) & 0xFFFFFFFFu);
  // After 4294967295 the low 32 bits are 0, which is never handed out; the key becomes 1.
  if (key == 0) key = 1;
  QByteArray rec = blankRecord(state_->header);
  // A key too long for the field is refused before anything is appended.
  if (!writeNumberField(rec, f, double(key)))
    return fail(QStringLiteral("Der nächste Schlüssel %1 passt nicht in das Feld %2.").arg(key).arg(f.name));
  quint32 recno = 0;
  if (!state_->storeRecord(recno, rec, {}, &error, deferKeys)) return fail(error);
  toAppended(recno, rec, deferKeys);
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
  // Field changes go out before the flag is touched, so the commit below carries the flag alone
  // and its failure path can clear dirty_ without losing other edits.
  if (!flushPending()) return false;
  faults::OperationScope faultScope(state_->dbfPath, TableOperation::Delete);
  syncRecord();
  // A record already in the wanted state counts as success, without a write.
  if ((record_.at(0) == '*') == deleted) return ok();
  const char before = record_.at(0);
  record_[0] = deleted ? '*' : ' ';
  dirty_ = true;
  flagChanged_ = true;
  // If the commit fails, the buffer gets its old flag back, so isDeleted does not report a change
  // that was not stored.
  if (!commit()) {
    record_[0] = before;
    dirty_ = false;
    flagChanged_ = false;
    return false;
  }
  return true;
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
  // The result is kept until endWrite has run, so the lock is given back on failure too.
  const bool good = state_->memo->setRoot(memo, &error);
  state_->endWrite();
  return good ? ok() : fail(error);
}

}  // namespace rt::dbf
