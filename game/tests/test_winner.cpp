#include "game/analyse.h"
#include "helpers.h"

#include <gtest/gtest.h>

namespace {

struct Judged {
  uint16_t code;
  std::vector<CellPos> cells;
};

Judged judge(const Grid& coins, bool beginner = true) {
  ANALYSE a(coins.dim(), beginner);
  a.COINS(&coins);
  Judged j;
  j.code = a.GETWINNER();
  j.cells = a.WINNINGCOINS();
  return j;
}

// Puts `who` on four cells from (x, y) in steps (dx, dy).
Grid line(BoardDim d, int who, int x, int y, int dx, int dy, int n = 4) {
  Grid g(d);
  for (int i = 0; i < n; ++i) g(x + i * dx, y + i * dy) = who;
  return g;
}

std::vector<CellPos> cellsOf(int x, int y, int dx, int dy) {
  std::vector<CellPos> c;
  for (int i = 0; i < 4; ++i) c.push_back({x + i * dx, y + i * dy});
  return c;
}

TEST(Winner, EmptyBoardIsOpenAndLeavesNoCells) {
  for (BoardDim d : {BoardDim{7, 6}, BoardDim{9, 8}}) {
    Judged j = judge(Grid(d));
    EXPECT_EQ(j.code, 0);
    EXPECT_TRUE(j.cells.empty());
  }
}

// Lines in all four directions touching the corners and edges of both sizes.
TEST(Winner, FoursAtTheEdgesOfBothSizes) {
  struct Case {
    const char* name;
    int x, y, dx, dy;  // first cell and step of the coins
    CellPos anchor;    // the line's first cell as the test reports it
    int ldx, ldy;      // the winning line's direction
  };
  for (BoardDim d : {BoardDim{7, 6}, BoardDim{9, 8}}) {
    const int W = d.WIDTH, H = d.HEIGHT;
    const Case cases[] = {
        {"bottom row, left corner", 1, H, 1, 0, {1, H}, 1, 0},
        {"bottom row, right corner", W - 3, H, 1, 0, {W - 3, H}, 1, 0},
        {"top row, right corner", W - 3, 1, 1, 0, {W - 3, 1}, 1, 0},
        {"left column, from the bottom", 1, H, 0, -1, {1, H}, 0, -1},
        {"right column, up to the top", W, 4, 0, -1, {W, 4}, 0, -1},
        {"falling diagonal into the bottom right corner", W - 3, H - 3, 1, 1, {W - 3, H - 3}, 1, 1},
        {"falling diagonal from the top left corner", 1, 1, 1, 1, {1, 1}, 1, 1},
        {"rising diagonal from the bottom left corner", 1, H, 1, -1, {1, H}, 1, -1},
        {"rising diagonal into the top right corner", W - 3, 4, 1, -1, {W - 3, 4}, 1, -1},
    };
    for (const Case& c : cases) {
      for (int who : {1, 2}) {
        Judged j = judge(line(d, who, c.x, c.y, c.dx, c.dy));
        EXPECT_EQ(j.code, who) << c.name << " " << W << "x" << H;
        EXPECT_EQ(j.cells, cellsOf(c.anchor.x, c.anchor.y, c.ldx, c.ldy)) << c.name;
      }
    }
  }
}

TEST(Winner, ThreeAtAnEdgeIsNoWin) {
  for (BoardDim d : {BoardDim{7, 6}, BoardDim{9, 8}}) {
    const int W = d.WIDTH, H = d.HEIGHT;
    EXPECT_EQ(judge(line(d, 1, W - 2, H, 1, 0, 3)).code, 0);
    EXPECT_EQ(judge(line(d, 2, W, 3, 0, -1, 3)).code, 0);
    EXPECT_EQ(judge(line(d, 2, W - 2, 3, 1, 1, 3)).code, 0);
    EXPECT_EQ(judge(line(d, 1, 1, 3, 1, -1, 3)).code, 0);
  }
}

TEST(Winner, HumanBottomRowListedLeftToRight) {
  Judged j = judge(gridOf({".......", ".......", ".......", ".......", "OOO....", ".XXXX.."}));
  EXPECT_EQ(j.code, 1);
  EXPECT_EQ(j.cells, (std::vector<CellPos>{{2, 6}, {3, 6}, {4, 6}, {5, 6}}));
}

TEST(Winner, StackedComputerCoinsListedFromTheLowest) {
  Judged j = judge(gridOf({".......", ".......", "...O...", "...O...", "..XO...", "XX.O..."}));
  EXPECT_EQ(j.code, 2);
  EXPECT_EQ(j.cells, (std::vector<CellPos>{{4, 6}, {4, 5}, {4, 4}, {4, 3}}));
}

TEST(Winner, FiveInARowKeepsTheRightmostFour) {
  const Grid g = gridOf({".......", ".......", ".......", ".......", ".OOO...", "XXXXX.."});
  ANALYSE a(g.dim(), true);
  a.COINS(&g);
  WINNINGRULE& horizontal = *a.WINNINGRULES()[0];
  horizontal.WER(1);
  std::vector<CellPos> cells;
  EXPECT_EQ(horizontal.GETPOINTS(g.dim(), g, cells), 2);
  EXPECT_EQ(cells, (std::vector<CellPos>{{2, 6}, {3, 6}, {4, 6}, {5, 6}}));
  EXPECT_EQ(a.GETWINNER(), 1);
}

TEST(Winner, LaterLineOfTheTableIsListed) {
  // (4,6) completes the bottom row and the rising diagonal (4,6)..(7,3).
  Judged j = judge(gridOf({".......", ".......", "......X", ".....XO", "....XOO", "XXXXOOO"}));
  EXPECT_EQ(j.code, 1);
  EXPECT_EQ(j.cells, (std::vector<CellPos>{{4, 6}, {5, 5}, {6, 4}, {7, 3}}));
}

TEST(Winner, FullBoardDrawAndLastCoinWin) {
  const std::vector<std::string> draw = {
      "XXOOXXO",  //
      "OOXXOOX",  //
      "XXOOXXO",  //
      "OOXXOOX",  //
      "XXOOXXO",  //
      "OOXXOOX",  //
  };
  EXPECT_EQ(judge(gridOf(draw)).code, 3);
  std::vector<std::string> win = draw;
  win[0] = "XXOOOOO";  // the top row completed by the computer
  EXPECT_EQ(judge(gridOf(win)).code, 2);
}

TEST(Winner, ListKeepsWhatItHeldWhenNothingIsFull) {
  Grid g = gridOf({".......", ".......", ".......", ".......", "OOO....", "XXXX..."});
  ANALYSE a(g.dim(), true);
  a.COINS(&g);
  ASSERT_EQ(a.GETWINNER(), 1);
  g(4, 6) = 0;
  EXPECT_EQ(a.GETWINNER(), 0);
  EXPECT_EQ(a.WINNINGCOINS().size(), 4u);
}

}  // namespace
