// Deleting a vintage and a wine with everything that hangs on them.
#include "data/cellar/jahrgang.h"
#include "data/cellar/tests/cellarfixture.h"
#include "data/cellar/weinstam.h"

namespace {

class CascadeTest : public CellarFixture {
 protected:
  // A vintage with one row in each dependent table per bottle type, and a
  // tasting with a detail row in every detail table.
  void vintage(int w, int j, const std::vector<int>& stockTypes, const std::vector<int>& barcodeTypes, int tasting) {
    addRows("JAHRGANG", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}}});
    addRows("KAUF", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FT_ID", Value(1)}, {"MENGE", Value(6)}}});
    addRows("KONSUMAT", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FT_ID", Value(1)}, {"MENGE", Value(1)}}});
    for (int t : stockTypes)
      addRows("LAGER", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FL_ID", Value(t)}, {"MENGE", Value(5)}}});
    for (int t : barcodeTypes)
      addRows("EAN", {{{"W_ID", Value(w)}, {"JAHR", Value(j)}, {"FT_ID", Value(t)},
                       {"BARCODE", Value(QString::number(4000000000000LL + w * 100000 + j * 10 + t))}}});
    if (tasting > 0) {
      addRows("DEGU", {{{"D_ID", Value(tasting)}, {"W_ID", Value(w)}, {"JAHR", Value(j)}}});
      for (const char* table : {"BOUQUET", "PASSEND", "GESCHMA", "ABGANG", "AUSSEHEN"})
        addRows(table, {{{"D_ID", Value(tasting)}, {"ID", Value(1)}}});
    }
  }
  // (W_ID, JAHR) of the visible rows of a table.
  std::vector<std::pair<int, int>> keys(const QString& table) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : rows(table, {"W_ID", "JAHR"})) out.emplace_back(intOf(r[0]), intOf(r[1]));
    return out;
  }
  std::vector<int> tastingIds(const QString& table) {
    std::vector<int> out;
    for (const auto& r : rows(table, {"D_ID"})) out.push_back(intOf(r[0]));
    return out;
  }
  std::vector<int> barcodeTypes() {
    std::vector<int> out;
    for (const auto& r : rows("EAN", {"FT_ID"})) out.push_back(intOf(r[0]));
    return out;
  }
  // Positions a vintage table on (w, j).
  static bool seekVintage(JAHRGANG& j, int w, int year) {
    return j.SETORDER("W_IDJAHR") && j.SEEK(Value(vintageKey(w, year)), Value(false));
  }
  void expectEveryTable(const std::vector<std::pair<int, int>>& expected) {
    for (const char* t : {"JAHRGANG", "KAUF", "KONSUMAT", "DEGU"}) EXPECT_EQ(keys(t), expected) << t;
  }
};

TEST_F(CascadeTest, VintageTakesItsRowsAndOnlyTheBarcodesOfItsStockTypes) {
  vintage(1, 2000, {1, 3}, {1, 2, 3}, 7);
  vintage(1, 2001, {1}, {1}, 8);  // same wine, other year
  vintage(2, 2000, {1}, {1}, 9);  // other wine, same year
  JAHRGANG j;
  ASSERT_TRUE(seekVintage(j, 1, 2000));
  EXPECT_TRUE(j.DELETE());
  EXPECT_EQ(j.RECNO(), 1);  // the pointer stays on the deleted row
  j.CLOSE();
  expectEveryTable({{1, 2001}, {2, 2000}});
  EXPECT_EQ(keys("LAGER"), (std::vector<std::pair<int, int>>{{1, 2001}, {2, 2000}}));
  EXPECT_EQ(keys("EAN"), (std::vector<std::pair<int, int>>{{1, 2000}, {1, 2001}, {2, 2000}}));
  EXPECT_EQ(barcodeTypes(), (std::vector<int>{2, 1, 1}));
  for (const char* t : {"BOUQUET", "PASSEND", "GESCHMA", "ABGANG", "AUSSEHEN"})
    EXPECT_EQ(tastingIds(t), (std::vector<int>{8, 9})) << t;
}

