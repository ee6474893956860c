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
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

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
  // "Abbrechen" in the dialog ends the command; nothing was asked for.
  if (archive.isEmpty()) return 0;
  return restoreArchive(window, dirs, archive, hooks);
}

namespace {

// One target directory of a restore. Its staging folder lies inside it (on
// the same file system), so the files go in by rename: "neu" receives the
// unpacked files, "alt" the files they replace, kept until the whole set is
// in. Every rename is recorded, so a failure can put everything back.
class Stage {
 public:
  explicit Stage(QString dir) : dir_(std::move(dir)) {}

  QString dir() const { return dir_; }
  bool make(QString* error) {
    if (dir_.trimmed().isEmpty() || !QDir().mkpath(dir_)) {
      *error = "Das Verzeichnis " + dir_ + " fehlt";
      return false;
    }
    tmp_ = std::make_unique<QTemporaryDir>(QDir(dir_).filePath(".kellrestoreXXXXXX"));
    if (!tmp_->isValid() || !QDir().mkpath(newDir()) || !QDir().mkpath(oldDir())) {
      *error = "Im Verzeichnis " + dir_ + " kann nicht geschrieben werden";
      return false;
    }
    return true;
  }
  QString newDir() const { return tmp_->path() + "/neu/"; }
  QString oldDir() const { return tmp_->path() + "/alt/"; }
  QStringList staged() const { return QDir(newDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  // Moves the staged files into the directory (minus `skip`), and the
  // directory's files named in `removed` aside; answers the number of files
  // moved in, -1 on failure (with the renames done so far recorded).
  int moveIn(const QStringList& skip, const QStringList& removed, QString* error) {
    QHash<QString, QString> present;
    for (const QString& p : QDir(dir_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      present.insert(p.toLower(), p);
    for (const QString& name : removed) {
      const QString existing = present.value(name.toLower());
      if (!existing.isEmpty() && !move(dir_ + existing, oldDir() + existing, error)) return -1;
      present.remove(name.toLower());
    }
    int count = 0;
    for (const QString& name : staged()) {
      if (containsCI(skip, name)) continue;
      const QString target = present.value(name.toLower(), name);
      const QFileInfo existing(dir_ + target);
      if (existing.isDir() && !existing.isSymLink()) {  // a folder is never replaced by a file
        *error = target + " ist im Verzeichnis " + dir_ + " ein Ordner";
        return -1;
      }
      if (QFileInfo::exists(dir_ + target) || QFileInfo(dir_ + target).isSymLink())
        if (!move(dir_ + target, oldDir() + target, error)) return -1;
      if (!move(newDir() + name, dir_ + target, error)) return -1;
      present.insert(name.toLower(), target);
      ++count;
    }
    return count;
  }
  // Puts every moved file back where it was, the last move first.
  void undo() {
    for (auto it = moves_.rbegin(); it != moves_.rend(); ++it)
      if (std::rename(QFile::encodeName(it->second).constData(), QFile::encodeName(it->first).constData()) != 0)
        WRITELOG("RestoreDBF: " + it->second + " kann nicht zurück nach " + it->first);
    moves_.clear();
  }

 private:
  bool move(const QString& from, const QString& to, QString* error) {
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
      *error = QFileInfo(to).fileName() + " kann im Verzeichnis " + dir_ + " nicht ersetzt werden";
      return false;
    }
    moves_.emplace_back(from, to);
    return true;
  }

  QString dir_;
  std::unique_ptr<QTemporaryDir> tmp_;
  std::vector<std::pair<QString, QString>> moves_;
};

bool isDbf(const QString& name) { return name.endsWith(".DBF", Qt::CaseInsensitive); }

// Unpacks `archive` (all of it that `accept` takes) into the stage; false,
// with the reason, when anything taken was not written completely.
bool unpackInto(const QString& archive, Stage& stage, const std::function<bool(const QString&)>& accept,
                QString* error) {
  int taken = 0;
  const platform::ZipExtractResult r = platform::extractZipFlat(archive, stage.newDir(), [&](const QString& name) {
    const bool take = !accept || accept(name);
    if (take) ++taken;
    return take;
  });
  for (const QString& refused : r.refused) WRITELOG("AvZipExtract " + archive + " abgewiesen: " + refused);
  if (!r.error.isEmpty()) {
    *error = r.error;
    return false;
  }
  if (r.written != taken) {
    *error = r.refused.isEmpty() ? QFileInfo(archive).fileName() + QString::fromUtf8(" ist unvollständig") : r.refused.last();
    return false;
  }
  return true;
}

}  // namespace

int restoreArchive(QWidget* window, const MaintenanceDirs& dirs, const QString& archive, const RestoreHooks& hooks) {
  // The tables are replaced under the open windows' feet otherwise.
  if (hooks.closeWindows && !hooks.closeWindows()) return 0;
  const auto cannotRestore = [&] {
    ACHTUNGWIN("Die Dateien konnten aus dem Archiv " + archive +
               QString::fromUtf8("\nnicht zurück geladen werden, bitte extrahieren Sie die Dateien manuell\n"
                                 "mit einem beliebigen ZIP-Programm in Ihr ") +
               PRODUKTNAME + "-Verzeichnis.");
    return 0;
  };
  if (!window || archive.isEmpty() || !QFileInfo(archive).isFile()) return cannotRestore();

  // What the archive holds: only the files of a backup are restored, and a
  // half of a table pair whose other half is installed but not in the
  // archive stays out, so the installed pair is kept whole.
  const QStringList backupNames =
      backupFileNames(standardTableFiles(), kStandardOwnFileCount) << kPictureArchive << kLabelArchive;
  QStringList names;
  for (const QString& e : platform::zipEntryNames(archive)) names << e.section('/', -1).section('\\', -1);
  const auto accept = [&](const QString& name) {
    if (!containsCI(backupNames, name)) {
      WRITELOG("RestoreDBF: " + name + QString::fromUtf8(" gehört nicht zur Datensicherung, nicht zurück geladen"));
      return false;
    }
    const QString partner = partnerName(name);
    if (partner.isEmpty() || containsCI(names, partner)) return true;
    if (!QFileInfo(findFile(dirs.data, partner)).isFile()) return true;
    WRITELOG(QString::fromUtf8("RestoreDBF: ") + name + " ohne " + partner + QString::fromUtf8(" im Archiv, nicht zurück geladen"));
    return false;
  };
  QStringList dataFiles;
  for (const QString& name : names)
    if (!containsCI(dataFiles, name) && name.compare(kPictureArchive, Qt::CaseInsensitive) != 0 &&
        name.compare(kLabelArchive, Qt::CaseInsensitive) != 0 && containsCI(backupNames, name))
      dataFiles << name;
  if (dataFiles.isEmpty()) {
    if (names.isEmpty()) return cannotRestore();
    ACHTUNGWIN("Das Archiv " + archive + "\nist keine Datensicherung von " + PRODUKTNAME +
               QString::fromUtf8(",\nes wurden keine Daten zurück geladen."));
    return 0;
  }

  // Every table to be replaced must be free: held open (here or by another
  // program) it stops the restore before anything is changed. A table that
  // cannot be opened for damage is simply replaced.
  std::vector<std::unique_ptr<rt::dbf::Table>> held;
  QStringList busy;
  for (const QString& name : dataFiles) {
    if (!isDbf(name)) continue;
    const QString installed = findFile(dirs.data, name);
    if (!QFileInfo(installed).isFile()) continue;
    auto t = std::make_unique<rt::dbf::Table>();
    if (t->open(installed, false)) {
      held.push_back(std::move(t));
    } else if (rt::dbf::Table::inUse(installed)) {
      busy << QFileInfo(installed).fileName();
    } else {
      WRITELOG("RestoreDBF: " + installed + " " + t->status() + QString::fromUtf8(", wird ersetzt"));
    }
  }
  if (!busy.isEmpty()) {
    FEHLERWIN(QString::fromUtf8("Die Daten können nicht zurück geladen werden, denn folgende Tabellen werden\n"
                                "noch von ") +
              PRODUKTNAME + " oder einem anderen Programm benutzt:\n" + busy.join(", ") +
              QString::fromUtf8("\nSchliessen Sie alle Fenster und Programme, die sie benutzen, und versuchen Sie es erneut.\n"
                                "Es wurde nichts verändert."));
    return 0;
  }

  auto progress = makeProgress(window);
  progress->AKTIVATEPROGRESSBAR(3);
  WAITWHILEWORKING();
  // Everything is unpacked into the staging folders and checked first.
  Stage data(dirs.data), pictures(dirs.pictures), labels(dirs.labels);
  QString error;
  bool ok = data.make(&error) && unpackInto(archive, data, accept, &error);
  const QString innerPictures = ok ? findFile(data.newDir(), kPictureArchive) : QString();
  const QString innerLabels = ok ? findFile(data.newDir(), kLabelArchive) : QString();
  const bool withPictures = ok && QFileInfo(innerPictures).isFile();
  const bool withLabels = ok && QFileInfo(innerLabels).isFile();
  for (const QString& name : ok ? data.staged() : QStringList()) {
    if (!isDbf(name)) continue;
    rt::dbf::Table check;
    if (!check.open(data.newDir() + name, true, true)) {
      error = name + ": " + check.status();
      ok = false;
      break;
    }
  }
  progress->MOVEPROGRESSBAR(1);
  if (ok && withPictures) ok = pictures.make(&error) && unpackInto(innerPictures, pictures, {}, &error);
  progress->MOVEPROGRESSBAR(2);
  if (ok && withLabels) ok = labels.make(&error) && unpackInto(innerLabels, labels, {}, &error);
  progress->MOVEPROGRESSBAR(3);

  // Then the whole set goes in; the index of every restored table is removed
  // with its old files and built anew.
  int count = 0;
  held.clear();
  if (ok) {
    QStringList indexes;
    for (const QString& name : data.staged())
      if (isDbf(name)) indexes << name.left(name.size() - 3) + "CDX";
    const int d = data.moveIn({kPictureArchive, kLabelArchive}, indexes, &error);
    const int p = d < 0 || !withPictures ? 0 : pictures.moveIn({}, {}, &error);
    const int l = d < 0 || p < 0 || !withLabels ? 0 : labels.moveIn({}, {}, &error);
    ok = d >= 0 && p >= 0 && l >= 0;
    count = ok ? d + p + l : 0;
    if (!ok) {
      labels.undo();
      pictures.undo();
      data.undo();
    }
  }
  progress->ENDDIALOG();
  if (!ok) {
    WRITELOG("RestoreDBF: " + archive + " " + error);
    FEHLERWIN(QString::fromUtf8("Die Daten konnten nicht zurück geladen werden:\n") + error +
              QString::fromUtf8("\nIhre bisherigen Daten sind unverändert."));
    return 0;
  }
  ACHTUNGWIN(QString::number(count) + QString::fromUtf8(" Dateien erfolgreich zurück geladen aus der Sicherungsdatei !\n") +
             PRODUKTNAME + " wir nun die Daten neu indexieren.");
  if (hooks.rebuildIndexes) hooks.rebuildIndexes();
  return count;
}
