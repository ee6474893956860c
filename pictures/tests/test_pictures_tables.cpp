// The hot-spot tables and the label picture table.
#include "data/reference/tests/tablefixture.h"
#include "pictures/activbmp.h"
#include "pictures/label.h"
#include "pictures/layouts.h"

namespace {

class PictureTablesTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::ACTIVBMP_DEF(), gen::ACTIVBMD_DEF(), gen::LABEL_DEF()});
  }
};

TEST_F(PictureTablesTest, HotSpotTablesOpenByFullPathWithTheirRules) {
  addRows("ACTIVBMD", {{{"KEY", Value(2)}, {"X", Value(10)}, {"Y", Value(40)}, {"WIDTH", Value(20)},
                        {"HEIGHT", Value(15)}, {"REAKTION", Value("{|o| o:Test()}")}, {"NOTIZ", Value("12 Veilchen")}}});
  ACTIVBMD spots(path("ACTIVBMD"), Value(true), Value(true), Value("DBFCDX"), Value(dir_.path()));
  ASSERT_TRUE(spots.isOpen()) << spots.statusText().toStdString();
  EXPECT_EQ(spots.NAMESYM(), Symbol("_ACTIVBMD"));
  EXPECT_EQ(spots.HYPERLABEL().CAPTION(), "ACTIVBMD");
  EXPECT_TRUE(spots.ACTIVBMD_DBF_PATH().isEmpty());
  EXPECT_TRUE(spots.READONLY());
  EXPECT_EQ(intOf(spots.WIDTH()), 20);
  EXPECT_EQ(spots.NOTIZ().toString(), QString("12 Veilchen").leftJustified(20));
  // X, Y, WIDTH and HEIGHT share one rule with its two messages.
  for (const char* f : {"X", "Y", "WIDTH", "HEIGHT"}) {
    const rt::DATAFIELD* df = spots.DATAFIELD(Symbol(f));
    ASSERT_NE(df, nullptr);
    EXPECT_EQ(df->fieldSpec()->NAMESYM(), Symbol("X")) << f;
    ASSERT_TRUE(df->fieldSpec()->LENGTHMESSAGE().has_value());
    EXPECT_EQ(df->fieldSpec()->LENGTHMESSAGE()->DESCRIPTION(), "x fehler in länge");
  }
  EXPECT_TRUE(spots.SETORDER("NOTIZ"));

  // The driver argument counts only as a text.
  ACTIVBMP pictures(path("ACTIVBMP"), Value(true), Value(false), Value(true));
  ASSERT_TRUE(pictures.isOpen());
  EXPECT_EQ(pictures.NAMESYM(), Symbol("_ACTIVBMP"));
  ACTIVBMP missing(dir_.path() + "/FEHLT.DBF");
  EXPECT_FALSE(missing.isOpen());
}

TEST_F(PictureTablesTest, NewPictureKeys) {
  {
    ACTIVBMP pictures(path("ACTIVBMP"));
    ASSERT_TRUE(pictures.APPENDNEXTKEY());
    EXPECT_EQ(intOf(pictures.KEY()), 1);
    pictures.BMPFILE(Value("KLA_AROM.BMP"));
    ASSERT_TRUE(pictures.APPENDNEXTKEY());
    EXPECT_EQ(intOf(pictures.KEY()), 2);
    EXPECT_TRUE(pictures.KEY(Value(1000000)).isNil());  // never stored cut
  }
  addRows("ACTIVBMP", {{{"KEY", Value(999999)}}});
  ACTIVBMP full(path("ACTIVBMP"));
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.APPENDNEXTKEY());
  EXPECT_EQ(full.RECCOUNT(), before);
}

TEST_F(PictureTablesTest, LabelTable) {
  {
    LABEL labels;
    ASSERT_TRUE(labels.isOpen()) << labels.statusText().toStdString();
    EXPECT_EQ(labels.CNAME(), "Label.dbf");
    EXPECT_EQ(labels.NAMESYM(), Symbol("LABEL"));
    const auto desc = labels.FIELDDESC();
    ASSERT_EQ(desc.size(), 13u);
    EXPECT_EQ(desc[10].rule->label().DESCRIPTION(), "1=Scanner,2=Foto-CD,3=digital Foto, 0=unbekannt");
    ASSERT_TRUE(labels.CREATEKEYAPPEND(Symbol("LA_ID"), "LA_ID"));
    EXPECT_EQ(intOf(labels.LA_ID()), 1);
    EXPECT_TRUE(labels.TYP(Value(10)).isNil());
    EXPECT_EQ(intOf(labels.COLORS(Value(16777216))), 16777216);
    for (const char* order : {"LA_ID", "NAME", "JAHR", "LAND"}) EXPECT_TRUE(labels.SETORDER(order)) << order;
  }
  addRows("LABEL", {{{"LA_ID", Value(99999)}}});
  LABEL full;
  const qint64 before = full.RECCOUNT();
  EXPECT_FALSE(full.CREATEKEYAPPEND(Symbol("LA_ID"), "LA_ID"));
  EXPECT_EQ(full.RECCOUNT(), before);
}

}  // namespace
