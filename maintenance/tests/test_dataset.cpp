// The maintenance jobs over the shipped data set of the build tree (made by
// the data set tool; skipped in builds without it).
#include "maintenance/backup.h"
#include "maintenance/catalogue.h"
#include "maintenance/indexrebuild.h"
#include "maintenance/takeover.h"
#include "maintenance/tests/catalogue_fixture.h"
#include "maintenance/tests/fixture.h"
#include "maintenance/tests/old_installation.h"
#include "platform/zip/zip.h"
#include "runtime/core/messages.h"
#include "runtime/dbf/table.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

namespace {

QString shippedDataSet() { return QStringLiteral(KELL_BINARY_DIR) + "/dataset/DBF/"; }

// Every visible row of every table in record order, each field as text.
std::map<QString, QStringList> visibleRows(const QString& dir) {
  std::map<QString, QStringList> out;
  for (const CatalogueEntry& entry : tableCatalogue()) {
    rt::dbf::Table t;
    if (!t.open(dir + entry.table + ".DBF", true, true)) {
      out[entry.table] << "kann nicht geöffnet werden";
      continue;
    }
    QStringList& rows = out[entry.table];
    for (t.goTop(); !t.eof(); t.skip()) {
      QStringList fields;
      for (int f = 0; f < int(t.fields().size()); ++f) fields << t.fieldGet(f).asString();
      rows << fields.join(u'|');
    }
  }
  return out;
}

TEST(ShippedDataSet, RebuildWithRepairPassAndBackupRoundTrip) {
  if (!QFileInfo::exists(shippedDataSet() + "WEINSTAM.DBF")) GTEST_SKIP() << "no data set in this build";
  mtest::app();
  QTemporaryDir tmp;
  qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
  journal::resetForTests();
  const QString data = tmp.filePath("DBF") + "/";
  QDir().mkpath(data);
  for (const QString& f : QDir(shippedDataSet()).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(shippedDataSet() + f, data + f));
  rt::ScopedRecordingMessages boxes;
  const auto before = visibleRows(data);
  {
    INITSYNONYM(data);
    INDEX index(data);
    index.setRepairSettings({false, tmp.path() + "/"});
    EXPECT_TRUE(index.run());
  }
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  // The shipped set is a fixed point of the rebuild and its repair pass:
  // every table keeps its visible rows in their order, the grape synonyms'
  // main names included.
  const auto after = visibleRows(data);
  for (const auto& [table, rows] : before) {
    EXPECT_EQ(after.at(table), rows) << table.toStdString();
  }
  EXPECT_GT(before.at("TSYNONYM").size(), 200);
  QWidget window;
  MaintenanceDirs dirs{data, tmp.path() + "/", tmp.path() + "/", tmp.path() + "/", tmp.path() + "/"};
  EXPECT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount)) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(platform::zipEntryNames(tmp.filePath("KellarisDatenSave.zip")).size(), 42);
}

