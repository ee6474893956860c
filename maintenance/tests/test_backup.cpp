#include "maintenance/backup.h"
#include "maintenance/tests/catalogue_fixture.h"
#include "maintenance/tests/fixture.h"
#include "maintenance/zipbinding.h"
#include "platform/zip/zip.h"
#include "runtime/data/dbserver.h"
#include "runtime/core/messages.h"
#include "runtime/gui/filedialogs.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>

using namespace mtest;

namespace {

int run(const QString& program, const QStringList& args, QByteArray* out = nullptr) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  if (out) *out = p.readAll();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

QStringList sorted(QStringList l) {
  l.sort(Qt::CaseInsensitive);
  return l;
}

class BackupTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  MaintenanceDirs dirs;
  QApplication* app_ = app();
  QWidget window;
  rt::ScopedRecordingMessages boxes;

  QString dir(const QString& name) {
    QDir(tmp.path()).mkpath(name);
    return tmp.filePath(name) + "/";
  }

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    qputenv("KELL_JOURNAL_DIR", QFile::encodeName(dir("journal")));
    journal::resetForTests();
    dirs = {dir("data"), dir("bilder"), dir("label"), dir("export"), dir("prog")};
    // Every data file of the list: each DBF a real table, the memo files
    // bytes; the five tables the backup reads have their fields.
    for (const QString& name : standardTableFiles())
      if (name.endsWith(".DBF"))
        makeTable(dirs.data + name, {C("NAME", 20)}, {{name}});
      else
        writeFile(dirs.data + name, name.toUtf8() + QByteArray(100, char(name.size())));
    makeTable(dirs.data + "GEBIET.DBF", {N("G_ID", 5), C("GRAFIK", 50), L("SYSTEM")},
              {{1.0, "karte.bmp", true}, {2.0, "meine.bmp", false}, {3.0, "", false}});
    makeTable(dirs.data + "TRAUBEN.DBF", {N("T_ID", 5), C("GRAFIKFILE", 40), C("VORKOMMEN", 20), L("SYSTEM")},
              {{1.0, "riesling.jpg", "fehlt.jpg", false}, {2.0, "karte.bmp", "", true}});
    makeTable(dirs.data + "WEINSTAM.DBF", {N("W_ID", 5), C("GRAFIKFILE", 40)},
              {{1.0, "wein.jpg"}, {2.0, "WEIN.JPG"}, {3.0, "karte.bmp"}});
    makeTable(dirs.data + "HERSTELL.DBF", {N("H_ID", 5), C("GRAFIKFILE", 40)}, {{1.0, "wein.jpg"}});
    makeTable(dirs.data + "LABEL.DBF", {N("LA_ID", 5), C("FILE", 30), L("SYSTEM")},
              {{1.0, "etikett.jpg", false}, {2.0, "system.jpg", true}});
    for (const char* f : {"karte.bmp", "meine.bmp", "riesling.jpg", "wein.jpg"})
      writeFile(dirs.pictures + f, QByteArray("picture ") + f);
    for (const char* f : {"etikett.jpg", "system.jpg"}) writeFile(dirs.labels + f, QByteArray("label ") + f);
  }

  QString journalText() { return QString::fromLatin1(readFile(journal::filePath())); }

  // A target that already holds older data: the same files, other bytes.
  MaintenanceDirs olderCopy(const MaintenanceDirs& from, const QString& suffix) {
    MaintenanceDirs target = from;
    target.data = dir("data" + suffix);
    target.pictures = dir("bilder" + suffix);
    target.labels = dir("label" + suffix);
    for (const auto& [source, to] : {std::pair{from.data, target.data}, {from.pictures, target.pictures}, {from.labels, target.labels}})
      for (const QString& f : QDir(source).entryList(QDir::Files)) QFile::copy(source + f, to + f);
    addRow(target.data, "LAND", {{"NAME", rt::Value("older")}});
    writeFile(target.data + "LAND.CDX", "older index");
    writeFile(target.pictures + "wein.jpg", "older picture");
    return target;
  }
};

TEST_F(BackupTest, FileListKeepsTablePairsTogether) {
  const QStringList names = backupFileNames(standardTableFiles(), kStandardOwnFileCount);
  EXPECT_EQ(names.size(), 42);
  EXPECT_EQ(names.mid(0, 40), standardTableFiles().mid(0, 40));
  EXPECT_EQ(names.mid(40), QStringList({"TIPS.FPT", "JAHRBEUR.DBF"}));
  for (const char* left : {"ACTIVBMP.DBF", "ACTIVBMD.DBF", "DEGUEXCH.DBF", "DEGUEXCH.FPT"})
    EXPECT_FALSE(names.contains(left)) << left;
}

TEST_F(BackupTest, PictureCandidatesSkipShippedRowsMissingFilesAndRepeats) {
  EXPECT_EQ(backupPictureFiles(dirs),
            QStringList({dirs.pictures + "meine.bmp", dirs.pictures + "riesling.jpg", dirs.pictures + "wein.jpg",
                         dirs.pictures + "karte.bmp"}));
  EXPECT_EQ(backupLabelFiles(dirs), QStringList({dirs.labels + "etikett.jpg"}));
}

