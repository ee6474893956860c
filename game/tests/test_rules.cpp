#include "game/analyse.h"
#include "helpers.h"

#include <gtest/gtest.h>

namespace {

// Applies one rule to a position and returns the point grid.
Grid apply(const RULE& rule, const Grid& coins) {
  Grid points(coins.dim());
  rule.GETPOINTS(coins.dim(), coins, points, freeRowsOf(coins));
  return points;
}

const std::vector<std::string> kSeven = {
    ".......",  //
    ".......",  //
    ".......",  //
    ".......",  //
    "..O....",  //
    ".OO.X..",  //
};

TEST(Rules, FullAndPartPointsFollowTheCountReset) {
  // Three cells to the right of the candidate: own, own, own.
  struct Case {
    const char* name;
    Cells cells;
    int column;  // candidate column (landing cell of it)
    int expected;
  };
  // Landing rows: col1 6, col2 5, col3 4, col4 6, col5 5, col6 6, col7 6.
  const Case cases[] = {
      // At column 1 (row 6): {1,0} is O, {2,0} is O, {3,0} empty.
      {"all match", {{1, 0}, {2, 0}}, 1, 100},
      {"last fails", {{1, 0}, {2, 0}, {3, 0}}, 1, 7},
      {"first fails", {{3, 0}, {1, 0}, {2, 0}}, 1, 7},
      {"middle fails", {{1, 0}, {3, 0}, {2, 0}}, 1, 0},
      {"single cell fails", {{3, 0}}, 1, 7},
      {"empty form matches empty cell", {{1, 0}, {2, 0}, {3, 0, 0}}, 1, 100},
      {"playable form on landing cell", {{1, 0}, {2, 0}, {3, 0, 3}}, 1, 100},
      // At column 6 (row 6): (4,5) is empty but not playable.
      {"empty form on unplayable cell", {{-2, -1, 0}}, 6, 100},
      {"playable form on unplayable cell", {{-2, -1, 3}}, 6, 7},
      // (4,6) is empty, (8,6) lies beyond the edge: no part points either.
      {"reaches beyond the right edge", {{-2, 0, 0}, {2, 0, 0}}, 6, 0},
      {"reaches beyond the bottom", {{0, 1, 0}}, 1, 0},
  };
  const Grid coins = gridOf(kSeven);
  for (const Case& c : cases) {
    ATTACRULE rule(c.cells, 100, 7);
    Grid points = apply(rule, coins);
    const int row = freeRowsOf(coins)[size_t(c.column - 1)];
    EXPECT_EQ(points(c.column, row), c.expected) << c.name;
  }
}

TEST(Rules, OnlyLandingCellsScoreAndFullColumnsGiveNothing) {
  const Grid coins = gridOf({"X......", "O......", "X......", "O......", "X......", "O......"});
  ATTACRULE anywhere(Cells{{0, 0, 0}}, 1);  // the candidate itself is empty
  Grid points = apply(anywhere, coins);
  int total = 0;
  for (int x = 1; x <= 7; ++x)
    for (int y = 1; y <= 6; ++y) total += points(x, y);
  EXPECT_EQ(total, 6);
  EXPECT_EQ(points(2, 6), 1);
  // A playable-form cell in the full column never matches.
  ATTACRULE left(Cells{{-1, -1, 3}}, 50);
  EXPECT_EQ(apply(left, coins)(2, 6), 0);
}

TEST(Rules, PointsAddUpAndCanBeNegative) {
  const Grid coins = gridOf(kSeven);
  const FreeRows free = freeRowsOf(coins);
  Grid points(coins.dim());
  ATTACRULE a(Cells{{1, 0}}, 30);
  DEFENSERULE d(Cells{{1, 0, 0}}, -12);
  a.GETPOINTS(coins.dim(), coins, points, free);
  a.GETPOINTS(coins.dim(), coins, points, free);
  d.GETPOINTS(coins.dim(), coins, points, free);
  EXPECT_EQ(points(1, 6), 60);      // {1,0} is the computer's coin
  EXPECT_EQ(points(6, 6), -12);  // (7,6) is empty
  EXPECT_EQ(points(3, 4), -12);  // (4,4) is empty
  EXPECT_EQ(points(7, 6), 0);    // {1,0} lies beyond the edge
}

TEST(Rules, PlayersOfTheRuleKinds) {
  EXPECT_EQ(ATTACRULE(Cells{{1, 0}}, 1).WER(), 2);
  EXPECT_EQ(DEFENSERULE(Cells{{1, 0}}, 1).WER(), 1);
  RULE r(Cells{{1, 0}}, 5, 2);
  EXPECT_EQ(r.WER(), 0);
  EXPECT_EQ(r.WER(1), 1);
  EXPECT_EQ(r.FULLPOINTS(), 5);
  EXPECT_EQ(r.PARTPOINTS(), 2);
}

TEST(Rules, PositionRuleScoresOnlyWhereTheCoinComesToRest) {
  const Grid coins = gridOf(kSeven);
  ATTACPOSITIONRULE atRest({3, 4}, 9);
  ATTACPOSITIONRULE notYet({3, 3}, 9);
  EXPECT_EQ(apply(atRest, coins)(3, 4), 9);
  Grid none = apply(notYet, coins);
  for (int y = 1; y <= 6; ++y) EXPECT_EQ(none(3, y), 0);
}

TEST(Rules, TableCountsPerSizeAndLevel) {
  struct Case {
    BoardDim dim;
    bool beginner;
    size_t rules;
  };
  for (const Case& c : {Case{{7, 6}, true, 157}, Case{{9, 8}, true, 163}, Case{{7, 6}, false, 181},
                        Case{{9, 8}, false, 187}}) {
    ANALYSE a(c.dim, c.beginner);
    EXPECT_EQ(a.RULES().size(), c.rules) << c.dim.WIDTH << " beginner " << c.beginner;
    EXPECT_EQ(a.WINNINGRULES().size(), 4u);
    size_t attack = 0, position = 0, defence = 0;
    for (const auto& r : a.RULES()) {
      if (dynamic_cast<const ATTACPOSITIONRULE*>(r.get()))
        ++position;
      else if (dynamic_cast<const ATTACRULE*>(r.get()))
        ++attack;
      else if (dynamic_cast<const DEFENSERULE*>(r.get()))
        ++defence;
    }
    EXPECT_EQ(position, size_t(3 * c.dim.HEIGHT));
    EXPECT_EQ(attack, c.beginner ? 76u : 88u);
    EXPECT_EQ(defence, c.beginner ? 63u : 75u);
  }
}

TEST(Rules, GroupsInTableOrder) {
  ANALYSE a({7, 6}, false);
  const auto& r = a.RULES();
  // Group boundaries: 15 | 43 | 18 | 18 positions | 15 | 43 | 5 | 12 | 12.
  auto pointsAt = [&](size_t i) { return r[i]->FULLPOINTS(); };
  EXPECT_EQ(pointsAt(0), 3000);
  EXPECT_EQ(pointsAt(14), 3000);
  EXPECT_EQ(pointsAt(15), 20);
  EXPECT_EQ(pointsAt(57), 20);
  EXPECT_EQ(pointsAt(58), 5);
  EXPECT_EQ(pointsAt(75), 5);
  EXPECT_EQ(pointsAt(76), 20);  // position {4,1}
  EXPECT_EQ(pointsAt(77), 6);   // {3,1}: HEIGHT - 1 + 1
  EXPECT_EQ(pointsAt(93), 1);   // {5,6}
  EXPECT_EQ(pointsAt(94), 3000);
  EXPECT_EQ(pointsAt(109), 10);
  EXPECT_EQ(pointsAt(152), 1000);
  EXPECT_EQ(pointsAt(156), 1000);
  EXPECT_EQ(pointsAt(157), -20);
  EXPECT_EQ(pointsAt(169), -200);
  EXPECT_EQ(pointsAt(180), -200);
  // The two own coins below the candidate: the one rule of two cells.
  EXPECT_EQ(r[15 + 12]->RULES(), (Cells{{0, 1}, {0, 2}}));
  // T15 repeats T11 reversed; T9 is as the table has it.
  EXPECT_EQ(r[14]->RULES(), (Cells{{3, 3}, {2, 2}, {1, 1}}));
  EXPECT_EQ(r[8]->RULES(), (Cells{{3, -3}, {-2, 2}, {-1, 1}}));
  // Group 2 for T1: third, then second, then first cell empty.
  EXPECT_EQ(r[15]->RULES(), (Cells{{1, 0}, {2, 0}, {3, 0, 0}}));
  EXPECT_EQ(r[17]->RULES(), (Cells{{1, 0, 0}, {2, 0}, {3, 0}}));
}

}  // namespace
