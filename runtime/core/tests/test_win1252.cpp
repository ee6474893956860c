#include "runtime/core/win1252.h"

#include <gtest/gtest.h>

TEST(Win1252, EveryByteRoundTrips) {
  QByteArray all;
  for (int i = 0; i < 256; ++i) all.append(char(i));
  QString text = rt::fromAnsi(all);
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(rt::toAnsi(text), all);
  EXPECT_TRUE(rt::isAnsiEncodable(text));
}

TEST(Win1252, GermanAndTypographicCharacters) {
  struct Case { char16_t ch; int byte; } cases[] = {
      {u'€', 0x80}, {u'„', 0x84}, {u'“', 0x93}, {u'”', 0x94}, {u'–', 0x96}, {u'ä', 0xE4},
      {u'Ö', 0xD6}, {u'ß', 0xDF}, {u'Ÿ', 0x9F}, {0x81, 0x81}, {0x9D, 0x9D}, {u'A', 0x41}};
  for (auto c : cases) {
    EXPECT_EQ(rt::unicodeToAnsi(c.ch), c.byte) << int(c.ch);
    EXPECT_EQ(rt::ansiToUnicode(static_cast<unsigned char>(c.byte)).unicode(), c.ch);
  }
}

TEST(Win1252, UnmappableCharactersAreReplaced) {
  QString s = QString::fromUtf8("a\u4e2db");
  EXPECT_FALSE(rt::isAnsiEncodable(s));
  EXPECT_EQ(rt::toAnsi(s), QByteArray("a?b"));
  EXPECT_EQ(rt::unicodeToAnsi(0x2603), -1);
}
