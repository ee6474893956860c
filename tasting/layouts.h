#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef DEGU_DEF();  // DEGU.DBF, the tastings
TableDef BOUQUET_DEF();  // BOUQUET.DBF, the bouquet terms of a tasting
TableDef GESCHMA_DEF();  // GESCHMA.DBF, the taste terms of a tasting
TableDef ABGANG_DEF();  // ABGANG, the finish terms of a tasting
TableDef AUSSEHEN_DEF();  // AUSSEHEN, the appearance terms of a tasting
TableDef PASSEND_DEF();  // PASSEND.DBF, the dishes matching a tasting

}  // namespace gen
