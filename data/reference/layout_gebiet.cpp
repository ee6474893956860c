// Layout of GEBIET.DBF: the wine regions.
#include "data/reference/layouts.h"

namespace gen {

TableDef GEBIET_DEF() {
  TableDef t;
  t.className = "GEBIET";
  t.fileName = "GEBIET.DBF";
  t.label = {"GEBIET", "GEBIET", "", "GEBIET"};
  // OG_ID holds the G_ID of another row in this table, so the two widths must stay equal. Only
  // G_ID is required, since a top region has no parent. L_ID uses the shared rule LAND_L_ID, whose
  // texts speak of wood for barrels; here it is the region's country, by which LAND::DELETE finds
  // the rows to remove.
  t.fields = {
      field("G_ID", 'N', 5, 0,
            rule("GEBIET_G_ID", {"G_ID", "G Id", "", "GEBIET_G_ID"}, 'N', 5)
                .withRequired()),
      field("BEZEICHNUN", 'C', 30, 0,
            rule("GEBIET_BEZEICHNUN", {"BEZEICHNUN", "Bezeichnung", "Names des Gebietes", "GEBIET_BEZEICHNUN"}, 'C', 30)),
      field("L_ID", 'N', 3, 0,
            rule("LAND_L_ID", {"HOLZLAND", "L Id", "Aus welchem Land kommt das Holz für die Fässer", "LAND_L_ID"}, 'N', 3)),
      field("OG_ID", 'N', 5, 0,
            rule("GEBIET_OG_ID", {"OG_ID", "Obergebiet", "Kurzzeichen des Obergebietes", "GEBIET_OG_ID"}, 'N', 5)),
      field("GRAFIK", 'C', 50, 0,
            rule("GEBIET_GRAFIK", {"GRAFIK", "Grafik", "Grafische Karte des Gebietes", "GEBIET_GRAFIK"}, 'C', 50)),
      field("SYSTEM", 'L', 1, 0,
            rule("GEBIET_SYSTEM", {"SYSTEM", "Von Wo kommt der Datensatz", "", "GEBIET_SYSTEM"}, 'L', 1)),
  };
  return t;
}

}  // namespace gen
