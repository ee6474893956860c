#pragma once
// The shell's message boxes: owned by the main window, the warning and the
// error announced by a sound when sounds are on. (The silent, unowned twins of
// the message module are meldungen::ACHTUNGWIN / FEHLERWIN.)
#include <QString>

class QObject;

// Warning: caption "Achtung", OK only, PLOPP.WAV first when sounds are on.
void ACHTUNGWIN(const QString& text);
// Error: caption "Fehler", stop icon, KLING.WAV first when sounds are on.
void FEHLERWIN(const QString& text);
// Yes/no question with the given owner; true only for Yes.
bool FRAGEJNBOX(QObject* owner, const QString& caption, const QString& text);
// Plays a wave file; `wait` returns when it has finished.
void SOUND_WAV(const QString& file, bool wait = false);
