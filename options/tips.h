#pragma once
// The tips of the day: number, title, picture file and text (memo). The
// rows come with the program and are only read.
#include "data/cellar/tableclass.h"

class TIPS : public TableClass {
 public:
  explicit TIPS(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                const rt::Value& driver = {});

  KELL_TABLE_FIELD(TIP_ID)
  KELL_TABLE_FIELD(TITEL)
  KELL_TABLE_FIELD(GRAFIKFILE)
  KELL_TABLE_FIELD(TIP)
};
