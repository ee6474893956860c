#include "game/about.h"
#include "game/qxwin.h"

#include "runtime/core/messages.h"
#include "shell/meldungen/boxservice.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

QApplication& app() {
  static int argc = 1;
  static char name[] = "game_tests";
  static char* argv[] = {name, nullptr};
  // Never destroyed: it must outlive every widget of every test.
  static QApplication* a = new QApplication(argc, argv);
  return *a;
}

RandomSource fixed(double r) {
  return [r] { return r; };
}

// Records every box; a test may act while "the box is open", as a user can
// while an unowned box waits for its answer.
struct Boxes : rt::RecordingMessageService {
  std::function<void()> whileOpen;
  Boxes() { rt::setMessageService(this); }
  ~Boxes() override { rt::setMessageService(nullptr); }
  rt::MsgResult show(const rt::MessageRequest& r) override {
    rt::MsgResult a = RecordingMessageService::show(r);
    if (whileOpen) std::exchange(whileOpen, nullptr)();
    return a;
  }
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    app();
    win = std::make_unique<QXWIN>();
    win->setRandomSource(fixed(0.0));  // the human begins
    win->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(win.get()));
  }

  // Presses the left mouse button on the middle of a column's button.
  void clickColumn(int column) {
    const SHAPE& b = win->board()->buttonBar().BUTTONS()[size_t(column - 1)];
    QWidget* c = win->canvas();
    QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(b.x + b.w / 2, c->height() - (b.y + b.h / 2)));
  }
  bool enabled(int id) { return win->menuItem(id)->isEnabled(); }
  bool checked(int id) { return win->menuItem(id)->isChecked(); }
  int coins(int who) {
    const Grid& g = win->match()->COINS();
    int n = 0;
    for (int x = 1; x <= g.dim().WIDTH; ++x)
      for (int y = 1; y <= g.dim().HEIGHT; ++y) n += g(x, y) == who;
    return n;
  }
  // Column 1 full of alternating coins, the match going on.
  void fillColumnOne() {
    for (int y = 1; y <= win->match()->ARRAYDIM().HEIGHT; ++y) win->match()->COINS()(1, y) = y % 2 + 1;
  }
  // Plays the leftmost open column until the match ends.
  void playToTheEnd() {
    for (int guard = 0; guard < 100 && win->match()->ENABLE(); ++guard) {
      const Grid& g = win->match()->COINS();
      int column = 1;
      while (g(column, 1) != 0) ++column;
      clickColumn(column);
    }
  }

  Boxes boxes;
  std::unique_ptr<QXWIN> win;
};

