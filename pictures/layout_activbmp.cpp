// Layout of ACTIVBMP.DBF: the pictures with hot spots.
#include "pictures/layouts.h"

namespace gen {

TableDef ACTIVBMP_DEF() {
  TableDef t;
  t.className = "ACTIVBMP";
  t.fileName = "ACTIVBMP.DBF";
  t.label = {"_ACTIVBMP", "ACTIVBMP", "", "ACTIVBMP"};
  t.fields = {
      field("KEY", 'N', 6, 0,
            rule("ACTIVBMP_KEY", {"KEY", "Key", "", "ACTIVBMP_KEY"}, 'N', 6)
                .withTypeMessage({"Key fehler in Typ", ""})
                .withLengthMessage({"Key fehler in länge", ""})),
      field("BMPFILE", 'C', 30, 0,
            rule("ACTIVBMP_BMPFILE", {"BMPFILE", "Bmpfile", "", "ACTIVBMP_BMPFILE"}, 'C', 30)
                .withTypeMessage({"BmpFile fehler in Typ", ""})
                .withLengthMessage({"BmpFile fehler in Länge", ""})),
  };
  return t;
}

}  // namespace gen
