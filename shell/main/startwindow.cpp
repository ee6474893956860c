/*
 * Builds the program's main window: an MDI frame that lists its open forms, runs commands by
 * symbol and mirrors stored settings in its fields. The constructor fixes the registry root first,
 * then the directories, the table check and the view settings, since later steps read what earlier
 * ones stored. Openers create forms by class symbol through the class registry. The view setters
 * store a change at once and note the name of a failed write. Closing saves the placement and the
 * open forms before those forms are destroyed, and closed_ keeps the quit handler from closing
 * again.
 */
#include "shell/main/startwindow.h"

#include "platform/outside/desktop.h"
#include "platform/outside/profile.h"
#include "platform/outside/screenmetrics.h"
#include "runtime/dbf/table.h"
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/filedialogs.h"
#include "runtime/gui/statusbar.h"
#include "shell/main/background.h"
#include "shell/main/shelljournal.h"
#include "shell/main/shellpaths.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/menus.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QTemporaryFile>

// ---------------------------------------------------------------------------
// STANDARDSHELLWINDOW

STANDARDSHELLWINDOW::STANDARDSHELLWINDOW(QWidget* parent) : rt::SHELLWINDOW(parent) {
  // An engine-wide switch, not one of this window: it is set here, before the derived constructor
  // opens the data directory.
  rt::dbf::engineSettings().hideDeleted = true;
  addCommands<STANDARDSHELLWINDOW>(this, {{"CLOSEALLCHILDREN", &STANDARDSHELLWINDOW::closeAllCommand},
                                          {"CLOSEALL", &STANDARDSHELLWINDOW::CLOSEALL},
                                          {"FILEEXIT", &STANDARDSHELLWINDOW::FILEEXIT},
                                          {"WINDOWICON", &STANDARDSHELLWINDOW::WINDOWICON}});
}

// Drops the bool result, so that the method has the same void form as the other entries of the
// command table.
void STANDARDSHELLWINDOW::closeAllCommand() { CLOSEALLCHILDREN(); }

// A CHILDAPPWINDOW answers for itself; other objects carry the symbol in a dynamic property, which
// symbolName brings into the form used for comparing. A null window gives an empty string.
QString STANDARDSHELLWINDOW::nameSymOf(const QObject* window) {
  if (!window) return {};
  if (auto* c = qobject_cast<const rt::CHILDAPPWINDOW*>(window)) return c->NAMESYM();
  return rt::symbolName(window->property("NAMESYM").toString());
}

// The list does not own the windows. An entry turns null by itself when its window is destroyed,
// so readers of the list must test it. Duplicates are not filtered: a window added twice needs two
// removals.
void STANDARDSHELLWINDOW::ADDCHILDWINDOW(QObject* window) { ACHILDWINDOWS.append(QPointer<QObject>(window)); }

// Takes out the first match and stops at once, because removeAt shifts the later entries. An
// unknown window leaves the list unchanged.
void STANDARDSHELLWINDOW::DELETECHILDWINDOW(QObject* window) {
  for (int i = 0; i < ACHILDWINDOWS.size(); ++i)
    if (ACHILDWINDOWS[i].data() == window) {
      ACHILDWINDOWS.removeAt(i);
      return;
    }
}

// Asks each listed window to close, then destroys whatever is still there, so a form cannot keep
// itself open by refusing. The result is true in each case and says nothing about refusals.
bool STANDARDSHELLWINDOW::CLOSEALLCHILDREN() {
  // Each close takes its window out of the list, so work on a copy.
  const QList<QPointer<QObject>> copy = ACHILDWINDOWS;
  for (const QPointer<QObject>& entry : copy) {
    // A guarded pointer, since the close below may destroy the window; each later use tests w
    // again.
    QPointer<QObject> w = entry;
    if (!w) continue;
    // Closing one window may have closed another whose deletion is pending.
    if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(w.data()); c && c->isClosed()) continue;
    if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(w.data()))
      c->ENDWINDOW();
    else if (auto* widget = qobject_cast<QWidget*>(w.data()))
      widget->close();
    // Pending work gets its turn between the close and the forced delete; the window may be gone
    // afterwards.
    WAITWHILEWORKING();
    if (!w) continue;
    // Destroyed whatever its close did.
    if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(w.data()); c && c->subWindow())
      delete c->subWindow();
    else
      delete w.data();
  }
  // Clears what is left, including null entries of windows that did not take themselves out.
  ACHILDWINDOWS.clear();
  return true;
}

