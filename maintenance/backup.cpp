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
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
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

RestoreStepHook& stepHook() {
  static RestoreStepHook hook;
  return hook;
}

// The marker of a move-in under way, in the data directory: its first line
// says which way the move goes ("VOR" in, "ZUR" back), every further line
// one file: the directory, its staging folder, the file's name there and
// its name in the staging folder's "neu" (empty: the file only goes aside
// into "alt").
const QString kRestoreMarker = QStringLiteral(".kellrestore~");
const QByteArray kForward = "VOR", kBackward = "ZUR", kEnd = "ENDE";
const QRegularExpression kStageName(QStringLiteral("^\\.kellrestore.{6}$"));

// A file or a symbolic link (also one that points nowhere).
bool present(const QString& path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

void syncDirectory(const QString& dir) {
  const int fd = ::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// One file of a move-in.
struct MoveLine {
  QString dir;        // with a trailing "/"
  QString stage;      // the staging folder, without one
  QString name;       // in `dir` (and in the staging folder's "alt")
  QString stagedName; // in the staging folder's "neu"; empty: aside only

  QString target() const { return dir + name; }
  QString aside() const { return stage + "/alt/" + name; }
  QString fresh() const { return stage + "/neu/" + stagedName; }
};

bool plainName(const QString& name) {
  return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\t') &&
         !name.contains('\n');
}

// The renames of a move-in or of its way back, the same whether the restore
// runs them or the next start takes up what a crash left: each line is
// looked at on disk and only what is still to do is done.
class Mover {
 public:
  explicit Mover(int* steps = nullptr) : steps_(steps) {}
  QString error;

  bool forward(const MoveLine& l) {
    if (l.stagedName.isEmpty()) return !present(l.target()) || step(l.target(), l.aside(), l.dir);
    if (!present(l.fresh())) return true;  // in already
    if (present(l.target()) && !step(l.target(), l.aside(), l.dir)) return false;
    return step(l.fresh(), l.target(), l.dir);
  }
  bool backward(const MoveLine& l) {
    if (!l.stagedName.isEmpty() && !present(l.fresh()) && present(l.target()) && !step(l.target(), l.fresh(), l.dir))
      return false;
    return !present(l.aside()) || present(l.target()) || step(l.aside(), l.target(), l.dir);
  }
  bool run(const std::vector<MoveLine>& lines, bool in) {
    bool ok = true;
    if (in) {
      for (const MoveLine& l : lines)
        if (!forward(l)) return false;
    } else {
      // Back as far as it goes: a file that cannot go back stays named.
      for (auto it = lines.rbegin(); it != lines.rend(); ++it) ok = backward(*it) && ok;
    }
    return ok;
  }

 private:
  bool step(const QString& from, const QString& to, const QString& dir) {
    const int n = steps_ ? ++*steps_ : 0;
    const bool allowed = !stepHook() || stepHook()(n);
    if (!allowed || std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
      error = QFileInfo(to).fileName() + " kann im Verzeichnis " + dir + " nicht ersetzt werden";
      WRITELOG("RestoreDBF: " + from + QString::fromUtf8(" kann nicht nach ") + to);
      return false;
    }
    return true;
  }
  int* steps_;
};

QByteArray markerText(const QByteArray& way, const std::vector<MoveLine>& lines) {
  QByteArray text = way + '\n';
  for (const MoveLine& l : lines)
    text += (l.dir + '\t' + l.stage + '\t' + l.name + '\t' + l.stagedName).toUtf8() + '\n';
  return text + kEnd + '\n';
}

// Writes the marker (or its first line only) to the disk before the next
// rename.
bool writeMarker(const QString& path, const QByteArray& text, bool headOnly = false) {
  QFile f(path);
  if (!f.open(headOnly ? QIODevice::ReadWrite : QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  const bool ok = f.write(text) == text.size() && f.flush() && ::fsync(f.handle()) == 0;
  f.close();
  syncDirectory(QFileInfo(path).absolutePath());
  return ok;
}

void removeMarker(const QString& path) {
  QFile::remove(path);
  syncDirectory(QFileInfo(path).absolutePath());
}

// The lines of a whole marker that keep to its own folders: every file
// moves only between a directory and a staging folder inside it. A marker
// cut short (a crash while it was written, before any rename) has none.
std::vector<MoveLine> parseMarker(const QByteArray& text, bool* in) {
  std::vector<MoveLine> lines;
  QList<QByteArray> rows = text.split('\n');
  if (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
  *in = !rows.isEmpty() && rows[0] == kForward;
  if (rows.size() < 2 || rows.last() != kEnd) return lines;
  for (qsizetype i = 1; i + 1 < rows.size(); ++i) {
    const QStringList parts = QString::fromUtf8(rows[i]).split('\t');
    if (parts.size() != 4) continue;
    MoveLine l{parts[0], parts[1], parts[2], parts[3]};
    const QFileInfo stage(l.stage);
    if (!l.dir.endsWith('/') || QDir(stage.absolutePath()) != QDir(l.dir) ||
        !kStageName.match(stage.fileName()).hasMatch() || !plainName(l.name) ||
        (!l.stagedName.isEmpty() && !plainName(l.stagedName)))
      continue;
    lines.push_back(l);
  }
  return lines;
}

// One target directory of a restore. Its staging folder lies inside it (on
// the same file system), so the files go in by rename: "neu" receives the
// unpacked files, "alt" the files they replace, kept until the whole set is
// in.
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
  bool made() const { return tmp_ && tmp_->isValid(); }
  QString newDir() const { return tmp_->path() + "/neu/"; }
  QString oldDir() const { return tmp_->path() + "/alt/"; }
  QStringList staged() const { return QDir(newDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

  // The move-in of the staged files (minus `skip`), the directory's files
  // named in `removed` going aside first; false (with the reason) when a
  // file cannot go in (a folder of its name).
  bool plan(const QStringList& skip, const QStringList& removed, std::vector<MoveLine>& lines, QString* error) const {
    QHash<QString, QString> present;
    for (const QString& p : QDir(dir_).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
      present.insert(p.toLower(), p);
    const QString stage = tmp_->path();
    for (const QString& name : removed) {
      const QString existing = present.value(name.toLower());
      if (!existing.isEmpty()) lines.push_back({dir_, stage, existing, QString()});
      present.remove(name.toLower());
    }
    for (const QString& name : staged()) {
      if (containsCI(skip, name)) continue;
      const QString target = present.value(name.toLower(), name);
      const QFileInfo existing(dir_ + target);
      if (existing.isDir() && !existing.isSymLink()) {  // a folder is never replaced by a file
        *error = target + " ist im Verzeichnis " + dir_ + " ein Ordner";
        return false;
      }
      if (!plainName(name) || !plainName(target)) {
        *error = name + QString::fromUtf8(" ist kein gültiger Dateiname");
        return false;
      }
      lines.push_back({dir_, stage, target, name});
      present.insert(name.toLower(), target);
    }
    return true;
  }
  // The staging folder stays (a move-in that could not be undone keeps
  // its files for the next start).
  void keep() {
    if (tmp_) tmp_->setAutoRemove(false);
  }
  void remove() {
    if (tmp_) tmp_->remove();
  }

 private:
  QString dir_;
  std::unique_ptr<QTemporaryDir> tmp_;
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

  // Then the whole set goes in; the index of every restored table goes
  // aside with its old files and is built anew. A marker names every file
  // before the first rename, so a crash on the way is taken up at the next
  // start (takeUpInterruptedRestore).
  int count = 0;
  held.clear();
  const QString marker = dirs.data + kRestoreMarker;
  if (ok) {
    QStringList indexes;
    for (const QString& name : data.staged())
      if (isDbf(name)) indexes << name.left(name.size() - 3) + "CDX";
    std::vector<MoveLine> lines;
    ok = data.plan({kPictureArchive, kLabelArchive}, indexes, lines, &error) &&
         (!withPictures || pictures.plan({}, {}, lines, &error)) && (!withLabels || labels.plan({}, {}, lines, &error));
    if (ok && !writeMarker(marker, markerText(kForward, lines))) {
      removeMarker(marker);
      error = "Im Verzeichnis " + dirs.data + " kann nicht geschrieben werden";
      ok = false;
    }
    if (ok) {
      int steps = 0;
      Mover mover(&steps);
      ok = mover.run(lines, true);
      if (!ok) {
        error = mover.error;
        const bool turned = writeMarker(marker, kBackward + '\n', true);
        if (turned && mover.run(lines, false)) {
          removeMarker(marker);
        } else {
          // What could not go back stays named for the next start.
          data.keep();
          pictures.keep();
          labels.keep();
        }
      } else {
        for (const MoveLine& l : lines)
          if (!l.stagedName.isEmpty()) ++count;
        if (stepHook()) stepHook()(++steps);
        // The replaced files go before the indexes are rebuilt: the rebuild
        // needs the room they take.
        removeMarker(marker);
        data.remove();
        pictures.remove();
        labels.remove();
      }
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

void setRestoreStepHook(RestoreStepHook hook) { stepHook() = std::move(hook); }

void takeUpInterruptedRestore(const MaintenanceDirs& dirs) {
  bool keepStages = false;
  const QString marker = dirs.data + kRestoreMarker;
  if (!dirs.data.isEmpty() && QFileInfo(marker).isFile()) {
    QFile f(marker);
    const QByteArray text = f.open(QIODevice::ReadOnly) ? f.read(1 << 20) : QByteArray();
    f.close();
    bool in = false;
    const std::vector<MoveLine> lines = parseMarker(text, &in);
    bool ok = Mover().run(lines, in);
    const bool completed = ok && in;
    if (!ok && in) ok = writeMarker(marker, kBackward + '\n', true) && Mover().run(lines, false);
    if (ok) {
      removeMarker(marker);
      if (!lines.empty())
        WRITELOG(completed ? QString::fromUtf8("RestoreDBF: Das beim letzten Mal unterbrochene Zurückladen der Daten wurde "
                                               "abgeschlossen.")
                           : QString::fromUtf8("RestoreDBF: Das beim letzten Mal unterbrochene Zurückladen der Daten wurde "
                                               "rückgängig gemacht."));
    } else {
      keepStages = true;
      WRITELOG(QString::fromUtf8("RestoreDBF: Das unterbrochene Zurückladen der Daten konnte nicht abgeschlossen "
                                 "werden; die Dateien liegen in den Ordnern .kellrestore… von ") +
               dirs.data + ", " + dirs.pictures + " und " + dirs.labels);
    }
  }
  if (keepStages) return;
  for (const QString& dir : {dirs.data, dirs.pictures, dirs.labels}) {
    if (dir.isEmpty()) continue;
    for (const QString& name : QDir(dir).entryList({".kellrestore*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
      if (!kStageName.match(name).hasMatch()) continue;
      const QString stage = QDir(dir).filePath(name);
      if (QFileInfo(stage).isSymLink()) continue;
      QDir(stage).removeRecursively();
      WRITELOG(QString::fromUtf8("RestoreDBF: Reste eines abgebrochenen Zurückladens entfernt: ") + stage);
    }
  }
}

void removeCrashedBackupFiles(const MaintenanceDirs& dirs) {
  if (dirs.exports.isEmpty()) return;
  // (The archiver's temporary names: the archive's name, ".tmp" and more.)
  static const QRegularExpression temporary(QStringLiteral("^(KellarisDatenSave|Bilder|Label)\\.zip\\.tmp"),
                                            QRegularExpression::CaseInsensitiveOption);
  QStringList removed;
  for (const QString& name : QDir(dirs.exports).entryList(QDir::Files | QDir::Hidden))
    if (temporary.match(name).hasMatch() && QFile::remove(dirs.exports + name)) removed << name;
  if (!removed.isEmpty())
    WRITELOG(QString::fromUtf8("SaveDBF: Reste einer abgebrochenen Datensicherung entfernt: ") + removed.join(", ") +
             " in " + dirs.exports);
}
