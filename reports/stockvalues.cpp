#include "reports/stockvalues.h"

#include "data/cellar/kauf.h"
#include "data/cellar/trausatz.h"
#include "runtime/core/strings.h"
#include "reports/listreport.h"
#include "runtime/data/dbserver.h"

#include <algorithm>

#include <unordered_set>

QString fieldText(const rt::DBSERVER& server, const char* field) {
  const rt::Value v = server.FIELDGET(rt::Symbol(field));
  return v.isString() ? v.toString() : QString();
}

int fieldInt(const rt::DBSERVER& server, const char* field) { return intOf(server.FIELDGET(rt::Symbol(field))); }

double fieldNumber(const rt::DBSERVER& server, const char* field) {
  const rt::Value v = server.FIELDGET(rt::Symbol(field));
  return v.isNumber() ? v.toNumber() : 0.0;
}

void StockSum::add(int count, double meanPrice, double marketPrice) {
  bottles += count;
  purchase += meanPrice * count;
  market += marketPrice * count;
}

double PurchasePrices::meanPrice(int wineId, int year, int bottleType) {
  if (!scanShortcuts()) return meanPurchasePrice(kauf_, wineId, year, bottleType);
  if (wine_ != wineId) readWine(wineId);
  for (const Vintage& v : vintages_) {
    if (v.year != year) continue;
    for (const Bought& b : v.types)
      if (b.bottleType == bottleType) return b.bottles > 0 ? b.sum / double(b.bottles) : 0.0;
  }
  return 0.0;
}

void PurchasePrices::readWine(int wineId) {
  // The wine's purchases in the order of its key (W_ID in 5 digits, then
  // JAHR): each vintage's rows follow each other in the order
  // meanPurchasePrice walks them, and are summed in that order.
  static const rt::Symbol W_ID("W_ID"), JAHR("JAHR"), FT_ID("FT_ID"), MENGE("MENGE"), PREIS("PREIS");
  wine_ = wineId;
  vintages_.clear();
  if (!kauf_.SEEK(rt::Value(rt::StrZero(wineId, 5)), rt::Value(false))) return;
  while (!kauf_.EoF() && intOf(kauf_.FIELDGET(W_ID)) == wineId) {
    const int year = intOf(kauf_.FIELDGET(JAHR));
    if (vintages_.empty() || vintages_.back().year != year) vintages_.push_back({year, {}});
    std::vector<Bought>& types = vintages_.back().types;
    const int type = intOf(kauf_.FIELDGET(FT_ID));
    auto it = std::find_if(types.begin(), types.end(), [type](const Bought& b) { return b.bottleType == type; });
    if (it == types.end()) it = types.insert(types.end(), Bought{type, 0, 0.0});
    const double count = kauf_.FIELDGET(MENGE).toNumber();
    it->bottles += qint64(count);
    it->sum += count * kauf_.FIELDGET(PREIS).toNumber();
    if (!kauf_.SKIP(1)) break;
  }
}

double PurchasePrices::addStockRow(StockSum& sum, const rt::DBSERVER& stock, int wineId) {
  const double price = meanPrice(wineId, fieldInt(stock, "JAHR"), fieldInt(stock, "FL_ID"));
  sum.add(fieldInt(stock, "MENGE"), price, fieldNumber(stock, "AKTPREIS"));
  return price;
}

RegionNames climbRegions(const rt::DBSERVER& region, rt::DBSERVER& climber) {
  const QString own = fieldText(region, "BEZEICHNUN");
  int parent = fieldInt(region, "OG_ID");
  if (parent == 0) return {own, QString()};
  std::unordered_set<int> visited{fieldInt(region, "G_ID")};
  QString top = own;
  while (parent != 0 && !visited.count(parent)) {
    if (!climber.SEEK(rt::Value(parent), rt::Value(false))) return {QString(), own};
    visited.insert(parent);
    top = fieldText(climber, "BEZEICHNUN");
    parent = fieldInt(climber, "OG_ID");
  }
  return {top, own};
}

RegionNames RegionClimber::of(const rt::DBSERVER& region) {
  // A region without parent (or none at all) needs no climb.
  if (!scanShortcuts() || fieldInt(region, "OG_ID") == 0) return climbRegions(region, climber_);
  const int id = fieldInt(region, "G_ID");
  if (auto it = climbed_.constFind(id); it != climbed_.constEnd()) return *it;
  const RegionNames names = climbRegions(region, climber_);
  climbed_.insert(id, names);
  return names;
}

QString vintageSpan(int smallest, int largest) {
  if (smallest == largest) return rt::Str(smallest, 4, 0);
  return rt::Str(smallest, 4, 0) + u'-' + rt::Str(largest, 4, 0);
}

QString mainGrapeName(TRAUSATZ& composition, rt::DBSERVER& grapes, int wineId) {
  if (!composition.HAUPTTRAUBENSORTE(wineId)) return {};
  const int grape = fieldInt(composition, "T_ID");
  if (grape == 0 || !grapes.SEEK(rt::Value(grape), rt::Value(false))) return {};
  return fieldText(grapes, "NAME");
}

QString MainGrapes::of(int wineId) {
  if (!scanShortcuts()) return mainGrapeName(composition_, grapes_, wineId);
  if (wine_ != wineId) {
    name_ = mainGrapeName(composition_, grapes_, wineId);
    wine_ = wineId;
  }
  return name_;
}
