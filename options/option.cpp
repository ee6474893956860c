#include "options/option.h"

#include "framework/resources.h"
#include "options/ansicht.h"
#include "options/pfad.h"
#include "options/user.h"
#include "runtime/gui/capabilities.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/shellwindow.h"
#include "runtime/gui/toolbar.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/mainwindowsettings.h"
#include "shell/services/menus.h"
#include "shell/services/nxreg.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"

#include <QDir>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>

namespace {

QString registryRoot() { return mainWindow() ? mainWindow()->REGKEY() : REGKEYROOT; }

// A directory as stored: with a closing separator ("/" when it had none).
QString withClosingSeparator(const QString& dir) {
  if (dir.endsWith(u'/') || dir.endsWith(u'\\')) return dir;
  return dir + u'/';
}

// Whether two stored directories name the same place.
bool sameDirectory(const QString& a, const QString& b) {
  const auto place = [](QString dir) {
    dir.replace(u'\\', u'/');
    const QFileInfo info(dir);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(dir);
  };
  return place(a) == place(b);
}

// Whether the program can write into the data directory: the directory
// itself and each of its table files that exists. A file without any write
// bit counts as write-protected, as the table engine takes it.
bool writableDataDirectory(const QString& dir, const QStringList& tableFiles) {
  if (!QFileInfo(dir).isWritable()) return false;
  for (const QString& name : tableFiles) {
    const QString path = resolveCI(dir, name);
    const QFileInfo file(path);
    if (!file.exists()) continue;
    const QFile::Permissions writeBits = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    if (!file.isWritable() || !(file.permissions() & writeBits)) return false;
  }
  return true;
}

}  // namespace

namespace gen {

OPTION::OPTION(QWidget* owner) : ZIMODATATABWINDOW(owner) {
  setHyperLabel(this, rt::HYPERLABEL(rt::Symbol("_OPTION"), "Optionen / Einstellungen",
                                     QString::fromUtf8("Stellen Sie Kellaris nach Ihren Wünschen ein"),
                                     "IDH_Optionen__15"));
  setCAPTION("Optionen / Einstellungen");
  setMenu(new NULLMENU(this));
  setWindowIcon(ICOTECH().qicon());
  setDialogSize(298, 248);
  if (subWindow()) subWindow()->setWindowIcon(windowIcon());
  oDCFOLDERCONTROL1 = addControl(new QTabWidget, 100, "FOLDERCONTROL1",
                                 rt::HYPERLABEL(rt::Symbol("FOLDERCONTROL1"), "FolderControl"));
  placeDlu(oDCFOLDERCONTROL1, QRect(2, 1, 293, 227));
  oCCPB_CANCEL = addControl(new QPushButton("Abbrechen"), 101, "PB_CANCEL");
  placeDlu(oCCPB_CANCEL, QRect(149, 232, 53, 13));
  oCCPB_OK = addControl(new QPushButton("OK"), 102, "PB_OK");
  placeDlu(oCCPB_OK, QRect(89, 232, 53, 13));
  POSTINIT();
}

}  // namespace gen

OPTION::OPTION(QWidget* owner, bool firstRun) : gen::OPTION(owner) {
  WRITEDEBUGLOG("Option:Init() Beginn");
  addCommand("PB_OK", [this] { PB_OK(); });
  addCommand("PB_CANCEL", [this] { PB_CANCEL(); });
  // The list holds only what fails while this window is open.
  if (MainWindowSettings* s = mainWindowSettings()) s->clearFailedSettingWrites();
  ADDFOLDERS();
  firstRun_ = firstRun;
  setMainToolbarEnabled(false);
  WRITEDEBUGLOG("Option:Init() Ende");
}

void OPTION::ADDFOLDERS() {
  ADDTABPAGES(oDCFOLDERCONTROL1, {{"PFAD", "Pfade", 0, QStringLiteral("Directory verweise")},
                                  {"ANSICHT", "Einstellungen", 0, "Verhalten von " + PRODUKTNAME},
                                  {"USER", "Benutzer", 0, QStringLiteral("Daten ueber den Benutzer")}});
  for (QWidget* page : ATABPAGES())
    if (auto* user = qobject_cast<USER*>(page)) failed_ << user->failedWrites();
}

void OPTION::SETACTIVEFOLDER(const QString& pageSymbol) { SELECTTAB(pageSymbol); }

