#pragma once
// The units of measure of a vintage's extra data, each of one type: "0"
// various, "1" duration, "2" volume, "3" weight, "4" content.
#include "data/cellar/tableclass.h"

#include <utility>
#include <vector>

class EINHEIT : public TableClass {
 public:
  explicit EINHEIT(const QString& file = {}, const rt::Value& shared = {}, const rt::Value& readOnly = {},
                   const rt::Value& driver = {});

  KELL_TABLE_FIELD(E_ID)
  KELL_TABLE_FIELD(BEZEICHNUN)
  KELL_TABLE_FIELD(SYSTEM)
  KELL_TABLE_FIELD(TYP)

  // The pairs {shown field, kept field} of the rows whose key in the
  // current order equals `filter` (non-exact equality), in that order; the
  // caller chooses the order first (TYP for the units of one type). The
  // record pointer moves.
  std::vector<std::pair<rt::Value, rt::Value>> GETLOOKUPTABLEFILTER(rt::Symbol shown, rt::Symbol kept,
                                                                    const rt::Value& filter);
  // The text of a type code: "diverses", "Zeitraum", "Volumen", "Gewicht",
  // "Gehalt"; "unbekannt" for anything else, the empty text included.
  static QString TYP2STRING(const rt::Value& code);
};
