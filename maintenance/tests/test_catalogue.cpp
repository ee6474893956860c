/*
 * Pins the table catalogue to a written copy and checks the two ways of reading it. The list from
 * tableCatalogue() is turned into text entry by entry and compared with kExpected, so a change of
 * table, tag, key or order must be made in both places. The numbered access of catalogueEntry is
 * then checked with output arguments that already hold something, which shows what each kind of
 * answer clears, fills or leaves alone.
 */
#include "maintenance/catalogue.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// The catalogue written out: table, then each tag as NAME or NAME=key when
// the key is not the field of the tag's name.
const char* const kExpected[] = {
    "LAND: L_ID; BEZ=BEZEICHNUN",
    "GEBIET: L_ID; G_ID; L_IDBEZ=StrZero(L_ID,3)+BEZEICHNUN; BEZ=BEZEICHNUN",
    "SPEISEN: S_ID; BEZ=BEZEICHNUN",
    "FLASCHEN: FT_ID; BEZ=BEZEICHNUN",
    "TRAUBEN: T_ID; NAME",
    "WEINTYP: WT_ID; BEZ=BEZEICHNUN",
    "HERSTELL: H_ID; NAME",
    "VERKAEUF: V_ID; NAME",
    "BESCHREI: B_ID; BEZ=BEZEICHNUN",
    "WEINSTAM: W_ID; NAME; L_ID; G_ID; WT_ID; I_TRAUB; I_LAND; I_HERST; I_TYP; I_STIL",
    "JAHRGANG: W_ID; W_IDJAHR=StrZero(W_ID,5)+StrZero(JAHR,4); JAHR",
    "KAUF: W_IDJAHR=StrZero(W_ID,5)+StrZero(JAHR,4)",
    "KONSUMAT: W_IDJAHR=StrZero(W_ID,5)+StrZero(JAHR,4)",
    "LAGER: W_IDJAHR=StrZero(W_ID,5)+StrZero(JAHR,4); W_IDJFT=StrZero(W_ID,5)+StrZero(JAHR,4)+StrZero(FL_ID,2); W_ID",
    "TRAUSATZ: W_ID; T_ID",
    "TIPS: TIP_ID",
    "JAHRBEUR: GIDWTIDJAHR=StrZero(G_ID,5)+StrZero(WT_ID,2)+StrZero(JAHR,4); "
    "JAHRGWT=StrZero(JAHR,4)+StrZero(G_ID,5)+StrZero(WT_ID,2)",
    "PASSENDG: S_ID",
    "FARBE: F_ID; BEZ=BEZEICHNUN",
    "DEGU: W_IDJAHR=StrZero(W_ID,5)+StrZero(JAHR,4); D_ID; JAHR; W_ID; I_WEIN",
    "BOUQUET: D_ID",
    "GESCHMA: D_ID",
    "ABGANG: D_ID",
    "AUSSEHEN: D_ID",
    "PASSEND: D_ID; ID",
    "ACTIVBMP: KEY; BMPFILE",
    "ACTIVBMD: KEY; NOTIZ",
    "DEGUEXCH: NAME; HERKUNFT=LAND+GEBIET; TYP; JAHR; OWNER=OWNER+NAME; TR_1; V_NAME; HERSTELL",
    "AUSZEICH: A_ID; BEZ=BEZEICHNUN",
    "TSYNONYM: HAUPTID=StrZero(HAUPTNAME,1)+StrZero(T_ID,5); SYNONYM",
    "LABEL: LA_ID; NAME; JAHR; LAND",
    "EAN: W_IDJFT=StrZero(W_ID,5)+StrZero(JAHR,4)+StrZero(FT_ID,2); BARCODE",
    "TRAUGUT: TG_ID; BEZ=Bezeichnun",
    "EINHEIT: E_ID; BEZ=Bezeichnun; TYP",
    "WEINSTIL: WS_ID; BEZ=Bezeichnun",
};

// The key is left out only when it equals the name exactly, case included. LAND's tags L_ID and
// BEZ on BEZEICHNUN give "LAND: L_ID; BEZ=BEZEICHNUN".
QString written(const CatalogueEntry& e) {
  QStringList tags;
  for (const rt::dbf::TagSpec& t : e.tags) tags << (t.key == t.name ? t.name : t.name + u'=' + t.key);
  return e.table + QStringLiteral(": ") + tags.join(QStringLiteral("; "));
}

