#pragma once
// The vintages: one row per wine and year with the drinking window, storage
// place, rating and the vineyard, vinification and analysis values.
// Purchases, consumption, stock, tastings and barcodes hang on a vintage.
#include "data/cellar/tableclass.h"

class JAHRGANG : public TableClass {
 public:
  explicit JAHRGANG(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                    const rt::Value& driver = {});

  KELL_TABLE_FIELD(W_ID)
  KELL_TABLE_FIELD(JAHR)
  KELL_TABLE_FIELD(TREIF_VON)
  KELL_TABLE_FIELD(TREIF_BIS)
  KELL_TABLE_FIELD(ALKOHOL)
  KELL_TABLE_FIELD(LAGERPLATZ)
  KELL_TABLE_FIELD(STERNE)
  KELL_TABLE_FIELD(BEMERKUNG)
  KELL_TABLE_FIELD(REIFEDAUER)
  KELL_TABLE_FIELD(ERNTE)
  KELL_TABLE_FIELD(TRAUBENGUT)
  KELL_TABLE_FIELD(REIFEGRAD)
  KELL_TABLE_FIELD(EINH_REIFE)
  KELL_TABLE_FIELD(KELLERMEI)
  KELL_TABLE_FIELD(GAEHRUNG)
  KELL_TABLE_FIELD(GAEHTEMP)
  KELL_TABLE_FIELD(HEFESTAMM)
  KELL_TABLE_FIELD(FILTERUNG)
  KELL_TABLE_FIELD(BIOSAEURE)
  KELL_TABLE_FIELD(AUSBAU)
  KELL_TABLE_FIELD(TANKGROESS)
  KELL_TABLE_FIELD(EINH_TANK)
  KELL_TABLE_FIELD(BARRIQUE)
  KELL_TABLE_FIELD(HOLZLAND)
  KELL_TABLE_FIELD(TOASTUNG)
  KELL_TABLE_FIELD(SCHWEFEL)
  KELL_TABLE_FIELD(EINH_SCHW)
  KELL_TABLE_FIELD(FORM_SCHW)
  KELL_TABLE_FIELD(LAGERDAUER)
  KELL_TABLE_FIELD(EINH_LAGER)
  KELL_TABLE_FIELD(ABFUELLUNG)
  KELL_TABLE_FIELD(RESTZUCKER)
  KELL_TABLE_FIELD(EINH_REZU)
  KELL_TABLE_FIELD(PH)
  KELL_TABLE_FIELD(GSAEURE)
  KELL_TABLE_FIELD(FSAEURE)
  KELL_TABLE_FIELD(NFSAEURE)
  KELL_TABLE_FIELD(EINH_SAUR)
  KELL_TABLE_FIELD(EXTRAKT)
  KELL_TABLE_FIELD(EINH_EXTRA)
  KELL_TABLE_FIELD(EINH_REIDA)

  // Deletes the current vintage with its purchases, consumption, stock
  // rows, tastings (with their detail rows) and the barcodes of the bottle
  // types of its stock rows, then the vintage row. Every dependent table is
  // opened first: when one cannot be opened nothing is deleted. A delete
  // that fails stops the cascade and keeps the vintage. Does nothing at end
  // of file. The record pointer stays on the deleted row.
  bool DELETE() override;

  // Whether every table a vintage's delete reaches can be opened.
  static bool dependentTablesOpen();
};
