/*
 * Checks how ANALYSE turns a position into a column, from whole decisions down to single groups of
 * rules. A position is drawn as text, handed over by pointer with COINS, and then either answered
 * by GETNEXTPLAY or scored step by step. The attack and defence grids carry the points between
 * those steps: SCORE leaves them filled for reading, while GETNEXTPLAY leaves them at zero. The
 * later tests bypass both and apply chosen rules to grids of their own, using the landing rows
 * from FREE.
 */
#include "game/analyse.h"
#include "helpers.h"

#include <gtest/gtest.h>

namespace {

// The analyser works on the caller's grid through the pointer, so `coins` has to outlive both
// calls; here the analyser is the first to go.
int nextPlay(const Grid& coins, bool beginner) {
  ANALYSE a(coins.dim(), beginner);
  a.COINS(&coins);
  return a.GETNEXTPLAY();
}

bool allZero(const Grid& g) { return g == Grid(g.dim()); }

// Positions whose answer is fixed, at the levels given.
TEST(Moves, FixedAnswers) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int beginner;  // column at the beginner level, 0: not fixed
    int advanced;  // column at the advanced level, 0: not fixed
  };
  const std::vector<std::string> empty7(6, ".......");
  const std::vector<std::string> empty9(8, ".........");
  // In the case of the 1000-point attack, column 4 would block several human lines at once, yet 7
  // is expected: it puts a fourth computer coin on the three in rows 4 to 6.
  const Case cases[] = {
      {"empty 7x6: the middle column", empty7, 4, 4},
      {"empty 9x8: the middle column", empty9, 5, 5},
      {"three stacked computer coins", {".......", ".......", ".O.....", ".O.....", ".OX....", "XOX.X.."}, 2, 2},
      {"the human's three in a row is blocked",
       {".......", ".......", ".......", ".......", "......O", "XXX...O"},
       4, 4},
      {"the human's three blocked on the left too",
       {".......", ".......", ".......", ".......", "O......", "O...XXX"},
       4, 4},
      {"an attack of 1000 beats a larger defence",
       {".......", ".......", ".......", "......O", "......O", "XXX.XXO"},
       7, 7},
      {"the human's open two with both ends playable",
       {".......", ".......", ".......", ".......", ".......", "..XX..O"},
       2, 2},
      {"the computer's own four on the 9x8 board",
       {".........", ".........", ".........", ".........", ".........", ".........", ".........",
        "XX.OOO.XX"},
       3, 3},
  };
  for (const Case& c : cases) {
    const Grid g = gridOf(c.rows);
    if (c.beginner) {
      EXPECT_EQ(nextPlay(g, true), c.beginner) << c.name;
    }
    if (c.advanced) {
      EXPECT_EQ(nextPlay(g, false), c.advanced) << c.name;
    }
  }
}

TEST(Moves, EmptyBoardScoresOnlyThePositionRules) {
  struct Case {
    BoardDim dim;
    int middle;
  };
  for (const Case& c : {Case{{7, 6}, 4}, Case{{9, 8}, 5}}) {
    const Grid g(c.dim);
    ANALYSE a(c.dim, true);
    a.COINS(&g);
    a.SCORE();
    const int H = c.dim.HEIGHT;
    for (int x = 1; x <= c.dim.WIDTH; ++x) {
      // On the bottom row a side column earns HEIGHT - y + 1 = 1 point, the middle column a flat
      // 20. No other rule may score without coins.
      const int expected = x == c.middle ? 20 : (x == c.middle - 1 || x == c.middle + 1) ? 1 : 0;
      EXPECT_EQ(a.POINTSATTAC()(x, H), expected) << x;
    }
    EXPECT_TRUE(allZero(a.POINTSDEFENSE()));
  }
}

