#include "game/analyse.h"

#include <array>

namespace {

using Triple = std::array<CellSpec, 3>;

// The fifteen offset triples of the pattern table. T1..T8 and T10..T14 are
// the three other cells of a line of four through the candidate; T9 is no
// such line and T15 repeats T11, as the table has always been.
const std::array<Triple, 15>& triples() {
  static const std::array<Triple, 15> t = {{
      {{{1, 0}, {2, 0}, {3, 0}}},        // T1
      {{{-1, 0}, {1, 0}, {2, 0}}},       // T2
      {{{-2, 0}, {-1, 0}, {1, 0}}},      // T3
      {{{-3, 0}, {-2, 0}, {-1, 0}}},     // T4
      {{{0, 1}, {0, 2}, {0, 3}}},        // T5
      {{{-1, 1}, {-2, 2}, {-3, 3}}},     // T6
      {{{1, -1}, {-1, 1}, {-2, 2}}},     // T7
      {{{2, -2}, {1, -1}, {-1, 1}}},     // T8
      {{{3, -3}, {-2, 2}, {-1, 1}}},     // T9
      {{{1, -1}, {2, -2}, {3, -3}}},     // T10
      {{{1, 1}, {2, 2}, {3, 3}}},        // T11
      {{{-1, -1}, {1, 1}, {2, 2}}},      // T12
      {{{-2, -2}, {-1, -1}, {1, 1}}},    // T13
      {{{-3, -3}, {-2, -2}, {-1, -1}}},  // T14
      {{{3, 3}, {2, 2}, {1, 1}}},        // T15
  }};
  return t;
}

const Triple& T(int n) { return triples()[size_t(n - 1)]; }

CellSpec empty(CellSpec c) {
  c.form = 0;
  return c;
}

Cells own(const Triple& t) { return Cells(t.begin(), t.end()); }

// Two own coins and one empty cell: the third, then the second, then the
// first cell empty.
std::vector<Cells> twoAndEmpty(const Triple& t) {
  std::vector<Cells> out;
  for (int k = 2; k >= 0; --k) {
    Cells c = own(t);
    c[size_t(k)] = empty(c[size_t(k)]);
    out.push_back(c);
  }
  return out;
}

// The rules of two own coins and one empty cell (groups 2 and 6).
std::vector<Cells> groupOfTwo() {
  std::vector<Cells> out;
  for (int n = 1; n <= 4; ++n)
    for (auto& c : twoAndEmpty(T(n))) out.push_back(c);
  out.push_back(Cells{{0, 1}, {0, 2}});
  for (int n = 6; n <= 15; ++n)
    for (auto& c : twoAndEmpty(T(n))) out.push_back(c);
  return out;
}

// One own coin and two empty cells (group 3).
std::vector<Cells> groupOfOne() {
  Triple t10 = T(10);
  Triple t10r = {t10[2], t10[1], t10[0]};
  const std::array<std::array<Triple, 3>, 2> sets = {{{T(12), T(13), T(14)}, {T(7), T(8), t10r}}};
  std::vector<Cells> out;
  for (const auto& set : sets) {
    for (size_t k = 0; k < 3; ++k) {
      for (const Triple& t : set) {
        Cells c;
        for (size_t i = 0; i < 3; ++i) c.push_back(i == k ? t[i] : empty(t[i]));
        out.push_back(c);
      }
    }
  }
  return out;
}

// The twelve cell lists of the advanced level: the cell above the candidate
// empty, the other three cells a line of four with it.
const std::array<Cells, 12>& profiLists() {
  static const std::array<Cells, 12> l = {{
      {{0, -1, 0}, {1, -1}, {2, -1}, {3, -1}},
      {{-1, -1}, {0, -1, 0}, {1, -1}, {2, -1}},
      {{-2, -1}, {-1, -1}, {0, -1, 0}, {1, -1}},
      {{-3, -1}, {-2, -1}, {-1, -1}, {0, -1, 0}},
      {{0, -1, 0}, {1, -2}, {2, -3}, {3, -4}},
      {{-1, 0}, {0, -1, 0}, {1, -2}, {2, -3}},
      {{-2, 1}, {-1, 0}, {0, -1, 0}, {1, -2}},
      {{-3, 2}, {-2, 1}, {-1, 0}, {0, -1, 0}},
      {{0, -1, 0}, {1, 0}, {2, 1}, {3, 2}},
      {{-1, -2}, {0, -1, 0}, {1, 0}, {2, 1}},
      {{-2, -3}, {-1, -2}, {0, -1, 0}, {1, 0}},
      {{-3, -4}, {-2, -3}, {-1, -2}, {0, -1, 0}},
  }};
  return l;
}

}  // namespace

