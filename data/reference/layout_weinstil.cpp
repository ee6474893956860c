// Layout of WEINSTIL.DBF: the wine styles.
#include "data/reference/layouts.h"

namespace gen {

// WS_ID has three digits, so keys end at 999. T_ID has a rule name of its own but is derived from
// TRAUBEN_T_ID and keeps that help id. G_ID stands under its own rule name without such a link,
// and neither of the two references is required.
TableDef WEINSTIL_DEF() {
  TableDef t;
  t.className = "WEINSTIL";
  t.fileName = "Weinstil.dbf";
  t.label = {"WEINSTIL", "Weinarten", "", "Weinstil"};
  t.fields = {
      field("WS_ID", 'N', 3, 0,
            rule("WEINSTIL_WS_ID", {"WS_ID", "Weinstil", "", "Weinstil_WS_ID"}, 'N', 3)),
      field("BEZEICHNUN", 'C', 25, 0,
            rule("WEINSTIL_BEZEICHNUN", {"I_STIL", "Bezeichnun", "", "Weinstil_Bezeichnun"}, 'C', 25)),
      field("T_ID", 'N', 5, 0,
            rule("WEINSTIL_T_ID", {"T_ID", "T Id", "", "TRAUBEN_T_ID"}, 'N', 5)
                .derivedFrom("TRAUBEN_T_ID")),
      field("G_ID", 'N', 5, 0,
            rule("WEINSTIL_G_ID", {"G_ID", "G Id", "Gebiet indem der Weinstil am häufigsten angebaut wird", "Weinstil_G_ID"}, 'N', 5)),
      field("SYSTEM", 'L', 1, 0,
            rule("WEINSTIL_SYSTEM", {"SYSTEM", "System", "", "Weinstil_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