void OPTION::closeOtherWindows() {
  MainWindowAccess* main = mainWindow();
  auto* host = main ? dynamic_cast<rt::ChildWindowHost*>(main->widget()) : nullptr;
  if (!host) return;
  // This window is in the middle of its OK and closes itself afterwards.
  host->DELETECHILDWINDOW(this);
  main->callMethod(QStringLiteral("CLOSEALLCHILDREN"));
  host->ADDCHILDWINDOW(this);
}

void OPTION::setMainToolbarEnabled(bool on) {
  // Looked up each time: the scanner switch replaces the main menu.
  MainWindowAccess* main = mainWindow();
  auto* shell = main ? qobject_cast<rt::SHELLWINDOW*>(main->widget()) : nullptr;
  if (shell && shell->shellMenu() && shell->shellMenu()->toolBar()) shell->shellMenu()->toolBar()->setEnabled(on);
}

QString OPTION::failedWritesText(const QStringList& names) {
  return QString::fromUtf8("Die Einstellungen konnten nicht vollständig gespeichert werden.\n") + names.join(", ");
}

void OPTION::storePaths(QWidget* p) {
  auto* page = qobject_cast<PFAD*>(p);
  MainWindowSettings* settings = mainWindowSettings();
  if (!page) return;
  page->DBPFAD(withClosingSeparator(page->DBPFAD()));
  page->BMPPFAD(withClosingSeparator(page->BMPPFAD()));
  page->KLANGPFAD(withClosingSeparator(page->KLANGPFAD()));
  page->HILFEPFAD(withClosingSeparator(page->HILFEPFAD()));
  page->EXPORTPFAD(withClosingSeparator(page->EXPORTPFAD()));
  page->DEGUEXPFAD(withClosingSeparator(page->DEGUEXPFAD()));
  page->LABELPFAD(withClosingSeparator(page->LABELPFAD()));
  NXREGKEY key(registryRoot() + "Pfad");
  auto write = [&](const char* name, const QString& value) {
    NXREGVALUE v(&key, rt::Value(QString::fromLatin1(name)), rt::Value(value), rt::Value(1));
    v.WRITE();
    if (v.ERRSTAT() != 0) failed_ << QString::fromLatin1(name);
  };
  write("DBSERVERPFAD", page->DBPFAD());
  write("BMPPFAD", page->BMPPFAD());
  write("KLANGPFAD", page->KLANGPFAD());
  write("HELPPFAD", page->HILFEPFAD());
  write("EXPORTPFAD", page->EXPORTPFAD());
  write("DEGUEXPFAD", page->DEGUEXPFAD());
  write("LABELPFAD", page->LABELPFAD());
  // The open windows hold the tables of the data directory being left: they
  // store what is typed in them there and close, rather than go on showing
  // the old tables while their bookings reach the new ones.
  if (MainWindowAccess* main = mainWindow(); main && !sameDirectory(main->DBSERVERPFAD(), page->DBPFAD()))
    closeOtherWindows();
  if (settings) {
    settings->PFADSETZEN();
    if (settings->PFADPRUEFEN()) {
      ACHTUNGWIN("Einer der Zugriffspfade verweist auf ein Directory \ndas nicht die erwarteten " + PRODUKTNAME +
                 QString::fromUtf8("-Daten enthält.\n") + PRODUKTNAME +
                 " hat versucht den falschen Pfad zu korrigieren !");
      settings->PFADSETZEN();
    }
  }
  key.CLOSE();
  // The user may keep such a directory (to look at a cellar, say), but is
  // told before the first edit is refused.
  if (MainWindowAccess* main = mainWindow(); main && !writableDataDirectory(main->DBSERVERPFAD(), main->DATEILISTE()))
    ACHTUNGWIN(QString::fromUtf8("In das Daten-Verzeichnis\n") + main->DBSERVERPFAD() + "\nkann " + PRODUKTNAME +
               QString::fromUtf8(" nicht schreiben: Änderungen an Ihren Daten können dort nicht gespeichert werden."));
}

