/*
 * Exercises DBSERVER on real table files in temporary directories: opening, moving, orders, seeks,
 * scopes, relations, notifications, record writes, memos, bulk reads and table creation. The tests
 * build either the five wines of kFive or the three linked tables of Family, act on one or more
 * servers and compare positions, flags, values and recorded notification codes. Several are tables
 * of cases, some of which run in sequence on the same servers. Servers are declared after the
 * directory that holds their files, so they are destroyed before it is removed. Process-wide
 * settings that a test changes are put back before it ends.
 */
#include "runtime/data/dbserver.h"
#include "runtime/data/tests/data_fixture.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace rt;
using rt::testing::makeWein;
using rt::testing::RecordingClient;
using rt::testing::Row;

namespace {

// Records 1 to 5 carry W_ID 3, 1, 5, 2, 4, so the orders differ: by W_ID the records run 2, 4, 1,
// 5, 3 and by name 4, 3, 2, 5, 1. Expected ids and record numbers throughout the tests depend on
// this sequence, so a changed or added row shifts them.
const std::vector<Row> kFive = {{3, "Riesling", 2001}, {1, "Merlot", 1999}, {5, "Chianti", 2005},
                                {2, "Barolo", 1998},   {4, "Müller-Thurgau", 2003}};

// A table class with its own file name in the data directory.
class WEIN : public DBSERVER {
 public:
  // INIT is called from this constructor's body, where the virtual CNAME already resolves to the
  // override below; called from the base constructor it would reach the base version. No file is
  // passed, so the class name decides the table.
  explicit WEIN(const Value& shared = {}, const Value& readOnly = {}) { INIT({}, shared, readOnly, Value("DBFCDX")); }
  QString CNAME() const override { return QStringLiteral("Wein.dbf"); }
  // NAME written by name also keeps JAHR at 0 when the name is cleared.
  Value ASSIGN(Symbol field, const Value& value) override {
    // The year is written with FIELDPUT, the raw write, before the name goes on to the base class.
    // Only ASSIGN applies this rule; a direct FIELDPUT of NAME leaves JAHR alone.
    if (field == Symbol("NAME") && value.toString().trimmed().isEmpty()) FIELDPUT(Symbol("JAHR"), Value(0));
    return DBSERVER::ASSIGN(field, value);
  }
};

// Points the process-wide data directory at a temporary one. The member old takes the previous
// setting before the constructor body overwrites it, and the destructor restores it for later
// tests.
struct DataDir {
  QTemporaryDir dir;
  QString old = dataDefaults().dataDirectory;
  DataDir() { dataDefaults().dataDirectory = dir.path() + "/"; }
  ~DataDir() { dataDefaults().dataDirectory = old; }
};

int id(const DBSERVER& s) { return int(s.FIELDGET(Symbol("W_ID")).toNumber()); }

}  // namespace

TEST(DbServerOpen, EmptyFileOpensTheClassTableInTheDataDirectory) {
  DataDir d;
  makeWein(d.dir, "WEIN.DBF", kFive);  // found whatever the case of the name
  WEIN w;
  ASSERT_TRUE(w.USED()) << w.statusText().toStdString();
  EXPECT_FALSE(w.STATUS().has_value());
  EXPECT_TRUE(w.SHARED());
  EXPECT_FALSE(w.READONLY());
  EXPECT_EQ(w.RECNO(), 1);
  EXPECT_EQ(w.NAMESYM(), Symbol("WEIN"));
  // A second server on the same file, opened while w still has it: this works because both use it
  // shared.
  WEIN ro(Value(Symbol("SHARED")), Value(Symbol("READONLY")));
  EXPECT_TRUE(ro.READONLY());
  // A refused write shows itself as a NIL result plus a status, here because the table is
  // read-only.
  EXPECT_TRUE(ro.FIELDPUT(Symbol("NAME"), Value("x")).isNil());
  EXPECT_TRUE(ro.STATUS().has_value());
}

TEST(DbServerOpen, FailuresLeaveAStatusAndNoCrash) {
  DataDir d;
  struct Case {
    const char* what;
    std::function<bool(DBSERVER&)> open;
  };
  const QString path = makeWein(d.dir, "W.DBF", kFive);
  // Stays open through the whole loop, which is what makes the plain INIT of the same path fail.
  DBSERVER holder(path, Value(false));  // exclusive
  ASSERT_TRUE(holder.USED());
  const std::vector<Case> cases = {
      {"missing file", [&](DBSERVER& s) { return s.INIT(d.dir.filePath("NIXDA.DBF")); }},
      {"unknown driver", [&](DBSERVER& s) { return s.INIT(path, {}, {}, Value("DBFNTX")); }},
      {"held exclusively", [&](DBSERVER& s) { return s.INIT(path); }},
      {"no name", [&](DBSERVER& s) { return s.INIT({}); }},
  };
  // After a failed INIT the object must still answer calls: moves and appends return false and
  // reads give NIL.
  for (const Case& c : cases) {
    DBSERVER s;
    EXPECT_FALSE(c.open(s)) << c.what;
    EXPECT_FALSE(s.USED()) << c.what;
    ASSERT_TRUE(s.STATUS().has_value()) << c.what;
    EXPECT_FALSE(s.statusText().isEmpty()) << c.what;
    EXPECT_FALSE(s.GOTOP()) << c.what;
    EXPECT_TRUE(s.FIELDGET(1).isNil()) << c.what;
    EXPECT_FALSE(s.APPEND()) << c.what;
  }
}