// Every reference of the shipped rows, by the name of the row it names:
// "GEBIET 559 L_ID Deutschland". Shipped rows are those with SYSTEM true and
// the food rules (which nothing but a restore changes).
QStringList shippedReferences(const QString& dir) {
  struct Ref {
    const char* table;
    const char* key;
    const char* field;
    const char* target;
    const char* targetKey;
    const char* targetName;
  };
  const Ref refs[] = {
      {"GEBIET", "G_ID", "L_ID", "LAND", "L_ID", "BEZEICHNUN"},
      {"GEBIET", "G_ID", "OG_ID", "GEBIET", "G_ID", "BEZEICHNUN"},
      {"TRAUBEN", "T_ID", "FUER_WT_ID", "WEINTYP", "WT_ID", "BEZEICHNUN"},
      {"TSYNONYM", "SYNONYM", "T_ID", "TRAUBEN", "T_ID", "NAME"},
      {"WEINSTIL", "WS_ID", "T_ID", "TRAUBEN", "T_ID", "NAME"},
      {"WEINSTIL", "WS_ID", "G_ID", "GEBIET", "G_ID", "BEZEICHNUN"},
      {"PASSENDG", "S_ID", "S_ID", "SPEISEN", "S_ID", "BEZEICHNUN"},
      {"PASSENDG", "S_ID", "G_ID", "GEBIET", "G_ID", "BEZEICHNUN"},
      {"PASSENDG", "S_ID", "WT_ID", "WEINTYP", "WT_ID", "BEZEICHNUN"},
      {"PASSENDG", "S_ID", "T_ID", "TRAUBEN", "T_ID", "NAME"},
  };
  QStringList out;
  for (const Ref& r : refs) {
    std::map<double, QString> names;
    {
      rt::dbf::Table target;
      if (!target.open(dir + r.target + ".DBF", true, true)) return {"kein " + QString(r.target)};
      for (target.goTop(); !target.eof(); target.skip())
        names[target.fieldGet(target.fieldIndex(r.targetKey)).toNumber()] =
            target.fieldGet(target.fieldIndex(r.targetName)).toString().trimmed();
    }
    rt::dbf::Table t;
    if (!t.open(dir + r.table + ".DBF", true, true)) return {"kein " + QString(r.table)};
    const int system = t.fieldIndex("SYSTEM");
    for (t.goTop(); !t.eof(); t.skip()) {
      if (system >= 0 && !t.fieldGet(system).toLogic()) continue;
      if (r.table == QLatin1String("TSYNONYM") && t.fieldGet(t.fieldIndex("HAUPTNAME")).toNumber() != 2) continue;
      const double id = t.fieldGet(t.fieldIndex(r.field)).toNumber();
      const auto name = names.find(id);
      out << QString("%1 %2 %3 %4")
                 .arg(r.table, t.fieldGet(t.fieldIndex(r.key)).asString().trimmed(), r.field,
                      id == 0 ? QString("-") : name == names.end() ? QString("FEHLT %1").arg(id) : name->second);
    }
  }
  out.sort();
  return out;
}

// The take-over of an earlier installation onto the shipped set: our rows
// and what they name stay, the old shipped rows sit at their own ids (all
// below ours) and the old own rows come in after ours.
TEST(ShippedDataSet, TakeOverOfAnOldInstallation) {
  if (!QFileInfo::exists(shippedDataSet() + "WEINSTAM.DBF")) GTEST_SKIP() << "no data set in this build";
  QTemporaryDir tmp;
  qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
  journal::resetForTests();
  auto dir = [&](const QString& name) {
    QDir().mkpath(tmp.filePath(name));
    return tmp.filePath(name) + "/";
  };
  const QString cur = dir("DBF"), old = dir("alt"), oldPics = dir("altbmp"), oldLabels = dir("altlabel");
  for (const QString& f : QDir(shippedDataSet()).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(shippedDataSet() + f, cur + f));
  mtest::makeOldInstallation(old, oldPics, oldLabels);
  const QStringList before = shippedReferences(cur);
  ASSERT_GT(before.size(), 900);
  ASSERT_FALSE(before.join("\n").contains("FEHLT"));

  rt::ScopedRecordingMessages boxes;
  TakeOverSetup setup;
  setup.dataDir = cur;
  setup.pictureDir = dir("bmp");
  setup.labelDir = dir("label");
  setup.today = QDate(2026, 12, 27);
  const QString report = takeOverData(4, old, oldPics, oldLabels, setup);
  EXPECT_TRUE(report.contains(QString::fromUtf8("LAND          4 Sätze kopiert. Status : OK"))) << report.toStdString();

  QStringList after = shippedReferences(cur);
  // The old shipped rows count as shipped too; compare ours.
  QStringList ours;
  for (const QString& line : after)
    if (before.contains(line)) ours << line;
  EXPECT_EQ(ours, before);
  EXPECT_EQ(after.filter("FEHLT"), QStringList());

  using mtest::rows;
  const QStringList countries = rows(cur, "LAND", {"L_ID", "BEZEICHNUN", "SYSTEM"});
  EXPECT_TRUE(countries.contains("1|Frankreich alt|T") && countries.contains("2|Italien alt|T")) << countries.join(", ").toStdString();
  EXPECT_TRUE(countries.contains("20|Deutschland|T"));
  EXPECT_TRUE(countries.contains("76|Eigenes A|F") && countries.contains("77|Eigenes B|F")) << countries.join(", ").toStdString();
  EXPECT_TRUE(rows(cur, "GEBIET", {"G_ID", "BEZEICHNUN"}).contains("5|Bordeaux alt"));
  EXPECT_TRUE(rows(cur, "FLASCHEN", {"FT_ID", "BEZEICHNUN"}).contains("1|0,75 alt"));
  EXPECT_TRUE(rows(cur, "TRAUBEN", {"T_ID", "NAME"}).contains("1|Alte Rebe"));
  const QStringList types = rows(cur, "WEINTYP", {"WT_ID", "BEZEICHNUN"});
  EXPECT_TRUE(types.contains("1|Rotwein") && types.contains("2|Weisswein") && types.contains("11|Roséwein"))
      << types.join(", ").toStdString();
}

