#pragma once
// One match between the human (1, yellow) and the computer (2, red).
#include "game/analyse.h"
#include "game/board.h"

#include <memory>
#include <string>

// What a match uses of its window.
class GAMEHOST {
 public:
  virtual ~GAMEHOST();
  virtual BoardDim ARRAYDIMENSION() const = 0;
  virtual bool ISBEGINNER() const = 0;
  virtual void REPAINT() = 0;
  virtual void MENUOPTIONDISABLE() = 0;
  virtual void MENUOPTIONENABLE() = 0;
  virtual void ADDWINNER(int winner) = 0;
  // The unowned boxes: end of a match ("Achtung") and a full column ("Fehler").
  virtual void ACHTUNGBOX(const std::string& text) = 0;
  virtual void FEHLERWIN(const std::string& text) = 0;
};

class GAME {
 public:
  // The board is shared: a window that replaces its board while a call of
  // this match is still running leaves the old board alive until the match
  // lets go of it.
  GAME(GAMEHOST& owner, std::shared_ptr<FRAME> frame, RandomSource random = defaultRandomSource());

  void START();
  // A coin of the player to move; the window passes human moves, the match
  // itself the computer's (computer = true).
  void PLAYCOIN(int column, bool computer = false);
  bool ENABLE() const { return _LENABLE; }
  void MARKWINNINGCOINS();
  // The window has let go of this match (new match or other board): it takes
  // no more moves and calls nothing of the window any more.
  void DETACH();

  // The match's coin grid; the opponent holds this very grid.
  const Grid& COINS() const { return _ACOINS; }
  Grid& COINS() { return _ACOINS; }
  int ACTPLAYER() const { return _WACTPLAYER; }
  BoardDim ARRAYDIM() const { return _ARRAYDIM; }
  const FRAME& BOARD() const { return *_OFRAME; }

 private:
  void finish(int code);

  GAMEHOST* _OWNER;
  std::shared_ptr<FRAME> _OFRAME;
  QXBRUSH _ABRSPLAYER[4] = {QXBRUSH::YELLOW, QXBRUSH::RED, QXBRUSH::GREEN, QXBRUSH::BLACK};
  uint16_t _WACTPLAYER = 1;
  Grid _ACOINS;
  BoardDim _ARRAYDIM;
  std::unique_ptr<ANALYSE> _OANA;
  bool _LENABLE = false;
  RandomSource _RANDOM;
};
