// Layout of GESCHMA.DBF: the taste terms of a tasting.
#include "tasting/layouts.h"

namespace gen {

TableDef GESCHMA_DEF() {
  TableDef t;
  t.className = "GESCHMA";
  t.fileName = "GESCHMA.DBF";
  t.label = {"GESCHMA", "GESCHMA", "", "GESCHMA"};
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
