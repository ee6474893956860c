// The compound index file: the fixture files of an independent writer read
// tag by tag, our own files compared with theirs byte for byte, key
// encodings, seeks, tag names, updates and change detection.
#include "runtime/dbf/cdx.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>

#include <sys/resource.h>
#include <csignal>

using namespace rt::dbf;

namespace {

QString fixture(const QString& name) { return QStringLiteral(KELL_SHARED_DIR "/fixtures/xbase/") + name; }

// A file that cannot be opened reads as empty. readDbf turns that into no records, and the check
// for 8 records in the fixture walk then fails.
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

// A small DBF reader of the test's own (record layout from the header).
struct Record {
  bool deleted = false;
  std::map<QByteArray, QByteArray> fields;
};

// Reads the table with no help from the code under test, so the expected index entries come from
// the records themselves. Input shorter than the 32-byte header gives no records. Field values are
// kept raw, with their padding blanks, because the keys built from them contain those blanks too.
std::vector<Record> readDbf(const QString& path) {
  const QByteArray b = readAll(path);
  std::vector<Record> out;
  if (b.size() < 32) return out;
  // Little-endian. The casts through uint8_t matter where char is signed: a byte such as 0xC1
  // would otherwise widen to a negative number and spoil the sum.
  auto u16 = [&](int o) { return int(std::uint8_t(b[o])) | (int(std::uint8_t(b[o + 1])) << 8); };
  // Only the two low bytes of the record count are taken, which covers tables of up to 65535
  // records.
  const int count = int(std::uint8_t(b[4])) | (int(std::uint8_t(b[5])) << 8);
  const int headerLen = u16(8), recLen = u16(10);
  struct Field {
    QByteArray name;
    int offset, length;
  };
  std::vector<Field> fields;
  // Byte 0 of a record is the deletion flag, '*' for a deleted one, so the first field starts at
  // 1.
  int offset = 1;
  // Field descriptors are 32 bytes each and follow the 32-byte header. The list ends at a 0x0D
  // byte or at the header length, whichever comes first.
  for (int p = 32; p + 32 <= headerLen && b[p] != '\x0D'; p += 32) {
    QByteArray name = b.mid(p, 11);
    // The name takes 11 bytes and is cut at its first zero. A name without one still stops, since
    // the copy made by mid() carries a terminating zero.
    name.truncate(int(std::strlen(name.constData())));
    const int len = std::uint8_t(b[p + 16]);
    fields.push_back({name, offset, len});
    offset += len;
  }
  for (int i = 0; i < count; ++i) {
    const int at = headerLen + i * recLen;
    Record r;
    r.deleted = b[at] == '*';
    for (auto& f : fields) r.fields[f.name] = b.mid(at + f.offset, f.length);
    out.push_back(r);
  }
  return out;
}

// Changes only a to z, 'a' (97) becoming 'A' (65), and leaves each other byte as it is, those
// above 127 included.
QByteArray upperAscii(QByteArray b) {
  for (char& c : b)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return b;
}

// The order of an ascending tag: by key, and by record number among equal keys. The COUNTRY and
// PRICEDESC cases below build on the second part.
bool entryLess(const CdxEntry& a, const CdxEntry& b) { return a.key < b.key || (a.key == b.key && a.recno < b.recno); }

// The fixture's tags computed from its records: key, FOR and flags as its
// README lists them.
std::vector<CdxEntry> expectedEntries(const std::vector<Record>& recs, const QString& tag) {
  // This is the model the index is held against. A tag name that matches none of the cases gives
  // entries with empty keys, so a new fixture tag needs its own line here.
  std::vector<CdxEntry> out;
  for (std::size_t i = 0; i < recs.size(); ++i) {
    const Record& r = recs[i];
    // Record numbers count from 1, the vector from 0.
    const auto recno = std::uint32_t(i + 1);
    auto f = [&](const char* name) { return r.fields.at(name); };
    QByteArray key;
    if (tag == "NAME") key = upperAscii(f("NAME"));
    if (tag == "ID") key = f("ID");
    if (tag == "DATENAME") key = f("BOUGHT") + f("NAME");
    if (tag == "PRICEDESC") key = encodeNumericKey(f("PRICE").trimmed().toDouble());
    if (tag == "COUNTRY") key = upperAscii(f("COUNTRY"));
    if (tag == "ACTIVENAME") {
      // A record that fails the FOR condition has no entry at all, hence the jump past push_back.
      // LIVE does the same for deleted records.
      if (f("ACTIVE") != "T") continue;
      key = upperAscii(f("NAME"));
    }
    if (tag == "LIVE") {
      if (r.deleted) continue;
      key = f("ID");
    }
    out.push_back({key, recno});
  }
  // Sorting has to come before the COUNTRY step: std::unique drops only neighbours and keeps the
  // first of them, which after this sort is the lowest record number.
  std::sort(out.begin(), out.end(), entryLess);
  if (tag == "COUNTRY")
    out.erase(std::unique(out.begin(), out.end(), [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key; }),
              out.end());
  // Reversing the whole list also turns the record numbers around among equal keys, so in a
  // descending tag the higher record number comes first.
  if (tag == "PRICEDESC") std::reverse(out.begin(), out.end());
  return out;
}

// Turns entries into standard pairs, which have the comparison that EXPECT_EQ needs and which
// gtest can print when a check fails.
std::vector<std::pair<QByteArray, std::uint32_t>> pairs(const std::vector<CdxEntry>& v) {
  std::vector<std::pair<QByteArray, std::uint32_t>> out;
  for (auto& e : v) out.emplace_back(e.key, e.recno);
  return out;
}

// The parameter is the base name of a fixture table, so each test below runs once for every name
// given to INSTANTIATE_TEST_SUITE_P.
class FixtureCdx : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureCdx, EveryTagWalksInTheStoredOrder) {
  const QString base = QString::fromLatin1(GetParam());
  const auto recs = readDbf(fixture(base + ".DBF"));
  ASSERT_EQ(recs.size(), 8u);
  CdxFile cdx;
  ASSERT_TRUE(cdx.open(fixture(base + ".CDX"), true)) << cdx.errorString().toStdString();
  EXPECT_FALSE(cdx.needsRebuild());
  EXPECT_EQ(cdx.tagNames(), QStringList({"ACTIVENAME", "COUNTRY", "DATENAME", "ID", "LIVE", "NAME", "PRICEDESC"}));

