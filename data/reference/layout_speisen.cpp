// Layout of SPEISEN.DBF: the dishes.
#include "data/reference/layouts.h"

namespace gen {

// S_ID is the required key, up to 99999. The width 10 of the memo KOMMENTAR is that of the
// reference kept in the record and does not limit the text: the tests store 700 characters and
// read them back whole.
TableDef SPEISEN_DEF() {
  TableDef t;
  t.className = "SPEISEN";
  t.fileName = "SPEISEN.DBF";
  t.label = {"SPEISEN", "SPEISEN", "", "SPEISEN"};
  t.fields = {
      field("S_ID", 'N', 5, 0,
            rule("SPEISEN_S_ID", {"S_ID", "Kurzzeichen", "Kurzzeichen", "SPEISEN_S_ID"}, 'N', 5)
                .withRequired()),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("SPEISEN_BEZEICHNUN", {"BEZEICHNUN", "Bezeichnung", "Bezeichnung der Speise", "SPEISEN_BEZEICHNUN"}, 'C', 30)),
      field("KOMMENTAR", 'M', 10, 0,
            rule("SPEISEN_KOMMENTAR", {"KOMMENTAR", "Kommentar", "Welcher Wein passt dazu", "SPEISEN_KOMMENTAR"}, 'M', 10)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
