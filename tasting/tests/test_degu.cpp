// The tasting table: new rows stamped, the wine name brought along by the
// wine id, a tasting deleted with its links; and the five link tables.
#include "data/cellar/layouts.h"
#include "data/reference/tests/tablefixture.h"
#include "runtime/core/date.h"
#include "tasting/degu.h"
#include "tasting/layouts.h"
#include "tasting/linktables.h"

namespace {

const char* const kLinks[] = {"BOUQUET", "PASSEND", "GESCHMA", "ABGANG", "AUSSEHEN"};

class DeguTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::DEGU_DEF(), gen::BOUQUET_DEF(), gen::GESCHMA_DEF(), gen::ABGANG_DEF(), gen::AUSSEHEN_DEF(),
            gen::PASSEND_DEF(), gen::WEINSTAM_DEF()});
    addRows("WEINSTAM", {{{"W_ID", Value(3)}, {"NAME", Value("Riesling Spätlese")}}});
    // Tastings 1, 2 and 0 (a stray row with id 0), two links each.
    for (int d : {1, 2, 0}) {
      addRows("DEGU", {{{"D_ID", Value(d)}, {"W_ID", Value(3)}, {"JAHR", Value(2001)}}});
      for (const char* link : kLinks) addRows(link, {{{"D_ID", Value(d)}, {"ID", Value(5)}}, {{"D_ID", Value(d)}, {"ID", Value(6)}}});
    }
  }
  static bool seekTasting(DEGU& degu, int id) { return degu.SETORDER("D_ID") && degu.SEEK(Value(id), Value(false)); }
  void expectLinks(const std::vector<int>& tastings) {
    std::vector<int> expected;
    for (int d : tastings) expected.insert(expected.end(), {d, d});
    for (const char* link : kLinks) EXPECT_EQ(column(link, "D_ID"), expected) << link;
  }
  void expectNothingWithout(const char* broken) {
    breakTable(broken);
    DEGU degu;
    ASSERT_TRUE(seekTasting(degu, 1));
    EXPECT_FALSE(degu.DELETE());
    degu.CLOSE();
    EXPECT_EQ(column("DEGU", "D_ID").size(), 3u);
    for (const char* link : kLinks) {
      if (QString(link) != broken) {
        EXPECT_EQ(column(link, "D_ID").size(), 6u) << link;
      }
    }
  }
};

TEST_F(DeguTest, DeleteTakesTheLinksOfItsTastingOnly) {
  DEGU degu;
  ASSERT_TRUE(seekTasting(degu, 1));
  const qint64 recno = degu.RECNO();
  EXPECT_TRUE(degu.DELETE());
  EXPECT_EQ(degu.RECNO(), recno);  // the pointer stays, a SKIP reaches the next row
  degu.CLOSE();
  EXPECT_EQ(column("DEGU", "D_ID"), (std::vector<int>{2, 0}));
  expectLinks({2, 0});
  for (const char* link : kLinks) EXPECT_EQ(columnByPython(link, "D_ID"), (std::vector<int>{2, 2, 0, 0})) << link;
  const QString journal = journalText();
  const qsizetype start = journal.indexOf("Degu Server:Delete Start- ");
  const qsizetype before = journal.indexOf("Degu Server:Delete vor Super- ");
  const qsizetype end = journal.indexOf("Degu Server:Delete Ende- ");
  EXPECT_TRUE(start >= 0 && before > start && end > before) << journal.toStdString();
}

TEST_F(DeguTest, DeleteWithoutLinks) {
  addRows("DEGU", {{{"D_ID", Value(9)}}});
  DEGU degu;
  ASSERT_TRUE(seekTasting(degu, 9));
  EXPECT_TRUE(degu.DELETE());
  degu.CLOSE();
  EXPECT_EQ(column("DEGU", "D_ID"), (std::vector<int>{1, 2, 0}));
  expectLinks({1, 2, 0});
}

TEST_F(DeguTest, NothingAtEndOfFile) {
  DEGU degu;
  EXPECT_FALSE(seekTasting(degu, 77));
  EXPECT_FALSE(degu.DELETE());  // D_ID would read 0 and take tasting 0's links
  degu.CLOSE();
  expectLinks({1, 2, 0});
  EXPECT_EQ(column("DEGU", "D_ID").size(), 3u);
}

// The first and the last link table of the cascade.
TEST_F(DeguTest, NothingWhenTheFirstLinkTableCannotBeOpened) { expectNothingWithout("BOUQUET"); }
TEST_F(DeguTest, NothingWhenTheLastLinkTableCannotBeOpened) { expectNothingWithout("AUSSEHEN"); }

TEST_F(DeguTest, TheRealResultWhenTheTastingCannotBeDeleted) {
  DEGU degu(QString(), Value(true), Value(true));  // read-only: the row's own delete cannot succeed
  ASSERT_TRUE(seekTasting(degu, 2));
  EXPECT_FALSE(degu.DELETE());
  degu.CLOSE();
  EXPECT_EQ(column("DEGU", "D_ID").size(), 3u);
  expectLinks({1, 2, 0});  // so its links stay too
}

