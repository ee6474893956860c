#include "shell/services/tablehelpers.h"

#include "runtime/data/dbserver.h"
#include "runtime/dbf/table.h"
#include "shell/services/helpers.h"

#include <QDir>
#include <QFileInfo>

#include <set>

bool CREATETEMPDBF(const QString& fileName, const std::vector<rt::dbf::DbfField>& structure) {
  const QString dir = privateTempDir();
  if (dir.isEmpty() || fileName.isEmpty()) return false;
  const QFileInfo fi(fileName);
  if (QDir(fi.absolutePath()).canonicalPath() != QDir(dir).canonicalPath()) return false;
  AV_FERASE(fileName);  // only the DBF, as before; the result does not matter
  QString error;
  return rt::dbf::Table::create(fileName, structure, {}, &error);
}

bool ISOBERGEBIET(rt::DBSERVER& gebiet, int region, int candidate) {
  std::set<int> visited;
  int current = region;
  while (visited.insert(current).second) {
    if (int(gebiet.FIELDGET(rt::Symbol("G_ID")).toNumber()) != current || gebiet.EoF()) {
      if (!gebiet.SEEK(rt::Value(current)) || !gebiet.FOUND()) return false;
    }
    const int parent = int(gebiet.FIELDGET(rt::Symbol("OG_ID")).toNumber());
    if (parent == candidate) return true;
    if (parent == 0) return false;
    current = parent;
  }
  return false;  // the OG_ID chain runs in a circle
}

QStringList tablesWithoutIndex(const QString& dataDir, const QStringList& tableFiles) {
  QStringList out;
  for (const QString& name : tableFiles) {
    if (!name.endsWith(QLatin1String(".DBF"), Qt::CaseInsensitive)) continue;
    const QString dbf = rt::dbf::resolveTablePath(dataDir + name);
    if (!QFileInfo(dbf).isFile()) continue;
    if (!QFileInfo::exists(rt::dbf::companionPath(dbf, QStringLiteral(".CDX")))) {
      out << name;
      continue;
    }
    // Opened for writing: an index that only lags behind is repaired by the
    // open itself (with a line in the journal).
    rt::dbf::Table t;
    if (t.open(dbf, true, false) && (t.orderCount() == 0 || t.needsReindex())) out << name;
  }
  return out;
}
