// Layout of LAND.DBF: the countries.
#include "data/reference/layouts.h"

namespace gen {

// L_ID is three digits wide, so keys end at 999 and a keyed append after that is refused. Type and
// width stand twice for a field, for the column and for its rule, so change both together.
TableDef LAND_DEF() {
  TableDef t;
  t.className = "LAND";
  t.fileName = "LAND.DBF";
  t.label = {"LAND", "LAND", "", "LAND"};
  // The tests read rules by position, so the order counts.
  t.fields = {
      field("L_ID", 'N', 3, 0,
            rule("LAND_L_ID", {"HOLZLAND", "L Id", "Aus welchem Land kommt das Holz für die Fässer", "LAND_L_ID"}, 'N', 3)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("LAND_BEZEICHNUN", {"V_LAND", "Bezeichnun", "", "LAND_BEZEICHNUN"}, 'C', 30)),
      field("SYSTEM", 'L', 1, 0,
            rule("LAND_SYSTEM", {"SYSTEM", "Von Wo kommt der Datensatz", "", "LAND_SYSTEM"}, 'L', 1)),
      field("FLAGGE", 'C', 30, 0,
            rule("LAND_FLAGGE", {"FLAGGE", "Flagge", "Länderfahne", "LAND_Flagge"}, 'C', 30)),
      field("KURZZ", 'C', 3, 0,
            rule("LAND_KURZZ", {"KURZZ", "Kurzzeichen", "Autokennzeichen", "LAND_Kurzz"}, 'C', 3)),
  };
  return t;
}

}  // namespace gen