// Delivers the message directly, in list order, and returns when the last receiver is done. The
// sender is skipped; with a null sender nobody is, as null entries are dropped before.
void STANDARDSHELLWINDOW::BROADCASTMESSAGE(QObject* sender, const QString& message) {
  // The length is read again at each step: receivers may open or close windows.
  for (int i = 0; i < ACHILDWINDOWS.size(); ++i) {
    QObject* w = ACHILDWINDOWS[i].data();
    if (!w || w == sender) continue;
    // The receiver interface is separate from QObject, hence dynamic_cast; windows that do not
    // implement it are passed over.
    if (auto* r = dynamic_cast<rt::BroadcastReceiver*>(w)) r->RECEIVEBROADCASTMESSAGE(message);
  }
}

// The wanted name goes through symbolName first, so that both sides compare in the same form. With
// several windows of one name the one registered first is returned, with none a null pointer.
QObject* STANDARDSHELLWINDOW::IFCHILDWINDOW(const QString& nameSym) const {
  const QString s = rt::symbolName(nameSym);
  for (const QPointer<QObject>& w : ACHILDWINDOWS)
    if (w && nameSymOf(w) == s) return w.data();
  return nullptr;
}

// Closes without the question that ENDWINDOW asks; saving and closing the forms is left to
// closeEvent.
void STANDARDSHELLWINDOW::FILEEXIT() { close(); }

// ---------------------------------------------------------------------------
// STARTWINDOW

QString STARTWINDOW::PRODUCT_KEY_NAME() { return PRODUKTNAME; }

STARTWINDOW::STARTWINDOW(const StartEnvironment& env) : env_(env) {
  shellJournal("StartWindow:Init() Beginn");
  // Registered before the steps below, so that helpers asking for the main window during start-up
  // already find it. The destructor takes it back.
  setMainWindow(this);
  workDir_ = env.workingDirectory.isEmpty() ? QCoreApplication::applicationDirPath() : env.workingDirectory;
  workDir_ = asDirectory(workDir_);
  userDir_ = asDirectory(env.userDataDirectory.isEmpty() ? defaultUserDataDirectory() : env.userDataDirectory);
  bmpAnzeigen_ = false;
  printingDevice_ = std::make_shared<rt::PRINTINGDEVICE>();
  // Must be set before the first use of productKey() or of a key built on regKey_, which starts
  // with readWindowPlacement.
  regKey_ = REGKEYROOT;
  setWindowIcon(QIcon(mainMenuRibbonPicture(2)));
  background_ = new MdiBackground(mdiArea());
  addOpeners();

  readWindowPlacement();
  // Read ahead of the path check, because PFADPRUEFEN picks the help file to look for by this
  // switch.
  htmlHilfe_ = shellRegReadString(productKey(), "HTMLHilfe").toUpper() != "F";
  BROWSERGRANULARITY();
  // Must come before PFADSETZEN, which would otherwise load a path that this step is about to
  // move.
  takeOverUserDirectories();
  PFADSETZEN();
  // PFADPRUEFEN writes most corrections to the registry without touching the fields, so a true
  // result calls for a second load, which also hands the corrected data directory to DBINIT.
  if (PFADPRUEFEN()) PFADSETZEN();
  // Needs the final data directory. The count is kept because FIRSTTIME does its work just when it
  // is 0.
  fehlendeDateien_ = CHECKALLFILES();
  HINTERGRUNDSETZEN();
  KLANGSETZEN();
  BESITZERSETZEN();
  readViewSettings();
  // The take-over of earlier versions looks at what they left behind.
  createClass("GETVORGAENGERVERSION");
  // These lookups pass exePfad_ and so have to follow the path steps. The DUMMY names differ in
  // their extension, which decides the program found.
  wwwBrowser_ = AVFINDEXECUTABLE("DUMMY.HTM", exePfad_);
  email_ = AVFINDEXECUTABLE("DUMMY.MSG", exePfad_);
  excel_ = AVFINDEXECUTABLE("DUMMY.XLS", exePfad_);
  wordpad_ = AVFINDEXECUTABLE("DUMMY.WRI", exePfad_);
  tipsAktiv_ = false;
  // The desktop's log-out ends the program as its close box does. It asks
  // for that in the middle of whatever is running, perhaps a dialog of a
  // form: the loops are left first, and the close runs once the message
  // loop is over, when no form's code is on the way any more.
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // Leaves the message loop instead of closing here; the handler below does the closing.
    connect(app, &QGuiApplication::commitDataRequest, this, [] { QCoreApplication::quit(); });
    // After a normal close, closeEvent has set closed_ before calling quit(), so nothing is saved
    // or closed a second time. When quit() came first, closed_ is still false and the close runs
    // here.
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      if (!closed_) close();
    });
  }
  shellJournal("StartWindow:Init() Ende");
}

