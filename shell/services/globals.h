#pragma once
// The program-wide values of the shell. Those with a literal value have it
// from the start; the others are set while the main window starts up.
#include "runtime/gui/drawing.h"

#include <QPointer>
#include <QString>
#include <QWidget>

inline const QString PRODUKTNAME = QStringLiteral("Kellaris");
inline const QString REGKEYROOT = QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\Kellaris\\53\\");
inline const QString REGKEYVERSION50 = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Kellaris\\50\\");
inline const QString REGKEYVORGAENGER = QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\Tessmark\\Mertano\\");
inline const QString WEBADRESSE = QStringLiteral("https://www.kellaris.example/");
inline const QString MAILADRESSE = QStringLiteral("info@kellaris.example");
inline const QString HILFEDATEICHM = QStringLiteral("KELLARIS.CHM");
inline const QString HILFEDATEIHLP = QStringLiteral("KELLARIS.HLP");
inline const QString LEXIKONDATEICHM = QStringLiteral("RAVARIZ.CHM");
inline const QString LEXIKONDATEIHLP = QStringLiteral("RAVARIZ.HLP");
inline const QString IUIDATEI = QStringLiteral("RaZ.CHM");
// The program file the directory check looks for in the program directory.
inline const QString PROGRAMMDATEI = QStringLiteral("kell53");
// The program's version as stored in the registry ("Version").
inline constexpr unsigned PROGRAMMVERSION = 530;

// Light grid highlight colours (made by GLOBALESETTINGS).
inline rt::COLOR FARBEHELLGELB;
inline rt::COLOR FARBEHELLROT;
inline rt::COLOR FARBEHELLGRAU;

// The main window, owner of the shell's message boxes; null until it is shown.
inline QPointer<QWidget> HAUPTFENSTERHANDLE;
// The data directory with a trailing separator, set only by DBINIT.
inline QString DATENPFAD;
// Sets DATENPFAD and the data server's default directory, so that every
// table class opened without a path finds its file there.
void DBINIT(const QString& path);
// Copies of the sound switch and the sound directory (trailing separator).
inline bool KLANGEIN = false;
inline QString KLANGVERZEICHNIS;
inline QString BESITZERNAME;
inline bool ICONANZEIGEN = true;
// The version found in the registry at start-up, before 530 is written.
inline unsigned ALTEVERSION = 0;

// The three global colours (part of the start-up defaults).
void setGlobalColours();
