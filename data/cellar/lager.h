#pragma once
// The stock: one row per wine, vintage year and bottle type with the number
// of bottles in the cellar and the market price of one bottle.
#include "data/cellar/tableclass.h"

class LAGER : public TableClass {
 public:
  explicit LAGER(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                 const rt::Value& driver = {});

  KELL_TABLE_FIELD(W_ID)
  KELL_TABLE_FIELD(JAHR)
  KELL_TABLE_FIELD(FL_ID)
  KELL_TABLE_FIELD(MENGE)
  KELL_TABLE_FIELD(AKTPREIS)

  // The mean purchase price of one bottle of the wine, year and bottle
  // type (the current row's when any argument is 0): the sum of count times
  // price over the vintage's purchases of that bottle type, divided by their
  // bottles; 0 when those add up to 0 or less. Reads only.
  double GETEINKAUFSPREIS(int wineId = 0, int year = 0, int bottleType = 0);
  // The print text of the stock position's barcode: the last code that
  // begins with "20", else the first with a print text; empty when none.
  QString GETEAN(int wineId = 0, int year = 0, int bottleType = 0);

 private:
  void defaultKey(int& wineId, int& year, int& bottleType);
};
