#include "maintenance/indexrebuild.h"

#include "maintenance/catalogue.h"
#include "maintenance/recovery.h"
#include "maintenance/repair.h"
#include "runtime/core/strings.h"
#include "shell/meldungen/meldungen.h"
#include "shell/services/helpers.h"
#include "shell/services/journal.h"
#include "shell/services/shellboxes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>


RebuildView::~RebuildView() = default;

namespace {

const QString kText303 = QString::fromUtf8("Fehler beim löschen der Alten Index-Datei");
const QString kText304 = QStringLiteral("Die Datenbank  : ");
const QString kText305 = QStringLiteral(" konnte nicht gepackt werden !");
const QString kText306 = QStringLiteral("Indextag : ");
const QString kText307 = QStringLiteral(" konnte nicht erstellt werden");
const QString kText308 = QString::fromUtf8(" nicht verfügbar !");

// The existing file `name` of `dir` in any letter case; "" when none.
QString existingFile(const QString& dir, const QString& name) {
  const QDir d(dir);
  for (const QString& entry : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
    if (entry.compare(name, Qt::CaseInsensitive) == 0) return d.filePath(entry);
  return {};
}

// Whether the old index file may be replaced: a write-protected index (no
// owner write permission, whoever runs the program) stays as the user set it,
// and its folder must be writable.
bool replaceable(const QString& file) {
  const QFileInfo info(file);
  return (info.permissions() & QFileDevice::WriteOwner) && QFileInfo(info.absolutePath()).isWritable();
}

}  // namespace

WINDEX::WINDEX(RebuildView* view, int dialogWidth) : view_(view), dialogWidth_(dialogWidth) {}
WINDEX::~WINDEX() = default;

QString WINDEX::GETPFAD() const { return QDir::currentPath() + "/"; }

rt::Value WINDEX::GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const {
  tags.clear();
  if (entry == 0) return rt::Value(4.0);
  if (entry == 1) {
    table = "LAND";
    tags = {{"L_ID", "L_ID", {}, true, false}};
    return rt::Value(true);
  }
  if (entry == 2) {
    table = "GEBIET";
    tags = {{"L_ID", "L_ID", {}, false, false},
            {"G_ID", "G_ID", {}, true, false},
            {"L_IDBEZ", "Str(L_ID)+BEZEICHNUN", {}, false, false}};
    return rt::Value(true);
  }
  return rt::Value(false);
}

bool WINDEX::run() {
  QString unused;
  std::vector<rt::dbf::TagSpec> tags;
  tagCount_ = int(GETDBUNDINDEX(0, unused, tags).toNumber());
  step_ = tagCount_ > 0 ? int(dialogWidth_ * 0.8) / tagCount_ : 0;
  barWidth_ = 0;
  started_ = true;
  DISPLAYBAR(0);
  const bool ok = CREATEALLINDEX();
  if (ok) POSTINDEX();
  return ok;
}

bool WINDEX::CREATEALLINDEX() {
  int failures = 0;
  QString table;
  std::vector<rt::dbf::TagSpec> tags;
  for (int n = 1; GETDBUNDINDEX(n, table, tags).toLogic(); ++n)
    if (INDEXNEU(table, tags)) ++failures;
  return failures == 0;
}

int WINDEX::percent() const {
  if (step_ == 0 || tagCount_ == 0) return 0;
  return ((barWidth_ / step_) * 100) / tagCount_;
}

QString WINDEX::percentLine() const { return "Indexiert " + rt::Str(percent(), 10) + " %"; }
QString WINDEX::tableLine() const { return "Datenbank : " + table_ + "  Index :" + tag_; }

void WINDEX::repaint() {
  if (view_) view_->paint(percentLine(), tableLine(), barWidth_);
}

void WINDEX::DISPLAYBAR(int add) {
  barWidth_ += add;
  repaint();
}

bool WINDEX::INDEXNEU(const QString& table, const std::vector<rt::dbf::TagSpec>& tags, bool bar) {
  const QString dir = GETPFAD();
  const QString dbfPath = rt::dbf::resolveTablePath(dir + table);
  const QString oldIndex = existingFile(dir, table + ".CDX");
  // A write-protected old index stays as the user set it: the table is left
  // untouched.
  if (!oldIndex.isEmpty() && !replaceable(oldIndex)) {
    meldungen::FEHLERWIN(kText303);
    meldungen::FEHLERWIN(table + kText308);
    return true;
  }
  // The table opens with its old index, which stays until the new one,
  // built under a temporary name, is renamed over it: at every moment the
  // table has its old index or its new one. (A damaged old index opens as
  // one to be rebuilt and is replaced all the same.)
  rt::dbf::Table t;
  if (!QFileInfo(dbfPath).isFile() || !t.open(dbfPath, false, false)) {
    meldungen::FEHLERWIN(table + kText308);
    return true;
  }
  removeIndexLeftovers(dbfPath);
  bool failed = false;
  table_ = table;
  tag_ = " ";
  repaint();
  // (The old index is not rebuilt for the packed records: the new one
  // replaces it next.)
  if (!t.pack(false)) {
    meldungen::FEHLERWIN(kText304 + table + kText305);
    failed = true;
  }
  // All tags in one pass over the table; when that is refused, each tag is
  // tried alone to name the ones that cannot be made.
  std::vector<rt::dbf::TagSpec> good(tags.begin(), tags.begin() + std::min<size_t>(tags.size(), 255));
  std::vector<bool> made(good.size(), true);
  bool built = !good.empty() && t.createIndex(good);
  if (!built && !good.empty()) {
    std::vector<rt::dbf::TagSpec> usable;
    for (size_t i = 0; i < good.size(); ++i) {
      made[i] = t.createIndex({good[i]});
      if (made[i]) usable.push_back(good[i]);
    }
    built = !usable.empty() && t.createIndex(usable);
    if (!built)
      for (size_t i = 0; i < made.size(); ++i) made[i] = false;
  }
  for (size_t i = 0; i < good.size(); ++i) {
    tag_ = good[i].name;
    repaint();
    if (!made[i]) {
      meldungen::FEHLERWIN(kText306 + good[i].name + kText307);
      failed = true;
    }
    if (bar) DISPLAYBAR(step_);
  }
  t.close();
  return failed;
}

INDEX::INDEX(QString dataDir, RebuildView* view, int dialogWidth)
    : WINDEX(view, dialogWidth), dir_(std::move(dataDir)), settings_(repairSettingsFromMainWindow()) {}

rt::Value INDEX::GETDBUNDINDEX(int entry, QString& table, std::vector<rt::dbf::TagSpec>& tags) const {
  return catalogueEntry(entry, table, tags);
}

void INDEX::POSTINDEX() {
  if (repair_) REPAIRPASS(*this, settings_);
}

void INITSYNONYM(const QString& dataDir) {
  rt::dbf::Table grapes, synonyms;
  if (!grapes.open(dataDir + "TRAUBEN", true, false)) return;
  if (!synonyms.open(dataDir + "TSYNONYM", true, false)) return;
  const int hauptname = synonyms.fieldIndex("HAUPTNAME");
  const int sTid = synonyms.fieldIndex("T_ID"), sSyn = synonyms.fieldIndex("SYNONYM"),
            sSys = synonyms.fieldIndex("SYSTEM");
  const int gTid = grapes.fieldIndex("T_ID"), gName = grapes.fieldIndex("NAME"), gSys = grapes.fieldIndex("SYSTEM");
  if (hauptname < 0 || sTid < 0 || sSyn < 0 || gTid < 0 || gName < 0) return;
  for (synonyms.goTop(); !synonyms.eof(); synonyms.skip())
    if (int(synonyms.fieldGet(hauptname).toNumber()) == 1) synonyms.deleteRecord();
  for (grapes.goTop(); !grapes.eof(); grapes.skip()) {
    if (!synonyms.append()) break;
    synonyms.fieldPut(sTid, grapes.fieldGet(gTid));
    synonyms.fieldPut(sSyn, grapes.fieldGet(gName));
    synonyms.fieldPut(hauptname, rt::Value(1.0));
    if (sSys >= 0 && gSys >= 0) synonyms.fieldPut(sSys, grapes.fieldGet(gSys));
    synonyms.commit();
  }
  synonyms.close();
  grapes.close();
}

bool askToCloseWindows(QObject* owner, const IndexMenuHooks& hooks) {
  if (hooks.hasOpenWindows && hooks.hasOpenWindows()) {
    if (!FRAGEJNBOX(owner, "Achtung",
                    QString::fromUtf8("Vor dem Indexieren müssen alle Fenster\ngeschlossen werden.\n"
                                      "Wollen Sie weiter machen ?")))
      return false;
    if (hooks.closeAllWindows) hooks.closeAllWindows();
  }
  return true;
}

bool STARTINDEX(QObject* owner, const QString& dataDir, const IndexMenuHooks& hooks, RebuildView* view) {
  if (!askToCloseWindows(owner, hooks)) return false;
  WRITELOG("Startwindow:Index DBSERVERPFAD :" + dataDir);
  WRITEDEBUGLOG("Index:Init() Beginn");
  INITSYNONYM(dataDir);
  WRITEDEBUGLOG("Index:Init() vor Super:Init()");
  INDEX index(dataDir, view);
  index.run();
  WRITEDEBUGLOG("Index:Init() Ende");
  return true;
}
