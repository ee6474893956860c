#include "maintenance/indexrebuild.h"
#include "maintenance/repair.h"
#include "maintenance/tests/catalogue_fixture.h"
#include "runtime/core/messages.h"
#include "shell/services/journal.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include <memory>
#include <vector>

using namespace mtest;
using V = rt::Value;

namespace {

V n(double x) { return V(x); }

std::map<QString, std::vector<rt::dbf::DbfField>> structures() {
  return {
      {"WEINSTAM", {N("W_ID", 5), C("NAME", 50), N("L_ID", 3), N("G_ID", 5), N("WT_ID", 2), N("H_ID", 5), N("A_ID", 3),
                    N("WS_ID", 3), C("I_LAND", 50), C("I_HERST", 30), C("I_TYP", 20), C("I_STIL", 25),
                    C("I_TRAUB", 30)}},
      {"JAHRGANG", {N("W_ID", 5), N("JAHR", 4), N("STERNE", 1)}},
      {"KAUF", {N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2), N("V_ID", 5), N("PREIS", 8, 2)}},
      {"KONSUMAT", {N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2)}},
      {"LAGER", {N("W_ID", 5), N("JAHR", 4), N("FL_ID", 2)}},
      {"EAN", {N("W_ID", 5), N("JAHR", 4), N("FT_ID", 2), C("BARCODE", 13)}},
      {"TRAUSATZ", {N("W_ID", 5), N("T_ID", 5), N("ANTEIL", 3)}},
      {"TRAUBEN", {N("T_ID", 5), C("NAME", 30), L("SYSTEM")}},
      {"GEBIET", {N("G_ID", 5), N("L_ID", 3), C("BEZEICHNUN", 30), N("OG_ID", 5)}},
      {"LAND", {N("L_ID", 3), C("BEZEICHNUN", 30)}},
      {"HERSTELL", {N("H_ID", 5), C("NAME", 30), N("L_ID", 3), N("G_ID", 5)}},
      {"FLASCHEN", {N("FT_ID", 2), C("BEZEICHNUN", 30)}},
      {"AUSZEICH", {N("A_ID", 3), C("BEZEICHNUN", 30)}},
      {"WEINTYP", {N("WT_ID", 2), C("BEZEICHNUN", 20)}},
      {"VERKAEUF", {N("V_ID", 5), C("NAME", 30)}},
      {"WEINSTIL", {N("WS_ID", 3), C("BEZEICHNUN", 25)}},
      {"DEGU", {N("D_ID", 6), N("W_ID", 5), N("JAHR", 4), C("I_WEIN", 50)}},
      {"BOUQUET", {N("D_ID", 6), N("ID", 5)}},
      {"LABEL", {N("LA_ID", 5), C("NAME", 30), N("JAHR", 4), C("LAND", 30)}},
      {"DEGUEXCH", {N("DE_ID", 6), C("NAME", 30), C("LAND", 30), C("GEBIET", 30), C("TYP", 30), N("JAHR", 4),
                    C("OWNER", 30), C("TR_1", 30), C("V_NAME", 30), C("HERSTELL", 30), C("GRAFIKTYP", 1),
                    L("LGRAFIK"), C("GRAFIK", 20), M("BLOB_MEMO")}},
  };
}

