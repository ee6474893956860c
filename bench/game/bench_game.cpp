// Move choice of the computer opponent per position, on both board sizes and
// at both levels. The positions are those of whole matches of the computer
// against itself, so the mean covers openings, middle games and full boards;
// the worst position is reported as a counter (its fastest time over the
// repetitions, so that a preempted run does not count as the position's cost).
#include "game/analyse.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

namespace {

Grid mirrored(const Grid& g) {
  Grid m(g.dim());
  for (int x = 1; x <= g.dim().WIDTH; ++x)
    for (int y = 1; y <= g.dim().HEIGHT; ++y) m(x, y) = g(x, y) == 0 ? 0 : 3 - g(x, y);
  return m;
}

// Every position (computer to move) of a few self-played matches; the side
// to move always plays as the computer on its own view of the grid.
std::vector<Grid> positions(BoardDim dim, bool beginner) {
  std::vector<Grid> out;
  for (int opening = 1; opening <= dim.WIDTH; ++opening) {
    Grid g(dim);
    g(opening, dim.HEIGHT) = 1;  // the other side's first coin
    for (int side = 2;; side = 3 - side) {
      Grid view = side == 2 ? g : mirrored(g);
      ANALYSE a(dim, beginner);
      a.COINS(&view);
      if (a.GETWINNER() != 0) break;
      out.push_back(view);
      const int column = a.GETNEXTPLAY();
      int row = 0;
      for (int y = 1; y <= dim.HEIGHT; ++y)
        if (g(column, y) == 0) row = y;
      g(column, row) = side;
    }
  }
  return out;
}

void BM_MoveChoice(benchmark::State& state) {
  const BoardDim dim = state.range(0) == 7 ? BoardDim{7, 6} : BoardDim{9, 8};
  const bool beginner = state.range(1) != 0;
  const std::vector<Grid> all = positions(dim, beginner);
  ANALYSE a(dim, beginner);
  std::vector<double> fastest(all.size(), 1e300);
  size_t i = 0;
  for (auto _ : state) {
    const size_t k = i++ % all.size();
    const auto t0 = std::chrono::steady_clock::now();
    a.COINS(&all[k]);
    benchmark::DoNotOptimize(a.GETNEXTPLAY());
    const auto t1 = std::chrono::steady_clock::now();
    fastest[k] = std::min(fastest[k], std::chrono::duration<double, std::micro>(t1 - t0).count());
  }
  double worst = 0;
  for (double t : fastest)
    if (t < 1e300) worst = std::max(worst, t);
  state.counters["positions"] = double(all.size());
  state.counters["worst_us"] = worst;
  state.SetLabel(std::string(beginner ? "Anfänger " : "Fortgeschrittener ") + (dim.WIDTH == 7 ? "7x6" : "9x8"));
}

}  // namespace

BENCHMARK(BM_MoveChoice)->ArgsProduct({{7, 9}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
