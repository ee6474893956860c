// Layout of TSYNONYM.DBF: the grape names and synonyms.
#include "data/reference/layouts.h"

namespace gen {

// T_ID is not unique here: a grape has one row for each of its names. HAUPTNAME tells them apart,
// 1 for the name also found in TRAUBEN and 2 for a pure synonym, so a grape with two synonyms has
// rows 1, 2 and 2. No keyed append is used.
TableDef TSYNONYM_DEF() {
  TableDef t;
  t.className = "TSYNONYM";
  t.fileName = "Tsynonym.dbf";
  t.label = {"TSYNONYM", "TSynonym", "", "TSynonym"};
  t.fields = {
      field("T_ID", 'N', 5, 0,
            rule("TRAUBEN_T_ID", {"T_ID", "T Id", "", "TRAUBEN_T_ID"}, 'N', 5)),
      field("SYNONYM", 'C', 30, 0,
            rule("TSYNONYM_SYNONYM", {"SYNONYM", "Synonym", "Synonym Name", "TSynonym_Synonym"}, 'C', 30)),
      field("BEMERKUNG", 'C', 30, 0,
            rule("TSYNONYM_BEMERKUNG", {"BEMERKUNG", "Bemerkung", "Bemerkungen zum Synonym", "TSynonym_Bemerkung"}, 'C', 30)),
      field("HAUPTNAME", 'N', 1, 0,
            rule("TSYNONYM_HAUPTNAME", {"HAUPTNAME", "Hauptname", "Synonym ist der name der in Trauben.dbf vorkommet=1, reines Syn=2", "TSynonym_Hauptname"}, 'N', 1)),
      field("SYSTEM", 'L', 1, 0,
            rule("TSYNONYM_SYSTEM", {"SYSTEM", "Wer hat Datensatz erfasst", "", "TSynonym_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