TEST(DbServerNavigation, CasesAtBothEnds) {
  QTemporaryDir dir;
  const QString full = makeWein(dir, "FULL.DBF", kFive);
  const QString empty = makeWein(dir, "EMPTY.DBF", {});
  struct Case {
    const char* what;
    QString table;
    QString order;
    std::function<void(DBSERVER&)> act;
    qint64 recno;
    bool bof, eof;
  };
  // Follows the W_ID order 2, 4, 1, 5, 3: two steps from the top lead from record 2 to record 1,
  // and GOTO(4) followed by one step also ends on 1. Running off the front stays on the first
  // record and sets only BoF. Running off the end, or going to a number that does not exist, lands
  // on record 6, one past the five rows. In the empty table that position is record 1, with both
  // flags set.
  const std::vector<Case> cases = {
      {"empty: top", empty, "", [](DBSERVER& s) { s.GOTOP(); }, 1, true, true},
      {"empty: bottom", empty, "W_ID", [](DBSERVER& s) { s.GOBOTTOM(); }, 1, true, true},
      {"empty: skip", empty, "", [](DBSERVER& s) { s.SKIP(1); }, 1, true, true},
      {"empty: skip back", empty, "W_ID", [](DBSERVER& s) { s.SKIP(-1); }, 1, true, true},
      {"natural top", full, "", [](DBSERVER& s) { s.GOTOP(); }, 1, false, false},
      {"natural bottom", full, "", [](DBSERVER& s) { s.GOBOTTOM(); }, 5, false, false},
      {"order top", full, "W_ID", [](DBSERVER& s) { s.GOTOP(); }, 2, false, false},
      {"order bottom", full, "W_ID", [](DBSERVER& s) { s.GOBOTTOM(); }, 3, false, false},
      {"skip before first", full, "W_ID", [](DBSERVER& s) { s.GOTOP(); s.SKIP(-1); }, 2, true, false},
      {"skip past last", full, "W_ID", [](DBSERVER& s) { s.GOBOTTOM(); s.SKIP(1); }, 6, false, true},
      {"back from phantom", full, "W_ID", [](DBSERVER& s) { s.GOBOTTOM(); s.SKIP(1); s.SKIP(-1); }, 3, false, false},
      {"skip 2 in order", full, "W_ID", [](DBSERVER& s) { s.GOTOP(); s.SKIP(2); }, 1, false, false},
      {"goto 0", full, "", [](DBSERVER& s) { s.GOTO(0); }, 6, false, true},
      {"goto past end", full, "", [](DBSERVER& s) { s.GOTO(99); }, 6, false, true},
      {"goto keeps order", full, "W_ID", [](DBSERVER& s) { s.GOTO(4); s.SKIP(1); }, 1, false, false},
  };
  for (const Case& c : cases) {
    DBSERVER s(c.table);
    ASSERT_TRUE(s.USED());
    ASSERT_TRUE(s.SETORDER(c.order)) << c.what;
    c.act(s);
    EXPECT_EQ(s.RECNO(), c.table == empty ? 1 : c.recno) << c.what;
    EXPECT_EQ(s.BoF(), c.bof) << c.what;
    EXPECT_EQ(s.EoF(), c.eof) << c.what;
  }
}

TEST(DbServerNavigation, PhantomRecordReadsEmptyAndTakesNoWrites) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  // Record 0 does not exist, so this leads to the phantom record past the last row.
  s.GOTO(0);
  ASSERT_TRUE(s.EoF());
  EXPECT_EQ(s.RECCOUNT(), 5);
  EXPECT_EQ(s.FIELDGET(Symbol("W_ID")).toNumber(), 0);
  // A text field reads at its full width even here: NAME is C 20 and gives twenty blanks, not a
  // text of length zero.
  EXPECT_EQ(s.FIELDGET(Symbol("NAME")).toString(), QString(20, u' '));
  EXPECT_TRUE(s.FIELDGET(Symbol("DATUM")).toDate().isEmpty());
  EXPECT_TRUE(s.FIELDPUT(Symbol("NAME"), Value("x")).isNil());
  EXPECT_TRUE(s.STATUS().has_value());
  EXPECT_EQ(s.ORDERKEYNO(), 0);
}

TEST(DbServerNavigation, DeletedRecordsAreHiddenButCounted) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  s.SETORDER("W_ID");
  ASSERT_TRUE(s.SEEK(Value(1)));
  EXPECT_TRUE(s.DELETE());
  EXPECT_EQ(s.RECNO(), 2);  // stays on the deleted record until the next move
  // Record 2, which holds W_ID 1, is now skipped, so the top of the order is W_ID 2.
  s.GOTOP();
  EXPECT_EQ(id(s), 2);
  EXPECT_FALSE(s.SEEK(Value(1)));
  EXPECT_EQ(s.RECCOUNT(), 5);
  // The setting is global, so the old value is put back below. The check in between is an EXPECT:
  // a failing ASSERT would return early and leave deleted records visible to later tests.
  const bool old = SETDELETED(false);
  EXPECT_TRUE(s.SEEK(Value(1)));
  SETDELETED(old);
}

TEST(DbServerOrders, NamesPositionsAndInformation) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_NAME).toString(), QString());
  // Order names are found whatever their case; the name reported back is the tag's own spelling.
  ASSERT_TRUE(s.SETORDER("w_id"));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_NAME).toString(), QString("W_ID"));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_EXPRESSION).toString(), QString("W_ID"));
  // The numeric tag reports 3 and the text tag NAME below reports 7; a date tag reports 2, as
  // BuildingTagsAndDateKeys checks.
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYTYPE).toNumber(), 3);
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYSIZE).toNumber(), 5);  // the field's width
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYTYPE, "NAME").toNumber(), 7);
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYSIZE, "name").toNumber(), 20);
  EXPECT_TRUE(s.ORDERINFO(ORDERINFO_NAME, "NIXDA").isNil());
  // Positions count from 1 while indexOf counts from 0. Looking the tag up avoids assuming where
  // the driver lists it.
  const int position = int(s.orderNames().indexOf("NAME")) + 1;
  ASSERT_TRUE(s.SETORDER(position));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_NAME).toString(), QString("NAME"));
  s.GOTOP();
  EXPECT_EQ(s.ORDERKEYVAL().toString().trimmed(), QString("BAROLO"));
  EXPECT_EQ(s.ORDERKEYNO(), 1);
  // A failed SETORDER must leave the active order in place, not fall back to record order.
  EXPECT_FALSE(s.SETORDER("NIXDA"));
  EXPECT_TRUE(s.STATUS().has_value());
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_NAME).toString(), QString("NAME"));  // unchanged
  EXPECT_TRUE(s.SETORDER(QString()));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_NAME).toString(), QString());
}

