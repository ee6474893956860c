// The detailed inventory lists, one line per stock row: by country of origin
// with the wine's regions as group lines and totals per country, and by
// storage place.
#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/lager.h"
#include "data/cellar/weinstam.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/weintyp.h"
#include "reports/defhelpers.h"
#include "reports/inventorylists.h"
#include "reports/scantables.h"

using namespace listdef;
using rt::Left;
using rt::Value;

namespace {

bool scanInventar(ReportScan& s) {
  LAGER* lager = s.open<LAGER>("W_ID");
  const WineTables t = openWineTables(s, WineTables::Region);
  GEBIET* climber = s.open<GEBIET>("G_ID");
  FLASCHEN* flaschen = s.open<FLASCHEN>("FT_ID");
  if (!s.error().isEmpty()) return false;
  s.relate(*lager, *t.wein, "W_ID");
  s.relate(*lager, *flaschen, "FL_ID");
  PurchasePrices prices(*t.kauf);
  RegionClimber regionsOf(*climber);
  for (lager->GOTOP(); !lager->EoF(); lager->SKIP(1)) {
    if (!s.box(1) && fieldInt(*lager, "MENGE") <= 0) continue;
    const RegionNames regions = regionsOf.of(*t.gebiet);
    StockSum stock;
    prices.addStockRow(stock, *lager, fieldInt(*t.wein, "W_ID"));
    if (!s.append({{"Land", fieldText(*t.land, "BEZEICHNUN")},
                   {"Obergebiet", regions.top},
                   {"Gebiet", regions.region},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", fieldText(*t.typ, "BEZEICHNUN")},
                   {"Jahr", fieldInt(*lager, "JAHR")},
                   {"FT", fieldText(*flaschen, "BEZEICHNUN")},
                   {"Menge", Value(stock.bottles)},
                   {"EP", stock.purchase},
                   {"AP", stock.market}}))
      return false;
  }
  return true;
}

bool scanInventarOrt(ReportScan& s) {
  LAGER* lager = s.open<LAGER>("W_ID");
  const WineTables t = openWineTables(s, WineTables::Producer);
  FLASCHEN* flaschen = s.open<FLASCHEN>("FT_ID");
  JAHRGANG* jahrgang = s.open<JAHRGANG>("W_IDJAHR");
  if (!s.error().isEmpty()) return false;
  s.relate(*lager, *t.wein, "W_ID");
  s.relate(*lager, *flaschen, "FL_ID");
  s.relate(*lager, *jahrgang, "STRZERO(W_ID,5)+STRZERO(JAHR,4)");
  PurchasePrices prices(*t.kauf);
  for (lager->GOTOP(); !lager->EoF(); lager->SKIP(1)) {
    const QString platz = fieldText(*jahrgang, "LAGERPLATZ");
    if (!s.text(1).passes(platz)) continue;
    if (!s.box(1) && fieldInt(*lager, "MENGE") <= 0) continue;
    StockSum stock;
    prices.addStockRow(stock, *lager, fieldInt(*t.wein, "W_ID"));
    if (!s.append({{"Land", fieldText(*t.land, "KURZZ")},
                   {"Herstell", fieldText(*t.herstell, "NAME")},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 4)},
                   {"Jahr", fieldInt(*lager, "JAHR")},
                   {"FT", fieldText(*flaschen, "BEZEICHNUN")},
                   {"Menge", Value(stock.bottles)},
                   {"Franken", stock.purchase},
                   {"Platz", platz},
                   {"AP", stock.market}}))
      return false;
  }
  return true;
}

}  // namespace

