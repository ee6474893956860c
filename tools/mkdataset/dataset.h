#pragma once
// The data set a fresh installation starts with: every table file of the
// data directory, created empty from the table layouts and the index
// catalogue, with the few reference rows other code relies on.
#include "data/cellar/tabledef.h"

#include <QString>
#include <QStringList>

#include <vector>

// The layouts of all tables of the catalogue, in catalogue order.
std::vector<gen::TableDef> allTableLayouts();
// The layout of one table by base name (any letter case); empty className
// when there is none.
gen::TableDef tableLayout(const QString& baseName);

// The tables whose DBF and CDX the start-up compares by change time.
QStringList tablesFromOutside();

// Creates the data set in `directory` (created when missing; existing table
// files of the set are replaced). The files are first written into a fresh
// folder beside it and moved into place only when all of them succeeded.
// Every file gets the same change time. False with a German message in
// `error` when anything failed; the directory is then left as it was.
bool createDataSet(const QString& directory, QString* error);