TEST_F(Window, StartState) {
  EXPECT_TRUE(win->windowTitle().endsWith("Kellaris's Quattrix  -  Spielstand  PC gegen Sie :0 zu 0"))
      << win->windowTitle().toStdString();
  EXPECT_TRUE(checked(gen::IDM_ANFAENGER));
  EXPECT_FALSE(checked(gen::IDM_FORTGESCHRITTENER));
  EXPECT_TRUE(checked(gen::IDM_NORMAL));
  EXPECT_FALSE(checked(gen::IDM_ERWEITERT));
  for (int id : {25031, 25033, 25035, 25036, 25038, 25039, 25041}) EXPECT_TRUE(enabled(id)) << id;
  EXPECT_EQ(win->menuItem(gen::IDM_NEUESSPIEL)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
  EXPECT_EQ(win->board()->buttonBar().BUTTONS().size(), 7u);
  EXPECT_EQ(win->match(), nullptr);
  clickColumn(1);  // before the first match: nothing
  EXPECT_EQ(win->board()->HOLE(1, 6).brush, QXBRUSH::BACKGROUND);
}

TEST(WindowPlacement, FromTheScreenSize) {
  const QXWIN::Placement p = QXWIN::initialPlacement(1024, 768);
  EXPECT_EQ(p.w, 512);
  EXPECT_EQ(p.h, 460);
  EXPECT_EQ(p.x, 256);
  EXPECT_EQ(p.y, 192);
}

TEST_F(Window, ClickDropsACoinAndTheComputerAnswers) {
  win->menuItem(gen::IDM_NEUESSPIEL)->trigger();
  ASSERT_NE(win->match(), nullptr);
  EXPECT_FALSE(enabled(gen::IDM_ANFAENGER));
  EXPECT_FALSE(enabled(gen::IDM_FORTGESCHRITTENER));
  EXPECT_TRUE(enabled(gen::IDM_NORMAL));
  EXPECT_EQ(win->board()->buttonBar().BUTTONS()[0].brush, QXBRUSH::YELLOW);
  clickColumn(2);
  EXPECT_EQ(win->match()->COINS()(2, 6), 1);
  EXPECT_EQ(win->board()->HOLE(2, 6).brush, QXBRUSH::YELLOW);
  EXPECT_EQ(coins(2), 1);
  EXPECT_NE(win->board()->LASTPOS().x, 0);
  // A right-button press on a button is no move.
  const SHAPE& b = win->board()->buttonBar().BUTTONS()[2];
  QTest::mouseClick(win->canvas(), Qt::RightButton, Qt::NoModifier,
                    QPoint(b.x + 2, win->canvas()->height() - (b.y + 2)));
  EXPECT_EQ(coins(1), 1);
}

TEST_F(Window, EndOfMatchIsShownAndScored) {
  win->NEWGAME();
  playToTheEnd();
  ASSERT_FALSE(win->match()->ENABLE());
  ASSERT_FALSE(boxes.shown.empty());
  const rt::MessageRequest& last = boxes.shown.back();
  EXPECT_EQ(last.caption, "Achtung");
  EXPECT_EQ(last.icon, rt::MsgIcon::None);
  EXPECT_EQ(last.owner, nullptr);
  const QPoint score = win->SPIELSTAND();
  if (last.text == "Sie haben verloren !") {
    EXPECT_EQ(score, QPoint(1, 0));
  } else if (last.text == "Bravo Sie haben gewonnen !") {
    EXPECT_EQ(score, QPoint(0, 1));
  } else {
    EXPECT_EQ(last.text, "Unentschieden !");
  }
  EXPECT_TRUE(win->windowTitle().endsWith(QString(":%1 zu %2").arg(score.x()).arg(score.y())));
  EXPECT_TRUE(enabled(gen::IDM_ANFAENGER));
  EXPECT_TRUE(enabled(gen::IDM_FORTGESCHRITTENER));
  // Clicks after the end do nothing.
  const Grid final = win->match()->COINS();
  const size_t shown = boxes.shown.size();
  clickColumn(7);
  EXPECT_EQ(win->match()->COINS(), final);
  EXPECT_EQ(boxes.shown.size(), shown);
}

TEST_F(Window, ScoreCaptionCountsEachSide) {
  win->ADDWINNER(2);
  win->ADDWINNER(1);
  win->ADDWINNER(1);
  win->ADDWINNER(3);
  EXPECT_TRUE(win->windowTitle().endsWith("Sie :1 zu 2")) << win->windowTitle().toStdString();
}

TEST_F(Window, FullColumnBoxIsUnownedError) {
  win->NEWGAME();
  fillColumnOne();
  boxes.clear();
  clickColumn(1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, "Diese Reihe ist bereits voll !");
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  EXPECT_EQ(boxes.shown[0].icon, rt::MsgIcon::Error);
  EXPECT_EQ(boxes.shown[0].owner, nullptr);
}

TEST_F(Window, LevelAndSizeItems) {
  win->menuItem(gen::IDM_FORTGESCHRITTENER)->trigger();
  EXPECT_TRUE(checked(gen::IDM_FORTGESCHRITTENER));
  EXPECT_FALSE(checked(gen::IDM_ANFAENGER));
  EXPECT_FALSE(win->ISBEGINNER());
  win->menuItem(gen::IDM_ANFAENGER)->trigger();
  EXPECT_TRUE(win->ISBEGINNER());
  EXPECT_TRUE(checked(gen::IDM_ANFAENGER));

  win->ADDWINNER(1);
  win->NEWGAME();
  clickColumn(1);
  auto oldBoard = win->board();
  win->menuItem(gen::IDM_ERWEITERT)->trigger();
  // The running match ends without a result; an empty 9x8 board at once.
  EXPECT_EQ(win->match(), nullptr);
  EXPECT_TRUE(enabled(gen::IDM_ANFAENGER));
  EXPECT_TRUE(checked(gen::IDM_ERWEITERT));
  EXPECT_FALSE(checked(gen::IDM_NORMAL));
  EXPECT_NE(win->board(), oldBoard);
  EXPECT_EQ(win->board()->HOLECOUNT(), (BoardDim{9, 8}));
  EXPECT_EQ(win->board()->buttonBar().BUTTONS().size(), 9u);
  EXPECT_EQ(win->SPIELSTAND(), QPoint(0, 1));
  clickColumn(9);  // no match: nothing
  EXPECT_EQ(win->board()->HOLE(9, 8).brush, QXBRUSH::BACKGROUND);

  win->ENHANCED();
  win->NEWGAME();
  EXPECT_EQ(win->match()->ARRAYDIM(), (BoardDim{9, 8}));
  clickColumn(9);
  EXPECT_EQ(win->match()->COINS()(9, 8), 1);
  win->NORMAL();
  EXPECT_EQ(win->board()->HOLECOUNT(), (BoardDim{7, 6}));
  EXPECT_TRUE(checked(gen::IDM_NORMAL));
}

TEST_F(Window, NewGameDuringAMatchStartsAnEmptyBoard) {
  win->NEWGAME();
  clickColumn(3);
  auto first = win->match();
  win->NEWGAME();
  EXPECT_NE(win->match(), first);
  EXPECT_EQ(win->board()->HOLE(3, 6).brush, QXBRUSH::BACKGROUND);
  EXPECT_EQ(win->board()->LASTPOS().x, 0);
  EXPECT_EQ(win->SPIELSTAND(), QPoint(0, 0));
}

// The boxes block no window: commands can come while a match's call still
// waits on its box. They must not pull the match or board from under it.
TEST_F(Window, CommandsWhileABoxIsOpen) {
  const std::function<void(QXWIN&)> commands[] = {
      [](QXWIN& w) { w.NEWGAME(); },
      [](QXWIN& w) { w.ERWEITERT(); },
      [](QXWIN& w) { w.NORMAL(); },
  };
  for (const auto& command : commands) {
    win->show();
    win->NEWGAME();
    fillColumnOne();
    auto running = win->match();
    boxes.whileOpen = [&] { command(*win); };
    clickColumn(1);  // full column: the box opens, the command runs
    EXPECT_NE(win->match(), running);
    EXPECT_FALSE(running->ENABLE());
    // The old match keeps its own board, which is still alive.
    EXPECT_EQ(running->BOARD().HOLECOUNT().WIDTH, running->ARRAYDIM().WIDTH);
    if (win->match()) {
      EXPECT_TRUE(win->match()->ENABLE());
    } else {
      EXPECT_TRUE(enabled(gen::IDM_ANFAENGER));
    }
  }
  // "Beenden" while the box is open: the window goes, the match's call
  // returns normally.
  win->NEWGAME();
  fillColumnOne();
  boxes.whileOpen = [&] { win->ENDWINDOW(); };
  clickColumn(1);
  EXPECT_FALSE(win->isVisible());
  // The end-of-match box: a new match chosen while it is open.
  win->show();
  win->NEWGAME();
  boxes.whileOpen = nullptr;
  int guard = 0;
  while (win->match()->ENABLE() && guard++ < 100) {
    const Grid& g = win->match()->COINS();
    int column = 1;
    while (g(column, 1) != 0) ++column;
    // Arm the command for whatever box comes next (only the end box here).
    boxes.whileOpen = [&] { win->NEWGAME(); };
    auto running = win->match();
    clickColumn(column);
    if (running != win->match()) break;
    boxes.whileOpen = nullptr;
  }
  EXPECT_TRUE(win->match()->ENABLE());
}

TEST_F(Window, TinyDrawingAreaAndMinimisingKeepTheGame) {
  win->NEWGAME();
  clickColumn(4);
  win->resize(40, 30);
  QApplication::processEvents();
  win->resize(10, 1);
  QApplication::processEvents();
  win->canvas()->repaint();
  win->showMinimized();
  QApplication::processEvents();
  win->showNormal();
  win->resize(600, 500);
  QApplication::processEvents();
  EXPECT_EQ(win->match()->COINS()(4, 6), 1);
  EXPECT_EQ(win->board()->HOLE(4, 6).brush, QXBRUSH::YELLOW);
  EXPECT_EQ(win->DRAWSIZE().width, win->canvas()->width());
  EXPECT_GT(win->board()->HOLE(1, 1).w, 0);
}

TEST_F(Window, AboutShowsTheProductName) {
  ABOUT about(win.get());
  EXPECT_EQ(about.windowTitle(), "Über Quattrix");
  EXPECT_EQ(about.FIRMA->text(), "Kellaris");
  EXPECT_TRUE(about.isModal());
  QStringList texts;
  for (QLabel* l : about.findChildren<QLabel*>()) texts << l->text();
  EXPECT_TRUE(texts.contains("Version 2.1"));
  EXPECT_TRUE(texts.contains("Sie spielen immer mit gelb, der Computer mit rot !"));
}

}  // namespace

