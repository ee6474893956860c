#pragma once
// The rules every writer of the stock table follows: one row per stock key,
// counts kept within 0 to 9999, bookings of purchases and consumption, the
// book-out of bottles drunk, the recompute of a vintage from its purchases
// and consumption, the import and the stock of a copied wine. Each function
// opens its own table objects and closes them; announcing the change (the
// symbol LAGER) is the calling window's.
#include "runtime/core/date.h"

namespace rt {
class DBSERVER;
}

#include <QString>

#include <optional>
#include <vector>

// Why the last of these functions that answered false (or a failed
// book-out) stopped: the failing table's status text, or a text of our own
// when a value was refused before it reached the table; for the error box.
QString lastStockRuleError();

// Rule 2: a count kept within 0 to 9999.
int clampStockCount(qint64 count);

// Rule 3: adds `delta` to the stock row of the key (found through tag
// W_IDJFT), kept within 0 to 9999; appends the row when there is none (also
// when that gives 0), with `price` as its market price when `price` is given
// and `priceIsMarketPrice` (the EP2AP option) is on. False when a table
// cannot be opened or a value does not fit its field (nothing written).
bool bookStock(int wineId, int year, int bottleType, qint64 delta, std::optional<double> price = std::nullopt,
               bool priceIsMarketPrice = false);

// Rule 4: what a purchase or consumption event books, in order.
enum class StockEvent {
  NewPurchase,
  PurchaseChanged,
  PurchaseDeleted,
  NewConsumption,
  ConsumptionChanged,
  ConsumptionDeleted,
};
struct StockBooking {
  int bottleType = 0;
  qint64 delta = 0;
  bool announce = true;   // false for the first half of a move to another bottle type
  bool passPrice = false; // only a new purchase passes its price
  friend bool operator==(const StockBooking&, const StockBooking&) = default;
};
// New and deleted events use the new (or only) type and count; changes
// compare the stored row (old) with the entry (new).
std::vector<StockBooking> stockBookingsFor(StockEvent event, int oldType, qint64 oldCount, int newType,
                                           qint64 newCount);
// Runs the bookings of an event; false at the first booking that fails.
bool bookStockEvent(int wineId, int year, StockEvent event, int oldType, qint64 oldCount, int newType,
                    qint64 newCount, std::optional<double> price = std::nullopt, bool priceIsMarketPrice = false);

// Rule 6: booking out bottles drunk.
enum class BookOutResult { Booked, MissingInput, TooMany, NoStockRow, Failed };
struct BookOutOutcome {
  BookOutResult result = BookOutResult::Failed;
  QString message;  // the warning or error to show; empty otherwise
  // The stock row's quantity as read at the booking: after a booking the
  // lowered one, after a count refused against it the fresh one; -1 when
  // the row was not read.
  qint64 stock = -1;
};
// `shownStock` is the stock the window shows for the chosen row. The count
// is checked against it and then against the row's quantity as read now (a
// count above either is refused, so the stock never goes below 0). The
// consumption row and the stock are written together or not at all: when
// the stock write fails after the consumption row was appended, that row is
// taken back (rolled back before its commit, else deleted). Failed carries
// the failing table's status text in lastStockRuleError().
BookOutOutcome bookOut(int wineId, int year, int bottleType, qint64 bottles, const rt::Date& date,
                       const QString& remark, qint64 shownStock);
// The texts of rule 6.
QString bookOutMissingInputText();
QString bookOutTooManyText(qint64 stock);

// Rule 7: the vintage's stock recomputed from its purchases and
// consumption; each bottle type keeps the market price of its former row.
bool recomputeVintageStock(int wineId, int year);

// Rule 9: one imported line. A new vintage appends a row; otherwise the last
// stock row of the line's bottle type gets the quantity added, or a row is
// appended. `done` tells what was booked, so that the import can name a
// quantity cut to 9999 and take the booking back when the rest of its line
// cannot be written.
struct ImportedStock {
  qint64 recNo = 0;       // the row booked; 0 when nothing was written
  bool appended = false;  // the row is new
  qint64 before = 0;      // its quantity before the booking (0 for a new row)
  qint64 wanted = 0;      // before plus the line's quantity; above 9999 the row holds 9999
};
bool importStock(int wineId, int year, int bottleType, qint64 quantity, double price, bool vintageIsNew,
                 ImportedStock* done = nullptr);
// The same on the caller's open stock table (the import's, kept open for
// the whole run), with the row the caller found: `stockRecNo` is the last
// row of the line's vintage and bottle type, 0 when there is none (a row is
// appended). The table is not closed.
bool importStock(rt::DBSERVER& lager, qint64 stockRecNo, int wineId, int year, int bottleType, qint64 quantity,
                 double price, ImportedStock* done = nullptr);

// Rule 10: the stock rows of a copied wine, one per year and bottle type of
// the copied purchases with their bottles summed.
struct CopiedPurchase {
  int year = 0;
  int bottleType = 0;
  qint64 bottles = 0;
};
bool appendCopiedStock(int newWineId, const std::vector<CopiedPurchase>& purchases, double price);
