// Every reference table class: its file, label and fields, the next key
// through the keyed append, and keys that no longer fit their field.
#include "data/reference/auszeich.h"
#include "data/reference/beschrei.h"
#include "data/reference/einheit.h"
#include "data/reference/farbe.h"
#include "data/reference/flaschen.h"
#include "data/reference/gebiet.h"
#include "data/reference/herstell.h"
#include "data/reference/land.h"
#include "data/reference/layouts.h"
#include "data/reference/passendg.h"
#include "data/reference/speisen.h"
#include "data/reference/tests/tablefixture.h"
#include "data/reference/traugut.h"
#include "data/reference/trauben.h"
#include "data/reference/tsynonym.h"
#include "data/reference/verkaeuf.h"
#include "data/reference/weinstil.h"
#include "data/reference/weintyp.h"

#include <functional>
#include <memory>

namespace {

using Factory = std::function<std::unique_ptr<TableClass>()>;
// The table is built with default arguments, so the class picks its own file and opens it shared
// and writable.
template <class T>
Factory make() {
  return [] { return std::make_unique<T>(); };
}

// One row describes what a table class must show to the outside; the tests below loop over these
// rows, so a new table class needs only a new row here.
struct TableCase {
  gen::TableDef def;
  Factory open;
  const char* cname;
  const char* label;
  size_t fields;
  const char* key;  // key field and tag of the keyed append; nullptr: none
  // The largest number the key's width can hold: three digits give 999, five give 99999. It is 0
  // where there is no key.
  int largestKey;
};

// The list holds factories, not open tables, so it can be built before the files exist, as SetUp()
// does. Field counts and largest keys are written out by hand and not taken from the layouts, so
// changing a layout makes a test fail until its row is changed too.
std::vector<TableCase> tableCases() {
  return {
      {gen::LAND_DEF(), make<LAND>(), "LAND.DBF", "LAND", 5, "L_ID", 999},
      {gen::GEBIET_DEF(), make<GEBIET>(), "GEBIET.DBF", "GEBIET", 6, "G_ID", 99999},
      {gen::TRAUBEN_DEF(), make<TRAUBEN>(), "TRAUBEN.DBF", "TRAUBEN", 15, "T_ID", 99999},
      {gen::WEINTYP_DEF(), make<WEINTYP>(), "WEINTYP.DBF", "WEINTYP", 3, "WT_ID", 99},
      {gen::HERSTELL_DEF(), make<HERSTELL>(), "HERSTELL.DBF", "HERSTELL", 11, "H_ID", 99999},
      {gen::SPEISEN_DEF(), make<SPEISEN>(), "SPEISEN.DBF", "SPEISEN", 4, "S_ID", 99999},
      {gen::FLASCHEN_DEF(), make<FLASCHEN>(), "FLASCHEN.DBF", "FLASCHEN", 4, "FT_ID", 99},
      {gen::VERKAEUF_DEF(), make<VERKAEUF>(), "VERKAEUF.DBF", "VERKAEUF", 13, "V_ID", 99999},
      {gen::BESCHREI_DEF(), make<BESCHREI>(), "BESCHREI.DBF", "BESCHREI", 4, "B_ID", 99999},
      {gen::FARBE_DEF(), make<FARBE>(), "FARBE.DBF", "FARBE", 3, "F_ID", 9999},
      {gen::PASSENDG_DEF(), make<PASSENDG>(), "PASSENDG.DBF", "PASSENDG", 5, nullptr, 0},
      {gen::AUSZEICH_DEF(), make<AUSZEICH>(), "AUSZEICH.DBF", "AUSZEICH", 4, "A_ID", 999},
      {gen::TSYNONYM_DEF(), make<TSYNONYM>(), "Tsynonym.dbf", "TSYNONYM", 5, nullptr, 0},
      {gen::TRAUGUT_DEF(), make<TRAUGUT>(), "Traugut.dbf", "TRAUGUT", 3, "TG_ID", 99},
      {gen::EINHEIT_DEF(), make<EINHEIT>(), "Einheit.DBF", "EINHEIT", 4, "E_ID", 99},
      {gen::WEINSTIL_DEF(), make<WEINSTIL>(), "Weinstil.dbf", "WEINSTIL", 5, "WS_ID", 999},
  };
}

class RefTablesTest : public TableFixture {
 protected:
  // The base SetUp() comes first, since it sets the data directory in which create() makes the
  // files.
  void SetUp() override {
    TableFixture::SetUp();
    std::vector<gen::TableDef> defs;
    for (const TableCase& c : tableCases()) defs.push_back(c.def);
    create(defs);
  }
};

// Checks the open state first, as the later questions about fields make sense only on an open
// table.
TEST_F(RefTablesTest, EveryClassOpensItsFileWithItsLabelAndFields) {
  for (const TableCase& c : tableCases()) {
    auto table = c.open();
    SCOPED_TRACE(c.label);
    ASSERT_TRUE(table->isOpen()) << table->statusText().toStdString();
    EXPECT_EQ(table->CNAME(), c.cname);
    EXPECT_EQ(table->NAMESYM(), Symbol(c.label));
    EXPECT_TRUE(table->SHARED());
    EXPECT_FALSE(table->READONLY());
    EXPECT_TRUE(table->INDEXLIST().empty());
    const auto desc = table->FIELDDESC();
    ASSERT_EQ(desc.size(), c.fields);
    for (size_t i = 0; i < desc.size(); ++i) {
      EXPECT_EQ(desc[i].name, c.def.fields[i].name);
      // FIELDPOS() and DATAFIELD() count from 1, the description list from 0.
      EXPECT_EQ(table->FIELDPOS(desc[i].name), int(i) + 1);
      // Every field has its rule attached.
      const rt::DATAFIELD* df = table->DATAFIELD(int(i) + 1);
      ASSERT_NE(df, nullptr);
      ASSERT_NE(df->fieldSpec(), nullptr);
      EXPECT_EQ(df->fieldSpec()->NAMESYM(), desc[i].rule->NAMESYM());
    }
    // Two calls give distinct rule objects.
    EXPECT_NE(table->FIELDDESC()[0].rule.get(), desc[0].rule.get());
  }
}

// A missing file does not stop the constructor: the object exists, reports that it is not open and
// keeps the reason in its status text.
TEST_F(RefTablesTest, ReadOnlyLookupsAndAMissingFile) {
  WEINSTIL readOnly(QString(), Value(true), Value(true));
  EXPECT_TRUE(readOnly.READONLY());
  readOnly.CLOSE();
  QFile::remove(path("FARBE"));
  FARBE missing;
  EXPECT_FALSE(missing.isOpen());
  EXPECT_FALSE(missing.statusText().isEmpty());
}

// Each keyed table runs through the same steps. For LAND, the first append into the empty table
// gives 1, writing 1000 is refused and leaves 1, and 999 is accepted. After reopening, the next
// key would be 1000, so the append fails.
TEST_F(RefTablesTest, KeyedAppendGivesOneThenRefusesAKeyThatDoesNotFit) {
  for (const TableCase& c : tableCases()) {
    // PASSENDG and TSYNONYM have no key of their own.
    if (!c.key) continue;
    SCOPED_TRACE(c.label);
    {
      // The inner block ends the first object before the second one opens the same file.
      auto table = c.open();
      // The name is passed twice, as the field to fill and as the tag that finds the highest key.
      ASSERT_TRUE(table->CREATEKEYAPPEND(Symbol(c.key), c.key));
      EXPECT_EQ(intOf(table->FIELDGET(Symbol(c.key))), 1);
      EXPECT_TRUE(table->FIELDPUT(Symbol(c.key), Value(c.largestKey + 1)).isNil());  // never stored cut
      EXPECT_EQ(intOf(table->FIELDGET(Symbol(c.key))), 1);
      ASSERT_FALSE(table->FIELDPUT(Symbol(c.key), Value(c.largestKey)).isNil());
      ASSERT_TRUE(table->CLOSE());
    }
    auto table = c.open();
    // Taken before the refused append, to show that no blank record is left behind.
    const qint64 before = table->RECCOUNT();
    EXPECT_FALSE(table->CREATEKEYAPPEND(Symbol(c.key), c.key));
    EXPECT_EQ(table->RECCOUNT(), before);
  }
}

// Pins labels that differ from their column name or are borrowed from another table, such as
// HOLZLAND for the country of a producer. They look like slips but must stay as they are.
TEST_F(RefTablesTest, RulesOfSharedAndOddLabels) {
  struct Case {
    TableCase table;
    int field;  // 1-based
    const char* labelName;
    const char* caption;
    const char* helpId;
    bool required;
  };
  const auto t = tableCases();
  // An unknown label falls back to the first row, LAND, so a misspelt name shows up as failed
  // comparisons and not as a crash.
  auto find = [&](const char* label) {
    for (const TableCase& c : t)
      if (Symbol(c.label) == Symbol(label)) return c;
    return t[0];
  };
  const std::vector<Case> cases = {
      {find("FLASCHEN"), 2, "FLASCHE", "Bezeichnun", "FLASCHEN_BEZEICHNUN", false},
      {find("WEINTYP"), 1, "WT_ID", "Kurzzeichen", "WEINART_WT_ID", true},
      {find("WEINTYP"), 3, "SYSTEM", "System", "TRAUBEN_SYSTEM", false},
      {find("HERSTELL"), 1, "H_ID", "Kurzzeichen", "HERSTELLER_H_ID", true},
      {find("HERSTELL"), 8, "HOLZLAND", "L Id", "LAND_L_ID", false},
      {find("HERSTELL"), 11, "G_ID", "G Id", "GEBIET_G_ID", true},
      {find("VERKAEUF"), 10, "V_TEL", "Tel", "VERKAEUF_TEL", false},
      {find("BESCHREI"), 1, "ID", "B Id", "BESCHREI_B_ID", true},
      {find("TRAUGUT"), 1, "TRAUBENGUT", "Tg Id", "Traugut_TG_ID", false},
      {find("WEINSTIL"), 2, "I_STIL", "Bezeichnun", "Weinstil_Bezeichnun", false},
      {find("WEINSTIL"), 3, "T_ID", "T Id", "TRAUBEN_T_ID", false},
      {find("SPEISEN"), 1, "S_ID", "Kurzzeichen", "SPEISEN_S_ID", true},
      {find("PASSENDG"), 3, "WT_ID", "Kurzzeichen", "WEINART_WT_ID", true},
  };
  for (const Case& c : cases) {
    auto table = c.table.open();
    // Held in a local because the rule below is a reference into it, and FIELDDESC() makes new
    // rule objects on each call.
    const auto desc = table->FIELDDESC();
    const auto& rule = *desc[size_t(c.field - 1)].rule;
    SCOPED_TRACE(std::string(c.table.label) + " " + std::to_string(c.field));
    EXPECT_EQ(rule.NAMESYM(), Symbol(c.labelName));
    EXPECT_EQ(rule.label().CAPTION(), c.caption);
    EXPECT_EQ(rule.label().HELPCONTEXT(), c.helpId);
    EXPECT_EQ(rule.REQUIRED(), c.required);
  }
  // A required id of 0 fails with the rule's message.
  auto herstell = find("HERSTELL").open();
  auto rule = herstell->FIELDDESC()[0].rule;
  // check() returns a message only when the value is refused; no message means it passed.
  const auto message = rule->check(Value(0));
  ASSERT_TRUE(message.has_value());
  EXPECT_EQ(*message, "Kurzzeichen ist obligatorisch");
  auto beschrei = find("BESCHREI").open();
  // A missing message turns into an empty text, so the comparison fails cleanly without reading an
  // empty optional.
  EXPECT_EQ(beschrei->FIELDDESC()[0].rule->check(Value(0)).value_or(QString()), "Das Kurzzeichen ist obligatorisch");
}

TEST_F(RefTablesTest, BottleVolumeKeepsThreeDecimals) {
  FLASCHEN f;
  // The table starts empty, so a record has to exist before a field can be written.
  ASSERT_TRUE(f.APPEND());
  EXPECT_EQ(f.VOLUMEN(Value(0.375)).toNumber(), 0.375);
  EXPECT_EQ(f.VOLUMEN().toNumber(), 0.375);
  EXPECT_EQ(f.VOLUMEN(Value(99.999)).toNumber(), 99.999);
  EXPECT_TRUE(f.VOLUMEN(Value(100.0)).isNil());
  EXPECT_EQ(f.VOLUMEN().toNumber(), 99.999);
}

// The sentence has 35 characters, so 20 copies make 700, far more than the column's width of 10.
TEST_F(RefTablesTest, LongMemoIsKeptWhole) {
  SPEISEN s;
  ASSERT_TRUE(s.CREATEKEYAPPEND(Symbol("S_ID"), "S_ID"));
  const QString text = QString("Zu Wild passt ein kräftiger Roter. ").repeated(20);
  ASSERT_FALSE(s.KOMMENTAR(Value(text)).isNil());
  ASSERT_TRUE(s.CLOSE());
  // A second object reads the text back from the file and not from the first one's buffer. The
  // text ends with a space, so even trimming it would fail the comparison.
  SPEISEN again(QString(), Value(true), Value(true));
  EXPECT_EQ(again.KOMMENTAR().toString(), text);
}

}  // namespace
