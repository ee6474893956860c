// The barcode inventory list: one line per stock row with the barcode of its
// stock position drawn in the barcode font. Printed or exported, never
// previewed; its rows are never shaded.
#include "barcodes/ean13.h"
#include "data/cellar/ean.h"
#include "data/cellar/jahrgang.h"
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
#include "runtime/gui/barcodefont.h"
#include "runtime/gui/printsurface.h"
#include "shell/services/mainwindow.h"

#include <optional>

using namespace listdef;
using rt::Left;
using rt::Value;

namespace {

struct ChosenBarcode {
  QString code;       // as stored
  QString printCode;  // of the code with its check digit completed or corrected
};

// The print code of a stored code; none for a blank one, which is no code.
QString printCodeOf(const QString& stored) {
  if (rt::AllTrim(stored).isEmpty()) return {};
  EAN13 code(stored);
  code.CHECKSUM();
  return code.GETPRINTCODE();
}

// The barcode of a stock position: the first of its codes, unless a later
// one comes from the program's own in-store range ("20..."), which takes
// its place (the last of several).
ChosenBarcode chooseBarcode(rt::DBSERVER& ean, int wineId, int year, int bottleType) {
  ChosenBarcode chosen;
  if (!ean.SEEK(Value(stockKey(wineId, year, bottleType)), Value(false))) return chosen;
  int count = 0;
  while (!ean.EoF() && fieldInt(ean, "W_ID") == wineId && fieldInt(ean, "JAHR") == year &&
         fieldInt(ean, "FT_ID") == bottleType) {
    ++count;
    const QString stored = fieldText(ean, "BARCODE");
    if (count == 1 || stored.startsWith(QStringLiteral("20"))) {
      const QString print = printCodeOf(stored);
      if (print.isEmpty()) {
        --count;
      } else {
        chosen.code = stored;
        chosen.printCode = print;
      }
    }
    if (!ean.SKIP(1)) break;
  }
  return chosen;
}

// The barcodes of a wine's stock positions in the order of their key (W_ID
// in 5 digits, JAHR, FT_ID): read once for all stock rows of the wine, a
// position's codes follow each other as chooseBarcode walks them.
class WineBarcodes {
 public:
  explicit WineBarcodes(rt::DBSERVER& ean) : ean_(ean) {}
  ChosenBarcode of(int wineId, int year, int bottleType) {
    if (!scanShortcuts()) return chooseBarcode(ean_, wineId, year, bottleType);
    if (wine_ != wineId) read(wineId);
    ChosenBarcode chosen;
    // (A position whose key cannot be written has no codes, as its seek finds none.)
    const QString key = stockKey(wineId, year, bottleType);
    int count = 0;
    for (const Code& c : codes_) {
      if (c.year != year || c.bottleType != bottleType || c.key != key) continue;
      ++count;
      if (count == 1 || c.stored.startsWith(QStringLiteral("20"))) {
        const QString print = printCodeOf(c.stored);
        if (print.isEmpty()) {
          --count;
        } else {
          chosen.code = c.stored;
          chosen.printCode = print;
        }
      }
    }
    return chosen;
  }

