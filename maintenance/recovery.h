#pragma once
// What a crash of an index rebuild, a pack, a backup or a restore leaves
// beside the data is taken up when a data directory is taken into use (at
// the start, and when the options name another one): a restore's move-in
// is completed or undone, staging folders, temporary archives and the
// set-aside and temporary index and pack files go. Each kind writes one line
// to the journal.
#include "maintenance/backup.h"

#include <QString>
#include <QStringList>

void tidyAfterCrash(const MaintenanceDirs& dirs);

// Removes the set-aside and temporary files that earlier rebuilds, packs
// and index builds of one table (named by its DBF) left; the caller holds
// the table exclusively or knows that nobody uses it. Answers the names.
QStringList removeIndexLeftovers(const QString& dbfPath);
