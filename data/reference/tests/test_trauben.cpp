// Deleting a grape variety with its synonym rows; the synonym keys.
#include "data/reference/layouts.h"
#include "data/reference/tests/tablefixture.h"
#include "data/reference/trauben.h"
#include "data/reference/tsynonym.h"

namespace {

class TraubenTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::TRAUBEN_DEF(), gen::TSYNONYM_DEF()});
    addRows("TRAUBEN", {{{"T_ID", Value(6)}}, {{"T_ID", Value(7)}}, {{"T_ID", Value(8)}}, {{"T_ID", Value(9)}}});
    // Rows of both kinds for 6, 7 and 8; 9 has none. 8 is the highest id
    // with a main-name row, so its synonyms follow that row in the tag.
    auto syn = [](int grape, int kind, const char* name) {
      return FieldValues{{"T_ID", Value(grape)}, {"HAUPTNAME", Value(kind)}, {"SYNONYM", Value(name)}};
    };
    addRows("TSYNONYM", {syn(6, 1, "Sechs"), syn(7, 1, "Sieben"), syn(8, 1, "Acht"), syn(6, 2, "S6a"),
                         syn(7, 2, "S7a"), syn(7, 2, "S7b"), syn(8, 2, "S8a"), syn(7, 3, "Andere Art")});
  }
  static bool seekGrape(TRAUBEN& t, int id) { return t.SETORDER("T_ID") && t.SEEK(Value(id), Value(false)); }
};

TEST_F(TraubenTest, SynonymKeys) {
  EXPECT_EQ(synonymKey(1, 7), "100007");
  EXPECT_EQ(synonymKey(2, 7), "200007");
  EXPECT_EQ(synonymKey(1, 99999), "199999");
  EXPECT_EQ(synonymKey(2, 12345), "212345");
}

TEST_F(TraubenTest, VarietyTakesExactlyItsSynonymRows) {
  struct Case {
    int grape;
    std::vector<int> synonymsLeft;  // T_ID of the rows left, file order
  };
  const std::vector<Case> cases = {
      {9, {6, 7, 8, 6, 7, 7, 8, 7}},  // no synonym rows: none removed
      {7, {6, 8, 6, 8, 7}},           // main name and two synonyms; kind 3 stays
      {8, {6, 6, 7}},                 // highest main-name id, its synonyms first of kind 2
  };
  for (const Case& c : cases) {
    TRAUBEN t;
    ASSERT_TRUE(seekGrape(t, c.grape));
    EXPECT_TRUE(t.DELETE()) << c.grape;
    t.CLOSE();
    EXPECT_EQ(column("TSYNONYM", "T_ID"), c.synonymsLeft) << c.grape;
    EXPECT_EQ(columnByPython("TSYNONYM", "T_ID"), c.synonymsLeft) << c.grape;
  }
  EXPECT_EQ(column("TRAUBEN", "T_ID"), (std::vector<int>{6}));
}

TEST_F(TraubenTest, NothingAtEndOfFileReadOnlyOrWithoutTheSynonymTable) {
  {
    TRAUBEN t;
    EXPECT_FALSE(seekGrape(t, 50));
    EXPECT_FALSE(t.DELETE());
  }
  {
    TRAUBEN readOnly(QString(), Value(true), Value(true));
    ASSERT_TRUE(seekGrape(readOnly, 7));
    EXPECT_FALSE(readOnly.DELETE());
  }
  EXPECT_EQ(column("TSYNONYM", "T_ID").size(), 8u);
  breakTable("TSYNONYM");
  TRAUBEN t;
  ASSERT_TRUE(seekGrape(t, 7));
  EXPECT_FALSE(t.DELETE());
  t.CLOSE();
  EXPECT_EQ(column("TRAUBEN", "T_ID").size(), 4u);
}

TEST_F(TraubenTest, FieldsThatDoNotFitAreRefused) {
  TRAUBEN t;
  ASSERT_TRUE(seekGrape(t, 6));
  EXPECT_EQ(intOf(t.QUALI_VON(Value(9))), 9);
  EXPECT_TRUE(t.QUALI_VON(Value(10)).isNil());  // one digit: 10 is not stored cut
  EXPECT_EQ(intOf(t.QUALI_VON()), 9);
  EXPECT_EQ(intOf(t.QUALI_BIS(Value(10))), 10);
  // Both scales share one rule.
  const auto desc = t.FIELDDESC();
  ASSERT_EQ(desc.size(), 15u);
  EXPECT_EQ(desc[7].rule->NAMESYM(), Symbol("REIFE"));
  EXPECT_EQ(desc[14].rule->NAMESYM(), Symbol("REIFE"));
  EXPECT_EQ(desc[14].rule->label().CAPTION(), "Pilzresi");
  t.CLOSE();

  addRows("TRAUBEN", {{{"T_ID", Value(99999)}}});
  TRAUBEN full;
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.CREATEKEYAPPEND(Symbol("T_ID"), "T_ID"));
  EXPECT_EQ(full.RECCOUNT(), before);
}

}  // namespace