  struct Def {
    const char* name;
    const char* key;
    const char* forExpr;
    int length;
    bool unique, descending;
  };
  // The lengths follow from the fields: DATENAME has 38 bytes, 8 of DTOS plus the 30 of NAME, and
  // PRICEDESC has the 8 bytes of an encoded number.
  const Def defs[] = {
      {"NAME", "UPPER(NAME)", "", 30, false, false},       {"ID", "STR(ID,10)", "", 10, false, false},
      {"DATENAME", "DTOS(BOUGHT)+NAME", "", 38, false, false}, {"PRICEDESC", "PRICE", "", 8, false, true},
      {"COUNTRY", "UPPER(COUNTRY)", "", 15, true, false},  {"ACTIVENAME", "UPPER(NAME)", "ACTIVE", 30, false, false},
      {"LIVE", "STR(ID,10)", "! DELETED()", 10, false, false},
  };
  for (const Def& d : defs) {
    SCOPED_TRACE(d.name);
    // The lower-case name checks in passing that the lookup ignores case.
    CdxTag* t = cdx.tag(QString::fromLatin1(d.name).toLower());
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->keyExpression(), QByteArray(d.key));
    EXPECT_EQ(t->forExpression(), QByteArray(d.forExpr));
    EXPECT_EQ(t->keyLength(), d.length);
    EXPECT_EQ(t->unique(), d.unique);
    EXPECT_EQ(t->descending(), d.descending);
    // The test states the numeric type itself after the open, as the other tests do that read a
    // numeric tag back from a file.
    if (QByteArray(d.name) == "PRICEDESC") t->setKeyType('N');
    const auto want = expectedEntries(recs, QString::fromLatin1(d.name));
    EXPECT_EQ(pairs(t->entries()), pairs(want));
    EXPECT_EQ(t->keyCount(), std::int64_t(want.size()));
    // backwards gives the same in reverse
    std::vector<CdxEntry> back;
    // prev() gives an invalid cursor before the first entry, which ends the loop. This walk uses
    // the links between entries the other way round, so it can fail where entries() succeeds.
    for (CdxCursor c = t->last(); c.valid; c = t->prev(c)) back.push_back({c.key, c.recno});
    std::reverse(back.begin(), back.end());
    EXPECT_EQ(pairs(back), pairs(want));
    // position() counts from 1 in the tag's own order, so for the descending tag the highest price
    // has position 1.
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_EQ(t->position(want[i].key, want[i].recno), std::int64_t(i + 1));
  }
  EXPECT_EQ(cdx.validate(), QString());
}

