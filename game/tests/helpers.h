#pragma once
// Positions written as pictures: one string per row, top row first;
// '.' empty, 'X' the human (1), 'O' the computer (2).
#include "game/analyse.h"

#include <string>
#include <vector>

inline Grid gridOf(const std::vector<std::string>& rows) {
  const int h = int(rows.size());
  const int w = int(rows.front().size());
  Grid g(BoardDim{w, h});
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) {
      char c = rows[size_t(y - 1)][size_t(x - 1)];
      g(x, y) = c == 'X' ? 1 : c == 'O' ? 2 : 0;
    }
  return g;
}

inline Grid emptyGrid(BoardDim d) { return Grid(d); }

// The grid with the two players swapped: the second side of a self-play sees
// its own coins as the computer's.
inline Grid mirrored(const Grid& g) {
  Grid m(g.dim());
  for (int x = 1; x <= g.dim().WIDTH; ++x)
    for (int y = 1; y <= g.dim().HEIGHT; ++y) m(x, y) = g(x, y) == 0 ? 0 : 3 - g(x, y);
  return m;
}

inline FreeRows freeRowsOf(const Grid& g) {
  FreeRows f;
  for (int x = 1; x <= g.dim().WIDTH; ++x) {
    int row = 0;
    for (int y = g.dim().HEIGHT; y >= 1; --y)
      if (g(x, y) == 0) {
        row = y;
        break;
      }
    f.push_back(row);
  }
  return f;
}
