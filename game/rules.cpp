/*
 * Scores landing cells by comparing cell patterns with the coin grid. A pattern is a list of
 * offsets from an anchor cell, and an anchor that puts a cell off the board is skipped. Attack and
 * defence rules share the same matching and differ in whose coins count as their own. Winning
 * rules try every cell as anchor and report the full line, while the double trap rule reuses their
 * lines to look for pairs of threats. Points are added to the grid passed in, so several rules can
 * build up one total.
 */
#include "game/rules.h"

#include <cstdlib>
#include <optional>

// The length is read from _ARULES, not from the moved-from parameter, so _ARULES must be declared
// before _WLENRULE in the class.
RULE::RULE(Cells cells, int16_t fullPoints, int16_t partPoints)
    : _ARULES(std::move(cells)),
      _WLENRULE(uint16_t(_ARULES.size())),
      _WFULLPOINTS(fullPoints),
      _WPARTPOINTS_1(partPoints) {}

RULE::~RULE() = default;

bool RULE::offBoard(const Cells& cells, int x, int y, const BoardDim& dim) {
  for (const CellSpec& c : cells) {
    int X = x + c.dx, Y = y + c.dy;
    if (X > dim.WIDTH || X < 1 || Y > dim.HEIGHT || Y < 1) return true;
  }
  return false;
}

// Form 3 asks for an empty cell where a coin would land now; forms other than OWN and 3 are
// compared directly with the grid value. The cell must be on the board, which offBoard ensures
// beforehand.
bool RULE::matches(const CellSpec& c, int X, int Y, const Grid& coins, const FreeRows& free) const {
  int v = coins(X, Y);
  if (c.form == CellSpec::OWN) return v == _WWER;
  if (c.form == 3) return v == 0 && free[size_t(X - 1)] == Y;
  return v == c.form;
}

void RULE::GETPOINTS(const BoardDim& dim, const Grid& coins, Grid& points, const FreeRows& free) const {
  for (int x = 1; x <= dim.WIDTH; ++x) {
    int y = free[size_t(x - 1)];
    if (y == 0) continue;
    if (offBoard(_ARULES, x, y, dim)) continue;
    int count = 0;
    for (const CellSpec& c : _ARULES) {
      if (matches(c, x + c.dx, y + c.dy, coins, free))
        ++count;
      else if (count != _WLENRULE - 1)
        count = 0;
    }
    if (count == _WLENRULE)
      points(x, y) += _WFULLPOINTS;
    else if (count == _WLENRULE - 1)
      points(x, y) += _WPARTPOINTS_1;
  }
}

ATTACRULE::ATTACRULE(Cells cells, int16_t fullPoints, int16_t partPoints)
    : RULE(std::move(cells), fullPoints, partPoints) {
  _WWER = 2;
}

DEFENSERULE::DEFENSERULE(Cells cells, int16_t fullPoints, int16_t partPoints)
    : RULE(std::move(cells), fullPoints, partPoints) {
  _WWER = 1;
}

// Here the cell holds an absolute board position instead of an offset, which is why GETPOINTS is
// overridden.
ATTACPOSITIONRULE::ATTACPOSITIONRULE(CellPos position, int16_t points)
    : ATTACRULE(Cells{{position.x, position.y, CellSpec::OWN}}, points, 0) {}

void ATTACPOSITIONRULE::GETPOINTS(const BoardDim& dim, const Grid&, Grid& points, const FreeRows& free) const {
  const CellSpec& at = _ARULES.front();
  for (int x = 1; x <= dim.WIDTH; ++x) {
    int y = free[size_t(x - 1)];
    if (y != 0 && x == at.dx && y == at.dy) points(x, y) += _WFULLPOINTS;
  }
}

WINNINGRULE::WINNINGRULE(Cells cells, int16_t fullPoints) : RULE(std::move(cells), fullPoints, 0) {}

uint16_t WINNINGRULE::GETPOINTS(const BoardDim& dim, const Grid& coins, std::vector<CellPos>& winning) const {
  uint16_t points = 0;
  for (int x = 1; x <= dim.WIDTH; ++x) {
    for (int y = 1; y <= dim.HEIGHT; ++y) {
      if (offBoard(_ARULES, x, y, dim)) continue;
      int count = 0;
      for (const CellSpec& c : _ARULES)
        if (coins(x + c.dx, y + c.dy) == _WWER) ++count;
      if (count == _WLENRULE) {
        points = uint16_t(points + _WFULLPOINTS);
        // Only the last full line found stays in the list, though each one adds points. Without a
        // full line the list is left untouched.
        winning.clear();
        for (const CellSpec& c : _ARULES) winning.push_back({x + c.dx, y + c.dy});
      }
    }
  }
  return points;
}

DOUBLETRAPRULE::DOUBLETRAPRULE(const std::vector<std::unique_ptr<WINNINGRULE>>& lines, int16_t points)
    : RULE(Cells{}, points, 0) {
  // Keeps pointers to the cell lists of the winning rules, so those rules must outlive this one.
  for (const auto& line : lines) _ALINES.push_back(&line->RULES());
  _WLENRULE = uint16_t(_ALINES.size());
}

// Looks for a move that leaves two lines each lacking one cell, with the two cells directly above
// each other. One line must still need the move itself, and the other must already lack only its
// hole. The points go to the landing cell of that move.
void DOUBLETRAPRULE::GETPOINTS(const BoardDim& dim, const Grid& coins, Grid& points, const FreeRows& free) const {
  struct Entry {
    CellPos hole;
    std::optional<CellPos> playable;
  };
  std::vector<Entry> entries;
  for (int x = 1; x <= dim.WIDTH; ++x) {
    for (int y = 1; y <= dim.HEIGHT; ++y) {
      for (const Cells* line : _ALINES) {
        if (offBoard(*line, x, y, dim)) continue;
        int own = 0, playable = 0, holes = 0;
        CellPos lastPlayable, lastHole;
        for (const CellSpec& c : *line) {
          int X = x + c.dx, Y = y + c.dy;
          int v = coins(X, Y);
          if (v == _WWER) {
            ++own;
          } else if (free[size_t(X - 1)] == Y) {
            ++playable;
            lastPlayable = {X, Y};
          } else if (v == 0) {
            ++holes;
            lastHole = {X, Y};
          }
        }
        const int len = int(line->size());
        // For a line of four this means two own coins, one landing cell and one hole, or below,
        // three own coins and one hole. An opposing coin counts nowhere, so such a line fails both
        // tests.
        if (own == len - 2 && holes == 1 && playable == 1)
          entries.push_back({lastHole, lastPlayable});
        else if (own == len - 1 && holes == 1 && playable == 0)
          entries.push_back({lastHole, std::nullopt});
      }
    }
  }
  for (size_t i = 0; i < entries.size(); ++i) {
    for (size_t j = i + 1; j < entries.size(); ++j) {
      const Entry& a = entries[i];
      const Entry& b = entries[j];
      // Exactly one of the two lines may need the move.
      if (a.playable.has_value() == b.playable.has_value()) continue;
      // Holes (5,3) and (5,4) qualify; (5,2) and (5,4) do not.
      if (a.hole.x != b.hole.x || std::abs(a.hole.y - b.hole.y) != 1) continue;
      const CellPos& at = a.playable ? *a.playable : *b.playable;
      points(at.x, at.y) += _WFULLPOINTS;
    }
  }
}
