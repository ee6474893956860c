#include "explorer/fillers.h"

#include "data/cellar/jahrgang.h"
#include "data/cellar/kauf.h"
#include "data/cellar/konsumat.h"
#include "data/cellar/lager.h"
#include "data/cellar/trausatz.h"
#include "data/cellar/weinstam.h"
#include "data/reference/auszeich.h"
#include "data/reference/beschrei.h"
#include "data/reference/farbe.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/speisen.h"
#include "data/reference/trauben.h"
#include "data/reference/tsynonym.h"
#include "data/reference/verkaeuf.h"
#include "data/reference/weintyp.h"
#include "explorer/readtables.h"
#include "runtime/core/date.h"
#include "runtime/core/strings.h"
#include "tasting/degu.h"
#include "tasting/linktables.h"

#include <functional>
#include <map>
#include <unordered_map>

namespace {

using namespace explorerread;

QString dateText(const rt::DBSERVER& t, const char* name) { return rt::DToC(field(t, name).toDate()); }
QVariant dateValue(const rt::DBSERVER& t, const char* name) { return field(t, name).toDate().toQDate(); }
rt::Value fieldKey(const char* name) { return rt::Value(rt::Symbol(name)); }

// Table texts are shown without their trailing blanks; values (and the sort
// texts of keyed values) keep them, as the fields store them.
QString shown(const QString& stored) { return rt::RTrim(stored); }
void textAndValue(rt::LISTVIEWITEM& row, const char* column, const QString& stored) {
  row.SETTEXT(column, shown(stored));
  row.SETVALUE(column, stored);
}

// The number of a node name from a position on ("WEIN_12" from 6: 12).
int idFrom(const QString& nodeName, int position) { return int(rt::Val(rt::SubStr(nodeName, position))); }

template <class... T>
bool allOpen(const std::unique_ptr<T>&... tables) {
  return (... && bool(tables));
}

// A text field of a small table by its id, read once: what a selective
// relation by the id would show (the first row of the id in the table's
// order, which must be the id's tag), and for an id without row the blank
// field of the end of file.
class TextById {
 public:
  TextById(rt::DBSERVER& table, const char* id, const char* field) {
    for (table.GOTOP(); !table.EoF(); table.SKIP()) texts_.try_emplace(number(table, id), text(table, field));
    blank_ = text(table, field);
  }
  const QString& operator()(double id) const {
    const auto it = texts_.find(id);
    return it == texts_.end() ? blank_ : it->second;
  }

 private:
  std::unordered_map<double, QString> texts_;
  QString blank_;
};

}  // namespace

QString keyedValue(const QString& sortText, qint64 record) { return sortText + u'|' + rt::Str(double(record)); }

QString numberText(double value, int width, int decimals) {
  const QString s = rt::Str(value, width, decimals);
  return s.contains(u'*') ? rt::AllTrim(rt::Str(value, -1, decimals)) : s;
}

std::unique_ptr<TableClass> openReferenceTable(const QString& classSymbol) {
  using Factory = std::function<std::unique_ptr<TableClass>()>;
  static const std::map<QString, Factory> factories = {
      {"AUSZEICH", [] { return openTable<AUSZEICH>({}); }}, {"HERSTELL", [] { return openTable<HERSTELL>({}); }},
      {"VERKAEUF", [] { return openTable<VERKAEUF>({}); }}, {"FLASCHEN", [] { return openTable<FLASCHEN>({}); }},
      {"WEINTYP", [] { return openTable<WEINTYP>({}); }},   {"SPEISEN", [] { return openTable<SPEISEN>({}); }},
      {"FARBE", [] { return openTable<FARBE>({}); }},       {"BESCHREI", [] { return openTable<BESCHREI>({}); }},
      {"LAND", [] { return openTable<LAND>({}); }},         {"TRAUBEN", [] { return openTable<TRAUBEN>({}); }},
  };
  const auto it = factories.find(classSymbol.trimmed().toUpper());
  if (it == factories.end()) {
    WRITEDEBUGLOG(QStringLiteral("Explorer: keine Tabellenklasse %1").arg(classSymbol));
    return nullptr;
  }
  return it->second();
}

