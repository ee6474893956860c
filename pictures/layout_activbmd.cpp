// Layout of ACTIVBMD.DBF: the hot spots of those pictures.
#include "pictures/layouts.h"

namespace gen {

TableDef ACTIVBMD_DEF() {
  TableDef t;
  t.className = "ACTIVBMD";
  t.fileName = "ACTIVBMD.DBF";
  t.label = {"_ACTIVBMD", "ACTIVBMD", "", "ACTIVBMD"};
  t.fields = {
      field("KEY", 'N', 6, 0,
            rule("ACTIVBMP_KEY", {"KEY", "Key", "", "ACTIVBMP_KEY"}, 'N', 6)
                .withTypeMessage({"Key fehler in Typ", ""})
                .withLengthMessage({"Key fehler in länge", ""})),
      field("X", 'N', 4, 0,
            rule("ACTIVBMD_X", {"X", "X", "", "ACTIVBMD_X"}, 'N', 4)
                .withTypeMessage({"x fehler in typ", ""})
                .withLengthMessage({"x fehler in länge", ""})),
      field("Y", 'N', 4, 0,
            rule("ACTIVBMD_X", {"X", "X", "", "ACTIVBMD_X"}, 'N', 4)
                .withTypeMessage({"x fehler in typ", ""})
                .withLengthMessage({"x fehler in länge", ""})),
      field("WIDTH", 'N', 4, 0,
            rule("ACTIVBMD_X", {"X", "X", "", "ACTIVBMD_X"}, 'N', 4)
                .withTypeMessage({"x fehler in typ", ""})
                .withLengthMessage({"x fehler in länge", ""})),
      field("HEIGHT", 'N', 4, 0,
            rule("ACTIVBMD_X", {"X", "X", "", "ACTIVBMD_X"}, 'N', 4)
                .withTypeMessage({"x fehler in typ", ""})
                .withLengthMessage({"x fehler in länge", ""})),
      field("REAKTION", 'C', 50, 0,
            rule("ACTIVBMD_REAKTION", {"REAKTION", "Reaktion", "", "ACTIVBMD_REAKTION"}, 'C', 50)),
      field("NOTIZ", 'C', 20, 0,
            rule("ACTIVBMD_NOTIZ", {"NOTIZ", "Notiz", "", "ACTIVBMD_NOTIZ"}, 'C', 20)),
  };
  return t;
}

}  // namespace gen