STARTWINDOW::~STARTWINDOW() {
  // Both globals are reset only while they point to this window, so one that has since been set to
  // another window survives.
  if (HAUPTFENSTERHANDLE == this) HAUPTFENSTERHANDLE = nullptr;
  if (mainWindow() == this) setMainWindow(nullptr);
}

void STARTWINDOW::addOpeners() {
  // method is the command symbol, cls the class to create and name the symbol the opened form goes
  // by, for example WLAND, WLAND and _WLAND.
  struct Opener { const char* method; const char* cls; const char* name; };
  static const Opener openers[] = {
      {"WLAND", "WLAND", "_WLAND"},
      {"WWEINTYP", "WWEINTYP", "_WWEINTYP"},
      {"WWEINSTIL", "WWEINSTIL", "_WWEINSTIL"},
      {"WTRAUBEN", "WTRAUBEN", "_WTRAUBEN"},
      {"WFLASCHEN", "WFLASCHEN", "_WFLASCHEN"},
      {"WHERSTELLER", "WHERSTELLER", "_WHERSTELLER"},
      {"WVERKAEUFER", "WVERKAEUFER", "_WVERKAEUFER"},
      {"WAUSZEICH", "WAUSZEICH", "_WAUSZEICH"},
      {"WBESCHREIBUNG", "WBESCHREIBUNG", "_WBESCHREIBUNG"},
      {"WSPEISEN", "WSPEISEN", "_WSPEISEN"},
      {"WFARBE", "WFARBE", "_WFARBE"},
      {"WEINHEIT", "WEINHEIT", "_WEINHEIT"},
      {"WTRAUGUT", "WTRAUGUT", "_WTRAUGUT"},
      {"WWEIN", "WWEIN", "_WWEIN"},
      {"WDEGU", "WDEGU", "_WDEGU"},
      {"WLAGAUS", "WLAGAUS", "_WLAGAUS"},
      {"WBARETI", "WBARETI", "_WBARETI"},
      {"WIMPORT", "WIMPORT", "_WIMPORT"},
      {"WBESTELLUNG", "WBESTELLUNG", "_WBESTELLUNG"},
      {"WTIPS", "WTIPS", "_WTIPS"},
      {"WJAHRBEUR", "WJAHRBEUR", "_WJAHRBEUR"},
      {"WPASSENDESPEISEN", "WPASSENDESPEISEN", "_WPASSENDESPEISEN"},
      {"WLABEL", "WLABEL", "_WLABEL"},
      {"WCURRCHANGE", "WCURRCHANGE", "_WCURRCHANGE"},
      {"OPTION", "OPTION", "_OPTION"},
  };
  for (const Opener& o : openers) {
    // Converted into locals and captured by value, because the command runs long after this loop
    // has ended.
    const QString cls = QString::fromLatin1(o.cls), name = QString::fromLatin1(o.name);
    addCommand(QString::fromLatin1(o.method), [this, cls, name] { OPENDATAWINDOW(cls, name); });
  }
  addCommand("WSYSTEMINFO", [this] { createClass("WSYSTEMINFO"); });
  addCommands<STARTWINDOW>(this, {{"CLOSEAPPLICATION", &STARTWINDOW::CLOSEAPPLICATION},
                                  {"ENDWINDOW", &STARTWINDOW::ENDWINDOW},
                                  {"WDEGUEX", &STARTWINDOW::WDEGUEX},
                                  {"HELPINDEX", &STARTWINDOW::HELPINDEX},
                                  {"HILFE", &STARTWINDOW::HILFE},
                                  {"RAVARIZIKON", &STARTWINDOW::RAVARIZIKON},
                                  {"RAZ", &STARTWINDOW::RAZ},
                                  {"PRINTERSETUP", &STARTWINDOW::PRINTERSETUP},
                                  {"TIP2TOP", &STARTWINDOW::TIP2TOP},
                                  {"CLEARTIP", &STARTWINDOW::CLEARTIP}});
  // WEXPLORER and WBARCODEZENTRALE return an object, so a lambda wraps them to fit a command
  // without a result.
  addCommand("WEXPLORER", [this] { WEXPLORER(); });
  addCommand("WBARCODEZENTRALE", [this] { WBARCODEZENTRALE(); });
}