// Applies the same changes to the index and to the records in memory, then reopens the file and
// compares each tag with what the changed records call for. An index change without its
// counterpart in recs, or the reverse, makes the comparison fail.
TEST_P(FixtureCdx, ChangedThroughUsEveryTagStaysConsistent) {
  const QString base = QString::fromLatin1(GetParam());
  QTemporaryDir dir;
  const QString path = dir.filePath("T.CDX");
  ASSERT_TRUE(QFile::copy(fixture(base + ".CDX"), path));
  // QFile::copy takes over the permissions of the source, and a read-only fixture would make a
  // copy that cannot be opened for writing.
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  auto recs = readDbf(fixture(base + ".DBF"));
  {
    CdxFile cdx;
    ASSERT_TRUE(cdx.open(path, false));
    cdx.tag("PRICEDESC")->setKeyType('N');
    // record 3 gets a new name and price, record 9 is appended
    const QByteArray newName = QByteArray("AMARONE").leftJustified(30, ' ');
    cdx.beginUpdate();
    // The old key must be the one stored, so the replacements run while recs[2] still has its old
    // name; the record is changed only afterwards. The new name is upper case already and serves
    // both as field value and as UPPER(NAME) key.
    for (const char* tag : {"NAME", "ACTIVENAME"}) ASSERT_TRUE(cdx.tag(tag)->replace(upperAscii(recs[2].fields["NAME"]), newName, 3));
    ASSERT_TRUE(cdx.tag("DATENAME")->replace(recs[2].fields["BOUGHT"] + recs[2].fields["NAME"], recs[2].fields["BOUGHT"] + newName, 3));
    ASSERT_TRUE(cdx.tag("PRICEDESC")->replace(encodeNumericKey(45.9), encodeNumericKey(1000), 3));
    recs[2].fields["NAME"] = newName;
    recs[2].fields["PRICE"] = "   1000.00";
    // Record 9 is a copy of record 1 with its own ID and country. It goes into ACTIVENAME and LIVE
    // as well, which agrees with expectedEntries only because record 1 is active and not deleted.
    Record r9 = recs[0];
    r9.fields["ID"] = "         9";
    r9.fields["COUNTRY"] = QByteArray("CHILE").leftJustified(15, ' ');
    recs.push_back(r9);
    for (const char* tag : {"ID", "LIVE"}) ASSERT_TRUE(cdx.tag(tag)->insert(r9.fields["ID"], 9));
    ASSERT_TRUE(cdx.tag("NAME")->insert(upperAscii(r9.fields["NAME"]), 9));
    ASSERT_TRUE(cdx.tag("ACTIVENAME")->insert(upperAscii(r9.fields["NAME"]), 9));
    ASSERT_TRUE(cdx.tag("DATENAME")->insert(r9.fields["BOUGHT"] + r9.fields["NAME"], 9));
    ASSERT_TRUE(cdx.tag("PRICEDESC")->insert(encodeNumericKey(12.5), 9));
    ASSERT_TRUE(cdx.tag("COUNTRY")->insert(upperAscii(r9.fields["COUNTRY"]), 9));
    ASSERT_TRUE(cdx.commit());
  }
  // A second object reads the file after the first one is gone, so the checks see what was written
  // and not pages left in memory.
  CdxFile cdx;
  ASSERT_TRUE(cdx.open(path, true));
  cdx.tag("PRICEDESC")->setKeyType('N');
  EXPECT_EQ(cdx.validate(), QString());
  for (const QString& name : cdx.tagNames()) {
    SCOPED_TRACE(name.toStdString());
    EXPECT_EQ(pairs(cdx.tag(name)->entries()), pairs(expectedEntries(recs, name)));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, FixtureCdx, ::testing::Values("SAMPLE", "VFP"));

// Our writer lays out leaf pages exactly as the independent writer did.
TEST(CdxWriter, LeafPagesMatchTheIndependentWriter) {
  // Reads tags and entries from the fixture, writes them to a new file and compares the pages.
  // Whole files are not compared, as pages may lie at other offsets; leaf pages and the
  // position-free header fields must agree.
  QTemporaryDir dir;
  const QString path = dir.filePath("OWN.CDX");
  std::vector<CdxTagDef> defs;
  std::vector<std::vector<CdxEntry>> entries;
  {
    CdxFile theirs;
    ASSERT_TRUE(theirs.open(fixture("SAMPLE.CDX"), true));
    // Set before the definitions and entries are taken, so that both are read with the numeric
    // type in place.
    theirs.tag("PRICEDESC")->setKeyType('N');
    defs = theirs.tagDefinitions();
    for (int i = 0; i < theirs.tagCount(); ++i) entries.push_back(theirs.tag(i)->entries());
  }
  CdxFile own;
  ASSERT_TRUE(own.create(path));
  ASSERT_TRUE(own.rebuildAll(defs, entries));
  ASSERT_EQ(own.tagDefinitions().size(), defs.size());
  // Closed first, because the bytes are read from disk below.
  own.close();
  // root leaf pages of the tags (attribute 3), the directory's own leaf left out
  auto leaves = [](const QByteArray& file) {
    // Starts at 1536, past the 1024-byte file header and the 512-byte directory leaf. The pages
    // are sorted because the two files need not store the tags in the same sequence.
    std::vector<QByteArray> out;
    for (int p = 1536; p + 512 <= file.size(); p += 512)
      if (file[p] == 3 && file[p + 1] == 0) out.push_back(file.mid(p, 512));
    std::sort(out.begin(), out.end());
    return out;
  };
  const auto mine = leaves(readAll(path)), ref = leaves(readAll(fixture("SAMPLE.CDX")));
  // One page for each of the seven tags: with 8 records every tag fits into a single leaf, which
  // is its root at the same time.
  ASSERT_EQ(mine.size(), 7u);
  EXPECT_EQ(mine, ref);
  // tag headers: the documented fields agree (key length, options,
  // signature, order, pool lengths, expression pool)
  const QByteArray m = readAll(path), r = readAll(fixture("SAMPLE.CDX"));
  auto header = [](const QByteArray& file, const QByteArray& pool) {
    // Finds a tag header by the expression pool in the page after it. The text alone could also
    // turn up elsewhere, so the hit must start a 512-byte page and the page before must have both
    // 0x60 option bits. For a pool at 2048 the header is at 1536, and the result is bytes 1548 to
    // 1551 and 2038 to 2559. The root offset at the start of the header is left out, as it depends
    // on the file's layout.
    for (int at = file.indexOf(pool); at >= 0; at = file.indexOf(pool, at + 1))
      if (at % 512 == 0 && at >= 1024 && (file[at - 512 + 14] & 0x60) == 0x60)
        return file.mid(at - 512 + 12, 4) + file.mid(at - 10, 10 + 512);
    return QByteArray();
  };
  // The lengths are given because the texts contain zeros, at which a plain conversion would stop.
  // "UPPER(NAME)" has 11 characters and two zeros, 13 in all. The second zero tells it from the
  // pool that goes on with ACTIVE.
  const QByteArray pools[] = {
      QByteArray("UPPER(NAME)\0\0", 13),      QByteArray("UPPER(NAME)\0ACTIVE\0", 19),
      QByteArray("STR(ID,10)\0\0", 12),       QByteArray("STR(ID,10)\0! DELETED()\0", 23),
      QByteArray("PRICE\0\0", 7),             QByteArray("UPPER(COUNTRY)\0\0", 16),
      QByteArray("DTOS(BOUGHT)+NAME\0\0", 19),
  };
  for (const QByteArray& pool : pools) {
    // Without this check a pool found in neither file would pass, as two empty results are equal.
    EXPECT_FALSE(header(r, pool).isEmpty()) << pool.constData();
    EXPECT_EQ(header(m, pool).toHex(), header(r, pool).toHex()) << pool.constData();
  }
}

// Index keys are compared as bytes, so the encoding has to turn numeric order into byte order,
// across the sign and over the whole range of exponents.
TEST(CdxKeys, NumericEncodingSortsLikeTheNumbers) {
  const double values[] = {-1e300, -12345.5, -3.25, -1, -0.001, 0, 0.001, 1, 1.5, 6.95, 349, 1e300};
  for (std::size_t i = 0; i + 1 < std::size(values); ++i)
    EXPECT_LT(encodeNumericKey(values[i]), encodeNumericKey(values[i + 1])) << values[i];
  for (double v : values) EXPECT_EQ(decodeNumericKey(encodeNumericKey(v)), v);
  // 1.5 is 3ff8000000000000 as a big-endian double. For numbers from zero up the sign bit is
  // flipped, giving bf in front, which puts them above the negative ones.
  EXPECT_EQ(encodeNumericKey(1.5).toHex(), "bff8000000000000");
  // For negative numbers all bits are inverted: -3.25 is c00a000000000000 and becomes
  // 3ff5ffffffffffff. A larger magnitude thus gives a smaller key.
  EXPECT_EQ(encodeNumericKey(-3.25).toHex(), "3ff5ffffffffffff");
  // The two zeros differ in their sign bit. Encoded bit by bit they would be two keys, and a seek
  // for one would miss the other.
  EXPECT_EQ(encodeNumericKey(-0.0), encodeNumericKey(0.0));
  // A date key is the day number encoded like any other number.
  EXPECT_EQ(encodeDateKey(2460325).toHex(), encodeNumericKey(2460325).toHex());
  EXPECT_EQ(decodeDateKey(encodeDateKey(2460325)), 2460325);
  EXPECT_LT(encodeDateKey(0), encodeDateKey(2415021));
}

// An empty index in a directory of its own. dir stands before cdx on purpose: members are
// destroyed in reverse, so the index file is closed before its directory is removed, and the
// constructor needs the path when it creates the file.
struct TempIndex {
  QTemporaryDir dir;
  CdxFile cdx;
  QString path() const { return dir.filePath("X.CDX"); }
  TempIndex() { EXPECT_TRUE(cdx.create(path())); }
};

// The key expression is merely stored with the tag. The tests hand finished keys to insert and
// buildTag, so it need not fit them.
CdxTagDef charTag(const char* name, int len, bool unique = false, bool desc = false) {
  CdxTagDef d;
  d.name = QString::fromLatin1(name);
  d.keyExpression = "UPPER(NAME)";
  d.keyLength = len;
  d.unique = unique;
  d.descending = desc;
  return d;
}

TEST(CdxTags, ElevenCharacterNameIsFoundByItsFirstTen) {
  TempIndex x;
  ASSERT_NE(x.cdx.addTag(charTag("GIDWTIDJAHR", 12)), nullptr);
  EXPECT_EQ(x.cdx.tagNames(), QStringList({"GIDWTIDJAH"}));
  EXPECT_EQ(x.cdx.tag("GIDWTIDJAHR"), x.cdx.tag("gidwtidjah"));
  EXPECT_NE(x.cdx.tag("GidWTidJahrXYZ"), nullptr);
  // Cutting to ten characters is not a prefix search: nine characters match nothing.
  EXPECT_EQ(x.cdx.tag("GIDWTIDJA"), nullptr);
  EXPECT_EQ(x.cdx.addTag(charTag("GIDWTIDJAHX", 12)), nullptr);  // same first ten
  x.cdx.close();
  CdxFile again;
  ASSERT_TRUE(again.open(x.path(), true));
  EXPECT_NE(again.tag("GIDWTIDJAHR"), nullptr);
}

// Each refusal must give a null pointer and leave the index untouched, which the tag count and
// validate() confirm at the end. Lengths 0 and 241 lie outside the accepted range.
TEST(CdxTags, BadDefinitionsAreRefused) {
  TempIndex x;
  CdxTagDef d = charTag("A", 0);
  EXPECT_EQ(x.cdx.addTag(d), nullptr);
  d.keyLength = 241;
  EXPECT_EQ(x.cdx.addTag(d), nullptr);
  d = charTag("A", 10);
  d.keyType = 'N';
  EXPECT_EQ(x.cdx.addTag(d), nullptr);  // numeric keys are 8 bytes
  d = charTag("A", 10);
  // 600 characters do not fit into the 512-byte page that holds a tag's expressions.
  d.keyExpression = QByteArray(600, 'X');
  EXPECT_EQ(x.cdx.addTag(d), nullptr);
  EXPECT_FALSE(x.cdx.errorString().isEmpty());
  EXPECT_EQ(x.cdx.tagCount(), 0);
  EXPECT_EQ(x.cdx.validate(), QString());
}

// A tag filled with NAMES, searched by prefix, exact and soft, both directions.
class Seeks : public ::testing::TestWithParam<bool> {};

// Runs once ascending and once descending. The names are inserted as records 1 to 6 in
// alphabetical order, so the expected record numbers can be read straight off the list.
TEST_P(Seeks, PrefixExactAndSoft) {
  const bool desc = GetParam();
  TempIndex x;
  CdxTag* t = x.cdx.addTag(charTag("NAME", 10, false, desc));
  ASSERT_NE(t, nullptr);
  const char* names[] = {"BAROLO", "MERLOT", "MERLOT", "MUELLER", "RIOJA", "ZINFANDEL"};
  std::uint32_t rec = 1;
  for (const char* n : names) ASSERT_TRUE(t->insert(n, rec++));
  struct Case {
    const char* key;
    CdxSeek mode;
    bool soft;
    bool found;
    std::uint32_t ascRec, descRec;  // 0: invalid cursor
  };
  // A soft seek that finds nothing lands on the next entry in the tag's direction. For "MZ" that
  // is RIOJA (5) ascending and MUELLER (4) descending. "A" has nothing below it, so the descending
  // cursor is invalid, and "ZZ" is the mirror case. A prefix seek gives the first match in the
  // order: "M" finds MERLOT 2 ascending, but MUELLER 4 descending. The empty prefix matches
  // everything and so gives the first entry.
  const Case cases[] = {
      {"MERLOT", CdxSeek::Exact, false, true, 2, 3},
      {"MER", CdxSeek::Prefix, false, true, 2, 3},
      {"MER", CdxSeek::Exact, false, false, 0, 0},
      {"MER", CdxSeek::Exact, true, false, 2, 1},  // soft: next in the order
      {"M", CdxSeek::Prefix, false, true, 2, 4},
      {"MZ", CdxSeek::Prefix, false, false, 0, 0},
      {"MZ", CdxSeek::Prefix, true, false, 5, 4},
      {"A", CdxSeek::Prefix, true, false, 1, 0},
      {"ZZ", CdxSeek::Prefix, true, false, 0, 6},
      {"", CdxSeek::Prefix, false, true, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + (c.soft ? " soft" : ""));
    // Starts with the wrong answer, so a seek that forgets to set the flag is noticed.
    bool found = !c.found;
    CdxCursor cur = t->seek(c.key, c.mode, c.soft, &found);
    EXPECT_EQ(found, c.found);
    const std::uint32_t want = desc ? c.descRec : c.ascRec;
    EXPECT_EQ(cur.valid, want != 0);
    if (want) {
      EXPECT_EQ(cur.recno, want);
    }
  }
  // walking on from a seek
  CdxCursor c = t->seek("MERLOT", CdxSeek::Exact, false);
  // The two MERLOT entries are neighbours: the step goes from 2 to 3 ascending and from 3 to 2
  // descending. Descending, record 2 is fifth, after 6, 5, 4 and 3.
  c = t->next(c);
  EXPECT_EQ(c.recno, desc ? 2u : 3u);
  EXPECT_EQ(t->position(c.key, c.recno), desc ? 5 : 3);
}

INSTANTIATE_TEST_SUITE_P(Directions, Seeks, ::testing::Bool());

TEST(CdxTags, NumericTagOrdersNumbersAndSeeksThem) {
  TempIndex x;
  CdxTagDef d;
  d.name = "PRICE";
  d.keyExpression = "PRICE";
  d.keyLength = 8;
  d.keyType = 'N';
  CdxTag* t = x.cdx.addTag(d);
  ASSERT_NE(t, nullptr);
  const double prices[] = {12.5, -3.25, 0, 349, 6.95, 12.5};
  for (std::size_t i = 0; i < std::size(prices); ++i) ASSERT_TRUE(t->insert(encodeNumericKey(prices[i]), std::uint32_t(i + 1)));
  std::vector<double> walk;
  for (const auto& e : t->entries()) walk.push_back(decodeNumericKey(e.key));
  EXPECT_EQ(walk, (std::vector<double>{-3.25, 0, 6.95, 12.5, 12.5, 349}));
  bool found = false;
  // 12.5 is held by records 1 and 6, and an exact seek gives the first of them in the order.
  EXPECT_EQ(t->seek(encodeNumericKey(12.5), CdxSeek::Exact, false, &found).recno, 1u);
  EXPECT_TRUE(found);
  // There is no 7; the soft seek goes on to the next larger price, 12.5, and reports that the key
  // itself was not found.
  EXPECT_EQ(t->seek(encodeNumericKey(7), CdxSeek::Exact, true, &found).recno, 1u);
  EXPECT_FALSE(found);
  x.cdx.close();
  CdxFile again;
  ASSERT_TRUE(again.open(x.path(), true));
  again.tag("PRICE")->setKeyType('N');
  EXPECT_EQ(pairs(again.tag("PRICE")->entries()).size(), 6u);
  EXPECT_EQ(again.validate(), QString());
}

TEST(CdxTags, UniqueTagKeepsTheFirstRecordOfAKey) {
  TempIndex x;
  CdxTag* t = x.cdx.addTag(charTag("LAND", 8, true));
  ASSERT_TRUE(t->insert("ITALIA", 4));
  // The insert still returns true, since a duplicate is no error. Record 4 stays although 2 is
  // lower: for single inserts the one stored first wins.
  ASSERT_TRUE(t->insert("ITALIA", 2));  // a second record with that key is not stored
  ASSERT_TRUE(t->insert("FRANCE", 3));
  // Keys come back filled with blanks to the tag's length, here 8.
  EXPECT_EQ(pairs(t->entries()), pairs({{QByteArray("FRANCE  "), 3}, {QByteArray("ITALIA  "), 4}}));
  // a build keeps the lowest record number of each key
  ASSERT_TRUE(x.cdx.buildTag(t, {{"ITALIA", 4}, {"ITALIA", 2}, {"FRANCE", 3}, {"FRANCE", 9}}));
  EXPECT_EQ(pairs(t->entries()), pairs({{QByteArray("FRANCE  "), 3}, {QByteArray("ITALIA  "), 2}}));
}

// Builds: the radix sort of the build keys against a comparison sort, and
// the rebuild's page images against the pages the node writer writes for
// the same entries (both files byte for byte).
TEST(CdxBuild, SortsLikeAComparisonSortAndBothWritersAgree) {
  const char* words[] = {"SPAETLESE", "SPAETBURGUNDER", "SILVANER", "SCHLOSSBERG", "RIESLING", "S", ""};
  std::vector<CdxEntry> entries;
  std::uint32_t x = 12345;
  // A generator of the test's own, so each run sorts the same data. It uses the high 16 bits
  // because the low bits of such a generator repeat after short periods.
  auto draw = [&x](std::uint32_t n) {
    x = x * 1103515245u + 12345u;
    return (x >> 16) % n;
  };
  for (std::uint32_t r = 1; r <= 20000; ++r) {
    QByteArray key;
    // One to three words out of seven, cut or filled to 30 bytes. That gives many equal keys and
    // long common beginnings, which a radix sort and the leaf compression have to cope with.
    for (int w = 0, n = 1 + int(draw(3)); w < n; ++w) key += QByteArray(words[draw(7)]) + ' ';
    // Record numbers run down from 20000 to 1, so equal keys arrive in the wrong order and the
    // sort has to arrange the record numbers too.
    entries.push_back({key.left(30).leftJustified(30, ' '), 20001 - r});
  }
  // Without unique all 20000 entries must remain; with it, each key keeps its lowest record
  // number, as std::unique does on the sorted reference list.
  for (const bool unique : {false, true}) {
    CdxKeys keys(30, ' ');
    for (const auto& e : entries) keys.add(e.key.constData(), int(e.key.size()), e.recno);
    keys.sort(unique);
    std::vector<CdxEntry> want = entries;
    std::sort(want.begin(), want.end(), [](const CdxEntry& a, const CdxEntry& b) {
      return a.key != b.key ? a.key < b.key : a.recno < b.recno;
    });
    if (unique)
      want.erase(std::unique(want.begin(), want.end(), [](const CdxEntry& a, const CdxEntry& b) { return a.key == b.key; }),
                 want.end());
    ASSERT_EQ(keys.size(), want.size()) << unique;
    for (size_t i = 0; i < want.size(); ++i) {
      ASSERT_EQ(QByteArray(reinterpret_cast<const char*>(keys.entry(i)), 30), want[i].key) << i;
      ASSERT_EQ(keys.recno(i), want[i].recno) << i;
    }
  }
  CdxTagDef number = charTag("ID", 8);
  number.keyType = 'N';
  std::vector<CdxEntry> numbers;
  // Whole numbers from -2500 to 2499. With 20000 records over at most 5000 values there are many
  // duplicates, on both sides of zero.
  for (std::uint32_t r = 1; r <= 20000; ++r) numbers.push_back({encodeNumericKey(double(draw(5000)) - 2500), r});
  const std::vector<CdxTagDef> defs = {charTag("NAME", 30), charTag("UNIQ", 30, true), number};
  TempIndex images;
  ASSERT_TRUE(images.cdx.rebuildAll(defs, {entries, entries, numbers}));
  EXPECT_EQ(images.cdx.validate(), QString());
  QTemporaryDir dir;
  const QString nodesPath = dir.filePath("NODES.CDX");
  {
    CdxFile nodes;
    ASSERT_TRUE(nodes.create(nodesPath));
    // A single update around all the steps. Each commit raises the change counter in the file
    // header, so a commit per tag would make the files differ there.
    nodes.beginUpdate();
    const std::vector<std::vector<CdxEntry>> all = {entries, entries, numbers};
    // (As the rebuild does: the tag headers first, then the trees.)
    std::vector<CdxTag*> tags;
    for (const auto& def : defs) tags.push_back(nodes.addTag(def));
    for (size_t i = 0; i < defs.size(); ++i) ASSERT_TRUE(nodes.buildTag(tags[i], all[i]));
    ASSERT_TRUE(nodes.commit());
    ASSERT_TRUE(nodes.close());
  }
  ASSERT_TRUE(images.cdx.close());
  EXPECT_EQ(readAll(images.path()), readAll(nodesPath));
}

// Fills both tags and adds a third inside an update, then drops it. File, counter, tag list and
// entry counts must all be back, and pointers taken before must still be usable.
TEST(CdxUpdate, RollbackLeavesFileAndTagsAsTheyWere) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 10));
  CdxTag* b = x.cdx.addTag(charTag("B", 10));
  ASSERT_TRUE(a->insert("ONE", 1));
  const QByteArray bytesBefore = readAll(x.path());
  const auto counter = x.cdx.changeCounter();
  x.cdx.beginUpdate();
  for (std::uint32_t i = 2; i < 300; ++i) {
    // 7919 and 1000 have no common factor, so the keys are all different for these numbers and
    // arrive scattered instead of in order.
    ASSERT_TRUE(a->insert(QByteArray::number(i * 7919 % 1000), i));
    ASSERT_TRUE(b->insert(QByteArray::number(i), i));
  }
  ASSERT_NE(x.cdx.addTag(charTag("C", 10)), nullptr);
  EXPECT_EQ(readAll(x.path()), bytesBefore);  // nothing written before the commit
  x.cdx.rollback();
  EXPECT_EQ(readAll(x.path()), bytesBefore);
  EXPECT_EQ(x.cdx.changeCounter(), counter);
  EXPECT_EQ(x.cdx.tagNames(), QStringList({"A", "B"}));
  EXPECT_EQ(a, x.cdx.tag("A"));  // tag objects survive
  EXPECT_EQ(a->keyCount(), 1);
  EXPECT_EQ(b->keyCount(), 0);
  EXPECT_EQ(x.cdx.validate(), QString());
}

