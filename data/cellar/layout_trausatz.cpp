// Layout of TRAUSATZ.DBF: the grape composition of a wine.
#include "data/cellar/layouts.h"

namespace gen {

TableDef TRAUSATZ_DEF() {
  TableDef t;
  t.className = "TRAUSATZ";
  t.fileName = "TRAUSATZ.DBF";
  t.label = {"TRAUSATZ", "Traubensatz", "Aus welchen Trauben sich ein Wein zusammensetzt", "TRAUSATZ"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("TRAUSATZ_W_ID", {"W_ID", "Wein-Nr.", "Die eindeutige Nr. Des Weines", "TRAUSATZ_W_ID"}, 'N', 5)
                .withRequired({"Wein-Nr. ist obligatorisch", ""})
                .withRange(1, std::nullopt)),
      field("T_ID", 'N', 5, 0,
            rule("TRAUSATZ_T_ID", {"T_ID", "Trauben Kurzzeichen", "Kurzzeichen der Traubensorte", "TRAUSATZ_T_ID"}, 'N', 5)
                .withRequired({"Traubensorte obligatorisch", ""})),
      field("ANTEIL", 'N', 3, 0,
            rule("TRAUSATZ_ANTEIL", {"TR_3ANT", "Anteil", "", "TRAUSATZ_ANTEIL"}, 'N', 3)
                .withPicture("999")
                .withRange(0, 100, {"Anteil muss zwischen 0 und 100 sein !", ""})),
  };
  return t;
}

}  // namespace gen
