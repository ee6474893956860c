#include "charts/commands.h"

#include "charts/barcharts.h"
#include "charts/piechart.h"
#include "charts/xychart.h"
#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"
#include "data/cellar/weinstam.h"
#include "data/reference/flaschen.h"
#include "data/reference/land.h"
#include "data/reference/weintyp.h"
#include "framework/busywindow.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "runtime/gui/classregistry.h"
#include "runtime/gui/shellwindow.h"
#include "shell/services/helpers.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QHash>
#include <QPointer>

#include <algorithm>
#include <memory>
#include <optional>

ChartProgress::~ChartProgress() = default;

namespace {

const rt::Value kShared(true);
const rt::Value kReadOnly(true);

// A field read by its position, looked up once.
class Field {
 public:
  Field(const rt::DBSERVER& table, const char* name) : table_(&table), pos_(table.FIELDPOS(QString::fromLatin1(name))) {}
  double number() const { return table_->FIELDGET(pos_).toNumber(); }
  int whole() const { return int(number()); }
  QString text() const { return table_->FIELDGET(pos_).toString(); }
  rt::Date date() const { return table_->FIELDGET(pos_).toDate(); }

 private:
  const rt::DBSERVER* table_;
  int pos_;
};

rt::Value key(const char* field) { return rt::Value(rt::Symbol(field)); }

void start(ChartProgress* p, qint64 n) {
  if (p) p->start(n);
}
void step(ChartProgress* p, qint64 done) {
  if (p) p->step(done);
}

// The stock rows' quantity of each pie.
class StockQuantity {
 public:
  StockQuantity(PieKind kind, const LAGER& stock) : kind_(kind), stock_(stock) {
    if (kind == PieKind::LitresByCountry) {
      bottles_ = std::make_unique<FLASCHEN>(QString(), kShared, kReadOnly);
      bottles_->SETORDER("FT_ID");
      volume_.emplace(*bottles_, "VOLUMEN");
    } else if (kind == PieKind::PurchaseValueByCountry) {
      purchases_ = std::make_unique<KAUF>(QString(), kShared, kReadOnly);
      purchases_->SETORDER("W_IDJAHR");
      const KAUF& k = *purchases_;
      purchase_.emplace(Purchase{Field(k, "W_ID"), Field(k, "JAHR"), Field(k, "FT_ID"), Field(k, "MENGE"),
                                 Field(k, "PREIS")});
    }
  }

  double of() const {
    const double menge = menge_.number();
    switch (kind_) {
      case PieKind::BottlesByCountry:
      case PieKind::BottlesByType: return menge;
      case PieKind::MarketValueByCountry: return menge * price_.number();
      case PieKind::LitresByCountry: {
        if (!bottles_->SEEK(rt::Value(bottleType_.number())) || bottles_->EoF()) return 0;
        return menge * volume_->number();
      }
      case PieKind::PurchaseValueByCountry: return atMeanPurchasePrice(menge);
    }
    return 0;
  }

 private:
  // The bottles of the row at the mean price paid for the same wine,
  // vintage and bottle type; nothing without such a purchase.
  double atMeanPurchasePrice(double menge) const {
    const int wine = wine_.whole(), year = year_.whole(), bottleType = bottleType_.whole();
    double q = 0, p = 0;
    KAUF& k = *purchases_;
    if (k.SEEK(rt::Value(vintageKey(wine, year)))) {
      const Purchase& f = *purchase_;
      for (; !k.EoF() && f.wine.whole() == wine && f.year.whole() == year; k.SKIP(1)) {
        if (f.bottleType.whole() != bottleType) continue;
        q += f.bottles.number();
        p += f.bottles.number() * f.price.number();
      }
    }
    return q * menge > 0 ? p / q * menge : 0;
  }

  PieKind kind_;
  const LAGER& stock_;
  Field menge_{stock_, "MENGE"}, price_{stock_, "AKTPREIS"}, bottleType_{stock_, "FL_ID"}, wine_{stock_, "W_ID"},
      year_{stock_, "JAHR"};
  std::unique_ptr<FLASCHEN> bottles_;
  std::unique_ptr<KAUF> purchases_;
  std::optional<Field> volume_;
  struct Purchase {
    Field wine, year, bottleType, bottles, price;
  };
  std::optional<Purchase> purchase_;
};

}  // namespace

