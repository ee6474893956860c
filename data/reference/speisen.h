#pragma once
// The dishes of the food matching, each with a free text on the wines that suit it.
#include "data/cellar/tableclass.h"

class SPEISEN : public TableClass {
 public:
  explicit SPEISEN(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(S_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(KOMMENTAR)
  KELL_TABLE_FIELD(SYSTEM)
};
