// Layout of HERSTELL.DBF: the producers.
#include "data/reference/layouts.h"

namespace gen {

TableDef HERSTELL_DEF() {
  TableDef t;
  t.className = "HERSTELL";
  t.fileName = "HERSTELL.DBF";
  t.label = {"HERSTELL", "Hersteller", "Hersteller oder Erzeuger von Weinen", "HERSTELLER"};
  // Several fields borrow rules named after other tables: the address and mail fields use VERKAEUF
  // rules, L_ID and G_ID the same rules as in GEBIET_DEF. Their texts and the required flag of
  // G_ID therefore come along, and a change should be made in both layouts. PLZ is text, which
  // keeps leading zeros: "01067" would become 1067 as a number. ZUSATZ is a memo field, so its
  // width of 10 does not limit the remarks. H_ID is the number that WEINSTAM stores to name a
  // wine's producer, so the widths of both fields belong together.
  t.fields = {
      field("H_ID", 'N', 5, 0,
            rule("HERSTELL_H_ID", {"H_ID", "Kurzzeichen", "Abkürzung für den Hersteller", "HERSTELLER_H_ID"}, 'N', 5)
                .withRequired({"Kurzzeichen ist obligatorisch", ""})),
      field("NAME", 'C', 30, 0,
            rule("HERSTELL_NAME", {"NAME", "Bezeichnung", "Hersteller (oder Erzeuger) Name", "HERSTELLER_NAME"}, 'C', 30)),
      field("ZUSATZ", 'M', 10, 0,
            rule("HERSTELL_ZUSATZ", {"ZUSATZ", "Bemerkungen", "Zusätzliche Bemerkungen, Beschreibungen", "HERSTELLER_ZUSATZ"}, 'M', 10)),
      field("HOMEPAGE", 'C', 50, 0,
            rule("HERSTELL_HOMEPAGE", {"H_HOME", "Homepage", "", "HERSTELL_Homepage"}, 'C', 50)),
      field("STRASSE", 'C', 30, 0,
            rule("VERKAEUF_STRASSE", {"V_ADR", "Strasse", "", "VERKAEUF_STRASSE"}, 'C', 30)),
      field("PLZ", 'C', 6, 0,
            rule("VERKAEUF_PLZ", {"PLZ", "Plz", "", "VERKAEUF_PLZ"}, 'C', 6)),
      field("ORT", 'C', 30, 0,
            rule("VERKAEUF_ORT", {"V_ORT", "Ort", "", "VERKAEUF_ORT"}, 'C', 30)),
      field("L_ID", 'N', 3, 0,
            rule("LAND_L_ID", {"HOLZLAND", "L Id", "Aus welchem Land kommt das Holz für die Fässer", "LAND_L_ID"}, 'N', 3)),
      field("EMAIL", 'C', 50, 0,
            rule("VERKAEUF_EMAIL", {"V_EMAIL", "Email", "", "VERKAEUF_EMAIL"}, 'C', 50)),
      field("GRAFIKFILE", 'C', 40, 0,
            rule("TRAUBEN_GRAFIKFILE", {"GRAFIKFILE", "Grafikfile", "Bspw. ein Bild der Flasche", "TRAUBEN_GRAFIKFILE"}, 'C', 40)),
      field("G_ID", 'N', 5, 0,
            rule("GEBIET_G_ID", {"G_ID", "G Id", "", "GEBIET_G_ID"}, 'N', 5)
                .withRequired()),
  };
  return t;
}

}  // namespace gen
