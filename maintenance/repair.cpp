#include "maintenance/repair.h"

#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "runtime/core/strings.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// One table of the data directory, opened shared, with access by field name.
struct Tab {
  rt::dbf::Table t;
  bool ok = false;
  Tab(const QString& dir, const QString& name, bool readOnly = false) { ok = t.open(dir + name, true, readOnly); }
  int pos(const char* field) const { return t.fieldIndex(QLatin1String(field)); }
  bool has(const char* field) const { return pos(field) >= 0; }
  qint64 num(const char* field) const {
    const int p = pos(field);
    return p < 0 ? 0 : qint64(std::llround(t.fieldGet(p).toNumber()));
  }
  QString str(const char* field) const {
    const int p = pos(field);
    return p < 0 ? QString() : t.fieldGet(p).toString();
  }
  bool logic(const char* field) const {
    const int p = pos(field);
    return p >= 0 && t.fieldGet(p).toLogic();
  }
  void put(const char* field, const rt::Value& v) {
    const int p = pos(field);
    if (p >= 0 && t.fieldPut(p, v)) t.commit();
  }
  bool order(const char* tag) { return t.setOrder(QLatin1String(tag)); }
  bool seekId(qint64 id) { return t.seek(rt::Value(double(id)), false) && t.found(); }
  bool seekText(const QString& key) { return t.seek(rt::Value(key), false) && t.found(); }
};

QString wineYearKey(qint64 wine, qint64 year) { return rt::StrZero(double(wine), 5) + rt::StrZero(double(year), 4); }

QSet<qint64> idList(const QString& dir, const char* table, const char* field) {
  QSet<qint64> ids;
  Tab t(dir, table, true);
  if (!t.ok) return ids;
  t.order(field);
  for (t.t.goTop(); !t.t.eof(); t.t.skip()) ids.insert(t.num(field));
  return ids;
}

// Deletes every row whose text key in `tag` begins with `key`.
template <typename Each>
void deleteByText(Tab& t, const char* tag, const QString& key, Each each) {
  if (!t.ok || !t.order(tag)) return;
  while (t.seekText(key)) {
    each(t);
    if (!t.t.deleteRecord()) break;
  }
}
void deleteById(Tab& t, const char* tag, qint64 id) {
  if (!t.ok || !t.order(tag)) return;
  while (t.seekId(id))
    if (!t.t.deleteRecord()) break;
}

// The deletes that take what hangs on a wine or a vintage with them.
class Cascade {
 public:
  explicit Cascade(QString dir) : dir_(std::move(dir)) {}

  // Everything of one vintage (the vintage row itself is the caller's).
  void vintageChildren(qint64 wine, qint64 year) {
    const QString key = wineYearKey(wine, year);
    deleteByText(tab("KAUF"), "W_IDJAHR", key, [](Tab&) {});
    deleteByText(tab("KONSUMAT"), "W_IDJAHR", key, [](Tab&) {});
    QList<qint64> bottleTypes;
    deleteByText(tab("LAGER"), "W_IDJAHR", key, [&](Tab& t) { bottleTypes << t.num("FL_ID"); });
    deleteByText(tab("DEGU"), "W_IDJAHR", key, [&](Tab& t) {
      const qint64 tasting = t.num("D_ID");
      for (const char* link : {"BOUQUET", "PASSEND", "GESCHMA", "ABGANG", "AUSSEHEN"}) deleteById(tab(link), "D_ID", tasting);
    });
    for (qint64 type : bottleTypes)
      deleteByText(tab("EAN"), "W_IDJFT", key + rt::StrZero(double(type), 2), [](Tab&) {});
  }

  // Everything of one wine (the wine row itself is the caller's).
  void wineChildren(qint64 wine) {
    deleteById(tab("TRAUSATZ"), "W_ID", wine);
    Tab& vintages = tab("JAHRGANG");
    if (!vintages.ok || !vintages.order("W_ID")) return;
    while (vintages.seekId(wine)) {
      vintageChildren(wine, vintages.num("JAHR"));
      if (!vintages.t.deleteRecord()) break;
    }
  }

 private:
  Tab& tab(const QString& name) {
    auto& slot = tabs_[name];
    if (!slot) slot = std::make_unique<Tab>(dir_, name);
    return *slot;
  }
  QString dir_;
  std::map<QString, std::unique_ptr<Tab>> tabs_;
};

