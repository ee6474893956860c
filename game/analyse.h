#pragma once
// The computer opponent: scores the landing cells with the pattern rules and
// chooses the computer's column; also judges whether a position is decided.
#include "game/rules.h"

class ANALYSE {
 public:
  ANALYSE(BoardDim dim, bool beginner);

  // Keeps the match's own coin grid (not a copy) and renews the landing rows.
  const Grid& COINS(const Grid* coins);
  // The computer's column, 1..WIDTH. Needs the grid, an open column and
  // current landing rows (COINS or GETWINNER after every coin).
  int GETNEXTPLAY();
  // Winner code: 0 open, 1 the human has four, 2 the computer, 3 draw.
  uint16_t GETWINNER();
  // The cells of the full line found last by GETWINNER.
  const std::vector<CellPos>& WINNINGCOINS() const { return _AWINNINGCOINS; }

  void GETFREE();
  void GETRULES();
  void GETPROFIRULES();
  void GETWINNINGRULES();
  CellPos GETBIGGEST(const Grid& points) const;
  CellPos GETBIGGESTALL() const;
  void ZEROTOPOINTS(Grid& points) const { points.fill(0); }

  // Fills both point grids for the current position (the scoring half of
  // GETNEXTPLAY, which clears them again before it returns).
  void SCORE();

  const FreeRows& FREE() const { return _AFREE; }
  Grid& POINTSATTAC() { return _APOINTSATTAC; }
  Grid& POINTSDEFENSE() { return _APOINTSDEFENSE; }
  const std::vector<std::unique_ptr<RULE>>& RULES() const { return _ARULES; }
  const std::vector<std::unique_ptr<WINNINGRULE>>& WINNINGRULES() const { return _AWINNINGRULES; }
  BoardDim ARRAYDIM() const { return _ARRAYDIM; }
  bool BEGINNER() const { return _LBEGINNER; }

 private:
  const Grid* _ACOINS = nullptr;
  FreeRows _AFREE;
  Grid _APOINTSATTAC;
  Grid _APOINTSDEFENSE;
  BoardDim _ARRAYDIM;
  std::vector<std::unique_ptr<RULE>> _ARULES;
  std::vector<std::unique_ptr<WINNINGRULE>> _AWINNINGRULES;
  std::vector<CellPos> _AWINNINGCOINS;
  bool _LBEGINNER = true;
};