TEST(CdxUpdate, CommitIsSeenByAnotherObjectThroughTheCounter) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 10));
  ASSERT_TRUE(a->insert("ONE", 1));
  CdxFile other;
  ASSERT_TRUE(other.open(x.path(), false));
  // Nothing was written since the open, so there is nothing to read again.
  EXPECT_FALSE(other.refreshIfChanged());
  CdxTag* otherA = other.tag("A");
  EXPECT_EQ(otherA->keyCount(), 1);
  const auto before = x.cdx.changeCounter();
  x.cdx.beginUpdate();
  ASSERT_TRUE(a->insert("TWO", 2));
  ASSERT_TRUE(a->remove("ONE", 1));
  ASSERT_TRUE(x.cdx.commit());
  // The counter goes up per commit, not per change: an insert and a remove in one update add 1.
  EXPECT_EQ(x.cdx.changeCounter(), before + 1);
  EXPECT_TRUE(other.refreshIfChanged());
  EXPECT_EQ(other.changeCounter(), before + 1);
  // The refresh renews the tag objects in place, so a caller may keep its CdxTag pointers across
  // it. The same is checked below for a rebuild, on both sides.
  EXPECT_EQ(other.tag("A"), otherA);
  EXPECT_EQ(pairs(otherA->entries()), pairs({{QByteArray("TWO       "), 2}}));
  // a rebuild replaces the file; the other object notices that too
  ASSERT_TRUE(x.cdx.rebuildAll({charTag("A", 10), charTag("Z", 4)}, {{{"X", 5}}, {{"Y", 6}}}));
  EXPECT_EQ(x.cdx.tag("A"), a);
  EXPECT_TRUE(other.refreshIfChanged());
  EXPECT_EQ(other.tagNames(), QStringList({"A", "Z"}));
  EXPECT_EQ(other.tag("A"), otherA);
  EXPECT_EQ(pairs(otherA->entries()), pairs({{QByteArray("X         "), 5}}));
}