void zeroUnless(Tab& t, const char* field, const QSet<qint64>& ids) {
  if (t.has(field) && !ids.contains(t.num(field))) t.put(field, rt::Value(0.0));
}

bool vintageExists(Tab& vintages, qint64 wine, qint64 year) { return vintages.seekText(wineYearKey(wine, year)); }

// Steps 6 to 9: rows of a vintage are deleted without their vintage; the
// bottle types and sellers they name must exist.
void repairVintageRows(const QString& dir, const char* table, const char* tag,
                       const QList<std::pair<const char*, const QSet<qint64>*>>& refs) {
  Tab t(dir, table);
  Tab vintages(dir, "JAHRGANG", true);
  if (!t.ok || !vintages.ok) return;
  vintages.order("W_IDJAHR");
  if (tag) t.order(tag);
  for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
    const qint64 wine = t.num("W_ID");
    if (wine == 0 || !vintageExists(vintages, wine, t.num("JAHR"))) {
      t.t.deleteRecord();
      continue;
    }
    for (const auto& [field, ids] : refs) zeroUnless(t, field, *ids);
  }
}

void REORGJAHRGANG(std::vector<quint32> recnos, std::vector<std::vector<rt::Value>> rows, rt::dbf::Table& table,
                   bool descending) {
  if (recnos.size() < 2) return;
  std::sort(recnos.begin(), recnos.end());
  std::stable_sort(rows.begin(), rows.end(), [descending](const auto& a, const auto& b) {
    return descending ? a[1].toNumber() > b[1].toNumber() : a[1].toNumber() < b[1].toNumber();
  });
  const quint32 remembered = table.recNo();
  for (size_t i = 0; i < recnos.size(); ++i) {
    if (!table.goTo(recnos[i])) continue;
    for (int f = 0; f < table.fieldCount() && f < int(rows[i].size()); ++f) table.fieldPut(f, rows[i][f]);
    table.commit();
  }
  table.goTo(remembered);
}

void reorderVintages(const QString& dir, bool descending) {
  Tab t(dir, "JAHRGANG");
  if (!t.ok) return;
  t.order("W_ID");
  // The groups are gathered first and rewritten afterwards, so the walk
  // never stands on a record being rewritten.
  struct Group {
    std::vector<quint32> recnos;
    std::vector<std::vector<rt::Value>> rows;
  };
  std::vector<Group> groups;
  qint64 previous = 0;
  for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
    const qint64 wine = t.num("W_ID");
    if (groups.empty() || wine != previous) groups.emplace_back();
    previous = wine;
    std::vector<rt::Value> row;
    for (int f = 0; f < t.t.fieldCount(); ++f) row.push_back(t.t.fieldGet(f));
    groups.back().recnos.push_back(t.t.recNo());
    groups.back().rows.push_back(std::move(row));
  }
  for (Group& g : groups) REORGJAHRGANG(std::move(g.recnos), std::move(g.rows), t.t, descending);
}

ExchangeLayoutCheck& exchangeLayoutCheck() {
  static ExchangeLayoutCheck check;
  return check;
}

void exportExchangePictures(const QString& dir, const QString& pictureDir) {
  Tab t(dir, "DEGUEXCH");
  if (!t.ok) return;
  // A received table of another layout is left alone: none of its names
  // or bytes can be trusted.
  if (exchangeLayoutCheck()) {
    const QString error = exchangeLayoutCheck()(t.t.fields());
    if (!error.isEmpty()) {
      WRITELOG("Reparatur: " + error);
      return;
    }
  }
  const int memo = t.pos("BLOB_MEMO");
  for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
    // Only a note that came with a picture gets a file; one whose picture is
    // out already (its name set, its file there) is left as it is.
    if (!t.logic("LGRAFIK")) continue;
    const QString name = exchangePictureFileName(double(t.num("DE_ID")), t.str("GRAFIKTYP"));
    const QString path = pictureDir + name;
    const QString stored = t.str("GRAFIK").trimmed();
    if (!stored.isEmpty() && QFileInfo::exists(path)) continue;
    t.put("GRAFIK", rt::Value(name));
    bool exported = false;
    if (memo >= 0) {
      const auto content = t.t.memoGet(memo);
      QSaveFile out(path);
      if (content && out.open(QIODevice::WriteOnly)) {
        out.write(content->data);
        exported = out.commit();
      }
    }
    if (!exported) {
      FEHLERWIN("Export von Degustationsbildern nicht geglückt !");
      continue;
    }
    if (t.t.fieldPut(memo, rt::Value(QString()))) t.t.commit();
  }
}

