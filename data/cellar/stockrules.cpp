#include "data/cellar/stockrules.h"

#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"

#include <algorithm>
#include <map>

using rt::Symbol;
using rt::Value;

namespace {

constexpr int kMaxCount = 9999;

QString g_error;

// Notes why a rule stopped: the failing table's status text, else a text of
// our own (a value refused before it reached the table). Answers false.
bool failed(const rt::DBSERVER& table, const QString& otherwise = {}) {
  g_error = table.statusText();
  if (g_error.isEmpty()) g_error = otherwise;
  if (g_error.isEmpty())
    g_error = QStringLiteral("Die Tabelle %1 konnte nicht geschrieben werden.").arg(table.NAMESYM().name());
  return false;
}

QString notFitting() { return QStringLiteral("Ein Wert passt nicht in sein Feld der Lagertabelle."); }

bool walkVintage(TableClass& table, int wineId, int year, const std::function<bool()>& each) {
  if (!table.SETORDER(QStringLiteral("W_IDJAHR"))) return false;
  table.SEEK(Value(vintageKey(wineId, year)), Value(false));
  while (!table.EoF() && intOf(table.FIELDGET(Symbol("W_ID"))) == wineId &&
         intOf(table.FIELDGET(Symbol("JAHR"))) == year) {
    if (!each()) return false;
    if (!table.SKIP(1)) break;
  }
  return true;
}

qint64 count(const rt::DBSERVER& table, const char* field = "MENGE") {
  return qint64(table.FIELDGET(Symbol(field)).toNumber());
}

}  // namespace

QString lastStockRuleError() { return g_error; }

int clampStockCount(qint64 count) { return int(std::clamp<qint64>(count, 0, kMaxCount)); }

bool bookStock(int wineId, int year, int bottleType, qint64 delta, std::optional<double> price,
               bool priceIsMarketPrice) {
  g_error.clear();
  LAGER lager;
  if (!lager.isOpen() || !lager.SETORDER(QStringLiteral("W_IDJFT"))) return failed(lager);
  bool ok = false;
  if (lager.SEEK(Value(stockKey(wineId, year, bottleType)), Value(false))) {
    ok = putFields(lager, {{QStringLiteral("MENGE"), Value(clampStockCount(count(lager) + delta))}});
  } else {
    FieldValues values = {{QStringLiteral("W_ID"), Value(wineId)},
                          {QStringLiteral("JAHR"), Value(year)},
                          {QStringLiteral("FL_ID"), Value(bottleType)},
                          {QStringLiteral("MENGE"), Value(clampStockCount(delta))},
                          // 0 is written, not left blank, for the readers of the file.
                          {QStringLiteral("AKTPREIS"), Value(price && priceIsMarketPrice ? *price : 0.0)}};
    ok = appendRecordWith(lager, values);
  }
  if (!ok) {
    failed(lager, notFitting());
    lager.ROLLBACK();
    lager.CLOSE();
    return false;
  }
  return lager.CLOSE() || failed(lager);
}

std::vector<StockBooking> stockBookingsFor(StockEvent event, int oldType, qint64 oldCount, int newType,
                                           qint64 newCount) {
  switch (event) {
    case StockEvent::NewPurchase:
      return {{newType, newCount, true, true}};
    case StockEvent::PurchaseDeleted:
      return {{newType, -newCount, true, false}};
    case StockEvent::NewConsumption:
      return {{newType, -newCount, true, false}};
    case StockEvent::ConsumptionDeleted:
      return {{newType, newCount, true, false}};
    case StockEvent::PurchaseChanged:
      if (oldType == newType) return {{newType, newCount - oldCount, true, false}};
      return {{oldType, -oldCount, false, false}, {newType, newCount, true, false}};
    case StockEvent::ConsumptionChanged:
      if (oldType == newType) return {{newType, oldCount - newCount, true, false}};
      return {{oldType, oldCount, false, false}, {newType, -newCount, true, false}};
  }
  return {};
}

bool bookStockEvent(int wineId, int year, StockEvent event, int oldType, qint64 oldCount, int newType,
                    qint64 newCount, std::optional<double> price, bool priceIsMarketPrice) {
  for (const StockBooking& b : stockBookingsFor(event, oldType, oldCount, newType, newCount))
    if (!bookStock(wineId, year, b.bottleType, b.delta, b.passPrice ? price : std::nullopt, priceIsMarketPrice))
      return false;
  return true;
}

QString bookOutMissingInputText() {
  return QStringLiteral("Erfassen Sie zuerst die Menge getrunkener Flaschen und das Trinkdatum !");
}

QString bookOutTooManyText(qint64 stock) {
  return QStringLiteral("Es sind nur ") + QString::number(stock) + QStringLiteral(" am Lager, bitte") + u'\n' +
         QStringLiteral("reduzieren Sie getrunkene Menge.");
}

