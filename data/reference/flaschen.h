#pragma once
// The bottle types with their content in litres; FT_ID is the bottle key of
// purchases, consumption, stock (FL_ID) and barcodes.
#include "data/cellar/tableclass.h"

class FLASCHEN : public TableClass {
 public:
  explicit FLASCHEN(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(FT_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(VOLUMEN)
  KELL_TABLE_FIELD(SYSTEM)
};