TEST_F(BackupTest, BackupIsAStandardArchiveWithTheExpectedEntries) {
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  const QString archive = dirs.exports + "KellarisDatenSave.zip";
  QByteArray out;
  EXPECT_EQ(run("unzip", {"-t", archive}, &out), 0) << out.toStdString();
  QStringList expected = backupFileNames(standardTableFiles(), kStandardOwnFileCount);
  expected << "Bilder.zip" << "Label.zip";
  EXPECT_EQ(platform::zipEntryNames(archive), expected);
  // Only the main archive is left in the export directory.
  EXPECT_EQ(QDir(dirs.exports).entryList(QDir::Files), QStringList{"KellarisDatenSave.zip"});
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Achtung");
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Alle Ihre Daten wurden in eine komrimierte Datei gesichert :\n" + archive));
  // The inner picture archive, read by the zip program.
  ASSERT_EQ(run("unzip", {"-q", "-o", archive, "Bilder.zip", "Label.zip", "-d", dir("check")}, &out), 0);
  EXPECT_EQ(run("unzip", {"-t", dir("check") + "Bilder.zip"}, &out), 0);
  EXPECT_EQ(sorted(platform::zipEntryNames(dir("check") + "Bilder.zip")),
            QStringList({"karte.bmp", "meine.bmp", "riesling.jpg", "wein.jpg"}));
  EXPECT_EQ(platform::zipEntryNames(dir("check") + "Label.zip"), QStringList{"etikett.jpg"});
}

TEST_F(BackupTest, WithoutUserPicturesNoInnerArchive) {
  QFile::remove(dirs.pictures + "meine.bmp");
  QFile::remove(dirs.pictures + "riesling.jpg");
  QFile::remove(dirs.pictures + "wein.jpg");
  QFile::remove(dirs.pictures + "karte.bmp");
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  const QStringList entries = platform::zipEntryNames(dirs.exports + "KellarisDatenSave.zip");
  EXPECT_EQ(entries.size(), 43);
  EXPECT_FALSE(entries.contains("Bilder.zip"));
}

TEST_F(BackupTest, FailedBackupKeepsThePreviousArchive) {
  const QString archive = dirs.exports + "KellarisDatenSave.zip";
  writeFile(archive, "previous backup");
  QFile::remove(dirs.data + "TIPS.FPT");
  EXPECT_FALSE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  EXPECT_EQ(readFile(archive), QByteArray("previous backup"));
  EXPECT_EQ(QDir(dirs.exports).entryList(QDir::Files), QStringList{"KellarisDatenSave.zip"});
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].caption, "Fehler");
  EXPECT_TRUE(boxes.shown[0].text.startsWith("Die Dateien konnten leider nicht gesichert werden !\n"));
}

TEST_F(BackupTest, RestoreGivesBackTheSameBytesAndRebuilds) {
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  const QString archive = dirs.exports + "KellarisDatenSave.zip";
  MaintenanceDirs target = dirs;
  target.data = dir("data2");
  target.pictures = dir("bilder2");
  target.labels = dir("label2");
  // Files the backup leaves out stay as they are; a lower-case twin (here a
  // damaged one) is replaced, its index removed for the rebuild.
  writeFile(target.data + "ACTIVBMP.DBF", "installed");
  writeFile(target.data + "WEINSTAM.CDX", "old index");
  writeFile(target.data + "weinstam.dbf", "older wines");
  int rebuilds = 0;
  int asked = 0;
  const RestoreHooks hooks{[&] { ++asked; return true; }, [&] { ++rebuilds; }};
  boxes.clear();
  EXPECT_EQ(restoreArchive(&window, target, archive, hooks), 42 + 4 + 1);  // the inner archives are no files of the user
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(rebuilds, 1);
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_EQ(boxes.shown[0].text, QString::fromUtf8("47 Dateien erfolgreich zurück geladen aus der Sicherungsdatei !\n"
                                                   "Kellaris wir nun die Daten neu indexieren."));
  for (const QString& name : backupFileNames(standardTableFiles(), kStandardOwnFileCount)) {
    const QString restored = name == "WEINSTAM.DBF" ? "weinstam.dbf" : name;
    EXPECT_EQ(readFile(target.data + restored), readFile(dirs.data + name)) << name.toStdString();
  }
  EXPECT_FALSE(QFile::exists(target.data + "WEINSTAM.DBF"));
  EXPECT_EQ(readFile(target.data + "ACTIVBMP.DBF"), QByteArray("installed"));
  EXPECT_FALSE(QFile::exists(target.data + "WEINSTAM.CDX"));
  EXPECT_FALSE(QFile::exists(target.data + "Bilder.zip"));
  EXPECT_FALSE(QFile::exists(target.data + "Label.zip"));
  for (const char* f : {"karte.bmp", "meine.bmp", "riesling.jpg", "wein.jpg"})
    EXPECT_EQ(readFile(target.pictures + f), readFile(dirs.pictures + f)) << f;
  EXPECT_EQ(readFile(target.labels + "etikett.jpg"), readFile(dirs.labels + "etikett.jpg"));
  // No staging folder is left behind.
  for (const QString& d : {target.data, target.pictures, target.labels})
    EXPECT_TRUE(QDir(d).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty()) << d.toStdString();
}

