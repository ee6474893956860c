#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef TIPS_DEF();  // TIPS.DBF, the tips of the day

}  // namespace gen