// The top region of a region's tree: true with `top` set when it differs
// from the region; false for a top region or a broken chain. Cycles end.
bool SEEKOBERSTESGEBIET(Tab& regions, qint64 region, qint64& top) {
  QSet<qint64> seen;
  qint64 current = region;
  for (;;) {
    if (!regions.seekId(current) || seen.contains(current)) return false;
    seen.insert(current);
    const qint64 parent = regions.num("OG_ID");
    if (parent == 0) break;
    current = parent;
  }
  top = current;
  return current != region;
}

}  // namespace

void setExchangeLayoutCheck(ExchangeLayoutCheck check) { exchangeLayoutCheck() = std::move(check); }

RepairSettings repairSettingsFromMainWindow() {
  RepairSettings s;
  if (MainWindowAccess* w = mainWindow()) {
    s.jahrgangDesc = w->JAHRGANG_DESC();
    s.exchangePictureDir = w->GRAFIKDEGEXPFAD();
  }
  return s;
}

void SETWEININDEXFELDER(const QString& dir) {
  Tab wines(dir, "WEINSTAM");
  if (!wines.ok || !wines.has("I_LAND")) return;
  Tab regions(dir, "GEBIET", true), countries(dir, "LAND", true), shares(dir, "TRAUSATZ", true),
      grapes(dir, "TRAUBEN", true), types(dir, "WEINTYP", true), styles(dir, "WEINSTIL", true),
      producers(dir, "HERSTELL", true);
  producers.order("H_ID");
  countries.order("L_ID");
  regions.order("G_ID");
  shares.order("W_ID");
  grapes.order("T_ID");
  wines.order("W_ID");
  types.order("WT_ID");
  styles.order("WS_ID");
  auto related = [](Tab& t, qint64 id, const char* field) {
    return t.ok && t.seekId(id) ? trimRight(t.str(field)) : QString();
  };
  for (wines.t.goTop(); !wines.t.eof(); wines.t.skip()) {
    const QString name = wines.str("NAME");
    QString r;
    qint64 regionId = 0;
    if (regions.ok && regions.seekId(wines.num("G_ID"))) {
      r = trimRight(regions.str("BEZEICHNUN"));
      regionId = regions.num("G_ID");
    }
    qint64 top = 0;
    if (regions.ok && SEEKOBERSTESGEBIET(regions, regionId, top) && regions.seekId(top))
      r = trimRight(regions.str("BEZEICHNUN")) + " " + r;
    wines.put("I_LAND", rt::Value((related(countries, wines.num("L_ID"), "BEZEICHNUN") + " " + r).left(50)));
    if (wines.has("I_HERST")) wines.put("I_HERST", rt::Value(related(producers, wines.num("H_ID"), "NAME")));
    if (wines.has("I_TYP")) {
      const QString type = related(types, wines.num("WT_ID"), "BEZEICHNUN");
      wines.put("I_TYP", rt::Value(type.isEmpty() ? QString() : (type + " " + name).left(20)));
    }
    if (wines.has("I_STIL")) {
      const QString style = related(styles, wines.num("WS_ID"), "BEZEICHNUN");
      wines.put("I_STIL", rt::Value(style.isEmpty() ? QString() : (style + " " + name).left(25)));
    }
    if (wines.has("I_TRAUB")) {
      // The grape row with the largest share (the first of equal ones).
      QString grape;
      if (shares.ok && shares.seekId(wines.num("W_ID"))) {
        const qint64 wine = wines.num("W_ID");
        qint64 best = -1, bestGrape = 0;
        for (; !shares.t.eof() && shares.num("W_ID") == wine; shares.t.skip())
          if (shares.num("ANTEIL") > best) {
            best = shares.num("ANTEIL");
            bestGrape = shares.num("T_ID");
          }
        grape = related(grapes, bestGrape, "NAME");
      }
      wines.put("I_TRAUB", rt::Value(grape));
    }
  }
}