TEST_F(BackupTest, RestoreStopsWhenWindowsStayOpen) {
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  MaintenanceDirs target = dirs;
  target.data = dir("data2");
  int rebuilds = 0;
  EXPECT_EQ(restoreArchive(&window, target, dirs.exports + "KellarisDatenSave.zip",
                           {[] { return false; }, [&] { ++rebuilds; }}),
            0);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_TRUE(QDir(target.data).isEmpty());
}

TEST_F(BackupTest, AnArchiveWithOneHalfOfAPairKeepsTheInstalledPair) {
  // Like the original program's backups: JAHRBEUR.FPT without JAHRBEUR.DBF.
  ASSERT_TRUE(AVZIPCOMPRESS(&window, dir("x") + "alt.zip", {dirs.data + "JAHRBEUR.FPT", dirs.data + "LAND.DBF"}, {}));
  MaintenanceDirs target = dirs;
  target.data = dir("data2");
  writeFile(target.data + "JAHRBEUR.DBF", "installed dbf");
  writeFile(target.data + "JAHRBEUR.FPT", "installed fpt");
  int rebuilds = 0;
  EXPECT_EQ(restoreArchive(&window, target, dir("x") + "alt.zip", {{}, [&] { ++rebuilds; }}), 1);
  EXPECT_EQ(readFile(target.data + "JAHRBEUR.FPT"), QByteArray("installed fpt"));
  EXPECT_EQ(readFile(target.data + "LAND.DBF"), readFile(dirs.data + "LAND.DBF"));
  EXPECT_TRUE(journalText().contains("JAHRBEUR.FPT ohne JAHRBEUR.DBF")) << journalText().toStdString();
}

TEST_F(BackupTest, HostileArchiveWritesNothingOutsideAndReportsRefusals) {
  const QString evil = dir("x") + "evil.zip";
  const QString script = R"PY(
import zipfile, sys
z = zipfile.ZipFile(sys.argv[1], 'w')
z.writestr('../LAND.DBF', open(sys.argv[2], 'rb').read())
z.writestr('../x', b'dotdot')
z.writestr('/tmp/kell_restore_abs', b'absolute')
z.writestr('sub/', b'')
link = zipfile.ZipInfo('GEBIET.DBF')
link.create_system = 3
link.external_attr = (0o120777 << 16)
z.writestr(link, '/etc/passwd')
z.close()
)PY";
  ASSERT_EQ(run("/usr/bin/python3", {"-c", script, evil, dirs.data + "LAND.DBF"}), 0);
  MaintenanceDirs target = dirs;
  target.data = dir("data2");
  const QStringList before = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  int rebuilds = 0;
  // Only the file of the backup is restored, inside the data directory.
  EXPECT_EQ(restoreArchive(&window, target, evil, {{}, [&] { ++rebuilds; }}), 1);
  EXPECT_EQ(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
  EXPECT_EQ(QDir(target.data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden),
            QStringList({"LAND.DBF"}));
  EXPECT_EQ(readFile(target.data + "LAND.DBF"), readFile(dirs.data + "LAND.DBF"));
  EXPECT_FALSE(QFile::exists("/tmp/kell_restore_abs"));
  const QString log = journalText();
  EXPECT_TRUE(log.contains("abgewiesen: sub/: Verzeichnis")) << log.toStdString();
  EXPECT_TRUE(log.contains("abgewiesen: GEBIET.DBF: symbolischer Link")) << log.toStdString();
  EXPECT_TRUE(log.contains(QString::fromUtf8("x gehört nicht zur Datensicherung"))) << log.toStdString();
}

TEST_F(BackupTest, ACancelledDialogEndsTheRestoreWithoutABox) {
  rt::ScopedScriptedFileDialogs dialogs;  // answers "" (cancel)
  int rebuilds = 0, closes = 0;
  EXPECT_EQ(RESTOREDBF(&window, dirs, {[&] { ++closes; return true; }, [&] { ++rebuilds; }}), 0);
  EXPECT_EQ(rebuilds, 0);
  EXPECT_EQ(closes, 0);
  ASSERT_EQ(dialogs.asked.size(), 1u);
  EXPECT_EQ(dialogs.asked[0].caption, QString::fromUtf8("SaveFile auswählen"));
  EXPECT_EQ(dialogs.asked[0].directory, dirs.exports);
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join(" | ").toStdString();
}

// Every file below the directories (staging folders included) with its bytes.
std::map<QString, QByteArray> snapshot(const QStringList& directories) {
  std::map<QString, QByteArray> files;
  for (const QString& d : directories) {
    QDirIterator it(d, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      files[f] = readFile(f);
    }
  }
  return files;
}

