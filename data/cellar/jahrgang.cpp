#include "data/cellar/jahrgang.h"

#include "data/cellar/cellarlookups.h"
#include "data/cellar/ean.h"
#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"
#include "data/cellar/layouts.h"

#include <memory>

using rt::Symbol;
using rt::Value;

JAHRGANG::JAHRGANG(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::JAHRGANG_DEF(), file, shared, readOnly, driver) {}

bool JAHRGANG::dependentTablesOpen() {
  return KAUF().isOpen() && KONSUMAT().isOpen() && LAGER().isOpen() && EAN().isOpen() && tastingTablesOpen();
}

bool JAHRGANG::DELETE() {
  // At end of file the key fields read 0 and would take the id-0 rows.
  if (!USED() || EoF()) return false;
  const int wineId = intOf(FIELDGET(Symbol("W_ID")));
  const int year = intOf(FIELDGET(Symbol("JAHR")));
  const QString key = vintageKey(wineId, year);

  // Every dependent table first, so that a missing one leaves all as it was.
  KAUF kauf;
  KONSUMAT konsumat;
  LAGER lager;
  EAN ean;
  auto degu = openDataTable(QStringLiteral("DEGU.DBF"), false);
  if (!kauf.isOpen() || !konsumat.isOpen() || !lager.isOpen() || !ean.isOpen() || !degu || !tastingTablesOpen())
    return false;

  std::vector<int> bottleTypes;
  rt::DBSERVER* children[] = {&kauf, &konsumat, &lager, degu.get()};
  for (rt::DBSERVER* child : children) {
    if (!child->SETORDER(QStringLiteral("W_IDJahr"))) return false;
    child->SEEK(Value(key), Value(true));
    while (!child->EoF() && intOf(child->FIELDGET(Symbol("W_ID"))) == wineId &&
           intOf(child->FIELDGET(Symbol("JAHR"))) == year) {
      if (child == &lager) bottleTypes.push_back(intOf(child->FIELDGET(Symbol("FL_ID"))));
      const bool deleted = child == degu.get() ? deleteTasting(*child) : child->DELETE();
      if (!deleted) return false;
      if (!child->SKIP(1)) break;
    }
    if (!child->CLOSE()) return false;
  }

  if (!bottleTypes.empty()) {
    if (!ean.SETORDER(QStringLiteral("W_IDJFT"))) return false;
    for (int type : bottleTypes) {
      ean.SEEK(Value(stockKey(wineId, year, type)), Value(false));
      while (!ean.EoF() && intOf(ean.FIELDGET(Symbol("W_ID"))) == wineId &&
             intOf(ean.FIELDGET(Symbol("JAHR"))) == year && intOf(ean.FIELDGET(Symbol("FT_ID"))) == type) {
        if (!ean.DELETE()) return false;
        if (!ean.SKIP(1)) break;
      }
    }
  }
  if (!ean.CLOSE()) return false;
  return TableClass::DELETE();
}
