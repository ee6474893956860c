/*
 * Plays matches through GAME with a fake host and a chosen random source, so that each run is
 * repeatable. A test builds the frame from the host's dimension, calls START and then feeds human
 * columns to PLAYCOIN, which also makes the computer's answer before it returns. Results are read
 * from the coin grid, the frame's marks and the calls the host has recorded. Many tests write a
 * position straight into the grid that COINS returns, after START, because the match goes on from
 * whatever stands there.
 */
#include "game/match.h"
#include "helpers.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

namespace {

// Stands in for the window: the message boxes return at once and leave their text in `messages`,
// so a match runs to its end without a user. Set `dim` and `beginner` before the frame and the
// match are built from them.
struct FakeHost : GAMEHOST {
  BoardDim dim{7, 6};
  bool beginner = true;
  int repaints = 0;
  bool levelItemsEnabled = true;
  std::vector<int> winners;
  std::vector<std::string> messages;  // "A:" end of match, "F:" full column
  std::function<void()> whileBoxOpen;

  BoardDim ARRAYDIMENSION() const override { return dim; }
  bool ISBEGINNER() const override { return beginner; }
  void REPAINT() override { ++repaints; }
  void MENUOPTIONDISABLE() override { levelItemsEnabled = false; }
  void MENUOPTIONENABLE() override { levelItemsEnabled = true; }
  void ADDWINNER(int w) override { winners.push_back(w); }
  void ACHTUNGBOX(const std::string& t) override { box("A:" + t); }
  void FEHLERWIN(const std::string& t) override { box("F:" + t); }
  void box(const std::string& t) {
    messages.push_back(t);
    if (whileBoxOpen) std::exchange(whileBoxOpen, nullptr)();
  }
};

// Returns the same fraction at each call, which fixes who begins.
RandomSource fixed(double r) {
  return [r] { return r; };
}
const RandomSource humanBegins = fixed(0.0);    // w = 0, even
const RandomSource computerBegins = fixed(0.01);  // w = 1, odd

std::shared_ptr<FRAME> board(BoardDim d) {
  auto f = std::make_shared<FRAME>(DrawSize{500, 400});
  f->HOLECOUNT(d);
  f->SIZEDEFINITION({500, 400});
  return f;
}

int coinsOf(const Grid& g, int who) {
  int n = 0;
  for (int x = 1; x <= g.dim().WIDTH; ++x)
    for (int y = 1; y <= g.dim().HEIGHT; ++y) n += g(x, y) == who;
  return n;
}

TEST(Match, WhoBeginsFollowsTheParityOfTheRandomFraction) {
  struct Case {
    double r;
    int player;
  };
  // The expected players fit w = r * 100 with the fraction cut off. 0.455 gives 45, odd, so the
  // computer begins, while rounding to 46 would give the human; 0.469 gives 46, even, and 0.999
  // gives 99.
  for (const Case& c : {Case{0.0, 1}, Case{0.01, 2}, Case{0.5, 1}, Case{0.999, 2}, Case{0.455, 2}, Case{0.469, 1}}) {
    FakeHost host;
    GAME g(host, board(host.dim), fixed(c.r));
    g.START();
    EXPECT_EQ(g.ACTPLAYER(), 1) << c.r;  // the computer has moved when it began
    EXPECT_EQ(coinsOf(g.COINS(), 2), c.player == 2 ? 1 : 0) << c.r;
  }
}

TEST(Match, ComputerBeginsWithOneMarkedCoinOnTheBottomRow) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, computerBegins);
  g.START();
  // START has already made the opening move when it returns: the coin lies in the middle column on
  // the bottom row, and the buttons show the human's yellow again.
  EXPECT_EQ(g.COINS()(4, 6), 2);
  EXPECT_EQ(f->HOLE(4, 6).brush, QXBRUSH::RED);
  EXPECT_EQ(f->LASTPOS(), (CellPos{4, 6}));
  EXPECT_EQ(f->LASTPCPLAY().brush, QXBRUSH::BLACK);
  EXPECT_EQ(f->buttonBar().BUTTONS()[0].brush, QXBRUSH::YELLOW);
  EXPECT_TRUE(g.ENABLE());
  EXPECT_FALSE(host.levelItemsEnabled);
}

TEST(Match, HumanMoveIsAnsweredInTheSameCall) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  EXPECT_EQ(f->buttonBar().BUTTONS()[0].brush, QXBRUSH::YELLOW);
  g.PLAYCOIN(1);
  EXPECT_EQ(g.COINS()(1, 6), 1);
  EXPECT_EQ(f->HOLE(1, 6).brush, QXBRUSH::YELLOW);
  EXPECT_EQ(coinsOf(g.COINS(), 2), 1);
  EXPECT_EQ(g.ACTPLAYER(), 1);
  // A computer coin offered while the human is to move is ignored.
  g.PLAYCOIN(2, true);
  EXPECT_EQ(coinsOf(g.COINS(), 2), 1);
}