TEST(DbServerStructure, FieldsByNameAndPosition) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  EXPECT_EQ(s.FCOUNT(), 7);
  EXPECT_EQ(s.FIELDPOS("name"), 2);
  EXPECT_EQ(s.FIELDPOS("NIXDA"), 0);
  EXPECT_EQ(s.FIELDNAME(4), QString("PREIS"));
  EXPECT_EQ(s.FIELDINFO(FIELDINFO_TYPE, 5).toString(), QString("D"));
  EXPECT_EQ(s.FIELDINFO(FIELDINFO_TYPE, 7).toString(), QString("M"));
  const auto st = s.DBSTRUCT();
  ASSERT_EQ(st.size(), 7u);
  EXPECT_EQ(st[3].name, QString("PREIS"));
  EXPECT_EQ(st[3].length, 8);
  EXPECT_EQ(st[3].decimals, 2);
  ASSERT_NE(s.DATAFIELD(Symbol("NAME")), nullptr);
  EXPECT_EQ(s.DATAFIELD(Symbol("NAME"))->NAMESYM(), Symbol("NAME"));
  EXPECT_EQ(s.DATAFIELD(Symbol("NIXDA")), nullptr);
  // The specification supplies the picture that FIELDGETFORMATTED applies. "99999.99" is eight
  // characters wide, so 12.5 comes out as three blanks and "12.50".
  auto spec = std::make_shared<FIELDSPEC>(HYPERLABEL(Symbol("PREIS"), "Preis"), "N", 8, 2);
  spec->PICTURE("99999.99");
  ASSERT_TRUE(s.SETDATAFIELD(4, DATAFIELD(Symbol("PREIS"), spec)));
  s.FIELDPUT(4, Value(12.5));
  EXPECT_EQ(s.FIELDGETFORMATTED(4), QString("   12.50"));
  // Once the alias is set, both the position lookup and a read by symbol accept it. The server is
  // still on record 1, hence Riesling.
  EXPECT_TRUE(s.FIELDINFO(FIELDINFO_ALIAS, 2, Value("BEZ")));
  EXPECT_EQ(s.FIELDPOS("BEZ"), 2);
  EXPECT_EQ(s.FIELDGET(Symbol("BEZ")).toString().trimmed(), QString("Riesling"));
}

TEST(DbServerSeek, PrefixNumbersSoftAndWrongTypes) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  ASSERT_TRUE(s.SETORDER("NAME"));
  // A NIL soft leaves the choice to the global soft-seek switch, which the end of this test turns
  // on for a while.
  struct Case {
    Value key;
    Value soft;
    bool found;
    int id;  // 0: at end of file
  };
  // "BAR" finds BAROLO because a shorter text key matches as a prefix. Nothing begins with "D": a
  // plain seek goes to the end of file, a soft one stops at the next key, MERLOT, which is id 1,
  // and still reports not found. No key follows "ZZZ", so even a soft seek ends at the end of
  // file. A number or a NIL finds nothing in a text order.
  const std::vector<Case> text = {
      {Value("BAR"), {}, true, 2},          {Value("MÜLLER-THURGAU"), {}, true, 4},
      {Value("C"), {}, true, 5},            {Value("D"), {}, false, 0},
      {Value("D"), Value(true), false, 1},  {Value("ZZZ"), Value(true), false, 0},
      {Value(3), {}, false, 0},             {Value(), {}, false, 0},
  };
  for (const Case& c : text) {
    EXPECT_EQ(s.SEEK(c.key, c.soft), c.found) << c.key.debugString().toStdString();
    EXPECT_EQ(s.FOUND(), c.found);
    EXPECT_EQ(s.EoF(), c.id == 0) << c.key.debugString().toStdString();
    if (c.id) {
      EXPECT_EQ(id(s), c.id) << c.key.debugString().toStdString();
    }
  }
  ASSERT_TRUE(s.SETORDER("JAHR"));
  EXPECT_TRUE(s.SEEK(Value(2003)));
  EXPECT_EQ(id(s), 4);
  // The years run 1998, 1999, 2001, 2003, 2005. 2000 is missing, so the plain seek ends at the end
  // of file, while the soft one below stops at 2001, id 3.
  EXPECT_FALSE(s.SEEK(Value(2000)));
  EXPECT_TRUE(s.EoF());
  {
    ScopedSoftSeek soft(true);  // the find dialog's switch
    EXPECT_FALSE(s.SEEK(Value(2000)));
    EXPECT_EQ(id(s), 3);
  }
  // The switch went back when the block closed, so the same seek runs to the end of file again.
  EXPECT_FALSE(s.SEEK(Value(2000)));
  EXPECT_TRUE(s.EoF());
  EXPECT_FALSE(s.SEEK(Value("2003")));  // a text on a numeric tag
  EXPECT_TRUE(s.EoF());
}

TEST(DbServerScope, TopBottomAndClearing) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  ASSERT_TRUE(s.SETORDER("W_ID"));
  // Both ends are inclusive: with 2 and 4 the walk below yields ids 2, 3 and 4.
  ASSERT_TRUE(s.ORDERSCOPE(SCOPE_TOP, Value(2)));
  ASSERT_TRUE(s.ORDERSCOPE(SCOPE_BOTTOM, Value(4)));
  s.GOTOP();
  std::vector<int> ids;
  while (!s.EoF()) {
    ids.push_back(id(s));
    s.SKIP();
  }
  EXPECT_EQ(ids, (std::vector<int>{2, 3, 4}));
  s.GOBOTTOM();
  EXPECT_EQ(id(s), 4);
  // Id 5 exists but lies outside the scope, so the seek must not find it; the key count below
  // likewise covers only the scope.
  EXPECT_FALSE(s.SEEK(Value(5)));
  EXPECT_EQ(s.ORDERKEYCOUNT(), 3);
  ASSERT_TRUE(s.ORDERSCOPE(SCOPE_BOTTOM));  // bottom cleared, top stays
  s.GOBOTTOM();
  EXPECT_EQ(id(s), 5);
  s.GOTOP();
  EXPECT_EQ(id(s), 2);
  ASSERT_TRUE(s.ORDERSCOPE(SCOPE_TOP));
  s.GOTOP();
  EXPECT_EQ(id(s), 1);
  // A scope of 4 would hide id 2. After the switch to NAME the top row is Barolo, id 2, which
  // shows that the limit no longer applies.
  ASSERT_TRUE(s.ORDERSCOPE(SCOPE_TOP, Value(4)));
  ASSERT_TRUE(s.SETORDER("NAME"));  // a new order drops the scope
  s.GOTOP();
  EXPECT_EQ(id(s), 2);
}

