// Layout of KAUF.DBF: the purchases.
#include "data/cellar/layouts.h"

namespace gen {

TableDef KAUF_DEF() {
  TableDef t;
  t.className = "KAUF";
  t.fileName = "KAUF.DBF";
  t.label = {"KAUF", "Weinkauf", "Kauf eines Weines", "KAUF"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("KAUF_W_ID", {"W_ID", "W Id", "", "KAUF_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("KAUF_JAHR", {"JAHR", "Jahr", "", "KAUF_JAHR"}, 'N', 4)),
      field("GEKAUFT", 'D', 8, 0,
            rule("KAUF_GEKAUFT", {"GEKAUFT", "Kaufdatum", "Datum an welchem der Wein gekauft wurde", "KAUF_GEKAUFT"}, 'D', 8)
                .withRequired({"Kaufdatum ist obligatorisch !", ""})),
      field("FT_ID", 'N', 2, 0,
            rule("FLASCHEN_FT_ID", {"FT_ID", "Ft Id", "", "FLASCHEN_FT_ID"}, 'N', 2)),
      field("V_ID", 'N', 5, 0,
            rule("VERKAEUF_V_ID", {"V_ID", "V Id", "", "VERKAEUF_V_ID"}, 'N', 5)
                .withRequired({"Kurzzeichen obligatorisch", ""})),
      field("PREIS", 'N', 8, 2,
            rule("KAUF_PREIS", {"PREIS", "Preis", "", "KAUF_PREIS"}, 'N', 8, 2)
                .withPicture("99999.99")),
      field("MENGE", 'N', 4, 0,
            rule("KAUF_MENGE", {"MENGE", "Anzahl", "Die gekaufte Menge", "KAUF_MENGE"}, 'N', 4)),
      field("BEMERKUNG", 'C', 20, 0,
            rule("KONSUMAT_BEMERKUNG", {"BEMERKUNG", "Bemerkung", "", "KONSUMAT_Bemerkung"}, 'C', 20)),
  };
  return t;
}

}  // namespace gen
