#include "maintenance/repair.h"

#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "runtime/core/strings.h"
#include "runtime/core/win1252.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/mainwindow.h"
#include "shell/services/shellboxes.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <numeric>
#include <unordered_map>

namespace {

QString trimRight(const QString& s) {
  qsizetype n = s.size();
  while (n > 0 && s.at(n - 1) == QLatin1Char(' ')) --n;
  return s.left(n);
}

// Whether the pass opens its tables shared only (see RepairSettings).
bool& sharedOnly() {
  static bool shared = false;
  return shared;
}

// One table of the data directory, with access by field name. Opened
// exclusively when nobody else has it open, which spares every read and
// write the checks for other programs' changes; otherwise shared.
struct Tab {
  rt::dbf::Table t;
  bool ok = false;
  Tab(const QString& dir, const QString& name, bool readOnly = false) {
    ok = (!sharedOnly() && t.open(dir + name, false, readOnly)) || t.open(dir + name, true, readOnly);
  }
  // (The positions by name are looked up once per table: the pass asks for
  // them at every row.)
  int pos(const char* field) const {
    for (const auto& [name, position] : positions)
      if (std::strcmp(name, field) == 0) return position;
    const int position = t.fieldIndex(QLatin1String(field));
    positions.emplace_back(field, position);
    return position;
  }
  mutable std::vector<std::pair<const char*, int>> positions;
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
    if (set(field, v)) t.commit();
  }
  // Into the record buffer only; true when it took the value.
  bool set(const char* field, const rt::Value& v) {
    const int p = pos(field);
    return p >= 0 && t.fieldPut(p, v);
  }
  // A text into the buffer unless the field holds it already as it would
  // be stored (cut to the field and filled with blanks): the same bytes
  // need no write.
  void setText(const char* field, const QString& text) {
    const int p = pos(field);
    if (p < 0) return;
    const int width = t.field(p).length;
    if (t.field(p).type == 'C' && t.fieldGet(p).toString() == text.left(width).leftJustified(width, u' ')) return;
    t.fieldPut(p, rt::Value(text));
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

  Tab& tab(const QString& name) {
    auto& slot = tabs_[name];
    if (!slot) slot = std::make_unique<Tab>(dir_, name);
    return *slot;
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
  QString dir_;
  std::map<QString, std::unique_ptr<Tab>> tabs_;
};

// Sets each field whose value is not in its list to 0, the row's fields in
// one write.
void zeroUnless(Tab& t, const QList<std::pair<const char*, const QSet<qint64>*>>& refs) {
  bool changed = false;
  for (const auto& [field, ids] : refs)
    if (t.has(field) && !ids->contains(t.num(field)) && t.set(field, rt::Value(0.0))) changed = true;
  if (changed) t.t.commit();
}

// The keys of a table's visible rows in one of its text tags, read once:
// contains() answers what a seek of a text in that tag answers (found when
// the first key from the text on begins with it), without a seek per row.
class TagKeys {
 public:
  TagKeys(Tab& t, const char* tag) {
    if (!t.ok || !t.order(tag)) return;
    const auto info = t.t.orderInfo(t.t.orderPosition());
    if (!info || info->keyType != 'C') return;
    length_ = info->keyLength;
    for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
      QByteArray key = rt::toAnsi(t.t.orderKeyValue().toString()).left(length_);
      key.append(length_ - key.size(), ' ');
      whole_.insert(key);
      keys_.push_back(std::move(key));
    }
    // In the tag's byte order (already so for an ascending tag).
    std::sort(keys_.begin(), keys_.end());
  }
  bool contains(const QByteArray& text) const {
    // A text of the key's length or longer is a whole key.
    if (text.size() >= length_) return whole_.contains(text.left(length_));
    const auto at = std::lower_bound(keys_.begin(), keys_.end(), text);
    return at != keys_.end() && at->startsWith(text);
  }

 private:
  int length_ = 0;
  std::vector<QByteArray> keys_;
  QSet<QByteArray> whole_;
};

// The rows an exact seek for an id finds in a table's numeric tag, read
// once (a seek for every row of the table being walked costs more than the
// whole read): for each key the named fields of its first row in the tag.
class IdRows {
 public:
  IdRows() = default;
  IdRows(Tab& t, const char* tag, std::vector<const char*> fields = {}) {
    if (!t.ok || !t.order(tag)) return;
    const auto info = t.t.orderInfo(t.t.orderPosition());
    if (!info || info->keyType != 'N') return;
    for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
      std::vector<rt::Value> values;
      for (const char* field : fields) {
        const int p = t.pos(field);
        values.push_back(p < 0 ? rt::Value() : t.t.fieldGet(p));
      }
      rows_.try_emplace(t.t.orderKeyValue().toNumber(), std::move(values));
    }
  }
  // The fields of the row for `id`, in the order named; nullptr when none.
  const std::vector<rt::Value>* find(qint64 id) const {
    const auto at = rows_.find(double(id));
    return at == rows_.end() ? nullptr : &at->second;
  }
  // A text field without its trailing blanks; "" when there is no row.
  QString text(qint64 id, size_t field) const {
    const auto* row = find(id);
    return row ? trimRight((*row)[field].toString()) : QString();
  }