ChartData gatherPie(PieKind kind, ChartProgress* progress) {
  ChartData out;
  const bool byType = kind == PieKind::BottlesByType;
  const char* group = byType ? "WT_ID" : "L_ID";
  WEINSTAM wines(QString(), kShared, kReadOnly);
  LAGER stock(QString(), kShared, kReadOnly);
  std::unique_ptr<TableClass> reference;
  if (byType)
    reference = std::make_unique<WEINTYP>(QString(), kShared, kReadOnly);
  else
    reference = std::make_unique<LAND>(QString(), kShared, kReadOnly);
  if (!wines.isOpen() || !stock.isOpen() || !reference->isOpen()) return out;
  reference->SETORDER(group);
  wines.SETORDER(group);
  stock.SETORDER("W_ID");
  wines.SETSELECTIVERELATION(&stock, key("W_ID"));
  const StockQuantity quantity(kind, stock);
  const Field groupKey(wines, group), name(*reference, "BEZEICHNUN");
  auto closeGroup = [&](double current, double total) {
    const bool slice = kind == PieKind::PurchaseValueByCountry ? total > 0 : total != 0;
    if (!slice) return;
    reference->SEEK(rt::Value(current));
    out.labels << name.text();
    out.values.push_back({total < 0 ? 0.0 : total});
  };
  start(progress, wines.RECCOUNT());
  wines.GOTOP();
  if (!wines.EoF()) {
    double current = groupKey.number(), total = 0;
    qint64 done = 0;
    while (!wines.EoF()) {
      const double k = groupKey.number();
      if (k != current) {
        closeGroup(current, total);
        total = 0;
      }
      for (; !stock.EoF(); stock.SKIP(1)) total += quantity.of();
      current = k;
      wines.SKIP(1);
      step(progress, ++done);
    }
    closeGroup(current, total);
  }
  return out;
}

ChartData gatherConsumption(const QDate& today, ChartProgress* progress) {
  ChartData out;
  std::vector<int> months;
  int year = today.year(), month = today.month();
  for (int i = 0; i < 18; ++i) {
    months.push_back(year * 100 + month);
    if (month == 1) {
      month = 12;
      --year;
    } else {
      --month;
    }
  }
  KONSUMAT consumption(QString(), kShared, kReadOnly);
  WEINSTAM wines(QString(), kShared, kReadOnly);
  WEINTYP types(QString(), kShared, kReadOnly);
  FLASCHEN bottles(QString(), kShared, kReadOnly);
  if (!consumption.isOpen() || !wines.isOpen() || !types.isOpen() || !bottles.isOpen()) return out;
  consumption.SETORDER("W_IDJAHR");
  wines.SETORDER("W_ID");
  types.SETORDER("WT_ID");
  bottles.SETORDER("FT_ID");
  consumption.SETRELATION(&bottles, key("FT_ID"));
  consumption.SETRELATION(&wines, key("W_ID"));
  const Field wineType(wines, "WT_ID"), typeName(types, "BEZEICHNUN"), volume(bottles, "VOLUMEN"),
      menge(consumption, "MENGE"), drunk(consumption, "AUSGANG");
  out.values.assign(months.size(), {});
  QHash<int, int> seriesOf;  // wine type -> series
  start(progress, consumption.RECCOUNT());
  qint64 done = 0;
  for (consumption.GOTOP(); !consumption.EoF(); consumption.SKIP(1)) {
    int series = -1;
    if (!wines.EoF()) {
      const int type = wineType.whole();
      series = seriesOf.value(type, -1);
      if (series < 0 && types.SEEK(rt::Value(type)) && !types.EoF()) {
        series = int(out.labels.size());
        seriesOf.insert(type, series);
        out.labels << typeName.text();
        for (auto& entry : out.values) entry.push_back(0);
      }
    }
    const rt::Date date = drunk.date();
    if (series >= 0 && !date.isEmpty()) {
      const auto at = std::find(months.begin(), months.end(), date.year() * 100 + date.month());
      if (at != months.end())
        out.values[size_t(at - months.begin())][size_t(series)] +=
            menge.number() * (bottles.EoF() ? 0.0 : volume.number());
    }
    step(progress, ++done);
  }
  if (out.labels.isEmpty()) out.values.clear();
  for (int m : months) {
    const QString digits = rt::StrZero(m, 6);
    QString marker = digits.mid(4, 2) + QLatin1Char('.') + digits.mid(2, 2);
    if (marker.startsWith(QLatin1Char('0'))) marker.remove(0, 1);
    out.markers << marker;
  }
  return out;
}

