// The compound index under random changes against a sorted in-memory model,
// and damaged files that must give errors, never crashes or endless walks.
#include "runtime/dbf/cdx.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <tuple>
#include <set>
#include <optional>

using namespace rt::dbf;

namespace {

QByteArray readAll(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

bool writeAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(data) == data.size();
}

using Entry = std::pair<QByteArray, std::uint32_t>;

std::vector<Entry> walk(CdxTag* t) {
  std::vector<Entry> out;
  for (CdxCursor c = t->first(); c.valid; c = t->next(c)) out.emplace_back(c.key, c.recno);
  return out;
}

// Tags of the model: how a record's name becomes each tag's key.
struct TagSpec {
  const char* name;
  int length;
  char type;
  bool unique, descending;
};
const TagSpec kSpecs[] = {
    {"NAME", 12, 'C', false, false},  // many equal keys and shared prefixes
    {"SHORTDESC", 3, 'C', false, true},
    {"UNIQ", 2, 'C', true, false},
    {"NUM", 8, 'N', false, false},
    {"LONGKEY", 200, 'C', false, false},  // two entries per interior node: deep trees
};

QByteArray keyFor(const TagSpec& s, const QByteArray& name, double number) {
  if (s.type == 'N') return encodeNumericKey(number);
  QByteArray k = s.length == 200 ? name.repeated(200 / name.size() + 1).left(200) : name.left(s.length);
  return k.leftJustified(s.length, ' ');
}

struct Model {
  std::map<std::uint32_t, std::pair<QByteArray, double>> records;
  std::vector<std::set<Entry>> sets = std::vector<std::set<Entry>>(std::size(kSpecs));
  // While a batch runs: every change, so that a rollback can be undone exactly.
  struct SetChange {
    std::size_t set;
    Entry entry;
    bool inserted;
  };
  std::vector<SetChange> setLog;
  std::vector<std::pair<std::uint32_t, std::optional<std::pair<QByteArray, double>>>> recordLog;

