// Layout of KONSUMAT.DBF: the bottles drunk.
#include "data/cellar/layouts.h"

namespace gen {

TableDef KONSUMAT_DEF() {
  TableDef t;
  t.className = "KONSUMAT";
  t.fileName = "KONSUMAT.DBF";
  t.label = {"KONSUMAT", "KONSUMAT", "", "KONSUMAT"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRGANG_JAHR", {"JAHR", "Jahr", "", "JAHRGANG_JAHR"}, 'N', 4)
                .withPicture("9999")),
      field("AUSGANG", 'D', 8, 0,
            rule("KONSUMAT_AUSGANG", {"AUSGANG", "Datum", "Datum an dem der Wein getrunken wurde", "KONSUMAT_AUSGANG"}, 'D', 8)),
      field("FT_ID", 'N', 2, 0,
            rule("FLASCHEN_FT_ID", {"FT_ID", "Ft Id", "", "FLASCHEN_FT_ID"}, 'N', 2)),
      field("MENGE", 'N', 4, 0,
            rule("KONSUMAT_MENGE", {"MENGE", "Anzahl", "Die Anzahl Flaschen die getrunken wurden", "KONSUMAT_MENGE"}, 'N', 4)
                .withPicture("9999")
                .withRequired({"Es muss eine Anzahl eingegeben werden", ""})),
      field("BEMERKUNG", 'C', 20, 0,
            rule("KONSUMAT_BEMERKUNG", {"BEMERKUNG", "Bemerkung", "", "KONSUMAT_Bemerkung"}, 'C', 20)),
  };
  return t;
}

}  // namespace gen
