#include "shell/main/app.h"

#include "runtime/dbf/table.h"
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "shell/main/shelljournal.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/journal.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

APP::APP(QStringList arguments) : arguments_(std::move(arguments)) {}

void GLOBALESETTINGS() {
  // German dates with the century are the runtime's only form; tables open
  // shared by default. Deleted records are hidden, seeks are exact.
  rt::dbf::engineSettings().hideDeleted = true;
  rt::dbf::engineSettings().softSeek = false;
  // Repairs the table engine makes on its own go into the journal.
  rt::dbf::engineSettings().journal = [](const QString& line) { WRITELOG(line); };
  setGlobalColours();
}

bool installGermanTranslations() {
  auto* app = QCoreApplication::instance();
  if (!app) return false;
  // "qt_de" gathers the German texts of Qt's modules (base, multimedia, ...).
  auto* qt = new QTranslator(app);
  if (!qt->load(QLocale(QLocale::German, QLocale::Germany), "qt", "_",
                QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete qt;
    return false;
  }
  QCoreApplication::installTranslator(qt);
  return true;
}

void registerAllClasses() {
  // The subsystems register theirs in registerSubsystemClasses() (subsystems.cpp),
  // which the program calls before it starts.
}

QObject* openHotSpotEditor(STARTWINDOW& window) {
  QObject* editor =
      rt::ClassRegistry::instance().create("WACTIVEBMP", &window, {window.DBSERVERPFAD(), window.GRAFIKPFAD()});
  if (auto* child = qobject_cast<rt::CHILDAPPWINDOW*>(editor)) child->SHOW();
  shellJournal(editor ? "Start() Hot-Spot-Editor auf " + window.DBSERVERPFAD() : "Start() kein Hot-Spot-Editor vorhanden");
  return editor;
}

void RUNSTARTSEQUENCE(STARTWINDOW& window, const QStringList& arguments) {
  window.SHOW();
  HAUPTFENSTERHANDLE = &window;
  if (!window.FIRSTTIME()) {
    window.SHOWTIP();
    window.createClass("VERSIONUPDATE");
  }
  shellJournal("Start() vor self:Exec");
  window.RESTORELASTOPENWINDOWS();
  if (arguments.contains(QString::fromLatin1(kHotSpotEditorSwitch))) openHotSpotEditor(window);
}

int RUNMESSAGELOOP(STARTWINDOW&) {
  const int rc = QApplication::exec();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  shellJournal("Start() nach self:Exec");
  return rc;
}

int APP::START() {
  GLOBALESETTINGS();
  AKTIVATEDEBUG(arguments_.join(' '));
  // The barcode font ships beside the program; without it codes show as letters.
  if (!rt::registerBarcodeFontIn(QCoreApplication::applicationDirPath()))
    shellJournal("Start() Strichcode-Schrift " + rt::kBarcodeFontFile + " nicht gefunden");
  registerAllClasses();
  STARTWINDOW window;
  RUNSTARTSEQUENCE(window, arguments_);
  const int rc = RUNMESSAGELOOP(window);
  HAUPTFENSTERHANDLE = nullptr;
  return rc;
}
