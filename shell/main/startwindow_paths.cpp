// Directories, the table-file check and the first-run checks of the main window.
#include "runtime/gui/childappwindow.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/filedialogs.h"
#include "shell/main/shelljournal.h"
#include "shell/main/shellpaths.h"
#include "shell/main/startwindow.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/optionaccess.h"
#include "shell/services/shellboxes.h"
#include "shell/services/shellreg.h"
#include "shell/services/tablehelpers.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

// An empty result stands for a directory that is not stored; the callers decide on a default by
// it.
QString STARTWINDOW::readPfad(const QString& name) const {
  return asDirectory(shellRegReadString(regKey_ + "Pfad", name));
}

// Sorts each directory by its stored path. An empty one, or one already in the user's tree, just
// gets its directory seeded; one equal to the installed directory is also rewritten to the user's
// tree; a path elsewhere is the user's choice and is skipped.
void STARTWINDOW::takeOverUserDirectories() {
  const QString key = regKey_ + "Pfad";
  for (const UserDirectory& d : userDirectories()) {
    const QString stored = readPfad(d.value);
    const QString installed = resolveCI(workDir_, QLatin1String(d.sub));
    const QString own = userDir_ + QLatin1String(d.sub);
    const bool wasInstalled = sameDirectory(stored, installed);
    // A directory chosen by the user stays as it is.
    if (!stored.isEmpty() && !wasInstalled && !sameDirectory(stored, own)) continue;
    // Seeding comes before the registry write, so that a failure leaves the stored path pointing
    // to the installed directory and the loop goes on with the next one.
    if (!seedDirectory(installed, own)) {
      shellJournal("StartWindow: " + own + " kann nicht angelegt werden");
      continue;
    }
    if (wasInstalled) shellRegWriteString(key, d.value, own);
  }
}

// Loads the directory fields from the registry and can be run again after corrections; the
// constructor does so when PFADPRUEFEN reports a change.
void STARTWINDOW::PFADSETZEN() {
  const QString key = regKey_ + "Pfad";
  shellJournal("StartWindow:PfadSetzen() Beginn :" + key);
  // The picture, sound, data and help directories get no default here. They may stay empty, and
  // PFADPRUEFEN then searches for them.
  grafikPfad_ = readPfad("BMPPFAD");
  klangPfad_ = readPfad("KLANGPFAD");
  KLANGVERZEICHNIS = klangPfad_;
  dbServerPfad_ = readPfad("DBSERVERPFAD");
  DBINIT(dbServerPfad_.isEmpty() ? QStringLiteral(" ") : dbServerPfad_);
  helpPfad_ = readPfad("HELPPFAD");
  exePfad_ = readPfad("EXEPFAD");
  // Without a stored program directory the working directory is taken and stored, so the next
  // start finds a value.
  if (exePfad_.isEmpty()) {
    exePfad_ = workDir_;
    shellRegWriteString(key, "EXEPFAD", exePfad_);
  }
  // Fills an empty path from the user's data directory and stores it: a missing EXPORTPFAD becomes
  // userDir_ followed by "Export/". Existence is not tested here.
  auto withDefault = [&](const char* name, const char* sub, QString& target) {
    target = readPfad(name);
    if (target.isEmpty()) {
      target = userDir_ + QLatin1String(sub);
      shellRegWriteString(key, name, target);
    }
  };
  withDefault("EXPORTPFAD", "Export/", exportPfad_);
  withDefault("DEGUEXPFAD", "DEGUEX/", degExPfad_);
  withDefault("LABELPFAD", "Labels/", labelPfad_);
  // What a crash of a restore, a backup or a rebuild left in these
  // directories is taken up before any table of them is opened.
  createClass("RECOVERDATA");
  shellJournal("StartWindow:PfadSetzen() Ende");
}