namespace {

QMessageBox* openBox() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
  return nullptr;
}

void clickButtonOf(QXWIN& w, int column) {
  const SHAPE& b = w.board()->buttonBar().BUTTONS()[size_t(column - 1)];
  QWidget* c = w.canvas();
  QTest::mouseClick(c, Qt::LeftButton, Qt::NoModifier, QPoint(b.x + b.w / 2, c->height() - (b.y + b.h / 2)));
}

// With the real boxes: the end-of-match box waits for its answer while the
// player starts the next match and plays in it.
TEST(WindowWithRealBoxes, NextMatchWhileTheEndBoxIsOpen) {
  app();
  meldungen::ScopedBoxMessages real;
  QXWIN w;
  w.setRandomSource(fixed(0.0));
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  w.NEWGAME();
  auto first = w.match();
  for (int x = 1; x <= 3; ++x) {
    first->COINS()(x, 6) = 1;
    first->COINS()(x, 5) = 2;
  }
  QString text;
  bool modal = true;
  int coinsInNext = -1;
  QTimer::singleShot(50, [&] {
    QMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    text = box->text();
    modal = QApplication::activeModalWidget() != nullptr;
    w.menuItem(gen::IDM_NEUESSPIEL)->trigger();
    clickButtonOf(w, 2);
    const Grid& g = w.match()->COINS();
    coinsInNext = 0;
    for (int x = 1; x <= 7; ++x)
      for (int y = 1; y <= 6; ++y) coinsInNext += g(x, y) != 0;
    QTest::mouseClick(box->buttons().front(), Qt::LeftButton);
  });
  clickButtonOf(w, 4);  // completes the bottom row; returns when the box is closed
  EXPECT_EQ(text, "Bravo Sie haben gewonnen !");
  EXPECT_FALSE(modal);
  EXPECT_EQ(coinsInNext, 2);  // the player's coin and the computer's answer
  EXPECT_NE(w.match(), first);
  EXPECT_FALSE(first->ENABLE());
  EXPECT_TRUE(w.match()->ENABLE());
  EXPECT_EQ(w.SPIELSTAND(), QPoint(0, 1));
  EXPECT_EQ(openBox(), nullptr);
}

TEST(WindowWithRealBoxes, ShortcutStartsAMatch) {
  app();
  rt::ScopedRecordingMessages rec;
  QXWIN w;
  w.show();
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  QTest::keyClick(&w, Qt::Key_O, Qt::ControlModifier);
  EXPECT_NE(w.match(), nullptr);
}

}  // namespace