ChartData gatherVintages(const QDate& today, ChartProgress* progress) {
  ChartData out;
  const int Y = today.year();
  for (int c = 1; c <= 20; ++c) {
    const QString digits = rt::StrZero(Y - 20 + c, 4).right(2);
    out.markers << (c == 1 ? QStringLiteral("<") + digits : digits);
  }
  out.values.assign(20, std::vector<double>(20, 0.0));
  WEINTYP types(QString(), kShared, kReadOnly);
  WEINSTAM wines(QString(), kShared, kReadOnly);
  LAGER stock(QString(), kShared, kReadOnly);
  if (!types.isOpen() || !wines.isOpen() || !stock.isOpen()) {
    out.values.clear();
    return out;
  }
  types.SETORDER("WT_ID");
  wines.SETORDER("W_ID");
  stock.SETORDER("W_ID");
  stock.SETRELATION(&wines, key("W_ID"));
  const Field wineType(wines, "WT_ID"), typeName(types, "BEZEICHNUN"), menge(stock, "MENGE"), vintage(stock, "JAHR");
  // The key of "diverse" is one that no wine type (two digits) can have: a
  // type 99 of the user's keeps its own series and name.
  constexpr int kDiverse = 100;
  QHash<int, int> seriesOf;  // series key -> series
  auto addSeries = [&](int id, const QString& label) {
    const int series = int(out.labels.size());
    seriesOf.insert(id, series);
    out.labels << label;
    return series;
  };
  start(progress, stock.RECCOUNT());
  qint64 done = 0;
  for (stock.GOTOP(); !stock.EoF(); stock.SKIP(1)) {
    const double bottles = menge.number();
    if (bottles != 0) {
      const int type = wineType.whole();
      int series = seriesOf.value(type, -1);
      if (series < 0) {
        // From the 20th wine type on everything counts under "diverse".
        const int id = out.labels.size() >= 19 ? kDiverse : type;
        if (types.SEEK(rt::Value(id)) && !types.EoF())
          series = seriesOf.contains(id) ? seriesOf.value(id) : addSeries(id, typeName.text());
        else
          series = seriesOf.contains(kDiverse) ? seriesOf.value(kDiverse) : addSeries(kDiverse, "diverse");
      }
      const int year = vintage.whole();
      const int column = year < Y - 19 ? 1 : year <= Y ? year - (Y - 20) : 0;
      if (column > 0) out.values[size_t(column - 1)][size_t(series)] += bottles;
    }
    step(progress, ++done);
  }
  if (out.labels.isEmpty()) out.values.clear();
  return out;
}

// --- The commands -----------------------------------------------------------------

namespace {

// The busy window of a command, shown once the tables are open.
class BusyProgress : public ChartProgress {
 public:
  explicit BusyProgress(QWidget* owner) : owner_(owner) {}
  ~BusyProgress() override { close(); }
  void start(qint64 records) override {
    window_ = new BESCHAEFTIGT(owner_);
    window_->AKTIVATEPROGRESSBAR(quint32(std::max<qint64>(records, 0)));
    // The busy window paints before the walk begins.
    WAITWHILEWORKING();
  }
  void step(qint64 done) override {
    if (window_) window_->MOVEPROGRESSBAR(quint32(done));
  }
  void close() {
    if (!window_) return;
    window_->ENDDIALOG(0);
    delete window_.data();
  }

 private:
  QWidget* owner_;
  QPointer<BESCHAEFTIGT> window_;
};

rt::SHELLWINDOW* shellOf(QWidget* owner) {
  if (auto* shell = qobject_cast<rt::SHELLWINDOW*>(owner)) return shell;
  return mainWindow() ? qobject_cast<rt::SHELLWINDOW*>(mainWindow()->widget()) : nullptr;
}

QString currency() { return mainWindow() ? mainWindow()->WAEHRUNG() : QString(); }

const QString kNoData = QStringLiteral("Es sind keine gewünschten Daten vorhanden !");

void runPie(QWidget* owner, PieKind kind, const QString& title, const QString& noData) {
  BusyProgress busy(owner);
  const ChartData data = gatherPie(kind, &busy);
  if (data.labels.isEmpty() || data.values.empty()) {
    ACHTUNGWIN(noData);
    busy.close();
    return;
  }
  auto* chart = new PIECHART(shellOf(owner));
  const bool bottles = kind == PieKind::BottlesByCountry || kind == PieKind::BottlesByType;
  chart->setValueDecimals(bottles ? 0 : 2);
  chart->setBEZEICHNUNGEN(data.labels);
  chart->setWERTE(data.values);
  chart->SETCAPTION(title);
  if (kind == PieKind::BottlesByType) chart->setLABEL(PIELABELPERCENT);
  busy.close();
  chart->SHOW();
}

}  // namespace