TEST(Match, FullColumnIsReportedAndChangesNothing) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  // Alternates 2, 1, 2, 1 from the top down, so the full column holds no four that could end the
  // match first.
  for (int y = 1; y <= 6; ++y) g.COINS()(7, y) = y % 2 + 1;
  const Grid before = g.COINS();
  host.messages.clear();
  g.PLAYCOIN(7);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"F:Diese Reihe ist bereits voll !"}));
  EXPECT_EQ(g.COINS(), before);
  EXPECT_EQ(g.ACTPLAYER(), 1);
  EXPECT_TRUE(host.winners.empty());
}

// Plays a whole match: the human side is a second opponent on a mirrored
// grid. Returns the columns in the order they were played.
std::vector<int> selfPlay(FakeHost& host, const RandomSource& random, bool mirrorBeginner) {
  auto f = board(host.dim);
  GAME g(host, f, random);
  std::vector<int> moves;
  Grid seen(host.dim);
  // Human columns as positive, computer columns as negative numbers; in one
  // call the human's coin comes before the computer's answer.
  auto record = [&] {
    // Compares the grid with its last snapshot. One call adds at most one coin per side, so
    // scanning player 1 before player 2 is enough to restore the order of play; if the human's
    // coin ends the match, only that one is found.
    for (int who : {1, 2})
      for (int x = 1; x <= host.dim.WIDTH; ++x)
        for (int y = 1; y <= host.dim.HEIGHT; ++y)
          if (seen(x, y) != g.COINS()(x, y) && g.COINS()(x, y) == who) moves.push_back(who == 1 ? x : -x);
    seen = g.COINS();
  };
  g.START();
  record();
  // The human side's level is independent of the host's level, which GAME uses for the computer.
  ANALYSE other(host.dim, mirrorBeginner);
  while (g.ENABLE()) {
    // The opponent scores coins of value 2 as its own, so it has to see the human's coins swapped.
    // It gets a pointer to `m`, which must therefore live until GETNEXTPLAY has returned; the next
    // round hands over a new grid before asking again.
    Grid m = mirrored(g.COINS());
    other.COINS(&m);
    g.PLAYCOIN(other.GETNEXTPLAY());
    record();
  }
  return moves;
}

TEST(Match, SelfPlayIsTheSameEveryRun) {
  struct Case {
    BoardDim dim;
    bool beginner;
    bool mirrorBeginner;
  };
  const Case cases[] = {{{7, 6}, true, true},  {{7, 6}, false, false}, {{9, 8}, true, true},
                        {{9, 8}, false, false}, {{7, 6}, true, false},  {{9, 8}, false, true}};
  for (const Case& c : cases) {
    for (double r : {0.0, 0.01}) {
      std::vector<int> first;
      for (int run = 0; run < 2; ++run) {
        // A new host for each run keeps the messages and winners of the first run out of the
        // second.
        FakeHost host;
        host.dim = c.dim;
        host.beginner = c.beginner;
        std::vector<int> moves = selfPlay(host, fixed(r), c.mirrorBeginner);
        ASSERT_FALSE(host.messages.empty());
        const std::string& end = host.messages.back();
        EXPECT_TRUE(end == "A:Bravo Sie haben gewonnen !" || end == "A:Sie haben verloren !" ||
                    end == "A:Unentschieden !")
            << end;
        // A draw reports no winner to the host; a win by either side reports exactly one.
        EXPECT_EQ(host.winners.size(), end == "A:Unentschieden !" ? 0u : 1u);
        EXPECT_TRUE(host.levelItemsEnabled);
        EXPECT_LE(moves.size(), size_t(c.dim.WIDTH * c.dim.HEIGHT));
        EXPECT_EQ(moves.front() < 0, r > 0) << "the first move is the beginner's";
        if (run == 0)
          first = moves;
        else
          EXPECT_EQ(moves, first);
      }
    }
  }
}

TEST(Match, SeededRandomSourceGivesTheSameMatches) {
  auto seeded = [] {
    // The engine is held by a shared pointer, so copies of the random source go on with one
    // sequence instead of each restarting it. Each call of `seeded` makes a new engine with the
    // same seed, so both matches draw equal numbers.
    auto e = std::make_shared<std::mt19937>(1234u);
    return RandomSource([e] { return std::uniform_real_distribution<double>(0, 1)(*e); });
  };
  for (bool beginner : {true, false}) {
    FakeHost a, b;
    a.beginner = b.beginner = beginner;
    EXPECT_EQ(selfPlay(a, seeded(), beginner), selfPlay(b, seeded(), beginner));
  }
}

