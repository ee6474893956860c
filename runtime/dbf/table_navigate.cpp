// The table engine: moves in file order and in an order (top, bottom,
// go to, skip), the orders, seek and scope, and the record buffer's load.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {

namespace {

// A move of a shared table that looks in the index or the count: under the
// read lock, which takes in other processes' changes first. A run's walk
// makes it without the lock while the header shows that nobody wrote since
// the last locked move (TableState::stillQuiet), before the move and after
// it; pages or records read while another process wrote fail that second
// look, and the move is made again under the lock.
template <class Move>
bool readMove(TableState& s, bool shared, bool runWalk, Move move) {
  // The move can run twice, so each one passed in has to set its whole result anew, found_
  // included, and not build on what the first run left.
  if (shared && runWalk && s.stillQuiet()) {
    const bool result = move();
    if (s.stillQuiet()) return result;
  }
  // The optional holds the lock until the move has returned; an exclusive table goes without one.
  std::optional<TableState::ReadScope> readLock;
  if (shared) readLock.emplace(&s);
  return move();
}

}  // namespace

int Table::fieldCount() const { return state_ ? int(state_->header.fields.size()) : 0; }

// A closed table answers with a static empty list, so the reference stays valid either way.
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

// The phantom is the place behind the last record: number 11 in a table of 10, with blank contents
// and EOF set. BOF is set as well only if the table is empty. Pending edits and the index cursor
// are dropped.
void Table::toPhantom() {
  recno_ = recCount() + 1;
  eof_ = true;
  bof_ = recCount() == 0;
  record_ = state_ ? blankRecord(state_->header) : QByteArray();
  clearChanges();
  cursor_->at = CdxCursor{};
}

// Leaves the index cursor alone on success, so the caller has to set or clear it. On failure the
// table stands on the phantom instead of keeping a half-valid record.
bool Table::loadRecord(quint32 recno) {
  QString error;
  if (!state_->readRecord(recno, record_, &error, true)) {
    toPhantom();
    return fail(error);
  }
  // Marks the buffer as current, which spares syncRecord a second read until something changes.
  recordChanges_ = state_->changes;
  recno_ = recno;
  eof_ = bof_ = false;
  clearChanges();
  return true;
}

// Discards edits without writing them; the moves call flushPending first for that reason.
void Table::clearChanges() {
  dirty_ = false;
  flagChanged_ = false;
  changed_.assign(state_ ? state_->header.fields.size() : 0, false);
  pendingMemos_.clear();
}

// Brings the buffer up to date when the table changed behind it, without losing the user's edits.
// It is const because reading methods such as orderKeyValue call it first.
void Table::syncRecord() const {
  if (!state_ || eof_ || recordChanges_ == state_->changes) return;
  recordChanges_ = state_->changes;
  QByteArray fresh;
  // If the record cannot be read or has another size, the old buffer stays: the field offsets
  // below would not fit it.
  if (!state_->readRecord(recno_, fresh, nullptr) || fresh.size() != record_.size()) return;
  // Only the edited fields are laid over the fresh bytes, so changes made elsewhere to other
  // fields come through. Byte 0 is the deletion mark and is carried over only if it was changed
  // here.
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

// Looks for the deletion mark in the cheapest place first: the caller's bytes, the held appended
// record, the cache, and last a one-byte read from the file. The held record must come before the
// file, which does not contain it yet. A failed read counts as not visible.
bool Table::visible(quint32 recno, const QByteArray* record) const {
  if (recno == 0 || recno > recCount()) return false;
  if (!engineSettings().hideDeleted) return true;
  if (record) return record->at(0) != '*';
  if (recno == state_->unwrittenRecno) return state_->unwritten.at(0) != '*';
  if (const char* bytes = state_->cachedRecord(recno)) return bytes[0] != '*';
  char flag = 0;
  return state_->dbf.readAt(state_->recordOffset(recno), &flag, 1) && flag != '*';
}

bool Table::goTop() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  // Pending edits are written before the move, because loading another record clears them.
  if (!flushPending()) return false;
  return readMove(*state_, shared_, runWalk_, [this] {
    found_ = false;
    if (order_ >= 0) {
      if (!orderedTop()) return false;
    } else {
      // Starting from the phantom means that a table with no visible record simply stays at EOF.
      toPhantom();
      for (quint32 r = 1; r <= recCount(); ++r) {
        if (visible(r)) {
          if (!loadRecord(r)) return false;
          break;
        }
      }
    }
    // toPhantom sets BOF only for an empty table. A table whose records are all hidden, or an
    // empty scope, needs it too.
    if (eof_) bof_ = true;
    return ok();
  });
}

bool Table::goBottom() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  return readMove(*state_, shared_, runWalk_, [this] {
    found_ = false;
    if (order_ >= 0) {
      if (!orderedBottom()) return false;
    } else {
      toPhantom();
      // The unsigned counter ends the loop by reaching 0, which is no record number.
      for (quint32 r = recCount(); r >= 1; --r) {
        if (visible(r)) {
          if (!loadRecord(r)) return false;
          break;
        }
      }
    }
    if (eof_) bof_ = true;
    return ok();
  });
}