TEST_F(BackupTest, ARestoreThatFailsPartWayLeavesEveryOldFileAsItWas) {
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  const QString archive = dirs.exports + "KellarisDatenSave.zip";
  // The main archive: 42 data files, then Bilder.zip (43) and Label.zip (44);
  // then the 4 pictures (45 to 48) and the label (49).
  for (int failing : {1, 27, 42, 43, 44, 46, 49}) {
    const MaintenanceDirs target = olderCopy(dirs, QString::number(failing));
    const auto before = snapshot({target.data, target.pictures, target.labels});
    int rebuilds = 0;
    boxes.clear();
    {
      platform::ScopedFailingExtractWrite fullDisk(failing);
      EXPECT_EQ(restoreArchive(&window, target, archive, {{}, [&] { ++rebuilds; }}), 0) << failing;
    }
    EXPECT_EQ(rebuilds, 0) << failing;
    EXPECT_TRUE(snapshot({target.data, target.pictures, target.labels}) == before) << failing;
    ASSERT_EQ(boxes.shown.size(), 1u) << failing;
    EXPECT_EQ(boxes.shown[0].caption, "Fehler");
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8("Die Daten konnten nicht zurück geladen werden:\n")))
        << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QString::fromUtf8("Ihre bisherigen Daten sind unverändert.")));
  }
  EXPECT_TRUE(journalText().contains("Schreibfehler")) << journalText().toStdString();
}

TEST_F(BackupTest, AFailureWhileMovingInPutsTheMovedFilesBack) {
  ASSERT_TRUE(SAVEDBF(&window, dirs, standardTableFiles(), kStandardOwnFileCount));
  const MaintenanceDirs target = olderCopy(dirs, "m");
  // The pictures go in after the tables: a folder of a picture's name stops them.
  QFile::remove(target.pictures + "wein.jpg");
  QDir(target.pictures).mkdir("wein.jpg");
  const auto before = snapshot({target.data, target.pictures, target.labels});
  EXPECT_EQ(restoreArchive(&window, target, dirs.exports + "KellarisDatenSave.zip", {{}, {}}), 0);
  EXPECT_TRUE(snapshot({target.data, target.pictures, target.labels}) == before);
  EXPECT_TRUE(QFileInfo(target.pictures + "wein.jpg").isDir());
  ASSERT_EQ(boxes.shown.size(), 2u);
  EXPECT_TRUE(boxes.shown[1].text.contains("wein.jpg")) << boxes.shown[1].text.toStdString();
}

TEST_F(BackupTest, AnArchiveThatIsNoBackupOrHasADamagedTableRestoresNothing) {
  const QString photos = dir("x") + "urlaub.zip";
  writeFile(dir("y") + "urlaub.jpg", "a photo");
  writeFile(dir("y") + "brief.txt", "a letter");
  ASSERT_TRUE(AVZIPCOMPRESS(&window, photos, {dir("y") + "urlaub.jpg", dir("y") + "brief.txt"}, {}));
  const QString damaged = dir("x") + "kaputt.zip";
  writeFile(dir("z") + "LAND.DBF", "no table at all");
  ASSERT_TRUE(AVZIPCOMPRESS(&window, damaged, {dirs.data + "GEBIET.DBF", dir("z") + "LAND.DBF"}, {}));
  struct Case {
    QString archive, caption, text;
  } cases[] = {
      {photos, "Achtung", "Das Archiv " + photos + "\nist keine Datensicherung von Kellaris,\nes wurden keine Daten zurück geladen."},
      {damaged, "Fehler", "Die Daten konnten nicht zurück geladen werden:\nLAND.DBF: "},
  };
  for (const Case& c : cases) {
    const MaintenanceDirs target = olderCopy(dirs, QFileInfo(c.archive).baseName());
    const auto before = snapshot({target.data, target.pictures, target.labels});
    int rebuilds = 0;
    boxes.clear();
    EXPECT_EQ(restoreArchive(&window, target, c.archive, {{}, [&] { ++rebuilds; }}), 0);
    EXPECT_EQ(rebuilds, 0);
    EXPECT_TRUE(snapshot({target.data, target.pictures, target.labels}) == before);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, c.caption);
    EXPECT_TRUE(boxes.shown[0].text.startsWith(QString::fromUtf8(c.text.toUtf8()))) << boxes.shown[0].text.toStdString();
  }
}

}  // namespace

#include "maintenance/indexrebuild.h"
#include "maintenance/tests/catalogue_fixture.h"

