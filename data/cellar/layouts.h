#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef WEINSTAM_DEF();  // WEINSTAM.DBF, the wines
TableDef JAHRGANG_DEF();  // JAHRGANG.DBF, the vintages
TableDef KAUF_DEF();  // KAUF.DBF, the purchases
TableDef KONSUMAT_DEF();  // KONSUMAT.DBF, the bottles drunk
TableDef LAGER_DEF();  // LAGER.DBF, the stock per vintage and bottle type
TableDef EAN_DEF();  // EAN.dbf, the barcodes per stock position
TableDef TRAUSATZ_DEF();  // TRAUSATZ.DBF, the grape composition of a wine
TableDef JAHRBEUR_DEF();  // JAHRBEUR.DBF, the vintage assessments

}  // namespace gen
