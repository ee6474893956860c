#pragma once
// The shipped food-matching rules: a dish with a region, a wine type and a
// grape variety (0 = no condition). The program only reads it.
#include "data/cellar/tableclass.h"

class PASSENDG : public TableClass {
 public:
  explicit PASSENDG(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(G_ID)
  KELL_TABLE_FIELD(S_ID)
  KELL_TABLE_FIELD(WT_ID)
  KELL_TABLE_FIELD(T_ID)
  KELL_TABLE_FIELD(KOMMENTAR)
};
