// Layout of FLASCHEN.DBF: the bottle types.
#include "data/reference/layouts.h"

namespace gen {

TableDef FLASCHEN_DEF() {
  TableDef t;
  t.className = "FLASCHEN";
  t.fileName = "FLASCHEN.DBF";
  t.label = {"FLASCHEN", "FLASCHEN", "", "FLASCHEN"};
  // The width of VOLUMEN counts the decimal point: 6 with 3 decimals leaves two digits before it,
  // so 99.999 litres is the largest content, as the picture shows. A bottle of 0.75 litres is held
  // as 0.750.
  t.fields = {
      field("FT_ID", 'N', 2, 0,
            rule("FLASCHEN_FT_ID", {"FT_ID", "Ft Id", "", "FLASCHEN_FT_ID"}, 'N', 2)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("FLASCHEN_BEZEICHNUN", {"FLASCHE", "Bezeichnun", "", "FLASCHEN_BEZEICHNUN"}, 'C', 30)),
      field("VOLUMEN", 'N', 6, 3,
            rule("FLASCHEN_VOLUMEN", {"VOLUMEN", "Inhalt", "Inhalt in Liter", "FLASCHEN_VOLUMEN"}, 'N', 6, 3)
                .withPicture("99.999")),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