 private:
  struct Code {
    int year;
    int bottleType;
    QString key;  // of the tag W_IDJFT
    QString stored;
  };
  void read(int wineId) {
    wine_ = wineId;
    codes_.clear();
    if (!ean_.SEEK(Value(rt::StrZero(wineId, 5)), Value(false))) return;
    while (!ean_.EoF() && fieldInt(ean_, "W_ID") == wineId) {
      const int year = fieldInt(ean_, "JAHR"), bottleType = fieldInt(ean_, "FT_ID");
      codes_.push_back({year, bottleType, stockKey(wineId, year, bottleType), fieldText(ean_, "BARCODE")});
      if (!ean_.SKIP(1)) break;
    }
  }
  rt::DBSERVER& ean_;
  std::optional<int> wine_;
  std::vector<Code> codes_;
};

bool scanBarcodes(ReportScan& s) {
  LAGER* lager = s.open<LAGER>("W_IDJAHR");
  FLASCHEN* flaschen = s.open<FLASCHEN>("FT_ID");
  JAHRGANG* jahrgang = s.open<JAHRGANG>("W_IDJAHR");
  const WineTables t = openWineTables(s, WineTables::Region | WineTables::Award);
  EAN* ean = s.open<EAN>("W_IDJFT");
  if (!s.error().isEmpty()) return false;
  s.relate(*lager, *flaschen, "FL_ID");
  s.relate(*lager, *t.wein, "W_ID");
  s.relate(*lager, *jahrgang, "STRZERO(W_ID,5)+STRZERO(JAHR,4)");
  WineBarcodes barcodes(*ean);
  for (lager->GOTOP(); !lager->EoF(); lager->SKIP(1)) {
    const QString platz = fieldText(*jahrgang, "LAGERPLATZ");
    const int year = fieldInt(*jahrgang, "JAHR");
    const int bottles = fieldInt(*lager, "MENGE");
    if (!s.text(1).passes(fieldText(*t.wein, "NAME")) || !s.text(2).passes(fieldText(*t.typ, "BEZEICHNUN")) ||
        !s.text(3).passes(platz) || !s.range(4).passes(year))
      continue;
    if (!s.box(1) && bottles == 0) continue;
    const ChosenBarcode barcode = barcodes.of(fieldInt(*lager, "W_ID"), fieldInt(*lager, "JAHR"), fieldInt(*lager, "FL_ID"));
    // Box 3: only stock positions with a barcode.
    if (s.box(3) && rt::AllTrim(barcode.code).isEmpty()) continue;
    if (!s.append({{"Land", Left(fieldText(*t.land, "KURZZ"), 4)},
                   {"Gebiet", Left(fieldText(*t.gebiet, "BEZEICHNUN"), 20)},
                   {"Name", Left(fieldText(*t.wein, "NAME"), 30)},
                   {"WT", Left(fieldText(*t.typ, "BEZEICHNUN"), 5)},
                   {"Jahr", year},
                   {"Menge", bottles},
                   {"BARCODE", barcode.code},
                   {"DRUCKCODE", barcode.printCode},
                   {"Auszeich", Left(fieldText(*t.auszeich, "BEZEICHNUN"), 15)},
                   {"Lagerplatz", platz},
                   {"Flasche", Left(fieldText(*flaschen, "BEZEICHNUN"), 15)}}))
      return false;
  }
  return true;
}

// Box 2: the large barcode, placed a little further left. The face is the
// main window's barcode font (the program's own without a main window).
void tailorBarcodeColumn(std::vector<ReportColumnDef>& columns, std::vector<ReportTotalDef>&,
                         const ReportChoices& choices) {
  ReportColumnDef& barcode = columns.back();
  const bool large = choices.box(2);
  barcode.x = large ? 129 : 132;
  barcode.font = [large] {
    MainWindowAccess* main = mainWindow();
    return rt::PRINTFONT::byName(main ? main->BARCODESCHRIFT() : rt::kBarcodeFamily, large ? 42 : 28);
  };
}

}  // namespace

ListReportDef barcodeQuerDefinition() {
  ListReportDef d;
  d.symbol = "REP_BARCODE_QUER";
  d.menuId = 16887;
  d.menuCaption = "Detaillierte Inventarliste mit Strichcode";
  d.statusText = "Liste aller Weine mit Barcode";
  d.withPreview = false;
  d.zebra = false;
  d.checkBoxes = {{kZeroStockBox, false},
                  {QStringLiteral("Grosse Strichcode"), false},
                  {QStringLiteral("Nur Bestände mit Strichcode anzeigen"), true}};
  d.sortChoices = {sortBy("Wein-Name, -Typ, Jahrgang", {1, 3, 6}, {{1, 2, 3, 4, 5}}),
                   sortBy("Wein-Typ, Lagerplatz", {3, 7}), sortBy("Jahrgang, Wein-Typ, Wein-Name", {6, 3, 1}),
                   sortBy("Lagerplatz, Wein-Name, Jahrgang", {7, 1, 6})};
  d.filterRows = {nameRow(), typeRow(), placeRow(), yearsRow()};
  d.jobName = "Strichcode-Inventarliste";
  d.title = "Inventarliste mit Barcode";
  d.exportFile = "INVLIST_DEGURANG.XLS";
  d.landscape = true;
  d.fields = {{"Jahr", 'N', 4, 0},       {"Name", 'C', 30, 0},      {"WT", 'C', 5, 0},
              {"Land", 'C', 4, 0},       {"Gebiet", 'C', 20, 0},    {"Menge", 'N', 4, 0},
              {"BARCODE", 'C', 13, 0},   {"DRUCKCODE", 'C', 14, 0}, {"Auszeich", 'C', 15, 0},
              {"Lagerplatz", 'C', 50, 0}, {"Flasche", 'C', 15, 0}};
  d.scan = scanBarcodes;
  d.columns = {column(2, 1, 1, 30, "Name"),        column(9, 1, 30, 15, "Auszeichnung"), column(3, 1, 45, 5, "Typ"),
               column(4, 1, 51, 4, "Land"),        column(5, 1, 56, 20, "Gebiet"),       column(1, 1, 76, 4, "Jahr"),
               column(10, 1, 81, 30, "Lagerplatz"), column(11, 1, 110, 15, "Flasche"),   column(6, 1, 124, 4, "Anz."),
               column(8, 1, 132, 15, "Barcode")};
  d.tailor = tailorBarcodeColumn;
  d.totals = {total(99, 9, "Total Flaschen am Lager")};
  d.captionFont = 9;
  return d;
}
