// Layout of TRAUBEN.DBF: the grape varieties.
#include "data/reference/layouts.h"

namespace gen {

// T_ID numbers the grapes, up to 99999. TSYNONYM and PASSENDG repeat its rule under the same name
// and WEINSTIL derives its own from it, so a wider key here has to be widened in those three
// layouts as well. FUER_WT_ID has two digits, the width of WT_ID in WEINTYP.
TableDef TRAUBEN_DEF() {
  TableDef t;
  t.className = "TRAUBEN";
  t.fileName = "TRAUBEN.DBF";
  t.label = {"TRAUBEN", "TRAUBEN", "", "TRAUBEN"};
  // The first string of a label is the name that NAMESYM() of the rule returns, and it can differ
  // from the column: NAME answers to TR_3. The rule TRAUBEN_SYSTEM is written out again in
  // SPEISEN, TRAUGUT and WEINTYP, so a new caption has to be entered in all four places. QUALI_VON
  // holds one digit, at most 9, and QUALI_BIS two.
  t.fields = {
      field("T_ID", 'N', 5, 0,
            rule("TRAUBEN_T_ID", {"T_ID", "T Id", "", "TRAUBEN_T_ID"}, 'N', 5)),
      field("NAME", 'C', 30, 0,
            rule("TRAUBEN_NAME", {"TR_3", "Name", "", "TRAUBEN_NAME"}, 'C', 30)),
      field("FUER_WT_ID", 'N', 2, 0,
            rule("TRAUBEN_FUER_WT_ID", {"FUER_WT_ID", "Fuer Wt Id", "", "TRAUBEN_FUER_WT_ID"}, 'N', 2)),
      field("BEMERKUNG", 'M', 10, 0,
            rule("TRAUBEN_BEMERKUNG", {"BEMERKUNG", "Beschreibung", "Beschreibungen zur Traubensorte", "TRAUBEN_BEMERKUNG"}, 'M', 10)),
      field("GRAFIKFILE", 'C', 40, 0,
            rule("TRAUBEN_GRAFIKFILE", {"GRAFIKFILE", "Grafikfile", "Bspw. ein Bild der Flasche", "TRAUBEN_GRAFIKFILE"}, 'C', 40)),
      field("SYSTEM", 'L', 1, 0,
            rule("TRAUBEN_SYSTEM", {"SYSTEM", "System", "", "TRAUBEN_SYSTEM"}, 'L', 1)),
      field("FARBE", 'N', 1, 0,
            rule("TRAUBEN_FARBE", {"FARBE", "Traubenfarbe", "Die farbe der Traube, Rot Weiss", "TRAUBEN_Farbe"}, 'N', 1)),
      field("PILZRESI", 'N', 2, 0,
            rule("TRAUBEN_PILZRESI", {"REIFE", "Pilzresi", "Reif die Sorte früh oder spät", "TRAUBEN_PilzResi"}, 'N', 2)),
      field("FRUEHSPAET", 'N', 2, 0,
            rule("TRAUBEN_FRUEHSPAET", {"FRUEHSPAET", "Austrieb", "", "Treib die Sorte früh aus oder nicht"}, 'N', 2)),
      field("WUECHSIG", 'N', 2, 0,
            rule("TRAUBEN_WUECHSIG", {"WUECHSIG", "Wüchsigkeit", "Ist die Sorte starkwüchsig oder nicht", "TRAUBEN_Wuechsig"}, 'N', 2)),
      field("QUALI_VON", 'N', 1, 0,
            rule("TRAUBEN_QUALI_VON", {"QUALI_VON", "Qualität der Sorte min.", "", "TRAUBEN_Quali_von"}, 'N', 1)),
      field("QUALI_BIS", 'N', 2, 0,
            rule("TRAUBEN_QUALI_BIS", {"QUALI_BIS", "Qualität bis", "Qualität der Sorte im Max.", "TRAUBEN_Quali_bis"}, 'N', 2)),
      field("SPEZIE", 'C', 40, 0,
            rule("TRAUBEN_SPEZIE", {"SPEZIE", "Spezie/Art", "", "TRAUBEN_Spezie"}, 'C', 40)),
      field("VORKOMMEN", 'C', 20, 0,
            rule("TRAUBEN_VORKOMMEN", {"VORKOMMEN", "Verbreitung", "Grafische Verbreitung der Sorte", "TRAUBEN_Vorkommen"}, 'C', 20)),
      field("REIFE", 'N', 2, 0,
            rule("TRAUBEN_PILZRESI", {"REIFE", "Pilzresi", "Reif die Sorte früh oder spät", "TRAUBEN_PilzResi"}, 'N', 2)),
  };
  return t;
}

}  // namespace gen
