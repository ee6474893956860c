// The tasting exchange table: its structure and keys.
#include "data/reference/tests/tablefixture.h"
#include "exchange/deguexch.h"
#include "exchange/layouts.h"

namespace {

class DeguexchTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::DEGUEXCH_DEF()});
  }
};

TEST_F(DeguexchTest, OpensWithEveryFieldBound) {
  DEGUEXCH exch;
  ASSERT_TRUE(exch.isOpen()) << exch.statusText().toStdString();
  EXPECT_EQ(exch.CNAME(), "DEGUEXCH.DBF");
  EXPECT_EQ(exch.NAMESYM(), Symbol("DEGUEXCH"));
  const auto desc = exch.FIELDDESC();
  ASSERT_EQ(desc.size(), gen::DEGUEXCH_DEF().fields.size());
  for (size_t i = 0; i < desc.size(); ++i) {
    ASSERT_NE(exch.DATAFIELD(int(i) + 1), nullptr);
    EXPECT_EQ(exch.FIELDNAME(int(i) + 1), desc[i].name);
  }
  // The export numbers its rows itself; a number past 999999 is refused.
  ASSERT_TRUE(appendRecordWith(exch, {{"DE_ID", Value(999999)}, {"GRAFIKTYP", Value("J")}, {"LGRAFIK", Value(true)}}));
  EXPECT_FALSE(appendRecordWith(exch, {{"DE_ID", Value(1000000)}}));
  EXPECT_TRUE(exch.DE_ID(Value(1000000)).isNil());
  EXPECT_EQ(intOf(exch.DE_ID()), 999999);
  EXPECT_EQ(exch.RECCOUNT(), 1);
  ASSERT_TRUE(exch.CLOSE());
}

TEST_F(DeguexchTest, TagsOfTheCatalogue) {
  DEGUEXCH exch(QString(), Value(true), Value(true));
  for (const char* order : {"NAME", "HERKUNFT", "TYP", "JAHR", "OWNER", "TR_1", "V_NAME", "HERSTELL"})
    EXPECT_TRUE(exch.SETORDER(order)) << order;
}

}  // namespace