namespace {

// Regions (parent), wines per region (child), vintages per wine (grandchild).
struct Family {
  // Removes the tables when the Family goes, so tests declare it before the servers that open
  // them.
  QTemporaryDir dir;
  QString land, wein, jahrgang;
  Family() {
    QString e;
    land = dir.filePath("LAND.DBF");
    EXPECT_TRUE(DBSERVER::CREATETABLE(land, {{"L_ID", "N", 3, 0}, {"NAME", "C", 10, 0}},
                                      {{"L_ID", "L_ID", {}, false, false}}, &e));
    wein = dir.filePath("WEIN.DBF");
    // L_ID ties a wine to its region. SYN is a text key, a "2" and the number padded to five
    // digits: wine 10 gives "200010".
    EXPECT_TRUE(DBSERVER::CREATETABLE(wein, {{"W_ID", "N", 5, 0}, {"L_ID", "N", 3, 0}, {"NAME", "C", 10, 0}},
                                      {{"W_ID", "W_ID", {}, false, false}, {"L_ID", "L_ID", {}, false, false},
                                       {"SYN", "\"2\"+STRZERO(W_ID,5)", {}, false, false}},
                                      &e));
    jahrgang = dir.filePath("JAHRGANG.DBF");
    EXPECT_TRUE(DBSERVER::CREATETABLE(jahrgang, {{"W_ID", "N", 5, 0}, {"JAHR", "N", 4, 0}},
                                      {{"W_ID", "W_ID", {}, false, false}}, &e));
    // Region 3 has no wines and wine 10 has two vintages, which gives the relation tests both an
    // empty and a multi-row child.
    fill(land, {{1, "F"}, {2, "I"}, {3, "D"}});
    fill(wein, {{10, 1, "Bordeaux"}, {11, 1, "Chablis"}, {20, 2, "Barolo"}});
    fill(jahrgang, {{10, 2000}, {10, 2001}, {11, 2002}, {20, 1999}});
  }
  // Values go in by position, so each row must list them in the order of the table's structure.
  static void fill(const QString& path, const std::vector<std::vector<Value>>& rows) {
    DBSERVER s(path);
    for (const auto& r : rows) {
      s.APPEND();
      for (size_t i = 0; i < r.size(); ++i) s.FIELDPUT(int(i) + 1, r[i]);
    }
    s.COMMIT();
  }
};

// Collects one numeric field over the rows visible in the current order and scope. It moves the
// server and leaves it at the end of file, and related children are dragged along.
std::vector<int> column(DBSERVER& s, int position) {
  std::vector<int> out;
  for (s.GOTOP(); !s.EoF(); s.SKIP()) out.push_back(int(s.FIELDGET(position).toNumber()));
  return out;
}

}  // namespace

TEST(DbServerRelations, SelectiveChildrenOfChildrenFollowTheParent) {
  Family f;
  DBSERVER land(f.land), wein(f.wein), jahrgang(f.jahrgang);
  land.SETORDER("L_ID");
  wein.SETORDER("L_ID");
  jahrgang.SETORDER("W_ID");
  ASSERT_TRUE(land.SETSELECTIVERELATION(&wein, Value(Symbol("L_ID"))));
  ASSERT_TRUE(wein.SETSELECTIVERELATION(&jahrgang, Value(Symbol("W_ID"))));
  struct Case {
    int land;
    std::vector<int> wines;
    std::vector<int> yearsOfFirstWine;
  };
  const std::vector<Case> cases = {{1, {10, 11}, {2000, 2001}}, {2, {20}, {1999}}, {3, {}, {}}};
  for (const Case& c : cases) {
    ASSERT_TRUE(land.SEEK(Value(c.land)));
    EXPECT_EQ(wein.EoF(), c.wines.empty());
    std::vector<int> years;
    // Starts where the relation left the grandchild, without a GOTOP. This has to come before
    // column(wein, 1), which walks the wines and so moves the vintages with them.
    for (; !jahrgang.EoF(); jahrgang.SKIP()) years.push_back(int(jahrgang.FIELDGET(2).toNumber()));
    EXPECT_EQ(years, c.yearsOfFirstWine) << c.land;
    EXPECT_EQ(column(wein, 1), c.wines) << c.land;
  }
  // Without the relation, moving the parent no longer limits the child: all three wines show,
  // whatever the region.
  land.CLEARRELATION();
  land.SEEK(Value(1));
  EXPECT_EQ(column(wein, 1), (std::vector<int>{10, 11, 20}));  // the scope is gone
}

// A child that stays on its row for the same key: it is not moved (its
// clients hear of no new row), yet it follows every other key (one met
// before straight to its first row), and a move of its own or a dropped
// scope makes it follow again.
TEST(DbServerRelations, AChildStaysOnItsRowWhileTheKeyStaysTheSame) {
  Family f;
  DBSERVER wein(f.wein), land(f.land);
  wein.SETORDER("W_ID");
  land.SETORDER("L_ID");
  // Switched on at the child, not at the parent that moves it.
  land.setStaysOnSameKey(true);
  ASSERT_TRUE(wein.SETSELECTIVERELATION(&land, Value(Symbol("L_ID"))));
  RecordingClient client;
  land.REGISTERCLIENT(&client);
  auto name = [&] { return land.FIELDGET(Symbol("NAME")).toString().trimmed(); };
  wein.GOTOP();  // wine 10, country 1
  ASSERT_EQ(name(), "F");
  // Tells whether a relation change arrived since the last call and empties the log, so each call
  // covers just the step before it.
  const auto moved = [&] {
    const std::vector<int> codes = client.codes();
    client.got.clear();
    return std::count(codes.begin(), codes.end(), rt::NOTIFY_RELATIONCHANGE) > 0;
  };
  // Discards what the first GOTOP sent, so that the next answer is about the SKIP alone.
  moved();
  wein.SKIP();  // wine 11, country 1 again
  EXPECT_EQ(name(), "F");
  EXPECT_FALSE(moved());
  wein.SKIP();  // wine 20, country 2
  EXPECT_EQ(name(), "I");
  EXPECT_TRUE(moved());
  wein.GOTOP();  // wine 10: country 1 met before, its row found again within its scope
  EXPECT_EQ(name(), "F");
  EXPECT_TRUE(moved());
  // The child's scope holds the single row of country 1, so one step already reaches the end of
  // file.
  land.SKIP();
  EXPECT_TRUE(land.EoF());
  land.CLEARSCOPE();
  land.GOTOP();
  wein.GOTO(3);  // the same wine, but the child was moved and its scope dropped
  EXPECT_EQ(name(), "I");
  // A single row shows that the scope has been set again, this time to country 2, after CLEARSCOPE
  // had opened the whole table.
  EXPECT_EQ(column(land, 1), (std::vector<int>{2}));
}

