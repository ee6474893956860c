// The consumption list: the bottles drunk between two dates, valued at the
// purchase and market prices of the vintage's stock rows.
#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/land.h"
#include "data/reference/weintyp.h"
#include "reports/defhelpers.h"
#include "reports/listdefinitions.h"
#include "reports/scantables.h"
#include "runtime/core/date.h"

#include <optional>

using namespace listdef;
using rt::Left;
using rt::Value;

namespace {

// A date bound typed in a filter row; an empty or unreadable text stands
// for `otherwise`, without a message.
rt::Date dateBound(const TextFilter& typed, rt::Date otherwise) {
  if (!typed.active()) return otherwise;
  const rt::Date d = rt::CToD(typed.text().trimmed());
  return d.isEmpty() ? otherwise : d;
}

bool scanVerbrauch(ReportScan& s) {
  // Both bounds belong to the range; an empty consumption date lies
  // before every bound.
  const rt::Date from = dateBound(s.text(3), rt::Date::fromYmd(1970, 1, 1));
  const rt::Date to = dateBound(s.text(4), rt::Date::fromYmd(3999, 12, 31));
  KONSUMAT* konsum = s.open<KONSUMAT>("W_IDJAHR");
  FLASCHEN* flaschen = s.open<FLASCHEN>("FT_ID");
  const WineTables t = openWineTables(s, WineTables::Region | WineTables::Award);
  LAGER* lager = s.open<LAGER>("W_IDJAHR");
  if (!s.error().isEmpty()) return false;
  s.relate(*konsum, *flaschen, "FT_ID");
  s.relate(*konsum, *t.wein, "W_ID");
  PurchasePrices prices(*t.kauf);
  // The stock rows of the wine read last, each with its year, mean
  // purchase price and market price, in the order of their key: the rows
  // of a vintage follow each other (and the consumptions of a wine too).
  struct Priced {
    int year;
    double mean;
    double market;
  };
  std::vector<Priced> stockOfWine;
  std::optional<int> stockWine;
  for (konsum->GOTOP(); !konsum->EoF(); konsum->SKIP(1)) {
    const QString remark = fieldText(*konsum, "BEMERKUNG");
    if (!s.text(1).passes(fieldText(*t.wein, "NAME")) || !s.text(2).passes(remark)) continue;
    const rt::Date drunk = konsum->FIELDGET(rt::Symbol("AUSGANG")).toDate();
    if (drunk < from || drunk > to) continue;
    // Every stock row of the vintage counts, whatever its bottle type.
    const int wineId = fieldInt(*t.wein, "W_ID");
    const int year = fieldInt(*konsum, "JAHR");
    const int bottles = fieldInt(*konsum, "MENGE");
    double purchase = 0.0, market = 0.0;
    if (!scanShortcuts()) {
      if (lager->SEEK(Value(vintageKey(wineId, year)), Value(false))) {
        while (!lager->EoF() && fieldInt(*lager, "W_ID") == wineId && fieldInt(*lager, "JAHR") == year) {
          purchase += prices.meanPrice(wineId, year, fieldInt(*lager, "FL_ID")) * bottles;
          market += fieldNumber(*lager, "AKTPREIS") * bottles;
          if (!lager->SKIP(1)) break;
        }
      }
    } else {
      if (stockWine != wineId) {
        stockOfWine.clear();
        stockWine = wineId;
        if (lager->SEEK(Value(rt::StrZero(wineId, 5)), Value(false))) {
          while (!lager->EoF() && fieldInt(*lager, "W_ID") == wineId) {
            const int stockYear = fieldInt(*lager, "JAHR");
            stockOfWine.push_back({stockYear, prices.meanPrice(wineId, stockYear, fieldInt(*lager, "FL_ID")),
                                   fieldNumber(*lager, "AKTPREIS")});
            if (!lager->SKIP(1)) break;
          }
        }
      }
      for (const Priced& p : stockOfWine) {
        if (p.year != year) continue;
        purchase += p.mean * bottles;
        market += p.market * bottles;
      }
    }
    if (!s.append({{"Land", fieldText(*t.land, "KURZZ")},
                   {"Gebiet", Left(fieldText(*t.gebiet, "BEZEICHNUN"), 30)},
                   {"Name", fieldText(*t.wein, "NAME")},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 5)},
                   {"Jahr", year},
                   {"Menge", bottles},
                   {"Dat", Value(drunk)},
                   {"Bemerkung", remark},
                   {"Ausz", Left(fieldText(*t.auszeich, "BEZEICHNUN"), 15)},
                   {"Flasche", Left(fieldText(*flaschen, "BEZEICHNUN"), 15)},
                   {"EP", purchase},
                   {"AP", market}}))
      return false;
  }
  return true;
}

}  // namespace

ListReportDef verbrauchDefinition() {
  ListReportDef d;
  d.symbol = "REP_VERBRAUCH";
  d.menuId = 16895;
  d.menuCaption = "Liste aller Verbräuche";
  d.statusText = "Zeigt alle getrunkenen Weine";
  d.sortChoices = {sortBy("Wein-Name, Auszeichnung, Typ", {2, 3, 4}), sortBy("getrunken am, Wein-Name", {1, 2}, {{1}}),
                   sortBy("Land, Gebiet, Wein-Name", {6, 7, 2}), sortBy("Jahrgang, Wein-Name", {5, 2}),
                   sortBy("Wein-Typ, getrunken am", {4, 1})};
  d.filterRows = {nameRow(), textRow("Nur Verbräuche deren Bemerkung beginnt mit:"),
                  textRow("Nur Trinkdatum von (TT.MM.JJJJ):"), textRow("nur Trinkdatum bis (TT.MM.JJJJ):")};
  d.jobName = "Verbrauchsliste";
  d.title = "Verbrauchsliste in ";
  d.titleWithCurrency = true;
  d.exportFile = "Verbrauch.XLS";
  d.landscape = true;
  d.fields = {{"Jahr", 'N', 4, 0},   {"Name", 'C', 50, 0},    {"WT", 'C', 5, 0},       {"Land", 'C', 3, 0},
              {"Gebiet", 'C', 30, 0}, {"Menge", 'N', 4, 0},   {"EP", 'N', 12, 2},      {"AP", 'N', 12, 2},
              {"Dat", 'D', 8, 0},     {"Ausz", 'C', 15, 0},   {"Flasche", 'C', 15, 0}, {"Bemerkung", 'C', 20, 0}};
  d.scan = scanVerbrauch;
  d.columns = {column(9, 1, 1, 10, "getrunken"), column(2, 1, 12, 30, "Name"),      column(10, 1, 40, 12, "Auszeich."),
               column(3, 1, 53, 5, "Typ"),       column(1, 1, 59, 4, "Jahr"),       column(4, 1, 64, 4, "Land"),
               column(5, 1, 70, 19, "Gebiet"),   column(6, 1, 90, 4, "Anz."),       column(11, 1, 95, 12, "Flasche"),
               column(7, 1, 107, 11, "Eink. Wert"), column(8, 1, 120, 11, "Akt. Wert"),
               column(12, 1, 132, 20, "Bemerkung")};
  d.totals = {total(99, 8, "Total Flaschen getrunken"),
              total(99, 10, "Totalwert der getrunkenen Weine zu Einkauspreis"),
              total(99, 11, "Totalwert der getrunkenen Weine zu aktuellem Marktwert")};
  d.captionFont = 9;
  return d;
}