 private:
  std::unordered_map<double, std::vector<rt::Value>> rows_;
};

qint64 wholeOf(const rt::Value& v) { return qint64(std::llround(v.toNumber())); }

// wineYearKey() in the table's bytes; the usual ids without the text forms.
QByteArray wineYearBytes(qint64 wine, qint64 year) {
  if (wine >= 0 && wine <= 99999 && year >= 0 && year <= 9999) {
    char key[16];
    std::snprintf(key, sizeof key, "%05d%04d", int(wine), int(year));
    return QByteArray(key, 9);
  }
  return rt::toAnsi(wineYearKey(wine, year));
}

// Whether a row's key in the table's current order can be formed here in
// the order's own sequence (ascending, every row in it, by text or number).
bool plainOrder(const rt::dbf::Table& t) {
  const auto info = t.orderInfo(t.orderPosition());
  return info && !info->descending && info->forCondition.isEmpty() && (info->keyType == 'C' || info->keyType == 'N');
}

// Record numbers in the sequence of the table's current plain order: by
// key, then record number.
void sortByOrder(rt::dbf::Table& t, std::vector<quint32>& recnos) {
  const auto info = t.orderInfo(t.orderPosition());
  struct Keyed {
    QByteArray text;
    double number = 0;
    quint32 recno = 0;
  };
  std::vector<Keyed> keyed;
  for (quint32 r : recnos) {
    if (!t.goTo(r)) continue;
    const rt::Value key = t.orderKeyValue();
    if (info->keyType == 'N') {
      keyed.push_back({{}, key.toNumber(), r});
    } else {
      QByteArray text = rt::toAnsi(key.toString()).left(info->keyLength);
      text.append(info->keyLength - text.size(), ' ');
      keyed.push_back({text, 0, r});
    }
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.text != b.text) return a.text < b.text;
    if (a.number != b.number) return a.number < b.number;
    return a.recno < b.recno;
  });
  recnos.clear();
  for (const Keyed& k : keyed) recnos.push_back(k.recno);
}

// Steps 6 to 9: rows of a vintage are deleted without their vintage; the
// bottle types and sellers they name must exist. The rows are read in
// record order (a walk in the tag would jump through the file) when every
// row is in the tag; the zeroed fields, which may be part of a key, are
// then written in the tag's sequence, so that the index changes as the
// walk would change it. Deleting a row changes no key: the rows go after
// the walk, all of them.
void repairVintageRows(const QString& dir, const char* table, const char* tag,
                       const QList<std::pair<const char*, const QSet<qint64>*>>& refs, const TagKeys& vintages) {
  Tab t(dir, table);
  if (!t.ok) return;
  const bool ordered = tag && t.order(tag);
  const bool readInFileOrder = ordered && plainOrder(t.t);
  if (readInFileOrder) t.t.setOrder(0);
  auto missingReference = [&t](const std::pair<const char*, const QSet<qint64>*>& ref) {
    return t.has(ref.first) && !ref.second->contains(t.num(ref.first));
  };
  std::vector<quint32> orphans, zeroed;
  for (t.t.goTop(); !t.t.eof(); t.t.skip()) {
    const qint64 wine = t.num("W_ID");
    if (wine == 0 || !vintages.contains(wineYearBytes(wine, t.num("JAHR")))) orphans.push_back(t.t.recNo());
    else if (std::any_of(refs.begin(), refs.end(), missingReference)) zeroed.push_back(t.t.recNo());
  }
  // (Which rows go depends on each row alone: the walk reads, then they go
  // at once.)
  t.t.deleteRecords(std::move(orphans));
  if (readInFileOrder) {
    t.order(tag);
    sortByOrder(t.t, zeroed);
  }
  for (quint32 r : zeroed)
    if (t.t.goTo(r)) zeroUnless(t, refs);
}

