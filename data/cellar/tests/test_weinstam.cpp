// The wine table: sort texts kept by the assigns, new records, refused ids,
// and the table-class shape.
#include "data/cellar/weinstam.h"
#include "data/cellar/kauf.h"
#include "data/cellar/tests/cellarfixture.h"

#include "runtime/core/date.h"

namespace {

QString pad(const QString& s, int width) { return s.leftJustified(width, u' ', true); }

class WeinstamTest : public CellarFixture {
 protected:
  void SetUp() override {
    CellarFixture::SetUp();
    addRows("LAND", {{{"L_ID", Value(1)}, {"BEZEICHNUN", Value("Frankreich")}},
                     {{"L_ID", Value(2)}, {"BEZEICHNUN", Value(QString(30, u'L'))}}});
    addRows("GEBIET", {{{"G_ID", Value(10)}, {"BEZEICHNUN", Value("Bordeaux")}, {"OG_ID", Value(0)}},
                       {{"G_ID", Value(11)}, {"BEZEICHNUN", Value("Médoc")}, {"OG_ID", Value(10)}},
                       {{"G_ID", Value(12)}, {"BEZEICHNUN", Value("Pauillac")}, {"OG_ID", Value(11)}},
                       {{"G_ID", Value(20)}, {"BEZEICHNUN", Value(QString(30, u'G'))}, {"OG_ID", Value(21)}},
                       {{"G_ID", Value(21)}, {"BEZEICHNUN", Value(QString(30, u'T'))}, {"OG_ID", Value(0)}}});
    addRows("WEINTYP", {{{"WT_ID", Value(1)}, {"BEZEICHNUN", Value("Rotwein")}}});
    addRows("WEINSTIL", {{{"WS_ID", Value(9)}, {"BEZEICHNUN", Value("Kräftig")}}});
    addRows("HERSTELL", {{{"H_ID", Value(5)}, {"NAME", Value("Château Exemple")}}});
  }

