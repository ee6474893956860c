#include "cards/recordsections.h"

#include "cards/cardprinter.h"
#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/lager.h"
#include "data/reference/flaschen.h"
#include "data/reference/verkaeuf.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/barcodefont.h"
#include "shell/services/mainwindow.h"
#include "tasting/degu.h"

#include <array>

using rt::Symbol;
using rt::Value;

namespace {
QString text(const rt::DBSERVER& table, const char* field) { return table.FIELDGET(Symbol(field)).asString(); }
QString number(const rt::DBSERVER& table, const char* field, int width, int decimals) {
  return cardNumber(table.FIELDGET(Symbol(field)), width, decimals);
}
QString date(const rt::DBSERVER& table, const char* field) {
  return rt::DToC(table.FIELDGET(Symbol(field)).toDate());
}

constexpr int kRest = -1;

// Columns of text lines: the headings first, then a line per record.
struct Lines {
  explicit Lines(std::size_t columns) : columns(columns) {}
  void row(std::initializer_list<QString> values) {
    std::size_t i = 0;
    for (const QString& v : values) columns[i++] << v;
  }
  std::vector<QStringList> columns;
};
}  // namespace

std::vector<ColumnPlace> recordColumnPlaces(int x0, int sectionWidth, int usablePermille,
                                            const std::vector<int>& sharesPermille, int noGapColumn) {
  const int usable = shareOf(sectionWidth, usablePermille);
  const int gap = shareOf(sectionWidth, 10);
  std::vector<ColumnPlace> places(sharesPermille.size());
  int taken = 0;
  for (std::size_t i = 0; i < sharesPermille.size(); ++i)
    if (sharesPermille[i] != kRest) taken += places[i].width = shareOf(usable, sharesPermille[i]);
  for (std::size_t i = 0; i < sharesPermille.size(); ++i)
    if (sharesPermille[i] == kRest) places[i].width = usable - taken;
  int x = x0;
  for (std::size_t i = 0; i < places.size(); ++i) {
    if (i > 0) x = places[i - 1].x + places[i - 1].width + (int(i) == noGapColumn ? 0 : gap);
    places[i].x = x;
  }
  return places;
}

QString shortNote(const QString& note) {
  qsizetype end = note.size();
  for (QChar c : {QChar(u'\r'), QChar(u'\n')}) {
    const qsizetype at = note.indexOf(c);
    if (at >= 0 && at < end) end = at;
  }
  return rt::memoLines(QStringView(note).left(end), 40, 3, false).value(0);
}

// --- Stock and vintages --------------------------------------------------------------

TK_JAHR::~TK_JAHR() = default;

std::vector<ColumnPlace> TK_JAHR::columnPlaces(int x0, int sectionWidth, bool barcodes) {
  std::vector<int> shares{40, 50, 40, 40, 50, 130, 50, 75, 75, barcodes ? 240 : kRest};
  if (barcodes) shares.push_back(kRest);
  // "Trink" and "reif" stand side by side as one word.
  return recordColumnPlaces(x0, sectionWidth, 910, shares, 2);
}

TEILKARTE& TK_JAHR::CREATEWERTE(int wineId, bool barcodes) {
  auto bottles = openTable<FLASCHEN>("FT_ID");
  auto stock = openTable<LAGER>("W_IDJFT");
  auto vintages = openTable<JAHRGANG>("W_IDJAHR");
  if (!bottles || !stock || !vintages) return *this;
  if (barcodes) {
    MainWindowAccess* main = OWNER()->mainAccess();
    barcodeFont_ = rt::PRINTFONT::byName(main ? main->BARCODESCHRIFT() : rt::kBarcodeFamily, 28);
    OWNER()->FONT(barcodeFont_);
    // Every row as high as a barcode line, and a little more.
    setTextHeight(shareOf(OWNER()->SIZETEXT(QStringLiteral("E")).height, 1100));
  }
  const std::vector<ColumnPlace> places = columnPlaces(STARTPOINT().x, SIZE().width, barcodes);
  Lines lines(places.size());
  for (std::size_t i = 0; i < places.size(); ++i) {
    static const std::array<std::pair<const char*, const char*>, 11> headings{{{"Jahr", "gang"},
                                                                             {"Trink", "von"},
                                                                             {"reif", "bis"},
                                                                             {"Alk.", " %"},
                                                                             {"Bewer-", "tung "},
                                                                             {"Flaschengrösse", " "},
                                                                             {"Lager", "Menge"},
                                                                             {"Kauf", "Preis"},
                                                                             {"Markt", "Preis"},
                                                                             {"Lagerplatz", " "},
                                                                             {" ", " "}}};
    lines.columns[i] << QString::fromUtf8(headings[i].first) << QString::fromUtf8(headings[i].second);
  }
  stock->SEEK(Value(rt::StrZero(wineId, 5) + QStringLiteral("000000")), Value(true));
  while (!stock->EoF() && intOf(stock->FIELDGET(Symbol("W_ID"))) == wineId) {
    const int year = intOf(stock->FIELDGET(Symbol("JAHR")));
    seekExact(*bottles, stock->FIELDGET(Symbol("FL_ID")));
    seekExact(*vintages, Value(vintageKey(wineId, year)));
    lines.row({number(*stock, "JAHR", 4, 0), number(*vintages, "TREIF_VON", 4, 0), number(*vintages, "TREIF_BIS", 4, 0),
               number(*vintages, "ALKOHOL", 4, 1), text(*vintages, "STERNE"), text(*bottles, "BEZEICHNUN"),
               number(*stock, "MENGE", 4, 0), rt::Str(stock->GETEINKAUFSPREIS(), 8, 2),
               number(*stock, "AKTPREIS", 8, 2), text(*vintages, "LAGERPLATZ")});
    if (barcodes) lines.columns[10] << stock->GETEAN();
    if (!stock->SKIP(1)) break;
  }
  for (std::size_t i = 0; i < places.size(); ++i) {
    // With barcodes the last column draws in the barcode font, at the
    // section's row height like every other.
    auto column = std::make_unique<TKSPALTE>(this, rt::POINT{places[i].x, STARTPOINT().y}, places[i].width, 1,
                                             i == 10 ? barcodeFont_ : TKFONT(), TEXTHEIGHT());
    column->AWERTE(lines.columns[i]);
    column->REPEATLINES(2);  // the headings, on every page the stock takes
    append(std::move(column));
  }
  return *this;
}

