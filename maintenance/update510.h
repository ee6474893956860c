#pragma once
// The update of a data directory to data version 5.10: the residual sugar
// of the vintages gets one decimal place, and the award table is replaced by
// the one delivered with the program (AUSZEICH_NEU), the user's own awards
// carried over with new ids and the wines' award references following.
//
// A table is swapped only when its copy is complete (same row count, every
// value fitting); each rename is checked and a failed swap puts the saved
// table back. The wines' references are rewritten only after the award swap,
// and a failure there undoes the swap. Success is reported (and the indexes
// rebuilt) only when everything succeeded.
#include <QString>

#include <functional>

// STARTWINDOW:VUPDATE510. Answers true when the update ran and succeeded.
bool VUPDATE510(const QString& dataDir, const std::function<void()>& rebuildIndexes);
