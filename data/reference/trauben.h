#pragma once
// The grape varieties. A variety is deleted together with its rows in the
// synonym table, main-name rows and user synonyms alike.
#include "data/cellar/tableclass.h"

class TRAUBEN : public TableClass {
 public:
  explicit TRAUBEN(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(T_ID)
  KELL_TABLE_FIELD(NAME)
  KELL_TABLE_FIELD(FUER_WT_ID)
  KELL_TABLE_FIELD(BEMERKUNG)
  KELL_TABLE_FIELD(GRAFIKFILE)
  KELL_TABLE_FIELD(SYSTEM)
  KELL_TABLE_FIELD(FARBE)
  KELL_TABLE_FIELD(PILZRESI)
  KELL_TABLE_FIELD(FRUEHSPAET)
  KELL_TABLE_FIELD(WUECHSIG)
  KELL_TABLE_FIELD(QUALI_VON)
  KELL_TABLE_FIELD(QUALI_BIS)
  KELL_TABLE_FIELD(SPEZIE)
  KELL_TABLE_FIELD(VORKOMMEN)
  KELL_TABLE_FIELD(REIFE)

  // Deletes the synonym rows of the current variety (the runs found under
  // the keys "1" and "2" followed by its T_ID in five digits, each run while
  // T_ID matches), then the variety. When the synonym table cannot be
  // opened nothing is deleted; a synonym delete that fails stops and keeps
  // the variety. False, with nothing deleted, at end of file and through a
  // read-only object. The record pointer does not move.
  bool DELETE() override;
};
