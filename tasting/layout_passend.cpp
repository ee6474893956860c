// Layout of PASSEND.DBF: the dishes matching a tasting.
#include "tasting/layouts.h"

namespace gen {

TableDef PASSEND_DEF() {
  TableDef t;
  t.className = "PASSEND";
  t.fileName = "PASSEND.DBF";
  t.label = {"PASSEND", "PASSEND", "", "PASSEND"};
  t.fields = {
      field("D_ID", 'N', 6, 0,
            rule("DEGU_D_ID", {"D_ID", "Degustations-Nr.", "Eindeutige Degustations-Nr.", "DEGU_D_ID"}, 'N', 6)),
      field("ID", 'N', 5, 0,
            rule("SPEISEN_S_ID", {"S_ID", "Kurzzeichen", "Kurzzeichen", "SPEISEN_S_ID"}, 'N', 5)
                .withRequired()),
  };
  return t;
}

}  // namespace gen