// Tests each directory by a file it must hold or by writing into it, then tries fallback places.
// Finds go to the registry, and true tells the caller to load them with PFADSETZEN. Only exePfad_
// is updated in place, so the other fields hold the old paths until then.
bool STARTWINDOW::PFADPRUEFEN() {
  const QString W = workDir_;
  // The user's own directories are looked for in the user's data directory,
  // the program's (sounds, help) beside the program.
  const QString U = userDir_;
  const QString key = regKey_ + "Pfad";
  // changed and failed are independent: one directory can be corrected while another stays
  // missing. F names the last failure, so the message below mentions a single directory even if
  // several are missing.
  bool changed = false, failed = false;
  QString F;
  shellJournal(QString::fromUtf8("StartWindow:Pfadprüfen() Beginn"));

  // Program directory.
  QString P;
  if (fileExistsCI(exePfad_, PROGRAMMDATEI)) {
    P = exePfad_;
  } else if (fileExistsCI(W, PROGRAMMDATEI)) {
    writeString(key, "EXEPFAD", W);
    exePfad_ = W;
    changed = true;
    P = W;
  } else {
    // The user is asked only after the stored and the working directory have both failed.
    P = ASKFORPFAD(PROGRAMMDATEI, 0);
    if (P.isEmpty()) {
      failed = true;
      F = "EXE";
    } else {
      writeString(key, "EXEPFAD", P);
      exePfad_ = P;
      changed = true;
    }
  }
  // After a cancelled dialog the sound and help searches still need a base to start from.
  if (P.isEmpty()) P = W;

  // Base directory: the one above the data directory.
  QString B;
  if (fileExistsCI(dbServerPfad_, "WEINSTAM.DBF")) {
    // B is the parent, so that the sister directories can be searched: with data in /x/DBF/,
    // pictures are looked for in /x/BILDER/.
    B = parentDirectory(dbServerPfad_);
  } else if (fileExistsCI(U, "DBF/WEINSTAM.DBF")) {
    // dbServerPfad_ keeps its old value here; the data directory changes with the PFADSETZEN that
    // follows a true result.
    writeString(key, "DBSERVERPFAD", resolveCI(U, "DBF/"));
    changed = true;
    B = U;
  } else {
    const QString D = ASKFORPFAD("WEINSTAM.DBF", 1);
    if (D.isEmpty()) {
      failed = true;
      F = "DBF";
    } else {
      writeString(key, "DBSERVERPFAD", D);
      B = parentDirectory(D);
      changed = true;
    }
  }
  // Without a data directory the user's tree serves as the base, so B and U are then the same
  // place.
  if (B.isEmpty()) B = U;

  // Looks for file in the current directory, then in two candidates, each written as
  // base|subdirectory. The first hit is stored under value; with no hit, name goes into the error
  // message.
  auto probe = [&](const QString& current, const QString& file, const QString& first, const QString& second,
                   const char* value, const char* name) {
    if (fileExistsCI(current, file)) return;
    for (const QString& base : {first, second}) {
      // Splits at the first bar: "/x/|KLANG/" gives the base "/x/" and the subdirectory "KLANG/".
      // The base itself must therefore contain no bar.
      const QString dir = resolveCI(base.section('|', 0, 0), base.section('|', 1));
      if (fileExistsCI(dir, file)) {
        writeString(key, value, dir);
        changed = true;
        return;
      }
    }
    failed = true;
    F = QString::fromUtf8(name);
  };
  probe(grafikPfad_, "CH_GENF.BMP", B + "|BILDER/", U + "|BILDER/", "BMPPFAD", "Bilder");
  probe(klangPfad_, "KLING.WAV", P + "|KLANG/", W + "|KLANG/", "KLANGPFAD", "Klang");
  // The help file may be found through HELPFILENAME() or in helpPfad_, and htmlHilfe_ selects
  // which of the two formats is wanted. The search starts only when both fail, and passes an empty
  // current directory since that one has just been tested.
  if (!QFileInfo(HELPFILENAME()).isFile() && !fileExistsCI(helpPfad_, htmlHilfe_ ? HILFEDATEICHM : HILFEDATEIHLP))
    probe(QString(), htmlHilfe_ ? HILFEDATEICHM : HILFEDATEIHLP, P + "|HILFE/", W + "|HILFE/", "HELPPFAD", "Hilfe");
  probe(labelPfad_, "CRISTALLO.BMP", B + "|LABELS/", U + "|LABELS/", "LABELPFAD", "Label");

  // Like probe, but the test is whether files can be written there, as these directories receive
  // output and need not hold a known file. The order is the base directory, then the user's tree.
  auto writeTest = [&](const QString& current, const char* sub, const char* value, const char* name) {
    if (canWriteIn(current)) return;
    for (const QString& base : {B, U}) {
      const QString dir = resolveCI(base, QLatin1String(sub));
      if (canWriteIn(dir)) {
        writeString(key, value, dir);
        changed = true;
        return;
      }
    }
    failed = true;
    F = QString::fromUtf8(name);
  };
  writeTest(exportPfad_, "EXPORT/", "EXPORTPFAD", "Exportverzeichnis nicht beschreibbar");
  writeTest(degExPfad_, "DEGUEX/", "DEGUEXPFAD", "DeguEx nicht beschreibbar");

  // A warning, not a stop: start-up goes on, and corrections already written stay in force.
  if (failed) {
    FEHLERWIN(PRODUKTNAME + " kann die Datendateien nicht finden\n"
              "es werden Fehler auftreten !\n"
              "Kontrollieren Sie unter, Extras-Optionen, ob die Verzeichnisse\n"
              "wirklich stimmen, speziell das Verzeichnis " + F + "\n"
              "ODER\n"
              "sollte der Fehler wieder vorkommen, kopieren Sie\n"
              "alle Dateien mit den Endungen .DBF und .FPT auf \n"
              "eine Diskette.\n"
              " Installieren Sie " + PRODUKTNAME + " nochmals,\n"
              "kopieren Sie anschliessend die gesicherten Datei wieder\n" +
              QString::fromUtf8("ins Datenverzeichnis *\\dbf\\ zurück."));
  }
  shellJournal(QString::fromUtf8("StartWindow:Pfadprüfen() Ende :") + switchText(changed));
  return changed;
}

