/*
 * Runs a match from the choice of the beginner to the result message. A human move sets a coin in
 * grid and board, is judged, and then triggers the computer's reply through a nested PLAYCOIN
 * call. The analyser works on the match's own grid, so a coin set here is visible to it at once.
 * The host pointer doubles as the sign that the match is still attached.
 */
#include "game/match.h"

GAMEHOST::~GAMEHOST() = default;

GAME::GAME(GAMEHOST& owner, std::shared_ptr<FRAME> frame, RandomSource random)
    : _OWNER(&owner), _OFRAME(std::move(frame)), _ARRAYDIM(owner.ARRAYDIMENSION()), _RANDOM(std::move(random)) {}

void GAME::START() {
  if (!_OWNER) return;
  // The fraction becomes 0..99, and its parity picks the beginner: 0.5 gives 50 and the human,
  // 0.25 gives 25 and the computer.
  const auto w = uint16_t(_RANDOM() * 100);
  _WACTPLAYER = uint16_t(w % 2 + 1);
  _OFRAME->buttonBar().SETPLAYER(_ABRSPLAYER[_WACTPLAYER - 1]);
  _OFRAME->START();
  _ACOINS = Grid(_ARRAYDIM);
  _OWNER->REPAINT();
  // The level is read only here, which is why its menu items stay disabled until the match ends.
  _OANA = std::make_unique<ANALYSE>(_ARRAYDIM, _OWNER->ISBEGINNER());
  _LENABLE = true;
  _OWNER->MENUOPTIONDISABLE();
  if (_WACTPLAYER == 2) {
    _OANA->COINS(&_ACOINS);
    PLAYCOIN(_OANA->GETNEXTPLAY(), true);
  }
}

void GAME::PLAYCOIN(int column, bool computer) {
  if (!_OWNER || !_OANA || column < 1 || column > _ARRAYDIM.WIDTH) return;
  // Rows count downward, so the last empty row found is the lowest one, where the coin lands; 0
  // remains for a full column.
  int row = 0;
  for (int y = 1; y <= _ARRAYDIM.HEIGHT; ++y)
    if (_ACOINS(column, y) == 0) row = y;
  if (row == 0) {
    _OWNER->FEHLERWIN("Diese Reihe ist bereits voll !");
    return;
  }
  // A coin from the side that is not to move matches neither branch and is ignored.
  if (_WACTPLAYER == 1 && !computer) {
    _ACOINS(column, row) = 1;
    _OFRAME->HOLE(column, row).brush = _ABRSPLAYER[0];
    _OANA->COINS(&_ACOINS);
    const uint16_t code = _OANA->GETWINNER();
    if (code == 1 || code == 3) {
      finish(code);
      return;
    }
    _WACTPLAYER = 2;
    _OFRAME->buttonBar().SETPLAYER(_ABRSPLAYER[1]);
    _OWNER->REPAINT();
    // The nesting ends after one level, because the computer's branch only hands the turn back.
    PLAYCOIN(uint16_t(_OANA->GETNEXTPLAY()), true);
  } else if (_WACTPLAYER == 2 && computer) {
    _ACOINS(column, row) = 2;
    _OFRAME->HOLE(column, row).brush = _ABRSPLAYER[1];
    _OFRAME->MARKLASTPLAY(column, row, _ABRSPLAYER[3]);
    const uint16_t code = _OANA->GETWINNER();
    if (code == 2 || code == 3) {
      finish(code);
      return;
    }
    _WACTPLAYER = 1;
    _OFRAME->buttonBar().SETPLAYER(_ABRSPLAYER[0]);
    _OWNER->REPAINT();
  }
}

// Winning marks, repaint, input off, level items released, score, message.
void GAME::finish(int code) {
  if (code != 3) MARKWINNINGCOINS();
  _OWNER->REPAINT();
  _LENABLE = false;
  _OWNER->MENUOPTIONENABLE();
  if (code != 3) _OWNER->ADDWINNER(code);
  const char* text = code == 1 ? "Bravo Sie haben gewonnen !" : code == 2 ? "Sie haben verloren !" : "Unentschieden !";
  // The box blocks no window: the window may let go of this match while it
  // is open, and nothing of the match runs after it.
  _OWNER->ACHTUNGBOX(text);
}

void GAME::MARKWINNINGCOINS() {
  for (const CellPos& c : _OANA->WINNINGCOINS()) _OFRAME->SHOWWINNER(c.x, c.y, _ABRSPLAYER[2]);
}

void GAME::DETACH() {
  _LENABLE = false;
  _OWNER = nullptr;
}
