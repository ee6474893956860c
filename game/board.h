#pragma once
// The board picture of the game without any toolkit: a blue rectangle on two
// legs with one hole per cell, the winner marks, the mark of the computer's
// last move and the column buttons with their arrows. Every position is in
// drawing coordinates: pixels from the lower-left corner, y upward. The
// window paints the display list that DRAW returns and routes presses to the
// button bar's hit test.
#include "game/grid.h"

#include <vector>

enum class QXBRUSH { BACKGROUND, BLUE, YELLOW, RED, GREEN, BLACK };

struct DrawSize {
  int width = 0;
  int height = 0;
};

// A drawing object: origin (lower-left corner) and size.
struct SHAPE {
  int x = 0, y = 0, w = 0, h = 0;
  QXBRUSH brush = QXBRUSH::BACKGROUND;
  // Its bounding box, edges included.
  bool contains(int px, int py) const { return x <= px && px <= x + w && y <= py && py <= y + h; }
  bool operator==(const SHAPE&) const = default;
};

struct LINE {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const LINE&) const = default;
};

// One entry of the display list, in drawing order.
struct DRAWITEM {
  enum Kind { Rectangle, Ellipse, Line } kind = Rectangle;
  SHAPE shape;  // Rectangle, Ellipse
  LINE line;    // Line (black, solid, width 1)
  bool outlined = false;  // board and legs have the blue pen
};

class FRAME;

class BUTTONBAR {
 public:
  explicit BUTTONBAR(FRAME& owner) : _OWNER(owner) {}
  void SIZEDEFINITION();
  void CREATEBUTTONS();
  void SETPLAYER(QXBRUSH brush);
  // Column (1..C) of the button under a press of `button` (1 = left) at
  // (x, y); 0 when the press hits no button or is not a left press.
  int MOUSEBUTTONDOWN(int button, int x, int y) const;
  void DRAW(std::vector<DRAWITEM>& out) const;
  void DESTROY();

  const std::vector<SHAPE>& BUTTONS() const { return _ABUTTONS; }
  const std::vector<std::pair<LINE, LINE>>& LINES() const { return _ALINES; }

 private:
  FRAME& _OWNER;
  std::vector<SHAPE> _ABUTTONS;
  std::vector<std::pair<LINE, LINE>> _ALINES;
};

class FRAME {
 public:
  // Lays out board and legs for the owner's drawing size; no holes yet.
  explicit FRAME(DrawSize drawSize);
  FRAME(const FRAME&) = delete;
  FRAME& operator=(const FRAME&) = delete;

  // Fresh empty holes for `count` columns x rows, laid out at once.
  void HOLECOUNT(BoardDim count);
  BoardDim HOLECOUNT() const { return _DHOLE; }
  // Lays board, legs, holes, marks and buttons out for a drawing size.
  void SIZEDEFINITION(DrawSize drawSize);
  void HOLESCREATE();
  void HOLESSIZEDEFINITION();

  SHAPE& HOLE(int column, int row) { return _AHOLE[size_t(column - 1)][size_t(row - 1)]; }
  const SHAPE& HOLE(int column, int row) const { return _AHOLE[size_t(column - 1)][size_t(row - 1)]; }
  bool hasHoles() const { return !_AHOLE.empty(); }
  BUTTONBAR& buttonBar() { return _OBUTTONBAR; }
  const BUTTONBAR& buttonBar() const { return _OBUTTONBAR; }

  void START();
  void SHOWWINNER(int column, int row, QXBRUSH brush);
  void MARKLASTPLAY(int column, int row, QXBRUSH brush);
  std::vector<DRAWITEM> DRAW() const;

  const SHAPE& BOARD() const { return _BOARD; }
  const SHAPE& LEFTLEG() const { return _LEFTLEG; }
  const SHAPE& RIGHTLEG() const { return _RIGHTLEG; }
  const SHAPE& LASTPCPLAY() const { return _OLASTPCPLAY; }
  CellPos LASTPOS() const { return _OLASTPOS; }
  struct Winner {
    SHAPE mark;
    CellPos cell;
  };
  const std::vector<Winner>& WINNERS() const { return _AWINNER; }

 private:
  SHAPE _BOARD{0, 0, 0, 0, QXBRUSH::BLUE};
  SHAPE _LEFTLEG{0, 0, 0, 0, QXBRUSH::BLUE};
  SHAPE _RIGHTLEG{0, 0, 0, 0, QXBRUSH::BLUE};
  std::vector<std::vector<SHAPE>> _AHOLE;
  BoardDim _DHOLE{0, 0};
  std::vector<Winner> _AWINNER;
  BUTTONBAR _OBUTTONBAR{*this};
  SHAPE _OLASTPCPLAY;
  CellPos _OLASTPOS;
};