TEST(DbServerRelations, PlainRelationAndKeyExpression) {
  Family f;
  // wein and syn are two servers on the same file, each with its own order and position, so a
  // table can be related to itself this way.
  DBSERVER wein(f.wein), land(f.land), syn(f.wein);
  wein.SETORDER("W_ID");
  land.SETORDER("L_ID");
  syn.SETORDER("SYN");
  ASSERT_TRUE(wein.SETRELATION(&land, Value(Symbol("L_ID"))));
  // The key may be a field symbol or an expression, evaluated on the parent's row: wine 20 gives
  // "200020", which the SYN order finds.
  ASSERT_TRUE(wein.SETSELECTIVERELATION(&syn, Value("\"2\" + StrZero(W_ID,5)")));
  wein.SEEK(Value(20));
  EXPECT_EQ(land.FIELDGET(Symbol("NAME")).toString().trimmed(), QString("I"));
  EXPECT_EQ(syn.FIELDGET(Symbol("W_ID")).toNumber(), 20);
  wein.GOTOP();
  EXPECT_EQ(land.FIELDGET(Symbol("NAME")).toString().trimmed(), QString("F"));
  EXPECT_EQ(column(syn, 1), (std::vector<int>{10}));
  // A server cannot be its own child, and since land already follows wein, the reverse relation on
  // the next line would close a loop as well.
  EXPECT_FALSE(wein.SETRELATION(&wein, Value(Symbol("L_ID"))));  // no cycles
  EXPECT_FALSE(land.SETRELATION(&wein, Value(Symbol("L_ID"))));
  // An expression that cannot be parsed is refused when the relation is set, not at the next move.
  EXPECT_FALSE(wein.SETRELATION(&land, Value("NIXDA(")));
  EXPECT_TRUE(wein.STATUS().has_value());
}

TEST(DbServerRelations, ClosingAChildDetachesIt) {
  Family f;
  DBSERVER land(f.land);
  land.SETORDER("L_ID");
  {
    // wein is destroyed at the end of this block while still related. The parent's next move must
    // no longer reach for it.
    DBSERVER wein(f.wein);
    wein.SETORDER("L_ID");
    land.SETSELECTIVERELATION(&wein, Value(Symbol("L_ID")));
  }
  EXPECT_TRUE(land.SKIP());  // no dangling child
}

TEST(DbServerNotify, OrderOfCodes) {
  Family f;
  DBSERVER land(f.land), wein(f.wein);
  land.SETORDER("L_ID");
  wein.SETORDER("L_ID");
  land.SETSELECTIVERELATION(&wein, Value(Symbol("L_ID")));
  RecordingClient parent, child;
  land.REGISTERCLIENT(&parent);
  wein.REGISTERCLIENT(&child);
  struct Case {
    const char* what;
    std::function<void()> act;
    std::vector<int> parentCodes, childCodes;
  };
  // A move first asks with 2 and then reports the new row: 5 after GOTOP, 4 after GOBOTTOM, 7
  // after APPEND and 3 after the others. The child hears 2 and then 20, but only when the parent
  // moves; REFRESH sends it 20 without asking. The cases share the servers and build on each
  // other: DELETE, for one, acts on the record just appended. Reordering them changes what is
  // tested.
  const std::vector<Case> cases = {
      {"gotop", [&] { land.GOTOP(); }, {2, 5}, {2, 20}},
      {"gobottom", [&] { land.GOBOTTOM(); }, {2, 4}, {2, 20}},
      {"skip", [&] { land.SKIP(-1); }, {2, 3}, {2, 20}},
      {"seek", [&] { land.SEEK(Value(1)); }, {2, 3}, {2, 20}},
      {"goto", [&] { land.GOTO(2); }, {2, 3}, {2, 20}},
      {"fieldput", [&] { land.FIELDPUT(2, Value("X")); }, {-1}, {}},
      {"commit", [&] { land.COMMIT(); }, {}, {}},
      {"append", [&] { land.APPEND(); }, {2, 7}, {2, 20}},
      {"delete", [&] { land.DELETE(); }, {6}, {}},
      {"setorder", [&] { land.SETORDER("L_ID"); }, {10}, {}},
      {"refresh", [&] { land.REFRESH(); }, {3}, {20}},
  };
  for (const Case& c : cases) {
    parent.got.clear();
    child.got.clear();
    c.act();
    EXPECT_EQ(parent.codes(), c.parentCodes) << c.what;
    EXPECT_EQ(child.codes(), c.childCodes) << c.what;
  }
  parent.got.clear();
  land.GOTO(1);
  land.FIELDPUT(2, Value("Y"));
  // GOTO has logged its own codes first, so only the last entry belongs to the write. Its
  // description names the field by symbol although the write used a position.
  ASSERT_EQ(parent.got.back().first, NOTIFY_FIELDCHANGE);
  EXPECT_EQ(parent.got.back().second.toSymbol(), Symbol("NAME"));
}

// A child about to be moved by its parent asks its own clients first; a
// veto there (a form with an unsaved edit) stops the parent's move.
TEST(DbServerNotify, ChildrenAskTheirClientsBeforeTheParentMovesThem) {
  Family f;
  DBSERVER land(f.land), wein(f.wein), jahrgang(f.jahrgang);
  land.SETORDER("L_ID");
  wein.SETORDER("L_ID");
  jahrgang.SETORDER("W_ID");
  ASSERT_TRUE(land.SETSELECTIVERELATION(&wein, Value(Symbol("L_ID"))));
  ASSERT_TRUE(wein.SETSELECTIVERELATION(&jahrgang, Value(Symbol("W_ID"))));
  RecordingClient parent, child, grandchild;
  land.REGISTERCLIENT(&parent);
  wein.REGISTERCLIENT(&child);
  jahrgang.REGISTERCLIENT(&grandchild);
  ASSERT_TRUE(land.GOTOP());
  // Leaves an unsaved edit in the child, the state that a veto is meant to protect.
  ASSERT_FALSE(wein.FIELDPUT(Symbol("NAME"), Value("Geändert")).isNil());
  // The question travels from parent to child to grandchild and stops at the first refusal. When
  // the child refuses, the grandchild is never asked; when the grandchild refuses, the other two
  // have already seen their 2. None of them gets a second code, because nothing moved.
  for (RecordingClient* veto : {&child, &grandchild}) {
    parent.got.clear();
    child.got.clear();
    grandchild.got.clear();
    veto->allowMove = false;
    EXPECT_FALSE(land.SKIP());
    EXPECT_EQ(land.FIELDGET(Symbol("L_ID")).toNumber(), 1);  // the parent stayed
    EXPECT_TRUE(wein.ISDIRTY());                            // the child's edit waits for its form
    EXPECT_EQ(parent.codes(), std::vector<int>{2});
    EXPECT_EQ(child.codes(), std::vector<int>{2});
    EXPECT_EQ(grandchild.codes(), veto == &child ? std::vector<int>{} : std::vector<int>{2});
    veto->allowMove = true;
  }
  child.got.clear();
  // With both clients agreeing, the same move goes through and the child is left without a pending
  // edit.
  ASSERT_TRUE(land.SKIP());
  EXPECT_EQ(child.codes(), (std::vector<int>{2, 20}));
  EXPECT_FALSE(wein.ISDIRTY());
}

