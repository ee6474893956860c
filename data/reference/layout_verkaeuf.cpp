// Layout of VERKAEUF.DBF: the sellers.
#include "data/reference/layouts.h"

namespace gen {

// V_ID is the required key, up to 99999. L_ID refers to LAND and repeats the rule of that table's
// key, label included, so NAMESYM() gives HOLZLAND here too. Its three digits must stay as wide as
// the key in LAND.
TableDef VERKAEUF_DEF() {
  TableDef t;
  t.className = "VERKAEUF";
  t.fileName = "VERKAEUF.DBF";
  t.label = {"VERKAEUF", "Verkäufer", "Händler/Verkäufer eines Weines", "VERKAEUF"};
  // PLZ, TEL and FAX are text, so leading zeros and signs survive: a postcode 01067 would become
  // 1067 in a numeric column. The tests count 13 fields and look up the tenth by its position,
  // expecting the label V_TEL, so a field inserted before it shifts that check.
  t.fields = {
      field("V_ID", 'N', 5, 0,
            rule("VERKAEUF_V_ID", {"V_ID", "V Id", "", "VERKAEUF_V_ID"}, 'N', 5)
                .withRequired({"Kurzzeichen obligatorisch", ""})),
      field("NAME", 'C', 30, 0,
            rule("VERKAEUF_NAME", {"V_NAME", "Name", "", "VERKAEUF_NAME"}, 'C', 30)),
      field("STRASSE", 'C', 30, 0,
            rule("VERKAEUF_STRASSE", {"V_ADR", "Strasse", "", "VERKAEUF_STRASSE"}, 'C', 30)),
      field("PLZ", 'C', 6, 0,
            rule("VERKAEUF_PLZ", {"PLZ", "Plz", "", "VERKAEUF_PLZ"}, 'C', 6)),
      field("ORT", 'C', 30, 0,
            rule("VERKAEUF_ORT", {"V_ORT", "Ort", "", "VERKAEUF_ORT"}, 'C', 30)),
      field("L_ID", 'N', 3, 0,
            rule("LAND_L_ID", {"HOLZLAND", "L Id", "Aus welchem Land kommt das Holz für die Fässer", "LAND_L_ID"}, 'N', 3)),
      field("TEL", 'C', 20, 0,
            rule("VERKAEUF_TEL", {"V_TEL", "Tel", "", "VERKAEUF_TEL"}, 'C', 20)),
      field("FAX", 'C', 20, 0,
            rule("VERKAEUF_FAX", {"V_FAX", "Fax", "", "VERKAEUF_FAX"}, 'C', 20)),
      field("ANSPRECH", 'C', 30, 0,
            rule("VERKAEUF_ANSPRECH", {"ANSPRECH", "Ansprechspartner", "", "Kontaktperson beim Verkäufer"}, 'C', 30)),
      field("KUNDENNR", 'C', 20, 0,
            rule("VERKAEUF_TEL", {"V_TEL", "Tel", "", "VERKAEUF_TEL"}, 'C', 20)),
      field("BEMERKUNG", 'M', 10, 0,
            rule("VERKAEUF_BEMERKUNG", {"BEMERKUNG", "Bemerkungen", "", "Zusätzliche Bemerkungen / Notizen"}, 'M', 10)),
      field("EMAIL", 'C', 50, 0,
            rule("VERKAEUF_EMAIL", {"V_EMAIL", "Email", "", "VERKAEUF_EMAIL"}, 'C', 50)),
      field("HOMEPAGE", 'C', 50, 0,
            rule("VERKAEUF_HOMEPAGE", {"V_HOME", "Homepage", "", "VERKAEUF_Homepage"}, 'C', 50)),
  };
  return t;
}

}  // namespace gen
