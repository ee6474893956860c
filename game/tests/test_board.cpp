/*
 * Checks the layout, colours and paint order of the board against worked pixel numbers. Each test
 * gives a FRAME its hole count and then its drawing area, and reads the resulting shapes back; the
 * marks, brushes and button bar hang on the same layout. The numbers assume a y axis that points
 * up: row 1, the top row, has the largest y, the legs lie below the board and the buttons above
 * it.
 */
#include "game/board.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<FRAME> laidOut(DrawSize d, BoardDim holes) {
  auto f = std::make_unique<FRAME>(d);
  f->HOLECOUNT(holes);
  f->SIZEDEFINITION(d);
  return f;
}

TEST(Board, WorkedExample7x6) {
  FRAME f(DrawSize{500, 400});
  f.HOLECOUNT({7, 6});
  f.SIZEDEFINITION({500, 400});
  EXPECT_EQ(f.BOARD(), (SHAPE{50, 80, 400, 240, QXBRUSH::BLUE}));
  EXPECT_EQ(f.LEFTLEG(), (SHAPE{50, 8, 20, 72, QXBRUSH::BLUE}));
  EXPECT_EQ(f.RIGHTLEG(), (SHAPE{430, 8, 20, 72, QXBRUSH::BLUE}));
  // Neighbouring holes are 34 + 20 = 54 apart across and 26 + 12 = 38 apart upwards, so hole (7,
  // 6) sits at x = 70 + 6 * 54 = 394 and y = 282 - 5 * 38 = 92.
  EXPECT_EQ(f.HOLE(1, 1), (SHAPE{70, 282, 34, 26, QXBRUSH::BACKGROUND}));
  EXPECT_EQ(f.HOLE(7, 6), (SHAPE{394, 92, 34, 26, QXBRUSH::BACKGROUND}));
  const auto& buttons = f.buttonBar().BUTTONS();
  ASSERT_EQ(buttons.size(), 7u);
  EXPECT_EQ(buttons[0], (SHAPE{70, 368, 34, 24, QXBRUSH::BACKGROUND}));
  EXPECT_EQ(f.buttonBar().LINES()[0].first, (LINE{70, 368, 87, 344}));
  EXPECT_EQ(f.buttonBar().LINES()[0].second, (LINE{104, 368, 87, 344}));
  for (int i = 1; i <= 7; ++i) EXPECT_EQ(buttons[size_t(i - 1)].x, f.HOLE(i, 1).x);

  f.SHOWWINNER(2, 3, QXBRUSH::GREEN);
  const SHAPE& h = f.HOLE(2, 3);
  // A winner mark is inset by a quarter of the hole and is half its size, in whole pixels: 34 / 4
  // = 8 and 26 / 4 = 6. The last-move mark below uses thirds instead: 34 / 3 = 11 and 26 / 3 = 8.
  EXPECT_EQ(f.WINNERS()[0].mark, (SHAPE{h.x + 8, h.y + 6, 17, 13, QXBRUSH::GREEN}));
  f.MARKLASTPLAY(7, 6, QXBRUSH::BLACK);
  EXPECT_EQ(f.LASTPCPLAY(), (SHAPE{394 + 11, 92 + 8, 11, 8, QXBRUSH::BLACK}));
}

TEST(Board, WorkedExample9x8) {
  auto fp = laidOut({500, 400}, {9, 8});
  FRAME& f = *fp;
  // More holes shrink the holes, not the gaps: the steps are 22 + 20 = 42 across and 16 + 12 = 28
  // upwards, which gives 70 + 8 * 42 = 406 for column 9.
  EXPECT_EQ(f.HOLE(1, 1), (SHAPE{70, 292, 22, 16, QXBRUSH::BACKGROUND}));
  EXPECT_EQ(f.HOLE(9, 8), (SHAPE{406, 96, 22, 16, QXBRUSH::BACKGROUND}));
  ASSERT_EQ(f.buttonBar().BUTTONS().size(), 9u);
  EXPECT_EQ(f.buttonBar().BUTTONS()[8].w, 22);
  EXPECT_EQ(f.buttonBar().BUTTONS()[8].h, 24);
  EXPECT_EQ(f.buttonBar().BUTTONS()[8].x, 406);
}

