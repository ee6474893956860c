#pragma once
// The debug journal: a plain-text file JOLOG.TXT (Windows-1252, CR LF) in the
// per-user cache folder ($KELL_JOURNAL_DIR, else $XDG_CACHE_HOME/Kellaris).
// The first line of a run is "Testlauf <date> <time>"; every further line is
// the line number right-aligned in 6, ":", the seconds since the first line
// right-aligned in 7 with 2 decimals, ":", the text. A wider number widens its
// field. Each line is appended and the file closed again before WRITELOG
// returns. The file is never reached through a symbolic link.
#include <QString>

// Switches the journal on when the command line ends in " D", then writes
// "Journalisierung aktiviert" (which reaches the file only when on).
void AKTIVATEDEBUG(const QString& commandLine);
// Writes a line when the journal is on.
void WRITEDEBUGLOG(const QString& text);
// Writes a line whatever the switch says; the first call of a run starts a new file.
void WRITELOG(const QString& text);

namespace journal {
// The folder and the file the journal writes to.
QString directory();
QString filePath();
bool isOn();
// Tests: back to the state at program start (switch off, no line written).
void resetForTests();
// Tests: pretends that many lines were already written in this run.
void setLineCounterForTests(quint32 lines);
}  // namespace journal
