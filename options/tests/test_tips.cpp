// The tips table.
#include "data/reference/tests/tablefixture.h"
#include "options/layouts.h"
#include "options/tips.h"

namespace {

class TipsTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::TIPS_DEF()});
  }
};

TEST_F(TipsTest, EmptyTableReadsBlank) {
  TIPS tips;
  ASSERT_TRUE(tips.isOpen());
  EXPECT_EQ(tips.NAMESYM(), Symbol("TIPS"));
  EXPECT_EQ(tips.HYPERLABEL().CAPTION(), "Tips und Tricks");
  EXPECT_TRUE(tips.EoF());
  EXPECT_EQ(intOf(tips.TIP_ID()), 0);
  EXPECT_TRUE(tips.TITEL().toString().trimmed().isEmpty());
  ASSERT_EQ(tips.FIELDDESC().size(), 4u);
}

TEST_F(TipsTest, SeekSkipsDeletedTipsAndGapsAreAllowed) {
  addRows("TIPS", {{{"TIP_ID", Value(5)}, {"TITEL", Value("Fünf")}, {"TIP", Value("Text fünf")}},
                   {{"TIP_ID", Value(2)}, {"TITEL", Value("Zwei")}},
                   {{"TIP_ID", Value(9)}, {"TITEL", Value("Neun")}}});
  {
    TIPS tips;
    ASSERT_TRUE(tips.SETORDER("TIP_ID"));
    ASSERT_TRUE(tips.SEEK(Value(5), Value(false)));
    EXPECT_EQ(tips.TIP().toString(), "Text fünf");
    ASSERT_TRUE(tips.DELETE());
  }
  TIPS tips(QString(), Value(true), Value(true));
  ASSERT_TRUE(tips.SETORDER("TIP_ID"));
  EXPECT_FALSE(tips.SEEK(Value(5), Value(false)));
  EXPECT_TRUE(tips.EoF());
  std::vector<int> ids;
  for (tips.GOTOP(); !tips.EoF(); tips.SKIP(1)) ids.push_back(intOf(tips.TIP_ID()));
  EXPECT_EQ(ids, (std::vector<int>{2, 9}));
}

TEST_F(TipsTest, NumberPastFourDigitsIsRefused) {
  addRows("TIPS", {{{"TIP_ID", Value(9999)}}});
  TIPS tips;
  EXPECT_TRUE(tips.TIP_ID(Value(10000)).isNil());
  const qint64 before = tips.RECCOUNT();
  EXPECT_FALSE(tips.CREATEKEYAPPEND(Symbol("TIP_ID"), "TIP_ID"));
  EXPECT_EQ(tips.RECCOUNT(), before);
}

}  // namespace
