#include "maintenance/tests/catalogue_fixture.h"
#include "maintenance/update510.h"
#include "runtime/core/messages.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

using namespace mtest;

namespace {

class Update510Test : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString dir;
  rt::ScopedRecordingMessages boxes;
  int rebuilds = 0;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = tmp.path() + "/";
    qputenv("KELL_JOURNAL_DIR", QFile::encodeName(tmp.filePath("journal")));
    journal::resetForTests();
    makeTable(dir + "JAHRGANG.DBF", {N("W_ID", 5), N("JAHR", 4), N("RESTZUCKER", 5), C("NOTIZ", 10)},
              {{1.0, 2000.0, 12.0, "a"}, {2.0, 2001.0, 3.0, "b"}});
    const auto awards = std::vector<rt::dbf::DbfField>{N("A_ID", 3), C("BEZEICHNUN", 30), L("SYSTEM"), M("NOTIZ")};
    makeTable(dir + "Auszeich.DBF", awards, {{1.0, "Gold", true, ""}, {25.0, "Eigener Preis", false, "mein"}});
    makeTable(dir + "AUSZEICH_NEU.DBF", awards, {{1.0, "Gold", true, ""}, {39.0, "Neu", true, ""}},
              {{"A_ID", "A_ID", {}, false, false}});
    makeTable(dir + "WEINSTAM.DBF", {N("W_ID", 5), N("A_ID", 3)}, {{1.0, 25.0}, {2.0, 1.0}, {3.0, 0.0}});
  }
  bool update() {
    return VUPDATE510(dir, [this] { ++rebuilds; });
  }
  int restzuckerDecimals() {
    rt::dbf::Table t;
    if (!t.open(dir + "JAHRGANG")) return -1;
    return t.field(t.fieldIndex("RESTZUCKER")).decimals;
  }
};

TEST_F(Update510Test, ConvertsTheVintagesAndMergesTheAwardsOnce) {
  EXPECT_TRUE(update());
  EXPECT_EQ(restzuckerDecimals(), 1);
  EXPECT_EQ(rows(dir, "JAHRGANG", {"W_ID", "RESTZUCKER", "NOTIZ"}), QStringList({"1|12|a", "2|3|b"}));
  EXPECT_TRUE(QFile::exists(dir + "JAHRGANG_501.DBF"));
  EXPECT_FALSE(QFile::exists(dir + "JAHRGANG_NEU.DBF"));
  EXPECT_EQ(rows(dir, "AUSZEICH", {"A_ID", "BEZEICHNUN", "SYSTEM", "NOTIZ"}),
            QStringList({"1|Gold|T|", "39|Neu|T|", "40|Eigener Preis|F|mein"}));
  EXPECT_EQ(rows(dir, "AUSZEICH_501", {"A_ID"}), QStringList({"1", "25"}));
  EXPECT_FALSE(QFile::exists(dir + "AUSZEICH_NEU.DBF"));
  EXPECT_EQ(rows(dir, "WEINSTAM", {"A_ID"}), QStringList({"40", "1", "0"}));
  EXPECT_EQ(boxes.texts(), QStringList({QString::fromUtf8("\nAuszeich          1 Sätze kopiert. Status : OK\n"
                                                          "Auszeich          1 Sätze angepasst. Status : OK"),
                                        "Update auf Kellaris 5.10 war erfolgreich\ndie Indexdateien werden neu erstellt."}));
  EXPECT_EQ(rebuilds, 1);
  // The next start finds nothing to do.
  boxes.clear();
  EXPECT_FALSE(update());
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(Update510Test, ValueThatDoesNotFitKeepsTheVintageTable) {
  makeTable(dir + "JAHRGANG.DBF", {N("W_ID", 5), N("JAHR", 4), N("RESTZUCKER", 5)}, {{1.0, 2000.0, 12.0}, {2.0, 2001.0, 1200.0}});
  const QByteArray before = readFile(dir + "JAHRGANG.DBF");
  EXPECT_FALSE(update());
  EXPECT_EQ(readFile(dir + "JAHRGANG.DBF"), before);
  EXPECT_FALSE(QFile::exists(dir + "JAHRGANG_NEU.DBF"));
  EXPECT_FALSE(QFile::exists(dir + "JAHRGANG_501.DBF"));
  EXPECT_EQ(rebuilds, 0);
  EXPECT_FALSE(boxes.texts().contains("Update auf Kellaris 5.10 war erfolgreich\ndie Indexdateien werden neu erstellt."));
}

TEST_F(Update510Test, FailedRenameKeepsTheVintageTableAndReportsNoSuccess) {
  writeFile(dir + "JAHRGANG_501.DBF", "an older copy");
  const QByteArray before = readFile(dir + "JAHRGANG.DBF");
  EXPECT_FALSE(update());
  EXPECT_EQ(readFile(dir + "JAHRGANG.DBF"), before);
  EXPECT_EQ(readFile(dir + "JAHRGANG_501.DBF"), QByteArray("an older copy"));
  EXPECT_EQ(rebuilds, 0);
}

TEST_F(Update510Test, WithoutNewAwardsOnlyTheVintagesChange) {
  QFile::remove(dir + "AUSZEICH_NEU.DBF");
  QFile::remove(dir + "AUSZEICH_NEU.CDX");
  const QByteArray awards = readFile(dir + "Auszeich.DBF");
  EXPECT_TRUE(update());
  EXPECT_EQ(restzuckerDecimals(), 1);
  EXPECT_EQ(readFile(dir + "Auszeich.DBF"), awards);
  EXPECT_EQ(boxes.texts(), QStringList{"Update auf Kellaris 5.10 war erfolgreich\ndie Indexdateien werden neu erstellt."});
  EXPECT_EQ(rebuilds, 1);
}

TEST_F(Update510Test, AlreadyConvertedDoesNothing) {
  makeTable(dir + "JAHRGANG.DBF", {N("W_ID", 5), N("JAHR", 4), N("RESTZUCKER", 5, 1)}, {{1.0, 2000.0, 12.5}});
  const QByteArray awards = readFile(dir + "AUSZEICH_NEU.DBF");
  EXPECT_FALSE(update());
  EXPECT_EQ(readFile(dir + "AUSZEICH_NEU.DBF"), awards);
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
