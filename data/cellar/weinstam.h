#pragma once
// The wines. Besides its fields the class keeps the sort texts I_LAND,
// I_TYP, I_HERST and I_STIL up to date when the fields they depend on are
// assigned by name, stamps new records with the date and deletes a wine
// with everything that hangs on it.
#include "data/cellar/tableclass.h"

class WEINSTAM : public TableClass {
 public:
  explicit WEINSTAM(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(W_ID)
  KELL_TABLE_FIELD(NAME)
  KELL_TABLE_FIELD(G_ID)
  KELL_TABLE_FIELD(LAGE)
  KELL_TABLE_FIELD(L_ID)
  KELL_TABLE_FIELD(WT_ID)
  KELL_TABLE_FIELD(H_ID)
  KELL_TABLE_FIELD(GRAFIKFILE)
  KELL_TABLE_FIELD(NOTIZEN)
  KELL_TABLE_FIELD(A_ID)
  KELL_TABLE_FIELD(WS_ID)
  KELL_TABLE_FIELD(MINMENGE)
  KELL_TABLE_FIELD(CREATED)
  KELL_TABLE_FIELD(MODIFIED)
  KELL_TABLE_FIELD(I_LAND)
  KELL_TABLE_FIELD(I_TYP)
  KELL_TABLE_FIELD(I_HERST)
  KELL_TABLE_FIELD(I_TRAUB)
  KELL_TABLE_FIELD(I_STIL)

  // The assigns with side effects (NAME, L_ID, H_ID, WS_ID, WT_ID); every
  // other field is stored plainly. A value that does not fit its field is
  // refused (NIL) before any side effect.
  rt::Value ASSIGN(rt::Symbol field, const rt::Value& value) override;

  // Appends a record; on success CREATED and MODIFIED become today.
  bool APPEND() override;
  // Deletes the wine's grape rows, then each vintage with all that hangs on
  // it, then the wine. Every dependent table is opened first (nothing is
  // deleted when one cannot be); a failed delete stops and keeps the wine.
  // Does nothing at end of file.
  bool DELETE() override;

  // I_LAND from the names of the country, the region's top region and the
  // region, cut to 50 characters.
  WEINSTAM& SETILANDGEBIET(int countryId, int regionId);
  // I_TYP from the wine type's name and NAME (20 characters); empty for 0,
  // unchanged for a type that is not found.
  WEINSTAM& WT2INDEX(int wineTypeId);
  // I_STIL from the wine style's name and NAME (25 characters), likewise.
  WEINSTAM& WS2INDEX(int wineStyleId);

  // The sort texts as built from their parts.
  static QString landText(const QString& country, const QString& topRegion, const QString& region);
  static QString typeText(const QString& typeName, const QString& wineName, int width);
};