ANALYSE::ANALYSE(BoardDim dim, bool beginner)
    : _APOINTSATTAC(dim), _APOINTSDEFENSE(dim), _ARRAYDIM(dim), _LBEGINNER(beginner) {
  GETRULES();
  GETWINNINGRULES();
}

const Grid& ANALYSE::COINS(const Grid* coins) {
  _ACOINS = coins;
  GETFREE();
  return *_ACOINS;
}

void ANALYSE::GETFREE() {
  _AFREE.clear();
  for (int x = 1; x <= _ARRAYDIM.WIDTH; ++x) {
    int row = 0;
    for (int y = _ARRAYDIM.HEIGHT; y >= 1; --y) {
      if ((*_ACOINS)(x, y) == 0) {
        row = y;
        break;
      }
    }
    _AFREE.push_back(row);
  }
}

void ANALYSE::GETRULES() {
  // 1: the computer completes four.
  for (const Triple& t : triples()) _ARULES.push_back(std::make_unique<ATTACRULE>(own(t), 3000));
  // 2: two computer coins and an empty cell.
  for (const Cells& c : groupOfTwo()) _ARULES.push_back(std::make_unique<ATTACRULE>(c, 20));
  // 3: one computer coin and two empty cells.
  for (const Cells& c : groupOfOne()) _ARULES.push_back(std::make_unique<ATTACRULE>(c, 5));
  // 4: the middle column and its neighbours, rising towards the top.
  const int m = (_ARRAYDIM.WIDTH + 1) / 2;
  for (int y = 1; y <= _ARRAYDIM.HEIGHT; ++y) {
    const auto side = int16_t(_ARRAYDIM.HEIGHT - y + 1);
    _ARULES.push_back(std::make_unique<ATTACPOSITIONRULE>(CellPos{m, y}, 20));
    _ARULES.push_back(std::make_unique<ATTACPOSITIONRULE>(CellPos{m - 1, y}, side));
    _ARULES.push_back(std::make_unique<ATTACPOSITIONRULE>(CellPos{m + 1, y}, side));
  }
  // 5: the human would complete four.
  for (const Triple& t : triples()) _ARULES.push_back(std::make_unique<DEFENSERULE>(own(t), 3000));
  // 6: two human coins and an empty cell.
  for (const Cells& c : groupOfTwo()) _ARULES.push_back(std::make_unique<DEFENSERULE>(c, 10));
  // 7: open horizontal threes and split twos of the human.
  const Cells seven[] = {
      {{1, 0}, {2, 0}, {3, 0, 3}},
      {{-1, 0}, {-2, 0}, {-3, 0, 3}},
      {{1, 0}, {2, 0, 3}, {3, 0}, {4, 0, 3}},
      {{-1, 0}, {-2, 0, 3}, {-3, 0}, {-4, 0, 3}},
      {{-2, 0, 3}, {-1, 0}, {1, 0}, {2, 0, 3}},
  };
  for (const Cells& c : seven) _ARULES.push_back(std::make_unique<DEFENSERULE>(c, 1000));
  if (!_LBEGINNER) GETPROFIRULES();
}

void ANALYSE::GETPROFIRULES() {
  for (const Cells& c : profiLists()) _ARULES.push_back(std::make_unique<ATTACRULE>(c, -20));
  for (const Cells& c : profiLists()) _ARULES.push_back(std::make_unique<DEFENSERULE>(c, -200));
}

