// Layout of AUSSEHEN.DBF: the appearance terms of a tasting.
#include "tasting/layouts.h"

namespace gen {

TableDef AUSSEHEN_DEF() {
  TableDef t;
  t.className = "AUSSEHEN";
  t.fileName = "AUSSEHEN";
  t.label = {"AUSSEHEN", "AUSSEHEN", "", "AUSSEHEN"};
  t.fields = {
      field("D_ID", 'N', 6, 0,
            rule("DEGU_D_ID", {"D_ID", "Degustations-Nr.", "Eindeutige Degustations-Nr.", "DEGU_D_ID"}, 'N', 6)),
      field("ID", 'N', 5, 0,
            rule("BESCHREI_B_ID", {"ID", "B Id", "", "BESCHREI_B_ID"}, 'N', 5)
                .withRequired({"Das Kurzzeichen ist obligatorisch", ""})),
  };
  return t;
}

}  // namespace gen
