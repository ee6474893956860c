// Layout of WEINTYP.DBF: the wine types.
#include "data/reference/layouts.h"

namespace gen {

// WT_ID is required and ends at 99. PASSENDG repeats its rule word for word, so change both
// together. The help ids of the first two fields begin with WEINART, which the tests expect for
// WT_ID.
TableDef WEINTYP_DEF() {
  TableDef t;
  t.className = "WEINTYP";
  t.fileName = "WEINTYP.DBF";
  t.label = {"WEINTYP", "WEINTYP", "", "WEINTYP"};
  t.fields = {
      field("WT_ID", 'N', 2, 0,
            rule("WEINTYP_WT_ID", {"WT_ID", "Kurzzeichen", "Kurzzeichen für den Weintyp", "WEINART_WT_ID"}, 'N', 2)
                .withRequired({"", "Kurzzeichen ist obligatorisch"})),
      field("BEZEICHNUN", 'C', 20, 0,
            rule("WEINTYP_BEZEICHNUN", {"TYP", "Bezeichnun", "", "WEINART_BEZEICHNUN"}, 'C', 20)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
