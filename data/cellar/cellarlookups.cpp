#include "data/cellar/cellarlookups.h"

#include "data/cellar/tableclass.h"
#include "shell/services/globals.h"

#include <QSet>
#include <QStringList>

using rt::Symbol;
using rt::Value;

std::unique_ptr<rt::DBSERVER> openDataTable(const QString& file, bool readOnly) {
  auto server = std::make_unique<rt::DBSERVER>();
  // Look-ups open shared and read-only; writers with the global default.
  const Value shared = readOnly ? Value(true) : Value();
  if (!server->INIT(DATENPFAD + tableFileName(file), shared, Value(readOnly)) || !server->USED()) return nullptr;
  return server;
}

std::optional<QString> lookupName(const QString& file, const QString& keyField, int id, const QString& field) {
  auto table = openDataTable(file, true);
  if (!table || !table->SETORDER(keyField)) return std::nullopt;
  std::optional<QString> name;
  if (table->SEEK(Value(id), Value(false))) name = table->FIELDGET(Symbol(field)).toString();
  table->CLOSE();
  return name;
}

bool seekParentRegion(rt::DBSERVER& gebiet, int region) {
  gebiet.SETORDER(QStringLiteral("G_ID"));
  gebiet.GOTOP();
  if (!gebiet.SEEK(Value(region), Value(false))) return false;
  const int parent = intOf(gebiet.FIELDGET(Symbol("OG_ID")));
  if (parent == 0) return false;
  return gebiet.SEEK(Value(parent), Value(false));
}

bool seekTopRegion(rt::DBSERVER& gebiet, int region) {
  gebiet.SETORDER(QStringLiteral("G_ID"));
  int current = region;
  QSet<int> passed;
  for (;;) {
    gebiet.GOTOP();
    if (passed.contains(current) || !gebiet.SEEK(Value(current), Value(false))) {
      // A broken link or a circle: no top region.
      if (passed.contains(current)) gebiet.SEEK(Value(-1), Value(false));  // ends at end of file
      current = region;
      break;
    }
    passed.insert(current);
    const int parent = intOf(gebiet.FIELDGET(Symbol("OG_ID")));
    if (parent == 0) break;
    current = parent;
  }
  return current != region;
}

RegionNames regionNames(int regionId) {
  RegionNames names;
  if (regionId == 0) return names;
  auto gebiet = openDataTable(QStringLiteral("GEBIET.DBF"), true);
  if (!gebiet || !gebiet->SETORDER(QStringLiteral("G_ID"))) return names;
  if (gebiet->SEEK(Value(regionId), Value(false))) {
    names.region = gebiet->FIELDGET(Symbol("BEZEICHNUN")).toString();
    if (seekTopRegion(*gebiet, regionId)) names.topRegion = gebiet->FIELDGET(Symbol("BEZEICHNUN")).toString();
  }
  gebiet->CLOSE();
  return names;
}

std::optional<QString> countryName(int countryId) {
  return lookupName(QStringLiteral("LAND.DBF"), QStringLiteral("L_ID"), countryId, QStringLiteral("BEZEICHNUN"));
}

std::optional<QString> producerName(int producerId) {
  return lookupName(QStringLiteral("HERSTELL.DBF"), QStringLiteral("H_ID"), producerId, QStringLiteral("NAME"));
}

std::optional<QString> wineTypeName(int wineTypeId) {
  return lookupName(QStringLiteral("WEINTYP.DBF"), QStringLiteral("WT_ID"), wineTypeId, QStringLiteral("BEZEICHNUN"));
}

std::optional<QString> wineStyleName(int wineStyleId) {
  return lookupName(QStringLiteral("Weinstil.dbf"), QStringLiteral("WS_ID"), wineStyleId, QStringLiteral("BEZEICHNUN"));
}

bool copyWineNameToTastings(int wineId, const QString& name) {
  auto degu = openDataTable(QStringLiteral("DEGU.DBF"), false);
  if (!degu || !degu->SETORDER(QStringLiteral("W_ID"))) return false;
  bool ok = true;
  degu->SEEK(Value(wineId), Value(false));
  while (!degu->EoF() && intOf(degu->FIELDGET(Symbol("W_ID"))) == wineId) {
    if (degu->ASSIGN(Symbol("I_WEIN"), Value(name)).isNil()) ok = false;
    if (!degu->SKIP(1)) break;
  }
  return degu->CLOSE() && ok;
}

const QStringList& tastingDetailTables() {
  static const QStringList tables = {QStringLiteral("BOUQUET"), QStringLiteral("PASSEND"), QStringLiteral("GESCHMA"),
                                     QStringLiteral("ABGANG"), QStringLiteral("AUSSEHEN")};
  return tables;
}

bool tastingTablesOpen() {
  if (!openDataTable(QStringLiteral("DEGU.DBF"), false)) return false;
  for (const QString& table : tastingDetailTables())
    if (!openDataTable(table, false)) return false;
  return true;
}

bool deleteTasting(rt::DBSERVER& degu) {
  if (degu.EoF()) return false;
  std::vector<std::unique_ptr<rt::DBSERVER>> details;
  for (const QString& table : tastingDetailTables()) {
    auto server = openDataTable(table, false);
    if (!server || !server->SETORDER(QStringLiteral("D_ID"))) return false;
    details.push_back(std::move(server));
  }
  const int tasting = intOf(degu.FIELDGET(Symbol("D_ID")));
  for (auto& detail : details) {
    detail->SEEK(Value(tasting), Value(false));
    while (!detail->EoF() && intOf(detail->FIELDGET(Symbol("D_ID"))) == tasting) {
      if (!detail->DELETE()) return false;
      if (!detail->SKIP(1)) break;
    }
    if (!detail->CLOSE()) return false;
  }
  return degu.DELETE();
}
