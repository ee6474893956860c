// The landscape and compact inventory lists: one line per stock row
// (landscape), per vintage with its main grape (landscape), and per wine
// with the span of its stocked vintages.
#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/lager.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/land.h"
#include "data/reference/trauben.h"
#include "data/reference/weintyp.h"
#include "reports/defhelpers.h"
#include "reports/inventorylists.h"
#include "reports/scantables.h"

#include <algorithm>

using namespace listdef;
using rt::Left;
using rt::Value;

namespace {

// The wine's related rows that all three lists read.
WineTables openWine(ReportScan& s) { return openWineTables(s, WineTables::Region | WineTables::Award); }

bool scanQuer(ReportScan& s) {
  LAGER* lager = s.open<LAGER>("W_IDJAHR");
  const WineTables t = openWine(s);
  JAHRGANG* jahrgang = s.open<JAHRGANG>("W_IDJAHR");
  FLASCHEN* flaschen = s.open<FLASCHEN>("FT_ID");
  if (!s.error().isEmpty()) return false;
  s.relate(*lager, *t.wein, "W_ID");
  s.relate(*lager, *jahrgang, "STRZERO(W_ID,5)+STRZERO(JAHR,4)");
  s.relate(*lager, *flaschen, "FL_ID");
  PurchasePrices prices(*t.kauf);
  for (lager->GOTOP(); !lager->EoF(); lager->SKIP(1)) {
    const QString platz = fieldText(*jahrgang, "LAGERPLATZ");
    if (!s.text(1).passes(fieldText(*t.wein, "NAME")) || !s.text(2).passes(fieldText(*t.typ, "BEZEICHNUN")) ||
        !s.text(3).passes(platz) || !s.range(4).passes(fieldInt(*jahrgang, "JAHR")))
      continue;
    // Unlike the other lists, only a stock of exactly 0 is left out.
    if (!s.box(1) && fieldInt(*lager, "MENGE") == 0) continue;
    StockSum stock;
    const double mean = prices.addStockRow(stock, *lager, fieldInt(*t.wein, "W_ID"));
    if (!s.append({{"Jahr", fieldInt(*jahrgang, "JAHR")},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 15)},
                   {"Land", fieldText(*t.land, "KURZZ")},
                   {"Gebiet", Left(fieldText(*t.gebiet, "BEZEICHNUN"), 20)},
                   {"Menge", Value(stock.bottles)},
                   {"EP", stock.purchase},
                   {"AP", stock.market},
                   {"Auszeich", Left(fieldText(*t.auszeich, "BEZEICHNUN"), 15)},
                   {"Lagerplatz", platz},
                   {"Flasche", Left(fieldText(*flaschen, "BEZEICHNUN"), 15)},
                   {"Preis", s.box(2) ? fieldNumber(*lager, "AKTPREIS") : mean},
                   {"TREIFBIS", fieldInt(*jahrgang, "TREIF_BIS")}}))
      return false;
  }
  return true;
}