QObject* STARTWINDOW::createByClassSymbol(const QString& symbol) {
  return rt::ClassRegistry::instance().create(symbol, this);
}

// A null result is therefore no proof of failure: a service that ran well gives null too. Callers
// that need an object must test it.
QObject* STARTWINDOW::createClass(const QString& symbol) {
  // Services run in their factory and hand back no object; only a symbol
  // nobody registered is worth a journal line.
  if (!rt::ClassRegistry::instance().has(symbol)) {
    shellJournal("StartWindow: keine Klasse " + rt::symbolName(symbol) + " vorhanden");
    return nullptr;
  }
  return rt::ClassRegistry::instance().create(symbol, this);
}

// --- placement ---------------------------------------------------------------

void STARTWINDOW::readWindowPlacement() {
  const int W = platform::GetSystemMetrics(platform::SM_CXSCREEN);
  const int H = platform::GetSystemMetrics(platform::SM_CYSCREEN);
  shellJournal(QString("StartWindow:Init() xScreen:%1 yScreen:%2").arg(W).arg(H));
  const QString sys = regKey_ + "SYSTEM";
  const quint32 xs = shellRegReadDword(sys, "XSCREEN"), ys = shellRegReadDword(sys, "YSCREEN");
  int x = 20, y = 20;
  // A stored position counts only on a screen of the size noted at the last start. Otherwise the
  // window goes to 20/20 and the new size is noted, which also covers a first start with nothing
  // stored.
  if (quint32(W) == xs && quint32(H) == ys && xs != 0 && ys != 0) {
    x = int(shellRegReadDword(productKey(), "xPos"));
    y = int(shellRegReadDword(productKey(), "yPos"));
    // One bad coordinate resets both: 600/100 becomes 20/20. A huge stored value turns negative in
    // the int cast and is caught by the lower limit.
    if (x < 10 || y < 10 || x > 500 || y > 400) x = y = 20;
  } else {
    shellRegWriteDword(sys, "XSCREEN", quint32(W));
    shellRegWriteDword(sys, "YSCREEN", quint32(H));
  }
  shellJournal(QString("StartWindow:Init() xPoint:%1 yPoint:%2").arg(x).arg(y));
  move(x, y);
  int w = int(shellRegReadDword(productKey(), "Breite"));
  int h = int(shellRegReadDword(productKey(), "Hoehe"));
  maximiert_ = 0;
  // 999 by 999 is the mark closeEvent writes for a maximised window, not a size. It is just
  // remembered here, as showMaximized() would show the window in the middle of construction; SHOW
  // acts on it.
  if (w == 999 && h == 999) {
    maximiert_ = 1;
  } else if (w > 20 && h > 20) {
    // Width and height are cut separately: on a 1920 wide screen a stored 2500 becomes 1820, while
    // 1920 stays.
    if (w > W) w = W - 100;
    if (h > H) h = H - 100;
    resize(w, h);
  } else if (w == 0 || h == 0) {
    // Reached when a dimension is 0, as with nothing stored. Other small values, such as 15 by
    // 300, leave the window's size alone.
    resize(W - 100, H - 100);
  }
}

