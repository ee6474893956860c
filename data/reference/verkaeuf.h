#pragma once
// The sellers a purchase names by V_ID, with address, phone, contact and the
// owner's customer number.
#include "data/cellar/tableclass.h"

class VERKAEUF : public TableClass {
 public:
  explicit VERKAEUF(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(V_ID)
  KELL_TABLE_FIELD(NAME)
  KELL_TABLE_FIELD(STRASSE)
  KELL_TABLE_FIELD(PLZ)
  KELL_TABLE_FIELD(ORT)
  KELL_TABLE_FIELD(L_ID)
  KELL_TABLE_FIELD(TEL)
  KELL_TABLE_FIELD(FAX)
  KELL_TABLE_FIELD(ANSPRECH)
  KELL_TABLE_FIELD(KUNDENNR)
  KELL_TABLE_FIELD(BEMERKUNG)
  KELL_TABLE_FIELD(EMAIL)
  KELL_TABLE_FIELD(HOMEPAGE)
};
