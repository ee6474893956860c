// The region tree's walkers and the region look-up list.
#include "data/reference/gebiet.h"
#include "data/reference/layouts.h"
#include "data/reference/tests/tablefixture.h"

namespace {

class GebietTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::GEBIET_DEF()});
    auto region = [](int id, int parent, int country, const char* name) {
      return FieldValues{{"G_ID", Value(id)}, {"OG_ID", Value(parent)}, {"L_ID", Value(country)}, {"BEZEICHNUN", Value(name)}};
    };
    addRows("GEBIET", {
                          region(1, 0, 1, "Top"),        // 1 <- 2 <- 3 <- 4
                          region(2, 1, 1, "Zwei"),
                          region(3, 2, 1, "Drei"),
                          region(4, 3, 1, "Vier"),
                          region(6, 5, 1, "Waise"),      // 5 was deleted: a broken link
                          region(7, 6, 1, "Unter Waise"),
                          region(8, 8, 2, "Selbst"),     // its own parent
                          region(9, 11, 2, "Kreis A"),   // 9 -> 11 -> 10 -> 9
                          region(10, 9, 2, "Kreis B"),
                          region(11, 10, 2, "Kreis C"),
                          region(12, 9, 2, "Unter Kreis"),
                          region(13, 0, 2, "Alpha"),
                      });
  }
  struct Result {
    bool found;
    int at;  // G_ID of the record, -1 at end of file
  };
  static Result where(GEBIET& g, bool found) { return {found, g.EoF() ? -1 : intOf(g.G_ID())}; }
};

TEST_F(GebietTest, WalkersUpTheTree) {
  struct Case {
    int region;
    Result parent, top;
  };
  const std::vector<Case> cases = {
      {1, {false, 1}, {false, 1}},    // a top region: record on itself
      {2, {true, 1}, {true, 1}},
      {4, {true, 3}, {true, 1}},      // three levels below the top
      {6, {false, -1}, {false, -1}},  // parent deleted
      {7, {true, 6}, {false, -1}},    // a broken link higher up
      {8, {true, 8}, {false, -1}},    // its own parent
      {9, {true, 11}, {false, -1}},   // on a circle of three
      {10, {true, 9}, {false, -1}},
      {12, {true, 9}, {false, -1}},   // below the circle
      {99, {false, -1}, {false, -1}}, // no such region
      {0, {false, -1}, {false, -1}},
  };
  GEBIET g(QString(), Value(true), Value(true));
  ASSERT_TRUE(g.isOpen());
  for (const Case& c : cases) {
    const Result parent = where(g, g.SEEKOBERGEBIET(c.region));
    EXPECT_EQ(parent.found, c.parent.found) << c.region;
    EXPECT_EQ(parent.at, c.parent.at) << c.region;
    const Result top = where(g, g.SEEKOBERSTESGEBIET(c.region));
    EXPECT_EQ(top.found, c.top.found) << c.region;
    EXPECT_EQ(top.at, c.top.at) << c.region;
  }
}

TEST_F(GebietTest, WalkersKeepTheCallersOrder) {
  GEBIET g;
  for (const char* order : {"L_IDBEZ", "BEZ", ""}) {
    ASSERT_TRUE(g.SETORDER(order));
    EXPECT_TRUE(g.SEEKOBERSTESGEBIET(4));
    EXPECT_EQ(intOf(g.G_ID()), 1);  // still on the record found
    EXPECT_EQ(g.ORDERINFO(rt::ORDERINFO_NAME).toString(), QString(order).toUpper());
    EXPECT_FALSE(g.SEEKOBERGEBIET(6));
    EXPECT_EQ(g.ORDERINFO(rt::ORDERINFO_NAME).toString(), QString(order).toUpper());
  }
}

TEST_F(GebietTest, LookupTableOfOneKey) {
  GEBIET g;
  ASSERT_TRUE(g.SETORDER("L_ID"));
  const auto regions = g.GETLOOKUPTABLEMY(Symbol("BEZEICHNUN"), Symbol("G_ID"), Value(2));
  ASSERT_EQ(regions.size(), 6u);  // in tag order: record order within the key
  EXPECT_EQ(regions.front().first.toString().trimmed(), "Selbst");
  EXPECT_EQ(intOf(regions.front().second), 8);
  EXPECT_EQ(intOf(regions.back().second), 13);
  EXPECT_TRUE(g.GETLOOKUPTABLEMY(Symbol("BEZEICHNUN"), Symbol("G_ID"), Value(7)).empty());

  // A text key compares as the runtime does: a prefix of the key.
  ASSERT_TRUE(g.SETORDER("L_IDBEZ"));
  const auto circle = g.GETLOOKUPTABLEMY(Symbol("G_ID"), Symbol("BEZEICHNUN"), Value("002Kreis"));
  ASSERT_EQ(circle.size(), 3u);
  EXPECT_EQ(intOf(circle[0].first), 9);
  EXPECT_EQ(intOf(circle[2].first), 11);
}

}  // namespace
