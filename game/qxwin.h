#pragma once
// The game window: a thin Qt layer over the engine. It keeps the board size,
// the level and the score (shown in the caption), turns the menu commands
// into new matches, board changes and level changes, paints the board's
// display list and passes presses on the column buttons to the match.
#include "game/match.h"

#include <QMainWindow>
#include <QPoint>

#include <map>
#include <memory>

class QAction;

namespace gen {
// Menu item ids of the game's menu.
enum QxMenuId {
  IDM_NEUESSPIEL = 25031,
  IDM_BEENDEN = 25033,
  IDM_ANFAENGER = 25035,
  IDM_FORTGESCHRITTENER = 25036,
  IDM_NORMAL = 25038,
  IDM_ERWEITERT = 25039,
  IDM_INFO = 25041,
};
}  // namespace gen

// The game's icon, drawn by the program itself: 32 x 32 pixels.
class ICO_QX {
 public:
  static QIcon icon();
};

// Top-level window with the game's menu, icon and caption and no status bar;
// closing it ends the program.
class STANDARDSDIWINDOW : public QMainWindow {
  Q_OBJECT
 public:
  explicit STANDARDSDIWINDOW(QWidget* owner = nullptr);
  QAction* menuItem(int id) const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  virtual void dispatch(int id) = 0;

 private:
  void EMPTYSHELLMENU();
  std::map<int, QAction*> items_;
};

class QxCanvas;

class QXWIN : public STANDARDSDIWINDOW, public GAMEHOST {
  Q_OBJECT
 public:
  explicit QXWIN(QWidget* owner = nullptr);
  ~QXWIN() override;

  // Menu commands.
  void NEWGAME();
  void ENDWINDOW();
  void BEGINNER();
  void ENHANCED();
  void NORMAL();
  void ERWEITERT();
  void ABOUT();

  // What the match uses.
  BoardDim ARRAYDIMENSION() const override { return _OHOLD; }
  bool ISBEGINNER() const override { return _LBEGINNER; }
  void REPAINT() override;
  void MENUOPTIONDISABLE() override;
  void MENUOPTIONENABLE() override;
  void ADDWINNER(int winner) override;
  void ACHTUNGBOX(const std::string& text) override;
  void FEHLERWIN(const std::string& text) override;

  DrawSize DRAWSIZE() const { return _ODRAWSIZE; }
  // A column button was pressed: the player's move.
  void BROADCASTMESSAGE(int column);
  void SETSPIELSTAND();

  // Pixel geometry of the window from the screen size: {x, y, w, h} with
  // (x, y) the lower-left corner, y upward from the screen's bottom.
  struct Placement {
    int x, y, w, h;
  };
  static Placement initialPlacement(int screenWidth, int screenHeight);

  // For tests: who begins (default: a seeded random source).
  void setRandomSource(RandomSource random) { _RANDOM = std::move(random); }
  std::shared_ptr<FRAME> board() const { return _OFRAME; }
  std::shared_ptr<GAME> match() const { return _OGAME; }
  QPoint SPIELSTAND() const { return _OSPIELSTAND; }
  QWidget* canvas() const;

 protected:
  void dispatch(int id) override;

 private:
  friend class QxCanvas;
  void INIT2();
  void INITSIZEDEFINITION(int screenWidth, int screenHeight);
  void SIZEDEFINITION();
  void RESIZE();
  void MOUSEBUTTONDOWN(int button, int x, int y);
  void endMatch();
  void setBoardSize(BoardDim size, int checkId, int uncheckId);

  std::shared_ptr<FRAME> _OFRAME;
  DrawSize _ODRAWSIZE;
  BoardDim _OHOLD{7, 6};
  std::shared_ptr<GAME> _OGAME;
  bool _LBEGINNER = true;
  QPoint _OSPIELSTAND{0, 0};
  RandomSource _RANDOM = defaultRandomSource();
  QxCanvas* canvas_ = nullptr;
};
