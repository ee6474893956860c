#pragma once
// The colour and appearance terms of the tasting journal.
#include "data/cellar/tableclass.h"

class FARBE : public TableClass {
 public:
  explicit FARBE(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                 const rt::Value& driver = {});

  KELL_TABLE_FIELD(F_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
};
