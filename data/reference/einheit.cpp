/*
 * Collects unit rows for lookups and turns type codes into German texts. The lookup depends on the
 * order the caller has selected, while TYP2STRING needs no open table.
 */
#include "data/reference/einheit.h"

#include "data/reference/layouts.h"

using rt::Symbol;
using rt::Value;

EINHEIT::EINHEIT(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::EINHEIT_DEF(), file, shared, readOnly, driver) {}

std::vector<std::pair<Value, Value>> EINHEIT::GETLOOKUPTABLEFILTER(Symbol shown, Symbol kept, const Value& filter) {
  std::vector<std::pair<Value, Value>> pairs;
  if (!USED()) return pairs;
  SEEK(filter, Value(false));
  // Without a match the table is at its end or on another key, so the result stays empty.
  while (!EoF() && ORDERKEYVAL().equals(filter)) {
    pairs.emplace_back(FIELDGET(shown), FIELDGET(kept));
    if (!SKIP(1)) break;
  }
  return pairs;
}

QString EINHEIT::TYP2STRING(const Value& code) {
  static const char* const texts[] = {"diverses", "Zeitraum", "Volumen", "Gewicht", "Gehalt"};
  // The position in the list is the code: "3" picks the fourth text, "Gewicht".
  for (int i = 0; i < 5; ++i)
    if (code.equals(Value(QString::number(i)))) return QString::fromUtf8(texts[i]);
  return QStringLiteral("unbekannt");
}