namespace {

TEST_F(BackupTest, FullRestoreOfRealTablesEndsWithTheRebuildAndTheSameRecords) {
  // A data directory of real tables (every file of the list), with records.
  const QString data = dir("real");
  const std::map<QString, std::vector<rt::dbf::DbfField>> land{{"LAND", {N("L_ID", 3), C("BEZEICHNUN", 30)}}};
  makeCatalogueTables(data, land);
  for (const char* memo : {"AUSZEICH.FPT", "WEINSTAM.FPT", "VERKAEUF.FPT", "BESCHREI.FPT", "DEGU.FPT", "HERSTELL.FPT",
                           "JAHRBEUR.FPT", "SPEISEN.FPT", "TRAUBEN.FPT", "TIPS.FPT"})
    writeFile(data + memo, QByteArray(512, 0));
  for (int i = 1; i <= 5; ++i) addRow(data, "LAND", {{"L_ID", rt::Value(double(i))}, {"BEZEICHNUN", rt::Value("x")}});
  {
    INDEX first(data);
    first.setRepairPass(false);
    ASSERT_TRUE(first.run());
  }
  MaintenanceDirs source = dirs;
  source.data = data;
  ASSERT_TRUE(SAVEDBF(&window, source, standardTableFiles(), kStandardOwnFileCount));
  const QStringList before = rows(data, "LAND", {"L_ID"});

  // The target already holds what the backup leaves out, and older tables.
  MaintenanceDirs target = dirs;
  target.data = dir("real2");
  makeCatalogueTables(target.data, land);
  addRow(target.data, "LAND", {{"L_ID", rt::Value(99.0)}});
  addRow(target.data, "ACTIVBMP", {{"KEY", rt::Value("k")}, {"BMPFILE", rt::Value("b.bmp")}});
  int rebuilds = 0;
  boxes.clear();
  const int count = restoreArchive(&window, target, source.exports + "KellarisDatenSave.zip",
                                   {{}, [&] {
                                      ++rebuilds;
                                      INDEX index(target.data);
                                      EXPECT_TRUE(index.run());
                                    }});
  EXPECT_EQ(count, 42);  // no pictures named: no inner archives
  EXPECT_EQ(rebuilds, 1);
  EXPECT_TRUE(boxes.texts().filter("Fehler").isEmpty()) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(rows(target.data, "LAND", {"L_ID"}), before);
  EXPECT_EQ(rows(target.data, "ACTIVBMP", {"KEY", "BMPFILE"}), QStringList{"k|b.bmp"});
  rt::dbf::Table restored;
  ASSERT_TRUE(restored.open(target.data + "LAND"));
  EXPECT_TRUE(restored.setOrder("L_ID"));
  EXPECT_TRUE(restored.seek(rt::Value(3.0), false) && restored.found());
}

// Whether every tag without a condition holds each visible record once.
QString tagsAgree(const QString& dir, const QString& table) {
  rt::dbf::Table t;
  if (!t.open(dir + table, true, true)) return table + ": " + t.status();
  std::vector<quint32> natural;
  for (t.goTop(); !t.eof(); t.skip()) natural.push_back(t.recNo());
  for (int o = 1; o <= t.orderCount(); ++o) {
    t.setOrder(o);
    if (!t.orderInfo(o) || !t.orderInfo(o)->forCondition.isEmpty()) continue;
    std::vector<quint32> walked;
    for (t.goTop(); !t.eof(); t.skip()) walked.push_back(t.recNo());
    std::sort(walked.begin(), walked.end());
    if (walked != natural) return table + " " + t.orderName();
  }
  return {};
}

TEST_F(BackupTest, ARestoreWaitsForATableHeldOpenAndThenRebuildsEveryRestoredIndex) {
  std::map<QString, std::vector<rt::dbf::DbfField>> structures;
  for (const CatalogueEntry& e : tableCatalogue())
    if (e.table == "WEINSTAM") {
      auto fields = fieldsFromKeys(e);
      for (auto& f : fields)
        if (f.name == "W_ID") f = N("W_ID", 5);
      structures["WEINSTAM"] = fields;
    }
  const auto memos = [&](const QString& d) {
    for (const char* memo : {"AUSZEICH.FPT", "WEINSTAM.FPT", "VERKAEUF.FPT", "BESCHREI.FPT", "DEGU.FPT", "HERSTELL.FPT",
                             "JAHRBEUR.FPT", "SPEISEN.FPT", "TRAUBEN.FPT", "TIPS.FPT"})
      writeFile(d + memo, QByteArray(512, 0));
  };
  const QString data = dir("real");
  makeCatalogueTables(data, structures);
  memos(data);
  for (int i = 1; i <= 3; ++i) addRow(data, "WEINSTAM", {{"W_ID", rt::Value(double(i))}, {"NAME", rt::Value("Wein")}});
  MaintenanceDirs source = dirs;
  source.data = data;
  ASSERT_TRUE(SAVEDBF(&window, source, standardTableFiles(), kStandardOwnFileCount));
  const QString archive = source.exports + "KellarisDatenSave.zip";

  // The installed data: other wines, indexed.
  MaintenanceDirs target = dirs;
  target.data = dir("real2");
  makeCatalogueTables(target.data, structures);
  memos(target.data);
  for (double id : {1.0, 9.0}) addRow(target.data, "WEINSTAM", {{"W_ID", rt::Value(id)}, {"NAME", rt::Value("Alt")}});
  {
    INDEX first(target.data);
    first.setRepairPass(false);
    ASSERT_TRUE(first.run());
  }
  const auto before = snapshot({target.data});
  const auto rebuild = [&] {
    INDEX index(target.data);
    index.setRepairPass(false);
    EXPECT_TRUE(index.run());
  };
  {
    rt::DBSERVER holder(target.data + "WEINSTAM");
    ASSERT_TRUE(holder.table().isOpen());
    boxes.clear();
    EXPECT_EQ(restoreArchive(&window, target, archive, {{}, rebuild}), 0);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].caption, "Fehler");
    EXPECT_TRUE(boxes.shown[0].text.contains("WEINSTAM.DBF")) << boxes.shown[0].text.toStdString();
    EXPECT_TRUE(boxes.shown[0].text.endsWith(QString::fromUtf8("Es wurde nichts verändert.")));
    EXPECT_TRUE(snapshot({target.data}) == before);
  }
  boxes.clear();
  EXPECT_EQ(restoreArchive(&window, target, archive, {{}, rebuild}), 42);
  EXPECT_TRUE(boxes.texts().filter("Fehler").isEmpty()) << boxes.texts().join("\n").toStdString();
  rt::dbf::Table wines;
  ASSERT_TRUE(wines.open(target.data + "WEINSTAM", true, true));
  ASSERT_TRUE(wines.setOrder("W_ID"));
  EXPECT_TRUE(wines.seek(rt::Value(2.0), false) && wines.found());
  EXPECT_EQ(wines.fieldGet(wines.fieldIndex("W_ID")).toNumber(), 2.0);
  EXPECT_FALSE(wines.seek(rt::Value(9.0), false) && wines.found());
  for (const QString& name : standardTableFiles().mid(0, kStandardOwnFileCount)) {
    if (!name.endsWith(".DBF")) continue;
    EXPECT_EQ(tagsAgree(target.data, name.left(name.size() - 4)), QString());
  }
}

}  // namespace

