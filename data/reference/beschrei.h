#pragma once
// The descriptor terms of smell, taste and finish, each with a comment.
#include "data/cellar/tableclass.h"

class BESCHREI : public TableClass {
 public:
  explicit BESCHREI(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(B_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(KOMMENTAR)
  KELL_TABLE_FIELD(SYSTEM)
};
