// Layout of AUSZEICH.DBF: the awards.
#include "data/reference/layouts.h"

namespace gen {

// Builds a new description on each call, which the AUSZEICH constructor passes to TableClass.
TableDef AUSZEICH_DEF() {
  TableDef t;
  t.className = "AUSZEICH";
  t.fileName = "AUSZEICH.DBF";
  t.label = {"AUSZEICH", "AUSZEICH", "", "AUSZEICH"};
  // A_ID has three digits, so 999 is the highest id. SYSTEM repeats the rule TRAUBEN_SYSTEM found
  // in other reference layouts; a change to it has to be made in each of them.
  t.fields = {
      field("A_ID", 'N', 3, 0,
            rule("AUSZEICH_A_ID", {"A_ID", "Auszeichnungs-Nr", "", "AUSZEICH_A_ID"}, 'N', 3)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("AUSZEICH_BEZEICHNUN", {"BEZEICHNUN", "Auszeichnung", "Bezeichnung der Güteklasse", "AUSZEICH_BEZEICHNUN"}, 'C', 30)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
      field("ERKLAERUNG", 'M', 10, 0,
            rule("AUSZEICH_ERKLAERUNG", {"ERKLAERUNG", "Erklaerung", "", "AUSZEICH_erklaerung"}, 'M', 10)),
  };
  return t;
}

}  // namespace gen
