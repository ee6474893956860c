// The table layouts: shared field rules agree wherever they are used, every
// layout fits its catalogue entry, and the rules with more than a label
// carry what the forms check.
#include "maintenance/catalogue.h"
#include "tools/mkdataset/dataset.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <map>
#include <set>
#include <stdexcept>

namespace {

using gen::RuleDef;

bool sameRule(const RuleDef& a, const RuleDef& b) {
  return a.label.name == b.label.name && a.label.caption == b.label.caption &&
         a.label.description == b.label.description && a.label.helpId == b.label.helpId && a.type == b.type &&
         a.length == b.length && a.decimals == b.decimals && a.picture == b.picture && a.required == b.required &&
         a.requiredMessage == b.requiredMessage && a.rangeMin == b.rangeMin && a.rangeMax == b.rangeMax &&
         a.rangeMessage == b.rangeMessage && a.typeMessage == b.typeMessage && a.lengthMessage == b.lengthMessage &&
         a.baseRule == b.baseRule;
}

const RuleDef& ruleOf(const QString& table, const QString& field) {
  static std::map<QString, gen::TableDef> cache;
  auto it = cache.find(table);
  if (it == cache.end()) it = cache.emplace(table, tableLayout(table)).first;
  const gen::FieldDef* f = it->second.field(field);
  if (!f) throw std::runtime_error("no field " + (table + "." + field).toStdString());
  return f->rule;
}

TEST(Layouts, OneLayoutPerCatalogueEntryWithItsKeyFields) {
  const auto layouts = allTableLayouts();
  ASSERT_EQ(layouts.size(), tableCatalogue().size());
  const QRegularExpression identifier(QStringLiteral("[A-Za-z_][A-Za-z_0-9]*"));
  for (size_t i = 0; i < layouts.size(); ++i) {
    const gen::TableDef& t = layouts[i];
    const CatalogueEntry& e = tableCatalogue()[i];
    EXPECT_EQ(t.baseName(), e.table);
    EXPECT_FALSE(t.fields.empty());
    for (const rt::dbf::TagSpec& tag : e.tags)
      for (const auto& m : identifier.globalMatch(tag.key)) {
        const QString word = m.captured();
        if (word.compare(QStringLiteral("StrZero"), Qt::CaseInsensitive) == 0) continue;
        EXPECT_NE(t.field(word), nullptr) << e.table.toStdString() << ": " << tag.key.toStdString();
      }
    for (const gen::FieldDef& f : t.fields) {
      EXPECT_LE(f.name.size(), 10);
      EXPECT_EQ(f.type, f.rule.type) << f.name.toStdString();
      EXPECT_EQ(f.length, f.rule.length) << f.name.toStdString();
      EXPECT_EQ(f.decimals, f.rule.decimals) << f.name.toStdString();
    }
  }
}

TEST(Layouts, ASharedRuleIsTheSameInEveryTable) {
  std::map<QString, std::pair<RuleDef, QString>> seen;
  for (const gen::TableDef& t : allTableLayouts())
    for (const gen::FieldDef& f : t.fields) {
      const QString where = t.className + u'.' + f.name;
      auto [it, fresh] = seen.emplace(f.rule.ruleClass, std::pair{f.rule, where});
      if (!fresh) {
        EXPECT_TRUE(sameRule(it->second.first, f.rule))
            << f.rule.ruleClass.toStdString() << ": " << it->second.second.toStdString() << " / " << where.toStdString();
      }
    }
  EXPECT_GT(seen.size(), 150u);
}

TEST(Layouts, FileNamesAndLabels) {
  EXPECT_EQ(tableLayout("EINHEIT").fileName, QStringLiteral("Einheit"));
  EXPECT_EQ(tableLayout("EINHEIT").baseName(), QStringLiteral("EINHEIT"));
  EXPECT_EQ(tableLayout("TSYNONYM").fileName, QStringLiteral("Tsynonym.dbf"));
  EXPECT_EQ(tableLayout("AUSSEHEN").fileName, QStringLiteral("AUSSEHEN"));
  const gen::TableDef wine = tableLayout("WEINSTAM");
  EXPECT_EQ(wine.label.name, QStringLiteral("_WEINSTAM"));
  EXPECT_EQ(wine.label.caption, QStringLiteral("Wein"));
  EXPECT_EQ(wine.label.description, QStringLiteral("Weine am Lager"));
  EXPECT_EQ(tableLayout("JAHRGANG").label.caption, QStringLiteral("Jahrgänge"));
  EXPECT_EQ(tableLayout("ACTIVBMP").label.name, QStringLiteral("_ACTIVBMP"));
  EXPECT_EQ(tableLayout("NICHTDA").className, QString());
}

TEST(Layouts, LabelNamesThatDifferFromTheField) {
  const struct {
    const char* table;
    const char* field;
    const char* rule;
    const char* label;
  } cases[] = {
      {"WEINSTAM", "NAME", "WEINSTAM_NAME", "I_WEIN"},    {"WEINSTAM", "CREATED", "WEINSTAM_CREATED", "MODIFIED"},
      {"WEINSTAM", "I_STIL", "WEINSTIL_BEZEICHNUN", "I_STIL"}, {"LAGER", "FL_ID", "FLASCHEN_FT_ID", "FT_ID"},
      {"JAHRGANG", "EINH_TANK", "JAHRGANG_EINH_REIFE", "EINH_REIDA"}, {"JAHRGANG", "HOLZLAND", "LAND_L_ID", "HOLZLAND"},
      {"LAND", "L_ID", "LAND_L_ID", "HOLZLAND"},         {"TRAUSATZ", "ANTEIL", "TRAUSATZ_ANTEIL", "TR_3ANT"},
      {"BESCHREI", "B_ID", "BESCHREI_B_ID", "ID"},       {"AUSSEHEN", "ID", "BESCHREI_B_ID", "ID"},
      {"TRAUBEN", "REIFE", "TRAUBEN_PILZRESI", "REIFE"}, {"DEGU", "BOUQ_PUNKT", "DEGU_PUNKTE", "ALLG_PUNKT"},
      {"DEGUEXCH", "DEKANT", "DEGUEXCH_DEKANT", "LGRAFIK"}, {"VERKAEUF", "KUNDENNR", "VERKAEUF_TEL", "V_TEL"},
  };
  for (const auto& c : cases) {
    const RuleDef& r = ruleOf(c.table, c.field);
    EXPECT_EQ(r.ruleClass, QLatin1String(c.rule)) << c.table << "." << c.field;
    EXPECT_EQ(r.label.name, QLatin1String(c.label)) << c.table << "." << c.field;
  }
}

TEST(Layouts, RequiredFlagsRangesAndMessages) {
  const RuleDef& wineOfGrape = ruleOf("TRAUSATZ", "W_ID");
  EXPECT_TRUE(wineOfGrape.required);
  EXPECT_EQ(wineOfGrape.requiredMessage.text, QStringLiteral("Wein-Nr. ist obligatorisch"));
  EXPECT_EQ(wineOfGrape.rangeMin, 1.0);
  EXPECT_FALSE(wineOfGrape.rangeMax.has_value());
  EXPECT_FALSE(wineOfGrape.rangeMessage.present());

  const RuleDef& share = ruleOf("TRAUSATZ", "ANTEIL");
  EXPECT_EQ(share.rangeMin, 0.0);
  EXPECT_EQ(share.rangeMax, 100.0);
  EXPECT_EQ(share.rangeMessage.text, QStringLiteral("Anteil muss zwischen 0 und 100 sein !"));
  EXPECT_EQ(share.picture, QStringLiteral("999"));

  const RuleDef& stock = ruleOf("LAGER", "MENGE");
  EXPECT_EQ(stock.rangeMin, 0.0);
  EXPECT_EQ(stock.rangeMax, 9999.0);
  EXPECT_FALSE(stock.rangeMessage.present());

  // The wine type's message text stands in the help id, not in the description.
  const RuleDef& type = ruleOf("PASSENDG", "WT_ID");
  EXPECT_TRUE(type.required);
  EXPECT_EQ(type.requiredMessage.text, QString());
  EXPECT_EQ(type.requiredMessage.helpId, QStringLiteral("Kurzzeichen ist obligatorisch"));

  EXPECT_TRUE(ruleOf("HERSTELL", "G_ID").required);
  EXPECT_FALSE(ruleOf("HERSTELL", "G_ID").requiredMessage.present());
  EXPECT_EQ(ruleOf("KAUF", "V_ID").requiredMessage.text, QStringLiteral("Kurzzeichen obligatorisch"));
  EXPECT_EQ(ruleOf("KAUF", "GEKAUFT").requiredMessage.text, QStringLiteral("Kaufdatum ist obligatorisch !"));
  EXPECT_EQ(ruleOf("KONSUMAT", "MENGE").requiredMessage.text, QStringLiteral("Es muss eine Anzahl eingegeben werden"));
  EXPECT_EQ(ruleOf("HERSTELL", "H_ID").requiredMessage.text, QStringLiteral("Kurzzeichen ist obligatorisch"));
  EXPECT_EQ(ruleOf("BOUQUET", "ID").requiredMessage.text, QStringLiteral("Das Kurzzeichen ist obligatorisch"));
  EXPECT_TRUE(ruleOf("PASSEND", "ID").required);

  const RuleDef& spot = ruleOf("ACTIVBMD", "HEIGHT");
  EXPECT_EQ(spot.ruleClass, QStringLiteral("ACTIVBMD_X"));
  EXPECT_EQ(spot.typeMessage.text, QStringLiteral("x fehler in typ"));
  EXPECT_EQ(spot.lengthMessage.text, QStringLiteral("x fehler in länge"));

  EXPECT_EQ(ruleOf("WEINSTIL", "T_ID").baseRule, QStringLiteral("TRAUBEN_T_ID"));
  EXPECT_EQ(ruleOf("FLASCHEN", "VOLUMEN").picture, QStringLiteral("99.999"));
  EXPECT_EQ(ruleOf("DEGU", "GRAD").picture, QStringLiteral("99"));
}

TEST(Layouts, NoOtherRuleIsRequiredOrRanged) {
  const std::set<QString> required = {"KAUF_GEKAUFT",  "VERKAEUF_V_ID", "KONSUMAT_MENGE", "TRAUSATZ_W_ID",
                                      "TRAUSATZ_T_ID", "GEBIET_G_ID",   "WEINTYP_WT_ID",  "HERSTELL_H_ID",
                                      "SPEISEN_S_ID",  "BESCHREI_B_ID"};
  const std::set<QString> ranged = {"TRAUSATZ_W_ID", "TRAUSATZ_ANTEIL", "LAGER_MENGE"};
  for (const gen::TableDef& t : allTableLayouts())
    for (const gen::FieldDef& f : t.fields) {
      EXPECT_EQ(f.rule.required, required.count(f.rule.ruleClass) == 1) << f.rule.ruleClass.toStdString();
      EXPECT_EQ(f.rule.hasRange(), ranged.count(f.rule.ruleClass) == 1) << f.rule.ruleClass.toStdString();
    }
}

}  // namespace