TEST(DbServerRelations, AnEmptyTextKeyShowsNoChildren) {
  Family f;
  DBSERVER land(f.land), wein(f.wein);
  land.SETORDER("L_ID");
  wein.SETORDER("SYN");
  // Region 1 yields the key "2", a prefix of all three SYN keys, "200010", "200011" and "200020",
  // so every wine shows. Region 3 must leave the child with a scope that holds no rows, not with
  // no scope at all.
  ASSERT_TRUE(land.SETSELECTIVERELATION(&wein, Value("IIF(L_ID = 3, '', '2')")));
  ASSERT_TRUE(land.SEEK(Value(1)));
  EXPECT_EQ(column(wein, 1), (std::vector<int>{10, 11, 20}));  // "2" begins every key
  ASSERT_TRUE(land.SEEK(Value(3)));
  EXPECT_TRUE(wein.EoF());
  EXPECT_EQ(column(wein, 1), std::vector<int>{});
  ASSERT_TRUE(wein.scopeTop().has_value());
  EXPECT_FALSE(wein.scopeTop()->toString().isEmpty());  // grids walk the same (empty) rows
}

TEST(DbServerNotify, IntentToMoveCanRefuseAndSuspensionNests) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  RecordingClient a, b;
  s.REGISTERCLIENT(&a);
  s.REGISTERCLIENT(&b);
  // a registered first and has agreed by the time b refuses. It hears the question but no report
  // of a new row, since the move was called off.
  b.allowMove = false;
  EXPECT_FALSE(s.SKIP());
  EXPECT_EQ(s.RECNO(), 1);
  EXPECT_EQ(a.codes(), (std::vector<int>{2}));
  b.allowMove = true;
  a.got.clear();
  // Suspensions are counted: after two of them a single reset still keeps the clients silent. The
  // moves themselves happen all the same.
  s.SUSPENDNOTIFICATION();
  s.SUSPENDNOTIFICATION();
  s.SKIP();
  s.RESETNOTIFICATION();
  s.SKIP();
  EXPECT_TRUE(a.got.empty());
  s.RESETNOTIFICATION();
  s.RESETNOTIFICATION();  // more resets than suspends do no harm
  s.SKIP();
  EXPECT_EQ(a.codes(), (std::vector<int>{2, 3}));
  // Three skips went through from record 1, two of them silent; the refused one does not count.
  EXPECT_EQ(s.RECNO(), 4);
  // The server's own NOTIFY passes the question on and answers true when no client objects.
  EXPECT_TRUE(s.NOTIFY(NOTIFY_INTENTTOMOVE).toLogic());
  {
    // Goes out of scope while registered and must remove itself from the server, leaving only a
    // and b.
    RecordingClient gone;
    s.REGISTERCLIENT(&gone);
  }
  EXPECT_EQ(s.clients().size(), 2u);
  s.UNREGISTERCLIENT(&a);
  a.got.clear();
  s.GOTOP();
  EXPECT_TRUE(a.got.empty());
}

TEST(DbServerRecords, WritesByNameGoThroughTheAssign) {
  DataDir d;
  makeWein(d.dir, "WEIN.DBF", kFive);
  WEIN w;
  w.GOTO(1);
  w.ASSIGN(Symbol("NAME"), Value(""));
  EXPECT_EQ(w.FIELDGET(Symbol("JAHR")).toNumber(), 0);
  w.FIELDPUT(Symbol("JAHR"), Value(2001));
  w.FIELDPUT(Symbol("NAME"), Value(""));  // the raw write skips the rule
  EXPECT_EQ(w.FIELDGET(Symbol("JAHR")).toNumber(), 2001);
  // ASSIGN gives back the value as passed, whereas ACCESS reads the stored field, padded to its
  // width, hence the trimming below.
  EXPECT_EQ(w.ASSIGN(Symbol("NAME"), Value("Neu")).toString(), QString("Neu"));
  EXPECT_EQ(w.ACCESS(Symbol("NAME")).toString().trimmed(), QString("Neu"));
}

TEST(DbServerRecords, CommitsAreSeenByOtherObjectsAndRefusalsReported) {
  QTemporaryDir dir;
  const QString path = makeWein(dir, "W.DBF", kFive);
  DBSERVER a(path), b(path);
  a.GOTO(2);
  b.GOTO(2);
  a.FIELDPUT(Symbol("NAME"), Value("Merlot neu"));
  EXPECT_TRUE(a.ISDIRTY());
  EXPECT_TRUE(a.COMMIT());
  // b already stands on record 2 and holds its old contents; REFRESH makes it read the row that a
  // committed.
  b.REFRESH();
  EXPECT_EQ(b.FIELDGET(Symbol("NAME")).toString().trimmed(), QString("Merlot neu"));
  // A number too wide for N 5: refused, reported, the old value kept.
  EXPECT_TRUE(a.FIELDPUT(Symbol("W_ID"), Value(123456)).isNil());
  ASSERT_TRUE(a.STATUS().has_value());
  EXPECT_EQ(a.FIELDGET(Symbol("W_ID")).toNumber(), 1);
  a.FIELDPUT(Symbol("NAME"), Value("verworfen"));
  // Drops only what was written since the last COMMIT, so the committed name comes back and not
  // the original "Merlot".
  EXPECT_TRUE(a.ROLLBACK());
  EXPECT_EQ(a.FIELDGET(Symbol("NAME")).toString().trimmed(), QString("Merlot neu"));
  EXPECT_TRUE(a.APPEND());
  EXPECT_EQ(a.RECNO(), 6);
  // b sees the appended record in its count without a REFRESH.
  EXPECT_EQ(b.RECCOUNT(), 6);
}

