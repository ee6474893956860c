// The one text order of in-memory sorts: Windows-1252 bytes, as the tags.
#include "runtime/core/textorder.h"
#include "runtime/core/value.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace rt;

TEST(TextOrder, FollowsTheCodePageBytes) {
  // Windows-1252: € 0x80, Š 0x8A, Œ 0x8C, „ 0x84, “ 0x93, a 0x61, Ä 0xC4, ä 0xE4.
  QStringList words = {QString::fromUtf8("ä"), "a", QString::fromUtf8("Œ"), QString::fromUtf8("€"), "Z",
                       QString::fromUtf8("„"), QString::fromUtf8("Š"), QString::fromUtf8("Ä")};
  std::sort(words.begin(), words.end(), TextOrderLess{});
  EXPECT_EQ(words.join(' '), QString::fromUtf8("Z a € „ Š Œ Ä ä"));
  EXPECT_LT(compareTextOrder(u"Wein", u"Weinkeller"), 0);
  EXPECT_EQ(compareTextOrder(u"wein", u"WEIN", true), 0);
  EXPECT_GT(compareTextOrder(u"ä", u"a", true), 0);  // Ä after A, as UPPER() keys
  EXPECT_GT(compareTextOrder(QString::fromUtf8("中"), QString::fromUtf8("ÿ")), 0);  // outside the code page: last
  EXPECT_EQ(compareTextOrder(u"abc", u"abd") < 0, textOrderKey(u"abc") < textOrderKey(u"abd"));
  // Characters outside the code page beyond U+FEFF keep their place in the keys too.
  EXPECT_GT(compareTextOrder(u"\uFF01", u"\u0100"), 0);
  EXPECT_GT(textOrderKey(u"\uFF01"), textOrderKey(u"\u0100"));
  EXPECT_EQ(textOrderKey(u"Äpfel", true), textOrderKey(QString::fromUtf8("äPFEL"), true));
  // Value::compare (the largest key, report sorts) agrees.
  EXPECT_LT(Value(QString::fromUtf8("€uro")).compare(Value(QString::fromUtf8("Œuvre")), true), 0);
  EXPECT_GT(Value(QString::fromUtf8("Œuvre")).compare(Value("Zander"), true), 0);
}