TEILKARTE& TK_JAHR::DESTROY() {
  TEILKARTE::DESTROY();
  barcodeFont_.reset();
  return *this;
}

// --- Purchases -----------------------------------------------------------------------

std::vector<ColumnPlace> TK_KAUF::columnPlaces(int x0, int sectionWidth) {
  return recordColumnPlaces(x0, sectionWidth, 940, {40, 130, 90, 270, 50, 70, kRest});
}

TEILKARTE& TK_KAUF::CREATEWERTE(int wineId) {
  auto purchases = openTable<KAUF>("W_IDJAHR");
  auto bottles = openTable<FLASCHEN>("FT_ID");
  auto sellers = openTable<VERKAEUF>("V_ID");
  if (!purchases || !bottles || !sellers) return *this;
  Lines lines(7);
  lines.row({QStringLiteral("Jahr"), QStringLiteral("Flaschengrösse"), QStringLiteral("gekauft"),
             QStringLiteral("Verkäufer"), QStringLiteral("Menge"), QStringLiteral("Preis"),
             QStringLiteral("Bemerkungen")});
  purchases->SEEK(Value(rt::StrZero(wineId, 5) + QStringLiteral("0000")), Value(true));
  while (!purchases->EoF() && intOf(purchases->FIELDGET(Symbol("W_ID"))) == wineId) {
    seekExact(*sellers, purchases->FIELDGET(Symbol("V_ID")));
    seekExact(*bottles, purchases->FIELDGET(Symbol("FT_ID")));
    lines.row({number(*purchases, "JAHR", 4, 0), text(*bottles, "BEZEICHNUN"), date(*purchases, "GEKAUFT"),
               text(*sellers, "NAME"), number(*purchases, "MENGE", 4, 0), number(*purchases, "PREIS", 8, 2),
               text(*purchases, "BEMERKUNG")});
    if (!purchases->SKIP(1)) break;
  }
  const std::vector<ColumnPlace> places = columnPlaces(STARTPOINT().x, SIZE().width);
  for (std::size_t i = 0; i < places.size(); ++i)
    addColumn(places[i].x - STARTPOINT().x, places[i].width, lines.columns[i]).REPEATLINES(1);
  return *this;
}

// --- Tastings ------------------------------------------------------------------------

std::vector<ColumnPlace> TK_DEGU::columnPlaces(int x0, int sectionWidth) {
  return recordColumnPlaces(x0, sectionWidth, 940, {40, 90, 50, 60, 270, kRest});
}

TEILKARTE& TK_DEGU::CREATEWERTE(int wineId) {
  auto tastings = openTable<DEGU>("W_ID");
  if (!tastings || !seekExact(*tastings, Value(wineId))) return *this;
  Lines lines(6);
  lines.row({QStringLiteral("Jahr"), QStringLiteral("Degu-"), QStringLiteral("Temp."), QStringLiteral("Punkte"),
             QStringLiteral("Anlass"), QStringLiteral("Notizen (gekürzt)")});
  lines.row({QStringLiteral("gang"), QStringLiteral("stiert"), QStringLiteral("°C"), QStringLiteral(" "),
             QStringLiteral(" "), QStringLiteral(" ")});
  while (!tastings->EoF() && intOf(tastings->FIELDGET(Symbol("W_ID"))) == wineId) {
    double points = 0;
    for (const char* field : {"ALLG_PUNKT", "ABGA_PUNKT", "BOUQ_PUNKT", "GESC_PUNKT", "FARB_PUNKT"})
      points += numberOf(tastings->FIELDGET(Symbol(field)));
    lines.row({number(*tastings, "JAHR", 4, 0), date(*tastings, "DATUM"), number(*tastings, "GRAD", 4, 0),
               rt::Str(points, 6, 2), text(*tastings, "ANLASS"), shortNote(text(*tastings, "BESCHREIBU"))});
    if (!tastings->SKIP(1)) break;
  }
  const std::vector<ColumnPlace> places = columnPlaces(STARTPOINT().x, SIZE().width);
  for (std::size_t i = 0; i < places.size(); ++i)
    addColumn(places[i].x - STARTPOINT().x, places[i].width, lines.columns[i]).REPEATLINES(2);
  return *this;
}
