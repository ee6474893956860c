#pragma once
// Small shared helpers of the shell.
#include "runtime/gui/geometry.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class QObject;
class QWidget;

// Lets the application handle every pending event (the user's clicks on other
// windows included) and returns. Callers that keep a window across the call
// hold it in a QPointer: it may have been closed meanwhile.
void WAITWHILEWORKING();
// Destroys an object (null is allowed).
void DESTROYOBJECT(QObject* object);
// Nothing to collect: memory is not garbage-collected here.
inline void COLLECTING() {}
// Blocks the GUI thread for `seconds` seconds.
void WARTEN(unsigned seconds);

// Erases a file; false when it is missing, read-only, a folder, or held open
// by this program.
bool AV_FERASE(const QString& fileName);
// Whether this process holds `fileName` open.
bool isFileOpenInProcess(const QString& fileName);

// The private temporary folder of this run (made on first use, mode 0700,
// removed at exit).
QString privateTempDir();
// A name "TM<hex counter>.DBF" in the private temporary folder that no table
// file (.DBF, .CDX or .FPT) has yet.
QString GETTEMPDBF();
// The counter behind GETTEMPDBF (tests).
void resetTempDbfCounter();

// Whether `candidate` is the parent or an ancestor of `region` in the region
// tree. `parentOf` gives a region's parent id (OG_ID), nothing when the region
// does not exist. A cyclic chain answers false.
bool ISOBERGEBIET(const std::function<std::optional<int>(int)>& parentOf, int region, int candidate);

// Picture type letters: "JPG" → "J", "BMP" → "B", "PCX" → "P", "TIF" → "T",
// "GIF" → "G", anything else "B" (exact upper case).
QString ENDUNG2GRAFIKTYP(const QString& extension);
QString GRAFIKTYP2ENDUNG(const QString& type);
// The picture file of an exchange note: "DE", the note's number DE_ID
// without leading blanks, "." and the ending of its type letter GRAFIKTYP
// (7 and "G" give "DE7.GIF"; an empty letter gives ".BMP"). Made only from
// these two fields, never from a name the file itself carries.
QString exchangePictureFileName(double noteId, const QString& typeLetter);
// True when every character is a digit 0-9 (also for "").
bool ISSTRINGNUMERIC(const QString& s);
// A picture's size scaled into a box, its aspect ratio kept.
rt::DIMENSION GETZOOMEDDIMENSION(int width, int height, int boxWidth, int boxHeight);

// Starts an outside program with one argument (none when empty). Program and
// argument stay separate: nothing is run through a shell. With no program, or
// one that is missing, the argument (an address or a file) goes to the
// desktop's handler instead; it is never run itself.
void STARTPROGRAMM(const QString& program, const QString& argument = {});
// Opens the mail program on a new mail to an address: "mailto:" and the
// address without surrounding blanks, percent-encoded as the recipient
// alone (a "?" or "&" in it adds no header).
bool STARTEMAIL(const QString& address);
// The web address of a homepage text, "" when it is none: the trimmed text
// with "http://" in front when it has no scheme; only http and https, a
// host, no blank or control character, valid in QUrl's strict mode. Stored
// and received addresses reach the browser only through it: a "file:" or
// "javascript:" address opens nothing.
QString homepageUrl(const QString& text);
// The program the desktop opens `fileName` in `directory` with; "" when none
// or when that program file does not exist.
QString AVFINDEXECUTABLE(const QString& fileName, const QString& directory);

// Help command numbers.
inline constexpr unsigned HH_DISPLAY_TOPIC = 0;
inline constexpr unsigned HH_HELP_CONTEXT = 15;
inline constexpr unsigned HELP_CONTEXT = 1;
// Opens a help file at a topic: nothing when the file is missing. Names that
// contain ".CHM" (upper case) open as HTML help; others as classic help, whose
// commands 0 and 15 become 1, and a 0/0 request shows topic 1.
void AVHTMLHELP(QWidget* owner, const QString& helpFile, unsigned command, unsigned long data);
// Hands a help request to the desktop (its HTML page in the web browser); an
// error box when the page is missing or no browser could be started.
void openHelpTopic(const QString& helpFile, unsigned command, unsigned long data);
// The same for the topic of a help keyword.
void openHelpKeyword(const QString& helpFile, const QString& keyword);

// The path of `relative` below `dir` with each part matched without regard
// to case where the exact name does not exist ("CH.BMP" finds "ch.bmp"); the
// exact path when nothing matches. Tables keep upper-case names, while a
// Linux directory keeps what was copied into it.
QString resolveCI(const QString& dir, const QString& relative);
// Whether `relative` below `dir` names an existing file (case ignored).
bool fileExistsCI(const QString& dir, const QString& relative);

// The part of a path after its last "/" or "\" (the whole text without one).
QString fileNameOfPath(const QString& path);
// The picture file that a stored name (trailing blanks dropped, anything up
// to its last "/" or "\" ignored) stands for in `directory`: the exact name,
// else the regular file whose name matches regardless of case, with its real
// path; "" when there is none (an empty name is no file).
QString pictureFileIn(const QString& directory, const QString& name);

// One type of the picture choosers' list: the pattern ("*.BMP") and its name.
struct PictureFilter {
  QString pattern;
  QString name;
};
// BMP, JPG, TIF and PCX with their names, in the order the choosers offer them.
const std::vector<PictureFilter>& pictureFilters();
// The picture chooser: an open-file dialog with `caption` and `filters`
// (each matching either case) starting in `directory`. Only the chosen name
// counts: when `directory` holds a file of that name (case ignored) the name
// comes back in upper case; otherwise the error "Bilder müssen im
// Verzeichnis <directory> liegen !" and "". A cancelled dialog gives "".
// With `maxLength` (the width of the field the name goes into) a longer
// name is refused with "Der Dateiname darf höchstens <n> Zeichen lang sein !"
// and "", so no cut name that names no file is ever stored.
QString choosePictureFile(QWidget* owner, const QString& directory,
                          const QString& caption = QString::fromUtf8("Bilddatei auswählen"),
                          const std::vector<PictureFilter>& filters = pictureFilters(), int maxLength = 0);
// The refusal of a file name longer than its field.
QString fileNameTooLongText(int maxLength);