class RepairTest : public ::testing::Test {
 protected:
  QTemporaryDir tmp;
  QString dir, pictures;
  rt::ScopedRecordingMessages boxes;

  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    dir = tmp.path() + "/";
    QDir(dir).mkdir("exch");
    pictures = dir + "exch/";
    makeCatalogueTables(dir, structures());
    // Reference rows.
    addRow(dir, "LAND", {{"L_ID", n(1)}, {"BEZEICHNUN", V("Deutschland")}});
    addRow(dir, "GEBIET", {{"G_ID", n(1)}, {"L_ID", n(1)}, {"BEZEICHNUN", V("Pfalz")}});
    addRow(dir, "GEBIET", {{"G_ID", n(2)}, {"L_ID", n(1)}, {"BEZEICHNUN", V("Mitte")}, {"OG_ID", n(1)}});
    addRow(dir, "GEBIET", {{"G_ID", n(3)}, {"L_ID", n(1)}, {"BEZEICHNUN", V("Unten")}, {"OG_ID", n(2)}});
    addRow(dir, "GEBIET", {{"G_ID", n(4)}, {"L_ID", n(55)}, {"BEZEICHNUN", V("Ohne Land")}});
    addRow(dir, "FLASCHEN", {{"FT_ID", n(1)}});
    addRow(dir, "WEINTYP", {{"WT_ID", n(1)}, {"BEZEICHNUN", V("Rotwein")}});
    addRow(dir, "WEINSTIL", {{"WS_ID", n(1)}, {"BEZEICHNUN", V("Kräftig")}});
    addRow(dir, "HERSTELL", {{"H_ID", n(1)}, {"NAME", V("Weingut A")}, {"L_ID", n(9)}, {"G_ID", n(4)}});
    addRow(dir, "TRAUBEN", {{"T_ID", n(1)}, {"NAME", V("Riesling")}});
    addRow(dir, "TRAUBEN", {{"T_ID", n(2)}, {"NAME", V("Dornfelder")}});
    // Wines: 1 complete, 2 in the region without country, 0 to delete.
    addRow(dir, "WEINSTAM", {{"W_ID", n(1)}, {"NAME", V("Ein Wein mit dreißig Zeichen..")}, {"L_ID", n(1)},
                             {"G_ID", n(3)}, {"WT_ID", n(1)}, {"H_ID", n(1)}, {"A_ID", n(7)}, {"WS_ID", n(1)}});
    addRow(dir, "WEINSTAM", {{"W_ID", n(2)}, {"NAME", V("Zweiter")}, {"G_ID", n(1)}, {"WT_ID", n(3)}});
    addRow(dir, "WEINSTAM", {{"W_ID", n(0)}, {"NAME", V("Null")}});
    addRow(dir, "TRAUSATZ", {{"W_ID", n(1)}, {"T_ID", n(1)}, {"ANTEIL", n(40)}});
    addRow(dir, "TRAUSATZ", {{"W_ID", n(1)}, {"T_ID", n(2)}, {"ANTEIL", n(60)}});
    addRow(dir, "TRAUSATZ", {{"W_ID", n(0)}, {"T_ID", n(1)}, {"ANTEIL", n(100)}});
    addRow(dir, "TRAUSATZ", {{"W_ID", n(2)}, {"T_ID", n(44)}, {"ANTEIL", n(100)}});
    // Vintages: wine 1 in records 1 to 3 out of year order; 99 has no wine.
    for (auto [w, y] : {std::pair{1, 2001}, {1, 1990}, {1, 1995}, {99, 2001}, {0, 2000}, {2, 2003}})
      addRow(dir, "JAHRGANG", {{"W_ID", n(w)}, {"JAHR", n(y)}});
    addRow(dir, "KAUF", {{"W_ID", n(1)}, {"JAHR", n(1990)}, {"FT_ID", n(1)}, {"V_ID", n(77)}});
    addRow(dir, "KAUF", {{"W_ID", n(1)}, {"JAHR", n(1980)}, {"FT_ID", n(1)}});
    addRow(dir, "KAUF", {{"W_ID", n(99)}, {"JAHR", n(2001)}, {"FT_ID", n(1)}});
    addRow(dir, "KONSUMAT", {{"W_ID", n(99)}, {"JAHR", n(2001)}, {"FT_ID", n(1)}});
    addRow(dir, "LAGER", {{"W_ID", n(1)}, {"JAHR", n(1995)}, {"FL_ID", n(9)}});
    addRow(dir, "LAGER", {{"W_ID", n(99)}, {"JAHR", n(2001)}, {"FL_ID", n(1)}});
    addRow(dir, "EAN", {{"W_ID", n(99)}, {"JAHR", n(2001)}, {"FT_ID", n(1)}, {"BARCODE", V("4000000000001")}});
    addRow(dir, "EAN", {{"W_ID", n(1)}, {"JAHR", n(1995)}, {"FT_ID", n(9)}, {"BARCODE", V("4000000000002")}});
    addRow(dir, "DEGU", {{"D_ID", n(5)}, {"W_ID", n(99)}, {"JAHR", n(2001)}});
    addRow(dir, "DEGU", {{"D_ID", n(6)}, {"W_ID", n(1)}, {"JAHR", n(1990)}, {"I_WEIN", V("alt")}});
    addRow(dir, "DEGU", {{"D_ID", n(7)}, {"W_ID", n(42)}, {"JAHR", n(1990)}, {"I_WEIN", V("verloren")}});
    addRow(dir, "BOUQUET", {{"D_ID", n(5)}, {"ID", n(1)}});
    addRow(dir, "BOUQUET", {{"D_ID", n(6)}, {"ID", n(1)}});
    addRow(dir, "LABEL", {{"LA_ID", n(0)}});
    addRow(dir, "LABEL", {{"LA_ID", n(3)}});
  }

  void runRebuild(bool desc = false) {
    INDEX index(dir);
    index.setRepairSettings({desc, pictures});
    ASSERT_TRUE(index.run());
  }
};

