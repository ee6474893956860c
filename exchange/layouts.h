#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef DEGUEXCH_DEF();  // DEGUEXCH.DBF, the tasting notes for exchange

}  // namespace gen
