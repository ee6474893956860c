/*
 * Keeps a wine's derived sort texts in step with its fields and removes a wine together with its
 * dependent rows. ASSIGN is the hub: it checks the value, stores it and refreshes the texts that
 * depend on it through helpers that write to the current record. DELETE works through table
 * objects of its own, so this object stays on the wine while the grape and vintage rows go first.
 */
#include "data/cellar/weinstam.h"

#include "data/cellar/cellarlookups.h"
#include "data/cellar/jahrgang.h"
#include "data/cellar/layouts.h"
#include "data/cellar/trausatz.h"
#include "runtime/core/date.h"

using rt::Symbol;
using rt::Value;

namespace {
// Removes only trailing spaces, the padding of fixed-width character fields.
QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == u' ') --n;
  return s.left(n);
}
}  // namespace

WEINSTAM::WEINSTAM(const QString& file, const Value& shared, const Value& readOnly, const Value& driver)
    : TableClass(gen::WEINSTAM_DEF(), file, shared, readOnly, driver) {}

// An empty part keeps its separator: "Italien", no top region and "Toskana" give "Italien
// Toskana" with two spaces.
QString WEINSTAM::landText(const QString& country, const QString& topRegion, const QString& region) {
  return (trimRight(country) + u' ' + trimRight(topRegion) + u' ' + trimRight(region)).left(50);
}

// The cut takes from the wine name first: at width 20, "Rotwein" and the space leave 12 characters
// for it.
QString WEINSTAM::typeText(const QString& typeName, const QString& wineName, int width) {
  return (trimRight(typeName) + u' ' + wineName).left(width);
}

// An unknown country becomes an empty part and I_LAND is still written, whereas WT2INDEX keeps the
// old text for an unknown id.
WEINSTAM& WEINSTAM::SETILANDGEBIET(int countryId, int regionId) {
  const RegionNames regions = regionNames(regionId);
  const QString country = countryId != 0 ? countryName(countryId).value_or(QString()) : QString();
  FIELDPUT(Symbol("I_LAND"), Value(landText(country, regions.topRegion, regions.region)));
  return *this;
}

WEINSTAM& WEINSTAM::WT2INDEX(int wineTypeId) {
  if (wineTypeId == 0) {
    FIELDPUT(Symbol("I_TYP"), Value(QString()));
  } else if (const auto name = wineTypeName(wineTypeId)) {
    FIELDPUT(Symbol("I_TYP"), Value(typeText(*name, FIELDGET(Symbol("NAME")).toString(), 20)));
  }
  return *this;
}

WEINSTAM& WEINSTAM::WS2INDEX(int wineStyleId) {
  if (wineStyleId == 0) {
    FIELDPUT(Symbol("I_STIL"), Value(QString()));
  } else if (const auto name = wineStyleName(wineStyleId)) {
    FIELDPUT(Symbol("I_STIL"), Value(typeText(*name, FIELDGET(Symbol("NAME")).toString(), 25)));
  }
  return *this;
}

Value WEINSTAM::ASSIGN(Symbol field, const Value& value) {
  static const Symbol kName("NAME"), kLand("L_ID"), kProducer("H_ID"), kStyle("WS_ID"), kType("WT_ID");
  if (field != kName && field != kLand && field != kProducer && field != kStyle && field != kType)
    return TableClass::ASSIGN(field, value);
  // An id too wide for its field, or not a number, is refused before the
  // sort texts change.
  if (!USED() || !fitsField(*this, field.name(), value)) return Value();
  // A value that is neither a number nor NIL is stored without touching the sort texts.
  if (field != kName && !value.isNumber() && !value.isNil()) return FIELDPUT(field, value);
  const int id = intOf(value);
  if (field == kName) {
    // NAME has to be stored first, because WT2INDEX and WS2INDEX read it back from the record. An
    // empty name ends here, before the tastings and sort texts are touched.
    const Value stored = FIELDPUT(field, value);
    if (stored.isNil() || value.isEmpty()) return stored;
    copyWineNameToTastings(intOf(FIELDGET(Symbol("W_ID"))), value.toString());
    if (const int type = intOf(FIELDGET(kType))) WT2INDEX(type);
    if (const int style = intOf(FIELDGET(kStyle))) WS2INDEX(style);
    return stored;
  }
  if (field == kLand) {
    const Value stored = FIELDPUT(field, value);
    // The region is read from the record, so G_ID must be set before L_ID for I_LAND to match it.
    if (!stored.isNil()) SETILANDGEBIET(id, intOf(FIELDGET(Symbol("G_ID"))));
    return stored;
  }
  if (field == kProducer) {
    if (id == 0)
      FIELDPUT(Symbol("I_HERST"), Value(QString()));
    else if (const auto name = producerName(id))
      FIELDPUT(Symbol("I_HERST"), Value(*name));
    return FIELDPUT(field, value);
  }
  // The text is built from the id passed in, so it does not matter that the field is stored
  // afterwards.
  if (field == kStyle)
    WS2INDEX(id);
  else
    WT2INDEX(id);
  return FIELDPUT(field, value);
}

bool WEINSTAM::APPEND() {
  if (!TableClass::APPEND()) return false;
  // Read once, so both stamps agree even when midnight passes between the two writes.
  const rt::Date today = rt::today();
  FIELDPUT(Symbol("CREATED"), Value(today));
  FIELDPUT(Symbol("MODIFIED"), Value(today));
  return true;
}

bool WEINSTAM::DELETE() {
  // At end of file W_ID reads 0 and would take the id-0 rows along.
  if (!USED() || EoF()) return false;
  const int wineId = intOf(FIELDGET(Symbol("W_ID")));

  TRAUSATZ grapes;
  JAHRGANG vintages;
  if (!grapes.isOpen() || !vintages.isOpen() || !grapes.SETORDER(QStringLiteral("W_ID")) ||
      !vintages.SETORDER(QStringLiteral("W_ID")))
    return false;
  const bool hasVintages = vintages.SEEK(Value(wineId), Value(false));
  // Checked before the first grape row is deleted; a wine without vintages does not need these
  // tables.
  if (hasVintages && !JAHRGANG::dependentTablesOpen()) return false;

  grapes.SEEK(Value(wineId), Value(false));
  // The W_ID test also covers a failed seek: on another wine's row the loop ends at once.
  while (!grapes.EoF() && intOf(grapes.FIELDGET(Symbol("W_ID"))) == wineId) {
    if (!grapes.DELETE()) return false;
    if (!grapes.SKIP(1)) break;
  }
  // A close that fails counts as a failed delete and keeps the wine.
  if (!grapes.CLOSE()) return false;

  if (hasVintages) {
    vintages.SEEK(Value(wineId), Value(false));
    while (!vintages.EoF() && intOf(vintages.FIELDGET(Symbol("W_ID"))) == wineId) {
      if (!vintages.DELETE()) return false;
      if (!vintages.SKIP(1)) break;
    }
  }
  if (!vintages.CLOSE()) return false;
  return TableClass::DELETE();
}