#include "runtime/testsupport/tablefaults.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

// A real data set: every catalogue table (WEINSTAM with a memo field),
// indexed, with wines of the given name.
void makeRealData(const QString& dir, const QString& name, std::initializer_list<int> ids) {
  std::map<QString, std::vector<rt::dbf::DbfField>> structures;
  auto fields = fieldsFromKeys(*catalogueEntryFor("WEINSTAM"));
  fields.push_back(M("NOTIZ"));
  structures["WEINSTAM"] = fields;
  makeCatalogueTables(dir, structures);
  for (int id : ids)
    addRow(dir, "WEINSTAM", {{"W_ID", rt::Value(QString::number(id))}, {"NAME", rt::Value(name)},
                             {"NOTIZ", rt::Value(QStringLiteral("%1 %2 ").arg(name).arg(id).repeated(20))}});
  addRow(dir, "LAND", {{"L_ID", rt::Value(QString::number(*ids.begin()))}, {"BEZEICHNUN", rt::Value(name)}});
  INDEX first(dir);
  first.setRepairPass(false);
  first.run();
}

QString pythonWines(const QString& dir) {
  QByteArray out;
  run("/usr/bin/python3",
      {"-c",
       "import dbf,sys\n"
       "t=dbf.Table(sys.argv[1],codepage='cp1252')\n"
       "t.open()\n"
       "print(len(t), [r.name.strip() for r in t], [len(r.notiz.strip()) for r in t])\n",
       dir + "WEINSTAM.DBF"},
      &out);
  return QString::fromUtf8(out).trimmed();
}

