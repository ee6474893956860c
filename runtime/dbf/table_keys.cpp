// The table engine: tag definitions compiled over the table's fields, the
// keys of a record, the index's lag checks and the deleted records' entries.

#include "runtime/dbf/table_p.h"

namespace rt::dbf {


// The plan of a key, when it gives the key's type.
KeyPlan planFor(const QString& expression, char type, const DbfHeader& header) {
  // The plan is kept only when its kind stands for the type found by evaluating the key; otherwise
  // an empty plan sends the caller back to the expression. A logical key has no plan kind to
  // match, so 'L' always ends with the empty plan.
  KeyPlan plan = findKeyPlan(expression, header);
  const char planType = plan.kind == KeyPlan::Kind::Text     ? 'C'
                        : plan.kind == KeyPlan::Kind::Number ? 'N'
                        : plan.kind == KeyPlan::Kind::Date   ? 'D'
                                                             : '\0';
  return planType == type ? plan : KeyPlan{};
}

namespace {

// Tables with equal signatures share their compiled tags, so two layouts that differ in a field's
// name, type, length, decimals or binary memo flag must not produce the same bytes.
QByteArray fieldsSignature(const DbfHeader& header) {
  QByteArray s;
  for (const DbfField& f : header.fields) {
    s += f.name.toLatin1();
    s += char(f.type);
    // The length goes in as two bytes, low one first: 300 becomes 0x2C, 0x01. With the low byte
    // alone, lengths 44 and 300 would look alike.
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

// Returns a reference into the cache, valid only until a later call clears that cache, so callers
// copy what they keep. Failed definitions are cached with their error text too and are not
// compiled again. Callers that handle many tags pass forFields to spare the lookup by layout.
const CompiledTag& TableState::compiledTag(const CdxTagDef& def, CompiledTags* forFields) {
  if (!forFields) {
    if (fieldsKey.isEmpty()) fieldsKey = fieldsSignature(header) + '\x02';
    auto& all = compiledTags();
    // Bounds the number of layouts held. A layout already present never triggers the clearing, so
    // its tags stay compiled.
    if (all.size() > 64 && !all.count(fieldsKey)) all.clear();
    forFields = &all[fieldsKey];
  }
  CompiledTags& cache = *forFields;
  // The key, in a buffer kept for the process: a lookup that finds the tag
  // allocates nothing.
  static std::vector<char> scratch;
  // The lookup key is key expression, zero, condition, zero, then the key length in two bytes,
  // hence the 4 extra. NAME without a condition and with length 20 gives 8 bytes: the four
  // letters, 00, 00, 14, 00. The zeros keep text from moving between key and condition unnoticed.
  const auto keyLen = std::size_t(def.keyExpression.size()), forLen = std::size_t(def.forExpression.size());
  scratch.resize(keyLen + forLen + 4);
  std::memcpy(scratch.data(), def.keyExpression.constData(), keyLen);
  scratch[keyLen] = '\0';
  std::memcpy(scratch.data() + keyLen + 1, def.forExpression.constData(), forLen);
  scratch[keyLen + 1 + forLen] = '\0';
  scratch[keyLen + 2 + forLen] = char(def.keyLength & 0xFF);
  scratch[keyLen + 3 + forLen] = char(def.keyLength >> 8);
  // fromRawData only views the scratch buffer, which is good enough for a lookup but not for a
  // stored key.
  if (auto it = cache.find(QByteArray::fromRawData(scratch.data(), qsizetype(scratch.size()))); it != cache.end())
    return it->second;
  if (cache.size() > 64) cache.clear();
  // A deep copy, because the stored key must outlive the next call's use of the scratch buffer.
  QByteArray key(scratch.data(), qsizetype(scratch.size()));
  CompiledTag t;
  QString e;
  std::shared_ptr<Expr> compiled = Expr::compile(fromAnsi(def.keyExpression).trimmed(), *this, &e);
  if (compiled && !def.forExpression.trimmed().isEmpty()) {
    // A condition that does not compile takes the key down with it: without its filter the tag
    // would appear to hold every record.
    t.condition = Expr::compile(fromAnsi(def.forExpression).trimmed(), *this, &e);
    if (!t.condition) compiled.reset();
  }
  t.key = compiled;
  if (t.key) {
    // The definition does not name the key's type, so the key is evaluated once on a blank record
    // and the kind of the result decides. keyFor later holds every real record to this type.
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
      // The condition is tried on the same blank record, so one that is not logical is reported
      // when the tag is loaded instead of at the first record.
      if (t.condition) {
        auto c = t.condition->evaluate(ctx, &e);
        if (c && c->kind != ExprValue::Kind::Logic) e = QStringLiteral("Die Bedingung %1 ist nicht logisch.").arg(t.condition->text());
        if (!c && e.isEmpty()) e = QStringLiteral("Fehler in der Bedingung.");
      }
    }
    if (!v && e.isEmpty()) e = QStringLiteral("Fehler im Schlüssel.");
    // Number and date keys are accepted with a key length of 8 only; character and logical keys
    // may have other lengths.
    if ((t.type == 'N' || t.type == 'D') && def.keyLength != 8)
      e = QStringLiteral("Die Schlüssellänge des Index %1 passt nicht zum Schlüssel.").arg(def.name);
    if (t.type == 'C' && v && toAnsi(v->s).size() > kCdxMaxKeyLength)
      e = QStringLiteral("Der Schlüssel %1 ist länger als ein Index erlaubt (%2 Zeichen).")
              .arg(t.key->text())
              .arg(kCdxMaxKeyLength);
    if (e.isEmpty()) {
      // The width of the value is normally the key length. A number or date key that is nothing
      // but one field takes the field's length: a numeric field 6 wide reports 6, not the 8 bytes
      // of its key.
      t.valueWidth = def.keyLength;
      const auto& used = t.key->fieldsUsed();
      if ((t.type == 'N' || t.type == 'D') && used.size() == 1 &&
          t.key->text().compare(header.fields[size_t(used[0])].name, Qt::CaseInsensitive) == 0)
        t.valueWidth = header.fields[size_t(used[0])].length;
      // The plan is held by a shared pointer, so a TagRuntime that copied it keeps it after the
      // cache has been cleared.
      if (KeyPlan plan = planFor(t.key->text(), t.type, header); plan.kind != KeyPlan::Kind::None)
        t.plan = std::make_shared<const KeyPlan>(std::move(plan));
    }
  }
  if (!t.key && e.isEmpty()) e = QStringLiteral("Fehler im Schlüssel.");
  t.error = e;
  return cache.emplace(std::move(key), std::move(t)).first->second;
}

// A broken tag does not stop the loop: it stays in the list with its error and keeps its order
// number, and the later tags are still loaded. The result is then false and error holds the first
// failure. A table without an index succeeds with no tags.
bool TableState::loadTags(QString* error) {
  tags.clear();
  if (!cdx) return true;
  bool allOk = true;
  tags.reserve(size_t(cdx->tagCount()));
  // Done once before the loop, so that compiledTag gets the layout's map directly. The pointer
  // stays good because those calls leave the outer map alone.
  if (fieldsKey.isEmpty()) fieldsKey = fieldsSignature(header) + '\x02';
  auto& all = compiledTags();
  if (all.size() > 64 && !all.count(fieldsKey)) all.clear();
  CompiledTags* forFields = &all[fieldsKey];
  for (int i = 0; i < cdx->tagCount(); ++i) {
    TagRuntime t;
    t.tag = cdx->tag(i);
    if (!t.tag) continue;
    t.def = t.tag->definition();
    // This reference may dangle after the next call, so the members are copied into the TagRuntime
    // within this pass.
    const CompiledTag& c = compiledTag(t.def, forFields);
    t.key = c.key;
    t.condition = c.condition;
    t.type = c.type;
    if (c.error.isEmpty()) {
      t.valueWidth = c.valueWidth;
      t.plan = c.plan;
      // Logical keys are stored as the characters T and F, so the tag itself treats them as
      // character keys, while t.type keeps 'L' for keyFor and seekBytes.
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

// Gives the definitions in the order loadTags uses, by header offset. The index beside each offset
// leads back into the list from cdx, which must follow the same numbering as cdx->tag(i).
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

// Needs an open index once the table has records, since the file size and change counter come from
// cdx.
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
  // Only the good verdict is remembered. A lagging index is checked again on every call, so a
  // rebuild is noticed at once.
  if (auto it = inStep.find(canonical); it != inStep.end() && it->second == now) return false;
  if (inStep.size() > 256) inStep.clear();
  const bool lags = indexLagsNow();
  if (!lags) inStep[canonical] = now;
  return lags;
}

// Tests the last record only, in the first tag that should hold every record: one without a
// condition, not unique and free of errors. Without such a tag nothing can be said, and the answer
// is that the index does not lag.
bool TableState::indexLagsNow() {
  for (const auto& t : tags) {
    if (t.condition || t.def.unique || !t.error.isEmpty()) continue;
    QByteArray rec, key;
    bool included = false;
    // A record that cannot be read or keyed proves nothing about the index, so it does not count
    // as lagging.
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

// The list is in ascending record order, which orderKeyNo needs for its binary search. It is
// rebuilt when the file's stamp or the change count moved, and each rebuild raises
// deletedGeneration, which tells the tags that their own deleted entries are out of date.
const std::vector<quint32>& TableState::deletedRecords() {
  const std::int64_t stamp = dbf.changeStamp();
  if (deletedStamp == stamp && deletedChanges == changes) return deletedList;
  deletedList.clear();
  const int length = std::max<int>(1, header.recordLength);
  // The held appended record of an exclusive table is not on disk yet.
  const quint32 onDisk = unwrittenRecno != 0 ? std::min(header.recordCount, unwrittenRecno - 1) : header.recordCount;
  // Reads about 1 MiB at a time: records of 200 bytes come 5242 to a read. The lower limit of 1
  // keeps the loop moving when a single record is larger than that.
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
  // The held record has the highest number, so adding it last keeps the list ascending.
  if (unwrittenRecno != 0 && unwritten.startsWith('*')) deletedList.push_back(unwrittenRecno);
  deletedStamp = stamp;
  deletedChanges = changes;
  ++deletedGeneration;
  return deletedList;
}

// deletedRecords must run before the generations are compared, because it is what raises
// deletedGeneration.
const std::vector<CdxEntry>& TableState::deletedEntries(TagRuntime& t) {
  const std::vector<quint32>& deleted = deletedRecords();
  if (t.deletedGeneration == deletedGeneration) return t.deletedEntries;
  t.deletedEntries.clear();
  QByteArray rec, key;
  for (const quint32 r : deleted) {
    bool included = false;
    if (!readRecord(r, rec, nullptr) || !keyFor(t, rec, r, &key, &included, nullptr) || !included) continue;
    // A deleted record need not have an entry, for instance in a unique tag, and one without an
    // entry must not be subtracted from the tag's counts.
    if (t.tag->contains(key, r)) t.deletedEntries.push_back({key, r});
  }
  // Key bytes first, then record number: the same order compareEntries uses.
  std::sort(t.deletedEntries.begin(), t.deletedEntries.end(), [](const CdxEntry& a, const CdxEntry& b) {
    const int c = std::memcmp(a.key.constData(), b.key.constData(), size_t(std::min(a.key.size(), b.key.size())));
    return c < 0 || (c == 0 && a.recno < b.recno);
  });
  t.deletedGeneration = deletedGeneration;
  return t.deletedEntries;
}

// One broken tag makes the whole index unusable, not just its own order. The error pointer is
// written without a check, so it must not be null.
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

// An index out of range gives an empty value. A memo field with block 0, without a memo file or
// with an unreadable block gives an empty string, so an expression over it still has a character
// value.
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

// Builds a record's key by the plan where there is one, else by the expression. When the condition
// excludes the record, the call still succeeds and fills key, so callers must look at included
// themselves. The tag must have compiled; key and included must not be null, error may be.
bool TableState::keyFor(const TagRuntime& t, const QByteArray& record, quint32 recno, QByteArray* key, bool* included,
                        QString* error) const {
  // The plan knows nothing of a condition, so tags with one take the long way.
  if (!t.condition && t.plan) {
    char bytes[kKeyPlanMaxLength];
    const int n = planKey(*t.plan, header, record.constData(), int(record.size()), bytes);
    // A negative length means the plan could not do this record, and the expression below takes
    // over.
    if (n >= 0) {
      *included = true;
      // Padded (or cut) to the key length in place: no allocation when the
      // caller's key already has its size.
      const int kl = t.def.keyLength;
      key->resize(kl);
      std::memcpy(key->data(), bytes, size_t(std::min(n, kl)));
      // With key length 10 and a value of 3 bytes, the last 7 become the tag's pad byte; leaving
      // them would keep bytes of the caller's previous key.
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
  // A value whose kind differs from the type found on the blank record leaves the switch and ends
  // in the error below, since its bytes would not sort among the tag's other keys.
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

}  // namespace rt::dbf