void STARTWINDOW::SHOW() {
  if (maximiert_ == 1)
    showMaximized();
  else
    showNormal();
}

void STARTWINDOW::closeEvent(QCloseEvent* event) {
  if (!isMaximized()) {
    // The registry value is unsigned, so a position left of or above the screen is stored as 0
    // instead of wrapping to a huge number.
    shellRegWriteDword(productKey(), "xPos", quint32(qMax(0, pos().x())));
    shellRegWriteDword(productKey(), "yPos", quint32(qMax(0, pos().y())));
    shellRegWriteDword(productKey(), "Breite", quint32(width()));
    shellRegWriteDword(productKey(), "Hoehe", quint32(height()));
  } else {
    shellRegWriteDword(productKey(), "xPos", quint32(qMax(0, pos().x())));
    shellRegWriteDword(productKey(), "yPos", quint32(qMax(0, pos().y())));
    // The mark that readWindowPlacement reads back as maximised.
    shellRegWriteDword(productKey(), "Breite", 999);
    shellRegWriteDword(productKey(), "Hoehe", 999);
  }
  // Has to precede CLOSEALLCHILDREN, which empties the list of open forms.
  SAVELASTOPENWINDOWS();
  CLOSEALLCHILDREN();
  event->accept();
  // Set before quit(), because the aboutToQuit handler tests it.
  closed_ = true;
  if (QCoreApplication::instance()) QCoreApplication::quit();
}

void STARTWINDOW::ENDWINDOW() {
  // The question appears only while forms are open; with an empty list the program ends at once. A
  // no leaves everything as it was.
  if (!ACHILDWINDOWS.isEmpty() &&
      !FRAGEJNBOX(this, "Programm beenden", "Wollen Sie Kellaris wirklich beenden ?"))
    return;
  // Saved while the forms are still listed. close() then leads to closeEvent, which repeats both
  // steps on an emptied list.
  SAVELASTOPENWINDOWS();
  CLOSEALLCHILDREN();
  close();
}

// --- settings ------------------------------------------------------------------

void STARTWINDOW::writeSwitch(const QString& name, bool on) { writeString(productKey(), name, switchText(on)); }

void STARTWINDOW::writeString(const QString& key, const QString& name, const QString& value) {
  noteWrite(shellRegWriteString(key, name, value), name);
}

void STARTWINDOW::writeDword(const QString& key, const QString& name, quint32 value) {
  noteWrite(shellRegWriteDword(key, name, value), name);
}

// Remembers the name of a value that could not be stored, once however often it fails. The field
// already holds the new value by then, so the setting works until the program ends.
void STARTWINDOW::noteWrite(bool ok, const QString& name) {
  if (ok) return;
  shellJournal("StartWindow: " + name + " konnte nicht gespeichert werden");
  if (!failedWrites_.contains(name, Qt::CaseInsensitive)) failedWrites_ << name;
}