// Explains the problem and lets the user point to the file. kind changes just the filter text, 0
// for the program and anything else for the database. An empty result means cancelled or unusable,
// and the callers count it as a failure.
QString STARTWINDOW::ASKFORPFAD(const QString& file, int kind) {
  ACHTUNGWIN("Das Verzeichnis in welchem die Datei - " + file + " - \n" +
             "liegt, konnte nicht gefunden werden.\n"
             "Bitte zeigen Sie Kellaris wo die Datei gespeichert ist!");
  const QString filter = QString(kind == 0 ? "Programm" : "Datenbank") + " (" + file + ")";
  const QString chosen = rt::fileDialogs().openFileName(this, file + " suchen", QDir::homePath(), filter);
  if (chosen.isEmpty() || !QFileInfo(chosen).isFile()) return {};
  // Only a directory that really holds the wanted file will do.
  const QString dir = asDirectory(QFileInfo(chosen).absolutePath());
  // The directory is tested, not the chosen file: picking another file beside the wanted one is
  // accepted.
  return fileExistsCI(dir, file) ? dir : QString();
}

// The names are relative to the data directory. Index files are not listed, since they can be
// rebuilt from the tables; FIRSTTIME looks after them.
QStringList STARTWINDOW::tableFileList() {
  return {"ABGANG.DBF",   "AUSZEICH.DBF", "AUSZEICH.FPT", "AUSSEHEN.DBF", "BESCHREI.DBF", "BOUQUET.DBF",
          "DEGU.DBF",     "FARBE.DBF",    "FLASCHEN.DBF", "GEBIET.DBF",   "GESCHMA.DBF",  "HERSTELL.DBF",
          "WEINSTAM.FPT", "VERKAEUF.FPT", "JAHRGANG.DBF", "KAUF.DBF",     "KONSUMAT.DBF", "LAGER.DBF",
          "LAND.DBF",     "PASSEND.DBF",  "PASSENDG.DBF", "SPEISEN.DBF",  "TIPS.DBF",     "TRAUBEN.DBF",
          "TRAUSATZ.DBF", "VERKAEUF.DBF", "WEINSTAM.DBF", "WEINTYP.DBF",  "BESCHREI.FPT", "DEGU.FPT",
          "HERSTELL.FPT", "JAHRBEUR.FPT", "SPEISEN.FPT",  "TSYNONYM.DBF", "TRAUBEN.FPT",  "LABEL.DBF",
          "EAN.DBF",      "TRAUGUT.DBF",  "EINHEIT.DBF",  "WEINSTIL.DBF", "JAHRBEUR.DBF", "TIPS.FPT",
          "ACTIVBMP.DBF", "ACTIVBMD.DBF", "DEGUEXCH.DBF", "DEGUEXCH.FPT", "JAHRBEUR.FPT"};
}

