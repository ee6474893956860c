#pragma once
// The awards and quality classes a wine can carry (WEINSTAM.A_ID).
#include "data/cellar/tableclass.h"

class AUSZEICH : public TableClass {
 public:
  explicit AUSZEICH(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(A_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
  KELL_TABLE_FIELD(ERKLAERUNG)
};
