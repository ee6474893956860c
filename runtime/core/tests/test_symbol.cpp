#include "runtime/core/symbol.h"

#include <gtest/gtest.h>

#include <QSet>

TEST(Symbol, CaseInsensitiveAndUpperCase) {
  rt::Symbol a("Lager"), b("LAGER"), c("lager"), d("Land");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_NE(a, d);
  EXPECT_EQ(a.name(), "LAGER");
  EXPECT_EQ(a.id(), c.id());
  EXPECT_TRUE(rt::Symbol().isNull());
  EXPECT_TRUE(rt::Symbol("").isNull());
  EXPECT_EQ(rt::Symbol("_wland").name(), "_WLAND");
}

TEST(Symbol, HashesAndOrdersByName) {
  QSet<rt::Symbol> set{rt::Symbol("wwein"), rt::Symbol("WWEIN"), rt::Symbol("wland")};
  EXPECT_EQ(set.size(), 2);
  rt::Symbol z("ZZZ_LATE"), a("AAA_EARLY");  // interned in this order, still sorted by name
  EXPECT_TRUE(a < z);
  EXPECT_FALSE(z < a);
}
