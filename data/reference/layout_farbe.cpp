// Layout of FARBE.DBF: the colour and appearance terms.
#include "data/reference/layouts.h"

namespace gen {

TableDef FARBE_DEF() {
  TableDef t;
  t.className = "FARBE";
  t.fileName = "FARBE.DBF";
  t.label = {"FARBE", "FARBE", "", "FARBE"};
  // F_ID has four digits and so ends at 9999. No field is marked as required, so these rules by
  // themselves do not demand an id or a term.
  t.fields = {
      field("F_ID", 'N', 4, 0,
            rule("FARBE_F_ID", {"F_ID", "Farb-Nr.", "", "FARBE_F_ID"}, 'N', 4)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("FARBE_BEZEICHNUN", {"BEZEICHNUN", "Farbe / Aussehen", "", "FARBE_BEZEICHNUN"}, 'C', 30)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