// Goes to a deleted record even while those are hidden, as visible is not asked. A number outside
// the table leads to the phantom and still counts as success.
bool Table::goTo(quint32 recno) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  if (recno == 0 || recno > recCount()) {
    toPhantom();
    return ok();
  }
  if (!loadRecord(recno)) return false;
  // The cursor belonged to the previous record; orderedSkip finds the new place by key when it
  // needs it.
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::skip(qint64 count) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  // A skip of 0 reads the current record again. loadRecord clears BOF, so it is put back
  // afterwards.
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
    // Hidden records are passed without being counted: with record 3 hidden, a skip of 1 from
    // record 2 lands on 4. Running past the end leaves the phantom.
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
  // Going back from EOF starts behind the present last record, so a skip of -1 reaches the last
  // visible one even if the table has grown.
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
    // Set after goTop, which clears BOF when it loads the record.
    bof_ = true;
    return ok();
  }
  if (!loadRecord(r)) return false;
  return ok();
}

bool Table::refresh() {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  // Unlike the moves, a refresh throws pending edits away and shows what is stored.
  clearChanges();
  ++state_->readEpoch;
  TableState::ReadScope readLock(state_.get());
  // The record may have gone since it was loaded. BOF survives only if the table is still empty.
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
  // Gives 0 when the key begins with the bound: MEIER against ME is 0, while M against ME is -1
  // because the key ends first. memcmp compares unsigned bytes, so characters above 127 sort
  // behind the ASCII ones.
  const int n = int(std::min(key.size(), bound.size()));
  const int c = std::memcmp(key.constData(), bound.constData(), size_t(n));
  if (c != 0) return c < 0 ? -1 : 1;
  return key.size() < bound.size() ? -1 : 0;
}

}  // namespace

// Both ends are inclusive and work as prefixes. In a descending order the tests turn round: with
// top M and bottom D, the key K is inside, as it is not above M and not below D. order_ must name
// an existing tag.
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

// Settles on the first visible entry from the cursor in the given direction. Ending on the phantom
// is still success, so callers read eof_ to learn that nothing was there.
bool Table::positionFromCursor(bool forward) {
  CdxTag* tag = state_->tags[size_t(order_)].tag;
  CdxCursor& c = cursor_->at;
  while (c.valid && !visible(c.recno)) tag->step(c, forward);
  if (!c.valid || !inScope(c.key)) {
    toPhantom();
    // A damaged index also yields an invalid cursor, which would pass for the end of the order if
    // the index were not asked.
    if (state_->cdx && state_->cdx->damaged()) return fail(state_->cdx->errorString());
    return true;
  }
  if (!loadRecord(c.recno)) return false;
  // This stamp lets orderedSkip trust the cursor until the table changes again.
  cursor_->changes = state_->changes;
  return true;
}

bool Table::orderedTop() {
  CdxTag* tag = state_->tags[size_t(order_)].tag;
  // The seek gives the next entry when no key begins with the top value; positionFromCursor then
  // decides whether that one is still in scope.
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
  // For key length 5 and bottom value ME the bound is ME FF FF FF, which sorts behind the other
  // keys starting with ME; a descending tag needs zeros for the same effect. The loop passes any
  // entry that still matches.
  bound.append(QByteArray(std::max<qsizetype>(0, tag->keyLength() - bound.size()), desc ? '\0' : '\xFF'));
  CdxCursor c = tag->seek(bound, CdxSeek::Exact, true);
  while (c.valid && comparePrefix(c.key, *scopeBottom_) == 0) c = tag->next(c);
  // No entry past the bound means that the tag's last entry is the candidate.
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
    // Reaching the bottom record from EOF already was one step: a skip of -3 has -2 left, a skip
    // of -1 is done.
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
    // included is not tested: a record outside the condition has no entry, but its key still marks
    // a place to step from.
    if (!state_->keyFor(t, record_, recno_, &key, &included, &error)) return fail(error);
    c = CdxCursor{};
    c.valid = true;
    c.key = key;
    c.recno = recno_;
    // Only key and record number are real here. Page, index and version are filled with extreme
    // values that name no place in the file, so the step has to go by the key.
    c.page = 0xFFFFFFFFu;
    c.index = -1;
    c.version = ~std::uint64_t(0);
  }
  // Intermediate entries are only checked for visibility; the record itself is loaded once, at the
  // final position.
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
      // Stepping back past the top or out of the scope stands on the first entry. BOF is set
      // afterwards because loading that record clears it.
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

// Positions count from 1 and 0 means file order, so order_ holds one less and is -1 without an
// order. File order can be chosen even when the index is unusable. The current record does not
// move.
bool Table::setOrder(int position) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (position < 0 || position > orderCount()) return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(position));
  if (!flushPending()) return false;
  if (position > 0) {
    QString error;
    if (!state_->indexUsable(&error)) return fail(error);
  }
  order_ = position - 1;
  // The scope's ends are key bytes of the old order and mean nothing in another one.
  scopeTop_.reset();
  scopeBottom_.reset();
  cursor_->at = CdxCursor{};
  return ok();
}

