#pragma once
// Pattern rules of the computer opponent. A rule is a list of cells relative
// to a candidate (a landing cell); where the whole pattern is found the rule
// adds its points to that candidate in a point grid.
#include "game/grid.h"

#include <memory>

// One cell of a rule: {dx, dy} (a coin of the rule's player), {dx, dy, 0}
// (no coin), {dx, dy, 3} (no coin and the landing cell of its column), or
// {dx, dy, v} (exactly v).
struct CellSpec {
  static constexpr int OWN = -1;
  int dx = 0;
  int dy = 0;
  int form = OWN;
  bool operator==(const CellSpec&) const = default;
};
using Cells = std::vector<CellSpec>;

class RULE {
 public:
  RULE(Cells cells, int16_t fullPoints, int16_t partPoints);
  virtual ~RULE();

  // Adds this rule's points into `points` at every landing cell where it
  // matches; changes nothing else.
  virtual void GETPOINTS(const BoardDim& dim, const Grid& coins, Grid& points, const FreeRows& free) const;

  int FULLPOINTS() const { return _WFULLPOINTS; }
  int PARTPOINTS() const { return _WPARTPOINTS_1; }
  uint16_t WER(uint16_t player) { return _WWER = player; }
  uint16_t WER() const { return _WWER; }
  // The cell array itself (shared, never copied, by the double-trap rule).
  const Cells& RULES() const { return _ARULES; }

 protected:
  bool matches(const CellSpec& c, int X, int Y, const Grid& coins, const FreeRows& free) const;
  static bool offBoard(const Cells& cells, int x, int y, const BoardDim& dim);

  Cells _ARULES;
  uint16_t _WLENRULE = 0;
  int16_t _WFULLPOINTS = 0;
  int16_t _WPARTPOINTS_1 = 0;
  uint16_t _WWER = 0;
};

// Looks for the computer's coins; its points go to the attack grid.
class ATTACRULE : public RULE {
 public:
  ATTACRULE(Cells cells, int16_t fullPoints, int16_t partPoints = 0);
};

// Looks for the human's coins; its points go to the defence grid.
class DEFENSERULE : public RULE {
 public:
  DEFENSERULE(Cells cells, int16_t fullPoints, int16_t partPoints = 0);
};

// Rewards a coin that comes to rest exactly on one absolute board position.
class ATTACPOSITIONRULE : public ATTACRULE {
 public:
  ATTACPOSITIONRULE(CellPos position, int16_t points);
  void GETPOINTS(const BoardDim& dim, const Grid& coins, Grid& points, const FreeRows& free) const override;
};

// One of the four winning lines, searched over the whole board.
class WINNINGRULE : public RULE {
 public:
  WINNINGRULE(Cells cells, int16_t fullPoints);
  using RULE::GETPOINTS;
  // Number of anchors where the player has the whole line, times the full
  // points; `winning` is replaced by the cells of each full line found.
  uint16_t GETPOINTS(const BoardDim& dim, const Grid& coins, std::vector<CellPos>& winning) const;
};

// Two pending fours of one player whose missing cells lie directly above each
// other: the landing cell that creates such a pair gets the points.
class DOUBLETRAPRULE : public RULE {
 public:
  DOUBLETRAPRULE(const std::vector<std::unique_ptr<WINNINGRULE>>& lines, int16_t points);
  void GETPOINTS(const BoardDim& dim, const Grid& coins, Grid& points, const FreeRows& free) const override;

 private:
  std::vector<const Cells*> _ALINES;  // the winning lines' own cell arrays
};
