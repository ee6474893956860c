#pragma once
// The shared helpers that work on tables.
#include "runtime/dbf/dbf.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace rt {
class DBSERVER;
}

// Creates the temporary table `fileName` (a name from GETTEMPDBF) with the
// given fields, replacing a DBF of that name. Only names inside the private
// temporary folder are accepted, so no file of the user is ever replaced;
// false when the name is elsewhere or the table cannot be made.
bool CREATETEMPDBF(const QString& fileName, const std::vector<rt::dbf::DbfField>& structure);

// ISOBERGEBIET over the region table (ordered by G_ID): seeks the region
// unless the table already stands on it, then walks up the OG_ID chain. The
// record pointer moves. A cyclic chain answers false.
bool ISOBERGEBIET(rt::DBSERVER& gebiet, int region, int candidate);

// The tables among `tableFiles` (names from the main window's file list;
// only the DBFs count) in `dataDir` whose index must be made anew: one
// without its index file, and one that opens without any order or with an
// index the engine found damaged and could not repair at the open. Answers
// the file names.
QStringList tablesWithoutIndex(const QString& dataDir, const QStringList& tableFiles);