// Returns how many listed files are absent from dbServerPfad_. The constructor keeps the number,
// and anything above 0 makes FIRSTTIME skip its checks.
int STARTWINDOW::CHECKALLFILES() {
  shellJournal("StartWindow:CheckAllFiles() Beginn");
  dateiListe_ = tableFileList();
  anzahlDatenDateien_ = 40;
  QString msg = "Folgende Dateien konnten nicht gefunden\nwerden in Ihrem Verzeichnis :\n" + dbServerPfad_ + "\n";
  int missing = 0;
  // r counts from 1, hence the index r - 1 in the next line.
  for (int r = 1; r <= dateiListe_.size(); ++r) {
    const QString& f = dateiListe_[r - 1];
    if (fileExistsCI(dbServerPfad_, f)) continue;
    ++missing;
    msg += (r % 2 == 1 ? QStringLiteral(", ") : QStringLiteral("\n")) + f;
  }
  // One message names the missing files together, after the loop, instead of a box for each.
  if (missing) {
    msg += "\n\nEs wird Fehler geben bei der Ausführung\nvon " + PRODUKTNAME +
           ", beenden Sie das Programm\nund überprüfen Sie die Verzeichnisse, \n"
           "kontrollieren Sie auch den Pfad unter\nExtras-Optionen !\nGegebenenfalls beschaffen Sie sich die\n"
           "fehlenden Dateien ab Ihrer Datensicherung\noder ab der " + PRODUKTNAME + " CD-Rom !";
    FEHLERWIN(msg);
  }
  shellJournal("StartWindow:CheckAllFiles() Ende");
  return missing;
}

// Repairs indexes and asks for the owner's data on a first start. True means that the owner's name
// was missing, not that an index was rebuilt.
bool STARTWINDOW::FIRSTTIME() {
  shellJournal("StartWindow:FirstTime() Beginn");
  bool result = false;
  auto rebuild = [this] {
    // Guarded, because the window may be destroyed during the wait below. If INDEX is not
    // registered, createClass writes a journal line and the rebuild is left out.
    QPointer<QObject> index = createClass("INDEX");
    if (!index) return;
    WARTEN(1);
    // Starts the rebuild by running the window's own PB_OK command, so nobody has to confirm it
    // there.
    if (auto* t = dynamic_cast<rt::CommandTarget*>(index.data())) t->runCommand("PB_OK");
  };
  // With a table missing, neither the index checks nor the question for the owner takes place.
  if (fehlendeDateien_ == 0) {
    // Every table, not only the wines: a rebuild or a restore that a crash
    // cut short leaves any of them without its index.
    if (const QStringList without = tablesWithoutIndex(dbServerPfad_, dateiListe_); !without.isEmpty()) {
      shellJournal("StartWindow:FirstTime() ohne Index: " + without.join(", "));
      ACHTUNGWIN("Es fehlen Index-Dateien, " + PRODUKTNAME + " indexiert jetzt neu !");
      rebuild();
    }
    // Collected over the whole loop, so that several outdated indexes lead to one rebuild.
    bool differ = false;
    for (const char* base : {"ACTIVBMD.", "ACTIVBMP.", "JAHRBEUR.", "PASSENDG.", "TIPS.", "DEGUEXCH."}) {
      const QString dbf = resolveCI(dbServerPfad_, QLatin1String(base) + "DBF");
      const QString cdx = resolveCI(dbServerPfad_, QLatin1String(base) + "CDX");
      // A pair with either file absent has no times to compare and is passed over; a missing index
      // belongs to the check above.
      if (!QFileInfo(dbf).isFile() || !QFileInfo(cdx).isFile()) continue;
      // The times are read after a possible first rebuild, so they reflect its result.
      if (tableAndIndexDiffer(QFileInfo(dbf).lastModified(), QFileInfo(cdx).lastModified())) differ = true;
    }
    if (differ) {
      ACHTUNGWIN(QString::fromUtf8("Es wurden Veränderungen der Datenbanken festgestellt,\n") + PRODUKTNAME +
                 " indexiert jetzt neu !");
      rebuild();
    }
    // A name of blanks is no name, as on the options' user page.
    if (shellRegReadString(regKey_ + "User", "NAME").trimmed().isEmpty()) {
      ACHTUNGWIN("Willkommen bei " + PRODUKTNAME +
                 "\nBitte geben Sie zuerst Ihre Daten als Besitzer des Weinkellers ein.");
      // Goes to the registry directly because createClass cannot pass arguments; the journal line
      // for a missing class is therefore written below.
      QObject* option = rt::ClassRegistry::instance().create("OPTION", this, {QVariant(), QVariant(), true});
      if (option) {
        // The user page is selected before the window is shown.
        if (auto* o = dynamic_cast<OPTIONACCESS*>(option)) o->SELECTTAB(QStringLiteral("USER"));
        if (auto* c = qobject_cast<rt::CHILDAPPWINDOW*>(option))
          c->SHOW();
        else if (auto* w = qobject_cast<QWidget*>(option))
          w->show();
      } else {
        shellJournal("StartWindow: keine Klasse OPTION vorhanden");
      }
      WAITWHILEWORKING();
      // Set even if the options window could not be created, as it reports the missing name.
      result = true;
    }
  }
  shellJournal("StartWindow:FirstTime() Ende:" + switchText(result));
  return result;
}
