/*
 * Finds a wine's main grape by walking its block of rows in W_ID order and remembering the record
 * number of the best one. The order is switched only for the walk, and the final GOTO places the
 * record once the caller's order is back.
 */
#include "data/cellar/trausatz.h"

#include "data/cellar/layouts.h"

using rt::Symbol;
using rt::Value;

TRAUSATZ::TRAUSATZ(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::TRAUSATZ_DEF(), file, shared, readOnly, driver) {}

bool TRAUSATZ::HAUPTTRAUBENSORTE(int wineId) {
  const QString order = ORDERINFO(rt::ORDERINFO_NAME).toString();
  const bool switched = order.compare(u"W_ID", Qt::CaseInsensitive) != 0;
  if (switched) SETORDER(QStringLiteral("W_ID"));
  SEEK(Value(wineId), Value(false));
  // Starting below 0 lets a row with share 0 still win.
  double largest = -1;
  qint64 found = 0;
  while (!EoF() && intOf(FIELDGET(Symbol("W_ID"))) == wineId) {
    const double share = FIELDGET(Symbol("ANTEIL")).toNumber();
    if (share > largest) {
      largest = double(qint64(share));
      found = RECNO();
    }
    if (!SKIP(1)) break;
  }
  if (switched) SETORDER(order);
  if (found == 0) return false;
  GOTO(found);
  return true;
}
