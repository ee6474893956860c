#pragma once
// What the cellar tables read and write of tables that other classes own:
// names from the reference tables, the walks up the region tree, and the
// tastings of a wine or vintage. Each function opens its own table object
// and closes it before it returns; the owning classes may take these over.
#include "runtime/data/dbserver.h"

#include <QString>

#include <memory>
#include <optional>

// A table of the data directory opened through a plain data server
// (shared unless the global setting says otherwise); nullptr when it cannot
// be opened.
std::unique_ptr<rt::DBSERVER> openDataTable(const QString& file, bool readOnly);

// The text field `field` of the row whose `keyField` (tag of the same name)
// equals `id`, as stored; nullopt when the table cannot be opened or holds
// no such row.
std::optional<QString> lookupName(const QString& file, const QString& keyField, int id, const QString& field);

// One step up the region tree on a region table: true when region `region`
// exists and has a parent that exists; the record then stands on the parent.
bool seekParentRegion(rt::DBSERVER& gebiet, int region);
// Up to the top: true when the top region above `region` is reached and is
// another region; the record then stands on it. False at a missing region,
// a broken link or a circle of parents.
bool seekTopRegion(rt::DBSERVER& gebiet, int region);

// Names for the wine's sort texts (stored width, trailing blanks kept).
struct RegionNames {
  QString region;
  QString topRegion;
};
RegionNames regionNames(int regionId);
std::optional<QString> countryName(int countryId);
std::optional<QString> producerName(int producerId);
std::optional<QString> wineTypeName(int wineTypeId);
std::optional<QString> wineStyleName(int wineStyleId);

// Writes `name` into I_WEIN of every tasting of the wine; false when the
// tasting table cannot be opened or a write failed.
bool copyWineNameToTastings(int wineId, const QString& name);

// The tables of a tasting's detail rows, in the order they are deleted.
const QStringList& tastingDetailTables();
// Whether the tasting table and every detail table can be opened.
bool tastingTablesOpen();
// Deletes the current tasting of `degu` with its detail rows (every detail
// table opened first; nothing is deleted when one cannot be opened); the
// tasting's record pointer does not move. The real result: false when a
// table could not be opened or a delete failed (the rest stays).
bool deleteTasting(rt::DBSERVER& degu);