void STARTWINDOW::readViewSettings() {
  const QString k = productKey();
  // Two kinds of default: the first is on for a missing or unknown text, the second off. With "X"
  // stored, ZEBRAPRINT reads as on and LASTOPENACTIV as off.
  auto onUnlessF = [&](const char* n) { return shellRegReadString(k, n).toUpper() != "F"; };
  auto onOnlyT = [&](const char* n) { return shellRegReadString(k, n).toUpper() == "T"; };
  zebraPrint_ = onUnlessF("ZEBRAPRINT");
  // Goes through the setter because that also builds the main menu; the value is written back on
  // the way.
  setSCANNER(onOnlyT("BARCODESCANNER"));
  jahrgangDesc_ = onOnlyT("JAHRGANG_DESCENDING");
  const QString face = shellRegReadString(k, "INDEXTREEFONT").toUpper();
  if (face.isEmpty())
    setINDEXTREEFONT("ARIAL");
  else
    indexTreeFont_ = face;
  // Size 0 counts as nothing stored and is replaced by 7, which the setter also saves.
  const quint32 size = shellRegReadDword(k, "INDEXTREEFONTSIZE");
  if (size == 0)
    setINDEXTREEFONTSIZE(7);
  else
    indexTreeFontSize_ = size;
  // Needs both face and size, so it follows the two reads.
  CREATETREEVIEWFONT();
  grafikVorschau_ = onUnlessF("GRAFIKVORSCHAU");
  lastOpen_ = onOnlyT("LASTOPENACTIV");
  ep2ap_ = onUnlessF("EP2AP");
  controlTooltips_ = onUnlessF("CONTROLTOOLTIPS");
  focusHighlight_ = onUnlessF("FOCUSHIGHLIGHT");
  iconShow_ = onUnlessF("WINICON");
  ICONANZEIGEN = iconShow_;
  ENABLETOOLBAR(onUnlessF("MAINWINDOWTOOLBAR"));
  SETMAUSPOINTER(onOnlyT("WEINCURSOR"));
  // The old number must be fetched before the next line overwrites it with the current one.
  ALTEVERSION = shellRegReadDword(k, "Version");
  shellRegWriteDword(k, "Version", PROGRAMMVERSION);
}

void STARTWINDOW::setZEBRAPRINT(bool on) { zebraPrint_ = on; writeSwitch("ZEBRAPRINT", on); }
void STARTWINDOW::setCONTROLTOOLTIPS(bool on) { controlTooltips_ = on; writeSwitch("CONTROLTOOLTIPS", on); }
void STARTWINDOW::setEP2AP(bool on) { ep2ap_ = on; writeSwitch("EP2AP", on); }
void STARTWINDOW::setGRAFIKVORSCHAU(bool on) { grafikVorschau_ = on; writeSwitch("GRAFIKVORSCHAU", on); }
void STARTWINDOW::setJAHRGANG_DESC(bool on) { jahrgangDesc_ = on; writeSwitch("JAHRGANG_DESCENDING", on); }
void STARTWINDOW::setLASTOPEN(bool on) { lastOpen_ = on; writeSwitch("LASTOPENACTIV", on); }
void STARTWINDOW::setHTMLHILFE(bool on) { htmlHilfe_ = on; writeSwitch("HTMLHilfe", on); }

// ICONANZEIGEN repeats the field as a global and must change together with it.
void STARTWINDOW::setICONSHOW(bool on) {
  iconShow_ = on;
  ICONANZEIGEN = on;
  writeSwitch("WINICON", on);
}

// Open forms are switched at once, not just those opened later.
void STARTWINDOW::setFOCUSHIGHLIGHT(bool on) {
  focusHighlight_ = on;
  writeSwitch("FOCUSHIGHLIGHT", on);
  if (on)
    ENABLEHIGHTLIGHTFOCUS();
  else
    DISABLEHIGHTLIGHTFOCUS();
}