TEST(Match, HumanWinIsMarkedCountedOnceAndEndsInput) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  // A position where the human completes four with the next coin.
  Grid& coins = g.COINS();
  // Both sides have three in a row with column 4 open. The human moves first and completes row 6
  // at (4, 6), so the computer never gets to use its own three in row 5.
  coins(1, 6) = 1;
  coins(2, 6) = 1;
  coins(3, 6) = 1;
  coins(1, 5) = 2;
  coins(2, 5) = 2;
  coins(3, 5) = 2;
  g.PLAYCOIN(4);
  EXPECT_EQ(host.messages.back(), "A:Bravo Sie haben gewonnen !");
  EXPECT_EQ(host.winners, (std::vector<int>{1}));
  EXPECT_FALSE(g.ENABLE());
  EXPECT_TRUE(host.levelItemsEnabled);
  ASSERT_EQ(f->WINNERS().size(), 4u);
  EXPECT_EQ(f->WINNERS()[0].cell, (CellPos{1, 6}));
  EXPECT_EQ(f->WINNERS()[0].mark.brush, QXBRUSH::GREEN);
  EXPECT_EQ(coinsOf(g.COINS(), 2), 3);  // no computer move followed
}

TEST(Match, ComputerWinGetsTheLastMoveMarkAndTheGreenLine) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  Grid& coins = g.COINS();
  // Three computer coins stand in rows 6 to 4 of column 7. The human's coin in column 1 does not
  // stop them, so the answer lands on (7, 3) and completes the four.
  coins(7, 6) = 2;
  coins(7, 5) = 2;
  coins(7, 4) = 2;
  coins(6, 6) = 1;
  coins(5, 6) = 1;
  g.PLAYCOIN(1);
  EXPECT_EQ(host.messages.back(), "A:Sie haben verloren !");
  EXPECT_EQ(host.winners, (std::vector<int>{2}));
  EXPECT_EQ(f->LASTPOS(), (CellPos{7, 3}));
  EXPECT_EQ(f->WINNERS().size(), 4u);
  EXPECT_FALSE(g.ENABLE());
  g.PLAYCOIN(2);  // after the end nothing moves
  EXPECT_EQ(g.COINS()(2, 6), 0);
}

TEST(Match, DrawWithTheLastHole) {
  FakeHost host;
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  Grid& coins = g.COINS();
  // Assigning through the reference replaces the match's own position. Only (1, 1) is open, and a
  // human coin there completes no line, so the board is full without a winner.
  coins = gridOf({".XOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX", "XXOOXXO", "OOXXOOX"});
  g.PLAYCOIN(1);
  EXPECT_EQ(host.messages.back(), "A:Unentschieden !");
  EXPECT_TRUE(host.winners.empty());
  EXPECT_FALSE(g.ENABLE());
  EXPECT_TRUE(host.levelItemsEnabled);
}

TEST(Match, BigBoardColumnTakesEightCoins) {
  FakeHost host;
  host.dim = {9, 8};
  auto f = board(host.dim);
  GAME g(host, f, humanBegins);
  g.START();
  Grid& coins = g.COINS();
  // Fills rows 8 to 2 and leaves row 1 open: the first coin must still fit there, and the next one
  // must be refused.
  for (int y = 2; y <= 8; ++y) coins(1, y) = y % 2 ? 1 : 2;
  g.PLAYCOIN(1);
  EXPECT_EQ(g.COINS()(1, 1), 1);
  host.messages.clear();
  g.PLAYCOIN(1);
  EXPECT_EQ(host.messages, (std::vector<std::string>{"F:Diese Reihe ist bereits voll !"}));
}

TEST(Match, DetachedMatchTakesNoMoreMoves) {
  FakeHost host;
  auto f = board(host.dim);
  auto g = std::make_shared<GAME>(host, f, humanBegins);
  g->START();
  g->DETACH();
  // Taken after DETACH, so that only repaints caused by the ignored move would count.
  const int repaints = host.repaints;
  g->PLAYCOIN(3);
  EXPECT_EQ(g->COINS()(3, 6), 0);
  EXPECT_EQ(host.repaints, repaints);
  EXPECT_FALSE(g->ENABLE());
}

}  // namespace

namespace {
// One whole beginner match on 7 x 6, the human side first, as the rules have
// always played it (positive: the human side's columns, negative: the
// computer's).
TEST(Match, SelfPlayMoveList) {
  FakeHost host;
  const std::vector<int> moves = selfPlay(host, fixed(0.0), true);
  // 33 coins, 17 of them the human side's. The last one lands on (5, 5) and completes the rising
  // diagonal (4, 6), (5, 5), (6, 4), (7, 3). A change to the rule points, the order of rules or
  // the handling of ties can alter this list.
  const std::vector<int> expected = {4,  -4, 4,  -4, 4,  -4, 2,  -3, 3,  -3, 3,  -2, 1,  -2, 2,  -2, 6,
                                     -7, 6,  -3, 6,  -6, 3,  -2, 6,  -6, 7,  -7, 7,  -7, 7,  -5, 5};
  EXPECT_EQ(moves, expected);
  EXPECT_EQ(host.messages.back(), "A:Bravo Sie haben gewonnen !");
  EXPECT_EQ(host.winners, (std::vector<int>{1}));
}
}  // namespace
