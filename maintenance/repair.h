#pragma once
// The repair pass after a rebuild without failures: rows that hang on
// nothing are deleted (wines and vintages with everything that hangs on
// them), references to missing reference rows set to 0, each wine's vintages
// rewritten in year order, pictures of the exchange table written out, the
// sort texts recomputed and the wine and tasting tables rebuilt once more.
// It asks nothing; its only message is the one for a failed picture export.
#include "runtime/dbf/dbf.h"

#include <QString>

#include <functional>
#include <vector>

class INDEX;

struct RepairSettings {
  bool jahrgangDesc = false;      // vintages newest first
  QString exchangePictureDir;     // where exchange pictures go (trailing "/")
  // Every table opened shared, as the pass does when another program has
  // it open (comparisons of the two ways).
  bool sharedTables = false;
};
// The main window's settings (defaults when there is none).
RepairSettings repairSettingsFromMainWindow();

void REPAIRPASS(INDEX& index, const RepairSettings& settings);

// The layout check of the received exchange table: why a table with these
// fields is none ("" when it is one). The program hands it over at start-up;
// a table that fails it gets no picture written out. Without a check every
// table counts as one.
using ExchangeLayoutCheck = std::function<QString(const std::vector<rt::dbf::DbfField>&)>;
void setExchangeLayoutCheck(ExchangeLayoutCheck check);

// The sort texts of every wine and of every tasting of the data directory.
void SETWEININDEXFELDER(const QString& dataDir);
void SETDEGUINDEXFELDER(const QString& dataDir);