TEST_F(RepairTest, DanglingRowsGoAndMissingReferencesBecomeZero) {
  runRebuild();
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(rows(dir, "WEINSTAM", {"W_ID", "A_ID", "H_ID", "G_ID", "L_ID", "WT_ID", "WS_ID"}),
            QStringList({"1|0|1|3|1|1|1", "2|0|0|1|0|0|0"}));
  EXPECT_EQ(rows(dir, "JAHRGANG", {"W_ID", "JAHR"}), QStringList({"1|1990", "1|1995", "1|2001", "2|2003"}));
  EXPECT_EQ(rows(dir, "KAUF", {"W_ID", "JAHR", "V_ID"}), QStringList({"1|1990|0"}));
  EXPECT_EQ(rows(dir, "KONSUMAT", {"W_ID"}), QStringList());
  EXPECT_EQ(rows(dir, "LAGER", {"W_ID", "JAHR", "FL_ID"}), QStringList({"1|1995|0"}));
  EXPECT_EQ(rows(dir, "EAN", {"W_ID", "FT_ID"}), QStringList({"1|0"}));
  EXPECT_EQ(rows(dir, "DEGU", {"D_ID"}), QStringList({"6", "7"}));  // the tasting of a missing wine id alone stays
  EXPECT_EQ(rows(dir, "BOUQUET", {"D_ID"}), QStringList({"6"}));
  EXPECT_EQ(rows(dir, "TRAUSATZ", {"W_ID", "T_ID"}), QStringList({"1|1", "1|2", "2|44"}));
  EXPECT_EQ(rows(dir, "GEBIET", {"G_ID"}), QStringList({"1", "2", "3"}));
  EXPECT_EQ(rows(dir, "LABEL", {"LA_ID"}), QStringList({"3"}));
  // Region 4 was deleted, but it was in the region list when that was read.
  EXPECT_EQ(rows(dir, "HERSTELL", {"H_ID", "L_ID", "G_ID"}), QStringList({"1|0|4"}));
  // The wine table was packed by the second rebuild of the pass.
  rt::dbf::Table wines;
  ASSERT_TRUE(wines.open(dir + "WEINSTAM"));
  EXPECT_EQ(wines.recCount(), 2u);
  EXPECT_TRUE(wines.setOrder("I_LAND"));
}

// Tables another program has open are repaired all the same, shared (the
// pass opens a table exclusively only when nobody else has it open).
TEST_F(RepairTest, TablesOpenElsewhereAreRepairedShared) {
  INDEX index(dir);
  index.setRepairPass(false);
  ASSERT_TRUE(index.run());
  std::vector<std::unique_ptr<rt::dbf::Table>> held;
  for (const char* table : {"JAHRGANG", "LAGER", "EAN", "KAUF", "KONSUMAT", "TRAUSATZ", "GEBIET", "LABEL", "HERSTELL"}) {
    held.push_back(std::make_unique<rt::dbf::Table>());
    ASSERT_TRUE(held.back()->open(dir + table)) << table;
  }
  REPAIRPASS(index, {false, pictures});
  EXPECT_TRUE(boxes.shown.empty()) << boxes.texts().join("\n").toStdString();
  EXPECT_EQ(rows(dir, "JAHRGANG", {"W_ID", "JAHR"}), QStringList({"1|1990", "1|1995", "1|2001", "2|2003"}));
  EXPECT_EQ(rows(dir, "KAUF", {"W_ID", "JAHR", "V_ID"}), QStringList({"1|1990|0"}));
  EXPECT_EQ(rows(dir, "KONSUMAT", {"W_ID"}), QStringList());
  EXPECT_EQ(rows(dir, "LAGER", {"W_ID", "JAHR", "FL_ID"}), QStringList({"1|1995|0"}));
  EXPECT_EQ(rows(dir, "EAN", {"W_ID", "FT_ID"}), QStringList({"1|0"}));
  EXPECT_EQ(rows(dir, "TRAUSATZ", {"W_ID", "T_ID"}), QStringList({"1|1", "1|2", "2|44"}));
  EXPECT_EQ(rows(dir, "GEBIET", {"G_ID"}), QStringList({"1", "2", "3"}));
  EXPECT_EQ(rows(dir, "LABEL", {"LA_ID"}), QStringList({"3"}));
  EXPECT_EQ(rows(dir, "HERSTELL", {"H_ID", "L_ID", "G_ID"}), QStringList({"1|0|4"}));
}