TEST_F(DeguTest, WineIdBringsTheWineName) {
  struct Case {
    Value id;
    bool stored;
    int storedId;
    QString name;
  };
  const QString earlier = "Früherer Name";
  const std::vector<Case> cases = {
      {Value(3), true, 3, "Riesling Spätlese"},  // found: the name comes first
      {Value(0), true, 0, earlier},               // 0 leaves the name
      {Value(42), true, 42, earlier},             // no such wine
      {Value(100000), false, 1, earlier},         // does not fit: refused before the name changes
  };
  for (const Case& c : cases) {
    DEGU degu;
    ASSERT_TRUE(seekTasting(degu, 1));
    degu.W_ID(Value(1));
    degu.I_WEIN(Value(earlier));
    const Value result = degu.W_ID(c.id);
    EXPECT_EQ(!result.isNil(), c.stored) << c.id.asString().toStdString();
    EXPECT_EQ(intOf(degu.W_ID()), c.storedId);
    EXPECT_EQ(degu.I_WEIN().toString().trimmed(), c.name);
  }
}

TEST_F(DeguTest, NewTastingsAreStampedAndKeyed) {
  rt::ScopedTestClock clock(QDateTime(QDate(2025, 6, 30), QTime(18, 0)));
  {
    DEGU degu;
    ASSERT_TRUE(degu.CREATEKEYAPPEND(Symbol("D_ID"), "D_ID"));
    EXPECT_EQ(intOf(degu.D_ID()), 3);
    EXPECT_EQ(degu.CREATED().toDate(), rt::Date::fromYmd(2025, 6, 30));
    EXPECT_EQ(degu.MODIFIED().toDate(), rt::Date::fromYmd(2025, 6, 30));
    EXPECT_EQ(intOf(degu.W_ID()), 0);
    EXPECT_TRUE(degu.I_WEIN().toString().trimmed().isEmpty());
    EXPECT_TRUE(degu.BOUQ_PUNKT(Value(99.99)).toNumber() == 99.99);
    EXPECT_TRUE(degu.BOUQ_PUNKT(Value(100.0)).isNil());
    EXPECT_TRUE(degu.GRAD(Value(100)).isNil());
  }
  // The number after 999999 does not fit: nothing is appended.
  addRows("DEGU", {{{"D_ID", Value(999999)}}});
  DEGU full;
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.CREATEKEYAPPEND(Symbol("D_ID"), "D_ID"));
  EXPECT_EQ(full.RECCOUNT(), before);
}

TEST_F(DeguTest, Shape) {
  DEGU degu;
  EXPECT_EQ(degu.CNAME(), "DEGU.DBF");
  EXPECT_EQ(degu.NAMESYM(), Symbol("DEGU"));
  const auto desc = degu.FIELDDESC();
  ASSERT_EQ(desc.size(), 17u);
  EXPECT_EQ(desc[1].rule->NAMESYM(), Symbol("W_ID"));
  EXPECT_EQ(desc[6].rule->NAMESYM(), Symbol("ALLG_PUNKT"));  // one rule for all five points
  EXPECT_EQ(desc[16].rule->NAMESYM(), Symbol("I_WEIN"));
  EXPECT_TRUE(degu.SETORDER("W_IDJahr"));
}

TEST_F(DeguTest, LinkTables) {
  struct Case {
    std::function<std::unique_ptr<TableClass>()> open;
    const char* cname;
    const char* label;
    const char* idRule;
  };
  const std::vector<Case> cases = {
      {[] { return std::make_unique<BOUQUET>(); }, "BOUQUET.DBF", "BOUQUET", "ID"},
      {[] { return std::make_unique<GESCHMA>(); }, "GESCHMA.DBF", "GESCHMA", "ID"},
      {[] { return std::make_unique<ABGANG>(); }, "ABGANG.DBF", "ABGANG", "ID"},
      {[] { return std::make_unique<AUSSEHEN>(); }, "AUSSEHEN.DBF", "AUSSEHEN", "ID"},
      {[] { return std::make_unique<PASSEND>(); }, "PASSEND.DBF", "PASSEND", "S_ID"},
  };
  for (const Case& c : cases) {
    auto link = c.open();
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(link->isOpen());
    EXPECT_EQ(link->CNAME(), c.cname);
    EXPECT_EQ(link->NAMESYM(), Symbol(c.label));
    const auto desc = link->FIELDDESC();
    ASSERT_EQ(desc.size(), 2u);
    EXPECT_EQ(desc[0].rule->NAMESYM(), Symbol("D_ID"));
    EXPECT_EQ(desc[1].rule->NAMESYM(), Symbol(c.idRule));
    EXPECT_TRUE(desc[1].rule->REQUIRED());
    // A pair already present is stored a second time; an id past 99999 is refused.
    ASSERT_TRUE(appendRecordWith(*link, {{"D_ID", Value(1)}, {"ID", Value(5)}}));
    EXPECT_FALSE(appendRecordWith(*link, {{"D_ID", Value(1)}, {"ID", Value(100000)}}));
    EXPECT_FALSE(appendRecordWith(*link, {{"D_ID", Value(1000000)}, {"ID", Value(5)}}));
    link->CLOSE();
    EXPECT_EQ(column(c.label, "ID"), (std::vector<int>{5, 6, 5, 6, 5, 6, 5}));
  }
}

}  // namespace