void OPTION::storeSettings(QWidget* p) {
  auto* page = qobject_cast<ANSICHT*>(p);
  MainWindowSettings* settings = mainWindowSettings();
  if (!page) return;
  NXREGKEY key(registryRoot() + PRODUKTNAME);
  auto write = [&](const char* name, const QString& value) {
    NXREGVALUE v(&key, rt::Value(QString::fromLatin1(name)), rt::Value(value), rt::Value(1));
    v.WRITE();
    if (v.ERRSTAT() != 0) failed_ << QString::fromLatin1(name);
  };
  QString picture = page->HGBILD().toUpper();
  while (picture.endsWith(u' ')) picture.chop(1);
  if (picture.contains(".BMP")) {
    write("HGRUNDBMP", picture);
    write("HINTERGRUNDBILDANZEIGEN", switchText(page->BMPANZEIGEN()));
  } else {
    if (!picture.isEmpty())
      ACHTUNGWIN(QString::fromUtf8("Als Hintergrund sind leider nur Bitmap-Bilder (*.BMP) möglich !"));
    write("HGRUNDBMP", QString());
    write("HINTERGRUNDBILDANZEIGEN", "F");
  }
  write("KLANGAKTIV", switchText(page->KLANGAKTIV()));
  if (settings) {
    // Only the switch: the number of the last tip stays as stored.
    settings->TIPSSETZEN(page->TIPSAKTIV());
    settings->setZEBRAPRINT(page->ZEBRAAKTIV());
    settings->setSCANNER(page->SCANNER());
    settings->setJAHRGANG_DESC(page->JAHRGANG_DESC());
    settings->setLASTOPEN(page->LASTOPEN());
    settings->setEP2AP(page->EP2AP());
    settings->setCONTROLTOOLTIPS(page->CONTROLTOOLTIPSAKTIVE());
    settings->setFOCUSHIGHLIGHT(page->FOCUSHIGHLIGHT());
    settings->setWEINCURSOR(page->WEINCURSOR());
    settings->setICONSHOW(page->ICONWINDOW());
    settings->setGRAFIKVORSCHAU(page->VORSCHAU());
    settings->setHTMLHILFE(page->HTMLHILFE());
    settings->ENABLETOOLBAR(page->WINMAINTOOLBAR());
  }
  write("MAINWINDOWTOOLBAR", switchText(page->WINMAINTOOLBAR()));
  key.CLOSE();
  if (settings) {
    settings->HINTERGRUNDSETZEN();
    settings->KLANGSETZEN();
  }
}

void OPTION::storeUser(QWidget* p) {
  auto* page = qobject_cast<USER*>(p);
  if (!page) return;
  NXREGKEY key(registryRoot() + "User");
  auto write = [&](const char* name, const QString& value) {
    NXREGVALUE v(&key, rt::Value(QString::fromLatin1(name)), rt::Value(value), rt::Value(1));
    v.WRITE();
    if (v.ERRSTAT() != 0) failed_ << QString::fromLatin1(name);
  };
  write("ANREDE", page->ANREDE());
  write("VNAME", page->VNAME());
  write("NAME", page->NAME());
  write("STRASSE", page->STRASSE());
  write("PLZORT", page->PLZORT());
  write("LAND", page->LAND());
  write("WAEHRUNG", page->WAEHRUNG());
  write("EMAIL", page->EMAIL());
  write("TELEFON", page->TELEFON());
  write("FAX", page->FAX());
  key.CLOSE();
  // The owner's name, the currency and the caption follow at once.
  if (MainWindowSettings* s = mainWindowSettings()) s->BESITZERSETZEN();
}

void OPTION::PB_OK() {
  WRITEDEBUGLOG("Option:PB_OK() Beginn");
  const QList<QWidget*> pages = ATABPAGES();
  for (QWidget* page : pages) {
    if (!page) continue;
    const QString cls = QString::fromLatin1(page->metaObject()->className()).toUpper().trimmed();
    if (cls == u"PFAD")
      storePaths(page);
    else if (cls == u"ANSICHT")
      storeSettings(page);
    else if (cls == u"USER")
      storeUser(page);
  }
  ENDWINDOW();
}

void OPTION::PB_CANCEL() {
  WRITEDEBUGLOG("Option:PB_Cancel() Beginn");
  ENDWINDOW();
  WRITEDEBUGLOG("Option:PB_Cancel() Ende");
}

void OPTION::CLOSE() {
  WRITEDEBUGLOG("Option:PB_Close() Beginn");
  // What could not be stored is said once, before the window goes.
  QStringList failed = failed_;
  if (MainWindowSettings* s = mainWindowSettings()) {
    for (const QString& name : s->failedSettingWrites())
      if (!failed.contains(name, Qt::CaseInsensitive)) failed << name;
    s->clearFailedSettingWrites();
  }
  failed.removeDuplicates();
  if (!failed.isEmpty()) ACHTUNGWIN(failedWritesText(failed));
  gen::OPTION::CLOSE();
  if (firstRun_) {
    MainWindowAccess* main = mainWindow();
    QObject* made = rt::ClassRegistry::instance().create("VERSIONUPDATE", main ? main->widget() : nullptr);
    delete made;
  }
  WRITEDEBUGLOG("Option:PB_Close() Ende");
  setMainToolbarEnabled(true);
}
