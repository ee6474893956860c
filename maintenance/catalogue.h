#pragma once
// The catalogue of the indexed tables of the data directory: each table's
// base name with its index tags in the order in which they are created into
// the table's CDX file. The index rebuild walks it, and every table class
// orders by these tag names.
#include "runtime/core/value.h"
#include "runtime/dbf/table.h"

#include <QString>

#include <vector>

struct CatalogueEntry {
  QString table;                      // base name in upper case ("WEINSTAM")
  std::vector<rt::dbf::TagSpec> tags; // in creation order; none unique, none descending
};

// The 35 entries in catalogue order (entry n is element n - 1).
const std::vector<CatalogueEntry>& tableCatalogue();

// The number of tags of all entries, a fixed number kept equal to the sum of
// the entries' tags.
inline constexpr int kCatalogueTagCount = 86;

// The catalogue as the rebuild asks it: entry 0 answers the tag count (a
// number) and leaves `table` alone; entries 1 to 35 set `table` and `tags`
// and answer true; any other entry answers false. `tags` is emptied first
// in every case.
rt::Value catalogueEntry(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags);

// The entry of a table by base name (any letter case); nullptr when absent.
const CatalogueEntry* catalogueEntryFor(const QString& table);