TEST(CdxUpdate, ReadOnlyRefusesChanges) {
  TempIndex x;
  x.cdx.addTag(charTag("A", 10));
  x.cdx.close();
  CdxFile ro;
  ASSERT_TRUE(ro.open(x.path(), true));
  EXPECT_FALSE(ro.tag("A")->insert("ONE", 1));
  EXPECT_FALSE(ro.errorString().isEmpty());
  EXPECT_EQ(ro.tag("A")->keyCount(), 0);
}

TEST(CdxUpdate, FullDiskFailsBeforeAnyByteChanges) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 20));
  ASSERT_TRUE(a->insert("ONE", 1));
  const QByteArray before = readAll(x.path());
  std::vector<CdxEntry> many;
  for (std::uint32_t i = 1; i <= 5000; ++i) many.push_back({QByteArray::number(i * 104729u % 100000u), i});
  // the file may not grow: the commit must fail cleanly
  struct rlimit old {};
  // RLIMIT_FSIZE stands in for the full disk: with the soft limit at the present size, any write
  // past the end fails. The signal sent in that case would by default end the process, so it is
  // ignored meanwhile. Both settings hold for the whole process and are put back right after the
  // call, before any check.
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  lim.rlim_cur = rlim_t(before.size());
  setrlimit(RLIMIT_FSIZE, &lim);
  const bool ok = x.cdx.buildTag(a, many);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(x.cdx.errorString().isEmpty());
  EXPECT_EQ(readAll(x.path()), before);
  // Not only the file but also the tag in memory must be back at its one entry, otherwise the
  // second build would start from pages that were never written.
  EXPECT_EQ(pairs(a->entries()), pairs({{QByteArray("ONE").leftJustified(20, ' '), 1}}));
  EXPECT_FALSE(x.cdx.needsRebuild());
  // and works once there is room
  EXPECT_TRUE(x.cdx.buildTag(a, many));
  EXPECT_EQ(a->keyCount(), 5000);
  EXPECT_EQ(x.cdx.validate(), QString());
}