TEST(DbServerRecords, ZapAndPackNeedExclusiveUse) {
  QTemporaryDir dir;
  const QString path = makeWein(dir, "W.DBF", kFive);
  {
    // Kept in a block so that this shared use has ended before the exclusive open below, which
    // would otherwise fail.
    DBSERVER shared(path);
    EXPECT_FALSE(shared.PACK());
    EXPECT_TRUE(shared.STATUS().has_value());
  }
  DBSERVER s(path, Value(false));
  ASSERT_TRUE(s.USED());
  s.GOTO(1);
  s.DELETE();
  // One of the five records is marked deleted; packing removes it for good and leaves four.
  EXPECT_TRUE(s.PACK());
  EXPECT_EQ(s.RECCOUNT(), 4);
  EXPECT_TRUE(s.ZAP());
  EXPECT_EQ(s.RECCOUNT(), 0);
  EXPECT_TRUE(s.EoF());
}

TEST(DbServerMemo, BlobImportExportAndRoot) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  QByteArray bytes;
  // Runs through every byte value, zero included, so a memo treated as text or cut at a zero byte
  // would not compare equal.
  for (int i = 0; i < 1000; ++i) bytes.append(char(i % 256));
  const QString in = dir.filePath("in.bin"), out = dir.filePath("out.bin");
  QFile f(in);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
  // Closing flushes the buffered bytes; the import opens the file by name and has to find all
  // 1000.
  f.close();
  s.GOTO(3);
  ASSERT_TRUE(s.BLOBIMPORT(7, in)) << s.statusText().toStdString();
  ASSERT_TRUE(s.COMMIT());
  // Leaving record 3 and coming back makes the export work on the record as read again after the
  // commit.
  s.GOTOP();
  s.GOTO(3);
  ASSERT_TRUE(s.BLOBEXPORT(7, out));
  QFile g(out);
  ASSERT_TRUE(g.open(QIODevice::ReadOnly));
  EXPECT_EQ(g.readAll(), bytes);
  EXPECT_FALSE(s.BLOBIMPORT(7, dir.filePath("nixda.bin")));
  EXPECT_TRUE(s.STATUS().has_value());
  // The directory in this path does not exist, so the export cannot create its file.
  EXPECT_FALSE(s.BLOBEXPORT(7, dir.filePath("nixda/out.bin")));
  EXPECT_FALSE(s.BLOBROOTGET().isString());
  ASSERT_TRUE(s.BLOBROOTPUT(Value("Stand 2024")));
  EXPECT_EQ(s.BLOBROOTGET().toString(), QString("Stand 2024"));
}

TEST(DbServerBulk, LookupTableAndArrayLeaveThePointer) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  s.SETORDER("W_ID");
  s.GOTOP();
  s.GOTO(4);
  // Record 4 is W_ID 2, so the visible ids are now 1, 3, 4, 5 and one step from the top reaches 3.
  s.DELETE();
  s.GOTOP();
  s.SKIP();  // W_ID 3
  // Collects from the current row onwards, not from the top: ids 3, 4 and 5 give three pairs
  // although the limit is 5. GETARRAY below starts at the same row and stops after two, with the
  // years 2001 and 2003. Both put the pointer back on id 3.
  const auto pairs = s.GETLOOKUPTABLE(s.RECCOUNT(), Symbol("NAME"), Symbol("W_ID"));
  ASSERT_EQ(pairs.size(), 3u);
  EXPECT_EQ(pairs[0].first.toString().trimmed(), QString("Riesling"));
  EXPECT_EQ(pairs[2].second.toNumber(), 5);
  EXPECT_EQ(id(s), 3);
  const auto two = s.GETARRAY(2, Symbol("JAHR"));
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[1].toNumber(), 2003);
  EXPECT_EQ(id(s), 3);
  EXPECT_TRUE(s.GETLOOKUPTABLE(0, Symbol("NIXDA"), Symbol("W_ID")).empty());
}

TEST(DbServerCreate, CopyStructureIsReadByAnIndependentReader) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  const QString copy = dir.filePath("KOPIE.DBF");
  ASSERT_TRUE(s.COPYSTRUCTURE(copy)) << s.statusText().toStdString();
  DBSERVER c(copy);
  ASSERT_TRUE(c.USED());
  EXPECT_EQ(c.RECCOUNT(), 0);
  EXPECT_EQ(c.FCOUNT(), 7);
  // Only the fields are copied, neither rows nor tags.
  EXPECT_TRUE(c.orderNames().isEmpty());
  // Closed before another process opens the same file.
  c.CLOSE();
  QProcess py;
  // Needs python3 at this path with its dbf module. The output is the record count followed by the
  // structure; when it differs, the script's error output is shown with the failure.
  py.start("/usr/bin/python3",
           {"-c", "import dbf,sys; t=dbf.Table(sys.argv[1]); t.open(); print(len(t), ';'.join(t.structure()))", copy});
  ASSERT_TRUE(py.waitForFinished(30000));
  const QString outText = QString::fromUtf8(py.readAllStandardOutput()).trimmed();
  EXPECT_EQ(outText, QString("0 w_id N(5,0);name C(20);jahr N(4,0);preis N(8,2);datum D;aktiv L;notiz M"))
      << py.readAllStandardError().toStdString();
}

