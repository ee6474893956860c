#pragma once
// The producers with address, web and mail, country, region and a picture.
// Deleting one changes no wine; the index rebuild resets dangling H_IDs.
#include "data/cellar/tableclass.h"

class HERSTELL : public TableClass {
 public:
  explicit HERSTELL(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(H_ID)
  KELL_TABLE_FIELD(NAME)
  KELL_TABLE_FIELD(ZUSATZ)
  KELL_TABLE_FIELD(HOMEPAGE)
  KELL_TABLE_FIELD(STRASSE)
  KELL_TABLE_FIELD(PLZ)
  KELL_TABLE_FIELD(ORT)
  KELL_TABLE_FIELD(L_ID)
  KELL_TABLE_FIELD(EMAIL)
  KELL_TABLE_FIELD(GRAFIKFILE)
  KELL_TABLE_FIELD(G_ID)
};
