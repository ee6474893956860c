// Layout of EAN.DBF: the barcodes per stock position.
#include "data/cellar/layouts.h"

namespace gen {

TableDef EAN_DEF() {
  TableDef t;
  t.className = "EAN";
  t.fileName = "EAN.dbf";
  t.label = {"EAN", "EAN", "EAN", "Barcode pro Jahrgang"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRGANG_JAHR", {"JAHR", "Jahr", "", "JAHRGANG_JAHR"}, 'N', 4)
                .withPicture("9999")),
      field("FT_ID", 'N', 2, 0,
            rule("FLASCHEN_FT_ID", {"FT_ID", "Ft Id", "", "FLASCHEN_FT_ID"}, 'N', 2)),
      field("BARCODE", 'C', 13, 0,
            rule("EAN_BARCODE", {"BARCODE", "Strichcode", " Strichcode auf der Etikette", "EAN_Barcode"}, 'C', 13)),
  };
  return t;
}

}  // namespace gen