  void remember(std::uint32_t rec) {
    auto it = records.find(rec);
    recordLog.emplace_back(rec, it == records.end() ? std::nullopt : std::optional(it->second));
  }
  void add(std::uint32_t rec, const QByteArray& name, double num) {
    remember(rec);
    records[rec] = {name, num};
    for (std::size_t i = 0; i < std::size(kSpecs); ++i) {
      const QByteArray k = keyFor(kSpecs[i], name, num);
      if (kSpecs[i].unique) {
        auto it = sets[i].lower_bound({k, 0});
        if (it != sets[i].end() && it->first == k) continue;  // the first record of a key stays
      }
      if (sets[i].insert({k, rec}).second) setLog.push_back({i, {k, rec}, true});
    }
  }
  void drop(std::uint32_t rec) {
    remember(rec);
    auto [name, num] = records.at(rec);
    for (std::size_t i = 0; i < std::size(kSpecs); ++i) {
      const Entry e{keyFor(kSpecs[i], name, num), rec};
      if (sets[i].erase(e)) setLog.push_back({i, e, false});
    }
    records.erase(rec);
  }
  void forget() {
    setLog.clear();
    recordLog.clear();
  }
  void undo() {
    for (auto it = setLog.rbegin(); it != setLog.rend(); ++it) {
      if (it->inserted)
        sets[it->set].erase(it->entry);
      else
        sets[it->set].insert(it->entry);
    }
    for (auto it = recordLog.rbegin(); it != recordLog.rend(); ++it) {
      if (it->second)
        records[it->first] = *it->second;
      else
        records.erase(it->first);
    }
    forget();
  }
  std::vector<Entry> ordered(std::size_t i) const {
    std::vector<Entry> v(sets[i].begin(), sets[i].end());
    if (kSpecs[i].descending) std::reverse(v.begin(), v.end());
    return v;
  }
};

void addRecord(CdxFile& cdx, std::uint32_t rec, const QByteArray& name, double num) {
  for (const TagSpec& s : kSpecs) ASSERT_TRUE(cdx.tag(s.name)->insert(keyFor(s, name, num), rec));
}
void dropRecord(CdxFile& cdx, std::uint32_t rec, const QByteArray& name, double num) {
  for (const TagSpec& s : kSpecs) ASSERT_TRUE(cdx.tag(s.name)->remove(keyFor(s, name, num), rec));
}

void openTags(CdxFile& cdx) {
  for (const TagSpec& s : kSpecs) cdx.tag(s.name)->setKeyType(s.type);
}

void compare(CdxFile& cdx, const Model& m, std::mt19937& rng) {
  ASSERT_EQ(cdx.validate(), QString());
  for (std::size_t i = 0; i < std::size(kSpecs); ++i) {
    SCOPED_TRACE(kSpecs[i].name);
    CdxTag* t = cdx.tag(kSpecs[i].name);
    const auto want = m.ordered(i);
    ASSERT_EQ(walk(t), want);
    EXPECT_EQ(t->keyCount(), std::int64_t(want.size()));
    if (want.empty()) continue;
    // a few positions, backward steps and prefix seeks against the model
    for (int n = 0; n < 5; ++n) {
      const std::size_t at = rng() % want.size();
      EXPECT_EQ(t->position(want[at].first, want[at].second), std::int64_t(at + 1));
      CdxCursor c = t->seek(want[at].first, CdxSeek::Exact, false);
      ASSERT_TRUE(c.valid);
      EXPECT_EQ(c.key, want[at].first);
      // the first entry of that key in the tag's order
      const auto first = std::find_if(want.begin(), want.end(), [&](const Entry& e) { return e.first == want[at].first; });
      EXPECT_EQ(c.recno, first->second);
      if (at > 0) {
        CdxCursor p = t->prev(CdxCursor{true, want[at].first, want[at].second});
        ASSERT_TRUE(p.valid);
        EXPECT_EQ(Entry(p.key, p.recno), want[at - 1]);
      }
      if (kSpecs[i].type == 'C') {
        const QByteArray prefix = want[at].first.left(1 + int(rng() % 3));
        bool found = false;
        CdxCursor s = t->seek(prefix, CdxSeek::Prefix, false, &found);
        const auto hit = std::find_if(want.begin(), want.end(), [&](const Entry& e) { return e.first.startsWith(prefix); });
        ASSERT_TRUE(found);
        EXPECT_EQ(Entry(s.key, s.recno), *hit);
      }
    }
  }
}

// Parameters: the seed, and whether the index holds its writes until the
// close (as for an exclusive table).
class CdxModel : public ::testing::TestWithParam<std::tuple<unsigned, bool>> {};

TEST_P(CdxModel, RandomChangesMatchASortedModel) {
  QTemporaryDir dir;
  const QString path = dir.filePath("M.CDX");
  std::mt19937 rng(std::get<0>(GetParam()));
  const bool hold = std::get<1>(GetParam());
  auto randomName = [&] {
    static const char letters[] = "ABCDE";
    QByteArray n;
    const int len = 1 + int(rng() % 9);
    for (int i = 0; i < len; ++i) n += letters[rng() % 5];
    return n;
  };
  auto randomNumber = [&] { return double(int(rng() % 2001) - 1000) / 4; };

  auto cdx = std::make_unique<CdxFile>();
  ASSERT_TRUE(cdx->create(path));
  cdx->holdWrites(hold);
  for (const TagSpec& s : kSpecs) {
    CdxTagDef d;
    d.name = s.name;
    d.keyExpression = "X";
    d.keyLength = s.length;
    d.keyType = s.type;
    d.unique = s.unique;
    d.descending = s.descending;
    ASSERT_NE(cdx->addTag(d), nullptr);
  }
  Model model;
  std::uint32_t nextRec = 1;
  for (int round = 0; round < 40; ++round) {
    for (int batch = 0; batch < 40; ++batch) {
      model.forget();
      const bool useUpdate = rng() % 3 != 0;
      if (useUpdate) cdx->beginUpdate();
      const int ops = 1 + int(rng() % 12);
      for (int op = 0; op < ops; ++op) {
        const unsigned kind = rng() % 100;
        if (kind < 55 || model.records.empty()) {
          const QByteArray name = randomName();
          const double num = randomNumber();
          addRecord(*cdx, nextRec, name, num);
          model.add(nextRec++, name, num);
        } else {
          auto it = model.records.begin();
          std::advance(it, std::ptrdiff_t(rng() % model.records.size()));
          const std::uint32_t rec = it->first;
          const auto [name, num] = it->second;
          dropRecord(*cdx, rec, name, num);
          model.drop(rec);
          if (kind < 80) {  // a changed key: the record comes back with new values
            const QByteArray newName = randomName();
            const double newNum = randomNumber();
            addRecord(*cdx, rec, newName, newNum);
            model.add(rec, newName, newNum);
          }
        }
      }
      if (useUpdate) {
        if (rng() % 8 == 0) {
          cdx->rollback();
          model.undo();
        } else {
          ASSERT_TRUE(cdx->commit()) << cdx->errorString().toStdString();
        }
      }
    }
    SCOPED_TRACE(round);
    compare(*cdx, model, rng);
    // reopen: everything must come back from the file
    ASSERT_TRUE(cdx->close());
    cdx = std::make_unique<CdxFile>();
    ASSERT_TRUE(cdx->open(path, false)) << cdx->errorString().toStdString();
    EXPECT_FALSE(cdx->needsRebuild());
    cdx->holdWrites(hold);
    openTags(*cdx);
    compare(*cdx, model, rng);
  }
  // most records go, in random order: thin nodes join their neighbours
  {
    std::vector<std::uint32_t> recs;
    for (auto& [rec, v] : model.records) recs.push_back(rec);
    std::shuffle(recs.begin(), recs.end(), rng);
    recs.resize(recs.size() - std::min<std::size_t>(recs.size(), 25));
    for (std::size_t i = 0; i < recs.size(); ++i) {
      if (i % 7 == 0) cdx->beginUpdate();
      const auto [name, num] = model.records.at(recs[i]);
      dropRecord(*cdx, recs[i], name, num);
      model.drop(recs[i]);
      if (i % 7 == 6 || i + 1 == recs.size()) {
        ASSERT_TRUE(cdx->commit());
      }
    }
    compare(*cdx, model, rng);
    const auto size = readAll(path).size();
    for (int i = 0; i < 300; ++i) {
      const QByteArray name = randomName();
      const double num = randomNumber();
      addRecord(*cdx, nextRec, name, num);
      model.add(nextRec++, name, num);
    }
    compare(*cdx, model, rng);
    EXPECT_LE(readAll(path).size(), size + 64 * 1024);  // freed pages were used again
  }
  // a rebuild from the model's records gives the same walks, packed
  std::vector<CdxTagDef> defs = cdx->tagDefinitions();
  std::vector<std::vector<CdxEntry>> entries(defs.size());
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const TagSpec* spec = nullptr;
    for (const TagSpec& s : kSpecs)
      if (defs[i].name == s.name) spec = &s;
    ASSERT_NE(spec, nullptr);
    for (auto& [rec, v] : model.records) entries[i].push_back({keyFor(*spec, v.first, v.second), rec});
  }
  // a unique tag built from scratch keeps the lowest record of each key
  Model rebuilt;
  for (auto& [rec, v] : model.records) rebuilt.add(rec, v.first, v.second);
  ASSERT_TRUE(cdx->rebuildAll(defs, entries));
  compare(*cdx, rebuilt, rng);
}

