// Deleting a country with all its regions.
#include "data/reference/gebiet.h"
#include "data/reference/land.h"
#include "data/reference/layouts.h"
#include "data/reference/tests/tablefixture.h"

namespace {

// Region 40 belongs to country 0, which has no row in LAND, so it must survive each deletion.
class LandTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::LAND_DEF(), gen::GEBIET_DEF()});
    addRows("LAND", {{{"L_ID", Value(1)}, {"BEZEICHNUN", Value("Frankreich")}},
                     {{"L_ID", Value(2)}, {"BEZEICHNUN", Value("Italien")}},
                     {{"L_ID", Value(3)}, {"BEZEICHNUN", Value("Spanien")}}});
    // Country 2 has a tree of three levels; 1 and 3 one region each.
    addRows("GEBIET", {{{"G_ID", Value(10)}, {"L_ID", Value(1)}},
                       {{"G_ID", Value(20)}, {"L_ID", Value(2)}},
                       {{"G_ID", Value(21)}, {"L_ID", Value(2)}, {"OG_ID", Value(20)}},
                       {{"G_ID", Value(22)}, {"L_ID", Value(2)}, {"OG_ID", Value(21)}},
                       {{"G_ID", Value(30)}, {"L_ID", Value(3)}},
                       {{"G_ID", Value(40)}, {"L_ID", Value(0)}}});
  }
  // The L_ID order has to be set first, as SEEK compares with the key of the current order. A miss
  // leaves the object at end of file.
  static bool seekCountry(LAND& land, int id) {
    return land.SETORDER("L_ID") && land.SEEK(Value(id), Value(false));
  }
};

// The cases run on the same files, so each expects what the one before left: deleting 2 leaves
// countries 1 and 3, then deleting 1 leaves only 3. Swapping them breaks the expected lists.
TEST_F(LandTest, CountryTakesItsWholeTreeAndNothingElse) {
  struct Case {
    int country;
    std::vector<int> countriesLeft, regionsLeft;
  };
  const std::vector<Case> cases = {
      {2, {1, 3}, {10, 30, 40}},  // a tree of three levels, neighbours 1 and 3 stay
      {1, {3}, {30, 40}},
  };
  for (const Case& c : cases) {
    LAND land;
    ASSERT_TRUE(seekCountry(land, c.country));
    // DELETE() works through the region table too, but must leave this object on the record it
    // started from.
    const qint64 recno = land.RECNO();
    EXPECT_TRUE(land.DELETE()) << c.country;
    EXPECT_EQ(land.RECNO(), recno);
    // Closed first, so that the readers below, one of them another program, see the finished
    // files.
    land.CLOSE();
    EXPECT_EQ(column("LAND", "L_ID"), c.countriesLeft);
    EXPECT_EQ(column("GEBIET", "G_ID"), c.regionsLeft);
    EXPECT_EQ(columnByPython("GEBIET", "G_ID"), c.regionsLeft);
    EXPECT_EQ(columnByPython("LAND", "L_ID"), c.countriesLeft);
  }
}

// An empty set of regions is no failure: DELETE() still succeeds and the six regions stay.
TEST_F(LandTest, CountryWithoutRegions) {
  addRows("LAND", {{{"L_ID", Value(4)}}});
  LAND land;
  ASSERT_TRUE(seekCountry(land, 4));
  EXPECT_TRUE(land.DELETE());
  land.CLOSE();
  EXPECT_EQ(column("LAND", "L_ID"), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(column("GEBIET", "G_ID").size(), 6u);
}

// With no current country there is no key to go by, and a blank one taken as 0 would hit region
// 40.
TEST_F(LandTest, NothingAtEndOfFile) {
  LAND land;
  EXPECT_FALSE(seekCountry(land, 99));
  ASSERT_TRUE(land.EoF());
  EXPECT_FALSE(land.DELETE());
  land.CLOSE();
  EXPECT_EQ(column("LAND", "L_ID").size(), 3u);
  EXPECT_EQ(column("GEBIET", "G_ID").size(), 6u);  // region 40 of country 0 stays
}

// The country must stay when its regions cannot be reached, or they would be left pointing to a
// missing country.
TEST_F(LandTest, NothingWhenTheRegionTableCannotBeOpened) {
  breakTable("GEBIET");
  LAND land;
  ASSERT_TRUE(seekCountry(land, 2));
  EXPECT_FALSE(land.DELETE());
  land.CLOSE();
  EXPECT_EQ(column("LAND", "L_ID").size(), 3u);
}

// The regions are counted because they must not be removed before the country's own refusal.
TEST_F(LandTest, NothingThroughAReadOnlyObject) {
  LAND land(QString(), Value(true), Value(true));
  ASSERT_TRUE(seekCountry(land, 2));
  EXPECT_FALSE(land.DELETE());
  land.CLOSE();
  EXPECT_EQ(column("GEBIET", "G_ID").size(), 6u);
}

TEST_F(LandTest, ShapeAndKeys) {
  LAND land;
  ASSERT_TRUE(land.isOpen());
  EXPECT_EQ(land.CNAME(), "LAND.DBF");
  EXPECT_EQ(land.NAMESYM(), Symbol("LAND"));
  const auto desc = land.FIELDDESC();
  ASSERT_EQ(desc.size(), 5u);
  EXPECT_EQ(desc[0].rule->NAMESYM(), Symbol("HOLZLAND"));
  EXPECT_EQ(desc[1].rule->NAMESYM(), Symbol("V_LAND"));
  // A newly opened object stands on the first record.
  EXPECT_EQ(land.L_ID().toNumber(), 1);
  // The next key after 999 does not fit the field: refused before the append.
  land.CLOSE();
  addRows("LAND", {{{"L_ID", Value(999)}}});
  LAND full;
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.CREATEKEYAPPEND(Symbol("L_ID"), "L_ID"));
  EXPECT_EQ(full.RECCOUNT(), before);
}

}  // namespace