TEST(Catalogue, EveryEntryWithItsTagsAndKeysInOrder) {
  const auto& catalogue = tableCatalogue();
  // The sizes must match before the loop, which indexes kExpected by the catalogue's own length.
  ASSERT_EQ(catalogue.size(), std::size(kExpected));
  for (size_t i = 0; i < catalogue.size(); ++i) EXPECT_EQ(written(catalogue[i]), QString::fromLatin1(kExpected[i])) << i + 1;
}

TEST(Catalogue, TagsAreNeitherUniqueNorDescendingNorFiltered) {
  for (const CatalogueEntry& e : tableCatalogue())
    for (const rt::dbf::TagSpec& t : e.tags) {
      EXPECT_FALSE(t.unique) << t.name.toStdString();
      EXPECT_FALSE(t.descending) << t.name.toStdString();
      EXPECT_TRUE(t.forCondition.isEmpty()) << t.name.toStdString();
      // GIDWTIDJAHR, with 11 characters, just reaches this limit.
      EXPECT_LE(t.name.size(), 11);
    }
}

// The constant and the sum are checked apart, so adding a tag to an entry fails here until
// kCatalogueTagCount follows.
TEST(Catalogue, TheCountIs86AndEqualsTheSumOfTheEntries) {
  int sum = 0;
  for (const CatalogueEntry& e : tableCatalogue()) sum += int(e.tags.size());
  EXPECT_EQ(sum, 86);
  EXPECT_EQ(kCatalogueTagCount, 86);
}

TEST(Catalogue, EntryZeroAnswersTheCountAndLeavesTheTable) {
  QString table = QStringLiteral("unverändert");
  // Three blank tags go in so that the empty list afterwards proves clearing, while the table name
  // must come back as it was.
  std::vector<rt::dbf::TagSpec> tags(3);
  const rt::Value answer = catalogueEntry(0, table, tags);
  ASSERT_TRUE(answer.isNumber());
  EXPECT_EQ(answer.toNumber(), 86);
  EXPECT_TRUE(tags.empty());
  EXPECT_EQ(table, QStringLiteral("unverändert"));
}

TEST(Catalogue, EntriesOneTo35AnswerTrueAndAbove35False) {
  QString table;
  std::vector<rt::dbf::TagSpec> tags;
  int walked = 0;
  // The loop has no upper bound; it ends at the first false answer, at entry 36, after 35 true
  // ones.
  for (int n = 1;; ++n) {
    const rt::Value answer = catalogueEntry(n, table, tags);
    ASSERT_TRUE(answer.isLogic());
    if (!answer.toLogic()) break;
    ++walked;
  }
  EXPECT_EQ(walked, 35);
  // Past the end the tags are cleared but the table name stays, the same treatment as for entry 0.
  table = QStringLiteral("X");
  tags.resize(2);
  EXPECT_FALSE(catalogueEntry(36, table, tags).toLogic());
  EXPECT_TRUE(tags.empty());
  EXPECT_EQ(table, QStringLiteral("X"));
  EXPECT_FALSE(catalogueEntry(-1, table, tags).toLogic());
}

TEST(Catalogue, EntryTenIsTheWineTableWithTenTags) {
  QString table;
  std::vector<rt::dbf::TagSpec> tags;
  ASSERT_TRUE(catalogueEntry(10, table, tags).toLogic());
  EXPECT_EQ(table, QStringLiteral("WEINSTAM"));
  EXPECT_EQ(tags.size(), 10u);
  // The vector still holds WEINSTAM's ten tags on the first round, so a size of 1 shows that each
  // call replaces the list and does not append to it.
  for (int n : {12, 13, 16, 18, 21, 22, 23, 24}) {
    ASSERT_TRUE(catalogueEntry(n, table, tags).toLogic());
    EXPECT_EQ(tags.size(), 1u) << n;
  }
}

TEST(Catalogue, EntryByNameInAnyCase) {
  const CatalogueEntry* e = catalogueEntryFor(QStringLiteral("Einheit"));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->table, QStringLiteral("EINHEIT"));
  EXPECT_EQ(catalogueEntryFor(QStringLiteral("NICHTDA")), nullptr);
}

}  // namespace
