/*
 * Runs values through FIELDSPEC::check and compares the outcome with an optional message, where
 * nullopt means the value passed and text is the exact German refusal. The first test builds a
 * fresh spec for each table row, the second looks at settings, formatting and the link to
 * DATAFIELD. The last one starts from typed text: typedNumber turns it into a Value using the
 * spec's decimal count, and check then accepts that Value or words the refusal.
 */
#include "runtime/data/fieldspec.h"

#include <gtest/gtest.h>

#include <functional>

using namespace rt;

namespace {

class NoSevens : public FIELDSPEC {
 public:
  NoSevens() : FIELDSPEC(HYPERLABEL(Symbol("ZAHL"), "Zahl"), "N", 5, 1) {}

 protected:
  // Setting the status before returning false makes check report this text as it stands, without
  // the "Zahl: " prefix of the default messages. The comparison is exact, so 7 is refused while
  // 7.5 passes.
  bool VALIDATE(const Value& v) override {
    if (v.toNumber() != 7) return true;
    setStatus("Keine Sieben");
    return false;
  }
};

}  // namespace

TEST(FieldSpec, ChecksInOrderWithOwnAndDefaultMessages) {
  struct Case {
    const char* what;
    std::function<std::unique_ptr<FIELDSPEC>()> make;
    // Held as a factory, so no settings or status carry over from one row to the next.
    Value value;
    std::optional<QString> message;  // nullopt: passes
  };
  const HYPERLABEL name(Symbol("NAME"), "Name");
  const auto text = [name](int length) { return std::make_unique<FIELDSPEC>(name, "C", length); };
  // Number widths include the decimal point: with length 6 and 2 decimals, 999.99 fills all six
  // places, while 1000.00 would need seven.
  const std::vector<Case> cases = {
      {"text fits", [&] { return text(5); }, Value("abcde"), std::nullopt},
      {"text too long", [&] { return text(5); }, Value("abcdef"), "Name: nicht mehr als 5 Zeichen erlaubt"},
      {"own length message",
       [&] {
         auto s = text(5);
         // The label's third argument replaces the whole default message, including the "Name: "
         // prefix.
         s->LENGTHMESSAGE(HYPERLABEL(Symbol("NAME"), {}, "zu lang"));
         return s;
       },
       Value("abcdef"), "zu lang"},
      {"wrong type", [&] { return text(5); }, Value(3), "Name: Erwartet wird ein Text."},
      {"empty optional", [&] { return text(5); }, Value(""), std::nullopt},
      {"empty required",
       [&] {
         auto s = text(5);
         // Blanks alone count as empty here, so three spaces are refused just like a missing
         // entry.
         s->SETREQUIRED(true, HYPERLABEL(Symbol("NAME"), {}, "Bitte einen Namen eingeben"));
         return s;
       },
       Value("   "), "Bitte einen Namen eingeben"},
      {"required NIL default message",
       [&] {
         auto s = text(5);
         s->SETREQUIRED(true);
         return s;
       },
       Value(), "Name: Eine Eingabe ist erforderlich."},
      {"minimum length",
       [&] {
         auto s = text(10);
         // Trailing blanks don't count towards the minimum: "ab  " has four characters but only
         // two that count, one short of 3.
         s->SETMINLENGTH(3);
         return s;
       },
       Value("ab  "), "Name: mindestens 3 Zeichen erforderlich"},
      {"number fits", [] { return std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("P")), "N", 6, 2); }, Value(999.99),
       std::nullopt},
      {"number too wide", [] { return std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("P")), "N", 6, 2); },
       Value(1000.0), "P: Die Zahl passt nicht in 6 Stellen."},
      {"range only minimum",
       [] {
         auto s = std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("W_ID")), "N", 5);
         // An empty Value leaves that end of the range open, and the default message then names
         // only the minimum.
         s->SETRANGE(Value(1), Value());
         return s;
       },
       Value(-3), "W_ID: Der Wert muss mindestens 1 sein."},
      {"range both ends with message",
       [] {
         auto s = std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("M")), "N", 4);
         s->SETRANGE(Value(0), Value(9999), HYPERLABEL(Symbol("M"), {}, "0 bis 9999"));
         return s;
       },
       Value(-1), "0 bis 9999"},
      {"range passes", [] {
         auto s = std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("M")), "N", 4);
         // The bounds are inclusive, so 10 itself passes.
         s->SETRANGE(Value(1), Value(10));
         return s;
       },
       Value(10), std::nullopt},
      {"date range",
       [] {
         auto s = std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("D"), "Datum"), "D", 8);
         s->SETRANGE(Value(Date::fromYmd(1900, 1, 1)), Value());
         return s;
       },
       Value(Date::fromYmd(1899, 12, 31)), "Datum: Der Wert muss mindestens 01.01.1900 sein."},
      {"validation function",
       [&] {
         auto s = text(5);
         // The function returns only a verdict and sets no text, so the default message appears.
         s->SETVALIDATION([](const Value& v) { return v.toString() != "x"; });
         return s;
       },
       Value("x"), "Name: Der Wert ist ungültig."},
      {"hook with own text", [] { return std::make_unique<NoSevens>(); }, Value(7), "Keine Sieben"},
      {"hook passes", [] { return std::make_unique<NoSevens>(); }, Value(7.5), std::nullopt},
      {"logic", [] { return std::make_unique<FIELDSPEC>(HYPERLABEL(Symbol("L")), "L", 1); }, Value(true),
       std::nullopt},
  };
  for (const Case& c : cases) {
    auto spec = c.make();
    EXPECT_EQ(spec->check(c.value), c.message) << c.what;
    // Must follow check, because STATUS reflects the result of that call.
    EXPECT_EQ(spec->STATUS().has_value(), c.message.has_value()) << c.what;
  }
}