// A version-3 take-over onto the shipped set: the vintage assessments are
// not the user's data, so the old installation's chart is not taken over;
// the shipped table stays empty with its version text, through the rebuild
// that ends the take-over, and no vintage gets a rating from it.
TEST(ShippedDataSet, VersionThreeTakeOverLeavesTheEmptyAssessmentsAsShipped) {
  if (!QFileInfo::exists(shippedDataSet() + "WEINSTAM.DBF")) GTEST_SKIP() << "no data set in this build";
  mtest::app();
  QTemporaryDir tmp;
  qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
  journal::resetForTests();
  auto dir = [&](const QString& name) {
    QDir().mkpath(tmp.filePath(name));
    return tmp.filePath(name) + "/";
  };
  const QString cur = dir("DBF"), old = dir("alt"), oldPics = dir("altbmp"), oldLabels = dir("altlabel");
  for (const QString& f : QDir(shippedDataSet()).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(shippedDataSet() + f, cur + f));
  mtest::makeOldInstallation(old, oldPics, oldLabels);
  // The old program's own chart, rating both old vintages under the old
  // wines' regions and types.
  using mtest::C;
  using mtest::N;
  mtest::makeTable(old + "JAHRBEUR.DBF", {N("JAHR", 4), N("G_ID", 5), N("WT_ID", 2), C("SKALA", 5)},
                   {{2000.0, 601.0, 9.0, "***"}, {2001.0, 5.0, 6.0, "****"}});
  const auto assessments = [&] {
    rt::dbf::Table t;
    EXPECT_TRUE(t.open(cur + "JAHRBEUR.DBF", true, true));
    int count = 0;
    for (t.goTop(); !t.eof(); t.skip()) ++count;
    const std::optional<rt::dbf::Memo> root = t.memoRoot();
    return QString::number(count) + " " + (root ? QString::fromLatin1(root->data) : QString("-"));
  };
  ASSERT_EQ(assessments(), "0 Referenzdaten 2027.1, ohne Beurteilungen");
  const auto bytes = [&](const char* file) { return mtest::readFile(cur + file); };
  const QByteArray dbf = bytes("JAHRBEUR.DBF"), fpt = bytes("JAHRBEUR.FPT"), cdx = bytes("JAHRBEUR.CDX");

  rt::ScopedRecordingMessages boxes;
  TakeOverSetup setup;
  setup.dataDir = cur;
  setup.pictureDir = dir("bmp");
  setup.labelDir = dir("label");
  setup.today = QDate(2026, 12, 27);
  const QString report = takeOverData(3, old, oldPics, oldLabels, setup);
  // The vintages' lines: the copy and the remap of their cask countries; no
  // vintage finds a rating, so the ratings step adds no line.
  EXPECT_EQ(report.split('\n').filter(QRegularExpression("^JAHRGANG ")),
            QStringList({QString::fromUtf8("JAHRGANG          2 Sätze kopiert. Status : OK"),
                         QString::fromUtf8("JAHRGANG          1 Sätze angepasst. Status : OK")}));
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  // The take-over never writes the assessments.
  EXPECT_EQ(bytes("JAHRBEUR.DBF"), dbf);
  EXPECT_EQ(bytes("JAHRBEUR.FPT"), fpt);
  EXPECT_EQ(bytes("JAHRBEUR.CDX"), cdx);
  EXPECT_EQ(mtest::rows(cur, "JAHRGANG", {"W_ID", "JAHR", "STERNE"}), QStringList({"1|2000|**", "2|2001|"}));

  // The rebuild that ends the take-over packs the table and keeps its text.
  {
    INDEX index(cur);
    index.setRepairSettings({false, tmp.path() + "/"});
    EXPECT_TRUE(index.run());
  }
  EXPECT_EQ(assessments(), "0 Referenzdaten 2027.1, ohne Beurteilungen");
  EXPECT_EQ(mtest::rows(cur, "JAHRGANG", {"W_ID", "JAHR", "STERNE"}), QStringList({"1|2000|**", "2|2001|"}));
}

}  // namespace