TEST(DbServerCreate, BadStructureIsRefused) {
  QTemporaryDir dir;
  QString error;
  // "Q" is no known field type. The second call is refused for having no fields at all.
  EXPECT_FALSE(DBSERVER::CREATETABLE(dir.filePath("X.DBF"), {{"A", "Q", 3, 0}}, {}, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(DBSERVER::CREATETABLE(dir.filePath("Y.DBF"), {}, {}, &error));
}

TEST(DbServerRelations, KeyThatIsAPrefixOfTheChildKey) {
  Family f;
  // Opened for exclusive use to build the tag, then closed so that the shared servers below can
  // open the file.
  DBSERVER jahrgang(f.jahrgang, Value(false));
  ASSERT_TRUE(jahrgang.CREATEINDEX({{"W_IDJAHR", "STRZERO(W_ID,5)+STR(JAHR,4)", {}, false, false}}));
  jahrgang.CLOSE();
  DBSERVER wein(f.wein), child(f.jahrgang);
  wein.SETORDER("W_ID");
  child.SETORDER("W_IDJAHR");
  // The child key for wine 10 in 2000 is "000102000". The parent supplies only "00010", a prefix
  // that covers both vintages, and the rest of the key sorts them by year.
  ASSERT_TRUE(wein.SETSELECTIVERELATION(&child, Value("StrZero(W_ID,5)")));
  wein.GOTOP();
  EXPECT_EQ(column(child, 2), (std::vector<int>{2000, 2001}));
  wein.SKIP();
  EXPECT_EQ(column(child, 2), (std::vector<int>{2002}));
  DBSERVER plain(f.jahrgang);
  plain.SETORDER("W_IDJAHR");
  // A plain relation sets no scope; it just puts the child on the first matching key, here the
  // earliest vintage.
  ASSERT_TRUE(wein.SETRELATION(&plain, Value("StrZero(W_ID,5)")));
  wein.GOTOP();
  EXPECT_EQ(plain.FIELDGET(2).toNumber(), 2000);
  wein.GOBOTTOM();
  EXPECT_EQ(plain.FIELDGET(2).toNumber(), 1999);
}

TEST(DbServerSeek, NaturalOrderCannotSeek) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  // Without an active order there are no keys to search, so the seek fails with a status and
  // leaves the server at the end of file.
  EXPECT_FALSE(s.SEEK(Value(1)));
  EXPECT_TRUE(s.EoF());
  EXPECT_TRUE(s.STATUS().has_value());
}

TEST(DbServerRecords, CloseWritesPendingChanges) {
  QTemporaryDir dir;
  const QString path = makeWein(dir, "W.DBF", kFive);
  {
    DBSERVER s(path);
    s.GOTO(5);
    s.FIELDPUT(Symbol("NAME"), Value("Grauburgunder"));
    s.FIELDPUT(Symbol("DATUM"), Value(Date::fromYmd(2024, 2, 29)));
    s.FIELDPUT(Symbol("AKTIV"), Value(true));
    s.FIELDPUT(Symbol("NOTIZ"), Value("Süß und würzig"));
    // There is no COMMIT before this: closing has to write the four pending fields itself. The
    // second server then reads them back from the file.
    EXPECT_TRUE(s.CLOSE());
    EXPECT_FALSE(s.USED());
  }
  DBSERVER s(path);
  s.GOTO(5);
  EXPECT_EQ(s.FIELDGET(Symbol("NAME")).toString().trimmed(), QString("Grauburgunder"));
  EXPECT_EQ(s.FIELDGET(Symbol("DATUM")).toDate(), Date::fromYmd(2024, 2, 29));
  EXPECT_TRUE(s.FIELDGET(Symbol("AKTIV")).toLogic());
  EXPECT_EQ(s.FIELDGET(Symbol("NOTIZ")).toString(), QString("Süß und würzig"));
}

TEST(DbServerRelations, ChildKeepsFollowingAfterItsOrderChanges) {
  Family f;
  DBSERVER land(f.land), wein(f.wein);
  land.SETORDER("L_ID");
  wein.SETORDER("L_ID");
  land.SETSELECTIVERELATION(&wein, Value(Symbol("L_ID")));
  land.SEEK(Value(1));
  // Registered after the seek, so the log holds only what the change of order sends.
  RecordingClient c;
  wein.REGISTERCLIENT(&c);
  ASSERT_TRUE(wein.SETORDER("W_ID"));
  EXPECT_EQ(c.codes(), std::vector<int>{NOTIFY_FILECHANGE});
  // The parent has not moved since the seek. That only wines 10 and 11 show again means the
  // relation restores the scope itself once the order fits.
  wein.SETORDER("L_ID");
  EXPECT_EQ(column(wein, 1), (std::vector<int>{10, 11}));
}

TEST(DbServerNotify, IntentToMoveComesWhileTheRecordCanStillBeWritten) {
  QTemporaryDir dir;
  DBSERVER s(makeWein(dir, "W.DBF", kFive));
  struct Saver : DataClient {
    DBSERVER* server = nullptr;
    Value NOTIFY(int code, const Value&) override {
      // The question comes while the old record is still current, so RECNO names the row being
      // left: leaving record 1 writes 1901 into it.
      if (code == NOTIFY_INTENTTOMOVE) server->FIELDPUT(Symbol("JAHR"), Value(1900 + int(server->RECNO())));
      return Value(true);
    }
  } saver;
  saver.server = &s;
  s.REGISTERCLIENT(&saver);
  s.GOTO(2);  // writes into record 1 before leaving it
  s.SKIP();   // and into record 2
  // Taken off before the checks, because the moves below would otherwise make it write again.
  s.UNREGISTERCLIENT(&saver);
  s.GOTO(1);
  EXPECT_EQ(s.FIELDGET(Symbol("JAHR")).toNumber(), 1901);
  s.GOTO(2);
  EXPECT_EQ(s.FIELDGET(Symbol("JAHR")).toNumber(), 1902);
}

TEST(DbServerOrders, BuildingTagsAndDateKeys) {
  QTemporaryDir dir;
  const QString path = makeWein(dir, "W.DBF", kFive);
  {
    DBSERVER shared(path);
    EXPECT_FALSE(shared.REINDEX());  // needs the table alone
  }
  DBSERVER s(path, Value(false));
  RecordingClient c;
  s.REGISTERCLIENT(&c);
  // The new list replaces the old tags: W_ID, NAME and JAHR are gone afterwards.
  ASSERT_TRUE(s.CREATEINDEX({{"DATUM", "DATUM", {}, false, false}, {"U_NAME", "UPPER(NAME)", {}, true, false}}));
  EXPECT_EQ(c.codes(), std::vector<int>{NOTIFY_FILECHANGE});
  EXPECT_EQ(s.orderNames(), (QStringList{"DATUM", "U_NAME"}));
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYTYPE, "DATUM").toNumber(), 2);
  EXPECT_EQ(s.ORDERINFO(ORDERINFO_KEYSIZE, "DATUM").toNumber(), 8);
  s.GOTO(2);
  s.FIELDPUT(Symbol("DATUM"), Value(Date::fromYmd(2020, 3, 1)));
  s.COMMIT();
  // Rebuilds the tags with the date already stored; the seek then finds record 2 by it, while the
  // day after finds nothing.
  ASSERT_TRUE(s.REINDEX());
  ASSERT_TRUE(s.SETORDER("DATUM"));
  EXPECT_TRUE(s.SEEK(Value(Date::fromYmd(2020, 3, 1))));
  EXPECT_EQ(s.RECNO(), 2);
  EXPECT_FALSE(s.SEEK(Value(Date::fromYmd(2020, 3, 2))));
}