void REORGJAHRGANG(const std::vector<quint32>& recnos, const std::vector<std::vector<rt::Value>>& rows,
                   rt::dbf::Table& table, bool descending) {
  const size_t n = recnos.size();
  if (n < 2) return;
  // The rows in year order go to the group's records in record order.
  std::vector<size_t> byRecno(n), byYear(n);
  std::iota(byRecno.begin(), byRecno.end(), 0);
  std::iota(byYear.begin(), byYear.end(), 0);
  std::sort(byRecno.begin(), byRecno.end(), [&](size_t a, size_t b) { return recnos[a] < recnos[b]; });
  std::stable_sort(byYear.begin(), byYear.end(), [&](size_t a, size_t b) {
    const double x = rows[a][1].toNumber(), y = rows[b][1].toNumber();
    return descending ? x > y : x < y;
  });
  // A record whose bytes the row does not change is not written again; a
  // memo would be written anew all the same, so a table with memos has
  // every record written.
  bool memos = false;
  for (int f = 0; f < table.fieldCount(); ++f) memos = memos || table.field(f).type == 'M';
  const quint32 remembered = table.recNo();
  for (size_t i = 0; i < n; ++i) {
    const std::vector<rt::Value>& row = rows[byYear[i]];
    if (!table.goTo(recnos[byRecno[i]])) continue;
    const QByteArray before = memos ? QByteArray() : table.recordBytes();
    for (int f = 0; f < table.fieldCount() && f < int(row.size()); ++f) table.fieldPut(f, row[f]);
    if (!memos && table.recordBytes() == before) table.rollback();
    else table.commit();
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
  for (const Group& g : groups) REORGJAHRGANG(g.recnos, g.rows, t.t, descending);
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
// `regions`: BEZEICHNUN, G_ID and OG_ID by G_ID.
bool SEEKOBERSTESGEBIET(const IdRows& regions, qint64 region, qint64& top) {
  QSet<qint64> seen;
  qint64 current = region;
  for (;;) {
    const auto* row = regions.find(current);
    if (!row || seen.contains(current)) return false;
    seen.insert(current);
    const qint64 parent = wholeOf((*row)[2]);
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
  // The reference rows as the seeks by id find them.
  auto read = [&dir](const char* table, const char* tag, std::vector<const char*> fields) {
    Tab t(dir, table, true);
    return IdRows(t, tag, std::move(fields));
  };
  const IdRows regions = read("GEBIET", "G_ID", {"BEZEICHNUN", "G_ID", "OG_ID"}),
               countries = read("LAND", "L_ID", {"BEZEICHNUN"}), grapes = read("TRAUBEN", "T_ID", {"NAME"}),
               types = read("WEINTYP", "WT_ID", {"BEZEICHNUN"}), styles = read("WEINSTIL", "WS_ID", {"BEZEICHNUN"}),
               producers = read("HERSTELL", "H_ID", {"NAME"});
  Tab shares(dir, "TRAUSATZ", true);
  shares.order("W_ID");
  wines.order("W_ID");
  for (wines.t.goTop(); !wines.t.eof(); wines.t.skip()) {
    const QString name = wines.str("NAME");
    QString r;
    qint64 regionId = 0;
    if (const auto* region = regions.find(wines.num("G_ID"))) {
      r = trimRight((*region)[0].toString());
      regionId = wholeOf((*region)[1]);
    }
    qint64 top = 0;
    if (SEEKOBERSTESGEBIET(regions, regionId, top) && regions.find(top)) r = regions.text(top, 0) + " " + r;
    // The row's five texts in one write, when any of them changes.
    wines.setText("I_LAND", (countries.text(wines.num("L_ID"), 0) + " " + r).left(50));
    if (wines.has("I_HERST")) wines.setText("I_HERST", producers.text(wines.num("H_ID"), 0));
    if (wines.has("I_TYP")) {
      const QString type = types.text(wines.num("WT_ID"), 0);
      wines.setText("I_TYP", type.isEmpty() ? QString() : (type + " " + name).left(20));
    }
    if (wines.has("I_STIL")) {
      const QString style = styles.text(wines.num("WS_ID"), 0);
      wines.setText("I_STIL", style.isEmpty() ? QString() : (style + " " + name).left(25));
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
        grape = grapes.text(bestGrape, 0);
      }
      wines.setText("I_TRAUB", grape);
    }
    if (wines.t.isDirty()) wines.t.commit();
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
  struct SharedOnly {
    bool before = sharedOnly();
    ~SharedOnly() { sharedOnly() = before; }
  } shared;
  sharedOnly() = settings.sharedTables;
  const QString dir = index.GETPFAD();
  const QSet<qint64> producers = idList(dir, "HERSTELL", "H_ID"), bottleTypes = idList(dir, "FLASCHEN", "FT_ID"),
                     regions = idList(dir, "GEBIET", "G_ID"), countries = idList(dir, "LAND", "L_ID"),
                     awards = idList(dir, "AUSZEICH", "A_ID"), wineTypes = idList(dir, "WEINTYP", "WT_ID"),
                     sellers = idList(dir, "VERKAEUF", "V_ID"), styles = idList(dir, "WEINSTIL", "WS_ID");
  WRITEDEBUGLOG("Index:PostIndex() Beginn");
  IdRows wines;  // the wines that exist after step 3, for steps 4 and 10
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
        zeroUnless(t, {{"A_ID", &awards},
                       {"H_ID", &producers},
                       {"G_ID", &regions},
                       {"L_ID", &countries},
                       {"WT_ID", &wineTypes},
                       {"WS_ID", &styles}});
      }
    }
    {
      Tab t(dir, "WEINSTAM", true);
      wines = IdRows(t, "W_ID");
    }
    {  // 4: vintages of missing wines (the cascade's vintage table: a table
       // held exclusively cannot be opened twice)
      Tab& t = cascade.tab("JAHRGANG");
      t.order("W_ID");
      for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip()) {
        const qint64 wine = t.num("W_ID");
        if (wine == 0 || !wines.find(wine)) {
          cascade.vintageChildren(wine, t.num("JAHR"));
          t.t.deleteRecord();
        }
      }
    }
  }
  reorderVintages(dir, settings.jahrgangDesc);  // 5
  {  // 6 to 9 (the vintages stay as they are meanwhile)
    Tab vintages(dir, "JAHRGANG", true);
    const TagKeys vintageKeys(vintages, "W_IDJAHR");
    repairVintageRows(dir, "LAGER", "W_ID", {{"FL_ID", &bottleTypes}}, vintageKeys);
    repairVintageRows(dir, "EAN", nullptr, {{"FT_ID", &bottleTypes}}, vintageKeys);
    repairVintageRows(dir, "KAUF", "W_IDJAHR", {{"FT_ID", &bottleTypes}, {"V_ID", &sellers}}, vintageKeys);
    repairVintageRows(dir, "KONSUMAT", "W_IDJAHR", {{"FT_ID", &bottleTypes}}, vintageKeys);
  }
  {  // 10: grape shares of missing wines
    Tab t(dir, "TRAUSATZ");
    t.order("W_ID");
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip())
      if (t.num("W_ID") == 0 || !wines.find(t.num("W_ID"))) t.t.deleteRecord();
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
    for (t.t.goTop(); t.ok && !t.t.eof(); t.t.skip()) zeroUnless(t, {{"L_ID", &countries}, {"G_ID", &regions}});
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
