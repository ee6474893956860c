#include "data/reference/land.h"

#include "data/reference/gebiet.h"
#include "data/reference/layouts.h"

using rt::Symbol;
using rt::Value;

LAND::LAND(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::LAND_DEF(), file, shared, readOnly, driver) {}

bool LAND::DELETE() {
  // At end of file L_ID reads 0 and would take the id-0 regions; a
  // read-only object could delete the regions but never the country.
  if (!USED() || EoF() || READONLY()) return false;
  const int country = intOf(FIELDGET(Symbol("L_ID")));

  GEBIET regions;
  if (!regions.isOpen() || !regions.SETORDER(QStringLiteral("L_ID"))) return false;
  regions.SEEK(Value(country), Value(false));
  // Deleted rows are hidden, so each skip lands on the next region of the
  // country or leaves its block.
  while (!regions.EoF() && intOf(regions.FIELDGET(Symbol("L_ID"))) == country) {
    if (!regions.DELETE()) return false;
    if (!regions.SKIP(1)) break;
  }
  if (!regions.CLOSE()) return false;
  return TableClass::DELETE();
}
