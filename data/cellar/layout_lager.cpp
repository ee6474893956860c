// Layout of LAGER.DBF: the stock per vintage and bottle type.
#include "data/cellar/layouts.h"

namespace gen {

TableDef LAGER_DEF() {
  TableDef t;
  t.className = "LAGER";
  t.fileName = "LAGER.DBF";
  t.label = {"LAGER", "Lager", "Weinkeller (Lager)", "LAGER"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRGANG_JAHR", {"JAHR", "Jahr", "", "JAHRGANG_JAHR"}, 'N', 4)
                .withPicture("9999")),
      field("FL_ID", 'N', 2, 0,
            rule("FLASCHEN_FT_ID", {"FT_ID", "Ft Id", "", "FLASCHEN_FT_ID"}, 'N', 2)),
      field("MENGE", 'N', 4, 0,
            rule("LAGER_MENGE", {"MENGE", "Menge", "", "LAGER_MENGE"}, 'N', 4)
                .withPicture("9999")
                .withRange(0, 9999)),
      field("AKTPREIS", 'N', 8, 2,
            rule("LAGER_AKTPREIS", {"AKTPREIS", "Aktueller Preis", "Momentaner Preis pro Flasche", "LAGER_AKTPREIS"}, 'N', 8, 2)
                .withPicture("99999.99")),
  };
  return t;
}

}  // namespace gen