// The second seed once drove a tag of 200-byte keys (two entries per
// interior node) into a tree deeper than any sound file.
INSTANTIATE_TEST_SUITE_P(Seeds, CdxModel,
                         ::testing::Combine(::testing::Values(20261221u, 1797899406u), ::testing::Bool()));

// ---- damaged files -------------------------------------------------------

// Opens, walks and changes a (possibly broken) file; returns whether any
// fault was reported. Must never crash or hang.
bool exercise(const QString& path) {
  CdxFile cdx;
  if (!cdx.open(path, false)) {
    EXPECT_FALSE(cdx.errorString().isEmpty());
    return true;
  }
  bool fault = cdx.needsRebuild();
  for (int i = 0; i < cdx.tagCount(); ++i) {
    CdxTag* t = cdx.tag(i);
    int steps = 0;
    for (CdxCursor c = t->first(); c.valid && steps < 100000; c = t->next(c)) ++steps;
    for (CdxCursor c = t->last(); c.valid && steps < 200000; c = t->prev(c)) ++steps;
    t->keyCount();
    t->seek("B", CdxSeek::Prefix, true);
    t->position("AAAA", 3);
    t->insert("ZZZZ", 99999);
    t->remove("AAAA", 1);
  }
  const QString v = cdx.validate();
  fault = fault || cdx.damaged() || !v.isEmpty();
  if (cdx.damaged()) {
    EXPECT_FALSE(cdx.errorString().isEmpty());
  }
  return fault;
}

class DamagedCdx : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString path = dir.filePath("GOOD.CDX");
    CdxFile cdx;
    ASSERT_TRUE(cdx.create(path));
    CdxTagDef name;
    name.name = "NAME";
    name.keyExpression = "NAME";
    name.keyLength = 20;
    CdxTagDef wide = name;
    wide.name = "WIDE";
    wide.keyLength = 200;
    std::vector<CdxEntry> a, b;
    for (std::uint32_t i = 1; i <= 3000; ++i) a.push_back({QByteArray::number(i * 7919u % 3001u), i});
    for (std::uint32_t i = 1; i <= 60; ++i) b.push_back({QByteArray::number(i).repeated(60), i});
    ASSERT_TRUE(cdx.rebuildAll({name, wide}, {a, b}));
    ASSERT_EQ(cdx.validate(), QString());
    cdx.close();
    good = readAll(path);
    // classify the pages: interior and leaf nodes
    for (int p = 1024; p + 512 <= good.size(); p += 512) {
      const int attr = std::uint8_t(good[p]) | (std::uint8_t(good[p + 1]) << 8);
      const int count = std::uint8_t(good[p + 2]) | (std::uint8_t(good[p + 3]) << 8);
      if ((attr == 0 || attr == 1) && count > 0) interior.push_back(p);
      if (attr == 2) leaves.push_back(p);
    }
    ASSERT_FALSE(interior.empty());
    ASSERT_GT(leaves.size(), 2u);
  }
  QString variant(const QByteArray& bytes) {
    const QString p = dir.filePath(QStringLiteral("BAD%1.CDX").arg(++n));
    EXPECT_TRUE(writeAll(p, bytes));
    return p;
  }
  static void put32(QByteArray& b, int at, std::uint32_t v, bool bigEndian = false) {
    for (int i = 0; i < 4; ++i) b[at + i] = char(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i));
  }
  QTemporaryDir dir;
  QByteArray good;
  std::vector<int> interior, leaves;
  int n = 0;
};

