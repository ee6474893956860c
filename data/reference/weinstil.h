#pragma once
// The wine styles a wine names by WS_ID, with the grape and the region most
// used for each.
#include "data/cellar/tableclass.h"

class WEINSTIL : public TableClass {
 public:
  explicit WEINSTIL(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(WS_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(T_ID)
  KELL_TABLE_FIELD(G_ID)
  KELL_TABLE_FIELD(SYSTEM)
};
