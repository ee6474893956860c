// Layout of EINHEIT.DBF: the units of measure.
#include "data/reference/layouts.h"

namespace gen {

TableDef EINHEIT_DEF() {
  TableDef t;
  t.className = "EINHEIT";
  t.fileName = "Einheit";
  t.label = {"EINHEIT", "Einheit", "", "Mengeneinheiten"};
  // TYP is a character field because the codes are compared as text: a stored "2" becomes
  // "Volumen" in EINHEIT::TYP2STRING. A new type needs a text there as well as a mention in this
  // rule's description. E_ID ends at 99 with its two digits.
  t.fields = {
      field("E_ID", 'N', 2, 0,
            rule("EINHEIT_E_ID", {"E_ID", "E Id", "", "Einheit_E_ID"}, 'N', 2)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("EINHEIT_BEZEICHNUN", {"BEZEICHNUN", "Bezeichnun", "Bezeichnung der Mengeneinheit", "Einheit_Bezeichnun"}, 'C', 30)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
      field("TYP", 'C', 1, 0,
            rule("EINHEIT_TYP", {"TYP", "Typ", "Einheiten Typ (0=diverses, 1=Dauer, 2=Volumen, 3=Gewichte, 4=Gehalt)", "Einheit_Typ"}, 'C', 1)),
  };
  return t;
}

}  // namespace gen