  // A wine appended through CREATEKEYAPPEND, standing on it.
  std::unique_ptr<WEINSTAM> newWine() {
    auto w = std::make_unique<WEINSTAM>();
    EXPECT_TRUE(w->isOpen());
    EXPECT_TRUE(w->CREATEKEYAPPEND(rt::Symbol("W_ID"), "W_ID"));
    return w;
  }
};

TEST_F(WeinstamTest, CountryAndRegionSortText) {
  struct Case {
    int country, region;
    QString expected;
  };
  const std::vector<Case> cases = {
      {1, 10, "Frankreich  Bordeaux"},               // a top region: written once
      {1, 12, "Frankreich Bordeaux Pauillac"},       // the topmost ancestor
      {1, 0, "Frankreich  "},
      {0, 10, "  Bordeaux"},
      {1, 99, "Frankreich  "},                        // a missing region gives an empty part
      {2, 20, (QString(30, u'L') + u' ' + QString(30, u'T')).left(50)},  // cut to 50
  };
  for (const Case& c : cases) {
    auto w = newWine();
    w->G_ID(Value(c.region));
    w->L_ID(Value(c.country));
    EXPECT_EQ(w->I_LAND().toString(), pad(c.expected, 50)) << c.country << "/" << c.region;
  }
}

TEST_F(WeinstamTest, RegionAloneDoesNotTouchTheCountryText) {
  auto w = newWine();
  w->L_ID(Value(1));
  w->G_ID(Value(10));
  EXPECT_EQ(w->I_LAND().toString(), pad("Frankreich  ", 50));
}

TEST_F(WeinstamTest, TypeStyleAndProducerSortTexts) {
  auto w = newWine();
  w->NAME(Value("Grand Vin de Exemple"));
  w->WT_ID(Value(1));
  w->WS_ID(Value(9));
  w->H_ID(Value(5));
  EXPECT_EQ(w->I_TYP().toString(), pad("Rotwein Grand Vin de ", 20));
  EXPECT_EQ(w->I_STIL().toString(), pad("Kräftig Grand Vin de Exem", 25));
  EXPECT_EQ(w->I_HERST().toString(), pad("Château Exemple", 30));

  // A renamed wine renews both texts; an empty name changes nothing.
  w->NAME(Value("Neu"));
  EXPECT_EQ(w->I_TYP().toString(), pad("Rotwein Neu", 20));
  EXPECT_EQ(w->I_STIL().toString(), pad("Kräftig Neu", 25));
  w->NAME(Value(""));
  EXPECT_EQ(w->I_TYP().toString(), pad("Rotwein Neu", 20));

  // Unknown ids keep the texts while the id changes; 0 empties them.
  w->WT_ID(Value(7));
  w->H_ID(Value(77));
  EXPECT_EQ(intOf(w->WT_ID()), 7);
  EXPECT_EQ(w->I_TYP().toString(), pad("Rotwein Neu", 20));
  EXPECT_EQ(w->I_HERST().toString(), pad("Château Exemple", 30));
  w->WT_ID(Value(0));
  w->H_ID(Value(0));
  EXPECT_EQ(w->I_TYP().toString().trimmed(), "");
  EXPECT_EQ(w->I_HERST().toString().trimmed(), "");
}

TEST_F(WeinstamTest, NameGoesIntoTheWinesTastings) {
  addRows("DEGU", {{{"D_ID", Value(1)}, {"W_ID", Value(1)}, {"I_WEIN", Value("alt")}},
                   {{"D_ID", Value(2)}, {"W_ID", Value(2)}, {"I_WEIN", Value("anderer")}},
                   {{"D_ID", Value(3)}, {"W_ID", Value(1)}, {"I_WEIN", Value("alt")}}});
  auto w = newWine();
  ASSERT_EQ(intOf(w->W_ID()), 1);
  w->NAME(Value("Neuer Name"));
  w->NAME(Value(""));
  ASSERT_TRUE(w->CLOSE());
  const auto tastings = rows("DEGU", {"D_ID", "I_WEIN"});
  ASSERT_EQ(tastings.size(), 3u);
  EXPECT_EQ(tastings[0][1].toString().trimmed(), "Neuer Name");
  EXPECT_EQ(tastings[1][1].toString().trimmed(), "anderer");
  EXPECT_EQ(tastings[2][1].toString().trimmed(), "Neuer Name");
}

TEST_F(WeinstamTest, AppendStampsTodayAndKeysCount) {
  rt::ScopedTestClock clock(QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
  auto first = newWine();
  EXPECT_EQ(intOf(first->W_ID()), 1);
  EXPECT_EQ(first->CREATED().toDate(), rt::Date::fromYmd(2024, 3, 15));
  EXPECT_EQ(first->MODIFIED().toDate(), rt::Date::fromYmd(2024, 3, 15));
  first->CLOSE();
  EXPECT_EQ(intOf(newWine()->W_ID()), 2);
}

TEST_F(WeinstamTest, IdsThatDoNotFitAreRefused) {
  auto w = newWine();
  w->L_ID(Value(1));
  w->G_ID(Value(10));
  w->L_ID(Value(1));
  const QString land = w->I_LAND().toString();
  EXPECT_TRUE(w->L_ID(Value(1000)).isNil());
  EXPECT_EQ(intOf(w->L_ID()), 1);
  EXPECT_EQ(w->I_LAND().toString(), land);
  EXPECT_TRUE(w->WT_ID(Value(100)).isNil());
  EXPECT_TRUE(w->WS_ID(Value(1000)).isNil());
  EXPECT_TRUE(w->H_ID(Value(100000)).isNil());
  EXPECT_TRUE(w->G_ID(Value(100000)).isNil());
  EXPECT_EQ(intOf(w->G_ID()), 10);
  w->WT_ID(Value(1));
  EXPECT_TRUE(w->WT_ID(Value("1")).isNil());  // not a number: refused, text kept
  EXPECT_EQ(w->I_TYP().toString().trimmed(), "Rotwein");
  w->CLOSE();

  // A new wine id past 99999 is refused before the append.
  addRows("WEINSTAM", {{{"W_ID", Value(99999)}}});
  WEINSTAM full;
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.CREATEKEYAPPEND(rt::Symbol("W_ID"), "W_ID"));
  EXPECT_EQ(full.RECCOUNT(), before);
}

TEST_F(WeinstamTest, TableClassShape) {
  WEINSTAM w;
  EXPECT_TRUE(w.isOpen());
  EXPECT_EQ(w.CNAME(), "WEINSTAM.DBF");
  EXPECT_EQ(w.CDBFPATH(), DATENPFAD);
  EXPECT_TRUE(w.SHARED());
  EXPECT_FALSE(w.READONLY());
  EXPECT_EQ(w.XDRIVER(), "DBFCDX");
  EXPECT_TRUE(w.INDEXLIST().empty());
  EXPECT_EQ(w.HYPERLABEL().NAMESYM(), rt::Symbol("_WEINSTAM"));
  EXPECT_EQ(w.NAMESYM(), rt::Symbol("_WEINSTAM"));
  const auto desc = w.FIELDDESC();
  ASSERT_EQ(desc.size(), 19u);
  EXPECT_EQ(desc[1].rule->NAMESYM(), rt::Symbol("I_WEIN"));
  EXPECT_EQ(desc[13].rule->NAMESYM(), rt::Symbol("MODIFIED"));
  EXPECT_EQ(desc[18].rule->label().HELPCONTEXT(), "Weinstil_Bezeichnun");

  // Symbols in place of logic values are ignored: shared and writable.
  KAUF k(QString(), Value(rt::Symbol("SHARED")), Value(rt::Symbol("READONLY")), Value(true));
  EXPECT_TRUE(k.isOpen());
  EXPECT_TRUE(k.SHARED());
  EXPECT_FALSE(k.READONLY());
  EXPECT_EQ(k.XDRIVER(), "DBFCDX");
  KAUF ro(QString(), Value(true), Value(true));
  EXPECT_TRUE(ro.READONLY());
  // Rules of the purchase table.
  const auto kd = k.FIELDDESC();
  ASSERT_EQ(kd.size(), 8u);
  EXPECT_EQ(kd[2].rule->check(Value(rt::Date())), std::optional<QString>("Kaufdatum ist obligatorisch !"));
  EXPECT_EQ(kd[4].rule->check(Value(0)), std::optional<QString>("Kurzzeichen obligatorisch"));
  EXPECT_EQ(kd[3].rule->check(Value(0)), std::nullopt);
  EXPECT_EQ(kd[7].rule->label().HELPCONTEXT(), "KONSUMAT_Bemerkung");
}

TEST_F(WeinstamTest, MissingTableLeavesTheObjectClosed) {
  QFile::remove(path("WEINSTAM"));
  WEINSTAM w;
  EXPECT_FALSE(w.isOpen());
  EXPECT_TRUE(w.STATUS().has_value());
  EXPECT_FALSE(w.DELETE());
}

TEST(TableFileName, OddSpellings) {
  EXPECT_EQ(tableFileName("Label.dbf "), "Label.dbf");
  EXPECT_EQ(tableFileName("AUSSEHEN"), "AUSSEHEN.DBF");
  EXPECT_EQ(tableFileName("Einheit"), "Einheit.DBF");
  EXPECT_EQ(tableFileName("EAN.dbf"), "EAN.dbf");
}

}  // namespace
