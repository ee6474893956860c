// The units' filtered look-up list and type texts.
#include "data/reference/einheit.h"
#include "data/reference/layouts.h"
#include "data/reference/tests/tablefixture.h"

namespace {

class EinheitTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    create({gen::EINHEIT_DEF()});
    auto unit = [](int id, const char* name, const char* type) {
      return FieldValues{{"E_ID", Value(id)}, {"BEZEICHNUN", Value(name)}, {"TYP", Value(type)}};
    };
    // Type 1 sits on records 1, 3 and 5 with other types between them, so a filter that merely
    // read neighbouring rows would fail.
    addRows("EINHEIT", {unit(1, "Tage", "1"), unit(2, "Liter", "2"), unit(3, "Monate", "1"), unit(4, "Gramm", "3"),
                        unit(5, "Jahre", "1")});
  }
};

// The object reports its file with the extension added.
TEST_F(EinheitTest, OpensTheFileNamedWithoutExtension) {
  EINHEIT e;
  ASSERT_TRUE(e.isOpen()) << e.statusText().toStdString();
  EXPECT_EQ(e.CNAME(), "Einheit.DBF");
  EXPECT_EQ(e.FIELDDESC().size(), 4u);
}

// The filter is compared with the key of the current order, so the same call selects by type under
// TYP and by id under E_ID. Type 5 has no rows and gives an empty list.
TEST_F(EinheitTest, LookupFilteredByTheCurrentOrder) {
  struct Case {
    const char* order;
    Value filter;
    std::vector<int> ids;
  };
  const std::vector<Case> cases = {
      {"TYP", Value("1"), {1, 3, 5}},
      {"TYP", Value("5"), {}},
      {"E_ID", Value(3), {3}},
  };
  EINHEIT e(QString(), Value(true), Value(true));
  for (const Case& c : cases) {
    ASSERT_TRUE(e.SETORDER(c.order));
    std::vector<int> ids;
    const auto pairs = e.GETLOOKUPTABLEFILTER(Symbol("BEZEICHNUN"), Symbol("E_ID"), c.filter);
    for (const auto& p : pairs) ids.push_back(intOf(p.second));
    EXPECT_EQ(ids, c.ids) << c.order;
  }
  // The loop ended on E_ID, so TYP has to be set again before "1" can mean a type.
  ASSERT_TRUE(e.SETORDER("TYP"));
  const auto durations = e.GETLOOKUPTABLEFILTER(Symbol("BEZEICHNUN"), Symbol("E_ID"), Value("1"));
  ASSERT_EQ(durations.size(), 3u);
  EXPECT_EQ(durations[1].first.toString().trimmed(), "Monate");
}

// Only the first character of a text code counts, so "12" reads as "1"; empty text and the number
// 1 give "unbekannt".
TEST_F(EinheitTest, TypeTexts) {
  const std::vector<std::pair<Value, QString>> cases = {
      {Value("0"), "diverses"}, {Value("1"), "Zeitraum"}, {Value("2"), "Volumen"},  {Value("3"), "Gewicht"},
      {Value("4"), "Gehalt"},   {Value("5"), "unbekannt"}, {Value(""), "unbekannt"}, {Value("12"), "Zeitraum"},
      {Value(1), "unbekannt"},
  };
  for (const auto& [code, text] : cases) EXPECT_EQ(EINHEIT::TYP2STRING(code), text) << code.asString().toStdString();
}

}  // namespace
