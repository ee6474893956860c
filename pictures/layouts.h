#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef ACTIVBMP_DEF();  // ACTIVBMP.DBF, the pictures with hot spots
TableDef ACTIVBMD_DEF();  // ACTIVBMD.DBF, the hot spots of those pictures
TableDef LABEL_DEF();  // Label.dbf, the wine-label pictures

}  // namespace gen
