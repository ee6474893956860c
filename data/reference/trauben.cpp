#include "data/reference/trauben.h"

#include "data/reference/layouts.h"
#include "data/reference/tsynonym.h"

using rt::Symbol;
using rt::Value;

TRAUBEN::TRAUBEN(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::TRAUBEN_DEF(), file, shared, readOnly, driver) {}

bool TRAUBEN::DELETE() {
  // At end of file T_ID reads 0; a read-only object could delete the
  // synonyms but never the variety.
  if (!USED() || EoF() || READONLY()) return false;
  const int grape = intOf(FIELDGET(Symbol("T_ID")));

  TSYNONYM synonyms;
  if (!synonyms.isOpen() || !synonyms.SETORDER(QStringLiteral("HAUPTID"))) return false;
  for (int kind : {1, 2}) {
    synonyms.SEEK(Value(synonymKey(kind, grape)), Value(false));
    while (!synonyms.EoF() && intOf(synonyms.FIELDGET(Symbol("T_ID"))) == grape) {
      if (!synonyms.DELETE()) return false;
      if (!synonyms.SKIP(1)) break;
    }
  }
  if (!synonyms.CLOSE()) return false;
  return TableClass::DELETE();
}