TEST(CdxUpdate, InterruptedUpdateIsReportedAtOpen) {
  TempIndex x;
  x.cdx.addTag(charTag("A", 10));
  x.cdx.close();
  QByteArray b = readAll(x.path());
  // An array of four characters without a closing zero, hence the explicit length. Bytes 24 to 27
  // of the file header hold the mark while an update is under way.
  const char mark[] = {'K', 'U', 'P', 'D'};
  b.replace(24, 4, mark, 4);
  ASSERT_TRUE(writeAll(x.path(), b));
  CdxFile again;
  ASSERT_TRUE(again.open(x.path(), false));
  EXPECT_TRUE(again.needsRebuild());
  EXPECT_EQ(again.tagNames(), QStringList({"A"}));  // the definitions stay readable
  // Definitions without entries give empty tags; the point here is that the rebuild clears the
  // mark.
  ASSERT_TRUE(again.rebuildAll(again.tagDefinitions(), {}));
  EXPECT_FALSE(again.needsRebuild());
}

// An open takes over what an earlier open of the same file parsed (header,
// tag directory, tag headers) only while those bytes and the file's size
// are as they were: a change in place, of the same size and made at once,
// is read at the next open, damage included.
TEST(CdxOpen, AChangeInPlaceIsReadAtTheNextOpen) {
  TempIndex x;
  CdxTagDef a = charTag("A", 10), b = charTag("B", 10);
  b.keyExpression = "NAME";
  ASSERT_TRUE(x.cdx.rebuildAll({a, b}, {{{QByteArray("RIESLING"), 1}}, {{QByteArray("Riesling"), 1}}}));
  // A rebuild puts the tag headers ahead of the trees, in the part of the
  // file an open reads in one go.
  for (int i = 0; i < x.cdx.tagCount(); ++i) EXPECT_LT(x.cdx.tag(i)->headerOffset(), 8192u);
  const int tagB = int(x.cdx.tag("B")->headerOffset());
  ASSERT_TRUE(x.cdx.close());
  const QByteArray original = readAll(x.path());
  // Writes a 32-bit number in little-endian order, as the header fields changed below are stored.
  auto put32 = [](QByteArray& f, int at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = char(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::function<void(QByteArray&)> change;
    std::function<bool(bool opened, CdxFile&)> seen;
  };
  // Each change hits one part that an open parses. tagB + 512 starts the expressions of B, so
  // offset 3 turns NAME into NAMX. Byte 12 of the tag header is the low byte of the key length, 10
  // becoming 0. The root 0x7FFFFE00 is a multiple of 512, so it is refused for lying beyond the
  // end of the file and not for its alignment. The unchanged case shows that taking over the
  // parsed parts gives correct results as well.
  const std::vector<Case> cases = {
      {"unchanged", [](QByteArray&) {},
       [](bool opened, CdxFile& f) { return opened && f.tagNames() == QStringList({"A", "B"}) && !f.needsRebuild(); }},
      {"key expression", [&](QByteArray& f) { f[tagB + 512 + 3] = 'X'; },
       [](bool opened, CdxFile& f) { return opened && f.tag("B")->keyExpression() == "NAMX"; }},
      {"change counter", [&](QByteArray& f) { put32(f, 8, 4711); },
       [](bool opened, CdxFile& f) { return opened && f.changeCounter() == 4711; }},
      {"update mark", [&](QByteArray& f) { f.replace(24, 4, "KUPD", 4); },
       [](bool opened, CdxFile& f) { return opened && f.needsRebuild(); }},
      {"key length", [&](QByteArray& f) { f[tagB + 12] = 0; },
       [](bool opened, CdxFile& f) { return !opened && f.errorString().contains(QStringLiteral("Schlüssellänge")); }},
      {"root", [&](QByteArray& f) { put32(f, tagB, 0x7FFFFE00u); },
       [](bool opened, CdxFile& f) { return !opened && f.errorString().contains(QStringLiteral("Wurzel")); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(writeAll(x.path(), original));
    {
      // This open parses the original bytes, which gives the next open something to take over.
      // Without it a stale result could not show up.
      CdxFile before;
      ASSERT_TRUE(before.open(x.path(), false)) << c.what;
    }
    QByteArray changed = original;
    c.change(changed);
    ASSERT_EQ(changed.size(), original.size());
    ASSERT_TRUE(writeAll(x.path(), changed));
    CdxFile after;
    const bool opened = after.open(x.path(), false);
    EXPECT_TRUE(c.seen(opened, after)) << c.what << ": " << after.errorString().toStdString();
  }
}

TEST(CdxUpdate, RemoveAllTagsLeavesAnEmptyIndex) {
  TempIndex x;
  x.cdx.addTag(charTag("A", 10))->insert("X", 1);
  ASSERT_TRUE(x.cdx.removeAllTags());
  EXPECT_EQ(x.cdx.tagCount(), 0);
  // What remains is the 1024-byte file header and one empty directory leaf of 512 bytes.
  EXPECT_EQ(readAll(x.path()).size(), 1536);
  EXPECT_EQ(x.cdx.validate(), QString());
}

}  // namespace

// Held writes: commits stay in memory until the flush; the file carries the
// update mark meanwhile; a rollback gives back the last taken commit.
TEST(CdxHeldWrites, CommitsReachTheFileAtTheFlushAndTheMarkShowsTheLag) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 10));
  ASSERT_TRUE(a->insert("ONE", 1));
  const QByteArray written = readAll(x.path());
  x.cdx.holdWrites(true);
  std::vector<std::pair<QByteArray, std::uint32_t>> want = {{QByteArray("ONE").leftJustified(10, ' '), 1}};
  for (std::uint32_t i = 2; i <= 400; ++i) {  // enough for splits and a new root
    const QByteArray k = QByteArray::number(i * 7919 % 1000);
    ASSERT_TRUE(a->insert(k, i));
    want.emplace_back(k.leftJustified(10, ' '), i);
  }
  // Pairs sort by key and then by record number, the same order as the ascending tag.
  std::sort(want.begin(), want.end());
  EXPECT_TRUE(x.cdx.holdsWrites());
  EXPECT_EQ(pairs(a->entries()), want);
  {
    // What a crash now would leave: the old pages with the update mark.
    const QByteArray disk = readAll(x.path());
    EXPECT_EQ(disk.mid(24, 4), QByteArray("KUPD"));
    // Everything after the mark is as before the held inserts, although the tag has long been
    // split in memory. The bytes ahead of the mark are not compared.
    EXPECT_EQ(disk.mid(28), written.mid(28));
    CdxFile crashed;
    ASSERT_TRUE(crashed.open(x.path(), true));
    EXPECT_TRUE(crashed.needsRebuild());
  }
  ASSERT_TRUE(x.cdx.flush());
  // holdsWrites() tells whether commits are waiting: true after the inserts, false once the flush
  // has written them.
  EXPECT_FALSE(x.cdx.holdsWrites());
  CdxFile other;
  ASSERT_TRUE(other.open(x.path(), true));
  EXPECT_FALSE(other.needsRebuild());
  EXPECT_EQ(pairs(other.tag("A")->entries()), want);
  EXPECT_EQ(other.validate(), QString());
}