TEST(Moves, SideColumnsOfThe9x8BoardRiseTowardsTheTop) {
  std::vector<std::string> rows(8, ".........");
  // Alternating coins raise the landing cell of column 4 to row 1, where its position rule is
  // worth 8 - 1 + 1 = 8. Column 6 is still empty and gets 1 at row 8.
  for (int y = 2; y <= 8; ++y) rows[size_t(y - 1)][3] = (y % 2) ? 'X' : 'O';  // column 4 up to row 2
  const Grid g = gridOf(rows);
  ANALYSE a(g.dim(), true);
  a.COINS(&g);
  a.SCORE();
  Grid onlyPositions(g.dim());
  // Applies the position rules alone to a separate grid, because SCORE has mixed their points with
  // those of the other attack rules.
  for (const auto& r : a.RULES())
    if (dynamic_cast<const ATTACPOSITIONRULE*>(r.get())) r->GETPOINTS(g.dim(), g, onlyPositions, a.FREE());
  EXPECT_EQ(onlyPositions(4, 1), 8);
  EXPECT_EQ(onlyPositions(5, 8), 20);
  EXPECT_EQ(onlyPositions(6, 8), 1);
}

TEST(Moves, GridsAreClearedAfterTheChoice) {
  const Grid g = gridOf({".......", ".......", ".......", "...X...", "..OO...", "..XXO.X"});
  for (bool beginner : {true, false}) {
    ANALYSE a(g.dim(), beginner);
    a.COINS(&g);
    a.GETNEXTPLAY();
    EXPECT_TRUE(allZero(a.POINTSATTAC()));
    EXPECT_TRUE(allZero(a.POINTSDEFENSE()));
  }
}

TEST(Moves, TiesGoToTheLeftmostAndNothingToTheRightmostOpenColumn) {
  const Grid g = gridOf({"......X", "......O", "......X", "......O", "......X", "......O"});
  ANALYSE a(g.dim(), true);
  a.COINS(&g);
  // The two sevens lie in different grids, so the tie arises only in the sum of attack and
  // defence.
  a.POINTSATTAC()(3, 6) = 7;
  a.POINTSDEFENSE()(5, 6) = 7;
  EXPECT_EQ(a.GETBIGGESTALL(), (CellPos{3, 6}));
  a.POINTSATTAC()(5, 6) = 7;
  a.POINTSATTAC()(3, 6) = 7;
  EXPECT_EQ(a.GETBIGGEST(a.POINTSATTAC()), (CellPos{3, 6}));
  a.ZEROTOPOINTS(a.POINTSATTAC());
  a.ZEROTOPOINTS(a.POINTSDEFENSE());
  // With nothing above 0, a search of one grid falls back to {1, 1}, which need not be a landing
  // cell. The search over both grids falls back to an open column instead, as the last check
  // shows.
  EXPECT_EQ(a.GETBIGGEST(a.POINTSATTAC()), (CellPos{1, 1}));
  a.POINTSATTAC()(2, 6) = -5;
  // No sum above 0: the rightmost open column (7 is full).
  EXPECT_EQ(a.GETBIGGESTALL(), (CellPos{6, 6}));
}

// The 24 advanced rules alone, into their own grids.
void applyProfi(const ANALYSE& a, const Grid& g, Grid& attack, Grid& defence) {
  // The advanced rules follow the beginner rules in the table. There are 157 of those on 7 x 6,
  // and each further row adds three position rules: 157 + (8 - 6) * 3 = 163 on 9 x 8. At the
  // beginner level the loop finds nothing to apply.
  for (size_t i = 157 + (a.ARRAYDIM().HEIGHT - 6) * 3; i < a.RULES().size(); ++i) {
    const RULE& r = *a.RULES()[i];
    r.GETPOINTS(g.dim(), g, dynamic_cast<const ATTACRULE*>(&r) ? attack : defence, a.FREE());
  }
}