TEST(Board, HitTestCountsEdgesButNotGapsArrowsOrOtherButtons) {
  auto fp = laidOut({500, 400}, {7, 6});
  FRAME& f = *fp;
  const BUTTONBAR& bar = f.buttonBar();
  struct Case {
    int button, x, y, column;
  };
  const Case cases[] = {
      {1, 70, 368, 1},   // lower-left corner of button 1
      {1, 104, 392, 1},  // upper-right corner
      {1, 105, 380, 0},  // the gap to button 2
      {1, 124, 380, 2},  // left edge of button 2
      {1, 87, 350, 0},   // on the arrow below button 1
      {2, 87, 380, 0},   // right button
      {1, 394, 380, 7},
      {1, 200, 200, 0},  // on the board
  };
  for (const Case& c : cases) EXPECT_EQ(bar.MOUSEBUTTONDOWN(c.button, c.x, c.y), c.column) << c.x << "," << c.y;
}

TEST(Board, ResizeMovesEverythingAndKeepsColours) {
  auto fp = laidOut({500, 400}, {7, 6});
  FRAME& f = *fp;
  f.HOLE(3, 6).brush = QXBRUSH::YELLOW;
  f.buttonBar().SETPLAYER(QXBRUSH::RED);
  f.SHOWWINNER(3, 6, QXBRUSH::GREEN);
  f.MARKLASTPLAY(3, 6, QXBRUSH::BLACK);
  f.SIZEDEFINITION({1000, 800});
  const SHAPE& h = f.HOLE(3, 6);
  EXPECT_EQ(h.brush, QXBRUSH::YELLOW);
  EXPECT_EQ(f.HOLE(1, 1).w, 68);
  EXPECT_EQ(f.WINNERS()[0].mark.x, h.x + h.w / 4);
  EXPECT_EQ(f.LASTPCPLAY().x, h.x + h.w / 3);
  EXPECT_EQ(f.buttonBar().BUTTONS()[0].brush, QXBRUSH::RED);
}

TEST(Board, NewHolesDropCoinsAndTheLastMoveButKeepWinnerMarks) {
  auto fp = laidOut({500, 400}, {7, 6});
  FRAME& f = *fp;
  f.HOLE(1, 6).brush = QXBRUSH::RED;
  f.MARKLASTPLAY(1, 6, QXBRUSH::BLACK);
  f.SHOWWINNER(1, 6, QXBRUSH::GREEN);
  // Even an unchanged hole count resets the holes and the last position. The winner list survives
  // until START empties it.
  f.HOLECOUNT({7, 6});
  EXPECT_EQ(f.HOLE(1, 6).brush, QXBRUSH::BACKGROUND);
  EXPECT_EQ(f.LASTPOS(), (CellPos{0, 0}));
  EXPECT_EQ(f.WINNERS().size(), 1u);
  f.START();
  EXPECT_TRUE(f.WINNERS().empty());
}

TEST(Board, DrawingOrder) {
  auto fp = laidOut({500, 400}, {7, 6});
  FRAME& f = *fp;
  // Three body shapes, 42 holes, then a rectangle and two arrow lines for each of the seven
  // buttons. The last-move mark goes in at index 45, which moves the first button to 46.
  EXPECT_EQ(f.DRAW().size(), 3u + 42u + 7u * 3u);  // no last-move mark yet
  f.MARKLASTPLAY(2, 6, QXBRUSH::BLACK);
  f.SHOWWINNER(2, 6, QXBRUSH::GREEN);
  const auto items = f.DRAW();
  ASSERT_EQ(items.size(), 3u + 42u + 1u + 21u + 1u);
  EXPECT_TRUE(items[0].outlined);
  EXPECT_EQ(items[45].shape.brush, QXBRUSH::BLACK);   // after the holes
  EXPECT_EQ(items[46].kind, DRAWITEM::Rectangle);     // first button
  EXPECT_EQ(items.back().shape.brush, QXBRUSH::GREEN);  // winner marks on top
}

TEST(Board, TinyAndEmptyDrawingAreasDoNotFail) {
  // A zero or negative area must still give a drawable list and allow a hit test, whatever the
  // shapes come out as.
  for (DrawSize d : {DrawSize{0, 0}, DrawSize{3, 2}, DrawSize{-40, -17}}) {
    auto fp = laidOut(d, {9, 8});
    FRAME& f = *fp;
    f.MARKLASTPLAY(9, 8, QXBRUSH::BLACK);
    f.SHOWWINNER(1, 1, QXBRUSH::GREEN);
    f.SIZEDEFINITION(d);
    EXPECT_FALSE(f.DRAW().empty());
    f.buttonBar().MOUSEBUTTONDOWN(1, 0, 0);
  }
}

}  // namespace
