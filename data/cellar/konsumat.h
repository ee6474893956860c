#pragma once
// The consumption: one row per booking of bottles of one vintage and bottle
// type drunk on one date.
#include "data/cellar/tableclass.h"

class KONSUMAT : public TableClass {
 public:
  explicit KONSUMAT(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(W_ID)
  KELL_TABLE_FIELD(JAHR)
  KELL_TABLE_FIELD(AUSGANG)
  KELL_TABLE_FIELD(FT_ID)
  KELL_TABLE_FIELD(MENGE)
  KELL_TABLE_FIELD(BEMERKUNG)
};
