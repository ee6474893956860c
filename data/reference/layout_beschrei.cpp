// Layout of BESCHREI.DBF: the tasting descriptor terms.
#include "data/reference/layouts.h"

namespace gen {

TableDef BESCHREI_DEF() {
  TableDef t;
  t.className = "BESCHREI";
  t.fileName = "BESCHREI.DBF";
  t.label = {"BESCHREI", "Beschreibungen", "", "BESCHREI"};
  // B_ID is the only required field and brings its own message; its five digits allow ids up to
  // 99999. KOMMENTAR is a memo field: its width of 10 is the room for the reference to the text,
  // not a limit on the length of the comment.
  t.fields = {
      field("B_ID", 'N', 5, 0,
            rule("BESCHREI_B_ID", {"ID", "B Id", "", "BESCHREI_B_ID"}, 'N', 5)
                .withRequired({"Das Kurzzeichen ist obligatorisch", ""})),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("BESCHREI_BEZEICHNUN", {"BEZEICHNUN", "Beschreibung", "Beschreibung für späteren Gebrauch bei Degustationen", "BESCHREI_BEZEICHNUN"}, 'C', 30)),
      field("KOMMENTAR", 'M', 10, 0,
            rule("BESCHREI_KOMMENTAR", {"KOMMENTAR", "Kommentar", "Erläuterungen zum beschreibenden Begriff", "BESCHREI_KOMMENTAR"}, 'M', 10)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
