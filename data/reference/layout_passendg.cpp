// Layout of PASSENDG.DBF: the food-to-region rules.
#include "data/reference/layouts.h"

namespace gen {

// The table has no key of its own. G_ID, S_ID and WT_ID are required, while T_ID is not, so a row
// can leave the grape open with 0.
TableDef PASSENDG_DEF() {
  TableDef t;
  t.className = "PASSENDG";
  t.fileName = "PASSENDG.DBF";
  t.label = {"PASSENDG", "PASSENDG", "Gebiete die Weine erzeugen die zu Speisen passen", "PASSENDG"};
  // The four ids carry the rule names and widths of the tables they point to, so a five-digit S_ID
  // from SPEISEN fits here unchanged.
  t.fields = {
      field("G_ID", 'N', 5, 0,
            rule("GEBIET_G_ID", {"G_ID", "G Id", "", "GEBIET_G_ID"}, 'N', 5)
                .withRequired()),
      field("S_ID", 'N', 5, 0,
            rule("SPEISEN_S_ID", {"S_ID", "Kurzzeichen", "Kurzzeichen", "SPEISEN_S_ID"}, 'N', 5)
                .withRequired()),
      field("WT_ID", 'N', 2, 0,
            rule("WEINTYP_WT_ID", {"WT_ID", "Kurzzeichen", "Kurzzeichen für den Weintyp", "WEINART_WT_ID"}, 'N', 2)
                .withRequired({"", "Kurzzeichen ist obligatorisch"})),
      field("T_ID", 'N', 5, 0,
            rule("TRAUBEN_T_ID", {"T_ID", "T Id", "", "TRAUBEN_T_ID"}, 'N', 5)),
      field("KOMMENTAR", 'C', 20, 0,
            rule("PASSENDG_KOMMENTAR", {"KOMMENTAR", "Kommentar", "weitere Umschreibungen", "PASSENDG_KOMMENTAR"}, 'C', 20)),
  };
  return t;
}

}  // namespace gen
