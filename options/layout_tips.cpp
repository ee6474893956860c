// Layout of TIPS.DBF: the tips of the day.
#include "options/layouts.h"

namespace gen {

TableDef TIPS_DEF() {
  TableDef t;
  t.className = "TIPS";
  t.fileName = "TIPS.DBF";
  t.label = {"TIPS", "Tips und Tricks", "", "TIPS"};
  t.fields = {
      field("TIP_ID", 'N', 4, 0,
            rule("TIPS_TIP_ID", {"TIP_ID", "Tip Id", "", "TIPS_TIP_ID"}, 'N', 4)),
      field("TITEL", 'C', 30, 0,
            rule("TIPS_TITEL", {"TITEL", "Titel", "", "TIPS_TITEL"}, 'C', 30)),
      field("GRAFIKFILE", 'C', 30, 0,
            rule("TIPS_GRAFIKFILE", {"GRAFIKFILE", "Grafikfile", "", "TIPS_GRAFIKFILE"}, 'C', 30)),
      field("TIP", 'M', 10, 0,
            rule("TIPS_TIP", {"TIP", "Tip", "", "TIPS_TIP"}, 'M', 10)),
  };
  return t;
}

}  // namespace gen