bool scanKompaktQuer(ReportScan& s) {
  JAHRGANG* jahrgang = s.open<JAHRGANG>("W_IDJAHR");
  const WineTables t = openWine(s);
  LAGER* lager = s.open<LAGER>("W_IDJAHR");
  TRAUSATZ* trausatz = s.open<TRAUSATZ>("W_ID");
  TRAUBEN* trauben = s.open<TRAUBEN>("T_ID");
  if (!s.error().isEmpty()) return false;
  s.relate(*jahrgang, *t.wein, "W_ID");
  PurchasePrices prices(*t.kauf);
  MainGrapes grapes(*trausatz, *trauben);
  for (jahrgang->GOTOP(); !jahrgang->EoF(); jahrgang->SKIP(1)) {
    const int year = fieldInt(*jahrgang, "JAHR");
    const QString platz = fieldText(*jahrgang, "LAGERPLATZ");
    if (!s.text(1).passes(fieldText(*t.wein, "NAME")) || !s.text(2).passes(fieldText(*t.typ, "BEZEICHNUN")) ||
        !s.text(3).passes(platz) || !s.range(4).passes(year))
      continue;
    const int wineId = fieldInt(*t.wein, "W_ID");
    const QString grape = Left(grapes.of(wineId), 20);
    StockSum stock;
    if (lager->SEEK(Value(vintageKey(wineId, year)), Value(false)))
      while (!lager->EoF() && fieldInt(*lager, "W_ID") == wineId && fieldInt(*lager, "JAHR") == year) {
        prices.addStockRow(stock, *lager, wineId);
        if (!lager->SKIP(1)) break;
      }
    if (!s.box(1) && stock.bottles == 0) continue;
    if (!s.append({{"Jahr", year},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 5)},
                   {"Land", fieldText(*t.land, "KURZZ")},
                   {"Gebiet", Left(fieldText(*t.gebiet, "BEZEICHNUN"), 20)},
                   {"Menge", Value(stock.bottles)},
                   {"EP", stock.purchase},
                   {"AP", stock.market},
                   {"Auszeich", Left(fieldText(*t.auszeich, "BEZEICHNUN"), 15)},
                   {"Lagerplatz", platz},
                   {"Traube", grape}}))
      return false;
  }
  return true;
}

bool scanMikro(ReportScan& s) {
  const WineTables t = openWine(s);
  LAGER* lager = s.open<LAGER>("W_ID");
  if (!s.error().isEmpty()) return false;
  PurchasePrices prices(*t.kauf);
  for (t.wein->GOTOP(); !t.wein->EoF(); t.wein->SKIP(1)) {
    if (!s.text(1).passes(fieldText(*t.wein, "NAME")) || !s.text(2).passes(fieldText(*t.typ, "BEZEICHNUN")) ||
        !s.text(3).passes(fieldText(*t.land, "BEZEICHNUN")))
      continue;
    const int wineId = fieldInt(*t.wein, "W_ID");
    // A wine without any stock row is never listed.
    if (!lager->SEEK(Value(wineId), Value(false))) continue;
    StockSum stock;
    int smallest = fieldInt(*lager, "JAHR"), largest = smallest;
    while (!lager->EoF() && fieldInt(*lager, "W_ID") == wineId) {
      const int year = fieldInt(*lager, "JAHR");
      smallest = std::min(smallest, year);
      largest = std::max(largest, year);
      prices.addStockRow(stock, *lager, wineId);
      if (!lager->SKIP(1)) break;
    }
    if (!s.box(1) && stock.bottles == 0) continue;
    if (!s.append({{"Land", fieldText(*t.land, "KURZZ")},
                   {"Gebiet", Left(fieldText(*t.gebiet, "BEZEICHNUN"), 20)},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 4)},
                   {"Jahr", vintageSpan(smallest, largest)},
                   {"Menge", Value(stock.bottles)},
                   {"EP", stock.purchase},
                   {"AP", stock.market},
                   {"Auszeich", Left(fieldText(*t.auszeich, "BEZEICHNUN"), 15)}}))
      return false;
  }
  return true;
}

// The value column (the last) and its total follow check boxes 2 and 3:
// market instead of purchase value, price per bottle instead of value.
void tailorValue(std::vector<ReportColumnDef>& columns, std::vector<ReportTotalDef>& totals,
                 const ReportChoices& choices, bool perBottleBox) {
  ReportColumnDef& value = columns.back();
  const int valueColumn = int(columns.size());
  const bool market = choices.box(2);
  if (perBottleBox && choices.box(3)) {
    value.field = 12;
    value.caption = market ? "Akt.Preis p.Fl." : "Eink.Preis p.Fl.";
    return;
  }
  value.field = market ? 8 : 7;
  value.caption = market ? "Akt. Wert" : "Eink. Wert";
  totals.push_back(total(99, valueColumn, QStringLiteral("Totalwert des Lagers zu ") +
                                               (market ? "aktuellem Marktwert" : "Einkaufspreis")));
}

}  // namespace