// A restore killed (a forked child that ends there) before any step of
// its move-in: the next start completes the move-in, its check rebuilds the
// restored indexes, and every table has its index and the archive's rows,
// every DBF its FPT, and no staging folder, marker or leftover remains. A
// rename that fails at any step puts every old file back; a crash on that
// way back is undone by the next start.
TEST_F(BackupTest, ACrashOrAFailureAtAnyStepOfTheMoveInIsTakenUpAtTheNextStart) {
  const QString source = dir("quelle");
  makeRealData(source, "Neu", {1, 2, 3});
  writeFile(dir("innen") + "wein.jpg", "new picture");
  writeFile(dir("innen") + "neu.jpg", "another picture");
  writeFile(dir("innen") + "etikett.jpg", "new label");
  ASSERT_TRUE(AVZIPCOMPRESS(&window, dir("innen") + "Bilder.zip", {dir("innen") + "wein.jpg", dir("innen") + "neu.jpg"}, {}));
  ASSERT_TRUE(AVZIPCOMPRESS(&window, dir("innen") + "Label.zip", {dir("innen") + "etikett.jpg"}, {}));
  const QString archive = dir("archiv") + "KellarisDatenSave.zip";
  ASSERT_TRUE(AVZIPCOMPRESS(&window, archive,
                            {source + "LAND.DBF", source + "WEINSTAM.DBF", source + "WEINSTAM.FPT",
                             dir("innen") + "Bilder.zip", dir("innen") + "Label.zip"},
                            {}));
  const QStringList newWines = rows(source, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"});
  const MaintenanceDirs tpl{dir("altdaten"), dir("altbilder"), dir("altlabel"), dirs.exports, dirs.program};
  makeRealData(tpl.data, "Alt", {1, 9});
  writeFile(tpl.pictures + "wein.jpg", "older picture");
  writeFile(tpl.labels + "etikett.jpg", "older label");
  const QStringList oldWines = rows(tpl.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"});
  int round = 0;
  auto fresh = [&] {
    const QString n = QString::number(++round);
    const MaintenanceDirs target{dir("d" + n), dir("b" + n), dir("l" + n), dirs.exports, dirs.program};
    copyFolder(tpl.data, target.data);
    copyFolder(tpl.pictures, target.pictures);
    copyFolder(tpl.labels, target.labels);
    return target;
  };
  auto noLeftovers = [&](const MaintenanceDirs& t) {
    EXPECT_EQ(strayFiles(t.data), QStringList());
    EXPECT_EQ(QDir(t.pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".kell"),
              QStringList());
    EXPECT_EQ(QDir(t.labels).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).filter(".kell"),
              QStringList());
  };
  // The steps of the whole move-in.
  int steps = 0;
  {
    const MaintenanceDirs target = fresh();
    setRestoreStepHook([&](int n) {
      steps = n;
      return true;
    });
    EXPECT_EQ(restoreArchive(&window, target, archive, {{}, {}}), 6);
    setRestoreStepHook({});
  }
  // Two tables' indexes aside, three table files, two pictures (one new)
  // and a label in, then the marker.
  ASSERT_EQ(steps, 2 + 3 * 2 + 3 + 2 + 1);

  for (int crashAt = 1; crashAt <= steps; ++crashAt) {
    SCOPED_TRACE("crash at " + std::to_string(crashAt));
    const MaintenanceDirs target = fresh();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      setRestoreStepHook([crashAt](int n) {
        if (n == crashAt) ::_exit(rt::dbf::kCrashExitCode);
        return true;
      });
      restoreArchive(&window, target, archive, {{}, {}});
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), rt::dbf::kCrashExitCode);
    // The next start: the move-in completed, the two restored tables
    // flagged for their indexes, which its check then rebuilds (shown for
    // some of the points: a whole rebuild each time takes long).
    tidyAfterCrash(target);
    EXPECT_EQ(rows(target.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), newWines);
    EXPECT_EQ(rows(target.data, "LAND", {"BEZEICHNUN"}), QStringList{"Neu"});
    EXPECT_EQ(readFile(target.pictures + "wein.jpg"), "new picture");
    EXPECT_EQ(readFile(target.pictures + "neu.jpg"), "another picture");
    EXPECT_EQ(readFile(target.labels + "etikett.jpg"), "new label");
    noLeftovers(target);
    for (const CatalogueEntry& e : tableCatalogue()) {
      rt::dbf::Table t;
      ASSERT_TRUE(t.open(target.data + e.table, true, true)) << e.table.toStdString();
      EXPECT_EQ(t.needsReindex(), e.table == "LAND" || e.table == "WEINSTAM") << e.table.toStdString();
      if (!t.needsReindex()) {
        EXPECT_EQ(indexAsCatalogued(target.data, e), QString());
      }
    }
    EXPECT_EQ(tablesWithoutIndex(target.data, standardTableFiles()), QStringList({"LAND.DBF", "WEINSTAM.DBF"}));
    if (crashAt % 4 == 1 || crashAt == steps) {
      boxes.clear();
      nextStart(target);
      EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
      for (const CatalogueEntry& e : tableCatalogue()) EXPECT_EQ(indexAsCatalogued(target.data, e), QString());
      EXPECT_EQ(strayFiles(target.data), QStringList());
      EXPECT_EQ(pythonWines(target.data), "3 ['Neu', 'Neu', 'Neu'] [119, 119, 119]");
    }
  }
  EXPECT_TRUE(journalText().contains(QString::fromUtf8("Zurückladen der Daten wurde abgeschlossen")))
      << journalText().toStdString();

  // A rename that fails: everything goes back at once; a crash on the way
  // back is undone at the next start.
  for (int failAt = 1; failAt < steps; ++failAt) {
    for (const bool crashBack : {false, true}) {
      SCOPED_TRACE("fail at " + std::to_string(failAt) + (crashBack ? ", crash back" : ""));
      const MaintenanceDirs target = fresh();
      const auto before = snapshot({target.data, target.pictures, target.labels});
      auto hook = [failAt, crashBack](int n) {
        if (crashBack && n == failAt + 2) ::_exit(rt::dbf::kCrashExitCode);
        return n != failAt;
      };
      if (crashBack) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
          setRestoreStepHook(hook);
          restoreArchive(&window, target, archive, {{}, {}});
          ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        if (WEXITSTATUS(status) == 0) continue;  // the way back had no third step
        ASSERT_EQ(WEXITSTATUS(status), rt::dbf::kCrashExitCode);
        nextStart(target);
      } else {
        boxes.clear();
        setRestoreStepHook(hook);
        EXPECT_EQ(restoreArchive(&window, target, archive, {{}, {}}), 0);
        setRestoreStepHook({});
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_TRUE(boxes.shown[0].text.endsWith(QString::fromUtf8("Ihre bisherigen Daten sind unverändert.")));
      }
      EXPECT_TRUE(snapshot({target.data, target.pictures, target.labels}) == before);
      EXPECT_EQ(rows(target.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), oldWines);
      noLeftovers(target);
    }
  }
}

