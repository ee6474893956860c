// Layout of JAHRBEUR.DBF: the vintage assessments.
#include "data/cellar/layouts.h"

namespace gen {

TableDef JAHRBEUR_DEF() {
  TableDef t;
  t.className = "JAHRBEUR";
  t.fileName = "JAHRBEUR.DBF";
  t.label = {"JAHRBEUR", "JAHRBEUR", "", "JAHRBEUR"};
  t.fields = {
      field("JAHR", 'N', 4, 0,
            rule("JAHRBEUR_JAHR", {"JAHR", "Jahr", "", "JAHRBEUR_JAHR"}, 'N', 4)),
      field("G_ID", 'N', 5, 0,
            rule("JAHRBEUR_G_ID", {"G_ID", "Gebiet", "Gebiet für das die Beurteilung gilt", "JAHRBEUR_G_ID"}, 'N', 5)),
      field("WT_ID", 'N', 2, 0,
            rule("JAHRBEUR_WT_ID", {"WT_ID", "Weinart", "Weinart für die die Beurteilung gilt", "JAHRBEUR_WT_ID"}, 'N', 2)),
      field("SKALA", 'C', 5, 0,
            rule("JAHRBEUR_SKALA", {"SKALA", "Klassifizierung", "Klassifizierung für den Jahrgang", "JAHRBEUR_SKALA"}, 'C', 5)),
      field("TREIF_VON", 'N', 4, 0,
            rule("JAHRBEUR_TREIF_VON", {"TREIF_VON", "Trinkreif-von", "Trinkreif ab Jahr", "JAHRBEUR_TREIF_VON"}, 'N', 4)),
      field("TREIF_BIS", 'N', 4, 0,
            rule("JAHRBEUR_TREIF_BIS", {"TREIF_BIS", "Treif Bis", "", "JAHRBEUR_TREIF_BIS"}, 'N', 4)),
      field("KOMMENTAR", 'M', 10, 0,
            rule("JAHRBEUR_KOMMENTAR", {"KOMMENTAR", "Kommentar", "Beschreibung des Jahrganges", "JAHRBEUR_KOMMENTAR"}, 'M', 10)),
  };
  return t;
}

}  // namespace gen
