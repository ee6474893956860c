/*
 * Turns a drawing size and a board dimension into pixel shapes, then into a display list. The
 * frame computes the board rectangle first, and legs, holes, marks and buttons all derive from it,
 * so a new size recomputes them in that order. Coins exist here only as hole brushes, which a
 * layout leaves alone. The button bar reads board and column count back from its owning frame and
 * answers which column a press hits.
 */
#include "game/board.h"

namespace {
// Every product and quotient of the layout is truncated to a whole number.
int part(double factor, int value) { return int(factor * value); }
}  // namespace

FRAME::FRAME(DrawSize drawSize) { SIZEDEFINITION(drawSize); }

// With a 1000 x 800 drawing the board becomes x 100, y 160, 800 x 480. The legs are 40 wide and
// run from y 16 up to the board's lower edge at 160.
void FRAME::SIZEDEFINITION(DrawSize d) {
  _BOARD.x = part(0.1, d.width);
  _BOARD.y = part(0.2, d.height);
  _BOARD.w = part(0.8, d.width);
  _BOARD.h = part(0.6, d.height);
  const int lw = part(0.05, _BOARD.w);
  const int ly = part(0.02, d.height);
  const int lh = _BOARD.y - ly;
  _LEFTLEG = {_BOARD.x, ly, lw, lh, QXBRUSH::BLUE};
  _RIGHTLEG = {_BOARD.x + _BOARD.w - lw, ly, lw, lh, QXBRUSH::BLUE};
  // The constructor comes through here before there are holes; the buttons need the column count,
  // so both wait until then.
  if (hasHoles()) {
    HOLESSIZEDEFINITION();
    _OBUTTONBAR.SIZEDEFINITION();
  }
}

void FRAME::HOLECOUNT(BoardDim count) {
  _DHOLE = count;
  HOLESCREATE();
}

void FRAME::HOLESCREATE() {
  // New shapes carry the BACKGROUND brush, which is how an empty cell looks. The last-move mark is
  // reset too, so that DRAW leaves it out.
  _AHOLE.assign(size_t(_DHOLE.WIDTH), std::vector<SHAPE>(size_t(_DHOLE.HEIGHT), SHAPE{}));
  _OLASTPCPLAY = SHAPE{};
  _OLASTPOS = {0, 0};
  HOLESSIZEDEFINITION();
}

void FRAME::HOLESSIZEDEFINITION() {
  if (!hasHoles()) return;
  const int C = _DHOLE.WIDTH, R = _DHOLE.HEIGHT;
  const int gx = part(0.05, _BOARD.w);
  const int gy = part(0.05, _BOARD.h);
  // Gaps surround the holes on both sides, hence C + 1 of them: board width 800 and 7 columns give
  // gx 40 and hw (800 - 320) / 7 = 68.
  const int hw = (_BOARD.w - (C + 1) * gx) / C;
  const int hh = (_BOARD.h - (R + 1) * gy) / R;
  const int top = _BOARD.y + _BOARD.h;
  for (int i = 1; i <= C; ++i) {
    for (int j = 1; j <= R; ++j) {
      SHAPE& h = HOLE(i, j);
      h.x = _BOARD.x + i * gx + (i - 1) * hw;
      // Row 1 is the top row although y grows upward, so higher rows get smaller y: with top 640,
      // gy 24 and hh 52, row 1 lies at 564 and row 6 at 184.
      h.y = top - j * (gy + hh);
      h.w = hw;
      h.h = hh;
    }
  }
  // All holes have the same size, so the first one serves to measure every mark.
  const SHAPE& first = HOLE(1, 1);
  for (Winner& m : _AWINNER) {
    const SHAPE& h = HOLE(m.cell.x, m.cell.y);
    m.mark.x = h.x + first.w / 4;
    m.mark.y = h.y + first.h / 4;
    m.mark.w = first.w / 2;
    m.mark.h = first.h / 2;
  }
  _OLASTPCPLAY.w = hw / 3;
  _OLASTPCPLAY.h = hh / 3;
  // Columns start at 1, so x 0 means that no move is marked yet.
  if (_OLASTPOS.x != 0) {
    const SHAPE& h = HOLE(_OLASTPOS.x, _OLASTPOS.y);
    _OLASTPCPLAY.x = h.x + hw / 3;
    _OLASTPCPLAY.y = h.y + hh / 3;
  }
}

void FRAME::START() { _AWINNER.clear(); }