void ANALYSE::GETWINNINGRULES() {
  const Cells lines[] = {
      {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
      {{0, 0}, {0, -1}, {0, -2}, {0, -3}},
      {{0, 0}, {1, 1}, {2, 2}, {3, 3}},
      {{0, 0}, {1, -1}, {2, -2}, {3, -3}},
  };
  for (const Cells& c : lines) _AWINNINGRULES.push_back(std::make_unique<WINNINGRULE>(c, 1));
}

uint16_t ANALYSE::GETWINNER() {
  unsigned computer = 0, human = 0;
  uint16_t result = 0;
  for (auto& line : _AWINNINGRULES) {
    line->WER(2);
    computer += line->GETPOINTS(_ARRAYDIM, *_ACOINS, _AWINNINGCOINS);
    line->WER(1);
    human += line->GETPOINTS(_ARRAYDIM, *_ACOINS, _AWINNINGCOINS);
  }
  if (computer > human)
    result = 2;
  else if (human > computer)
    result = 1;
  if (result == 0) {
    GETFREE();
    int open = 0;
    for (int row : _AFREE)
      if (row != 0) ++open;
    if (open == 0) result = 3;
  }
  return result;
}

void ANALYSE::SCORE() {
  for (const auto& rule : _ARULES) {
    Grid& target = dynamic_cast<const ATTACRULE*>(rule.get()) ? _APOINTSATTAC : _APOINTSDEFENSE;
    rule->GETPOINTS(_ARRAYDIM, *_ACOINS, target, _AFREE);
  }
  if (!_LBEGINNER) {
    DOUBLETRAPRULE trap(_AWINNINGRULES, 1000);
    trap.WER(2);
    trap.GETPOINTS(_ARRAYDIM, *_ACOINS, _APOINTSATTAC, _AFREE);
    trap.WER(1);
    trap.GETPOINTS(_ARRAYDIM, *_ACOINS, _APOINTSDEFENSE, _AFREE);
  }
}

int ANALYSE::GETNEXTPLAY() {
  SCORE();
  const CellPos a = GETBIGGEST(_APOINTSATTAC);
  const CellPos d = GETBIGGEST(_APOINTSDEFENSE);
  CellPos chosen;
  if (_APOINTSATTAC(a.x, a.y) >= 1000)
    chosen = a;
  else if (_APOINTSDEFENSE(d.x, d.y) >= 1000)
    chosen = d;
  else
    chosen = GETBIGGESTALL();
  ZEROTOPOINTS(_APOINTSATTAC);
  ZEROTOPOINTS(_APOINTSDEFENSE);
  return chosen.x;
}

// The best value so far is kept in 16 bits, as the searches always kept it.
CellPos ANALYSE::GETBIGGEST(const Grid& points) const {
  int16_t best = 0;
  CellPos cell{1, 1};
  for (int x = 1; x <= _ARRAYDIM.WIDTH; ++x) {
    for (int y = 1; y <= _ARRAYDIM.HEIGHT; ++y) {
      if (points(x, y) > best) {
        best = int16_t(points(x, y));
        cell = {x, y};
      }
    }
  }
  return cell;
}

CellPos ANALYSE::GETBIGGESTALL() const {
  int16_t best = 0;
  bool found = false;
  CellPos cell;
  for (int x = 1; x <= _ARRAYDIM.WIDTH; ++x) {
    for (int y = 1; y <= _ARRAYDIM.HEIGHT; ++y) {
      const int sum = _APOINTSATTAC(x, y) + _APOINTSDEFENSE(x, y);
      if (sum > best) {
        best = int16_t(sum);
        cell = {x, y};
        found = true;
      }
    }
  }
  if (!found) {
    for (int x = 1; x <= _ARRAYDIM.WIDTH; ++x)
      if (_AFREE[size_t(x - 1)] != 0) cell = {x, _AFREE[size_t(x - 1)]};
  }
  return cell;
}
