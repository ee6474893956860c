#include "runtime/core/value.h"

#include <gtest/gtest.h>

using rt::Date;
using rt::Value;

TEST(Value, NonExactAndExactTextEquality) {
  struct {
    const char* a;
    const char* b;
    bool eq, exact;
  } cases[] = {{"12", "1", true, false}, {"abc", "", true, false}, {"", "x", false, false},
               {"", "", true, true},     {"abc", "abc", true, true}, {"ab", "abc", false, false},
               {"abc ", "abc", true, false}, {"Abc", "abc", false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(Value(c.a).equals(Value(c.b)), c.eq) << c.a << "=" << c.b;
    EXPECT_EQ(Value(c.a).exactlyEquals(Value(c.b)), c.exact) << c.a << "==" << c.b;
  }
}

TEST(Value, OtherTypesCompareByValue) {
  EXPECT_TRUE(Value(3).equals(Value(3.0)));
  EXPECT_FALSE(Value(3).equals(Value("3")));
  EXPECT_TRUE(Value().equals(Value()));
  EXPECT_FALSE(Value().equals(Value("")));
  EXPECT_TRUE(Value(Date::fromYmd(2024, 1, 1)) == Value(Date::fromYmd(2024, 1, 1)));
  EXPECT_TRUE(Value(rt::Symbol("lager")) == Value(rt::Symbol("LAGER")));
  EXPECT_EQ(Value(1).compare(Value(2)), -1);
  EXPECT_EQ(Value(Date()).compare(Value(Date::fromYmd(2000, 1, 1))), -1);
  EXPECT_EQ(Value("abc").compare(Value("ab")), 0);
  EXPECT_EQ(Value("abc").compare(Value("ab"), true), 1);
  EXPECT_EQ(Value("a").compare(Value("ab")), -1);
  EXPECT_EQ(Value(false).compare(Value(true)), -1);
}

TEST(Value, ConversionsAndForms) {
  EXPECT_EQ(Value(5).typeLetter(), "N");
  EXPECT_EQ(Value("x").toNumber(), 0);
  EXPECT_EQ(Value(5).toString(), "");
  EXPECT_EQ(Value(5).asString(), "5");
  EXPECT_EQ(Value::number(5, 2).asString(), "5.00");
  EXPECT_EQ(Value(true).asString(), ".T.");
  EXPECT_EQ(Value(Date::fromYmd(2024, 3, 1)).asString(), "01.03.2024");
  EXPECT_EQ(Value("x").debugString(), "\"x\"");
  EXPECT_EQ(Value(rt::Symbol("wland")).debugString(), "#WLAND");
  EXPECT_EQ(Value().debugString(), "NIL");
  EXPECT_TRUE(Value::nullPointer().isNullPointer());
  EXPECT_FALSE(Value(QByteArray("ab")).isNullPointer());
  EXPECT_TRUE(Value::emptyOf(Value::Type::Number) == Value(0));
  EXPECT_TRUE(Value("  ").isEmpty());
  EXPECT_FALSE(Value(1).isEmpty());
  EXPECT_EQ(Value(4294967295.0).toNumber(), 4294967295.0);
}
