// Layout of LABEL.DBF: the wine-label pictures.
#include "pictures/layouts.h"

namespace gen {

TableDef LABEL_DEF() {
  TableDef t;
  t.className = "LABEL";
  t.fileName = "Label.dbf";
  t.label = {"LABEL", "Label", "Label", "Label"};
  t.fields = {
      field("LA_ID", 'N', 5, 0,
            rule("LABEL_LA_ID", {"LA_ID", "La Id", "", "Label_LA_ID"}, 'N', 5)),
      field("NAME", 'C', 50, 0,
            rule("LABEL_NAME", {"NAME", "Name", "", "Label_Name"}, 'C', 50)),
      field("FILE", 'C', 30, 0,
            rule("LABEL_FILE", {"FILE", "File", "", "Label_File"}, 'C', 30)),
      field("TYP", 'N', 1, 0,
            rule("LABEL_TYP", {"TYP", "Typ", "1=Bitmap", "Label_Typ"}, 'N', 1)),
      field("WIDTH", 'N', 5, 0,
            rule("LABEL_WIDTH", {"WIDTH", "Width", "", "Label_Width"}, 'N', 5)),
      field("HEIGHT", 'N', 5, 0,
            rule("LABEL_HEIGHT", {"HEIGHT", "Height", "", "Label_Height"}, 'N', 5)),
      field("RESOLUTION", 'N', 5, 0,
            rule("LABEL_RESOLUTION", {"RESOLUTION", "Resolution", "", "Label_Resolution"}, 'N', 5)),
      field("COMPRESSED", 'L', 1, 0,
            rule("LABEL_COMPRESSED", {"COMPRESSED", "Compressed", "", "Label_Compressed"}, 'L', 1)),
      field("COLORS", 'N', 10, 0,
            rule("LABEL_COLORS", {"COLORS", "Colors", "", "Label_Colors"}, 'N', 10)),
      field("SYSTEM", 'L', 1, 0,
            rule("LABEL_SYSTEM", {"SYSTEM", "System", "", "Label_System"}, 'L', 1)),
      field("HERKUNFT", 'N', 1, 0,
            rule("LABEL_HERKUNFT", {"HERKUNFT", "Herkunft", "1=Scanner,2=Foto-CD,3=digital Foto, 0=unbekannt", "Label_Herkunft"}, 'N', 1)),
      field("JAHR", 'N', 4, 0,
            rule("LABEL_JAHR", {"JAHR", "Jahr", "", "Label_Jahr"}, 'N', 4)),
      field("LAND", 'C', 30, 0,
            rule("LABEL_LAND", {"LAND", "Land", "", "Label_Land"}, 'C', 30)),
  };
  return t;
}

}  // namespace gen
