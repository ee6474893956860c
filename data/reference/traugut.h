#pragma once
// The states of the grape material after the harvest (JAHRGANG.TRAUBENGUT).
#include "data/cellar/tableclass.h"

class TRAUGUT : public TableClass {
 public:
  explicit TRAUGUT(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(TG_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
};