TEST(Moves, AdvancedRulesLowerTheCellBelowAPendingFour) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    CellPos cell;
    int attack;
    int defence;
  };
  // In the first position a coin on (4, 6) would open (4, 5), where the human completes row 5,
  // hence -200. Spoiling the computer's own four in the same way costs only 20. In the top row
  // there is no cell above the candidate, so the patterns leave the board and score nothing.
  const Case cases[] = {
      {"below the human's row", {".......", ".......", ".......", ".......", "XXX....", "OOO.O.."}, {4, 6}, 0, -200},
      {"below the computer's row", {".......", ".......", ".......", ".......", ".OOO...", ".XXOX.X"}, {1, 6}, -20, 0},
      {"below the human's rising diagonal",
       {".......", ".......", ".......", "..X....", ".XOO...", "XOXX..."},
       {4, 4},
       0,
       -200},
      {"landing cell in the top row", {"OOO....", "XXXO...", "OXOX...", "XOXO...", "OXOX...", "XOXO..."}, {4, 1}, 0, 0},
  };
  for (const Case& c : cases) {
    const Grid g = gridOf(c.rows);
    ANALYSE a(g.dim(), false);
    a.COINS(&g);
    // Confirms that the cell is where a coin would land, since rules score only there. FREE counts
    // columns from 0, the grid from 1.
    ASSERT_EQ(a.FREE()[size_t(c.cell.x - 1)], c.cell.y) << c.name;
    Grid attack(g.dim()), defence(g.dim());
    applyProfi(a, g, attack, defence);
    EXPECT_EQ(attack(c.cell.x, c.cell.y), c.attack) << c.name;
    EXPECT_EQ(defence(c.cell.x, c.cell.y), c.defence) << c.name;
  }
}

Grid doubleTrap(const Grid& g, int who) {
  // The trap rule keeps pointers to the cell arrays of this analyser's winning lines, so the
  // analyser must stay alive while the rule is in use.
  ANALYSE a(g.dim(), false);
  a.COINS(&g);
  DOUBLETRAPRULE trap(a.WINNINGRULES(), 1000);
  trap.WER(uint16_t(who));
  Grid points(g.dim());
  trap.GETPOINTS(g.dim(), g, points, a.FREE());
  return points;
}

int sum(const Grid& g) {
  int s = 0;
  for (int x = 1; x <= g.dim().WIDTH; ++x)
    for (int y = 1; y <= g.dim().HEIGHT; ++y) s += g(x, y);
  return s;
}

// Row 3: three computer coins and the hole (4,3); row 4: two computer coins,
// the hole (4,4) right below and the playable cell (7,4).
const std::vector<std::string> kTrap = {
    ".......",  //
    ".......",  //
    "OOO.X..",  //
    "XXX.OO.",  //
    "OXX.XXO",  //
    "XOXOXOX",  //
};

TEST(Moves, DoubleTrapGivesTheLandingCellThatStacksTwoFours) {
  const Grid g = gridOf(kTrap);
  Grid points = doubleTrap(g, 2);
  // A coin on (7, 4) makes three in row 4 that lack only (4, 4), directly below (4, 3), the cell
  // row 3 is waiting for. The sum then shows that no other cell was given points.
  EXPECT_EQ(points(7, 4), 1000);
  EXPECT_EQ(sum(points), 1000);
  EXPECT_EQ(nextPlay(g, false), 7);
  // The same picture for the human is the computer's defence.
  EXPECT_EQ(doubleTrap(mirrored(g), 1)(7, 4), 1000);
}

TEST(Moves, DoubleTrapNeedsOneWaitingAndOneMakeableFour) {
  const std::vector<std::vector<std::string>> none = {
      // Both lines with two coins and a playable cell.
      {".......", ".......", "OO.....", "XXO.OO.", "OXXOXXO", "XOXOXOX"},
      // Both lines with three coins already.
      {".......", ".......", "OOO....", "XXX.OOO", "OXXOXXX", "XOXOXOX"},
  };
  // In the second position both fours are already pending, so no landing cell is left that would
  // create the pair.
  for (size_t i = 0; i < none.size(); ++i) EXPECT_EQ(sum(doubleTrap(gridOf(none[i]), 2)), 0) << i;
}

}  // namespace