TEST(CdxHeldWrites, RollbackKeepsTheCommitsTakenBefore) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 10));
  CdxTag* b = x.cdx.addTag(charTag("B", 10));
  x.cdx.holdWrites(true);
  for (std::uint32_t i = 1; i <= 300; ++i) {
    // One update per record covers both tags, so 300 commits are taken in memory before the one
    // that is dropped.
    x.cdx.beginUpdate();
    ASSERT_TRUE(a->insert(QByteArray::number(i * 7919 % 1000), i));
    ASSERT_TRUE(b->insert(QByteArray::number(i), i));
    ASSERT_TRUE(x.cdx.commit());
  }
  const auto keptA = pairs(a->entries());
  const auto keptB = pairs(b->entries());
  // An update that splits, removes, frees pages and adds a tag, then is
  // dropped.
  x.cdx.beginUpdate();
  // The keys differ among themselves, but some also occur in the first 300 entries. With other
  // record numbers they are entries of their own.
  for (std::uint32_t i = 301; i <= 900; ++i) ASSERT_TRUE(a->insert(QByteArray::number(i * 31 % 1000), i));
  for (std::uint32_t i = 1; i <= 300; ++i) ASSERT_TRUE(b->remove(QByteArray::number(i), i));
  ASSERT_NE(x.cdx.addTag(charTag("C", 10)), nullptr);
  x.cdx.rollback();
  EXPECT_EQ(x.cdx.tagNames(), QStringList({"A", "B"}));
  EXPECT_EQ(pairs(a->entries()), keptA);
  EXPECT_EQ(pairs(b->entries()), keptB);
  EXPECT_EQ(x.cdx.validate(), QString());
  // The index goes on from there and lands whole at the close.
  ASSERT_TRUE(b->remove("7", 7));
  ASSERT_TRUE(x.cdx.close());
  CdxFile again;
  ASSERT_TRUE(again.open(x.path(), false));
  EXPECT_FALSE(again.needsRebuild());
  EXPECT_EQ(pairs(again.tag("A")->entries()), keptA);
  EXPECT_EQ(again.tag("B")->keyCount(), 299);
  EXPECT_EQ(again.validate(), QString());
}

