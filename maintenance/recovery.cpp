#include "maintenance/recovery.h"

#include "runtime/dbf/table.h"
#include "shell/services/journal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>

namespace {

// A table's leftovers: the old index set aside by earlier rebuilds
// (".CDX.alt<hex>"), the index engine's temporary files (".CDX.<pid>.new",
// ".CDX.neu~" of a first index) and a pack's new table and memo file
// (".DBF.neu~", ".FPT.neu~"). Group 1: the table's base name; group 2 set
// for a pack's files.
const QRegularExpression& leftover() {
  static const QRegularExpression re(
      QStringLiteral("^(.+)\\.(?:CDX\\.(?:alt[0-9a-f]+|\\d+\\.new|neu~(?:\\.\\d+\\.new)?)|(DBF|FPT)\\.neu~)$"),
      QRegularExpression::CaseInsensitiveOption);
  return re;
}

}  // namespace

QStringList removeIndexLeftovers(const QString& dbfPath) {
  const QFileInfo info(dbfPath);
  const QDir dir = info.absoluteDir();
  const QString base = info.completeBaseName();
  QStringList removed;
  const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
  // A pack whose swap is under way names its new files in this marker; the
  // next open of the table completes the swap from them.
  const bool swap = std::any_of(names.begin(), names.end(), [&](const QString& name) {
    return name.compare(base + ".DBF.tausch~", Qt::CaseInsensitive) == 0;
  });
  for (const QString& name : names) {
    const auto m = leftover().match(name);
    if (!m.hasMatch() || m.captured(1).compare(base, Qt::CaseInsensitive) != 0) continue;
    if (swap && !m.captured(2).isEmpty()) continue;
    if (QFile::remove(dir.filePath(name))) removed << name;
  }
  return removed;
}

void tidyAfterCrash(const MaintenanceDirs& dirs) {
  takeUpInterruptedRestore(dirs);
  removeCrashedBackupFiles(dirs);
  if (dirs.data.isEmpty()) return;
  // The tables that have leftovers, each looked at once; one in use (by
  // another program, whose rebuild may be writing them) keeps them.
  const QDir dir(dirs.data);
  QMap<QString, QString> tables;
  for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
    if (const auto m = leftover().match(name); m.hasMatch()) tables.insert(m.captured(1).toUpper(), m.captured(1));
  QStringList removed;
  for (const QString& base : tables) {
    const QString dbf = rt::dbf::resolveTablePath(dir.filePath(base + ".DBF"));
    if (rt::dbf::Table::inUse(dbf)) continue;
    removed << removeIndexLeftovers(dbf);
  }
  if (!removed.isEmpty())
    WRITELOG(QString::fromUtf8("Index: Reste abgebrochener Indexierungen entfernt: ") + removed.join(", ") + " in " +
             dirs.data);
}
