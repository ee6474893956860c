#include "maintenance/backup.h"

#include "maintenance/progress.h"
#include "maintenance/zipbinding.h"
#include "platform/zip/zip.h"
#include "runtime/dbf/table.h"
#include "runtime/gui/filedialogs.h"
#include "shell/services/globals.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QString kMainArchive = QStringLiteral("KellarisDatenSave.zip");
const QString kPictureArchive = QStringLiteral("Bilder.zip");
const QString kLabelArchive = QStringLiteral("Label.zip");

// The file `name` in `dir` in any letter case; dir + name when none exists.
QString findFile(const QString& dir, const QString& name) {
  const QDir d(dir);
  if (QFileInfo(d.filePath(name)).isFile()) return d.filePath(name);
  for (const QString& entry : d.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(entry);
  return d.filePath(name);
}

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

QString partnerName(const QString& name) {
  const QString upper = name.toUpper();
  if (upper.endsWith(".DBF")) return name.left(name.size() - 3) + "FPT";
  if (upper.endsWith(".FPT")) return name.left(name.size() - 3) + "DBF";
  return {};
}

bool containsCI(const QStringList& list, const QString& name) {
  return list.contains(name, Qt::CaseInsensitive);
}

// Walks a table of the data directory (shared, read-only) and adds the
// existing files `dir` + field value of the selected rows. A missing table
// gives nothing.
void collect(const QString& dataDir, const QString& table, const QStringList& fields, bool ownRowsOnly,
             const QString& dir, QStringList& out, QSet<QString>& seen) {
  rt::dbf::Table t;
  if (!t.open(findFile(dataDir, table + ".DBF"), true, true)) return;
  const int system = t.fieldIndex("SYSTEM");
  std::vector<int> positions;
  for (const QString& f : fields) positions.push_back(t.fieldIndex(f));
  for (t.goTop(); !t.eof(); t.skip()) {
    if (ownRowsOnly && system >= 0 && t.fieldGet(system).toLogic()) continue;
    for (int p : positions) {
      if (p < 0) continue;
      const QString value = trimRight(t.fieldGet(p).toString());
      if (value.isEmpty() || value.contains('/') || value.contains('\\')) continue;
      const QString file = findFile(dir, value);
      if (!QFileInfo(file).isFile() || seen.contains(file)) continue;
      seen.insert(file);
      out << file;
    }
  }
  t.close();
}

}  // namespace

MaintenanceDirs mainWindowDirs() {
  MaintenanceDirs dirs;
  if (MainWindowAccess* w = mainWindow()) {
    dirs.data = w->DBSERVERPFAD();
    dirs.pictures = w->GRAFIKPFAD();
    dirs.labels = w->LABELPFAD();
    dirs.exports = w->EXPORTPFAD();
    dirs.program = w->EXEPFAD();
  }
  return dirs;
}

QStringList standardTableFiles() {
  return {"ABGANG.DBF",   "AUSZEICH.DBF", "AUSZEICH.FPT", "AUSSEHEN.DBF", "BESCHREI.DBF", "BOUQUET.DBF",
          "DEGU.DBF",     "FARBE.DBF",    "FLASCHEN.DBF", "GEBIET.DBF",   "GESCHMA.DBF",  "HERSTELL.DBF",
          "WEINSTAM.FPT", "VERKAEUF.FPT", "JAHRGANG.DBF", "KAUF.DBF",     "KONSUMAT.DBF", "LAGER.DBF",
          "LAND.DBF",     "PASSEND.DBF",  "PASSENDG.DBF", "SPEISEN.DBF",  "TIPS.DBF",     "TRAUBEN.DBF",
          "TRAUSATZ.DBF", "VERKAEUF.DBF", "WEINSTAM.DBF", "WEINTYP.DBF",  "BESCHREI.FPT", "DEGU.FPT",
          "HERSTELL.FPT", "JAHRBEUR.FPT", "SPEISEN.FPT",  "TSYNONYM.DBF", "TRAUBEN.FPT",  "LABEL.DBF",
          "EAN.DBF",      "TRAUGUT.DBF",  "EINHEIT.DBF",  "WEINSTIL.DBF", "JAHRBEUR.DBF", "TIPS.FPT",
          "ACTIVBMP.DBF", "ACTIVBMD.DBF", "DEGUEXCH.DBF", "DEGUEXCH.FPT", "JAHRBEUR.FPT"};
}