TEST_F(CascadeTest, VintageWithoutDependentsAndYearZero) {
  addRows("JAHRGANG", {{{"W_ID", Value(3)}, {"JAHR", Value(1999)}}});
  vintage(3, 0, {1}, {1}, 0);
  vintage(3, 1, {1}, {1}, 0);
  JAHRGANG j;
  ASSERT_TRUE(seekVintage(j, 3, 1999));
  EXPECT_TRUE(j.DELETE());
  ASSERT_TRUE(seekVintage(j, 3, 0));
  EXPECT_TRUE(j.DELETE());
  j.CLOSE();
  EXPECT_EQ(keys("JAHRGANG"), (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(keys("KAUF"), (std::vector<std::pair<int, int>>{{3, 1}}));
  EXPECT_EQ(keys("EAN"), (std::vector<std::pair<int, int>>{{3, 1}}));
}

TEST_F(CascadeTest, NothingHappensAtEndOfFile) {
  vintage(0, 0, {1}, {1}, 5);  // id-0 rows that a delete at end of file would take
  addRows("WEINSTAM", {{{"W_ID", Value(0)}}});
  addRows("TRAUSATZ", {{{"W_ID", Value(0)}, {"T_ID", Value(1)}}});
  {
    JAHRGANG j;
    j.GOBOTTOM();
    j.SKIP(1);
    ASSERT_TRUE(j.EoF());
    EXPECT_FALSE(j.DELETE());
    WEINSTAM w;
    w.GOBOTTOM();
    w.SKIP(1);
    ASSERT_TRUE(w.EoF());
    EXPECT_FALSE(w.DELETE());
  }
  expectEveryTable({{0, 0}});
  EXPECT_EQ(count("TRAUSATZ"), 1);
  EXPECT_EQ(count("WEINSTAM"), 1);
  EXPECT_EQ(tastingIds("BOUQUET"), std::vector<int>{5});
}

TEST_F(CascadeTest, AChildTableThatCannotBeOpenedDeletesNothing) {
  const std::vector<const char*> tables = {"KAUF", "LAGER", "EAN", "DEGU", "AUSSEHEN"};
  for (const char* broken : tables) {
    for (const char* t : tables) QDir(path(t)).removeRecursively();
    SetUp();
    vintage(1, 2000, {1}, {1}, 5);
    addRows("WEINSTAM", {{{"W_ID", Value(1)}}});
    addRows("TRAUSATZ", {{{"W_ID", Value(1)}, {"T_ID", Value(1)}}});
    breakTable(broken);
    {
      JAHRGANG j;
      ASSERT_TRUE(seekVintage(j, 1, 2000));
      EXPECT_FALSE(j.DELETE()) << broken;
      WEINSTAM w;
      ASSERT_FALSE(w.EoF());
      EXPECT_FALSE(w.DELETE()) << broken;
    }
    EXPECT_EQ(keys("JAHRGANG"), (std::vector<std::pair<int, int>>{{1, 2000}})) << broken;
    EXPECT_EQ(keys("KONSUMAT"), (std::vector<std::pair<int, int>>{{1, 2000}})) << broken;
    EXPECT_EQ(count("TRAUSATZ"), 1) << broken;
    EXPECT_EQ(count("WEINSTAM"), 1) << broken;
  }
}

TEST_F(CascadeTest, WineTakesItsGrapesAndVintages) {
  addRows("WEINSTAM", {{{"W_ID", Value(1)}}, {{"W_ID", Value(2)}}, {{"W_ID", Value(3)}}});
  addRows("TRAUSATZ", {{{"W_ID", Value(2)}, {"T_ID", Value(1)}},
                       {{"W_ID", Value(1)}, {"T_ID", Value(2)}},
                       {{"W_ID", Value(2)}, {"T_ID", Value(3)}},
                       {{"W_ID", Value(2)}, {"T_ID", Value(4)}}});
  vintage(2, 1998, {1, 2}, {1, 2}, 1);
  vintage(1, 2000, {1}, {1}, 2);
  vintage(2, 2001, {1}, {1, 4}, 3);
  vintage(3, 2001, {1}, {1}, 4);

  WEINSTAM w;
  ASSERT_TRUE(w.SETORDER("W_ID"));
  ASSERT_TRUE(w.SEEK(Value(2), Value(false)));
  EXPECT_TRUE(w.DELETE());
  // The caller skips on to the next wine.
  ASSERT_TRUE(w.SKIP(1));
  EXPECT_EQ(intOf(w.W_ID()), 3);
  w.CLOSE();

  EXPECT_EQ(count("WEINSTAM"), 2);
  EXPECT_EQ(rows("TRAUSATZ", {"W_ID"}).size(), 1u);
  expectEveryTable({{1, 2000}, {3, 2001}});
  EXPECT_EQ(keys("LAGER"), (std::vector<std::pair<int, int>>{{1, 2000}, {3, 2001}}));
  // The barcode of bottle type 4 had no stock row: it stays for the repair pass.
  EXPECT_EQ(keys("EAN"), (std::vector<std::pair<int, int>>{{1, 2000}, {2, 2001}, {3, 2001}}));
  EXPECT_EQ(tastingIds("ABGANG"), (std::vector<int>{2, 4}));
}

TEST_F(CascadeTest, AWineWithIdZeroTakesTheIdZeroRows) {
  // The index rebuild deletes real wines whose id is 0 this way.
  addRows("WEINSTAM", {{{"W_ID", Value(0)}}, {{"W_ID", Value(1)}}});
  vintage(0, 2000, {1}, {1}, 1);
  vintage(1, 2000, {1}, {1}, 2);
  WEINSTAM w;
  ASSERT_TRUE(w.SETORDER("W_ID"));
  ASSERT_TRUE(w.SEEK(Value(0), Value(false)));
  EXPECT_TRUE(w.DELETE());
  w.CLOSE();
  expectEveryTable({{1, 2000}});
  EXPECT_EQ(count("WEINSTAM"), 1);
}

}  // namespace
