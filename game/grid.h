#pragma once
// Board coordinates of the game: columns 1..WIDTH from the left, rows
// 1..HEIGHT from the top. A grid is indexed by column, then row.
#include <cstdint>
#include <functional>
#include <vector>

struct BoardDim {
  int WIDTH = 7;
  int HEIGHT = 6;
  bool operator==(const BoardDim&) const = default;
};

struct CellPos {
  int x = 0;  // column
  int y = 0;  // row
  bool operator==(const CellPos&) const = default;
};

// A WIDTH x HEIGHT grid of whole numbers, 1-based: the coin grid (0 empty,
// 1 human, 2 computer) and the point grids of the move choice.
class Grid {
 public:
  Grid() = default;
  explicit Grid(BoardDim dim, int fill = 0) : w_(dim.WIDTH), h_(dim.HEIGHT), v_(size_t(w_ * h_), fill) {}

  BoardDim dim() const { return {w_, h_}; }
  int operator()(int x, int y) const { return v_[index(x, y)]; }
  int& operator()(int x, int y) { return v_[index(x, y)]; }
  void fill(int value) { v_.assign(v_.size(), value); }
  bool operator==(const Grid&) const = default;

 private:
  size_t index(int x, int y) const { return size_t((x - 1) * h_ + (y - 1)); }
  int w_ = 0;
  int h_ = 0;
  std::vector<int> v_;
};

// Landing row of each column (index column - 1), 0 for a full column.
using FreeRows = std::vector<int>;

// Random fraction 0 <= r < 1 (who begins a match).
using RandomSource = std::function<double()>;
RandomSource defaultRandomSource();