TEST(CdxHeldWrites, AFailedFlushLeavesTheFileAsAtTheLastFlushAndMarked) {
  TempIndex x;
  CdxTag* a = x.cdx.addTag(charTag("A", 20));
  ASSERT_TRUE(a->insert("ONE", 1));
  const QByteArray before = readAll(x.path());
  x.cdx.holdWrites(true);
  for (std::uint32_t i = 2; i <= 3000; ++i) ASSERT_TRUE(a->insert(QByteArray::number(i * 104729u % 100000u), i));
  struct rlimit old {};
  getrlimit(RLIMIT_FSIZE, &old);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim = old;
  lim.rlim_cur = rlim_t(before.size());
  setrlimit(RLIMIT_FSIZE, &lim);
  const bool ok = x.cdx.flush();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(x.cdx.errorString().isEmpty());
  // Unlike a failed build without held writes, this leaves the index in need of a rebuild: commits
  // already reported as done never reached the file.
  EXPECT_TRUE(x.cdx.needsRebuild());
  const QByteArray after = readAll(x.path());
  EXPECT_EQ(after.size(), before.size());
  // The mark fits into the present size of the file, so the limit does not stop it from standing
  // there. It outlives close() and is reported by the next open.
  EXPECT_EQ(after.mid(24, 4), QByteArray("KUPD"));
  EXPECT_EQ(after.mid(28), before.mid(28));
  x.cdx.close();
  CdxFile again;
  ASSERT_TRUE(again.open(x.path(), false));
  EXPECT_TRUE(again.needsRebuild());
}