ListReportDef inventarDefinition() {
  ListReportDef d;
  d.symbol = "REP_INVENTAR";
  d.menuId = 16884;
  d.menuCaption = "Detaillierte Inventarliste nach Herkunftsland";
  d.statusText = "Liste Ihres Kellers auf Ebene 'Flaschentyp'";
  d.checkBoxes = {{kZeroStockBox, false}};
  d.filterRows = {textRow("Nur Weine deren Herkunftsland beginnt mit:")};
  d.jobName = "Inventarliste";
  d.title = "Detaillierte Inventarliste nach Herkunftsland in ";
  d.titleWithCurrency = true;
  d.exportFile = "INVLIST_Gross.XLS";
  d.fields = {{"Land", 'C', 30, 0}, {"Obergebiet", 'C', 30, 0}, {"Gebiet", 'C', 30, 0}, {"Name", 'C', 30, 0},
              {"WT", 'C', 20, 0},   {"Jahr", 'N', 4, 0},         {"FT", 'C', 30, 0},     {"Menge", 'N', 4, 0},
              {"EP", 'N', 12, 2},   {"AP", 'N', 12, 2}};
  d.scan = scanInventar;
  d.where = {{1, 1}};
  d.columns = {column(1, 0, 2, 30, "Land", true),    column(2, 1, 4, 30, "Obergebiet"), column(3, 2, 6, 30, "Gebiet"),
               column(4, 3, 7, 30, "Wein"),          column(5, 3, 38, 10, "Typ"),       column(6, 3, 49, 4, "Jahr"),
               column(7, 3, 55, 15, "Flaschen"),     column(8, 3, 68, 4, "Anz."),       column(9, 3, 74, 11, "Eink. Wert "),
               column(10, 3, 87, 11, "Akt. Wert")};
  d.fixedSort = sortBy({}, {1, 2, 3, 4, 5}, {{1, 2, 3, 4}, {1}});
  d.totals = {total(2, 8, "Total Flaschen pro Land"),
              total(2, 9, "Total Wert pro Land zu Einkaufspreis"),
              total(2, 10, "Total Wert pro Land zu aktuellem Marktwert"),
              total(99, 8, "Total Flaschen am Lager"),
              total(99, 9, "Totalwert des Lagers zu Einkaufspreis"),
              total(99, 10, "Totalwert des Lagers zu aktuellem Marktwert")};
  d.captionFont = 10;
  return d;
}

ListReportDef inventarOrtDefinition() {
  ListReportDef d;
  d.symbol = "REP_INVENTARORT";
  d.menuId = 16885;
  d.menuCaption = "Detaillierte Inventarliste nach Lagerplatz";
  d.statusText = "Erstellt eine Liste alle Weine sortiert nach Lagerplatz,";
  d.checkBoxes = {{kZeroStockBox, false}};
  d.filterRows = {textRow("Nur Lagerorte beginnend mit:")};
  d.jobName = "Inventarliste";
  d.title = "Detaillierte Inventarliste nach Lagerplatz in ";
  d.titleWithCurrency = true;
  d.exportFile = "INVLIST_GrossOrt.XLS";
  d.fields = {{"Land", 'C', 3, 0}, {"Herstell", 'C', 30, 0}, {"Name", 'C', 30, 0},    {"WT", 'C', 4, 0},
              {"Jahr", 'N', 4, 0}, {"FT", 'C', 30, 0},       {"Menge", 'N', 4, 0},    {"Franken", 'N', 12, 2},
              {"Platz", 'C', 50, 0}, {"AP", 'N', 12, 2}};
  d.scan = scanInventarOrt;
  d.columns = {textOrPlaceholder("Platz", "Kein Lagerplatz", 0, 1, 50, "Lagerplatz", true),
               column(3, 1, 2, 30, "Name"),
               column(4, 1, 31, 4, "Typ"),
               column(5, 1, 36, 4, "Jahr"),
               column(1, 1, 41, 4, "Land"),
               column(2, 1, 46, 20, "Hersteller"),
               column(6, 1, 65, 12, "Flaschen"),
               column(7, 1, 75, 4, "Anz."),
               column(8, 1, 80, 11, "Eink. Wert"),
               column(10, 1, 91, 11, "Akt. Wert")};
  d.fixedSort = sortBy({}, {1, 2}, {{1}});
  d.totals = {total(99, 8, "Total Flaschen am Lager"), total(99, 9, "Totalwert des Lagers zu Einkaufspreisen"),
              total(99, 10, "Totalwert des Lagers zu aktuellen Marktpreisen")};
  d.captionFont = 9;
  return d;
}