TEST_F(DamagedCdx, GoodFileHasNoFault) { EXPECT_FALSE(exercise(variant(good))); }

TEST_F(DamagedCdx, TruncatedFiles) {
  for (int size : {0, 100, 1023, 1024, 1535, 2048, int(good.size()) / 2, int(good.size()) - 512, int(good.size()) - 1}) {
    SCOPED_TRACE(size);
    EXPECT_TRUE(exercise(variant(good.left(size))));
  }
}

TEST_F(DamagedCdx, BadPointersAndLengths) {
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> damage;
  };
  const int tagHeader = 1536;  // the first tag header follows the directory's root leaf
  const int inner = interior.front();
  const int leaf = leaves[leaves.size() / 2];
  const int keyLen = std::uint8_t(good[tagHeader + 12]);
  const std::vector<Case> cases = {
      {"directory root past the end", [&](QByteArray& b) { put32(b, 0, 0x7FFFFE00); }},
      {"directory root unaligned", [&](QByteArray& b) { put32(b, 0, 1030); }},
      {"directory root is the header", [&](QByteArray& b) { put32(b, 0, 0); }},
      {"tag root past the end", [&](QByteArray& b) { put32(b, tagHeader, std::uint32_t(b.size()) + 512); }},
      {"key length 0", [&](QByteArray& b) { b[tagHeader + 12] = 0; }},
      {"key length 241", [&](QByteArray& b) { b[tagHeader + 12] = char(241); }},
      {"key length 0xFFFF", [&](QByteArray& b) { b[tagHeader + 12] = b[tagHeader + 13] = char(0xFF); }},
      {"key length changed", [&](QByteArray& b) { b[tagHeader + 12] = char(keyLen + 7); }},
      {"child points to itself", [&](QByteArray& b) { put32(b, inner + 12 + keyLen + 4, std::uint32_t(inner), true); }},
      {"child points past the end", [&](QByteArray& b) { put32(b, inner + 12 + keyLen + 4, 0x40000000, true); }},
      {"child unaligned", [&](QByteArray& b) { put32(b, inner + 12 + keyLen + 4, 1537, true); }},
      {"interior count too large", [&](QByteArray& b) { b[inner + 2] = char(0xFF); }},
      {"right sibling cycle", [&](QByteArray& b) { put32(b, leaf + 8, std::uint32_t(leaf)); }},
      {"left sibling cycle", [&](QByteArray& b) { put32(b, leaf + 4, std::uint32_t(leaf)); }},
      {"right sibling past the end", [&](QByteArray& b) { put32(b, leaf + 8, 0x7FFFFE00); }},
      {"leaf count too large", [&](QByteArray& b) { b[leaf + 2] = char(0xFF); b[leaf + 3] = 1; }},
      {"leaf bit widths", [&](QByteArray& b) { b[leaf + 20] = 40; }},
      {"leaf entry size 0", [&](QByteArray& b) { b[leaf + 23] = 0; }},
      {"leaf compression counts", [&](QByteArray& b) { b[leaf + 24 + 2] = char(0xFF); b[leaf + 24 + 5] = char(0xFF); }},
      {"node attribute", [&](QByteArray& b) { b[leaf] = 9; }},
      {"tag header offset in the directory", [&](QByteArray& b) { b[1024 + 24] = char(0x01); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QByteArray b = good;
    c.damage(b);
    EXPECT_TRUE(exercise(variant(b)));
  }
}

TEST_F(DamagedCdx, RandomByteDamageNeverCrashes) {
  std::mt19937 rng(4711);
  for (int round = 0; round < 150; ++round) {
    QByteArray b = good;
    const int hits = 1 + int(rng() % 6);
    for (int h = 0; h < hits; ++h) {
      // mostly in node headers and entry fields, where damage matters most
      const int page = int(rng() % std::uint32_t(b.size() / 512));
      const int off = rng() % 2 ? int(rng() % 40) : int(rng() % 512);
      b[page * 512 + off] = char(rng());
    }
    SCOPED_TRACE(round);
    exercise(variant(b));
  }
}

}  // namespace
