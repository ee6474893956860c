#pragma once
// The vintage assessments: rating and drinking window of a year for a
// region and a wine type, shipped as data and only read by the program.
#include "data/cellar/tableclass.h"

class JAHRBEUR : public TableClass {
 public:
  explicit JAHRBEUR(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(JAHR)
  KELL_TABLE_FIELD(G_ID)
  KELL_TABLE_FIELD(WT_ID)
  KELL_TABLE_FIELD(SKALA)
  KELL_TABLE_FIELD(TREIF_VON)
  KELL_TABLE_FIELD(TREIF_BIS)
  KELL_TABLE_FIELD(KOMMENTAR)

  // The key of an assessment: year (4), region (5), wine type (2).
  static QString assessmentKey(int year, int regionId, int wineTypeId);

  // The assessment of exactly that year, wine type and region: true with
  // the record on it. The order stays as it was.
  bool GENAUERVORSCHLAG(int year, int wineTypeId, int regionId);
  // The assessment of the nearest ancestor region that has one (the region
  // itself is not tried): true with the record on it; false at a top
  // region, a broken link or a circle of parents.
  bool OBERGEBIETVORSCHLAG(int year, int wineTypeId, int regionId);
};