// A restore into a data directory with room for the restore alone (old and
// new files side by side): the replaced files go before the rebuild, which
// then finds its room: no box about tags or packing, every table with its
// index. Where an index cannot be built all the same, the table is flagged
// and the next start builds it.
TEST_F(BackupTest, ARestoreWithJustRoomForItEndsWithEveryIndex) {
  MaintenanceDirs source = dirs;
  source.data = dir("quelle");
  makeRealData(source.data, "Neu", {1, 2, 3});
  for (const char* memo : {"AUSZEICH.FPT", "VERKAEUF.FPT", "BESCHREI.FPT", "DEGU.FPT", "HERSTELL.FPT", "JAHRBEUR.FPT",
                           "SPEISEN.FPT", "TRAUBEN.FPT", "TIPS.FPT"})
    writeFile(source.data + memo, QByteArray(512, 0));
  ASSERT_TRUE(SAVEDBF(&window, source, standardTableFiles(), kStandardOwnFileCount));
  const QString archive = source.exports + "KellarisDatenSave.zip";
  QByteArray sizes;
  ASSERT_EQ(run("/usr/bin/python3",
                {"-c", "import zipfile,sys\nprint(sum(i.file_size for i in zipfile.ZipFile(sys.argv[1]).infolist()))",
                 archive},
                &sizes),
            0);
  const QStringList newWines = rows(source.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"});
  for (const bool roomForTheIndexes : {true, false}) {
    SCOPED_TRACE(roomForTheIndexes ? "room for the restore" : "no room for the indexes");
    MaintenanceDirs target = dirs;
    target.data = dir(roomForTheIndexes ? "ziel1" : "ziel2");
    makeRealData(target.data, "Alt", {1, 9});
    for (const char* memo : {"AUSZEICH.FPT", "VERKAEUF.FPT", "BESCHREI.FPT", "DEGU.FPT", "HERSTELL.FPT", "JAHRBEUR.FPT",
                             "SPEISEN.FPT", "TRAUBEN.FPT", "TIPS.FPT"})
      writeFile(target.data + memo, QByteArray(512, 0));
    const qint64 capacity = rt::testsupport::ScopedSmallDisk::used(target.data) + sizes.trimmed().toLongLong();
    int refused = 0;
    boxes.clear();
    {
      rt::testsupport::ScopedSmallDisk disk(target.data, roomForTheIndexes ? capacity : 0);
      const int count = restoreArchive(&window, target, archive, {{}, [&] {
                                                                    INDEX index(target.data);
                                                                    index.setRepairPass(false);
                                                                    index.run();
                                                                  }});
      EXPECT_EQ(count, 42);
      refused = disk.refused();
    }
    EXPECT_EQ(rows(target.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), newWines);
    EXPECT_EQ(strayFiles(target.data), QStringList());
    if (roomForTheIndexes) {
      EXPECT_EQ(refused, 0);
      ASSERT_EQ(boxes.shown.size(), 1u) << boxes.texts().join("\n").toStdString();
      EXPECT_TRUE(boxes.shown[0].text.contains(" Dateien erfolgreich zurück geladen"));
    } else {
      EXPECT_GT(refused, 0);
      EXPECT_TRUE(boxes.texts().join("\n").contains("konnte nicht erstellt werden"));
      // Every table has its index or is flagged for its rebuild.
      for (const CatalogueEntry& e : tableCatalogue()) {
        rt::dbf::Table t;
        ASSERT_TRUE(t.open(target.data + e.table, true, true)) << e.table.toStdString();
        EXPECT_TRUE(t.needsReindex() || indexAsCatalogued(target.data, e).isEmpty()) << e.table.toStdString();
      }
      EXPECT_FALSE(tablesWithoutIndex(target.data, standardTableFiles()).isEmpty());
      boxes.clear();
      nextStart(target);
      EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
    }
    for (const CatalogueEntry& e : tableCatalogue()) EXPECT_EQ(indexAsCatalogued(target.data, e), QString());
    EXPECT_EQ(pythonWines(target.data), "3 ['Neu', 'Neu', 'Neu'] [119, 119, 119]");
  }
}

// What a crash left beside the data goes at the next start, each kind with a
// line in the journal; the leftovers of a table in use stay.
TEST_F(BackupTest, TheNextStartRemovesWhatACrashLeftBehind) {
  const MaintenanceDirs target{dir("daten"), dir("bilder2"), dir("label2"), dir("export2"), dirs.program};
  makeRealData(target.data, "Alt", {1});
  writeFile(target.exports + "KellarisDatenSave.zip.tmp1a2b3c", "half an archive");
  writeFile(target.exports + "Bilder.zip.tmp77", "half an archive");
  writeFile(target.exports + "KellarisDatenSave.zip", "the last backup");
  QDir().mkpath(target.data + ".kellrestoreAb12Cd/neu");
  writeFile(target.data + ".kellrestoreAb12Cd/neu/WEINSTAM.DBF", "half a table");
  QDir().mkpath(target.pictures + ".kellrestoreXy34Zw/alt");
  for (const char* f : {"LAND.CDX.alt1f2e", "LAND.CDX.4711.new", "WEINSTAM.DBF.neu~", "WEINSTAM.FPT.neu~",
                        "WEINSTAM.CDX.neu~", "KAUF.CDX.12.new"})
    writeFile(target.data + f, "left behind");
  const auto before = rows(target.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"});
  {
    rt::dbf::Table held;  // KAUF in use: its index may be written right now
    ASSERT_TRUE(held.open(target.data + "KAUF"));
    tidyAfterCrash(target);
  }
  EXPECT_EQ(QDir(target.exports).entryList(QDir::Files), QStringList{"KellarisDatenSave.zip"});
  EXPECT_EQ(QDir(target.pictures).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
  EXPECT_EQ(strayFiles(target.data), QStringList{"KAUF.CDX.12.new"});
  EXPECT_EQ(rows(target.data, "WEINSTAM", {"W_ID", "NAME", "NOTIZ"}), before);
  const QString journal = journalText();
  for (const char* line : {"Reste einer abgebrochenen Datensicherung entfernt", "Reste eines abgebrochenen Zurückladens",
                           "Reste abgebrochener Indexierungen entfernt"})
    EXPECT_TRUE(journal.contains(QString::fromUtf8(line))) << line << "\n" << journal.toStdString();
  tidyAfterCrash(target);
  EXPECT_EQ(strayFiles(target.data), QStringList());
}

}  // namespace