BookOutOutcome bookOut(int wineId, int year, int bottleType, qint64 bottles, const rt::Date& date,
                       const QString& remark, qint64 shownStock) {
  if (bottles <= 0 || date.isEmpty()) return {BookOutResult::MissingInput, bookOutMissingInputText()};
  if (bottles > shownStock) return {BookOutResult::TooMany, bookOutTooManyText(shownStock)};
  g_error.clear();
  // A failure names its table with the table's status text.
  const auto failure = [](const rt::DBSERVER& table, const QString& name, const QString& otherwise = {}) {
    failed(table, otherwise);
    return BookOutOutcome{BookOutResult::Failed,
                          QStringLiteral("Die Tabelle %1 konnte nicht geschrieben werden.").arg(name) + u'\n' + g_error};
  };
  const QString kStock = QStringLiteral("LAGER"), kConsumption = QStringLiteral("KONSUMAT");
  const QString notFittingConsumption = QStringLiteral("Ein Wert passt nicht in sein Feld der Verbrauchstabelle.");
  LAGER lager;
  KONSUMAT konsumat;
  if (!lager.isOpen() || !lager.SETORDER(QStringLiteral("W_IDJFT"))) return failure(lager, kStock);
  if (!konsumat.isOpen()) return failure(konsumat, kConsumption);
  if (!lager.SEEK(Value(stockKey(wineId, year, bottleType)), Value(false))) return {BookOutResult::NoStockRow, {}};
  // Another window may have lowered the row since it was shown.
  const qint64 fresh = count(lager);
  if (bottles > fresh) return {BookOutResult::TooMany, bookOutTooManyText(fresh), fresh};
  const qint64 lowered = fresh - bottles;
  const FieldValues consumption = {{QStringLiteral("W_ID"), Value(wineId)},
                                   {QStringLiteral("JAHR"), Value(year)},
                                   {QStringLiteral("FT_ID"), Value(bottleType)},
                                   {QStringLiteral("AUSGANG"), Value(date)},
                                   {QStringLiteral("BEMERKUNG"), Value(remark)},
                                   {QStringLiteral("MENGE"), Value(bottles)}};
  const FieldValues stock = {{QStringLiteral("MENGE"), Value(lowered)}};
  for (const auto& [name, value] : consumption)
    if (!fitsField(konsumat, name, value)) return failure(konsumat, kConsumption, notFittingConsumption);
  if (!fitsField(lager, QStringLiteral("MENGE"), stock[0].second)) return failure(lager, kStock, notFitting());
  // A failed append leaves the file as it was.
  if (!konsumat.APPEND()) return failure(konsumat, kConsumption);
  // The appended row goes again when it or the stock cannot be written.
  const auto takeBack = [&konsumat] {
    konsumat.ROLLBACK();
    konsumat.DELETE();
  };
  if (!putFields(konsumat, consumption) || !konsumat.COMMIT()) {
    const BookOutOutcome outcome = failure(konsumat, kConsumption, notFittingConsumption);
    takeBack();
    return outcome;
  }
  if (!putFields(lager, stock) || !lager.COMMIT()) {
    const BookOutOutcome outcome = failure(lager, kStock, notFitting());
    lager.ROLLBACK();
    takeBack();
    return outcome;
  }
  konsumat.CLOSE();
  lager.CLOSE();
  return {BookOutResult::Booked, {}, lowered};
}