ExplorerRows weinItems() {
  auto wein = openTable<WEINSTAM>("NAME");
  auto herst = openTable<HERSTELL>("H_ID");
  auto typ = openTable<WEINTYP>("WT_ID");
  auto land = openTable<LAND>("L_ID");
  auto gebiet = openTable<GEBIET>("G_ID");
  // (In the table's own order: bottles are whole numbers, so the sums do
  // not depend on the order they are added in.)
  auto lager = openTable<LAGER>({});
  if (!allOpen(wein, herst, typ, land, gebiet, lager)) return {};
  // The names of the producers, types, countries and regions, and the
  // stock of every wine, each read in one walk: the same as relations and
  // a seek per wine give, with a fraction of the moves.
  const TextById producer(*herst, "H_ID", "NAME"), type(*typ, "WT_ID", "BEZEICHNUN"),
      country(*land, "L_ID", "BEZEICHNUN"), region(*gebiet, "G_ID", "BEZEICHNUN");
  // (Fields by position, column symbols made once: a row of 20,000 reads
  // and sets them each.)
  const int lagerWine = lager->FIELDPOS("W_ID"), lagerAmount = lager->FIELDPOS("MENGE");
  std::unordered_map<int, double> stockOf;
  for (lager->GOTOP(); !lager->EoF(); lager->SKIP())
    stockOf[intOf(lager->FIELDGET(lagerWine))] += lager->FIELDGET(lagerAmount).toNumber();
  const int wineId = wein->FIELDPOS("W_ID"), wineName = wein->FIELDPOS("NAME"), wineType = wein->FIELDPOS("WT_ID"),
            wineProducer = wein->FIELDPOS("H_ID"), wineCountry = wein->FIELDPOS("L_ID"),
            wineRegion = wein->FIELDPOS("G_ID");
  const QString nameColumn = QStringLiteral("NAME"), typeColumn = QStringLiteral("WTYP"),
                producerColumn = QStringLiteral("HERSTELLER"), stockColumn = QStringLiteral("BESTAND"),
                countryColumn = QStringLiteral("LAND"), regionColumn = QStringLiteral("GEBIET");
  const auto textAndValueOf = [](rt::LISTVIEWITEM& row, const QString& column, const QString& stored) {
    row.SETTEXT(column, shown(stored));
    row.SETVALUE(column, stored);
  };
  ExplorerRows rows;
  for (wein->GOTOP(); !wein->EoF(); wein->SKIP()) {
    const auto it = stockOf.find(intOf(wein->FIELDGET(wineId)));
    const double stock = it == stockOf.end() ? 0 : it->second;
    rt::LISTVIEWITEM row;
    const QString name = wein->FIELDGET(wineName).toString();
    row.SETTEXT(nameColumn, shown(name));
    row.SETVALUE(nameColumn, keyedValue(name, wein->RECNO()));
    textAndValueOf(row, typeColumn, type(wein->FIELDGET(wineType).toNumber()));
    textAndValueOf(row, producerColumn, producer(wein->FIELDGET(wineProducer).toNumber()));
    row.SETTEXT(stockColumn, numberText(stock, 7));
    row.SETVALUE(stockColumn, stock);
    textAndValueOf(row, countryColumn, country(wein->FIELDGET(wineCountry).toNumber()));
    textAndValueOf(row, regionColumn, region(wein->FIELDGET(wineRegion).toNumber()));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows jahrgangsItems(const QString& nodeName) {
  const int wineId = idFrom(nodeName, 6);
  auto jahrgang = openTable<JAHRGANG>("W_ID");
  auto wein = openTable<WEINSTAM>("W_ID");
  auto lager = openTable<LAGER>("W_IDJAHR");
  if (!allOpen(jahrgang, wein, lager)) return {};
  jahrgang->SETSELECTIVERELATION(wein.get(), fieldKey("W_ID"));
  ExplorerRows rows;
  if (!seekExact(*jahrgang, rt::Value(wineId))) return rows;
  for (; !jahrgang->EoF() && whole(*jahrgang, "W_ID") == wineId; jahrgang->SKIP()) {
    const int year = whole(*jahrgang, "JAHR");
    double stock = 0;
    if (seekExact(*lager, rt::Value(vintageKey(wineId, year))))
      for (; !lager->EoF() && whole(*lager, "W_ID") == wineId && whole(*lager, "JAHR") == year; lager->SKIP())
        stock += number(*lager, "MENGE");
    const QString yearText = numberText(year, 4);
    const QString fromText = numberText(number(*jahrgang, "TREIF_VON"), 4);
    rt::LISTVIEWITEM row;
    row.SETTEXT("JAHRGANG", yearText);
    row.SETVALUE("JAHRGANG", keyedValue(yearText, wein->RECNO()));
    row.SETTEXT("BESTAND", numberText(stock, 7));
    row.SETVALUE("BESTAND", stock);
    row.SETTEXT("TREIFVON", fromText);
    row.SETVALUE("TREIFVON", keyedValue(fromText, jahrgang->RECNO()));
    row.SETTEXT("TREIFBIS", numberText(number(*jahrgang, "TREIF_BIS"), 4));
    row.SETVALUE("TREIFBIS", number(*jahrgang, "TREIF_BIS"));
    textAndValue(row, "STERNE", text(*jahrgang, "STERNE"));
    row.SETTEXT("ALKOHOL", numberText(number(*jahrgang, "ALKOHOL"), 4, 1));
    row.SETVALUE("ALKOHOL", number(*jahrgang, "ALKOHOL"));
    textAndValue(row, "PLATZ", text(*jahrgang, "LAGERPLATZ"));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows bestandesItems(const QString& nodeName) {
  const QString key = rt::SubStr(nodeName, 6, 9);
  auto flaschen = openTable<FLASCHEN>("FT_ID");
  auto jahrgang = openTable<JAHRGANG>("W_IDJAHR");
  auto wein = openTable<WEINSTAM>("W_ID");
  if (!allOpen(flaschen, jahrgang, wein)) return {};
  ExplorerRows rows;
  enum Section { Stock, Purchase, Consumption };
  auto section = [&](rt::DBSERVER& t, Section kind) {
    static const char* const words[] = {"Lager", "Einkauf", "Verbrauch"};
    const QString word = QString::fromLatin1(words[kind]);
    t.SETSELECTIVERELATION(flaschen.get(), fieldKey(kind == Stock ? "FL_ID" : "FT_ID"));
    t.SETSELECTIVERELATION(wein.get(), fieldKey("W_ID"));
    t.SETSELECTIVERELATION(jahrgang.get(), rt::Value(QStringLiteral("StrZero(W_ID,5)+StrZero(JAHR,4)")));
    if (!seekExact(t, rt::Value(key))) return;
    for (; !t.EoF() && vintageKey(whole(t, "W_ID"), whole(t, "JAHR")) == key; t.SKIP()) {
      const QString bottle = text(*flaschen, "BEZEICHNUN");
      const QString date = kind == Stock      ? rt::DToC(rt::today())
                           : kind == Purchase ? dateText(t, "GEKAUFT")
                                              : dateText(t, "AUSGANG");
      const double quantity = number(t, "MENGE");
      rt::LISTVIEWITEM row;
      row.SETTEXT("TYP", word);
      row.SETVALUE("TYP", keyedValue(word, wein->RECNO()));
      row.SETTEXT("FLASCHE", shown(bottle));
      row.SETVALUE("FLASCHE", keyedValue(bottle, jahrgang->RECNO()));
      row.SETTEXT("DATUM", date);
      row.SETVALUE("DATUM", keyedValue(date, t.RECNO()));
      row.SETTEXT("MENGE", numberText(quantity, 4));
      if (kind == Stock) {
        const double price = number(t, "AKTPREIS");
        row.SETVALUE("MENGE", quantity);
        row.SETTEXT("PREIS", numberText(price, 8, 2));
        row.SETVALUE("PREIS", price);
        row.SETTEXT("WERT", numberText(price * quantity, 10, 2));
        row.SETVALUE("WERT", price * quantity);
      } else {
        row.SETTEXT("PREIS", numberText(kind == Purchase ? number(t, "PREIS") : 0.0, 8, 2));
      }
      rows.push_back(std::move(row));
    }
  };
  if (auto lager = openTable<LAGER>("W_IDJAHR")) section(*lager, Stock);
  if (auto kauf = openTable<KAUF>("W_IDJAHR")) section(*kauf, Purchase);
  if (auto konsumat = openTable<KONSUMAT>("W_IDJAHR")) section(*konsumat, Consumption);
  return rows;
}

ExplorerRows trausatzItems(const QString& nodeName) {
  const int wineId = idFrom(nodeName, 10);
  auto satz = openTable<TRAUSATZ>("W_ID");
  auto wein = openTable<WEINSTAM>("W_ID");
  auto trauben = openTable<TRAUBEN>("T_ID");
  if (!allOpen(satz, wein, trauben)) return {};
  satz->SETSELECTIVERELATION(trauben.get(), fieldKey("T_ID"));
  satz->SETSELECTIVERELATION(wein.get(), fieldKey("W_ID"));
  ExplorerRows rows;
  if (!seekExact(*satz, rt::Value(wineId))) return rows;
  for (; !satz->EoF() && whole(*satz, "W_ID") == wineId; satz->SKIP()) {
    const QString share = numberText(number(*satz, "ANTEIL"), 3);
    rt::LISTVIEWITEM row;
    row.SETTEXT("NAME", shown(text(*trauben, "NAME")));
    row.SETVALUE("NAME", keyedValue(text(*trauben, "NAME"), wein->RECNO()));
    row.SETTEXT("ANTEIL", share);
    row.SETVALUE("ANTEIL", keyedValue(share, satz->RECNO()));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows deguItems(const QString& nodeName) {
  QString lower = QStringLiteral("000000000"), upper = QStringLiteral("999999999");
  if (nodeName.startsWith(QLatin1String("WDEG_"), Qt::CaseInsensitive)) lower = upper = rt::SubStr(nodeName, 6);
  auto wein = openTable<WEINSTAM>("W_ID");
  auto degu = openTable<DEGU>("W_IDJAHR");
  if (!allOpen(wein, degu)) return {};
  degu->SETSELECTIVERELATION(wein.get(), fieldKey("W_ID"));
  degu->ORDERSCOPE(rt::SCOPE_TOP, rt::Value(lower));
  degu->ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(upper));
  ExplorerRows rows;
  for (degu->GOTOP(); !degu->EoF(); degu->SKIP()) {
    const double points = number(*degu, "ABGA_PUNKT") + number(*degu, "ALLG_PUNKT") + number(*degu, "FARB_PUNKT") +
                          number(*degu, "BOUQ_PUNKT") + number(*degu, "GESC_PUNKT");
    rt::LISTVIEWITEM row;
    row.SETTEXT("NAME", shown(text(*wein, "NAME")));
    row.SETVALUE("NAME", keyedValue(text(*wein, "NAME"), degu->RECNO()));
    row.SETTEXT("JAHRGANG", numberText(number(*degu, "JAHR"), 4));
    row.SETVALUE("JAHRGANG", number(*degu, "JAHR"));
    row.SETTEXT("DATUM", dateText(*degu, "DATUM"));
    row.SETVALUE("DATUM", dateValue(*degu, "DATUM"));
    row.SETTEXT("GRAD", numberText(number(*degu, "GRAD"), 2));
    row.SETVALUE("GRAD", number(*degu, "GRAD"));
    row.SETTEXT("PUNKTE", numberText(points, 6, 2));
    row.SETVALUE("PUNKTE", rt::Round(points, 2));
    textAndValue(row, "ANLASS", text(*degu, "ANLASS"));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows beschreibungItems(const QString& nodeName) {
  const int tastingId = idFrom(nodeName, 6);
  auto degu = openTable<DEGU>("D_ID");
  auto abgang = openTable<ABGANG>("D_ID");
  auto aussehen = openTable<AUSSEHEN>("D_ID");
  auto bouquet = openTable<BOUQUET>("D_ID");
  auto geschma = openTable<GESCHMA>("D_ID");
  auto passend = openTable<PASSEND>("D_ID");
  auto beschrei = openTable<BESCHREI>("B_ID");
  auto speisen = openTable<SPEISEN>("S_ID");
  auto farbe = openTable<FARBE>("F_ID");
  if (!allOpen(degu, abgang, aussehen, bouquet, geschma, passend, beschrei, speisen, farbe)) return {};
  ExplorerRows rows;
  if (!seekExact(*degu, rt::Value(tastingId))) return rows;
  auto section = [&](rt::DBSERVER& link, rt::DBSERVER& reference, const char* word) {
    link.SETSELECTIVERELATION(&reference, fieldKey("ID"));
    if (seekExact(link, rt::Value(tastingId)))
      for (; !link.EoF() && whole(link, "D_ID") == tastingId; link.SKIP()) {
        rt::LISTVIEWITEM row;
        row.SETTEXT("TYP", QString::fromLatin1(word));
        row.SETVALUE("TYP", keyedValue(QString::fromLatin1(word), degu->RECNO()));
        row.SETTEXT("BESCHREIBUNG", shown(text(reference, "BEZEICHNUN")));
        row.SETVALUE("BESCHREIBUNG", keyedValue(text(reference, "BEZEICHNUN"), link.RECNO()));
        rows.push_back(std::move(row));
      }
    link.CLEARRELATION();
  };
  section(*aussehen, *farbe, "Aussehen");
  section(*bouquet, *beschrei, "Bouquet");
  section(*geschma, *beschrei, "Geschmack");
  section(*abgang, *beschrei, "Abgang");
  section(*passend, *speisen, "Passend");
  return rows;
}

ExplorerRows gebietsItems(const QString& nodeName) {
  const int countryId = idFrom(nodeName, 6);
  auto regions = openTable<GEBIET>("L_IDBEZ");
  auto parents = openTable<GEBIET>("G_ID");
  auto land = openTable<LAND>("L_ID");
  if (!allOpen(regions, parents, land)) return {};
  regions->SETSELECTIVERELATION(parents.get(), fieldKey("OG_ID"));
  regions->SETSELECTIVERELATION(land.get(), fieldKey("L_ID"));
  ExplorerRows rows;
  regions->GOTOP();
  regions->SEEK(rt::Value(rt::StrZero(countryId, 3)), rt::Value(true));
  for (; !regions->EoF() && whole(*regions, "L_ID") == countryId; regions->SKIP()) {
    const QString name = text(*regions, "BEZEICHNUN");
    const QString parent = whole(*regions, "OG_ID") == 0 ? QString() : text(*parents, "BEZEICHNUN");
    rt::LISTVIEWITEM row;
    row.SETTEXT("COL_1", shown(name));
    row.SETVALUE("COL_1", keyedValue(name, land->RECNO()));
    row.SETTEXT("COL_2", shown(parent));
    row.SETVALUE("COL_2", keyedValue(parent, regions->RECNO()));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows synonymItems(const QString& nodeName) {
  const QString key = u'2' + rt::PadL(rt::AllTrim(rt::SubStr(nodeName, 9)), 5, u'0');
  auto synonyms = openTable<TSYNONYM>("HAUPTID");
  auto trauben = openTable<TRAUBEN>("T_ID");
  if (!allOpen(synonyms, trauben)) return {};
  synonyms->SETSELECTIVERELATION(trauben.get(), fieldKey("T_ID"));
  synonyms->ORDERSCOPE(rt::SCOPE_TOP, rt::Value(key));
  synonyms->ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(key));
  ExplorerRows rows;
  for (synonyms->GOTOP(); !synonyms->EoF(); synonyms->SKIP()) {
    rt::LISTVIEWITEM row;
    row.SETTEXT("COL_1", shown(text(*synonyms, "SYNONYM")));
    row.SETVALUE("COL_1", keyedValue(text(*synonyms, "SYNONYM"), trauben->RECNO()));
    row.SETTEXT("COL_2", shown(text(*synonyms, "BEMERKUNG")));
    row.SETVALUE("COL_2", keyedValue(text(*synonyms, "BEMERKUNG"), synonyms->RECNO()));
    rows.push_back(std::move(row));
  }
  return rows;
}

ExplorerRows dbServerItems(const QString& classSymbol, const QString& order, const QStringList& fields,
                           const std::optional<OrderRange>& range) {
  std::unique_ptr<TableClass> table = openReferenceTable(classSymbol);
  if (!table) return {};
  if (!table->SETORDER(order)) {
    WRITEDEBUGLOG(QStringLiteral("Explorer: Tabelle %1 hat keine Ordnung %2").arg(classSymbol, order));
    return {};
  }
  if (range) {
    table->ORDERSCOPE(rt::SCOPE_TOP, rt::Value(range->lower));
    table->ORDERSCOPE(rt::SCOPE_BOTTOM, rt::Value(range->upper));
  }
  const int count = std::min<int>(int(fields.size()), 9);
  struct Field {
    int position = 0;
    rt::DbStructEntry info;
  };
  std::vector<Field> shown;
  const std::vector<rt::DbStructEntry> structure = table->DBSTRUCT();
  for (int i = 0; i < count; ++i) {
    Field f;
    f.position = table->FIELDPOS(fields[i]);
    if (f.position > 0) f.info = structure[size_t(f.position - 1)];
    shown.push_back(f);
  }
  const bool grapes = classSymbol.trimmed().toUpper() == "TRAUBEN";
  ExplorerRows rows;
  for (table->GOTOP(); !table->EoF(); table->SKIP()) {
    rt::LISTVIEWITEM row;
    for (int i = 0; i < count; ++i) {
      const Field& f = shown[size_t(i)];
      const QString column = QStringLiteral("COL_%1").arg(i + 1);
      if (f.position <= 0) continue;
      const rt::Value v = table->FIELDGET(f.position);
      if (f.info.type == "C") {
        const QString content = rt::RTrim(v.toString());
        row.SETTEXT(column, content);
        row.SETVALUE(column, i == 0 ? keyedValue(content, table->RECNO()) : content);
      } else if (f.info.type == "D") {
        row.SETTEXT(column, rt::DToC(v.toDate()));
        row.SETVALUE(column, v.toDate().toQDate());
      } else if (f.info.type == "N") {
        row.SETTEXT(column, numberText(v.toNumber(), f.info.length, f.info.decimals));
        row.SETVALUE(column, v.toNumber());
      }
    }
    // Grapes of colour 1 show the coloured grape icon, all others the grey one.
    if (grapes) row.setIMAGEINDEX(whole(*table, "FARBE") == 1 ? 18 : 4);
    rows.push_back(std::move(row));
  }
  return rows;
}