QStringList backupFileNames(const QStringList& tableFiles, int ownCount) {
  QStringList own = tableFiles.mid(0, ownCount);
  const QStringList rest = tableFiles.mid(ownCount);
  QStringList partners;
  for (const QString& name : own) {
    const QString partner = partnerName(name);
    if (!partner.isEmpty() && containsCI(rest, partner) && !containsCI(own, partner) &&
        !containsCI(partners, partner))
      partners << partner.toUpper();
  }
  return own + partners;
}

QStringList backupPictureFiles(const MaintenanceDirs& dirs) {
  QStringList out;
  QSet<QString> seen;
  collect(dirs.data, "GEBIET", {"GRAFIK"}, true, dirs.pictures, out, seen);
  collect(dirs.data, "TRAUBEN", {"GRAFIKFILE", "VORKOMMEN"}, true, dirs.pictures, out, seen);
  collect(dirs.data, "WEINSTAM", {"GRAFIKFILE"}, false, dirs.pictures, out, seen);
  collect(dirs.data, "HERSTELL", {"GRAFIKFILE"}, false, dirs.pictures, out, seen);
  return out;
}

QStringList backupLabelFiles(const MaintenanceDirs& dirs) {
  QStringList out;
  QSet<QString> seen;
  collect(dirs.data, "LABEL", {"FILE"}, true, dirs.labels, out, seen);
  return out;
}

bool SAVEDBF(QWidget* window, const MaintenanceDirs& dirs, const QStringList& tableFiles, int ownCount) {
  auto progress = makeProgress(window);
  progress->AKTIVATEPROGRESSBAR(8);
  WAITWHILEWORKING();
  const QString mainArchive = dirs.exports + kMainArchive;
  const QString pictureArchive = dirs.exports + kPictureArchive;
  const QString labelArchive = dirs.exports + kLabelArchive;
  QStringList files;
  for (const QString& name : backupFileNames(tableFiles, ownCount)) files << findFile(dirs.data, name);

  // The pictures are collected table by table (progress 1 to 4).
  QStringList pictures;
  QSet<QString> seen;
  collect(dirs.data, "GEBIET", {"GRAFIK"}, true, dirs.pictures, pictures, seen);
  progress->MOVEPROGRESSBAR(1);
  collect(dirs.data, "TRAUBEN", {"GRAFIKFILE", "VORKOMMEN"}, true, dirs.pictures, pictures, seen);
  progress->MOVEPROGRESSBAR(2);
  collect(dirs.data, "WEINSTAM", {"GRAFIKFILE"}, false, dirs.pictures, pictures, seen);
  progress->MOVEPROGRESSBAR(3);
  collect(dirs.data, "HERSTELL", {"GRAFIKFILE"}, false, dirs.pictures, pictures, seen);
  progress->MOVEPROGRESSBAR(4);
  const QStringList labels = backupLabelFiles(dirs);
  progress->MOVEPROGRESSBAR(5);

  // The inner archives are judged only by whether they exist afterwards.
  if (!pictures.isEmpty()) {
    AV_FERASE(pictureArchive);
    AVZIPCOMPRESS(window, pictureArchive, pictures, dirs.program);
    if (QFileInfo::exists(pictureArchive)) files << pictureArchive;
  }
  progress->MOVEPROGRESSBAR(6);
  if (!labels.isEmpty()) {
    AV_FERASE(labelArchive);
    AVZIPCOMPRESS(window, labelArchive, labels, dirs.program);
    if (QFileInfo::exists(labelArchive)) files << labelArchive;
  }
  progress->MOVEPROGRESSBAR(7);
  const bool ok = AVZIPCOMPRESS(window, mainArchive, files, dirs.program);
  progress->MOVEPROGRESSBAR(8);
  progress->ENDDIALOG();
  if (ok) {
    ACHTUNGWIN(QString::fromUtf8("Alle Ihre Daten wurden in eine komrimierte Datei gesichert :\n") + mainArchive +
               QString::fromUtf8("\n\nKopieren Sie diese Datei auf einen anderen Datenträger (z.B. Diskette oder CD-ROM) !"));
  } else {
    FEHLERWIN(QString::fromUtf8("Die Dateien konnten leider nicht gesichert werden !\n"
                                "Kopieren Sie manuell alle *.dbf und *.fpt Dateien aus dem Verzeichnis Kellaris\\DBF\n"
                                "auf einen anderen Datenträger (z.B. Diskette) !"));
  }
  if (!pictures.isEmpty()) AV_FERASE(pictureArchive);
  if (!labels.isEmpty()) AV_FERASE(labelArchive);
  return ok;
}