bool recomputeVintageStock(int wineId, int year) {
  struct Line {
    int type;
    qint64 count;
    double price;
  };
  std::vector<Line> lines;
  auto lineOf = [&lines](int type) -> Line* {
    for (Line& l : lines)
      if (l.type == type) return &l;
    return nullptr;
  };
  g_error.clear();
  KAUF kauf(QString(), Value(Symbol("SHARED")), Value(Symbol("READONLY")));
  KONSUMAT konsumat(QString(), Value(Symbol("SHARED")), Value(Symbol("READONLY")));
  LAGER lager;
  if (!kauf.isOpen()) return failed(kauf);
  if (!konsumat.isOpen()) return failed(konsumat);
  if (!lager.isOpen()) return failed(lager);
  const bool read = walkVintage(kauf, wineId, year, [&] {
    const int type = intOf(kauf.FIELDGET(Symbol("FT_ID")));
    if (Line* l = lineOf(type)) l->count += count(kauf);
    else lines.push_back({type, count(kauf), 0.0});
    return true;
  }) && walkVintage(konsumat, wineId, year, [&] {
    const int type = intOf(konsumat.FIELDGET(Symbol("FT_ID")));
    if (Line* l = lineOf(type)) l->count -= count(konsumat);
    else lines.push_back({type, -count(konsumat), 0.0});
    return true;
  });
  if (!read) return failed(kauf.STATUS() ? static_cast<const rt::DBSERVER&>(kauf) : konsumat);
  kauf.CLOSE();
  konsumat.CLOSE();
  // Every value must fit before the first row goes.
  for (const Line& l : lines)
    if (!fitsField(lager, QStringLiteral("W_ID"), Value(wineId)) || !fitsField(lager, QStringLiteral("JAHR"), Value(year)) ||
        !fitsField(lager, QStringLiteral("FL_ID"), Value(l.type)))
      return failed(lager, notFitting());
  if (!walkVintage(lager, wineId, year, [&] {
        if (Line* l = lineOf(intOf(lager.FIELDGET(Symbol("FL_ID"))))) l->price = lager.FIELDGET(Symbol("AKTPREIS")).toNumber();
        return lager.DELETE();
      }) ||
      !lager.COMMIT())
    return failed(lager);
  for (const Line& l : lines)
    if (!appendRecordWith(lager, {{QStringLiteral("W_ID"), Value(wineId)},
                                  {QStringLiteral("JAHR"), Value(year)},
                                  {QStringLiteral("FL_ID"), Value(l.type)},
                                  {QStringLiteral("AKTPREIS"), Value(l.price)},
                                  {QStringLiteral("MENGE"), Value(clampStockCount(l.count))}}))
      return failed(lager, notFitting());
  return lager.CLOSE() || failed(lager);
}

bool importStock(int wineId, int year, int bottleType, qint64 quantity, double price, bool vintageIsNew,
                 ImportedStock* done) {
  g_error.clear();
  if (done) *done = ImportedStock();
  LAGER lager;
  if (!lager.isOpen()) return failed(lager);
  qint64 found = 0;
  if (!vintageIsNew &&
      !walkVintage(lager, wineId, year, [&] {
        if (intOf(lager.FIELDGET(Symbol("FL_ID"))) == bottleType) found = lager.RECNO();
        return true;
      }))
    return failed(lager);
  if (!importStock(lager, found, wineId, year, bottleType, quantity, price, done)) return false;
  return lager.CLOSE() || failed(lager);
}

bool importStock(rt::DBSERVER& lager, qint64 stockRecNo, int wineId, int year, int bottleType, qint64 quantity,
                 double price, ImportedStock* done) {
  g_error.clear();
  ImportedStock booked;
  if (done) *done = booked;
  bool ok;
  if (stockRecNo != 0) {
    lager.GOTO(stockRecNo);
    booked.before = count(lager);
    booked.wanted = booked.before + quantity;
    ok = putFields(lager, {{QStringLiteral("MENGE"), Value(clampStockCount(booked.wanted))}});
    if (ok) booked.recNo = stockRecNo;
  } else {
    booked.wanted = quantity;
    ok = appendRecordWith(lager, {{QStringLiteral("W_ID"), Value(wineId)},
                                  {QStringLiteral("JAHR"), Value(year)},
                                  {QStringLiteral("FL_ID"), Value(bottleType)},
                                  {QStringLiteral("MENGE"), Value(clampStockCount(quantity))},
                                  {QStringLiteral("AKTPREIS"), Value(price)}});
    if (ok) {
      booked.recNo = lager.RECNO();
      booked.appended = true;
    }
  }
  if (done) *done = booked;
  // Nothing of a failed booking stays in the buffer of a table that stays open.
  if (!ok) {
    failed(lager, notFitting());
    lager.ROLLBACK();
    return false;
  }
  if (!lager.COMMIT()) {
    failed(lager);
    lager.ROLLBACK();
    return false;
  }
  return true;
}

bool appendCopiedStock(int newWineId, const std::vector<CopiedPurchase>& purchases, double price) {
  std::vector<std::pair<std::pair<int, int>, qint64>> sums;  // in the order met
  std::map<std::pair<int, int>, size_t> at;                   // where each pair is summed
  for (const CopiedPurchase& p : purchases) {
    const auto [it, fresh] = at.try_emplace(std::pair(p.year, p.bottleType), sums.size());
    if (fresh) sums.push_back({{p.year, p.bottleType}, p.bottles});
    else sums[it->second].second += p.bottles;
  }
  g_error.clear();
  LAGER lager;
  if (!lager.isOpen()) return failed(lager);
  for (const auto& [key, bottles] : sums)
    if (!appendRecordWith(lager, {{QStringLiteral("W_ID"), Value(newWineId)},
                                  {QStringLiteral("JAHR"), Value(key.first)},
                                  {QStringLiteral("FL_ID"), Value(key.second)},
                                  {QStringLiteral("MENGE"), Value(clampStockCount(bottles))},
                                  {QStringLiteral("AKTPREIS"), Value(price)}}))
      return failed(lager, notFitting());
  return lager.CLOSE() || failed(lager);
}
