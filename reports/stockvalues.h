#pragma once
// The values the inventory lists compute from the cellar tables: the
// bottles and values of stock rows, the top region of a region, the span of
// a wine's vintages and the name of its main grape.
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

namespace rt {
class DBSERVER;
}
class TRAUSATZ;

// A field of the current row as text ("" for a non-text or a row at end of
// file) and as a whole number (0 for NIL and non-numbers).
QString fieldText(const rt::DBSERVER& server, const char* field);
int fieldInt(const rt::DBSERVER& server, const char* field);
double fieldNumber(const rt::DBSERVER& server, const char* field);

// Bottles, purchase value and market value of one or more stock rows.
struct StockSum {
  qint64 bottles = 0;
  double purchase = 0.0;
  double market = 0.0;
  // Adds one stock row: its bottles, mean purchase price x bottles and
  // market price x bottles.
  void add(int bottles, double meanPrice, double marketPrice);
};

// Prices of the stock rows from one purchase table kept open for a whole
// list in the order "W_IDJAHR": one seek per wine, whose purchases give the
// prices of all its vintages and bottle types (while the scan shortcuts are
// on; else one seek per price).
class PurchasePrices {
 public:
  explicit PurchasePrices(rt::DBSERVER& kauf) : kauf_(kauf) {}
  // The mean purchase price of one bottle (LAGER::GETEINKAUFSPREIS).
  double meanPrice(int wineId, int year, int bottleType);
  // Adds the current row of a stock table (JAHR, FL_ID, MENGE, AKTPREIS)
  // of the given wine to `sum`; the mean price is returned.
  double addStockRow(StockSum& sum, const rt::DBSERVER& stock, int wineId);

 private:
  // A vintage's purchases per bottle type, summed in the order of the walk.
  struct Bought {
    int bottleType = 0;
    qint64 bottles = 0;
    double sum = 0;
  };
  struct Vintage {
    int year = 0;
    std::vector<Bought> types;
  };
  void readWine(int wineId);
  rt::DBSERVER& kauf_;
  // The vintages of the wine read last.
  std::optional<int> wine_;
  std::vector<Vintage> vintages_;
};

// The region and the top region of a wine's region. `region` stands on the
// wine's region (a related instance, at end of file when the wine has
// none); `climber` is a second instance in the order "G_ID". A region
// without parent is its own top region and leaves `region` empty; otherwise
// the climb follows OG_ID to the region without parent. A parent that does
// not exist ends it with an empty top region; a cycle ends it at the first
// parent already visited, the last region reached before being the top.
struct RegionNames {
  QString top;
  QString region;
};
RegionNames climbRegions(const rt::DBSERVER& region, rt::DBSERVER& climber);

// The same for a whole scan: the climb from a region is made once (while
// the scan shortcuts are on) and its names kept by the region's G_ID.
class RegionClimber {
 public:
  explicit RegionClimber(rt::DBSERVER& climber) : climber_(climber) {}
  RegionNames of(const rt::DBSERVER& region);

 private:
  rt::DBSERVER& climber_;
  QHash<int, RegionNames> climbed_;
};

// The years of a wine's stock: one year right-aligned in 4 characters, or
// "1995-2001".
QString vintageSpan(int smallest, int largest);

// The name of a wine's main grape (the first of its largest shares, a share
// of 0 included) from the grape table in the order "T_ID"; empty when the
// wine has no composition, its main grape has no id or the grape is missing.
QString mainGrapeName(TRAUSATZ& composition, rt::DBSERVER& grapes, int wineId);

// The same for a whole scan whose rows come wine by wine: a wine's main
// grape is looked for once for its run of rows (while the scan shortcuts
// are on).
class MainGrapes {
 public:
  MainGrapes(TRAUSATZ& composition, rt::DBSERVER& grapes) : composition_(composition), grapes_(grapes) {}
  QString of(int wineId);

 private:
  TRAUSATZ& composition_;
  rt::DBSERVER& grapes_;
  std::optional<int> wine_;
  QString name_;
};
