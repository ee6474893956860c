#pragma once
// The catalogue of wine-label pictures of the label gallery: one row per
// picture file in the label folder, with the wine, the vintage, the country
// (as text) and the picture's size and colours. New rows take the next
// LA_ID through CREATEKEYAPPEND.
#include "data/cellar/tableclass.h"

class LABEL : public TableClass {
 public:
  explicit LABEL(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                 const rt::Value& driver = {});

  KELL_TABLE_FIELD(LA_ID)
  KELL_TABLE_FIELD(NAME)
  KELL_TABLE_FIELD(FILE)
  KELL_TABLE_FIELD(TYP)
  KELL_TABLE_FIELD(WIDTH)
  KELL_TABLE_FIELD(HEIGHT)
  KELL_TABLE_FIELD(RESOLUTION)
  KELL_TABLE_FIELD(COMPRESSED)
  KELL_TABLE_FIELD(COLORS)
  KELL_TABLE_FIELD(SYSTEM)
  KELL_TABLE_FIELD(HERKUNFT)
  KELL_TABLE_FIELD(JAHR)
  KELL_TABLE_FIELD(LAND)
};
