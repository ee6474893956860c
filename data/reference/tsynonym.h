#pragma once
// Every name of a grape variety: one main-name row per variety (HAUPTNAME 1,
// a copy of TRAUBEN.NAME) and the user's synonyms (HAUPTNAME 2). The tag
// HAUPTID keys a row by its kind and the variety: see synonymKey().
#include "data/cellar/tableclass.h"

class TSYNONYM : public TableClass {
 public:
  explicit TSYNONYM(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(T_ID)
  KELL_TABLE_FIELD(SYNONYM)
  KELL_TABLE_FIELD(BEMERKUNG)
  KELL_TABLE_FIELD(HAUPTNAME)
  KELL_TABLE_FIELD(SYSTEM)
};

// The HAUPTID key of a variety's rows of one kind: the kind digit (1 main
// name, 2 synonym) and the variety's T_ID in five digits ("100007").
QString synonymKey(int kind, int grapeId);
