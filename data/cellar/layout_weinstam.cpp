// Layout of WEINSTAM.DBF: the wines.
#include "data/cellar/layouts.h"

namespace gen {

TableDef WEINSTAM_DEF() {
  TableDef t;
  t.className = "WEINSTAM";
  t.fileName = "WEINSTAM.DBF";
  t.label = {"_WEINSTAM", "Wein", "Weine am Lager", "WEINSTAM"};
  t.fields = {
      field("W_ID", 'N', 5, 0,
            rule("WEINSTAM_W_ID", {"W_ID", "W Id", "", "WEINSTAM_W_ID"}, 'N', 5)),
      field("NAME", 'C', 50, 0,
            rule("WEINSTAM_NAME", {"I_WEIN", "Name", "", "WEINSTAM_NAME"}, 'C', 50)),
      field("G_ID", 'N', 5, 0,
            rule("WEINSTAM_G_ID", {"G_ID", "Gebiet", "Anbaugebiet in dem der Wein erzeugt wurde", "WEINSTAM_G_ID"}, 'N', 5)
                .withPicture("!!!!!")),
      field("LAGE", 'C', 30, 0,
            rule("WEINSTAM_LAGE", {"LAGE", "Lage", "Die Lage an der der Wein erzeugt wurde", "WEINSTAM_LAGE"}, 'C', 30)),
      field("L_ID", 'N', 3, 0,
            rule("WEINSTAM_L_ID", {"L_ID", "Land", "Das Land in welchem der Wein erzeugt wurde", "WEINSTAM_L_ID"}, 'N', 3)
                .withPicture("!!!")),
      field("WT_ID", 'N', 2, 0,
            rule("WEINSTAM_WT_ID", {"WT_ID", "Wein-Typ", "Typ (rot, weiss, rose, ..) des Weines", "WEINSTAM_WT_ID"}, 'N', 2)),
      field("H_ID", 'N', 5, 0,
            rule("WEINSTAM_H_ID", {"H_ID", "Erzeuger", "Hersteller des Weines", "WEINSTAM_H_ID"}, 'N', 5)
                .withPicture("!!!!!")),
      field("GRAFIKFILE", 'C', 40, 0,
            rule("TRAUBEN_GRAFIKFILE", {"GRAFIKFILE", "Grafikfile", "Bspw. ein Bild der Flasche", "TRAUBEN_GRAFIKFILE"}, 'C', 40)),
      field("NOTIZEN", 'M', 10, 0,
            rule("WEINSTAM_NOTIZEN", {"NOTIZEN", "Notizen", "", "WEINSTAM_NOTIZEN"}, 'M', 10)),
      field("A_ID", 'N', 3, 0,
            rule("WEINSTAM_A_ID", {"A_ID", "Auszeichnung", "Auszeichnung", "WEINSTAM_A_ID"}, 'N', 3)),
      field("WS_ID", 'N', 3, 0,
            rule("WEINSTIL_WS_ID", {"WS_ID", "Weinstil", "", "Weinstil_WS_ID"}, 'N', 3)),
      field("MINMENGE", 'N', 3, 0,
            rule("WEINSTAM_MINMENGE", {"MINMENGE", "Mindestmenge", "Mindest Menge die immer am Lager sein sollte", "WEINSTAM_MINMENGE"}, 'N', 3)),
      field("CREATED", 'D', 8, 0,
            rule("WEINSTAM_CREATED", {"MODIFIED", "Created", "", "WEINSTAM_CREATED"}, 'D', 8)),
      field("MODIFIED", 'D', 8, 0,
            rule("WEINSTAM_CREATED", {"MODIFIED", "Created", "", "WEINSTAM_CREATED"}, 'D', 8)),
      field("I_LAND", 'C', 50, 0,
            rule("WEINSTAM_I_LAND", {"I_LAND", "I Land", "", "WEINSTAM_I_LAND"}, 'C', 50)),
      field("I_TYP", 'C', 20, 0,
            rule("WEINSTAM_I_TYP", {"I_TYP", "I Typ", "", "WEINSTAM_I_Typ"}, 'C', 20)),
      field("I_HERST", 'C', 30, 0,
            rule("WEINSTAM_I_HERST", {"I_HERST", "I Herst", "", "WEINSTAM_I_Herst"}, 'C', 30)),
      field("I_TRAUB", 'C', 30, 0,
            rule("WEINSTAM_I_TRAUB", {"I_TRAUB", "I Traub", "", "WEINSTAM_I_TRAUB"}, 'C', 30)),
      field("I_STIL", 'C', 25, 0,
            rule("WEINSTIL_BEZEICHNUN", {"I_STIL", "Bezeichnun", "", "Weinstil_Bezeichnun"}, 'C', 25)),
  };
  return t;
}

}  // namespace gen