void STARTWINDOW::setWEINCURSOR(bool on) {
  weinCursor_ = on;
  writeSwitch("WEINCURSOR", on);
  SETMAUSPOINTER(on);
}

// Installs a new main menu built for the scanner state, even when the state has not changed.
void STARTWINDOW::setSCANNER(bool on) {
  scanner_ = on;
  writeSwitch("BARCODESCANNER", on);
  setShellMenu(new MAINMENU(this, on));
}

// Changes the name alone. The font object stays the old one until CREATETREEVIEWFONT is called,
// and the same holds for the size.
void STARTWINDOW::setINDEXTREEFONT(const QString& face) {
  indexTreeFont_ = face;
  writeString(productKey(), "INDEXTREEFONT", face);
}

void STARTWINDOW::setINDEXTREEFONTSIZE(quint32 size) {
  indexTreeFontSize_ = size;
  writeDword(productKey(), "INDEXTREEFONTSIZE", size);
}

void STARTWINDOW::CREATETREEVIEWFONT() {
  indexTreeFontObject_ = rt::FONT(rt::FONTANY, int(indexTreeFontSize_), indexTreeFont_);
}

// Sound is on unless exactly "F" is stored, so a missing value means on. KLANGEIN is the global
// copy.
void STARTWINDOW::KLANGSETZEN() {
  shellJournal("StartWindow:KlangSetzen() Beginn");
  klangAktiv_ = shellRegReadString(productKey(), "KLANGAKTIV") != "F";
  KLANGEIN = klangAktiv_;
  shellJournal("StartWindow:KlangSetzen() Ende:" + switchText(klangAktiv_));
}

void STARTWINDOW::BESITZERSETZEN() {
  shellJournal("StartWindow:BesitzerSetzen() Beginn");
  const QString user = regKey_ + "User";
  // The blank is added in any case: with neither name stored, the owner's name is one blank, not
  // an empty string.
  BESITZERNAME = shellRegReadString(user, "VNAME") + " " + shellRegReadString(user, "NAME");
  waehrung_ = shellRegReadString(user, "WAEHRUNG");
  setWindowTitle("Kellaris 5.30 von " + BESITZERNAME);
  shellJournal("StartWindow:BesitzerSetzen() Ende :" + BESITZERNAME);
}

// Keeps the profile value within 1 to 64: 32 stays, 0 or 100 is replaced by 64. The 16-bit cast
// makes 40000 negative, so it is replaced as well.
void STARTWINDOW::BROWSERGRANULARITY() {
  // The runtime's own section of the profile.
  const int n = qint16(platform::GetProfileInt("Kellaris Runtime", "BrowseGranularity", 0));
  if (n <= 0 || n > 64) platform::WriteProfileString("Kellaris Runtime", "BrowseGranularity", "64");
}

// dynamic_cast gives null both for a destroyed window and for one without the interface, so one
// test covers the two.
void STARTWINDOW::ENABLEHIGHTLIGHTFOCUS() {
  for (const QPointer<QObject>& w : ACHILDWINDOWS)
    if (auto* f = dynamic_cast<rt::FocusHighlightable*>(w.data())) f->HIGHLIGHTFOCUS(true);
}

void STARTWINDOW::DISABLEHIGHTLIGHTFOCUS() {
  for (const QPointer<QObject>& w : ACHILDWINDOWS)
    if (auto* f = dynamic_cast<rt::FocusHighlightable*>(w.data())) f->HIGHLIGHTFOCUS(false);
}

// Changes the pointer of this window and of the open forms but stores nothing; setWEINCURSOR does
// the storing.
void STARTWINDOW::SETMAUSPOINTER(bool weinCursor) {
  weinCursor_ = weinCursor;
  setCursor(weinCursor ? wineBottleCursor() : rt::predefinedPointer(6));
  const auto list = ACHILDWINDOWS;
  for (const QPointer<QObject>& w : list)
    if (auto* widget = qobject_cast<QWidget*>(w.data())) widget->setCursor(cursor());
}
