#pragma once
// The silent, unowned warning and error boxes of the message module, used by
// the print engine, several framework classes, a few other subsystems and the
// game. They have no owner window, so they block no window, and they never
// play a sound. The shell's own ACHTUNGWIN and FEHLERWIN (owned by the main
// window, with sounds) are separate functions.
#include <QString>

namespace meldungen {

// Captions of the two boxes: entries 106 and 107 of the program's string
// table; the table carries none, so the German defaults show.
QString achtungCaption();
QString fehlerCaption();

// Warning: caption "Achtung", an OK button, no icon; returns when closed.
void ACHTUNGWIN(const QString& text);
// Error: caption "Fehler", the error icon and an OK button; returns when closed.
void FEHLERWIN(const QString& text);

}  // namespace meldungen
