#pragma once
// The table layouts of this subsystem, one function per table file; each
// call builds a new description.
#include "data/cellar/tabledef.h"

namespace gen {

TableDef LAND_DEF();  // LAND.DBF, the countries
TableDef GEBIET_DEF();  // GEBIET.DBF, the wine regions
TableDef TRAUBEN_DEF();  // TRAUBEN.DBF, the grape varieties
TableDef WEINTYP_DEF();  // WEINTYP.DBF, the wine types
TableDef HERSTELL_DEF();  // HERSTELL.DBF, the producers
TableDef SPEISEN_DEF();  // SPEISEN.DBF, the dishes
TableDef FLASCHEN_DEF();  // FLASCHEN.DBF, the bottle types
TableDef VERKAEUF_DEF();  // VERKAEUF.DBF, the sellers
TableDef BESCHREI_DEF();  // BESCHREI.DBF, the tasting descriptor terms
TableDef FARBE_DEF();  // FARBE.DBF, the colour and appearance terms
TableDef PASSENDG_DEF();  // PASSENDG.DBF, the food-to-region rules
TableDef AUSZEICH_DEF();  // AUSZEICH.DBF, the awards
TableDef TSYNONYM_DEF();  // Tsynonym.dbf, the grape names and synonyms
TableDef TRAUGUT_DEF();  // Traugut.dbf, the states of the grape material
TableDef EINHEIT_DEF();  // Einheit, the units of measure
TableDef WEINSTIL_DEF();  // Weinstil.dbf, the wine styles

}  // namespace gen
