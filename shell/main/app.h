#pragma once
// The application object: the program's start-up and its message loop.
#include <QStringList>

class QObject;
class STARTWINDOW;

class APP {
 public:
  explicit APP(QStringList arguments);
  // Runs the start-up and the message loop; the exit code when it ends.
  int START();
  static int BROWSERMAX() { return 64; }
  static int BROWSERGRANULARITY() { return 32; }

 private:
  QStringList arguments_;
};

// The process-wide defaults set before the main window exists.
void GLOBALESETTINGS();
// Loads Qt's own German texts (file, print and page dialogs, standard
// buttons) into the application; false when they are not installed.
bool installGermanTranslations();
// Every subsystem's classes, registered by symbol for the openers and menus.
void registerAllClasses();
// The command-line switch that opens the hot-spot editor at the end of the
// start-up (no menu item opens it), and the opening itself: the editor
// created by its class symbol with the main window as owner, on the data
// and the picture directory. Null when no subsystem offers it.
inline constexpr const char* kHotSpotEditorSwitch = "--hotspot-editor";
QObject* openHotSpotEditor(STARTWINDOW& window);
// The start-up on a constructed main window up to the message loop: shown,
// the first-run checks, the tip and the take-over (not on a first run), the
// last open windows, the hot-spot editor when asked for.
void RUNSTARTSEQUENCE(STARTWINDOW& window, const QStringList& arguments);
// The message loop until the application is told to quit, then the windows
// whose deletion was still pending go, while the main window is whole; the
// loop's exit status.
int RUNMESSAGELOOP(STARTWINDOW& window);
