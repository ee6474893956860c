// Layout of DEGU.DBF: the tastings.
#include "tasting/layouts.h"

namespace gen {

TableDef DEGU_DEF() {
  TableDef t;
  t.className = "DEGU";
  t.fileName = "DEGU.DBF";
  t.label = {"DEGU", "DEGU", "Gegustationsjournal", "DEGU"};
  t.fields = {
      field("D_ID", 'N', 6, 0,
            rule("DEGU_D_ID", {"D_ID", "Degustations-Nr.", "Eindeutige Degustations-Nr.", "DEGU_D_ID"}, 'N', 6)),
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("JAHR", 'N', 4, 0,
            rule("JAHRGANG_JAHR", {"JAHR", "Jahr", "", "JAHRGANG_JAHR"}, 'N', 4)
                .withPicture("9999")),
      field("DATUM", 'D', 8, 0,
            rule("DEGU_DATUM", {"DATUM", "Datum", "Degustations-Datum", "DEGU_DATUM"}, 'D', 8)),
      field("ANLASS", 'C', 30, 0,
            rule("DEGU_ANLASS", {"ANLASS", "Anlass", "Gelegenheit bei welcher Sie die Degustation gemacht haben", "DEGU_ANLASS"}, 'C', 30)),
      field("GRAD", 'N', 2, 0,
            rule("DEGU_GRAD", {"GRAD", "Temperatur", "Trinkteperatur des Weines in Grad Celsius", "DEGU_GRAD"}, 'N', 2)
                .withPicture("99")),
      field("BOUQ_PUNKT", 'N', 5, 2,
            rule("DEGU_PUNKTE", {"ALLG_PUNKT", "Punkte für allg. Eindruck", "Bewertung des allgemeinen Eindruckes", "DEGU_ABGA_PUNKT"}, 'N', 5, 2)
                .withPicture("99.99")),
      field("GESC_PUNKT", 'N', 5, 2,
            rule("DEGU_PUNKTE", {"ALLG_PUNKT", "Punkte für allg. Eindruck", "Bewertung des allgemeinen Eindruckes", "DEGU_ABGA_PUNKT"}, 'N', 5, 2)
                .withPicture("99.99")),
      field("ABGA_PUNKT", 'N', 5, 2,
            rule("DEGU_PUNKTE", {"ALLG_PUNKT", "Punkte für allg. Eindruck", "Bewertung des allgemeinen Eindruckes", "DEGU_ABGA_PUNKT"}, 'N', 5, 2)
                .withPicture("99.99")),
      field("FARB_PUNKT", 'N', 5, 2,
            rule("DEGU_PUNKTE", {"ALLG_PUNKT", "Punkte für allg. Eindruck", "Bewertung des allgemeinen Eindruckes", "DEGU_ABGA_PUNKT"}, 'N', 5, 2)
                .withPicture("99.99")),
      field("ALLG_PUNKT", 'N', 5, 2,
            rule("DEGU_PUNKTE", {"ALLG_PUNKT", "Punkte für allg. Eindruck", "Bewertung des allgemeinen Eindruckes", "DEGU_ABGA_PUNKT"}, 'N', 5, 2)
                .withPicture("99.99")),
      field("BESCHREIBU", 'M', 10, 0,
            rule("DEGU_BESCHREIBU", {"BESCHREIBU", "Beschreibung", "Ihre Notizen und Bemerkungen", "DEGU_BESCHREIBU"}, 'M', 10)),
      field("CREATED", 'D', 8, 0,
            rule("WEINSTAM_CREATED", {"MODIFIED", "Created", "", "WEINSTAM_CREATED"}, 'D', 8)),
      field("MODIFIED", 'D', 8, 0,
            rule("WEINSTAM_CREATED", {"MODIFIED", "Created", "", "WEINSTAM_CREATED"}, 'D', 8)),
      field("DEKANTIERT", 'L', 1, 0,
            rule("DEGU_DEKANTIERT", {"DEKANTIERT", "Dekantiert", "Ist der Wein Dekantiert worden bei der Degustation", "DEGU_DEKANTIERT"}, 'L', 1)),
      field("TMEXPORT", 'L', 1, 0,
            rule("DEGU_TMEXPORT", {"TMEXPORT", "Exportieren", "Darf dieses Journal exportiert werden via 'Datei-Export'", "DEGU_TMEXPORT"}, 'L', 1)),
      field("I_WEIN", 'C', 50, 0,
            rule("WEINSTAM_NAME", {"I_WEIN", "Name", "", "WEINSTAM_NAME"}, 'C', 50)),
  };
  return t;
}

}  // namespace gen