void SETDEGUINDEXFELDER(const QString& dir) {
  Tab tastings(dir, "DEGU");
  if (!tastings.ok || !tastings.has("I_WEIN")) return;
  Tab wines(dir, "WEINSTAM");
  wines.order("W_ID");
  for (tastings.t.goTop(); !tastings.t.eof(); tastings.t.skip()) {
    const QString name = wines.ok && wines.seekId(tastings.num("W_ID")) ? wines.str("NAME") : QString();
    if (trimRight(tastings.str("I_WEIN")) != trimRight(name)) tastings.put("I_WEIN", rt::Value(name));
  }
}

void REPAIRPASS(INDEX& index, const RepairSettings& settings) {
  const QString dir = index.GETPFAD();
  const QSet<qint64> producers = idList(dir, "HERSTELL", "H_ID"), bottleTypes = idList(dir, "FLASCHEN", "FT_ID"),
                     regions = idList(dir, "GEBIET", "G_ID"), countries = idList(dir, "LAND", "L_ID"),
                     awards = idList(dir, "AUSZEICH", "A_ID"), wineTypes = idList(dir, "WEINTYP", "WT_ID"),
                     sellers = idList(dir, "VERKAEUF", "V_ID"), styles = idList(dir, "WEINSTIL", "WS_ID");
  WRITEDEBUGLOG("Index:PostIndex() Beginn");
  {
    Cascade cascade(dir);
    {  // 3: wines
      Tab t(dir, "WEINSTAM");
      t.order("W_ID");
      for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip()) {
        if (t.num("W_ID") == 0) {
          cascade.wineChildren(0);
          t.t.deleteRecord();
          continue;
        }
        zeroUnless(t, "A_ID", awards);
        zeroUnless(t, "H_ID", producers);
        zeroUnless(t, "G_ID", regions);
        zeroUnless(t, "L_ID", countries);
        zeroUnless(t, "WT_ID", wineTypes);
        zeroUnless(t, "WS_ID", styles);
      }
    }
    {  // 4: vintages of missing wines
      Tab t(dir, "JAHRGANG");
      Tab wines(dir, "WEINSTAM", true);
      wines.order("W_ID");
      t.order("W_ID");
      for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip()) {
        const qint64 wine = t.num("W_ID");
        if (wine == 0 || !wines.seekId(wine)) {
          cascade.vintageChildren(wine, t.num("JAHR"));
          t.t.deleteRecord();
        }
      }
    }
  }
  reorderVintages(dir, settings.jahrgangDesc);  // 5
  repairVintageRows(dir, "LAGER", "W_ID", {{"FL_ID", &bottleTypes}});                        // 6
  repairVintageRows(dir, "EAN", nullptr, {{"FT_ID", &bottleTypes}});                         // 7
  repairVintageRows(dir, "KAUF", "W_IDJAHR", {{"FT_ID", &bottleTypes}, {"V_ID", &sellers}});  // 8
  repairVintageRows(dir, "KONSUMAT", "W_IDJAHR", {{"FT_ID", &bottleTypes}});                 // 9
  {  // 10: grape shares of missing wines
    Tab t(dir, "TRAUSATZ");
    Tab wines(dir, "WEINSTAM", true);
    wines.order("W_ID");
    t.order("W_ID");
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip())
      if (t.num("W_ID") == 0 || !wines.seekId(t.num("W_ID"))) t.t.deleteRecord();
  }
  {  // 11: regions without a country
    Tab t(dir, "GEBIET");
    t.order("G_ID");
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip())
      if (t.num("L_ID") == 0 || t.num("G_ID") == 0 || !countries.contains(t.num("L_ID"))) t.t.deleteRecord();
  }
  {  // 12: label pictures without id
    Tab t(dir, "LABEL");
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip())
      if (t.num("LA_ID") == 0) t.t.deleteRecord();
  }
  {  // 13: producers
    Tab t(dir, "HERSTELL");
    t.order("H_ID");
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip()) {
      zeroUnless(t, "L_ID", countries);
      zeroUnless(t, "G_ID", regions);
    }
  }
  exportExchangePictures(dir, settings.exchangePictureDir);  // 14
  SETWEININDEXFELDER(dir);                                   // 15
  SETDEGUINDEXFELDER(dir);
  for (int entry : {10, 20}) {  // 16
    QString table;
    std::vector<rt::dbf::TagSpec> tags;
    if (index.GETDBUNDINDEX(entry, table, tags).toLogic()) index.INDEXNEU(table, tags, false);
  }
  WRITEDEBUGLOG("Index:PostIndex() Ende");
}
