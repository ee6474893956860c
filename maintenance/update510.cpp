#include "maintenance/update510.h"

#include "maintenance/transfer.h"
#include "runtime/core/strings.h"
#include "runtime/data/dbserver.h"
#include "shell/services/journal.h"
#include "shell/services/shellboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

// The existing file of that name in any letter case, else dir + name.
QString fileIn(const QString& dir, const QString& name) {
  const QDir d(dir);
  for (const QString& entry : d.entryList(QDir::Files | QDir::Hidden))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(entry);
  return d.filePath(name);
}
bool exists(const QString& dir, const QString& name) { return QFileInfo(fileIn(dir, name)).isFile(); }
void erase(const QString& dir, const QString& name) {
  if (exists(dir, name)) QFile::remove(fileIn(dir, name));
}
// Renames within the directory; never over an existing file.
bool renameIn(const QString& dir, const QString& from, const QString& to) {
  if (!exists(dir, from) || exists(dir, to)) return false;
  return std::rename(QFile::encodeName(fileIn(dir, from)).constData(), QFile::encodeName(dir + to).constData()) == 0;
}

qint64 visibleRows(rt::DBSERVER& t) {
  qint64 n = 0;
  for (t.GOTOP(); !t.EoF(); t.SKIP()) ++n;
  return n;
}

// Moves the files of table `base` (DBF, FPT, CDX) to `saved`, and `fresh`
// (DBF, FPT) to `base`; the old index goes with the saved table. On any
// failure what was moved goes back; false then.
bool swapTable(const QString& dir, const QString& base, const QString& saved, const QString& fresh) {
  struct Move {
    QString from, to;
  };
  std::vector<Move> done;
  auto undo = [&] {
    for (auto it = done.rbegin(); it != done.rend(); ++it) renameIn(dir, it->to, it->from);
  };
  auto step = [&](const QString& from, const QString& to, bool required) {
    if (!exists(dir, from)) return !required;
    if (!renameIn(dir, from, to)) return false;
    done.push_back({from, to});
    return true;
  };
  for (const char* ext : {".DBF", ".FPT", ".CDX"})
    if (!step(base + ext, saved + ext, QLatin1String(ext) == ".DBF")) {
      undo();
      return false;
    }
  for (const char* ext : {".DBF", ".FPT"})
    if (!step(fresh + ext, base + ext, QLatin1String(ext) == ".DBF")) {
      undo();
      return false;
    }
  return true;
}

}  // namespace

bool VUPDATE510(const QString& dir, const std::function<void()>& rebuildIndexes) {
  bool found = false, swapped = false;
  int failures = 0;
  QString message;

  // The vintages: RESTZUCKER with one decimal place.
  {
    rt::DBSERVER vintages;
    if (!vintages.INIT(dir + "JAHRGANG.DBF", rt::Value(false), rt::Value(true))) return false;
    std::vector<rt::DbStructEntry> structure = vintages.DBSTRUCT();
    for (auto& f : structure)
      if (f.name.compare("RESTZUCKER", Qt::CaseInsensitive) == 0 && f.decimals == 0) {
        f.decimals = 1;
        f.length = 5;
        found = true;
        break;
      }
    if (found) {
      for (const char* ext : {".DBF", ".FPT", ".CDX"}) erase(dir, QString("JAHRGANG_NEU") + ext);
      QString error;
      bool copied = false;
      if (rt::DBSERVER::CREATETABLE(dir + "JAHRGANG_NEU.DBF", structure, {}, &error)) {
        rt::DBSERVER fresh;
        if (fresh.INIT(dir + "JAHRGANG_NEU.DBF", rt::Value(false), rt::Value(false))) {
          const int n = TRANSFERDATA(vintages, fresh, {}, &error);
          fresh.COMMIT();
          copied = error.isEmpty() && n == visibleRows(vintages) && n == visibleRows(fresh);
          fresh.CLOSE();
        }
      }
      vintages.CLOSE();
      if (copied && swapTable(dir, "JAHRGANG", "JAHRGANG_501", "JAHRGANG_NEU")) {
        swapped = true;
      } else {
        ++failures;
        WRITELOG("VUpdate510: JAHRGANG.DBF nicht umgestellt " + error);
        for (const char* ext : {".DBF", ".FPT", ".CDX"}) erase(dir, QString("JAHRGANG_NEU") + ext);
      }
    }
  }

  // The awards.
  if (found && exists(dir, "AUSZEICH_NEU.DBF")) {
    IdPairs pairs;
    int copied = 0;
    QString error;
    {
      rt::DBSERVER own, fresh;
      if (own.INIT(fileIn(dir, "Auszeich.DBF"), rt::Value(true), rt::Value(true)) &&
          fresh.INIT(fileIn(dir, "AUSZEICH_NEU.DBF"), rt::Value(false), rt::Value(false))) {
        fresh.SETORDER("A_ID");
        copied = UMSPULDATA(own, fresh, [](rt::DBSERVER& t) { return !t.FIELDGET(rt::Symbol("SYSTEM")).toLogic(); },
                            "A_ID", pairs, {}, {}, &error);
        fresh.COMMIT();
      } else {
        error = own.statusText() + fresh.statusText();
        if (error.isEmpty()) error = "Tabelle nicht geöffnet";
      }
    }
    const QString base = QFileInfo(fileIn(dir, "Auszeich.DBF")).completeBaseName();
    bool awardsSwapped = false;
    if (error.isEmpty()) {
      for (const char* ext : {".DBF", ".FPT", ".CDX"}) erase(dir, QString("AUSZEICH_501") + ext);
      awardsSwapped = swapTable(dir, "AUSZEICH", "AUSZEICH_501", "AUSZEICH_NEU");
    }
    if (awardsSwapped && copied > 0) {
      // The wines follow the new ids; when that fails the swap is undone.
      rt::DBSERVER wines;
      int changed = 0;
      if (wines.INIT(dir + "WEINSTAM.DBF", rt::Value(false), rt::Value(false))) {
        changed = UPDATEDATA(wines, "A_ID", pairs, false, &error);
        wines.CLOSE();
      } else {
        error = wines.statusText();
        if (error.isEmpty()) error = "WEINSTAM nicht geöffnet";
      }
      if (!error.isEmpty()) {
        swapTable(dir, "AUSZEICH", "AUSZEICH_NEU", "AUSZEICH_501");
        awardsSwapped = false;
      } else {
        message += "\n" + base + " " + rt::Str(copied, 10) + QString::fromUtf8(" Sätze kopiert. Status : OK");
        if (changed > 0)
          message += "\n" + base + " " + rt::Str(changed, 10) + QString::fromUtf8(" Sätze angepasst. Status : OK");
      }
    }
    if (!message.isEmpty()) ACHTUNGWIN(message);
    if (awardsSwapped) {
      swapped = true;
    } else {
      ++failures;
      WRITELOG("VUpdate510: Auszeichnungen nicht übernommen " + error);
      if (exists(dir, "AUSZEICH_501.DBF") && !exists(dir, "AUSZEICH.DBF"))
        ACHTUNGWIN("Probleme bei der Uebernahme der Auszeichnungen, original Daten sind in\nAuszeich_501.dbf gespeichert");
      else
        ACHTUNGWIN("Probleme bei der Uebernahme der Auszeichnungen, die bisherigen Auszeichnungen bleiben erhalten.");
    }
  }

  if (swapped && failures == 0) {
    ACHTUNGWIN("Update auf Kellaris 5.10 war erfolgreich\ndie Indexdateien werden neu erstellt.");
    if (rebuildIndexes) rebuildIndexes();
    return true;
  }
  return false;
}
