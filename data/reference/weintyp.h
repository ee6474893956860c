#pragma once
// The wine types (red, white, rosé ...): a key, a name and the shipped-row flag.
// New types take the next WT_ID through CREATEKEYAPPEND; deleting one changes no other table.
#include "data/cellar/tableclass.h"

class WEINTYP : public TableClass {
 public:
  explicit WEINTYP(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(WT_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
};