TEST(FieldSpec, SettingsAndFormat) {
  // A lower-case type is stored in upper case, and a memo given no length gets 10.
  FIELDSPEC memo(HYPERLABEL(Symbol("NOTIZ")), "m");
  EXPECT_EQ(memo.TYPE(), QString("M"));
  EXPECT_EQ(memo.LENGTH(), 10);
  FIELDSPEC year(HYPERLABEL(Symbol("JAHR"), "Jahr", {}, "JAHRGANG_JAHR"), "N", 4);
  year.PICTURE("9999");
  EXPECT_EQ(year.PICTURE(), QString("9999"));
  EXPECT_EQ(year.format(Value(2004)), QString("2004"));
  FIELDSPEC price(HYPERLABEL(Symbol("PREIS")), "N", 8, 2);
  // Padded on the left to the full length: four blanks plus "3.50" make 8.
  EXPECT_EQ(price.format(Value(3.5)), QString("    3.50"));
  EXPECT_EQ(year.label().HELPCONTEXT(), QString("JAHRGANG_JAHR"));
  auto shared = std::make_shared<FIELDSPEC>(HYPERLABEL(Symbol("W_ID"), "W Id"), "N", 5);
  DATAFIELD df(Symbol("W_ID"), shared);
  EXPECT_EQ(df.NAMESYM(), Symbol("W_ID"));
  EXPECT_EQ(df.label().CAPTION(), QString("W Id"));
  // Comparing pointers proves that the field refers to the shared spec and not to a copy.
  EXPECT_EQ(df.fieldSpec(), shared.get());
}

TEST(FieldSpec, ATypedNumberIsReadOrNamedInTheRefusal) {
  FIELDSPEC price(HYPERLABEL(Symbol("PREIS"), "Preis"), "N", 8, 2);
  FIELDSPEC count(HYPERLABEL(Symbol("MENGE"), "Menge"), "N", 4, 0);
  FIELDSPEC alcohol(HYPERLABEL(Symbol("ALKOHOL"), "Alkohol in %"), "N", 4, 1);
  struct Case {
    FIELDSPEC* spec;
    const char* typed;
    std::optional<double> value;  // nullopt: refused with `message`
    const char* message;
  };
  // Surplus decimals are refused, not rounded: "1,999" does not become 2.00. Blank input counts as
  // the number 0. "123456,5" is too wide because two decimals make it 123456.50, nine characters
  // for 8 places.
  for (const Case& c : std::initializer_list<Case>{
           {&price, "14,90", 14.9, ""},
           {&price, "14.90", 14.9, ""},
           {&price, "  ", 0.0, ""},
           {&price, "8,5,1", std::nullopt, "Preis: „8,5,1“ ist keine Zahl (Dezimalzeichen: Komma oder Punkt)."},
           {&price, "zehn", std::nullopt, "Preis: „zehn“ ist keine Zahl (Dezimalzeichen: Komma oder Punkt)."},
           {&price, "1,999", std::nullopt, "Preis: „1,999“ – hier sind höchstens 2 Nachkommastellen möglich."},
           {&price, "123456,5", std::nullopt, "Preis: Die Zahl passt nicht in 8 Stellen."},
           {&alcohol, "0,01", std::nullopt, "Alkohol in %: „0,01“ – hier ist höchstens eine Nachkommastelle möglich."},
           {&count, "12", 12.0, ""},
           {&count, "1,5", std::nullopt, "Menge: „1,5“ – hier ist nur eine ganze Zahl möglich."}}) {
    SCOPED_TRACE(c.typed);
    const Value v = typedNumber(QString::fromUtf8(c.typed), c.spec->DECIMALS());
    const std::optional<QString> message = c.spec->check(v);
    if (c.value) {
      EXPECT_EQ(message, std::nullopt);
      EXPECT_TRUE(v.isNumber());
      EXPECT_DOUBLE_EQ(v.toNumber(), *c.value);
    } else {
      // The placeholder makes a value that wrongly passes show up readably in the failure output.
      EXPECT_EQ(message.value_or("<passt>"), QString::fromUtf8(c.message));
    }
  }
}
