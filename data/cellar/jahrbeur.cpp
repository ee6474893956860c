#include "data/cellar/jahrbeur.h"

#include "data/cellar/cellarlookups.h"
#include "data/cellar/layouts.h"
#include "runtime/core/strings.h"

#include <QSet>

using rt::Symbol;
using rt::Value;

namespace {
const QString kOrder = QStringLiteral("JAHRGWT");
}

JAHRBEUR::JAHRBEUR(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::JAHRBEUR_DEF(), file, shared, readOnly, driver) {}

QString JAHRBEUR::assessmentKey(int year, int regionId, int wineTypeId) {
  return rt::StrZero(year, 4) + rt::StrZero(regionId, 5) + rt::StrZero(wineTypeId, 2);
}

bool JAHRBEUR::GENAUERVORSCHLAG(int year, int wineTypeId, int regionId) {
  const QString order = ORDERINFO(rt::ORDERINFO_NAME).toString();
  const bool switched = order.compare(kOrder, Qt::CaseInsensitive) != 0;
  if (switched) SETORDER(kOrder);
  const bool found = SEEK(Value(assessmentKey(year, regionId, wineTypeId)), Value(false));
  if (switched) SETORDER(order);
  return found;
}

bool JAHRBEUR::OBERGEBIETVORSCHLAG(int year, int wineTypeId, int regionId) {
  const QString order = ORDERINFO(rt::ORDERINFO_NAME).toString();
  const bool switched = order.compare(kOrder, Qt::CaseInsensitive) != 0;
  if (switched) SETORDER(kOrder);
  GOTOP();
  bool result = false;
  if (auto gebiet = openDataTable(QStringLiteral("GEBIET.DBF"), true)) {
    QSet<int> sought;
    int current = regionId;
    while (seekParentRegion(*gebiet, current)) {
      const int parent = intOf(gebiet->FIELDGET(Symbol("G_ID")));
      if (sought.contains(parent)) break;  // a circle of parents
      sought.insert(parent);
      if (SEEK(Value(assessmentKey(year, parent, wineTypeId)), Value(false))) {
        result = true;
        break;
      }
      current = parent;
    }
    gebiet->CLOSE();
  }
  if (switched) SETORDER(order);
  return result;
}
