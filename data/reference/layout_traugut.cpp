// Layout of TRAUGUT.DBF: the states of the grape material.
#include "data/reference/layouts.h"

namespace gen {

// TG_ID has two digits, so keys end at 99.
TableDef TRAUGUT_DEF() {
  TableDef t;
  t.className = "TRAUGUT";
  // The mixed case matters: CNAME() returns the name as written here, and the tests compare it
  // letter by letter. The label's first string stays in capitals.
  t.fileName = "Traugut.dbf";
  t.label = {"TRAUGUT", "Traugut", "", "Zustände des Traubengutes"};
  t.fields = {
      field("TG_ID", 'N', 2, 0,
            rule("TRAUGUT_TG_ID", {"TRAUBENGUT", "Tg Id", "", "Traugut_TG_ID"}, 'N', 2)),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("TRAUGUT_BEZEICHNUN", {"BEZEICHNUN", "Bezeichnun", "Bezeichnung des Zustandes des Traubengutes", "Traugut_Bezeichnun"}, 'C', 30)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