void FRAME::SHOWWINNER(int column, int row, QXBRUSH brush) {
  const SHAPE& h = HOLE(column, row);
  SHAPE mark{h.x + h.w / 4, h.y + h.h / 4, h.w / 2, h.h / 2, brush};
  _AWINNER.push_back({mark, {column, row}});
}

void FRAME::MARKLASTPLAY(int column, int row, QXBRUSH brush) {
  // Only position and brush are set here; the mark's size comes from HOLESSIZEDEFINITION.
  const SHAPE& h = HOLE(column, row);
  _OLASTPCPLAY.x = h.x + h.w / 3;
  _OLASTPCPLAY.y = h.y + h.h / 3;
  _OLASTPCPLAY.brush = brush;
  _OLASTPOS = {column, row};
}

std::vector<DRAWITEM> FRAME::DRAW() const {
  std::vector<DRAWITEM> out;
  auto add = [&out](DRAWITEM::Kind kind, const SHAPE& s, bool outlined = false) {
    DRAWITEM item;
    item.kind = kind;
    item.shape = s;
    item.outlined = outlined;
    out.push_back(item);
  };
  // Later entries paint over earlier ones: holes must follow the board, and marks must follow the
  // holes they sit in.
  add(DRAWITEM::Rectangle, _BOARD, true);
  add(DRAWITEM::Rectangle, _LEFTLEG, true);
  add(DRAWITEM::Rectangle, _RIGHTLEG, true);
  for (const auto& column : _AHOLE)
    for (const SHAPE& h : column) add(DRAWITEM::Ellipse, h);
  if (_OLASTPCPLAY.x != 0) add(DRAWITEM::Ellipse, _OLASTPCPLAY);
  _OBUTTONBAR.DRAW(out);
  for (const Winner& w : _AWINNER) add(DRAWITEM::Ellipse, w.mark);
  return out;
}

void BUTTONBAR::SIZEDEFINITION() {
  const SHAPE& b = _OWNER.BOARD();
  const int C = _OWNER.HOLECOUNT().WIDTH;
  const int gx = part(0.05, b.w);
  const int bh = part(0.1, b.h);
  const int bw = (b.w - (C + 1) * gx) / C;
  const int top = b.y + b.h;
  // Buttons are created once and afterwards only moved, so the player's colour survives a resize.
  if (_ABUTTONS.empty()) CREATEBUTTONS();
  _ALINES.clear();
  for (int i = 1; i <= int(_ABUTTONS.size()); ++i) {
    SHAPE& button = _ABUTTONS[size_t(i - 1)];
    button.x = b.x + i * gx + (i - 1) * bw;
    // The button sits two button heights above the board and its arrow tip one: board top 640 and
    // bh 48 give a button at y 736 and a tip at 688.
    button.y = top + 2 * bh;
    button.w = bw;
    button.h = bh;
    const int tipX = button.x + bw / 2, tipY = button.y - bh;
    _ALINES.push_back({LINE{button.x, button.y, tipX, tipY}, LINE{button.x + bw, button.y, tipX, tipY}});
  }
}

void BUTTONBAR::CREATEBUTTONS() {
  _ABUTTONS.assign(size_t(_OWNER.HOLECOUNT().WIDTH), SHAPE{});
}

void BUTTONBAR::SETPLAYER(QXBRUSH brush) {
  for (SHAPE& b : _ABUTTONS) b.brush = brush;
}

int BUTTONBAR::MOUSEBUTTONDOWN(int button, int x, int y) const {
  if (button != 1) return 0;
  for (size_t i = 0; i < _ABUTTONS.size(); ++i)
    if (_ABUTTONS[i].contains(x, y)) return int(i + 1);
  return 0;
}

void BUTTONBAR::DRAW(std::vector<DRAWITEM>& out) const {
  if (_ABUTTONS.empty() || _ALINES.empty()) return;
  for (size_t i = 0; i < _ABUTTONS.size() && i < _ALINES.size(); ++i) {
    DRAWITEM b;
    b.kind = DRAWITEM::Rectangle;
    b.shape = _ABUTTONS[i];
    out.push_back(b);
    for (const LINE& l : {_ALINES[i].first, _ALINES[i].second}) {
      DRAWITEM item;
      item.kind = DRAWITEM::Line;
      item.line = l;
      out.push_back(item);
    }
  }
}

void BUTTONBAR::DESTROY() {
  _ABUTTONS.clear();
  _ALINES.clear();
}