int RESTOREDBF(QWidget* window, const MaintenanceDirs& dirs, const RestoreHooks& hooks) {
  const QString archive =
      rt::fileDialogs().openFileName(window, QString::fromUtf8("SaveFile auswählen"), dirs.exports, "Zip Archiv (*.ZIP *.zip)");
  return restoreArchive(window, dirs, archive, hooks);
}

int restoreArchive(QWidget* window, const MaintenanceDirs& dirs, const QString& archive, const RestoreHooks& hooks) {
  // The tables are replaced under the open windows' feet otherwise.
  if (hooks.closeWindows && !hooks.closeWindows()) return 0;
  auto progress = makeProgress(window);
  progress->AKTIVATEPROGRESSBAR(3);
  WAITWHILEWORKING();

  // A half of a table pair whose other half is installed but not in the
  // archive stays out, so the installed pair is kept whole.
  const QStringList entries = platform::zipEntryNames(archive);
  QStringList names;
  for (const QString& e : entries) names << e.section('/', -1).section('\\', -1);
  const auto accept = [&](const QString& name) {
    const QString partner = partnerName(name);
    if (partner.isEmpty() || containsCI(names, partner)) return true;
    if (!QFileInfo(findFile(dirs.data, partner)).isFile()) return true;
    WRITELOG("RestoreDBF: " + name + " ohne " + partner + " im Archiv, nicht zurück geladen");
    return false;
  };
  int mainCount = 0;
  if (window && !archive.isEmpty() && QFileInfo(archive).isFile()) {
    const platform::ZipExtractResult r = platform::extractZipFlat(archive, dirs.data, accept);
    for (const QString& refused : r.refused) WRITELOG("AvZipExtract " + archive + " abgewiesen: " + refused);
    mainCount = r.written;
  }
  progress->MOVEPROGRESSBAR(1);
  const QString innerPictures = findFile(dirs.data, kPictureArchive);
  const int pictureCount = AVZIPEXTRACT(window, innerPictures, dirs.pictures, dirs.program);
  AV_FERASE(innerPictures);
  progress->MOVEPROGRESSBAR(2);
  const QString innerLabels = findFile(dirs.data, kLabelArchive);
  const int labelCount = AVZIPEXTRACT(window, innerLabels, dirs.labels, dirs.program);
  AV_FERASE(innerLabels);
  progress->MOVEPROGRESSBAR(3);
  progress->ENDDIALOG();
  const int count = mainCount + pictureCount + labelCount;
  if (count > 0) {
    ACHTUNGWIN(QString::number(count) + QString::fromUtf8(" Dateien erfolgreich zurück geladen aus der Sicherungsdatei !\n") +
               PRODUKTNAME + " wir nun die Daten neu indexieren.");
    if (hooks.rebuildIndexes) hooks.rebuildIndexes();
  } else {
    ACHTUNGWIN("Die Dateien konnten aus dem Archiv " + archive +
               QString::fromUtf8("\nnicht zurück geladen werden, bitte extrahieren Sie die Dateien manuell\n"
                                 "mit einem beliebigen ZIP-Programm in Ihr ") +
               PRODUKTNAME + "-Verzeichnis.");
  }
  return count;
}
