// The vintage assessments: the proposals for a region and for its nearest
// ancestor with an assessment.
#include "data/cellar/jahrbeur.h"
#include "data/cellar/tests/cellarfixture.h"

namespace {

class JahrbeurTest : public CellarFixture {
 protected:
  void SetUp() override {
    CellarFixture::SetUp();
    // 1 top, 2 under 1, 3 under 2, 4 under 3; 5 <-> 6 a circle; 7 its own
    // parent; 8 under the missing 99.
    addRows("GEBIET", {{{"G_ID", Value(1)}, {"OG_ID", Value(0)}},
                       {{"G_ID", Value(2)}, {"OG_ID", Value(1)}},
                       {{"G_ID", Value(3)}, {"OG_ID", Value(2)}},
                       {{"G_ID", Value(4)}, {"OG_ID", Value(3)}},
                       {{"G_ID", Value(5)}, {"OG_ID", Value(6)}},
                       {{"G_ID", Value(6)}, {"OG_ID", Value(5)}},
                       {{"G_ID", Value(7)}, {"OG_ID", Value(7)}},
                       {{"G_ID", Value(8)}, {"OG_ID", Value(99)}}});
    auto assess = [](int year, int region, int type, const char* stars) {
      return FieldValues{{"JAHR", Value(year)}, {"G_ID", Value(region)}, {"WT_ID", Value(type)},
                         {"SKALA", Value(stars)}, {"TREIF_VON", Value(year + 2)}, {"TREIF_BIS", Value(year + 9)}};
    };
    addRows("JAHRBEUR", {assess(2000, 1, 1, "***"), assess(2000, 3, 1, "****"), assess(2000, 4, 2, "*"),
                         assess(2000, 7, 1, "**"), assess(2001, 2, 1, "*****")});
  }
};

TEST_F(JahrbeurTest, Proposals) {
  struct Case {
    int year, type, region;
    bool exact;
    bool parent;
    int parentRegion;  // G_ID of the row found by the parent proposal
  };
  const std::vector<Case> cases = {
      {2000, 1, 3, true, true, 1},    // own row; nearest ancestor with one is 1
      {2000, 1, 4, false, true, 3},   // the parent has one
      {2000, 1, 2, false, true, 1},
      {2001, 1, 3, false, true, 2},
      {2001, 1, 2, true, false, 0},   // own row only: the region itself is not tried
      {2000, 2, 3, false, false, 0},  // no fallback across wine types
      {2000, 1, 1, true, false, 0},   // a top region
      {2000, 1, 5, false, false, 0},  // a circle
      {2000, 1, 7, true, true, 7},    // its own parent with an own row
      {2000, 1, 8, false, false, 0},  // a broken link
      {2000, 1, 42, false, false, 0}, // no such region
  };
  for (const Case& c : cases) {
    for (const char* order : {"JAHRGWT", "GIDWTIDJAHR"}) {
      JAHRBEUR j(QString(), Value(true), Value(true));
      ASSERT_TRUE(j.SETORDER(order));
      const QString stored = j.ORDERINFO(rt::ORDERINFO_NAME).toString();  // names keep 10 characters
      EXPECT_EQ(j.GENAUERVORSCHLAG(c.year, c.type, c.region), c.exact) << c.region << order;
      EXPECT_EQ(j.ORDERINFO(rt::ORDERINFO_NAME).toString(), stored);
      if (c.exact) {
        EXPECT_EQ(intOf(j.G_ID()), c.region);
      }
      EXPECT_EQ(j.OBERGEBIETVORSCHLAG(c.year, c.type, c.region), c.parent) << c.region << order;
      EXPECT_EQ(j.ORDERINFO(rt::ORDERINFO_NAME).toString(), stored);
      if (c.parent) {
        EXPECT_EQ(intOf(j.G_ID()), c.parentRegion);
        EXPECT_EQ(intOf(j.TREIF_VON()), c.year + 2);
      }
    }
  }
}

TEST_F(JahrbeurTest, TopRegionLeavesThePointerOnTheFirstAssessment) {
  JAHRBEUR j(QString(), Value(true), Value(true));
  ASSERT_TRUE(j.SETORDER("GIDWTIDJAHR"));
  EXPECT_FALSE(j.OBERGEBIETVORSCHLAG(2000, 1, 1));
  EXPECT_FALSE(j.EoF());
  EXPECT_EQ(j.RECNO(), 1);  // first record of tag JAHRGWT: 2000/1/1
}

TEST(AssessmentKey, YearRegionAndType) { EXPECT_EQ(JAHRBEUR::assessmentKey(1998, 12, 3), "19980001203"); }

}  // namespace