bool Table::setOrder(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return setOrder(0);
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  // Tag names are held to kCdxTagNameLength characters, so a longer name is cut before comparing,
  // or it would never match.
  const QString key = n.left(kCdxTagNameLength);
  for (int i = 0; i < orderCount(); ++i)
    if (state_->tags[size_t(i)].def.name.compare(key, Qt::CaseInsensitive) == 0) return setOrder(i + 1);
  return fail(QStringLiteral("Die Sortierung %1 gibt es nicht.").arg(n));
}

QString Table::orderName() const { return hasOrder() ? state_->tags[size_t(order_)].def.name : QString(); }

// order_ is just a number and may outlast the tag list it was chosen from, so range, tag and error
// are checked on each call.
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
  // A tag that failed to compile has no value width, and the key length stands in for it.
  info.valueWidth = t.valueWidth ? t.valueWidth : t.def.keyLength;
  info.unique = t.def.unique;
  info.descending = t.def.descending;
  return info;
}

rt::Value Table::orderKeyValue() const {
  if (!hasOrder() || eof_) return rt::Value();
  // The key must come from the record's present contents, including edits not yet written.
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
  // Only the shorter key's length is compared; equal bytes leave the decision to the record
  // number.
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
    // The upper bound counts the deleted records up to this one: at record 7 with 2, 5 and 9
    // deleted, two come before it and the position is 5.
    return qint64(recno_) - (std::upper_bound(deleted.begin(), deleted.end(), recno_) - deleted.begin());
  }
  if (!hasOrder()) return 0;
  syncRecord();
  TagRuntime& t = state_->tags[size_t(order_)];
  QByteArray key;
  bool included = false;
  QString error;
  // A record the condition leaves out has no place in the order and reports 0.
  if (!state_->keyFor(t, record_, recno_, &key, &included, &error) || !included) return 0;
  const qint64 pos = t.tag->position(key, recno_);
  if (pos <= 0) return pos;
  CdxCursor first = scopeTop_ ? t.tag->seek(*scopeTop_, CdxSeek::Prefix, true) : t.tag->first();
  if (!first.valid) return 0;
  // position counts from the start of the whole tag, so the scope's first entry is taken off: 12
  // with the first at 5 gives 8.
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
  // Both ends are inclusive, matching the counts from which the result is subtracted.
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
  // Without a scope and without hidden entries the tag's own count is the answer, and the seeks
  // below are saved.
  if (!scopeTop_ && !scopeBottom_ && (!hide || state_->deletedRecords().empty())) return t.tag->keyCount();
  CdxCursor first = scopeTop_ ? t.tag->seek(*scopeTop_, CdxSeek::Prefix, true) : t.tag->first();
  // The seek for the top can land beyond the bottom value; then the scope is empty.
  if (!first.valid || !inScope(first.key)) return 0;
  CdxCursor last;
  if (scopeBottom_) {
    // The last entry is found the way orderedBottom does it, but without moving the table.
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
  // The last entry lies before the first when no key falls between the two ends.
  if (b < a) return 0;
  const qint64 count = b - a + 1;
  return hide ? count - deletedBetween(first.key, first.recno, last.key, last.recno) : count;
}

// Turns a search value into bytes of the order's key type; a value of another type sets the status
// and gives nothing. Only character values ask for a prefix search, and they are cut to the key
// length, since a longer text could not be the beginning of any key.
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

// Returns true only for a match that is visible and in scope. A plain miss returns false with the
// status cleared, which tells it apart from a failure.
bool Table::seek(const rt::Value& key, bool soft) {
  if (!state_) return fail(QStringLiteral("Die Tabelle ist nicht geöffnet."));
  if (!flushPending()) return false;
  found_ = false;
  if (order_ < 0) {
    toPhantom();
    return fail(QStringLiteral("Suchen braucht eine Sortierung."));
  }
  return readMove(*state_, shared_, runWalk_, [this, &key, soft] {
    found_ = false;
    // Checked inside the move, because taking the read lock can bring in another process's
    // changes.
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
    // Character values stay unpadded so that ME finds MEIER; the others are brought to the tag's
    // key form and must be equal.
    const QByteArray wanted = prefix ? *bytes : t.tag->normalizeKey(*bytes);
    CdxCursor c = t.tag->seek(wanted, prefix ? CdxSeek::Prefix : CdxSeek::Exact, true);
    while (c.valid && !visible(c.recno)) c = t.tag->next(c);
    // Tested after hidden entries were passed, as those steps may have left the matching keys.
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
        // A soft seek that lands before the scope's top goes to the top instead. Landing past the
        // bottom needs no such case: positionFromCursor turns it into the phantom.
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
  });
}

// Both values are converted before either is stored, so a value of the wrong type leaves the old
// scope in force. A missing or nil value leaves that end open. The current record stays where it
// is, even outside the new scope, until the next move.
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

// The cursor may stay, as its entry is just as valid without the limits.
void Table::clearScope() {
  scopeTop_.reset();
  scopeBottom_.reset();
}

}  // namespace rt::dbf