TEST_F(RepairTest, VintagesNewestFirstWhenSoSet) {
  runRebuild(true);
  EXPECT_EQ(rows(dir, "JAHRGANG", {"W_ID", "JAHR"}), QStringList({"1|2001", "1|1995", "1|1990", "2|2003"}));
}

TEST_F(RepairTest, SortTextsAreRebuilt) {
  runRebuild();
  EXPECT_EQ(rows(dir, "WEINSTAM", {"I_LAND", "I_HERST", "I_TYP", "I_STIL", "I_TRAUB"}),
            QStringList({QString::fromUtf8("Deutschland Pfalz Unten|Weingut A|Rotwein Ein Wein mit|Kräftig Ein Wein mit drei|Dornfelder"),
                         " Pfalz||||"}));
  EXPECT_EQ(rows(dir, "DEGU", {"I_WEIN"}), QStringList({QString::fromUtf8("Ein Wein mit dreißig Zeichen.."), ""}));
}

TEST_F(RepairTest, ExchangePicturesAreWrittenOut) {
  struct Row {
    int id;
    const char* type;
    bool picture;
    const char* grafik;
    bool fileThere;
  };
  // 17: picture, no name, no file → exported. 18: file there but no name →
  // exported again. 19: file and name → left. 20: no picture, file there →
  // left. 21: no picture, no file → left, no file made. 22: picture, its
  // name set but its file gone → exported again.
  for (Row r : {Row{17, "J", true, "", false}, Row{18, "G", true, "", true}, Row{19, "T", true, "DE19.TIF", true},
                Row{20, "X", false, "", true}, Row{21, "B", false, "", false}, Row{22, "P", true, "DE22.PCX", false}}) {
    rt::dbf::Table t;
    ASSERT_TRUE(t.open(dir + "DEGUEXCH", false));
    ASSERT_TRUE(t.append());
    t.fieldPut(t.fieldIndex("DE_ID"), n(r.id));
    t.fieldPut(t.fieldIndex("GRAFIKTYP"), V(r.type));
    t.fieldPut(t.fieldIndex("LGRAFIK"), V(r.picture));
    t.fieldPut(t.fieldIndex("GRAFIK"), V(r.grafik));
    t.memoPut(t.fieldIndex("BLOB_MEMO"), {rt::dbf::MemoType::Text, QByteArray("bytes of ") + QByteArray::number(r.id)});
    ASSERT_TRUE(t.commit());
  }
  writeFile(pictures + "DE18.GIF", "old 18");
  writeFile(pictures + "DE19.TIF", "old 19");
  writeFile(pictures + "DE20.BMP", "old 20");
  runRebuild();
  EXPECT_EQ(readFile(pictures + "DE17.JPG"), QByteArray("bytes of 17"));
  EXPECT_EQ(readFile(pictures + "DE18.GIF"), QByteArray("bytes of 18"));
  EXPECT_EQ(readFile(pictures + "DE19.TIF"), QByteArray("old 19"));
  EXPECT_EQ(readFile(pictures + "DE20.BMP"), QByteArray("old 20"));
  EXPECT_EQ(readFile(pictures + "DE22.PCX"), QByteArray("bytes of 22"));
  EXPECT_FALSE(QFileInfo::exists(pictures + "DE21.BMP"));
  EXPECT_EQ(rows(dir, "DEGUEXCH", {"DE_ID", "GRAFIK", "BLOB_MEMO"}),
            QStringList({"17|DE17.JPG|", "18|DE18.GIF|", "19|DE19.TIF|bytes of 19", "20||bytes of 20",
                         "21||bytes of 21", "22|DE22.PCX|"}));
}

TEST_F(RepairTest, FailedPictureExportKeepsTheMemoAndSaysSo) {
  addRow(dir, "DEGUEXCH", {{"DE_ID", n(17)}, {"GRAFIKTYP", V("J")}, {"LGRAFIK", V(true)}});
  INDEX index(dir);
  index.setRepairSettings({false, dir + "fehlt/"});
  ASSERT_TRUE(index.run());
  EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8("Export von Degustationsbildern nicht geglückt !")});
  EXPECT_EQ(rows(dir, "DEGUEXCH", {"GRAFIK"}), QStringList({"DE17.JPG"}));
}

}  // namespace