ListReportDef inventarQuerDefinition() {
  ListReportDef d;
  d.symbol = "REP_INVENTARQUER";
  d.menuId = 16883;
  d.menuCaption = "Detaillierte Inventarliste Quer";
  d.statusText = "Liste auf Ebene 'Flaschentyp'";
  d.checkBoxes = {{kZeroStockBox, false},
                  {kMarketBox, false},
                  {"Anzeige Preis pro Flasche (Standard ist Preis * Menge)", false}};
  d.sortChoices = {sortBy("Wein-Name, -Typ, Jahrgang", {1, 3, 6}, {{1}}), sortBy("Wein-Typ, Lagerplatz", {3, 8}),
                   sortBy("Jahrgang, Wein-Typ, Wein-Name", {6, 3, 1}),
                   sortBy("Lagerplatz, Wein-Name, Jahrgang", {8, 1, 6}), sortBy("Tinkreif-Bis, Wein-Name", {7, 1})};
  d.filterRows = {nameRow(), typeRow(), placeRow(), yearsRow()};
  d.jobName = "Inventar Kurz-Liste";
  d.title = "Detaillierte Inventarliste Quer in ";
  d.titleWithCurrency = true;
  d.exportFile = "INVLIST_GrossQ.XLS";
  d.landscape = true;
  d.fields = {{"Jahr", 'N', 4, 0},       {"Name", 'C', 30, 0},       {"WT", 'C', 15, 0},       {"Land", 'C', 4, 0},
              {"Gebiet", 'C', 20, 0},    {"Menge", 'N', 4, 0},       {"EP", 'N', 12, 2},       {"AP", 'N', 12, 2},
              {"Auszeich", 'C', 15, 0},  {"Lagerplatz", 'C', 50, 0}, {"Flasche", 'C', 15, 0},  {"Preis", 'N', 8, 2},
              {"TREIFBIS", 'N', 4, 0}};
  d.scan = scanQuer;
  d.columns = {column(2, 1, 1, 30, "Name"),        column(9, 1, 30, 15, "Auszeichnung"), column(3, 1, 45, 9, "Typ"),
               column(4, 1, 54, 4, "Land"),        column(5, 1, 59, 20, "Gebiet"),       column(1, 1, 79, 4, "Jahr"),
               column(13, 1, 84, 7, "T.reif-bis"), column(10, 1, 92, 27, "Lagerplatz"),  column(11, 1, 119, 15, "Flasche"),
               column(6, 1, 132, 4, "Anz."),       column(7, 1, 137, 11, "Eink. Wert")};
  d.totals = {total(99, 10, "Total Flaschen am Lager")};
  d.tailor = [](auto& columns, auto& totals, const ReportChoices& c) { tailorValue(columns, totals, c, true); };
  d.captionFont = 9;
  return d;
}

