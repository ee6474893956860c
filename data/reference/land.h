#pragma once
// The countries. A country is deleted together with all its regions.
#include "data/cellar/tableclass.h"

class LAND : public TableClass {
 public:
  explicit LAND(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                const rt::Value& driver = {});

  KELL_TABLE_FIELD(L_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
  KELL_TABLE_FIELD(FLAGGE)
  KELL_TABLE_FIELD(KURZZ)

  // Deletes every region of the current country (whatever its place in the
  // region tree), then the country. The region table is opened first: when
  // it cannot be opened nothing is deleted. A region delete that fails stops
  // and keeps the country. False, with nothing deleted, at end of file
  // (where L_ID reads 0 and the id-0 regions would go) and through a
  // read-only object. The record pointer does not move.
  bool DELETE() override;
};