void GFLASCHENPROLAND(QWidget* owner) {
  runPie(owner, PieKind::BottlesByCountry, QStringLiteral("Flaschen pro Land"), kNoData);
}

void GVOLUMENPROLAND(QWidget* owner) {
  runPie(owner, PieKind::LitresByCountry, QStringLiteral("Weine pro Land in Liter"), kNoData);
}

void GFLASCHENPROTYP(QWidget* owner) {
  runPie(owner, PieKind::BottlesByType, QStringLiteral("Anzahl Flaschen pro Typ"), kNoData);
}

void GWERTPROLAND(QWidget* owner) {
  runPie(owner, PieKind::PurchaseValueByCountry,
         QStringLiteral("Wert der Weine  pro Land in ") + currency() + QStringLiteral(" zu Einkaufspreisen"), kNoData);
}

void GAKTWERTPROLAND(QWidget* owner) {
  runPie(owner, PieKind::MarketValueByCountry,
         QStringLiteral("Wert der Weine  pro Land in ") + currency() + QStringLiteral(" zu Marktpreisen"),
         QStringLiteral("Es sind keine Weine erfasst die einen aktuellen Marktwert haben"));
}

void GALTERSSTRUKTUR(QWidget* owner) {
  BusyProgress busy(owner);
  const ChartData data = gatherVintages(rt::today().toQDate(), &busy);
  if (data.labels.isEmpty() || data.values.empty()) {
    ACHTUNGWIN(kNoData);
    busy.close();
    return;
  }
  QPointer<ENHANCEDBARCHART> chart = new ENHANCEDBARCHART(shellOf(owner));
  chart->setValueDecimals(0);
  chart->setBEZEICHNUNGEN(data.labels);
  chart->setWERTE(data.values);
  if (chart && !chart->ended()) {
    chart->SETCAPTION(QStringLiteral("gelagerte Flaschen pro Jahrgang"));
    KOORDINATENSYSTEM& axes = chart->koordinatenSystem();
    axes.setBEZEICHNUNGXACHSE(QStringLiteral("Jahrgänge"));
    axes.setBEZEICHNUNGYACHSE(QStringLiteral("Anzahl Flaschen"));
    axes.setXACHSENMARKER(data.markers);
  }
  busy.close();
  if (chart) chart->SHOW();
}

void GVERBRAUCH(QWidget* owner) {
  BusyProgress busy(owner);
  const ChartData data = gatherConsumption(rt::today().toQDate(), &busy);
  if (data.labels.isEmpty() || data.values.empty()) {
    ACHTUNGWIN(kNoData);
    busy.close();
    return;
  }
  QPointer<XYCHART> chart = new XYCHART(shellOf(owner));
  chart->setValueDecimals(2);
  chart->setWERTE(data.values);
  // Refused values (more series than colours) ended the chart: it takes
  // nothing more.
  if (chart && !chart->ended()) {
    chart->setBEZEICHNUNGEN(data.labels);
    chart->SETCAPTION(QStringLiteral("getrunkenes Volumen"));
    KOORDINATENSYSTEM& axes = chart->koordinatenSystem();
    axes.setBEZEICHNUNGXACHSE(QStringLiteral("Monate"));
    axes.setXACHSENMARKER(data.markers);
    axes.setBEZEICHNUNGYACHSE(QStringLiteral("Liter"));
  }
  busy.close();
  if (chart) chart->SHOW();
}

void registerChartClasses() {
  const std::pair<const char*, void (*)(QWidget*)> commands[] = {
      {"GFLASCHENPROLAND", GFLASCHENPROLAND}, {"GVOLUMENPROLAND", GVOLUMENPROLAND},
      {"GFLASCHENPROTYP", GFLASCHENPROTYP},   {"GWERTPROLAND", GWERTPROLAND},
      {"GAKTWERTPROLAND", GAKTWERTPROLAND},   {"GALTERSSTRUKTUR", GALTERSSTRUKTUR},
      {"GVERBRAUCH", GVERBRAUCH}};
  for (const auto& [symbol, command] : commands)
    rt::registerClass(QString::fromLatin1(symbol), rt::OwnerOnlyFactory([command](QWidget* owner) -> QObject* {
                        command(owner);
                        return nullptr;
                      }));
}
