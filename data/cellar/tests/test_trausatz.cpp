// The grape composition: the main grape of a wine and the share rule.
#include "data/cellar/trausatz.h"
#include "data/cellar/tests/cellarfixture.h"

namespace {

class TrausatzTest : public CellarFixture {
 protected:
  void grapes(int wine, const std::vector<std::pair<int, int>>& rows) {  // (grape, share)
    std::vector<FieldValues> r;
    for (auto [grape, share] : rows) r.push_back({{"W_ID", Value(wine)}, {"T_ID", Value(grape)}, {"ANTEIL", Value(share)}});
    addRows("TRAUSATZ", r);
  }
};

TEST_F(TrausatzTest, MainGrape) {
  grapes(9, {{1, 99}});           // another wine first: records 1
  grapes(1, {{10, 40}, {11, 60}, {12, 60}});  // records 2..4
  grapes(2, {{20, 0}, {21, 0}});  // records 5, 6
  grapes(3, {{30, -5}, {31, 10}});  // records 7, 8
  struct Case {
    int wine;
    bool found;
    qint64 recno;
    int grape;
  };
  for (const Case& c : std::vector<Case>{{1, true, 3, 11}, {2, true, 5, 20}, {3, true, 8, 31}, {4, false, 0, 0}}) {
    for (const char* order : {"W_ID", "T_ID", ""}) {
      TRAUSATZ t;
      ASSERT_TRUE(t.SETORDER(order));
      EXPECT_EQ(t.HAUPTTRAUBENSORTE(c.wine), c.found) << c.wine;
      EXPECT_EQ(t.ORDERINFO(rt::ORDERINFO_NAME).toString(), QString(order));
      if (c.found) {
        EXPECT_EQ(t.RECNO(), c.recno);
        EXPECT_EQ(intOf(t.T_ID()), c.grape);
      } else {
        EXPECT_TRUE(t.EoF());
      }
    }
  }
}

TEST_F(TrausatzTest, OnlyNegativeSharesGiveNoMainGrape) {
  grapes(5, {{1, -1}});
  TRAUSATZ t;
  EXPECT_FALSE(t.HAUPTTRAUBENSORTE(5));
}

TEST_F(TrausatzTest, ShareRule) {
  TRAUSATZ t;
  const auto desc = t.FIELDDESC();
  ASSERT_EQ(desc.size(), 3u);
  rt::FIELDSPEC& share = *desc[2].rule;
  EXPECT_EQ(share.NAMESYM(), rt::Symbol("TR_3ANT"));
  EXPECT_EQ(share.check(Value(100)), std::nullopt);
  EXPECT_EQ(share.check(Value(101)), std::optional<QString>("Anteil muss zwischen 0 und 100 sein !"));
  rt::FIELDSPEC& wine = *desc[0].rule;
  EXPECT_TRUE(wine.MAX().isNil());
  EXPECT_EQ(wine.MIN().toNumber(), 1);
  EXPECT_EQ(wine.check(Value(0)), std::optional<QString>("Wein-Nr. ist obligatorisch"));
}

}  // namespace