ListReportDef inventarKompaktQuerDefinition() {
  ListReportDef d;
  d.symbol = "REP_INVENTARKOMPAKTQUER";
  d.menuId = 16888;
  d.menuCaption = "Inventarliste Quer";
  d.statusText = "Liste Ihrer Weine auf Ebene 'Jahrgang'";
  d.checkBoxes = {{kZeroStockBox, false}, {kMarketBox, false}};
  d.sortChoices = {sortBy("Wein-Name, -Typ, Jahrgang", {1, 3, 7}, {{1}}), sortBy("Wein-Typ, Lagerplatz", {3, 8}),
                   sortBy("Jahrgang, Wein-Typ, Wein-Name", {7, 3, 1}),
                   sortBy("Lagerplatz, Wein-Name, Jahrgang", {8, 1, 7}), sortBy("Anzahl Flaschen, Wein-Name", {9, 1})};
  d.filterRows = {nameRow(), typeRow(), placeRow(), yearsRow()};
  d.jobName = "Inventar Kurz-Liste";
  d.title = "Inventarliste Quer in ";
  d.titleWithCurrency = true;
  d.exportFile = "INVLIST_kompaktQ.XLS";
  d.landscape = true;
  d.fields = {{"Jahr", 'N', 4, 0},      {"Name", 'C', 30, 0},       {"WT", 'C', 5, 0},      {"Land", 'C', 4, 0},
              {"Gebiet", 'C', 20, 0},   {"Menge", 'N', 4, 0},       {"EP", 'N', 12, 2},     {"AP", 'N', 12, 2},
              {"Auszeich", 'C', 15, 0}, {"Lagerplatz", 'C', 50, 0}, {"Traube", 'C', 20, 0}};
  d.scan = scanKompaktQuer;
  d.columns = {column(2, 1, 1, 30, "Name"),   column(9, 1, 30, 15, "Auszeichnung"),
               column(3, 1, 45, 5, "Typ"),    column(4, 1, 51, 4, "Land"),
               column(5, 1, 56, 20, "Gebiet"), column(11, 1, 76, 20, "Haupt-Traubensorte"),
               column(1, 1, 96, 4, "Jahr"),   column(10, 1, 101, 30, "Lagerplatz"),
               column(6, 1, 131, 4, "Anz."),  column(7, 1, 136, 11, "Eink. Wert")};
  d.totals = {total(99, 9, "Total Flaschen am Lager")};
  d.tailor = [](auto& columns, auto& totals, const ReportChoices& c) { tailorValue(columns, totals, c, false); };
  d.captionFont = 9;
  return d;
}

ListReportDef inventarMikroDefinition() {
  ListReportDef d;
  d.symbol = "REP_INVENTARMIKRO";
  d.menuId = 16891;
  d.menuCaption = "Kompakte Inventarliste";
  d.statusText = "Komprimierte Lagerliste auf Ebene 'Wein'";
  d.checkBoxes = {{kZeroStockBox, false}, {kMarketBox, false}};
  d.sortChoices = {sortBy("Wein-Name, -Typ", {1, 3}, {{1}}), sortBy("Wein-Typ, -Name", {3, 1}),
                   sortBy("Land, Gebiet, Wein-Name", {4, 5, 1}), sortBy("Anzahl gelagerte Flaschen", {7}),
                   sortBy("Wert der gelagerten Flaschen", {8})};
  d.filterRows = {nameRow(), typeRow(), textRow("Nur Weine deren Herkunftslang beginn mit:")};
  d.jobName = "Komprimierte Lagerübersicht";
  d.title = "Kompakte Inventarliste in ";
  d.titleWithCurrency = true;
  d.exportFile = "INVLIST_Klein.XLS";
  d.fields = {{"Land", 'C', 3, 0},  {"Gebiet", 'C', 20, 0}, {"Name", 'C', 30, 0}, {"WT", 'C', 4, 0},
              {"Jahr", 'C', 9, 0},  {"Menge", 'N', 5, 0},  {"EP", 'N', 12, 2},  {"AP", 'N', 12, 2},
              {"Auszeich", 'C', 15, 0}};
  d.scan = scanMikro;
  d.columns = {column(3, 0, 1, 30, "Wein"),   column(9, 0, 31, 15, "Auszeichnung"), column(4, 0, 46, 4, "Typ"),
               column(1, 0, 51, 4, "Land"),   column(2, 0, 56, 20, "Gebiet"),       column(5, 0, 76, 9, "Jahrgang"),
               column(6, 0, 85, 5, "Anz.Fl."), column(7, 0, 91, 12, "Eink. Wert")};
  d.totals = {total(99, 7, "Total Flaschen am Lager")};
  d.tailor = [](auto& columns, auto& totals, const ReportChoices& c) { tailorValue(columns, totals, c, false); };
  d.captionFont = 9;
  return d;
}
