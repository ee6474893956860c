#pragma once
// The grape composition: one row per grape variety of a wine with its share.
#include "data/cellar/tableclass.h"

class TRAUSATZ : public TableClass {
 public:
  explicit TRAUSATZ(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(W_ID)
  KELL_TABLE_FIELD(T_ID)
  KELL_TABLE_FIELD(ANTEIL)

  // The wine's main grape: the first stored row with the largest share
  // (shares below 0 never count). True with the record on that row, false
  // (at end of file) when the wine has no row. The order stays as it was.
  bool HAUPTTRAUBENSORTE(int wineId);
};
